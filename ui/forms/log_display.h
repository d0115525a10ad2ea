#pragma once

#include "data/data_set.h"
#include "core/util/variant.h"
#include "ui/forms/dao_form.h"

#include <QPlainTextEdit>

#include <memory>

class QLineEdit;
class QWidget;

namespace lorvane::ui {

class TKySpeedButtonBar;
class TUxDBGridFilterPanel;

// A read-only memo that shows one field of the current row of its data
// source (the entry's details in the audit-log viewer).
class TLogParamsMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(lorvane::core::DataSource* DataSource READ GetDataSource WRITE SetDataSource)
public:
    TLogParamsMemo(const QString& AFieldName, QWidget* AOwner = nullptr);
    ~TLogParamsMemo() override;

    core::DataSource* GetDataSource() const;
    void SetDataSource(core::DataSource* AValue);

private:
    class Link;
    void showField();

    QString fFieldName;
    std::unique_ptr<Link> fLink;
};

// The audit log of one row of one table: who did what and when, newest
// first, narrowed by the filter edits over the columns and sorted by their
// titles, with a manual entry ("Novo"). Reading and writing the log both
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

    // Reloads the list for the row.
    void LoadList();
    // Asks for a new entry and writes it (handler of "Novo").
    void AddLogEntry();
    // The detail of the current entry in a dialog.
    void ShowDetail();

    TUxDBGridFilterPanel* LogGrid() const { return grdLog; }
    TBaseAction* NewAction() const { return actNew; }
    QLineEdit* ActionEdit() const { return edAction; }
    QPlainTextEdit* ParamsEdit() const { return edParams; }
    TLogParamsMemo* ParamsMemo() const { return mmParams; }

protected:
    void showEvent(QShowEvent* AEvent) override;
    void DoAfterCreate() override;

private:
    QString fLogTable;
    core::Variant fLogKey;
    TUxDBGridFilterPanel* grdLog = nullptr;
    TKySpeedButtonBar* bbBottom = nullptr;
    TLogParamsMemo* mmParams = nullptr;
    QWidget* pnAddLog = nullptr;
    QLineEdit* edAction = nullptr;
    QPlainTextEdit* edParams = nullptr;
    TBaseAction* actNew = nullptr;
};

} // namespace lorvane::ui
