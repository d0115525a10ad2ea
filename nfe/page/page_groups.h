#pragma once

#include "nfe/page/page_part.h"

namespace lorvane::nfe {

class TConversionReport;
class TNFe;
struct TDetCollectionItem;

// Groups of the document the consultation page shows in boxes of their own
// beside the main sections: each read from its box only, and what the 2.00
// layout cannot hold of them put in the report.

// "Local de Retirada" and "Local de Entrega": document, address,
// municipality and UF.
void ReadPickupAndDelivery(const TPagePart& page, TNFe& nfe);

// The boxes of the additional-information tab: the contingency's entry and
// reason, "Exportação" and "Informações de Compra".
void ReadAdditionalGroups(TPagePart& additionalInfo, TNFe& nfe, TConversionReport& report);

// What an item shows beyond its product row and its ICMS, IPI, PIS, COFINS
// and ISSQN: the FCI number, the import tax and declarations, the medicines
// and the fuel; and the product's own observations, which the report names.
void ReadItemGroups(TPagePart& item, TDetCollectionItem& det, TConversionReport& report);

} // namespace lorvane::nfe
