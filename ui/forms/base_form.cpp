#include "ui/forms/base_form.h"

#include "core/util/app_exec.h"
#include "core/util/dialog_service.h"
#include "core/util/exception.h"
#include "core/util/exception_hook.h"
#include "core/util/rtti_util.h"
#include "ui/controls/drawers.h"
#include "ui/controls/mosaic.h"
#include "ui/forms/base_form_manager.h"
#include "ui/forms/form_helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace lorvane::ui {

using core::TLogger;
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

QPointer<QWidget>& mainFormSlot()
{
    static QPointer<QWidget> form;
    return form;
}

DAOFormQuery& daoFormQuerySlot()
{
    static DAOFormQuery query;
    return query;
}

DAOActionHandler& daoActionHandlerSlot()
{
    static DAOActionHandler handler;
    return handler;
}

IHostWindowList*& hostWindowListSlot()
{
    static IHostWindowList* list = nullptr;
    return list;
}

// The buttons of these names get their standard glyph, in this order.
struct StandardGlyph {
    const char* component;
    const char* glyph;
};
constexpr StandardGlyph standardGlyphs[] = {
    {"btApply", "APPLY"},   {"btDiscard", "DISCARD"}, {"btExecute", "EXECUTE"},
    {"btExit", "EXIT"},     {"btExport", "DOCEXPORT"}, {"btPrint", "PRINTER"},
    {"btSearch", "SEARCH"}, {"btSelect", "SELECT"},   {"btUndo", "UNDO"},
};

constexpr char chEnter = '\r';
constexpr char chEscape = '\x1b';

// The character a key stands for, as the original's character keys; null
// for keys that type nothing (arrows, function keys), for Tab (it moves the
// focus on its own) and for Alt combinations.
QChar keyChar(const QKeyEvent* AEvent)
{
    if (AEvent->modifiers() & Qt::AltModifier)
        return {};
    switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QLatin1Char((AEvent->modifiers() & Qt::ControlModifier) ? '\n' : chEnter);
    case Qt::Key_Escape:
        return QLatin1Char(chEscape);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    const QString text = AEvent->text();
    return text.isEmpty() ? QChar() : text.at(0);
}

// The base form a widget belongs to: the nearest one up its parents, not
// looking past a window of another kind (a message box over a form is not
// the form's).
TBaseForm* baseFormOf(QWidget* AWidget)
{
    for (QWidget* w = AWidget; w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<TBaseForm*>(w))
            return form;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

bool canTakeFocus(const QWidget* AWidget)
{
    return AWidget->isVisible() && AWidget->isEnabled() && AWidget->focusPolicy() != Qt::NoFocus;
}

// Windows' MulDiv: the product over the divisor, halves away from zero.
int mulDiv(int AValue, int AMultiplier, int ADivisor)
{
    return int(std::lround(double(AValue) * AMultiplier / ADivisor));
}

// Keeps a widget filling its parent, as a client-aligned control does.
class ClientAligner : public QObject {
public:
    ClientAligner(QWidget* AWidget, QWidget* AParent)
        : QObject(AWidget)
        , fWidget(AWidget)
    {
        AParent->installEventFilter(this);
        fWidget->setGeometry(AParent->rect());
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Resize && AWatched == fWidget->parentWidget())
            fWidget->setGeometry(static_cast<QWidget*>(AWatched)->rect());
        return false;
    }

private:
    QWidget* fWidget;
};

} // namespace

// ---------------------------------------------------------------------------
// Process-wide settings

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

QWidget* MainForm()
{
    return mainFormSlot().data();
}

void SetMainForm(QWidget* AForm)
{
    mainFormSlot() = AForm;
    // The program runs MDI when its main form is an MDI frame, that is, holds
    // the MDI area its children live in; the core asks through this answer.
    core::TAppExec::SetIsMDIFunction([] {
        const QWidget* mainForm = MainForm();
        return mainForm && mainForm->findChild<QMdiArea*>() != nullptr;
    });
}

QList<QWidget*> MDIChildren()
{
    QList<QWidget*> result;
    QWidget* mainForm = MainForm();
    const QMdiArea* area = mainForm ? mainForm->findChild<QMdiArea*>() : nullptr;
    if (!area)
        return result;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        if (QWidget* form = sub->widget())
            result.append(form);
    return result;
}

void BringMDIChildToFront(QWidget* AForm)
{
    if (!AForm)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(AForm->parentWidget());
    if (!sub) {
        AForm->raise();
        return;
    }
    if (AForm->isHidden())
        AForm->show();
    if (sub->isHidden())
        sub->show();
    if (QMdiArea* area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    sub->raise();
}

DAOFormQuery SetDAOFormQuery(DAOFormQuery AQuery)
{
    std::swap(daoFormQuerySlot(), AQuery);
    return AQuery;
}

DAOActionHandler SetDAOActionHandler(DAOActionHandler AHandler)
{
    std::swap(daoActionHandlerSlot(), AHandler);
    return AHandler;
}

void SetHostWindowList(IHostWindowList* AList)
{
    hostWindowListSlot() = AList;
}

IHostWindowList* HostWindowList()
{
    return hostWindowListSlot();
}

int ControlTag(const QObject* AControl)
{
    return AControl ? AControl->property("Tag").toInt() : 0;
}

void SetControlTag(QObject* AControl, int ATag)
{
    if (AControl)
        AControl->setProperty("Tag", ATag);
}

// ---------------------------------------------------------------------------
// TBaseForm: construction and destruction

TBaseForm::TBaseForm(QWidget* AOwner)
    : QDialog(AOwner)
{
    InitializeNewForm();
    ensureStore();
    fLogEvent = TLogger::GetInstance()->OnLog();
    fLogEvent->AddListener(this);
    qApp->installEventFilter(this);
}

TBaseForm::TBaseForm(QWidget* AOwner, TCreateNew)
    : QDialog(AOwner)
{
    InitializeNewForm();
    // A bare form has no construction left to complete and no position to
    // come back to.
    fDefaultPosition = poDesigned;
    fConstructed = true;
    qApp->installEventFilter(this);
}

TBaseForm::~TBaseForm()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (fLogEvent)
        fLogEvent->RemoveListener(this);
    // The store saves as it goes: a form that never configured its storage
    // erases the section "default" and writes nothing.
    fFormProps.reset();
    if (IHostWindowList* list = HostWindowList()) {
        const int index = list->IndexOfForm(this);
        if (index >= 0)
            list->DeleteForm(index);
    }
    if (TBaseFormManager* manager = TBaseFormManager::Instance())
        manager->DoFormDestroy(this);
}

void TBaseForm::InitializeNewForm()
{
    fKeyPreview = TBaseFormManager::GetInstance()->UseEnterAsTab();
    fPosition = poScreenCenter;
    fKeyEventDisabled = false;
    fKeyEscape = true;
}

void TBaseForm::AfterConstruction()
{
    if (fConstructed)
        return;
    fConstructed = true;
    Loaded();
    DoBeforeGlyphs();
    for (const StandardGlyph& entry : standardGlyphs)
        if (QObject* component = findChild<QObject*>(QLatin1String(entry.component)))
            SetControlGlyph(component, QLatin1String(entry.glyph));
    DoAfterCreate();
    TBaseFormManager::GetInstance()->DoFormCreate(this);
}

void TBaseForm::Loaded()
{
    if (fFormStyle == fsMDIChild && (!MainForm() || !core::TAppExec::IsMDI()))
        fFormStyle = fsNormal;
    fDefaultPosition = fPosition;
    SetTitle(Caption());
}

void TBaseForm::ensureStore()
{
    if (fFormProps)
        return;
    fFormProps = std::make_unique<core::TIniProperties>();
    fFormProps->SetAutoCreateProps(true);
    fFormProps->SetFileName(TBaseFormManager::GetInstance()->IniFileName());
}

// ---------------------------------------------------------------------------
// Properties

void TBaseForm::SetTitle(const QString& AValue)
{
    if (AValue == fTitle)
        return;
    setWindowTitle(AValue);
    fTitle = AValue;
    if (IHostWindowList* list = HostWindowList()) {
        const int index = list->IndexOfForm(this);
        if (index >= 0)
            list->RenameForm(index, AValue);
    }
}

void TBaseForm::SetFormStyle(TFormStyle AValue)
{
    if (AValue == fFormStyle)
        return;
    fFormStyle = AValue;
    styleChanged();
}

void TBaseForm::styleChanged()
{
    IHostWindowList* list = HostWindowList();
    if (!list || fFormStyle != fsMDIChild)
        return;
    const int index = list->IndexOfForm(this);
    if (index >= 0)
        list->SelectForm(index);
    else
        list->AddForm(fTitle, this);
}

QString TBaseForm::DimmerText() const
{
    return fDimmerPanel ? fDimmerPanel->property("Caption").toString() : QString();
}

void TBaseForm::SetDimmerText(const QString& AValue)
{
    if (fDimmerPanel)
        fDimmerPanel->setProperty("Caption", AValue);
}

// ---------------------------------------------------------------------------
// Settings store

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
// Showing and closing

int TBaseForm::ShowModal()
{
    AfterConstruction();
    return core::DialogService().ExecModal(this);
}

bool TBaseForm::Execute()
{
    return ShowModal() == core::mrOk;
}

void TBaseForm::Close()
{
    closeForm(core::mrCancel);
}

void TBaseForm::done(int r)
{
    // Reached from buttons and keys through the event loop.
    core::CallGuarded([&] { closeForm(r); });
}

void TBaseForm::closeForm(int AResult)
{
    if (fClosing) {
        QDialog::done(AResult);
        return;
    }
    TCloseAction action = caHide;
    {
        fClosing = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{fClosing};
        DoClose(action);
    }
    switch (action) {
    case caNone:
        return;
    case caMinimize:
        showMinimized();
        return;
    case caHide:
        QDialog::done(AResult);
        return;
    case caFree: {
        const QPointer<TBaseForm> self(this);
        QDialog::done(AResult);
        if (self)
            deleteLater();
        return;
    }
    }
}

void TBaseForm::DoClose(TCloseAction& Action)
{
    if (fStorageConfig.StoreActive && fFormProps) {
        SaveFormParams();
        TRttiUtil::SaveProps(TRttiObject(this), fStorageConfig.StoreTag, fFormProps.get());
        fFormProps->SaveData();
    }
    if (fFormStyle == fsMDIChild)
        Action = caFree;
    TLogger::GetInstance()->Log(QStringLiteral("Close: ") + Caption(), TRttiObject(this), {QStringLiteral("Name")});
    if (fOnClose)
        fOnClose(this, Action);
}

void TBaseForm::DoShow()
{
    if (fOnShow)
        fOnShow(this);
    TLogger::GetInstance()->Log(QStringLiteral("Show: ") + Caption(), TRttiObject(this), {QStringLiteral("Name")});
    TBaseFormManager::GetInstance()->DoFormShow(this);
}

void TBaseForm::Activate()
{
    if (IHostWindowList* list = HostWindowList()) {
        const int index = list->IndexOfForm(this);
        if (index >= 0)
            list->SelectForm(index);
    }
}

void TBaseForm::setVisible(bool visible)
{
    if (visible && isHidden()) {
        AfterConstruction();
        if (!fPlaced) {
            fPlaced = true;
            placeBy(fPosition);
        }
    }
    QDialog::setVisible(visible);
}

void TBaseForm::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // A window coming back from the task bar is no new show.
    if (!AEvent->spontaneous()) {
        core::CallGuarded([this] { DoShow(); });
        if (fFormStyle == fsMDIChild)
            styleChanged();
    }
}

void TBaseForm::closeEvent(QCloseEvent* AEvent)
{
    if (fClosing) {
        AEvent->accept();
        return;
    }
    const QPointer<TBaseForm> self(this);
    core::CallGuarded([this] { closeForm(core::mrCancel); });
    if (self && isVisible() && !isMinimized())
        AEvent->ignore();
    else
        AEvent->accept();
}

void TBaseForm::changeEvent(QEvent* AEvent)
{
    QDialog::changeEvent(AEvent);
    if (AEvent->type() == QEvent::ActivationChange && isActiveWindow())
        core::CallGuarded([this] { Activate(); });
    else if (AEvent->type() == QEvent::WindowStateChange && fFormStyle == fsMDIChild)
        core::CallGuarded([this] { styleChanged(); });
}

// ---------------------------------------------------------------------------
// Keys

TBaseForm* TBaseForm::SkipNextKeyPress()
{
    fKeyEventDisabled = true;
    return this;
}

bool TBaseForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::KeyPress && AWatched->isWidgetType())
        return previewKey(AWatched, static_cast<QKeyEvent*>(AEvent));
    return false;
}

bool TBaseForm::previewKey(QObject* AWatched, QKeyEvent* AEvent)
{
    auto* target = static_cast<QWidget*>(AWatched);
    if (fSendingReplacement || baseFormOf(target) != this)
        return false;
    // A key the focused control leaves alone climbs to its parents; the form
    // looks at it once, when it reaches the first of them.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == target->window() && target != focus)
        return false;
    if (!fKeyPreview && target != this)
        return false;
    const QChar original = keyChar(AEvent);
    if (original.isNull())
        return false;
    QChar key = original;
    bool failed = false;
    core::CallGuarded([&] {
        try {
            KeyPress(key);
        } catch (...) {
            failed = true;
            throw;
        }
    });
    if (failed || key.isNull())
        return true;
    if (key == original)
        return false;
    // The handler typed another character instead.
    QKeyEvent replacement(QEvent::KeyPress, 0, AEvent->modifiers(), QString(key));
    fSendingReplacement = true;
    QCoreApplication::sendEvent(target, &replacement);
    fSendingReplacement = false;
    return true;
}

void TBaseForm::KeyPress(QChar& Key)
{
    if (fKeyEventDisabled) {
        fKeyEventDisabled = false;
        Key = QChar();
        return;
    }
    if (fOnKeyPress)
        fOnKeyPress(this, Key);
    if (Key == QLatin1Char(chEnter)) {
        if (TBaseFormManager::GetInstance()->UseEnterAsTab() && CanEnterAsTab()) {
            SelectNextControl();
            Key = QChar();
        }
    } else if (Key == QLatin1Char(chEscape)) {
        if (fKeyEscape) {
            Close();
            Key = QChar();
        }
    }
}

void TBaseForm::keyPressEvent(QKeyEvent* AEvent)
{
    // Esc closes a form only through KeyPress, when KeyEscape allows it.
    if (AEvent->key() == Qt::Key_Escape) {
        AEvent->accept();
        return;
    }
    // A base form has no default button: Enter belongs to the focused
    // control (a focused button presses itself), never to a button
    // elsewhere on the form that a dialog would press.
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
        QWidget::keyPressEvent(AEvent);
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

bool TBaseForm::CanEnterAsTab()
{
    QWidget* active = focusWidget();
    if (!active)
        return true;
    if (qobject_cast<QPushButton*>(active))
        return false;
    // A cell editor belongs to its grid.
    for (QWidget* w = active; w && w != this; w = w->parentWidget())
        if (qobject_cast<QTableView*>(w))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Focus

void TBaseForm::FocusFirstControl()
{
    SelectFirstControl(this);
}

void TBaseForm::SelectNextControl()
{
    focusNextPrevChild(true);
}

bool TBaseForm::TryFocusControl(QWidget* ACtrl)
{
    if (!ACtrl || !isVisible() || !canTakeFocus(ACtrl) || !isEnabled())
        return false;
    try {
        ACtrl->setFocus(Qt::OtherFocusReason);
        return ACtrl->hasFocus();
    } catch (...) {
        return false;
    }
}

bool TBaseForm::TryFocusControl(const QList<QWidget*>& ACtrls)
{
    for (QWidget* control : ACtrls)
        if (TryFocusControl(control))
            return true;
    return false;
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
    // Halves go to the even side, as the original's rounding did.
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

void TBaseForm::AddBottomMosaic(QWidget* APanel)
{
    if (!APanel)
        return;
    APanel->setFixedHeight(46);
    auto* mosaic = new TUxHorzMosaic(APanel);
    mosaic->SetLeftSize(10);
    mosaic->SetRightSize(10);
    mosaic->SetTransparent(true);
    // The band's picture is optional: without it the band stays empty.
    const QString band = QStringLiteral("DFI_BOTTOM_ORANGE");
    if (HasImageResource(band))
        mosaic->SetBitmap(LoadImageResource(band));
    new ClientAligner(mosaic, APanel);
    // Painted under the panel's buttons, as a graphic control is.
    mosaic->lower();
    mosaic->show();
}

QWidget* TBaseForm::FindDAOForm(const QMetaObject* ADAOClass)
{
    const DAOFormQuery& query = daoFormQuerySlot();
    if (!query)
        return nullptr;
    for (QWidget* child : MDIChildren()) {
        if (query(child, ADAOClass)) {
            BringMDIChildToFront(child);
            return child;
        }
    }
    return nullptr;
}

QWidget* TBaseForm::FindMDIChild(const QMetaObject* AFormClass)
{
    if (!AFormClass)
        return nullptr;
    for (QWidget* child : MDIChildren()) {
        if (child->metaObject()->inherits(AFormClass)) {
            BringMDIChildToFront(child);
            return child;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Actions

TBaseActions* TBaseForm::ensureActions()
{
    if (!BaseActions)
        BaseActions = new TBaseActions(this);
    return BaseActions;
}

void TBaseForm::setupAction(TBaseAction* AAction, const QString& ACaption, const QString& APermission,
                            int AImageIndex)
{
    AAction->SetCaption(ACaption);
    AAction->setToolTip(ACaption);
    AAction->setStatusTip(ACaption);
    AAction->SetImageIndex(AImageIndex);
    AAction->SetPermission(APermission);
    // Shortcuts of an action work while its form is active.
    addAction(AAction);
}

TBaseAction* TBaseForm::AddShortCut(const QString& ACaption, const QString& AShortCut, TNotifyEvent AEvent,
                                    int AImageIndex)
{
    TBaseAction* action = AddAction(ACaption, QString(), std::move(AEvent), AImageIndex);
    action->SetShortCutText(AShortCut);
    return action;
}

TDialogAction* TBaseForm::AddDialogAction(const QString& ACaption, const QString& APermission,
                                          const TFormClass& AFormClass, int AImageIndex)
{
    auto* action = AddAction<TDialogAction>(
        ACaption, APermission, [this](QObject* ASender) { DialogActionExecute(ASender); }, AImageIndex);
    action->SetFormClass(AFormClass);
    return action;
}

TDAOAction* TBaseForm::AddDAOAction(const QString& ACaption, const QString& ATableCode, const QString& AAliasName,
                                    const QString& APermission)
{
    auto* action = AddAction<TDAOAction>(
        ACaption, APermission, [this](QObject* ASender) { DAOActionExecute(ASender); }, -1);
    action->SetAliasName(AAliasName);
    action->SetTableCode(ATableCode);
    return action;
}

TDAOAction* TBaseForm::AddDAOAction(const QString& ACaption, const QString& ATableCode, const QString& APermission)
{
    return AddDAOAction(ACaption, ATableCode, ATableCode, APermission);
}

TDAOAction* TBaseForm::AddDAOAction(const QString& ACaption, const QString& ATableCode)
{
    return AddDAOAction(ACaption, ATableCode, ATableCode, ATableCode);
}

void TBaseForm::SetActionTextLayout(TActionTextLayout AValue)
{
    if (AValue == fActionTextLayout)
        return;
    fActionTextLayout = AValue;
    if (BaseActions)
        for (TBaseAction* action : BaseActions->AllActions())
            action->UpdateText();
}

void TBaseForm::AuthorizeAction(TBaseAction* Action, bool& Allowed)
{
    Allowed = true;
}

void TBaseForm::LogEvent(const QString& AMsg, const core::StringList* AParams)
{
}

void TBaseForm::DialogActionExecute(QObject* Sender)
{
    auto* action = qobject_cast<TDialogAction*>(Sender);
    if (!action || action->FormClass().IsNull())
        return;
    const TFormClass formClass = action->FormClass();
    if (FindMDIChild(formClass.MetaObject))
        return;
    ShowFormClass([formClass] { return formClass.Create(nullptr); });
}

void TBaseForm::DAOActionExecute(QObject* Sender)
{
    auto* action = qobject_cast<TDAOAction*>(Sender);
    if (!action)
        return;
    if (const DAOActionHandler& handler = daoActionHandlerSlot()) {
        handler(this, action);
        return;
    }
    throw core::Exception(
        QStringLiteral("Nenhuma classe de acesso a dados registrada para \"%1\".").arg(action->AliasName()));
}

// ---------------------------------------------------------------------------
// A control shown modally

int ShowControlModal(const QString& ACaption, QWidget* AControl, const TModalButtons& AButtons)
{
    if (!AControl)
        return core::mrNone;
    auto dialog = std::make_unique<TBaseForm>(nullptr, TBaseForm::CreateNew);
    const bool wasVisible = !AControl->isHidden();
    const QPointer<QWidget> oldParent = AControl->parentWidget();
    const QRect oldBounds = AControl->geometry();
    const QPointer<QWidget> control(AControl);

    // Qt hides a widget that changes parents, so the parent goes back first,
    // then the bounds and the visibility.
    const auto restore = [&] {
        if (!control)
            return;
        control->setParent(oldParent);
        control->setGeometry(oldBounds);
        control->setVisible(wasVisible);
    };

    int result = core::mrNone;
    try {
        dialog->setWindowTitle(ACaption);
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        dialog->setFont(AControl->font());
        dialog->SetPosition(poScreenCenter);
        const int width = oldBounds.width();
        const int height = oldBounds.height();
        int clientHeight = height;
        AControl->setParent(dialog.get());
        AControl->setGeometry(0, 0, width, height);
        AControl->setVisible(true);
        if (!AButtons.isEmpty()) {
            auto* panel = new QFrame(dialog.get());
            panel->setFrameShape(QFrame::NoFrame);
            panel->setGeometry(0, height, width, 46);
            clientHeight += 42;
            const int count = int(AButtons.size());
            for (int i = 0; i < count; ++i) {
                const bool ok = AButtons.at(i) == mbOk;
                auto* button = new QPushButton(ok ? QStringLiteral("Ok") : QStringLiteral("Cancelar"), panel);
                button->setObjectName(ok ? QStringLiteral("btOk") : QStringLiteral("btCancel"));
                button->setGeometry(panel->width() - (count - i) * 106, 6, 100, panel->height() - 12);
                button->setAutoDefault(false);
                const int modalResult = ok ? core::mrOk : core::mrCancel;
                TBaseForm* form = dialog.get();
                QObject::connect(button, &QPushButton::clicked, form, [form, modalResult] { form->done(modalResult); });
                SetControlGlyph(button, ok ? QStringLiteral("APPLY") : QStringLiteral("DISCARD"));
            }
            dialog->AddBottomMosaic(panel);
        }
        dialog->resize(width, clientHeight);
        result = dialog->ShowModal();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return result;
}

} // namespace lorvane::ui
