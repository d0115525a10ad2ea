#pragma once

#include "data/data_set.h"

#include <QHash>

#include <memory>
#include <vector>

namespace lorvane::core {

class RecordStore;

// One stored record. The id never changes and is never reused within its
// store, so bookmarks built from it survive every other record's changes.
struct StoredRecord {
    quint64 id = 0;
    QList<Variant> values; // one per stored column, in FieldNo order
    TUpdateStatus status = usUnmodified;
    // The values before the first pending change (modified and deleted
    // records of a logging store); empty otherwise.
    QList<Variant> original;
    // Nested rows, one store per ftDataSet column (by column position; null
    // for other columns). Created on first use.
    QList<std::shared_ptr<RecordStore>> nested;
    // Order of the record's last pending change, for undoing the latest one.
    quint64 changeSeq = 0;
};

// The records of one dataset and of every cursor cloned from it. Deleted
// records of a logging store stay (status usDeleted) until the log is merged
// or cancelled, so that the delta and cancelling can see them.
class RecordStore {
public:
    explicit RecordStore(int AColumns = 0) : fColumns(AColumns) {}

    int Columns() const { return fColumns; }
    void SetColumns(int AColumns) { fColumns = AColumns; }
    bool LogChanges() const { return fLogChanges; }
    // Also for the nested rows: they log as their master rows do.
    void SetLogChanges(bool AValue);
    // Grows with every change; cursors rebuild their views when it moved.
    quint64 Version() const { return fVersion; }
    // Grows with every change except records appended at the end and values
    // replaced: a view in store order over a store whose shape did not
    // change only needs the new tail.
    quint64 ShapeVersion() const { return fShapeVersion; }
    void Touch()
    {
        ++fVersion;
        ++fShapeVersion;
    }

    const std::vector<std::unique_ptr<StoredRecord>>& Rows() const { return fRows; }
    StoredRecord* Find(quint64 AId) const { return fById.value(AId, nullptr); }
    // Appends a record with the values (or before ABefore when given).
    StoredRecord* Add(const QList<Variant>& AValues, const StoredRecord* ABefore = nullptr);
    // Replaces the values, logging the change when logging.
    void Modify(StoredRecord* ARecord, const QList<Variant>& AValues);
    // Appends a record as a saved change log held it: its status, the values
    // before its pending change and that change's order.
    StoredRecord* Restore(const QList<Variant>& AValues, TUpdateStatus AStatus, const QList<Variant>& AOriginal,
                          quint64 AChangeSeq);
    // Removes the record, or marks it deleted when logging and it was not
    // inserted since the last merge.
    void Remove(StoredRecord* ARecord);
    void Clear();

    // Change log.
    int ChangeCount() const; // records with pending changes, nested ones included
    void MergeChangeLog();
    void CancelUpdates();
    // Back to the values before the pending change; an inserted record goes.
    void RevertRecord(StoredRecord* ARecord);
    // Accepts one record's pending change (and its nested ones).
    void MergeRecord(StoredRecord* ARecord);
    // The most recently changed record (nullptr when none).
    StoredRecord* LastChanged() const;
    // The store holding the nested rows of a record's column (created).
    std::shared_ptr<RecordStore> NestedStore(StoredRecord* ARecord, int AColumn, int AChildColumns);

private:
    void Erase(StoredRecord* ARecord);

    int fColumns = 0;
    bool fLogChanges = false;
    quint64 fVersion = 0;
    quint64 fShapeVersion = 0;
    bool fHasNested = false;
    quint64 fNextId = 1;
    quint64 fNextSeq = 1;
    std::vector<std::unique_ptr<StoredRecord>> fRows;
    QHash<quint64, StoredRecord*> fById;
};

} // namespace lorvane::core
