#include "data/dao_bookmarks.h"

#include "data/dao.h"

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
