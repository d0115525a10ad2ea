#include "data/data_set.h"

#include "data/field_factory.h"
#include "data/row_expression.h"
#include "data/typed_fields.h"

#include <QtEndian>

namespace lorvane::core {

void Abort()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}

namespace {

TBookmark encodeRowId(quint64 id)
{
    TBookmark b(8, Qt::Uninitialized);
    qToBigEndian(id, b.data());
    return b;
}

quint64 decodeRowId(const TBookmark& b)
{
    return b.size() == 8 ? qFromBigEndian<quint64>(b.constData()) : 0;
}

QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& part : names.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

// Restores the dataset's state and temporary record on every way out.
class TempRecordScope {
public:
    TempRecordScope(DataSet* ds, TDataSetState state, const Variant*& stored, QList<Variant>*& calc,
                    const Variant* newStored, QList<Variant>* newCalc)
        : fDs(ds), fStored(stored), fCalc(calc), fOldStored(stored), fOldCalc(calc)
    {
        fOldState = ds->SetTempState(state);
        fStored = newStored;
        fCalc = newCalc;
    }
    ~TempRecordScope()
    {
        fStored = fOldStored;
        fCalc = fOldCalc;
        fDs->RestoreState(fOldState);
    }

private:
    DataSet* fDs;
    const Variant*& fStored;
    QList<Variant>*& fCalc;
    const Variant* fOldStored;
    QList<Variant>* fOldCalc;
    TDataSetState fOldState;
};

bool textKeyMatches(const QString& value, const QString& key, TLocateOptions options)
{
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options & loPartialKey)
        return value.startsWith(key, cs);
    return value.compare(key, cs) == 0;
}

bool keyMatches(const Variant& value, const Variant& key, TLocateOptions options)
{
    if (key.isEmptyOrNull() || value.isEmptyOrNull())
        return key.isEmptyOrNull() && value.isEmptyOrNull();
    if (value.isString() || key.isString()) {
        if (value.isString() && key.isString())
            return textKeyMatches(value.toString(), key.toString(), options);
        try {
            return value.equals(key);
        } catch (const Exception&) {
            return false; // a text that is no number never equals a number
        }
    }
    try {
        return value.equals(key);
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// FieldList

Field* FieldList::Fields(int AIndex) const
{
    if (AIndex < 0 || AIndex >= fItems.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return fItems.at(AIndex);
}

Field* FieldList::FindField(const QString& AName) const
{
    for (Field* f : fItems)
        if (f->FieldName().compare(AName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

Field* FieldList::FieldByName(const QString& AName) const
{
    if (Field* f = FindField(AName))
        return f;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(AName));
}

Field* FieldList::FieldByNumber(int AFieldNo) const
{
    for (Field* f : fItems)
        if (f->FieldNo() == AFieldNo)
            return f;
    return nullptr;
}

// ---------------------------------------------------------------------------
// DataSet: opening and fields

DataSet::DataSet(QObject* AOwner)
    : QObject(AOwner)
{
}

DataSet::~DataSet()
{
    // Links must not call back into a half-destroyed dataset.
    for (DataSource* src : std::as_const(fDataSources))
        src->DataSetDestroyed();
    fDataSources.clear();
    for (Field* f : std::as_const(fFields.fItems))
        f->fDataSet = nullptr;
    fFields.fItems.clear();
}

void DataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::CheckInactive() const
{
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void DataSet::SetActive(bool AValue)
{
    if (AValue == Active())
        return;
    if (AValue) {
        DoBeforeOpen();
        fState = dsOpening;
        try {
            if (fFields.Count() == 0) {
                CreateFields();
                fDefaultFields = true;
            }
            InternalOpen();
            BindFields();
        } catch (...) {
            fState = dsInactive;
            if (fDefaultFields)
                DestroyFields();
            throw;
        }
        fState = dsBrowse;
        fModified = false;
        SetCurrent(InternalRecordCount() > 0 ? 0 : -1);
        fBof = true;
        fEof = InternalRecordCount() == 0;
        ReadCurrent();
        DataEvent(deUpdateState);
        DoAfterOpen();
        DoAfterScroll();
    } else {
        DoBeforeClose();
        fState = dsInactive;
        fEditBuffer.clear();
        fCalcBuffer.clear();
        InternalClose();
        fCurrent = -1;
        fCurrentId = 0;
        fBof = fEof = true;
        DataEvent(deUpdateState);
        // Links hear the dataset close before its fields go.
        if (fDefaultFields) {
            DestroyFields();
            fDefaultFields = false;
        }
        DoAfterClose();
    }
}

void DataSet::CreateFields()
{
    for (int i = 0; i < fFieldDefs.Count(); ++i) {
        const FieldDef& def = fFieldDefs[i];
        if (FindField(def.Name()))
            continue;
        def.CreateField(this, this, CreateFieldClass(def));
    }
}

FieldClass DataSet::CreateFieldClass(const FieldDef& ADef) const
{
    return CheckedFieldClass(ADef.DataType());
}

void DataSet::DestroyFields()
{
    const QList<Field*> fields = fFields.fItems;
    fFields.fItems.clear();
    for (Field* f : fields) {
        f->fDataSet = nullptr;
        if (f->parent() == this)
            delete f;
    }
    DataEvent(deFieldListChange);
}

void DataSet::AddField(Field* AField)
{
    if (fState != dsOpening)
        CheckInactive();
    if (!fFields.fItems.contains(AField))
        fFields.fItems.append(AField);
    AField->fDataSet = this;
    DataEvent(deFieldListChange);
}

void DataSet::RemoveField(Field* AField)
{
    if (fState != dsOpening)
        CheckInactive();
    fFields.fItems.removeOne(AField);
    AField->fDataSet = nullptr;
    DataEvent(deFieldListChange);
}

void DataSet::BindFields()
{
    fStoredCount = fFieldDefs.Count();
    fCalcCount = 0;
    fHasCalcFields = false;
    for (Field* f : std::as_const(fFields.fItems)) {
        f->fCalcSlot = -1;
        switch (f->FieldKind()) {
        case fkData:
        case fkInternalCalc: {
            const int idx = fFieldDefs.IndexOf(f->FieldName());
            if (idx < 0)
                throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
            f->SetFieldNo(idx + 1);
            if (f->FieldKind() == fkInternalCalc)
                fHasCalcFields = true;
            break;
        }
        case fkCalculated:
        case fkLookup:
            f->SetFieldNo(0);
            f->fCalcSlot = fCalcCount++;
            fHasCalcFields = true;
            break;
        case fkAggregate:
            f->SetFieldNo(0);
            break;
        }
    }
}

QList<Field*> DataSet::GetFieldList(const QString& AFieldNames) const
{
    QList<Field*> out;
    for (const QString& name : splitNames(AFieldNames))
        out << FieldByName(name);
    return out;
}

QStringList DataSet::GetFieldNames() const
{
    QStringList out;
    for (Field* f : fFields)
        out << f->FieldName();
    return out;
}

Variant DataSet::FieldValues(const QString& AFieldNames) const
{
    const QList<Field*> fields = GetFieldList(AFieldNames);
    if (fields.size() == 1)
        return fields.first()->AsVariant();
    Variant::Array values;
    for (Field* f : fields)
        values << f->AsVariant();
    return Variant(values);
}

void DataSet::SetFieldValues(const QString& AFieldNames, const Variant& AValues)
{
    const QList<Field*> fields = GetFieldList(AFieldNames);
    if (fields.size() == 1 && !AValues.isArray()) {
        fields.first()->SetAsVariant(AValues);
        return;
    }
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->SetAsVariant(AValues.at(i));
}

// ---------------------------------------------------------------------------
// Reading and writing values

void DataSet::SyncPos() const
{
    if (!InternalViewStale())
        return;
    const_cast<DataSet*>(this)->InternalRefreshView();
    const int count = InternalRecordCount();
    int pos = fCurrentId ? InternalPosOfRowId(fCurrentId) : -1;
    if (pos < 0)
        pos = count == 0 ? -1 : std::clamp(fCurrent, 0, count - 1);
    fCurrent = pos;
    fCurrentId = pos >= 0 ? InternalRowId(pos) : 0;
    auto* self = const_cast<DataSet*>(this);
    if (count == 0)
        self->fBof = self->fEof = true;
    self->ReadCurrent();
}

const Variant* DataSet::StoredValuesForState() const
{
    switch (fState) {
    case dsEdit:
    case dsInsert:
        if (fTempStored)
            return fTempStored;
        return fEditBuffer.constData();
    case dsInactive:
    case dsOpening:
        return nullptr;
    default:
        if (fTempStored)
            return fTempStored;
        SyncPos();
        return fCurrent >= 0 ? InternalRecordValues(fCurrent) : nullptr;
    }
}

const Variant* DataSet::CalcValuesForState() const
{
    if (fTempCalc)
        return fTempCalc->constData();
    if (fState == dsEdit || fState == dsInsert)
        return fEditBuffer.constData() + fStoredCount;
    if (fCurrent < 0 || fState == dsInactive)
        return nullptr;
    return fCalcBuffer.constData();
}

Variant DataSet::GetFieldValue(const Field* AField) const
{
    switch (fState) {
    case dsOldValue: return GetOldFieldValue(AField);
    case dsNewValue: return GetNewFieldValue(AField);
    case dsCurValue: return GetCurFieldValue(AField);
    default: break;
    }
    if (AField->FieldNo() > 0) {
        const Variant* values = StoredValuesForState();
        if (!values || AField->FieldNo() > fStoredCount)
            return Variant::null();
        const Variant& v = values[AField->FieldNo() - 1];
        return v.isEmpty() ? Variant::null() : v;
    }
    if (AField->fCalcSlot >= 0) {
        const Variant* calc = CalcValuesForState();
        if (!calc || AField->fCalcSlot >= fCalcCount)
            return Variant::null();
        const Variant& v = calc[AField->fCalcSlot];
        return v.isEmpty() ? Variant::null() : v;
    }
    return Variant::null();
}

Variant DataSet::GetOldFieldValue(const Field* AField) const
{
    return GetCurFieldValue(AField);
}

Variant DataSet::GetNewFieldValue(const Field* AField) const
{
    TDataSetState s = const_cast<DataSet*>(this)->SetTempState(dsBrowse);
    Variant v = GetFieldValue(AField);
    const_cast<DataSet*>(this)->RestoreState(s);
    return v;
}

Variant DataSet::GetCurFieldValue(const Field* AField) const
{
    if (AField->FieldNo() <= 0)
        return Variant::null();
    SyncPos();
    if (fCurrent < 0 || fState == dsInsert)
        return Variant::null();
    const Variant& v = InternalRecordValues(fCurrent)[AField->FieldNo() - 1];
    return v.isEmpty() ? Variant::null() : v;
}

Variant* DataSet::WritableBuffer(const Field* AField)
{
    const bool stored = AField->FieldNo() > 0;
    switch (fState) {
    case dsEdit:
    case dsInsert:
    case dsSetKey:
        if (stored)
            return fEditBuffer.data() + (AField->FieldNo() - 1);
        if (AField->fCalcSlot >= 0)
            return fEditBuffer.data() + fStoredCount + AField->fCalcSlot;
        break;
    case dsCalcFields:
    case dsInternalCalc:
        if (!stored && AField->fCalcSlot >= 0 && fTempCalc)
            return fTempCalc->data() + AField->fCalcSlot;
        // Internal calculated values are stored: only a record being edited
        // can take them.
        if (stored && fTempStored == fEditBuffer.constData() && !fEditBuffer.isEmpty())
            return fEditBuffer.data() + (AField->FieldNo() - 1);
        break;
    default:
        break;
    }
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

void DataSet::SetFieldValue(Field* AField, const Variant& AValue)
{
    Variant* slot = WritableBuffer(AField);
    *slot = AValue;
}

void DataSet::FieldDataChanged(Field* AField)
{
    if (fState == dsEdit || fState == dsInsert) {
        fModified = true;
        if (fHasCalcFields && AField->FieldKind() == fkData) {
            QList<Variant> calc(fCalcCount);
            CalculateFields(fEditBuffer.constData(), calc);
            for (int i = 0; i < fCalcCount; ++i)
                fEditBuffer[fStoredCount + i] = calc[i];
        }
    }
    if (fState == dsCalcFields || fState == dsInternalCalc || fState == dsFilter)
        return;
    // Values supplied from elsewhere (virtual fields) change in browse state
    // too: controls repaint them all the same.
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(AField));
    if (AField->OnChange)
        AField->OnChange(AField);
}

TDataSetState DataSet::SetTempState(TDataSetState AState)
{
    const TDataSetState old = fState;
    fState = AState;
    return old;
}

void DataSet::RestoreState(TDataSetState AState)
{
    fState = AState;
}

void DataSet::SetState(TDataSetState AState)
{
    if (fState != AState) {
        fState = AState;
        fModified = false;
        DataEvent(deUpdateState);
    }
}

Variant DataSet::LookupFieldValue(const Field* AField, const Variant* AStored, const QList<Variant>&)
{
    DataSet* lookup = AField->LookupDataSet();
    if (!lookup || !lookup->Active())
        return Variant::null();
    const QList<Field*> keys = GetFieldList(AField->KeyFields());
    Variant key;
    if (keys.size() == 1) {
        key = keys.first()->FieldNo() > 0 ? AStored[keys.first()->FieldNo() - 1] : Variant::null();
    } else {
        Variant::Array items;
        for (Field* k : keys)
            items << (k->FieldNo() > 0 ? AStored[k->FieldNo() - 1] : Variant::null());
        key = Variant(items);
    }
    if (key.isEmptyOrNull())
        return Variant::null();
    return lookup->Lookup(AField->LookupKeyFields(), key, AField->LookupResultField());
}

void DataSet::CalculateFields(const Variant* AStored, QList<Variant>& ACalc)
{
    ACalc.fill(Variant::null(), fCalcCount);
    if (!AStored)
        return;
    TempRecordScope scope(this, dsCalcFields, fTempStored, fTempCalc, AStored, &ACalc);
    for (Field* f : std::as_const(fFields.fItems))
        if (f->FieldKind() == fkLookup && f->fCalcSlot >= 0)
            ACalc[f->fCalcSlot] = LookupFieldValue(f, AStored, ACalc);
    DoOnCalcFields();
}

void DataSet::ReadCurrent()
{
    if (fCurrent >= 0 && fCurrent < InternalRecordCount())
        fCurrentId = InternalRowId(fCurrent);
    else
        fCurrentId = 0;
    if (!fHasCalcFields || fCalcCount == 0) {
        fCalcBuffer.clear();
        return;
    }
    fCalcBuffer.resize(fCalcCount);
    if (fCurrent >= 0)
        CalculateFields(InternalRecordValues(fCurrent), fCalcBuffer);
    else
        fCalcBuffer.fill(Variant::null());
}

bool DataSet::RecordAccepted(const Variant* AValues)
{
    if (!fFiltered || (!OnFilterRecord && !fFilterExpr))
        return true;
    QList<Variant> calc;
    if (fHasCalcFields && fCalcCount > 0)
        CalculateFields(AValues, calc);
    TempRecordScope scope(this, dsFilter, fTempStored, fTempCalc, AValues, &calc);
    bool accept = true;
    if (OnFilterRecord)
        OnFilterRecord(this, accept);
    if (accept && fFilterExpr) {
        accept = fFilterExpr->Accepts([this](const QString& name) { return FieldByName(name)->AsVariant(); },
                                      fFilterOptions & foCaseInsensitive, !(fFilterOptions & foNoPartialCompare));
    }
    return accept;
}

Variant DataSet::FieldValueAt(int ARow, const Field* AField)
{
    CheckActive();
    SyncPos();
    if (ARow < 0 || ARow >= InternalRecordCount())
        return Variant::null();
    if (ARow == fCurrent && fState == dsBrowse)
        return AField->AsVariant();
    const Variant* stored = InternalRecordValues(ARow);
    QList<Variant> calc;
    if (AField->fCalcSlot >= 0)
        CalculateFields(stored, calc);
    TempRecordScope scope(this, dsBrowse, fTempStored, fTempCalc, stored, &calc);
    return AField->AsVariant();
}

QString DataSet::DisplayTextAt(int ARow, const Field* AField)
{
    CheckActive();
    SyncPos();
    if (ARow < 0 || ARow >= InternalRecordCount())
        return {};
    if (ARow == fCurrent && fState == dsBrowse)
        return AField->DisplayText();
    const Variant* stored = InternalRecordValues(ARow);
    QList<Variant> calc;
    if (fHasCalcFields)
        CalculateFields(stored, calc);
    TempRecordScope scope(this, dsBrowse, fTempStored, fTempCalc, stored, &calc);
    return AField->DisplayText();
}

// ---------------------------------------------------------------------------
// Navigation

void DataSet::SetCurrent(int APos)
{
    const int count = InternalRecordCount();
    if (count == 0)
        APos = -1;
    else
        APos = std::clamp(APos, 0, count - 1);
    fCurrent = APos;
    fCurrentId = APos >= 0 ? InternalRowId(APos) : 0;
}

bool DataSet::IsEmpty() const
{
    CheckActive();
    SyncPos();
    return InternalRecordCount() == 0 && fState != dsInsert;
}

int DataSet::RecordCount() const
{
    CheckActive();
    SyncPos();
    return InternalRecordCount();
}

int DataSet::RecNo() const
{
    if (!Active() || fState == dsInsert)
        return -1;
    SyncPos();
    return fCurrent >= 0 ? fCurrent + 1 : -1;
}

void DataSet::MoveTo(int APos)
{
    DoBeforeScroll();
    const int old = fCurrent;
    SetCurrent(APos);
    fBof = fEof = false;
    ReadCurrent();
    DataEvent(deDataSetScroll, fCurrent - old);
    DoAfterScroll();
}

void DataSet::SetRecNo(int AValue)
{
    CheckBrowseMode();
    SyncPos();
    if (AValue < 1 || AValue > InternalRecordCount() || AValue == fCurrent + 1)
        return;
    MoveTo(AValue - 1);
}

void DataSet::First()
{
    CheckBrowseMode();
    SyncPos();
    DoBeforeScroll();
    SetCurrent(0);
    fBof = true;
    fEof = InternalRecordCount() == 0;
    ReadCurrent();
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void DataSet::Last()
{
    CheckBrowseMode();
    InternalFetchAll();
    SyncPos();
    DoBeforeScroll();
    SetCurrent(InternalRecordCount() - 1);
    fEof = true;
    fBof = InternalRecordCount() == 0;
    ReadCurrent();
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void DataSet::Next()
{
    MoveBy(1);
}

void DataSet::Prior()
{
    MoveBy(-1);
}

int DataSet::MoveBy(int ADistance)
{
    CheckBrowseMode();
    SyncPos();
    DoBeforeScroll();
    const int count = InternalRecordCount();
    int moved = 0;
    if (count == 0) {
        fBof = fEof = true;
        fCurrent = -1;
    } else if (ADistance > 0) {
        fBof = false;
        const int target = fCurrent + ADistance;
        if (target >= count) {
            moved = count - 1 - fCurrent;
            fEof = true;
        } else {
            moved = ADistance;
            fEof = false;
        }
    } else if (ADistance < 0) {
        fEof = false;
        const int target = fCurrent + ADistance;
        if (target < 0) {
            moved = -fCurrent;
            fBof = true;
        } else {
            moved = ADistance;
            fBof = false;
        }
    }
    if (moved != 0) {
        SetCurrent(fCurrent + moved);
        ReadCurrent();
        DataEvent(deDataSetScroll, moved);
    }
    DoAfterScroll();
    return moved;
}

// ---------------------------------------------------------------------------
// Editing

void DataSet::CheckCanModify() const
{
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void DataSet::RunWithError(const std::function<void()>& AOp, const TDataSetErrorEvent& AHandler)
{
    for (;;) {
        try {
            AOp();
            return;
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            if (!AHandler)
                throw;
            TDataAction action = daFail;
            AHandler(this, e, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                Abort();
        }
    }
}

void DataSet::InternalInitRecord(QList<Variant>& ABuffer)
{
    // Empty until a value is given: read as null, but a new row saved to a
    // database lets such fields take the column's default, while a field
    // the user cleared (Null) is written as NULL.
    ABuffer.fill(Variant(), fStoredCount + fCalcCount);
}

void DataSet::NewRecordCommon(bool AAppend)
{
    CheckBrowseMode();
    CheckCanModify();
    SyncPos();
    DoBeforeInsert();
    DoBeforeScroll();
    fInsertPos = AAppend ? InternalRecordCount() : std::max(fCurrent, 0);
    InternalInitRecord(fEditBuffer);
    fState = dsInsert;
    fModified = false;
    // Defaults of the fields' own (literal) default expressions.
    for (Field* f : std::as_const(fFields.fItems)) {
        QString expr = f->DefaultExpression().trimmed();
        if (expr.isEmpty() || f->FieldNo() <= 0)
            continue;
        if (expr.size() >= 2 && expr.startsWith(QLatin1Char('\'')) && expr.endsWith(QLatin1Char('\'')))
            expr = expr.mid(1, expr.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        try {
            fEditBuffer[f->FieldNo() - 1] = f->ConvertValue(Variant(expr));
        } catch (const Exception&) {
            // An expression only the database understands stays its business.
        }
    }
    try {
        DoOnNewRecord();
    } catch (...) {
        fState = dsBrowse;
        fEditBuffer.clear();
        throw;
    }
    if (fHasCalcFields) {
        QList<Variant> calc(fCalcCount);
        CalculateFields(fEditBuffer.constData(), calc);
        for (int i = 0; i < fCalcCount; ++i)
            fEditBuffer[fStoredCount + i] = calc[i];
    }
    fModified = false;
    fBof = fEof = false;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void DataSet::Append()
{
    NewRecordCommon(true);
}

void DataSet::Insert()
{
    NewRecordCommon(false);
}

void DataSet::Edit()
{
    CheckActive();
    if (fState == dsEdit || fState == dsInsert)
        return;
    SyncPos();
    if (InternalRecordCount() == 0) {
        Insert();
        return;
    }
    CheckCanModify();
    DataEvent(deCheckBrowseMode);
    DoBeforeEdit();
    RunWithError([this] {
        const Variant* stored = InternalRecordValues(fCurrent);
        fEditBuffer.resize(fStoredCount + fCalcCount);
        for (int i = 0; i < fStoredCount; ++i)
            fEditBuffer[i] = stored[i];
        for (int i = 0; i < fCalcCount; ++i)
            fEditBuffer[fStoredCount + i] = i < fCalcBuffer.size() ? fCalcBuffer[i] : Variant::null();
    }, OnEditError);
    fState = dsEdit;
    fModified = false;
    DataEvent(deUpdateState);
    DoAfterEdit();
}

void DataSet::Post()
{
    UpdateRecord();
    if (fState != dsEdit && fState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode);
    DoBeforePost();
    RunWithError([this] {
        for (Field* f : std::as_const(fFields.fItems))
            if (f->FieldKind() == fkData && f->Required() && !f->ReadOnly() && f->IsNull())
                throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
        const bool inserting = fState == dsInsert;
        const QList<Variant> stored = fEditBuffer.mid(0, fStoredCount);
        const int pos = InternalPost(inserting, inserting ? fInsertPos : fCurrent, stored);
        fState = dsBrowse;
        fEditBuffer.clear();
        if (pos >= 0) {
            SetCurrent(pos);
        } else {
            SetCurrent(inserting ? fInsertPos : fCurrent);
        }
    }, OnPostError);
    fModified = false;
    fEof = fBof = false;
    if (InternalRecordCount() == 0)
        fBof = fEof = true;
    ReadCurrent();
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    DoAfterPost();
}

void DataSet::Cancel()
{
    if (fState != dsEdit && fState != dsInsert && fState != dsSetKey)
        return;
    DataEvent(deCheckBrowseMode);
    DoBeforeCancel();
    const bool inserting = fState == dsInsert;
    InternalCancel();
    fState = dsBrowse;
    fEditBuffer.clear();
    fModified = false;
    SyncPos();
    if (inserting)
        SetCurrent(fCurrentId ? InternalPosOfRowId(fCurrentId) : fCurrent);
    const int count = InternalRecordCount();
    fBof = fEof = count == 0;
    ReadCurrent();
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    DoAfterCancel();
}

void DataSet::Delete()
{
    CheckActive();
    if (fState == dsInsert || fState == dsSetKey) {
        Cancel();
        return;
    }
    SyncPos();
    if (InternalRecordCount() == 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckCanModify();
    DataEvent(deCheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    RunWithError([this] { InternalDelete(fCurrent); }, OnDeleteError);
    fState = dsBrowse;
    fEditBuffer.clear();
    fModified = false;
    const int count = InternalRecordCount();
    SetCurrent(std::min(fCurrent, count - 1));
    fBof = fEof = count == 0;
    ReadCurrent();
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    DoAfterDelete();
    DoAfterScroll();
}

void DataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (fState == dsEdit || fState == dsInsert) {
        UpdateRecord();
        if (fModified)
            Post();
        else
            Cancel();
    } else if (fState == dsSetKey) {
        Post();
    }
}

void DataSet::AddRecord(const QList<Variant>& AValues, bool AAppend)
{
    NewRecordCommon(AAppend);
    // Empty leaves a field at its default.
    for (int i = 0; i < AValues.size() && i < fFields.Count(); ++i)
        if (!AValues[i].isEmpty())
            fFields[i]->SetAsVariant(AValues[i]);
    Post();
}

void DataSet::AppendRecord(const QList<Variant>& AValues)
{
    AddRecord(AValues, true);
}

void DataSet::InsertRecord(const QList<Variant>& AValues)
{
    AddRecord(AValues, false);
}

void DataSet::UpdateRecord()
{
    if (fState != dsEdit && fState != dsInsert && fState != dsSetKey)
        return;
    DataEvent(deUpdateRecord);
}

void DataSet::ClearFields()
{
    if (fState != dsEdit && fState != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    for (int i = 0; i < fStoredCount; ++i)
        fEditBuffer[i] = Variant::null();
    fModified = true;
    DataEvent(deRecordChange);
}

// ---------------------------------------------------------------------------
// Bookmarks and searching

TBookmark DataSet::GetBookmark() const
{
    if (!Active() || fState == dsInsert)
        return {};
    SyncPos();
    return fCurrent >= 0 ? encodeRowId(InternalRowId(fCurrent)) : TBookmark();
}

bool DataSet::BookmarkValid(const TBookmark& ABookmark) const
{
    if (!Active() || ABookmark.isEmpty())
        return false;
    SyncPos();
    return InternalPosOfRowId(decodeRowId(ABookmark)) >= 0;
}

void DataSet::GotoBookmark(const TBookmark& ABookmark)
{
    CheckBrowseMode();
    SyncPos();
    const int pos = ABookmark.isEmpty() ? -1 : InternalPosOfRowId(decodeRowId(ABookmark));
    if (pos < 0)
        throw EDatabaseError(QStringLiteral("Record not found"));
    MoveTo(pos);
}

int DataSet::CompareBookmarks(const TBookmark& A, const TBookmark& B) const
{
    if (A.isEmpty() || B.isEmpty())
        return A.isEmpty() == B.isEmpty() ? 0 : (A.isEmpty() ? -1 : 1);
    const quint64 ia = decodeRowId(A), ib = decodeRowId(B);
    if (ia == ib)
        return 0;
    const int pa = Active() ? InternalPosOfRowId(ia) : -1;
    const int pb = Active() ? InternalPosOfRowId(ib) : -1;
    if (pa >= 0 && pb >= 0)
        return pa < pb ? -1 : 1;
    return ia < ib ? -1 : 1;
}

int DataSet::FindRecord(const QList<Field*>& AKeys, const Variant& AValues, TLocateOptions AOptions)
{
    QList<Variant> keys;
    if (AKeys.size() == 1)
        keys << (AValues.isArray() && AValues.kind() == Variant::Kind::Array ? AValues.at(0) : AValues);
    else
        for (int i = 0; i < AKeys.size(); ++i)
            keys << AValues.at(i);
    bool needCalc = false;
    for (Field* f : AKeys)
        needCalc |= f->FieldNo() <= 0;
    const int count = InternalRecordCount();
    QList<Variant> calc;
    for (int pos = 0; pos < count; ++pos) {
        const Variant* stored = InternalRecordValues(pos);
        if (needCalc)
            CalculateFields(stored, calc);
        bool match = true;
        for (int k = 0; k < AKeys.size() && match; ++k) {
            Variant v;
            if (AKeys[k]->FieldNo() > 0)
                v = stored[AKeys[k]->FieldNo() - 1];
            else {
                TempRecordScope scope(this, dsBrowse, fTempStored, fTempCalc, stored, &calc);
                v = AKeys[k]->AsVariant();
            }
            match = keyMatches(v, keys[k], AOptions);
        }
        if (match)
            return pos;
    }
    return -1;
}

bool DataSet::Locate(const QString& AKeyFields, const Variant& AKeyValues, TLocateOptions AOptions)
{
    CheckBrowseMode();
    SyncPos();
    const QList<Field*> keys = GetFieldList(AKeyFields);
    int pos = FindRecord(keys, AKeyValues, AOptions);
    if (pos < 0) {
        // Records read so far come first in the cursor's order: only a miss
        // needs the rest.
        InternalFetchAll();
        SyncPos();
        pos = FindRecord(keys, AKeyValues, AOptions);
    }
    if (pos < 0)
        return false;
    MoveTo(pos);
    return true;
}

Variant DataSet::Lookup(const QString& AKeyFields, const Variant& AKeyValues, const QString& AResultFields)
{
    CheckActive();
    SyncPos();
    const QList<Field*> keys = GetFieldList(AKeyFields);
    int pos = FindRecord(keys, AKeyValues, 0);
    if (pos < 0) {
        InternalFetchAll();
        SyncPos();
        pos = FindRecord(keys, AKeyValues, 0);
    }
    if (pos < 0)
        return Variant::null();
    const QList<Field*> results = GetFieldList(AResultFields);
    if (results.size() == 1)
        return FieldValueAt(pos, results.first());
    Variant::Array values;
    for (Field* f : results)
        values << FieldValueAt(pos, f);
    return Variant(values);
}

// ---------------------------------------------------------------------------
// Controls, links, refresh

void DataSet::DisableControls()
{
    if (fDisableCount++ == 0) {
        fDisableState = fState;
        fEventPendingWhileDisabled = false;
    }
}

void DataSet::EnableControls()
{
    if (fDisableCount == 0)
        return;
    if (--fDisableCount == 0) {
        if (fState != fDisableState)
            NotifyLinks(deUpdateState, 0);
        if (fState != dsInactive && fDisableState != dsInactive)
            NotifyLinks(deDataSetChange, 0);
    }
}

void DataSet::DataEvent(TDataEvent AEvent, intptr_t AInfo)
{
    if (fDisableCount > 0) {
        fEventPendingWhileDisabled = true;
        return;
    }
    NotifyLinks(AEvent, AInfo);
}

void DataSet::NotifyLinks(TDataEvent AEvent, intptr_t AInfo)
{
    const QList<DataSource*> sources = fDataSources;
    for (DataSource* src : sources)
        if (fDataSources.contains(src))
            src->DataEvent(AEvent, AInfo);
}

void DataSet::Resync()
{
    CheckActive();
    InternalRefreshView();
    const int count = InternalRecordCount();
    int pos = fCurrentId ? InternalPosOfRowId(fCurrentId) : -1;
    if (pos < 0)
        pos = std::min(fCurrent, count - 1);
    SetCurrent(pos);
    if (count == 0)
        fBof = fEof = true;
    ReadCurrent();
    DataEvent(deDataSetChange);
}

void DataSet::DataChangedOutside()
{
    if (Active())
        Resync();
}

void DataSet::Refresh()
{
    CheckBrowseMode();
    if (BeforeRefresh)
        BeforeRefresh(this);
    InternalRefresh();
    Resync();
    if (AfterRefresh)
        AfterRefresh(this);
}

bool DataSet::IsLinkedTo(DataSource* ADataSource) const
{
    for (DataSource* src : fDataSources)
        if (src == ADataSource)
            return true;
    return false;
}

void DataSet::RegisterDataSource(DataSource* ASource)
{
    if (!fDataSources.contains(ASource))
        fDataSources.append(ASource);
}

void DataSet::UnregisterDataSource(DataSource* ASource)
{
    fDataSources.removeOne(ASource);
}

// ---------------------------------------------------------------------------
// Filter

void DataSet::CompileFilter()
{
    const QString text = fFilterText.trimmed();
    fFilterExpr = text.isEmpty() ? nullptr : std::make_shared<RowExpression>(text);
}

void DataSet::SetFilter(const QString& AText)
{
    if (AText == fFilterText)
        return;
    auto old = fFilterExpr;
    const QString oldText = fFilterText;
    fFilterText = AText;
    try {
        CompileFilter();
    } catch (...) {
        fFilterText = oldText;
        fFilterExpr = old;
        throw;
    }
    if (Active() && fFiltered) {
        CheckBrowseMode();
        InternalRefreshView();
        First();
    }
}

void DataSet::SetFiltered(bool AValue)
{
    if (AValue == fFiltered)
        return;
    fFiltered = AValue;
    if (Active()) {
        CheckBrowseMode();
        InternalRefreshView();
        First();
    }
}

void DataSet::SetFilterOptions(TFilterOptions AOptions)
{
    if (AOptions == fFilterOptions)
        return;
    fFilterOptions = AOptions;
    if (Active() && fFiltered) {
        CheckBrowseMode();
        InternalRefreshView();
        First();
    }
}

// ---------------------------------------------------------------------------
// Events

#define LORVANE_DO_EVENT(Name, Event) \
    void DataSet::Name()              \
    {                                 \
        if (Event)                    \
            Event(this);              \
    }
LORVANE_DO_EVENT(DoBeforeOpen, BeforeOpen)
LORVANE_DO_EVENT(DoAfterOpen, AfterOpen)
LORVANE_DO_EVENT(DoBeforeClose, BeforeClose)
LORVANE_DO_EVENT(DoAfterClose, AfterClose)
LORVANE_DO_EVENT(DoBeforeInsert, BeforeInsert)
LORVANE_DO_EVENT(DoAfterInsert, AfterInsert)
LORVANE_DO_EVENT(DoBeforeEdit, BeforeEdit)
LORVANE_DO_EVENT(DoAfterEdit, AfterEdit)
LORVANE_DO_EVENT(DoBeforePost, BeforePost)
LORVANE_DO_EVENT(DoAfterPost, AfterPost)
LORVANE_DO_EVENT(DoBeforeCancel, BeforeCancel)
LORVANE_DO_EVENT(DoAfterCancel, AfterCancel)
LORVANE_DO_EVENT(DoBeforeDelete, BeforeDelete)
LORVANE_DO_EVENT(DoAfterDelete, AfterDelete)
LORVANE_DO_EVENT(DoBeforeScroll, BeforeScroll)
LORVANE_DO_EVENT(DoAfterScroll, AfterScroll)
LORVANE_DO_EVENT(DoOnNewRecord, OnNewRecord)
LORVANE_DO_EVENT(DoOnCalcFields, OnCalcFields)
#undef LORVANE_DO_EVENT

// ---------------------------------------------------------------------------
// DataSource

DataSource::DataSource(QObject* AOwner)
    : QObject(AOwner)
{
}

DataSource::~DataSource()
{
    if (fDataSet)
        fDataSet->UnregisterDataSource(this);
    fDataSet = nullptr;
    const QList<DataLink*> links = fLinks;
    for (DataLink* link : links)
        link->SetDataSource(nullptr);
}

void DataSource::SetDataSet(DataSet* ADataSet)
{
    if (ADataSet == fDataSet)
        return;
    if (fDataSet)
        fDataSet->UnregisterDataSource(this);
    fDataSet = ADataSet;
    if (fDataSet)
        fDataSet->RegisterDataSource(this);
    DataEvent(deUpdateState, 0);
}

void DataSource::DataSetDestroyed()
{
    fDataSet = nullptr;
    DataEvent(deUpdateState, 0);
}

void DataSource::SetEnabled(bool AValue)
{
    if (AValue == fEnabled)
        return;
    fEnabled = AValue;
    DataEvent(deUpdateState, 0);
}

TDataSetState DataSource::State() const
{
    return fDataSet && fEnabled ? fDataSet->State() : dsInactive;
}

void DataSource::Edit()
{
    if (fAutoEdit && fDataSet && fDataSet->State() == dsBrowse)
        fDataSet->Edit();
}

void DataSource::AddLink(DataLink* ALink)
{
    if (!fLinks.contains(ALink))
        fLinks.append(ALink);
}

void DataSource::RemoveLink(DataLink* ALink)
{
    fLinks.removeOne(ALink);
}

void DataSource::DataEvent(TDataEvent AEvent, intptr_t AInfo)
{
    if (AEvent == deUpdateState) {
        const TDataSetState state = State();
        if (state != fLastState) {
            fLastState = state;
            if (OnStateChange)
                OnStateChange(fDataSet);
        }
    } else if (!fEnabled) {
        return;
    }
    const QList<DataLink*> links = fLinks;
    for (DataLink* link : links)
        if (fLinks.contains(link))
            link->DataEvent(AEvent, AInfo);
    switch (AEvent) {
    case deFieldChange:
    case deRecordChange:
        if (OnDataChange)
            OnDataChange(this, reinterpret_cast<Field*>(AInfo));
        break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// DataLink

DataLink::DataLink() = default;

DataLink::~DataLink()
{
    if (fDataSource)
        fDataSource->RemoveLink(this);
    fDataSource = nullptr;
}

void DataLink::SetDataSource(DataSource* ASource)
{
    if (ASource == fDataSource)
        return;
    if (fDataSource)
        fDataSource->RemoveLink(this);
    fDataSource = ASource;
    if (fDataSource)
        fDataSource->AddLink(this);
    UpdateState();
}

DataSet* DataLink::GetDataSet() const
{
    return fDataSource ? fDataSource->GetDataSet() : nullptr;
}

void DataLink::SetReadOnly(bool AValue)
{
    if (fReadOnly == AValue)
        return;
    fReadOnly = AValue;
    UpdateState();
}

void DataLink::UpdateState()
{
    const bool active = fDataSource && fDataSource->State() != dsInactive;
    if (active != fActive) {
        fActive = active;
        ActiveChanged();
    }
    const TDataSetState state = fDataSource ? fDataSource->State() : dsInactive;
    const bool editing = fActive && !fReadOnly && (state == dsEdit || state == dsInsert || state == dsSetKey);
    if (editing != fEditing) {
        fEditing = editing;
        EditingChanged();
    }
}

bool DataLink::Edit()
{
    if (!fReadOnly && fDataSource)
        fDataSource->Edit();
    return fEditing;
}

void DataLink::UpdateRecord()
{
    fUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        fUpdating = false;
        throw;
    }
    fUpdating = false;
}

int DataLink::RecordCount() const
{
    DataSet* ds = GetDataSet();
    return ds && ds->Active() ? ds->RecordCount() : 0;
}

void DataLink::DataEvent(TDataEvent AEvent, intptr_t AInfo)
{
    if (AEvent == deUpdateState) {
        UpdateState();
        return;
    }
    if (!fActive)
        return;
    switch (AEvent) {
    case deFieldChange:
    case deRecordChange:
        if (!fUpdating)
            RecordChanged(reinterpret_cast<Field*>(AInfo));
        break;
    case deDataSetChange:
        DataSetChanged();
        break;
    case deDataSetScroll:
        DataSetScrolled(int(AInfo));
        break;
    case deLayoutChange:
    case deFieldListChange:
        LayoutChanged();
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        FocusControl(reinterpret_cast<Field*>(AInfo));
        break;
    default:
        break;
    }
}

} // namespace lorvane::core
