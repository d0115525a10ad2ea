#pragma once

#include "data/dao.h"
#include "data/dao_container.h"
#include "ui/forms/base_form.h"

#include <QFrame>
#include <QPointer>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QSplitter;

namespace lorvane::ui {

class TDAOForm;
class TDrawImageList;
class TUxDBGrid;

// Opens the audit-log viewer for one row of a table. The viewer lives in
// its own file pair; start-up installs it (see RegisterDataForms). Returns
// the one installed before.
using TAuditLogViewer = std::function<void(const QString& ALogTable, const core::Variant& ALogKey)>;
TAuditLogViewer SetAuditLogViewer(TAuditLogViewer AViewer);
const TAuditLogViewer& AuditLogViewer();

// The permission code that reading and writing the audit log needs.
inline constexpr const char* SysLogPermission = "SYSLOG";
// Whether the logged-in user of the process-wide container holds it.
bool UserHasSysLogRight();

// The band under a list that shows the active filter's criteria and switches
// the filter on and off.
class TFilterPanel : public QFrame {
    Q_OBJECT
public:
    explicit TFilterPanel(TDAOForm* AForm);
    ~TFilterPanel() override;

    bool FilterEnabled() const;
    void SetFilterEnabled(bool AValue);
    QStringList Items() const;
    void SetItems(const QStringList& AItems);
    int ItemCount() const;

    QCheckBox* CheckBox() const { return fCheckBox; }
    QListWidget* ListBox() const { return fListBox; }
    QWidget* Splitter() const { return fSplitter; }

protected:
    bool event(QEvent* AEvent) override;
    void moveEvent(QMoveEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void checkClicked();
    void placeSplitter();
    void colourList();

    TDAOForm* fForm;
    QCheckBox* fCheckBox;
    QListWidget* fListBox;
    QPointer<QWidget> fSplitter;
};

// The base of every form over the rows of one data-access object: follows
// the DAO's dataset through a data link, keeps the caption in step with the
// DAO's state, stores its settings per user and table, submits or discards
// the edit when it closes and offers the audit log of the current row.
class TDAOForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TDAOForm(QWidget* AOwner = nullptr);
    TDAOForm(QWidget* AOwner, core::TDAO* ADAO);
    // Over a new DAO of that class, owned by the form.
    TDAOForm(QWidget* AOwner, const core::TDAOClass& ADAOClass);
    ~TDAOForm() override;

    // Makes a form of class T over the DAO, runs it modally and frees it;
    // whether the user confirmed.
    template <class T>
    static bool ShowDAO(core::TDAO* ADAO)
    {
        static_assert(std::is_base_of_v<TDAOForm, T>);
        T* form = TBaseForm::Create<T>(nullptr);
        form->SetDAO(ADAO);
        return showModal(form);
    }

    core::TDAO* DAO() const { return fDAO; }
    virtual void SetDAO(core::TDAO* AValue);
    bool ReadOnly() const;
    void SetReadOnly(bool AValue);
    bool ShowTableTitle() const { return fShowTableTitle; }
    void SetShowTableTitle(bool AValue) { fShowTableTitle = AValue; }
    core::TDataSetState State() const;
    bool IsEditing() const;
    bool IsClosing() const;
    virtual bool IsQuerying(const QMetaObject* ADAOClass) const;
    bool HasResolver() const;
    bool SubmitError() const { return fSubmitError; }
    core::DataSource* LinkSource() const { return fLinkSource; }
    // The "Exibir Log" action; null without the right or once dropped.
    TBaseAction* ShowLogAction() const { return actShowLog; }
    const QString& RowCountFormat() const { return fRowCountFormat; }
    void SetRowCountFormat(const QString& AValue) { fRowCountFormat = AValue; }

    // Puts a grid that shows nothing yet on this form's data source, so the
    // grid's current row is the DAO's current row; a grid still on its
    // default columns gets the table's grid fields (every field without
    // metadata) and adjusts their widths to its own.
    void BindGrid(TUxDBGrid* AGrid);
    // Gives each control that has a "DataSource" property this form's data
    // source.
    void BindFilterPanels(const QList<QObject*>& APanels);
    // The audit log of the current row (handler of "Exibir Log").
    void ShowAuditLog();

    virtual void CloseForm(bool ACommit);
    virtual void Discard();
    virtual core::TDAO* GetEditDAO(bool ASynch);
    virtual void Submit();

protected:
    virtual void DoActiveChanged();
    virtual void DoDataChanged() {}
    virtual void DoEditingChanged();
    virtual void DoFieldChanged(core::Field*) {}
    virtual void DoReadOnlyChanged() {}
    virtual void DoRowCountChanged();
    virtual void DoUpdateData() {}
    virtual void AfterSubmit() {}
    virtual void BeforePost() {}
    virtual void ConfigStorage();
    // A new form shows its closed state until a DAO is set.
    void DoAfterCreate() override;

    // The DAO the form sets once it is complete: a new one of the class,
    // owned by the form (for the constructors of the designed forms).
    void AdoptDAOClass(const core::TDAOClass& ADAOClass);

    // The label that shows the row count: the child named "lbRecCount".
    QLabel* RowCountLabel() const;
    static bool showModal(TDAOForm* AForm);

    QPointer<core::TDAO> fDAO;
    core::TDSLink* fLink = nullptr;
    core::DataSource* fLinkSource = nullptr;
    core::Field* fLogField = nullptr;
    bool fLogFieldSearched = false;
    bool fClosing = false;
    QString fRowCountFormat;
    bool fShowTableTitle = true;
    bool fSubmitError = false;
    QPointer<TBaseAction> actShowLog;

private:
    void init();
    // The DAO given to the constructor, set once the form is complete.
    QPointer<core::TDAO> fPendingDAO;
};

enum TOptionalAction { oaDuplicate, oaFilter };
using TOptionalActions = std::array<bool, 2>;

// A DAO form with the standard record actions, enabled from the DAO's
// state, and an optional filter panel under its list.
class TDAOActionForm : public TDAOForm {
    Q_OBJECT
public:
    explicit TDAOActionForm(QWidget* AOwner = nullptr);
    ~TDAOActionForm() override;

    bool HandleEdition() const { return fHandleEdition; }
    void SetHandleEdition(bool AValue) { fHandleEdition = AValue; }
    const TOptionalActions& AllowedActions() const { return fAllowedActions; }
    TFilterPanel* FilterPanel() const { return fFilterPanel; }

    void SetAllowDuplicate(bool AValue);
    // On: a filter panel under AGrid (under the form's client area when
    // null); off: the panel goes.
    void SetUseFilterPanel(bool AValue, QWidget* AGrid);
    void ShowFilterPanel(bool AValue);

    virtual void UpdateActions();

    TBaseAction* actCancel = nullptr;
    TBaseAction* actClose = nullptr;
    TBaseAction* actDelete = nullptr;
    TBaseAction* actDuplicate = nullptr;
    TBaseAction* actFilter = nullptr;
    TBaseAction* actEdit = nullptr;
    TBaseAction* actInsert = nullptr;
    TBaseAction* actPost = nullptr;
    TBaseAction* actPrintRecord = nullptr;
    TBaseAction* actPrintRows = nullptr;
    TBaseAction* actRefresh = nullptr;

    virtual void DoCancel();
    virtual void DoDelete();
    virtual void DoDuplicate();
    virtual void DoEdit();
    virtual void DoFilter();
    virtual void DoInsert();
    virtual void DoPost();
    virtual void DoPrintRecord();
    virtual void DoPrintRows();
    virtual void DoRefresh();

protected:
    void DoDataChanged() override;
    void DoEditingChanged() override;
    void DoAfterCreate() override;
    virtual void AfterAction() {}
    virtual void ProcessUpdates(bool ACommit);

    TOptionalActions fAllowedActions{false, false};
    QPointer<TFilterPanel> fFilterPanel;
    bool fHandleEdition = false;
};

// The record-action images, in the order of the actions' image indexes.
QStringList DAOActionImageNames();

} // namespace lorvane::ui
