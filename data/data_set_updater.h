#pragma once

#include "data/data_set.h"
#include "core/util/custom_updater.h"
#include "core/util/string_list.h"

namespace lorvane::core {

// An update bracket that disables the dataset's controls while open; nested
// brackets disable and enable once. Owned by the dataset it brackets.
class TDataSetUpdater : public TCustomUpdater {
    Q_OBJECT
public:
    explicit TDataSetUpdater(DataSet* ADataSet);

    void Start() override;
    void Finish() override;
    DataSet* GetDataSet() const { return fDataSet; }

private:
    DataSet* fDataSet;
};

// Converts the rows of a dataset one by one (an export, a report): the
// subclass says what a row becomes.
class TDataSetConverter {
public:
    TDataSetConverter() = default;
    virtual ~TDataSetConverter() = default;

    // ";"-separated field names; "*" or empty: all visible fields.
    const QString& AvailableFields() const { return fAvailableFields; }
    void SetAvailableFields(const QString& AValue) { fAvailableFields = AValue; }
    DataSet* GetDataSet() const { return fDataSet; }
    void SetDataSet(DataSet* AValue) { fDataSet = AValue; }
    // The fields converted: display labels with their fields as objects.
    const StringList& Fields() const { return fFields; }

    // Converts every row; answers the number of rows ConvertRecord took.
    int Execute();

protected:
    virtual bool ConvertRecord() = 0;
    virtual void EndConvert() = 0;
    virtual void BeginConvert() = 0;

    QString fAvailableFields;
    DataSet* fDataSet = nullptr;
    StringList fFields;
};

} // namespace lorvane::core
