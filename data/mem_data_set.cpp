#include "data/mem_data_set.h"

#include "data/record_store.h"
#include "data/typed_fields.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace lorvane::core {

namespace {

struct SortKey {
    int column;
    bool descending;
    bool caseInsensitive;
};

int compareValues(const Variant& a, const Variant& b, bool caseInsensitive)
{
    const bool an = a.isEmptyOrNull(), bn = b.isEmptyOrNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (a.isString() && b.isString()) {
        const int c = a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    try {
        return Variant::compare(a, b);
    } catch (const Exception&) {
        // Values that cannot be ordered keep their insertion order.
        return 0;
    }
}

QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& part : names.split(QLatin1Char(';')))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

} // namespace

// Follows the master's current record for a nested dataset.
class MemDataSet::MasterFollower : public DataLink {
public:
    explicit MasterFollower(MemDataSet* detail) : fDetail(detail) { fSource.SetDataSet(nullptr); }
    ~MasterFollower() override { SetDataSource(nullptr); }

    void Watch(DataSet* master)
    {
        fSource.SetDataSet(master);
        SetDataSource(master ? &fSource : nullptr);
    }

protected:
    void ActiveChanged() override
    {
        if (Active()) {
            if (!fDetail->Active())
                fDetail->Open();
        } else if (fDetail->Active()) {
            fDetail->Close();
        }
    }
    void DataSetChanged() override { fDetail->MasterScrolled(); }
    void DataSetScrolled(int) override { fDetail->MasterScrolled(); }
    void RecordChanged(Field* AField) override
    {
        if (!AField)
            fDetail->MasterScrolled();
    }

private:
    MemDataSet* fDetail;
    DataSource fSource;
};

MemDataSet::MemDataSet(QObject* AOwner)
    : DataSet(AOwner)
{
}

MemDataSet::~MemDataSet()
{
    fMasterFollower.reset();
    if (fDataSetField && fDataSetField->fNested == this)
        fDataSetField->fNested = nullptr;
}

// -- Storage ---------------------------------------------------------------------

void MemDataSet::InitStore()
{
    fStore = std::make_shared<RecordStore>(GetFieldDefs().Count());
    fViewVersion = ~quint64(0);
}

void MemDataSet::SetStore(std::shared_ptr<RecordStore> AStore)
{
    fStore = std::move(AStore);
    fViewVersion = ~quint64(0);
}

static void defsFromFields(DataSet* ds)
{
    FieldDefs& defs = ds->GetFieldDefs();
    for (Field* f : ds->Fields()) {
        if (f->FieldKind() != fkData && f->FieldKind() != fkInternalCalc)
            continue;
        if (defs.IndexOf(f->FieldName()) >= 0)
            continue;
        FieldDef& def = defs.Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
        def.SetInternalCalcField(f->FieldKind() == fkInternalCalc);
        if (auto* dsf = qobject_cast<DataSetField*>(f); dsf && dsf->HasNestedDataSet()) {
            MemDataSet* nested = dsf->NestedDataSet();
            defsFromFields(nested);
            for (int i = 0; i < nested->GetFieldDefs().Count(); ++i)
                def.ChildDefs().AddFieldDef(nested->GetFieldDefs()[i]);
        }
    }
}

void MemDataSet::CreateDataSet()
{
    CheckInactive();
    defsFromFields(this);
    if (GetFieldDefs().Count() == 0)
        throw EDatabaseError(QStringLiteral("Cannot create a dataset without fields"));
    InitStore();
    Open();
}

void MemDataSet::EmptyDataSet()
{
    CheckActive();
    Cancel();
    fStore->Clear();
    Resync();
}

void MemDataSet::InternalOpen()
{
    defsFromFields(this);
    if (fDataSetField) {
        auto* master = qobject_cast<MemDataSet*>(fDataSetField->GetDataSet());
        if (!master || !master->Active())
            throw EDatabaseError(QStringLiteral("Master dataset of '%1' is not open").arg(fDataSetField->FieldName()));
        if (GetFieldDefs().Count() == 0) {
            if (FieldDef* def = master->GetFieldDefs().Find(fDataSetField->FieldName()); def && def->HasChildDefs())
                for (int i = 0; i < def->ChildDefs().Count(); ++i)
                    GetFieldDefs().AddFieldDef(def->ChildDefs()[i]);
        }
        if (Fields().Count() == 0)
            CreateFields();
        StoredRecord* rec = master->State() == dsInsert ? nullptr : master->CurrentRecord();
        if (rec)
            fStore = master->fStore->NestedStore(rec, fDataSetField->FieldNo() - 1, GetFieldDefs().Count());
        else
            fStore = std::make_shared<RecordStore>(GetFieldDefs().Count());
    } else if (!fStore) {
        InitStore();
    }
    if (fStore->Columns() == 0)
        fStore->SetColumns(GetFieldDefs().Count());
    // The view's index and filter read fields by their columns.
    BindFields();
    fViewVersion = ~quint64(0);
    RebuildView();
}

void MemDataSet::InternalClose()
{
    fStore.reset();
    fView.clear();
    fPosById.clear();
    fPosValid = false;
    fViewVersion = ~quint64(0);
    fCloned = false;
}

void MemDataSet::EnsureView() const
{
    if (fStore && fViewVersion != fStore->Version())
        RebuildView();
}

bool MemDataSet::InternalViewStale() const
{
    return fStore && fViewVersion != fStore->Version();
}

bool MemDataSet::RecordVisible(StoredRecord* ARecord) const
{
    if (ARecord->status == usDeleted)
        return false;
    if (!Filtered())
        return true;
    return const_cast<MemDataSet*>(this)->RecordAccepted(ARecord->values.constData());
}

static bool parseIndex(const MemDataSet* ds, const QString& fields, const QString& descFields,
                       const QString& caseInsFields, TIndexOptions options, QList<SortKey>& keys)
{
    const QStringList desc = splitNames(descFields);
    const QStringList ci = splitNames(caseInsFields);
    for (const QString& name : splitNames(fields)) {
        Field* f = ds->FieldByName(name);
        if (f->FieldNo() <= 0)
            throw EDatabaseError(QStringLiteral("Field '%1' cannot be used in an index").arg(name));
        SortKey key;
        key.column = f->FieldNo() - 1;
        key.descending = (options & ixDescending) || desc.contains(name, Qt::CaseInsensitive);
        key.caseInsensitive = (options & ixCaseInsensitive) || ci.contains(name, Qt::CaseInsensitive);
        keys << key;
    }
    return !keys.isEmpty();
}

// Texts sort as people read them (accents beside their letters), in the
// user's language; under the C locale, in Brazilian Portuguese.
static QLocale collationLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    return system;
}

void MemDataSet::SortView(std::vector<StoredRecord*>& AView) const
{
    QList<SortKey> keys;
    if (!fIndexName.isEmpty()) {
        for (const IndexDef& def : fIndexDefs)
            if (def.Name.compare(fIndexName, Qt::CaseInsensitive) == 0)
                parseIndex(this, def.Fields, def.DescFields, def.CaseInsFields, def.Options, keys);
    } else if (!fIndexFieldNames.isEmpty()) {
        parseIndex(this, fIndexFieldNames, {}, {}, 0, keys);
    }
    if (keys.isEmpty())
        return;
    const size_t n = AView.size();
    // Collation keys of the text columns, computed once per record: sorting
    // then compares bytes.
    std::vector<std::vector<QCollatorSortKey>> textKeys(size_t(keys.size()));
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const int col = keys[k].column;
        const TFieldType type = GetFieldDefs()[col].DataType();
        if (FieldTypeVarType(type) != varString)
            continue;
        QCollator collator(collationLocale());
        collator.setCaseSensitivity(keys[k].caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        collator.setNumericMode(false);
        auto& column = textKeys[size_t(k)];
        column.reserve(n);
        for (StoredRecord* r : AView) {
            const Variant& v = r->values[col];
            column.push_back(collator.sortKey(v.isString() ? v.toString() : QString()));
        }
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const SortKey& key = keys[k];
            const Variant& va = AView[a]->values[key.column];
            const Variant& vb = AView[b]->values[key.column];
            int c;
            const bool an = va.isEmptyOrNull(), bn = vb.isEmptyOrNull();
            if (an || bn)
                c = an == bn ? 0 : (an ? -1 : 1);
            else if (!textKeys[size_t(k)].empty())
                c = textKeys[size_t(k)][a].compare(textKeys[size_t(k)][b]);
            else
                c = compareValues(va, vb, key.caseInsensitive);
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<StoredRecord*> sorted;
    sorted.reserve(n);
    for (size_t i : order)
        sorted.push_back(AView[i]);
    AView = std::move(sorted);
}

void MemDataSet::RebuildView() const
{
    const bool plain = fIndexFieldNames.isEmpty() && fIndexName.isEmpty() && !Filtered();
    if (fStore && plain && fViewVersion != ~quint64(0) && fViewShape == fStore->ShapeVersion()
        && fViewRows <= fStore->Rows().size()) {
        // Only records appended at the end since: a store read in packets
        // grows this way, and rebuilding the whole view per packet would
        // make reading every row quadratic.
        fViewVersion = fStore->Version();
        const auto& rows = fStore->Rows();
        for (size_t i = fViewRows; i < rows.size(); ++i)
            if (RecordVisible(rows[i].get())) {
                if (fPosValid)
                    fPosById.insert(rows[i]->id, int(fView.size()));
                fView.push_back(rows[i].get());
            }
        fViewRows = rows.size();
        return;
    }
    fView.clear();
    fPosValid = false;
    fViewShape = ~quint64(0);
    if (!fStore) {
        fViewVersion = ~quint64(0);
        return;
    }
    // The version is taken first: a filter handler that reads other cursors
    // must not leave this view marked stale forever.
    fViewVersion = fStore->Version();
    fView.reserve(fStore->Rows().size());
    for (const auto& r : fStore->Rows())
        if (RecordVisible(r.get()))
            fView.push_back(r.get());
    SortView(fView);
    if (plain) {
        fViewShape = fStore->ShapeVersion();
        fViewRows = fStore->Rows().size();
    }
}

void MemDataSet::InternalRefreshView()
{
    // In store order the view is rebuilt from the changed part only (see
    // RebuildView); with an index or a filter, in full.
    RebuildView();
}

int MemDataSet::InternalRecordCount() const
{
    EnsureView();
    return int(fView.size());
}

const Variant* MemDataSet::InternalRecordValues(int APos) const
{
    EnsureView();
    return fView.at(size_t(APos))->values.constData();
}

quint64 MemDataSet::InternalRowId(int APos) const
{
    EnsureView();
    return fView.at(size_t(APos))->id;
}

int MemDataSet::InternalPosOfRowId(quint64 AId) const
{
    EnsureView();
    if (!fPosValid) {
        fPosById.clear();
        fPosById.reserve(qsizetype(fView.size()));
        for (size_t i = 0; i < fView.size(); ++i)
            fPosById.insert(fView[i]->id, int(i));
        fPosValid = true;
    }
    return fPosById.value(AId, -1);
}

int MemDataSet::PosInView(const StoredRecord* ARecord) const
{
    return ARecord ? InternalPosOfRowId(ARecord->id) : -1;
}

int MemDataSet::InternalPost(bool AInsert, int APos, const QList<Variant>& AValues)
{
    if (!fStore)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    EnsureView();
    const bool plain = fIndexFieldNames.isEmpty() && fIndexName.isEmpty() && !Filtered();
    StoredRecord* rec = nullptr;
    if (AInsert) {
        const StoredRecord* before = APos >= 0 && size_t(APos) < fView.size() ? fView[size_t(APos)] : nullptr;
        rec = fStore->Add(AValues, before);
        if (plain) {
            const size_t at = before ? size_t(APos) : fView.size();
            fView.insert(fView.begin() + qsizetype(at), rec);
            if (fPosValid && at + 1 == fView.size())
                fPosById.insert(rec->id, int(at));
            else
                fPosValid = false;
            fViewVersion = fStore->Version();
            if (before)
                fViewShape = ~quint64(0);
            else
                fViewRows = fStore->Rows().size();
            return int(at);
        }
    } else {
        rec = fView.at(size_t(APos));
        fStore->Modify(rec, AValues);
        if (plain) {
            fViewVersion = fStore->Version();
            return APos;
        }
    }
    // With an index or a filter the record finds its place again.
    RebuildView();
    return PosInView(rec);
}

void MemDataSet::InternalDelete(int APos)
{
    EnsureView();
    StoredRecord* rec = fView.at(size_t(APos));
    fView.erase(fView.begin() + APos);
    fPosValid = false;
    fStore->Remove(rec);
    fViewVersion = fStore->Version();
    fViewShape = ~quint64(0);
}

StoredRecord* MemDataSet::CurrentRecord() const
{
    if (!Active() || !fStore)
        return nullptr;
    const int pos = RecNo() - 1;
    if (pos < 0 || pos >= InternalRecordCount())
        return nullptr;
    return fView[size_t(pos)];
}

TUpdateStatus MemDataSet::UpdateStatus() const
{
    if (State() == dsInsert)
        return usInserted;
    StoredRecord* rec = CurrentRecord();
    return rec ? rec->status : usUnmodified;
}

Variant MemDataSet::GetOldFieldValue(const Field* AField) const
{
    if (AField->FieldNo() <= 0 || State() == dsInsert)
        return Variant::null();
    StoredRecord* rec = CurrentRecord();
    if (!rec || rec->status == usInserted)
        return Variant::null();
    const QList<Variant>& values =
        (rec->status == usModified || rec->status == usDeleted) && !rec->original.isEmpty() ? rec->original : rec->values;
    const Variant& v = values.value(AField->FieldNo() - 1);
    return v.isEmpty() ? Variant::null() : v;
}

Variant MemDataSet::GetNewFieldValue(const Field* AField) const
{
    if (AField->FieldNo() <= 0)
        return Variant();
    StoredRecord* rec = CurrentRecord();
    if (!rec)
        return Variant();
    const int col = AField->FieldNo() - 1;
    switch (rec->status) {
    case usInserted: return rec->values.value(col);
    case usModified:
        if (!rec->values.value(col).identical(rec->original.value(col)))
            return rec->values.value(col);
        return Variant();
    default: return Variant();
    }
}

// -- Index -------------------------------------------------------------------------

void MemDataSet::SetIndexFieldNames(const QString& ANames)
{
    if (ANames == fIndexFieldNames && fIndexName.isEmpty())
        return;
    if (Active()) {
        CheckBrowseMode();
        QList<SortKey> probe;
        parseIndex(this, ANames, {}, {}, 0, probe); // unknown names raise before anything changes
    }
    fIndexFieldNames = ANames;
    fIndexName.clear();
    if (Active()) {
        // An order over part of the rows would be a wrong order.
        if (!ANames.isEmpty())
            InternalFetchAll();
        Resync();
    }
}

void MemDataSet::AddIndex(const QString& AName, const QString& AFields, TIndexOptions AOptions,
                          const QString& ADescFields, const QString& ACaseInsFields)
{
    for (const IndexDef& def : fIndexDefs)
        if (def.Name.compare(AName, Qt::CaseInsensitive) == 0)
            throw EDatabaseError(QStringLiteral("Index '%1' already exists").arg(AName));
    fIndexDefs.append(IndexDef{AName, AFields, AOptions, ADescFields, ACaseInsFields});
}

void MemDataSet::DeleteIndex(const QString& AName)
{
    for (int i = 0; i < fIndexDefs.size(); ++i)
        if (fIndexDefs[i].Name.compare(AName, Qt::CaseInsensitive) == 0) {
            fIndexDefs.removeAt(i);
            if (fIndexName.compare(AName, Qt::CaseInsensitive) == 0)
                SetIndexName({});
            return;
        }
    throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(AName));
}

void MemDataSet::SetIndexName(const QString& AName)
{
    if (!AName.isEmpty()) {
        const bool known = std::any_of(fIndexDefs.begin(), fIndexDefs.end(), [&](const IndexDef& d) {
            return d.Name.compare(AName, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(AName));
    }
    if (Active())
        CheckBrowseMode();
    fIndexName = AName;
    fIndexFieldNames.clear();
    if (Active()) {
        if (!AName.isEmpty())
            InternalFetchAll();
        Resync();
    }
}

void MemDataSet::SetFiltered(bool AValue)
{
    DataSet::SetFiltered(AValue);
}

// -- Cloning -------------------------------------------------------------------------

void MemDataSet::CloneCursor(MemDataSet* ASource, bool AReset, bool AKeepSettings)
{
    if (!ASource || !ASource->Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    ASource->CheckBrowseMode();
    Close();
    if (Fields().Count() == 0 || DefaultFields()) {
        GetFieldDefs().Clear();
        for (int i = 0; i < ASource->GetFieldDefs().Count(); ++i)
            GetFieldDefs().AddFieldDef(ASource->GetFieldDefs()[i]);
    }
    if (!AKeepSettings) {
        BeforeOpen = AfterOpen = BeforeClose = AfterClose = nullptr;
        BeforeInsert = AfterInsert = BeforeEdit = AfterEdit = nullptr;
        BeforePost = AfterPost = BeforeCancel = AfterCancel = nullptr;
        BeforeDelete = AfterDelete = BeforeScroll = AfterScroll = nullptr;
        OnNewRecord = OnCalcFields = nullptr;
        OnFilterRecord = nullptr;
        SetReadOnly(ASource->ReadOnly());
    }
    if (AReset) {
        fIndexDefs.clear();
        fIndexName.clear();
        fIndexFieldNames.clear();
        SetFiltered(false);
        SetFilter({});
    } else {
        fIndexDefs = ASource->fIndexDefs;
        fIndexName = ASource->fIndexName;
        fIndexFieldNames = ASource->fIndexFieldNames;
        SetFilterOptions(ASource->FilterOptions());
        SetFilter(ASource->Filter());
        SetFiltered(ASource->Filtered());
        if (!AKeepSettings)
            OnFilterRecord = ASource->OnFilterRecord;
    }
    SetStore(ASource->fStore);
    Open();
    fCloned = true;
}

// -- Nested --------------------------------------------------------------------------

void MemDataSet::SetDataSetField(DataSetField* AField)
{
    if (AField == fDataSetField)
        return;
    CheckInactive();
    if (fDataSetField && fDataSetField->fNested == this)
        fDataSetField->fNested = nullptr;
    fDataSetField = AField;
    fMasterFollower.reset();
    if (!AField)
        return;
    AField->fNested = this;
    fMasterFollower = std::make_unique<MasterFollower>(this);
    fMasterFollower->Watch(AField->GetDataSet());
}

QList<MemDataSet*> MemDataSet::NestedDataSets() const
{
    QList<MemDataSet*> out;
    for (Field* f : Fields())
        if (auto* dsf = qobject_cast<DataSetField*>(f); dsf && dsf->HasNestedDataSet() && dsf->NestedDataSet()->Active())
            out << dsf->NestedDataSet();
    return out;
}

void MemDataSet::DoBeforeInsert()
{
    if (fDataSetField) {
        auto* master = qobject_cast<MemDataSet*>(fDataSetField->GetDataSet());
        if (master && (master->State() == dsInsert || master->State() == dsEdit))
            master->Post();
        if (!master || !master->CurrentRecord())
            throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
        if (fStore != master->fStore->NestedStore(master->CurrentRecord(), fDataSetField->FieldNo() - 1,
                                                  GetFieldDefs().Count()))
            MasterScrolled();
    }
    DataSet::DoBeforeInsert();
}

void MemDataSet::MasterScrolled()
{
    if (!fDataSetField)
        return;
    auto* master = qobject_cast<MemDataSet*>(fDataSetField->GetDataSet());
    if (!master || !master->Active()) {
        if (Active())
            Close();
        return;
    }
    if (!Active()) {
        Open();
        return;
    }
    StoredRecord* rec = master->State() == dsInsert ? nullptr : master->CurrentRecord();
    std::shared_ptr<RecordStore> store;
    if (rec)
        store = master->fStore->NestedStore(rec, fDataSetField->FieldNo() - 1, GetFieldDefs().Count());
    if (store && store == fStore)
        return;
    if (!store && fStore && fStore->Rows().empty() && fStore.use_count() == 1)
        return; // already showing an empty, detached set
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    SetStore(store ? store : std::make_shared<RecordStore>(GetFieldDefs().Count()));
    First();
}

// -- Aggregates ------------------------------------------------------------------------

void MemDataSet::SetAggregatesActive(bool AValue)
{
    if (fAggregatesActive == AValue)
        return;
    fAggregatesActive = AValue;
    if (Active())
        DataEvent(deDataSetChange);
}

Variant MemDataSet::Aggregate(const QString& AFunction, const Field* AField)
{
    EnsureView();
    const QString fn = AFunction.toUpper();
    const int col = AField ? AField->FieldNo() - 1 : -1;
    if (AField && col < 0)
        return Variant::null();
    if (fn == QLatin1String("COUNT")) {
        int n = 0;
        for (StoredRecord* r : fView)
            if (col < 0 || !r->values[col].isEmptyOrNull())
                ++n;
        return Variant(n);
    }
    Variant acc;
    int n = 0;
    for (StoredRecord* r : fView) {
        const Variant& v = r->values[col];
        if (v.isEmptyOrNull())
            continue;
        ++n;
        if (fn == QLatin1String("SUM") || fn == QLatin1String("AVG"))
            acc = acc.isEmpty() ? v : acc + v;
        else if (fn == QLatin1String("MIN"))
            acc = acc.isEmpty() || compareValues(v, acc, false) < 0 ? v : acc;
        else if (fn == QLatin1String("MAX"))
            acc = acc.isEmpty() || compareValues(v, acc, false) > 0 ? v : acc;
        else
            return Variant::null();
    }
    if (n == 0)
        return Variant::null();
    if (fn == QLatin1String("AVG"))
        return Variant(acc.toDouble() / n);
    return acc;
}

} // namespace lorvane::core
