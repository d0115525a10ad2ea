#include "nfe/xml/signature.h"

#include "core/util/exception.h"

namespace lorvane::nfe {

namespace {
const QString kXmlDsig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString kC14N = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
const QString kW3CReports = QStringLiteral("http://www.w3.org/TR");

QString withAlgorithm(const QString& element, const QString& algorithm)
{
    return element + QStringLiteral(" Algorithm=\"") + EscapeXmlAttribute(algorithm) + QStringLiteral("\"/");
}
} // namespace

TSignature::TSignature() : fGerador(std::make_unique<TGerador>()) {}

TSignature::~TSignature() = default;

void TSignature::Assign(const core::TObject* Source)
{
    const auto* other = dynamic_cast<const TSignature*>(Source);
    if (!other) {
        throw core::EConvertError(Source ? QStringLiteral("Cannot assign an object of another class to a TSignature")
                                         : QStringLiteral("Cannot assign a nil to a TSignature"));
    }
    if (other == this)
        return;
    fURI = other->fURI;
    fDigestValue = other->fDigestValue;
    fSignatureValue = other->fSignatureValue;
    fX509Certificate = other->fX509Certificate;
}

void TSignature::Clear()
{
    fURI.clear();
    fDigestValue.clear();
    fSignatureValue.clear();
    fX509Certificate.clear();
}

bool TSignature::GerarXML()
{
    TGerador& g = *fGerador;
    g.ComecarDocumento();
    g.Opcoes().SetTagVaziaNoFormatoResumido(false);
    // Self-closing elements raise the level like any opening group; these
    // entries take it back so that the block indents as a signature should.
    g.IgnorarTagIdentacao = QStringLiteral("|Reference URI|SignatureMethod|Transform Algorithm=\"") + kW3CReports +
                            QStringLiteral("|/Transforms|/Reference|");

    g.wGrupo(QStringLiteral("Signature xmlns=\"") + EscapeXmlAttribute(kXmlDsig) + u'"', QStringLiteral("XS01"));
    g.wGrupo(QStringLiteral("SignedInfo"), QStringLiteral("XS02"));
    g.wGrupo(withAlgorithm(QStringLiteral("CanonicalizationMethod"), kC14N), QStringLiteral("XS03"));
    g.wGrupo(withAlgorithm(QStringLiteral("SignatureMethod"), kXmlDsig + QStringLiteral("rsa-sha1")),
             QStringLiteral("XS05"));
    g.wGrupo(QStringLiteral("Reference URI=\"") + EscapeXmlAttribute(fURI) + u'"', QStringLiteral("XS07"));
    g.wGrupo(QStringLiteral("Transforms"), QStringLiteral("XS10"));
    g.wGrupo(withAlgorithm(QStringLiteral("Transform"), kXmlDsig + QStringLiteral("enveloped-signature")),
             QStringLiteral("SX12"));
    g.wGrupo(withAlgorithm(QStringLiteral("Transform"), kC14N), QStringLiteral("SX12"));
    g.wGrupo(QStringLiteral("/Transforms"));
    g.wGrupo(withAlgorithm(QStringLiteral("DigestMethod"), kXmlDsig + QStringLiteral("sha1")),
             QStringLiteral("XS15"));
    g.wCampo(tcStr, QStringLiteral("XS17"), QStringLiteral("DigestValue"), 0, 999, 1, fDigestValue,
             QStringLiteral("Digest Value"), false);
    g.wGrupo(QStringLiteral("/Reference"));
    g.wGrupo(QStringLiteral("/SignedInfo"));
    g.wCampo(tcStr, QStringLiteral("XS18"), QStringLiteral("SignatureValue"), 0, 999, 1, fSignatureValue,
             QStringLiteral("Signature Value"), false);
    g.wGrupo(QStringLiteral("KeyInfo"), QStringLiteral("XS19"));
    g.wGrupo(QStringLiteral("X509Data"), QStringLiteral("XS20"));
    g.wCampo(tcStr, QStringLiteral("XS21"), QStringLiteral("X509Certificate"), 0, 999, 1, fX509Certificate,
             QStringLiteral("X509 Certificate"), false);
    g.wGrupo(QStringLiteral("/X509Data"));
    g.wGrupo(QStringLiteral("/KeyInfo"));
    g.wGrupo(QStringLiteral("/Signature"));

    return g.ListaDeAlertas().IsEmpty();
}

} // namespace lorvane::nfe
