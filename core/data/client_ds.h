#pragma once

#include "core/data/client_data_set.h"

#include <QPointer>

#include <functional>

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

    // Called with the delta before it is written; what it changes is written.
    std::function<void(TClientDS* ASender, DataPacket& ADelta)> OnApplyUpdates;

    // Whether an error says the provider is no longer published.
    static bool IsProviderLost(const Exception& AError);

protected:
    void InternalOpen() override;
    void DoBeforeScroll() override;

private:
    void applyPacketRule();
    void providerFailed(const Exception& AError);

    int fPacketSize = DefaultPacketSize;
    bool fFetching = false;
    QPointer<TClientDAO> fDAO;
};

} // namespace lorvane::core
