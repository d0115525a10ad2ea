#include "ui/reports/frx_project.h"
#include "ui/reports/report_export.h"
#include "ui/reports/report_file.h"

#include "ui/controls/test_widgets.h"
#include "ui/controls/ux_edit_format.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QRegularExpression>

#include <numeric>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lorvane::ui::reports;
using lorvane::core::Variant;

namespace {

// 25 sales in three categories, sorted by category as a report query returns them.
class SalesData : public MemoryDataSource {
public:
    SalesData()
    {
        addField({QStringLiteral("CATEGORIA"), QStringLiteral("Categoria")});
        addField({QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), FieldKind::Text, Qt::AlignLeft, {}, 30});
        addField({QStringLiteral("VALOR"), QStringLiteral("Valor"), FieldKind::Float, Qt::AlignRight,
                  QStringLiteral("#,##0.00"), 10});
        for (int i = 0; i < 25; ++i) {
            const QString cat = i < 8 ? QStringLiteral("Ferragens") : i < 17 ? QStringLiteral("Madeiras")
                                                                             : QStringLiteral("Tintas");
            const double value = 100.25 * (i + 1);
            sums[cat] += value;
            total += value;
            addRow({Variant(cat), Variant(QStringLiteral("Item %1").arg(i + 1)), Variant(value)});
        }
    }
    QMap<QString, double> sums;
    double total = 0;
};

QString fmt(double v)
{
    return lorvane::ui::FormatFloat(QStringLiteral("#,##0.00"), v, lorvane::core::FormatSettings::brazilian());
}


struct Built {
    SalesData data;
    TfrxReportBuilder builder;
    explicit Built(bool pageBreak)
    {
        builder.Title = QStringLiteral("Vendas por categoria");
        builder.MasterBand()->SetDataSet(&data);
        builder.MasterBand()->AddTab(QStringLiteral("DESCRICAO"));
        builder.MasterBand()->AddTab(QStringLiteral("VALOR"))->fSummaryKind = skSum;
        TReportGroup* g = builder.MasterBand()->AddGroup(QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"));
        g->fOptions = pageBreak ? goPageBreak : 0;
        builder.Project()->SetUserName(QStringLiteral("MARIA"));
        builder.Build();
    }
};

QString pdfText(QPdfDocument& doc)
{
    QString all;
    for (int p = 0; p < doc.pageCount(); ++p)
        all += doc.getAllText(p).text() + QLatin1Char('\n');
    return all;
}

} // namespace

TEST(ReportBuilder, GroupedReportWithSumsReadsBackFromItsPdf)
{
    Built b(true);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vendas.pdf"));
    ASSERT_TRUE(b.builder.SaveAs(file));

    QPdfDocument doc;
    ASSERT_EQ(doc.load(file), QPdfDocument::Error::None);
    // One page per category: each group starts a new page.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_TRUE(doc.getAllText(0).text().contains(QStringLiteral("1 de 3")));
    EXPECT_TRUE(doc.getAllText(2).text().contains(QStringLiteral("3 de 3")));
    const QString first = doc.getAllText(0).text();
    EXPECT_TRUE(first.contains(QStringLiteral("Vendas por categoria")));
    EXPECT_TRUE(first.contains(QStringLiteral("Emitido por MARIA em")));
    EXPECT_TRUE(first.contains(QStringLiteral("Ferragens")));
    EXPECT_FALSE(first.contains(QStringLiteral("Madeiras")));
    EXPECT_TRUE(doc.getAllText(1).text().contains(QStringLiteral("Madeiras")));
    EXPECT_TRUE(doc.getAllText(2).text().contains(QStringLiteral("Tintas")));
    // Group sums on their group's page; the grand total on the last page.
    EXPECT_TRUE(first.contains(fmt(b.data.sums[QStringLiteral("Ferragens")]))) << first.toStdString();
    EXPECT_TRUE(doc.getAllText(1).text().contains(fmt(b.data.sums[QStringLiteral("Madeiras")])));
    EXPECT_TRUE(doc.getAllText(2).text().contains(fmt(b.data.sums[QStringLiteral("Tintas")])));
    EXPECT_TRUE(doc.getAllText(2).text().contains(fmt(b.data.total)));
    EXPECT_EQ(fmt(b.data.total), QStringLiteral("32.581,25")); // 100,25 x (1 + ... + 25), checked by hand
    // Every row is printed once, with its value in pt_BR.
    const QString all = pdfText(doc);
    QList<int> items;
    for (const auto& m : QRegularExpression(QStringLiteral("Item (\\d+)")).globalMatch(all))
        items.append(m.captured(1).toInt());
    std::sort(items.begin(), items.end());
    QList<int> expected(25);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(all.contains(fmt(100.25 * 25)));

    // A page as a reader sees it.
    QImage page(doc.render(0, QSize(1240, 1754)));
    ASSERT_FALSE(page.isNull());
    page.save(lorvane::ui::testing::TestOutputDir() + QStringLiteral("/report_builder_page1.png"));
}

TEST(ReportBuilder, WithoutPageBreaksGroupsFollowEachOtherAndTheSummaryCloses)
{
    Built b(false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vendas.pdf"));
    ASSERT_TRUE(b.builder.SaveAs(file));
    QPdfDocument doc;
    ASSERT_EQ(doc.load(file), QPdfDocument::Error::None);
    const int n = doc.pageCount();
    ASSERT_GE(n, 1);
    EXPECT_TRUE(doc.getAllText(0).text().contains(QStringLiteral("1 de %1").arg(n)));
    const QString all = pdfText(doc);
    for (const QString& cat : {QStringLiteral("Ferragens"), QStringLiteral("Madeiras"), QStringLiteral("Tintas")}) {
        EXPECT_TRUE(all.contains(cat));
        EXPECT_TRUE(all.contains(fmt(b.data.sums[cat])));
    }
    EXPECT_TRUE(all.contains(fmt(b.data.total)));
    // Group footers, then the summary: the total comes after the last group's sum.
    EXPECT_GT(all.lastIndexOf(fmt(b.data.total)), all.lastIndexOf(fmt(b.data.sums[QStringLiteral("Tintas")])));
}

TEST(ReportBuilder, LandscapeTurnsThePage)
{
    Built b(false);
    b.builder.Orientation = roLandscape;
    b.builder.Build();
    ASSERT_TRUE(b.builder.Project()->PrepareReport());
    const auto& pages = b.builder.Project()->PreparedPages().pages;
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_DOUBLE_EQ(pages.first().width, 297);
    EXPECT_DOUBLE_EQ(pages.first().height, 210);
}

TEST(ReportBuilder, SaveAsChoosesTheWriterByExtension)
{
    Built b(false);
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* signature;
    };
    const Case cases[] = {
        {"r.pdf", "%PDF-"},
        {"r.PDF", "%PDF-"},
        {"r.html", "<!DOCTYPE html>"},
        {"r.txt", "Vendas por categoria"},
        {"r.rtf", "{\\rtf1"},
        {"r.xls", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>"},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(b.builder.SaveAs(file)) << c.name;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray data = f.readAll();
        if (QByteArray(c.name).endsWith("txt"))
            EXPECT_TRUE(data.contains(c.signature)) << c.name;
        else
            EXPECT_TRUE(data.startsWith(c.signature)) << c.name;
        EXPECT_TRUE(data.contains("Ferragens") || QByteArray(c.name).toLower().endsWith("pdf")) << c.name;
    }
    const QString doc = dir.filePath(QStringLiteral("r.doc"));
    EXPECT_FALSE(b.builder.SaveAs(doc));
    EXPECT_FALSE(QFile::exists(doc));
    // The spreadsheet is a workbook with its cells.
    QFile x(dir.filePath(QStringLiteral("r.xls")));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QByteArray xls = x.readAll();
    EXPECT_TRUE(xls.contains("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""));
    EXPECT_TRUE(xls.contains(("<Data ss:Type=\"String\">" + fmt(b.data.total) + "</Data>").toUtf8()));
}

TEST(ReportBuilder, NoTemporaryFileIsLeftBesideTheTarget)
{
    Built b(false);
    QTemporaryDir dir;
    ASSERT_TRUE(b.builder.SaveAs(dir.filePath(QStringLiteral("a.pdf"))));
    ASSERT_TRUE(b.builder.SaveAs(dir.filePath(QStringLiteral("a.pdf")))); // replaces the earlier file
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.pdf")});
}

TEST(ReportFile, ABuiltReportSurvivesItsXmlFile)
{
    Built b(true);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    SaveReport(*b.builder.Project()->GetReport(), buf);
    buf.close();
    ASSERT_TRUE(b.builder.Project()->PrepareReport());
    const auto before = b.builder.Project()->PreparedPages();

    TfrxProject other;
    other.SetUserName(QStringLiteral("MARIA"));
    other.SetReportDataSet(QStringLiteral("dsMaster"), &b.data);
    buf.open(QIODevice::ReadOnly);
    other.LoadFrom(buf);
    ASSERT_TRUE(other.PrepareReport());
    const auto after = other.PreparedPages();
    ASSERT_EQ(after.pages.size(), before.pages.size());
    for (qsizetype p = 0; p < after.pages.size(); ++p) {
        QStringList t1, t2;
        // Stripes come from the builder's print hook, which the file does not carry.
        for (const auto& it : before.pages[p].items)
            if (!it.text.isEmpty())
                t1 << it.text;
        for (const auto& it : after.pages[p].items)
            if (!it.text.isEmpty())
                t2 << it.text;
        EXPECT_EQ(t1, t2);
    }
}

TEST(ReportFile, NamesNeverLeaveTheReportFolder)
{
    for (const char* name : {"../x", "a/b", "a\\b", "..", ""}) {
        QString file;
        EXPECT_FALSE(TfrxProject::GetReportFileName(QLatin1String(name), file)) << name;
        EXPECT_TRUE(file.isEmpty()) << name;
    }
    TfrxProject p;
    EXPECT_THROW(p.SelectReport(QStringLiteral("../../etc/passwd")), EReportError);
}

TEST(ReportProject, VariablesAreDataAndObjectsAreSetByName)
{
    TfrxDataReport r;
    MemoryDataSource one;
    one.addField({QStringLiteral("X")});
    one.addRow({Variant(1)});
    r.SetReportDataSet(QStringLiteral("ds"), &one);
    r.DataBand()->DataSetName = QStringLiteral("ds");
    auto* m = new MemoView(r.DataBand());
    m->setObjectName(QStringLiteral("memV"));
    m->Text = QStringLiteral("<[v]>");
    m->Width = 100;
    m->Height = 5;
    r.SetVariables(QStringLiteral("v"), Variant(QStringLiteral("[TotalPages#] + 'x'")));
    ASSERT_TRUE(r.PrepareReport());
    QStringList texts;
    for (const auto& it : r.PreparedPages().pages.first().items)
        texts << it.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("<[TotalPages#] + 'x'>"))) << texts.join(u'|').toStdString();

    EXPECT_TRUE(r.SetComponentProp(QStringLiteral("memV"), QStringLiteral("Visible"), false));
    EXPECT_FALSE(r.SetComponentProp(QStringLiteral("nope"), QStringLiteral("Visible"), false));
    EXPECT_FALSE(r.SetComponentProp(QStringLiteral("memV"), QStringLiteral("NoSuchProperty"), 1));
    ASSERT_TRUE(r.PrepareReport());
    for (const auto& it : r.PreparedPages().pages.first().items)
        EXPECT_NE(it.text, QStringLiteral("<[TotalPages#] + 'x'>"));
    EXPECT_THROW(r.FindBand(QStringLiteral("Nada")), EReportError);
    try {
        r.FindBand(QStringLiteral("Nada"));
    } catch (const EReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Band Nada not found."));
    }
}

TEST(ReportProject, StringListReportPrintsEveryLine)
{
    TfrxStringListReport r;
    QStringList lines;
    for (int i = 0; i < 150; ++i)
        lines << QStringLiteral("Linha número %1").arg(i + 1);
    r.SetLines(lines);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("l.txt"));
    ASSERT_TRUE(r.SaveAs(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Linha número 1\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Linha número 150\r\n")));
    const int pages = int(r.PreparedPages().pages.size());
    EXPECT_GT(pages, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("%1 de %1").arg(pages)));
}

TEST(ReportProject, LabelTextsPrintAsTheyStand)
{
    Built b(false);
    // A filter description holding brackets, as a customer's name may.
    b.builder.Project()->SetLabelText(QStringLiteral("txtReportTitle"), QStringLiteral("Cliente [ACME] 1/0"));
    ASSERT_TRUE(b.builder.Project()->PrepareReport());
    QStringList texts;
    for (const auto& it : b.builder.Project()->PreparedPages().pages.first().items)
        texts << it.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Cliente [ACME] 1/0")));
}

TEST(ReportPreview, ARepeatedPreviewReusesItsFormAndPagesThrough)
{
    Built b(true);
    QWidget host;
    host.resize(700, 800);
    b.builder.SetPreviewControl(&host);
    b.builder.Preview();
    ReportPreview* first = b.builder.Project()->PreviewForm();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parentWidget(), &host);
    EXPECT_EQ(first->pageCaption(), QStringLiteral("Página 1 de 3"));
    first->setPageIndex(5); // beyond the end: the last page
    EXPECT_EQ(first->pageIndex(), 2);
    b.builder.Preview();
    EXPECT_EQ(b.builder.Project()->PreviewForm(), first);
    EXPECT_EQ(first->pageCaption(), QStringLiteral("Página 1 de 3"));
    host.show();
    lorvane::ui::testing::SaveScreenshot(&host, QStringLiteral("report_preview"));
}

TEST(ReportPreview, InAnMdiFrameThePreviewIsAMaximisedChildWindow)
{
    Built b(true);
    QMainWindow frame;
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    frame.resize(900, 700);
    frame.show();
    b.builder.SetPreviewControl(&frame);
    b.builder.Preview();
    QPointer<ReportPreview> preview = b.builder.Project()->PreviewForm();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(area->subWindowList().size(), 1);
    QMdiSubWindow* sub = area->subWindowList().first();
    EXPECT_EQ(sub->widget(), preview.data());
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(preview->pageCaption(), QStringLiteral("Página 1 de 3"));
    // Again: the same child window shows the pages.
    b.builder.Preview();
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(b.builder.Project()->PreviewForm(), preview.data());
    lorvane::ui::testing::SaveScreenshot(&frame, QStringLiteral("report_preview_mdi"));
    // Closing the child window frees the preview; the next preview makes a new one.
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
    b.builder.Preview();
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_NE(b.builder.Project()->PreviewForm(), nullptr);
}
