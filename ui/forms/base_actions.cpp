#include "ui/forms/base_actions.h"

#include "core/util/exception_hook.h"
#include "core/util/logger.h"
#include "ui/forms/base_form.h"

#include <QKeySequence>

namespace lorvane::ui {

namespace {

TActionPermissionChecker& permissionChecker()
{
    static TActionPermissionChecker checker;
    return checker;
}

} // namespace

QString BuildActionText(const QString& ACaption, const QString& AShortCutText, TActionTextLayout ALayout)
{
    if (ACaption.isEmpty())
        return {};
    if (AShortCutText.isEmpty())
        return ACaption;
    switch (ALayout) {
    case tlSingleLine:
        return ACaption + QStringLiteral(" - ") + AShortCutText;
    case tlWrapped:
        return ACaption + QStringLiteral("\r\n(") + AShortCutText + QLatin1Char(')');
    case tlHideShortCut:
        break;
    }
    return ACaption;
}

TActionPermissionChecker SetActionPermissionChecker(TActionPermissionChecker AChecker)
{
    TActionPermissionChecker previous = std::move(permissionChecker());
    permissionChecker() = std::move(AChecker);
    return previous;
}

// ---------------------------------------------------------------------------
// TBaseActionEvents

TBaseActionEvents::TBaseActionEvents(QObject* AOwner)
    : TEvent(AOwner)
{
}

bool TBaseActionEvents::DoAuthorize(TBaseAction* ASender)
{
    // The user's rights come before anybody is asked, so a listener never
    // prompts for a command the user may not run anyway.
    if (const TActionPermissionChecker& checker = permissionChecker(); checker && ASender && !checker(*ASender))
        return false;
    bool allowed = true;
    ForEachListener<IBaseActionEventListener>([&](IBaseActionEventListener* listener) {
        if (allowed)
            listener->AuthorizeAction(ASender, allowed);
    });
    return allowed;
}

// ---------------------------------------------------------------------------
// TBaseAction

TBaseAction::TBaseAction(QObject* AOwner)
    : QAction(AOwner)
    , fEvents(new TBaseActionEvents(this))
{
    connect(this, &QAction::triggered, this, &TBaseAction::triggeredByUser);
}

TBaseAction::~TBaseAction()
{
    if (fActionList)
        fActionList->Remove(this);
}

void TBaseAction::SetCaption(const QString& AValue)
{
    fCaption = AValue;
    UpdateText();
}

QString TBaseAction::ShortCutText() const
{
    return shortcut().toString(QKeySequence::PortableText);
}

void TBaseAction::SetShortCutText(const QString& AValue)
{
    setShortcut(QKeySequence::fromString(AValue, QKeySequence::PortableText));
    UpdateText();
}

void TBaseAction::UpdateText()
{
    TActionTextLayout layout = tlWrapped;
    if (const auto* form = dynamic_cast<const TBaseForm*>(parent()))
        layout = form->ActionTextLayout();
    setText(BuildActionText(fCaption, ShortCutText(), layout));
}

void TBaseAction::triggeredByUser()
{
    // A click or a shortcut comes from the event loop, which no exception may
    // cross.
    core::CallGuarded([this] { Execute(); });
}

bool TBaseAction::DoExecute()
{
    if (!isEnabled())
        return false;
    if (fActionList && fActionList->fOnExecute) {
        bool handled = false;
        fActionList->fOnExecute(this, handled);
        if (handled)
            return true;
    }
    if (!fOnExecute)
        return false;
    fOnExecute(this);
    return true;
}

bool TBaseAction::Execute()
{
    const QPointer<TBaseActions> list = fActionList;
    if (!list || !list->Enabled())
        return false;
    if (!fEvents->DoAuthorize(this))
        return false;
    if (list->fBeforeAction)
        list->fBeforeAction(list, this);
    const QPointer<TBaseAction> self(this);
    if (!DoExecute())
        return false;
    // A handler may close the form and, with it, the action and its list.
    if (list && list->fAfterAction && self)
        list->fAfterAction(list, this);
    if (self)
        core::TLogger::GetInstance()->Log(QStringLiteral("Ação"), core::TRttiObject(this),
                                          {QStringLiteral("Caption"), QStringLiteral("Name")});
    return true;
}

// ---------------------------------------------------------------------------
// TDialogAction, TDAOAction

TDialogAction::TDialogAction(QObject* AOwner)
    : TBaseAction(AOwner)
{
}

TDAOAction::TDAOAction(QObject* AOwner)
    : TDialogAction(AOwner)
{
}

// ---------------------------------------------------------------------------
// TBaseActions

TBaseActions::TBaseActions(QObject* AOwner)
    : QObject(AOwner)
{
}

TBaseActions::~TBaseActions()
{
    for (const QPointer<TBaseAction>& action : std::as_const(fActions))
        if (action)
            action->fActionList = nullptr;
}

TBaseAction* TBaseActions::Actions(int AIndex) const
{
    const QList<TBaseAction*> all = AllActions();
    return AIndex >= 0 && AIndex < all.size() ? all.at(AIndex) : nullptr;
}

QList<TBaseAction*> TBaseActions::AllActions() const
{
    QList<TBaseAction*> result;
    for (const QPointer<TBaseAction>& action : fActions)
        if (action)
            result.append(action.data());
    return result;
}

void TBaseActions::Add(TBaseAction* AAction)
{
    if (!AAction || AAction->fActionList == this)
        return;
    if (AAction->fActionList)
        AAction->fActionList->Remove(AAction);
    fActions.append(AAction);
    AAction->fActionList = this;
}

void TBaseActions::Remove(TBaseAction* AAction)
{
    if (!AAction)
        return;
    fActions.removeAll(QPointer<TBaseAction>(AAction));
    fActions.removeAll(QPointer<TBaseAction>());
    if (AAction->fActionList == this)
        AAction->fActionList = nullptr;
}

int TBaseActions::ActionCount() const
{
    return int(AllActions().size());
}

} // namespace lorvane::ui
