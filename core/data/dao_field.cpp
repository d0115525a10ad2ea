#include "core/data/dao_field.h"

namespace lorvane::core {

QString TDAOField::OriginName() const
{
    if (Origin.isEmpty())
        return FieldName;
    if (Origin.contains(QLatin1Char('.')))
        return Origin;
    return Origin + QLatin1Char('.') + FieldName;
}

void TDAOField::Assign(const TDAOField& ASource)
{
    if (&ASource != this)
        *this = ASource;
}

} // namespace lorvane::core
