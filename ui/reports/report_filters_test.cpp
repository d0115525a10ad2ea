// The project's export filters as a user meets them: where files go, what a
// PDF says about itself, who may read an exported file, what a dot-matrix
// printer gets, what the e-mail carries.

#include "ui/reports/frx_project.h"

#include "core/util/app_exec.h"
#include "core/util/dialog_service.h"
#include "ui/reports/report_export.h"
#include "ui/reports/report_filters.h"
#include "ui/reports/test_customer_report.h"

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lorvane;
using namespace lorvane::ui::reports;
using lorvane::ui::reports::testing::CustomerReport;
using core::TAppExec;
using core::Variant;

namespace {

struct PdfFacts {
    QString author, subject, title, text;
};

PdfFacts ReadPdf(const QString& AFile)
{
    QPdfDocument doc;
    if (doc.load(AFile) != QPdfDocument::Error::None)
        return {QStringLiteral("<not a PDF>"), {}, {}, {}};
    PdfFacts facts{doc.metaData(QPdfDocument::MetaDataField::Author).toString(),
                   doc.metaData(QPdfDocument::MetaDataField::Subject).toString(),
                   doc.metaData(QPdfDocument::MetaDataField::Title).toString(), {}};
    for (int p = 0; p < doc.pageCount(); ++p)
        facts.text += doc.getAllText(p).text();
    return facts;
}

int ModeOf(const QString& AFile)
{
    struct stat st {};
    return ::stat(QFile::encodeName(AFile).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The program folder is a temporary one; the company is named; exported
// files are recorded instead of opened.
class ReportFiltersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TAppExec::SetProgramFile(dir.filePath(QStringLiteral("lorvane")));
        fCompany = std::exchange(TfrxProject::CompanyName, QStringLiteral("Ferragens Andrade Ltda"));
        fOpen = std::exchange(TfrxExportFilter::OpenFile(), [this](const QString& f) { opened << f; });
        fSend = TfrxMailExport::Send();
    }
    void TearDown() override
    {
        TfrxProject::CompanyName = fCompany;
        TfrxExportFilter::OpenFile() = fOpen;
        TfrxMailExport::Send() = fSend;
        TAppExec::ResetForTesting();
    }
    QString TempFolder() const { return dir.filePath(QStringLiteral("frx/temp")); }

    QTemporaryDir dir;
    QStringList opened;

private:
    QString fCompany;
    std::function<void(const QString&)> fOpen;
    std::function<bool(const QString&, const QString&, const QString&)> fSend;
};

TEST_F(ReportFiltersTest, EveryExportedPdfNamesTheCompanyAsAuthorAndTheReportAsSubject)
{
    CustomerReport r;
    ASSERT_TRUE(r.project.PrepareReport());
    core::TScriptedDialogService dialogs;
    core::ScopedDialogService scoped(&dialogs);
    const QString saved = dir.filePath(QStringLiteral("salvo.pdf")), chosen = dir.filePath(QStringLiteral("escolhido.pdf"));
    // The three roads to a PDF: the program's SaveAs, the project's PDF
    // filter, the preview's "save" button.
    struct Road {
        const char* what;
        std::function<bool()> run;
        QString file;
    };
    const Road roads[] = {
        {"SaveAs", [&] { return r.project.SaveAs(saved); }, saved},
        {"PDF filter", [&] { return r.project.PDFExport()->Export(r.project.PreparedPages()); },
         TempFolder() + QStringLiteral("/Clientes ativos.pdf")},
        {"preview",
         [&] {
             r.project.Preview();
             dialogs.AnswerFiles({chosen});
             return r.project.PreviewForm() && r.project.PreviewForm()->saveAs();
         },
         chosen},
    };
    for (const Road& road : roads) {
        ASSERT_TRUE(road.run()) << road.what;
        const PdfFacts pdf = ReadPdf(road.file);
        EXPECT_EQ(pdf.author, QStringLiteral("Ferragens Andrade Ltda")) << road.what;
        EXPECT_EQ(pdf.subject, QStringLiteral("Relatório")) << road.what;
        EXPECT_EQ(pdf.title, QStringLiteral("Clientes ativos")) << road.what;
        EXPECT_TRUE(pdf.text.contains(QStringLiteral("Cliente Bruno Sá"))) << road.what;
    }
    // The preview's dialog starts in the filters' folder.
    ASSERT_FALSE(dialogs.Requests().isEmpty());
    EXPECT_EQ(dialogs.Requests().last().file.initialDir, TempFolder());
    // It offers the dot-matrix printer's file too, written by the project's filter.
    EXPECT_TRUE(dialogs.Requests().last().file.filter.endsWith(QStringLiteral("|Impressora matricial|*.prn")));
    const QString prn = dir.filePath(QStringLiteral("matricial.prn"));
    dialogs.AnswerFiles({prn});
    ASSERT_TRUE(r.project.PreviewForm()->saveAs());
    QFile printed(prn);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_EQ(printed.readAll(), ExportDotMatrix(r.project.PreparedPages(), r.project.DMPExport()->PrinterType,
                                                 r.project.DMPExport()->PageBreaks));
    delete r.project.PreviewForm();
}

TEST_F(ReportFiltersTest, EveryFormatIsWrittenWithTheUsersFilePermissions)
{
    // The usual mask of a desktop session, put back whatever happens.
    struct Umask {
        mode_t before = ::umask(022);
        ~Umask() { ::umask(before); }
    } umask;
    CustomerReport r;
    for (const char* ext : {"pdf", "html", "txt", "rtf", "xls"}) {
        const QString file = dir.filePath(QStringLiteral("clientes.") + QLatin1String(ext));
        ASSERT_TRUE(r.project.SaveAs(file)) << ext;
        EXPECT_EQ(ModeOf(file), 0644) << ext;
    }
    r.project.DMPExport()->FileName = dir.filePath(QStringLiteral("clientes.prn"));
    ASSERT_TRUE(r.project.DMPExport()->Export(r.project.PreparedPages()));
    EXPECT_EQ(ModeOf(dir.filePath(QStringLiteral("clientes.prn"))), 0644);
}

TEST_F(ReportFiltersTest, FiltersWriteToTheReportTempFolderAndOpenWhatTheyWrote)
{
    CustomerReport r;
    ASSERT_TRUE(r.project.PrepareReport());
    struct Case {
        TfrxExportFilter* filter;
        const char* file;
        bool opens;
    };
    const Case cases[] = {
        {r.project.PDFExport(), "Clientes ativos.pdf", true},
        {r.project.HTMLExport(), "Clientes ativos.html", true},
        {r.project.XLSExport(), "Clientes ativos.xls", true},
        {r.project.DMPExport(), "Clientes ativos.prn", false},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(c.filter->DefaultPath, TempFolder()) << c.file;
        ASSERT_TRUE(c.filter->Export(r.project.PreparedPages())) << c.file;
        const QString file = TempFolder() + QLatin1Char('/') + QLatin1String(c.file);
        EXPECT_EQ(c.filter->LastFile(), file);
        EXPECT_TRUE(QFile::exists(file)) << c.file;
        EXPECT_EQ(opened, c.opens ? QStringList{file} : QStringList{}) << c.file;
    }
    EXPECT_EQ(r.project.MailExport()->DefaultPath, TempFolder());
    EXPECT_EQ(r.project.MailExport()->ExportFilter, r.project.PDFExport());
}

TEST_F(ReportFiltersTest, DotMatrixSettingsComeFromSectionDmpOfFsprojIni)
{
    struct Case {
        const char* ini; // nullptr: no file
        int printerType;
        bool pageBreaks;
    };
    const Case cases[] = {
        {nullptr, 1, false},
        {"[Geral]\nPrinterType=3\n", 1, false},
        {"[DMP]\nPrinterType=3\nPageBreaks=1\n", 3, true},
        {"[dmp]\nprintertype= 0\npagebreaks=True\n", 0, true},
        {"[DMP]\nPrinterType=Epson\nPageBreaks=0\n", 1, false},
    };
    const QString ini = dir.filePath(QStringLiteral("fsproj.ini"));
    for (const Case& c : cases) {
        QFile::remove(ini);
        if (c.ini) {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.ini);
        }
        TfrxProject project;
        EXPECT_EQ(project.DMPExport()->PrinterType, c.printerType) << (c.ini ? c.ini : "no file");
        EXPECT_EQ(project.DMPExport()->PageBreaks, c.pageBreaks) << (c.ini ? c.ini : "no file");
    }
}

TEST(DotMatrixExport, PagesCarryTheModelsControlCodesAndPageBreaksAsSet)
{
    // Two pages: a bold heading with the page number to its right, then a line.
    PreparedReport report;
    for (int p = 1; p <= 2; ++p) {
        PreparedPage page;
        PreparedItem heading;
        heading.rect = QRectF(0, 10, 40, 5);
        heading.text = QStringLiteral("Relatório");
        heading.font.setBold(true);
        PreparedItem number = heading;
        number.rect = QRectF(100, 10, 40, 5);
        number.text = QStringLiteral("Página %1").arg(p);
        number.font.setBold(false);
        page.items = {heading, number};
        report.pages.append(page);
    }
    const auto page = [](const QByteArray& on, const QByteArray& off, int p) {
        return on + "Relat\xF3rio" + off + QByteArray(41, ' ') + "P\xE1gina " + QByteArray::number(p) + "\r\n";
    };
    struct Case {
        int printerType;
        bool pageBreaks;
        QByteArray expected;
    };
    const QByteArray escBoldOn("\x1b" "E"), escBoldOff("\x1b" "F");
    const Case cases[] = {
        {0, false, page({}, {}, 1) + page({}, {}, 2)},
        {0, true, page({}, {}, 1) + '\f' + page({}, {}, 2) + '\f'},
        {1, true, "\x1b@" + page(escBoldOn, escBoldOff, 1) + '\f' + page(escBoldOn, escBoldOff, 2) + '\f'},
        {2, false, "\x1b@\x0f" + page(escBoldOn, escBoldOff, 1) + page(escBoldOn, escBoldOff, 2)},
        {3, false, "\x1b" "E" + page("\x1b(s3B", "\x1b(s0B", 1) + page("\x1b(s3B", "\x1b(s0B", 2)},
        {9, false, "\x1b@" + page(escBoldOn, escBoldOff, 1) + page(escBoldOn, escBoldOff, 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportDotMatrix(report, c.printerType, c.pageBreaks), c.expected)
            << c.printerType << " " << c.pageBreaks;
}

TEST_F(ReportFiltersTest, TheMailFilterAttachesTheReportAsPdfAndKeepsNoCopy)
{
    CustomerReport r;
    ASSERT_TRUE(r.project.PrepareReport());
    QString subject, addresses, attachment;
    PdfFacts pdf;
    bool answer = true;
    TfrxMailExport::Send() = [&](const QString& s, const QString& a, const QString& file) {
        subject = s;
        addresses = a;
        attachment = file;
        pdf = ReadPdf(file);
        return answer;
    };
    TfrxMailExport* mail = r.project.MailExport();
    mail->Addresses = QStringLiteral("ana@exemplo.com.br");
    for (const bool sent : {true, false}) {
        answer = sent;
        EXPECT_EQ(mail->Export(r.project.PreparedPages()), sent);
        EXPECT_EQ(subject, QStringLiteral("Clientes ativos"));
        EXPECT_EQ(addresses, QStringLiteral("ana@exemplo.com.br"));
        EXPECT_TRUE(attachment.startsWith(TempFolder())) << qPrintable(attachment);
        EXPECT_TRUE(attachment.endsWith(QStringLiteral(".pdf"))) << qPrintable(attachment);
        EXPECT_EQ(pdf.author, QStringLiteral("Ferragens Andrade Ltda"));
        EXPECT_TRUE(pdf.text.contains(QStringLiteral("Cliente Ana Lima")));
        EXPECT_FALSE(QFile::exists(attachment));
        // Mailing opens nothing on this machine.
        EXPECT_TRUE(opened.isEmpty());
    }
}

} // namespace
