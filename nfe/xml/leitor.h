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

#include <memory>
#include <string>

#include <cstdint>
#include <utility>
#include <vector>

class QIODevice;

namespace pugi {
class xml_document;
}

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
// tcStr: the entities decoded (TLeitor::DecodeXmlEntities); a content
// without "&" or "<" is taken as it stands.
QString FieldText(QStringView content);
// True when FieldText takes the content as it stands (no "&", no "<").
bool PlainFieldText(QStringView content);
// tcInt: the digits with a leading minus kept; 0 when they are no Integer.
int32_t FieldInteger(QStringView content);
// tcInt64: the same in 64 bits.
int64_t FieldInteger64(QStringView content);
// tcDe2 to tcDe10 without implied decimals: "." or "," as separator, all
// but the last separator dropped; 0 when it is no finite number.
double FieldDecimal(QStringView content);
// A decimal field as the model's fixed-point value: FieldDecimal's number
// taken to four places, as Currency::fromDouble takes it (no value for 0).
core::Currency FieldCurrency(QStringView content);
// The characters XML counts as white space, which a field's text is
// trimmed of.
inline bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// FieldCurrency's value of a content given as the parser's bytes (UTF-8,
// ending in a zero), when it is a plain decimal FieldCurrency takes as
// written: "-" at most in front, digits, at most one "." between digits,
// up to four places and fifteen digits, characters up to U+0020 around it.
// False for any other content, which FieldCurrency reads.
bool PlainCurrency(const char* bytes, core::Currency& value);
// FieldDecimal's value of such bytes when they are a plain decimal it reads
// exactly ("-" at most in front, digits, one "." or "," between digits, at
// most fifteen digits, characters up to U+0020 around it); false for any
// other content.
bool PlainDecimal(const char* bytes, double& value);
// Any kind (dates, times, implied decimals, the kinds that raise).
core::Variant FieldValue(TnfeTipoCampo Tipo, const QString& TAG, const QString& content, bool floatIsIntString);

// A tag name a reader asks for again and again, from text that lives as
// long as the program (a literal): its key and a number of its own, by
// which a tree remembers where the name's elements are, are worked out once.
class XmlName {
public:
    explicit XmlName(QStringView name);

    QStringView text() const { return fText; }
    // A number of its own, 0, 1, 2, ... in order of creation.
    int id() const { return fId; }
    // The name as a QString that shares the literal (no copy).
    QString toString() const { return QString::fromRawData(fText.data(), fText.size()); }

private:
    friend class XmlTree;
    QStringView fText; // trimmed
    QByteArray fKey;   // UTF-8
    size_t fHash = 0;
    int fId = 0;
};

// An XML text parsed once, with its elements numbered in document order, so
// that the elements below one are a range of numbers and the elements of one
// local name a sorted list: finding a group or a field is a search in a
// short list, not a walk through the document.
class XmlTree {
public:
    // Element numbers [begin, end): an element and all below it, or the
    // whole document.
    struct Range {
        int begin = 0;
        int end = 0;
        bool isEmpty() const { return end <= begin; }
    };

    // Whether trees read the parser's nodes in place rather than through
    // its calls (where the library's node layout allows it; decided before
    // the first tree is made). Turning it off is for tests that compare the
    // two; turning it on where the layout does not allow it does nothing.
    static bool ReadsNodesInPlace();
    static void SetReadsNodesInPlace(bool on);

    // The text as a document (one root element), or as a fragment (any
    // sequence of elements and text). Malformed XML raises core::Exception
    // naming the fault and where it stands.
    explicit XmlTree(const QString& text, bool fragment = false);
    struct Element {
        const void* node; // pugi::xml_node_struct*
        int end;
        // Sixteen bytes in all: a large document has a great many.
        int name : 31;
        unsigned hasChildren : 1;
    };
    // The large buffers, handed from one tree to the next on a thread.
    struct Buffers {
        std::string utf8;
        std::vector<Element> elements;
        std::vector<int> positions;
        std::vector<int> counts;
        std::vector<int> open;
        std::vector<int> fill;
        std::vector<int> following;
    };
    ~XmlTree();
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    int count() const { return int(fBuffers.elements.size()); }
    Range whole() const { return {0, count()}; }
    Range range(int element) const
    {
        return element < 0 ? Range{} : Range{element, fBuffers.elements[size_t(element)].end};
    }

    // The item-th element (1-based) named name in the range, elements
    // below an earlier one of the same name not counted; -1 when none.
    int find(const XmlName& name, Range in, int item = 1);
    int find(QStringView name, Range in, int item = 1);
    // The first element named name in the range, as find gives it, for a
    // reader that asks many names of the same range: the range is indexed
    // in a row of its own (0 to kRows - 1) until that row is asked of
    // another range.
    static constexpr int kRows = 11;
    int first(const XmlName& name, Range in, int row)
    {
        if (in.isEmpty())
            return -1;
        const size_t id = size_t(name.id());
        int list = id < fByName.size() ? fByName[id] : -2;
        if (list == -2)
            list = listOf(name);
        if (list < 0)
            return -1;
        if (in.end - in.begin > kSmallRange)
            return findIn(list, in, 1);
        const Row& r = fRows[row];
        if (r.range.begin != in.begin || r.range.end != in.end)
            indexRow(row, in);
        const Place& place = fPlaces[size_t(row) * fNames.size() + size_t(list)];
        return place.stamp == fRows[row].stamp ? place.first : -1;
    }
    // The local name of an element as written.
    QString name(int element) const;
    // The element's character data and CDATA sections, in order, trimmed.
    // The view lies in buffer, or in a text of the tree's own that lasts
    // until the next call.
    QStringView text(int element);
    // The element's character data as the parser holds it (UTF-8, not
    // trimmed) when it is one run of text; null when text() must join runs.
    const char* plainValue(int element) const;
    // The value of the element's attribute of that local name; empty when
    // it has none.
    QString attribute(int element, QStringView name) const;
    bool hasAttribute(int element, QStringView name) const;
    // The attribute's value trimmed, in a view that lasts as text()'s does;
    // false when the element has no attribute of that name.
    bool attributeText(int element, QStringView name, QStringView& value);
    // The element written out again (markup as the parser gives it).
    QString outerXml(int element) const;

private:
    struct NameSlot {
        size_t hash = 0;
        int name = -1;
    };
    int nameOf(const char* s, size_t size, size_t hash) const;
    const char* attributeValue(int element, QStringView name) const;
    // The bytes as a view of fBuffer, trimmed of blanks (of everything up
    // to U+0020 when controlsToo), when they are a short run of ASCII.
    bool widened(const char* s, bool controlsToo, QStringView& view);
    int listOf(const XmlName& name);
    int findIn(int list, Range in, int item) const;
    // Ranges up to this many elements are indexed by first.
    static constexpr int kSmallRange = 128;

    std::unique_ptr<pugi::xml_document> fDoc;
    Buffers fBuffers;
    // Names by number: where the name stands in the parsed buffer.
    std::vector<std::pair<const char*, size_t>> fNames;
    std::vector<NameSlot> fSlots;
    // The elements of each name, in document order:
    // fPositions[fStart[k] .. fStart[k + 1]).
    std::vector<int> fStart;
    // Per name: where in its list the last question stopped.
    mutable std::vector<int> fMemo;
    // listOf by XmlName number; -2 not yet looked up.
    std::vector<int> fByName;
    // A group's fields are asked for one after the other, most of them
    // absent: for a small range given a row, the first element of each name
    // in it is worked out in one pass, and a question is then two loads.
    // fPlaces holds a place per name in each row; a place counts when it
    // carries its row's stamp.
    struct Row {
        Range range{-1, -1};
        unsigned stamp = 0;
    };
    void indexRow(int row, Range in);
    struct Place {
        int first;
        unsigned stamp;
    };
    Row fRows[kRows];
    std::vector<Place> fPlaces;
    unsigned fNextStamp = 0;
    char16_t fBuffer[128];
    QString fLong;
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
