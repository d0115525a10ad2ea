// The preview as a user drives it: printing through the print dialog,
// saving in each format, its keys, and where Qt's own dialogs keep their state.

#include "ui/reports/report_preview.h"

#include "core/util/dialog_service.h"
#include "ui/controls/test_widgets.h"
#include "ui/reports/report_export.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QPointer>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::ui::reports;

namespace {

// Three A4 pages, each saying which it is.
PreparedReport ThreePages()
{
    PreparedReport report;
    report.title = QStringLiteral("Vendas/2025");
    for (int i = 1; i <= 3; ++i) {
        PreparedPage page;
        page.width = 210;
        page.height = 297;
        PreparedItem text;
        text.kind = PreparedItem::Kind::Text;
        text.rect = QRectF(20, 20, 150, 10);
        text.text = QStringLiteral("Página do relatório %1 de 3").arg(i);
        page.items.append(text);
        report.pages.append(page);
    }
    return report;
}

QStringList PdfPages(const QString& AFile)
{
    QPdfDocument doc;
    if (doc.load(AFile) != QPdfDocument::Error::None)
        return {QStringLiteral("<not a PDF>")};
    QStringList pages;
    for (int p = 0; p < doc.pageCount(); ++p)
        pages << doc.getAllText(p).text().simplified();
    return pages;
}

class ReportPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        preview.setReport(ThreePages());
        preview.resize(700, 600);
    }
    // Shown and active, as a window of its own, so its keys work.
    void ShowActive(QWidget* AWindow)
    {
        AWindow->show();
        AWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(AWindow));
        preview.setFocus();
    }
    void Key(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &preview;
        QTest::keyClick(target, Qt::Key(AKey), AModifiers);
    }

    QTemporaryDir dir;
    core::TScriptedDialogService dialogs;
    core::ScopedDialogService scope{&dialogs};
    ReportPreview preview;
};

} // namespace

TEST_F(ReportPreviewTest, CtrlPPrintsThroughThePrintDialogToAPdfThatReadsBack)
{
    ShowActive(&preview);
    const QString file = dir.filePath(QStringLiteral("impresso.pdf"));
    // What the user picks in the print dialog: the PDF printer and its file.
    preview.printer().setOutputFormat(QPrinter::PdfFormat);
    preview.printer().setOutputFileName(file);

    dialogs.Answer(core::mrCancel);
    Key(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].kind, core::DialogRequest::Kind::Modal);
    EXPECT_EQ(dialogs.Requests()[0].formClass, QStringLiteral("QPrintDialog"));
    EXPECT_FALSE(QFile::exists(file)) << "cancelled: nothing printed";

    dialogs.Answer(core::mrOk);
    Key(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(dialogs.Requests().size(), 2);
    const QStringList pages = PdfPages(file);
    ASSERT_EQ(pages.size(), 3) << pages.join(u'|').toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Página do relatório %1 de 3").arg(i + 1))) << pages[i].toStdString();

    // A range chosen in the dialog prints those pages only; so does "current page".
    QFile::remove(file);
    QPrinter::PrintRange range = QPrinter::PageRange;
    dialogs.OnRequest = [&](const core::DialogRequest&) {
        preview.printer().setPrintRange(range);
        preview.printer().setFromTo(2, 3);
    };
    dialogs.Answer(core::mrOk);
    EXPECT_TRUE(preview.print());
    EXPECT_EQ(PdfPages(file).size(), 2);
    EXPECT_TRUE(PdfPages(file).value(0).contains(QStringLiteral("relatório 2 de 3")));
    preview.setPageIndex(2);
    range = QPrinter::CurrentPage;
    dialogs.Answer(core::mrOk);
    EXPECT_TRUE(preview.print());
    dialogs.OnRequest = nullptr;
    ASSERT_EQ(PdfPages(file).size(), 1);
    EXPECT_TRUE(PdfPages(file).value(0).contains(QStringLiteral("relatório 3 de 3")));
    EXPECT_TRUE(dialogs.MessageBoxTexts().isEmpty());
}

TEST_F(ReportPreviewTest, SavesInTheFormatTheFileNameAsksFor)
{
    struct Case {
        const char* name;  // as typed in the save dialog
        const char* saved; // the file written, empty for none
        QByteArray starts; // how the file begins ("" for no check)
        const char* contains;
    };
    const Case cases[] = {
        {"r.pdf", "r.pdf", "%PDF", nullptr},
        {"r.HTML", "r.HTML", {}, "relatório 2 de 3"},
        {"r.txt", "r.txt", {}, "relatório 3 de 3"},
        {"r.rtf", "r.rtf", "{\\rtf", nullptr},
        {"r.xls", "r.xls", "<?xml", "Workbook"},
        {"sem extensao", "sem extensao.pdf", "%PDF", nullptr},
        {"r.doc", "", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.ClearRequests();
        dialogs.AnswerFiles({dir.filePath(QString::fromUtf8(c.name))});
        const bool saved = preview.saveAs();
        ASSERT_FALSE(dialogs.Requests().isEmpty());
        const core::FileDialogRequest& asked = dialogs.Requests()[0].file;
        EXPECT_EQ(asked.kind, core::TFileDialogKind::fdSave);
        EXPECT_EQ(asked.fileName, QStringLiteral("Vendas-2025.pdf"));
        EXPECT_TRUE(asked.filter.contains(QStringLiteral("*.xls")));
        EXPECT_EQ(saved, *c.saved != 0);
        if (!*c.saved) {
            EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromUtf8(c.name))));
            ASSERT_EQ(dialogs.MessageBoxTexts().size(), 1);
            EXPECT_TRUE(dialogs.MessageBoxTexts()[0].contains(QStringLiteral("PDF, HTML, TXT, RTF ou XLS")));
            continue;
        }
        QFile f(dir.filePath(QString::fromUtf8(c.saved)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        EXPECT_TRUE(data.startsWith(c.starts)) << data.left(40).toStdString();
        if (c.contains) {
            EXPECT_TRUE(QString::fromUtf8(data).contains(QString::fromUtf8(c.contains)));
        }
        EXPECT_TRUE(dialogs.MessageBoxTexts().isEmpty());
    }
    // Cancelled: nothing asked beyond the dialog, nothing written.
    dialogs.ClearRequests();
    const int before = int(QDir(dir.path()).entryList(QDir::Files).size());
    EXPECT_FALSE(preview.saveAs());
    EXPECT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(int(QDir(dir.path()).entryList(QDir::Files).size()), before);
    // A folder that cannot be written to is said, not passed over.
    dialogs.ClearRequests();
    dialogs.AnswerFiles({dir.filePath(QStringLiteral("nao/existe/r.pdf"))});
    EXPECT_FALSE(preview.saveAs());
    ASSERT_EQ(dialogs.MessageBoxTexts().size(), 1);
    EXPECT_TRUE(dialogs.MessageBoxTexts()[0].startsWith(QStringLiteral("Não foi possível salvar o relatório")));
}

TEST_F(ReportPreviewTest, KeysPageZoomAndEscClosesThePreviewWindow)
{
    ShowActive(&preview);
    struct Step {
        int key;
        int page; // 0-based, after the key
    };
    for (const Step s : {Step{Qt::Key_PageDown, 1}, Step{Qt::Key_End, 2}, Step{Qt::Key_PageDown, 2},
                         Step{Qt::Key_PageUp, 1}, Step{Qt::Key_Home, 0}, Step{Qt::Key_PageUp, 0}}) {
        Key(s.key);
        EXPECT_EQ(preview.pageIndex(), s.page) << QKeySequence(s.key).toString().toStdString();
    }
    const double fitted = preview.zoom();
    Key(Qt::Key_Plus);
    EXPECT_NEAR(preview.zoom(), fitted * 1.25, 1e-9);
    Key(Qt::Key_Minus);
    Key(Qt::Key_Minus);
    EXPECT_NEAR(preview.zoom(), fitted / 1.25, 1e-9);
    // The buttons show the glyphs of the other forms, no bare text.
    const auto buttons = preview.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 8);
    for (QToolButton* b : buttons) {
        EXPECT_FALSE(b->icon().isNull()) << b->toolTip().toStdString();
        EXPECT_TRUE(b->text().isEmpty()) << b->text().toStdString();
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
    preview.setPageIndex(1);
    lorvane::ui::testing::SaveScreenshot(&preview, QStringLiteral("report_preview_toolbar"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(ReportPreviewTest, EscClosesTheDialogOrChildWindowAroundAnEmbeddedPreview)
{
    {
        QDialog host;
        auto* layout = new QVBoxLayout(&host);
        auto* inner = new ReportPreview(&host);
        layout->addWidget(inner);
        inner->setReport(ThreePages());
        host.resize(600, 500);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        inner->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        EXPECT_EQ(inner->pageIndex(), 1) << "the keys reach an embedded preview";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(host.isVisible());
        EXPECT_EQ(host.result(), QDialog::Rejected);
    }
    QMdiArea area;
    area.resize(800, 600);
    auto* child = new ReportPreview;
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setReport(ThreePages());
    QMdiSubWindow* sub = area.addSubWindow(child);
    area.show();
    sub->showMaximized();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    QPointer<ReportPreview> alive(child);
    child->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_TRUE(area.isVisible()) << "the frame stays";
}

// Qt's own dialogs remember their state in "QtProject.conf" of the user's
// settings; a test run keeps that, and every other setting, to itself.
TEST(TestSettings, StayOutOfTheSettingsOfTheUserRunningTheTests)
{
    const QString home = QDir::homePath() + QStringLiteral("/.config");
    const QString used = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_FALSE(used.startsWith(home)) << used.toStdString();
    {
        QFileDialog dialog;
        dialog.setDirectory(QDir::tempPath());
    }
    QSettings qtOwn(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_FALSE(qtOwn.fileName().startsWith(QDir::homePath())) << qtOwn.fileName().toStdString();
}
