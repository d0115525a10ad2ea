#include "core/data/client_ds.h"

#include "core/data/client_dao.h"
#include "core/data/client_dao_connector.h"
#include "core/data/dataset_routines.h"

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
