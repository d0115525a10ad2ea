#pragma once

#include "data/client_data_set.h"
#include "data/typed_fields.h"

#include <QPointer>

#include <functional>
#include <utility>

namespace lorvane::core {

class TClientDAO;

// The client dataset of a client DAO: rows come from its provider in
// packets of PacketSize (all at once while aggregates are active), further
// packets as the cursor reaches the last row fetched so far. It knows the
// DAO that created it, so a provider that went away is renewed by that DAO.
class TClientDS : public ClientDataSet {
    Q_OBJECT
public:
    static constexpr int DefaultPacketSize = 100;

    explicit TClientDS(QObject* AOwner = nullptr);
    ~TClientDS() override;
    // A dataset holding a delta's rows, open.
    static TClientDS* CreateByDelta(QObject* AOwner, const DataPacket& ADelta);

    int PacketSize() const { return fPacketSize; }
    void SetPacketSize(int AValue);
    void SetAggregatesActive(bool AValue) override;
    void SetFiltered(bool AValue) override;

    TClientDAO* DAO() const;
    void SetDAO(TClientDAO* ADAO);

    // New fields with their definitions.
    FieldDef& AddFieldDef(const QString& AName, TFieldType AType, int ASize);
    FieldDef& AddFieldDef(Field* ASrc);
    Field* AddDataField(const QString& AName, const QString& ALabel, TFieldType AType, int ASize);
    Field* AddCalcField(const QString& AName, const QString& ALabel, TFieldType AType, int ASize, bool AInternal);
    // A value over every row (SUM, COUNT, AVG, MIN or MAX of a field, e.g.
    // "SUM(ITEM_PRICE)"), kept current as rows change while AggregatesActive.
    AggregateField* AddAggrField(const QString& AName, const QString& ALabel, const QString& AExpr, TFieldType AType);

    // The class the field of that name is created with (names compared
    // without regard to case); answers the entry's position.
    int AddTypedField(const QString& AFieldName, FieldClass AFieldClass);
    int AddBoolField(const QString& AFieldName);
    int AddEnumField(const QString& AFieldName);
    FieldClass CreateFieldClass(const FieldDef& ADef) const override;

    // Fills this dataset with a summary of ASrc: one row per distinct value
    // of AGrpFields (or one row per source row without them), ASumFields
    // added up as floats. ARecreate first makes this dataset's fields from
    // the source's; ACanSum, when given, refusing the n-th source row (from
    // 1) stops the reading.
    void Resume(const QString& AGrpFields, const QString& ASumFields, lorvane::core::DataSet* ASrc, bool ARecreate,
                const std::function<bool(int AIndex)>& ACanSum = {});

    // Called with the delta before it is written; what it changes is written.
    std::function<void(TClientDS* ASender, DataPacket& ADelta)> OnApplyUpdates;

    // Whether an error says the provider is no longer published.
    static bool IsProviderLost(const Exception& AError);

protected:
    void InternalOpen() override;
    void InternalRefresh() override;
    void DoBeforeScroll() override;
    void FetchRemaining() override;

private:
    void applyPacketRule();
    void providerFailed(const Exception& AError);

    int fPacketSize = DefaultPacketSize;
    bool fFetching = false;
    QPointer<TClientDAO> fDAO;
    QList<std::pair<QString, FieldClass>> fTypedFields;
};

} // namespace lorvane::core
