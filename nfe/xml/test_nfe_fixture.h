#pragma once

// Shared by the writer's tests: a small NF-e (model 55, one item, normal
// regime) that the layouts' schemas accept once every group is written, and
// one call that writes a document and validates it against its layout.
//
//     TNFe nfe;
//     nfe_fixture::FillMinimalNFe(nfe, 4.00);
//     nfe.Dest.IE = QStringLiteral("ISENTO");           // the case under test
//     const auto out = nfe_fixture::WriteAndValidate(nfe);
//     EXPECT_TRUE(out.problems.isEmpty()) << out.report();
//     EXPECT_TRUE(out.xml.contains(u"<IE>ISENTO</IE>"));

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "nfe/model/nfe_document.h"
#include "nfe/xml/nfe_writer.h"
#include "testsupport/xml_schema_validator.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace lorvane::nfe::nfe_fixture {

// The layouts whose schemas every written document must satisfy.
inline const QList<double> kValidatedLayouts = {2.00, 3.10, 4.00};

// "2.00", "3.10", "4.00": the schema folder of a version.
inline QString LayoutName(double versao)
{
    return QString::number(versao, 'f', 2);
}

inline core::Currency Money(const char* text)
{
    return core::Currency::fromText(QString::fromLatin1(text)).value();
}

// A complete model-55 sale from São Paulo to another company in São Paulo,
// production environment, one taxed item of 100.00 with ICMS 18%, PIS and
// COFINS, no freight, paid in cash. The access key parts are those of
// 35230612345678000195550010000001231123456788.
inline void FillMinimalNFe(TNFe& nfe, double versao)
{
    nfe.infNFe.Versao = versao;

    TIde& ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = 12345678;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.indPag = ipVista;
    ide.modelo = 55;
    ide.serie = 1;
    ide.nNF = 123;
    ide.dEmi = core::EncodeDateTime(2023, 6, 15, 10, 20, 30);
    ide.dSaiEnt = 0;
    ide.tpNF = tnSaida;
    ide.idDest = doInterna;
    ide.cMunFG = 3550308;
    ide.tpImp = tiRetrato;
    ide.tpEmis = teNormal;
    ide.tpAmb = taProducao;
    ide.finNFe = fnNormal;
    ide.indFinal = cfNao;
    ide.indPres = pcPresencial;
    ide.procEmi = peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Lorvane 1.0");

    TEmit& emit = nfe.Emit;
    emit.CNPJCPF = QStringLiteral("12.345.678/0001-95");
    emit.xNome = QStringLiteral("EMITENTE DE TESTE LTDA");
    emit.xFant = QStringLiteral("EMITENTE");
    emit.EnderEmit.xLgr = QStringLiteral("AVENIDA PAULISTA");
    emit.EnderEmit.nro = QStringLiteral("1000");
    emit.EnderEmit.xBairro = QStringLiteral("BELA VISTA");
    emit.EnderEmit.cMun = 3550308;
    emit.EnderEmit.xMun = QStringLiteral("SAO PAULO");
    emit.EnderEmit.UF = QStringLiteral("SP");
    emit.EnderEmit.CEP = 1310100;
    emit.EnderEmit.cPais = 1058;
    emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    emit.EnderEmit.fone = QStringLiteral("(11) 3333-4444");
    emit.IE = QStringLiteral("111.222.333.444");
    emit.CRT = crtRegimeNormal;

    TDest& dest = nfe.Dest;
    dest.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    dest.xNome = QStringLiteral("DESTINATARIO DE TESTE SA");
    dest.EnderDest.xLgr = QStringLiteral("RUA AUGUSTA");
    dest.EnderDest.nro = QStringLiteral("200");
    dest.EnderDest.xBairro = QStringLiteral("CONSOLACAO");
    dest.EnderDest.cMun = 3550308;
    dest.EnderDest.xMun = QStringLiteral("SAO PAULO");
    dest.EnderDest.UF = QStringLiteral("SP");
    dest.EnderDest.CEP = 1305000;
    dest.EnderDest.cPais = 1058;
    dest.EnderDest.xPais = QStringLiteral("BRASIL");
    dest.indIEDest = inContribuinte;
    dest.IE = QStringLiteral("110.042.490.114");

    TDetCollectionItem& item = nfe.Det.New();
    TProd& prod = item.Prod;
    prod.nItem = 1;
    prod.cProd = QStringLiteral("001");
    prod.xProd = QStringLiteral("PRODUTO DE TESTE");
    prod.NCM = QStringLiteral("84713012");
    prod.CFOP = QStringLiteral("5102");
    prod.uCom = QStringLiteral("UN");
    prod.qCom = Money("1");
    prod.vUnCom = 100.0;
    prod.vProd = Money("100");
    prod.uTrib = QStringLiteral("UN");
    prod.qTrib = Money("1");
    prod.vUnTrib = 100.0;
    prod.IndTot = itSomaTotalNFe;

    TImposto& imposto = item.Imposto;
    imposto.ICMS.orig = oeNacional;
    imposto.ICMS.CST = cst00;
    imposto.ICMS.modBC = dbiValorOperacao;
    imposto.ICMS.vBC = Money("100");
    imposto.ICMS.pICMS = Money("18");
    imposto.ICMS.vICMS = Money("18");
    imposto.PIS.CST = pis01;
    imposto.PIS.vBC = Money("100");
    imposto.PIS.pPIS = Money("1.65");
    imposto.PIS.vPIS = Money("1.65");
    imposto.COFINS.CST = cof01;
    imposto.COFINS.vBC = Money("100");
    imposto.COFINS.pCOFINS = Money("7.6");
    imposto.COFINS.vCOFINS = Money("7.6");

    TICMSTot& tot = nfe.Total.ICMSTot;
    tot.vBC = Money("100");
    tot.vICMS = Money("18");
    tot.vProd = Money("100");
    tot.vPIS = Money("1.65");
    tot.vCOFINS = Money("7.6");
    tot.vNF = Money("100");

    nfe.Transp.modFrete = mfSemFrete;

    TpagCollectionItem& pag = nfe.pag.New();
    pag.tPag = fpDinheiro;
    pag.vPag = Money("100");
}

struct WriteResult {
    bool result = false;      // what GerarXml returned
    QString xml;              // the generator's ArquivoFormatoXML
    QStringList alerts;       // the generator's ListaDeAlertas
    QStringList problems;     // schema problems; empty: valid

    QString report() const
    {
        return QStringLiteral("schema:\n  ") + problems.join(QStringLiteral("\n  ")) +
               QStringLiteral("\nalerts:\n  ") + alerts.join(QStringLiteral("\n  ")) + QStringLiteral("\nxml:\n") +
               xml;
    }
};

// Writes the document with a fresh writer (configure may set its options
// first) and validates the text against the schema of the document's own
// layout: the unsigned-NFe copy, or procNFe when the text is an nfeProc.
inline WriteResult WriteAndValidate(TNFe& nfe, const std::function<void(TNFeW&)>& configure = {})
{
    TNFeW writer(nfe);
    if (configure)
        configure(writer);
    WriteResult out;
    out.result = writer.GerarXml();
    out.xml = writer.Gerador().ArquivoFormatoXML();
    const core::StringList& alerts = writer.Gerador().ListaDeAlertas();
    for (int i = 0; i < alerts.Count(); ++i)
        out.alerts << alerts.Strings(i);
    const auto schema = out.xml.startsWith(QLatin1String("<nfeProc"))
                            ? lorvane::testing::SchemaValidator::Schema::ProcNFe
                            : lorvane::testing::SchemaValidator::Schema::NFeUnsigned;
    out.problems =
        lorvane::testing::SchemaValidator::validate(out.xml.toUtf8(), LayoutName(nfe.infNFe.Versao), schema);
    return out;
}

} // namespace lorvane::nfe::nfe_fixture
