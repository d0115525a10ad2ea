#pragma once

#include "data/dao.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace lorvane::ui {

class TDAOForm;

// Data forms by class name, so that a table's metadata can name the form
// that edits its rows and the data layer can open it without knowing the
// user interface.
using TDAOFormFactory = std::function<TDAOForm*(QWidget* AOwner)>;
void RegisterDAOForm(const QString& AClassName, TDAOFormFactory AFactory);
void UnregisterDAOForm(const QString& AClassName);
// Names compared without regard to case; an empty factory when unknown.
TDAOFormFactory FindDAOForm(const QString& AClassName);
QStringList RegisteredDAOForms();

// The list forms a DAO opens by its table's flags: the list selector for
// "SimpleList" and "TreeView" tables, the data grid otherwise. Each opens
// the DAO and answers whether a row was chosen.
using TDAOListForm = std::function<bool(core::TDAO* ADAO, bool AReturnSelected)>;
void SetDAOListForm(const QString& AKind, TDAOListForm AForm);
inline const QString ListFormSimpleList = QStringLiteral("SimpleList");
inline const QString ListFormTreeView = QStringLiteral("TreeView");
inline const QString ListFormDataGrid = QStringLiteral("DataGrid");

// The data-access object of the database's default class, made for an
// owner (no metadata loaded); what the saved-filter list and the audit log
// read through. The host that owns the database installs it.
using TDefaultDAOFactory = std::function<core::TDAO*(QObject* AOwner)>;
TDefaultDAOFactory SetDefaultDAOFactory(TDefaultDAOFactory AFactory);
const TDefaultDAOFactory& DefaultDAOFactory();

// The edit form the DAO's table names (its metadata's form class), run
// modally over the DAO; true when the user confirmed. False, with a warning
// in the log, when the table names no registered form.
bool ShowDAOEditForm(core::TDAO* ADAO);
bool ShowDAOListForm(core::TDAO* ADAO, bool AReturnSelected);

// What a table's data action on a form does: the list selector for tables
// without metadata or flagged "SimpleList"/"TreeView"; otherwise the MDI
// list of the table in the main window (the one open already, brought to
// front, or a new one), or the action's own data form when it names one.
class TBaseForm;
class TDAOAction;
void ExecuteDAOAction(TBaseForm* AForm, TDAOAction* AAction);

// Fills the data layer's form hooks, the base form's data actions and
// data-form query, the
// per-user form storage, the audit-log viewer and the saved filters. The
// program's start-up calls it once; calling it again changes nothing.
void RegisterDataForms();

} // namespace lorvane::ui
