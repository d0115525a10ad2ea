#pragma once

// Test-only: every field the page converter reads, each with its place in an
// NF-e XML file (under infNFe, or under det for an item's fields) and its
// value in a document, in one form for both sides:
//
//   - Text: the text as it stands;
//   - Digits: only the digits (documents, CEP, phones);
//   - Number: compared as numbers (an absent element counts as zero);
//   - Code: the XML code of an enumeration, compared only where the file has
//     the element (a group without it leaves the document's default);
//   - Date / Time: "yyyy-MM-ddTHH:mm:ss" / "HH:mm:ss", compared over the
//     length the file shows (a 2.00 date has no time, a later one an offset).

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/string_routines.h"
#include "nfe/model/nfe_document.h"
#include "nfe/rules/code_tables.h"
#include "nfe/rules/nfe_code_tables.h"

#include <QDateTime>
#include <QString>

#include <cmath>

#include <functional>
#include <vector>

namespace lorvane::nfe::converter_fields {

enum class Kind { Text, Digits, Number, Code, Date, Time };

struct Field {
    const char* path;
    Kind kind;
    std::function<QString(const TNFe&)> get;
};

struct ItemField {
    const char* path;
    Kind kind;
    std::function<QString(const TDetCollectionItem&)> get;
};

inline QString num(const core::Currency& c) { return QString::number(c.toDouble(), 'f', 4); }
inline QString num(double d) { return QString::number(d, 'f', 10); }
inline QString num(int i) { return QString::number(i); }
inline QString num(qint64 i) { return QString::number(i); }

inline QString iso(core::TDateTime d)
{
    if (d == 0)
        return {};
    int y, m, day, h, mi, s, ms;
    core::DecodeDate(d, y, m, day);
    core::DecodeTime(d, h, mi, s, ms);
    return QDateTime(QDate(y, m, day), QTime(h, mi, s)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

inline QString clock(core::TDateTime d)
{
    if (d == 0)
        return {};
    int h, mi, s, ms;
    core::DecodeTime(d, h, mi, s, ms);
    return QTime(h, mi, s).toString(QStringLiteral("HH:mm:ss"));
}

#define LV_F(path, kind, expr) Field{path, Kind::kind, [](const TNFe& n) { return QString(expr); }}
#define LV_I(path, kind, expr) ItemField{path, Kind::kind, [](const TDetCollectionItem& d) { return QString(expr); }}

inline const std::vector<Field>& DocumentFields()
{
    static const std::vector<Field> fields = {
        LV_F("ide/cUF", Number, num(n.Ide.cUF)),
        LV_F("ide/cNF", Number, num(n.Ide.cNF == -2 ? 0 : n.Ide.cNF)),
        LV_F("ide/natOp", Text, n.Ide.natOp),
        LV_F("ide/indPag", Code, IndicadorPagamentoToStr(n.Ide.indPag)),
        LV_F("ide/mod", Number, num(n.Ide.modelo)),
        LV_F("ide/serie", Number, num(n.Ide.serie)),
        LV_F("ide/nNF", Number, num(n.Ide.nNF)),
        LV_F("ide/dEmi|ide/dhEmi", Date, iso(n.Ide.dEmi)),
        LV_F("ide/dSaiEnt|ide/dhSaiEnt", Date, iso(n.Ide.dSaiEnt)),
        LV_F("ide/hSaiEnt", Time, clock(n.Ide.hSaiEnt)),
        LV_F("ide/tpNF", Code, TipoNFeToStr(n.Ide.tpNF)),
        LV_F("ide/idDest", Code, DestinoOperacaoToStr(n.Ide.idDest)),
        LV_F("ide/cMunFG", Number, num(n.Ide.cMunFG)),
        LV_F("ide/tpImp", Code, TipoImpressaoToStr(n.Ide.tpImp)),
        LV_F("ide/tpEmis", Code, TipoEmissaoToStr(n.Ide.tpEmis)),
        LV_F("ide/tpAmb", Code, TipoAmbienteToStr(n.Ide.tpAmb)),
        LV_F("ide/finNFe", Code, FinalidadeNFeToStr(n.Ide.finNFe)),
        LV_F("ide/indFinal", Code, ConsumidorFinalToStr(n.Ide.indFinal)),
        LV_F("ide/indPres", Code, PresencaCompradorToStr(n.Ide.indPres)),
        LV_F("ide/procEmi", Code, ProcessoEmissaoToStr(n.Ide.procEmi)),
        LV_F("ide/verProc", Text, n.Ide.verProc),
        LV_F("emit/CNPJ|emit/CPF", Digits, n.Emit.CNPJCPF),
        LV_F("emit/xNome", Text, n.Emit.xNome),
        LV_F("emit/xFant", Text, n.Emit.xFant),
        LV_F("emit/enderEmit/xLgr", Text, n.Emit.EnderEmit.xLgr),
        LV_F("emit/enderEmit/nro", Text, n.Emit.EnderEmit.nro),
        LV_F("emit/enderEmit/xCpl", Text, n.Emit.EnderEmit.xCpl),
        LV_F("emit/enderEmit/xBairro", Text, n.Emit.EnderEmit.xBairro),
        LV_F("emit/enderEmit/cMun", Number, num(n.Emit.EnderEmit.cMun)),
        LV_F("emit/enderEmit/xMun", Text, n.Emit.EnderEmit.xMun),
        LV_F("emit/enderEmit/UF", Text, n.Emit.EnderEmit.UF),
        LV_F("emit/enderEmit/CEP", Number, num(n.Emit.EnderEmit.CEP)),
        LV_F("emit/enderEmit/fone", Digits, n.Emit.EnderEmit.fone),
        LV_F("emit/IE", Text, n.Emit.IE),
        LV_F("emit/IEST", Text, n.Emit.IEST),
        LV_F("emit/IM", Text, n.Emit.IM),
        LV_F("emit/CNAE", Text, n.Emit.CNAE),
        LV_F("emit/CRT", Code, CRTToStr(n.Emit.CRT)),
        LV_F("dest/CNPJ|dest/CPF", Digits, n.Dest.CNPJCPF),
        LV_F("dest/xNome", Text, n.Dest.xNome),
        LV_F("dest/enderDest/xLgr", Text, n.Dest.EnderDest.xLgr),
        LV_F("dest/enderDest/nro", Text, n.Dest.EnderDest.nro),
        LV_F("dest/enderDest/xCpl", Text, n.Dest.EnderDest.xCpl),
        LV_F("dest/enderDest/xBairro", Text, n.Dest.EnderDest.xBairro),
        LV_F("dest/enderDest/cMun", Number, num(n.Dest.EnderDest.cMun)),
        LV_F("dest/enderDest/xMun", Text, n.Dest.EnderDest.xMun),
        LV_F("dest/enderDest/UF", Text, n.Dest.EnderDest.UF),
        LV_F("dest/enderDest/CEP", Number, num(n.Dest.EnderDest.CEP)),
        LV_F("dest/enderDest/cPais", Number, num(n.Dest.EnderDest.cPais)),
        LV_F("dest/enderDest/xPais", Text, n.Dest.EnderDest.xPais),
        LV_F("dest/enderDest/fone", Digits, n.Dest.EnderDest.fone),
        LV_F("dest/IE", Text, n.Dest.IE),
        LV_F("dest/ISUF", Text, n.Dest.ISUF),
        LV_F("dest/email", Text, n.Dest.Email),
        LV_F("avulsa/CNPJ", Digits, n.Avulsa.CNPJ),
        LV_F("avulsa/xOrgao", Text, n.Avulsa.xOrgao),
        LV_F("avulsa/matr", Text, n.Avulsa.matr),
        LV_F("avulsa/xAgente", Text, n.Avulsa.xAgente),
        LV_F("avulsa/fone", Digits, n.Avulsa.fone),
        LV_F("avulsa/UF", Text, n.Avulsa.UF),
        LV_F("avulsa/nDAR", Text, n.Avulsa.nDAR),
        LV_F("avulsa/dEmi", Date, iso(n.Avulsa.dEmi)),
        LV_F("avulsa/vDAR", Number, num(n.Avulsa.vDAR)),
        LV_F("avulsa/repEmi", Text, n.Avulsa.repEmi),
        LV_F("avulsa/dPag", Date, iso(n.Avulsa.dPag)),
        LV_F("total/ICMSTot/vBC", Number, num(n.Total.ICMSTot.vBC)),
        LV_F("total/ICMSTot/vICMS", Number, num(n.Total.ICMSTot.vICMS)),
        LV_F("total/ICMSTot/vICMSDeson", Number, num(n.Total.ICMSTot.vICMSDeson)),
        LV_F("total/ICMSTot/vBCST", Number, num(n.Total.ICMSTot.vBCST)),
        LV_F("total/ICMSTot/vST", Number, num(n.Total.ICMSTot.vST)),
        LV_F("total/ICMSTot/vProd", Number, num(n.Total.ICMSTot.vProd)),
        LV_F("total/ICMSTot/vFrete", Number, num(n.Total.ICMSTot.vFrete)),
        LV_F("total/ICMSTot/vSeg", Number, num(n.Total.ICMSTot.vSeg)),
        LV_F("total/ICMSTot/vDesc", Number, num(n.Total.ICMSTot.vDesc)),
        LV_F("total/ICMSTot/vII", Number, num(n.Total.ICMSTot.vII)),
        LV_F("total/ICMSTot/vIPI", Number, num(n.Total.ICMSTot.vIPI)),
        LV_F("total/ICMSTot/vPIS", Number, num(n.Total.ICMSTot.vPIS)),
        LV_F("total/ICMSTot/vCOFINS", Number, num(n.Total.ICMSTot.vCOFINS)),
        LV_F("total/ICMSTot/vOutro", Number, num(n.Total.ICMSTot.vOutro)),
        LV_F("total/ICMSTot/vNF", Number, num(n.Total.ICMSTot.vNF)),
        LV_F("total/ICMSTot/vTotTrib", Number, num(n.Total.ICMSTot.vTotTrib)),
        LV_F("total/ISSQNtot/vServ", Number, num(n.Total.ISSQNtot.vServ)),
        LV_F("total/ISSQNtot/vBC", Number, num(n.Total.ISSQNtot.vBC)),
        LV_F("total/ISSQNtot/vISS", Number, num(n.Total.ISSQNtot.vISS)),
        LV_F("total/ISSQNtot/vPIS", Number, num(n.Total.ISSQNtot.vPIS)),
        LV_F("total/ISSQNtot/vCOFINS", Number, num(n.Total.ISSQNtot.vCOFINS)),
        LV_F("transp/modFrete", Code, ModalidadeFreteToStr(n.Transp.modFrete)),
        LV_F("transp/transporta/CNPJ|transp/transporta/CPF", Digits, n.Transp.Transporta.CNPJCPF),
        LV_F("transp/transporta/xNome", Text, n.Transp.Transporta.xNome),
        LV_F("transp/transporta/IE", Text, n.Transp.Transporta.IE),
        LV_F("transp/transporta/xEnder", Text, n.Transp.Transporta.xEnder),
        LV_F("transp/transporta/xMun", Text, n.Transp.Transporta.xMun),
        LV_F("transp/transporta/UF", Text, n.Transp.Transporta.UF),
        LV_F("transp/veicTransp/placa", Text, n.Transp.veicTransp.placa),
        LV_F("transp/veicTransp/UF", Text, n.Transp.veicTransp.UF),
        LV_F("transp/veicTransp/RNTC", Text, n.Transp.veicTransp.RNTC),
        LV_F("cobr/fat/nFat", Text, n.Cobr.Fat.nFat),
        LV_F("cobr/fat/vOrig", Number, num(n.Cobr.Fat.vOrig)),
        LV_F("cobr/fat/vDesc", Number, num(n.Cobr.Fat.vDesc)),
        LV_F("cobr/fat/vLiq", Number, num(n.Cobr.Fat.vLiq)),
        LV_F("retirada/CNPJ|retirada/CPF", Digits, n.Retirada.CNPJCPF),
        LV_F("retirada/xLgr", Text, n.Retirada.xLgr),
        LV_F("retirada/nro", Text, n.Retirada.nro),
        LV_F("retirada/xCpl", Text, n.Retirada.xCpl),
        LV_F("retirada/xBairro", Text, n.Retirada.xBairro),
        LV_F("retirada/cMun", Number, num(n.Retirada.cMun)),
        LV_F("retirada/xMun", Text, n.Retirada.xMun),
        LV_F("retirada/UF", Text, n.Retirada.UF),
        LV_F("entrega/CNPJ|entrega/CPF", Digits, n.Entrega.CNPJCPF),
        LV_F("entrega/xLgr", Text, n.Entrega.xLgr),
        LV_F("entrega/nro", Text, n.Entrega.nro),
        LV_F("entrega/xCpl", Text, n.Entrega.xCpl),
        LV_F("entrega/xBairro", Text, n.Entrega.xBairro),
        LV_F("entrega/cMun", Number, num(n.Entrega.cMun)),
        LV_F("entrega/xMun", Text, n.Entrega.xMun),
        LV_F("entrega/UF", Text, n.Entrega.UF),
        LV_F("ide/dhCont", Date, iso(n.Ide.dhCont)),
        LV_F("ide/xJust", Text, n.Ide.xJust),
        LV_F("exporta/UFEmbarq|exporta/UFSaidaPais", Text, n.exporta.UFembarq),
        LV_F("exporta/xLocEmbarq|exporta/xLocExporta", Text, n.exporta.xLocEmbarq),
        LV_F("exporta/xLocDespacho", Text, n.exporta.xLocDespacho),
        LV_F("compra/xNEmp", Text, n.compra.xNEmp),
        LV_F("compra/xPed", Text, n.compra.xPed),
        LV_F("compra/xCont", Text, n.compra.xCont),
        LV_F("infAdic/infAdFisco", Text, n.InfAdic.infAdFisco),
        LV_F("infAdic/infCpl", Text, n.InfAdic.infCpl),
    };
    return fields;
}

inline const std::vector<ItemField>& ItemFields()
{
    static const std::vector<ItemField> fields = {
        LV_I("@nItem", Number, num(d.Prod.nItem)),
        LV_I("prod/cProd", Text, d.Prod.cProd),
        LV_I("prod/cEAN", Text, d.Prod.cEAN),
        LV_I("prod/xProd", Text, d.Prod.xProd),
        LV_I("prod/NCM", Text, d.Prod.NCM),
        LV_I("prod/EXTIPI", Text, d.Prod.EXTIPI),
        LV_I("prod/CFOP", Text, d.Prod.CFOP),
        LV_I("prod/uCom", Text, d.Prod.uCom),
        LV_I("prod/qCom", Number, num(d.Prod.qCom)),
        LV_I("prod/vUnCom", Number, num(d.Prod.vUnCom)),
        LV_I("prod/vProd", Number, num(d.Prod.vProd)),
        LV_I("prod/cEANTrib", Text, d.Prod.cEANTrib),
        LV_I("prod/uTrib", Text, d.Prod.uTrib),
        LV_I("prod/qTrib", Number, num(d.Prod.qTrib)),
        LV_I("prod/vUnTrib", Number, num(d.Prod.vUnTrib)),
        LV_I("prod/vFrete", Number, num(d.Prod.vFrete)),
        LV_I("prod/vSeg", Number, num(d.Prod.vSeg)),
        LV_I("prod/vDesc", Number, num(d.Prod.vDesc)),
        LV_I("prod/vOutro", Number, num(d.Prod.vOutro)),
        LV_I("prod/indTot", Code, IndicadorTotalToStr(d.Prod.IndTot)),
        LV_I("prod/xPed", Text, d.Prod.xPed),
        LV_I("prod/nItemPed", Text, d.Prod.nItemPed),
        LV_I("prod/nFCI", Text, d.Prod.nFCI),
        LV_I("prod/DI/nDI", Text, d.Prod.DI.Count() ? d.Prod.DI.Items(0).nDi : QString()),
        LV_I("prod/DI/dDI", Date, d.Prod.DI.Count() ? iso(d.Prod.DI.Items(0).dDi) : QString()),
        LV_I("prod/DI/xLocDesemb", Text, d.Prod.DI.Count() ? d.Prod.DI.Items(0).xLocDesemb : QString()),
        LV_I("prod/DI/UFDesemb", Text, d.Prod.DI.Count() ? d.Prod.DI.Items(0).UFDesemb : QString()),
        LV_I("prod/DI/dDesemb", Date, d.Prod.DI.Count() ? iso(d.Prod.DI.Items(0).dDesemb) : QString()),
        LV_I("prod/DI/cExportador", Text, d.Prod.DI.Count() ? d.Prod.DI.Items(0).cExportador : QString()),
        LV_I("prod/DI/adi/nAdicao", Number,
             d.Prod.DI.Count() && d.Prod.DI.Items(0).adi.Count() ? num(d.Prod.DI.Items(0).adi.Items(0).nAdicao) : QString()),
        LV_I("prod/DI/adi/nSeqAdic", Number,
             d.Prod.DI.Count() && d.Prod.DI.Items(0).adi.Count() ? num(d.Prod.DI.Items(0).adi.Items(0).nSeqAdi) : QString()),
        LV_I("prod/DI/adi/cFabricante", Text,
             d.Prod.DI.Count() && d.Prod.DI.Items(0).adi.Count() ? d.Prod.DI.Items(0).adi.Items(0).cFabricante : QString()),
        LV_I("prod/DI/adi/vDescDI", Number,
             d.Prod.DI.Count() && d.Prod.DI.Items(0).adi.Count() ? num(d.Prod.DI.Items(0).adi.Items(0).vDescDI) : QString()),
        LV_I("prod/med/nLote", Text, d.Prod.med.Count() ? d.Prod.med.Items(0).nLote : QString()),
        LV_I("prod/med/qLote", Number, d.Prod.med.Count() ? num(d.Prod.med.Items(0).qLote) : QString()),
        LV_I("prod/med/dFab", Date, d.Prod.med.Count() ? iso(d.Prod.med.Items(0).dFab) : QString()),
        LV_I("prod/med/dVal", Date, d.Prod.med.Count() ? iso(d.Prod.med.Items(0).dVal) : QString()),
        LV_I("prod/med/vPMC", Number, d.Prod.med.Count() ? num(d.Prod.med.Items(0).vPMC) : QString()),
        LV_I("prod/comb/cProdANP", Number, d.Prod.comb.cProdANP ? num(d.Prod.comb.cProdANP) : QString()),
        LV_I("prod/comb/CODIF", Text, d.Prod.comb.CODIF),
        LV_I("prod/comb/qTemp", Number, num(d.Prod.comb.qTemp)),
        LV_I("prod/comb/UFCons", Text, d.Prod.comb.UFcons),
        LV_I("prod/comb/CIDE/qBCProd", Number, num(d.Prod.comb.CIDE.qBCProd)),
        LV_I("prod/comb/CIDE/vAliqProd", Number, num(d.Prod.comb.CIDE.vAliqProd)),
        LV_I("prod/comb/CIDE/vCIDE", Number, num(d.Prod.comb.CIDE.vCIDE)),
        LV_I("prod/veicProd/chassi", Text, d.Prod.veicProd.chassi),
        LV_I("prod/veicProd/cCor", Text, d.Prod.veicProd.cCor),
        LV_I("prod/veicProd/xCor", Text, d.Prod.veicProd.xCor),
        LV_I("prod/veicProd/nSerie", Text, d.Prod.veicProd.nSerie),
        LV_I("prod/veicProd/tpComb", Text, d.Prod.veicProd.tpComb),
        LV_I("prod/veicProd/nMotor", Text, d.Prod.veicProd.nMotor),
        LV_I("prod/veicProd/anoMod", Number, num(d.Prod.veicProd.anoMod)),
        LV_I("prod/veicProd/anoFab", Number, num(d.Prod.veicProd.anoFab)),
        LV_I("prod/veicProd/tpVeic", Number, num(d.Prod.veicProd.tpVeic)),
        LV_I("prod/veicProd/cMod", Text, d.Prod.veicProd.cMod),
        LV_I("prod/veicProd/lota", Number, num(d.Prod.veicProd.lota)),
        LV_I("prod/veicProd/tpOp", Code, TipoOperacaoToStr(d.Prod.veicProd.tpOP)),
        LV_I("prod/veicProd/pot", Text, d.Prod.veicProd.pot),
        LV_I("prod/veicProd/cilin|prod/veicProd/CM3", Text, d.Prod.veicProd.Cilin),
        LV_I("prod/veicProd/pesoL", Number, d.Prod.veicProd.pesoL),
        LV_I("prod/veicProd/pesoB", Number, d.Prod.veicProd.pesoB),
        LV_I("prod/veicProd/CMT", Text, d.Prod.veicProd.CMT),
        LV_I("prod/veicProd/dist", Text, d.Prod.veicProd.dist),
        LV_I("prod/veicProd/tpPint", Text, d.Prod.veicProd.tpPint),
        LV_I("prod/veicProd/espVeic", Number, num(d.Prod.veicProd.espVeic)),
        LV_I("prod/veicProd/VIN", Text, d.Prod.veicProd.VIN),
        LV_I("prod/veicProd/condVeic", Code, CondicaoVeiculoToStr(d.Prod.veicProd.condVeic)),
        LV_I("prod/veicProd/cCorDENATRAN", Number, d.Prod.veicProd.cCorDENATRAN),
        LV_I("prod/veicProd/tpRest", Number, num(d.Prod.veicProd.tpRest)),
        LV_I("imposto/vTotTrib", Number, num(d.Imposto.vTotTrib)),
        LV_I("imposto/ICMS/*/orig", Code, OrigemMercadoriaToStr(d.Imposto.ICMS.orig)),
        LV_I("imposto/ICMS/*/CST", Code, CSTIcmsToStr(d.Imposto.ICMS.CST)),
        LV_I("imposto/ICMS/*/CSOSN", Code, CSOSNIcmsToStr(d.Imposto.ICMS.CSOSN)),
        LV_I("imposto/ICMS/*/modBC", Code, DeterminacaoBaseIcmsToStr(d.Imposto.ICMS.modBC)),
        LV_I("imposto/ICMS/*/pRedBC", Number, num(d.Imposto.ICMS.pRedBC)),
        LV_I("imposto/ICMS/*/vBC", Number, num(d.Imposto.ICMS.vBC)),
        LV_I("imposto/ICMS/*/pICMS", Number, num(d.Imposto.ICMS.pICMS)),
        LV_I("imposto/ICMS/*/vICMS", Number, num(d.Imposto.ICMS.vICMS)),
        LV_I("imposto/ICMS/*/modBCST", Code, DeterminacaoBaseIcmsSTToStr(d.Imposto.ICMS.modBCST)),
        LV_I("imposto/ICMS/*/pMVAST", Number, num(d.Imposto.ICMS.pMVAST)),
        LV_I("imposto/ICMS/*/pRedBCST", Number, num(d.Imposto.ICMS.pRedBCST)),
        LV_I("imposto/ICMS/*/vBCST", Number, num(d.Imposto.ICMS.vBCST)),
        LV_I("imposto/ICMS/*/pICMSST", Number, num(d.Imposto.ICMS.pICMSST)),
        LV_I("imposto/ICMS/*/vICMSST", Number, num(d.Imposto.ICMS.vICMSST)),
        LV_I("imposto/ICMS/*/vBCSTRet", Number, num(d.Imposto.ICMS.vBCSTRet)),
        LV_I("imposto/ICMS/*/vICMSSTRet", Number, num(d.Imposto.ICMS.vICMSSTRet)),
        LV_I("imposto/ICMS/*/vICMSDeson", Number, num(d.Imposto.ICMS.vICMSDeson)),
        LV_I("imposto/ICMS/*/motDesICMS", Code, MotivoDesoneracaoICMSToStr(d.Imposto.ICMS.motDesICMS)),
        LV_I("imposto/ICMS/*/pBCOp", Number, num(d.Imposto.ICMS.pBCOp)),
        LV_I("imposto/ICMS/*/UFST", Text, d.Imposto.ICMS.UFST),
        LV_I("imposto/ICMS/*/vBCSTDest", Number, num(d.Imposto.ICMS.vBCSTDest)),
        LV_I("imposto/ICMS/*/vICMSSTDest", Number, num(d.Imposto.ICMS.vICMSSTDest)),
        LV_I("imposto/ICMS/*/pCredSN", Number, num(d.Imposto.ICMS.pCredSN)),
        LV_I("imposto/ICMS/*/vCredICMSSN", Number, num(d.Imposto.ICMS.vCredICMSSN)),
        LV_I("imposto/IPI/clEnq", Text, d.Imposto.IPI.clEnq),
        LV_I("imposto/IPI/CNPJProd", Digits, d.Imposto.IPI.CNPJProd),
        LV_I("imposto/IPI/cEnq", Text, d.Imposto.IPI.cEnq),
        LV_I("imposto/IPI/qSelo", Number, num(qint64(d.Imposto.IPI.qSelo))),
        LV_I("imposto/IPI/*/CST", Code, CstIpiToStr(d.Imposto.IPI.CST)),
        LV_I("imposto/IPI/*/vBC", Number, num(d.Imposto.IPI.vBC)),
        LV_I("imposto/IPI/*/pIPI", Number, num(d.Imposto.IPI.pIPI)),
        LV_I("imposto/IPI/*/vIPI", Number, num(d.Imposto.IPI.vIPI)),
        LV_I("imposto/II/vBC", Number, num(d.Imposto.II.vBc)),
        LV_I("imposto/II/vDespAdu", Number, num(d.Imposto.II.vDespAdu)),
        LV_I("imposto/II/vII", Number, num(d.Imposto.II.vII)),
        LV_I("imposto/II/vIOF", Number, num(d.Imposto.II.vIOF)),
        LV_I("imposto/PIS/*/CST", Code, CstPisToStr(d.Imposto.PIS.CST)),
        LV_I("imposto/PIS/*/vBC", Number, num(d.Imposto.PIS.vBC)),
        LV_I("imposto/PIS/*/pPIS", Number, num(d.Imposto.PIS.pPIS)),
        LV_I("imposto/PIS/*/vPIS", Number, num(d.Imposto.PIS.vPIS)),
        LV_I("imposto/COFINS/*/CST", Code, CstCofinsToStr(d.Imposto.COFINS.CST)),
        LV_I("imposto/COFINS/*/vBC", Number, num(d.Imposto.COFINS.vBC)),
        LV_I("imposto/COFINS/*/pCOFINS", Number, num(d.Imposto.COFINS.pCOFINS)),
        LV_I("imposto/COFINS/*/vCOFINS", Number, num(d.Imposto.COFINS.vCOFINS)),
        LV_I("imposto/ISSQN/vBC", Number, num(d.Imposto.ISSQN.vBC)),
        LV_I("imposto/ISSQN/vAliq", Number, num(d.Imposto.ISSQN.vAliq)),
        LV_I("imposto/ISSQN/vISSQN", Number, num(d.Imposto.ISSQN.vISSQN)),
        LV_I("imposto/ISSQN/cMunFG", Number, num(d.Imposto.ISSQN.cMunFG)),
        LV_I("imposto/ISSQN/cListServ", Digits, d.Imposto.ISSQN.cListServ),
        LV_I("imposto/ISSQN/cSitTrib", Code, ISSQNcSitTribToStr(d.Imposto.ISSQN.cSitTrib)),
        LV_I("infAdProd", Text, d.infAdProd),
    };
    return fields;
}

#undef LV_F
#undef LV_I

// Whether the expected and the actual value agree for a field of this kind.
inline bool Agree(Kind kind, const QString& expected, const QString& actual)
{
    switch (kind) {
    case Kind::Text:
    case Kind::Code:
        return expected == actual;
    case Kind::Digits:
        return core::OnlyDigits(expected) == core::OnlyDigits(actual);
    case Kind::Number: {
        bool ok1 = true, ok2 = true;
        const double a = expected.isEmpty() ? 0 : expected.toDouble(&ok1);
        const double b = actual.isEmpty() ? 0 : actual.toDouble(&ok2);
        return ok1 && ok2 && std::abs(a - b) < 1e-6;
    }
    case Kind::Date:
    case Kind::Time: {
        const qsizetype n = std::min<qsizetype>(expected.size(), kind == Kind::Date ? 19 : 8);
        return actual.left(n) == expected.left(n) && (n > 0 || actual.isEmpty());
    }
    }
    return false;
}

} // namespace lorvane::nfe::converter_fields
