#include "ui/reports/pdf_document_info.h"

#include <QDateTime>
#include <QRegularExpression>

namespace lorvane::ui::reports {

namespace {

// A text string in UTF-16 with its byte-order mark, written in hex so that
// no character of the text needs escaping.
QByteArray pdfText(const QString& text)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

} // namespace

bool AppendPdfDocumentInfo(QByteArray& pdf, const PdfDocumentInfo& info)
{
    // The last cross-reference section and the trailer before it tell where
    // the update goes on from.
    const qsizetype startXref = pdf.lastIndexOf("startxref");
    const qsizetype trailer = startXref < 0 ? -1 : pdf.lastIndexOf("trailer", startXref);
    if (trailer < 0)
        return false;
    const QString tail = QString::fromLatin1(pdf.mid(trailer, pdf.size() - trailer));
    static const QRegularExpression sizeRx(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootRx(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression prevRx(QStringLiteral("startxref\\s+(\\d+)"));
    const auto size = sizeRx.match(tail), root = rootRx.match(tail), prev = prevRx.match(tail);
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        return false;
    const qint64 object = size.captured(1).toLongLong();

    QByteArray update;
    if (!pdf.endsWith('\n'))
        update += '\n';
    const qint64 objectOffset = pdf.size() + update.size();
    update += QByteArray::number(object) + " 0 obj\n<<\n";
    const auto entry = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            update += QByteArray("/") + key + ' ' + pdfText(value) + '\n';
    };
    entry("Title", info.title);
    entry("Author", info.author);
    entry("Subject", info.subject);
    entry("Creator", info.creator);
    entry("Producer", QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    update += "/CreationDate (D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
              + "Z)\n>>\nendobj\n";
    const qint64 xrefOffset = pdf.size() + update.size();
    update += "xref\n" + QByteArray::number(object) + " 1\n"
              + QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Info " + QByteArray::number(object)
              + " 0 R\n/Root " + root.captured(1).toLatin1() + "\n/Prev " + prev.captured(1).toLatin1()
              + "\n>>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    pdf += update;
    return true;
}

} // namespace lorvane::ui::reports
