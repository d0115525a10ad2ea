#include "ui/controls/ux_db_grid_parts.h"

// Lookup columns: their data-access object, accepted rows and the
// suggestions offered while the user types.

namespace lorvane::ui {

void TUxDBGridColumn::SetLookupAlias(const QString& AValue)
{
    if (fLookupAlias == AValue)
        return;
    fLookupAlias = AValue;
    if (!AValue.isEmpty())
        fLookupSQL.clear();
    freeLookup();
}

void TUxDBGridColumn::SetLookupSQL(const QString& AValue)
{
    if (fLookupSQL == AValue || AValue.isEmpty()) {
        fLookupSQL = AValue;
        return;
    }
    fLookupSQL = AValue;
    fLookupAlias.clear();
    if (fLookupActive)
        if (TDAO* dao = LookupDAO())
            dao->SQL().SetDefaultText(AValue);
}

void TUxDBGridColumn::SetLookupListField(const QString& AValue)
{
    fLookupListField = AValue;
    updateSrchField();
}

void TUxDBGridColumn::SetLookupListFieldIndex(int AValue)
{
    fLookupListFieldIndex = AValue;
    updateSrchField();
}

void TUxDBGridColumn::updateSrchField()
{
    if (fLookupListField.contains(QLatin1Char(';'))) {
        const QStringList parts = fLookupListField.split(QLatin1Char(';'));
        if (fLookupListFieldIndex >= 0 && fLookupListFieldIndex < parts.size()) {
            fLookupSrchField = parts[fLookupListFieldIndex].trimmed();
            return;
        }
    }
    if (!fLookupListField.isEmpty() && !fLookupListField.contains(QLatin1Char(';')))
        fLookupSrchField = fLookupListField;
    else if (fLookupListField.isEmpty())
        fLookupSrchField = fFieldName;
    else
        fLookupSrchField = fFieldName;
}

TDAO* TUxDBGridColumn::LookupDAO()
{
    if (!fLookupDAO && fLookupActive) {
        fLookupDAO = fGrid->CreateLookup(this);
        fOwnsLookup = fLookupDAO && fLookupDAO->parent() == fGrid;
        if (fLookupDAO && !fLookupSQL.isEmpty())
            fLookupDAO->SQL().SetDefaultText(fLookupSQL);
    }
    return fLookupDAO.data();
}

void TUxDBGridColumn::freeLookup()
{
    if (fLookupDAO && fOwnsLookup)
        delete fLookupDAO.data();
    fLookupDAO = nullptr;
    fOwnsLookup = false;
}

bool TUxDBGridColumn::CloneLookupFields()
{
    if (fLookupFieldBindings.isEmpty())
        return false;
    TDAO* dao = LookupDAO();
    DataSet* target = fGrid->GetDataSet();
    if (!dao || !target || !dao->GetDataSet())
        return false;
    DataSet* source = dao->GetDataSet();
    bool any = false;
    for (const QString& line : fLookupFieldBindings) {
        QString left, right;
        core::SplitAt(line, left, right, QLatin1Char('='));
        left = left.trimmed();
        right = right.trimmed();
        if (left.isEmpty())
            continue;
        any = true;
        if (!fGrid->EnterEdit())
            return any;
        core::Field* dest = target->FieldByName(left);
        core::Field* from = source->FieldByName(right.isEmpty() ? left : right);
        dest->SetAsVariant(from->AsVariant());
    }
    return any;
}

bool TUxDBGridColumn::LookupText(const QString& AText)
{
    TDAO* dao = LookupDAO();
    if (!dao || AText.size() <= 2)
        return false;
    fGrid->PrepareLookup(this, dao);
    static const QString kParam = QStringLiteral("SRCH_PARAM");
    // Asked every time: a statement reset or replaced since the last query
    // has lost the condition, and querying it as it stands would offer the
    // rows of the previous text.
    if (!dao->GetParams(kParam)) {
        QString condition;
        if (!fLookupFilter.isEmpty()) {
            condition = fLookupFilter;
            condition.replace(QLatin1Char('?'), QStringLiteral(":") + kParam, Qt::CaseInsensitive);
        } else if (!fLookupSrchField.isEmpty()) {
            condition = QStringLiteral("(%1 CONTAINING :%2)").arg(fLookupSrchField, kParam);
        }
        if (!condition.isEmpty()) {
            dao->SQL().AddWhere(condition);
            dao->Reprepare();
        }
    }
    // The typed text only ever travels as the parameter's value.
    dao->RefreshParam(kParam, Variant(AText.toUpper()), true);
    return dao->RecCount() > 0;
}

TUxDBGridColumn* TUxDBGrid::AddLookupColumn(const QString& AFieldName, const QString& ATitle,
                                            const QString& ALookupKey, const QString& ALookupName, int AWidth)
{
    TUxDBGridColumn* column = AddColumn(AFieldName, ATitle, AWidth, false, caDefault);
    column->SetLookupActive(true);
    column->SetLookupKeyField(ALookupKey);
    column->SetLookupListField(ALookupName);
    return column;
}

TUxDBGridColumn* TUxDBGrid::AddLookupColumn(const QString& AFieldName, const QString& ATitle,
                                            const QString& ALookupAlias, int AWidth)
{
    core::TDAOContainer* container = core::DAOContainer();
    core::TDAOInfo* info = container ? container->GetInfo(ALookupAlias) : nullptr;
    if (!info)
        return AddColumn(AFieldName, ATitle, AWidth, false, caDefault);
    TUxDBGridColumn* column =
        AddLookupColumn(AFieldName, ATitle, info->KeyField(), info->DispFields(), AWidth);
    column->SetLookupAlias(ALookupAlias);
    column->SetLookupListFieldIndex(1);
    return column;
}

void TUxDBGrid::AcceptLookupItem(TUxDBGridColumn* Column, const QString& Item)
{
    if (fOnAcceptLookupItem) {
        fOnAcceptLookupItem(this, Column->Field(), Column->LookupDAO(), Item);
        return;
    }
    if (Column->CloneLookupFields())
        return;
    if (EnterEdit())
        if (Field* f = Column->Field())
            f->SetText(Item);
}

void TUxDBGrid::AcceptLookupSugest(TUxDBGridColumn* Column)
{
    if (fOnAcceptLookupSugest)
        fOnAcceptLookupSugest(this, Column->Field(), Column->LookupDAO());
    else
        Column->CloneLookupFields();
}

TDAO* TUxDBGrid::CreateLookup(TUxDBGridColumn* Column)
{
    TDAO* dao = nullptr;
    if (fOnCreateLookup)
        fOnCreateLookup(this, Column, dao);
    if (!dao)
        dao = CreateLookupFromAlias(Column->LookupAlias());
    if (!dao)
        return nullptr;
    if (!Column->LookupSrchField().isEmpty())
        dao->SortBy(Column->LookupSrchField());
    dao->PrepareToTarget(core::tkSelector);
    return dao;
}

TDAO* TUxDBGrid::CreateLookupFromAlias(const QString& AAlias)
{
    core::TDAOContainer* container = core::DAOContainer();
    if (!container || AAlias.isEmpty())
        return nullptr;
    // Alias texts (a registered alias or a table code, with optional
    // conditions) are the container's to resolve.
    return container->CreateDAO(this, AAlias);
}

void TUxDBGrid::PrepareLookup(TUxDBGridColumn* Column, TDAO* Lookup)
{
    if (fOnPrepareLookup)
        fOnPrepareLookup(this, Column, Lookup);
}

} // namespace lorvane::ui
