#pragma once

namespace lorvane::ui {

// Makes every action ask the logged-in user of the process-wide data-access
// container before it runs (through SetActionPermissionChecker). An action
// without a permission code runs. A data action (TDAOAction) needs the view
// right its table gives the user, as the data layer works it out; any other
// action needs the "A" letter of its code's permission line. While nobody is
// logged in, an action with a code runs only when the host allowed work
// without login (core::SetAllowWithoutLogin).
//
// Hosts with users call it at start-up; the portal tool has no users and
// never installs it, so its actions keep running unchecked.
void InstallUserActionPermissions();

} // namespace lorvane::ui
