#include "core/util/base64.h"

#include <gtest/gtest.h>

using namespace lorvane::core;

TEST(Base64Encoder, SharedEncoderWritesOneUnbrokenLine)
{
    const TBase64Encoder& shared = TBase64Encoder::Shared();
    EXPECT_EQ(&shared, &TBase64Encoder::Shared());

    struct Row { QByteArray bytes; const char* text; };
    const Row rows[] = {
        {QByteArray(), ""},
        {QByteArray("f"), "Zg=="},
        {QByteArray("fo"), "Zm8="},
        {QByteArray("foo"), "Zm9v"},
        {QByteArray("foobar"), "Zm9vYmFy"},
        {QByteArray("\xfb\xff\xbf", 3), "+/+/"}, // the standard alphabet, not the URL one
        {QByteArray("\0\0", 2), "AAA="},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(shared.Encode(r.bytes), QString::fromLatin1(r.text));
        EXPECT_EQ(shared.Decode(QString::fromLatin1(r.text)), r.bytes);
    }

    // Far beyond one line of 100 characters, still no line break.
    const QByteArray big(3000, '\x5a');
    const QString encoded = shared.Encode(big);
    EXPECT_EQ(encoded.size(), 4000);
    EXPECT_FALSE(encoded.contains('\n'));
    EXPECT_FALSE(encoded.contains('\r'));
    EXPECT_EQ(shared.Decode(encoded), big);
}

TEST(Base64Encoder, LinesAndLenientDecoding)
{
    const TBase64Encoder lines(4, "\r\n");
    EXPECT_EQ(lines.Encode("foobarX"), "Zm9v\r\nYmFy\r\nWA==");
    EXPECT_EQ(lines.Encode("foo"), "Zm9v");
    // Breaks and foreign characters are skipped when decoding.
    EXPECT_EQ(TBase64Encoder::Shared().Decode(u"Zm9v\r\nYm Fy\tWA=="), QByteArray("foobarX"));
    EXPECT_EQ(TBase64Encoder::Shared().Decode(QString::fromUtf8("Zm9v€")), QByteArray("foo"));

    const QString text = QString::fromUtf8("Nota fiscal nº 12 — ação");
    EXPECT_EQ(TBase64Encoder::Shared().DecodeString(TBase64Encoder::Shared().EncodeString(text)), text);
    EXPECT_EQ(TBase64Encoder::Shared().EncodeString(QString::fromUtf8("é")), "w6k=");
}
