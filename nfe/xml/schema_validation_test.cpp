// The schema check every writer test relies on must itself be trustworthy:
// it accepts the published documents, rejects broken ones, and its test-only
// schema copies differ from the official ones by the optional signature alone.
#include "testsupport/xml_schema_validator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using lorvane::testing::SchemaValidator;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The NFe element of a published nfeProc, without its signature.
QByteArray unsignedNFe(const QByteArray& proc)
{
    qsizetype b = proc.indexOf("<NFe");
    qsizetype e = proc.indexOf("</NFe>");
    if (b < 0 || e < 0)
        return {};
    QByteArray nfe = proc.mid(b, e + 6 - b);
    if (!nfe.left(nfe.indexOf('>')).contains("xmlns="))
        nfe.insert(4, " xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    qsizetype sb = nfe.indexOf("<Signature");
    qsizetype se = nfe.indexOf("</Signature>");
    if (sb >= 0 && se > sb)
        nfe.remove(sb, se + 12 - sb);
    return nfe;
}

struct Sample {
    const char* file;
    const char* layout;
};

const Sample kSamples[] = {
    {"nfe-2.00-11101284613439000180550010000004881093997017-nfe.xml", "2.00"},
    {"nfe-3.00-exemploNFCe.xml", "3.00"},
    {"nfe-3.10-mod55-nfe.xml", "3.10"},
    {"nfe-4.00-35180834128745000152550010000474491454651420-nfe.xml", "4.00"},
    {"nfe-4.00-nfe_layout4_com_prot.xml", "4.00"},
};

QString samplePath(const char* file)
{
    return QStringLiteral(LORVANE_TESTDATA_DIR "/samples/") + QString::fromLatin1(file);
}

} // namespace

TEST(SchemaValidation, TestCopiesDifferOnlyByTheOptionalSignature)
{
    const QString official = SchemaValidator::officialSchemaDir();
    const QString copy = SchemaValidator::testSchemaDir();
    int compared = 0;
    for (const QString& layout : QDir(official).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString& file : QDir(official + QLatin1Char('/') + layout).entryList({QStringLiteral("*.xsd")})) {
            QByteArray a = readAll(official + QLatin1Char('/') + layout + QLatin1Char('/') + file);
            QByteArray b = readAll(copy + QLatin1Char('/') + layout + QLatin1Char('/') + file);
            ASSERT_FALSE(b.isEmpty()) << "missing test copy " << layout.toStdString() << "/" << file.toStdString();
            if (file.startsWith(QLatin1String("leiauteNFe"))) {
                EXPECT_NE(a, b);
                a.replace("<xs:element ref=\"ds:Signature\"/>", "<xs:element ref=\"ds:Signature\" minOccurs=\"0\"/>");
            }
            EXPECT_EQ(a, b) << layout.toStdString() << "/" << file.toStdString();
            ++compared;
        }
    }
    EXPECT_EQ(compared, 25);
}

TEST(SchemaValidation, PublishedSamplesAreValid)
{
    for (const Sample& s : kSamples) {
        const QStringList problems =
            SchemaValidator::validateFile(samplePath(s.file), QString::fromLatin1(s.layout), SchemaValidator::Schema::ProcNFe);
        EXPECT_TRUE(problems.isEmpty()) << s.file << ": " << problems.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(SchemaValidation, UnsignedDocumentsPassOnlyTheTestCopy)
{
    for (const Sample& s : kSamples) {
        const QByteArray nfe = unsignedNFe(readAll(samplePath(s.file)));
        ASSERT_FALSE(nfe.isEmpty()) << s.file;
        const QString layout = QString::fromLatin1(s.layout);
        const QStringList relaxed = SchemaValidator::validate(nfe, layout);
        EXPECT_TRUE(relaxed.isEmpty()) << s.file << ": " << relaxed.join(QLatin1Char('\n')).toStdString();
        const QStringList strict = SchemaValidator::validate(nfe, layout, SchemaValidator::Schema::NFeSigned);
        ASSERT_EQ(strict.size(), 1) << s.file;
        EXPECT_TRUE(strict.first().contains(QLatin1String("Signature"))) << strict.first().toStdString();
    }
}

TEST(SchemaValidation, RejectsBrokenDocuments)
{
    const QByteArray nfe = unsignedNFe(readAll(samplePath(kSamples[0].file)));
    // A required element taken out.
    qsizetype b = nfe.indexOf("<xNome>");
    qsizetype e = nfe.indexOf("</xNome>", b);
    QByteArray missing = nfe;
    missing.remove(b, e + 8 - b);
    EXPECT_FALSE(SchemaValidator::validate(missing, QStringLiteral("2.00")).isEmpty());
    // A value outside its pattern.
    QByteArray badCnpj = nfe;
    badCnpj.replace("<CNPJ>", "<CNPJ>x");
    EXPECT_FALSE(SchemaValidator::validate(badCnpj, QStringLiteral("2.00")).isEmpty());
    // Not even XML.
    const QStringList garbage = SchemaValidator::validate("<NFe><infNFe>", QStringLiteral("2.00"));
    ASSERT_FALSE(garbage.isEmpty());
    EXPECT_TRUE(garbage.first().startsWith(QLatin1String("not well-formed")));
    // A layout without schemas.
    EXPECT_FALSE(SchemaValidator::validate(nfe, QStringLiteral("9.99")).isEmpty());
}
