#include "data/client_data_set.h"

#include "data/record_store.h"
#include "data/typed_fields.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace lorvane::core {

namespace {

ProviderResolver& resolver()
{
    static ProviderResolver r;
    return r;
}

void copyDefs(const FieldDefs& from, FieldDefs& to)
{
    to.Clear();
    for (int i = 0; i < from.Count(); ++i)
        to.AddFieldDef(from[i]);
}

void fillStore(RecordStore& store, const DataPacket& packet)
{
    const bool logging = store.LogChanges();
    store.SetLogChanges(false);
    for (const DataPacket::Row& row : packet.rows) {
        StoredRecord* rec = store.Add(row.values);
        rec->status = row.status;
        for (int col = 0; col < row.nested.size(); ++col) {
            if (!row.nested[col])
                continue;
            auto child = store.NestedStore(rec, col, row.nested[col]->fieldDefs.Count());
            fillStore(*child, *row.nested[col]);
        }
    }
    store.SetLogChanges(logging);
}

ClientDataFile readDataFile(const QString& AFileName)
{
    QFile f(AFileName);
    if (AFileName.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Não foi possível abrir o arquivo de dados %1: %2").arg(AFileName, f.errorString()));
    return ReadClientDataFile(f.readAll(), AFileName);
}

FieldDefs childDefsOf(const FieldDefs& defs, int col)
{
    FieldDefs out;
    if (col < defs.Count() && defs[col].HasChildDefs())
        copyDefs(const_cast<FieldDef&>(defs[col]).ChildDefs(), out);
    return out;
}

DataPacket dataOf(const RecordStore& store, const FieldDefs& defs)
{
    DataPacket p;
    copyDefs(defs, p.fieldDefs);
    for (const auto& r : store.Rows()) {
        if (r->status == usDeleted)
            continue;
        DataPacket::Row row;
        row.values = r->values;
        for (int col = 0; col < r->nested.size(); ++col) {
            row.nested.resize(r->nested.size());
            if (r->nested[col])
                row.nested[col] = std::make_shared<DataPacket>(dataOf(*r->nested[col], childDefsOf(defs, col)));
        }
        p.rows << row;
    }
    return p;
}

DataPacket deltaOf(const RecordStore& store, const FieldDefs& defs, QList<quint64>* ids)
{
    DataPacket p;
    copyDefs(defs, p.fieldDefs);
    for (const auto& r : store.Rows()) {
        QList<std::shared_ptr<DataPacket>> nested;
        bool nestedChanged = false;
        for (int col = 0; col < r->nested.size(); ++col) {
            nested.resize(r->nested.size());
            if (r->nested[col] && r->nested[col]->ChangeCount() > 0) {
                nested[col] = std::make_shared<DataPacket>(deltaOf(*r->nested[col], childDefsOf(defs, col), nullptr));
                nestedChanged = true;
            }
        }
        if (r->status == usUnmodified && !nestedChanged)
            continue;
        DataPacket::Row row;
        row.status = r->status;
        switch (r->status) {
        case usModified: {
            DataPacket::Row old;
            old.status = usUnmodified;
            old.values = r->original;
            old.nested = nested;
            p.rows << old;
            if (ids)
                ids->append(r->id);
            row.values.resize(r->values.size());
            for (int i = 0; i < r->values.size(); ++i)
                if (!r->values[i].identical(r->original.value(i)))
                    row.values[i] = r->values[i].isEmpty() ? Variant::null() : r->values[i];
            break;
        }
        case usDeleted:
            // Its detail rows deleted with it travel along: they are
            // deleted first.
            row.values = r->original;
            row.nested = nested;
            break;
        case usInserted:
        case usUnmodified:
            row.values = r->values;
            row.nested = nested;
            break;
        }
        p.rows << row;
        if (ids)
            ids->append(r->id);
    }
    return p;
}

} // namespace

ClientDataSet::ClientDataSet(QObject* AOwner)
    : MemDataSet(AOwner)
{
}

ClientDataSet::~ClientDataSet()
{
    // The base class closes too late for this class to save: the file is
    // written here, and a failure cannot leave a destructor.
    if (Active() && !fFileName.isEmpty() && !GetDataSetField() && Store()) {
        try {
            writeFile(fFileName);
        } catch (const Exception&) {
        }
    }
}

bool ClientDataSet::LogChanges() const
{
    return fLogChanges;
}

void ClientDataSet::SetLogChanges(bool AValue)
{
    fLogChanges = AValue;
    if (Store())
        Store()->SetLogChanges(AValue);
}

int ClientDataSet::ChangeCount() const
{
    return Store() ? Store()->ChangeCount() : 0;
}

void ClientDataSet::MergeChangeLog()
{
    CheckBrowseMode();
    Store()->MergeChangeLog();
    Resync();
}

void ClientDataSet::CancelUpdates()
{
    CheckActive();
    Cancel();
    Store()->CancelUpdates();
    Resync();
}

bool ClientDataSet::RevertRecord()
{
    CheckActive();
    if (State() == dsInsert || State() == dsEdit) {
        Cancel();
        return true;
    }
    StoredRecord* rec = CurrentRecord();
    if (!rec || rec->status == usUnmodified)
        return false;
    Store()->RevertRecord(rec);
    Resync();
    return true;
}

bool ClientDataSet::UndoLastChange(bool AFollowChange)
{
    CheckBrowseMode();
    StoredRecord* rec = Store()->LastChanged();
    if (!rec)
        return false;
    const quint64 id = rec->id;
    Store()->RevertRecord(rec);
    Resync();
    if (AFollowChange && Store()->Find(id)) {
        const int pos = InternalPosOfRowId(id);
        if (pos >= 0)
            SetRecNo(pos + 1);
    }
    return true;
}

DataPacket ClientDataSet::Delta() const
{
    if (!Store())
        return {};
    DataPacket p = deltaOf(*Store(), GetFieldDefs(), nullptr);
    return p;
}

DataPacket ClientDataSet::Data() const
{
    if (!Store())
        return {};
    DataPacket p = dataOf(*Store(), GetFieldDefs());
    p.optionalParams = fOptionalParams;
    return p;
}

void ClientDataSet::SetData(const DataPacket& APacket)
{
    Close();
    fPendingData = APacket;
    fHasPendingData = true;
    Open();
}

void ClientDataSet::AppendData(const DataPacket& APacket, bool AEof)
{
    CheckActive();
    fillStore(*Store(), APacket);
    fMoreRows = !AEof;
    Resync();
}

void ClientDataSet::LoadPacket(const DataPacket& APacket)
{
    if (APacket.fieldDefs.Count() > 0)
        copyDefs(APacket.fieldDefs, GetFieldDefs());
    if (Fields().Count() == 0)
        CreateFields();
    auto store = std::make_shared<RecordStore>(GetFieldDefs().Count());
    fillStore(*store, APacket);
    for (auto it = APacket.optionalParams.begin(); it != APacket.optionalParams.end(); ++it)
        fOptionalParams.insert(it.key(), it.value());
    SetStore(store);
}

void ClientDataSet::InternalOpen()
{
    if (!GetDataSetField()) {
        if (!fPendingFile && !fHasPendingData && !Store() && FileExists()) {
            fPendingFile = readDataFile(fFileName);
        }
        if (fPendingFile) {
            ClientDataFile file = std::move(*fPendingFile);
            fPendingFile.reset();
            LoadFile(file);
        } else if (fHasPendingData) {
            DataPacket packet = std::move(fPendingData);
            fPendingData = DataPacket();
            fHasPendingData = false;
            LoadPacket(packet);
        } else if (!Store()) {
            if (DataProvider* provider = ResolveProvider()) {
                bool more = false;
                // A local index orders every row, not only the first packet's.
                const bool sorted = !IndexFieldNames().isEmpty() || !IndexName().isEmpty();
                const DataPacket packet =
                    provider->GetRecords(fCommandText, fParams, sorted ? -1 : fPacketRecords, more);
                fMoreRows = more;
                LoadPacket(packet);
            }
        }
    }
    MemDataSet::InternalOpen();
    // Nested rows log as their master's store says.
    if (GetDataSetField())
        fLogChanges = Store()->LogChanges();
    else
        Store()->SetLogChanges(fLogChanges);
}

void ClientDataSet::InternalFetchAll()
{
    if (fMoreRows && !GetDataSetField() && Store())
        FetchRemaining();
}

void ClientDataSet::RefetchRecords()
{
    DataProvider* provider = ResolveProvider();
    if (!provider)
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    const int held = Store() ? int(Store()->Rows().size()) : 0;
    const bool sorted = !IndexFieldNames().isEmpty() || !IndexName().isEmpty();
    const int rows = fPacketRecords < 0 || sorted ? -1 : std::max(fPacketRecords, held);
    bool more = false;
    const DataPacket packet = provider->GetRecords(fCommandText, fParams, rows, more);
    auto store = std::make_shared<RecordStore>(GetFieldDefs().Count());
    fillStore(*store, packet);
    store->SetLogChanges(fLogChanges);
    for (auto it = packet.optionalParams.begin(); it != packet.optionalParams.end(); ++it)
        fOptionalParams.insert(it.key(), it.value());
    fMoreRows = more;
    SetStore(store);
}

bool ClientDataSet::FileExists() const
{
    return !fFileName.isEmpty() && QFileInfo(fFileName).isFile();
}

void ClientDataSet::LoadFile(ClientDataFile& AFile)
{
    // Fields made for other definitions give way to the file's.
    if (DefaultFields())
        DestroyFields();
    copyDefs(AFile.Defs, GetFieldDefs());
    if (Fields().Count() == 0)
        CreateFields();
    fMoreRows = false;
    SetStore(AFile.Store);
}

void ClientDataSet::DoBeforeClose()
{
    MemDataSet::DoBeforeClose();
    if (!fSkipSave && !fFileName.isEmpty() && !GetDataSetField() && Store())
        writeFile(fFileName);
}

void ClientDataSet::SaveToFile(const QString& AFileName)
{
    const QString name = AFileName.isEmpty() ? fFileName : AFileName;
    CheckActive();
    if (name.isEmpty())
        throw EDatabaseError(QStringLiteral("Nenhum nome de arquivo para gravar os dados"));
    CheckBrowseMode();
    writeFile(name);
}

void ClientDataSet::writeFile(const QString& AFileName)
{
    const QString& name = AFileName;
    const QByteArray data = WriteClientDataFile(GetFieldDefs(), *Store());
    // Written aside and renamed: a failed save leaves the old file whole.
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw EDatabaseError(QStringLiteral("Não foi possível gravar o arquivo de dados %1: %2").arg(name, f.errorString()));
}

void ClientDataSet::LoadFromFile(const QString& AFileName)
{
    ClientDataFile file = readDataFile(AFileName.isEmpty() ? fFileName : AFileName);
    // What was shown is replaced, not saved over the file being loaded.
    fSkipSave = true;
    try {
        Close();
    } catch (...) {
        fSkipSave = false;
        throw;
    }
    fSkipSave = false;
    if (Fields().Count() > 0 && DefaultFields())
        DestroyFields();
    GetFieldDefs().Clear();
    fPendingFile = std::move(file);
    Open();
}

void ClientDataSet::SetProviderName(const QString& AName)
{
    if (AName == fProviderName)
        return;
    CheckInactive();
    fProviderName = AName;
}

void ClientDataSet::SetProviderResolver(ProviderResolver AResolver)
{
    resolver() = std::move(AResolver);
}

DataProvider* ClientDataSet::ResolveProvider()
{
    if (fProvider)
        return fProvider;
    if (!fProviderName.isEmpty() && resolver())
        return resolver()(this, fProviderName);
    return nullptr;
}

bool ClientDataSet::GetNextPacket()
{
    CheckActive();
    if (!fMoreRows)
        return false;
    DataProvider* provider = ResolveProvider();
    if (!provider)
        return false;
    bool more = false;
    const DataPacket packet = provider->GetRecords(fCommandText, fParams, fPacketRecords, more);
    AppendData(packet, !more);
    return !packet.rows.isEmpty();
}

void ClientDataSet::FetchAll()
{
    while (GetNextPacket()) {
    }
}

void ClientDataSet::FetchFieldDefs()
{
    if (FileExists()) {
        const ClientDataFile file = readDataFile(fFileName);
        copyDefs(file.Defs, GetFieldDefs());
        GetFieldDefs().SetUpdated(true);
        return;
    }
    DataProvider* provider = ResolveProvider();
    if (!provider)
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    bool more = false;
    const DataPacket packet = provider->GetRecords(fCommandText, fParams, 0, more);
    copyDefs(packet.fieldDefs, GetFieldDefs());
    GetFieldDefs().SetUpdated(true);
}

void ClientDataSet::ReconcileRecord(quint64 AId, bool AMerge)
{
    StoredRecord* rec = Store()->Find(AId);
    if (!rec)
        return;
    if (AMerge)
        Store()->MergeRecord(rec);
    else
        Store()->RevertRecord(rec);
}

int ClientDataSet::ApplyUpdates(int AMaxErrors)
{
    CheckBrowseMode();
    if (ChangeCount() == 0)
        return 0;
    DataProvider* provider = ResolveProvider();
    if (!provider)
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    QList<quint64> ids; // the record of every delta row
    DataPacket delta = deltaOf(*Store(), GetFieldDefs(), &ids);
    if (BeforeApplyUpdates)
        BeforeApplyUpdates(this, delta);
    QList<EReconcileError> errors;
    fApplying = true;
    int errorCount = 0;
    try {
        errorCount = provider->ApplyUpdates(delta, AMaxErrors, errors);
    } catch (...) {
        fApplying = false;
        throw;
    }
    fApplying = false;
    // Past the tolerated errors the provider wrote nothing: the whole log stays.
    const bool rolledBack = AMaxErrors >= 0 && errorCount > AMaxErrors;
    QSet<quint64> failed;
    bool aborted = false;
    for (const EReconcileError& e : errors) {
        const quint64 id = ids.value(e.DeltaRow(), 0);
        failed.insert(id);
        TReconcileAction action = raSkip;
        if (OnReconcileError && !aborted)
            OnReconcileError(this, e, e.UpdateKind(), action);
        if (rolledBack || aborted)
            continue;
        switch (action) {
        case raCancel:
        case raRefresh: ReconcileRecord(id, false); break;
        case raMerge:
        case raCorrect: ReconcileRecord(id, true); break;
        case raAbort: aborted = true; break;
        case raSkip: break;
        }
    }
    if (!rolledBack && !aborted) {
        QSet<quint64> done;
        for (quint64 id : std::as_const(ids))
            if (!failed.contains(id) && !done.contains(id)) {
                done.insert(id);
                ReconcileRecord(id, true);
            }
    }
    Resync();
    return errorCount;
}


} // namespace lorvane::core
