#include "data/record_store.h"

#include <algorithm>

namespace lorvane::core {

StoredRecord* RecordStore::Add(const QList<Variant>& AValues, const StoredRecord* ABefore)
{
    auto rec = std::make_unique<StoredRecord>();
    rec->id = fNextId++;
    rec->values = AValues;
    // Resizing a shared list copies it even when the size stays.
    if (rec->values.size() != fColumns)
        rec->values.resize(fColumns);
    if (fLogChanges) {
        rec->status = usInserted;
        rec->changeSeq = fNextSeq++;
    }
    StoredRecord* raw = rec.get();
    if (ABefore) {
        auto it = std::find_if(fRows.begin(), fRows.end(), [&](const auto& r) { return r.get() == ABefore; });
        fRows.insert(it, std::move(rec));
    } else {
        fRows.push_back(std::move(rec));
    }
    fById.insert(raw->id, raw);
    ++fVersion;
    if (ABefore)
        ++fShapeVersion;
    return raw;
}

StoredRecord* RecordStore::Restore(const QList<Variant>& AValues, TUpdateStatus AStatus,
                                  const QList<Variant>& AOriginal, quint64 AChangeSeq)
{
    const bool logging = fLogChanges;
    fLogChanges = false;
    StoredRecord* rec = Add(AValues);
    fLogChanges = logging;
    rec->status = AStatus;
    if (AStatus == usModified || AStatus == usDeleted) {
        rec->original = AOriginal;
        rec->original.resize(fColumns);
    }
    rec->changeSeq = AStatus == usUnmodified ? 0 : AChangeSeq;
    fNextSeq = std::max(fNextSeq, rec->changeSeq + 1);
    return rec;
}

void RecordStore::Modify(StoredRecord* ARecord, const QList<Variant>& AValues)
{
    if (fLogChanges) {
        if (ARecord->status == usUnmodified) {
            ARecord->original = ARecord->values;
            ARecord->status = usModified;
        }
        ARecord->changeSeq = fNextSeq++;
    }
    ARecord->values = AValues;
    ARecord->values.resize(fColumns);
    ++fVersion;
}

void RecordStore::Remove(StoredRecord* ARecord)
{
    if (fLogChanges && ARecord->status != usInserted) {
        if (ARecord->status == usUnmodified)
            ARecord->original = ARecord->values;
        ARecord->status = usDeleted;
        ARecord->changeSeq = fNextSeq++;
        ++fVersion;
    ++fShapeVersion;
        return;
    }
    Erase(ARecord);
}

void RecordStore::Erase(StoredRecord* ARecord)
{
    fById.remove(ARecord->id);
    auto it = std::find_if(fRows.begin(), fRows.end(), [&](const auto& r) { return r.get() == ARecord; });
    if (it != fRows.end())
        fRows.erase(it);
    ++fVersion;
    ++fShapeVersion;
}

void RecordStore::Clear()
{
    fRows.clear();
    fById.clear();
    ++fVersion;
    ++fShapeVersion;
}

int RecordStore::ChangeCount() const
{
    int count = 0;
    for (const auto& r : fRows) {
        if (r->status != usUnmodified)
            ++count;
        for (const auto& n : r->nested)
            if (n)
                count += n->ChangeCount();
    }
    return count;
}

void RecordStore::MergeChangeLog()
{
    std::vector<std::unique_ptr<StoredRecord>> kept;
    kept.reserve(fRows.size());
    for (auto& r : fRows) {
        for (const auto& n : r->nested)
            if (n)
                n->MergeChangeLog();
        if (r->status == usDeleted) {
            fById.remove(r->id);
            continue;
        }
        r->status = usUnmodified;
        r->original.clear();
        r->changeSeq = 0;
        kept.push_back(std::move(r));
    }
    fRows = std::move(kept);
    ++fVersion;
    ++fShapeVersion;
}

void RecordStore::CancelUpdates()
{
    std::vector<std::unique_ptr<StoredRecord>> kept;
    kept.reserve(fRows.size());
    for (auto& r : fRows) {
        if (r->status == usInserted) {
            fById.remove(r->id);
            continue;
        }
        for (const auto& n : r->nested)
            if (n)
                n->CancelUpdates();
        if (r->status == usModified || r->status == usDeleted)
            r->values = r->original;
        r->status = usUnmodified;
        r->original.clear();
        r->changeSeq = 0;
        kept.push_back(std::move(r));
    }
    fRows = std::move(kept);
    ++fVersion;
    ++fShapeVersion;
}

void RecordStore::RevertRecord(StoredRecord* ARecord)
{
    switch (ARecord->status) {
    case usInserted:
        Erase(ARecord);
        return;
    case usModified:
    case usDeleted:
        ARecord->values = ARecord->original;
        ARecord->original.clear();
        ARecord->status = usUnmodified;
        ARecord->changeSeq = 0;
        break;
    case usUnmodified:
        break;
    }
    ++fVersion;
    ++fShapeVersion;
}

void RecordStore::MergeRecord(StoredRecord* ARecord)
{
    for (const auto& n : ARecord->nested)
        if (n)
            n->MergeChangeLog();
    if (ARecord->status == usDeleted) {
        Erase(ARecord);
        return;
    }
    ARecord->status = usUnmodified;
    ARecord->original.clear();
    ARecord->changeSeq = 0;
    ++fVersion;
    ++fShapeVersion;
}

StoredRecord* RecordStore::LastChanged() const
{
    StoredRecord* last = nullptr;
    for (const auto& r : fRows)
        if (r->status != usUnmodified && (!last || r->changeSeq > last->changeSeq))
            last = r.get();
    return last;
}

void RecordStore::SetLogChanges(bool AValue)
{
    fLogChanges = AValue;
    if (!fHasNested)
        return;
    for (const auto& r : fRows)
        for (const auto& n : r->nested)
            if (n)
                n->SetLogChanges(AValue);
}

std::shared_ptr<RecordStore> RecordStore::NestedStore(StoredRecord* ARecord, int AColumn, int AChildColumns)
{
    if (ARecord->nested.size() <= AColumn)
        ARecord->nested.resize(AColumn + 1);
    auto& store = ARecord->nested[AColumn];
    if (!store) {
        fHasNested = true;
        store = std::make_shared<RecordStore>(AChildColumns);
        store->SetLogChanges(fLogChanges);
    }
    return store;
}

} // namespace lorvane::core
