#include "ui/controls/ux_editable_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace lorvane::ui {

TUxEditableGrid::TUxEditableGrid(QWidget* AOwner)
    : TUxCustomGrid(AOwner)
{
}

TUxEditableGrid::~TUxEditableGrid() = default;

bool TUxEditableGrid::ValidateCol(int& ACol)
{
    return ACol < ColCount();
}

bool TUxEditableGrid::ValidateRow(int& ARow)
{
    return ARow < RowCount();
}

bool TUxEditableGrid::IsValidKey(QChar)
{
    return true;
}

bool TUxEditableGrid::EditorKeyAllowed(QChar AKey)
{
    return AKey.unicode() < 32 || AKey.unicode() > 255 || IsValidKey(AKey);
}

bool TUxEditableGrid::CellAction()
{
    return false;
}

void TUxEditableGrid::GetPickListItems(int, int, QStringList&)
{
}

QString TUxEditableGrid::GetEditText(int ACol, int ARow)
{
    fEditText = GetCellText(ACol, ARow);
    return fEditText;
}

void TUxEditableGrid::SetEditText(int, int, const QString& AValue)
{
    fEditText = AValue;
}

bool TUxEditableGrid::PostEdit()
{
    TUxInplaceEdit* editor = InplaceEditor();
    // An emptied cell keeps its old value.
    if (!EditorMode() || !editor || !editor->isModified() || fEditText.isEmpty())
        return true;
    const QString text = fEditText;
    editor->setModified(false);
    fPostRefused = false;
    SetCellText(Col(), Row(), text);
    return !fPostRefused;
}

void TUxEditableGrid::MoveCol(int ACol)
{
    if (!PostEdit())
        return;
    if (ACol < FixedCols())
        ACol = FixedCols();
    if (!ValidateCol(ACol) || ACol == Col())
        return;
    BeforeColChange();
    SetCol(ACol);
    AfterColChange();
}

void TUxEditableGrid::MoveRow(int ARow)
{
    if (!PostEdit())
        return;
    if (ARow < FixedRows())
        ARow = FixedRows();
    if (!ValidateRow(ARow) || ARow == Row())
        return;
    BeforeRowChange();
    SetRow(ARow);
    AfterRowChange();
}

void TUxEditableGrid::MoveToNextTabStop(bool AForward)
{
    int candidate = AForward ? Col() + 1 : Col() - 1;
    if (AForward && candidate >= ColCount()) {
        MoveRow(Row() + 1);
        candidate = FixedCols();
    } else if (!AForward && candidate < FixedCols()) {
        MoveRow(Row() - 1);
        candidate = ColCount() - 1;
    }
    if (candidate == Col())
        return;
    int row = Row();
    while (candidate >= 0 && candidate < ColCount() && row >= 0 && row < RowCount() &&
           !TabStopCell(candidate, row)) {
        if (AForward) {
            if (++candidate >= ColCount()) {
                candidate = 0;
                ++row;
            }
        } else if (--candidate < 0) {
            candidate = ColCount() - 1;
            --row;
        }
    }
    MoveCol(candidate);
    if (row != Row())
        MoveRow(row);
}

void TUxEditableGrid::KeyDown(QKeyEvent* AEvent)
{
    const bool shift = AEvent->modifiers() & Qt::ShiftModifier;
    switch (AEvent->key()) {
    case Qt::Key_Tab: MoveToNextTabStop(!shift); AEvent->accept(); return;
    case Qt::Key_Backtab: MoveToNextTabStop(false); AEvent->accept(); return;
    case Qt::Key_End: MoveCol(ColCount() - 1); AEvent->accept(); return;
    case Qt::Key_Home:
        MoveCol(FixedCols());
        AEvent->accept();
        return;
    case Qt::Key_Left: MoveCol(Col() - 1); AEvent->accept(); return;
    case Qt::Key_Right: MoveCol(Col() + 1); AEvent->accept(); return;
    case Qt::Key_Up: MoveRow(Row() - 1); AEvent->accept(); return;
    case Qt::Key_Down: MoveRow(Row() + 1); AEvent->accept(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in the editor moves on as Tab does; without it, opens it.
        if (EditorMode())
            MoveToNextTabStop(true);
        else
            ShowEditor();
        AEvent->accept();
        return;
    case Qt::Key_Space:
        CellAction();
        break;
    default:
        break;
    }
    const QString typed = AEvent->text();
    if (typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() <= 255 && !IsValidKey(typed[0])) {
        AEvent->accept();
        return;
    }
    TUxCustomGrid::KeyDown(AEvent);
}

void TUxEditableGrid::DoExit()
{
    PostEdit();
    TUxCustomGrid::DoExit();
}

void TUxEditableGrid::mousePressEvent(QMouseEvent* AEvent)
{
    if (focusPolicy() != Qt::NoFocus && !Focused()) {
        setFocus(Qt::MouseFocusReason);
        if (!Focused())
            return;
    }
    int col = 0;
    int row = 0;
    if (MouseToCell(AEvent->position().toPoint(), col, row) && col >= FixedCols() && row >= FixedRows()) {
        if (AEvent->button() != Qt::LeftButton)
            return;
        const bool same = col == Col() && row == Row();
        MoveRow(row);
        MoveCol(col);
        if (CellAction())
            return;
        if (same || (Options() & goAlwaysShowEditor))
            ShowEditor();
        else
            UpdateEditor();
        return;
    }
    PostEdit();
    TUxCustomGrid::mousePressEvent(AEvent);
}

void TUxEditableGrid::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    // A double click runs the double-click handling only.
    if (AEvent->button() == Qt::LeftButton)
        TUxCustomGrid::mouseDoubleClickEvent(AEvent);
}

} // namespace lorvane::ui
