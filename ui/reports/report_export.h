#pragma once

#include "ui/reports/prepared_report.h"

class QPrinter;

namespace lorvane::ui::reports {

enum class ExportFormat { Pdf, Html, Txt, Rtf, Xls };

// The format a file name asks for by its extension, letter case ignored:
// .pdf, .html, .txt, .rtf, .xls. False for any other.
bool ExportFormatFromFileName(const QString& fileName, ExportFormat& format);

// Writes the pages; the file appears whole or not at all. False when it
// cannot be written.
bool ExportReport(const PreparedReport& report, const QString& fileName, ExportFormat format);

QByteArray ExportText(const PreparedReport& report);
QByteArray ExportHtml(const PreparedReport& report);
QByteArray ExportRtf(const PreparedReport& report);
QByteArray ExportSpreadsheet(const PreparedReport& report);

// Each page on its own sheet of the printer; false when the printer cannot start.
bool PrintReport(const PreparedReport& report, QPrinter& printer);

// A page as a picture at the given resolution (white paper).
QImage RenderPageImage(const PreparedPage& page, double dpi);

} // namespace lorvane::ui::reports
