#pragma once

// Reads NF-e XML by text search, without an XML parser: cuts the text of a
// group element out of its parent's text and reads typed field values and
// attribute values out of the current group. It assumes XML as the NF-e
// writers produce it: no comments, no element nested inside another of the
// same name, start tags written "<name>" or "<name " with attributes.
//
// Positions in this interface are 1-based.

#include "core/util/currency.h"
#include "core/util/text.h"
#include "core/util/variant.h"
#include "nfe/rules/code_tables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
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
// tcDe2 to tcDe10 without implied decimals: "." or "," as separator, all
// but the last separator dropped; 0 when it is no finite number.
double FieldDecimal(QStringView content);
// A decimal field as the model's fixed-point value: FieldDecimal's number
// taken to four places, as Currency::fromDouble takes it (no value for 0).
core::Currency FieldCurrency(QStringView content);
// Any kind (dates, times, implied decimals, the kinds that raise).
core::Variant FieldValue(TnfeTipoCampo Tipo, const QString& TAG, const QString& content, bool floatIsIntString);
// text.indexOf(what, from), quicker on a long text: only the places where
// what's first and last characters both stand are compared whole.
qsizetype IndexOfText(QStringView text, QStringView what, qsizetype from = 0);
// rAtributo on a group's text.
core::Variant AttributeIn(QStringView group, const QString& Atributo, const QString& Tag);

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

// A tag name a reader asks for again and again, from text that lives as
// long as the program (a literal): its hashes, and a number of its own by
// which a cursor remembers where the name's positions are, are worked out
// once instead of at every question.
class XmlName {
public:
    explicit XmlName(QStringView name);

    QStringView text() const { return fText; }
    // A number of its own, 0, 1, 2, ... in order of creation.
    int id() const { return fId; }
    // The name as a QString that shares the literal (no copy).
    QString toString() const { return QString::fromRawData(fText.data(), fText.size()); }

private:
    friend class XmlCursor;
    QStringView fText; // trimmed
    size_t fOpenHash = 0;
    size_t fCloseHash = 0;
    int fId = 0;
    // No character in it ends a name in the cursor's index, so the name is
    // answered by the group's own table of first positions.
    bool fPlain = false;
    // Its hash holds it whole, as an opening and as a closing name.
    bool fExact[2] = {false, false};
};

// Reads one XML text group after group by positions. The text is scanned
// once: every "<" is filed under the name that follows it (up to "<", ">",
// a blank or a colon, compared without regard to case), so cutting a group
// and finding a field are look-ups among the positions of one name, not
// searches through the text. Groups and levels are stretches of the text:
// nothing is copied until a value is taken. Walking forward through the
// text, as a document is read, each look-up starts where the last one of
// the same name stopped.
//
// Cut and Field answer as TLeitor's rExtrai and rCampo answer on the same
// texts, whatever the names hold.
class XmlCursor {
public:
    // Positions in the text, 0-based, end exclusive.
    struct Span {
        qsizetype begin = 0;
        qsizetype end = 0;
        bool isEmpty() const { return end <= begin; }
    };

    explicit XmlCursor(const QString& text);

    const QString& text() const { return fText; }
    QStringView view(Span s) const { return QStringView(fText).mid(s.begin, s.end - s.begin); }
    Span whole() const { return {0, fText.size()}; }

    // Level 0: what level 1 is cut from (TLeitor's Arquivo).
    void SetRoot(Span s) { fRoot = s; }
    Span Group() const { return fGroup; }
    // What Cut(nivel, ...) gives when the caller knows where the element
    // stands: level nivel, and the group, become s.
    void SetLevel(int nivel, Span s)
    {
        fLevels[0] = fRoot;
        setLevel(nivel, s);
    }
    void SetGroup(Span s) { setGroup(s); }
    // Raises EListError outside 0 to 10.
    Span Level(int index) const;

    // rExtrai: true when the element is found; it becomes level nivel and
    // the group. False empties the group and leaves the levels.
    bool Cut(int nivel, QStringView TagInicio, QStringView TagFim = {}, int item = 1);
    // The first position p >= from of head in the text, with the head
    // ending by limit; -1 when none. The head starts with "<".
    qsizetype IndexOf(QStringView head, qsizetype from, qsizetype limit);

    bool Cut(int nivel, const XmlName& TagInicio, int item = 1);

    // The group holds text, a text that starts with "<".
    bool GroupHolds(QStringView text) const;
    // Some character of the text is a carriage return (known from the scan
    // that indexed it).
    bool HoldsCarriageReturn() const { return fHoldsCR; }
    // The first place of what in the span, as IndexOfText finds it; a text
    // ending with "=" (an attribute's name) is looked for only where the
    // text holds "=", which the scan noted.
    qsizetype IndexOfAssignment(QStringView what, Span span) const;

    // HasField: the group holds "</TAG>".
    bool HasField(QStringView TAG);
    // False when the group holds no "</TAG>"; else content is what rCampo
    // converts (empty when the tags say so), a view of the text.
    bool Field(QStringView TAG, QStringView& content, QStringView TAGparada = {});
    // The same answers, for names asked often.
    [[gnu::always_inline]] bool Field(const XmlName& TAG, QStringView& content, const XmlName* TAGparada = nullptr)
    {
        content = QStringView();
        // Most fields a reader asks for are optional ones the group does
        // not hold, and the others are "<TAG>content</TAG>": both answered
        // here, from the table, without a call.
        if (KnownAbsent(TAG))
            return false;
        const size_t at = size_t(TAG.fId) * 2 + 1;
        if (at < fEntries.size() && TAG.fPlain) {
            const int closing = fEntries[at];
            if ((closing & 1) && fCovered) {
                const qsizetype size = TAG.fText.size();
                const qsizetype c = firstInSpan(closing >> 1, fGroup, 2 + size);
                if (c < 0)
                    return false;
                const int opening = fEntries[at - 1];
                if (!TAGparada && opening >= 0 && (opening & 1)) {
                    const qsizetype o = firstInSpan(opening >> 1, fGroup, 1 + size);
                    if (o >= 0 && o < c) {
                        const qsizetype start = o + size + 2;
                        if (c > start)
                            content = core::TrimmedView(QStringView(fText).mid(start, c - start));
                        return true;
                    }
                }
            }
        }
        return fieldOf(TAG, content, TAGparada);
    }

    // Field would answer false: the text holds no "</TAG" at all, or the
    // table holding the group has no "</TAG>" (a few loads, for the many
    // optional fields a group does not hold). False when unsure.
    [[gnu::always_inline]] bool KnownAbsent(const XmlName& TAG) const
    {
        const size_t at = size_t(TAG.fId) * 2 + 1;
        if (at >= fEntries.size() || !TAG.fPlain)
            return false;
        const int closing = fEntries[at];
        return closing == -1 || (closing >= 0 && fCovered && fStamp[size_t(closing >> 1)] != fEpoch);
    }

    // Cut(nivel, TagInicio) would fail: the text holds no "</name" at all,
    // or the table holding the parent level has none. Then fails as Cut
    // does (the group emptied, the levels kept) and answers true; else
    // answers false and changes nothing.
    [[gnu::always_inline]] bool CutKnownAbsent(int nivel, const XmlName& TagInicio)
    {
        const size_t at = size_t(TagInicio.fId) * 2 + 1;
        if (nivel < 1 || nivel >= int(std::size(fLevels)) || at >= fEntries.size() || !TagInicio.fPlain)
            return false;
        const int closing = fEntries[at];
        if (closing == -2)
            return false;
        if (closing >= 0) {
            const Span parent = nivel == 1 ? fRoot : fLevels[nivel - 1];
            if (!tableHolds(parent) || fAnyStamp[size_t(closing >> 1)] == fEpoch)
                return false;
        }
        fLevels[0] = fRoot;
        setGroup(Span{});
        return true;
    }

private:
    bool fieldOf(const XmlName& TAG, QStringView& content, const XmlName* TAGparada);
    // Field's decision once the group's first "</TAG>" (c), "<TAG>" (o)
    // and stop tag "<TAGparada>" (s, -1 when none was asked) are known.
    bool fieldAt(qsizetype tagSize, qsizetype c, qsizetype o, bool hasStop, qsizetype s, QStringView& content);
    // The list of a name asked through a handle ("</name" when closing)
    // times two, plus one when every head of that list is the name (its
    // hash holds it whole, and no other name shares the list); -1 when the
    // text holds no such head.
    int entryOf(const XmlName& name, bool closing)
    {
        const size_t at = size_t(name.fId) * 2 + (closing ? 1 : 0);
        if (at < fEntries.size() && fEntries[at] != -2)
            return fEntries[at];
        return entryOfSlow(name, closing);
    }
    int entryOfSlow(const XmlName& name, bool closing);
    int listOf(const XmlName& name, bool closing)
    {
        const int e = entryOf(name, closing);
        return e < 0 ? e : e >> 1;
    }
    // The first "<name>" ("</name>" when closing) in the group, read from
    // the table of a span holding the group; -1 when absent.
    qsizetype firstInGroup(const XmlName& name, bool closing)
    {
        const int e = entryOf(name, closing);
        if (e < 0)
            return -1;
        if (!(e & 1) || !fCovered)
            return firstInGroupSlow(name, closing);
        return firstInTable(e >> 1, (closing ? 2 : 1) + name.fText.size());
    }
    void setGroup(Span s)
    {
        fGroup = s;
        fCovered = tableHolds(s);
    }
    bool tableHolds(Span s) const
    {
        return fTableBuilt && fTableGroup.begin <= s.begin && s.end <= fTableGroup.end;
    }
    // The first head of list k in the group by the table, with the ">"
    // that ends its name (nameEnd characters after the "<") inside the
    // group too; -1 when none.
    qsizetype firstInTable(int k, qsizetype nameEnd) const { return firstInSpan(k, fGroup, nameEnd); }
    // The same in a span the table's holds.
    qsizetype firstInSpan(int k, Span span, qsizetype nameEnd) const
    {
        if (fStamp[size_t(k)] != fEpoch)
            return -1;
        int h = fFirstAt[size_t(k)];
        qsizetype p = fHeads[size_t(h)].pos;
        while (p < span.begin) {
            h = fNextSame[size_t(h - fTableBase)];
            if (h < 0)
                return -1;
            p = fHeads[size_t(h)].pos;
        }
        return p + nameEnd < span.end ? p : -1;
    }
    qsizetype firstInGroupSlow(const XmlName& name, bool closing);
    void buildGroupTable(Span span);
    // Cut once the lists of the opening and closing names are known.
    bool cutLists(int nivel, QStringView open, QStringView close, int opening, int closing, int item);

    // A name's positions: fPositions[fStart[k] .. fStart[k + 1]), in text order.
    int nameOf(size_t hash) const;
    // The list a head "<" + (slash ? "/" : "") + name is among.
    int listOf(bool slash, QStringView name);
    // Index in fPositions of the first position >= from of name k.
    int firstFrom(int k, qsizetype from);
    // The first "<" + (slash ? "/" : "") + name of the positions of name k
    // at or after from with the character after it before limit; an earlier
    // character of ends wins over a later one (as TLeitor decides).
    qsizetype findHead(int k, bool slash, QStringView name, qsizetype from, qsizetype limit, QStringView ends);
    // The first "<TAG>" ("</TAG>" when closing) in the group, case aside; -1
    // when absent.
    qsizetype firstTag(QStringView name, bool closing);
    void setLevel(int nivel, Span s);

    QString fText;
    bool fHoldsCR = false;
    // Every "=" of the text, in text order.
    std::vector<int> fEquals;
    Span fRoot;
    Span fGroup;
    Span fLevels[11];
    std::vector<size_t> fSlotHash;
    std::vector<int> fSlotName;
    std::vector<int> fStart;
    std::vector<int> fPositions;
    // Per name: the last start asked for and the index it gave.
    std::vector<qsizetype> fMemoFrom;
    std::vector<int> fMemoAt;
    struct NameCache {
        static constexpr qsizetype kChars = 24;
        const QChar* data = nullptr;
        int size = -1;
        bool slash = false;
        int list = -1;
        QChar chars[kChars];
    };
    NameCache fNameCache[512];

    // Every "<" of the text in text order: its position, and its list
    // number times two plus one when the character that ends its name is
    // ">".
    struct Head {
        int pos;
        int listGt;
    };
    std::vector<Head> fHeads;
    // Per list: some name filed there is not held whole by its hash.
    std::vector<uint8_t> fListMixed;
    // Where the last group table began among the heads.
    size_t fHeadMemo = 0;
    // entryOf by XmlName number (two each: closing, opening); -2 not yet
    // looked up. Numbers past kDirectNames are looked up at every question.
    static constexpr size_t kDirectNames = 1 << 16;
    std::vector<int> fEntries;
    // The table of a span (the first level's element when it is small,
    // else the group last asked for more than once): for each list, the
    // first head in the span closed by ">" right after the name (an index
    // into fHeads, valid where the stamp is the table's), and for each head
    // of the span the next such head of its list (-1 at the last).
    Span fTableGroup{-1, -1};
    bool fTableBuilt = false;
    // The table holds the group.
    bool fCovered = false;
    Span fAskedGroup{-1, -1};
    int fTableAsks = 0;
    uint32_t fEpoch = 0;
    std::vector<uint32_t> fStamp;
    // Per list: the table's stamp when any head of it stands in the span.
    std::vector<uint32_t> fAnyStamp;
    std::vector<int> fFirstAt;
    std::vector<int> fLastAt;
    int fTableBase = 0;
    std::vector<int> fNextSame;
};

} // namespace lorvane::nfe
