#include "core/data/dao_bookmarks.h"

#include "core/data/dao.h"

namespace lorvane::core {

TDAOBookmarks::TDAOBookmarks(TDAO* ADAO)
    : TDSBookmarks(ADAO->GetDataSet())
{
}

TDAOUpdater::TDAOUpdater(TDAO* ADAO)
    : TDataSetUpdater(ADAO->GetDataSet())
{
    if (!parent())
        setParent(ADAO);
}

} // namespace lorvane::core
