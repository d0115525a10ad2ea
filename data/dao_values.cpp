// Field values, row operations, iterators and object binding of TDAO.
#include "data/dao.h"
#include "data/dao_iterator.h"

#include "data/data_set_updater.h"
#include "data/dataset_routines.h"
#include "data/field_classes.h"
#include "core/util/base64.h"
#include "core/util/messages.h"
#include "core/util/var_routines.h"

#include <QMetaClassInfo>

namespace lorvane::core {

namespace {

// Appends S to AOut with the separator only when AOut is not empty.
void appendWithBreak(QString& AOut, const QString& S, const QString& ABreak)
{
    if (!AOut.isEmpty())
        AOut += ABreak;
    AOut += S;
}

// A scan that always ends, returning to the starting row or not.
class ScanGuard {
public:
    ScanGuard(DataSet* ADataSet, TDSScannerOptions AOptions, bool AReturn)
        : fScanner(ADataSet), fReturn(AReturn)
    {
        fBookmark = fScanner.Start(AOptions);
    }
    ~ScanGuard() { fScanner.Finish(fReturn ? fBookmark : TBookmark()); }
    bool Scan() { return fScanner.Scan(); }

private:
    TDSScanner fScanner;
    TBookmark fBookmark;
    bool fReturn;
};

} // namespace

// -- Field access ---------------------------------------------------------------------

Field* TDAO::GetFields(const Variant& ANameOrIndex)
{
    if (!Prepared())
        return nullptr;
    DataSet* ds = GetDataSet();
    if (ANameOrIndex.isNumeric()) {
        const int i = ANameOrIndex.toInt();
        return i >= 0 && i < ds->FieldCount() ? ds->Fields()[i] : nullptr;
    }
    return ds->FindField(VarToStr(ANameOrIndex));
}

void TDAO::SetFields(const Variant& ANameOrIndex, const Field* AValue)
{
    Field* f = FieldByNameOrIndex(ANameOrIndex);
    f->SetAsVariant(AValue ? AValue->AsVariant() : Variant::null());
}

Field* TDAO::FieldByNameOrIndex(const Variant& ANameOrIndex)
{
    Field* f = GetFields(ANameOrIndex);
    if (!f)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(VarToStr(ANameOrIndex)));
    return f;
}

bool TDAO::GetBoo(const Variant& N)
{
    Field* f = FieldByNameOrIndex(N);
    if (f->DataType() == ftBoolean)
        return f->AsBoolean();
    const QString t = f->AsString();
    return !t.isEmpty() && SNToBool(t.left(1));
}

void TDAO::SetBoo(const Variant& N, bool V)
{
    Field* f = FieldByNameOrIndex(N);
    if (f->DataType() == ftBoolean)
        f->SetAsBoolean(V);
    else
        f->SetAsString(BoolToSN(V));
}

QChar TDAO::GetChr(const Variant& N)
{
    const QString s = GetStr(N);
    return s.isEmpty() ? QChar(0) : s.at(0);
}

QByteArray TDAO::GetBlb(const Variant& N)
{
    Field* f = FieldByNameOrIndex(N);
    const TFieldType t = f->DataType();
    if (t == ftBlob || t == ftGraphic || t == ftBytes || t == ftVarBytes || t == ftMemo || t == ftWideMemo)
        return f->AsBytes();
    return f->AsString().toLatin1();
}

QString TDAO::GetB64(const Variant& N)
{
    return TBase64Encoder::Shared().Encode(GetBlb(N));
}

void TDAO::SetB64(const Variant& N, const QString& V)
{
    SetBlb(N, TBase64Encoder::Shared().Decode(V));
}

QString TDAO::GetTxt(const Variant& N)
{
    if (N.isString() && N.toString().isEmpty())
        return QString();
    if (N.isNumeric() || !VarToStr(N).contains(QLatin1Char(';'))) {
        Field* f = FieldByNameOrIndex(N);
        return f->DataType() == ftMemo ? f->AsString() : f->DisplayText();
    }
    QString out;
    for (Field* f : GetDataSet()->GetFieldList(VarToStr(N))) {
        const QString t = f->DisplayText().trimmed();
        if (!t.isEmpty())
            appendWithBreak(out, t, QStringLiteral(", "));
    }
    return out;
}

bool TDAO::IsNull(const Variant& ANameOrIndex)
{
    if (!Active() || !Prepared())
        return true;
    const QString name = VarToStr(ANameOrIndex);
    if (!ANameOrIndex.isNumeric() && name.contains(QLatin1Char(';'))) {
        for (Field* f : GetDataSet()->GetFieldList(name))
            if (f->IsNull())
                return true;
        return false;
    }
    return FieldByNameOrIndex(ANameOrIndex)->IsNull();
}

bool TDAO::FieldMatches(const QString& AFieldName, const Variant& AValue)
{
    return VarEquals(FieldByNameOrIndex(AFieldName)->AsVariant(), AValue);
}

Variant TDAO::Coalesce(const QStringList& AFields)
{
    for (const QString& name : AFields) {
        const Variant v = GetDataSet()->FieldByName(name)->AsVariant();
        if (!v.isEmptyOrNull())
            return v;
    }
    return Variant::null();
}

bool TDAO::SetIfDiff(const QString& AFieldName, const Variant& AValue)
{
    if (FieldMatches(AFieldName, AValue))
        return false;
    EditRecord(AFieldName, AValue);
    return true;
}

bool TDAO::SetIfEqual(const QString& AFieldName, const Variant& ACurValue, const Variant& ANewValue)
{
    Field* f = FieldByNameOrIndex(AFieldName);
    // An empty text stands for "no value" too.
    const bool equal = VarEquals(f->AsVariant(), ACurValue)
        || (ACurValue.isString() && ACurValue.toString().isEmpty() && f->IsNull());
    if (equal)
        EditRecord(AFieldName, ANewValue);
    return equal;
}

bool TDAO::SetIfNull(const QString& AFieldName, const Variant& AValue)
{
    const bool isNull = IsNull(AFieldName);
    if (isNull)
        EditRecord(AFieldName, AValue);
    return isNull;
}

void TDAO::SetFieldValues(const QString& AFields, const Variant& AValues, TSetFieldOptions AOptions)
{
    if (AFields.isEmpty())
        return;
    DataSet* ds = GetDataSet();
    QList<Field*> fields;
    QList<Variant> values;
    if (!AFields.contains(QLatin1Char(';'))) {
        fields << FieldByNameOrIndex(AFields);
        values << (AValues.isArray() && AValues.kind() == Variant::Kind::Array ? AValues.at(0) : AValues);
    } else {
        fields = ds->GetFieldList(AFields);
        const bool isArray = AValues.kind() == Variant::Kind::Array;
        qsizetype pos = 0;
        for (int i = 0; i < fields.size(); ++i) {
            values << (isArray ? AValues.at(pos) : AValues);
            if (isArray && pos < AValues.arrayLength() - 1)
                ++pos;
        }
    }
    for (int i = 0; i < fields.size(); ++i) {
        Field* f = fields[i];
        if ((AOptions & sfOnlyNullsBit) && !f->IsNull())
            continue;
        Variant v = values[i];
        if (v.isString() && v.toString().startsWith(QLatin1String("DB$"), Qt::CaseInsensitive))
            v = ds->FieldByName(v.toString().mid(3))->AsVariant();
        f->SetAsVariant(v);
    }
}

std::unique_ptr<TVarMap> TDAO::GetRecordValues(const QString& AFields)
{
    auto map = std::make_unique<TVarMap>();
    for (Field* f : GetDataSet()->GetFieldList(AFields))
        map->Put(f->FieldName(), f->AsVariant());
    return map;
}

QString TDAO::MD5Data(const QString& AFieldNames)
{
    QString hash;
    FieldsMD5(GetDataSet(), AFieldNames, hash);
    return hash;
}

void TDAO::SetFieldFormat(const QStringList& AFields, const QString& AFmt)
{
    QList<Field*> fields;
    for (const QString& n : AFields)
        fields << GetDataSet()->FieldByName(n);
    SetFieldFormat(fields, AFmt);
}

void TDAO::SetFieldFormat(const QList<Field*>& AFields, const QString& AFmt)
{
    SetFieldsDisplayFormat(GetDataSet(), AFields, AFmt);
}

int TDAO::ConvertData(TDataSetConverter* AConverter)
{
    if (!AConverter)
        return -1;
    AConverter->SetDataSet(GetDataSet());
    return AConverter->Execute();
}

// -- Text lists --------------------------------------------------------------------------

QString TDAO::GetList(const QString& AFields, const QString& AColBreak, const QString& ARowBreak, StringList* AList)
{
    QString result;
    if (AList)
        AList->Clear();
    if (!Active())
        return result;
    const QList<Field*> fields = GetDataSet()->GetFieldList(AFields);
    {
        ScanGuard scan(GetDataSet(), soFromFirst | soDisableCtrls, true);
        while (scan.Scan()) {
            QString row;
            for (Field* f : fields)
                appendWithBreak(row, f->Text(), AColBreak);
            if (AList)
                AList->Add(row);
            else
                appendWithBreak(result, row, ARowBreak);
        }
    }
    if (AList)
        for (int i = 0; i < AList->Count(); ++i)
            appendWithBreak(result, AList->Strings(i), ARowBreak);
    return result;
}

QString TDAO::GetList(const QString& AFields, const QString& ARowBreak, bool ASorted)
{
    StringList list;
    if (ASorted) {
        list.SetSorted(true);
        list.SetDuplicates(StringList::TDuplicates::Ignore);
    }
    return GetList(AFields, QStringLiteral("|"), ARowBreak, &list);
}

QString TDAO::GetList(const QString& AFields, const QString& AColBreak, StringList* AList)
{
    return GetList(AFields, AColBreak, QStringLiteral(","), AList);
}

// -- Row copying and editing -----------------------------------------------------------

void TDAO::AppendRecord(const QString& AFields, const Variant& AValues)
{
    CheckActive();
    QList<Variant> rows;
    if (AValues.kind() == Variant::Kind::Array && AValues.arrayLength() > 0
        && AValues.at(0).kind() == Variant::Kind::Array)
        rows = AValues.toArray();
    else
        rows << AValues;
    for (const Variant& row : rows) {
        DS_Append();
        try {
            SetFieldValues(AFields, row);
            DS_Post();
        } catch (...) {
            DS_Cancel();
            throw;
        }
    }
}

void TDAO::AppendRecord(const QString& AFields, TDAO* ADAO)
{
    AppendRecord(AFields, ADAO->DS_GetValues(AFields));
}

void TDAO::AppendRecord(TDAO* ADAO)
{
    const QString fields = SharedFields(ADAO);
    if (!fields.isEmpty())
        AppendRecord(fields.chopped(1), ADAO);
}

void TDAO::AppendRecords(TDAO* ASource)
{
    const QString fields = SharedFields(ASource);
    if (!fields.isEmpty())
        AppendRecords(fields.chopped(1), fields.chopped(1), ASource);
}

void TDAO::AppendRecords(const QString& AOwnFields, const QString& ASrcFields, TDAO* ASource)
{
    DataSet* ds = GetDataSet();
    ds->DisableControls();
    try {
        ScanGuard scan(ASource->GetDataSet(), soFromFirst | soDisableCtrls, false);
        while (scan.Scan())
            AppendRecord(AOwnFields, ASource->DS_GetValues(ASrcFields));
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

Variant TDAO::AppendInto(const TDAOClass& AClass, const QString& AFields, const Variant& AValues,
                         const QString& AReturnFields)
{
    if (!AClass.IsAssigned())
        throw TDAOError(QStringLiteral("AppendInto needs a DAO class"));
    const std::unique_ptr<TDAO> dao(AClass.Create(nullptr));
    dao->AppendRecord(AFields, AValues);
    return AReturnFields.isEmpty() ? Variant::null() : dao->DS_GetValues(AReturnFields);
}

void TDAO::AppendObject(QObject* AObject)
{
    CheckActive();
    DS_Append();
    try {
        WriteObject(AObject);
        DS_Post();
    } catch (...) {
        DS_Cancel();
        throw;
    }
}

void TDAO::EditRecord(const QString& AFields, const Variant& AValues)
{
    const bool was = SetEditMode(true);
    try {
        SetFieldValues(AFields, AValues);
        SetEditMode(was);
    } catch (...) {
        if (!was && IsEditing())
            DS_Cancel();
        throw;
    }
}

void TDAO::EditRecord(const QString& AFields, TDAO* ADAO)
{
    EditRecord(AFields, ADAO->DS_GetValues(AFields));
}

void TDAO::EditRecord(TDAO* ADAO)
{
    const QString fields = SharedFields(ADAO);
    if (!fields.isEmpty())
        EditRecord(fields.chopped(1), ADAO);
}

void TDAO::EditRecord(const QString& AFields, const QList<Variant>& AValues)
{
    EditRecord(AFields, Variant(Variant::Array(AValues)));
}

void TDAO::EditObject(QObject* AObject)
{
    DS_Edit();
    try {
        WriteObject(AObject);
        DS_Post();
    } catch (...) {
        DS_Cancel();
        throw;
    }
}

Variant TDAO::CloneFields(TDAO* ASource, const QString& AFields)
{
    QString fields = AFields.isEmpty() ? SharedFields(ASource) : AFields;
    if (fields.endsWith(QLatin1Char(';')))
        fields.chop(1);
    if (fields.isEmpty())
        return Variant::null();
    const Variant values = ASource->DS_GetValues(fields);
    SetFieldValues(fields, values);
    return values;
}

QString TDAO::SharedFields(TDAO* ASource)
{
    return ASource->GetClonableFields(this, QString(), {}, {});
}

// -- Record capture and restore -------------------------------------------------------

QString TDAO::GetClonableFields(TDAO* ATarget, const QString& AIgnoredFields, const QStringList& AValidFields,
                                const std::function<bool(const QString&)>& ACallback)
{
    QStringList offered;
    if (AValidFields.isEmpty()) {
        for (Field* f : GetDataSet()->Fields()) {
            if (ACallback && !ACallback(f->FieldName()))
                continue;
            if (f->FieldKind() == fkData && f->DataType() != ftDataSet && !f->ReadOnly())
                offered << f->FieldName();
        }
    } else
        offered = AValidFields;
    if (!fClonableDetailsLoaded) {
        fClonableDetailsLoaded = true;
        LoadClonableDetails();
    }
    if (fClonableDetails)
        for (int i = 0; i < fClonableDetails->Count(); ++i)
            offered << fClonableDetails->Items(i)->DtlName;
    QString result;
    for (const QString& name : offered) {
        if (ATarget && !ATarget->GetDataSet()->FindField(name))
            continue;
        if (!AIgnoredFields.isEmpty() && AIgnoredFields.contains(name))
            continue;
        result += name + QLatin1Char(';');
    }
    return result;
}

TClonableDetail* TDAO::AddClonableDetail(TDAO* ADetail, const QString& ADetailName, const QString& ADetailFields)
{
    if (!fClonableDetails)
        fClonableDetails = std::make_unique<TClonableDetails>();
    return fClonableDetails->Add(ADetail, ADetailName, ADetailFields);
}

TClonableDetail* TClonableDetails::Add(TDAO* ADAO, const QString& AName, const QString& AFields)
{
    auto d = std::make_unique<TClonableDetail>();
    d->DtlDAO = ADAO;
    d->DtlName = AName;
    d->DtlFields = AFields;
    fItems.push_back(std::move(d));
    return fItems.back().get();
}

TClonableDetail* TClonableDetails::Find(const QString& AName) const
{
    for (const auto& d : fItems)
        if (d->DtlName == AName)
            return d.get();
    return nullptr;
}

Variant TDAO::GetRecs(const QString& AFields, TGetRecOptions AOptions, const TGetRecFunc& AAccept, int& ACount)
{
    ACount = 0;
    if (RecCount() < 1)
        return Variant::null();
    QString names = AFields;
    if (names.endsWith(QLatin1Char(';')))
        names.chop(1);
    const QList<Field*> fields = GetDataSet()->GetFieldList(names);
    Variant::Array rows;
    auto collect = [&](int AOrdinal) {
        if (AAccept && !AAccept(this, AOrdinal))
            return;
        if (fields.size() == 1) {
            rows << fields[0]->AsVariant();
            return;
        }
        Variant::Array row;
        for (Field* f : fields) {
            if (f->DataType() != ftDataSet) {
                row << f->AsVariant();
                continue;
            }
            Variant nested = Variant::null();
            TClonableDetail* d = fClonableDetails ? fClonableDetails->Find(f->FieldName()) : nullptr;
            if (!(AOptions & groIgnoreDetailsBit) && d && d->DtlDAO) {
                int n = 0;
                nested = d->DtlDAO->GetRecs(d->DtlFields, groGetAllBit, d->DtlAccept, n);
            }
            row << nested;
        }
        rows << Variant(row);
    };
    if (AOptions & groGetAllBit) {
        ScanGuard scan(GetDataSet(), soFromFirst | soDisableCtrls, true);
        int ordinal = 0;
        while (scan.Scan())
            collect(ordinal++);
    } else
        collect(RecNo());
    ACount = int(rows.size());
    return Variant(rows);
}

void TDAO::SetRecs(int ACount, const QString& AFields, const Variant& AValues)
{
    QString names = AFields;
    if (names.endsWith(QLatin1Char(';')))
        names.chop(1);
    if (AValues.isNull() || ACount == 0 || names.isEmpty())
        return;
    const QList<Field*> fields = GetDataSet()->GetFieldList(names);
    for (int r = 0; r < ACount; ++r) {
        const Variant row = AValues.kind() == Variant::Kind::Array ? AValues.at(r) : AValues;
        const bool wasEditing = IsEditing();
        if (!wasEditing)
            DS_Append();
        // Detail rows belong to a stored master row: they are appended once
        // the master row is posted.
        QList<std::pair<TClonableDetail*, Variant>> details;
        if (row.kind() == Variant::Kind::Array) {
            for (int i = 0; i < fields.size() && i < row.arrayLength(); ++i) {
                Field* f = fields[i];
                if (f->DataType() == ftDataSet) {
                    TClonableDetail* d = fClonableDetails ? fClonableDetails->Find(f->FieldName()) : nullptr;
                    if (d && d->DtlDAO && !row.at(i).isEmptyOrNull())
                        details << std::make_pair(d, row.at(i));
                    continue;
                }
                f->SetAsVariant(row.at(i));
            }
        } else if (!fields.isEmpty())
            fields[0]->SetAsVariant(row);
        Post();
        for (const auto& [d, e] : details) {
            const int n = e.kind() == Variant::Kind::Array ? int(e.arrayLength()) : 1;
            d->DtlDAO->SetRecs(n, d->DtlFields, e);
        }
        if (wasEditing)
            DS_Edit();
    }
}

void TDAO::DuplicateRecord()
{
    const QString fields = GetClonableFields(this, fKeyFieldName, {}, {});
    int count = 0;
    const Variant values = GetRecs(fields, 0, {}, count);
    // The detail rows are the nested rows of the current master row; the new
    // master row must exist (in insert state) before they can be appended.
    DS_Append();
    SetRecs(1, fields, values);
}

// -- Scanning and iterating ------------------------------------------------------------

TBookmark TDAO::BeginScan(TDSScannerOptions AOptions)
{
    return fScanner->Start(AOptions);
}

bool TDAO::Scan()
{
    return fScanner->Scan();
}

void TDAO::EndScan(const TBookmark& ABookmark)
{
    if (!Active())
        return;
    fScanner->Finish(ABookmark);
}

void TDAO::ExecuteIterator(TDAOIterator& AIterator, TDAOIteratorOptions AOptions)
{
    if (!Active())
        return;
    const bool marked = fBookmarks->Count() > 0;
    if (!marked && (AOptions & ioCurrOrMarksBit)) {
        AIterator.IterateRecord(0);
        return;
    }
    const TDSScannerOptions so = soFromFirst | ((AOptions & ioEnableCtrlsBit) ? 0 : soDisableCtrls);
    ScanGuard scan(GetDataSet(), so, true);
    if (marked && (AOptions & (ioCurrOrMarksBit | ioOnlyMarksBit))) {
        const int n = fBookmarks->Count();
        QList<TRowID> ids;
        for (int i = 0; i < n; ++i)
            ids << fBookmarks->Items(i);
        for (int i = 0; i < ids.size(); ++i) {
            fBookmarks->Select(ids[i]);
            AIterator.IterateRecord(i);
        }
        if (AOptions & ioClearMarksBit)
            fBookmarks->Clear();
        return;
    }
    if (AOptions & ioOnlyMarksBit)
        return;
    DataSet* ds = GetDataSet();
    auto* deleter = dynamic_cast<TDeleteRecordIterator*>(&AIterator);
    int ordinal = 0;
    // A deleted row leaves the cursor on its follower: that row is visited
    // next without moving. The last row has no follower: its deletion leaves
    // the cursor on the row before, already visited, so the walk moves on
    // from there (to the end, or to rows still to be fetched).
    while (!ds->Eof() && !ds->IsEmpty()) {
        const int at = ds->RecNo();
        AIterator.IterateRecord(ordinal++);
        if (deleter && deleter->Deleted() && (ds->IsEmpty() || ds->RecNo() >= at))
            continue;
        ds->Next();
    }
}

void TDAO::ExecuteIteratorEx(TDAOIterator& AIterator, TDAOIteratorOptions AOptions)
{
    // Keep the connector alive for the whole bracket, whatever the iteration
    // does to the container.
    const std::shared_ptr<IDAOConnector> connector = fContainer ? fContainer->Connector() : nullptr;
    if (!connector)
        throw TDAOError(QStringLiteral("The data-access container has no database connector"));
    connector->StartTransaction();
    try {
        ExecuteIterator(AIterator, AOptions);
        connector->Commit();
    } catch (...) {
        connector->Rollback();
        throw;
    }
    // Outside the bracket: a committed transaction is never rolled back.
    Refresh();
}

void TDAO::Iterate(const TIterateProc& AIterateProc, TDAOIteratorOptions AOptions)
{
    TDAOIterator it(this);
    it.SetIterateProc(AIterateProc);
    ExecuteIterator(it, AOptions);
}

Variant TDAO::SumRecords(const QStringList& AFields, TDAOIteratorOptions AOptions)
{
    if (!Active())
        return 0;
    TSumRecordIterator it(this);
    return it.Execute(AFields, AOptions);
}

void TDAO::UpdateRows(const QString& AFields, const Variant& AValues, const TIterateFunc& ACanUpdate)
{
    if (!Active())
        return;
    TUpdateRecordIterator it(this);
    it.SetCanIterateFunc(ACanUpdate);
    it.Execute(AFields, AValues, 0);
}

void TDAO::DeleteAll()
{
    ScanGuard scan(GetDataSet(), soFromFirst | soDisableCtrls, false);
    DS_Empty();
}

void TDAO::DeleteAll(const QString& AFilter)
{
    const TBookmark bm = BeginFilter(AFilter);
    try {
        DS_Empty();
    } catch (...) {
        EndFilter(bm);
        throw;
    }
    EndFilter(bm);
}

void TDAO::DeleteAll(TDeleteRecordIterator* AIterator, TDAOIteratorOptions AOpts)
{
    if (AIterator) {
        ExecuteIterator(*AIterator, AOpts);
        return;
    }
    TDeleteRecordIterator it(this);
    ExecuteIterator(it, AOpts);
}

// -- Object binding ----------------------------------------------------------------------

void TDAO::ReadObject(QObject* AObject)
{
    const TRttiObject obj(AObject);
    for (const TRttiProperty& p : TRttiUtil::GetProperties(obj)) {
        if (!p.Meta().isWritable())
            continue;
        auto b = TFieldBinding::Of(AObject->metaObject(), p.Name());
        if (b && (b->Attribs() & fbReadDataBit))
            b->DataToProp(this, AObject, p);
    }
}

void TDAO::WriteObject(QObject* AObject)
{
    const TRttiObject obj(AObject);
    for (const TRttiProperty& p : TRttiUtil::GetProperties(obj)) {
        if (!p.Meta().isReadable())
            continue;
        auto b = TFieldBinding::Of(AObject->metaObject(), p.Name());
        if (b && (b->Attribs() & fbWriteDataBit))
            b->PropToData(p, AObject, this);
    }
}

void TDAO::ReadObjects(QList<QObject*>& AList, TObjectFactory& AFactory)
{
    AList.clear();
    ScanGuard scan(GetDataSet(), soFromFirst | soDisableCtrls, true);
    while (scan.Scan()) {
        QObject* o = AFactory.NewObject();
        AList << o;
        ReadObject(o);
    }
}

void TDAO::WriteObjects(const QList<QObject*>& AList)
{
    DeleteAll();
    for (QObject* o : AList)
        AppendObject(o);
}

// -- Iterator classes --------------------------------------------------------------------

void TDAOIterator::IterateRecord(int AIndex)
{
    if (CanIterate(AIndex) && fIterateProc)
        fIterateProc(AIndex);
}

void TUpdateRecordIterator::Execute(const QString& AFields, const Variant& AValues, TDAOIteratorOptions AOptions)
{
    fFields = AFields;
    fValues = AValues;
    DAO()->ExecuteIterator(*this, AOptions);
}

void TUpdateRecordIterator::IterateRecord(int AIndex)
{
    if (CanIterate(AIndex))
        DAO()->EditRecord(fFields, fValues);
}

void TDeleteRecordIterator::IterateRecord(int AIndex)
{
    fDeleted = false;
    if (AcceptRecord(AIndex)) {
        DAO()->DS_Delete();
        fDeleted = true;
    }
}

Variant TSumRecordIterator::Execute(const QStringList& AFields, TDAOIteratorOptions AOptions)
{
    fFields.clear();
    for (const QString& n : AFields)
        fFields << DAO()->GetDataSet()->FieldByName(n);
    if (fFields.size() == 1)
        fResult = 0;
    else {
        Variant::Array zeros;
        for (int i = 0; i < fFields.size(); ++i)
            zeros << Variant(0.0);
        fResult = Variant(zeros);
    }
    DAO()->ExecuteIterator(*this, AOptions);
    return fResult;
}

void TSumRecordIterator::IterateRecord(int)
{
    if (fFields.size() == 1) {
        fResult = fResult + Variant(fFields[0]->AsFloat());
        return;
    }
    for (int i = 0; i < fFields.size(); ++i)
        fResult.setAt(i, fResult.at(i) + Variant(fFields[i]->AsFloat()));
}

// -- Field binding ------------------------------------------------------------------------

std::unique_ptr<TFieldBinding> TFieldBinding::Of(const QMetaObject* AClass, const QString& APropName)
{
    const QByteArray key = QByteArray(FieldBindingInfo) + APropName.toLatin1();
    // The last declared entry counts, as for the other class-info attributes.
    for (int i = AClass->classInfoCount() - 1; i >= 0; --i) {
        const QMetaClassInfo info = AClass->classInfo(i);
        if (key.compare(info.name(), Qt::CaseInsensitive) != 0)
            continue;
        const QStringList parts = QString::fromUtf8(info.value()).split(QLatin1Char(';'));
        TFieldBindingAttribs attribs = 0;
        for (int p = 1; p < parts.size(); ++p) {
            const QString a = parts[p].trimmed().toLower();
            if (a.contains(QLatin1Char('r')))
                attribs |= fbReadDataBit;
            if (a.contains(QLatin1Char('w')))
                attribs |= fbWriteDataBit;
        }
        if (!attribs)
            attribs = fbReadDataBit | fbWriteDataBit;
        return std::make_unique<TFieldBinding>(parts.value(0).trimmed(), attribs);
    }
    return nullptr;
}

void TFieldBinding::DataToProp(TDAO* ADAO, QObject* AObject, const TRttiProperty& AProp)
{
    Field* f = ADAO->GetFields(fFieldName);
    if (!f)
        return;
    try {
        FieldToProperty(f, AObject, AProp);
    } catch (const std::exception& E) {
        throw Exception(QStringLiteral("Error on convert data of field \"%1\" to object property \"%2\".")
                            .arg(f->FieldName(), AProp.Name())
                        + QLatin1Char('\r') + ExceptionMessage(E));
    }
}

void TFieldBinding::PropToData(const TRttiProperty& AProp, QObject* AObject, TDAO* ADAO)
{
    if (Field* f = ADAO->GetFields(fFieldName))
        PropertyToField(AProp, AObject, f);
}

void TFieldBinding::FieldToProperty(Field* AField, QObject* AObject, const TRttiProperty& AProp)
{
    const TRttiObject obj(AObject);
    if (AProp.Meta().metaType().id() == QMetaType::QVariant) {
        AProp.SetValue(obj, AField->IsNull() ? QVariant::fromValue(nullptr) : AField->AsVariant().toQVariant());
        return;
    }
    QVariant v;
    switch (AField->DataType()) {
    case ftString:
    case ftMemo:
    case ftWideString:
    case ftWideMemo:
        v = AField->AsString();
        break;
    case ftSmallint:
    case ftInteger:
    case ftShortint:
        v = AField->AsInteger();
        break;
    case ftBoolean:
        v = AField->AsBoolean();
        break;
    case ftFloat:
    case ftCurrency:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle:
        v = AField->AsFloat();
        break;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        v = Variant::fromDateTime(AField->AsDateTime()).toQVariant();
        break;
    case ftLargeint:
        v = qlonglong(AField->AsLargeInt());
        break;
    default:
        return;
    }
    if (!v.convert(AProp.Meta().metaType()))
        throw EConvertError(QStringLiteral("Cannot convert to %1").arg(QString::fromLatin1(AProp.Meta().typeName())));
    AProp.SetValue(obj, v);
}

void TFieldBinding::PropertyToField(const TRttiProperty& AProp, QObject* AObject, Field* AField)
{
    const QVariant q = AProp.GetValue(TRttiObject(AObject));
    const Variant v = Variant::fromQVariant(q);
    if (v.isEmptyOrNull() || (v.isString() && v.toString().isEmpty()))
        AField->Clear();
    else
        AField->SetAsVariant(v);
}

} // namespace lorvane::core
