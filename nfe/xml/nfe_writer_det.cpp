// NF-e XML writer: Items: det, prod and its special groups, impostoDevol, obsItem.

#include "nfe/xml/nfe_writer.h"

namespace lorvane::nfe {

void TNFeW::GerarDet()
{
    // written by its group's writer
}

void TNFeW::GerarDetProd(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdNVE(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdDI(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdDIadi(int i, int j)
{
    // written by its group's writer
}

void TNFeW::GerarDetProddetExport(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdRastro(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdVeicProd(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdMed(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdArma(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdComb(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdCombCIDE(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdCombEncerrante(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdCombICMS(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdCombICMSInter(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetProdCombICMSCons(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetImpostoDevol(int i)
{
    // written by its group's writer
}

void TNFeW::GerarDetObsItem(int i)
{
    // written by its group's writer
}

bool TNFeW::ValidarCodigoANVISA(const QString& codigo) const
{
    // written by its group's writer
    return {};
}

} // namespace lorvane::nfe
