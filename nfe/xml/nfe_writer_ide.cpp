// NF-e XML writer: identification and parties.

#include "nfe/xml/nfe_writer.h"

namespace lorvane::nfe {

void TNFeW::GerarIde()
{
}

void TNFeW::GerarIdeNFref()
{
}

void TNFeW::GerarRefNFe(int i)
{
}

void TNFeW::GerarRefNF(int i)
{
}

void TNFeW::GerarRefNFP(int i)
{
}

void TNFeW::GerarRefCTe(int i)
{
}

void TNFeW::GerarRefECF(int i)
{
}

void TNFeW::GerarEmit()
{
}

void TNFeW::GerarEnderEmit()
{
}

void TNFeW::GerarAvulsa()
{
}

void TNFeW::GerarDest()
{
}

void TNFeW::GerarEnderDest(QString& UF)
{
}

void TNFeW::GerarRetirada()
{
}

void TNFeW::GerarEntrega()
{
}

void TNFeW::GerarAutXML()
{
}

void TNFeW::AjustarLocalidade(int cPais, QString& UF, QString& xMun, int& cMun) const
{
}

} // namespace lorvane::nfe
