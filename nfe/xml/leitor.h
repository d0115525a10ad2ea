#pragma once

// Reads NF-e XML through a conforming XML parser (pugixml): namespace
// prefixes, comments, CDATA sections, character references and encodings
// are the parser's business. Elements are found by local name, without
// regard to case, anywhere below the group asked of; fields are the
// character data of an element.

#include "core/util/currency.h"
#include "core/util/text.h"
#include "core/util/variant.h"
#include "nfe/rules/code_tables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

class QIODevice;

namespace lorvane::nfe {

// The text of XML file bytes: a byte-order mark decides (UTF-8, UTF-16),
// else an encoding the XML declaration names (ISO-8859-1 and Windows-1252
// by the Windows-1252 table, others by name when known), else UTF-8.
QString DecodeXmlBytes(const QByteArray& bytes);
// The file read as DecodeXmlBytes reads it; raises EFOpenError/EReadError.
QString ReadXmlFile(const QString& path);

// The values of field contents by kind, as TLeitor::rCampo converts them;
// the content is the trimmed text between the field's tags.
//
// tcStr: the entities decoded (TLeitor::DecodeXmlEntities).
QString FieldText(QStringView content);
// tcInt: the digits with a leading minus kept; 0 when they are no Integer.
// Of UTF-8 bytes as of the text.
int32_t FieldInteger(QStringView content);
int32_t FieldInteger(std::string_view content);
// tcInt64: the same in 64 bits.
int64_t FieldInteger64(QStringView content);
int64_t FieldInteger64(std::string_view content);
// tcDe2 to tcDe10 without implied decimals: "." or "," as separator, all
// but the last separator dropped. False, value untouched, when the content
// is no finite number (empty, "NaN", "Infinity", "1e400", letters).
bool ReadDecimal(QStringView content, double& value);
// The same of a content as UTF-8 bytes (as the parser holds it).
bool ReadDecimal(std::string_view content, double& value);
// ReadDecimal's number, 0 when it is none.
double FieldDecimal(QStringView content);
// An amount read straight from its text into the model's fixed-point
// value, with ReadDecimal's separators: digits past the fourth decimal round
// half away from zero. A number past the amount's range is TooLarge (one a
// double cannot hold either counts as no number).
enum class AmountReading { Read, NotANumber, TooLarge };
AmountReading ReadAmount(std::string_view content, core::Currency& value);
// ReadAmount's value of a content, 0 when it is no number; raises EOverflow
// when it is too large.
core::Currency FieldCurrency(QStringView content);
// The same of a decimal field of that kind, its digits taken with implied
// decimal places when floatIsIntString.
core::Currency FieldAmount(TnfeTipoCampo Tipo, const QString& content, bool floatIsIntString);
// Any kind (dates, times, implied decimals, the kinds that raise).
core::Variant FieldValue(TnfeTipoCampo Tipo, const QString& TAG, const QString& content, bool floatIsIntString);

// A tag name a reader asks for again and again, from text that lives as
// long as the program (a literal), with the key it is found by and a number
// of its own by which a tree keeps where the name's elements are.
class XmlName {
public:
    explicit XmlName(QStringView name);
    XmlName(const XmlName&) = delete;
    XmlName& operator=(const XmlName&) = delete;

    QStringView text() const { return fText; }
    // The name as a QString that shares the text it was made of (a literal
    // that lives as long as the program: no copy).
    QString toString() const { return QString::fromRawData(fText.data(), fText.size()); }
    const std::string& key() const { return fKey; }
    // The key's hash as a tree hashes the names it holds.
    size_t hash() const { return fHash; }
    // 0, 1, 2, ... in order of creation.
    size_t id() const { return fId; }

private:
    QStringView fText; // trimmed
    std::string fKey;  // UTF-8, ASCII letters in lower case
    size_t fHash;
    size_t fId;
};

// An XML text parsed once, with its elements numbered in document order, so
// that the elements below one are a range of numbers, and each element's
// local name numbered too: finding a field is a comparison of numbers, and
// the fields of a group are found in one pass over it (GroupIndex).
class XmlTree {
public:
    // Element numbers [begin, end): an element and all below it, or the
    // whole document.
    struct Range {
        int begin = 0;
        int end = 0;
        bool isEmpty() const { return end <= begin; }
    };

    // The text as a document (one root element), or as a fragment (any
    // sequence of elements and text). Malformed XML raises core::Exception
    // naming the fault and where it stands.
    explicit XmlTree(const QString& text, bool fragment = false);
    // The hash a tree gives a name, ASCII letters in either case alike.
    static size_t hashOf(std::string_view localName);
    ~XmlTree();
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    int count() const { return int(fElements.size()); }
    Range whole() const { return {0, count()}; }
    Range range(int element) const
    {
        return element < 0 ? Range{} : Range{element, fElements[size_t(element)].end};
    }
    // The element that holds this one; -1 for a top-level element.
    int parent(int element) const { return fParents[size_t(element)]; }
    // How deep elements nest: 1 for top-level elements alone.
    int depth() const { return fDepth; }

    // The item-th element (1-based) named name in the range, elements
    // below an earlier one of the same name not counted; -1 when none.
    int find(const XmlName& name, Range in, int item = 1);
    int find(QStringView name, Range in, int item = 1) const;
    // The local name of an element as written.
    QString name(int element) const;
    // The element's character data and CDATA sections, in order, trimmed of
    // XML blanks.
    QString text(int element) const;
    // The same as UTF-8 bytes: a view of the parser's own text when the
    // element holds one run, else of the runs joined into `joined`.
    std::string_view textBytes(int element, std::string& joined) const;
    // The value of the element's attribute of that local name, trimmed;
    // empty when it has none.
    QString attribute(int element, QStringView name) const;
    bool hasAttribute(int element, QStringView name) const;
    // The element written out again (markup as the parser gives it).
    QString outerXml(int element) const;

    // The first element of each name in one range of a tree, found in one
    // pass over the range when first asked: a group's fields, asked for one
    // after another, are then each a look-up instead of a search.
    class GroupIndex {
    public:
        void set(XmlTree& tree, Range range);
        Range range() const { return fRange; }
        // The first element of that name in the range; -1 when none.
        int find(const XmlName& name)
        {
            if (!fBuilt)
                build();
            const int index = fTree ? fTree->nameIndex(name) : -1;
            const int e = index < 0 ? -1 : fFirst[size_t(index)];
            return e >= fRange.begin && e < fRange.end ? e : -1;
        }

    private:
        void build();

        XmlTree* fTree = nullptr;
        Range fRange;
        bool fBuilt = false;
        // By the name's number: the first element of that name in the
        // range when it lies in the range. Built from the range's last
        // element back, so an entry for a name the range holds always lies
        // in it: one that does not is left from another range.
        std::vector<int> fFirst;
    };

private:
    // What finding an element asks of it, in sixteen bytes; the element
    // that holds it is kept apart (fParents).
    struct Element {
        pugi::xml_node node;
        int end;
        int name; // the name's number
    };
    // A local name with its hash, ASCII letters in either case alike.
    struct NameKey {
        std::string_view name;
        size_t hash;
    };
    // The local name of a qualified one (what follows the last colon) and
    // its hash, read in one pass.
    static NameKey keyOf(const char* qualified);
    // A slot of the table of names: number -1 for a free one. The name is
    // kept in the slot, not looked up where it first stood in the text.
    struct NameSlot {
        std::string name;
        size_t hash = 0;
        int number = -1;
    };
    // The slot that holds the name (ASCII letters in either case alike), or
    // the free one where it would go.
    size_t slotOf(std::string_view name, size_t hash) const;
    // The name's number, a new one when it is new to the tree (the
    // element's, the first of that name).
    int numberOf(NameKey key, int element);
    int added(NameKey key, int element);

    static constexpr int kNotLookedUp = -2;
    // -1 when no element has the name.
    int nameIndex(std::string_view key, size_t hash) const;
    // The name's number in this tree (-1 when no element has it). A reader
    // asks a few hundred names of a tree over and over: each is looked up
    // by its key once.
    int nameIndex(const XmlName& name)
    {
        if (name.id() >= fNameOfId.size())
            fNameOfId.resize(name.id() + 1, kNotLookedUp);
        int& index = fNameOfId[name.id()];
        if (index == kNotLookedUp)
            index = nameIndex(name.key(), name.hash());
        return index;
    }
    int findIn(int name, Range in, int item) const;
    pugi::xml_attribute attributeOf(int element, QStringView name) const;

    // The parsed text: the document's names and values lie in it.
    QByteArray fUtf8;
    std::unique_ptr<pugi::xml_document> fDoc;
    std::vector<Element> fElements;
    std::vector<int> fParents;
    // Each local name found, numbered in order of appearance, in a table
    // probed from the name's hash one slot after another (a power of two of
    // slots).
    std::vector<NameSlot> fNameSlots;
    int fNames = 0;
    // The first element of each name, by the name's number.
    std::vector<int> fFirstOfName;
    int fDepth = 0;
    // The name's index of each XmlName asked for, by its number.
    std::vector<int> fNameOfId;
};

// Reads one XML text by levels of groups, each level the text of one
// element cut out of the level above, and typed fields out of the current
// group. Every level is read as an XML fragment by the parser.
class TLeitor {
public:
    TLeitor();
    virtual ~TLeitor();

    // Loads the file (DecodeXmlBytes). True; a file that cannot be read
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

    // Cuts the item-th element TagInicio out of level nivel - 1 (nivel 1 to
    // 10); it becomes level nivel and Grupo. TagInicio is a local name,
    // optionally followed by attributes it must carry (name="value"); a
    // TagFim other than blank or the same name finds nothing. Empty when it
    // does not occur. A level outside 0 to 10 raises EListError; malformed
    // XML raises core::Exception.
    QString rExtrai(int nivel, const QString& TagInicio, const QString& TagFim = {}, int item = 1);

    // The typed value of the first field TAG in Grupo (names without
    // regard to case; a stop tag ahead of the field means the field belongs
    // to a later group and is not read). tcBoolStr, tcStrOrig and tcNumStr
    // raise Exception; malformed dates and times raise EConvertError.
    core::Variant rCampo(TnfeTipoCampo Tipo, const QString& TAG, const QString& TAGparada = {});
    QString rCampoCNPJCPF(const QString& TAGparada = {});
    // Grupo holds an element TAG.
    bool HasField(const QString& TAG);
    // The value of an attribute of the first element Tag in Grupo (of the
    // group's own element when Tag is blank); an empty text when absent.
    core::Variant rAtributo(const QString& Atributo, const QString& Tag = {});

    void GroupStore();
    void GroupRestore(bool ARemoveLast = true);
    int GroupStackSize() const { return int(fGroupStack.size()); }

    // The first position (1-based) at or after start where SubStr occurs in
    // S, compared character by character; 0 when none, when SubStr is empty
    // or when start lies outside S.
    static int PosFrom(const QString& SubStr, const QString& S, int start = 1);
    // The position of the last occurrence of SubStr in S, 0 when none:
    // PosFrom repeated from one past the previous hit.
    static int PosLast(const QString& SubStr, const QString& S);

    // The five XML entities and numeric character references decoded in
    // one pass, so a decoded "&" never starts another entity. The result is
    // trimmed. For texts taken out of XML by other means than this reader.
    static QString DecodeXmlEntities(const QString& text);

private:
    XmlTree& treeOf(const QString& text);

    QString fArquivo;
    QString fGrupo;
    bool fFloatIsIntString = false;
    QStringList fNiveis;
    QStringList fGroupStack;
    // The last text parsed, and its tree.
    QString fParsedText;
    std::shared_ptr<XmlTree> fParsed;
};

} // namespace lorvane::nfe
