#pragma once

#include "data/data_set_updater.h"
#include "data/ds_bookmarks.h"

namespace lorvane::core {

class TDAO;

// The rows a user marked in a DAO's dataset.
class TDAOBookmarks : public TDSBookmarks {
public:
    // Over the DAO's dataset at this moment.
    explicit TDAOBookmarks(TDAO* ADAO);
};

// An update bracket over a DAO's dataset: controls stay quiet while open.
class TDAOUpdater : public TDataSetUpdater {
    Q_OBJECT
public:
    // Over the DAO's dataset at this moment; owned by that dataset, or by the
    // DAO when it has none.
    explicit TDAOUpdater(TDAO* ADAO);
};

} // namespace lorvane::core
