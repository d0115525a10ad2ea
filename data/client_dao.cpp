#include "data/client_dao.h"

#include "data/dataset_routines.h"
#include "data/firebird_connection.h"
#include "data/typed_fields.h"
#include "core/util/var_routines.h"

#include <QFileInfo>

namespace lorvane::core {

// ---------------------------------------------------------------------------
// Master link

TMasterLink::TMasterLink(QObject* AOwner)
    : TDSLink(AOwner)
{
    SetVisualControl(false);
}

void TMasterLink::masterChanged(Field* AField)
{
    if (!fDetail)
        return;
    if (!AField || fDetail->MasterFields().contains(AField->FieldName()))
        fDetail->UpdateMasterParams();
}

void TMasterLink::ActiveChanged()
{
    masterChanged(nullptr);
    TDSLink::ActiveChanged();
}

void TMasterLink::RecordChanged(Field* AField)
{
    masterChanged(AField);
    TDSLink::RecordChanged(AField);
}

void TMasterLink::DoEnabledChanged()
{
    masterChanged(nullptr);
    TDSLink::DoEnabledChanged();
}

// ---------------------------------------------------------------------------
// Client DAO

TClientDAO::TClientDAO(QObject* AOwner)
    : TDAO(AOwner)
{
    Initialize();
    SetActiveDetailLinks(true);
}

TClientDAO::~TClientDAO()
{
    fDetailFilters.reset();
    SetClassState(dcsDestroying, true);
    if (fMasterLink) {
        fMasterLink->SetDetail(nullptr);
        fMasterLink->SetDataSource(nullptr);
    }
    if (TClientDS* ds = DataSet()) {
        ds->SetDAO(nullptr);
        ds->OnReconcileError = nullptr;
    }
    releaseProvider();
}

IClientDAOConnector* TClientDAO::Connector() const
{
    TDAOContainer* c = Container();
    return c ? dynamic_cast<IClientDAOConnector*>(c->Connector().get()) : nullptr;
}

uint16_t TClientDAO::ProviderFlags() const
{
    uint16_t flags = fProviderFlags;
    if (Options() & (1u << doNoDetails))
        flags |= IClientDAOConnector::pfNoDetails;
    return flags;
}

StringList& TClientDAO::DetailFilters()
{
    if (!fDetailFilters)
        fDetailFilters = std::make_unique<StringList>();
    return *fDetailFilters;
}

bool TClientDAO::isNested() const
{
    TClientDS* ds = DataSet();
    return ds && ds->GetDataSetField();
}

lorvane::core::DataSet* TClientDAO::CreateDataSet()
{
    TDAOContainer* c = Container();
    auto* ds = new TClientDS(c && c->Module() ? c->Module() : static_cast<QObject*>(this));
    ds->SetDAO(this);
    ds->OnReconcileError = [this](ClientDataSet*, const EReconcileError& E, TUpdateKind, TReconcileAction& A) {
        reconcileError(E);
        A = raSkip;
    };
    return ds;
}

void TClientDAO::reconcileError(const EReconcileError& AError)
{
    // The reason, then every field of the failing row as it would be written.
    QString text = AError.message() + QStringLiteral("\r\n");
    TClientDS* ds = DataSet();
    const DataPacket delta = ds->Delta();
    QList<Variant> values = delta.rows.value(AError.DeltaRow()).values;
    const int next = AError.DeltaRow() + 1;
    if (next < delta.rows.size() && delta.rows[next].status == usModified)
        for (int i = 0; i < delta.rows[next].values.size() && i < values.size(); ++i)
            if (!delta.rows[next].values[i].isEmpty())
                values[i] = delta.rows[next].values[i];
    const FieldDefs& defs = delta.fieldDefs;
    for (int i = 0; i < defs.Count(); ++i) {
        if (defs[i].DataType() == ftDataSet)
            continue;
        text += defs[i].Name() + QLatin1Char('=') + VarToStr(values.value(i)) + QStringLiteral(",  ");
    }
    fReconcileError = text;
}

// -- Provider ----------------------------------------------------------------

void TClientDAO::ResetDataSetProvider()
{
    IClientDAOConnector* connector = Connector();
    TClientDS* ds = DataSet();
    if (!connector || !ds)
        return;
    const QString name =
        connector->GetProviderName(Info() ? Info()->TableCode() : QString(), ds->ProviderName(), ProviderFlags());
    if (name != ds->ProviderName()) {
        // An open dataset may hold pending changes: it keeps its provider
        // until it closes.
        if (ds->State() != dsInactive)
            return;
        ds->SetProviderName(name);
    }
    fProviderLost = false;
}

void TClientDAO::ProviderLost()
{
    fProviderLost = true;
    ResetDataSetProvider();
}

void TClientDAO::BeforeOpen()
{
    // A provider lost by an earlier read is renewed before this one.
    if (fProviderLost)
        checkProvider();
    TDAO::BeforeOpen();
}

bool TClientDAO::releaseProvider()
{
    TClientDS* ds = DataSet();
    IClientDAOConnector* connector = Connector();
    if (!ds || ds->ProviderName().isEmpty() || !connector)
        return false;
    connector->ReleaseProvider(ds->ProviderName());
    return true;
}

void TClientDAO::checkProvider()
{
    TClientDS* ds = DataSet();
    if (!ds || isNested())
        return;
    if (ds->ProviderName().isEmpty() || fProviderLost)
        ResetDataSetProvider();
}

void TClientDAO::ConfigureOptions()
{
    TDAO::ConfigureOptions();
    TClientDS* ds = DataSet();
    IClientDAOConnector* connector = Connector();
    if (!ds || ds->ProviderName().isEmpty() || !connector)
        return;
    connector->OpenProvider(ds->ProviderName(), ProviderFlags());
    if (Options() & (1u << doNoDetails)) {
        // The nested columns go: the fields are made again from the
        // provider's definitions, which now have none.
        ds->Close();
        ds->DestroyFields();
        Reprepare();
    }
}

void TClientDAO::InitDefaultSQL()
{
    releaseProvider();
    if (TClientDS* ds = DataSet(); ds && !ds->Active())
        ds->SetProviderName(QString());
    TDAO::InitDefaultSQL();
    ResetDataSetProvider();
}

void TClientDAO::SetContainer(TDAOContainer* AValue)
{
    TClientDS* ds = DataSet();
    if (!ds) {
        TDAO::SetContainer(AValue);
        return;
    }
    ds->Close();
    const bool released = releaseProvider();
    ds->SetProviderName(QString());
    TDAO::SetContainer(AValue);
    if (released && AValue)
        ResetDataSetProvider();
}

// -- Preparing -----------------------------------------------------------------

QString TClientDAO::FileName() const
{
    TClientDS* ds = DataSet();
    return ds ? ds->FileName() : QString();
}

void TClientDAO::SetFileName(const QString& AValue)
{
    TClientDS* ds = DataSet();
    if (!ds || ds->FileName() == AValue)
        return;
    // The rows held so far belong to the old source (and file).
    Close();
    ds->SetFileName(AValue);
    Reprepare();
}

bool TClientDAO::PrepareDataSet()
{
    TClientDS* ds = DataSet();
    if (!ds->FileName().isEmpty() && !isNested()) {
        if (!QFileInfo(ds->FileName()).isFile())
            return false;
        ds->Close();
        // Changes kept in the file can still be applied to the table.
        checkProvider();
        ds->GetFieldDefs().Clear();
        ds->FetchFieldDefs();
        return true;
    }
    if (SQL().Text().trimmed().isEmpty() && !isNested())
        return false;
    ds->Close();
    checkProvider();
    if (!isNested()) {
        if (fDetailFilters && Info()) {
            IClientDAOConnector* connector = Connector();
            for (int i = 0; connector && i < fDetailFilters->Count(); ++i) {
                const QString name = fDetailFilters->Names(i);
                if (!name.isEmpty())
                    connector->SetDetailFilter(
                        QStringLiteral("%1.dtl%2_%3").arg(ds->ProviderName(), Info()->TableCode(), name),
                        fDetailFilters->ValueFromIndex(i));
            }
        }
        const QString command = GetSQLCommand();
        ds->SetCommandText(command);
        // The statement's parameters, keeping the values of those that stay.
        Params old = ds->GetParams();
        ds->GetParams().Clear();
        for (const QString& name : SQLParamNames(command)) {
            Param& p = ds->GetParams().CreateParam(ftUnknown, name);
            if (const Param* o = old.FindParam(name))
                p = *o;
        }
        ds->GetFieldDefs().Clear();
        const int packets = ds->PacketRecords();
        try {
            ds->FetchFieldDefs();
        } catch (const Exception& e) {
            if (TClientDS::IsProviderLost(e))
                ProviderLost();
            throw;
        }
        ds->SetPacketRecords(packets);
    } else {
        // The nested rows' columns are the master column's.
        DataSetField* f = ds->GetDataSetField();
        auto* master = qobject_cast<MemDataSet*>(f->GetDataSet());
        ds->GetFieldDefs().Clear();
        if (FieldDef* def = master ? master->GetFieldDefs().Find(f->FieldName()) : nullptr;
            def && def->HasChildDefs())
            for (int i = 0; i < def->ChildDefs().Count(); ++i)
                ds->GetFieldDefs().AddFieldDef(def->ChildDefs()[i]);
    }
    return true;
}

QString TClientDAO::PrepareCommand(const QString& ACommand)
{
    const QString previous = SQL().DefaultText();
    const bool notify = SQL().NotifyChanges();
    SQL().SetNotifyChanges(false);
    SQL().SetDefaultText(ACommand);
    SQL().SetNotifyChanges(notify);
    DataSet()->SetCommandText(GetSQLCommand());
    return previous;
}

int TClientDAO::GetRecCount() const
{
    TClientDS* ds = DataSet();
    if (!ds || !ds->Active())
        return 0;
    const int fetched = ds->RecordCount();
    if (!ds->GetDataSetField() && !ds->Filtered() && ds->ChangeCount() == 0) {
        Variant total = ds->GetOptionalParam(QStringLiteral("VInt"));
        if (total.isEmptyOrNull()) {
            // Rows still to come: the provider counts them once, on request.
            IClientDAOConnector* connector = Connector();
            DataProvider* provider = connector ? connector->FindProvider(ds->ProviderName()) : nullptr;
            if (auto* source = dynamic_cast<IPacketSource*>(provider))
                if (const int rows = source->TotalRows(); rows >= 0) {
                    total = rows;
                    ds->SetOptionalParam(QStringLiteral("VInt"), total);
                }
        }
        const int count = total.isEmptyOrNull() ? 0 : total.toInt();
        if (count >= fetched)
            return count;
    }
    return fetched;
}

// -- Dataset wrappers ------------------------------------------------------------

lorvane::core::DataSet* TClientDAO::CreateClone(QObject* AOwner)
{
    auto* clone = new TClientDS(AOwner);
    clone->CloneCursor(DataSet(), true);
    return clone;
}

Param* TClientDAO::DS_GetParam(const QString& ANameOrIndex)
{
    Params& params = DataSet()->GetParams();
    bool isIndex = false;
    const int i = ANameOrIndex.toInt(&isIndex);
    if (isIndex)
        return i >= 0 && i < params.Count() ? &params.Items(i) : nullptr;
    return params.FindParam(ANameOrIndex);
}

int TClientDAO::DS_GetParamCount()
{
    return DataSet()->GetParams().Count();
}

int TClientDAO::DS_GetUpdateCount()
{
    TClientDS* ds = DataSet();
    return ds && ds->Active() ? ds->ChangeCount() : 0;
}

void TClientDAO::DS_ProcessUpdates(bool ACommit)
{
    if (isNested() && Master()) {
        // The master's delta carries this detail's rows.
        Master()->ProcessUpdates(ACommit);
        return;
    }
    TClientDS* ds = DataSet();
    if (!ACommit) {
        ds->CancelUpdates();
        return;
    }
    checkProvider();
    fReconcileError.clear();
    int errors = 0;
    try {
        errors = ds->ApplyUpdates(0);
    } catch (const Exception& e) {
        if (TClientDS::IsProviderLost(e))
            ProviderLost();
        throw;
    }
    writtenInTransaction();
    if (errors > 0)
        throw TClientDAOError(fReconcileError);
}

// Rows written inside a caller's transaction are in the database only if
// that transaction commits; the change log, though, already took them as
// saved.
void TClientDAO::writtenInTransaction()
{
    IClientDAOConnector* connector = Connector();
    if (fWatchingTransaction || !connector || !connector->InTransaction())
        return;
    fWatchingTransaction = true;
    connector->WhenTransactionEnds(this, [this](bool ACommitted) { transactionEnded(ACommitted); });
}

void TClientDAO::transactionEnded(bool ACommitted)
{
    fWatchingTransaction = false;
    TClientDS* ds = DataSet();
    if (ACommitted || !ds || !ds->Active())
        return;
    // What was written in the rolled-back transaction is gone from the
    // database: the rows are read again rather than show values the database
    // does not hold. Changes still pending were made on those rows and go
    // with them. A dataset that cannot be read again is closed.
    try {
        if (ds->State() != dsBrowse)
            ds->Cancel();
        ds->CancelUpdates();
        ds->Refresh();
    } catch (const Exception&) {
        ds->Close();
    }
}

void TClientDAO::DS_Post()
{
    // Posting the master row may move its nested datasets (a new store for
    // an inserted row, a re-read view): each goes back to its own row.
    QList<std::pair<QPointer<MemDataSet>, TBookmark>> marks;
    for (MemDataSet* nested : DataSet()->NestedDataSets())
        marks.append(std::make_pair(QPointer<MemDataSet>(nested), nested->GetBookmark()));
    auto restore = [&marks] {
        for (auto& [nested, bm] : marks)
            if (nested && nested->Active() && nested->State() == dsBrowse && !bm.isEmpty()
                && nested->BookmarkValid(bm))
                nested->GotoBookmark(bm);
    };
    try {
        DataSet()->Post();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TClientDAO::DS_Refresh()
{
    // Nested rows come with their master's rows.
    if (DataSetField* field = DataSet()->GetDataSetField()) {
        if (lorvane::core::DataSet* master = field->GetDataSet())
            master->Refresh();
        return;
    }
    DataSet()->Refresh();
}

void TClientDAO::DS_SetIndexFields(const QString& AFields)
{
    DataSet()->SetIndexFieldNames(AFields);
}

// -- Writers and tables ----------------------------------------------------------

int TClientDAO::ExecWriter(ISQLWriter& AWriter)
{
    TClientDS* ds = DataSet();
    for (int i = 0; i < AWriter.ParamCount(); ++i) {
        const QString name = AWriter.ParamName(i);
        const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        Field* f = ds->FindField(old ? name.mid(4) : name);
        if (!f)
            continue;
        AWriter.SetParam(i, f->DataType(), old ? f->OldValue() : f->AsVariant());
    }
    return AWriter.Execute();
}

bool TClientDAO::TableExists(const QString& ATableName)
{
    IClientDAOConnector* connector = Connector();
    if (!connector)
        throw TDAOError(QStringLiteral("No database connector"));
    QString name = ATableName;
    name.replace(QLatin1Char('\''), QLatin1String("''"));
    // Names are stored in upper case unless they were quoted.
    return !connector
                ->SelectValue(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '") +
                              name.toUpper() + QStringLiteral("' AND RDB$RELATION_TYPE = 0"))
                .isNull();
}

void TClientDAO::CreateTable(const QString& ATableName, const QStringList& AKeyFields, bool ADropIfExists)
{
    IClientDAOConnector* connector = Connector();
    if (!connector)
        throw TDAOError(QStringLiteral("No database connector"));
    TClientDS* ds = DataSet();
    CheckSQLIdentifier(ATableName);
    // The data fields of a type a column can hold, with their position in
    // the data-field list.
    QList<TColumnDef> columns;
    QList<Field*> fields;
    QList<int> positions;
    int position = 0;
    for (Field* f : ds->Fields()) {
        if (f->FieldKind() != fkData)
            continue;
        if (!TFirebirdConnector::ColumnType(f->DataType(), f->Size()).isEmpty()) {
            CheckSQLIdentifier(f->FieldName());
            columns << TColumnDef{f->FieldName(), f->DataType(), f->Size()};
            fields << f;
            positions << position;
        }
        ++position;
    }
    // An existing table kept is emptied inside the transaction that fills
    // it: when a row cannot go in (a table of another shape), its old rows
    // stay.
    bool empty = false;
    if (TableExists(ATableName)) {
        if (ADropIfExists) {
            connector->ExecSQL(QStringLiteral("DROP TABLE ") + ATableName);
            connector->ExecSQL(TFirebirdConnector::CreateTableSQL(ATableName, columns));
        } else {
            empty = true;
        }
    } else {
        connector->ExecSQL(TFirebirdConnector::CreateTableSQL(ATableName, columns));
    }
    QStringList names, params;
    for (int i = 0; i < fields.size(); ++i) {
        names << fields[i]->FieldName();
        params << QStringLiteral(":P%1").arg(positions[i]);
    }
    connector->StartTransaction();
    TBookmark none;
    bool scanning = false;
    try {
        if (empty)
            connector->ExecSQL(QStringLiteral("DELETE FROM ") + ATableName);
        std::unique_ptr<ISQLWriter> writer = connector->CreateWriter();
        writer->Prepare(QStringLiteral("INSERT INTO %1(ID, %2) VALUES(:PK, %3)")
                            .arg(ATableName, names.join(u','), params.join(u',')));
        BeginScan(soFromFirst | soDisableCtrls);
        scanning = true;
        while (Scan()) {
            QString key;
            for (int i = 0; i < fields.size(); ++i) {
                writer->SetParam(i + 1, fields[i]->DataType(), fields[i]->AsVariant());
                if (AKeyFields.contains(fields[i]->FieldName(), Qt::CaseInsensitive))
                    key += QLatin1Char(';') + fields[i]->AsString();
            }
            // The digest every other row key of the layer uses, so the same
            // text gives the same key here and in MD5Data.
            QString digest;
            VariantMD5(ds, Variant(key), digest);
            writer->SetParam(0, ftString, digest);
            writer->Execute();
        }
        writer.reset();
        scanning = false;
        EndScan(none);
        connector->Commit();
    } catch (...) {
        if (scanning)
            EndScan(none);
        connector->Rollback();
        throw;
    }
}

// -- Master and detail -------------------------------------------------------------

void TClientDAO::SetActiveDetailLinks(bool AValue)
{
    fActiveDetailLinks = AValue;
    if (!GetDataSource())
        return;
    ForEachDataLink(GetDataSource(), [AValue](DataLink* ALink) {
        if (auto* link = dynamic_cast<TMasterLink*>(ALink))
            link->SetEnabled(AValue);
    });
}

void TClientDAO::SetMasterLink(std::unique_ptr<TMasterLink> AValue)
{
    if (fMasterLink) {
        fMasterLink->SetDetail(nullptr);
        fMasterLink->SetDataSource(nullptr);
    }
    fMasterLink = std::move(AValue);
    if (fMasterLink)
        fMasterLink->SetDetail(this);
}

void TClientDAO::MasterChanged()
{
    if (fMasterLink) {
        UpdateMasterLink(Master() && HasInfo());
        return;
    }
    TClientDS* ds = DataSet();
    if (!ds)
        return;
    DataSetField* field = nullptr;
    if (Master() && HasInfo() && Master()->HasInfo()) {
        if (fDataSetFieldName.isEmpty())
            fDataSetFieldName = QStringLiteral("dtl%1_%2").arg(Master()->Info()->TableCode(), Info()->TableCode());
        if (Master()->Prepared())
            field = qobject_cast<DataSetField*>(Master()->GetDataSet()->FindField(fDataSetFieldName));
    }
    if (field == ds->GetDataSetField())
        return;
    ds->Close();
    ds->SetDataSetField(field);
    Reprepare();
}

void TClientDAO::InitMasterLink(const QString& AMasterFields, const QString& ADetailFields, TDAO* AMaster,
                                bool AReplaceSQL)
{
    SwapMaster(AMaster);
    UpdateMasterLink(AMasterFields, ADetailFields, AReplaceSQL);
}

void TClientDAO::UpdateMasterLink(const QString& AMasterFields, const QString& ADetailFields, bool AReplaceSQL)
{
    SetMasterFields(AMasterFields);
    SetDetailFields(ADetailFields);
    UpdateMasterLink(AReplaceSQL);
}

void TClientDAO::UpdateMasterLink(bool AReplaceSQL)
{
    if (AReplaceSQL) {
        if (Info())
            SQL().SetDefaultText(Info()->DefaultSQL());
        SQL().AddWhereParams(DetailFields(), MasterFields());
        SQL().ReplaceDefault();
    }
    if (!fMasterLink || GetClassState(dcsDestroying))
        return;
    if (Master()) {
        fMasterLink->SetDataSource(Master()->GetDataSource());
        auto* clientMaster = qobject_cast<TClientDAO*>(Master());
        fMasterLink->SetEnabled(!clientMaster || clientMaster->ActiveDetailLinks());
    } else {
        fMasterLink->SetDataSource(nullptr);
        fMasterLink->SetEnabled(false);
    }
}

void TClientDAO::UpdateMasterParams()
{
    if (!fMasterLink || !Master() || !Master()->Active() || MasterFields().isEmpty()) {
        Close();
        return;
    }
    if (!fMasterLink->Enabled())
        return;
    const Variant masterValues = Master()->DS_GetValues(MasterFields());
    const bool changed = ChangeParams(MasterFields(), masterValues);
    if (!changed && Active() && !DetailFields().isEmpty() && VarEquals(DS_GetValues(DetailFields()), masterValues))
        return;
    if (Master()->GetClassState(dcsApplying) || IsInserting())
        return;
    if (State() == dsEdit)
        DS_Post();
    if (DS_GetUpdateCount() == 0)
        Reconnect(true);
}

} // namespace lorvane::core
