#pragma once

#include "data/data_set.h"

#include <QHash>

#include <memory>
#include <vector>

namespace lorvane::core {

class RecordStore;
struct StoredRecord;
class DataSetField;

enum TIndexOption : uint8_t { ixDescending = 0x01, ixCaseInsensitive = 0x02, ixUnique = 0x04 };
using TIndexOptions = uint8_t;

// A named local index: sorts the cursor by fields, each ascending unless it
// is in ADescFields (or the whole index is ixDescending).
struct IndexDef {
    QString Name;
    QString Fields;
    TIndexOptions Options = 0;
    QString DescFields;
    QString CaseInsFields;
};

// A dataset whose records live in memory: created from its field
// definitions (CreateDataSet) or filled by a subclass, sorted by a local
// index, filtered by an expression or OnFilterRecord, cloned into further
// cursors over the same records, and nested in a master's DataSetField.
//
// Sorting is stable (records with equal keys keep their insertion order);
// Null sorts before every value. A record posted while an index is active
// moves to its place in the order.
class MemDataSet : public DataSet {
    Q_OBJECT
public:
    explicit MemDataSet(QObject* AOwner = nullptr);
    ~MemDataSet() override;

    // Creates the fields (when there are none) and empty storage, and opens.
    void CreateDataSet();
    // Removes every record (no change log entries).
    void EmptyDataSet();

    // -- Local index ----------------------------------------------------------
    // ";"-separated fields, ascending; empty: insertion order.
    const QString& IndexFieldNames() const { return fIndexFieldNames; }
    void SetIndexFieldNames(const QString& ANames);
    void AddIndex(const QString& AName, const QString& AFields, TIndexOptions AOptions = 0,
                  const QString& ADescFields = {}, const QString& ACaseInsFields = {});
    void DeleteIndex(const QString& AName);
    const QString& IndexName() const { return fIndexName; }
    void SetIndexName(const QString& AName);
    const QList<IndexDef>& IndexDefs() const { return fIndexDefs; }

    // -- Cloning --------------------------------------------------------------
    // Becomes a further cursor over ASource's records: its own position,
    // index and filter; changes through either are seen by both. AReset
    // drops ASource's index, filter and range; AKeepSettings keeps this
    // dataset's own event handlers and read-only flag.
    void CloneCursor(MemDataSet* ASource, bool AReset, bool AKeepSettings = false);

    // -- Nested rows --------------------------------------------------------
    // The master's field whose nested rows this dataset shows; the dataset
    // opens and closes with the master and follows its current record.
    DataSetField* GetDataSetField() const { return fDataSetField; }
    void SetDataSetField(DataSetField* AField);
    // The nested datasets of this dataset's DataSetFields that are open.
    QList<MemDataSet*> NestedDataSets() const;

    // -- Aggregates -----------------------------------------------------------
    bool AggregatesActive() const { return fAggregatesActive; }
    virtual void SetAggregatesActive(bool AValue);
    // SUM/COUNT/MIN/MAX/AVG over the visible records of a field.
    Variant Aggregate(const QString& AFunction, const Field* AField);

    // -- Records ------------------------------------------------------------
    // The stored record under the cursor (nullptr when none).
    StoredRecord* CurrentRecord() const;
    std::shared_ptr<RecordStore> Store() const { return fStore; }
    void SetFiltered(bool AValue) override;
    // The status of the current record in the change log.
    TUpdateStatus UpdateStatus() const;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    int InternalRecordCount() const override;
    const Variant* InternalRecordValues(int APos) const override;
    quint64 InternalRowId(int APos) const override;
    int InternalPosOfRowId(quint64 AId) const override;
    int InternalPost(bool AInsert, int APos, const QList<Variant>& AValues) override;
    void InternalDelete(int APos) override;
    void InternalRefreshView() override;
    bool InternalViewStale() const override;
    void DoBeforeInsert() override;
    bool AggregatesEnabled() const override { return fAggregatesActive; }
    Variant GetOldFieldValue(const Field* AField) const override;
    Variant GetNewFieldValue(const Field* AField) const override;

    // Storage of a new dataset; subclasses fill it before the cursor opens.
    void InitStore();
    void SetStore(std::shared_ptr<RecordStore> AStore);
    // The view is stale when the store changed through another cursor.
    void EnsureView() const;
    // Called when the store of a nested dataset must follow the master row.
    void MasterScrolled();

private:
    friend class DataSetField;
    class MasterFollower;

    void RebuildView() const;
    bool RecordVisible(StoredRecord* ARecord) const;
    void SortView(std::vector<StoredRecord*>& AView) const;
    int PosInView(const StoredRecord* ARecord) const;

    std::shared_ptr<RecordStore> fStore;
    mutable std::vector<StoredRecord*> fView;
    mutable QHash<quint64, int> fPosById;
    mutable bool fPosValid = false;
    mutable quint64 fViewVersion = ~quint64(0);
    // The store's shape and row count the view was last built from in full.
    mutable quint64 fViewShape = ~quint64(0);
    mutable size_t fViewRows = 0;
    QString fIndexFieldNames;
    QString fIndexName;
    QList<IndexDef> fIndexDefs;
    DataSetField* fDataSetField = nullptr;
    std::unique_ptr<MasterFollower> fMasterFollower;
    bool fAggregatesActive = false;
    bool fCloned = false;
};

} // namespace lorvane::core
