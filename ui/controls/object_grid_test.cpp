#include "ui/controls/object_grid.h"

#include "core/util/dialog_service.h"
#include "core/util/exception.h"
#include "ui/controls/input_dialogs.h"
#include "ui/controls/ux_edit_test_env_test.h"
#include "ui/controls/ux_memo.h"
#include "ui/forms/base_form_env_test.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace lorvane;
using namespace lorvane::ui;
using namespace lorvane::ui::uxtest;

// A line of a filter: what the criteria grid of a filter form edits.
class FilterLine : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Field MEMBER fField)
    Q_PROPERTY(int Operation MEMBER fOperation)
    Q_PROPERTY(double Value MEMBER fValue)
    Q_PROPERTY(bool Active MEMBER fActive)
    Q_PROPERTY(QString Notes MEMBER fNotes)
public:
    using QObject::QObject;
    QString fField;
    int fOperation = 0;
    double fValue = 0;
    bool fActive = false;
    QString fNotes;
};

// A filter line that points at the table it filters.
class TableRef : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER fCaption)
public:
    explicit TableRef(const QString& ACaption) { fCaption = ACaption; }
    QString fCaption;
};

class TableLine : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Table MEMBER fTable)
public:
    QObject* fTable = nullptr;
};

namespace {

class ObjectGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fields = grid->Fields();
        fields->BeginUpdate();
        fields->AddField<TStringField>(QStringLiteral("Campo"), QStringLiteral("Field"), 110);
        operation = fields->AddField<TEnumField>(QStringLiteral("Operação"), QStringLiteral("Operation"), 90);
        operation->SetEnumNames({QStringLiteral("IGUAL"), QStringLiteral("MAIOR"), QStringLiteral("MENOR")});
        fields->AddFloat(QStringLiteral("Valor"), QStringLiteral("Value"), 80);
        fields->AddField<TCheckField>(QStringLiteral("Ativo"), QStringLiteral("Active"), 50);
        fields->EndUpdate();
        for (int i = 0; i < 2; ++i) {
            lines.push_back(std::make_unique<FilterLine>());
            lines.back()->fField = i == 0 ? QStringLiteral("NOME") : QStringLiteral("CIDADE");
            lines.back()->fValue = 10.5 * (i + 1);
            grid->Add(lines.back().get());
        }
        host.Host(grid, QRect(8, 8, 400, 150));
        activate(&host);
        grid->setFocus();
        ASSERT_TRUE(waitUntil([&] { return grid->Focused(); }));
    }
    void press(int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(AKey), AMods);
    }
    void goTo(int ACol, int ARow)
    {
        grid->MoveRow(ARow);
        grid->MoveCol(ACol);
        ASSERT_EQ(grid->Col(), ACol);
        ASSERT_EQ(grid->Row(), ARow);
    }

    BrazilianSettings settings;
    core::TScriptedDialogService dialogs;
    core::ScopedDialogService useDialogs{&dialogs};
    std::vector<std::unique_ptr<FilterLine>> lines;
    HostWindow host;
    TObjectGrid* grid = new TObjectGrid();
    TGridFields* fields = nullptr;
    TEnumField* operation = nullptr;
};

TEST(ObjectGrid, AnEmptyGridShowsATitleRowAndOneBlankRow)
{
    TObjectGrid grid;
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.ItemCount(), 0);
    EXPECT_EQ(grid.CellObject(0, 1), nullptr);
}

TEST(ObjectGrid, FieldsConvertBetweenValuesAndTexts)
{
    BrazilianSettings settings;
    TObjectGrid grid;
    TGridFields* fields = grid.Fields();
    auto* number = fields->AddField<TNumericField>();
    auto* decimal = fields->AddFloat(QStringLiteral("Valor"), QStringLiteral("Value"), 80);
    auto* yesNo = fields->AddField<TBooleanField>();
    auto* choice = fields->AddField<TEnumField>();
    choice->SetEnumNames({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    choice->SetDefaultItem(1);
    auto* text = fields->AddField<TStringField>();

    // value -> text
    EXPECT_EQ(number->ValueToText(42.0), QStringLiteral("42"));
    EXPECT_EQ(decimal->ValueToText(1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(yesNo->ValueToText(true), QStringLiteral("SIM"));
    EXPECT_EQ(yesNo->ValueToText(false), QString::fromUtf8("NÃO"));
    EXPECT_EQ(choice->ValueToText(2), QStringLiteral("C"));
    EXPECT_EQ(choice->ValueToText(7), QString());
    EXPECT_EQ(text->ValueToText(QStringLiteral("abc")), QStringLiteral("abc"));

    // text -> value
    const struct {
        TGridField* field;
        const char* text;
        QVariant value;
    } cases[] = {
        {number, "42", 42.0},       {decimal, "12,5", 12.5},  {decimal, "-3", -3.0},
        {yesNo, "sim", true},       {yesNo, "SIM", true},     {yesNo, "talvez", false},
        {choice, "c", 2},           {choice, "2", 2},         {choice, "x", 1},
        {text, "Rua A", QStringLiteral("Rua A")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant got = c.field->TextToValue(QString::fromUtf8(c.text));
        EXPECT_EQ(got.toString(), c.value.toString());
    }
    EXPECT_THROW(number->TextToValue(QStringLiteral("12a")), core::EConvertError);
    EXPECT_THROW(decimal->TextToValue(QStringLiteral("1,2,3")), core::EConvertError);

    // Characters a cell accepts, and the sizes and cases of the kinds.
    EXPECT_EQ(number->ValidChars(), QStringLiteral("0123456789"));
    EXPECT_EQ(decimal->ValidChars(), QStringLiteral("0123456789-,"));
    EXPECT_EQ(decimal->Alignment(), taRightJustify);
    EXPECT_EQ(text->Size(), 255);
    EXPECT_EQ(yesNo->PickList(), (QStringList{QStringLiteral("SIM"), QString::fromUtf8("NÃO")}));
    yesNo->SetTrueStr(QStringLiteral("S"));
    EXPECT_EQ(yesNo->PickList().first(), QStringLiteral("S"));
    EXPECT_EQ(fields->FindByPropName(QStringLiteral("Value")), decimal);
    EXPECT_EQ(fields->FindByPropName(QStringLiteral("value")), nullptr);
    EXPECT_EQ(grid.ColCount(), 5);
}

TEST(ObjectGrid, AnObjectFieldShowsAndChoosesObjectsByName)
{
    TObjectGrid grid;
    auto* table = grid.Fields()->AddField<TObjectField>(QStringLiteral("Tabela"), QStringLiteral("Table"), 120);
    table->SetDisplayProperty(QStringLiteral("Caption"));
    TableRef clients(QStringLiteral("Clientes"));
    TableRef products(QStringLiteral("Produtos"));
    table->AddPickObject(QStringLiteral("CLIENTES"), &clients);
    table->AddPickObject(QStringLiteral("PRODUTOS"), &products);
    TableLine line;
    QList<QObject*> changed;
    grid.SetOnObjectChanged([&](TGridField* field, QObject* obj) {
        EXPECT_EQ(field, table);
        changed << obj;
    });
    EXPECT_EQ(table->GetProperty(&line), QString());
    table->SetProperty(&line, QStringLiteral("PRODUTOS"));
    EXPECT_EQ(line.fTable, &products);
    EXPECT_EQ(table->GetProperty(&line), QStringLiteral("PRODUTOS")) << "upper case by default";
    table->SetCharCase(ecNormal);
    EXPECT_EQ(table->GetProperty(&line), QStringLiteral("Produtos"));
    table->SetProperty(&line, QStringLiteral("Fornecedores"));
    EXPECT_EQ(line.fTable, nullptr) << "a name not in the list clears the reference";
    EXPECT_EQ(changed, (QList<QObject*>{&line, &line}));
}

TEST(ObjectGrid, TheItemStoreKeepsRowsAndCountsInStep)
{
    TObjectGrid grid;
    grid.Fields()->AddField<TStringField>(QStringLiteral("Campo"), QStringLiteral("Field"), 100);
    FilterLine a;
    FilterLine b;
    FilterLine c;
    int counted = 0;
    grid.SetOnCountChanged([&](QObject*) { ++counted; });
    grid.BeginUpdate();
    grid.Add(&a);
    grid.Add(&b);
    grid.Add(&c);
    EXPECT_EQ(counted, 0) << "no count changes inside an update";
    grid.EndUpdate();
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(grid.RowCount(), 4);
    grid.Remove(&b);
    EXPECT_EQ(grid.ItemCount(), 2);
    EXPECT_EQ(grid.CellObject(0, 2), &c);
    EXPECT_EQ(grid.RowCount(), 3);
    FilterLine stranger;
    grid.Remove(&stranger);
    EXPECT_EQ(counted, 2) << "removing an unknown object changes nothing";
    grid.SetAppendMode(true);
    EXPECT_EQ(grid.RowCount(), 4) << "the blank row for a new object";
    grid.Clear();
    EXPECT_EQ(grid.ItemCount(), 0);
    EXPECT_EQ(grid.RowCount(), 2);
}

TEST_F(ObjectGridTest, TypedTextsAreStoredInTheObjectsProperties)
{
    goTo(1, 1);
    typeText(QStringLiteral("menor"));
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("MENOR"));
    press(Qt::Key_Tab);
    EXPECT_EQ(lines[0]->fOperation, 2);
    EXPECT_EQ(grid->Col(), 2);
    goTo(0, 2);
    typeText(QStringLiteral("uf"));
    press(Qt::Key_Return);
    EXPECT_EQ(lines[1]->fField, QStringLiteral("UF")) << "the field's upper case applies while typing";
    EXPECT_EQ(grid->Col(), 1);
}

TEST_F(ObjectGridTest, SpaceTogglesACheckCellWithoutAnEditor)
{
    goTo(3, 1);
    press(Qt::Key_Space);
    EXPECT_TRUE(lines[0]->fActive);
    EXPECT_FALSE(grid->EditorMode());
    press(Qt::Key_Space);
    EXPECT_FALSE(lines[0]->fActive);
    press(Qt::Key_Return);
    EXPECT_FALSE(grid->EditorMode()) << "a check cell never opens the editor";
}

TEST_F(ObjectGridTest, DownOnTheLastRowMakesABlankRowThatCreatesAnObject)
{
    grid->SetCreateObjects(true);
    std::vector<std::unique_ptr<FilterLine>> made;
    grid->SetOnCreateObject([&](QObject*, QObject*& obj) {
        made.push_back(std::make_unique<FilterLine>());
        obj = made.back().get();
    });
    int added = 0;
    grid->SetOnAddObject([&](QObject* item) {
        ++added;
        EXPECT_EQ(item, made.back().get());
    });
    goTo(0, 2);
    press(Qt::Key_Down);
    EXPECT_TRUE(grid->AppendMode());
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->ItemCount(), 2);
    typeText(QStringLiteral("estado"));
    press(Qt::Key_Tab);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(grid->ItemCount(), 3);
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(grid->AppendMode());
    EXPECT_EQ(made[0]->fField, QStringLiteral("ESTADO"));
    EXPECT_EQ(grid->CellObject(0, 3), made[0].get());

    // Back up from a fresh blank row: it goes away again.
    press(Qt::Key_Down);
    EXPECT_TRUE(grid->AppendMode());
    EXPECT_EQ(grid->RowCount(), 5);
    press(Qt::Key_Up);
    EXPECT_FALSE(grid->AppendMode());
    EXPECT_EQ(grid->RowCount(), 4);
}

TEST_F(ObjectGridTest, DownOnTheUntouchedBlankRowLeavesTheGridWithoutAnObject)
{
    grid->SetCreateObjects(true);
    int made = 0;
    grid->SetOnCreateObject([&](QObject*, QObject*&) { ++made; });
    goTo(0, 2);
    press(Qt::Key_Down);
    ASSERT_TRUE(grid->AppendMode());
    press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return host.Next->hasFocus(); }));
    EXPECT_FALSE(grid->AppendMode());
    EXPECT_EQ(grid->RowCount(), 3) << "the blank row goes with the focus";
    EXPECT_EQ(grid->ItemCount(), 2);
    EXPECT_EQ(made, 0);
}

TEST_F(ObjectGridTest, WithoutCreateObjectsDownOnTheLastRowLeavesTheGrid)
{
    goTo(0, 2);
    press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return host.Next->hasFocus(); }));
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->ItemCount(), 2);
}

TEST_F(ObjectGridTest, ANumberThatCannotBeReadIsShownAndTheOldValueStays)
{
    goTo(2, 1);
    typeText(QStringLiteral("1,2,3"));
    ASSERT_TRUE(grid->EditorMode());
    // The error never escapes into the event loop: the key is handled.
    press(Qt::Key_Tab);
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].message.text, QStringLiteral("\"1,2,3\" não é um número válido."));
    EXPECT_EQ(lines[0]->fValue, 10.5);
    EXPECT_EQ(grid->Col(), 2) << "the cursor stays on the cell";
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("10,50"));
    // A good number goes in.
    grid->InplaceEditor()->selectAll();
    typeText(QStringLiteral("7,25"));
    press(Qt::Key_Tab);
    EXPECT_EQ(lines[0]->fValue, 7.25);
    EXPECT_EQ(dialogs.Requests().size(), 1);
}

TEST_F(ObjectGridTest, APickListOffersTheEnumNames)
{
    goTo(1, 2);
    press(Qt::Key_Return);
    ASSERT_TRUE(grid->EditorMode());
    TUxInplaceEdit* editor = grid->InplaceEditor();
    EXPECT_EQ(editor->EditStyle(), esPickList);
    editor->DropDown();
    EXPECT_TRUE(editor->ListVisible());
    EXPECT_EQ(editor->PickListItems(),
              (QStringList{QStringLiteral("IGUAL"), QStringLiteral("MAIOR"), QStringLiteral("MENOR")}));
    editor->CloseUp(false);
    EXPECT_FALSE(editor->ListVisible());
}

TEST_F(ObjectGridTest, DraggingARowMovesItsObject)
{
    grid->SetFixedCols(1);
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->ColWidths(0), 20);
    EXPECT_EQ(grid->CellField(1, 1), fields->Items(0));
    grid->SetMoveObjects(true);
    grid->verticalHeader()->moveSection(0, 1);
    EXPECT_EQ(grid->CellObject(1, 1), lines[1].get());
    EXPECT_EQ(grid->CellObject(1, 2), lines[0].get());
    EXPECT_EQ(grid->verticalHeader()->visualIndex(0), 0) << "the rows themselves stay in place";
}

TEST_F(ObjectGridTest, ScreenshotOfTheGrid)
{
    lines[1]->fActive = true;
    lines[1]->fOperation = 1;
    fields->Items(2)->SetReadOnly(true);
    goTo(0, 1);
    QApplication::processEvents();
    const QString file = saveShot(*grid, QStringLiteral("object_grid.png"));
    const QImage shot(file);
    // The read-only column has the hint colour.
    const QPoint inside = grid->viewport()->mapTo(grid, grid->CellRect(2, 1).topLeft() + QPoint(2, 2));
    EXPECT_EQ(shot.pixelColor(inside), grid->palette().color(QPalette::ToolTipBase));

    // Editing a cell with a pick list: the editor covers the cell, with its
    // drop-down button inside it.
    goTo(1, 2);
    press(Qt::Key_Return);
    ASSERT_TRUE(grid->EditorMode());
    QApplication::processEvents();
    const QRect cell = grid->CellRect(1, 2);
    EXPECT_TRUE(cell.contains(grid->InplaceEditor()->geometry()));
    EXPECT_TRUE(grid->InplaceEditor()->rect().contains(grid->InplaceEditor()->Button()->geometry()));
    saveShot(*grid, QStringLiteral("object_grid_editing.png"));
}

// The ellipsis of a memo field edits the text in the memo input dialog.
class ObjectGridMemoTest : public ObjectGridTest {
protected:
    formtest::ProgramFolder folder;
};

TEST_F(ObjectGridMemoTest, MemoCellsAreEditedInTheMemoDialog)
{
    auto* notes = fields->AddField<TStringField>(QStringLiteral("Observação"), QStringLiteral("Notes"), 90);
    notes->SetIsMemo(true);
    notes->SetCharCase(ecNormal);
    lines[0]->fNotes = QStringLiteral("Primeira");
    goTo(4, 1);
    press(Qt::Key_Return);
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_EQ(grid->InplaceEditor()->EditStyle(), esEllipsis);
    QString seenTitle;
    QString seenText;
    dialogs.OnRequest = [&](const core::DialogRequest&) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfmMemoInput*>(w)) {
                seenTitle = form->Title();
                seenText = form->Text();
                form->Memo()->SetText(QStringLiteral("Linha 1\nLinha 2"));
            }
    };
    dialogs.Answer(core::mrOk);
    QTest::mouseClick(grid->InplaceEditor()->Button(), Qt::LeftButton);
    EXPECT_EQ(seenTitle, QString::fromUtf8("Observação"));
    EXPECT_EQ(seenText, QStringLiteral("Primeira"));
    EXPECT_EQ(lines[0]->fNotes, QStringLiteral("Linha 1\nLinha 2"));
}

} // namespace

#include "object_grid_test.moc"
