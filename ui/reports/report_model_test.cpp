#include "ui/reports/frx_project.h"
#include "ui/reports/report_engine.h"
#include "ui/reports/report_expression.h"

#include "core/util/date_time.h"
#include "core/util/format_settings.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace lorvane::ui::reports;
using lorvane::core::Variant;

namespace {
class ModelReport : public TReport {
public:
    int executed = 0;

protected:
    void CreateGroupBand(TReportGroup*) override {}
    void Execute(TReportDestination) override { ++executed; }
    void SetPreviewControl(QWidget*) override {}
};

class Band : public TReportDataBand {
public:
    ReportDataSource* DataSet() const override { return ds; }
    void SetDataSet(ReportDataSource* d) override { ds = d; }
    ReportDataSource* ds = nullptr;
};

double date(int y, int m, int d)
{
    return lorvane::core::ToDateTime(QDateTime(QDate(y, m, d), QTime(0, 0)));
}
} // namespace

TEST(ReportParams, FoundByNameInAnyCaseOrByPosition)
{
    ModelReport r;
    r.AddParam(QStringLiteral("Total"), Variant(10));
    r.AddParam(QStringLiteral("Nome"), Variant(QStringLiteral("x")));
    EXPECT_EQ(r.Params().ParamByName(QStringLiteral("TOTAL"))->Name, QStringLiteral("Total"));
    EXPECT_EQ(r.Params().Values(Variant(1)).toString(), QStringLiteral("x"));
    r.Params().SetValues(Variant(QStringLiteral("total")), Variant(20));
    EXPECT_EQ(r.Params().Values(Variant(0)).toInt(), 20);
    r.Params().ResetAll();
    EXPECT_EQ(r.Params().Values(Variant(0)).toInt(), 10);
    try {
        r.Params().ParamByName(QStringLiteral("Falta"));
        FAIL();
    } catch (const TReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Param Falta not found."));
    }
}

TEST(ReportGroup, InitCutsAliasesAndVisibilityNeedsKeyAndExpression)
{
    struct Case {
        const char* key;
        const char* expr;
        const char* field;
        bool visible;
    };
    const Case cases[] = {
        {"CODIGO C, NOME", "x", "CODIGO,NOME", true},
        {"  P.DATA DESC ", "x", "P.DATA", true},
        {"CODIGO", "", "CODIGO", false},
        {"", "x", "", false},
    };
    for (const Case& c : cases) {
        TReportGroup g;
        g.Init(QLatin1String(c.key), QLatin1String(c.expr), QStringLiteral("t"));
        EXPECT_EQ(g.GroupField(), QLatin1String(c.field)) << c.key;
        EXPECT_EQ(g.Visible(), c.visible) << c.key;
    }
    ModelReport r;
    r.AddGroup(QStringLiteral("GH1"), QStringLiteral("GF1"))->Init(QStringLiteral("CODIGO C"), QStringLiteral("e"), {});
    r.AddGroup(QStringLiteral("GH2"), QStringLiteral("GF2"))->Init(QStringLiteral("NOME"), QString(), {});
    r.AddOrder(QStringLiteral("DATA"), QString());
    EXPECT_EQ(r.GetSQLOrderBy(), QStringLiteral("CODIGO,DATA"));
    EXPECT_EQ(r.Groups(0)->fDisplayName, QStringLiteral("txtGroupDisplay"));
}

TEST(ReportDataBand, InitTabsSharesTheWidthByDisplayWidths)
{
    Band b;
    b.AddTab(QStringLiteral("A"))->fDispWidth = 10;
    b.AddTab(QStringLiteral("B"))->fDispWidth = 30;
    b.InitTabs(400);
    EXPECT_NEAR(b.Tabs(0)->Left(), 0, 1e-9);
    EXPECT_NEAR(b.Tabs(0)->Width(), 99.9, 1e-9);
    EXPECT_NEAR(b.Tabs(1)->Left(), 99.9, 1e-9);
    EXPECT_NEAR(b.Tabs(1)->Width(), 299.9, 1e-9);

    Band zero; // no widths at all: equal shares instead of a division by zero
    zero.AddTab(QStringLiteral("A"));
    zero.AddTab(QStringLiteral("B"));
    zero.AddTab(QStringLiteral("C"));
    zero.InitTabs(300);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(zero.Tabs(i)->Width(), 99.9, 1e-9);
        EXPECT_TRUE(std::isfinite(zero.Tabs(i)->Left()));
    }
}

TEST(ReportFilters, PeriodDescriptions)
{
    lorvane::core::FormatSettings::setCurrent(lorvane::core::FormatSettings::brazilian());
    struct Case {
        double d1, d2;
        const char* text; // nullptr: nothing added
    };
    const Case cases[] = {
        {date(2023, 3, 1), date(2023, 3, 31), "Período: de 01/03/23 até 31/03/23"},
        {0, date(2023, 3, 31), "Período: até 31/03/23"},
        {date(2023, 3, 1) + 0.5, 0, "Período: de 01/03/23 12:00"},
        {0, 0, nullptr},
    };
    for (const Case& c : cases) {
        ModelReport r;
        r.AddFilterDescription(c.d1, c.d2);
        if (c.text)
            EXPECT_EQ(r.FilterDescription(), QStringList{QString::fromUtf8(c.text)});
        else
            EXPECT_TRUE(r.FilterDescription().isEmpty());
    }
    lorvane::core::FormatSettings::resetCurrent();
}

TEST(ReportFilters, OptionBitSets)
{
    const QStringList opts{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const QStringList descs{QStringLiteral("Aberto"), QStringLiteral("Pago")};
    ModelReport r;
    EXPECT_EQ(r.OptionsFilter(QStringLiteral("SIT"), QStringLiteral("Situação"), opts, descs, 5, false, true),
              QStringLiteral("(SIT in (1, 3))"));
    EXPECT_EQ(r.FilterDescription().last(), QStringLiteral("Situação: Aberto, 3"));
    EXPECT_TRUE(r.OptionsFilter(QStringLiteral("SIT"), {}, opts, descs, 0, false, true).isEmpty());
    EXPECT_EQ(r.OptionsFilter(QStringLiteral("T"), QStringLiteral("Tipo"), {QStringLiteral("O'K")}, {}, 1, true, true),
              QStringLiteral("(T in ('O''K'))"));
    EXPECT_EQ(r.OptionsFilter(QStringLiteral("T"), QStringLiteral("Tipo"), opts, descs, 1, false, false),
              QStringLiteral("(T = 2)"));
    EXPECT_TRUE(r.OptionsFilter(QStringLiteral("T"), QStringLiteral("Tipo"), opts, descs, 3, false, false).isEmpty());
    // Unquoted options enter the condition as they stand, so they must be numbers.
    EXPECT_THROW(r.OptionsFilter(QStringLiteral("T"), {}, {QStringLiteral("1) or (1=1")}, {}, 1, false, true),
                 TReportError);
    EXPECT_THROW(r.OptionsFilter(QStringLiteral("T"), {}, {QStringLiteral("x")}, {}, 0, false, false), TReportError);
}

TEST(ReportModel, NumbersFromTheDatabaseAreClampedIntoTheirEnumerations)
{
    EXPECT_EQ(ClampEnum(3, skMin), skAverage);
    EXPECT_EQ(ClampEnum(9, skMin), skNone);
    EXPECT_EQ(ClampEnum(-1, roPortrait), roLandscape);
}

TEST(ReportModel, SaveAsRunsToTheFileAndSaysWhetherOneCameOut)
{
    ModelReport r;
    EXPECT_FALSE(r.SaveAs(QStringLiteral("/nonexistent-dir/x.pdf")));
    EXPECT_EQ(r.executed, 1);
    EXPECT_EQ(r.OutputFile(), QStringLiteral("/nonexistent-dir/x.pdf"));
}

namespace {
class Ctx : public ExprContext {
public:
    Variant fieldValue(const QString& ds, const QString& f) override
    {
        if (f.compare(u"VALOR", Qt::CaseInsensitive) == 0)
            return Variant(1234.5);
        if (f == u"DATA")
            return Variant::fromDateTime(date(2024, 2, 29));
        return Variant(QStringLiteral("%1.%2").arg(ds, f));
    }
    bool namedValue(const QString& n, Variant& v) override
    {
        if (n == u"Total") {
            v = Variant(7);
            return true;
        }
        return false;
    }
    Variant aggregate(AggregateKind k, const ExprNode*) override { return Variant(k == AggregateKind::Count ? 3 : 42); }
    int pageNumber() const override { return 2; }
    int totalPages() const override { return 5; }
};
} // namespace

TEST(ReportExpression, MemoTextsEvaluate)
{
    struct Case {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {"[Page#] de [TotalPages#]", "2 de 5"},
        {"[<dsMaster.\"VALOR\">]", "1234,5"},
        {"[FormatFloat('#,##0.00', <dsMaster.\"VALOR\"> * 2)]", "2.469,00"},
        {"[FormatDateTime('dd/mm/yyyy', <ds.\"DATA\">)]", "29/02/2024"},
        {"[Total + 1] itens", "8 itens"},
        {"[(1 + 2) * 3 - 4 / 2]", "7"},
        {"[SUM(<ds.\"VALOR\">,MasterData1)] / [COUNT(MasterData1)]", "42 / 3"},
        {"[IIF(Total > 5, 'muitos', 'poucos')]", "muitos"},
        {"['a' + 'b''c']", "ab'c"},
        {"sem expressões [", "sem expressões ["},
        {"[ds.NOME]", "ds.NOME"},
    };
    Ctx ctx;
    for (const Case& c : cases)
        EXPECT_EQ(MemoTemplate(QString::fromUtf8(c.text)).evaluate(ctx), QString::fromUtf8(c.result)) << c.text;
    EXPECT_TRUE(MemoTemplate(QStringLiteral("[Page#] de [TotalPages#]")).usesTotalPages());
    EXPECT_FALSE(MemoTemplate(QStringLiteral("[Page#]")).usesTotalPages());
    for (const char* bad : {"[1 +]", "[Foo(]", "[(1]", "[1 2]"})
        EXPECT_THROW(MemoTemplate(QLatin1String(bad)), EReportExpressionError) << bad;
    EXPECT_THROW(MemoTemplate(QStringLiteral("[1/0]")).evaluate(ctx), EReportExpressionError);
    EXPECT_THROW(MemoTemplate(QStringLiteral("[Nada(1)]")).evaluate(ctx), EReportExpressionError);
}

TEST(ReportEngine, AggregatesResetPerGroupAndStretchingMemosGrowTheirBand)
{
    MemoryDataSource ds;
    ds.addField({QStringLiteral("G")});
    ds.addField({QStringLiteral("V"), {}, FieldKind::Float});
    ds.addField({QStringLiteral("T")});
    const QString longText = QStringLiteral("palavra ").repeated(60);
    for (int i = 0; i < 6; ++i)
        ds.addRow({Variant(i < 2 ? QStringLiteral("a") : QStringLiteral("b")), Variant(double(i + 1)),
                   Variant(i == 0 ? longText : QStringLiteral("curto"))});
    Report rep;
    rep.setDataSource(QStringLiteral("d"), &ds);
    ReportPage* page = rep.addPage();
    ReportBand* gh = page->addBand(BandType::GroupHeader, 5);
    gh->Condition = QStringLiteral("d.G");
    ReportBand* data = page->addBand(BandType::MasterData, 5);
    data->DataSetName = QStringLiteral("d");
    data->Stretched = true;
    auto* m = new MemoView(data);
    m->Text = QStringLiteral("[d.T]");
    m->Width = 50;
    m->Height = 5;
    m->WordWrap = m->StretchToText = true;
    ReportBand* gf = page->addBand(BandType::GroupFooter, 5);
    for (const char* f : {"[SUM(d.V)]", "[AVG(d.V)]", "[MAX(d.V)]", "[MIN(d.V)]", "[COUNT(x)]"}) {
        auto* s = new MemoView(gf);
        s->Text = QLatin1String(f);
        s->Width = 10;
        s->Height = 5;
    }
    ReportEngine engine(rep);
    const PreparedReport out = engine.prepare();
    ASSERT_EQ(out.pages.size(), 1);
    QStringList texts;
    double firstRowHeight = 0;
    for (const auto& it : out.pages[0].items) {
        texts << it.text;
        if (it.text == longText)
            firstRowHeight = it.rect.height();
    }
    const QString joined = texts.join(QLatin1Char('|'));
    EXPECT_TRUE(joined.contains(QStringLiteral("3|1,5|2|1|2"))) << joined.toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral("18|4,5|6|3|4"))) << joined.toStdString();
    EXPECT_GT(firstRowHeight, 10); // the long text wrapped onto several lines
}
