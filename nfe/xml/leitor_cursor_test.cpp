// The position-based cursor must answer every cut and every field as the
// text-search field reader does on the same text: published files, and
// generated texts full of odd markup, cut at text boundaries anywhere. The
// typed conversions are held to the earlier string-by-string readings, kept
// here only as the reference.
#include "nfe/xml/leitor.h"
#include "nfe/xml/test_leitor_samples.h"

#include "core/util/exception.h"
#include "core/util/integer_text.h"
#include "core/util/text.h"


#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

using namespace lorvane::nfe;
using namespace lorvane::nfe::test_leitor;

namespace {

// The fields of the current group, asked of both readers in the same order:
// presence, content, and content up to a stop tag.
void expectSameFields(TLeitor& r, XmlCursor& c, const QStringList& names, const QString& where)
{
    ASSERT_EQ(c.view(c.Group()), r.Grupo()) << where.toStdString();
    for (int i = 0; i < names.size(); ++i) {
        const QString& f = names[i];
        const QString& stop = names[(i * 7 + 3) % names.size()];
        ASSERT_EQ(c.HasField(f), r.HasField(f)) << where.toStdString() << " field " << f.toStdString();
        QStringView content;
        const bool found = c.Field(f, content);
        ASSERT_EQ(found, r.HasField(f)) << where.toStdString() << " field " << f.toStdString();
        ASSERT_EQ(content.toString(), r.rCampo(tcEsp, f).toString())
            << where.toStdString() << " field " << f.toStdString();
        c.Field(f, content, stop);
        ASSERT_EQ(content.toString(), r.rCampo(tcEsp, f, stop).toString())
            << where.toStdString() << " field " << f.toStdString() << " stop " << stop.toStdString();
    }
}

// Every name cut at level 1 and, inside each, at level 2, for the first
// items; the fields read in the first group of each name at level 1, after
// a failed cut, and in some groups at level 2.
void expectSameWalk(const QString& xml, const QStringList& names, const QStringList& fields, int items)
{
    TLeitor r;
    r.SetArquivo(xml);
    XmlCursor c(xml);
    int inner = 0;
    for (const QString& outer : names) {
        for (int i = 1; i <= items; ++i) {
            const QString where = u("<%1> %2").arg(outer).arg(i);
            const QString got = r.rExtrai(1, outer, QString(), i);
            ASSERT_EQ(c.Cut(1, outer, {}, i), !got.isEmpty()) << where.toStdString();
            if (i == 1 || got.isEmpty())
                expectSameFields(r, c, fields, where);
            if (got.isEmpty())
                break;
            for (const QString& name : names) {
                for (int j = 1; j <= items; ++j) {
                    const QString at = where + u(" / <%1> %2").arg(name).arg(j);
                    const QString in = r.rExtrai(2, name, QString(), j);
                    ASSERT_EQ(c.Cut(2, name, {}, j), !in.isEmpty()) << at.toStdString();
                    ASSERT_EQ(c.view(c.Group()), r.Grupo()) << at.toStdString();
                    if (in.isEmpty())
                        break;
                    if (++inner % 9 == 0)
                        expectSameFields(r, c, fields, at);
                }
                ASSERT_EQ(c.view(c.Level(1)), r.Nivel(1)) << where.toStdString();
            }
        }
    }
}

} // namespace

TEST(XmlCursor, AnswersAsTheFieldReaderOnEverySample)
{
    const std::vector<test_leitor::Sample> samples = test_leitor::publishedSamples();
    ASSERT_GE(samples.size(), 5u);
    for (const auto& [file, xml] : samples) {
        SCOPED_TRACE(file.toStdString());
        QStringList names = namesIn(xml);
        ASSERT_GT(names.size(), 20);
        QStringList fields = names;
        // Case aside for fields, never for cuts; names the index cannot
        // file are searched.
        fields << u("XNOME") << u("vnf") << u("absent") << u(" CNPJ ") << u("infNFe versao") << u("a:b");
        names << u("absent") << u("det nItem=\"2\"") << u("infNFe versao") << u("DET") << u(" prod ");
        expectSameWalk(xml, names, fields, 2);
    }
}

TEST(XmlCursor, AnswersAsTheFieldReaderOnOddMarkup)
{
    // Fragments that put the markup edge cases side by side: prefixed and
    // unclosed tags, names that extend others, blanks and colons after a
    // name, letter case, entities, a tag cut short by the end of the text.
    const QStringList pieces = {u("<a>"),   u("</a>"),  u("<a:x>"), u("</a:x>"), u("<a b='1'>"), u("<ab>"),
                                u("</ab>"), u("<a"),    u("</a"),   u("<"),      u(">"),         u(" "),
                                u(":"),     u("x"),     u("<b>"),   u("</b>"),   u("<a\n>"),     u("</a >"),
                                u("<A>"),   u("</A>"),  u("é"),     u("<b:a>"),  u("</b:a>"),    u("&amp;"),
                                u("</B>"),  u("<Ab>"),  u("</aB>"), u("<>"),     u("</>"),       u("\t")};
    const QStringList names = {u("a"), u("ab"), u("b"), u("A"), u("a:x"), u("a b='1'"), u("b:a"), u("B")};
    const QStringList fields = {u("a"), u("ab"), u("b"), u("A"), u("AB"), u("a:x"), u("a b='1'"), u("x"), u("")};
    Lcg rnd{12345};
    for (int round = 0; round < 400; ++round) {
        QString xml;
        const int count = 1 + rnd.below(30);
        for (int k = 0; k < count; ++k)
            xml += pieces[rnd.below(int(pieces.size()))];
        SCOPED_TRACE(xml.toStdString());
        expectSameWalk(xml, names, fields, 4);
    }
}

TEST(XmlCursor, StretchesOfTheTextReadAsTextsOfTheirOwn)
{
    // A root or a group that ends inside a tag, or starts inside one, reads
    // as that stretch copied out and read alone.
    const QStringList pieces = {u("<a>"),  u("</a>"), u("<ab>"), u("</ab>"), u("<a b='1'>"), u("<b>"),
                                u("</b>"), u("v"),    u("<A>"),  u("</A>"),  u("</a:"),      u("<a ")};
    const QStringList names = {u("a"), u("ab"), u("b"), u("A")};
    Lcg rnd{777};
    for (int round = 0; round < 300; ++round) {
        QString xml;
        const int count = 4 + rnd.below(24);
        for (int k = 0; k < count; ++k)
            xml += pieces[rnd.below(int(pieces.size()))];
        const qsizetype from = rnd.below(int(xml.size()));
        const qsizetype to = from + rnd.below(int(xml.size() - from) + 1);
        SCOPED_TRACE((xml + u(" [%1, %2)").arg(from).arg(to)).toStdString());
        const QString stretch = xml.mid(from, to - from);

        XmlCursor c(xml);
        c.SetGroup({from, to});
        TLeitor alone;
        alone.SetGrupo(stretch);
        expectSameFields(alone, c, names, u("group"));

        c.SetRoot({from, to});
        alone.SetArquivo(stretch);
        for (const QString& name : names) {
            for (int i = 1; i <= 3; ++i) {
                const QString got = alone.rExtrai(1, name, QString(), i);
                ASSERT_EQ(c.Cut(1, name, {}, i), !got.isEmpty()) << name.toStdString() << " " << i;
                ASSERT_EQ(c.view(c.Group()), got) << name.toStdString() << " " << i;
            }
        }
    }
}

TEST(XmlCursor, HeadsAreFoundWhereAPlainSearchFindsThem)
{
    // Heads whose name ends inside them and heads whose name may go on
    // past them ("<a" finds "<ab>" too), between random bounds; a group
    // between the same bounds holds a head as its text does.
    const QStringList pieces = {u("<a>"), u("</a>"), u("<ab>"), u("</ab>"), u("<a b='1'>"), u("<A>"), u("<abc "),
                                u("<a:x>"), u("x"),  u("<"),   u(">"),     u("<b>"),       u("</b>")};
    const QStringList heads = {u("<a"), u("<a>"), u("</a>"), u("<ab"), u("<a "), u("<A"), u("<abc"), u("<a:"),
                               u("</"), u("<")};
    Lcg rnd{31337};
    for (int round = 0; round < 300; ++round) {
        QString xml;
        const int count = 1 + rnd.below(25);
        for (int k = 0; k < count; ++k)
            xml += pieces[rnd.below(int(pieces.size()))];
        XmlCursor c(xml);
        for (int probe = 0; probe < 20; ++probe) {
            const QString& head = heads[rnd.below(int(heads.size()))];
            const qsizetype from = rnd.below(int(xml.size()) + 1);
            const qsizetype limit = from + rnd.below(int(xml.size() - from) + 1);
            ASSERT_EQ(c.IndexOf(head, from, limit), QStringView(xml).left(limit).indexOf(head, from))
                << xml.toStdString() << " " << head.toStdString() << " [" << from << ", " << limit << ")";
            c.SetGroup({from, limit});
            if (probe % 2) {
                // Asked twice, the group gets a table, whose heads then answer.
                static const XmlName a(u"a");
                QStringView content;
                c.Field(a, content);
                c.Field(a, content);
            }
            ASSERT_EQ(c.GroupHolds(head), QStringView(xml).mid(from, limit - from).contains(head))
                << xml.toStdString() << " " << head.toStdString() << " [" << from << ", " << limit << ")";
        }
    }
}

TEST(XmlCursor, CarriageReturnsAreSeenWhereverTheyStand)
{
    // The scan reads the text in blocks and a tail: a line break at any
    // place of either, or none, and every tag still found.
    for (int size = 0; size <= 40; ++size) {
        QString plain;
        for (int k = 0; k < size; ++k)
            plain += k % 5 == 0 ? QChar(u'<') : QChar(u'a' + k % 3);
        for (int at = -1; at < size; ++at) {
            QString xml = plain;
            if (at >= 0)
                xml[at] = u'\r';
            XmlCursor c(xml);
            ASSERT_EQ(c.HoldsCarriageReturn(), at >= 0) << size << " " << at;
            ASSERT_EQ(c.IndexOf(u"<", 0, xml.size()), xml.indexOf(u'<')) << size << " " << at;
            const qsizetype last = xml.lastIndexOf(u'<');
            ASSERT_EQ(c.IndexOf(u"<", last < 0 ? 0 : last, xml.size()), last) << size << " " << at;
        }
    }
}

TEST(XmlCursor, AssignmentsAreFoundWhereTheLibraryFindsThem)
{
    // Names ending with "=" (looked for only at the places of "="), other
    // texts, and spans cut anywhere, in texts long enough for the scan's
    // blocks and its tail.
    const char16_t alphabet[] = {u'a', u'b', u'=', u'<', u' ', u'\u00E9', u'"', u'R'};
    Lcg rnd{4242};
    for (int round = 0; round < 300; ++round) {
        QString xml;
        const int size = 1 + rnd.below(120);
        for (int k = 0; k < size; ++k)
            xml.append(QChar(alphabet[rnd.below(int(std::size(alphabet)))]));
        XmlCursor c(xml);
        for (int probe = 0; probe < 10; ++probe) {
            QString what;
            const int at = rnd.below(size);
            const qsizetype equals = xml.indexOf(u'=', at);
            if (probe % 3 != 2 && equals >= 0)
                what = xml.mid(at, equals - at + 1);
            else
                for (int i = 0, m = 1 + rnd.below(4); i < m; ++i)
                    what.append(QChar(alphabet[rnd.below(int(std::size(alphabet)))]));
            const qsizetype from = rnd.below(size + 1);
            const qsizetype limit = from + rnd.below(size - int(from) + 1);
            const qsizetype found = QStringView(xml).mid(from, limit - from).indexOf(what);
            ASSERT_EQ(c.IndexOfAssignment(what, {from, limit}), found < 0 ? found : from + found)
                << xml.toStdString() << " [" << what.toStdString() << "] [" << from << ", " << limit << ")";
        }
    }
}

TEST(XmlCursor, ItemsOfOneShapeAndOfOthersReadTheirOwnFields)
{
    // Items in turn of the same tags (contents of other lengths), of as
    // many tags but one name changed, of a tag with an attribute, of a tag
    // more: each item's fields and its inner group's, asked by handle, are
    // the field reader's on that item.
    const QStringList shapes = {u("<a>%1</a><g><b>%2</b><c>%3</c></g>"), u("<a>%1</a><g><b>%2</b><d>%3</d></g>"),
                                u("<a x='1'>%1</a><g><b>%2</b><c>%3</c></g>"),
                                u("<a>%1</a><g><c>%3</c><b>%2</b></g>"),
                                u("<a>%1</a><g><b>%2</b><c>%3</c><c>%1</c></g>")};
    static const XmlName a(u"a"), b(u"b"), c(u"c"), d(u"d"), g(u"g"), h(u"h"), it(u"it");
    const XmlName* const fields[] = {&a, &b, &c, &d};
    int absentAnswers = 0;
    int absentCuts = 0;
    Lcg rnd{2718};
    for (int round = 0; round < 40; ++round) {
        QString xml = u("<r>");
        const int items = 2 + rnd.below(12);
        for (int i = 0; i < items; ++i) {
            const QString shape = shapes[rnd.below(round % 2 ? 2 : int(shapes.size()))];
            xml += u("<it>") +
                   shape.arg(QString(rnd.below(4), u'1'), QString(1 + rnd.below(3), u'2'), QString(rnd.below(5), u'3')) +
                   u("</it>");
        }
        xml += u("</r>");
        SCOPED_TRACE(xml.toStdString());
        XmlCursor cursor(xml);
        TLeitor reader;
        reader.SetArquivo(xml);
        for (int i = 1; i <= items; ++i) {
            ASSERT_TRUE(cursor.Cut(1, it, i)) << i;
            ASSERT_FALSE(reader.rExtrai(1, u("it"), QString(), i).isEmpty()) << i;
            for (const bool inner : {false, true}) {
                if (inner) {
                    // Groups known absent at once are those a cut does not find.
                    for (const XmlName* group : {&d, &h, &g}) {
                        const bool absent = cursor.CutKnownAbsent(2, *group);
                        absentCuts += absent;
                        ASSERT_TRUE(!absent || cursor.Group().isEmpty()) << i;
                        const bool cutHere = cursor.Cut(2, *group);
                        ASSERT_EQ(cutHere, !reader.rExtrai(2, group->toString()).isEmpty()) << i;
                        ASSERT_FALSE(absent && cutHere) << i << " " << group->toString().toStdString();
                    }
                    ASSERT_TRUE(cursor.Cut(2, g)) << i;
                    ASSERT_FALSE(reader.rExtrai(2, u("g")).isEmpty()) << i;
                }
                for (const XmlName* field : fields) {
                    QStringView content;
                    const bool absent = cursor.KnownAbsent(*field);
                    absentAnswers += absent;
                    const bool found = cursor.Field(*field, content);
                    const QString name = field->toString();
                    ASSERT_EQ(found, reader.HasField(name)) << i << " " << inner << " " << name.toStdString();
                    // "Known absent" is never said of a field the group holds.
                    ASSERT_FALSE(absent && found) << i << " " << inner << " " << name.toStdString();
                    ASSERT_EQ(content.toString(), reader.rCampo(tcEsp, name).toString())
                        << i << " " << inner << " " << name.toStdString();
                }
            }
        }
    }
    // The fields and groups not held are mostly known so at once.
    EXPECT_GT(absentAnswers, 100);
    EXPECT_GT(absentCuts, 50);
}

TEST(XmlCursor, LevelsOutsideTheListRaiseAndFailedCutsKeepThem)
{
    const QString xml = u("<r><g><v>1</v></g><h/></r>");
    XmlCursor c(xml);
    EXPECT_THROW(c.Cut(0, u("g")), lorvane::core::EListError);
    EXPECT_THROW(c.Cut(12, u("g")), lorvane::core::EListError);
    EXPECT_THROW(c.Level(11), lorvane::core::EListError);
    ASSERT_TRUE(c.Cut(1, u("g")));
    EXPECT_EQ(c.view(c.Level(1)), u("<g><v>1</v></g>"));
    EXPECT_FALSE(c.Cut(2, u("absent")));
    EXPECT_TRUE(c.view(c.Group()).isEmpty());
    EXPECT_EQ(c.view(c.Level(1)), u("<g><v>1</v></g>"));
    QStringView content;
    EXPECT_FALSE(c.Field(u("v"), content));
    ASSERT_TRUE(c.Cut(2, u("v")));
    EXPECT_TRUE(c.Field(u("V"), content));
    EXPECT_EQ(content, u("1"));
}

// ---------------------------------------------------------------------------
// Typed readings: the earlier readings through temporary strings are the
// reference.

namespace {

double referenceDecimal(const QString& content)
{
    QString s = lorvane::core::Trim(content);
    s.replace(u',', u'.');
    const qsizetype last = s.lastIndexOf(u'.');
    if (last >= 0) {
        QString head = s.left(last);
        head.remove(u'.');
        s = head + s.mid(last);
    }
    if (s.startsWith(u'+'))
        s.remove(0, 1);
    if (s.isEmpty())
        return 0;
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return 0;
    const std::string bytes = s.toStdString();
    double d = 0;
    const auto res = std::from_chars(bytes.data(), bytes.data() + bytes.size(), d, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != bytes.data() + bytes.size() || !std::isfinite(d))
        return 0;
    return d;
}

int32_t referenceInteger(const QString& content)
{
    const bool negative = content.startsWith(u'-');
    QString digits;
    for (QChar c : content)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    if (negative)
        digits.prepend(u'-');
    int32_t n = 0;
    if (!lorvane::core::TryReadDecimalInteger<int32_t>(digits, n))
        n = 0;
    return n;
}

bool sameDouble(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

} // namespace

TEST(XmlCursor, TypedReadingsMatchTheReadingsThroughStrings)
{
    const QStringList fixed = {u(""),          u("0"),           u("-0"),         u("1234.56"),    u("1.234,56"),
                               u("1,234.56"),  u("+7"),          u("++7"),        u(" 7 "),        u("."),
                               u(",5"),        u("5,"),          u("1e5"),        u("1e400"),      u("-1e-400"),
                               u("inf"),       u("nan"),         u("12a"),        u("１２"),        u("2147483647"),
                               u("2147483648"), u("-2147483648"), u("-2147483649"), u("00000000000000000000012"),
                               u("0.1234567890123456789012345678901234567890123456789012345678901234567890"),
                               u("-"),         u("5-"),          u("1.2.3,4"),    u("e"),          u("1E+2")};
    QStringList cases = fixed;
    const QString alphabet = u("0123456789.,+-eE x\t");
    Lcg rnd{4242};
    for (int i = 0; i < 4000; ++i) {
        QString s;
        const int length = rnd.below(i % 10 == 0 ? 80 : 12);
        for (int k = 0; k < length; ++k)
            s += alphabet[rnd.below(int(alphabet.size()))];
        cases << s;
    }
    for (const QString& s : cases) {
        EXPECT_TRUE(sameDouble(FieldDecimal(s), referenceDecimal(s))) << '"' << s.toStdString() << '"';
        EXPECT_EQ(FieldInteger(s), referenceInteger(s)) << '"' << s.toStdString() << '"';
    }
    EXPECT_EQ(FieldDecimal(u("1.234,56")), 1234.56);
    EXPECT_EQ(FieldInteger(u("-2147483648")), std::numeric_limits<int32_t>::min());
}

TEST(XmlCursor, MoneyFieldsMatchTheReadingThroughTheirDouble)
{
    // The model's fixed-point value was always made from the double: read
    // straight from plain text it must come out the same, rounding and
    // overflow included.
    auto reference = [](const QString& s) -> QString {
        try {
            const double value = referenceDecimal(s);
            const lorvane::core::Currency c = value == 0 ? lorvane::core::Currency() : lorvane::core::Currency::fromDouble(value);
            return QString::number(c.raw());
        } catch (const lorvane::core::Exception&) {
            return u("raised");
        }
    };
    auto fast = [](const QString& s) -> QString {
        try {
            return QString::number(FieldCurrency(s).raw());
        } catch (const lorvane::core::Exception&) {
            return u("raised");
        }
    };
    QStringList cases = {u("0"),        u("-0"),       u("0.00"),        u("1234.56"),          u("0.00005"),
                         u("0.00015"),  u("-0.00005"), u("1.00004999"), u("999999999999999"), u("9999999999999999999"),
                         u("1,5"),      u("+1.5"),     u("1e3"),         u("5."),               u(".5"),
                         u("-"),        u(""),         u("12.345678901234"), u("922337203685477.5807")};
    const QString alphabet = u("0123456789.-");
    Lcg rnd{99};
    for (int i = 0; i < 4000; ++i) {
        QString s;
        const int length = 1 + rnd.below(i % 4 == 0 ? 22 : 10);
        for (int k = 0; k < length; ++k)
            s += alphabet[rnd.below(int(alphabet.size()) - (k > 0 ? 1 : 0))];
        cases << s;
    }
    for (const QString& s : cases)
        EXPECT_EQ(fast(s), reference(s)) << '"' << s.toStdString() << '"';
    EXPECT_EQ(FieldCurrency(u("1234.56")).raw(), 12345600);
}

TEST(XmlCursor, TextFieldsDecodeEntitiesOnlyWhenTheyHoldThem)
{
    const QStringList cases = {u("plain text"), u(" padded "), u("A &amp; B"), u("&amp;lt;"), u("&#233;t&#xE9;"),
                               u("<![CDATA[a & b]]>"), u("&"), u("x &unknown; y"), u("")};
    for (const QString& s : cases)
        EXPECT_EQ(FieldText(s), TLeitor::DecodeXmlEntities(s)) << s.toStdString();
}
