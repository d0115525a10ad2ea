#pragma once

#include "core/util/variant.h"
#include "ui/forms/dao_form.h"

class QHeaderView;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QWidget;

namespace lorvane::ui {

class TKySpeedButtonBar;

// The statement the audit-log viewer lists from: the entries with their
// user's name, newest first.
extern const char* const SysLogDefaultSQL;

// A DAO over the audit log: one of the database's default class with the
// log statement as its default text. Null without a default DAO class.
core::TDAO* CreateSysLogDAO(QObject* AOwner);

// The audit log of one row of one table: who did what and when, newest
// first, with a manual entry ("Novo"). Reading and writing the log both
// need the user's SYSLOG right.
class TfmLogDisplay : public TDAOForm {
    Q_OBJECT
public:
    explicit TfmLogDisplay(QWidget* AOwner = nullptr);
    ~TfmLogDisplay() override;

    // Shows the viewer modally for the row; nothing for an unassigned or
    // Null key.
    static void Execute(const QString& ALogTable, const core::Variant& ALogKey);

    const QString& LogTable() const { return fLogTable; }
    const core::Variant& LogKey() const { return fLogKey; }
    void SetLogRow(const QString& ALogTable, const core::Variant& ALogKey);

    // The columns the list is sorted by ("" for the default order): a
    // column's field name, " DESC" for a descending one.
    const QString& SortedCols() const { return fSortedCols; }
    void SetSortedCols(const QString& AValue);

    // Reloads the list for the row.
    void LoadList();
    // Asks for a new entry and writes it (handler of "Novo").
    void AddLogEntry();
    // The detail of the current entry in a dialog.
    void ShowDetail();

    QTableWidget* Grid() const { return grdLog; }
    TBaseAction* NewAction() const { return actNew; }
    QLineEdit* ActionEdit() const { return edAction; }
    QPlainTextEdit* ParamsEdit() const { return edParams; }

protected:
    void showEvent(QShowEvent* AEvent) override;
    void DoAfterCreate() override;

private:
    void fillGrid();
    void headerClicked(int ASection);

    QString fLogTable;
    core::Variant fLogKey;
    QString fSortedCols;
    QTableWidget* grdLog = nullptr;
    TKySpeedButtonBar* bbBottom = nullptr;
    QPlainTextEdit* mmParams = nullptr;
    QWidget* pnAddLog = nullptr;
    QLineEdit* edAction = nullptr;
    QPlainTextEdit* edParams = nullptr;
    TBaseAction* actNew = nullptr;
};

} // namespace lorvane::ui
