#pragma once

#include "data/data_set.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace lorvane::ui {

// A table model over a dataset, reached through a data source: one row per
// record of the cursor (plus the pending new record while the dataset is
// inserting), one column per field named in the column list.
//
// Rows are read only when a view asks for them (DisplayTextAt/FieldValueAt),
// so a dataset of any size costs the view nothing until it is painted. The
// model follows the dataset's notifications with the smallest change signal
// that describes them: a new pending record is one inserted row, a cancelled
// one a removed row, a deleted record a removed row, a scroll a move of the
// current row, an edit a changed row; only opening, closing, a new field
// list or a change of record count that no single step explains resets it.
//
// Current row: the row of the dataset's current record. SetCurrentRow moves
// the dataset's cursor; every cursor move of the dataset (by code, another
// control or a search) is announced by currentRowChanged so the view follows.
class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetTableModel(QObject* AParent = nullptr);
    ~DataSetTableModel() override;

    core::DataSource* GetDataSource() const;
    void SetDataSource(core::DataSource* ASource);
    core::DataSet* GetDataSet() const;
    // The source is set and enabled and its dataset is open.
    bool LinkActive() const;
    // The dataset is in edit or insert state.
    bool Editing() const;

    // ---- columns ----
    // The fields shown, by name; an empty list shows every visible field
    // unless AEmptyMeansAll is false (then it shows no column at all).
    void SetColumns(const QStringList& AFieldNames, bool AEmptyMeansAll = true);
    QStringList ColumnFieldNames() const;
    // A title of the column's own; empty returns to the field's display label.
    void SetColumnTitle(int ACol, const QString& ATitle);
    QString ColumnTitle(int ACol) const;
    // The field of a column, null when the dataset has none of that name.
    core::Field* FieldAt(int ACol) const;
    // The first column of that field name (case ignored), -1 when none.
    int ColumnOfField(const QString& AFieldName) const;

    // ---- rows ----
    // The row of the dataset's current record (the pending new record while
    // inserting), -1 when there is none.
    int CurrentRow() const { return fCurrentRow; }
    // Makes the record of ARow current: a pending edit on another row is
    // posted first (as leaving a record does). False when the row does not
    // exist or the dataset refused to move.
    bool SetCurrentRow(int ARow);
    // The row of the pending new record, -1 when the dataset is not inserting.
    int InsertRow() const { return fInsertRow; }
    // The 0-based cursor position of a row's record, -1 for the new record.
    int RecordPosOfRow(int ARow) const;
    // The field's value and display text in a row, without moving the cursor.
    core::Variant ValueAt(int ARow, const core::Field* AField) const;
    QString DisplayTextAt(int ARow, const core::Field* AField) const;
    // The text of memo fields with line breaks as blanks, else the display text.
    QString CellText(int ARow, const core::Field* AField) const;

    // How many cell reads reached the dataset (for checking that views read
    // only what they show).
    qint64 CellReads() const { return fCellReads; }
    void ResetCellReads() { fCellReads = 0; }

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    // Moves to the row, puts the dataset in edit state and sets the field's text.
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;

Q_SIGNALS:
    void currentRowChanged(int ARow, int APrevious);
    void editingChanged(bool AEditing);
    // A field of the current record changed (null: the whole record).
    void recordChanged(lorvane::core::Field* AField);
    // The dataset asks its controls to write their pending texts.
    void updateDataRequested();
    // Opening, closing or a new field list.
    void activeChanged(bool AActive);

private:
    class Link;
    friend class Link;

    void rebuildColumns();
    void fullReset();
    void reconcile();
    void followCurrent();
    void rowsChanged(int AFirst, int ALast);
    int datasetCount() const;

    std::unique_ptr<Link> fLink;
    QStringList fFieldNames;     // as given (empty: all visible fields)
    bool fAllFields = true;      // an empty list shows every visible field
    QStringList fColumnNames;    // resolved column list
    QStringList fTitles;         // own titles, "" for the field's label
    QList<QPointer<core::Field>> fFields;
    int fDataCount = 0;          // stored records the view knows
    int fInsertRow = -1;
    int fCurrentRow = -1;
    bool fMoving = false;
    mutable qint64 fCellReads = 0;
};

} // namespace lorvane::ui
