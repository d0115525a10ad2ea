#include "data/data_set_updater.h"

#include "data/dataset_routines.h"

namespace lorvane::core {

TDataSetUpdater::TDataSetUpdater(DataSet* ADataSet)
    : TCustomUpdater(ADataSet)
    , fDataSet(ADataSet)
{
}

void TDataSetUpdater::Start()
{
    const bool first = fUpdates == 0;
    TCustomUpdater::Start();
    if (first && fDataSet)
        fDataSet->DisableControls();
}

void TDataSetUpdater::Finish()
{
    if (fUpdates == 0)
        return;
    TCustomUpdater::Finish();
    if (fUpdates == 0 && fDataSet)
        fDataSet->EnableControls();
}

int TDataSetConverter::Execute()
{
    if (!fDataSet)
        return 0;
    fFields.Clear();
    BuildFieldList(fDataSet, fFields, fAvailableFields);
    if (fFields.Count() == 0)
        return 0;
    BeginConvert();
    int count = 0;
    try {
        fDataSet->First();
        while (!fDataSet->Eof()) {
            if (ConvertRecord())
                ++count;
            fDataSet->Next();
        }
    } catch (...) {
        EndConvert();
        throw;
    }
    EndConvert();
    return count;
}

} // namespace lorvane::core
