#pragma once

#include "ui/reports/prepared_report.h"

#include <QObject>

#include <functional>

namespace lorvane::ui::reports {

// An export filter a project keeps for its preview's "save" and for the
// program: it writes the prepared pages in its format to FileName, or,
// without one, to a file named after the report in DefaultPath.
class TfrxExportFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString DefaultPath;
    QString FileName;
    bool OpenAfterExport = false;
    // False when the file cannot be written; the file written stays in
    // LastFile. An exported file is opened afterwards when asked.
    bool Export(const PreparedReport& AReport);
    QString LastFile() const { return fLastFile; }
    // Writes the pages to that file, nothing more.
    virtual bool ExportTo(const PreparedReport& AReport, const QString& AFileName) = 0;
    // The extension of the format, without the dot.
    virtual QString DefaultExt() const = 0;
    // How an exported file is opened: with the desktop's program for its
    // type unless replaced (tests).
    static std::function<void(const QString&)>& OpenFile();

private:
    QString fLastFile;
};

class TfrxPDFExport : public TfrxExportFilter {
    Q_OBJECT
public:
    using TfrxExportFilter::TfrxExportFilter;
    QString Author;
    QString Subject;
    QString DefaultExt() const override { return QStringLiteral("pdf"); }
    bool ExportTo(const PreparedReport& AReport, const QString& AFileName) override;
};

class TfrxHTMLExport : public TfrxExportFilter {
    Q_OBJECT
public:
    using TfrxExportFilter::TfrxExportFilter;
    QString DefaultExt() const override { return QStringLiteral("html"); }
    bool ExportTo(const PreparedReport& AReport, const QString& AFileName) override;
};

class TfrxXLSExport : public TfrxExportFilter {
    Q_OBJECT
public:
    using TfrxExportFilter::TfrxExportFilter;
    QString DefaultExt() const override { return QStringLiteral("xls"); }
    bool ExportTo(const PreparedReport& AReport, const QString& AFileName) override;
};

// The pages as a file for a dot-matrix printer: the text of each page in
// columns, with the printer model's control codes (reset, bold) and, when
// PageBreaks is set, a form feed after every page; without it the pages run
// on as on continuous paper. Copied to the printer's queue as it stands
// (lp -o raw).
class TfrxDotMatrixExport : public TfrxExportFilter {
    Q_OBJECT
public:
    using TfrxExportFilter::TfrxExportFilter;
    // The model: 0 text only, 1 Epson ESC/P, 2 Epson ESC/P condensed,
    // 3 HP PCL; any other number counts as 1.
    int PrinterType = 1;
    bool PageBreaks = false;
    // PrinterType and PageBreaks from section "DMP" of the ini file
    // (defaults 1 and false).
    void LoadSettings(const QString& AIniFileName);
    QString DefaultExt() const override { return QStringLiteral("prn"); }
    bool ExportTo(const PreparedReport& AReport, const QString& AFileName) override;
};

// Sends the pages by e-mail: they go through ExportFilter (the PDF filter)
// into a file of their own in the program's temporary folder, which the
// e-mail form then offers as the attachment of a new message.
class TfrxMailExport : public TfrxExportFilter {
    Q_OBJECT
public:
    using TfrxExportFilter::TfrxExportFilter;
    TfrxExportFilter* ExportFilter = nullptr;
    QString Subject;
    QString Addresses;
    QString DefaultExt() const override { return ExportFilter ? ExportFilter->DefaultExt() : QStringLiteral("pdf"); }
    // How the message is completed and sent: the e-mail form unless
    // replaced (tests). True when it was sent.
    static std::function<bool(const QString& ASubject, const QString& AAddresses, const QString& AAttachment)>& Send();
    bool ExportTo(const PreparedReport& AReport, const QString& AFileName) override;
};

// The bytes a dot-matrix printer of that model gets for the pages.
QByteArray ExportDotMatrix(const PreparedReport& AReport, int APrinterType, bool APageBreaks);

} // namespace lorvane::ui::reports
