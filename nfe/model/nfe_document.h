#pragma once

// One NF-e document in memory: a tree of groups carrying the layout's fields
// under the layout's own tag names. Filled by the page converter or the XML
// reader, read by the XML writer; the model has no logic of its own beyond
// construction, copying and the layout version.
//
//     TNFe nfe;
//     nfe.Ide.natOp = QStringLiteral("VENDA");
//     TDetCollectionItem& item = nfe.Det.New();
//     item.Prod.qCom = Currency::fromDouble(2.5);
//     if (nfe.infNFe.Versao >= 3.10) ...

#include "nfe/model/nfe_cobr.h"
#include "nfe/model/nfe_det.h"
#include "nfe/model/nfe_ide.h"
#include "nfe/model/nfe_parties.h"
#include "nfe/model/nfe_supplements.h"
#include "nfe/model/nfe_total.h"
#include "nfe/model/nfe_transp.h"
#include "nfe/model/nfe_types.h"
#include "nfe/xml/proc_nfe.h"
#include "nfe/xml/signature.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace lorvane::nfe {

struct TNFeRAviso;

class TNFe {
public:
    TInfNFe infNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa;
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TautXMLCollection autXML;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic InfAdic{this};
    TExporta exporta;
    TCompra compra;
    TCana cana;
    TinfNFeSupl infNFeSupl;
    TSignature signature;
    TProcNFe procNFe;
    TinfRespTec infRespTec;

    TNFe();
    // A document is created and freed by its user alone; copies are made
    // into an existing document with Assign.
    TNFe(const TNFe&) = delete;
    TNFe& operator=(const TNFe&) = delete;

    // Makes this document a deep copy of Source: afterwards the two share
    // no object, so changing or freeing Source leaves this one as it was.
    void Assign(const TNFe& Source);

    // Reads NF-e XML text into this document, which is emptied first (see
    // TNFeR in nfe/xml/nfe_reader.h, which does the reading and defines
    // these). The bytes are read as XML files are: a byte-order mark or the
    // declared encoding decides, UTF-8 otherwise. Returns the coded fields
    // whose text no code table holds; raises for a text that is no NF-e.
    QList<TNFeRAviso> SetXMLString(const QString& AValue);
    QList<TNFeRAviso> SetXMLString(const QByteArray& AValue);
};

} // namespace lorvane::nfe
