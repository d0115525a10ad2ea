#pragma once

// Reading what a data grid shows, row by row, as the user sees it.

#include "data/field.h"
#include "ui/controls/ux_db_grid.h"

#include <QStringList>

namespace lorvane::ui::formtest {

inline int GridRowCount(const TUxDBGrid* AGrid)
{
    return AGrid->Model()->rowCount();
}

// The display texts of one field's column, top to bottom.
inline QStringList GridColumnTexts(const TUxDBGrid* AGrid, const QString& AFieldName)
{
    QStringList out;
    DataSetTableModel* model = AGrid->Model();
    const int col = model->ColumnOfField(AFieldName);
    if (col < 0)
        return out;
    const core::Field* field = model->FieldAt(col);
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->DisplayTextAt(r, field);
    return out;
}

// The column titles the grid shows, left to right.
inline QStringList GridTitles(const TUxDBGrid* AGrid)
{
    QStringList out;
    for (int c = 0; c < AGrid->Model()->columnCount(); ++c)
        out << AGrid->Model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

} // namespace lorvane::ui::formtest
