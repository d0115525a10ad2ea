#include "data/dao.h"

#include "data/dataset_routines.h"
#include "data/field_classes.h"
#include "data/mem_data_set.h"
#include "data/typed_fields.h"
#include "core/util/clock.h"
#include "core/util/messages.h"
#include "core/util/string_routines.h"
#include "core/util/var_routines.h"

#include <QtGlobal>

#include <limits>

namespace lorvane::core {

namespace {

// The one process-wide lock of the data layer; like a critical section, the
// thread that holds it may take it again.
QRecursiveMutex& dataSection()
{
    return DataAccessLock();
}

QStringList splitNames(const QString& ANames)
{
    QStringList out;
    for (const QString& n : ANames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// One level of single quotes removed, doubled inner quotes made single.
QString dequoted(const QString& S)
{
    const QString t = S.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('\'')) || !t.endsWith(QLatin1Char('\'')))
        return S;
    return t.mid(1, t.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
}

bool isNumericKeyType(TFieldType T)
{
    return T == ftSmallint || T == ftInteger || T == ftWord || T == ftLargeint || T == ftAutoInc
        || T == ftShortint || T == ftLongWord || T == ftByte;
}

// The current row is an appended row not yet applied to the database.
bool rowPendingInsert(DataSet* ADataSet)
{
    auto* mem = qobject_cast<MemDataSet*>(ADataSet);
    if (!mem || !mem->Active())
        return false;
    if (mem->State() == dsInsert)
        return true;
    return !mem->IsEmpty() && mem->UpdateStatus() == usInserted;
}

// Brackets a block with DisableControls/EnableControls.
class ControlsOff {
public:
    explicit ControlsOff(DataSet* ADataSet) : fDataSet(ADataSet)
    {
        if (fDataSet)
            fDataSet->DisableControls();
    }
    ~ControlsOff()
    {
        if (fDataSet)
            fDataSet->EnableControls();
    }

private:
    QPointer<DataSet> fDataSet;
};

} // namespace

void TDAOEvent::NotifyListeners(TDAO* ADAO)
{
    ForEachListener<IDAOEventListener>([&](IDAOEventListener* L) { L->NotifyEvent(this, ADAO); });
}

TDAOFormHooks& DAOFormHooks()
{
    static TDAOFormHooks hooks;
    return hooks;
}

// -- Construction ------------------------------------------------------------------

TDAO::TDAO(QObject* AOwner)
{
    // The container first, so a subclass's SetContainer sees it before the
    // dataset exists.
    if (auto* c = qobject_cast<TDAOContainer*>(AOwner))
        TDAO::SetContainer(c);
    else if (auto* d = qobject_cast<TDAO*>(AOwner))
        TDAO::SetContainer(d->Container());
    else
        TDAO::SetContainer(DAOContainer());
    setParent(AOwner);
    fAfterModifyEvent = new TDAOEvent(this);
    fAfterModifyEvent->SetID(1);
    fBeforeModifyEvent = new TDAOEvent(this);
    fBeforeModifyEvent->SetID(2);
    fBeforePostEvent = new TDAOEvent(this);
    fBeforePostEvent->SetID(3);
    fDeleteMessage = QStringLiteral("Confirma exclusão do registro: \"<$_DISPLAYTEXT>\"?");
    fSQL = std::make_unique<TSQL>();
    fSQL->SetOnChange([this] { SQLChanged(); });
    fFilter = std::make_unique<TDAOFilter>(this);
    fFilter->SetOnChange([this](TFilter*) { FilterChanged(); });
    fSynchFields.SetSorted(true);
}

void TDAO::Initialize()
{
    if (fDataSource)
        return;
    fDataSource = new DataSource(this);
    fDataSource->SetAutoEdit(false);
    DataSet* ds = CreateDataSet();
    fDataSource->SetDataSet(ds);
    fDataLink = std::make_unique<TDSLink>();
    fDataLink->SetVisualControl(false);
    fDataLink->OnActiveChanged = [this](QObject*) { ActiveChanged(); };
    fDataLink->OnFieldChanged = [this](QObject*, Field* F) { FieldChanged(F); };
    fDataLink->SetDataSource(fDataSource);
    if (ds) {
        ds->AfterDelete = [this](DataSet*) { AfterModify(); };
        ds->AfterPost = [this](DataSet*) { AfterModify(); };
        ds->BeforeInsert = [this](DataSet*) { BeforeChange(daInsert); };
        ds->BeforeEdit = [this](DataSet*) { BeforeChange(daUpdate); };
        ds->BeforeDelete = [this](DataSet*) { BeforeChange(daDelete); };
        ds->BeforeOpen = [this](DataSet*) { BeforeOpen(); };
        ds->BeforePost = [this](DataSet*) { BeforePost(); };
        ds->OnCalcFields = [this](DataSet*) { CalcFields(); };
        ds->OnNewRecord = [this](DataSet*) { NewRecord(); };
    }
    fBookmarks = std::make_unique<TDAOBookmarks>(this);
    fScanner = std::make_unique<TDSScanner>(ds);
}

TDAO::~TDAO()
{
    SetClassState(dcsDestroying, true);
    if (fDataLink)
        fDataLink->SetDataSource(nullptr);
    fDataLink.reset();
    SetMaster(nullptr);
    fInfo = nullptr;
    if (DataSet* ds = GetDataSet()) {
        // The dataset may outlive the DAO (another owner): its handlers must not.
        ds->AfterDelete = ds->AfterPost = ds->BeforeInsert = ds->BeforeEdit = nullptr;
        ds->BeforeDelete = ds->BeforeOpen = ds->BeforePost = ds->OnCalcFields = ds->OnNewRecord = nullptr;
        for (Field* f : ds->Fields())
            f->OnValidate = nullptr;
    }
    fBookmarks.reset();
    fScanner.reset();
    TDAO::SetContainer(nullptr);
}

void TDAO::SetContainer(TDAOContainer* AValue)
{
    if (fContainer == AValue)
        return;
    if (fContainer)
        fContainer->RemoveDAO(this);
    fContainer = AValue;
    if (fContainer)
        fContainer->AddDAO(this);
}

TDAOUpdater* TDAO::Updater()
{
    if (!fUpdater)
        fUpdater = new TDAOUpdater(this);
    return fUpdater;
}

// -- Properties ----------------------------------------------------------------------

DataSet* TDAO::GetDataSet() const
{
    return fDataSource ? fDataSource->GetDataSet() : nullptr;
}

bool TDAO::Active() const
{
    DataSet* ds = GetDataSet();
    return ds && ds->Active();
}

void TDAO::SetActive(bool AValue)
{
    if (DataSet* ds = GetDataSet())
        ds->SetActive(AValue);
}

Variant TDAO::CurrentKey() const
{
    return fKeyField ? fKeyField->AsVariant() : Variant::null();
}

void TDAO::SetCurrentKey(const Variant& AValue)
{
    if (fKeyField)
        fKeyField->SetAsVariant(AValue);
}

void TDAO::SetCustomActions(TDAOActions A)
{
    fCustomActions = A;
    fCheckAccessMode = camByCustom;
}

void TDAO::SetInfo(TDAOInfo* AValue)
{
    if (AValue == fInfo)
        return;
    fInfo = AValue;
    if (GetClassState(dcsDestroying))
        return;
    Close();
    DestroyFields();
    InitDefaultSQL();
}

void TDAO::SetKeyFieldName(const QString& AValue)
{
    fKeyFieldName = AValue;
    if (AValue.isEmpty() || AValue.contains(QLatin1Char(';')) || !Prepared())
        fKeyField = nullptr;
    else
        fKeyField = GetDataSet()->FindField(AValue);
    if (fBookmarks)
        fBookmarks->SetKeyField(fKeyField ? fKeyField->FieldName() : QString());
}

void TDAO::SetOptions(TDAOOptions AValue)
{
    if (AValue == fOptions)
        return;
    fOptions = AValue;
    ConfigureOptions();
}

int TDAO::RecNo() const
{
    DataSet* ds = GetDataSet();
    return ds ? ds->RecNo() : -1;
}

void TDAO::SetRecNo(int AValue)
{
    if (DataSet* ds = GetDataSet())
        ds->SetRecNo(AValue);
}

void TDAO::SetResolver(TDAO* AValue)
{
    // A QPointer forgets a destroyed resolver by itself.
    fResolver = AValue;
}

TDataSetState TDAO::State() const
{
    if (fResolver && fResolver->IsEditing())
        return fResolver->State();
    DataSet* ds = GetDataSet();
    return ds ? ds->State() : dsInactive;
}

void TDAO::SetSynchFields(const QStringList& ALines)
{
    fSynchFields.Clear();
    fSynchFields.AddStrings(ALines);
}

TSysUser* TDAO::User() const
{
    if (fUser)
        return fUser;
    return fContainer ? fContainer->User() : nullptr;
}

void TDAO::SetFiltered(bool AValue)
{
    if (AValue == fFiltered)
        return;
    fFiltered = AValue;
    if (fFilter->ItemCount() > 0)
        Reprepare();
}

void TDAO::SetClassState(TDAOClassState AState, bool AValue)
{
    if (AValue)
        fClassState |= DAOClassStateBit(AState);
    else
        fClassState &= ~DAOClassStateBit(AState);
}

bool TDAO::IsClassMatches(const QMetaObject* AClass) const
{
    return AClass && (metaObject()->inherits(AClass) || AClass->inherits(metaObject()));
}

bool TDAO::HasDetails() const
{
    return fDataSetFieldCount > 0 || fDetailCount > 0;
}

// -- Metadata and fields ------------------------------------------------------------

bool TDAO::LoadInfo(const QString& ATableCode)
{
    SetInfo(fContainer ? fContainer->GetInfo(ATableCode) : nullptr);
    return fInfo != nullptr;
}

void TDAO::InitFieldProps(Field* AField, const QString& AFieldName)
{
    if (!AField)
        return;
    const QString name = AFieldName.isEmpty() ? AField->FieldName() : AFieldName;
    if (fInfo)
        fInfo->InitField(AField, name);
    else if (DataSet* ds = GetDataSet())
        if (Field* own = ds->FindField(name); own && own != AField)
            CopyFieldFormat(AField, own);
}

void TDAO::InitFieldProps(const QList<Field*>& AFields, const QString& AFieldName)
{
    for (Field* f : AFields)
        InitFieldProps(f, AFieldName);
}

void TDAO::InitDataSetFields(TDAOInfo* AInfo)
{
    if (AInfo && Prepared())
        AInfo->InitFields(GetDataSet());
}

void TDAO::InitDataSetFields(const QString& ATableCode)
{
    InitDataSetFields(fContainer ? fContainer->GetInfo(ATableCode) : nullptr);
}

Field* TDAO::CreateDataField(const QString& AFieldName, TFieldType AFieldType, int ASize)
{
    Field* f = NewDataField(GetDataSet(), AFieldName, AFieldType, ASize);
    InitFieldProps(f);
    return f;
}

Field* TDAO::CreateCalcField(const QString& AFieldName, TFieldType AFieldType, int ASize, bool AInternalCalc)
{
    return NewCalcField(GetDataSet(), AFieldName, AFieldType, AInternalCalc, ASize);
}

AggregateField* TDAO::CreateAggrField(const QString& AFieldName, const QString& AExpression, TFieldType AFieldType)
{
    return NewAggregateField(GetDataSet(), AFieldName, AExpression, AFieldType);
}

Field* TDAO::CreateFlagField(const QString& AFieldName)
{
    return NewFlagField(GetDataSet(), AFieldName);
}

Field* TDAO::CreateVirtField(const QString& AFieldName)
{
    return NewVirtualField(GetDataSet(), AFieldName);
}

void TDAO::InvalidateField(Field* AField)
{
    if (!AField)
        return;
    TFieldNotifyEvent handler = std::move(AField->OnValidate);
    AField->OnValidate = nullptr;
    try {
        AField->Clear();
    } catch (...) {
        AField->OnValidate = std::move(handler);
        throw;
    }
    AField->OnValidate = std::move(handler);
}

TFieldValidator* TDAO::AddValidator(std::unique_ptr<TFieldValidator> AValidator, const QString& AFieldName)
{
    AValidator->SetFieldName(AFieldName);
    fValidators.push_back(std::move(AValidator));
    return fValidators.back().get();
}

void TDAO::CreateFields()
{
    DataSet* ds = GetDataSet();
    fKeyFieldName.clear();
    fKeyField = nullptr;
    fDataSetFieldCount = 0;
    DestroyFields();
    FieldDefs& defs = ds->GetFieldDefs();
    for (int i = 0; i < defs.Count(); ++i) {
        // The dataset may choose a class of its own for a definition.
        Field* f = defs[i].CreateField(ds, ds, ds->CreateFieldClass(defs[i]));
        f->OnValidate = [this](Field* F) { ValidateField(F); };
        if (f->DataType() == ftDataSet)
            ++fDataSetFieldCount;
    }
    TDAOInfo* info = fInfo ? fInfo : (fResolver ? fResolver->Info() : nullptr);
    if (info) {
        info->InitFields(ds);
        fKeyFieldName = info->KeyField();
        if (!fKeyFieldName.isEmpty() && !fKeyFieldName.contains(QLatin1Char(';')))
            fKeyField = ds->FindField(fKeyFieldName);
        if (fBookmarks)
            fBookmarks->SetKeyField(fKeyField ? fKeyField->FieldName() : QString());
    }
}

void TDAO::DestroyFields()
{
    DataSet* ds = GetDataSet();
    if (!ds)
        return;
    fKeyField = nullptr;
    if (ds->Active())
        ds->Close();
    ds->DestroyFields();
    fFieldDefCount = 0;
}

int TDAO::GetRecCount() const
{
    return DataSetRecordCount(GetDataSet());
}

// -- State -------------------------------------------------------------------------------

void TDAO::CheckActive()
{
    if (!Active())
        OpenEmpty(false);
}

void TDAO::OpenEmpty(bool AAppend)
{
    fEmptyQuery = true;
    fSQL->Reset();
    fSQL->SetFirst(0);
    Reconnect(false);
    if (AAppend)
        DS_Append();
}

void TDAO::Reconnect(bool AResetEmptyQuery)
{
    Variant key = Variant::null();
    if (AResetEmptyQuery && fEmptyQuery) {
        if (Active())
            key = CurrentKey();
        if (!key.isEmptyOrNull()) {
            fSQL->SetFirst(-1);
            fEmptyQuery = false;
        }
    }
    Close();
    if (key.isEmptyOrNull()) {
        Open();
        SetClassState(dcsDataExpired, false);
    } else {
        FindKey(key);
    }
}

bool TDAO::IsEditing() const
{
    const TDataSetState s = State();
    return s == dsEdit || s == dsInsert;
}

bool TDAO::IsInserting() const
{
    return State() == dsInsert;
}

bool TDAO::IsEmpty() const
{
    return !Active() || (DS_BOF() && DS_EOF());
}

// -- Dataset handlers ----------------------------------------------------------------

void TDAO::ActiveChanged()
{
    if (fBookmarks && fDataLink)
        fBookmarks->ActiveLink(fDataLink->Active());
}

void TDAO::AfterModify()
{
    fAfterModifyEvent->NotifyListeners(this);
    if (fAutoCommitUpdates)
        CommitUpdates();
}

void TDAO::AfterUpdates(bool ACommit)
{
    if (ACommit)
        InvalidateContainer();
}

void TDAO::BeforeChange(TDAOAction AAction)
{
    if (!fAvailableAction[AAction])
        Abort();
    notifyBeforeModify(AAction);
}

void TDAO::notifyBeforeModify(TDAOAction AAction)
{
    fBeforeModifyEvent->SetArg1(quint16(AAction));
    fBeforeModifyEvent->SetArg2(0);
    fBeforeModifyEvent->NotifyListeners(this);
}

void TDAO::BeforeOpen()
{
    if (!Prepared())
        throw TDAOError(QStringLiteral("DAO is not prepared!"));
    if (fParams)
        for (int i = 0; i < fParams->Count(); ++i) {
            TDAOParam* p = fParams->Items(i);
            SetParam(p->Name(), p->Value(), p->DataType());
        }
}

void TDAO::BeforePost()
{
    fBeforePostEvent->NotifyListeners(this);
    DataSet* ds = GetDataSet();
    for (Field* f : ds->Fields()) {
        ValidateField(f);
        for (int i = 0; i < fSynchFields.Count(); ++i) {
            if (!fSynchFields.Strings(i).endsWith(f->FieldName(), Qt::CaseInsensitive))
                continue;
            if (Field* src = ds->FindField(fSynchFields.Names(i))) {
                if (src == fKeyField && src->IsNull())
                    CalcKeyFieldValue();
                if (!VarEquals(f->AsVariant(), src->AsVariant()))
                    f->SetAsVariant(src->AsVariant());
            }
            break;
        }
        if (TDAOParam* p = FindParam(f->FieldName()))
            f->SetAsVariant(p->Value());
        if (f->Required() && f->Text().isEmpty()) {
            if (f == fKeyField)
                CalcKeyFieldValue();
            if (f->Text().isEmpty())
                throw TDAOError(QStringLiteral("Perdão, o campo %1 (%2.%3) deve ser preenchido.")
                                    .arg(f->DisplayLabel(), f->Origin(), f->FieldName()));
        }
    }
}

void TDAO::ValidateField(Field* AField)
{
    for (const auto& v : fValidators)
        if (v->FieldName().contains(AField->FieldName(), Qt::CaseInsensitive)) {
            v->Validate(AField);
            return;
        }
}

void TDAO::NewRecord()
{
    CopyMasterFields();
    SetDefaultValues();
}

void TDAO::FieldChanged(Field* AField)
{
    if (AField && fSynchFields.IndexOfName(AField->FieldName()) >= 0)
        SynchronizeFields(AField);
}

void TDAO::SynchronizeFields(Field* AField)
{
    DataSet* ds = GetDataSet();
    for (int i = 0; i < fSynchFields.Count(); ++i)
        if (fSynchFields.Names(i).compare(AField->FieldName(), Qt::CaseInsensitive) == 0)
            if (Field* target = ds->FindField(fSynchFields.ValueFromIndex(i)); target && target != AField)
                target->SetAsVariant(AField->AsVariant());
}

void TDAO::CopyMasterFields()
{
    if (!fMaster || fMasterFields.isEmpty() || fDetailFields.isEmpty())
        return;
    const QStringList mf = splitNames(fMasterFields);
    const QStringList df = splitNames(fDetailFields);
    for (int i = 0; i < qMin(mf.size(), df.size()); ++i)
        GetDataSet()->FieldByName(df[i])->SetAsVariant(fMaster->GetDataSet()->FieldByName(mf[i])->AsVariant());
}

// -- Actions and editing ---------------------------------------------------------------

bool TDAO::IsActionEnabled(TDAOAction AAction)
{
    if (!fAvailableAction[AAction])
        return false;
    if (rowPendingInsert(GetDataSet()))
        return true;
    switch (fCheckAccessMode) {
    case camGrantAll:
        return true;
    case camDenyAll:
        return false;
    case camByMaster:
        if (!fMaster)
            return false;
        return fMaster->IsActionEnabled(rowPendingInsert(fMaster->GetDataSet()) ? daInsert : daUpdate);
    case camByInfo:
        return !fInfo || fInfo->Actions().IsIncluded(AAction);
    case camByCustom:
        return fCustomActions & DAOActionBit(AAction);
    }
    return false;
}

void TDAO::CheckAction(TDAOAction AAction)
{
    if (!IsActionEnabled(AAction))
        ShowErrorAndAbort(QStringLiteral("Você não possui permissão para executar esta ação."));
    if (AAction != daInsert && !fSystemFlagField.isEmpty() && !(fAllowedSystemActions & DAOActionBit(AAction))) {
        Field* flag = GetDataSet() ? GetDataSet()->FindField(fSystemFlagField) : nullptr;
        if (flag && !flag->IsNull()) {
            const bool system = flag->DataType() == ftBoolean ? flag->AsBoolean() : SNToBool(flag->AsString());
            if (system)
                ShowErrorAndAbort(
                    QStringLiteral("Este registro não pode ser alterado, pois pertence às informações internas do sistema."));
        }
    }
}

bool TDAO::viaResolver(const std::function<bool(TDAO*)>& AOperation)
{
    TDAO* r = SynchResolver();
    const bool result = AOperation(r);
    if (result)
        Refresh();
    return result;
}

bool TDAO::Insert(const Variant& AKey)
{
    return Insert(fKeyFieldName, AKey);
}

bool TDAO::Insert(const QString& AFields, const Variant& AValues)
{
    if (fResolver && fResolver != this)
        return viaResolver([&](TDAO* r) { return r->Insert(AFields, AValues); });
    CheckAction(daInsert);
    CheckActive();
    DS_Append();
    if (!AFields.isEmpty() && !AValues.isEmptyOrNull())
        SetFieldValues(AFields, AValues);
    return ShowEditForm();
}

bool TDAO::Edit()
{
    if (fResolver && fResolver != this)
        return viaResolver([](TDAO* r) { return r->Edit(); });
    CheckAction(daUpdate);
    DS_Edit();
    return ShowEditForm();
}

bool TDAO::Delete(bool ANeedConfirmation)
{
    if (fResolver && fResolver != this)
        return viaResolver([&](TDAO* r) { return r->Delete(ANeedConfirmation); });
    CheckAction(daDelete);
    if (IsEmpty())
        return false;
    if (ANeedConfirmation && !ConfirmDelete())
        return false;
    DS_Delete();
    return true;
}

bool TDAO::ConfirmDelete()
{
    return ShowMessageBox(FormatText(fDeleteMessage), mkConfirmation, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

bool TDAO::Duplicate(bool AEdit)
{
    // Copying is an insertion: it needs the right to insert like Insert does.
    CheckAction(daInsert);
    SetClassState(dcsCloning, true);
    try {
        DuplicateRecord();
    } catch (...) {
        SetClassState(dcsCloning, false);
        throw;
    }
    SetClassState(dcsCloning, false);
    return AEdit ? Edit() : true;
}

void TDAO::Post()
{
    if (!IsEditing())
        return;
    if (fResolver && fResolver != this)
        fResolver->DS_Post();
    else
        DS_Post();
}

void TDAO::Cancel()
{
    if (!IsEditing())
        return;
    if (fResolver && fResolver != this)
        fResolver->DS_Cancel();
    else
        DS_Cancel();
}

void TDAO::PostOrCancel(const QString& AMainField)
{
    if (IsNull(AMainField))
        Cancel();
    else
        Post();
}

bool TDAO::SetEditMode(bool AValue)
{
    const bool was = IsEditing();
    if (was != AValue) {
        if (AValue)
            DS_Edit();
        else
            DS_Post();
    }
    return was;
}

bool TDAO::ShowSubClassForm(const QString& ATableCode)
{
    TDAOInfo* other = fContainer ? fContainer->FindInfo(ATableCode) : nullptr;
    if (!other)
        throw TDAOError(QStringLiteral("Table code \"%1\" not found!").arg(ATableCode));
    const bool editing = State() == dsEdit;
    if (!other->Actions().IsIncluded(editing ? daUpdate : daInsert)) {
        DS_Cancel();
        ShowError(QStringLiteral("Você não possui permissão para executar esta ação."));
        return false;
    }
    std::unique_ptr<TDAO> sub(fContainer->CreateDAO(nullptr, ATableCode));
    if (editing)
        sub->EditKey(CurrentKey());
    else
        sub->OpenEmpty(true);
    DS_Cancel();
    const bool result = sub->ShowEditForm();
    if (result)
        FindKey(sub->CurrentKey());
    return result;
}

DataSet* TDAO::CreateClone(QObject*)
{
    throw TDAOError(QStringLiteral("%1 cannot clone its dataset").arg(QString::fromLatin1(metaObject()->className())));
}

bool TDAO::ShowEditForm()
{
    if (!DAOFormHooks().ShowEditForm) {
        qWarning("TDAO::ShowEditForm: no edit form hook installed; nothing shown");
        return false;
    }
    return DAOFormHooks().ShowEditForm(this);
}

bool TDAO::ShowListForm(bool AReturnSelected)
{
    if (!DAOFormHooks().ShowListForm) {
        qWarning("TDAO::ShowListForm: no list form hook installed; nothing shown");
        return false;
    }
    return DAOFormHooks().ShowListForm(this, AReturnSelected);
}

void TDAO::PrintRecord()
{
    if (!DAOFormHooks().PrintRecord) {
        qWarning("TDAO::PrintRecord: no print hook installed; nothing printed");
        return;
    }
    DAOFormHooks().PrintRecord(this);
}

void TDAO::PrintRows()
{
    if (!DAOFormHooks().PrintRows) {
        qWarning("TDAO::PrintRows: no print hook installed; nothing printed");
        return;
    }
    DAOFormHooks().PrintRows(this);
}

// -- Master, detail, resolver -----------------------------------------------------------

bool TDAO::SwapMaster(TDAO* ANewValue)
{
    if (ANewValue == fMaster)
        return false;
    if (ANewValue && (ANewValue->Options() & (1u << doNoDetails)))
        return false;
    if (fMaster)
        --fMaster->fDetailCount;
    fMaster = ANewValue;
    if (fMaster)
        ++fMaster->fDetailCount;
    if (!GetClassState(dcsDestroying))
        Close();
    return true;
}

void TDAO::SetMaster(TDAO* AValue)
{
    if (!SwapMaster(AValue))
        return;
    fMasterFields.clear();
    fDetailFields.clear();
    if (fMaster) {
        fAutoCommitUpdates = false;
        if (fInfo && fMaster->Info()) {
            fMasterFields = fInfo->Keys().Values(fMaster->Info()->TableCode());
            fDetailFields = fMaster->Info()->Keys().Values(fInfo->TableCode());
        }
    }
    if (!GetClassState(dcsDestroying))
        MasterChanged();
}

TDAO* TDAO::SynchResolver()
{
    if (!fResolver)
        throw TDAOError(QStringLiteral("Resolver property does not assigned."));
    if (fResolver == this)
        return this;
    fResolver->Close();
    fResolver->AssignParams(this);
    if (!IsEmpty() && !fResolver->FindKey(CurrentKey()))
        throw TDAOError(QStringLiteral("Can not synchronize resolver object."));
    return fResolver;
}

bool TDAO::CallResolverMethod(const TResolverMethod& AMethod, void* AArg)
{
    SynchResolver();
    const bool result = AMethod(AArg);
    if (result)
        Refresh();
    return result;
}

void TDAO::SynchronizeChild(TDAO* AChild, const QString& AMasterKey)
{
    const bool changed = AChild->ChangeParams(AMasterKey, DS_GetValues(AMasterKey));
    if (changed || AChild->GetClassState(dcsDataExpired))
        AChild->Reconnect(true);
}

QString TDAO::FindRelationShip(TDAO* ARelative) const
{
    if (!fInfo || !ARelative || !ARelative->Info())
        return QString();
    return fInfo->Keys().Values(ARelative->Info()->TableCode());
}

// -- Updates and keys ------------------------------------------------------------------

void TDAO::ProcessUpdates(bool ACommit)
{
    if (IsEditing()) {
        if (ACommit)
            Post();
        else
            Cancel();
        if (fAutoCommitUpdates)
            return;
    }
    if (GetClassState(dcsApplying))
        return;
    SetClassState(dcsApplying, true);
    try {
        TDAO* target = fResolver ? fResolver.data() : this;
        target->BeforeUpdates(ACommit);
        if (target->DS_GetUpdateCount() >= target->UpdateCacheSize())
            target->DS_ProcessUpdates(ACommit);
        target->AfterUpdates(ACommit);
    } catch (...) {
        SetClassState(dcsApplying, false);
        throw;
    }
    SetClassState(dcsApplying, false);
}

void TDAO::Refresh()
{
    if (!Active())
        return;
    if (DS_GetUpdateCount() > 0)
        ProcessUpdates(fAutoCommitUpdates);
    DS_Refresh();
}

void TDAO::InvalidateContainer()
{
    if (fContainer)
        fContainer->InvalidateDAOs(this);
}

int64_t TDAO::GetNewID()
{
    if (!HasGenerator() || !fContainer)
        return -1;
    TSequenceValueSize size = ssBigInt;
    if (fKeyField && fKeyField->DataType() == ftSmallint)
        size = ssSmallInt;
    else if (fKeyField && fKeyField->DataType() == ftInteger)
        size = ssInteger;
    return fContainer->GetNewID(fInfo->Generator(), size);
}

Variant TDAO::CalcKeyFieldValue()
{
    if (!fKeyField || !fInfo || !HasGenerator())
        return Variant::null();
    if (fKeyField->IsNull()) {
        // A key the user may not type is still the DAO's to give.
        const bool readOnly = fKeyField->ReadOnly();
        fKeyField->SetReadOnly(false);
        try {
            fKeyField->SetAsLargeInt(GetNewID());
        } catch (...) {
            fKeyField->SetReadOnly(readOnly);
            throw;
        }
        fKeyField->SetReadOnly(readOnly);
    }
    return fKeyField->AsVariant();
}

void TDAO::UndoKeyFieldValue()
{
    if (fKeyField)
        fKeyField->Clear();
}

void TDAO::DataSectionLock()
{
    dataSection().lock();
}

void TDAO::DataSectionUnlock()
{
    dataSection().unlock();
}

// -- Dataset wrappers -------------------------------------------------------------------

void TDAO::DS_Append() { GetDataSet()->Append(); }
bool TDAO::DS_BOF() const { return GetDataSet()->Bof(); }
void TDAO::DS_Cancel() { GetDataSet()->Cancel(); }
void TDAO::DS_Delete() { GetDataSet()->Delete(); }
void TDAO::DS_DisableCtrls() { GetDataSet()->DisableControls(); }
void TDAO::DS_Edit() { GetDataSet()->Edit(); }
void TDAO::DS_EnableCtrls() { GetDataSet()->EnableControls(); }
bool TDAO::DS_EOF() const { return GetDataSet()->Eof(); }
void TDAO::DS_First() { GetDataSet()->First(); }
void TDAO::DS_Insert() { GetDataSet()->Insert(); }
void TDAO::DS_Last() { GetDataSet()->Last(); }
void TDAO::DS_MoveBy(int ADistance) { GetDataSet()->MoveBy(ADistance); }
void TDAO::DS_Next() { GetDataSet()->Next(); }
void TDAO::DS_Post() { GetDataSet()->Post(); }
void TDAO::DS_Prior() { GetDataSet()->Prior(); }
void TDAO::DS_Refresh() { GetDataSet()->Refresh(); }

void TDAO::DS_Empty()
{
    DataSet* ds = GetDataSet();
    if (!ds->Active())
        return;
    while (!ds->IsEmpty())
        DS_Delete();
}

bool TDAO::DS_Locate(const QString& AFields, const Variant& AValues, TLocateOptions AOptions)
{
    return GetDataSet()->Locate(AFields, AValues, AOptions);
}

void TDAO::DS_MoveTo(int ANewPos)
{
    const int cur = RecNo();
    if (cur != ANewPos)
        DS_MoveBy(ANewPos - cur);
}

TBookmark TDAO::DS_GetBookmark() const
{
    return GetDataSet()->GetBookmark();
}

void TDAO::DS_SetBookmark(TBookmark& ABookmark)
{
    GotoAndFreeBookmark(GetDataSet(), ABookmark);
}

bool TDAO::DS_GetFields(QList<Field*>& AList, const QString& AFieldNames) const
{
    AList = GetDataSet()->GetFieldList(AFieldNames);
    return !AList.isEmpty();
}

Variant TDAO::DS_GetValues(const QString& AFieldName) const
{
    Variant v;
    GetFieldValues(GetDataSet(), AFieldName, v);
    return v;
}

// -- Preparing, SQL and macros ------------------------------------------------------

void TDAO::SQLChanged()
{
    fPrepared = false;
}

void TDAO::FilterChanged()
{
    if (fFiltered)
        Reprepare();
}

void TDAO::Reprepare()
{
    fPrepared = false;
    if (Active())
        Reconnect(true);
}

bool TDAO::FieldDefsChanged() const
{
    DataSet* ds = GetDataSet();
    const FieldDefs& defs = ds->GetFieldDefs();
    if (defs.Count() != fFieldDefCount || ds->FieldCount() < defs.Count())
        return true;
    for (int i = 0; i < defs.Count(); ++i)
        if (defs[i].Name() != ds->Fields()[i]->FieldName())
            return true;
    return false;
}

bool TDAO::Prepared()
{
    DataSet* ds = GetDataSet();
    if (!ds)
        return false;
    if (fPrepared)
        return true;
    if (fFiltered && fFilter->ItemCount() > 0 && ds->FieldCount() == 0) {
        // The filter's conditions are written from its fields (their type
        // and SQL name); a DAO never opened has none yet, so it learns them
        // from its statement without the filter first.
        fFiltered = false;
        try {
            if (PrepareDataSet()) {
                CreateFields();
                fFieldDefCount = ds->GetFieldDefs().Count();
            }
        } catch (...) {
            fFiltered = true;
            throw;
        }
        fFiltered = true;
    }
    if (!PrepareDataSet())
        return false;
    fPrepared = true;
    const QString text = fSQL->Text();
    const bool rebuild = text.isEmpty() || text.contains(QLatin1String("SELECT"), Qt::CaseInsensitive);
    if (rebuild && FieldDefsChanged()) {
        const bool wasActive = ds->Active();
        CreateFields();
        fFieldDefCount = ds->GetFieldDefs().Count();
        if (wasActive && !ds->Active() && ds->State() != dsOpening)
            ds->Open();
    }
    return true;
}

Variant TDAO::CheckExprValue(const QString& AName, bool& AFound)
{
    AFound = true;
    if (AName == QLatin1String("now"))
        return Variant::fromDateTime(fContainer ? fContainer->GetTimeStamp() : Now());
    TSysUser* user = User();
    if (AName == QLatin1String("user_id"))
        return user ? Variant(user->ID()) : Variant::null();
    if (AName == QLatin1String("user_data"))
        return user ? Variant(user->Data()) : Variant::null();
    if (AName == QLatin1String("user_name"))
        return user ? Variant(user->Name()) : Variant::null();
    if (AName.startsWith(QLatin1String("__"), Qt::CaseInsensitive)) {
        const QString c = fContainer ? fContainer->GetConst(AName.mid(2)) : QString();
        return c.isEmpty() ? Variant::null() : Variant(c);
    }
    AFound = false;
    return Variant::null();
}

QString TDAO::GetSQLCommand()
{
    QString text = fSQL->PreparedStmt();
    text = ExpandMacros(text, QStringLiteral("[@"), QLatin1Char(']'), [this](const QString& name) {
        bool found = false;
        const Variant v = CheckExprValue(name, found);
        if (!found || v.isEmptyOrNull())
            return QString();
        // A date enters as a Firebird literal's text: the locale's date text
        // would be read day-for-month by the server.
        if (v.kind() == Variant::Kind::DateTime)
            return TSQL::SQLDateTime(v.toDateTime()).mid(1).chopped(1);
        const QString s = VarToStr(v);
        if (name == QLatin1String("user_name"))
            return QString(s).replace(QLatin1Char('\''), QLatin1String("''"));
        return s;
    });
    if (fFiltered && fFilter->ItemCount() > 0) {
        TSQL tmp;
        tmp.SetText(text);
        tmp.AddWhere(fFilter->GetWhereClause());
        text = tmp.Text();
    }
    return text;
}

QString TDAO::GetDisplayText()
{
    return fInfo ? GetTxt(fInfo->DispFields()) : QString();
}

QString TDAO::FormatText(const QString& S)
{
    return ExpandMacros(S, QStringLiteral("<$"), QLatin1Char('>'), [this](const QString& name) {
        if (name == QLatin1String("_DISPLAYTEXT"))
            return GetDisplayText();
        if (!name.contains(QLatin1Char(';')))
            GetDataSet()->FieldByName(name);
        return GetTxt(name);
    });
}

QString TDAO::FormatText(const QString& S, const QList<Variant>& AArgs)
{
    // One pass over S, so an argument's own "%n" is never filled in turn.
    QString text;
    for (int i = 0; i < S.size(); ++i) {
        int j = i + 1;
        while (S.at(i) == QLatin1Char('%') && j < S.size() && j - i <= 2 && S.at(j).isDigit())
            ++j;
        const int n = j > i + 1 ? S.mid(i + 1, j - i - 1).toInt() : 0;
        if (n >= 1 && n <= AArgs.size()) {
            text += VarToStr(AArgs[n - 1]);
            i = j - 1;
        } else
            text += S.at(i);
    }
    return FormatText(text);
}

QString TDAO::FormatRecs(const QString& S, const QString& ALineBreak)
{
    QString result;
    TDSScanner scanner(GetDataSet());
    scanner.Start(soFromFirst | soDisableCtrls);
    try {
        while (scanner.Scan()) {
            if (!result.isEmpty())
                result += ALineBreak;
            result += FormatText(S);
        }
    } catch (...) {
        scanner.Finish(TBookmark());
        throw;
    }
    scanner.Finish(TBookmark());
    return result;
}

void TDAO::InitDefaultSQL()
{
    if (fInfo)
        fSQL->SetDefaultText(fInfo->DefaultSQL());
    fPrepared = false;
}

void TDAO::Reset()
{
    fSQL->Reset();
    if (Active())
        Reconnect(true);
}

void TDAO::PrepareToTarget(TDAOTargetKind ATarget)
{
    if (ATarget == fTarget)
        return;
    if (ATarget == tkEditor || ATarget == tkSelector) {
        const QString cond = GetTargetSQLFilter(ATarget);
        if (!cond.isEmpty())
            fSQL->AddWhere(cond);
        fSQL->ReplaceDefault();
    }
    fTarget = ATarget;
}

QString TDAO::GetTargetSQLFilter(TDAOTargetKind)
{
    return QString();
}

void TDAO::AssignTo(TDAO* ADest)
{
    if (!ADest)
        return;
    ADest->SetInfo(fInfo);
    ADest->SQL().SetDefaultText(GetSQLCommand());
    ADest->AssignParams(this);
}

// -- Parameters ----------------------------------------------------------------------------

TDAOParam* TDAO::AddParam(const QString& AName, const Variant& AValue, TFieldType ADataType)
{
    if (!fParams)
        fParams = std::make_unique<TDAOParams>();
    return fParams->Add(std::make_unique<TDAOParam>(this, AName, AValue, ADataType));
}

TDAOParam* TDAO::FindParam(const QString& AName) const
{
    return fParams ? fParams->FindByName(AName) : nullptr;
}

void TDAO::AssignParams(TDAO* ASource)
{
    if (!ASource || ASource == this)
        return;
    if (ASource->Prepared())
        for (int i = 0; i < ASource->DS_GetParamCount(); ++i)
            if (Param* p = ASource->DS_GetParam(QString::number(i)))
                SetParam(p->Name(), p->Value(), p->DataType());
    if (fParams && ASource->fParams)
        fParams->Assign(ASource->fParams.get());
}

void TDAO::DisableParams()
{
    fParamsDisabled = true;
    fParamsChanges = 0;
}

void TDAO::EnableParams(bool AReconnect)
{
    fParamsDisabled = false;
    if (fParamsChanges > 0 && (AReconnect || Active()))
        Reconnect(true);
}

void TDAO::ParamChanged(TDAOParam* AParam)
{
    if (fParamsDisabled) {
        ++fParamsChanges;
        return;
    }
    if (Active() || (AParam && AParam->AutoRefresh()))
        Reconnect(true);
}

Param* TDAO::GetParams(const QString& ANameOrIndex)
{
    if (!Prepared())
        return nullptr;
    return DS_GetParam(ANameOrIndex);
}

void TDAO::SetParam(const QString& AParamName, const Variant& AValue, TFieldType ADataType)
{
    if (!fPrepared)
        if (Param* p = DS_GetParam(AParamName))
            p->Clear();
    Param* p = GetParams(AParamName);
    if (!p)
        return;
    p->SetDataType(ADataType);
    p->SetValue(AValue);
}

void TDAO::SetParam(const QString& AParamName, const Variant& AValue)
{
    SetParam(AParamName, AValue, VarTypeToDataType(AValue.varType()));
}

void TDAO::SetParam(const QString& AParamName, const Field& AField)
{
    SetParam(AParamName, AField.AsVariant(), AField.DataType());
}

void TDAO::SetParam(const Param& AParam)
{
    SetParam(AParam.Name(), AParam.Value(), AParam.DataType());
}

bool TDAO::setOneParam(const QString& AName, const Variant& AValue)
{
    bool changed = false;
    if (!Prepared())
        return false;
    for (int i = 0; i < DS_GetParamCount(); ++i) {
        Param* p = DS_GetParam(QString::number(i));
        if (!p || p->Name().compare(AName, Qt::CaseInsensitive) != 0)
            continue;
        if (VarEquals(p->Value(), AValue))
            continue;
        if (AValue.isEmptyOrNull())
            p->Clear();
        else
            p->SetValue(AValue);
        changed = true;
    }
    return changed;
}

bool TDAO::ChangeParams(const QString& AParams, const Variant& AValues)
{
    if (!AParams.contains(QLatin1Char(';')))
        return setOneParam(AParams.trimmed(), AValues);
    const QStringList names = AParams.split(QLatin1Char(';'));
    const bool isArray = AValues.isArray() && AValues.arrayLength() >= 2;
    bool changed = false;
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i].trimmed();
        if (name.isEmpty())
            continue;
        changed |= setOneParam(name, isArray ? AValues.at(i) : AValues);
    }
    return changed;
}

void TDAO::RefreshParam(const QString& AParamName, const Variant& AValue, bool AForceActive)
{
    const bool changed = ChangeParams(AParamName, AValue);
    if ((changed && Active()) || (AForceActive && !Active()))
        Reconnect(true);
}

void TDAO::RefreshParam(const QString& AParamName, TDAO& AValue, bool AForceActive)
{
    RefreshParam(AParamName, AValue.GetVal(AParamName), AForceActive);
}

void TDAO::SetDefaultValues()
{
    DataSet* ds = GetDataSet();
    for (Field* f : ds->Fields()) {
        if (f->FieldKind() != fkData || f->ReadOnly() || !f->IsNull() || f->DefaultExpression().isEmpty())
            continue;
        const QString expr = f->DefaultExpression();
        bool found = false;
        const Variant v = CheckExprValue(expr, found);
        if (found)
            f->SetAsVariant(v);
        else
            f->SetAsString(dequoted(expr));
    }
}

void TDAO::SetDefaultValues(const TIterateFunc& AItFunc)
{
    Iterate(
        [&](int AIndex) {
            if (AItFunc && !AItFunc(AIndex))
                return;
            DS_Edit();
            SetDefaultValues();
            DS_Post();
        },
        0);
}

void TDAO::GetFieldList(TFieldListType AType, StringList& AFields)
{
    QString names = QStringLiteral("*");
    if (fInfo && AType == fltSearch)
        names = fInfo->SrchFields();
    else if (fInfo && AType == fltGrid)
        names = fInfo->GridFields();
    GetFieldList(AFields, names);
}

void TDAO::GetFieldList(StringList& AList, const QString& AFieldNames)
{
    GetFieldList(AList, AFieldNames, {}, {});
}

void TDAO::GetFieldList(StringList& AList, const QString& AFieldNames, const TFieldKinds& AKinds,
                        const TFieldTypes& ATypes)
{
    AList.Clear();
    if (Prepared())
        BuildFieldList(GetDataSet(), AList, AFieldNames, ATypes, AKinds);
}

// -- Searching -------------------------------------------------------------------------------

int TDAO::Execute()
{
    if (!Prepared())
        throw TDAOError(QStringLiteral("DAO is not prepared!"));
    const auto& busy = DAOFormHooks().SetBusyCursor;
    if (busy)
        busy(true);
    try {
        Reconnect(true);
    } catch (...) {
        if (busy)
            busy(false);
        throw;
    }
    if (busy)
        busy(false);
    return RecCount();
}

bool TDAO::Find()
{
    const int n = Execute();
    if (n == 0)
        return false;
    if (n == 1)
        return true;
    return ShowListForm(true);
}

bool TDAO::FindKey(const Variant& AKeyValue)
{
    if (AKeyValue.isEmpty()) {
        OpenEmpty(false);
        return false;
    }
    return SearchInKey(AKeyValue);
}

bool TDAO::CheckCurrentKey(const Variant& AKey) const
{
    return Active() && VarEquals(CurrentKey(), AKey) && !GetClassState(dcsDataExpired);
}

bool TDAO::SearchInKey(const Variant& AKeyValue)
{
    bool result;
    if (CheckCurrentKey(AKeyValue))
        result = true;
    else {
        // Without metadata the DAO's own key field names the column.
        const QString key = fInfo ? fInfo->KeyField() : fKeyFieldName;
        if (key.isEmpty())
            throw TDAOError(QStringLiteral("DAO has no key field!"));
        result = SearchIn(key, AKeyValue, false);
    }
    SetClassState(dcsDataExpired, false);
    return result;
}

bool TDAO::SearchIn(Field* AField, const Variant& AValue)
{
    const TFieldType t = AField->DataType();
    const bool partial = ((t == ftString || t == ftWideString) && AField->Size() > 3) || t == ftMemo || t == ftWideMemo;
    return SearchIn(AField->FieldName(), AValue, partial);
}

bool TDAO::SearchIn(const QString& AFieldName, const Variant& AValue, bool APartialMode)
{
    DataSet* ds = GetDataSet();
    ControlsOff off(ds);
    if (!Prepared())
        return false;
    fSQL->Reset();
    bool setParams = true;
    if (!AFieldName.contains(QLatin1Char(';'))) {
        Field* f = ds->FieldByName(AFieldName);
        if (AValue.isString())
            setParams = fSQL->AddWhereParam(f, AValue, APartialMode);
        else
            fSQL->AddWhereField(f, APartialMode);
    } else {
        for (Field* f : ds->GetFieldList(AFieldName))
            fSQL->AddWhereField(f, APartialMode);
    }
    if (setParams)
        RefreshParam(AFieldName, AValue, false);
    return Execute() > 0;
}

bool TDAO::SearchAndEdit(const QString& AField, const Variant& AValue)
{
    if (SearchIn(AField, AValue, false))
        DS_Edit();
    else {
        DS_Append();
        SetFieldValues(AField, AValue);
    }
    return State() == dsEdit;
}

void TDAO::EditKey(const QString& AKeyField, const Variant& AKeyValue)
{
    SearchIn(AKeyField, AKeyValue, false);
    DS_Edit();
    if (IsInserting())
        SetFieldValues(AKeyField, AKeyValue);
}

void TDAO::EditKey(const Variant& AKeyValue)
{
    EditKey(fInfo ? fInfo->KeyField() : fKeyFieldName, AKeyValue);
}

bool TDAO::Locate(const QString& AFields, TDAO* ADAO)
{
    return DS_Locate(AFields, ADAO->DS_GetValues(AFields));
}

bool TDAO::LocateAndEdit(const QString& AFields, const Variant& AValues)
{
    return LocateOrAppend(AFields, AValues, true);
}

bool TDAO::LocateAndDelete(const QString& AFields, const Variant& AValues)
{
    if (!DS_Locate(AFields, AValues))
        return false;
    DS_Delete();
    return true;
}

bool TDAO::LocateOrAppend(const QString& AFields, const Variant& AValues, bool AKeepEditing)
{
    if (DS_Locate(AFields, AValues)) {
        if (AKeepEditing)
            DS_Edit();
        return true;
    }
    DS_Append();
    SetFieldValues(AFields, AValues);
    if (!AKeepEditing)
        DS_Post();
    return false;
}

bool TDAO::FindKeyOrName(const QString& AText)
{
    if (!fInfo)
        return false;
    if (!fKeyField && !Prepared())
        return false;
    Field* key = fKeyField;
    QStringList parts;
    if (key && isNumericKeyType(key->DataType())) {
        // A typed key is written as the number it reads as; a text that is no
        // 64-bit integer (or overflows) simply does not search the key.
        bool ok = false;
        const qlonglong n = AText.trimmed().toLongLong(&ok);
        if (ok)
            parts << QStringLiteral("(%1 = %2)").arg(fInfo->KeyField()).arg(n);
    } else if (key) {
        QString t = AText;
        if (key->Size() > 0 && t.size() > key->Size())
            t.truncate(key->Size());
        parts << QStringLiteral("(UPPER(%1) = UPPER(%2))").arg(fInfo->KeyField(), SQLQuoted(t));
    }
    if (!fInfo->NameField().isEmpty())
        parts << QStringLiteral("(UPPER(%1) CONTAINING UPPER(%2))").arg(fInfo->NameField(), SQLQuoted(AText));
    fSQL->Reset();
    if (!parts.isEmpty())
        fSQL->AddWhere(parts.join(QStringLiteral(" OR ")));
    return Find();
}

void TDAO::SortBy(const QString& AFieldName, bool AAscending)
{
    QString order;
    if (!AFieldName.contains(QLatin1Char(';')))
        order = AAscending ? AFieldName : AFieldName + QStringLiteral(" DESC");
    else {
        QStringList names = splitNames(AFieldName);
        if (!AAscending)
            for (QString& n : names)
                n += QStringLiteral(" DESC");
        order = names.join(QStringLiteral(", "));
    }
    SortBy(order);
}

void TDAO::SortBy(const QString& AOrderBy)
{
    fSQL->SetOrderBy(AOrderBy);
    if (!Active())
        return;
    TDSScanner scanner(GetDataSet());
    const TBookmark bm = scanner.Start(soDisableCtrls);
    const Variant key = CurrentKey();
    try {
        Reconnect(true);
        // Row ids are new after a reopen: find the row again by its key.
        if (fKeyField && !key.isEmptyOrNull())
            DS_Locate(fKeyField->FieldName(), key);
    } catch (...) {
        scanner.Finish(TBookmark());
        throw;
    }
    scanner.Finish(fKeyField ? TBookmark() : bm);
}

TFilterRec TDAO::SetFilterRec(const QString& AFilter)
{
    return SetFilterRec(TFilterRec{AFilter, !AFilter.isEmpty()});
}

TFilterRec TDAO::SetFilterRec(const TFilterRec& AFilterRec)
{
    DataSet* ds = GetDataSet();
    TFilterRec previous{ds->Filter(), ds->Filtered()};
    TBookmark bm = ds->Active() ? ds->GetBookmark() : TBookmark();
    try {
        ds->SetFilter(AFilterRec.Filter);
        ds->SetFiltered(AFilterRec.Filtered);
    } catch (...) {
        GotoAndFreeBookmark(ds, bm);
        throw;
    }
    GotoAndFreeBookmark(ds, bm);
    return previous;
}

TBookmark TDAO::BeginFilter(const QString& AFilter)
{
    const TBookmark bm = BeginScan(soFromFirst | soDisableCtrls);
    fSaveFilter = SetFilterRec(AFilter);
    return bm;
}

void TDAO::EndFilter(const TBookmark& ABookmark)
{
    SetFilterRec(fSaveFilter);
    EndScan(ABookmark);
}

} // namespace lorvane::core
