#include "ui/forms/base_form_settings.h"

#include "core/util/exception.h"
#include "core/util/rtti_util.h"
#include "ui/forms/base_form.h"
#include "ui/forms/base_form_manager.h"
#include "ui/forms/form_helpers.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

// The base form's settings store over forms.ini, and where the form is
// placed and how it is sized.

namespace lorvane::ui {

using core::TRttiObject;
using core::TRttiUtil;

namespace {

ScreenGeometryProvider& screenProviderSlot()
{
    static ScreenGeometryProvider provider;
    return provider;
}

FormStorageUserProvider& userProviderSlot()
{
    static FormStorageUserProvider provider;
    return provider;
}

// The product over the divisor in one step (no rounding in between),
// halves away from zero.
int mulDiv(int AValue, int AMultiplier, int ADivisor)
{
    return int(std::lround(double(AValue) * AMultiplier / ADivisor));
}

} // namespace

TScreenGeometry CurrentScreenGeometry()
{
    if (const ScreenGeometryProvider& provider = screenProviderSlot())
        return provider();
    TScreenGeometry result;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        result.Screen = screen->geometry();
        result.Desktop = screen->virtualGeometry();
    }
    return result;
}

ScreenGeometryProvider SetScreenGeometryProvider(ScreenGeometryProvider AProvider)
{
    std::swap(screenProviderSlot(), AProvider);
    return AProvider;
}

FormStorageUserProvider SetFormStorageUserProvider(FormStorageUserProvider AProvider)
{
    std::swap(userProviderSlot(), AProvider);
    return AProvider;
}

// ---------------------------------------------------------------------------
// TBaseForm: settings store

void TBaseForm::ensureStore()
{
    if (fFormProps)
        return;
    fFormProps = std::make_unique<core::TIniProperties>();
    fFormProps->SetAutoCreateProps(true);
    fFormProps->SetFileName(TBaseFormManager::GetInstance()->IniFileName());
}

void TBaseForm::ConfigFormStorage(bool AByUser, const QString& ATag)
{
    ensureStore();
    fStorageConfig.StoreActive = true;
    fStorageConfig.StoreByUser = AByUser;
    fStorageConfig.StoreTag = ATag;
    QString section = QStringLiteral("ALL_USERS");
    if (AByUser) {
        const FormStorageUserProvider& provider = userProviderSlot();
        if (!provider)
            throw core::Exception(QStringLiteral("No logged-in user to keep the form settings under"));
        section = provider();
    }
    fFormProps->SetSection(section);
    TRttiUtil::LoadProps(TRttiObject(this), ATag, fFormProps.get());
    LoadFormParams();
}

core::TProperty* TBaseForm::GetFormParams(const QString& AParamName)
{
    ensureStore();
    return fFormProps->Items(fStorageConfig.StoreTag + QLatin1Char('.') + AParamName);
}

// ---------------------------------------------------------------------------
// Placement and layout helpers

void TBaseForm::placeBy(TPosition APosition)
{
    if (!isWindow())
        return;
    const QRect frame = frameGeometry();
    const QRect desktop = CurrentScreenGeometry().Desktop;
    int left = 0;
    int top = 0;
    switch (APosition) {
    case poScreenCenter: {
        // Counted from the screen's origin, whatever the work area's own.
        const QRect area = ScreenWorkArea();
        left = (area.width() - frame.width()) / 2;
        top = (area.height() - frame.height()) / 2;
        break;
    }
    case poDesktopCenter:
        left = desktop.width() / 2 + desktop.left() - frame.width() / 2;
        top = desktop.height() / 2 + desktop.top() - frame.height() / 2;
        break;
    default:
        return;
    }
    move(std::max(left, desktop.left()), std::max(top, desktop.top()));
}

void TBaseForm::ResetPosition()
{
    placeBy(fDefaultPosition);
}

QList<QWidget*> TBaseForm::GetChildList(QWidget* AParent, int ATag) const
{
    const QWidget* parent = AParent ? AParent : this;
    QList<QWidget*> result;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && (ATag == -1 || ControlTag(child) == ATag))
            result.append(child);
    return result;
}

void TBaseForm::SetChildProperty(const QList<QObject*>& AObjs, const QString& APropName,
                                 const core::Variant& APropValue)
{
    QList<TRttiObject> objects;
    for (QObject* object : AObjs)
        if (object)
            objects.append(TRttiObject(object));
    TRttiUtil::SetPropValues(objects, APropName, APropValue);
}

void TBaseForm::SetChildProperty(const QString& APropName, const core::Variant& APropValue, QWidget* AParent,
                                 int ATag)
{
    QList<QObject*> objects;
    for (QWidget* child : GetChildList(AParent, ATag))
        objects.append(child);
    SetChildProperty(objects, APropName, APropValue);
}

void TBaseForm::MoveChildCtrls(const QRect& AArea, int ADeltaX, int ADeltaY)
{
    for (QWidget* child : GetChildList(nullptr, -1))
        if (AArea.contains(child->geometry()))
            child->move(child->x() + ADeltaX, child->y() + ADeltaY);
}

void TBaseForm::ToggleVisibility(QWidget* AControl, TInflateKind InflateKind, bool IsVisible, int AIndent,
                                 QWidget* AParent)
{
    if (!AControl || AControl->isHidden() != IsVisible)
        return;
    const int dW = (InflateKind == ikWidth || InflateKind == ikBoth) ? AIndent + AControl->width() : 0;
    const int dH = (InflateKind == ikHeight || InflateKind == ikBoth) ? AIndent + AControl->height() : 0;
    AControl->setVisible(IsVisible);
    const int sign = IsVisible ? 1 : -1;
    for (QWidget* w = AParent ? AParent : this; w; w = w->parentWidget()) {
        w->resize(w->width() + sign * dW, w->height() + sign * dH);
        if (w->isWindow())
            break;
    }
    if (fFormStyle == fsNormal && isVisible())
        ResetPosition();
}

void TBaseForm::ScaleBySize(int ADefWidth, int ADefHeight)
{
    const QRect screen = CurrentScreenGeometry().Screen;
    if (ADefWidth <= 0 || ADefHeight <= 0 || (screen.width() == ADefWidth && screen.height() == ADefHeight))
        return;
    // Halves go to the even side, so a design size exactly between two
    // scales takes the even one.
    const int multiplier = 100 + int(std::nearbyint(double(screen.width() - ADefWidth) / ADefWidth * 100));
    const int divisor = 100 + int(std::nearbyint(double(screen.height() - ADefHeight) / ADefHeight * 100));
    if (multiplier != divisor && divisor != 0) {
        const auto scaleFont = [&](QWidget* w) {
            QFont font = w->font();
            if (font.pixelSize() > 0)
                font.setPixelSize(std::max(1, mulDiv(font.pixelSize(), multiplier, divisor)));
            else if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * multiplier / divisor);
            w->setFont(font);
        };
        for (QWidget* child : findChildren<QWidget*>()) {
            if (child->isWindow())
                continue;
            const QRect g = child->geometry();
            child->setGeometry(mulDiv(g.x(), multiplier, divisor), mulDiv(g.y(), multiplier, divisor),
                               mulDiv(g.width(), multiplier, divisor), mulDiv(g.height(), multiplier, divisor));
            if (child->testAttribute(Qt::WA_SetFont))
                scaleFont(child);
        }
        scaleFont(this);
        resize(mulDiv(width(), multiplier, divisor), mulDiv(height(), multiplier, divisor));
    }
    const QRect frame = frameGeometry();
    move((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2);
}

void TBaseForm::AdjustToScreen(double AWRatio, double AHRatio, const QList<QWidget*>& AAnchored)
{
    ResizeForm(this, AAnchored, AHRatio, AWRatio);
}

} // namespace lorvane::ui
