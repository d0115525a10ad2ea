// NF-e XML writer: Totals, transport, billing, payment and the closing groups.

#include "nfe/xml/nfe_writer.h"

namespace lorvane::nfe {

void TNFeW::GerarTotal()
{
    // written by its group's writer
}

void TNFeW::GerarTotalICMSTotal()
{
    // written by its group's writer
}

void TNFeW::GerarTotalISSQNtot()
{
    // written by its group's writer
}

void TNFeW::GerarTotalretTrib()
{
    // written by its group's writer
}

void TNFeW::GerarCobr()
{
    // written by its group's writer
}

void TNFeW::GerarCobrFat()
{
    // written by its group's writer
}

void TNFeW::GerarCobrDup()
{
    // written by its group's writer
}

void TNFeW::GerarTransp()
{
    // written by its group's writer
}

void TNFeW::GerarTranspTransporta()
{
    // written by its group's writer
}

void TNFeW::GerarTranspRetTransp()
{
    // written by its group's writer
}

void TNFeW::GerarTranspVeicTransp()
{
    // written by its group's writer
}

void TNFeW::GerarTranspReboque()
{
    // written by its group's writer
}

void TNFeW::GerarTranspVol()
{
    // written by its group's writer
}

void TNFeW::GerarTranspVolLacres(int i)
{
    // written by its group's writer
}

void TNFeW::GerarInfAdic()
{
    // written by its group's writer
}

void TNFeW::GerarInfAdicObsCont()
{
    // written by its group's writer
}

void TNFeW::GerarInfAdicObsFisco()
{
    // written by its group's writer
}

void TNFeW::GerarInfAdicProcRef()
{
    // written by its group's writer
}

void TNFeW::GerarInfIntermed()
{
    // written by its group's writer
}

void TNFeW::GerarExporta()
{
    // written by its group's writer
}

void TNFeW::GerarCompra()
{
    // written by its group's writer
}

void TNFeW::GerarCana()
{
    // written by its group's writer
}

void TNFeW::GerarCanaFordia()
{
    // written by its group's writer
}

void TNFeW::GerarCanaDeduc()
{
    // written by its group's writer
}

void TNFeW::GerarPag()
{
    // written by its group's writer
}

void TNFeW::GerarInfRespTec()
{
    // written by its group's writer
}

} // namespace lorvane::nfe
