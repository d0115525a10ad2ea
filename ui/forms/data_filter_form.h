#pragma once

#include "data/dao.h"
#include "data/dao_filter.h"
#include "ui/controls/object_grid.h"
#include "ui/forms/base_form.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace lorvane::ui {

class TUxDBLookupCombo;
class TUxHorzMosaic;

// One criterion of the criteria grid's filter seen as a row object: the
// object grid reads and writes rows through Qt properties.
class TCriteriumRow : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Negative READ Negative WRITE SetNegative)
    Q_PROPERTY(QString Field READ FieldName WRITE SetFieldName)
    Q_PROPERTY(int Operator READ Operator WRITE SetOperator)
    Q_PROPERTY(QString Value READ Value WRITE SetValue)
public:
    TCriteriumRow(core::TCriterium* ACriterium, QObject* AOwner);

    core::TCriterium* Criterium() const { return fCriterium; }
    bool Negative() const { return fCriterium->Negative(); }
    void SetNegative(bool AValue) { fCriterium->SetNegative(AValue); }
    QString FieldName() const { return fCriterium->FieldName(); }
    void SetFieldName(const QString& AValue) { fCriterium->SetFieldName(AValue); }
    int Operator() const { return fCriterium->Operator(); }
    void SetOperator(int AValue) { fCriterium->SetOperator(core::TOperator(AValue)); }
    QString Value() const { return fCriterium->Value(); }
    void SetValue(const QString& AValue) { fCriterium->SetValue(AValue); }

    // The criterion's field, or null when it names none the dataset has.
    core::Field* GetField() const;

private:
    core::TCriterium* fCriterium;
};

// An editable grid over the criteria of a DAO filter: one row a criterion,
// columns "Condição", "Campo", "Operador" and "Valor". The grid always
// holds at least one (possibly empty) criterion.
class TCriteriaGrid : public TCustomObjectGrid {
    Q_OBJECT
public:
    explicit TCriteriaGrid(QWidget* AOwner = nullptr);
    ~TCriteriaGrid() override;

    core::TDAOFilter& Filter() { return *fFilter; }
    // Takes a copy of the filter (its DAO and its criteria).
    void SetFilter(const core::TDAOFilter& AFilter);
    QString FilterText() const { return fFilter->Text(); }
    // Rebuilds the criteria from their text form. Lines naming a field the
    // DAO does not have are dropped.
    void SetFilterText(const QString& AValue);

    // The row object of criterion AIndex.
    TCriteriumRow* RowOf(int AIndex) const;
    // Removes the current row's criterion, keeping one empty row at least.
    void RemoveCurrentCriterium();
    // Removes every criterion and leaves one empty row.
    void ClearCriteria();

    TGridField* NegativeColumn() const { return fFields[0]; }
    TGridField* FieldColumn() const { return fFields[1]; }
    TGridField* OperatorColumn() const { return fFields[2]; }
    TGridField* ValueColumn() const { return fFields[3]; }
    // The value cell's mask follows its criterion's field type.
    QString GetEditMask(int ACol, int ARow) override;
    // Brings the read-only state and pick lists of the columns to the row.
    void SyncColumnsToRow(int ARow);

protected:
    int AddItem(QObject* AItem) override;
    void ClearItems() override;
    int GetItemCount() const override;
    QObject* GetItem(int AIndex) const override;
    void SetItem(int, QObject*) override {}
    void MoveItem(int, int) override {}
    int RemoveItem(QObject* AItem) override;
    QObject* DoCreateObject() override;
    void ObjectChanged(TGridField* AField, QObject* AObject) override;
    void GetPickListItems(int ACol, int ARow, QStringList& AItems) override;
    bool SelectCell(int ACol, int ARow) override;

private:
    void oneRowRule();
    void dropUnknownFields();
    void loadFieldPickList();

    std::unique_ptr<core::TDAOFilter> fFilter;
    mutable QHash<core::TCriterium*, TCriteriumRow*> fRows;
    TGridField* fFields[4] = {};
};

// Where the assistant keeps its saved filters: a DAO over the table code
// "SYSFIL", made for an owner. Start-up installs the database's; returns
// the one installed before.
using TSavedFilterDAOFactory = std::function<core::TDAO*(QObject* AOwner)>;
TSavedFilterDAOFactory SetSavedFilterDAOFactory(TSavedFilterDAOFactory AFactory);

// The filter assistant: builds a DAO's filter as a list of criteria and
// keeps named filters per table.
class TfmDataFilter : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmDataFilter(const core::TDAOFilter& AFilter, QWidget* AOwner = nullptr);
    ~TfmDataFilter() override;

    // Runs the assistant on the DAO's filter; when confirmed the DAO takes
    // the new filter, filtered and open. Whether the user confirmed.
    static bool ModifyDAOFilter(core::TDAO* ADAO);

    core::TDAOFilter& Filter() { return grdCriteria->Filter(); }
    TCriteriaGrid* CriteriaGrid() const { return grdCriteria; }
    TUxDBLookupCombo* SavedFilters() const { return lkpFILTERS; }
    core::TDAO* SavedFilterDAO() const { return fFilters; }
    const QString& TableCode() const { return fTableCode; }

    // The saved-filter list asks for its DAO: the form's own.
    void CreateDAOFilters(QObject* ASender, core::TDAO*& ADAO);
    void DoClear();
    void DoRemoveCriterium();
    void DoSaveFilter();
    // Loads the saved filter chosen in the drop-down list.
    void lkpFILTERSClick();

protected:
    // Delete in the grid (no cell editor open) removes the row's criterion.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:

    QString fTableCode;
    QPointer<core::TDAO> fFilters;
    TUxHorzMosaic* TopMosaic = nullptr;
    TUxHorzMosaic* BottomMosaic = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    TUxDBLookupCombo* lkpFILTERS = nullptr;
    QPushButton* btSaveFilter = nullptr;
    QPushButton* btClear = nullptr;
    QPushButton* btApply = nullptr;
    QPushButton* btDiscard = nullptr;
    TCriteriaGrid* grdCriteria = nullptr;
};

} // namespace lorvane::ui
