#pragma once

#include "core/data/dao.h"

#include <QStringList>

class QTableWidget;

namespace lorvane::ui {

// Copies the DAO's rows into a read-only table, one column a field name (a
// name the dataset lacks gives empty cells), and selects the DAO's current
// row. The DAO stays on its row. An inactive DAO empties the table.
void FillTableFromDAO(QTableWidget* ATable, core::TDAO* ADAO, const QStringList& AFields);

} // namespace lorvane::ui
