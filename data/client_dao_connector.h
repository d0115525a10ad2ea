#pragma once

#include "data/dao_container.h"

#include <QString>

#include <cstdint>

namespace lorvane::core {

class DataProvider;

// What a client DAO asks of its connector beyond IDAOConnector: one data
// provider per DAO, published under a name. A client dataset finds its
// provider by that name every time it needs it, so a withdrawn provider is
// noticed ("provider not exported") instead of being used after it is gone.
class IClientDAOConnector : public IDAOConnector {
public:
    // Flag bit 0 of a provider: the rows come without nested detail rows.
    static constexpr uint16_t pfNoDetails = 0x0001;

    // The name of the provider of a table code: AProviderName itself when
    // that provider is still published, else a new one's.
    virtual QString GetProviderName(const QString& ATableCode, const QString& AProviderName, uint16_t AFlags) = 0;
    virtual void ReleaseProvider(const QString& AProviderName) = 0;
    virtual void OpenProvider(const QString& AProviderName, uint16_t AFlags) = 0;
    // A filter (SQL condition written by the host) for the nested rows that
    // a provider publishes for one of its details.
    virtual void SetDetailFilter(const QString& ADetailProviderName, const QString& AFilter) = 0;
    // The published provider of that name, or null.
    virtual DataProvider* FindProvider(const QString& AProviderName) = 0;
};

// A provider that reads its rows through a cursor kept open between packets:
// told when a dataset starts reading from the first row again.
class IPacketSource {
public:
    virtual ~IPacketSource() = default;
    virtual void RestartFetch() = 0;
    // The number of rows the current read selects, counted on request
    // (rows still to come included); -1 when no read is open.
    virtual int TotalRows() = 0;
};

} // namespace lorvane::core
