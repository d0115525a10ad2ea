#pragma once

#include "ui/forms/dao_form.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QMenu;
class QStatusBar;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace lorvane::ui {

class TfrmSearch;

// The list form of the framework: the DAO's rows in a read-only list with a
// quick search by one field, sorting, the filter panel and the record
// actions. It lists through a private copy of the DAO (the query copy) whose
// statement it rewrites for each search; inserts, edits and deletes go
// through the DAO it was given, which the copy uses as its resolver.
//
// A designed form makes the children "frmSearch" (a TfrmSearch) and
// "grdData" (the list) in its constructor.
class TDataGridForm : public TDAOActionForm {
    Q_OBJECT
public:
    explicit TDataGridForm(QWidget* AOwner = nullptr);
    ~TDataGridForm() override;

    // Makes a form of class T over the DAO, runs it and frees it.
    template <class T>
    static bool ShowDAO(core::TDAO* ADAO, bool AReturnSelected)
    {
        static_assert(std::is_base_of_v<TDataGridForm, T>);
        std::unique_ptr<T> form(TBaseForm::Create<T>(MainForm()));
        form->SetDAO(ADAO);
        return form->ShowModal(AReturnSelected);
    }

    void SetDAO(core::TDAO* AValue) override;
    // The DAO the form was given (the copy's resolver); the form's own DAO
    // when it lists without a copy.
    core::TDAO* SourceDAO() const;
    bool IsQuerying() const { return fQuerying; }
    using TDAOForm::IsQuerying;
    bool ReturnSelected() const { return fReturnSelected; }
    core::Field* SearchField() const { return fSearchField; }
    bool EnableCacheQuery() const { return fEnableCacheQuery; }
    void SetEnableCacheQuery(bool AValue) { fEnableCacheQuery = AValue; }

    // The columns the list is sorted by: field names, each with an optional
    // " DESC", ";"-separated.
    const QString& SortedCols() const { return fSortedCols; }
    void SetSortedCols(const QString& AValue);
    // Whether every column of the list names a field of the DAO's dataset.
    bool IsValidSortedCols(const QString& AValue) const;

    bool ShowModal(bool AReturnSelected);
    void Search();
    void Research();
    void SetSearchField(core::Field* AField);
    virtual bool Query(const core::Variant& AValue);
    virtual void PrepareQuery(const core::Variant& AValue);
    virtual void SelectRow();

    TfrmSearch* SearchFrame() const { return frmSearch; }
    QTableWidget* DataGrid() const { return grdData; }
    TBaseAction* SearchAction() const { return actSearch; }
    QMenu* PrintMenuOf() const { return PrintMenu; }
    QString StatusText() const { return fStatusText; }

protected:
    // Makes the query copy of a source DAO (owned by the source); null
    // lists through the source itself.
    virtual core::TDAO* NewQueryDAO(core::TDAO* ASource);
    virtual void SearchCleared();
    virtual void SearchChanged();
    virtual void SearchFieldChanged();
    virtual void SetStatusText(const QString& AText);
    virtual void LoadSearchFields();
    void SaveFormParams() override;
    void DoActiveChanged() override;
    void DoDataChanged() override;
    void ConfigStorage() override;
    void DoAfterCreate() override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    // The designed forms' parts: the list "grdData" and the print button
    // with its drop-down of the two print actions.
    QTableWidget* NewListGrid();
    QToolButton* NewPrintButton(QWidget* ABar, const QString& ACaption);

    QPointer<core::TDAO> fQuery;
    bool fEnableCacheQuery = true;
    bool fQuerying = false;
    bool fReturnSelected = false;
    core::Field* fSearchField = nullptr;
    TfrmSearch* frmSearch = nullptr;
    QTableWidget* grdData = nullptr;
    QToolButton* sbClearQuery = nullptr;
    TBaseAction* actSearch = nullptr;
    QMenu* PrintMenu = nullptr;

private:
    void dropQueryCopy();
    void fillGrid();
    void sortByColumn(int AColumn);

    QString fSortedCols;
    QStringList fColumns;
    QString fStatusText;
};

// The modal list a DAO's list operation opens; it can return the row the
// user chose.
class TfmDataGrid : public TDataGridForm {
    Q_OBJECT
public:
    explicit TfmDataGrid(QWidget* AOwner = nullptr);

    QStatusBar* StatusBar = nullptr;
    QLabel* lbStatus = nullptr;
    QToolBar* ToolBar1 = nullptr;

protected:
    void SetStatusText(const QString& AText) override;
    void DoAfterCreate() override;
};

class TKyStatusBar;
class TStatusPanel;
class TUxHorzMosaic;

// The MDI child list that a table's data action opens: a larger tool bar,
// a quick-search band and a status bar with a legend of row states.
class TfmMDIData : public TDataGridForm {
    Q_OBJECT
public:
    explicit TfmMDIData(QWidget* AOwner = nullptr);

    QToolBar* ToolBar = nullptr;
    QWidget* pnTop = nullptr;
    QPushButton* btSearch = nullptr;
    QToolButton* sbRefresh = nullptr;
    TKyStatusBar* sbInfo = nullptr;

    // The state of the current row, matched against the legend's panels
    // (their status ids); empty here, a descendant knows its rows.
    virtual QString GetRowStatusID() { return QString(); }
    // The legend panel of the current row's state; null when none matches
    // (the row is drawn without icon, in the list's own colour).
    TStatusPanel* RowStatusPanel();

protected:
    void SetStatusText(const QString& AText) override;
    void DoAfterCreate() override;

private:
    TStatusPanel* fTextPanel = nullptr;
};

} // namespace lorvane::ui
