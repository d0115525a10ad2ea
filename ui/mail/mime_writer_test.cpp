#include "ui/mail/mime_writer.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QTimeZone>

using namespace lorvane::ui;

namespace {

QByteArray DecodeQuotedPrintable(const QByteArray& AText)
{
    QByteArray out;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i] == '=' && i + 2 < AText.size() && AText.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (AText[i] == '=') {
            out += char(AText.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += AText[i];
        }
    }
    return out;
}

} // namespace

TEST(MimeWriter, QuotedPrintableKeepsLinesShortAndDecodesBack)
{
    const QStringList texts{
        QString(500, QChar(0x00E7)),
        QStringLiteral("a = b\tfim  \r\n.ponto\r\n\r\n") + QString(200, QLatin1Char('x')),
        QString(75, QLatin1Char('y')) + QStringLiteral("=") + QString(80, QLatin1Char('z')),
        QStringLiteral("linha\nsó LF\rsó CR"),
    };
    for (const QString& text : texts) {
        const QByteArray encoded = mime::EncodeQuotedPrintable(text.toUtf8());
        for (const QByteArray& line : encoded.split('\n')) {
            EXPECT_LE(line.size(), 77) << line.constData(); // 76 plus the CR
            EXPECT_FALSE(line.endsWith(" \r") || line.endsWith("\t\r")) << "blank at the end of a line";
            EXPECT_FALSE(line.startsWith('.'));
            for (char c : line)
                EXPECT_TRUE((c >= 32 && c < 127) || c == '\r' || c == '\t');
        }
        EXPECT_EQ(DecodeQuotedPrintable(encoded), mime::ToCrLf(text.toUtf8()));
    }
}

TEST(MimeWriter, HeaderTextIsEncodedInWholeCharactersOnlyWhenNeeded)
{
    EXPECT_EQ(mime::EncodeHeaderText(QStringLiteral("Pedido 123")), QByteArray("Pedido 123"));
    const QString text = QStringLiteral("Relatório ") + QString(40, QChar(0x00E3)) + QStringLiteral(" 😀😀😀 fim");
    const QByteArray encoded = mime::EncodeHeaderText(text);
    QByteArray joined;
    for (QByteArray word : encoded.split('\n')) {
        word = word.trimmed();
        EXPECT_LE(word.size(), 75);
        ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString part = utf8(bytes);
        EXPECT_FALSE(part.isEmpty());
        EXPECT_FALSE(utf8.hasError()) << "a character split across words";
        joined += bytes;
    }
    EXPECT_EQ(QString::fromUtf8(joined), text);
    // Plain text that looks like an encoded word must not be read as one.
    EXPECT_TRUE(mime::EncodeHeaderText(QStringLiteral("=?x?=")).startsWith("=?UTF-8?B?"));
}

TEST(MimeWriter, DateIsInEnglishWithTheOffset)
{
    const QDateTime t(QDate(2026, 3, 5), QTime(7, 8, 9), QTimeZone(-3 * 3600));
    EXPECT_EQ(mime::FormatDate(t), QByteArray("Thu, 5 Mar 2026 07:08:09 -0300"));
    EXPECT_NE(mime::NewMessageId(QStringLiteral("example.com")), mime::NewMessageId(QStringLiteral("example.com")));
    EXPECT_TRUE(mime::NewMessageId(QStringLiteral("x>\r\ny")).endsWith("@lorvane.localdomain>"));
}
