// A report designed as a file in the program's "frx" folder and run through
// TfrxCustomReport: which file is chosen, its groups switched on and off, its
// columns retitled and hidden, all read back from what the report prints.

#include "ui/reports/frx_project.h"

#include "core/util/app_exec.h"
#include "ui/reports/report_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace lorvane;
using namespace lorvane::ui::reports;
using core::TAppExec;
using core::Variant;

namespace {

// Sales as the report's query returns them, ordered by customer.
class Sales : public MemoryDataSource {
public:
    Sales()
    {
        addField({QStringLiteral("CLIENTE"), QStringLiteral("Cliente")});
        addField({QStringLiteral("PRODUTO"), QStringLiteral("Produto")});
        addField({QStringLiteral("VALOR"), QStringLiteral("Valor"), FieldKind::Float, Qt::AlignRight});
        addRow({Variant(QStringLiteral("Ana")), Variant(QStringLiteral("Parafuso")), Variant(10.5)});
        addRow({Variant(QStringLiteral("Ana")), Variant(QStringLiteral("Porca")), Variant(4.0)});
        addRow({Variant(QStringLiteral("Bruno")), Variant(QStringLiteral("Arruela")), Variant(7.25)});
    }
};

MemoView* memo(ReportBand* band, const QString& name, const QString& text, double left, double width)
{
    auto* m = new MemoView(band);
    m->setObjectName(name);
    m->Text = text;
    m->Left = left;
    m->Width = width;
    m->Height = band->Height;
    return m;
}

// The sales report as its designer saved it: the filter description in the
// page header, a group per customer with header and footer, two columns.
void SaveSalesReport(const QString& AFileName, const QString& ATitle, bool AGroupBands = true)
{
    Report report;
    report.Title = ATitle;
    ReportPage* page = report.addPage();
    page->setObjectName(QStringLiteral("Page1"));
    ReportBand* ph = page->addBand(BandType::PageHeader, 12, QStringLiteral("PageHeader1"));
    memo(ph, QStringLiteral("txtTitulo"), ATitle, 0, 90);
    memo(ph, QStringLiteral("txtFilterDescription"), QString(), 95, 90);
    ReportBand* ch = page->addBand(BandType::ColumnHeader, 6, QStringLiteral("ColumnHeader1"));
    memo(ch, QStringLiteral("HeaderCol1"), QStringLiteral("Produto"), 0, 60);
    memo(ch, QStringLiteral("HeaderCol2"), QStringLiteral("Valor"), 100, 40);
    if (AGroupBands) {
        ReportBand* gh = page->addBand(BandType::GroupHeader, 6, QStringLiteral("GroupHeader1"));
        memo(gh, QStringLiteral("txtGroupDisplay"), QString(), 0, 60);
        memo(gh, QStringLiteral("txtGroupValue"), QStringLiteral("Cliente: [dsVendas.\"CLIENTE\"]"), 60, 60);
    }
    ReportBand* data = page->addBand(BandType::MasterData, 6, QStringLiteral("MasterData1"));
    data->DataSetName = QStringLiteral("dsVendas");
    memo(data, QStringLiteral("MasterCol1"), QStringLiteral("[dsVendas.\"PRODUTO\"]"), 0, 60);
    memo(data, QStringLiteral("MasterCol2"), QStringLiteral("[dsVendas.\"VALOR\"]"), 100, 40);
    if (AGroupBands) {
        ReportBand* gf = page->addBand(BandType::GroupFooter, 6, QStringLiteral("GroupFooter1"));
        memo(gf, QStringLiteral("FooterCol1"), QStringLiteral("Fim do cliente"), 0, 60);
    }
    ASSERT_TRUE(SaveReportFile(report, AFileName));
}

// The sales report of the program, whose set-up is the test's to say.
class SalesReport : public TfrxCustomReport {
public:
    SalesReport()
    {
        Project()->SetReportDataSet(QStringLiteral("dsVendas"), &sales);
        Project()->SelectReport(QStringLiteral("vendas"));
    }
    std::function<void(SalesReport&)> setup;
    Sales sales;

protected:
    void SetupExecute() override
    {
        if (setup)
            setup(*this);
    }
};

// The program folder is a temporary one holding "frx" (and "frx/custom").
class FrxCustomReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TAppExec::SetProgramFile(dir.filePath(QStringLiteral("lorvane")));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("frx/custom"))));
        SaveSalesReport(dir.filePath(QStringLiteral("frx/vendas.xml")), QStringLiteral("Vendas por cliente"));
    }
    void TearDown() override { TAppExec::ResetForTesting(); }

    // What the report prints, as plain text.
    QString Run(SalesReport& AReport)
    {
        const QString file = dir.filePath(QStringLiteral("saida.txt"));
        QFile::remove(file);
        if (!AReport.SaveAs(file))
            return QStringLiteral("<nothing printed>");
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
};

TEST_F(FrxCustomReportTest, AReportFileInTheCustomFolderWinsOverTheStandardOne)
{
    QString file;
    ASSERT_TRUE(TfrxProject::GetReportFileName(QStringLiteral("vendas"), file));
    EXPECT_EQ(file, dir.filePath(QStringLiteral("frx/vendas.xml")));

    SaveSalesReport(dir.filePath(QStringLiteral("frx/custom/vendas.xml")), QStringLiteral("Vendas da filial"));
    ASSERT_TRUE(TfrxProject::GetReportFileName(QStringLiteral("vendas"), file));
    EXPECT_EQ(file, dir.filePath(QStringLiteral("frx/custom/vendas.xml")));
    SalesReport custom;
    EXPECT_TRUE(Run(custom).contains(QStringLiteral("Vendas da filial")));

    // Neither file: the name of the standard one, and loading it fails.
    EXPECT_FALSE(TfrxProject::GetReportFileName(QStringLiteral("compras"), file));
    EXPECT_EQ(file, dir.filePath(QStringLiteral("frx/compras.xml")));
    TfrxProject project;
    EXPECT_THROW(project.SelectReport(QStringLiteral("compras")), EReportError);
}

TEST_F(FrxCustomReportTest, GroupBandsFollowTheirGroups)
{
    // A group is visible with a key field and an expression; the bands it
    // names are kept (or made) for a visible group and dropped otherwise.
    struct Case {
        const char* what;
        bool bandsInFile;
        const char* expression;
        bool expectBands;
    };
    const Case cases[] = {
        {"visible group, bands designed", true, "dsVendas.\"CLIENTE\"", true},
        {"visible group, bands missing", false, "dsVendas.\"CLIENTE\"", true},
        {"group without expression, bands designed", true, "", false},
        {"group without expression, bands missing", false, "", false},
    };
    for (const Case& c : cases) {
        SaveSalesReport(dir.filePath(QStringLiteral("frx/vendas.xml")), QStringLiteral("Vendas"), c.bandsInFile);
        SalesReport report;
        TReportGroup* group = report.AddGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"));
        group->Init(QStringLiteral("CLIENTE"), QString::fromLatin1(c.expression), QStringLiteral("Agrupado por cliente"));
        report.CreateGroupBands();
        ReportBand* header = nullptr;
        ReportBand* footer = nullptr;
        EXPECT_EQ(report.Project()->GetBand(QStringLiteral("GroupHeader1"), header), c.expectBands) << c.what;
        EXPECT_EQ(report.Project()->GetBand(QStringLiteral("GroupFooter1"), footer), c.expectBands) << c.what;
        if (header) {
            EXPECT_EQ(header->Type, BandType::GroupHeader) << c.what;
            EXPECT_EQ(header->Condition, QString::fromLatin1(c.expression)) << c.what;
        }
        if (footer) {
            EXPECT_EQ(footer->Type, BandType::GroupFooter) << c.what;
        }
    }
}

TEST_F(FrxCustomReportTest, AGroupSetUpAtRunTimePrintsOneHeaderAndFooterPerCustomer)
{
    SalesReport report;
    report.setup = [](SalesReport& r) {
        r.AddGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"))
            ->Init(QStringLiteral("CLIENTE"), QStringLiteral("dsVendas.\"CLIENTE\""), QStringLiteral("Agrupado por cliente"));
        r.CreateGroupBands();
        r.AddFilterDescription(QStringLiteral("Loja: Centro"));
    };
    const QString text = Run(report);
    EXPECT_EQ(text.count(QStringLiteral("Agrupado por cliente")), 2) << qPrintable(text);
    EXPECT_EQ(text.count(QStringLiteral("Fim do cliente")), 2) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Loja: Centro")));
    const qsizetype ana = text.indexOf(QStringLiteral("Cliente: Ana")), bruno = text.indexOf(QStringLiteral("Cliente: Bruno"));
    ASSERT_GE(ana, 0);
    ASSERT_GT(bruno, ana);
    EXPECT_GT(text.indexOf(QStringLiteral("Porca")), ana);
    EXPECT_LT(text.indexOf(QStringLiteral("Porca")), bruno);
    EXPECT_GT(text.indexOf(QStringLiteral("Arruela")), bruno);

    // A group without expression drops its bands for the runs that follow.
    report.setup = [](SalesReport& r) {
        r.AddGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"))
            ->Init(QStringLiteral("CLIENTE"), QString(), QStringLiteral("Agrupado por cliente"));
        r.CreateGroupBands();
    };
    const QString ungrouped = Run(report);
    EXPECT_FALSE(ungrouped.contains(QStringLiteral("Agrupado"))) << qPrintable(ungrouped);
    EXPECT_FALSE(ungrouped.contains(QStringLiteral("Fim do cliente"))) << qPrintable(ungrouped);
    EXPECT_TRUE(ungrouped.contains(QStringLiteral("Arruela")));
}

TEST_F(FrxCustomReportTest, ColumnsAreRetitledRefilledAndHidden)
{
    SaveSalesReport(dir.filePath(QStringLiteral("frx/vendas.xml")), QStringLiteral("Vendas"), false);
    SalesReport report;
    report.setup = [](SalesReport& r) {
        // The first column shows the customer in place of the product.
        r.SetColumnText(1, QStringLiteral("Cliente [nome]"), QStringLiteral("CLIENTE"));
    };
    QString text = Run(report);
    // A title is shown as given, brackets and all; the field gives its values.
    EXPECT_TRUE(text.contains(QStringLiteral("Cliente [nome]"))) << qPrintable(text);
    EXPECT_EQ(text.count(QStringLiteral("Ana")), 2) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Bruno")));
    EXPECT_FALSE(text.contains(QStringLiteral("Parafuso")));
    EXPECT_FALSE(text.contains(QStringLiteral("CLIENTE")));

    SalesReport hidden;
    hidden.setup = [](SalesReport& r) { r.SetColumnVisible(2, false); };
    text = Run(hidden);
    EXPECT_TRUE(text.contains(QStringLiteral("Parafuso")));
    EXPECT_FALSE(text.contains(QStringLiteral("Valor"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("7,25")) || text.contains(QStringLiteral("7.25"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("10,5")) || text.contains(QStringLiteral("10.5"))) << qPrintable(text);
    MemoView* header;
    ASSERT_TRUE(hidden.Project()->GetMemoView(QStringLiteral("HeaderCol2"), header));
    EXPECT_FALSE(header->Visible);
}

TEST_F(FrxCustomReportTest, GroupsAreSwitchedOnAndOffByNumber)
{
    SalesReport report;
    report.setup = [](SalesReport& r) {
        r.SetGroupEnabled(1, QStringLiteral("dsVendas.\"CLIENTE\""), true);
    };
    QString text = Run(report);
    EXPECT_TRUE(text.contains(QStringLiteral("Cliente: Ana")) && text.contains(QStringLiteral("Cliente: Bruno")))
        << qPrintable(text);
    EXPECT_EQ(text.count(QStringLiteral("Fim do cliente")), 2) << qPrintable(text);

    report.setup = [](SalesReport& r) { r.SetGroupEnabled(1, QStringLiteral("dsVendas.\"CLIENTE\""), false); };
    text = Run(report);
    EXPECT_FALSE(text.contains(QStringLiteral("Cliente:"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Fim do cliente"))) << qPrintable(text);
    ReportBand* header = report.Project()->FindBand(QStringLiteral("GroupHeader1"));
    EXPECT_FALSE(header->Visible);
    EXPECT_EQ(header->Condition, QStringLiteral("<False>"));

    // A number with no such group changes nothing and raises nothing.
    report.setup = [](SalesReport& r) { r.SetGroupEnabled(7, QStringLiteral("x"), true); };
    EXPECT_TRUE(Run(report).contains(QStringLiteral("Arruela")));
}

} // namespace
