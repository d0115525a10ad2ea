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
    EXPECT_EQ(r.rCampo(tcEsp, QStringLiteral("xProd")).toString(), QStringLiteral("GRANOLA BANANA &amp; MEL 800G"));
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
    // A start tag and a different closing tag.
    EXPECT_EQ(r.rExtrai(1, QStringLiteral("a"), QStringLiteral("det")),
              QStringLiteral("<a><det nItem=\"1\"><x>1</x></det>"));
    EXPECT_EQ(r.rExtrai(1, QStringLiteral("det"), QStringLiteral("x")), QStringLiteral("<det nItem=\"1\"><x>1</x>"));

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
        {"<infNFe versao='2.00' Id='NFe123'>", "Id", "infNFe", "NFe123"},
        {"<infNFe versao=\"2.00\" Id = \"NFe9\">", "Id", "infNFe", "NFe9"},
        {"<infNFe Id=\"NFe9\">", "Id=", "infNFe", "NFe9"},
        {"<a Id=\"x\"><infNFe Id=\"y\">", "Id", "infNFe", "y"},
        {"<a Id=\"x\"><infNFe Id=\"y\">", "Id", "", "x"},
        {"<a x=\"a&amp;b &#x41;&#66;\"/>", "x", "a", "a&b AB"},
        {"<a x=\"  padded\"/>", "x", "a", "padded"},
        {"<a x=\"\"/>", "x", "a", ""},
        {"<a x=\"open/>", "x", "a", ""},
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

    EXPECT_EQ(TLeitor::PosFrom(QStringLiteral("ab"), QStringLiteral("xabab"), 1), 2);
    EXPECT_EQ(TLeitor::PosFrom(QStringLiteral("ab"), QStringLiteral("xabab"), 3), 4);
    EXPECT_EQ(TLeitor::PosFrom(QStringLiteral("ab"), QStringLiteral("xabab"), 5), 0);
    EXPECT_EQ(TLeitor::PosFrom(QStringLiteral("ab"), QStringLiteral("xabab"), 99), 0);
    EXPECT_EQ(TLeitor::PosFrom(QString(), QStringLiteral("xabab"), 1), 0);
    EXPECT_EQ(TLeitor::PosLast(QStringLiteral("ab"), QStringLiteral("xabab")), 4);
    EXPECT_EQ(TLeitor::PosLast(QStringLiteral("aa"), QStringLiteral("aaa")), 2);
    EXPECT_EQ(TLeitor::PosLast(QStringLiteral("z"), QStringLiteral("xabab")), 0);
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

// ---------------------------------------------------------------------------
// Cutting groups out by the name index must give exactly what a plain search
// through the text gives, odd markup included. The reference below is that
// plain search, kept here only to compare against.

namespace {

qsizetype refClosing(QStringView text, const QString& head)
{
    qsizetype prefixed = -1;
    for (qsizetype p = text.indexOf(head); p >= 0; p = text.indexOf(head, p + 1)) {
        const qsizetype next = p + head.size();
        if (next >= text.size())
            break;
        if (text[next] == u'>')
            return p;
        if (text[next] == u':' && prefixed < 0)
            prefixed = p;
    }
    return prefixed;
}

qsizetype refOpening(QStringView text, const QString& head)
{
    qsizetype blank = -1;
    qsizetype colon = -1;
    for (qsizetype p = text.indexOf(head); p >= 0; p = text.indexOf(head, p + 1)) {
        const qsizetype next = p + head.size();
        if (next >= text.size())
            break;
        const QChar c = text[next];
        if (c == u'>')
            return p;
        if (c == u' ' && blank < 0)
            blank = p;
        else if (c == u':' && colon < 0)
            colon = p;
    }
    return blank >= 0 ? blank : colon;
}

QString refExtrai(const QString& parent, const QString& open, const QString& close, int item)
{
    QStringView text(parent);
    const QString closeHead = QStringLiteral("</") + close;
    const QString closeTag = closeHead + u'>';
    qsizetype skip = 0;
    for (int i = 1; i < item; ++i) {
        const qsizetype p = text.indexOf(closeTag, skip);
        if (p < 0)
            return QString();
        skip = p + closeTag.size();
    }
    text = text.mid(skip);
    const qsizetype a = refClosing(text, closeHead);
    if (a < 0)
        return QString();
    text = text.left(a + 1 + close.size() + 3);
    const qsizetype from = refOpening(text, u'<' + open);
    if (from < 0)
        return QString();
    text = text.mid(from);
    const qsizetype b = refClosing(text, closeHead);
    if (b < 0)
        return QString();
    return text.left(b + close.size() + 3).toString().remove(QRegularExpression(QStringLiteral("[\\x00-\\x20]+$")));
}

// Every group name of a text, each cut at levels 1 and 2 for the first
// items, compared with the reference.
void expectSameCuts(const QString& xml, const QStringList& names, int items)
{
    TLeitor r;
    r.SetArquivo(xml);
    for (const QString& outer : names) {
        for (int i = 1; i <= items; ++i) {
            const QString got = r.rExtrai(1, outer, QString(), i);
            const QString want = refExtrai(xml, outer, outer, i);
            ASSERT_EQ(got, want) << "level 1 <" << outer.toStdString() << "> item " << i;
            if (got.isEmpty())
                break;
            for (const QString& inner : names) {
                for (int j = 1; j <= items; ++j) {
                    const QString inGot = r.rExtrai(2, inner, QString(), j);
                    ASSERT_EQ(inGot, refExtrai(got, inner, inner, j))
                        << "<" << outer.toStdString() << "> " << i << " / <" << inner.toStdString() << "> " << j;
                    if (inGot.isEmpty())
                        break;
                }
                // Level 2 was cut from level 1: reading on must still see
                // level 1 as it was.
                ASSERT_EQ(r.Nivel(1), got);
            }
        }
    }
}

} // namespace

TEST(Leitor, IndexedCutsMatchPlainSearchOnSamples)
{
    const QRegularExpression nameRe(QStringLiteral("</([A-Za-z0-9_]+)>"));
    for (const char* file : {kSample400, kSample200}) {
        QFile f(sample(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        const QString xml = DecodeXmlBytes(f.readAll());
        QStringList names;
        for (auto it = nameRe.globalMatch(xml); it.hasNext();) {
            const QString n = it.next().captured(1);
            if (!names.contains(n))
                names.append(n);
        }
        names << QStringLiteral("absent") << QStringLiteral("det nItem=\"2\"") << QStringLiteral("infNFe versao");
        ASSERT_GT(names.size(), 20) << file;
        expectSameCuts(xml, names, 3);
    }
}

TEST(Leitor, IndexedCutsMatchPlainSearchOnOddMarkup)
{
    // Fragments that put the markup edge cases side by side: prefixed and
    // unclosed tags, names that extend others, blanks and colons after a
    // name, a tag cut short by the end of the text.
    const QStringList pieces = {u("<a>"),   u("</a>"),  u("<a:x>"), u("</a:x>"), u("<a b='1'>"), u("<ab>"),
                                u("</ab>"), u("<a"),    u("</a"),   u("<"),      u(">"),         u(" "),
                                u(":"),     u("x"),     u("<b>"),   u("</b>"),   u("<a\n>"),     u("</a >"),
                                u("<A>"),   u("</A>"),  u("é"),     u("<b:a>"),  u("</b:a>")};
    const QStringList names = {u("a"), u("ab"), u("b"), u("A"), u("a:x"), u("a b='1'"), u("b:a")};
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 400; ++round) {
        QString xml;
        const int count = 1 + int(next() % 30);
        for (int k = 0; k < count; ++k)
            xml += pieces[int(next() % pieces.size())];
        SCOPED_TRACE(xml.toStdString());
        expectSameCuts(xml, names, 4);
    }
}

TEST(Leitor, LargeGroupsAnswerFieldsAlikeBySearchOrIndex)
{
    // A large group is searched directly for its first fields and indexed
    // for later ones: each field, asked early and late, reads the same.
    QString group = u("<infNFe versao=\"4.00\">");
    for (int i = 0; i < 1500; ++i)
        group += u("<det nItem=\"%1\"><prod><cProd>%1</cProd><xProd>P&amp;%1</xProd></prod></det>").arg(i + 1);
    group += u("<total><vNF>12.50</vNF><Vpag>3</Vpag><x<y>1</x<y><a:b>2</a:b></total></infNFe>");
    ASSERT_GT(group.size(), 40000);
    const QStringList names = {u("cProd"), u("xProd"), u("vNF"), u("VNF"), u("vnf"), u("vPag"), u("Vpag"),
                               u("a:b"),   u("absent"), u("det"), u("prod"), u("total"), u("x<y"), u("y"),
                               u("infNFe"), u("det nItem=\"2\""), u(" vNF "), u("xprod"), u("CPROD"), u("tota")};
    auto ask = [&group](const QStringList& order) {
        TLeitor r;
        r.SetGrupo(group);
        QStringList answers;
        for (const QString& n : order)
            answers << n + u("=") + (r.HasField(n) ? u("1") : u("0")) + u("|") + r.rCampo(tcStr, n).toString() +
                           u("|") + r.rCampo(tcStr, n, u("total")).toString();
        return answers;
    };
    QStringList reversed(names.rbegin(), names.rend());
    QStringList early = ask(names);
    QStringList late = ask(reversed);
    std::reverse(late.begin(), late.end());
    EXPECT_EQ(early, late);
    EXPECT_TRUE(early.contains(u("vNF=1|12.50|")) || early.contains(u("vNF=1|12.50|12.50"))) << early.join(u("\n")).toStdString();
    EXPECT_TRUE(early.contains(u("absent=0||")));
}

// The search by first and last characters must find what the library's
// search finds: texts that repeat both characters at the pattern's
// distance, patterns near the end of the text, starts anywhere.
TEST(Leitor, TextSearchFindsWhatTheLibraryFinds)
{
    test_leitor::Lcg rng{20261217u};
    const char16_t alphabet[] = {u'a', u'b', u'=', u'<', u' ', u'\u013D', u'\u0161', u'"'};
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int size = 200 + rng.below(600);
        for (int i = 0; i < size; ++i)
            text.append(QChar(alphabet[rng.below(int(std::size(alphabet)))]));
        QString what;
        if (rng.below(2) == 0) {
            const int at = rng.below(size - 20);
            what = text.mid(at, 2 + rng.below(18));
        } else {
            for (int i = 0, m = 2 + rng.below(8); i < m; ++i)
                what.append(QChar(alphabet[rng.below(int(std::size(alphabet)))]));
        }
        const qsizetype from = rng.below(size + 4) - 2;
        ASSERT_EQ(IndexOfText(text, what, from), QStringView(text).indexOf(what, from))
            << "round " << round << " from " << from << " what " << what.toStdString();
    }
    const QString attribute = u"Reference URI="_s;
    const QString document = QString(u"<det nItem=\"1\">x</det>"_s).repeated(100) + u"<Reference URI=\"#NFe1\">"_s;
    EXPECT_EQ(IndexOfText(document, attribute), document.indexOf(attribute));
    EXPECT_EQ(IndexOfText(document, u"Reference URI=\"#NFe2"_s), -1);
}
