#include "data/dao_sys_log.h"

#include "data/dao_container.h"
#include "data/sql.h"

namespace lorvane::core {

TDAOSysLog::TDAOSysLog(QObject* AOwner) : TClientDAO(AOwner)
{
    SQL().SetDefaultText(DefaultSQL());
    SQL().Reset();
}

const QString& TDAOSysLog::DefaultSQL()
{
    static const QString text = QStringLiteral(
        "SELECT SYS_LOG.*, SYS_USERS.USER_NAME FROM SYS_LOG LEFT JOIN SYS_USERS ON (SYS_USERS.USER_ID = "
        "SYS_LOG.LOG_USER) ORDER BY SYS_LOG.LOG_DATE DESC, SYS_LOG.LOG_LOCAL, SYS_USERS.USER_NAME");
    return text;
}

void RegisterSysLogDAO(TDAOContainer& AContainer)
{
    AContainer.RegisterDAOClass(QString::fromLatin1(SysLogDAOAlias), TDAOClass::Of<TDAOSysLog>());
}

} // namespace lorvane::core
