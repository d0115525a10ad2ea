// Names asked through XmlName handles are answered from each group's table
// of first positions; the same questions asked by text walk the name lists.
// Both must give the same groups and the same field contents everywhere:
// published files, odd markup, names the index files together, the whole
// document as a group, and groups asked once or many times.
#include "nfe/xml/leitor.h"
#include "nfe/xml/test_leitor_samples.h"


#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace lorvane::nfe;
using namespace lorvane::nfe::test_leitor;

namespace {

std::vector<std::unique_ptr<XmlName>> handles(const QStringList& names)
{
    std::vector<std::unique_ptr<XmlName>> result;
    for (const QString& n : names)
        result.push_back(std::make_unique<XmlName>(n));
    return result;
}

// The fields of the current groups of both cursors, each asked twice (the
// second round reads from the table), with and without a stop tag.
void expectSameFields(XmlCursor& byName, XmlCursor& byText, const QStringList& fields,
                      const std::vector<std::unique_ptr<XmlName>>& names, const std::string& where)
{
    ASSERT_EQ(byName.Group().begin, byText.Group().begin) << where;
    ASSERT_EQ(byName.Group().end, byText.Group().end) << where;
    const int n = int(fields.size());
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < n; ++i) {
            const std::string at = where + " field '" + fields[i].toStdString() + "'";
            QStringView a, b;
            ASSERT_EQ(byName.Field(*names[size_t(i)], a), byText.Field(fields[i], b)) << at;
            ASSERT_EQ(a.toString(), b.toString()) << at;
            const int s = (i * 7 + 3 + round) % n;
            ASSERT_EQ(byName.Field(*names[size_t(i)], a, names[size_t(s)].get()), byText.Field(fields[i], b, fields[s]))
                << at << " stop '" << fields[s].toStdString() << "'";
            ASSERT_EQ(a.toString(), b.toString()) << at << " stop '" << fields[s].toStdString() << "'";
        }
    }
}

void expectSameWalk(const QString& xml, const QStringList& cuts, const QStringList& fields, int items)
{
    const auto cutNames = handles(cuts);
    const auto fieldNames = handles(fields);
    XmlCursor byName(xml);
    XmlCursor byText(xml);
    byName.SetGroup(byName.whole());
    byText.SetGroup(byText.whole());
    expectSameFields(byName, byText, fields, fieldNames, "whole text");
    int inner = 0;
    for (int o = 0; o < int(cuts.size()); ++o) {
        for (int i = 1; i <= items; ++i) {
            const std::string where = "<" + cuts[o].toStdString() + "> " + std::to_string(i);
            const bool found = byText.Cut(1, cuts[o], {}, i);
            ASSERT_EQ(byName.Cut(1, *cutNames[size_t(o)], i), found) << where;
            expectSameFields(byName, byText, fields, fieldNames, where);
            if (!found)
                break;
            for (int m = 0; m < int(cuts.size()); ++m) {
                const std::string at = where + " / <" + cuts[m].toStdString() + ">";
                const bool in = byText.Cut(2, cuts[m], {}, 1);
                ASSERT_EQ(byName.Cut(2, *cutNames[size_t(m)], 1), in) << at;
                ASSERT_EQ(byName.Group().begin, byText.Group().begin) << at;
                ASSERT_EQ(byName.Group().end, byText.Group().end) << at;
                if (in && ++inner % 5 == 0)
                    expectSameFields(byName, byText, fields, fieldNames, at);
            }
        }
    }
}

} // namespace

TEST(XmlName, AnswersAsTextQuestionsOnEverySample)
{
    const std::vector<test_leitor::Sample> samples = test_leitor::publishedSamples();
    ASSERT_GE(samples.size(), 5u);
    for (const auto& [file, xml] : samples) {
        SCOPED_TRACE(file.toStdString());
        QStringList cuts = namesIn(xml);
        ASSERT_GT(cuts.size(), 20);
        QStringList fields = cuts;
        // Letter case aside for fields; names holding blanks or colons, and
        // blanks around a name, go the way of text questions.
        fields << u("XNOME") << u("vnf") << u("absent") << u(" CNPJ ") << u("infNFe versao") << u("a:b") << u("");
        cuts << u("absent") << u("infNFe versao") << u("DET") << u(" prod ");
        expectSameWalk(xml, cuts, fields, 2);
    }
}

TEST(XmlName, AnswersAsTextQuestionsOnOddMarkup)
{
    // Tags with attributes, prefixes, blanks or line breaks after the name,
    // letter case, names that begin others, text cut short inside a tag, and
    // names built to share the index's hash ("AB" and "@Â").
    const QStringList pieces = {u("<a>"),  u("</a>"),   u("<a:x>"), u("</a:x>"), u("<a b='1'>"), u("<ab>"),
                                u("</ab>"), u("<a"),     u("</a"),   u("<"),      u(">"),         u(" "),
                                u("x"),     u("<b>"),    u("</b>"),  u("<a\n>"),  u("</a >"),     u("<A>"),
                                u("</A>"),  u("é"),      u("</B>"),  u("<Ab>"),   u("</aB>"),     u("<AB>"),
                                u("</AB>"), u("<@Â>"),   u("</@Â>"), u("<@â>"),   u("</@â>"),     u("&amp;")};
    const QStringList cuts = {u("a"), u("ab"), u("b"), u("A"), u("AB"), u("@Â"), u("a:x")};
    const QStringList fields = {u("a"), u("ab"), u("b"), u("A"), u("AB"), u("@Â"), u("@â"), u("x"), u("a b='1'")};
    Lcg rnd{4242};
    for (int round = 0; round < 500; ++round) {
        QString xml;
        const int count = 1 + rnd.below(40);
        for (int k = 0; k < count; ++k)
            xml += pieces[rnd.below(int(pieces.size()))];
        SCOPED_TRACE(xml.toStdString());
        expectSameWalk(xml, cuts, fields, 3);
    }
}

TEST(XmlName, NamesSharingAHashAreToldApartByTheirCharacters)
{
    // "AB" and "@Â" are filed together by the index; each question must
    // still find its own element, in whichever order they stand.
    const XmlName ab(u"AB");
    const XmlName other(u"@Â");
    const XmlName lower(u"ab");
    struct Case {
        const char* xml;
        const char* ab;
        const char* other;
    } cases[] = {
        {"<g><@Â>1</@Â><AB>2</AB></g>", "2", "1"},
        {"<g><AB>2</AB><@Â>1</@Â></g>", "2", "1"},
        {"<g><@Â>1</@Â></g>", nullptr, "1"},
        {"<g><ab>3</ab><@Â>1</@Â></g>", "3", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const QString xml = u(c.xml);
        XmlCursor cursor(xml);
        ASSERT_TRUE(cursor.Cut(1, u"g"));
        // Several rounds: the first question of a group is answered by the
        // lists, the later ones by the group's table.
        for (int round = 0; round < 3; ++round) {
            QStringView content;
            ASSERT_EQ(cursor.Field(ab, content), c.ab != nullptr);
            if (c.ab) {
                EXPECT_EQ(content.toString(), u(c.ab));
            }
            ASSERT_EQ(cursor.Field(lower, content), c.ab != nullptr);
            if (c.ab) {
                EXPECT_EQ(content.toString(), u(c.ab));
            }
            ASSERT_TRUE(cursor.Field(other, content));
            EXPECT_EQ(content.toString(), u(c.other));
        }
    }
}

TEST(XmlName, GroupsEndingInsideATagAnswerAsTextQuestions)
{
    // A group set to any stretch of the text, even one that starts or ends
    // inside a tag, must not take a tag cut short for a whole one.
    const QStringList pieces = {u("<a>"), u("</a>"), u("<ab>"), u("</ab>"), u("<b>"), u("</b>"), u("v"), u("<A>"),
                                u("</A>"), u("<a ")};
    const QStringList fields = {u("a"), u("ab"), u("b"), u("A")};
    const auto names = handles(fields);
    Lcg rnd{99};
    for (int round = 0; round < 300; ++round) {
        QString xml;
        const int count = 2 + rnd.below(20);
        for (int k = 0; k < count; ++k)
            xml += pieces[rnd.below(int(pieces.size()))];
        XmlCursor byName(xml);
        XmlCursor byText(xml);
        for (int cut = 0; cut < 6; ++cut) {
            const qsizetype from = rnd.below(int(xml.size()));
            const qsizetype to = from + rnd.below(int(xml.size() - from) + 1);
            byName.SetGroup({from, to});
            byText.SetGroup({from, to});
            expectSameFields(byName, byText, fields, names,
                             xml.toStdString() + " [" + std::to_string(from) + ", " + std::to_string(to) + ")");
        }
    }
}

TEST(XmlName, PositionSearchFindsWhatAPlainSearchFinds)
{
    // Searches go by the sought text's last character: texts full of that
    // character (past the point where the search changes its way), texts
    // where it stands only at the ends, and every start position.
    const QStringList pieces = {u("="), u("a="), u("ba="), u("b"), u("ab"), u(" "), u("é="), u("a")};
    const QStringList sought = {u("a="), u("ba="), u("="), u("b"), u("aba="), u("é="), u("a a"), u("=="), u("a==")};
    // Many last characters before a match that starts on one of them.
    const struct {
        QString text;
        QString sought;
    } cases[] = {
        {u("a=").repeated(63) + u("a=="), u("==")},
        {u("a=").repeated(64) + u("a=="), u("==")},
        {u("b=").repeated(80) + u("a=="), u("a==")},
        {u("=").repeated(200), u("a=")},
    };
    for (const auto& c : cases) {
        for (int start = 1; start <= 3; ++start) {
            EXPECT_EQ(TLeitor::PosFrom(c.sought, c.text, start), int(c.text.indexOf(c.sought, start - 1)) + 1)
                << c.text.toStdString() << " / " << c.sought.toStdString();
        }
    }

    Lcg rnd{2026};
    for (int round = 0; round < 300; ++round) {
        QString text;
        const int count = rnd.below(round % 3 == 0 ? 400 : 30);
        for (int k = 0; k < count; ++k)
            text += pieces[rnd.below(int(pieces.size()))];
        for (const QString& s : sought) {
            for (int start = 0; start <= int(text.size()) + 1; start += 1 + rnd.below(40)) {
                const int expected = start - 1 > text.size() ? 0 : int(text.indexOf(s, std::max(start, 1) - 1)) + 1;
                ASSERT_EQ(TLeitor::PosFrom(s, text, start), expected)
                    << text.toStdString() << " / " << s.toStdString() << " from " << start;
            }
        }
    }
}
