// NF-e XML writer: The tax wrapper imposto and the ICMS group.

#include "nfe/xml/nfe_writer.h"

namespace lorvane::nfe {

void TNFeW::GerarDetImposto(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetImpostoICMS(int i)
{
    // written by its group's writer
}

QString TNFeW::CSTToGroupSuffix(TnfeCSTIcms CST) const
{
    // written by its group's writer
    return {};
}

bool TNFeW::ForcarRejeicao938() const
{
    // written by its group's writer
    return {};
}

} // namespace lorvane::nfe
