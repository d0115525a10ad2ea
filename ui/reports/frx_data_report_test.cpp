// The built-in page layout and the text object it places its texts with:
// where each text lands on the printed page, what the layout's properties
// read back, and that report files may hold the text object.

#include "ui/reports/frx_project.h"

#include "ui/controls/test_widgets.h"
#include "ui/reports/report_engine.h"
#include "ui/reports/report_export.h"
#include "ui/reports/report_file.h"

#include <QBuffer>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::ui::reports;
using core::Variant;

namespace {

constexpr double kBandPx = 16 / 3.77953; // a band 16 of the engine's pixels high

// The first text item of the page that reads exactly so.
const PreparedItem* Find(const PreparedPage& APage, const QString& AText)
{
    for (const PreparedItem& it : APage.items)
        if (it.kind == PreparedItem::Kind::Text && it.text == AText)
            return &it;
    return nullptr;
}

TEST(TfrxTextView, AdjustTextSizesByItsShareOfThePrintableWidthAndPlacesBySide)
{
    // A4 with 10 mm margins: 190 mm printable; landscape: 277 mm.
    struct Case {
        bool landscape;
        TfrxAlign align;
        int share;
        double left, width;
    };
    const Case cases[] = {
        {false, baLeft, 70, 0, 133},  {false, baRight, 30, 133, 57}, {false, baRight, 40, 114, 76},
        {false, baNone, 50, 0, 95},   {false, baWidth, 100, 0, 190}, {true, baRight, 30, 277 - 83.1, 83.1},
        {true, baLeft, 60, 0, 166.2},
    };
    for (const Case& c : cases) {
        Report report;
        ReportPage* page = report.addPage();
        page->setLandscape(c.landscape);
        ReportBand* band = page->addBand(BandType::PageHeader, kBandPx);
        auto* t = new TfrxTextView(band);
        t->Align = c.align;
        t->Top = 3;
        t->AdjustText(QStringLiteral("[<Date>]"), c.share);
        const QString what = QStringLiteral("align %1, %2 %").arg(c.align).arg(c.share);
        EXPECT_NEAR(t->Left, c.left, 1e-9) << qPrintable(what);
        EXPECT_NEAR(t->Width, c.width, 1e-9) << qPrintable(what);
        EXPECT_DOUBLE_EQ(t->Height, kBandPx) << qPrintable(what);
        EXPECT_EQ(t->Top, 0) << qPrintable(what);
        EXPECT_FALSE(t->AutoWidth) << qPrintable(what);
        EXPECT_EQ(t->Text, QStringLiteral("[<Date>]"));
    }

    // Share 0: as wide as the text; a right-aligned one ends at the right edge.
    Report report;
    ReportBand* band = report.addPage()->addBand(BandType::ReportTitle, 10);
    auto* left = new TfrxTextView(band);
    auto* right = new TfrxTextView(band);
    right->Align = baRight;
    const QString text = QStringLiteral("Relatório de vendas por região");
    left->AdjustText(text, 0);
    right->AdjustText(text, 0);
    const QSizeF size = MeasureText(left->Font, text);
    EXPECT_TRUE(left->AutoWidth);
    EXPECT_NEAR(left->Width, size.width() + 2 * left->GapX, 1e-9);
    EXPECT_NEAR(left->Height, size.height(), 1e-9);
    EXPECT_EQ(left->Left, 0);
    EXPECT_NEAR(right->Left + right->Width, 190, 1e-9);
    EXPECT_GT(right->Left, 100); // the text is well under half the page wide
}

TEST(TfrxTextView, ReportFilesHoldItOnceRegistered)
{
    RegisterReportClasses();
    RegisterReportClasses(); // a second start-up call changes nothing
    Report report;
    ReportBand* band = report.addPage()->addBand(BandType::PageFooter, kBandPx, QStringLiteral("PageFooter1"));
    auto* t = new TfrxTextView(band);
    t->setObjectName(QStringLiteral("txtPaginas"));
    t->Align = baRight;
    t->HAlign = Qt::AlignRight;
    t->AdjustText(QStringLiteral("[Page#] de [TotalPages#]"), 40);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    SaveReport(report, file);
    file.close();
    ASSERT_TRUE(file.data().contains("<textview")) << file.data().constData();

    Report loaded;
    file.open(QIODevice::ReadOnly);
    LoadReport(loaded, file);
    auto* back = qobject_cast<TfrxTextView*>(loaded.findObject(QStringLiteral("txtPaginas")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Align, baRight);
    EXPECT_EQ(back->Text, t->Text);
    EXPECT_DOUBLE_EQ(back->Left, t->Left);
    EXPECT_DOUBLE_EQ(back->Width, t->Width);

    // An object of a kind nobody registered is still refused.
    QBuffer unknown;
    unknown.setData("<report><page><band Type=\"PageFooter\"><barcode Name=\"x\"/></band></page></report>");
    unknown.open(QIODevice::ReadOnly);
    EXPECT_THROW(LoadReport(loaded, unknown), EReportError);
}

// The layout with a company, a title, a legend and a few rows.
struct PriceList {
    MemoryDataSource items;
    std::unique_ptr<TfrxDataReport> report;
    PriceList()
    {
        const QString company = std::exchange(TfrxProject::CompanyCaption, QStringLiteral("Ferragens Andrade Ltda"));
        report = std::make_unique<TfrxDataReport>();
        TfrxProject::CompanyCaption = company;
        items.addField({QStringLiteral("PRODUTO"), QStringLiteral("Produto")});
        for (const char* p : {"Parafuso sextavado 3/8", "Porca M8", "Arruela lisa 1/4", "Bucha S6"})
            items.addRow({Variant(QString::fromUtf8(p))});
        report->SetDataSet(QStringLiteral("dsItens"), &items);
        auto* m = new MemoView(report->DataBand());
        m->Text = QStringLiteral("[PRODUTO]");
        m->Width = 120;
        m->Height = report->DataBand()->Height;
        report->ShowStrips = true;
    }
};

TEST(TfrxDataReport, TextsLandWhereTheirSharesAndSidesSay)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lorvane"));
    PriceList list;
    TfrxDataReport& r = *list.report;
    r.SetTitle(QStringLiteral("Tabela de preços"));
    r.SetLegend(QStringLiteral("Preços em reais\nVálidos até 31/12/2026"));
    ASSERT_TRUE(r.PrepareReport());
    ASSERT_EQ(r.PreparedPages().pages.size(), 1);
    const PreparedPage& page = r.PreparedPages().pages.first();
    RenderPageImage(page, 100).save(ui::testing::TestOutputDir() + QStringLiteral("/data_report_layout.png"));
    EXPECT_TRUE(r.SaveAs(ui::testing::TestOutputDir() + QStringLiteral("/data_report_layout.pdf")));

    // The printable width runs from 10 to 200 mm.
    const PreparedItem* app = Find(page, QStringLiteral("Lorvane"));
    const PreparedItem* company = Find(page, QStringLiteral("Ferragens Andrade Ltda"));
    const PreparedItem* pages = Find(page, QStringLiteral("1 de 1"));
    const PreparedItem* title = Find(page, QStringLiteral("Tabela de preços"));
    const PreparedItem* legend = Find(page, QStringLiteral("Preços em reais\nVálidos até 31/12/2026"));
    ASSERT_TRUE(app && company && pages && title && legend);
    EXPECT_NEAR(app->rect.left(), 10, 1e-6);
    EXPECT_NEAR(app->rect.width(), 133, 1e-6);
    EXPECT_NEAR(company->rect.left(), 10, 1e-6);
    EXPECT_NEAR(company->rect.width(), 114, 1e-6);
    EXPECT_NEAR(pages->rect.right(), 200, 1e-6);
    EXPECT_NEAR(pages->rect.width(), 76, 1e-6);
    EXPECT_TRUE(pages->alignment & Qt::AlignRight);
    EXPECT_NEAR(title->rect.left(), 10, 1e-6);
    EXPECT_NEAR(legend->rect.right(), 200, 0.01);
    EXPECT_TRUE(legend->alignment & Qt::AlignRight);
    // The date and time: 30 % of the width at the right edge of the header.
    bool dated = false;
    for (const PreparedItem& it : page.items)
        if (it.rect.top() < app->rect.bottom() && it.rect.right() > 199.99 && it.text.contains(QLatin1Char('/'))) {
            EXPECT_NEAR(it.rect.width(), 57, 1e-6);
            dated = true;
        }
    EXPECT_TRUE(dated);
    // The title's text is wider than the legend's: sized to their words,
    // the two leave the middle of the band free.
    EXPECT_LT(title->rect.right(), legend->rect.left());
    EXPECT_GT(title->font.pointSizeF(), legend->font.pointSizeF());
}

TEST(TfrxDataReport, PropertiesReadBackAndAnEmptyTitleHidesItsBand)
{
    PriceList list;
    TfrxDataReport& r = *list.report;
    EXPECT_EQ(r.PageHeaderBand()->Type, BandType::PageHeader);
    EXPECT_EQ(r.PageFooterBand()->Type, BandType::PageFooter);
    EXPECT_EQ(r.DataSet(), &list.items);
    EXPECT_EQ(r.DataBand()->DataSetName, QStringLiteral("dsItens"));
    EXPECT_EQ(r.Title(), QString());
    EXPECT_EQ(r.Legend(), QString());

    r.SetTitle(QStringLiteral("Estoque [mínimo]"));
    r.SetLegend(QStringLiteral("Filial Centro"));
    EXPECT_EQ(r.Title(), QStringLiteral("Estoque [mínimo]"));
    EXPECT_EQ(r.Legend(), QStringLiteral("Filial Centro"));
    ASSERT_TRUE(r.PrepareReport());
    EXPECT_NE(Find(r.PreparedPages().pages.first(), QStringLiteral("Estoque [mínimo]")), nullptr);

    r.SetTitle(QString());
    ASSERT_TRUE(r.PrepareReport());
    EXPECT_EQ(Find(r.PreparedPages().pages.first(), QStringLiteral("Filial Centro")), nullptr);
    EXPECT_NE(Find(r.PreparedPages().pages.first(), QStringLiteral("Bucha S6")), nullptr);

    r.SetDataSet(QStringLiteral("dsItens"), nullptr);
    EXPECT_EQ(r.DataSet(), nullptr);
}

TEST(TfrxDataReport, ThePageFontReachesTheLayoutsTextsWhichKeepTheirSizes)
{
    PriceList list;
    TfrxDataReport& r = *list.report;
    r.SetTitle(QStringLiteral("Tabela de preços"));
    const double narrow = r.Page()->printableWidth();
    QFont font(QStringLiteral("DejaVu Serif"), 11);
    font.setItalic(true);
    r.SetFont(font);
    font.setFamily(QStringLiteral("Courier New")); // the report keeps its own copy
    EXPECT_EQ(r.Font().family(), QStringLiteral("DejaVu Serif"));
    ASSERT_TRUE(r.PrepareReport());
    const PreparedPage& page = r.PreparedPages().pages.first();
    const PreparedItem* title = Find(page, QStringLiteral("Tabela de preços"));
    const PreparedItem* pages = Find(page, QStringLiteral("1 de 1"));
    ASSERT_TRUE(title && pages);
    EXPECT_EQ(title->font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(title->font.italic());
    EXPECT_EQ(title->font.pointSizeF(), 14);
    EXPECT_EQ(pages->font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(pages->font.pointSizeF(), 7);
    EXPECT_NEAR(pages->rect.right(), 10 + narrow, 1e-6);
    // The title measured again in the new font.
    auto* text = qobject_cast<MemoView*>(r.GetReport()->findObject(QStringLiteral("txtTitle")));
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->Width, MeasureText(text->Font, text->Text).width() + 2 * text->GapX, 1e-9);
}

TEST(TfrxStringListReport, LinesPrintInTheFixedPitchPageFont)
{
    TfrxStringListReport r;
    r.SetLines({QStringLiteral("linha um"), QStringLiteral("linha dois")});
    EXPECT_EQ(r.Font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(r.Font().pointSizeF(), 10);
    ASSERT_TRUE(r.PrepareReport());
    const PreparedPage& page = r.PreparedPages().pages.first();
    const PreparedItem* two = Find(page, QStringLiteral("linha dois"));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->font.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(two->font.pointSizeF(), 10);
    RenderPageImage(page, 100).save(ui::testing::TestOutputDir() + QStringLiteral("/string_list_report.png"));
}

} // namespace
