#pragma once

// The tax authority's authorization protocol of an NF-e and the distribution
// document nfeProc (the signed NF-e followed by its protocol), assembled from
// files or from the fields held here.

#include "core/util/date_time.h"
#include "nfe/rules/code_tables.h"
#include "nfe/xml/gerador.h"

#include <QString>

#include <memory>

namespace lorvane::nfe {

class TProcNFe {
public:
    TProcNFe();
    virtual ~TProcNFe();

    TProcNFe(const TProcNFe&) = delete;
    TProcNFe& operator=(const TProcNFe&) = delete;

    // Copies every property except the generator.
    void Assign(const TProcNFe& Source);

    // Builds nfeProc into Gerador().ArquivoFormatoXML(). True only when it was
    // built; missing files, keys and protocols, and an NF-e and a protocol of
    // different access keys, become alerts and leave the text as it was.
    bool GerarXML();

    TGerador& Gerador() { return *fGerador; }
    const TGerador& Gerador() const { return *fGerador; }

    const QString& PathNFe() const { return fPathNFe; }
    void SetPathNFe(const QString& value) { fPathNFe = value; }
    const QString& PathRetConsReciNFe() const { return fPathRetConsReciNFe; }
    void SetPathRetConsReciNFe(const QString& value) { fPathRetConsReciNFe = value; }
    const QString& PathRetConsSitNFe() const { return fPathRetConsSitNFe; }
    void SetPathRetConsSitNFe(const QString& value) { fPathRetConsSitNFe = value; }
    TnfeTipoAmbiente tpAmb() const { return ftpAmb; }
    void SettpAmb(TnfeTipoAmbiente value) { ftpAmb = value; }
    const QString& verAplic() const { return fverAplic; }
    void SetverAplic(const QString& value) { fverAplic = value; }
    const QString& chNFe() const { return fchNFe; }
    void SetchNFe(const QString& value) { fchNFe = value; }
    core::TDateTime dhRecbto() const { return fdhRecbto; }
    void SetdhRecbto(core::TDateTime value) { fdhRecbto = value; }
    // The UTC offset dhRecbto was read with ("-02:00"); empty: the
    // time-zone setting decides.
    const QString& dhRecbtoUTC() const { return fdhRecbtoUTC; }
    void SetdhRecbtoUTC(const QString& value) { fdhRecbtoUTC = value; }
    const QString& nProt() const { return fnProt; }
    void SetnProt(const QString& value) { fnProt = value; }
    // infProt's Id as the authority wrote it ("ID135..." or "Id135..."):
    // its own value, never rebuilt from nProt when a file held it.
    const QString& Id() const { return fId; }
    void SetId(const QString& value) { fId = value; }
    const QString& digVal() const { return fdigVal; }
    void SetdigVal(const QString& value) { fdigVal = value; }
    int cStat() const { return fcStat; }
    void SetcStat(int value) { fcStat = value; }
    const QString& xMotivo() const { return fxMotivo; }
    void SetxMotivo(const QString& value) { fxMotivo = value; }
    // Layout version of the protocol and of nfeProc ("4.00").
    const QString& Versao() const { return fVersao; }
    void SetVersao(const QString& value) { fVersao = value; }
    int cMsg() const { return fcMsg; }
    void SetcMsg(int value) { fcMsg = value; }
    const QString& xMsg() const { return fxMsg; }
    void SetxMsg(const QString& value) { fxMsg = value; }
    // The NF-e XML and the protNFe XML: input, or what GerarXML assembled.
    const QString& XML_NFe() const { return fXML_NFe; }
    void SetXML_NFe(const QString& value) { fXML_NFe = value; }
    const QString& XML_prot() const { return fXML_prot; }
    void SetXML_prot(const QString& value) { fXML_prot = value; }

    // The protNFe element of these fields, for nfeProc of that layout
    // version ("4.00"): infProt's Id when `id` is not empty; the reception
    // time with the UTC offset it was read with, or else that of the state
    // `uf`, from layout 3.00 on; cMsg and xMsg when set, from 4.00 on (the
    // layouts before have no place for them). Values are written as they
    // stand, only escaped.
    QString ProtocoloXML(const QString& versao, const QString& id, const QString& uf) const;

private:
    QString protocolFromFields() const;
    QString protocolFromSituation(const QString& situation) const;

    std::unique_ptr<TGerador> fGerador;
    QString fPathNFe;
    QString fPathRetConsReciNFe;
    QString fPathRetConsSitNFe;
    TnfeTipoAmbiente ftpAmb = taProducao;
    QString fverAplic;
    QString fchNFe;
    core::TDateTime fdhRecbto = 0;
    QString fdhRecbtoUTC;
    QString fnProt;
    QString fId;
    QString fdigVal;
    int fcStat = 0;
    QString fxMotivo;
    QString fVersao;
    int fcMsg = 0;
    QString fxMsg;
    QString fXML_NFe;
    QString fXML_prot;
};

} // namespace lorvane::nfe
