#include "nfe/model/nfe_ide.h"

namespace lorvane::nfe {

QString TInfNFe::GetVersaoStr() const
{
    // QString::number never uses the locale: always a point, never grouping.
    return QStringLiteral("versao=\"%1\"").arg(QString::number(GetVersao(), 'f', 2));
}

} // namespace lorvane::nfe
