// NF-e XML writer: IPI, II, PIS, PISST, COFINS, COFINSST, ISSQN and interstate ICMS.

#include "nfe/xml/nfe_writer.h"

namespace lorvane::nfe {

void TNFeW::GerarDetImpostoIPI(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetImpostoII(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetImpostoPIS(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetImpostoPISST(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetImpostoCOFINS(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetImpostoCOFINSST(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetImpostoISSQN(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetImpostoICMSUFDest(int i)
{
    // written by its group's writer
}

} // namespace lorvane::nfe
