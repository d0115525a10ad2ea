#pragma once

#include "data/dao.h"
#include "ui/controls/virtual_tree_panel.h"
#include "ui/forms/base_form.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace lorvane::ui {

class TUxDBGrid;
class TUxHorzMosaic;

// What the list selector asks of its list control, whatever shows the rows.
class IEditable {
public:
    virtual ~IEditable() = default;
    virtual bool CanDelete() = 0;
    virtual bool CanInsert() = 0;
    virtual bool CanEdit() = 0;
    // Deletes the current row (the user confirms); true when deleted.
    virtual bool Delete() = 0;
    virtual QString GetCaption() = 0;
    virtual core::TDAO* GetDAO() = 0;
    // The current row's key; Null when none.
    virtual core::Variant GetKey() = 0;
    virtual bool Insert() = 0;
    virtual bool Edit() = 0;
    virtual void Print() = 0;
    virtual void Refresh() = 0;
    virtual void SetDAO(core::TDAO* ADAO) = 0;
    virtual void SetKey(const core::Variant& AKey) = 0;
};

// What a list control tells the form that holds it.
struct TListControlEvents {
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void()> OnEnter;
};

// The caption of a list over the DAO: its table's label, else "Registros".
QString ListCaption(core::TDAO* ADAO);

// A flat list: a filter edit over a read-only data grid on the DAO's rows
// (the grid's current row is the DAO's). While bound it owns the DAO's
// filter and gives the previous one back at the end, on the row the user
// was on.
class TDataGridControl : public QWidget, public IEditable {
    Q_OBJECT
public:
    explicit TDataGridControl(QWidget* AOwner = nullptr);
    ~TDataGridControl() override;

    bool CanDelete() override;
    bool CanInsert() override;
    bool CanEdit() override;
    bool Delete() override;
    QString GetCaption() override { return ListCaption(fDAO); }
    core::TDAO* GetDAO() override { return fDAO; }
    core::Variant GetKey() override;
    bool Insert() override;
    bool Edit() override;
    void Print() override;
    void Refresh() override;
    void SetDAO(core::TDAO* ADAO) override;
    void SetKey(const core::Variant& AKey) override;

    QLineEdit* FilterEdit() const { return fEdit; }
    TUxDBGrid* Grid() const { return fGrid; }
    TListControlEvents Events;

    // The filter the edit's text gives ("" for all rows).
    static QString FilterFor(const QString& ANameField, const QString& AText);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void applyFilter();
    void clicked();

    QPointer<core::TDAO> fDAO;
    QLineEdit* fEdit;
    TUxDBGrid* fGrid;
    core::DataSource* fSource;
    core::TFilterRec fOldFilterRec;
};

// A tree built from rows that name their parent, through the DAO's node
// provider.
class TTreeViewControl : public TKyVirtualTreePanel, public IEditable {
    Q_OBJECT
public:
    explicit TTreeViewControl(QWidget* AOwner = nullptr);
    ~TTreeViewControl() override;

    bool CanDelete() override;
    bool CanInsert() override;
    bool CanEdit() override;
    bool Delete() override;
    QString GetCaption() override { return ListCaption(fDAO); }
    core::TDAO* GetDAO() override { return fDAO; }
    core::Variant GetKey() override;
    bool Insert() override;
    bool Edit() override;
    void Print() override;
    void Refresh() override;
    void SetDAO(core::TDAO* ADAO) override;
    void SetKey(const core::Variant&) override {}

    // Puts the DAO's current row on the node's row (the focused node when
    // null); false when that cannot be done.
    bool SynchProvider(PVirtualNode ANode);
    // A new child row under the node (top level for null); false when the
    // provider refused.
    bool InsertTreeNode(PVirtualNode AParent);

    // The text a node shows while it is edited in place, and the end of the
    // edit with the text typed.
    QString BeginNodeEdit(PVirtualNode ANode);
    void EndNodeEdit(PVirtualNode ANode, const QString& AText);

    QMenu* PopupMenu() const { return fMenu; }
    QAction* AddSubItemAction() const { return miAddSubItem; }
    TListControlEvents Events;

private:
    IVTNodeProvider* provider() const;
    bool isChangeable();
    void rebuild();

    QPointer<core::TDAO> fDAO;
    QMenu* fMenu;
    QAction* miAddSubItem;
};

// The small modal list of a table's rows, with buttons to select, insert,
// edit, delete and print. The list itself is a control behind IEditable.
class TfmListSelector : public TBaseForm {
    Q_OBJECT
public:
    using TListControlFactory = std::function<QWidget*(QWidget* AOwner)>;

    explicit TfmListSelector(QWidget* AOwner = nullptr);
    TfmListSelector(QWidget* AOwner, TListControlFactory AListCtrlClass);
    ~TfmListSelector() override;

    // Opens the DAO's rows in a selector with the list control the table's
    // flags ask for; true when a row was selected.
    static bool ShowDAO(core::TDAO* ADAO, bool AReturnSelected);

    IEditable* ListCtrl() const;
    QWidget* ListControl() const { return fListCtrl; }
    void SetListCtrlClass(TListControlFactory AFactory);

    bool ShowModal(bool AReturnSelected);
    void UpdateListHeight();
    void UpdateButtons();

    void DoInsert();
    void DoModify();
    void DoDelete();
    void DoPrint();
    void DoSelect();
    void DoClose();
    // The list's keys: F2 and Insert insert, Delete (also with Ctrl)
    // deletes, F3 edits, F5 reads the list again; true when the key was one
    // of them. Not wired to the form's keys: Delete and Insert belong to the
    // filter edit while it has the focus.
    bool FormShortCut(int AKey, Qt::KeyboardModifiers AModifiers);

    QPushButton* btInsert = nullptr;
    QPushButton* btModify = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btSelect = nullptr;
    QPushButton* btExit = nullptr;
    QLabel* lbCaption = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    // Enter inside the list selects or edits the row, never moves on.
    bool CanEnterAsTab() override;

private:
    void build();
    void FormShow();

    QPointer<QWidget> fListCtrl;
    TUxHorzMosaic* TopMosaic = nullptr;
    TUxHorzMosaic* BottomMosaic = nullptr;
    QLabel* imgIcon = nullptr;
};

} // namespace lorvane::ui
