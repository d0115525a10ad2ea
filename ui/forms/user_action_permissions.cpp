#include "ui/forms/user_action_permissions.h"

#include "data/dao_container.h"
#include "data/dao_info.h"
#include "data/sys_user.h"
#include "ui/forms/base_actions.h"

namespace lorvane::ui {

namespace {

bool userMayRun(const TBaseAction& AAction)
{
    const QString& code = AAction.Permission();
    if (code.isEmpty())
        return true;
    core::TDAOContainer* container = core::DAOContainer();
    const core::TSysUser* user = container ? container->User() : nullptr;
    if (!user || !user->IsLogged())
        return core::AllowWithoutLogin();
    if (qobject_cast<const TDAOAction*>(&AAction))
        return (core::TDAOInfoActions::PermissionToActions(code) & core::DAOActionBit(core::daView)) != 0;
    return user->HasPermission(code);
}

} // namespace

void InstallUserActionPermissions()
{
    SetActionPermissionChecker(&userMayRun);
}

} // namespace lorvane::ui
