#include "nfe/model/nfe_document.h"

namespace lorvane::nfe {

namespace {
const int kCodigoPaisBrasil = 1058;
} // namespace

TNFe::TNFe()
{
    infNFe.Versao = 0;
    Emit.EnderEmit.cPais = kCodigoPaisBrasil;
    Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    Dest.EnderDest.cPais = kCodigoPaisBrasil;
    Dest.EnderDest.xPais = QStringLiteral("BRASIL");
}

void TNFe::Assign(const TNFe& Source)
{
    if (this == &Source)
        return;
    infNFe.Assign(Source.infNFe);
    Ide.Assign(Source.Ide);
    Emit.Assign(Source.Emit);
    Avulsa.Assign(Source.Avulsa);
    Dest.Assign(Source.Dest);
    Retirada.Assign(Source.Retirada);
    Entrega.Assign(Source.Entrega);
    autXML.Assign(Source.autXML);
    Det.Assign(Source.Det);
    Total.Assign(Source.Total);
    Transp.Assign(Source.Transp);
    Cobr.Assign(Source.Cobr);
    pag.Assign(Source.pag);
    infIntermed.Assign(Source.infIntermed);
    InfAdic.Assign(Source.InfAdic);
    exporta.Assign(Source.exporta);
    compra.Assign(Source.compra);
    cana.Assign(Source.cana);
    infNFeSupl.Assign(Source.infNFeSupl);
    signature.Assign(Source.signature);
    procNFe.Assign(Source.procNFe);
    infRespTec.Assign(Source.infRespTec);
}

} // namespace lorvane::nfe
