#include "ui/forms/base_form.h"

#include "core/util/app_exec.h"
#include "core/util/dialog_service.h"
#include "core/util/exception.h"
#include "core/util/exception_hook.h"
#include "core/util/rtti_util.h"
#include "ui/forms/base_form_manager.h"
#include "ui/forms/form_helpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>

namespace lorvane::ui {

using core::TLogger;
using core::TRttiObject;
using core::TRttiUtil;

namespace {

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

} // namespace

// ---------------------------------------------------------------------------
// Process-wide settings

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
    SetStandardGlyphs(this);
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
        // An MDI child lives in a window of the MDI area: hiding the form
        // alone would leave that window standing empty.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->hide();
        return;
    case caFree: {
        const QPointer<TBaseForm> self(this);
        QDialog::done(AResult);
        if (!self)
            return;
        deleteLater();
        // The MDI area's window goes with the form (it owns it).
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->hide();
            sub->deleteLater();
        }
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

} // namespace lorvane::ui
