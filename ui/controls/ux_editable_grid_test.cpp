#include "ui/controls/ux_editable_grid.h"

#include "ui/controls/ux_edit_test_env_test.h"
#include "ui/controls/ux_memo.h"

#include <QHeaderView>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace lorvane::ui;
using namespace lorvane::ui::uxtest;

namespace {

// A grid over a table of texts: one indicator column, one title row, three
// data columns and three data rows. It records what it is asked to store
// and can refuse new rows and typed digits.
class TableGrid : public TUxEditableGrid {
public:
    TableGrid()
    {
        SetColCount(4);
        SetRowCount(4);
        SetFixedCols(1);
        SetFixedRows(1);
        SetColWidths(0, 14);
        SetOptions(Options() | goEditing | goTabs);
        Cells = {{"", "Código", "Nome", "Cidade"},
                 {"", "1", "Ana", "Recife"},
                 {"", "2", "Bruno", "Natal"},
                 {"", "3", "Carla", "Belém"}};
        SetOnDrawCell([this](QObject*, int c, int r, const QRect& rect, TGridDrawState) {
            DrawCellText(rect, Cells[r][c], c == 1 ? taRightJustify : taLeftJustify);
        });
        SetOnDrawTitle([this](QObject*, int c, const QRect& rect) {
            DrawCellText(rect, Cells[0][c], taCenter);
            DrawFixedBorder(c, 0, false, rect);
        });
    }

    QString GetCellText(int c, int r) override { return Cells[r][c]; }
    void SetCellText(int c, int r, const QString& v) override
    {
        Cells[r][c] = v;
        Stored << QStringLiteral("%1,%2=%3").arg(c).arg(r).arg(v);
    }
    bool ValidateRow(int& r) override
    {
        if (r >= RowCount()) {
            ++RefusedRows;
            return false;
        }
        return TUxEditableGrid::ValidateRow(r);
    }
    bool IsValidKey(QChar k) override { return !(RefuseDigits && k.isDigit()); }
    bool CellAction() override
    {
        ++CellActions;
        return false;
    }

    using TUxCustomGrid::FocusCell;

    QList<QStringList> Cells;
    QStringList Stored;
    int RefusedRows = 0;
    int CellActions = 0;
    bool RefuseDigits = false;
};

class EditableGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.Host(grid, QRect(8, 8, 400, 140));
        activate(&host);
        grid->setFocus();
        ASSERT_TRUE(waitUntil([&] { return grid->Focused(); }));
    }
    void press(int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(AKey), AMods);
    }
    void type(const QString& AText)
    {
        typeText(AText);
    }
    QPoint cellCentre(int c, int r) { return grid->CellRect(c, r).center(); }

    HostWindow host;
    TableGrid* grid = new TableGrid();
};

struct KeyCase {
    const char* what;
    int col, row;
    int key;
    Qt::KeyboardModifiers mods;
    int expectCol, expectRow;
    bool refuseRows = false;
};

TEST_F(EditableGridTest, KeyTableMovesTheCursorAsTheGridPromises)
{
    // Column 2 ("Nome") is not a tab stop.
    grid->SetTabStops(2, false);
    const KeyCase cases[] = {
        {"Tab skips a column that is no tab stop", 1, 1, Qt::Key_Tab, Qt::NoModifier, 3, 1},
        {"Tab on the last column wraps to the next row", 3, 1, Qt::Key_Tab, Qt::NoModifier, 1, 2},
        {"Tab on the last cell with the next row refused stays in the row", 3, 3, Qt::Key_Tab, Qt::NoModifier, 1, 3, true},
        {"Shift+Tab on the first column goes to the previous row's last stop", 1, 2, Qt::Key_Backtab,
         Qt::ShiftModifier, 3, 1},
        {"Shift+Tab on the first cell goes to the last column of the same row", 1, 1, Qt::Key_Backtab,
         Qt::ShiftModifier, 3, 1},
        {"End goes to the last column", 1, 2, Qt::Key_End, Qt::NoModifier, 3, 2},
        {"Home goes to the first data column", 3, 2, Qt::Key_Home, Qt::NoModifier, 1, 2},
        {"Left on the first data column stays", 1, 2, Qt::Key_Left, Qt::NoModifier, 1, 2},
        {"Right moves one column even onto a column without tab stop", 1, 2, Qt::Key_Right, Qt::NoModifier, 2, 2},
        {"Up on the first data row stays", 2, 1, Qt::Key_Up, Qt::NoModifier, 2, 1},
        {"Down on the last row is refused by ValidateRow", 2, 3, Qt::Key_Down, Qt::NoModifier, 2, 3, true},
        {"Down moves one row", 2, 1, Qt::Key_Down, Qt::NoModifier, 2, 2},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(grid->FocusCell(c.col, c.row));
        grid->RefusedRows = 0;
        press(c.key, c.mods);
        EXPECT_EQ(grid->Col(), c.expectCol);
        EXPECT_EQ(grid->Row(), c.expectRow);
        EXPECT_EQ(grid->RefusedRows > 0, c.refuseRows);
    }
    EXPECT_TRUE(grid->Stored.isEmpty());
}

TEST_F(EditableGridTest, TypedTextIsStoredOnlyWhenTheEditIsPosted)
{
    grid->FocusCell(2, 1);
    type(QStringLiteral("Amanda"));
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("Amanda"));
    EXPECT_TRUE(grid->Stored.isEmpty()) << "nothing is stored while typing";
    // Enter in the editor moves on as Tab does, and posts first.
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Stored, QStringList{QStringLiteral("2,1=Amanda")});
    EXPECT_EQ(grid->Col(), 3);
    // The editor follows the cursor with the new cell's text.
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("Recife"));
}

TEST_F(EditableGridTest, EscUndoesTheEditAndAClearedCellKeepsItsValue)
{
    grid->FocusCell(2, 2);
    press(Qt::Key_Return); // Enter without the editor opens it
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("Bruno"));
    type(QStringLiteral("Xavier"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells[2][2], QStringLiteral("Bruno"));
    EXPECT_TRUE(grid->Focused()) << "the focus stays in the grid";
    EXPECT_EQ(grid->Col(), 2) << "closing the editor moves nothing";
    EXPECT_EQ(grid->Row(), 2);

    // Emptied completely and left: nothing stored, the old value remains.
    press(Qt::Key_Return);
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    ASSERT_TRUE(grid->InplaceEditor()->text().isEmpty());
    press(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_TRUE(grid->Stored.isEmpty());
    EXPECT_EQ(grid->Cells[2][2], QStringLiteral("Bruno"));
}

TEST_F(EditableGridTest, LeavingTheGridPostsTheEdit)
{
    grid->FocusCell(3, 3);
    type(QStringLiteral("Macapá"));
    host.Next->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return host.Next->hasFocus(); }));
    EXPECT_EQ(grid->Stored, QStringList{QStringLiteral("3,3=Macapá")});
}

TEST_F(EditableGridTest, RefusedCharactersNeverReachTheCell)
{
    grid->RefuseDigits = true;
    grid->FocusCell(2, 1);
    press(Qt::Key_Return);
    press(Qt::Key_End);
    type(QStringLiteral(" 2a9"));
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("Ana a"));
}

TEST_F(EditableGridTest, MouseMovesToTheCellAndASecondClickOpensTheEditor)
{
    grid->FocusCell(1, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(3, 2));
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->CellActions, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(3, 2));
    EXPECT_TRUE(grid->EditorMode());
    // A right click neither moves nor opens anything.
    grid->SetEditorMode(false);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, cellCentre(1, 3));
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(EditableGridTest, EnteringTheGridGoesToTheFirstTabStopColumn)
{
    grid->SetTabStops(1, false);
    grid->FocusCell(3, 2);
    host.Next->setFocus();
    ASSERT_TRUE(waitUntil([&] { return host.Next->hasFocus(); }));
    grid->setFocus(Qt::BacktabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return grid->Focused(); }));
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(EditableGridTest, TitleAndIndicatorClicksAreReported)
{
    QList<QPoint> titles;
    QList<QPoint> indicators;
    grid->SetOnTitleClick([&](QObject*, int c, int r) { titles << QPoint(c, r); });
    grid->SetOnIndicatorClick([&](QObject*, int c, int r) { indicators << QPoint(c, r); });
    QHeaderView* top = grid->horizontalHeader();
    QTest::mouseClick(top->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(top->sectionViewportPosition(1) + 10, top->height() / 2));
    QHeaderView* left = grid->verticalHeader();
    QTest::mouseClick(left->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(left->width() / 2, left->sectionViewportPosition(2) + 5));
    EXPECT_EQ(titles, QList<QPoint>{QPoint(2, 0)});
    EXPECT_EQ(indicators, QList<QPoint>{QPoint(0, 3)});
}

TEST_F(EditableGridTest, FixedFontRepaintsOnlyGridsWithFixedCells)
{
    const int before = grid->FixedRepaintRequests();
    grid->SetFixedFont(QFont(QStringLiteral("Verdana"), 7, QFont::Bold));
    EXPECT_EQ(grid->FixedRepaintRequests(), before + 2);
    TableGrid bare;
    bare.SetFixedCols(0);
    bare.SetFixedRows(0);
    const int bareBefore = bare.FixedRepaintRequests();
    bare.SetFixedFont(QFont(QStringLiteral("Verdana"), 7));
    EXPECT_EQ(bare.FixedRepaintRequests(), bareBefore);
}

TEST_F(EditableGridTest, ScreenshotShowsTitlesCellsAndTheSelectedCell)
{
    grid->FocusCell(2, 2);
    QApplication::processEvents();
    const QString file = saveShot(*grid, QStringLiteral("ux_editable_grid.png"));
    const QImage shot(file);
    ASSERT_FALSE(shot.isNull());
    // The focused cell has the scheme's focused colour.
    const QPoint inside = grid->viewport()->mapTo(grid, grid->CellRect(2, 2).topLeft() + QPoint(3, 3));
    EXPECT_EQ(shot.pixelColor(inside), QColor(0xD6, 0xE9, 0xE9));
}

// ---------------------------------------------------------------------------

TEST(UxMemo, RefusesWhatGoesPastItsLimit)
{
    HostWindow host;
    auto* memo = new TUxMemo();
    host.Host(memo, QRect(8, 8, 300, 120));
    activate(&host);
    memo->setFocus();
    memo->SetMaxLength(10);
    typeText(QStringLiteral("Observação"));
    EXPECT_EQ(memo->Text(), QStringLiteral("Observação"));
    typeText(QStringLiteral("!"));
    EXPECT_EQ(memo->Text(), QStringLiteral("Observação"));
    memo->SetMaxLength(0);
    typeText(QStringLiteral("!"));
    EXPECT_EQ(memo->Text(), QStringLiteral("Observação!"));
    saveShot(*memo, QStringLiteral("ux_memo.png"));
}

} // namespace
