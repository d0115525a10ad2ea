#pragma once

#include <QRect>
#include <QString>

#include <functional>

// Where base forms are placed and under which section of forms.ini they
// keep their settings; the form's own side of both is in TBaseForm.

namespace lorvane::ui {

// The screen and the whole desktop (all screens), for placing forms; the
// work area comes from ScreenWorkArea (form helpers).
struct TScreenGeometry {
    QRect Screen;
    QRect Desktop;
};
using ScreenGeometryProvider = std::function<TScreenGeometry()>;
// The primary screen's geometry and the virtual desktop unless replaced.
TScreenGeometry CurrentScreenGeometry();
// Replaces the provider (tests); an empty function restores the screens.
// Returns the previous one.
ScreenGeometryProvider SetScreenGeometryProvider(ScreenGeometryProvider AProvider);

// The name of the logged-in user, whose section of forms.ini keeps the
// settings of forms stored by user. The data layer installs it; until then
// storing by user raises.
using FormStorageUserProvider = std::function<QString()>;
FormStorageUserProvider SetFormStorageUserProvider(FormStorageUserProvider AProvider);

} // namespace lorvane::ui
