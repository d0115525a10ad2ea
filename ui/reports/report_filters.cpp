#include "ui/reports/report_filters.h"

#include "core/util/ini_file.h"
#include "core/util/win1252.h"
#include "ui/mail/email_message.h"
#include "ui/reports/report_export.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <iterator>

namespace lorvane::ui::reports {

namespace {

bool writeFile(const QString& fileName, const QByteArray& data)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    return file.commit();
}

// The control codes of the dot-matrix models, by PrinterType.
struct DotMatrixModel {
    QByteArray reset;
    QByteArray boldOn;
    QByteArray boldOff;
};
const DotMatrixModel kDotMatrixModels[] = {
    /* 0 text only              */ {{}, {}, {}},
    /* 1 Epson ESC/P            */ {"\x1b@", "\x1b" "E", "\x1b" "F"},
    /* 2 Epson ESC/P, condensed */ {"\x1b@\x0f", "\x1b" "E", "\x1b" "F"},
    /* 3 HP PCL                 */ {"\x1b" "E", "\x1b(s3B", "\x1b(s0B"},
};

} // namespace

std::function<void(const QString&)>& TfrxExportFilter::OpenFile()
{
    static std::function<void(const QString&)> open = [](const QString& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    };
    return open;
}

bool TfrxExportFilter::Export(const PreparedReport& AReport)
{
    QString target = FileName;
    if (target.isEmpty()) {
        // A name from the report's title; a folder separator in it would name a folder.
        QString name = AReport.title.trimmed();
        name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
        if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
            name = QStringLiteral("relatorio");
        QDir().mkpath(DefaultPath);
        target = QDir(DefaultPath).filePath(name + QLatin1Char('.') + DefaultExt());
    }
    fLastFile.clear();
    if (!ExportTo(AReport, target))
        return false;
    fLastFile = target;
    if (OpenAfterExport && OpenFile())
        OpenFile()(target);
    return true;
}

bool TfrxPDFExport::ExportTo(const PreparedReport& AReport, const QString& AFileName)
{
    return ExportPdf(AReport, AFileName, Author, Subject);
}

bool TfrxHTMLExport::ExportTo(const PreparedReport& AReport, const QString& AFileName)
{
    return ExportReport(AReport, AFileName, ExportFormat::Html);
}

bool TfrxXLSExport::ExportTo(const PreparedReport& AReport, const QString& AFileName)
{
    return ExportReport(AReport, AFileName, ExportFormat::Xls);
}

void TfrxDotMatrixExport::LoadSettings(const QString& AIniFileName)
{
    const core::IniFile ini(AIniFileName);
    bool ok = false;
    const int type = ini.readString(QStringLiteral("DMP"), QStringLiteral("PrinterType")).trimmed().toInt(&ok);
    PrinterType = ok ? type : 1;
    const QString breaks = ini.readString(QStringLiteral("DMP"), QStringLiteral("PageBreaks")).trimmed();
    PageBreaks = breaks == u"1" || breaks.compare(u"true", Qt::CaseInsensitive) == 0;
}

bool TfrxDotMatrixExport::ExportTo(const PreparedReport& AReport, const QString& AFileName)
{
    return writeFile(AFileName, ExportDotMatrix(AReport, PrinterType, PageBreaks));
}

QByteArray ExportDotMatrix(const PreparedReport& AReport, int APrinterType, bool APageBreaks)
{
    const int models = int(std::size(kDotMatrixModels));
    const DotMatrixModel& model = kDotMatrixModels[APrinterType >= 0 && APrinterType < models ? APrinterType : 1];
    // The printers' own character set is Windows-1252 through their
    // drivers' text mode; what it lacks prints as "?".
    QByteArray out = model.reset;
    for (const PreparedPage& page : AReport.pages) {
        for (const auto& runs : PageTextLines(page)) {
            int column = 0;
            for (const TextRun& r : runs) {
                out += QByteArray(r.column - column, ' ');
                const QByteArray text = core::ToWin1252(r.text);
                out += r.bold ? model.boldOn + text + model.boldOff : text;
                column = r.column + int(r.text.size());
            }
            out += "\r\n";
        }
        if (APageBreaks)
            out += '\f';
    }
    return out;
}

std::function<bool(const QString&, const QString&, const QString&)>& TfrxMailExport::Send()
{
    static std::function<bool(const QString&, const QString&, const QString&)> send =
        [](const QString& subject, const QString& addresses, const QString& attachment) {
            TEMail mail;
            mail.Subject = subject;
            // A line the user may change: a message is never sent without text.
            mail.SetBodyStr(QStringLiteral("Segue em anexo o relatório \"%1\".").arg(subject));
            mail.AddAttachment(attachment);
            return mail.SendTo(addresses);
        };
    return send;
}

bool TfrxMailExport::ExportTo(const PreparedReport& AReport, const QString& AFileName)
{
    if (!ExportFilter || !ExportFilter->ExportTo(AReport, AFileName))
        return false;
    const bool sent = Send()(Subject.isEmpty() ? AReport.title : Subject, Addresses, AFileName);
    // The attachment was read into the message: the file is not kept.
    QFile::remove(AFileName);
    return sent;
}

} // namespace lorvane::ui::reports
