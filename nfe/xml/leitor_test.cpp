// The field reader walks published NF-e files group by group; these tests
// hold it to the values those files carry and to the conversions by kind.
#include "nfe/xml/leitor.h"
#include "nfe/xml/test_leitor_samples.h"

#include "core/util/date_time.h"
#include "core/util/exception.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace lorvane::nfe;
using namespace Qt::StringLiterals;
using lorvane::core::EConvertError;
using lorvane::core::EncodeDate;
using lorvane::core::EncodeDateTime;
using lorvane::core::EncodeTime;
using lorvane::core::Variant;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QString sample(const char* file)
{
    return QStringLiteral(LORVANE_TESTDATA_DIR "/samples/") + QString::fromLatin1(file);
}

const char kSample400[] = "nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml";
const char kSample200[] = "nfe-2.00-11101284613439000180550010000004881093997017-nfe.xml";

TLeitor readerOn(const QString& group)
{
    TLeitor r;
    r.SetGrupo(group);
    return r;
}

} // namespace

TEST(Leitor, WalksAPublishedLayout4Document)
{
    TLeitor r;
    ASSERT_TRUE(r.CarregarArquivo(sample(kSample400)));
    // Lines come back joined by CR LF, with CR LF after the last.
    EXPECT_TRUE(r.Arquivo().endsWith(QStringLiteral("</nfeProc>\r\n")));
    EXPECT_FALSE(r.Arquivo().contains(QRegularExpression(QStringLiteral("[^\r]\n"))));

    ASSERT_FALSE(r.rExtrai(1, QStringLiteral("NFe")).isEmpty());
    EXPECT_TRUE(r.Grupo().startsWith(QStringLiteral("<NFe xmlns=")));
    EXPECT_TRUE(r.Grupo().endsWith(QStringLiteral("</NFe>")));
    ASSERT_FALSE(r.rExtrai(2, QStringLiteral("infNFe")).isEmpty());
    EXPECT_EQ(r.rAtributo(QStringLiteral("Id"), QStringLiteral("infNFe")).toString(),
              QStringLiteral("NFe35180834128745000152550010000474491454651420"));
    EXPECT_EQ(r.rAtributo(QStringLiteral("versao"), QStringLiteral("infNFe")).toString(), QStringLiteral("4.00"));

    r.rExtrai(3, QStringLiteral("ide"));
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("natOp")).toString(),
              u("Bonificação de mercadoria sujeita ao regime de Substituição"));
    EXPECT_EQ(r.rCampo(tcInt, QStringLiteral("cUF")).toInt(), 35);
    EXPECT_EQ(r.rCampo(tcDatHor, QStringLiteral("dhEmi")).toDouble(), EncodeDateTime(2018, 8, 8, 10, 25, 10));

    r.rExtrai(3, QStringLiteral("emit"));
    EXPECT_EQ(r.rCampoCNPJCPF(), QStringLiteral("34128745000152"));
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("fone")).toString(), QStringLiteral("551912345678"));
    // The only fone lies inside enderEmit: with that stop tag there is none.
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("fone"), QStringLiteral("enderEmit")).toString(), QString());
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("xNome"), QStringLiteral("enderEmit")).toString(),
              QStringLiteral("Alimentos Ltda."));
    // A field after the stop tag belongs to a later group.
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("IE"), QStringLiteral("enderEmit")).toString(), QString());
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("IE")).toString(), QStringLiteral("803879214167"));

    int items = 0;
    while (!r.rExtrai(3, QStringLiteral("det"), QString(), items + 1).isEmpty())
        ++items;
    EXPECT_EQ(items, 21);

    const QString second = r.rExtrai(3, QStringLiteral("det"), QString(), 2);
    EXPECT_TRUE(second.startsWith(QStringLiteral("<det nItem=\"2\">")));
    EXPECT_TRUE(second.endsWith(QStringLiteral("</det>")));
    EXPECT_EQ(r.Nivel(3), second);
    EXPECT_EQ(r.rAtributo(QStringLiteral("nItem"), QStringLiteral("det")).toString(), QStringLiteral("2"));
    r.rExtrai(4, QStringLiteral("prod"));
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("xProd")).toString(), QStringLiteral("GRANOLA BANANA & MEL 800G"));
    // Special texts are values too: the parser has decoded them.
    EXPECT_EQ(r.rCampo(tcEsp, QStringLiteral("xProd")).toString(), QStringLiteral("GRANOLA BANANA & MEL 800G"));
    EXPECT_EQ(r.rCampo(tcInt, QStringLiteral("CFOP")).toInt(), 5910);

    r.rExtrai(1, QStringLiteral("protNFe"));
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("nProt")).toString(), QStringLiteral("135180531287041"));
    EXPECT_EQ(r.rCampo(tcInt, QStringLiteral("cStat")).toInt(), 100);
}

TEST(Leitor, ReadsOneLineLayout2DocumentItemByItem)
{
    TLeitor r;
    r.CarregarArquivo(sample(kSample200));
    r.rExtrai(1, QStringLiteral("NFe"));
    r.rExtrai(2, QStringLiteral("infNFe"));
    r.rExtrai(3, QStringLiteral("emit"));
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("xNome"), QStringLiteral("enderEmit")).toString(),
              QStringLiteral("MicroLine Software"));
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("fone"), QStringLiteral("enderEmit")).toString(), QString());
    EXPECT_EQ(r.rCampo(tcEsp, QStringLiteral("nro")).toString(), QStringLiteral("003091"));

    r.rExtrai(3, QStringLiteral("det"), QString(), 2);
    r.rExtrai(4, QStringLiteral("prod"));
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("cProd")).toString(), QStringLiteral("MAO 0002"));
    EXPECT_EQ(r.rCampo(tcDe4, QStringLiteral("qCom")).toDouble(), 2.0);
    // The empty element <cEAN/> has no content to read.
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("cEAN")).toString(), QString());
    EXPECT_TRUE(r.rExtrai(3, QStringLiteral("det"), QString(), 3).isEmpty());
    EXPECT_TRUE(r.Grupo().isEmpty());
}

TEST(Leitor, ExtractsItemsFromTheParentLevel)
{
    TLeitor r;
    r.SetArquivo(QStringLiteral("<a><det nItem=\"1\"><x>1</x></det><det nItem=\"2\"><x>2</x></det>"
                                "<det nItem=\"3\"><x>3</x></det>   </a>"));
    EXPECT_EQ(r.rExtrai(1, QStringLiteral(" det "), QString(), 2),
              QStringLiteral("<det nItem=\"2\"><x>2</x></det>"));
    EXPECT_EQ(r.rCampo(tcInt, QStringLiteral("x")).toInt(), 2);
    // Level 2 reads from level 1, not from the whole text.
    EXPECT_EQ(r.rExtrai(2, QStringLiteral("x")), QStringLiteral("<x>2</x>"));
    EXPECT_EQ(r.rExtrai(2, QStringLiteral("x"), QString(), 2), QString());
    EXPECT_EQ(r.rExtrai(1, QStringLiteral("det"), QString(), 4), QString());
    // An element is cut whole: a different closing name finds nothing.
    EXPECT_EQ(r.rExtrai(1, QStringLiteral("a"), QStringLiteral("det")), QString());
    // Attributes asked with the name choose among the elements.
    EXPECT_EQ(r.rExtrai(1, QStringLiteral("det nItem='3'")), QStringLiteral("<det nItem=\"3\"><x>3</x></det>"));

    // A missing tag: empty group, then empty or zero values.
    EXPECT_EQ(r.rExtrai(1, QStringLiteral("nothing")), QString());
    EXPECT_TRUE(r.Grupo().isEmpty());
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("x")).toString(), QString());
    EXPECT_EQ(r.rCampo(tcInt, QStringLiteral("x")).toInt(), 0);
    EXPECT_EQ(r.rCampo(tcDe2, QStringLiteral("x")).toDouble(), 0.0);
    EXPECT_EQ(r.rCampo(tcDat, QStringLiteral("x")).toDateTime(), 0.0);
    EXPECT_EQ(r.rAtributo(QStringLiteral("nItem"), QStringLiteral("det")).toString(), QString());

    // Levels run from 0 to 10.
    EXPECT_THROW(r.rExtrai(0, QStringLiteral("det")), lorvane::core::EListError);
    EXPECT_THROW(r.rExtrai(12, QStringLiteral("det")), lorvane::core::EListError);
    EXPECT_THROW(r.Nivel(11), lorvane::core::EListError);
}

TEST(Leitor, FieldTagsIgnoreCaseAndAttributes)
{
    TLeitor r = readerOn(QStringLiteral("<emit><XNOME> Acme Ltda </XNOME><vol a=\"1\">7</vol></emit>"));
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral(" xNome ")).toString(), QStringLiteral("Acme Ltda"));
    EXPECT_EQ(r.rCampo(tcInt, QStringLiteral("vol")).toInt(), 7);
}

// What XML allows around a value is the parser's: prefixes, comments,
// CDATA sections and references; only the value is read.
TEST(Leitor, PrefixesCommentsAndCdataAreMarkupNotData)
{
    struct Case {
        const char* xml;
        const char* value;
    };
    const Case cases[] = {
        {"<nfe:ide xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\"><nfe:natOp>Venda</nfe:natOp></nfe:ide>", "Venda"},
        {"<ide><!-- <natOp>X</natOp> --><natOp>Venda</natOp></ide>", "Venda"},
        {"<ide><!-- <natOp>X</natOp> --></ide>", ""},
        {"<ide><natOp><![CDATA[A <b> & C]]></natOp></ide>", "A <b> & C"},
        {"<ide><natOp>Ven<!-- x -->da</natOp></ide>", "Venda"},
        {"<ide><natOp>A &amp;amp; B &#233;</natOp></ide>", "A &amp; B \xC3\xA9"},
    };
    for (const Case& c : cases) {
        TLeitor r = readerOn(u(c.xml));
        EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("natOp")).toString(), u(c.value)) << c.xml;
    }
    TLeitor bad = readerOn(QStringLiteral("<ide><natOp>A</ide>"));
    EXPECT_THROW(bad.rCampo(tcStr, QStringLiteral("natOp")), lorvane::core::Exception);
}

TEST(Leitor, IntegersKeepTheirSign)
{
    struct Case {
        TnfeTipoCampo kind;
        const char* content;
        int64_t value;
    };
    const Case cases[] = {
        {tcInt, "-5", -5},
        {tcInt, " 42 ", 42},
        {tcInt, "", 0},
        {tcInt, "1.234", 1234},
        {tcInt, "12a3", 123},
        {tcInt, "-", 0},
        {tcInt, "99999999999", 0},
        {tcInt64, "99999999999", 99999999999LL},
        {tcInt64, "-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {tcInt64, "9223372036854775808", 0},
    };
    for (const Case& c : cases) {
        TLeitor r = readerOn(QStringLiteral("<g><n>") + u(c.content) + QStringLiteral("</n></g>"));
        const Variant v = r.rCampo(c.kind, QStringLiteral("n"));
        EXPECT_EQ(v.toInt64(), c.value) << c.content;
        EXPECT_EQ(v.kind(), c.kind == tcInt ? Variant::Kind::Int32 : Variant::Kind::Int64) << c.content;
    }
}

TEST(Leitor, DatesAndTimesByKind)
{
    struct Case {
        TnfeTipoCampo kind;
        const char* content;
        double value;
    };
    const Case cases[] = {
        {tcDatHor, "2023-06-12T10:20:30-03:00", EncodeDateTime(2023, 6, 12, 10, 20, 30)},
        {tcDatHor, "2023-06-12T10:20", EncodeDateTime(2023, 6, 12, 10, 20, 0)},
        {tcDatHor, "12/06/2023 10:20", EncodeDateTime(2023, 6, 12, 10, 20, 0)},
        {tcDatHor, "12/06/2023T10:20:30", EncodeDateTime(2023, 6, 12, 10, 20, 30)},
        {tcDatHor, "12/06/202310:20:30", EncodeDateTime(2023, 6, 12, 10, 20, 30)},
        {tcDatHor, "", 0},
        {tcDat, "2023-06-12", EncodeDate(2023, 6, 12)},
        {tcDat, "", 0},
        {tcDatCFe, "20230612", EncodeDate(2023, 6, 12)},
        {tcDatVcto, "12/06/2023", EncodeDate(2023, 6, 12)},
        {tcHor, "10:20:30", EncodeTime(10, 20, 30)},
        {tcHorCFe, "102030", EncodeTime(10, 20, 30)},
        {tcDatHorCFe, "20230612102030", EncodeDateTime(2023, 6, 12, 10, 20, 30)},
    };
    for (const Case& c : cases) {
        TLeitor r = readerOn(QStringLiteral("<g><d>") + u(c.content) + QStringLiteral("</d></g>"));
        EXPECT_DOUBLE_EQ(r.rCampo(c.kind, QStringLiteral("d")).toDouble(), c.value) << c.content;
    }

    const std::pair<TnfeTipoCampo, const char*> malformed[] = {
        {tcDat, "2023-xx-12"}, {tcDat, "2023-02-30"}, {tcDat, "0000-01-01"}, {tcHor, "25:00:00"},
        {tcDatHor, "12/06/2023"}, {tcDatVcto, "31/04/2023"}, {tcDatHorCFe, "2023061210"},
    };
    for (const auto& [kind, content] : malformed) {
        TLeitor r = readerOn(QStringLiteral("<g><d>") + u(content) + QStringLiteral("</d></g>"));
        EXPECT_THROW(r.rCampo(kind, QStringLiteral("d")), EConvertError) << content;
    }
}

TEST(Leitor, DecimalsWithEitherSeparatorOrImpliedPlaces)
{
    struct Case {
        TnfeTipoCampo kind;
        bool implied;
        const char* content;
        double value;
    };
    const Case cases[] = {
        {tcDe2, false, "1234.56", 1234.56},  {tcDe2, false, "1234,56", 1234.56}, {tcDe2, false, "1.234,56", 1234.56},
        {tcDe2, false, "1,234.56", 1234.56}, {tcDe2, false, " 7 ", 7},          {tcDe2, false, "-0.5", -0.5},
        {tcDe2, false, "", 0},               {tcDe2, false, "abc", 0},          {tcDe2, false, "inf", 0},
        {tcDe10, false, "5.1231600", 5.12316},
        {tcDe2, true, "12345", 123.45},      {tcDe2, true, "5", 0.05},          {tcDe4, true, "12345", 1.2345},
        {tcDe7, true, "10000000", 1.0},      {tcDe3, true, "-1500", -1.5},      {tcDe2, true, "", 0},
    };
    for (const Case& c : cases) {
        TLeitor r = readerOn(QStringLiteral("<g><v>") + u(c.content) + QStringLiteral("</v></g>"));
        r.SetFloatIsIntString(c.implied);
        const Variant v = r.rCampo(c.kind, QStringLiteral("v"));
        EXPECT_EQ(v.kind(), Variant::Kind::Double) << c.content;
        EXPECT_DOUBLE_EQ(v.toDouble(), c.value) << c.content;
    }
}

TEST(Leitor, KindsWithoutReadingRuleRaise)
{
    TLeitor r = readerOn(QStringLiteral("<g><flag>true</flag></g>"));
    for (TnfeTipoCampo kind : {tcBoolStr, tcStrOrig, tcNumStr}) {
        try {
            r.rCampo(kind, QStringLiteral("flag"));
            ADD_FAILURE() << "no exception for kind " << int(kind);
        } catch (const lorvane::core::Exception& e) {
            EXPECT_EQ(e.message(), u("Tag <FLAG> com conteúdo inválido. true"));
        }
    }
}

TEST(Leitor, AttributesInQuotesOrApostrophes)
{
    struct Case {
        const char* group;
        const char* attribute;
        const char* tag;
        const char* value;
    };
    const Case cases[] = {
        {"<infNFe versao='2.00' Id='NFe123'/>", "Id", "infNFe", "NFe123"},
        {"<infNFe versao=\"2.00\" Id = \"NFe9\"/>", "Id", "infNFe", "NFe9"},
        {"<infNFe Id=\"NFe9\"/>", "Id=", "infNFe", "NFe9"},
        {"<a Id=\"x\"><infNFe Id=\"y\"/></a>", "Id", "infNFe", "y"},
        {"<a Id=\"x\"><infNFe Id=\"y\"/></a>", "Id", "", "x"},
        {"<a x=\"a&amp;b &#x41;&#66;\"/>", "x", "a", "a&b AB"},
        {"<a x=\"  padded\"/>", "x", "a", "padded"},
        {"<a x=\"\"/>", "x", "a", ""},
        {"<a y=\"1\"/>", "x", "a", ""},
        {"<a x=\"1\"/>", "  ", "a", ""},
    };
    for (const Case& c : cases) {
        TLeitor r = readerOn(u(c.group));
        const Variant v = r.rAtributo(u(c.attribute), u(c.tag));
        EXPECT_TRUE(v.isString()) << c.group;
        EXPECT_EQ(v.toString(), u(c.value)) << c.group;
    }
}

TEST(Leitor, EntitiesDecodeOnceAsCodePoints)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&amp;lt;", "&lt;"},
        {"&amp;#65;", "&#65;"},
        {"&amp;amp;", "&amp;"},
        {"&lt;b&gt; &quot;q&quot; &#39;s&apos;", "<b> \"q\" 's'"},
        {"&#65;&#x42;&#X43;&#0000068;", "ABCD"},
        {"&#xE7;&#233;", "çé"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#xZZ; &#; &#x; &#65", "&#xZZ; &#; &#x; &#65"},
        {"&#0; &#xD800; &#x110000; &#99999999999999999999;", "&#0; &#xD800; &#x110000; &#99999999999999999999;"},
        {"a & b &unknown; &amp", "a & b &unknown; &amp"},
        {"  x  ", "x"},
        {"<![CDATA[ a &amp; <b> ]]>", "a &amp; <b>"},
        {"x <![CDATA[y]]> z ]]>", "x y z ]]>"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TLeitor::DecodeXmlEntities(u(in)), u(out)) << in;
}

TEST(Leitor, GroupStackAndPositions)
{
    TLeitor r;
    r.SetArquivo(QStringLiteral("<a><b>1</b><c>2</c></a>"));
    r.GroupRestore(true);
    EXPECT_EQ(r.Grupo(), r.Arquivo());

    r.rExtrai(1, QStringLiteral("b"));
    r.GroupStore();
    r.rExtrai(1, QStringLiteral("c"));
    r.GroupStore();
    r.rExtrai(1, QStringLiteral("a"));
    r.GroupRestore(false);
    EXPECT_EQ(r.Grupo(), QStringLiteral("<c>2</c>"));
    EXPECT_EQ(r.GroupStackSize(), 2);
    r.GroupRestore(true);
    EXPECT_EQ(r.Grupo(), QStringLiteral("<c>2</c>"));
    r.GroupRestore(true);
    EXPECT_EQ(r.Grupo(), QStringLiteral("<b>1</b>"));
    EXPECT_EQ(r.GroupStackSize(), 0);
}

TEST(Leitor, PositionsOfATextFromAPlaceAndTheLastOne)
{
    struct Case {
        const char* sub;
        const char* s;
        int start;
        int from;
        int last;
    };
    // Positions are 1-based, in UTF-16 units, compared case for case.
    const Case cases[] = {
        {"<", "<det nItem=\"1\"><prod>", 1, 1, 16},
        {"<", "<det nItem=\"1\"><prod>", 2, 16, 16},
        {">", "<xNome>A &gt; B</xNome>", 8, 23, 23},
        {"aa", "aaaa", 2, 2, 3},   // overlapping hits count
        {"b", "abcb", 4, 4, 4},
        {"b", "abcb", 5, 0, 4},    // start past the end
        {"b", "abcb", 0, 0, 4},    // start before the first character
        {"A", "aaa", 1, 0, 0},     // no regard to case: none
        {"", "abc", 1, 0, 0},      // nothing to look for
        {"x", "", 1, 0, 0},
        {"😀", "a😀b😀", 1, 2, 5}, // a character outside the BMP is two units
        {"ção", "Ação e ção", 3, 8, 8},
    };
    for (const Case& c : cases) {
        const QString sub = u(c.sub);
        const QString s = u(c.s);
        EXPECT_EQ(TLeitor::PosFrom(sub, s, c.start), c.from) << c.sub << " in " << c.s << " from " << c.start;
        EXPECT_EQ(TLeitor::PosLast(sub, s), c.last) << c.sub << " in " << c.s;
    }

    // Against a search character by character over texts of a small alphabet.
    const auto reference = [](const QString& sub, const QString& s, int start) {
        if (sub.isEmpty() || start < 1)
            return 0;
        for (int i = start; i + sub.size() - 1 <= s.size(); ++i)
            if (s.mid(i - 1, sub.size()) == sub)
                return i;
        return 0;
    };
    test_leitor::Lcg rnd{2114};
    for (int i = 0; i < 2000; ++i) {
        QString s, sub;
        for (int k = rnd.below(12); k > 0; --k)
            s += QChar(u'a' + rnd.below(3));
        for (int k = 1 + rnd.below(3); k > 0; --k)
            sub += QChar(u'a' + rnd.below(3));
        const int start = rnd.below(int(s.size()) + 2);
        ASSERT_EQ(TLeitor::PosFrom(sub, s, start), reference(sub, s, start)) << sub.toStdString() << " in " << s.toStdString();
        int last = 0;
        for (int k = 1; k <= s.size(); ++k)
            if (reference(sub, s, k) == k)
                last = k;
        ASSERT_EQ(TLeitor::PosLast(sub, s), last) << sub.toStdString() << " in " << s.toStdString();
    }
}

TEST(Leitor, FileBytesAreUtf8UnlessMarkedOrDeclared)
{
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray("<a>S\xC3\xA3o</a>"), u("<a>São</a>")},
        {QByteArray("\xEF\xBB\xBF<a>\xC3\xA7</a>"), u("<a>ç</a>")},
        {QByteArray("\xFF\xFE<\0a\0>\0\xE7\0", 10), u("<a>ç")},
        {QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE7\x80</a>"),
         u("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>ç€</a>")},
        {QByteArray("<?xml version='1.0' encoding='windows-1252'?><a>\x80</a>"),
         u("<?xml version='1.0' encoding='windows-1252'?><a>€</a>")},
        {QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA7</a>"),
         u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç</a>")},
        // Undeclared bytes that are no UTF-8 are not guessed to be another encoding.
        {QByteArray("<a>\xE7</a>"), u("<a>\xEF\xBF\xBD</a>")},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(DecodeXmlBytes(bytes), text) << bytes.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("in.xml"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<a>\n<b>Jo\xC3\xA3o</b>\r\n</a>");
    }
    TLeitor r;
    r.CarregarArquivo(path);
    EXPECT_EQ(r.Arquivo(), u("<a>\r\n<b>João</b>\r\n</a>\r\n"));

    QBuffer buffer;
    buffer.setData(QByteArray("<a>\n<b>Jo\xC3\xA3o</b></a>"));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    r.CarregarArquivo(buffer);
    EXPECT_EQ(r.Arquivo(), u("<a>\n<b>João</b></a>"));
    r.rExtrai(1, QStringLiteral("b"));
    EXPECT_EQ(r.rCampo(tcStr, QStringLiteral("b")).toString(), u("João"));

    EXPECT_THROW(r.CarregarArquivo(dir.filePath(QStringLiteral("missing.xml"))), lorvane::core::EInOutError);
}

// A group's index gives, for every name, the element the tree's own search
// finds first in the group: names repeated inside and outside one another, in
// either case and with a prefix, the index moved from group to group in
// both directions so that what one group left behind is in place for the
// next.
TEST(XmlTreeGroupIndex, FindsWhatTheSearchFindsFirstInEachGroup)
{
    XmlTree tree(u"<r><a><b>1</b><c><B>2</B><d/></c><d/></a><c><b/><a><d/></a></c>"
                 "<x:d xmlns:x='urn:x'/><e><a/></e></r>"_s);
    static const XmlName names[] = {XmlName(u"a"), XmlName(u"b"), XmlName(u"c"), XmlName(u"d"),
                                    XmlName(u"e"), XmlName(u"r"), XmlName(u"none")};
    std::vector<XmlTree::Range> groups;
    for (int e = 0; e < tree.count(); ++e)
        groups.push_back(tree.range(e));
    for (int e = tree.count(); e-- > 0;)
        groups.push_back(tree.range(e));
    groups.push_back(tree.whole());
    groups.push_back(tree.range(2));
    XmlTree::GroupIndex index;
    int found = 0;
    for (const XmlTree::Range& group : groups) {
        index.set(tree, group);
        for (const XmlName& name : names) {
            const int expected = tree.find(name, group);
            EXPECT_EQ(index.find(name), expected) << name.key() << " in [" << group.begin << ", " << group.end << ")";
            found += expected >= 0 ? 1 : 0;
        }
    }
    EXPECT_GT(found, 40);
    // The first b in the document is the one in a, the first d the one in c.
    index.set(tree, tree.whole());
    EXPECT_EQ(tree.text(index.find(names[1])), u"1"_s);
    EXPECT_EQ(tree.parent(index.find(names[3])), 3);
}
