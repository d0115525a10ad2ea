#pragma once

#include "data/client_dao.h"

namespace lorvane::core {

class TDAOContainer;

// The audit log as its viewer lists it: every entry of SYS_LOG with the
// name of the user who made it, newest first. A client DAO whose default
// statement is that join; the viewer narrows it to one row of one table.
class TDAOSysLog : public TClientDAO {
    Q_OBJECT
public:
    explicit TDAOSysLog(QObject* AOwner = nullptr);

    // The default statement of every audit-log DAO.
    static const QString& DefaultSQL();
};

// The name the audit-log DAO class is registered under in a container.
inline constexpr const char* SysLogDAOAlias = "TDAOSysLog";
// Makes the class findable by that name in the container's registry.
void RegisterSysLogDAO(TDAOContainer& AContainer);

} // namespace lorvane::core
