#include "data/dao_filter.h"

#include "core/util/string_list.h"

namespace lorvane::core {

void TDAOFilter::GetFieldNames(StringList& AFields)
{
    AFields.Clear();
    if (fDAO)
        fDAO->GetFieldList(fltAll, AFields);
}

void TDAOFilter::Assign(const TFilter& AFilter)
{
    if (const auto* other = dynamic_cast<const TDAOFilter*>(&AFilter))
        fDAO = other->fDAO;
    TFilter::Assign(AFilter);
}

} // namespace lorvane::core
