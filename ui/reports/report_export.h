#pragma once

#include "ui/reports/prepared_report.h"

class QPrinter;

namespace lorvane::ui::reports {

enum class ExportFormat { Pdf, Html, Txt, Rtf, Xls };

// The format a file name asks for by its extension, letter case ignored:
// .pdf, .html, .txt, .rtf, .xls. False for any other.
bool ExportFormatFromFileName(const QString& fileName, ExportFormat& format);

// Writes the pages (a PDF with the report's author and the subject
// kReportPdfSubject); the file appears whole or not at all. False when it
// cannot be written.
bool ExportReport(const PreparedReport& report, const QString& fileName, ExportFormat format);

// The subject of every exported PDF.
inline const QString kReportPdfSubject = QStringLiteral("Relatório");

// A PDF whose document information names the author and the subject; the
// file appears whole or not at all.
bool ExportPdf(const PreparedReport& report, const QString& fileName, const QString& author, const QString& subject);

// A page's text as fixed-pitch lines for the text and dot-matrix writers:
// each cell starts at the column of its left edge (right-aligned ones end at
// their right edge), one blank at least after the cell before it.
struct TextRun {
    QString text;
    bool bold;
    int column;
};
QList<QList<TextRun>> PageTextLines(const PreparedPage& page);

QByteArray ExportText(const PreparedReport& report);
QByteArray ExportHtml(const PreparedReport& report);
QByteArray ExportRtf(const PreparedReport& report);
QByteArray ExportSpreadsheet(const PreparedReport& report);

// Each page on its own sheet of the printer; false when the printer cannot start.
bool PrintReport(const PreparedReport& report, QPrinter& printer);

// A page as a picture at the given resolution (white paper).
QImage RenderPageImage(const PreparedPage& page, double dpi);

} // namespace lorvane::ui::reports
