#include "ui/controls/ux_db_grid_parts.h"

// Sorting by title clicks and the sort text.

namespace lorvane::ui {

// The text as the user entered it, split at "," (strict), a part ending in
// the word DESC (after blanks) sorting down.
void TUxDBGrid::SetSortedCols(const QString& AValue)
{
    if (AValue == fSortedCols)
        return;
    static const QRegularExpression desc(QStringLiteral("^(.*\\S)\\s+DESC$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList list;
    for (const QString& part : AValue.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QRegularExpressionMatch m = desc.match(trimmed);
        if (m.hasMatch())
            list << m.captured(1).trimmed() + QStringLiteral("=D");
        else
            list << trimmed + QStringLiteral("=A");
    }
    fSortedColList = list;
    SetSortedColList(list);
}

void TUxDBGrid::SetSortedColList(const QStringList& AValue)
{
    fSortedColList = AValue;
    QStringList parts;
    for (const QString& entry : std::as_const(fSortedColList)) {
        QString name, value;
        core::SplitAt(entry, name, value, QLatin1Char('='));
        parts << (value == QLatin1String("D") ? name + QStringLiteral(" DESC") : name);
    }
    fSortedCols = parts.join(QStringLiteral(", "));
    horizontalHeader()->viewport()->update();
    guarded([this] { SortData(); });
}

QString TUxDBGrid::SortOrderBy() const
{
    QStringList parts;
    for (const QString& entry : fSortedColList) {
        QString name, value;
        core::SplitAt(entry, name, value, QLatin1Char('='));
        for (TUxDBGridColumn* c : fColumns) {
            const QString field = c->SortField();
            if (!field.isEmpty() && field.compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
                parts << (value == QLatin1String("D") ? field + QStringLiteral(" DESC") : field);
                break;
            }
        }
    }
    return parts.join(QStringLiteral(", "));
}

void TUxDBGrid::SortByColumn(TUxDBGridColumn* Column, bool ClearOthers)
{
    if (!Column)
        return;
    const QString field = Column->SortField();
    QStringList list = fSortedColList;
    int found = -1;
    for (int i = 0; i < list.size(); ++i) {
        QString name, value;
        core::SplitAt(list[i], name, value, QLatin1Char('='));
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            found = i;
    }
    if (ClearOthers) {
        const QString own = found >= 0 ? list[found] : QString();
        list.clear();
        if (found >= 0) {
            list << own;
            found = 0;
        }
    }
    if (found < 0) {
        list << field + QStringLiteral("=A");
    } else {
        QString name, value;
        core::SplitAt(list[found], name, value, QLatin1Char('='));
        if (value == QLatin1String("A"))
            list[found] = name + QStringLiteral("=D");
        else
            list.removeAt(found);
    }
    SetSortedColList(list);
}

void TUxDBGrid::SortData()
{
    if (fOnSortData)
        fOnSortData(this);
    else
        viewport()->update();
}

bool TUxDBGrid::isSortedColumn(TUxDBGridColumn* AColumn) const
{
    const QString field = AColumn->SortField();
    if (field.isEmpty())
        return false;
    for (const QString& entry : fSortedColList) {
        QString name, value;
        core::SplitAt(entry, name, value, QLatin1Char('='));
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TUxDBGrid::TitlePressed(int ACol, const QPoint& APos)
{
    const QRect cell = fTitle->sectionRect(ACol).adjusted(5, 1, -5, -1);
    fClickInfo.HitCol = ACol;
    fClickInfo.HitRect = cell;
    fClickInfo.OverHitCol = cell.contains(APos);
}

void TUxDBGrid::TitleReleased(int ACol, const QPoint& APos, Qt::KeyboardModifiers AModifiers)
{
    const bool inside = fClickInfo.OverHitCol && ACol == fClickInfo.HitCol && fClickInfo.HitRect.contains(APos);
    fClickInfo = TClickInfo{};
    if (!inside || !(fOptions & dgTitleClick))
        return;
    TUxDBGridColumn* column = Columns(ACol);
    if (!column)
        return;
    guarded([&] {
        Field* f = column->Field();
        if (fAutoSort && f && !isBlobField(f))
            SortByColumn(column, !(AModifiers & Qt::ControlModifier));
        if (fOnTitleClick)
            fOnTitleClick(this, column);
    });
}

} // namespace lorvane::ui
