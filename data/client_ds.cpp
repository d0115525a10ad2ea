#include "data/client_ds.h"

#include "data/client_dao.h"
#include "data/client_dao_connector.h"
#include "data/dataset_routines.h"
#include "data/field_classes.h"

namespace lorvane::core {

namespace {

// Client datasets of client DAOs find their provider by name through the
// DAO's connector each time, so a provider that was withdrawn is reported
// instead of being used.
void installResolver()
{
    static const bool installed = [] {
        ClientDataSet::SetProviderResolver([](ClientDataSet* ADataSet, const QString& AName) -> DataProvider* {
            auto* ds = qobject_cast<TClientDS*>(ADataSet);
            if (!ds || !ds->DAO())
                return nullptr;
            IClientDAOConnector* connector = ds->DAO()->Connector();
            DataProvider* provider = connector ? connector->FindProvider(AName) : nullptr;
            if (!provider)
                throw EDatabaseError(QStringLiteral("Provider not exported: %1").arg(AName));
            return provider;
        });
        return true;
    }();
    (void)installed;
}

} // namespace

TClientDS::TClientDS(QObject* AOwner)
    : ClientDataSet(AOwner)
{
    installResolver();
    applyPacketRule();
    BeforeApplyUpdates = [this](ClientDataSet*, DataPacket& ADelta) {
        if (OnApplyUpdates)
            OnApplyUpdates(this, ADelta);
    };
}

TClientDS::~TClientDS() = default;

TClientDS* TClientDS::CreateByDelta(QObject* AOwner, const DataPacket& ADelta)
{
    auto* ds = new TClientDS(AOwner);
    ds->SetData(ADelta);
    return ds;
}

TClientDAO* TClientDS::DAO() const
{
    return fDAO.data();
}

void TClientDS::SetDAO(TClientDAO* ADAO)
{
    fDAO = ADAO;
}

void TClientDS::SetPacketSize(int AValue)
{
    fPacketSize = AValue;
    applyPacketRule();
}

void TClientDS::SetAggregatesActive(bool AValue)
{
    if (AValue == AggregatesActive())
        return;
    ClientDataSet::SetAggregatesActive(AValue);
    applyPacketRule();
    // Aggregates are computed over every row.
    if (AValue && Active())
        FetchAll();
}

void TClientDS::applyPacketRule()
{
    SetPacketRecords(AggregatesActive() ? -1 : fPacketSize);
}

void TClientDS::SetFiltered(bool AValue)
{
    if (AValue != Filtered())
        ClientDataSet::SetFiltered(AValue);
}

FieldDef& TClientDS::AddFieldDef(const QString& AName, TFieldType AType, int ASize)
{
    return GetFieldDefs().Add(AName, AType, ASize);
}

FieldDef& TClientDS::AddFieldDef(Field* ASrc)
{
    FieldDef& def = AddFieldDef(ASrc->FieldName(), ASrc->DataType(), ASrc->Size());
    ASrc->setObjectName(def.Name());
    return def;
}

Field* TClientDS::AddDataField(const QString& AName, const QString& ALabel, TFieldType AType, int ASize)
{
    Field* f = NewDataField(this, AName, AType, ASize);
    f->SetDisplayLabel(ALabel);
    AddFieldDef(f);
    return f;
}

Field* TClientDS::AddCalcField(const QString& AName, const QString& ALabel, TFieldType AType, int ASize,
                               bool AInternal)
{
    Field* f = NewCalcField(this, AName, AType, AInternal, ASize);
    f->SetDisplayLabel(ALabel);
    AddFieldDef(f).SetInternalCalcField(AInternal);
    return f;
}

AggregateField* TClientDS::AddAggrField(const QString& AName, const QString& ALabel, const QString& AExpr,
                                       TFieldType AType)
{
    AggregateField* f = NewAggregateField(this, AName, AExpr, AType);
    f->SetDisplayLabel(ALabel);
    return f;
}

int TClientDS::AddTypedField(const QString& AFieldName, FieldClass AFieldClass)
{
    fTypedFields.append(std::make_pair(AFieldName, AFieldClass));
    return int(fTypedFields.size()) - 1;
}

int TClientDS::AddBoolField(const QString& AFieldName)
{
    return AddTypedField(AFieldName, &CreateFieldOf<TCustomBoolField>);
}

int TClientDS::AddEnumField(const QString& AFieldName)
{
    return AddTypedField(AFieldName, &CreateFieldOf<TCustomEnumField>);
}

FieldClass TClientDS::CreateFieldClass(const FieldDef& ADef) const
{
    for (const auto& [name, cls] : fTypedFields)
        if (cls && name.compare(ADef.Name(), Qt::CaseInsensitive) == 0)
            return cls;
    return ClientDataSet::CreateFieldClass(ADef);
}

void TClientDS::Resume(const QString& AGrpFields, const QString& ASumFields, lorvane::core::DataSet* ASrc,
                       bool ARecreate, const std::function<bool(int AIndex)>& ACanSum)
{
    if (!ASrc)
        return;
    const QList<Field*> srcGroups = AGrpFields.isEmpty() ? QList<Field*>() : ASrc->GetFieldList(AGrpFields);
    const QList<Field*> srcSums = ASumFields.isEmpty() ? QList<Field*>() : ASrc->GetFieldList(ASumFields);
    if (ARecreate) {
        Close();
        GetFieldDefs().Clear();
        DestroyFields();
        for (Field* src : srcGroups + srcSums) {
            Field* f = AddDataField(src->FieldName(), src->DisplayLabel(), src->DataType(), src->Size());
            CopyFieldFormat(f, src);
        }
        CreateDataSet();
    }
    if (!Active())
        Open();
    EmptyDataSet();
    QList<std::pair<Field*, Field*>> sums;
    for (Field* src : srcSums)
        sums.append(std::make_pair(FieldByName(src->FieldName()), src));
    const QList<Field*> groups = AGrpFields.isEmpty() ? QList<Field*>() : GetFieldList(AGrpFields);
    ASrc->First();
    for (int n = 1; !ASrc->Eof(); ++n) {
        if (ACanSum && !ACanSum(n))
            break;
        if (!groups.isEmpty()) {
            const Variant key = ASrc->FieldValues(AGrpFields);
            if (Locate(AGrpFields, key)) {
                Edit();
            } else {
                Append();
                for (int i = 0; i < groups.size(); ++i)
                    groups[i]->SetValue(srcGroups[i]->Value());
            }
        } else {
            Append();
        }
        for (const auto& [own, src] : sums)
            own->SetAsFloat((own->IsNull() ? 0.0 : own->AsFloat()) + (src->IsNull() ? 0.0 : src->AsFloat()));
        Post();
        ASrc->Next();
    }
}

bool TClientDS::IsProviderLost(const Exception& AError)
{
    return AError.message().toLower().contains(QLatin1String("provider not exported"));
}

void TClientDS::providerFailed(const Exception& AError)
{
    if (IsProviderLost(AError) && fDAO)
        fDAO->ProviderLost();
}

void TClientDS::InternalOpen()
{
    if (!GetDataSetField() && !Store() && !ProviderName().isEmpty()) {
        try {
            if (auto* source = dynamic_cast<IPacketSource*>(ResolveProvider()))
                source->RestartFetch();
            // The total belongs to one read.
            SetOptionalParam(QStringLiteral("VInt"), Variant());
            ClientDataSet::InternalOpen();
        } catch (const Exception& e) {
            providerFailed(e);
            throw;
        }
        return;
    }
    ClientDataSet::InternalOpen();
}

void TClientDS::FetchRemaining()
{
    try {
        ClientDataSet::FetchRemaining();
    } catch (const Exception& e) {
        providerFailed(e);
        throw;
    }
}

void TClientDS::InternalRefresh()
{
    if (GetDataSetField() || ProviderName().isEmpty() || !FileName().isEmpty()) {
        ClientDataSet::InternalRefresh();
        return;
    }
    if (ChangeCount() > 0)
        throw EDatabaseError(QStringLiteral("Aplique as alterações pendentes antes de atualizar os dados"));
    try {
        if (auto* source = dynamic_cast<IPacketSource*>(ResolveProvider()))
            source->RestartFetch();
        SetOptionalParam(QStringLiteral("VInt"), Variant());
        RefetchRecords();
    } catch (const Exception& e) {
        providerFailed(e);
        throw;
    }
}

void TClientDS::DoBeforeScroll()
{
    // The cursor leaving the last row fetched so far asks for the next
    // packet; a read of every row (Next until Eof) thus sees them all.
    if (!fFetching && !GetDataSetField() && State() == dsBrowse && PacketRecords() > 0) {
        const int count = RecordCount();
        if (count > 0 && RecNo() >= count) {
            fFetching = true;
            try {
                GetNextPacket();
            } catch (const Exception& e) {
                fFetching = false;
                providerFailed(e);
                throw;
            }
            fFetching = false;
        }
    }
    ClientDataSet::DoBeforeScroll();
}

} // namespace lorvane::core
