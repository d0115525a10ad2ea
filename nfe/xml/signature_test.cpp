// The signature block must come out exactly as the XML-Signature layout of
// the NF-e wants it, whatever values it holds.
#include "nfe/xml/signature.h"

#include "core/util/exception.h"

#include <gtest/gtest.h>

using namespace lorvane::nfe;
using lorvane::core::EConvertError;
using lorvane::core::TObject;

namespace {

// Written by hand from the layout of the NF-e signature: each algorithm by
// its W3C identifier, empty values in the long form.
const char kEmptyBlock[] =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
    "<SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
    "<Reference URI=\"\">"
    "<Transforms>"
    "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "</Transforms>"
    "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
    "<DigestValue></DigestValue>"
    "</Reference>"
    "</SignedInfo>"
    "<SignatureValue></SignatureValue>"
    "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo>"
    "</Signature>";

const char kFilledBlock[] =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
    "<SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
    "<Reference URI=\"#NFe35180834128745000152550010000474491454651420\">"
    "<Transforms>"
    "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "</Transforms>"
    "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
    "<DigestValue>r2kPq9Lx4Tz+Yw0=</DigestValue>"
    "</Reference>"
    "</SignedInfo>"
    "<SignatureValue>c2lnbmF0dXJl/A==</SignatureValue>"
    "<KeyInfo><X509Data><X509Certificate>MIIC+zCCAeOgAwIBAgIJ</X509Certificate></X509Data></KeyInfo>"
    "</Signature>";

// Indented: three blanks a level, each element on its own CR LF line.
const char kIndentedBlock[] =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">\r\n"
    "   <SignedInfo>\r\n"
    "      <CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>\r\n"
    "      <SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>\r\n"
    "      <Reference URI=\"#NFe1\">\r\n"
    "         <Transforms>\r\n"
    "            <Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>\r\n"
    "            <Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>\r\n"
    "         </Transforms>\r\n"
    "         <DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>\r\n"
    "            <DigestValue>d</DigestValue>\r\n"
    "      </Reference>\r\n"
    "   </SignedInfo>\r\n"
    "   <SignatureValue>s</SignatureValue>\r\n"
    "   <KeyInfo>\r\n"
    "      <X509Data>\r\n"
    "         <X509Certificate>c</X509Certificate>\r\n"
    "      </X509Data>\r\n"
    "   </KeyInfo>\r\n"
    "</Signature>\r\n";

} // namespace

TEST(XmlSignature, EmptyValuesWriteTheWholeBlockInLongForm)
{
    TSignature sig;
    EXPECT_TRUE(sig.GerarXML());
    EXPECT_EQ(sig.Gerador().ArquivoFormatoXML(), QString::fromUtf8(kEmptyBlock));
    EXPECT_EQ(sig.Gerador().ListaDeAlertas().Count(), 0);
}

TEST(XmlSignature, FilledValuesAndRepeatedGenerationGiveTheSameText)
{
    TSignature sig;
    sig.SetURI(QStringLiteral("#NFe35180834128745000152550010000474491454651420"));
    sig.SetDigestValue(QStringLiteral("r2kPq9Lx4Tz+Yw0="));
    sig.SetSignatureValue(QStringLiteral("c2lnbmF0dXJl/A=="));
    sig.SetX509Certificate(QStringLiteral("MIIC+zCCAeOgAwIBAgIJ"));
    ASSERT_TRUE(sig.GerarXML());
    EXPECT_EQ(sig.Gerador().ArquivoFormatoXML(), QString::fromUtf8(kFilledBlock));
    // The text is rebuilt, not appended to.
    ASSERT_TRUE(sig.GerarXML());
    EXPECT_EQ(sig.Gerador().ArquivoFormatoXML(), QString::fromUtf8(kFilledBlock));
}

TEST(XmlSignature, IndentedBlockFollowsTheLevels)
{
    TSignature sig;
    sig.Gerador().Opcoes().SetIdentarXML(true);
    sig.SetURI(QStringLiteral("#NFe1"));
    sig.SetDigestValue(QStringLiteral("d"));
    sig.SetSignatureValue(QStringLiteral("s"));
    sig.SetX509Certificate(QStringLiteral("c"));
    ASSERT_TRUE(sig.GerarXML());
    EXPECT_EQ(sig.Gerador().ArquivoFormatoXML(), QString::fromUtf8(kIndentedBlock));
}

TEST(XmlSignature, LongCertificateIsWrittenInFullAndAlerted)
{
    TSignature sig;
    const QString cert(1000, QLatin1Char('A'));
    sig.SetX509Certificate(cert);
    EXPECT_FALSE(sig.GerarXML());
    EXPECT_TRUE(sig.Gerador().ArquivoFormatoXML().contains(QStringLiteral("<X509Certificate>") + cert +
                                                           QStringLiteral("</X509Certificate>")));
    ASSERT_EQ(sig.Gerador().ListaDeAlertas().Count(), 1);
    const QString alert = sig.Gerador().ListaDeAlertas().Strings(0);
    EXPECT_TRUE(alert.contains(QStringLiteral(" ID:XS21/X509Certificate(X509 Certificate) - Tamanho maior que o "
                                              "máximo permitido [")))
        << alert.left(300).toStdString();

    // Earlier alerts of the same generator still count.
    sig.SetX509Certificate(QStringLiteral("ok"));
    EXPECT_FALSE(sig.GerarXML());
    sig.Gerador().ListaDeAlertas().Clear();
    EXPECT_TRUE(sig.GerarXML());
}

TEST(XmlSignature, ValuesAreEscapedInAttributesAndContent)
{
    TSignature sig;
    sig.SetURI(QStringLiteral("#NFe\"1&2<"));
    sig.SetDigestValue(QStringLiteral("a<b&c"));
    ASSERT_TRUE(sig.GerarXML());
    const QString xml = sig.Gerador().ArquivoFormatoXML();
    EXPECT_TRUE(xml.contains(QStringLiteral("<Reference URI=\"#NFe&quot;1&amp;2&lt;\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<DigestValue>a&lt;b&amp;c</DigestValue>")));
}

TEST(XmlSignature, ClearAndAssign)
{
    TSignature a;
    a.SetURI(QStringLiteral("#NFe1"));
    a.SetDigestValue(QStringLiteral("d"));
    a.SetSignatureValue(QStringLiteral("s"));
    a.SetX509Certificate(QStringLiteral("c"));

    TSignature b;
    b.Assign(a);
    EXPECT_EQ(b.URI(), QStringLiteral("#NFe1"));
    EXPECT_EQ(b.DigestValue(), QStringLiteral("d"));
    EXPECT_EQ(b.SignatureValue(), QStringLiteral("s"));
    EXPECT_EQ(b.X509Certificate(), QStringLiteral("c"));
    // The generator is each signature's own.
    EXPECT_NE(&a.Gerador(), &b.Gerador());

    struct Other : TObject { };
    Other other;
    EXPECT_THROW(b.Assign(&other), EConvertError);
    EXPECT_THROW(b.Assign(static_cast<const TObject*>(nullptr)), EConvertError);
    EXPECT_EQ(b.URI(), QStringLiteral("#NFe1"));

    b.Clear();
    EXPECT_TRUE(b.URI().isEmpty());
    EXPECT_TRUE(b.DigestValue().isEmpty());
    EXPECT_TRUE(b.SignatureValue().isEmpty());
    EXPECT_TRUE(b.X509Certificate().isEmpty());
}
