#pragma once

#include "core/util/logger.h"
#include "core/util/properties.h"
#include "core/util/variant.h"
#include "ui/forms/base_actions.h"
#include "ui/forms/base_form_buttons.h"
#include "ui/forms/base_form_settings.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

class QKeyEvent;

namespace lorvane::ui {

class TBaseForm;

// Where a form is placed when it is first shown (and by ResetPosition).
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

// What closing does with the form: nothing, hide it, delete it, minimise it.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// Which extents ToggleVisibility changes.
enum TInflateKind { ikWidth, ikHeight, ikBoth };

// How a form keeps its settings in forms.ini.
struct TFormStorageConfig {
    bool StoreActive = false;
    bool StoreByUser = false;
    QString StoreTag;
};

// The program's main window, whose MDI area holds the MDI children; none
// until the program names it.
QWidget* MainForm();
void SetMainForm(QWidget* AForm);
// The forms inside the main window's MDI area, in creation order.
QList<QWidget*> MDIChildren();
// Shows an MDI child's window and makes it the active one.
void BringMDIChildToFront(QWidget* AForm);

// Whether an open MDI child form is a data form querying a data-access class:
// the data forms install the question; until then no form is.
using DAOFormQuery = std::function<bool(QWidget* AForm, const QMetaObject* ADAOClass)>;
DAOFormQuery SetDAOFormQuery(DAOFormQuery AQuery);
// What a data-access action does (open the table's list or data form): the
// data forms install it; until then it raises, naming the alias.
using DAOActionHandler = std::function<void(TBaseForm* AForm, TDAOAction* AAction)>;
DAOActionHandler SetDAOActionHandler(DAOActionHandler AHandler);

// A host's list of open forms (titles with their forms). The framework keeps
// it in step when one is installed; none is by default.
class IHostWindowList {
public:
    virtual ~IHostWindowList() = default;
    // -1 when the form has no entry.
    virtual int IndexOfForm(QWidget* AForm) const = 0;
    virtual void AddForm(const QString& ATitle, QWidget* AForm) = 0;
    virtual void RenameForm(int AIndex, const QString& ATitle) = 0;
    virtual void DeleteForm(int AIndex) = 0;
    // The form at AIndex became the active one.
    virtual void SelectForm(int AIndex) = 0;
};
// Not owned; null removes it.
void SetHostWindowList(IHostWindowList* AList);
IHostWindowList* HostWindowList();

// The "Tag" of a control (a dynamic property; 0 when unset).
int ControlTag(const QObject* AControl);
void SetControlTag(QObject* AControl, int ATag);

// The base of every form of the framework and of the program's main window.
//
// Forms are built in code: a subclass makes its controls in its own
// constructor, and the rest of the construction (placement default, title,
// standard glyphs on buttons of standard names, DoAfterCreate, the manager's
// OnFormCreate) runs in AfterConstruction, once the controls exist. Create<T>
// makes a form and runs it; a form shown or run before that runs it then.
//
// Each form has a settings store over forms.ini beside the program: its
// section is "default" until ConfigFormStorage picks the user's name or
// "ALL_USERS". The store is saved when the form is destroyed, which erases
// its section and writes back what the store holds, so a form that never
// configured its storage erases the section "default" and writes nothing.
//
// Keys: with the manager's UseEnterAsTab the form sees every key before its
// controls; Enter moves to the next control as Tab does (see CanEnterAsTab),
// Esc closes the form (KeyEscape), and SkipNextKeyPress swallows the next
// character key. Every show and close is logged ("Show: ", "Close: " and the
// caption, with the form's name as parameter).
class TBaseForm : public QDialog, public core::ILogEventListener, public IBaseActionEventListener {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(bool KeyEscape READ KeyEscape WRITE SetKeyEscape)
public:
    // AOwner owns the form (a window of its own over the owner).
    explicit TBaseForm(QWidget* AOwner = nullptr);
    // A bare form: no settings store, no log listening, no standard glyphs,
    // nothing told to the manager at creation.
    struct TCreateNew {};
    static constexpr TCreateNew CreateNew{};
    TBaseForm(QWidget* AOwner, TCreateNew);
    ~TBaseForm() override;

    // Makes a form of class T and completes its construction.
    template <class T, class... Args>
    static T* Create(Args&&... AArgs)
    {
        static_assert(std::is_base_of_v<TBaseForm, T>);
        T* form = new T(std::forward<Args>(AArgs)...);
        form->AfterConstruction();
        return form;
    }
    // The construction steps that need the subclass's controls; runs once.
    void AfterConstruction();
    bool Constructed() const { return fConstructed; }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& AValue) { setWindowTitle(AValue); }
    const QString& Title() const { return fTitle; }
    // A value differing from the title (case-sensitive) becomes the caption
    // and the title, and renames the form's entry in the host's list.
    void SetTitle(const QString& AValue);
    bool KeyEscape() const { return fKeyEscape; }
    void SetKeyEscape(bool AValue) { fKeyEscape = AValue; }
    // Whether the form sees keys before its controls.
    bool KeyPreview() const { return fKeyPreview; }
    void SetKeyPreview(bool AValue) { fKeyPreview = AValue; }
    TPosition Position() const { return fPosition; }
    void SetPosition(TPosition AValue) { fPosition = AValue; }
    // The position the form had when its construction completed.
    TPosition DefaultPosition() const { return fDefaultPosition; }
    TFormStyle FormStyle() const { return fFormStyle; }
    void SetFormStyle(TFormStyle AValue);
    // The caption of the dimmer panel; empty, and writing does nothing,
    // while the form has none.
    QString DimmerText() const;
    void SetDimmerText(const QString& AValue);

    const TFormStorageConfig& StorageConfig() const { return fStorageConfig; }
    // The settings store; null for a bare form until its storage is configured.
    core::TIniProperties* FormProps() const { return fFormProps.get(); }
    // Stores the form's settings from now on: by user (the logged-in user's
    // section) or for all users ("ALL_USERS"), under ATag; the marked fields
    // are loaded at once, then LoadFormParams runs.
    void ConfigFormStorage(bool AByUser, const QString& ATag);
    // The stored parameter StoreTag "." AParamName, created empty when missing.
    core::TProperty* GetFormParams(const QString& AParamName);

    // The next character key does nothing at all; returns the form.
    TBaseForm* SkipNextKeyPress();
    bool KeyPressSkipped() const { return fKeyEventDisabled; }

    // Runs the form modally through the dialog service; its modal result.
    int ShowModal();
    // ShowModal gave mrOk.
    bool Execute();
    // Closes the form as the user would (modal result mrCancel). Errors of
    // the settings store propagate.
    void Close();

    void FocusFirstControl();
    // Moves the focus to the next control in tab order.
    void SelectNextControl();
    // False unless the form is visible and both form and control can take the
    // focus; then whether the control has it after setting it.
    bool TryFocusControl(QWidget* ACtrl);
    // The first control of the list that TryFocusControl focuses.
    bool TryFocusControl(const QList<QWidget*>& ACtrls);

    // Places the form again by the position it was created with.
    void ResetPosition();
    // The direct child controls of AParent (the form when null) whose Tag is
    // ATag, or all of them for -1.
    QList<QWidget*> GetChildList(QWidget* AParent = nullptr, int ATag = -1) const;
    // Assigns the value, converted, to the property of that name of every
    // object (null ones skipped).
    void SetChildProperty(const QList<QObject*>& AObjs, const QString& APropName, const core::Variant& APropValue);
    void SetChildProperty(const QString& APropName, const core::Variant& APropValue, QWidget* AParent, int ATag);
    // Moves by the deltas every direct child control lying wholly inside AArea.
    void MoveChildCtrls(const QRect& AArea, int ADeltaX, int ADeltaY);
    // Shows or hides a control, growing or shrinking AParent (the form when
    // null) and its ancestors up to the window by the control's extent plus
    // AIndent; a showing normal form is then placed again.
    void ToggleVisibility(QWidget* AControl, TInflateKind InflateKind, bool IsVisible, int AIndent = 0,
                          QWidget* AParent = nullptr);
    // Scales the form from its design screen size to the screen's and centres it.
    void ScaleBySize(int ADefWidth, int ADefHeight);
    // Sizes the form by shares of the work area (ResizeForm).
    void AdjustToScreen(double AWRatio, double AHRatio, const QList<QWidget*>& AAnchored = {});
    // The panel becomes the 46-pixel bottom band with a mosaic filling it.
    void AddBottomMosaic(QWidget* APanel);

    // The first MDI child that is a data form querying the class, brought to
    // front; null when none.
    QWidget* FindDAOForm(const QMetaObject* ADAOClass);
    // The first MDI child of the class (or a subclass), brought to front.
    QWidget* FindMDIChild(const QMetaObject* AFormClass);
    template <class T>
    T* FindMDIChild()
    {
        return static_cast<T*>(FindMDIChild(&T::staticMetaObject));
    }

    // ---- actions ----
    TActionTextLayout ActionTextLayout() const { return fActionTextLayout; }
    // A different layout rebuilds the text of every action of the form.
    void SetActionTextLayout(TActionTextLayout AValue);
    TBaseActions* BaseActionList() const { return BaseActions; }

    template <class T = TBaseAction>
    T* AddAction(const QString& ACaption, const QString& APermission, TNotifyEvent AEvent, int AImageIndex = -1)
    {
        static_assert(std::is_base_of_v<TBaseAction, T>);
        T* action = ensureActions()->AddAction<T>(std::move(AEvent));
        setupAction(action, ACaption, APermission, AImageIndex);
        return action;
    }
    TBaseAction* AddShortCut(const QString& ACaption, const QString& AShortCut, TNotifyEvent AEvent,
                             int AImageIndex = -1);
    TDialogAction* AddDialogAction(const QString& ACaption, const QString& APermission,
                                   const TFormClass& AFormClass, int AImageIndex = -1);
    TDAOAction* AddDAOAction(const QString& ACaption, const QString& ATableCode, const QString& AAliasName,
                             const QString& APermission);
    TDAOAction* AddDAOAction(const QString& ACaption, const QString& ATableCode, const QString& APermission);
    TDAOAction* AddDAOAction(const QString& ACaption, const QString& ATableCode);

    // The form as listener of its actions' authorization: allows.
    void AuthorizeAction(TBaseAction* Action, bool& Allowed) override;
    // The form as listener of the application log: ignores the message.
    void LogEvent(const QString& AMsg, const core::StringList* AParams) override;

    // Handlers of the form's own events (the form as sender).
    using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
    using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;
    void SetOnKeyPress(TKeyPressEvent AEvent) { fOnKeyPress = std::move(AEvent); }
    void SetOnClose(TCloseEvent AEvent) { fOnClose = std::move(AEvent); }
    void SetOnShow(TNotifyEvent AEvent) { fOnShow = std::move(AEvent); }

    void done(int r) override;
    void setVisible(bool visible) override;

protected:
    // Hooks a subclass overrides; each does nothing here unless said.
    virtual void LoadFormParams() {}
    virtual void DoBeforeGlyphs() {}
    // False while the active control is a push button or a grid (or a cell
    // editor inside one).
    virtual bool CanEnterAsTab();
    virtual void SaveFormParams() {}
    virtual void DoAfterCreate() {}

    // Construction: the defaults every form starts with (run by the
    // constructor, before a subclass makes its controls), and the step after
    // the controls exist.
    void InitializeNewForm();
    virtual void Loaded();
    // A character key (Enter "\r", Esc "\x1b"); clearing Key consumes it.
    virtual void KeyPress(QChar& Key);
    virtual void DoShow();
    virtual void DoClose(TCloseAction& Action);
    virtual void Activate();

    // The execute handlers of dialog and data-access actions.
    void DialogActionExecute(QObject* Sender);
    void DAOActionExecute(QObject* Sender);

    void setDimmerPanel(QWidget* APanel) { fDimmerPanel = APanel; }

    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

    // Created on the first added action.
    TBaseActions* BaseActions = nullptr;

private:
    TBaseActions* ensureActions();
    void setupAction(TBaseAction* AAction, const QString& ACaption, const QString& APermission, int AImageIndex);
    void ensureStore();
    void closeForm(int AResult);
    bool previewKey(QObject* AWatched, QKeyEvent* AEvent);
    void placeBy(TPosition APosition);
    void styleChanged();

    TActionTextLayout fActionTextLayout = tlWrapped;
    TPosition fDefaultPosition = poScreenCenter;
    TPosition fPosition = poScreenCenter;
    TFormStyle fFormStyle = fsNormal;
    QPointer<QWidget> fDimmerPanel;
    std::unique_ptr<core::TIniProperties> fFormProps;
    QPointer<core::TLogEvent> fLogEvent;
    bool fKeyEscape = true;
    bool fKeyPreview = true;
    bool fKeyEventDisabled = false;
    TFormStorageConfig fStorageConfig;
    QString fTitle;
    bool fConstructed = false;
    bool fPlaced = false;
    bool fClosing = false;
    bool fSendingReplacement = false;
    TKeyPressEvent fOnKeyPress;
    TCloseEvent fOnClose;
    TNotifyEvent fOnShow;
};

} // namespace lorvane::ui
