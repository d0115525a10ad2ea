#include "nfe/xml/icms_groups.h"

namespace lorvane::nfe {

using namespace Qt::StringLiterals;

namespace {

// Each group's elements from the layout they first stood in that way until
// the next row of the same group, as the official schemas list them.
struct GroupRow {
    QStringView group;
    int desde;
    QStringView elements; // "|modBC|vBC|", "|" for none
};

constexpr GroupRow kGroups[] = {
    {u"ICMS00", 110, u"|modBC|vBC|pICMS|vICMS|"},
    {u"ICMS00", 400, u"|modBC|vBC|pICMS|vICMS|pFCP|vFCP|"},
    {u"ICMS10", 110, u"|modBC|vBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|"},
    {u"ICMS10", 400, u"|modBC|vBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|vICMSSTDeson|motDesICMSST|"},
    {u"ICMS20", 110, u"|modBC|pRedBC|vBC|pICMS|vICMS|"},
    {u"ICMS20", 310, u"|modBC|pRedBC|vBC|pICMS|vICMS|vICMSDeson|motDesICMS|"},
    {u"ICMS20", 400, u"|modBC|pRedBC|vBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|vICMSDeson|motDesICMS|"},
    {u"ICMS30", 110, u"|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|"},
    {u"ICMS30", 310, u"|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vICMSDeson|motDesICMS|"},
    {u"ICMS30", 400, u"|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|vICMSDeson|motDesICMS|"},
    {u"ICMS40", 110, u"|"},
    {u"ICMS40", 200, u"|vICMS|motDesICMS|"},
    {u"ICMS40", 310, u"|vICMSDeson|motDesICMS|"},
    {u"ICMS51", 110, u"|modBC|pRedBC|vBC|pICMS|vICMS|"},
    {u"ICMS51", 310, u"|modBC|pRedBC|vBC|pICMS|vICMSOp|pDif|vICMSDif|vICMS|"},
    {u"ICMS51", 400, u"|modBC|pRedBC|vBC|pICMS|vICMSOp|pDif|vICMSDif|vICMS|vBCFCP|pFCP|vFCP|pFCPDif|vFCPDif|vFCPEfet|"},
    {u"ICMS60", 110, u"|vBCST|vICMSST|"},
    {u"ICMS60", 200, u"|vBCSTRet|vICMSSTRet|"},
    {u"ICMS60", 400, u"|vBCSTRet|pST|vICMSSubstituto|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet|"},
    {u"ICMS70", 110, u"|modBC|pRedBC|vBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|"},
    {u"ICMS70", 310, u"|modBC|pRedBC|vBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vICMSDeson|motDesICMS|"},
    {u"ICMS70", 400, u"|modBC|pRedBC|vBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|vICMSDeson|motDesICMS|vICMSSTDeson|motDesICMSST|"},
    {u"ICMS90", 110, u"|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|"},
    {u"ICMS90", 310, u"|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vICMSDeson|motDesICMS|"},
    {u"ICMS90", 400, u"|modBC|vBC|pRedBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|vICMSDeson|motDesICMS|vICMSSTDeson|motDesICMSST|"},
    {u"ICMSPart", 200, u"|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|pBCOp|UFST|"},
    {u"ICMSPart", 400, u"|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|pBCOp|UFST|"},
    {u"ICMSST", 200, u"|vBCSTRet|vICMSSTRet|vBCSTDest|vICMSSTDest|"},
    {u"ICMSST", 400, u"|vBCSTRet|pST|vICMSSubstituto|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|vBCSTDest|vICMSSTDest|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet|"},
    {u"ICMSSN101", 200, u"|pCredSN|vCredICMSSN|"},
    {u"ICMSSN102", 200, u"|"},
    {u"ICMSSN201", 200, u"|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|pCredSN|vCredICMSSN|"},
    {u"ICMSSN201", 400, u"|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|pCredSN|vCredICMSSN|"},
    {u"ICMSSN202", 200, u"|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|"},
    {u"ICMSSN202", 400, u"|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|"},
    {u"ICMSSN500", 200, u"|vBCSTRet|vICMSSTRet|"},
    {u"ICMSSN500", 400, u"|vBCSTRet|pST|vICMSSubstituto|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet|"},
    {u"ICMSSN900", 200, u"|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|pCredSN|vCredICMSSN|"},
    {u"ICMSSN900", 400, u"|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|pCredSN|vCredICMSSN|"},
};

const GroupRow* rowOf(QStringView group, int hundredthsVersao)
{
    const GroupRow* found = nullptr;
    for (const GroupRow& row : kGroups)
        if (row.group == group && row.desde <= hundredthsVersao)
            found = &row;
    return found;
}

} // namespace

QString IcmsGroupSuffix(TnfeCSTIcms CST, bool desde400)
{
    switch (CST) {
    case cst00:
        return u"00"_s;
    case cst10:
        return u"10"_s;
    case cst20:
        return u"20"_s;
    case cst30:
        return u"30"_s;
    case cst40:
    case cst41:
    case cst50:
        return u"40"_s;
    case cst51:
        return u"51"_s;
    case cst60:
        return u"60"_s;
    case cst70:
        return u"70"_s;
    case cst80:
        return u"80"_s;
    case cst81:
        return u"81"_s;
    case cst90:
        return u"90"_s;
    case cstPart10:
    case cstPart90:
        return u"Part"_s;
    case cstRep41:
        return u"ST"_s;
    case cstRep60:
        return desde400 ? u"ST"_s : u"60"_s;
    case cst45:
    case cstVazio:
    case cstICMSOutraUF:
    case cstICMSSN:
        break;
    }
    return {};
}

QStringList IcmsGroupElements(QStringView group, int hundredthsVersao)
{
    const GroupRow* row = rowOf(group, hundredthsVersao);
    if (!row)
        return {};
    QStringList elements;
    for (QStringView e : row->elements.split(u'|', Qt::SkipEmptyParts))
        elements.append(e.toString());
    return elements;
}

bool IcmsGroupExists(QStringView group, int hundredthsVersao)
{
    return rowOf(group, hundredthsVersao) != nullptr;
}

} // namespace lorvane::nfe
