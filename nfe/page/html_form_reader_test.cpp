#include "nfe/page/html_form_reader.h"

#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/string_routines.h"
#include "core/util/text.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <random>

// Failure messages show texts as text. GoogleTest finds it only in QString's
// own (global) namespace and only with external linkage; inline, so another
// test file may carry the same.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;
using core::EncodeDate;
using core::EncodeDateTime;
using core::FormatSettings;

std::string str(const QString& s) { return '"' + s.toStdString() + '"'; }

// Gives tests the switch that only descendants can reach.
class TestReader : public THTMLFormReader {
public:
    void SetClearDoubleLineBreak(bool value) { fClearDoubleLineBreak = value; }
};

const QString Sep = QStringLiteral("|&|");

// ---------------------------------------------------------------------------
// The flattening written down step by step, each tag taken out on its own and
// the search started over from the beginning after it; blanks and doubles
// removed in place, one at a time. Slow, but plainly the rules themselves.
// Sets lessThanInTag (and gives up) when a tag turns into text holding a "<",
// which would make it start over on text it produced itself.
QString referenceFlatten(const TestReader& reader, bool clearDoubles, const QString& page, bool& lessThanInTag)
{
    lessThanInTag = false;
    QString s = page;
    for (int i = 0; i < reader.ReplacementCount(); ++i)
        s = core::ReplaceAll(s, QStringList{reader.Replacement(i)->fOldStr}, reader.Replacement(i)->fNewStr);
    for (;;) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'));
        if (lt < 0)
            break;
        const qsizetype gt = s.indexOf(QLatin1Char('>'), lt);
        if (gt < 0)
            break;
        const QString text = reader.TagToText(core::Trim(QStringView(s).mid(lt + 1, gt - lt - 1)));
        if (text.contains(QLatin1Char('<'))) {
            lessThanInTag = true;
            return {};
        }
        s.replace(lt, gt - lt + 1, text);
    }
    const QString sep = reader.FieldSep();
    if (!reader.LineBreak().isEmpty())
        s.replace(reader.LineBreak(), sep);
    if (!sep.isEmpty()) {
        qsizetype i = s.indexOf(sep);
        while (i >= 0) {
            while (i > 0 && s[i - 1] == QLatin1Char(' ')) {
                s.remove(i - 1, 1);
                --i;
            }
            const qsizetype j = i + sep.size();
            while (j < s.size() - 1 && s[j] == QLatin1Char(' '))
                s.remove(j, 1);
            i = s.indexOf(sep, i + sep.size());
        }
    }
    if (clearDoubles && !sep.isEmpty()) {
        while (s.contains(reader.FieldSep2()))
            s.replace(reader.FieldSep2(), sep);
    }
    while (s.contains(QStringLiteral("  ")))
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s;
}

// ---------------------------------------------------------------------------

TEST(HTMLFormReader, StartsWithItsDefaultsAndDerivesTheDoubledSeparators)
{
    THTMLFormReader r;
    ASSERT_EQ(r.ReplacementCount(), 2);
    EXPECT_EQ(r.Replacement(0)->OldStr(), QStringLiteral("&nbsp;"));
    EXPECT_EQ(r.Replacement(0)->NewStr(), QStringLiteral(" "));
    EXPECT_EQ(r.Replacement(1)->OldStr(), QStringLiteral("&amp;"));
    EXPECT_EQ(r.Replacement(1)->NewStr(), QStringLiteral("&"));
    EXPECT_EQ(r.FieldSep(), Sep);
    EXPECT_EQ(r.FieldSep2(), QStringLiteral("|&||&|"));
    EXPECT_EQ(r.FieldSep4(), QStringLiteral("|&||&||&||&|"));
    EXPECT_EQ(r.LineBreak(), QStringLiteral("\r\n"));
    EXPECT_TRUE(r.KeepInputValues());

    r.SetFieldSep(QStringLiteral("#"));
    EXPECT_EQ(r.FieldSep2(), QStringLiteral("##"));
    EXPECT_EQ(r.FieldSep4(), QStringLiteral("####"));
    const TReplacement* added = r.AddReplacement(QStringLiteral("<td>"), QStringLiteral("#"));
    ASSERT_EQ(r.ReplacementCount(), 3);
    EXPECT_EQ(r.Replacement(2), added);
}

struct FlattenCase {
    const char* name;
    QString page;
    bool keepInputValues;
    QString flat; // as FlatHTML() gives it: flattened and upper-cased
};

TEST(HTMLFormReaderFlatten, EdgeCases)
{
    const FlattenCase cases[] = {
        {"escaped nbsp stays an entity", QStringLiteral("a&amp;nbsp;b"), true, QStringLiteral("A&NBSP;B")},
        {"nbsp becomes a blank", QStringLiteral("a&nbsp;b"), true, QStringLiteral("A B")},
        {"entities in any case", QStringLiteral("a&NBSP;b&AMP;c"), true, QStringLiteral("A B&C")},
        {"one replacement pass", QStringLiteral("a&amp;amp;b"), true, QStringLiteral("A&AMP;B")},
        {"input gives its value", QStringLiteral("x<input type=\"text\" value=\"12,50\">y"), true,
         QStringLiteral("X12,50Y")},
        {"input with empty value", QStringLiteral("<input value=\"\">"), true, QStringLiteral("ND")},
        {"input without value", QStringLiteral("<INPUT type=\"hidden\">"), true, QStringLiteral("ND")},
        {"attribute name is case-exact", QStringLiteral("<input VALUE=\"7\">"), true, QStringLiteral("ND")},
        {"tag text is trimmed", QStringLiteral("< input value=\"3\" >"), true, QStringLiteral("3")},
        {"br variants", QStringLiteral("a<br>b<BR>c<br/>d<Br />e< br>f"), true,
         QStringLiteral("A|&|B|&|C|&|D|&|E|&|F")},
        {"b tag vanishes", QStringLiteral("<b>Negrito</b> texto"), true, QStringLiteral("NEGRITO TEXTO")},
        {"closing and unknown tags vanish", QStringLiteral("<span class=\"x\">v</span><td>"), true,
         QStringLiteral("V")},
        {"< without > keeps the rest", QStringLiteral("a<b>c<d e"), true, QStringLiteral("AC<D E")},
        {"lone <", QStringLiteral("x < y"), true, QStringLiteral("X < Y")},
        {"lone >", QStringLiteral("a>b"), true, QStringLiteral("A>B")},
        {"first > after the first <", QStringLiteral("<<b>>"), true, QStringLiteral(">")},
        {"blanks around a separator", QStringLiteral("a <br>  b"), true, QStringLiteral("A|&|B")},
        {"blanks between separators", QStringLiteral("a<br> <br>b"), true, QStringLiteral("A|&||&|B")},
        {"leading blanks before a separator", QStringLiteral("  <br>a"), true, QStringLiteral("|&|A")},
        {"double blanks become one", QStringLiteral("a  b   c"), true, QStringLiteral("A B C")},
        {"last blank after a separator stays", QStringLiteral("a<br>   "), true, QStringLiteral("A|&| ")},
        {"trailing blanks become one", QStringLiteral("a   "), true, QStringLiteral("A ")},
        {"CR LF is a separator", QStringLiteral("a\r\nb\nc\rd"), true, QStringLiteral("A|&|B\nC\rD")},
        {"blanks around CR LF", QStringLiteral("a \r\n b"), true, QStringLiteral("A|&|B")},
        {"CR LF joined by a removed tag", QStringLiteral("a\r<b>\nb"), true, QStringLiteral("A|&|B")},
        {"no input values", QStringLiteral("<input value=\"1\">x<br>y"), false, QStringLiteral("XY")},
        {"no input values, empty input", QStringLiteral("a<input value=\"\">b"), false, QStringLiteral("AB")},
        {"accented letters upper-cased", QStringLiteral("não é ação"), true, QStringLiteral("NÃO É AÇÃO")},
        {"empty page", QString(), true, QString()},
    };
    for (const FlattenCase& c : cases) {
        THTMLFormReader r;
        r.SetKeepInputValues(c.keepInputValues);
        r.SetHTML(c.page);
        EXPECT_EQ(r.FlatHTML(), c.flat) << c.name;
        EXPECT_EQ(r.HTML(), c.page) << c.name;
        EXPECT_EQ(r.GroupDef(), c.flat) << c.name;
    }
}

TEST(HTMLFormReaderFlatten, CollapsesDoubledSeparatorsOnlyWhenAsked)
{
    TestReader r;
    r.SetHTML(QStringLiteral("a<br><br> <br>b<br>"));
    EXPECT_EQ(r.FlatHTML(), QStringLiteral("A|&||&||&|B|&|"));
    r.SetClearDoubleLineBreak(true);
    r.SetHTML(QStringLiteral("a<br><br> <br>b<br>"));
    EXPECT_EQ(r.FlatHTML(), QStringLiteral("A|&|B|&|"));
}

// A consultation-like page, with the replacements its converter adds.
QString samplePage()
{
    return QStringLiteral(
        "<div id=\"conteudo\">\r\n"
        "<fieldset><legend>Dados Gerais</legend><table><tr><td><label>Chave de acesso</label>"
        "<span>3525 1012 3456 7800 0190 5500 1000 0012 3410 0000 1230</span></td></tr></table></fieldset>\r\n"
        "<fieldset><legend>Dados do Emitente</legend><table><tr>"
        "<td><label>Nome / Razão Social</label><span>Açúcar &amp; Café Ltda</span></td>"
        "<td><label>UF</label><span>SP</span></td>"
        "<td><label>Valor do ICMS</label><span>1.234,56</span></td>"
        "<td><label>Valor</label><span>  10,00 </span></td>"
        "<td><label>Data de Emissão</label><span>12/10/2025 10:08:20-03:00</span></td>"
        "</tr></table></fieldset>\r\n"
        "<fieldset><legend>Produtos</legend>"
        "<table class=\"toggle box\"><tr><td class=\"fixo-prod-serv-numero\"><span>1</span></td>"
        "<td class=\"fixo-prod-serv-descricao\"><span>Parafuso&nbsp;sextavado</span></td>"
        "<td class=\"fixo-prod-serv-qtd\"><span>10,0000</span></td></tr></table>"
        "<table><tr><td><label>Código do Produto</label><span>P-01</span></td>"
        "<td>Quantidade <input type=\"text\" value=\"5\"></td><td>Obs<br/>linha</td></tr></table>"
        "</fieldset>\r\n"
        "<fieldset><legend>Emitente</legend><table><tr><td><label>UF</label><span>RJ</span></td></tr></table>"
        "</fieldset></div>");
}

void addPageReplacements(THTMLFormReader& r)
{
    r.AddReplacement(QStringLiteral("\n"), QStringLiteral(" "));
    r.AddReplacement(QStringLiteral("\"toggle box\">"), QStringLiteral(">#PRODUTO#"));
    r.AddReplacement(QStringLiteral("<fieldset"), Sep + QStringLiteral("<"));
    r.AddReplacement(QStringLiteral("<td class=\"fixo-prod-serv-"), Sep + QStringLiteral("<"));
    r.AddReplacement(QStringLiteral("<label>"), Sep);
    r.AddReplacement(QStringLiteral("<td>"), Sep);
}

// Pieces that make tags, separators and blanks meet in every way.
QString randomPage(std::mt19937& rng, const QStringList& pieces)
{
    std::uniform_int_distribution<int> count(0, 40);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    QString page;
    for (int n = count(rng); n > 0; --n)
        page += pieces[pick(rng)];
    return page;
}

TEST(HTMLFormReaderFlatten, SinglePassMatchesTheStepByStepRules)
{
    struct Setup {
        const char* name;
        QString sep;
        QString lineBreak;
        bool clearDoubles;
        bool keepInputValues;
    };
    const Setup setups[] = {
        {"defaults", Sep, QStringLiteral("\r\n"), false, true},
        {"doubles collapsed", Sep, QStringLiteral("\r\n"), true, true},
        {"no input values", Sep, QStringLiteral("\r\n"), false, false},
        {"separator ending in a blank", QStringLiteral("x "), QStringLiteral("\r\n"), true, true},
        {"separator starting with a blank", QStringLiteral(" |"), QStringLiteral("\n"), true, true},
        {"blank separator", QStringLiteral(" "), QStringLiteral("\r\n"), false, true},
        {"self-overlapping separator", QStringLiteral("||"), QStringLiteral("\r\n"), true, true},
        {"no line break", Sep, QString(), true, true},
    };
    QStringList pieces = {
        QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<br>"), QStringLiteral("<BR/>"),
        QStringLiteral("< br />"), QStringLiteral("<b>"), QStringLiteral("</b>"), QStringLiteral("<input value=\""),
        QStringLiteral("<input value=\"12,50\">"), QStringLiteral("<input value=\"\">"), QStringLiteral("\">"),
        QStringLiteral("\""), QStringLiteral("<td>"), QStringLiteral("<label>"), QStringLiteral(" "),
        QStringLiteral("  "), QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n"),
        QStringLiteral("|&|"), QStringLiteral("|"), QStringLiteral("&"), QStringLiteral("x"),
        QStringLiteral("a"), QStringLiteral("Bé"), QStringLiteral("&nbsp;"), QStringLiteral("&amp;"),
        QStringLiteral("&amp;nbsp;"),
    };
    std::mt19937 rng(20251012);
    for (const Setup& setup : setups) {
        TestReader r;
        addPageReplacements(r);
        r.SetFieldSep(setup.sep);
        r.SetLineBreak(setup.lineBreak);
        r.SetClearDoubleLineBreak(setup.clearDoubles);
        r.SetKeepInputValues(setup.keepInputValues);
        QStringList pages = {samplePage(), QStringLiteral("a <br>  b"), QStringLiteral("a<br>   "),
                             QStringLiteral("a<b>c<d e"), QStringLiteral("x\r\n \r\n  y  ")};
        QStringList setupPieces = pieces;
        setupPieces << setup.sep << setup.sep + QStringLiteral(" ") << setup.sep + setup.sep;
        for (int i = 0; i < 3000; ++i)
            pages << randomPage(rng, setupPieces);
        int compared = 0;
        for (const QString& page : std::as_const(pages)) {
            bool lessThanInTag = false;
            const QString expected = referenceFlatten(r, setup.clearDoubles, page, lessThanInTag);
            if (lessThanInTag)
                continue;
            ++compared;
            ASSERT_EQ(r.Flatten(page), expected) << setup.name << " page " << str(page);
        }
        // Most generated pages must really be compared.
        EXPECT_GT(compared, 2000) << setup.name;
    }
}

// A tag whose own text holds a "<" is where the single pass and starting over
// part: the single pass keeps that text as it stands.
class EchoReader : public THTMLFormReader {
public:
    QString TagToText(const QString& tagText) const override
    {
        return tagText == QStringLiteral("x") ? QStringLiteral("<x>") : THTMLFormReader::TagToText(tagText);
    }
};

TEST(HTMLFormReaderFlatten, KeepsTheTextOfATagAsItStandsEvenWithALessThan)
{
    THTMLFormReader r;
    r.SetHTML(QStringLiteral("<input value=\"a<b\">c>d"));
    EXPECT_EQ(r.FlatHTML(), QStringLiteral("A<BC>D"));
    // Starting over would never end here: the tag comes back as itself.
    EchoReader echo;
    EXPECT_EQ(echo.Flatten(QStringLiteral("1<x>2<b>3")), QStringLiteral("1<x>23"));
}

// ---------------------------------------------------------------------------

struct FieldCase {
    const char* name;
    QString text;
    QString label;
    int maxLength;
    QString value;
    QString rest;
};

TEST(HTMLFormReaderFields, ReadAndRemoveAField)
{
    const FieldCase cases[] = {
        {"value glued to its label", QStringLiteral("|&|UFSP|&|UFRJ"), QStringLiteral("uf"), 2, QStringLiteral("SP"),
         QStringLiteral("|&|UFRJ")},
        {"label matches as a prefix", QStringLiteral("|&|VALOR DO ICMS1.234,56|&|VALOR2"), QStringLiteral("Valor"), 0,
         QStringLiteral(" DO ICMS1.234,56"), QStringLiteral("|&|VALOR2")},
        {"untrimmed without a limit", QStringLiteral("|&|NOME FULANO DE TAL |&|X"), QStringLiteral("nome"), 0,
         QStringLiteral(" FULANO DE TAL "), QStringLiteral("|&|X")},
        {"-1 is no limit either", QStringLiteral("|&|NOME FULANO |&|X"), QStringLiteral("nome"), -1,
         QStringLiteral(" FULANO "), QStringLiteral("|&|X")},
        {"trimmed then cut", QStringLiteral("|&|NOME FULANO DE TAL |&|X"), QStringLiteral("nome"), 5,
         QStringLiteral("FULAN"), QStringLiteral("|&|X")},
        {"trimmed and shorter than the limit", QStringLiteral("|&|UF SP |&|X"), QStringLiteral("uf"), 5,
         QStringLiteral("SP"), QStringLiteral("|&|X")},
        {"label at the end of the group", QStringLiteral("|&|A1|&|CEP12345 ZONA"), QStringLiteral("cep"), 0,
         QStringLiteral("12345 ZONA"), QStringLiteral("|&|A1")},
        {"label is the very last text", QStringLiteral("|&|A1|&|UF"), QStringLiteral("uf"), 2, QString(),
         QStringLiteral("|&|A1")},
        {"empty value before the next field", QStringLiteral("|&|TELEFONE|&|E-MAILA@B"), QStringLiteral("Telefone"),
         0, QString(), QStringLiteral("|&|E-MAILA@B")},
        {"label not after a separator", QStringLiteral("CEP123|&|X"), QStringLiteral("cep"), 0, QString(),
         QStringLiteral("CEP123|&|X")},
        {"missing label", QStringLiteral("|&|A1"), QStringLiteral("b"), 0, QString(), QStringLiteral("|&|A1")},
        {"accented label upper-cased", QStringLiteral("|&|X|&|NÚMERO 5|&|Y"), QStringLiteral("Número"), 0,
         QStringLiteral(" 5"), QStringLiteral("|&|X|&|Y")},
        {"field in the middle", QStringLiteral("|&|A1|&|B2|&|C3"), QStringLiteral("b"), 0, QStringLiteral("2"),
         QStringLiteral("|&|A1|&|C3")},
    };
    for (const FieldCase& c : cases) {
        THTMLFormReader r;
        QString text = c.text;
        QString value = QStringLiteral("stale");
        r.GetField(text, c.label, value, c.maxLength);
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(text, c.rest) << c.name;

        // The same on the current group.
        r.SetGroup(c.text);
        value = QStringLiteral("stale");
        r.GetField(c.label, c.maxLength, value);
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(r.GroupDef(), c.rest) << c.name;
    }
}

TEST(HTMLFormReaderFields, SameLabelGivesItsNextOccurrence)
{
    THTMLFormReader r;
    r.SetGroup(QStringLiteral("|&|UFSP|&|CIDADE X|&|UFRJ"));
    EXPECT_EQ(r.GetField(QStringLiteral("uf"), 2), QStringLiteral("SP"));
    EXPECT_EQ(r.GetField(QStringLiteral("uf"), 2), QStringLiteral("RJ"));
    EXPECT_EQ(r.GetField(QStringLiteral("uf"), 2), QString());
    EXPECT_EQ(r.GroupDef(), QStringLiteral("|&|CIDADE X"));
    // Longer labels first, or the shorter one takes their fields.
    r.SetGroup(QStringLiteral("|&|VALOR DO ICMS7,00|&|VALOR3,00"));
    EXPECT_EQ(r.GetField(QStringLiteral("Valor do ICMS")), QStringLiteral("7,00"));
    EXPECT_EQ(r.GetField(QStringLiteral("Valor")), QStringLiteral("3,00"));
}

TEST(HTMLFormReaderFields, ReadingAGroupInAnyOrderLeavesWhatPlainRemovalLeaves)
{
    // Fields near the start close the gap from the front, those near the end
    // from the back; the text left must be the same either way.
    // The head of the group is no field, so a shift that loses or repeats
    // its first character shows.
    QString text = QStringLiteral("HEAD");
    const int count = 300;
    for (int i = 0; i < count; ++i)
        text += Sep + QStringLiteral("L%1:").arg(i) + QStringLiteral("V%1").arg(i);
    THTMLFormReader r;
    r.SetGroup(text);
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    QString plain = text;
    for (int i : order) {
        const QString label = QStringLiteral("l%1:").arg(i);
        QString fromText;
        r.GetField(plain, label, fromText, 0);
        ASSERT_EQ(r.GetField(label), QStringLiteral("V%1").arg(i));
        ASSERT_EQ(fromText, QStringLiteral("V%1").arg(i));
        ASSERT_EQ(r.GroupDef(), plain);
    }
    EXPECT_EQ(r.GroupDef(), QStringLiteral("HEAD"));
}

TEST(HTMLFormReaderFields, SetGroupFromDropsTheHeadOfTheGroup)
{
    THTMLFormReader r;
    r.SetGroup(QStringLiteral("|&|A1|&|B2|&|A3"));
    EXPECT_EQ(r.GetField(QStringLiteral("b")), QStringLiteral("2"));
    r.SetGroupFrom(4);
    EXPECT_EQ(r.GroupDef(), QStringLiteral("A1|&|A3"));
    EXPECT_EQ(r.GetField(QStringLiteral("a")), QStringLiteral("3"));
    r.SetGroupFrom(100);
    EXPECT_EQ(r.GroupDef(), QString());
}

TEST(HTMLFormReaderFields, TypedReadersConsumeTheirField)
{
    THTMLFormReader r;
    r.SetGroup(QStringLiteral("|&|QTD2,5|&|QTD7|&|EMISSÃO01/02/2003|&|EMISSÃO02/02/2003"));
    EXPECT_DOUBLE_EQ(r.GetFloat(QStringLiteral("qtd")), 2.5);
    EXPECT_EQ(r.GetInteger(QStringLiteral("qtd")), 7);
    EXPECT_EQ(r.GetInteger(QStringLiteral("qtd")), 0);
    EXPECT_EQ(r.GetDate(QStringLiteral("Emissão")), EncodeDate(2003, 2, 1));
    EXPECT_EQ(r.GetDate(QStringLiteral("Emissão")), EncodeDate(2003, 2, 2));
    EXPECT_EQ(r.GetDate(QStringLiteral("Emissão")), 0.0);
}

// ---------------------------------------------------------------------------

TEST(HTMLFormReaderGroups, GroupRunsFromTheFirstOccurrenceOfItsTitleToTheEndOfThePage)
{
    THTMLFormReader r;
    addPageReplacements(r);
    r.SetHTML(samplePage());

    // "Emitente" stands first inside "Dados do Emitente".
    ASSERT_TRUE(r.FindGroup(QStringLiteral("Emitente")));
    EXPECT_EQ(r.GetField(QStringLiteral("UF"), 2), QStringLiteral("SP"));
    // The group runs on through the later groups to the end of the page.
    EXPECT_EQ(r.GetField(QStringLiteral("UF"), 2), QStringLiteral("RJ"));
    EXPECT_EQ(r.GetField(QStringLiteral("UF"), 2), QString());

    // Finding the group again searches the unconsumed page.
    ASSERT_TRUE(r.FindGroup(QStringLiteral("Dados do Emitente")));
    EXPECT_EQ(r.GetField(QStringLiteral("Nome / Razão Social")), QStringLiteral("AÇÚCAR & CAFÉ LTDA"));
    EXPECT_EQ(r.GetField(QStringLiteral("Valor do ICMS")), QStringLiteral("1.234,56"));
    EXPECT_EQ(r.GetField(QStringLiteral("Valor"), 20), QStringLiteral("10,00"));
    EXPECT_EQ(r.GetDate(QStringLiteral("Data de Emissão")), EncodeDateTime(2025, 10, 12, 10, 8, 20));

    EXPECT_FALSE(r.FindGroup(QStringLiteral("Dados do Transporte")));
    EXPECT_EQ(r.GroupDef(), QString());
    EXPECT_EQ(r.GetField(QStringLiteral("UF")), QString());
    EXPECT_FALSE(r.FindGroup(QString()));

    // A title with nothing after it gives an empty group.
    r.SetHTML(QStringLiteral("x<br>Totais  "));
    EXPECT_FALSE(r.FindGroup(QStringLiteral("Totais")));
    EXPECT_EQ(r.GroupPos(), 5);
}

TEST(HTMLFormReaderGroups, ReadsAProductWithUnlabelledCells)
{
    THTMLFormReader r;
    addPageReplacements(r);
    r.SetHTML(samplePage());
    ASSERT_TRUE(r.FindGroup(QStringLiteral("Produtos")));
    const qsizetype marker = r.GroupView().indexOf(QStringLiteral("#PRODUTO#"));
    ASSERT_GE(marker, 0);
    r.SetGroupFrom(int(marker) + 1 + 9);
    int pos = 1;
    QString value;
    r.NextField(pos, value);
    EXPECT_EQ(value, QStringLiteral("1"));
    r.NextField(pos, value);
    EXPECT_EQ(value, QStringLiteral("PARAFUSO SEXTAVADO"));
    r.NextField(pos, value);
    EXPECT_EQ(value, QStringLiteral("10,0000"));
    r.SetGroupFrom(pos);
    EXPECT_EQ(r.GetField(QStringLiteral("Código do Produto")), QStringLiteral("P-01"));
    EXPECT_EQ(r.GetField(QStringLiteral("Quantidade")), QStringLiteral(" 5"));
    EXPECT_EQ(r.GetField(QStringLiteral("Obs")), QString());
}

TEST(HTMLFormReaderGroups, LimitRefusesATitleStartingAfterIt)
{
    const QString text = QStringLiteral("|&|ICMS|&|A1|&|IPI|&|B2|&|IPI|&|C3");
    const int at = int(text.indexOf(QStringLiteral("IPI"))) + 1;
    ASSERT_EQ(at, 16);
    struct Case {
        QString title;
        int limit;
        bool found;
        QString group;
    };
    const Case cases[] = {
        {QStringLiteral("ipi"), 0, true, QStringLiteral("|&|B2|&|IPI|&|C3")},
        {QStringLiteral("ipi"), -1, true, QStringLiteral("|&|B2|&|IPI|&|C3")},
        {QStringLiteral("ipi"), at, true, QStringLiteral("|&|B2|&|IPI|&|C3")},
        {QStringLiteral("ipi"), at - 1, false, QString()},
        {QStringLiteral("ipi"), 1, false, QString()},
        {QStringLiteral("ipi"), INT_MAX, true, QStringLiteral("|&|B2|&|IPI|&|C3")},
        {QStringLiteral("pis"), 100, false, QString()},
        {QStringLiteral("C3"), 0, false, QString()},
    };
    for (const Case& c : cases) {
        THTMLFormReader r;
        QString group = QStringLiteral("stale");
        EXPECT_EQ(r.FindGroup(c.title, text, c.limit, group), c.found) << str(c.title) << " " << c.limit;
        EXPECT_EQ(group, c.group) << str(c.title) << " " << c.limit;
    }
    THTMLFormReader r;
    QString group;
    r.FindGroup(QStringLiteral("ipi"), text, at - 1, group);
    EXPECT_EQ(r.GroupPos(), 1);
    r.FindGroup(QStringLiteral("ipi"), text, at, group);
    EXPECT_EQ(r.GroupPos(), at);
}

// ---------------------------------------------------------------------------

TEST(HTMLFormReaderNextField, StepsThroughFieldsAndEmptyOnes)
{
    struct Step {
        QString value;
        int position;
    };
    struct Case {
        QString text;
        int start;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {QStringLiteral("|&|A|&||&|B"), 1, {{QStringLiteral("A"), 5}, {QString(), 8}, {QStringLiteral("B"), 12}, {QString(), 12}}},
        {QStringLiteral("A|&|BC"), 1, {{QStringLiteral("A"), 2}, {QStringLiteral("BC"), 7}, {QString(), 7}}},
        {QStringLiteral("12|&|PARAFUSO|&|"), 1, {{QStringLiteral("12"), 3}, {QStringLiteral("PARAFUSO"), 14}, {QString(), 17}, {QString(), 17}}},
        {QStringLiteral("ABC"), 2, {{QStringLiteral("BC"), 4}}},
        {QString(), 1, {{QString(), 1}}},
    };
    for (const Case& c : cases) {
        THTMLFormReader r;
        r.SetGroup(c.text);
        int pos = c.start, groupPos = c.start;
        for (const Step& s : c.steps) {
            QString value = QStringLiteral("stale"), groupValue = QStringLiteral("stale");
            r.NextField(c.text, pos, value);
            r.NextField(groupPos, groupValue);
            EXPECT_EQ(value, s.value) << str(c.text);
            EXPECT_EQ(pos, s.position) << str(c.text);
            EXPECT_EQ(groupValue, s.value) << str(c.text);
            EXPECT_EQ(groupPos, s.position) << str(c.text);
        }
    }
}

// ---------------------------------------------------------------------------

TEST(HTMLFormReaderTags, InputValuesBreaksAndAttributes)
{
    THTMLFormReader r;
    EXPECT_EQ(r.TagToText(QStringLiteral("input type=\"text\" value=\"12,50\"")), QStringLiteral("12,50"));
    EXPECT_EQ(r.TagToText(QStringLiteral("INPUT value=\"\"")), QStringLiteral("ND"));
    EXPECT_EQ(r.TagToText(QStringLiteral("inpu")), QString());
    EXPECT_EQ(r.TagToText(QStringLiteral("bR/")), Sep);
    EXPECT_EQ(r.TagToText(QStringLiteral("/br")), QString());
    EXPECT_EQ(r.TagToText(QStringLiteral("b")), QString());
    r.SetFieldSep(QStringLiteral("##"));
    EXPECT_EQ(r.TagToText(QStringLiteral("br")), QStringLiteral("##"));
    r.SetKeepInputValues(false);
    EXPECT_EQ(r.TagToText(QStringLiteral("input value=\"1\"")), QString());
    EXPECT_EQ(r.TagToText(QStringLiteral("br")), QString());

    struct Case {
        QString tag;
        QString name;
        int start;
        QString value;
    };
    const Case cases[] = {
        {QStringLiteral("input value=\"x y\""), QStringLiteral("value"), 1, QStringLiteral("x y")},
        {QStringLiteral("a value=\"1\" value=\"2\""), QStringLiteral("value"), 4, QStringLiteral("2")},
        {QStringLiteral("a value=\"1\""), QStringLiteral("value"), 50, QString()},
        {QStringLiteral("a data-value=\"1\" value=\"2\""), QStringLiteral("value"), 1, QStringLiteral("1")},
        {QStringLiteral("a VALUE=\"1\""), QStringLiteral("value"), 1, QString()},
        {QStringLiteral("a value=\"1"), QStringLiteral("value"), 1, QString()},
        {QStringLiteral("a value=1"), QStringLiteral("value"), 1, QString()},
        {QStringLiteral("a value=\"\""), QStringLiteral("value"), 1, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(THTMLFormReader::ReadAttribute(c.tag, c.name, c.start), c.value) << str(c.tag);
}

// ---------------------------------------------------------------------------

// Settings like a US machine's: "." decimal, "," thousands, month first.
FormatSettings usLikeSettings()
{
    FormatSettings fs;
    fs.decimalSeparator = QLatin1Char('.');
    fs.thousandSeparator = QLatin1Char(',');
    fs.listSeparator = QLatin1Char(',');
    fs.dateOrder = FormatSettings::DateOrder::MDY;
    fs.shortDateFormat = QStringLiteral("m/d/yyyy");
    return fs;
}

class FormReaderLocale : public ::testing::Test {
protected:
    void TearDown() override { FormatSettings::resetCurrent(); }

    // Runs the check once under the machine's own settings and once under
    // US-like ones.
    template <typename Check>
    void underEachSettings(Check check)
    {
        FormatSettings::resetCurrent();
        {
            SCOPED_TRACE("system settings");
            check();
        }
        FormatSettings::setCurrent(usLikeSettings());
        {
            SCOPED_TRACE("US-like settings");
            check();
        }
        FormatSettings::resetCurrent();
    }
};

TEST_F(FormReaderLocale, ReadsPortalNumbersAndDatesWhateverTheSettings)
{
    underEachSettings([] {
        THTMLFormReader r;
        r.SetHTML(QStringLiteral("<br>Total 1.234,56<br>Parcela 1.234,99<br>Emissão 12/10/2025 "
                                 "10:08:20-03:00<br>Vencimento 01/02/2003"));
        ASSERT_TRUE(r.FindGroup(QStringLiteral("Total")));
        int pos = 1;
        QString value;
        r.NextField(pos, value);
        EXPECT_DOUBLE_EQ(THTMLFormReader::AsFloat(value), 1234.56);
        r.SetGroup(r.FlatHTML());
        EXPECT_DOUBLE_EQ(r.GetFloat(QStringLiteral("Total")), 1234.56);
        EXPECT_EQ(r.GetInteger(QStringLiteral("Parcela")), 1234);
        EXPECT_EQ(r.GetDate(QStringLiteral("Emissão")), EncodeDateTime(2025, 10, 12, 10, 8, 20));
        EXPECT_EQ(r.GetDate(QStringLiteral("Vencimento")), EncodeDate(2003, 2, 1));
    });
}

TEST_F(FormReaderLocale, ValueConvertersTable)
{
    struct FloatCase {
        QString text;
        double value;
    };
    const FloatCase floats[] = {
        {QStringLiteral("1.234,56"), 1234.56},   {QStringLiteral(" 1.234,56 "), 1234.56},
        {QStringLiteral("-2,5"), -2.5},          {QStringLiteral("1,234.56"), 1.23456},
        {QStringLiteral("10,0000"), 10.0},       {QStringLiteral("abc"), 0.0},
        {QString(), 0.0},                        {QStringLiteral("12 UN"), 0.0},
    };
    struct IntCase {
        QString text;
        int value;
    };
    const IntCase ints[] = {
        {QStringLiteral("1.234,99"), 1234},          {QStringLiteral("-1,9"), -1},
        {QStringLiteral("2.147.483.647"), INT_MAX},  {QStringLiteral("-2.147.483.648"), INT_MIN},
        {QStringLiteral("2.147.483.648"), 0},        {QStringLiteral("99.999.999.999,5"), 0},
        {QStringLiteral("1e300"), 0},                {QStringLiteral("x"), 0},
    };
    struct DateCase {
        QString text;
        core::TDateTime value;
    };
    const DateCase dates[] = {
        {QStringLiteral("01/02/2003"), EncodeDate(2003, 2, 1)},
        {QStringLiteral(" 01/02/2003 "), EncodeDate(2003, 2, 1)},
        {QStringLiteral("12/10/2025 10:08"), EncodeDateTime(2025, 10, 12, 10, 8)},
        {QStringLiteral("12/10/2025 10:08:20-03:00"), EncodeDateTime(2025, 10, 12, 10, 8, 20)},
        {QStringLiteral("12/10/2025 10:08:20+05:30 "), EncodeDateTime(2025, 10, 12, 10, 8, 20)},
        {QStringLiteral("12/10/2025 23:59-02:00"), EncodeDateTime(2025, 10, 12, 23, 59)},
        {QStringLiteral("12/10/2025-03:00"), 0.0},
        {QStringLiteral("12/10/2025 10:08:20 -03:00"), 0.0},
        {QStringLiteral("12/10/2025 10:08:20-3:00"), 0.0},
        {QStringLiteral("12/10/2025 25:08:20-03:00"), 0.0},
        {QStringLiteral("31/02/2003"), 0.0},
        {QStringLiteral("2003-02-01"), 0.0},
        {QStringLiteral("abc"), 0.0},
        {QString(), 0.0},
    };
    underEachSettings([&] {
        for (const FloatCase& c : floats)
            EXPECT_DOUBLE_EQ(THTMLFormReader::AsFloat(c.text), c.value) << str(c.text);
        for (const IntCase& c : ints)
            EXPECT_EQ(THTMLFormReader::AsInteger(c.text), c.value) << str(c.text);
        for (const DateCase& c : dates)
            EXPECT_DOUBLE_EQ(THTMLFormReader::AsDate(c.text), c.value) << str(c.text);
    });
}

// Amounts read without the general number reading give what it gives:
// the double to the last bit, the money to the last of its four decimals.
// The general way is spelt out here: the thousands points dropped, the
// rest read in the portal's notation, the money made from that double.
TEST_F(FormReaderLocale, AmountsReadTheWayTheGeneralReadingReadsThem)
{
    const auto general = [](const QString& text) {
        QString kept = text;
        kept.remove(QLatin1Char('.'));
        return core::StrToFloatDef(kept, 0.0, FormatSettings::brazilian());
    };
    QStringList texts = {
        u"0"_s, u"0,0"_s, u"450,00"_s, u"1.234,56"_s, u"0,1"_s, u"0,3"_s, u"2,675"_s, u"1,00005"_s,
        u"22,5000000000"_s, u"4,5000000000"_s, u"0,0000000000000000000001"_s, u"1,00000000000000000000005"_s,
        // Fourteen digits and one more, around the largest money.
        u"99.999.999.999.999"_s, u"999.999.999.999.999"_s, u"922.337.203.685.477"_s,
        u"99.999.999.999,9999"_s, u"9.999.999.999,99999"_s, u"1.2.3"_s, u"1,5.3"_s, u"00012,50"_s,
        // What goes the general way.
        u"1,"_s, u",5"_s, u"-2,5"_s, u"+2,5"_s, u" 1,5"_s, u"1,5 "_s, u"1,2,3"_s, u"1e3"_s, u"1,5E2"_s,
        u"12 UN"_s, u"abc"_s, QString(), u"."_s, u","_s, u"\u0661"_s, u"9.999.999.999.999.999,5"_s};
    // Amounts of every length and number of decimals, digits drawn at random.
    std::mt19937 random(20251018);
    for (int i = 0; i < 20000; ++i) {
        const int whole = 1 + int(random() % 14);
        const int after = int(random() % 9);
        QString t;
        for (int k = 0; k < whole; ++k) {
            if (k > 0 && (whole - k) % 3 == 0 && random() % 2)
                t += QLatin1Char('.');
            t += QChar(u'0' + char16_t(random() % 10));
        }
        if (after > 0)
            t += QLatin1Char(',');
        for (int k = 0; k < after; ++k)
            t += QChar(u'0' + char16_t(random() % 10));
        texts << t;
    }
    underEachSettings([&] {
        for (const QString& t : std::as_const(texts)) {
            const double expected = general(t);
            const double read = THTMLFormReader::FloatOf(t);
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << str(t) << " " << read << " " << expected;
            std::optional<core::Currency> money;
            try {
                money = core::Currency::fromDouble(expected);
            } catch (const core::Exception&) {
            }
            if (money)
                EXPECT_EQ(THTMLFormReader::MoneyOf(t).raw(), money->raw()) << str(t);
            else
                EXPECT_THROW(THTMLFormReader::MoneyOf(t), core::Exception) << str(t);
        }
    });
}

// ---------------------------------------------------------------------------

TEST(HTMLFormReaderLoad, LoadsFilesAndStreamsWhole)
{
    const QString page = QStringLiteral("<td>Razão<br>Ação</td>");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pagina.html"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(page.toUtf8());
    }
    THTMLFormReader r;
    r.LoadFrom(path);
    EXPECT_EQ(r.HTML(), page);
    EXPECT_EQ(r.FlatHTML(), QStringLiteral("RAZÃO|&|AÇÃO"));

    QByteArray bytes = page.toUtf8();
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(5);
    THTMLFormReader fromBuffer;
    fromBuffer.LoadFrom(buffer);
    EXPECT_EQ(fromBuffer.HTML(), page);

    QString text = page;
    QTextStream stream(&text);
    stream.readLine();
    THTMLFormReader fromText;
    fromText.LoadFrom(stream);
    EXPECT_EQ(fromText.HTML(), page);

    THTMLFormReader missing;
    EXPECT_THROW(missing.LoadFrom(dir.filePath(QStringLiteral("nao-existe.html"))), core::EFOpenError);
}

} // namespace
} // namespace lorvane::nfe
