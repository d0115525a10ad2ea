#pragma once

#include "ui/forms/dao_form.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QMenu;
class QPainter;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace lorvane::ui {

class TfrmSearch;
class TUxDBGrid;
class TUxDBGridColumn;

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

    // The columns the list is sorted by, as the grid keeps them: field
    // names (or their SQL names), each with an optional " DESC",
    // comma-separated.
    QString SortedCols() const;
    void SetSortedCols(const QString& AValue);
    // Whether every entry of a sort text names a field of the DAO's dataset.
    bool IsValidSortedCols(const QString& AValue) const;

    bool ShowModal(bool AReturnSelected);
    void Search();
    void Research();
    void SetSearchField(core::Field* AField);
    virtual bool Query(const core::Variant& AValue);
    virtual void PrepareQuery(const core::Variant& AValue);
    virtual void SelectRow();

    TfrmSearch* SearchFrame() const { return frmSearch; }
    TUxDBGrid* DataGrid() const { return grdData; }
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
    // "Salvar" and "Cancelar" while a cell of the list itself is edited end
    // that edit; otherwise the source DAO's edit, as on every action form.
    void ProcessUpdates(bool ACommit) override;
    void ConfigStorage() override;
    void DoAfterCreate() override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    // The designed forms' parts: the list "grdData" (read-only, whole rows
    // selected) and the print button with its drop-down of the two print
    // actions.
    TUxDBGrid* NewListGrid();
    // The 24-pixel images of the record actions ("ilActions"); the tool
    // bars show them beside the captions.
    void NewActionImages();
    QToolButton* NewPrintButton(QWidget* ABar, const QString& ACaption);

    QPointer<core::TDAO> fQuery;
    bool fEnableCacheQuery = true;
    bool fQuerying = false;
    bool fReturnSelected = false;
    core::Field* fSearchField = nullptr;
    TfrmSearch* frmSearch = nullptr;
    TUxDBGrid* grdData = nullptr;
    QToolButton* sbClearQuery = nullptr;
    TBaseAction* actSearch = nullptr;
    QMenu* PrintMenu = nullptr;

private:
    void dropQueryCopy();
    // The ORDER BY text of the list's sort: empty unless every entry names
    // a field.
    QString sortOrder() const;
    // The stored sort and search field, checked against the list's fields.
    void configFields();
    void sortData();

    QString fSortedCols;
    QString fStatusText;
    bool fFieldsPending = false;
    // Asks the source DAO's rights before the list's own rows change and
    // writes them once posted.
    QPointer<QObject> fEditGuard;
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
class TKyStatusPanel;
class TStatusPanel;
class TUxHorzMosaic;

// The MDI child list that a table's data action opens: a larger tool bar,
// a quick-search band and a status bar with a legend of row states.
class TfmMDIData : public TDataGridForm {
    Q_OBJECT
public:
    explicit TfmMDIData(QWidget* AOwner = nullptr);
    TfmMDIData(QWidget* AOwner, const core::TDAOClass& ADAOClass);

    QToolBar* ToolBar = nullptr;
    QWidget* pnTop = nullptr;
    QPushButton* btSearch = nullptr;
    QToolButton* sbRefresh = nullptr;
    TKyStatusBar* sbInfo = nullptr;

    // The state of the row, matched against the legend's panels (their
    // status ids); empty here, a descendant knows its rows and reads them
    // through RowValue.
    virtual QString GetRowStatusID() { return QString(); }
    // The legend panel of the row's state; null when none matches (the row
    // is drawn without icon, in the list's own colour).
    TKyStatusPanel* RowStatusPanel();
    // A field's value in the row being drawn, else in the current row: the
    // list paints rows without moving the DAO's cursor.
    core::Variant RowValue(const QString& AFieldName) const;

    // The list's cell painter: the first column of a row whose state has a
    // legend panel carries the panel's icon and colour.
    virtual void DrawColumnCell(QPainter* ACanvas, const QRect& ARect, int ADataCol, TUxDBGridColumn* AColumn,
                                unsigned AState);

protected:
    void SetStatusText(const QString& AText) override;
    void DoAfterCreate() override;

private:
    TStatusPanel* fTextPanel = nullptr;
};

} // namespace lorvane::ui
