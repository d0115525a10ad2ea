#pragma once

// Shared by the writer's tests and benchmarks: the identification, issuer and
// recipient of a model-55 sale from São Paulo to another company in São
// Paulo, in the production environment, with the access key parts of
// 35230612345678000195550010000001231123456788. Items, totals, transport and
// payment are the caller's.

#include "core/util/date_time.h"
#include "nfe/model/nfe_document.h"

#include <QString>

namespace lorvane::nfe::nfe_fixture {

inline void FillParties(TNFe& nfe, double versao)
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
}

} // namespace lorvane::nfe::nfe_fixture
