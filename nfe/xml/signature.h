#pragma once

// The XML-Signature block of an NF-e: holds the values of the document's
// signature and writes the block from them. It signs nothing itself.

#include "core/util/object.h"
#include "nfe/xml/gerador.h"

#include <QString>

#include <memory>

namespace lorvane::nfe {

class TSignature : public core::TObject {
public:
    TSignature();
    ~TSignature() override;

    TSignature(const TSignature&) = delete;
    TSignature& operator=(const TSignature&) = delete;

    // Copies URI, DigestValue, SignatureValue and X509Certificate from
    // another TSignature; any other source (or none) raises EConvertError.
    virtual void Assign(const core::TObject* Source);
    void Assign(const TSignature& Source) { Assign(static_cast<const core::TObject*>(&Source)); }

    // Empties the four values.
    void Clear();

    // Writes the block into Gerador().ArquivoFormatoXML(). True when the
    // generator's alert list is empty; alerts it held before count too.
    bool GerarXML();

    TGerador& Gerador() { return *fGerador; }
    const TGerador& Gerador() const { return *fGerador; }

    // "#NFe" followed by the access key when the writer sets it.
    const QString& URI() const { return fURI; }
    void SetURI(const QString& value) { fURI = value; }
    const QString& DigestValue() const { return fDigestValue; }
    void SetDigestValue(const QString& value) { fDigestValue = value; }
    const QString& SignatureValue() const { return fSignatureValue; }
    void SetSignatureValue(const QString& value) { fSignatureValue = value; }
    // The signer's certificate in Base64.
    const QString& X509Certificate() const { return fX509Certificate; }
    void SetX509Certificate(const QString& value) { fX509Certificate = value; }

private:
    std::unique_ptr<TGerador> fGerador;
    QString fURI;
    QString fDigestValue;
    QString fSignatureValue;
    QString fX509Certificate;
};

} // namespace lorvane::nfe
