#pragma once

#include "data/dao_param.h"
#include "data/filter.h"

namespace lorvane::core {

// The filter of a data-access object: its criteria name the DAO's fields.
class TDAOFilter : public TFilter {
public:
    explicit TDAOFilter(IDAOOwner* ADAO) : fDAO(ADAO) {}

    IDAOOwner* DAO() const { return fDAO; }

    DataSet* GetDataSet() const override { return fDAO ? fDAO->GetDataSet() : nullptr; }
    // The DAO's fields of every kind.
    void GetFieldNames(StringList& AFields) override;
    // From another DAO filter, its DAO first; then the criteria.
    void Assign(const TFilter& AFilter) override;

private:
    IDAOOwner* fDAO;
};

} // namespace lorvane::core
