#pragma once

// The NF-e XML writer: turns one TNFe into the text of an NF-e XML document
// in the layout its infNFe.Versao names (1.10 up to 4.00; an unset version
// writes 2.00), through its own TGerador. Bad or missing values never stop
// it: each becomes an alert line and the whole text is still written.
//
//     TNFe nfe;            // filled by the page converter or by hand
//     TNFeW writer(nfe);
//     const bool clean = writer.GerarXml();   // false: see ListaDeAlertas
//     writer.Gerador().SalvarArquivo(path);
//
// GerarXml changes the document: it stores the access key it builds into
// infNFe.ID ("NFe" + key), Ide.cDV and Ide.cNF, and a few group steps
// complete values the layout requires (see the steps).
//
// The writer's options class shares its name with the generator's options
// class; it lives in the nested namespace writer so the two stay apart:
// lorvane::nfe::TGeradorOpcoes is the generator's, lorvane::nfe::writer::
// TGeradorOpcoes the writer's.

#include "nfe/model/nfe_document.h"
#include "nfe/rules/code_tables.h"
#include "nfe/xml/gerador.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>

namespace lorvane::nfe {

namespace writer {

class TGeradorOpcoes {
public:
    TGeradorOpcoes() = default;

    void Assign(const TGeradorOpcoes& source) { *this = source; }

    // Read-only: the IPI group is written for untaxed situations too.
    bool GerarTagIPIparaNaoTributado() const { return fGerarTagIPIparaNaoTributado; }
    // The TXT image is built alongside the XML.
    bool GerarTXTSimultaneamente() const { return fGerarTXTSimultaneamente; }
    void SetGerarTXTSimultaneamente(bool value) { fGerarTXTSimultaneamente = value; }
    // A missing municipality code or name is completed from the registry.
    bool NormatizarMunicipios() const { return fNormatizarMunicipios; }
    void SetNormatizarMunicipios(bool value) { fNormatizarMunicipios = value; }
    TnfeTagAssinatura GerarTagAssinatura() const { return fGerarTagAssinatura; }
    void SetGerarTagAssinatura(TnfeTagAssinatura value) { fGerarTagAssinatura = value; }
    // Folder of the municipality registry's data file.
    const QString& PathArquivoMunicipios() const { return fPathArquivoMunicipios; }
    void SetPathArquivoMunicipios(const QString& value) { fPathArquivoMunicipios = value; }
    // Read-only: state and SUFRAMA registrations are not validated.
    bool ValidarInscricoes() const { return fValidarInscricoes; }
    // Read-only: the service-list code is not validated.
    bool ValidarListaServicos() const { return fValidarListaServicos; }
    // From 4.00 the elements of fat are required.
    bool CamposFatObrigatorios() const { return fCamposFatObrigatorios; }
    void SetCamposFatObrigatorios(bool value) { fCamposFatObrigatorios = value; }
    TForcarGeracaoTag ForcarGerarTagRejeicao938() const { return fForcarGerarTagRejeicao938; }
    void SetForcarGerarTagRejeicao938(TForcarGeracaoTag value) { fForcarGerarTagRejeicao938 = value; }

private:
    bool fGerarTagIPIparaNaoTributado = true;
    bool fGerarTXTSimultaneamente = false;
    bool fNormatizarMunicipios = false;
    TnfeTagAssinatura fGerarTagAssinatura = taSomenteSeAssinada;
    QString fPathArquivoMunicipios;
    bool fValidarInscricoes = false;
    bool fValidarListaServicos = false;
    bool fCamposFatObrigatorios = true;
    TForcarGeracaoTag fForcarGerarTagRejeicao938 = fgtNunca;
};

} // namespace writer

// The namespace of the NF-e standard, written on NFe and nfeProc.
inline constexpr const char* kNFeNamespace = "http://www.portalfiscal.inf.br/nfe";

class TNFeW {
public:
    // Where the TXT layout of a version comes from when GerarTXTSimultaneamente
    // is on: BuildTXTLayout unless replaced; an empty layout builds no TXT.
    using TXTLayoutProvider = std::function<QString(const QString& versao)>;

    explicit TNFeW(TNFe& AOwner);
    ~TNFeW();

    TNFeW(const TNFeW&) = delete;
    TNFeW& operator=(const TNFeW&) = delete;

    TGerador& Gerador() { return FGerador; }
    const TGerador& Gerador() const { return FGerador; }
    TNFe& NFe() { return FNFe; }
    const TNFe& NFe() const { return FNFe; }
    writer::TGeradorOpcoes& Opcoes() { return FOpcoes; }
    const writer::TGeradorOpcoes& Opcoes() const { return FOpcoes; }
    int IdCSRT() const { return FIdCSRT; }
    void SetIdCSRT(int value) { FIdCSRT = value; }
    // Used only for hashCSRT; never written, logged or shown.
    const QString& CSRT() const { return FCSRT; }
    void SetCSRT(const QString& value) { FCSRT = value; }

    void SetTXTLayoutProvider(TXTLayoutProvider provider) { FTXTLayoutProvider = std::move(provider); }

    // The digits of infNFe.ID followed by "-nfe.xml".
    QString ObterNomeArquivo() const;

    // Writes the whole document into Gerador().ArquivoFormatoXML(); true when
    // no alert was raised. Each run starts afresh.
    bool GerarXml();

    // What the last GerarXml computed.
    const QString& ChaveNFe() const { return FChaveNFe; }
    const QString& Versao() const { return FVersao; }
    bool Usar_tcDe4() const { return FUsar_tcDe4; }

private:
    // ---- layout helpers shared by every group step ----

    // The document's layout version (an unset one reads as 2.00).
    double versao() const { return FNFe.infNFe.Versao; }
    // Versions compare in hundredths, so 3.1 and 3.10 are one version.
    static int hundredths(double v) { return static_cast<int>(std::lround(v * 100.0)); }
    // "from 3.10": the layout is 3.10 or later.
    bool layoutFrom(double v) const { return versaoCentesimos() >= hundredths(v); }
    // "before 3.10": the layout is earlier than 3.10.
    bool layoutBefore(double v) const { return !layoutFrom(v); }
    bool layoutIs(double v) const { return versaoCentesimos() == hundredths(v); }
    // The document's version in hundredths, worked out again only when
    // the version changes (every element asks for it).
    int versaoCentesimos() const
    {
        if (!(versao() == FVersaoLida)) {
            FVersaoLida = versao();
            FVersaoCentesimos = hundredths(FVersaoLida);
        }
        return FVersaoCentesimos;
    }
    // Nothing but blanks and control characters, as core::Trim cuts them.
    static bool semConteudo(const QString& text)
    {
        for (const QChar c : text)
            if (c.unicode() > 0x20)
                return false;
        return true;
    }
    // Percentages and rates: tcDe4 with size 1-7 from 3.10, tcDe2 with 1-5 before.
    TnfeTipoCampo percentKind() const { return FUsar_tcDe4 ? tcDe4 : tcDe2; }
    int16_t percentMax() const { return FUsar_tcDe4 ? 7 : 5; }
    // The alert of a collection longer than the layout allows.
    void alertTooMany(const QString& ID, const QString& TAG, const QString& Descricao, int maximo);
    // The alert of a value left out because the document's layout has no
    // place for it: "Não existe na versão <versao> do leiaute; valor não gerado".
    void alertNotInLayout(const QString& ID, const QString& TAG, const QString& Descricao);
    // A text element a layout rule asks for although the schema lets it be
    // absent: with no value it is alerted as missing and left out, since an
    // empty element is no valid value and would spoil a valid document.
    void campoExigidoSeHouver(const QString& ID, const QString& TAG, int16_t min, int16_t max, int16_t ocorrencias,
                              const QString& valor, const QString& Descricao);
    // A decimal read with more digits than a double keeps goes back as it
    // was read; any other is formatted as its kind says.
    void campoDecimal(TnfeTipoCampo Tipo, const QString& ID, const QString& TAG, int16_t min, int16_t max,
                      int16_t ocorrencias, const TDecimal& valor, const QString& Descricao);
    // Sets the generator's group ID back to a group already open (what
    // alerts and the TXT fields see); its TXT records are not copied again.
    void setIDNivel(const QString& ID) { FGerador.SetIDNivel(ID); }

    // ---- frame (nfe_writer.cpp) ----
    void GerarInfNFe();
    void GerarInfNFeSupl();
    void GerarSignature();
    QString ProtocoloAutorizacao();

    // ---- identification and parties (nfe_writer_ide.cpp) ----
    void GerarIde();
    void GerarIdeNFref();
    void GerarRefNFe(int i);
    void GerarRefNF(int i);
    void GerarRefNFP(int i);
    void GerarRefCTe(int i);
    void GerarRefECF(int i);
    void GerarEmit();
    void GerarEnderEmit();
    void GerarAvulsa();
    void GerarDest();
    void GerarEnderDest(QString& UF);
    void GerarRetirada();
    void GerarEntrega();
    void GerarAutXML();
    void AjustarLocalidade(int cPais, QString& UF, QString& xMun, int& cMun) const;

    // ---- items and products (nfe_writer_det.cpp) ----
    void GerarDet();
    void GerarDetProd(int i);
    void GerarDetProdNVE(int i);
    void GerarDetProdDI(int i);
    void GerarDetProdDIadi(int i, int j);
    void GerarDetProddetExport(int i);
    void GerarDetProdRastro(int i);
    void GerarDetProdVeicProd(int i);
    void GerarDetProdMed(int i);
    void GerarDetProdArma(int i);
    void GerarDetProdComb(int i);
    void GerarDetProdCombCIDE(int i);
    void GerarDetProdCombEncerrante(int i);
    void GerarDetProdCombICMS(int i);
    void GerarDetProdCombICMSInter(int i);
    void GerarDetProdCombICMSCons(int i);
    void GerarDetImpostoDevol(int i);
    void GerarDetObsItem(int i);
    bool ValidarCodigoANVISA(const QString& codigo) const;

    // ---- imposto and ICMS (nfe_writer_icms.cpp) ----
    void GerarDetImposto(int i);
    void GerarDetImpostoICMS(int i);
    QString CSTToGroupSuffix(TnfeCSTIcms CST) const;
    bool ForcarRejeicao938() const;

    // ---- IPI, II, PIS, COFINS, ISSQN, interstate ICMS (nfe_writer_taxes.cpp) ----
    void GerarDetImpostoIPI(int i);
    void GerarDetImpostoII(int i);
    void GerarDetImpostoPIS(int i);
    void GerarDetImpostoPISST(int i);
    void GerarDetImpostoCOFINS(int i);
    void GerarDetImpostoCOFINSST(int i);
    void GerarDetImpostoISSQN(int i);
    void GerarDetImpostoICMSUFDest(int i);

    // ---- totals, transport, billing, payment, closing (nfe_writer_closing.cpp) ----
    void GerarTotal();
    void GerarTotalICMSTotal();
    void GerarTotalISSQNtot();
    void GerarTotalretTrib();
    void GerarCobr();
    void GerarCobrFat();
    void GerarCobrDup();
    void GerarTransp();
    void GerarTranspTransporta();
    void GerarTranspRetTransp();
    void GerarTranspVeicTransp();
    void GerarTranspReboque();
    void GerarTranspVol();
    void GerarTranspVolLacres(int i);
    void GerarInfAdic();
    void GerarInfAdicObsCont();
    void GerarInfAdicObsFisco();
    void GerarInfAdicProcRef();
    void GerarInfIntermed();
    void GerarExporta();
    void GerarCompra();
    void GerarCana();
    void GerarCanaFordia();
    void GerarCanaDeduc();
    void GerarPag();
    void GerarInfRespTec();

    // Room for each group file's own private helpers: a nested class sees
    // every private member, so a file defines its own one (and only it) with
    // whatever static helpers it needs, e.g.
    //     struct TNFeW::DetSupport { static void foo(TNFeW& w, int i); };
    struct FrameSupport;   // nfe_writer.cpp
    struct IdeSupport;     // nfe_writer_ide.cpp
    struct DetSupport;     // nfe_writer_det.cpp
    struct IcmsSupport;    // nfe_writer_icms.cpp
    struct TaxSupport;     // nfe_writer_taxes.cpp
    struct ClosingSupport; // nfe_writer_closing.cpp

    TGerador FGerador;
    TNFe& FNFe;
    writer::TGeradorOpcoes FOpcoes;
    bool FUsar_tcDe4 = false;
    QString FVersao;
    QString FChaveNFe;
    mutable double FVersaoLida = std::nan("");
    mutable int FVersaoCentesimos = 0;
    int FIdCSRT = 0;
    QString FCSRT;
    TXTLayoutProvider FTXTLayoutProvider;
    // Texts of the item being written, kept from item to item so that an
    // item costs no allocation for them.
    QString FNumeroItem;
    QString FGrupoDet;
};

} // namespace lorvane::nfe
