#pragma once

#include "core/util/events.h"

#include <QAction>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <type_traits>

class QWidget;

namespace lorvane::ui {

class TBaseAction;
class TBaseActions;

// The framework's plain handler: the object that fired it as sender.
using TNotifyEvent = std::function<void(QObject* Sender)>;
// The list's hooks around every execution.
using TBaseActionEvent = std::function<void(QObject* Sender, TBaseAction* Action)>;

// How an action joins its caption and its shortcut in the text it shows; one
// choice per form.
enum TActionTextLayout {
    tlSingleLine,  // "Salvar - Ctrl+S", for menus
    tlWrapped,     // "Salvar", CR LF, "(Ctrl+S)", for tool buttons
    tlHideShortCut // "Salvar"
};

// The displayed text of a caption and a shortcut text in a layout: empty for
// an empty caption, the caption alone without a shortcut.
QString BuildActionText(const QString& ACaption, const QString& AShortCutText, TActionTextLayout ALayout);

// A form class an action opens: its meta-object (to find an open form of the
// class) and how to make one with an owner.
struct TFormClass {
    const QMetaObject* MetaObject = nullptr;
    std::function<QWidget*(QWidget* AOwner)> Create;

    bool IsNull() const { return MetaObject == nullptr || !Create; }

    template <class T>
    static TFormClass Of()
    {
        static_assert(std::is_base_of_v<QWidget, T>);
        return TFormClass{&T::staticMetaObject, [](QWidget* AOwner) -> QWidget* { return new T(AOwner); }};
    }
};

// What a listener of an action's authorization implements (beside being a
// QObject): clearing Allowed refuses the execution.
class IBaseActionEventListener {
public:
    virtual ~IBaseActionEventListener() = default;
    virtual void AuthorizeAction(TBaseAction* Action, bool& Allowed) = 0;
};

// An action's listener list.
class TBaseActionEvents : public core::TEvent {
    Q_OBJECT
public:
    explicit TBaseActionEvents(QObject* AOwner = nullptr);

    // Whether the execution of ASender may go on: the permission check first
    // (see SetActionPermissionChecker), then every IBaseActionEventListener
    // in the order of registration until one refuses. True when nobody
    // refuses, also without listeners.
    bool DoAuthorize(TBaseAction* ASender);
};

// Answers whether the logged-in user may run an action (its Permission code).
// Until the data layer's user exists every action is allowed.
using TActionPermissionChecker = std::function<bool(const TBaseAction& AAction)>;
// Installs the process-wide check (an empty function allows everything) and
// returns the one installed before. Main thread only.
TActionPermissionChecker SetActionPermissionChecker(TActionPermissionChecker AChecker);

// A command of a form. Its execution passes through the list's switch, the
// authorization event, the list's before hook, the handler, the list's after
// hook and the application log. Caption is the bare caption; the text the
// action shows (QAction::text) joins it with the shortcut in the layout of the
// form that owns the action. Triggering the action from a button, a menu or
// its shortcut runs Execute.
class TBaseAction : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(quint32 Command READ Command WRITE SetCommand)
    Q_PROPERTY(QString Permission READ Permission WRITE SetPermission)
    Q_PROPERTY(QString ShortCutText READ ShortCutText WRITE SetShortCutText)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
public:
    // AOwner is the owner form (or any object; its layout is then tlWrapped).
    explicit TBaseAction(QObject* AOwner = nullptr);
    ~TBaseAction() override;

    const QString& Caption() const { return fCaption; }
    void SetCaption(const QString& AValue);
    quint32 Command() const { return fCommand; }
    void SetCommand(quint32 AValue) { fCommand = AValue; }
    // A code for the hosts' permission check; the action only carries it.
    const QString& Permission() const { return fPermission; }
    void SetPermission(const QString& AValue) { fPermission = AValue; }
    // The shortcut as text ("Ctrl+P", "F2"); empty without one. Writing a
    // text that names no key sequence clears the shortcut.
    QString ShortCutText() const;
    void SetShortCutText(const QString& AValue);
    // The displayed caption; written directly it stays until the next rebuild.
    QString Text() const { return text(); }
    void SetText(const QString& AValue) { setText(AValue); }
    int ImageIndex() const { return fImageIndex; }
    void SetImageIndex(int AValue) { fImageIndex = AValue; }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool AValue) { setEnabled(AValue); }

    TBaseActionEvents* Events() const { return fEvents; }
    TBaseActions* ActionList() const { return fActionList; }

    const TNotifyEvent& OnExecute() const { return fOnExecute; }
    void SetOnExecute(TNotifyEvent AEvent) { fOnExecute = std::move(AEvent); }

    // True when the action ran. False, silently, when its list is missing or
    // switched off, when the authorization refused it, or when nothing
    // handled it. Exceptions of the handlers propagate; the after hook and
    // the log line are then skipped.
    virtual bool Execute();

    // Rebuilds the displayed text from Caption, ShortCutText and the owner
    // form's layout.
    void UpdateText();

protected:
    // The handler stage: the list's OnExecute, then the action's own. True
    // when one of them handled the action; false for a disabled action.
    virtual bool DoExecute();

private:
    friend class TBaseActions;
    void triggeredByUser();

    QString fCaption;
    quint32 fCommand = 0;
    TBaseActionEvents* fEvents;
    QString fPermission;
    int fImageIndex = -1;
    TNotifyEvent fOnExecute;
    QPointer<TBaseActions> fActionList;
};

// An action that opens a form of a class.
class TDialogAction : public TBaseAction {
    Q_OBJECT
public:
    explicit TDialogAction(QObject* AOwner = nullptr);

    const TFormClass& FormClass() const { return fFormClass; }
    void SetFormClass(const TFormClass& AValue) { fFormClass = AValue; }

private:
    TFormClass fFormClass;
};

// An action that opens the list or data form of a table.
class TDAOAction : public TDialogAction {
    Q_OBJECT
    Q_PROPERTY(QString AliasName READ AliasName WRITE SetAliasName)
    Q_PROPERTY(QString TableCode READ TableCode WRITE SetTableCode)
public:
    explicit TDAOAction(QObject* AOwner = nullptr);

    const QString& AliasName() const { return fAliasName; }
    void SetAliasName(const QString& AValue) { fAliasName = AValue; }
    const QString& TableCode() const { return fTableCode; }
    void SetTableCode(const QString& AValue) { fTableCode = AValue; }

private:
    QString fAliasName;
    QString fTableCode;
};

// The action list of a form: a switch for all its actions and the hooks
// around each execution. It references its actions; the actions, like the
// list, belong to the form.
class TBaseActions : public QObject {
    Q_OBJECT
public:
    explicit TBaseActions(QObject* AOwner = nullptr);
    ~TBaseActions() override;

    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool AValue) { fEnabled = AValue; }

    const TBaseActionEvent& AfterAction() const { return fAfterAction; }
    void SetAfterAction(TBaseActionEvent AEvent) { fAfterAction = std::move(AEvent); }
    const TBaseActionEvent& BeforeAction() const { return fBeforeAction; }
    void SetBeforeAction(TBaseActionEvent AEvent) { fBeforeAction = std::move(AEvent); }
    // The list's own handler, asked before the action's: setting Handled
    // keeps the action's handler from running.
    using TActionExecuteEvent = std::function<void(TBaseAction* Action, bool& Handled)>;
    const TActionExecuteEvent& OnExecute() const { return fOnExecute; }
    void SetOnExecute(TActionExecuteEvent AEvent) { fOnExecute = std::move(AEvent); }

    int ActionCount() const;
    // 0-based; null outside the list.
    TBaseAction* Actions(int AIndex) const;
    // Every action of the list, in order.
    QList<TBaseAction*> AllActions() const;

    // Puts an action into this list (out of any other).
    void Add(TBaseAction* AAction);
    void Remove(TBaseAction* AAction);

    // A new action of class T owned by the list's owner, in this list, with
    // AEvent as its handler.
    template <class T = TBaseAction>
    T* AddAction(TNotifyEvent AEvent)
    {
        static_assert(std::is_base_of_v<TBaseAction, T>);
        T* action = new T(parent());
        Add(action);
        action->SetOnExecute(std::move(AEvent));
        return action;
    }

private:
    friend class TBaseAction;

    bool fEnabled = true;
    TBaseActionEvent fAfterAction;
    TBaseActionEvent fBeforeAction;
    TActionExecuteEvent fOnExecute;
    QList<QPointer<TBaseAction>> fActions;
};

} // namespace lorvane::ui
