#include "data/dao_info.h"

#include "data/dao_container.h"
#include "data/data_set.h"
#include "data/field.h"
#include "data/sys_user.h"
#include "core/util/var_routines.h"

namespace lorvane::core {

namespace {

// Positions of the wire form.
enum WireIndex {
    wiActions,
    wiDefaultSQL,
    wiDispFields,
    wiFlags,
    wiFormClass,
    wiGenerator,
    wiGridFields,
    wiKeyField,
    wiKeys,
    wiNameField,
    wiSrchFields,
    wiTableLabel,
    wiTableName,
    wiFields,
    wiCount
};

// Columns of a field row of the wire form.
enum FieldColumn {
    fcDefValue,
    fcDispFormat,
    fcDispLabel,
    fcDispWidth,
    fcEditMask,
    fcFieldName,
    fcFlags,
    fcOrigin,
    fcReadOnly,
    fcRequired,
    fcVisible,
    fcCount
};

Variant fieldRow(const TDAOField& F)
{
    return Variant::arrayOf({F.DefValue, F.DispFormat, F.DispLabel, F.DispWidth, F.EditMask, F.FieldName, F.Flags,
                             F.Origin, F.ReadOnly, F.Required, F.Visible});
}

void readFieldRow(const Variant& ARow, TDAOField& F)
{
    F.DefValue = VarToStr(ARow.at(fcDefValue));
    F.DispFormat = VarToStr(ARow.at(fcDispFormat));
    F.DispLabel = VarToStr(ARow.at(fcDispLabel));
    F.DispWidth = ARow.at(fcDispWidth).toInt();
    F.EditMask = VarToStr(ARow.at(fcEditMask));
    F.FieldName = VarToStr(ARow.at(fcFieldName));
    F.Flags = VarToStr(ARow.at(fcFlags));
    F.Origin = VarToStr(ARow.at(fcOrigin));
    F.ReadOnly = ARow.at(fcReadOnly).toBool();
    F.Required = ARow.at(fcRequired).toBool();
    F.Visible = ARow.at(fcVisible).toBool();
}

const TSysUser* loggedUser()
{
    TDAOContainer* container = DAOContainer();
    if (!container)
        return nullptr;
    const TSysUser* user = container->User();
    return user && user->IsLogged() ? user : nullptr;
}

} // namespace

// --- TDAOInfoActions --------------------------------------------------------

TDAOInfoActions::TDAOInfoActions(TDAOInfo* AInfo)
    : fInfo(AInfo)
{
    Reset();
}

QString TDAOInfoActions::Permission() const
{
    if (!fPermission.isEmpty() || !fInfo)
        return fPermission;
    return fInfo->TableCode();
}

void TDAOInfoActions::Reset()
{
    fActions = AllDAOActions;
    fIsSetted = false;
}

void TDAOInfoActions::setActions(TDAOActions AActions)
{
    fActions = AActions;
    fIsSetted = true;
}

bool TDAOInfoActions::IsIncluded(TDAOAction AAction)
{
    if (!fIsSetted) {
        if (loggedUser())
            setActions(PermissionToActions(Permission()));
        else if (!AllowWithoutLogin())
            return false; // nobody logged in: asked again on the next call
    }
    return (fActions & DAOActionBit(AAction)) != 0;
}

TDAOActions TDAOInfoActions::PermissionToActions(const QString& APermission)
{
    const TSysUser* user = loggedUser();
    if (!user)
        return AllowWithoutLogin() ? AllDAOActions : TDAOActions(0);
    const StringList& list = user->PermissionList();
    const int line = list.IndexOfName(APermission);
    const QString letters = line < 0 ? QStringLiteral("AIUD") : list.ValueFromIndex(line);
    TDAOActions actions = 0;
    if (letters.contains(QLatin1Char('A'), Qt::CaseInsensitive))
        actions |= DAOActionBit(daView);
    if (letters.contains(QLatin1Char('I'), Qt::CaseInsensitive))
        actions |= DAOActionBit(daInsert);
    if (letters.contains(QLatin1Char('U'), Qt::CaseInsensitive))
        actions |= DAOActionBit(daUpdate);
    if (letters.contains(QLatin1Char('D'), Qt::CaseInsensitive))
        actions |= DAOActionBit(daDelete);
    return actions;
}

void TDAOInfoActions::AssignTo(TDAOInfoActions& ADest) const
{
    ADest.fActions = fActions;
    ADest.fIsSetted = fIsSetted;
}

// --- TDAOInfo ---------------------------------------------------------------

TDAOInfo::TDAOInfo(const QString& ATableCode)
    : fActions(std::make_unique<TDAOInfoActions>(this))
    , fSQLText(std::make_unique<TSQL>())
    , fTableCode(ATableCode)
{
}

TDAOInfo::~TDAOInfo() = default;

QString TDAOInfo::DefaultSQL()
{
    if (fSQLText->DefaultText().isEmpty())
        fSQLText->SetDefaultText(QStringLiteral("SELECT * FROM ") + fTableName);
    return fSQLText->Text();
}

void TDAOInfo::SetDefaultSQL(const QString& AValue)
{
    fSQLText->SetDefaultText(AValue);
}

QString TDAOInfo::DispFields() const
{
    return fDispFields.isEmpty() ? fKeyField + QLatin1Char(';') + fNameField : fDispFields;
}

QString TDAOInfo::GridFields() const
{
    return fGridFields.isEmpty() ? DispFields() : fGridFields;
}

QString TDAOInfo::SrchFields() const
{
    return fSrchFields.isEmpty() ? GridFields() : fSrchFields;
}

void TDAOInfo::SetSQLText(const TSQL* AValue)
{
    fSQLText->SetDefaultText(AValue ? AValue->DefaultText() : QString());
}

TDAOField* TDAOInfo::Fields(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FieldCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return fFields[size_t(AIndex)].get();
}

TDAOField* TDAOInfo::AddField(const QString& AFieldName)
{
    fFields.push_back(std::make_unique<TDAOField>());
    fFields.back()->FieldName = AFieldName;
    return fFields.back().get();
}

TDAOField* TDAOInfo::FindField(const QString& AFieldName) const
{
    for (const auto& field : fFields)
        if (field->FieldName.compare(AFieldName, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

void TDAOInfo::InitField(Field* AField)
{
    if (AField)
        InitField(AField, AField->FieldName());
}

void TDAOInfo::InitField(Field* AField, const QString& AFieldName)
{
    if (!AField)
        return;
    if (const TDAOField* description = FindField(AFieldName)) {
        description->AssignToField(AField);
        return;
    }
    AField->SetProviderFlags(0);
    AField->SetRequired(false);
}

void TDAOInfo::InitFields(DataSet* ADataSet)
{
    if (!ADataSet)
        return;
    for (int i = 0; i < ADataSet->FieldCount(); ++i)
        InitField(ADataSet->Fields().Fields(i));
}

bool TDAOInfo::HasFlag(const QString& AFlag) const
{
    return fFlags.contains(QLatin1Char('$') + AFlag, Qt::CaseInsensitive);
}

Variant TDAOInfo::GetVarData()
{
    Variant::Array items(wiCount);
    items[wiActions] = int(fActions->Actions());
    items[wiDefaultSQL] = DefaultSQL();
    items[wiDispFields] = DispFields();
    items[wiFlags] = fFlags;
    items[wiFormClass] = fFormClass;
    items[wiGenerator] = fGenerator;
    items[wiGridFields] = GridFields();
    items[wiKeyField] = fKeyField;
    items[wiKeys] = fKeys.Text();
    items[wiNameField] = fNameField;
    items[wiSrchFields] = SrchFields();
    items[wiTableLabel] = fTableLabel;
    items[wiTableName] = fTableName;
    // Our Variant arrays have one dimension: the field table travels as an
    // array of rows, each an array of the eleven columns.
    if (fFields.empty()) {
        items[wiFields] = Variant::null();
    } else {
        Variant::Array rows;
        rows.reserve(qsizetype(fFields.size()));
        for (const auto& field : fFields)
            rows << fieldRow(*field);
        items[wiFields] = Variant(rows);
    }
    return Variant(items);
}

void TDAOInfo::GetValue(Variant& value) const
{
    value = const_cast<TDAOInfo*>(this)->GetVarData();
}

void TDAOInfo::SetVarData(const Variant& AVarData)
{
    if (AVarData.isEmptyOrNull())
        return;
    // The array's action set is read but never trusted: the actions are
    // worked out from the logged-in user's own permissions.
    (void)AVarData.at(wiActions).toInt();
    fActions->Reset();
    SetDefaultSQL(VarToStr(AVarData.at(wiDefaultSQL)));
    fDispFields = VarToStr(AVarData.at(wiDispFields));
    fFlags = VarToStr(AVarData.at(wiFlags));
    fFormClass = VarToStr(AVarData.at(wiFormClass));
    fGenerator = VarToStr(AVarData.at(wiGenerator));
    fGridFields = VarToStr(AVarData.at(wiGridFields));
    fKeyField = VarToStr(AVarData.at(wiKeyField));
    fKeys.SetText(VarToStr(AVarData.at(wiKeys)));
    fNameField = VarToStr(AVarData.at(wiNameField));
    fSrchFields = VarToStr(AVarData.at(wiSrchFields));
    fTableLabel = VarToStr(AVarData.at(wiTableLabel));
    fTableName = VarToStr(AVarData.at(wiTableName));
    const Variant rows = AVarData.at(wiFields);
    if (rows.kind() != Variant::Kind::Array)
        return;
    for (qsizetype i = 0; i < rows.arrayLength(); ++i) {
        const Variant row = rows.at(i);
        if (row.kind() != Variant::Kind::Array || row.arrayLength() < fcCount)
            throw EVariantBadIndexError(QStringLiteral("Variant array index out of bounds"));
        readFieldRow(row, *AddField());
    }
}

void TDAOInfo::AssignTo(TDAOInfo& ADest) const
{
    if (&ADest == this)
        return;
    fActions->AssignTo(*ADest.fActions);
    ADest.fDispFields = fDispFields;
    ADest.fFlags = fFlags;
    ADest.fFormClass = fFormClass;
    ADest.fGenerator = fGenerator;
    ADest.fGridFields = fGridFields;
    ADest.fKeyField = fKeyField;
    ADest.fNameField = fNameField;
    ADest.fKeys.Assign(fKeys);
    ADest.fSQLText->SetDefaultText(fSQLText->DefaultText());
    ADest.fSrchFields = fSrchFields;
    ADest.fTableLabel = fTableLabel;
    ADest.fTableName = fTableName;
    for (const auto& field : fFields)
        ADest.AddField()->Assign(*field);
}

// --- TDAOInfoList -----------------------------------------------------------

TDAOInfoList::TDAOInfoList(TDAOContainer* AContainer)
    : fContainer(AContainer)
{
}

TDAOInfoList::~TDAOInfoList()
{
    Clear();
}

TDAOInfo* TDAOInfoList::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return fItems[size_t(AIndex)].get();
}

TDAOInfo* TDAOInfoList::Add(std::unique_ptr<TDAOInfo> AInfo)
{
    if (!AInfo)
        return nullptr;
    AInfo->fContainer = fContainer;
    fItems.push_back(std::move(AInfo));
    return fItems.back().get();
}

std::unique_ptr<TDAOInfo> TDAOInfoList::Extract(TDAOInfo* AInfo)
{
    for (auto it = fItems.begin(); it != fItems.end(); ++it) {
        if (it->get() == AInfo) {
            std::unique_ptr<TDAOInfo> out = std::move(*it);
            fItems.erase(it);
            out->fContainer = nullptr;
            return out;
        }
    }
    return nullptr;
}

void TDAOInfoList::Clear()
{
    for (auto& info : fItems)
        info->fContainer = nullptr;
    fItems.clear();
}

TDAOInfo* TDAOInfoList::Find(const QString& ATableCode) const
{
    for (const auto& info : fItems)
        if (info->TableCode().compare(ATableCode, Qt::CaseInsensitive) == 0)
            return info.get();
    return nullptr;
}

void TDAOInfoList::Reset()
{
    for (auto& info : fItems)
        info->Reset();
}

} // namespace lorvane::core
