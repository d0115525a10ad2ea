// NF-e XML writer: the object, its options, the run of GerarXml (key, roots,
// QR-code supplement, signature, authorization protocol) and the order of the
// body groups.

#include "nfe/xml/nfe_writer.h"

#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "nfe/rules/access_key.h"
#include "nfe/rules/nfe_rules.h"
#include "nfe/xml/txt_layout.h"

namespace lorvane::nfe {

TNFeW::TNFeW(TNFe& AOwner) : FNFe(AOwner), FTXTLayoutProvider(BuildTXTLayout)
{
    FGerador.IgnorarTagNivel = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
    FGerador.Opcoes().SetQuebraLinha(QStringLiteral(";"));
}

TNFeW::~TNFeW() = default;

QString TNFeW::ObterNomeArquivo() const
{
    return core::OnlyDigits(FNFe.infNFe.ID) + QStringLiteral("-nfe.xml");
}

void TNFeW::alertTooMany(const QString& ID, const QString& TAG, const QString& Descricao, int maximo)
{
    FGerador.wAlerta(ID, TAG, Descricao,
                     QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") +
                         QString::number(maximo));
}

void TNFeW::alertNotInLayout(const QString& ID, const QString& TAG, const QString& Descricao)
{
    FGerador.wAlerta(ID, TAG, Descricao,
                     QStringLiteral("Não existe na versão ") + QString::number(versao(), 'f', 2) +
                         QStringLiteral(" do leiaute; valor não gerado"));
}

void TNFeW::campoExigidoSeHouver(const QString& ID, const QString& TAG, int16_t min, int16_t max,
                                 int16_t ocorrencias, const QString& valor, const QString& Descricao)
{
    if (ocorrencias == 1 && semConteudo(valor)) {
        FGerador.wAlerta(ID, TAG, Descricao, QStringLiteral("Nenhum valor informado"));
        return;
    }
    FGerador.wCampo(tcStr, ID, TAG, min, max, ocorrencias, valor, Descricao);
}

void TNFeW::campoDecimal(TnfeTipoCampo Tipo, const QString& ID, const QString& TAG, int16_t min, int16_t max,
                         int16_t ocorrencias, const TDecimal& valor, const QString& Descricao)
{
    if (!valor.Texto().isEmpty())
        FGerador.wCampo(tcStr, ID, TAG, min, max, ocorrencias, valor.Texto(), Descricao);
    else
        FGerador.wCampo(Tipo, ID, TAG, min, max, ocorrencias, double(valor), Descricao);
}

bool TNFeW::GerarXml()
{
    FGerador.ListaDeAlertas().Clear();

    FUsar_tcDe4 = layoutFrom(3.10);
    FVersao = FNFe.infNFe.VersaoStr().mid(8, 4);

    TIde& ide = FNFe.Ide;
    QString documento = FNFe.Emit.CNPJCPF;
    if (!FNFe.Avulsa.CNPJ.isEmpty())
        documento = FNFe.Avulsa.CNPJ;

    if (layoutBefore(2.00)) {
        // 1.10's key has a nine-digit code in place of the emission type.
        FChaveNFe = BuildAccessKeyV110(ide.cUF, ide.dEmi, documento, ide.modelo, ide.serie, ide.nNF, ide.cNF);
        ide.cNF = FChaveNFe.mid(34, 9).toInt();
    } else {
        FChaveNFe = BuildAccessKey(ide.cUF, ide.dEmi, documento, ide.modelo, ide.serie, ide.nNF,
                                   TipoEmissaoToStr(ide.tpEmis).toInt(), ide.cNF, -1);
        ide.cNF = AccessKeyDocCode(FChaveNFe);
    }
    FNFe.infNFe.ID = QStringLiteral("NFe") + FChaveNFe;
    ide.cDV = AccessKeyLastDigit(FNFe.infNFe.ID);

    FGerador.LayoutArquivoTXT().Clear();
    if (FOpcoes.GerarTXTSimultaneamente() && FTXTLayoutProvider)
        FGerador.LayoutArquivoTXT().SetText(FTXTLayoutProvider(FVersao));
    // Room for the whole text at once: grown by doubling, a large invoice
    // copies itself a dozen times and touches twice the memory it needs.
    // The estimate is generous (an item of the usual kind takes 900
    // characters, one with every tax group shown over a thousand; twice
    // that indented): an estimate a little short copies the whole text at
    // its very end, while room not written costs nothing.
    const qsizetype porItem = FGerador.Opcoes().IdentarXML() ? 4096 : 2048;
    FGerador.ComecarDocumento(8192 + qsizetype(FNFe.Det.Count()) * porItem);
    FGerador.SetArquivoFormatoTXT(QString());

    const QString ns = EscapeXmlAttribute(QString::fromLatin1(kNFeNamespace));
    const bool comProtocolo = !FNFe.procNFe.nProt().isEmpty();
    if (comProtocolo)
        FGerador.wGrupo(QStringLiteral("nfeProc ") + FNFe.infNFe.VersaoStr() + QStringLiteral(" xmlns=\"") + ns + u'"');

    FGerador.wGrupo(QStringLiteral("NFe xmlns=\"") + ns + u'"');
    FGerador.wGrupo(QStringLiteral("infNFe ") + FNFe.infNFe.VersaoStr() + QStringLiteral(" Id=\"") +
                    EscapeXmlAttribute(FNFe.infNFe.ID) + u'"');
    GerarInfNFe();
    FGerador.wGrupo(QStringLiteral("/infNFe"));

    if (!FNFe.infNFeSupl.qrCode.isEmpty())
        GerarInfNFeSupl();

    GerarSignature();

    FGerador.wGrupo(QStringLiteral("/NFe"));

    if (comProtocolo) {
        FGerador.wTexto(ProtocoloAutorizacao());
        FGerador.wGrupo(QStringLiteral("/nfeProc"));
    }

    FGerador.gtAjustarRegistros(FNFe.infNFe.ID);

    return FGerador.ListaDeAlertas().Count() == 0;
}

void TNFeW::GerarInfNFe()
{
    GerarIde();
    GerarEmit();
    if (!core::Trim(FNFe.Avulsa.CNPJ).isEmpty())
        GerarAvulsa();
    if (!FNFe.Dest.CNPJCPF.isEmpty() || !FNFe.Dest.idEstrangeiro.isEmpty() || FNFe.Dest.EnderDest.UF == u"EX" ||
        FNFe.Ide.modelo != 65)
        GerarDest();
    GerarRetirada();
    GerarEntrega();
    GerarAutXML();
    GerarDet();
    GerarTotal();
    GerarTransp();
    GerarCobr();
    if ((layoutFrom(3.00) && FNFe.Ide.modelo != 55) || layoutFrom(4.00))
        GerarPag();
    if (layoutFrom(4.00))
        GerarInfIntermed();
    GerarInfAdic();
    GerarExporta();
    GerarCompra();
    GerarCana();
    if (layoutFrom(4.00))
        GerarInfRespTec();
}

void TNFeW::GerarInfNFeSupl()
{
    // infNFeSupl begins with the layout that carries the consumer's QR code.
    if (layoutBefore(3.10)) {
        alertNotInLayout(QStringLiteral("ZX02"), QStringLiteral("qrCode"),
                         QStringLiteral("Texto com o QR-Code impresso no DANFE NFC-e."));
        return;
    }
    FGerador.wGrupo(QStringLiteral("infNFeSupl"), QStringLiteral("ZX01"));
    QString qrCode = FNFe.infNFeSupl.qrCode;
    if (!qrCode.contains(QLatin1String("?p=")))
        qrCode = QStringLiteral("<![CDATA[") + qrCode + QStringLiteral("]]>");
    FGerador.wCampo(tcStr, QStringLiteral("ZX02"), QStringLiteral("qrCode"), 100, 600, 1, qrCode,
                    QStringLiteral("Texto com o QR-Code impresso no DANFE NFC-e."), false);
    if (layoutFrom(4.00))
        FGerador.wCampo(tcStr, QStringLiteral("ZX03"), QStringLiteral("urlChave"), 21, 85, 1,
                        FNFe.infNFeSupl.urlChave,
                        QStringLiteral("URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"), false);
    FGerador.wGrupo(QStringLiteral("/infNFeSupl"));
}

void TNFeW::GerarSignature()
{
    TSignature& signature = FNFe.signature;
    const bool semValores =
        signature.DigestValue().isEmpty() && signature.SignatureValue().isEmpty() && signature.X509Certificate().isEmpty();
    const bool comValores = !signature.DigestValue().isEmpty() && !signature.SignatureValue().isEmpty() &&
                            !signature.X509Certificate().isEmpty();
    bool gerar = false;
    switch (FOpcoes.GerarTagAssinatura()) {
    case taNunca:
        gerar = false;
        break;
    case taSempre:
        gerar = true;
        break;
    case taSomenteSeAssinada:
        gerar = comValores;
        break;
    case taSomenteParaNaoAssinada:
        gerar = semValores;
        break;
    }
    if (!gerar)
        return;
    // The block's alerts are its own and never reach this writer's list:
    // kept from run to run they would only pile up.
    signature.Gerador().ListaDeAlertas().Clear();
    signature.SetURI(QStringLiteral("#NFe") + core::OnlyDigits(FNFe.infNFe.ID));
    signature.Gerador().Opcoes().SetIdentarXML(FGerador.Opcoes().IdentarXML());
    signature.GerarXML();
    FGerador.wTexto(signature.Gerador().ArquivoFormatoXML());
}

QString TNFeW::ProtocoloAutorizacao()
{
    const TProcNFe& proc = FNFe.procNFe;
    if ((proc.cMsg() > 0 || !proc.xMsg().isEmpty()) && layoutBefore(4.00))
        alertNotInLayout(QStringLiteral("PR14"), QStringLiteral("cMsg"),
                         QStringLiteral("Código da Mensagem da SEFAZ"));
    return proc.ProtocoloXML(FVersao, proc.Id(), UFCodeToAbbrev(FNFe.Ide.cUF));
}

} // namespace lorvane::nfe
