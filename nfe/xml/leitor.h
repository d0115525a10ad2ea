#pragma once

// Reads NF-e XML by text search, without an XML parser: cuts the text of a
// group element out of its parent's text and reads typed field values and
// attribute values out of the current group. It assumes XML as the NF-e
// writers produce it: no comments, no element nested inside another of the
// same name, start tags written "<name>" or "<name " with attributes.
//
// Positions in this interface are 1-based.

#include "core/util/variant.h"
#include "nfe/rules/code_tables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>
#include <vector>

class QIODevice;

namespace lorvane::nfe {

// The text of XML file bytes: a byte-order mark decides (UTF-8, UTF-16),
// else an encoding the XML declaration names (ISO-8859-1 and Windows-1252
// by the Windows-1252 table, others by name when known), else UTF-8.
QString DecodeXmlBytes(const QByteArray& bytes);
// The file read as DecodeXmlBytes reads it; raises EFOpenError/EReadError.
QString ReadXmlFile(const QString& path);

class TLeitor {
public:
    TLeitor();
    virtual ~TLeitor();

    // Loads the file (DecodeXmlBytes) as lines; Arquivo becomes them joined
    // with CR LF, CR LF after the last. True; a file that cannot be read
    // raises EFOpenError/EReadError.
    bool CarregarArquivo(const QString& CaminhoArquivo);
    // Arquivo := the stream's remaining bytes as text (DecodeXmlBytes).
    bool CarregarArquivo(QIODevice& Stream);

    const QString& Arquivo() const { return fArquivo; }
    void SetArquivo(const QString& value) { fArquivo = value; }
    const QString& Grupo() const { return fGrupo; }
    void SetGrupo(const QString& value) { fGrupo = value; }
    // Decimal fields are digits with implied decimal places.
    bool FloatIsIntString() const { return fFloatIsIntString; }
    void SetFloatIsIntString(bool value) { fFloatIsIntString = value; }
    // Levels 0 to 10: level 0 is Arquivo at each rExtrai, level n the element
    // last cut at level n.
    QString Nivel(int index) const;

    // Cuts the item-th element TagInicio ... </TagFim> out of level nivel - 1
    // (nivel 1 to 10; a blank TagFim is TagInicio); it becomes level nivel
    // and Grupo. Empty when it does not occur. A level outside 0 to 10
    // raises EListError.
    QString rExtrai(int nivel, const QString& TagInicio, const QString& TagFim = {}, int item = 1);

    // The typed value of a field of Grupo (tag names without regard to case;
    // a stop tag ends the search for fields that belong to a later group).
    // tcBoolStr, tcStrOrig and tcNumStr raise Exception; malformed dates and
    // times raise EConvertError.
    core::Variant rCampo(TnfeTipoCampo Tipo, const QString& TAG, const QString& TAGparada = {});
    QString rCampoCNPJCPF(const QString& TAGparada = {});
    // False when Grupo holds no closing tag </TAG>: rCampo then finds no
    // content, whatever the kind and stop tag. A quick test for the many
    // optional fields a group does not carry.
    bool HasField(const QString& TAG);
    // The decoded value of an attribute in Grupo; an empty text when absent.
    core::Variant rAtributo(const QString& Atributo, const QString& Tag = {});

    static int PosLast(const QString& SubStr, const QString& S);
    static int PosFrom(const QString& SubStr, const QString& S, int start);

    void GroupStore();
    void GroupRestore(bool ARemoveLast = true);
    int GroupStackSize() const { return int(fGroupStack.size()); }

    // The five XML entities and numeric character references (decimal and
    // hexadecimal, as Unicode code points) decoded in one pass, so a decoded
    // "&" never starts another entity; a text holding a CDATA section loses
    // its first "<![CDATA[" and "]]>" instead. The result is trimmed.
    static QString DecodeXmlEntities(const QString& text);

private:
    // Every tag of the current group ("<NAME>", "</NAME>") with the hash of
    // its upper-cased name, in text order, built once per group: the fields
    // of one group are read one after another.
    struct TagEntry {
        size_t hash;
        int pos;
        int len;
        int nextSame; // the next entry of the same hash, -1 at the last
    };
    struct TagIndex {
        QString basis;
        QString upper;
        std::vector<TagEntry> entries;
        // Open-addressed table: hash -> first entry of that hash (-1 free).
        std::vector<int> slots;
        bool built = false;
    };
    const TagIndex& tagIndex();
    // 0-based position of "<" + name + ">" (with "/" before the name when
    // closing) in the group, names compared upper-cased; -1 when absent.
    int firstTagPos(QStringView name, bool closing);

    // Where each "<" of a level's text stands, keyed by the hash of the name
    // that follows it (up to "<", ">", " " or ":", case kept), built once
    // per level text: cutting repeated and absent groups out of the same
    // parent then costs look-ups instead of searches through the text.
    struct NameIndex {
        QString basis;
        // Open-addressed table: hash -> name number (-1 free).
        std::vector<size_t> slotHash;
        std::vector<int> slotName;
        // Positions grouped by name number, each group in text order:
        // positions[start[k] .. start[k + 1]).
        std::vector<int> start;
        std::vector<int> positions;
        std::vector<std::pair<int, int>> scratch; // (name number, position)
        bool built = false;
        // The positions of a name's hash in text order (empty when absent).
        std::pair<const int*, const int*> find(size_t hash) const;
    };
    const NameIndex& nameIndex(int level, const QString& text);
    // rExtrai for tag names the name index cannot answer (names holding
    // blanks, colons or markup): searches the text itself.
    QString rExtraiBySearch(int nivel, const QString& parent, const QString& open, const QString& close, int item);

    QString fArquivo;
    QString fGrupo;
    TagIndex fTagIndex;
    // A large group searched directly so far, and how often.
    QString fDirectSearchOf;
    int fDirectSearches = 0;
    NameIndex fNameIndex[11];
    // The largest text indexed at level 0, kept aside while the reader
    // walks smaller texts there, so the whole document is indexed once.
    NameIndex fSpareIndex;
    bool fFloatIsIntString = false;
    QStringList fNiveis;
    QStringList fGroupStack;
};

} // namespace lorvane::nfe
