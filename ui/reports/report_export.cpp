#include "ui/reports/report_export.h"

#include "ui/reports/pdf_document_info.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QDir>

#include <cmath>

namespace lorvane::ui::reports {

namespace {

QPageLayout pageLayout(const PreparedPage& page)
{
    const bool landscape = page.width > page.height;
    const QSizeF portrait(std::min(page.width, page.height), std::max(page.width, page.height));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool paintPages(const PreparedReport& report, QPagedPaintDevice& device, double dpi)
{
    if (report.pages.isEmpty())
        return false;
    device.setPageLayout(pageLayout(report.pages.first()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double d = dpi / 25.4;
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            device.setPageLayout(pageLayout(report.pages[i]));
            device.newPage();
        }
        RenderPage(painter, report.pages[i], d);
    }
    return painter.end();
}

QString htmlEscape(const QString& s)
{
    return s.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString num(double v)
{
    return QString::number(v, 'f', 2);
}

QString xmlEscape(const QString& s)
{
    QString out = s.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
    return out;
}

// Plain RTF: characters beyond 7 bits as Unicode escapes.
QString rtfEscape(const QString& s)
{
    QString out;
    for (const QChar c : s) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += QLatin1Char('\\') + c;
        else if (c == u'\n')
            out += QStringLiteral("\\line ");
        else if (c.unicode() > 127)
            out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        else
            out += c;
    }
    return out;
}

} // namespace

bool ExportFormatFromFileName(const QString& fileName, ExportFormat& format)
{
    static const QHash<QString, ExportFormat> byExt{
        {QStringLiteral("pdf"), ExportFormat::Pdf},  {QStringLiteral("html"), ExportFormat::Html},
        {QStringLiteral("txt"), ExportFormat::Txt},  {QStringLiteral("rtf"), ExportFormat::Rtf},
        {QStringLiteral("xls"), ExportFormat::Xls}};
    const auto it = byExt.find(QFileInfo(fileName).suffix().toLower());
    if (it == byExt.end())
        return false;
    format = *it;
    return true;
}

QList<QList<TextRun>> PageTextLines(const PreparedPage& page)
{
    // Two millimetres to a character column keeps columns apart at 8 points.
    constexpr double kMmPerChar = 2.0;
    QList<QList<TextRun>> lines;
    for (const auto& row : PageRows(page)) {
        QList<TextRun> line;
        int end = 0; // the column after the text so far
        for (const TextCell& c : row) {
            QString text = c.text;
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            int col = int(std::lround(c.left / kMmPerChar));
            const int width = std::max(1, int(c.width / kMmPerChar));
            if (c.alignment & Qt::AlignRight)
                col = std::max(col, col + width - int(text.size()));
            // Cells never run into each other: one blank at least between them.
            if (!line.isEmpty())
                col = std::max(col, end + 1);
            line.append({text, c.bold, col});
            end = col + int(text.size());
        }
        lines.append(line);
    }
    return lines;
}

QByteArray ExportText(const PreparedReport& report)
{
    QString out;
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        if (p > 0)
            out += QLatin1Char('\f');
        for (const auto& runs : PageTextLines(report.pages[p])) {
            QString line;
            for (const TextRun& r : runs)
                line += QString(r.column - line.size(), QLatin1Char(' ')) + r.text;
            out += line + QStringLiteral("\r\n");
        }
    }
    return out.toUtf8();
}

QByteArray ExportHtml(const PreparedReport& report)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>%1</title>\n"
                                 "<style>body{background:#888}.page{position:relative;background:#fff;margin:8mm auto;"
                                 "overflow:hidden}.t{position:absolute;overflow:hidden;box-sizing:border-box}"
                                 ".l{position:absolute;border-top:0.2mm solid #000}</style></head><body>\n")
                      .arg(htmlEscape(report.title));
    for (const PreparedPage& page : report.pages) {
        out += QStringLiteral("<div class=\"page\" style=\"width:%1mm;height:%2mm\">\n").arg(num(page.width), num(page.height));
        for (const PreparedItem& it : page.items) {
            if (it.kind == PreparedItem::Kind::Line) {
                if (std::abs(it.line.dy()) < 0.01)
                    out += QStringLiteral("<div class=\"l\" style=\"left:%1mm;top:%2mm;width:%3mm\"></div>\n")
                               .arg(num(std::min(it.line.x1(), it.line.x2())), num(it.line.y1()), num(std::abs(it.line.dx())));
                continue;
            }
            if (it.kind != PreparedItem::Kind::Text)
                continue;
            QString style = QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;font:%5%6pt '%7';padding:0 %8mm;")
                                .arg(num(it.rect.left()), num(it.rect.top()), num(it.rect.width()), num(it.rect.height()),
                                     it.font.bold() ? QStringLiteral("bold ") : QString())
                                .arg(it.font.pointSizeF())
                                .arg(it.font.family(), num(it.gapX));
            if (it.alignment & Qt::AlignRight)
                style += QStringLiteral("text-align:right;");
            else if (it.alignment & Qt::AlignHCenter)
                style += QStringLiteral("text-align:center;");
            if (!it.wordWrap)
                style += QStringLiteral("white-space:nowrap;");
            if (it.fill.isValid() && it.fill.alpha() > 0)
                style += QStringLiteral("background:%1;").arg(it.fill.name());
            out += QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n").arg(style, htmlEscape(it.text));
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body></html>\n");
    return out.toUtf8();
}

QByteArray ExportRtf(const PreparedReport& report)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs16\n");
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        if (p > 0)
            out += QStringLiteral("\\page\n");
        for (const auto& row : PageRows(report.pages[p])) {
            // A tab stop at each cell's left edge, in twips (56.7 to the millimetre).
            out += QStringLiteral("\\pard");
            for (const TextCell& c : row)
                if (c.left > 0.5)
                    out += QStringLiteral("\\tx%1").arg(int(c.left * 56.7));
            out += QLatin1Char(' ');
            bool first = true;
            for (const TextCell& c : row) {
                if (!first || c.left > 0.5)
                    out += QStringLiteral("\\tab ");
                first = false;
                out += c.bold ? QStringLiteral("{\\b %1}").arg(rtfEscape(c.text)) : rtfEscape(c.text);
            }
            out += QStringLiteral("\\par\n");
        }
    }
    out += QStringLiteral("}\n");
    return out.toUtf8();
}

QByteArray ExportSpreadsheet(const PreparedReport& report)
{
    QString out = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
        "<Styles><Style ss:ID=\"b\"><Font ss:Bold=\"1\"/></Style></Styles>\n"
        "<Worksheet ss:Name=\"%1\"><Table>\n")
                      .arg(xmlEscape(report.title.isEmpty() ? QStringLiteral("Relatório") : report.title.left(31)));
    // Cells go to the column of their left edge among all distinct edges.
    QList<double> edges;
    QList<QList<TextCell>> rows;
    for (const PreparedPage& page : report.pages)
        rows += PageRows(page);
    for (const auto& row : rows)
        for (const TextCell& c : row)
            if (std::none_of(edges.begin(), edges.end(), [&](double e) { return std::abs(e - c.left) < 1.0; }))
                edges.append(c.left);
    std::sort(edges.begin(), edges.end());
    for (const auto& row : rows) {
        out += QStringLiteral("<Row>");
        int next = 1;
        for (const TextCell& c : row) {
            int col = 1;
            for (int i = 0; i < edges.size(); ++i)
                if (std::abs(edges[i] - c.left) < 1.0)
                    col = i + 1;
            col = std::max(col, next);
            out += QStringLiteral("<Cell ss:Index=\"%1\"%2><Data ss:Type=\"String\">%3</Data></Cell>")
                       .arg(col)
                       .arg(c.bold ? QStringLiteral(" ss:StyleID=\"b\"") : QString(), xmlEscape(c.text));
            next = col + 1;
        }
        out += QStringLiteral("</Row>\n");
    }
    out += QStringLiteral("</Table></Worksheet>\n</Workbook>\n");
    return out.toUtf8();
}

bool ExportReport(const PreparedReport& report, const QString& fileName, ExportFormat format)
{
    if (format == ExportFormat::Pdf)
        return ExportPdf(report, fileName, report.author, kReportPdfSubject);
    QByteArray data;
    switch (format) {
    case ExportFormat::Html: data = ExportHtml(report); break;
    case ExportFormat::Txt: data = ExportText(report); break;
    case ExportFormat::Rtf: data = ExportRtf(report); break;
    case ExportFormat::Xls: data = ExportSpreadsheet(report); break;
    case ExportFormat::Pdf: break;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}

bool ExportPdf(const PreparedReport& report, const QString& fileName, const QString& author, const QString& subject)
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        if (!paintPages(report, writer, 300))
            return false;
    }
    if (!AppendPdfDocumentInfo(pdf, {report.title, author, subject, QStringLiteral("Lorvane")}))
        return false;
    // Like every other format: whole or not at all, and with the
    // permissions of any new file of the user.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return false;
    return file.commit();
}

bool PrintReport(const PreparedReport& report, QPrinter& printer)
{
    printer.setFullPage(true);
    return paintPages(report, printer, printer.resolution());
}

QImage RenderPageImage(const PreparedPage& page, double dpi)
{
    const double d = dpi / 25.4;
    QImage img(QSize(int(page.width * d), int(page.height * d)), QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    RenderPage(p, page, d);
    p.end();
    return img;
}

} // namespace lorvane::ui::reports
