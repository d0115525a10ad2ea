#include "ui/controls/ux_db_grid.h"

#include "testsupport/data/dao_test_support.h"
#include "data/dataset_routines.h"
#include "data/field_classes.h"
#include "data/field_factory.h"
#include "testsupport/data/test_dao_connector.h"
#include "testsupport/data/test_data_fixture.h"
#include "core/util/dialog_service.h"
#include "ui/controls/memo_editor.h"
#include "ui/controls/test_widgets.h"
#include "ui/controls/ux_memo.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

using namespace lorvane::core;
using namespace lorvane::core::testing;
using namespace lorvane::ui;

namespace {

// A shop's product list: a key, a name, a price, an "active" flag, a
// status shown by name and free notes.
class DBGridTest : public DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        NewDataField(&ds, QStringLiteral("ID"), ftInteger, 0);
        NewDataField(&ds, QStringLiteral("NOME"), ftString, 40);
        NewDataField(&ds, QStringLiteral("PRECO"), ftFloat, 0);
        NewDataField(&ds, QStringLiteral("ATIVO"), ftBoolean, 0);
        auto* status = static_cast<TCustomEnumField*>(
            NewField(&ds, &CreateFieldOf<TCustomEnumField>, QStringLiteral("SITUACAO"), 0));
        status->SetDataTypeInternal(ftInteger);
        status->SetEnumNames({QStringLiteral("Em linha"), QStringLiteral("Esgotado"), QStringLiteral("Fora de linha")});
        NewDataField(&ds, QStringLiteral("OBS"), ftMemo, 0);
        NewDataField(&ds, QStringLiteral("DESCRICAO"), ftString, 60);
        ds.CreateDataSet();
        const struct {
            const char* nome;
            double preco;
            bool ativo;
            int situacao;
        } rows[] = {
            {"Arroz agulhinha 5 kg", 22.9, true, 0}, {"Feijão carioca 1 kg", 8.49, true, 1},
            {"Açúcar cristal 2 kg", 9.99, false, 0}, {"Abacate kg", 7.5, true, 2},
            {"Banana prata kg", 5.99, true, 0},      {"Café torrado 500 g", 17.8, false, 1},
        };
        int id = 0;
        for (const auto& r : rows) {
            ds.AppendRecord({Variant(++id), Variant(QString::fromUtf8(r.nome)), Variant(r.preco), Variant(r.ativo),
                             Variant(r.situacao), Variant(QStringLiteral("Linha 1\r\nLinha 2")),
                             Variant(QStringLiteral("Produto %1").arg(id))});
        }
        ds.First();
        source.SetDataSet(&ds);
        grid = std::make_unique<TUxDBGrid>();
        grid->resize(520, 200);
        grid->SetDataSource(&source);
        grid->CreateCols(&ds, QStringLiteral("ID;NOME;PRECO;ATIVO;SITUACAO;OBS"));
        grid->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        grid.reset();
        DataFixture::TearDown();
    }

    int headerX(const char* AField)
    {
        TUxDBGridColumn* c = grid->FindColumn(QString::fromLatin1(AField));
        QHeaderView* h = grid->horizontalHeader();
        return h->sectionViewportPosition(c->Index()) + h->sectionSize(c->Index()) / 2;
    }
    void clickTitle(const char* AField, Qt::KeyboardModifiers AMods = Qt::NoModifier)
    {
        QHeaderView* h = grid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, AMods, QPoint(headerX(AField), h->height() / 2));
    }
    void selectCell(int ARow, const char* AField)
    {
        grid->setCurrentIndex(grid->model()->index(ARow, grid->FindColumn(QString::fromLatin1(AField))->Index()));
    }
    bool editorOpen() { return grid->indexWidget(grid->currentIndex()) != nullptr; }

    MemDataSet ds;
    DataSource source;
    std::unique_ptr<TUxDBGrid> grid;
    TScriptedDialogService dialogs;
    ScopedDialogService scopedDialogs{&dialogs};
};

// -- Sorting ------------------------------------------------------------------

TEST_F(DBGridTest, SortTextAndSortListAgree)
{
    struct Case {
        const char* text;
        QStringList list;
        const char* rendered;
    } cases[] = {
        {"NAME, PRICE DESC", {"NAME=A", "PRICE=D"}, "NAME, PRICE DESC"},
        {"DESCRICAO", {"DESCRICAO=A"}, "DESCRICAO"},
        {"descricao desc", {"descricao=D"}, "descricao DESC"},
        {" NOME ,PRECO   desc", {"NOME=A", "PRECO=D"}, "NOME, PRECO DESC"},
        {"PRECODESC", {"PRECODESC=A"}, "PRECODESC"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        grid->SetSortedCols(QString::fromUtf8(c.text));
        EXPECT_EQ(grid->SortedColList(), c.list);
        EXPECT_EQ(grid->SortedCols(), QString::fromUtf8(c.rendered));
    }
    grid->SetSortedColList({QStringLiteral("NOME=D"), QStringLiteral("ID=A")});
    EXPECT_EQ(grid->SortedCols(), QStringLiteral("NOME DESC, ID"));
}

TEST_F(DBGridTest, TitleClicksCycleTheSortAndCtrlKeepsTheOthers)
{
    grid->SetAutoSort(true);
    int sorts = 0;
    grid->SetOnSortData([&](QObject*) { ++sorts; });

    clickTitle("NOME");
    EXPECT_EQ(grid->SortedColList(), QStringList{"NOME=A"});
    clickTitle("NOME");
    EXPECT_EQ(grid->SortedColList(), QStringList{"NOME=D"});
    clickTitle("NOME");
    EXPECT_TRUE(grid->SortedColList().isEmpty());
    EXPECT_EQ(sorts, 3);

    clickTitle("NOME");
    clickTitle("PRECO", Qt::ControlModifier);
    EXPECT_EQ(grid->SortedCols(), QStringLiteral("NOME, PRECO"));
    clickTitle("PRECO", Qt::ControlModifier);
    EXPECT_EQ(grid->SortedCols(), QStringLiteral("NOME, PRECO DESC"));
    // Without Ctrl only the clicked column stays, one step further.
    clickTitle("NOME");
    EXPECT_EQ(grid->SortedCols(), QStringLiteral("NOME DESC"));

    // A blob column never sorts; without AutoSort nothing sorts.
    clickTitle("OBS");
    EXPECT_EQ(grid->SortedCols(), QStringLiteral("NOME DESC"));
    grid->SetAutoSort(false);
    clickTitle("PRECO");
    EXPECT_EQ(grid->SortedCols(), QStringLiteral("NOME DESC"));
}

TEST_F(DBGridTest, TitleClickNearTheEdgeDoesNotSort)
{
    grid->SetAutoSort(true);
    QHeaderView* h = grid->horizontalHeader();
    const int col = grid->FindColumn(QStringLiteral("NOME"))->Index();
    const int left = h->sectionViewportPosition(col);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(left + 2, h->height() / 2));
    EXPECT_TRUE(grid->SortedColList().isEmpty()) << "a press on the resizing edge is no sort request";
}

// A sort text read back from a settings file reaches ORDER BY only through
// the grid's own columns.
TEST_F(DBGridTest, OrderByTakesOnlyColumnsOfTheGrid)
{
    struct Case {
        const char* stored;
        const char* orderBy;
    } cases[] = {
        {"nome, PRECO DESC", "NOME, PRECO DESC"},
        {"NOME; DROP TABLE PRODUTOS, PRECO DESC", "PRECO DESC"},
        {"(SELECT 1) DESC, ID", "ID"},
        {"SENHA DESC", ""},
        {"NOME DESC --", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        grid->SetSortedCols(QString::fromUtf8(c.stored));
        EXPECT_EQ(grid->SortOrderBy(), QString::fromUtf8(c.orderBy));
    }
}

// -- Type-ahead ---------------------------------------------------------------

TEST_F(DBGridTest, TypeAheadJoinsKeysWithinThreeSeconds)
{
    qint64 now = 100000;
    grid->SetTickSource([&] { return now; });
    grid->SetSearchField(QStringLiteral("NOME"));
    QTest::keyClick(grid.get(), 'a');
    EXPECT_EQ(grid->SearchText(), QStringLiteral("a"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Arroz agulhinha 5 kg"));
    now += 2500;
    QTest::keyClick(grid.get(), 'b');
    EXPECT_EQ(grid->SearchText(), QStringLiteral("ab"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Abacate kg"));
    EXPECT_EQ(grid->currentIndex().row(), ds.RecNo() - 1) << "the view follows the found record";
    now += 4000;
    QTest::keyClick(grid.get(), 'b');
    EXPECT_EQ(grid->SearchText(), QStringLiteral("b"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Banana prata kg"));

    // A search field that names no field (say, a stale setting) moves nothing.
    grid->SetSearchField(QStringLiteral("NADA"));
    const int recNo = ds.RecNo();
    QTest::keyClick(grid.get(), 'c');
    EXPECT_EQ(ds.RecNo(), recNo);
}

// -- Deleting -------------------------------------------------------------------

TEST_F(DBGridTest, CtrlDelIsAlwaysConsumedAndDeletesOnlyWhenAllowed)
{
    struct Case {
        const char* name;
        TDBGridOptions options;
        TDeleteOptions deleteOptions;
        bool readOnly;
        int answer; // -1: no dialog expected
        bool deletes;
    } cases[] = {
        {"read-only grid", dgEditing | dgConfirmDelete, doEnabled, true, -1, false},
        {"not editing", dgConfirmDelete, doEnabled, false, -1, false},
        {"not editing but ignored", dgConfirmDelete, doEnabled | doIgnoreEditing, false, IDYES, true},
        {"deletion off", dgEditing | dgConfirmDelete, 0, false, -1, false},
        {"answer no", dgEditing | dgConfirmDelete, doEnabled, false, IDNO, false},
        {"answer yes", dgEditing | dgConfirmDelete, doEnabled, false, IDYES, true},
        {"no confirmation", dgEditing, doEnabled, false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetOptions(c.options | dgTitles);
        grid->SetDeleteOptions(c.deleteOptions);
        grid->SetReadOnly(c.readOnly);
        dialogs.ClearRequests();
        if (c.answer >= 0)
            dialogs.Answer(c.answer);
        const int before = ds.RecordCount();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
        QApplication::sendEvent(grid.get(), &key);
        EXPECT_TRUE(key.isAccepted()) << "the key never reaches the view's own handling";
        EXPECT_EQ(ds.RecordCount(), before - (c.deletes ? 1 : 0));
        ASSERT_EQ(dialogs.Requests().size(), c.answer >= 0 ? 1 : 0);
        if (c.answer >= 0) {
            EXPECT_EQ(dialogs.Requests()[0].message.text,
                      QStringLiteral("Deseja realmente excluir o(s) registro(s) selecionado(s)?"));
        }
        ASSERT_EQ(dialogs.PendingAnswers(), 0);
    }

    int handled = 0;
    grid->SetOnDeleteRecord([&](QObject*) { ++handled; });
    grid->SetOptions(dgEditing);
    const int before = ds.RecordCount();
    QTest::keyClick(grid.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(ds.RecordCount(), before) << "the handler decides";
}

TEST_F(DBGridTest, DeleteSelectedAsksFirst)
{
    dialogs.Answer(IDNO);
    grid->DeleteSelected();
    EXPECT_EQ(ds.RecordCount(), 6);
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].message.text, QStringLiteral("Excluir o(s) registro(s) selecionado(s)?"));

    grid->SetOptions(grid->Options() | dgMultiSelect | dgRowSelect);
    grid->selectionModel()->select(grid->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialogs.Answer(IDYES);
    grid->DeleteSelected();
    EXPECT_EQ(Column(ds, QStringLiteral("ID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("6")}));
}

// -- Check boxes ----------------------------------------------------------------

TEST_F(DBGridTest, CheckColumnTogglesByClickAndSpace)
{
    TUxDBGridColumn* ativo = grid->FindColumn(QStringLiteral("ATIVO"));
    ativo->SetCheckable(true);
    const QRect cell = grid->visualRect(grid->model()->index(2, ativo->Index()));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("ATIVO"))->AsBoolean()) << "Açúcar was inactive";
    EXPECT_EQ(ds.State(), dsBrowse) << "the change is posted";
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("ATIVO"))->AsBoolean());

    // The checked state a handler gives wins; setting goes to its handler.
    QList<bool> set;
    grid->SetOnGetChecked([](QObject*, TUxDBGridColumn*, bool& AChecked) { AChecked = true; });
    grid->SetOnSetChecked([&](QObject*, TUxDBGridColumn*, bool AValue) { set << AValue; });
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(set, QList<bool>{false});
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("ATIVO"))->AsBoolean());

    // A checkable column never opens the editor.
    grid->SetOptions(grid->Options() | dgEditing);
    QTest::keyClick(grid.get(), Qt::Key_F2);
    EXPECT_FALSE(editorOpen());
}

// -- Edit styles ----------------------------------------------------------------

TEST_F(DBGridTest, EditStyleDecisionTable)
{
    struct Case {
        const char* name;
        const char* field;
        std::function<void(TUxDBGridColumn*)> setup;
        TEditStyle style;
        bool lookupList;
    } cases[] = {
        {"lookup pick list", "NOME", [](TUxDBGridColumn* c) { c->SetLookupActive(true); }, esPickList, true},
        {"lookup suggestions", "NOME",
         [](TUxDBGridColumn* c) {
             c->SetLookupActive(true);
             c->SetLookupStyle(lsSugest);
         },
         esSimple, true},
        {"lookup wins over a blob", "OBS", [](TUxDBGridColumn* c) { c->SetLookupActive(true); }, esPickList, true},
        {"no field", "NADA", [](TUxDBGridColumn* c) { c->SetButtonStyle(cbsEllipsis); }, esSimple, false},
        {"blob", "OBS", [](TUxDBGridColumn*) {}, esEllipsis, false},
        {"ellipsis asked", "PRECO", [](TUxDBGridColumn* c) { c->SetButtonStyle(cbsEllipsis); }, esEllipsis, false},
        {"enumeration", "SITUACAO", [](TUxDBGridColumn*) {}, esPickList, false},
        {"read-only enumeration", "SITUACAO", [](TUxDBGridColumn* c) { c->SetReadOnly(true); }, esSimple, false},
        {"pick list", "NOME", [](TUxDBGridColumn* c) { c->SetPickList({QStringLiteral("X")}); }, esPickList, false},
        {"plain", "PRECO", [](TUxDBGridColumn*) {}, esSimple, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->ClearColumns();
        TUxDBGridColumn* column = grid->AddColumn(QString::fromLatin1(c.field));
        c.setup(column);
        const TDBGridEditStyle style = grid->EditStyleFor(column);
        EXPECT_EQ(style.Style, c.style);
        EXPECT_EQ(style.UseLookupList, c.lookupList);
    }
}

TEST_F(DBGridTest, EnumerationPickListOffersTheFieldsNamesAndStoresThePick)
{
    grid->SetOptions(grid->Options() | dgEditing);
    TUxDBGridColumn* status = grid->FindColumn(QStringLiteral("SITUACAO"));
    status->SetPickList({QStringLiteral("não usada")});
    selectCell(1, "SITUACAO");
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_TRUE(editorOpen());
    TUxDBGridInplaceEdit* editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    editor->DropDown();
    ASSERT_TRUE(editor->ListVisible());
    EXPECT_EQ(editor->ListItems(),
              (QStringList{QStringLiteral("Em linha"), QStringLiteral("Esgotado"), QStringLiteral("Fora de linha")}));
    EXPECT_EQ(editor->ListCurrentRow(), 1) << "the list opens on the cell's value";
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SITUACAO"))->AsInteger(), 2);

    // Esc closes the list and accepts nothing.
    editor->DropDown();
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SITUACAO"))->AsInteger(), 2);
}

TEST_F(DBGridTest, TypingInACellEditsTheRecord)
{
    grid->SetOptions(grid->Options() | dgEditing);
    grid->SetEditCharCase(ecUpperCase);
    selectCell(4, "NOME");
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_TRUE(editorOpen());
    TUxDBGridInplaceEdit* editor = grid->InplaceEditor();
    editor->selectAll();
    QTest::keyClicks(editor, "banana nanica");
    EXPECT_EQ(editor->text(), QStringLiteral("BANANA NANICA"));
    EXPECT_TRUE(editor->isModified());
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the view commits an editor's data on its next turn
    EXPECT_EQ(ds.RecNo(), 5);
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("BANANA NANICA"));

    // Typing puts the record in edit state at once; a Post from elsewhere
    // (a form's save button) takes the text still in the editor.
    selectCell(1, "NOME");
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_TRUE(editorOpen());
    editor = grid->InplaceEditor();
    editor->selectAll();
    EXPECT_EQ(ds.State(), dsBrowse);
    QTest::keyClicks(editor, "feijao");
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("FEIJAO"));

    // Esc leaves an untouched record as it was.
    selectCell(2, "NOME");
    QTest::keyClick(grid.get(), Qt::Key_F2);
    editor = grid->InplaceEditor();
    QTest::keyClicks(editor, "x");
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Açúcar cristal 2 kg"));

    // Without AutoEdit the text cannot change.
    source.SetAutoEdit(false);
    selectCell(3, "NOME");
    QTest::keyClick(grid.get(), Qt::Key_F2);
    editor = grid->InplaceEditor();
    QTest::keyClicks(editor, "zz");
    EXPECT_EQ(editor->text(), QStringLiteral("Abacate kg"));
    EXPECT_EQ(ds.State(), dsBrowse);
}

// -- Permission to edit -------------------------------------------------------

class DBGridDAOTest : public DBGridTest {
protected:
    void SetUp() override
    {
        DBGridTest::SetUp();
        SetAllowWithoutLogin(true);
        connector = std::make_shared<TestDAOConnector>();
        container = std::make_unique<TestUserContainer>();
        container->SetConnector(connector);
        auto info = std::make_unique<TDAOInfo>(QStringLiteral("PRO"));
        info->SetTableName(QStringLiteral("PRODUTOS"));
        info->SetKeyField(QStringLiteral("ID"));
        info->SetNameField(QStringLiteral("NOME"));
        for (const char* name : {"ID", "NOME", "PRECO"}) {
            TDAOField* f = info->AddField(QString::fromLatin1(name));
            f->Visible = true;
            f->Flags = QStringLiteral("UW");
            f->Origin = QStringLiteral("PRODUTOS");
        }
        container->InfoList().Add(std::move(info));
        SetDAOContainer(container.get());
        products.Defs.Add(QStringLiteral("ID"), ftInteger);
        products.Defs.Add(QStringLiteral("NOME"), ftString, 40);
        products.Defs.Add(QStringLiteral("PRECO"), ftFloat);
        const char* names[] = {"Abacaxi pérola", "Maçã fuji", "Maçã gala", "Pão francês"};
        int id = 0;
        for (const char* n : names)
            products.Rows << QList<Variant>{Variant(++id), Variant(QString::fromUtf8(n)), Variant(1.0 * id)};
    }
    void TearDown() override
    {
        grid.reset();
        SetDAOContainer(nullptr);
        SetAllowWithoutLogin(false);
        DBGridTest::TearDown();
    }

    std::shared_ptr<TestDAOConnector> connector;
    std::unique_ptr<TestUserContainer> container;
    MemTable products;
};

TEST_F(DBGridDAOTest, TheEditorOpensOnlyWhenTheDAOAllowsIt)
{
    TMemDAO dao(&products);
    ASSERT_TRUE(dao.LoadInfo(QStringLiteral("PRO")));
    dao.Open();
    DataSource daoSource;
    daoSource.SetDataSet(dao.GetDataSet());
    grid->SetDataSource(&daoSource);
    grid->CreateCols(&dao, QStringLiteral("*"));
    grid->SetOptions(grid->Options() | dgEditing);
    EXPECT_EQ(grid->DAO(), &dao) << "found as the dataset's owner";
    selectCell(1, "NOME");

    dao.SetAvailableAction(daUpdate, false);
    QTest::keyClick(grid.get(), Qt::Key_F2);
    EXPECT_FALSE(editorOpen());
    EXPECT_EQ(dao.State(), dsBrowse);

    dao.SetAvailableAction(daUpdate, true);
    QTest::keyClick(grid.get(), Qt::Key_F2);
    EXPECT_TRUE(editorOpen());
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Escape);
    EXPECT_FALSE(editorOpen());

    // A cell the host marks read-only stays closed too.
    grid->SetOnGetCellState([](QObject*, TCellStates& AState) { AState |= csReadOnly; });
    QTest::keyClick(grid.get(), Qt::Key_F2);
    EXPECT_FALSE(editorOpen());
    grid->SetOnGetCellState(nullptr);

    // An empty DAO asks for the right to insert.
    products.Rows.clear();
    dao.Close();
    dao.Open();
    ASSERT_TRUE(dao.IsEmpty());
    dao.SetAvailableAction(daInsert, false);
    EXPECT_FALSE(grid->CanEditShow());
    dao.SetAvailableAction(daInsert, true);
    selectCell(0, "NOME");
    EXPECT_TRUE(grid->CanEditShow() || grid->model()->rowCount() == 0);
    grid->SetDataSource(nullptr);
}

// -- Lookup columns ---------------------------------------------------------------

class DBGridLookupTest : public DBGridDAOTest {
protected:
    void SetUp() override
    {
        DBGridDAOTest::SetUp();
        // An order's items: the product's key and name are copied from the lookup.
        NewDataField(&items, QStringLiteral("PRODUTO_ID"), ftInteger, 0);
        NewDataField(&items, QStringLiteral("PRODUTO_NOME"), ftString, 40);
        NewDataField(&items, QStringLiteral("QTD"), ftInteger, 0);
        items.CreateDataSet();
        items.AppendRecord({Variant(4), Variant(QStringLiteral("Pão francês")), Variant(10)});
        items.First();
        itemsSource.SetDataSet(&items);
        grid->SetDataSource(&itemsSource);
        grid->ClearColumns();
        column = grid->AddLookupColumn(QStringLiteral("PRODUTO_NOME"), QStringLiteral("Produto"),
                                       QStringLiteral("ID"), QStringLiteral("NOME"), 200);
        grid->AddColumn(QStringLiteral("QTD"), QStringLiteral("Qtd."), 50, false, caRight);
        grid->SetOptions(grid->Options() | dgEditing);
        grid->SetOnCreateLookup([this](QObject*, TUxDBGridColumn*, TDAO*& ALookup) {
            auto* dao = new TMemDAO(&products, grid.get());
            dao->LoadInfo(QStringLiteral("PRO"));
            ALookup = dao;
            ++created;
        });
    }
    void TearDown() override
    {
        grid.reset();
        DBGridDAOTest::TearDown();
    }

    MemDataSet items;
    DataSource itemsSource;
    TUxDBGridColumn* column = nullptr;
    int created = 0;
};

TEST_F(DBGridLookupTest, LookupTextQueriesFromThreeCharactersWithTheTextAsAParameter)
{
    column->SetLookupStyle(lsSugest);
    EXPECT_EQ(column->LookupSrchField(), QStringLiteral("NOME"));
    int prepared = 0;
    grid->SetOnPrepareLookup([&](QObject*, TUxDBGridColumn* c, TDAO* d) {
        EXPECT_EQ(c, column);
        EXPECT_EQ(d, column->LookupDAO());
        ++prepared;
    });
    const int before = int(products.Statements.size());
    EXPECT_FALSE(column->LookupText(QStringLiteral("ab")));
    EXPECT_EQ(products.Statements.size(), before) << "two characters query nothing";
    EXPECT_EQ(prepared, 0);

    EXPECT_TRUE(column->LookupText(QStringLiteral("maç'")));
    ASSERT_EQ(products.Statements.size(), before + 1);
    const QString sql = products.Statements.last();
    EXPECT_TRUE(sql.contains(QStringLiteral("(NOME CONTAINING :SRCH_PARAM)"))) << qPrintable(sql);
    EXPECT_FALSE(sql.contains(QStringLiteral("MAÇ"), Qt::CaseInsensitive)) << "the text is no part of the SQL";
    auto* dao = static_cast<TMemDAO*>(column->LookupDAO());
    EXPECT_EQ(dao->CDS()->GetParams().ParamByName(QStringLiteral("SRCH_PARAM")).Value().toString(),
              QStringLiteral("MAÇ'"));
    EXPECT_EQ(prepared, 1);

    // The condition is added once; the next text only changes the parameter.
    products.Rows.clear();
    EXPECT_FALSE(column->LookupText(QStringLiteral("xyz")));
    EXPECT_EQ(products.Statements.last().count(QStringLiteral("SRCH_PARAM")), 1);
    EXPECT_EQ(created, 1);
}

TEST_F(DBGridLookupTest, AStatementResetOrReplacedGetsTheConditionAgain)
{
    column->SetLookupStyle(lsSugest);
    products.RowFilter = [this](const QString& ASQL, const QList<Variant>& ARow) {
        auto* dao = static_cast<TMemDAO*>(column->LookupDAO());
        const Param* p = dao->CDS()->GetParams().FindParam(QStringLiteral("SRCH_PARAM"));
        return !ASQL.contains(QStringLiteral(":SRCH_PARAM")) || !p
               || ARow[1].toString().toUpper().contains(p->Value().toString());
    };
    EXPECT_TRUE(column->LookupText(QStringLiteral("maç")));
    EXPECT_EQ(column->LookupDAO()->RecCount(), 2);

    // The host's preparation puts the statement back to its default text.
    grid->SetOnPrepareLookup([](QObject*, TUxDBGridColumn*, TDAO* ADAO) { ADAO->SQL().Reset(); });
    EXPECT_TRUE(column->LookupText(QStringLiteral("pão")));
    EXPECT_TRUE(products.Statements.last().contains(QStringLiteral(":SRCH_PARAM")))
        << qPrintable(products.Statements.last());
    EXPECT_EQ(column->LookupDAO()->RecCount(), 1) << "the rows of the new text, not of the last one";
    grid->SetOnPrepareLookup(nullptr);

    // A new statement for the column.
    column->SetLookupSQL(QStringLiteral("SELECT ID, NOME, PRECO FROM PRODUTOS WHERE PRECO > 0"));
    EXPECT_TRUE(column->LookupText(QStringLiteral("abacaxi")));
    EXPECT_TRUE(products.Statements.last().contains(QStringLiteral("(NOME CONTAINING :SRCH_PARAM)")))
        << qPrintable(products.Statements.last());
    EXPECT_EQ(column->LookupDAO()->RecCount(), 1);
    EXPECT_EQ(products.Statements.last().count(QStringLiteral("SRCH_PARAM")), 1);
}

TEST_F(DBGridLookupTest, LookupFilterPutsTheParameterInPlaceOfTheMark)
{
    column->SetLookupStyle(lsSugest);
    column->SetLookupFilter(QStringLiteral("(UPPER(NOME) STARTING WITH ?)"));
    EXPECT_TRUE(column->LookupText(QStringLiteral("pão")));
    EXPECT_TRUE(products.Statements.last().contains(QStringLiteral("(UPPER(NOME) STARTING WITH :SRCH_PARAM)")))
        << qPrintable(products.Statements.last());
}

TEST_F(DBGridLookupTest, AcceptedLookupRowCopiesTheBoundFieldsOnly)
{
    column->SetLookupFieldBindings({QStringLiteral("PRODUTO_ID=ID"), QStringLiteral("PRODUTO_NOME=NOME")});
    TDAO* dao = column->LookupDAO();
    ASSERT_NE(dao, nullptr);
    dao->Open();
    ASSERT_TRUE(dao->GetDataSet()->Locate(QStringLiteral("ID"), Variant(3)));
    grid->AcceptLookupItem(column, QStringLiteral("3"));
    EXPECT_EQ(items.FieldByName(QStringLiteral("PRODUTO_ID"))->AsInteger(), 3);
    EXPECT_EQ(items.FieldByName(QStringLiteral("PRODUTO_NOME"))->AsString(), QStringLiteral("Maçã gala"))
        << "the key text is not written over the name";

    // Without bindings the item text itself goes into the column's field.
    column->SetLookupFieldBindings({});
    EXPECT_FALSE(column->CloneLookupFields());
    grid->AcceptLookupItem(column, QStringLiteral("Outro"));
    EXPECT_EQ(items.FieldByName(QStringLiteral("PRODUTO_NOME"))->AsString(), QStringLiteral("Outro"));
}

TEST_F(DBGridLookupTest, TypingAnAccentedLetterStartsTheSuggestionsAndEnterAcceptsThem)
{
    column->SetLookupStyle(lsSugest);
    column->SetLookupFieldBindings({QStringLiteral("PRODUTO_ID=ID"), QStringLiteral("PRODUTO_NOME=NOME")});
    // The in-memory table has no CONTAINING: it narrows by the text itself.
    products.RowFilter = [this](const QString&, const QList<Variant>& ARow) {
        auto* dao = static_cast<TMemDAO*>(column->LookupDAO());
        const Param* p = dao->CDS()->GetParams().FindParam(QStringLiteral("SRCH_PARAM"));
        return !p || p->Value().isEmptyOrNull() || ARow[1].toString().toUpper().contains(p->Value().toString());
    };
    grid->setCurrentIndex(grid->model()->index(0, column->Index()));
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_TRUE(editorOpen());
    TUxDBGridInplaceEdit* editor = grid->InplaceEditor();
    editor->clear();
    for (const QString& ch : {QStringLiteral("m"), QStringLiteral("a"), QStringLiteral("ç")}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(editor, &release);
    }
    EXPECT_EQ(editor->text(), QStringLiteral("maç"));
    ASSERT_TRUE(editor->ListVisible()) << "\"ç\" is a printable character";
    EXPECT_EQ(editor->ListItems(), (QStringList{QStringLiteral("Maçã fuji"), QStringLiteral("Maçã gala")}));
    EXPECT_GE(editor->List()->width(), editor->width());
    lorvane::ui::testing::SaveScreenshot(editor->List(), QStringLiteral("db_grid_suggestions"));
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(items.FieldByName(QStringLiteral("PRODUTO_ID"))->AsInteger(), 3);
    EXPECT_EQ(items.FieldByName(QStringLiteral("PRODUTO_NOME"))->AsString(), QStringLiteral("Maçã gala"));
    EXPECT_EQ(editor->text(), QStringLiteral("Maçã gala")) << "the editor shows the accepted value";
    QTest::keyClick(editor, Qt::Key_Return);
    items.CheckBrowseMode();
    EXPECT_EQ(items.FieldByName(QStringLiteral("PRODUTO_NOME"))->AsString(), QStringLiteral("Maçã gala"));
}

TEST_F(DBGridLookupTest, PickListLookupDropsTheDAOsRowsAndEnterTakesTheChosenOne)
{
    column->SetLookupFieldBindings({QStringLiteral("PRODUTO_ID=ID"), QStringLiteral("PRODUTO_NOME=NOME")});
    column->SetLookupWidth(260);
    int prepared = 0;
    grid->SetOnPrepareLookup([&](QObject*, TUxDBGridColumn*, TDAO*) { ++prepared; });
    grid->setCurrentIndex(grid->model()->index(0, column->Index()));
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_TRUE(editorOpen());
    TUxDBGridInplaceEdit* editor = grid->InplaceEditor();
    EXPECT_EQ(editor->EditStyle(), esPickList);
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(column->LookupDAO()->Active()) << "dropping down opens the DAO";
    EXPECT_EQ(editor->ListItems().size(), 4);
    EXPECT_GE(editor->List()->width(), 260);
    EXPECT_TRUE(products.Statements.last().contains(QStringLiteral("ORDER BY NOME")))
        << "sorted by the shown field: " << qPrintable(products.Statements.last());

    // Esc closes it and nothing changes.
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(items.FieldByName(QStringLiteral("PRODUTO_ID"))->AsInteger(), 4);

    QTest::keyClick(editor, Qt::Key_F4);
    ASSERT_TRUE(editor->ListVisible());
    editor->SetListCurrentRow(0);
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(items.FieldByName(QStringLiteral("PRODUTO_ID"))->AsInteger(), 2);
    EXPECT_EQ(items.FieldByName(QStringLiteral("PRODUTO_NOME"))->AsString(), QStringLiteral("Maçã fuji"));
    EXPECT_EQ(editor->text(), QStringLiteral("Maçã fuji"));
}

TEST_F(DBGridLookupTest, LookupColumnFromTheContainersMetadata)
{
    grid->ClearColumns();
    TUxDBGridColumn* c = grid->AddLookupColumn(QStringLiteral("PRODUTO_NOME"), QStringLiteral("Produto"),
                                               QStringLiteral("PRO"), 180);
    EXPECT_TRUE(c->LookupActive());
    EXPECT_EQ(c->LookupKeyField(), QStringLiteral("ID"));
    EXPECT_EQ(c->LookupAlias(), QStringLiteral("PRO"));
    EXPECT_EQ(c->LookupListFieldIndex(), 1);
    TUxDBGridColumn* plain = grid->AddLookupColumn(QStringLiteral("QTD"), QStringLiteral("Qtd."),
                                                   QStringLiteral("NAO_EXISTE"), 50);
    EXPECT_FALSE(plain->LookupActive());
    EXPECT_EQ(plain->Title(), QStringLiteral("Qtd."));
}

// -- Memo editor ---------------------------------------------------------------

TEST_F(DBGridTest, MemoEditorWritesBackOnlyOnOkWhenEditable)
{
    TUxDBGridColumn* obs = grid->FindColumn(QStringLiteral("OBS"));
    selectCell(1, "OBS");
    bool readOnly = false;
    bool buttonsShown = false;
    QString shown;
    QString typed = QStringLiteral("Conferir\nvalidade");
    dialogs.OnRequest = [&](const DialogRequest& ARequest) {
        ASSERT_EQ(ARequest.kind, DialogRequest::Kind::Modal);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfmMemoEditor*>(w)) {
                EXPECT_EQ(form->windowTitle(), QStringLiteral("OBS"));
                shown = form->mmEditor->Text();
                readOnly = form->mmEditor->isReadOnly();
                buttonsShown = !form->pnBottom->isHidden();
                form->mmEditor->SetText(typed);
            }
    };
    dialogs.Answer(mrCancel);
    grid->ShowPopupEditor(obs);
    EXPECT_EQ(shown, QStringLiteral("Linha 1\nLinha 2"));
    EXPECT_FALSE(readOnly);
    EXPECT_TRUE(buttonsShown);
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("OBS"))->AsString(), QStringLiteral("Linha 1\r\nLinha 2"));

    dialogs.Answer(mrOk);
    grid->ShowPopupEditor(obs);
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("OBS"))->AsString(), QStringLiteral("Conferir\r\nvalidade"))
        << "the stored text keeps its CR LF line breaks";

    // A read-only dataset shows the text without the buttons and keeps it.
    ds.SetReadOnly(true);
    typed = QStringLiteral("outra");
    dialogs.Answer(mrOk);
    grid->ShowPopupEditor(obs);
    EXPECT_EQ(shown, QStringLiteral("Conferir\nvalidade"));
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(buttonsShown);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("OBS"))->AsString(), QStringLiteral("Conferir\r\nvalidade"));
}

// -- Columns and layout -----------------------------------------------------------

TEST_F(DBGridTest, TabSkipsColumnsThatAreNoTabStops)
{
    grid->FindColumn(QStringLiteral("PRECO"))->SetReadOnly(true);
    grid->FindColumn(QStringLiteral("ATIVO"))->SetTabStop(false);
    ds.FieldByName(QStringLiteral("SITUACAO"))->SetReadOnly(true);
    grid->SetOptions(grid->Options() | dgTabs);
    grid->SetDataSource(&source); // column attributes are read again
    selectCell(0, "NOME");
    QStringList visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(grid.get(), Qt::Key_Tab);
        visited << QStringLiteral("%1:%2").arg(grid->currentIndex().row()).arg(grid->SelectedFieldName());
    }
    EXPECT_EQ(visited, (QStringList{QStringLiteral("0:OBS"), QStringLiteral("1:ID"), QStringLiteral("1:NOME")}));
    QTest::keyClick(grid.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectedFieldName(), QStringLiteral("ID"));
    EXPECT_EQ(ds.RecNo(), 2) << "the cursor follows the row";
}

TEST_F(DBGridTest, WithoutColumnsOfItsOwnTheGridShowsEveryVisibleField)
{
    ds.FieldByName(QStringLiteral("OBS"))->SetVisible(false);
    TUxDBGrid plain;
    plain.SetDataSource(&source);
    EXPECT_TRUE(plain.DefaultColumns());
    QStringList shown;
    for (int i = 0; i < plain.ColumnCount(); ++i)
        shown << plain.Columns(i)->FieldName();
    EXPECT_EQ(shown, (QStringList{"ID", "NOME", "PRECO", "ATIVO", "SITUACAO", "DESCRICAO"}));
    EXPECT_EQ(plain.model()->columnCount(), 6);
    plain.AddColumn(QStringLiteral("NOME"));
    EXPECT_FALSE(plain.DefaultColumns());
    EXPECT_EQ(plain.ColumnCount(), 1);
    plain.ClearColumns();
    EXPECT_EQ(plain.model()->columnCount(), 0);
    plain.SetDataSource(nullptr);
}

TEST_F(DBGridTest, CreateColsGivesNumbersAndDatesAFixedWidth)
{
    struct Case {
        const char* field;
        bool resizable;
        int minWidth;
    } cases[] = {{"ID", false, 95}, {"PRECO", false, 95}, {"NOME", true, 0}, {"OBS", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TUxDBGridColumn* col = grid->FindColumn(QString::fromLatin1(c.field));
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(col->Resizable(), c.resizable);
        EXPECT_GE(col->Width(), c.minWidth);
    }
    EXPECT_EQ(grid->FindColumn(QStringLiteral("DESCRICAO")), nullptr) << "not in the list";
    grid->FindColumn(QStringLiteral("NOME"))->SetCheckable(true);
    EXPECT_FALSE(grid->FindColumn(QStringLiteral("NOME"))->Resizable());
}

TEST_F(DBGridTest, AdjustColumnsSharesTheWidthAmongResizableColumns)
{
    grid->ClearColumns();
    grid->AddColumn(QStringLiteral("ID"), QStringLiteral("Código"), 60, true);
    grid->FindColumn(QStringLiteral("ID"))->SetResizable(false);
    grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 100, false);
    grid->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300, false);
    grid->resize(600, 200);
    grid->SetAutoAdjustColumns(true);
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid.get());
    const int available = 600 - scrollBar - 3 - 60;
    EXPECT_EQ(grid->Columns(0)->Width(), 60);
    EXPECT_EQ(grid->Columns(1)->Width(), int(100.0 / 400 * available));
    EXPECT_EQ(grid->Columns(2)->Width(), int(300.0 / 400 * available));
    grid->resize(800, 200);
    EXPECT_GT(grid->Columns(2)->Width(), int(300.0 / 400 * available)) << "follows the grid's width";
}

TEST_F(DBGridTest, ColumnsAddedOneByOneToAnAutoAdjustedGridKeepTheirShare)
{
    // A fresh grid has no width yet when its columns arrive one at a time;
    // none may be squashed to nothing, and each gets its share once shown.
    TUxDBGrid fresh;
    fresh.resize(10, 200);
    fresh.SetDataSource(&source);
    fresh.SetAutoAdjustColumns(true);
    for (const char* name : {"NOME", "DESCRICAO"}) {
        fresh.AddColumn(QString::fromLatin1(name));
        for (int i = 0; i < fresh.ColumnCount(); ++i)
            EXPECT_GT(fresh.Columns(i)->Width(), 0) << name;
    }
    fresh.resize(500, 200);
    fresh.show();
    QApplication::processEvents();
    EXPECT_GT(fresh.Columns(0)->Width(), 150);
    EXPECT_NEAR(fresh.Columns(0)->Width(), fresh.Columns(1)->Width(), 2);
}

TEST_F(DBGridTest, ControlColumnsReuseTheirControlsAndTagThemWithTheRecord)
{
    grid->resize(520, 80); // fewer rows than records: scrolling moves them
    QApplication::processEvents();
    int made = 0;
    grid->SetOnGetControl([&](QObject*, TUxDBGridColumn*, QWidget*& AControl) {
        if (!AControl) {
            AControl = new QLabel;
            ++made;
        }
    });
    TUxDBGridColumn* column = grid->FindColumn(QStringLiteral("ATIVO"));
    column->SetDataKind(dkControl);
    auto tags = [&] {
        QList<int> out;
        for (const QPointer<QWidget>& w : column->RowControls())
            out << (w ? w->property("Tag").toInt() : 0);
        return out;
    };
    const QList<int> before = tags();
    ASSERT_GE(before.size(), 2);
    EXPECT_EQ(before.first(), 1) << "the first visible row is record 1";
    const int madeBefore = made;
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QList<int> after = tags();
    ASSERT_FALSE(after.isEmpty());
    EXPECT_GT(after.first(), 1) << "scrolled rows carry their own record numbers";
    EXPECT_EQ(after.last(), int(ds.RecordCount()));
    EXPECT_LE(made - madeBefore, after.size() - before.size())
        << "the visible rows' controls are reused, not made again";
}

TEST_F(DBGridTest, SelectedFieldNameAndThumbRows)
{
    grid->SetSelectedFieldName(QStringLiteral("PRECO"));
    EXPECT_EQ(grid->SelectedFieldName(), QStringLiteral("PRECO"));
    grid->SetSelectedFieldName(QStringLiteral("preco")) ;
    EXPECT_TRUE(grid->IsSelected(QStringLiteral("PRECO"))) << "an exact name only";
    EXPECT_EQ(grid->FindColumn(QStringLiteral("preco"))->FieldName(), QStringLiteral("PRECO"));

    const int single = grid->verticalHeader()->defaultSectionSize();
    grid->SetShowThumbs(true);
    EXPECT_EQ(grid->LinesPerRow(), 4);
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 4 * grid->MeasuredLineHeight());
    grid->SetShowThumbs(false);
    EXPECT_EQ(grid->LinesPerRow(), 1);
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), single);
}

TEST_F(DBGridTest, AChangedThumbnailFieldRefreshesItsRowAtOnce)
{
    grid->SetShowThumbs(true);
    TUxDBGridColumn* column = grid->FindColumn(QStringLiteral("NOME"));
    grid->SetOnGetThumb([&](QObject*, TUxDBGridColumn* AColumn, QString& AThumb) {
        AThumb = grid->Model()->ValueAt(grid->DrawingRow(), AColumn->Field()).toString();
    });
    column->SetDataKind(dkThumb);
    ASSERT_GT(column->RowThumbs().size(), 1);
    EXPECT_EQ(column->RowThumbs().at(1), QString::fromUtf8("Feijão carioca 1 kg"));

    ds.SetRecNo(2);
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("foto_feijao.png"));
    EXPECT_EQ(column->RowThumbs().at(1), QStringLiteral("foto_feijao.png")) << "no scroll needed";
    ds.FieldByName(QStringLiteral("PRECO"))->SetAsFloat(1.0);
    EXPECT_EQ(column->RowThumbs().at(0), QString::fromUtf8("Arroz agulhinha 5 kg")) << "other rows untouched";
    ds.Cancel();
}

// The host panel hears of horizontal scrolls and column changes.
TEST_F(DBGridTest, HostPanelIsToldOfScrollsAndColumnChanges)
{
    struct Panel : TUxDBGridAbsPanel {
        int positioned = 0, designScrolled = 0, rebuilt = 0;
        void PositionControls() override { ++positioned; }
        void DesignScrolled() override { ++designScrolled; }
        void RebuildBands() override { ++rebuilt; }
    };
    Panel panel;
    panel.resize(300, 200);
    TUxDBGrid* g = grid.release();
    panel.SetGrid(g, true);
    EXPECT_EQ(g->parentWidget(), &panel);
    EXPECT_EQ(g->Panel(), &panel);
    g->resize(300, 200);
    panel.show();
    QApplication::processEvents();
    const int rebuiltBefore = panel.rebuilt;
    g->FindColumn(QStringLiteral("NOME"))->SetWidth(260);
    EXPECT_GT(panel.rebuilt, rebuiltBefore);
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    EXPECT_GE(panel.positioned, 1);
    EXPECT_EQ(panel.designScrolled, 0) << "there is no design time here";

    // A new grid replaces the owned one, which goes with it.
    QPointer<TUxDBGrid> old = g;
    auto* other = new TUxDBGrid;
    panel.SetGrid(other, true);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(other->Panel(), &panel);
}

// -- Painting -------------------------------------------------------------------

TEST_F(DBGridTest, StripedSortedGridWithACheckColumn)
{
    grid->ClearColumns();
    TUxDBGridColumn* ativo = grid->AddColumn(QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 44, false, caCenter);
    ativo->SetCheckable(true);
    grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Produto"), 200, false);
    grid->AddColumn(QStringLiteral("PRECO"), QStringLiteral("Preço (R$)"), 90, false, caRight);
    grid->AddColumn(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 110, false);
    ds.FieldByName(QStringLiteral("PRECO"))->SetAlignment(lorvane::core::taRightJustify);
    grid->SetSortedCols(QStringLiteral("NOME"));
    grid->resize(470, 190);
    grid->clearSelection();
    grid->setCurrentIndex(QModelIndex());
    QApplication::processEvents();
    const QImage shot = lorvane::ui::testing::SaveScreenshot(grid.get(), QStringLiteral("db_grid_striped_sorted"));

    auto cellColor = [&](int ARow, int ACol) {
        const QRect r = grid->visualRect(grid->model()->index(ARow, ACol));
        const QPoint p = grid->viewport()->mapTo(grid.get(), QPoint(r.right() - 2, r.top() + 2));
        return shot.pixelColor(p * shot.devicePixelRatio());
    };
    EXPECT_EQ(cellColor(1, 1), QColor(0xF7, 0xF7, 0xF7)) << "the sorted column is shaded";
    EXPECT_EQ(cellColor(2, 1), QColor(0xF7, 0xF7, 0xF7));
    const QColor odd = cellColor(2, 2);  // record 3
    const QColor even = cellColor(1, 2); // record 2
    EXPECT_NE(odd, even) << "rows are striped";
    EXPECT_LT(odd.lightness(), even.lightness());
    EXPECT_EQ(even, grid->Columns(2)->Color());

    // The check box of an active product has dark ink in its middle, an
    // inactive one none.
    auto inkIn = [&](int ARow) {
        const QRect r = grid->visualRect(grid->model()->index(ARow, 0));
        const QPoint c = grid->viewport()->mapTo(grid.get(), r.center());
        int ink = 0;
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy)
                if (shot.pixelColor(c + QPoint(dx, dy)).lightness() < 100)
                    ++ink;
        return ink;
    };
    EXPECT_GT(inkIn(0), 0);
    EXPECT_EQ(inkIn(2), 0);

    // Titles show the sort arrow on the sorted column only.
    const QImage header = grid->horizontalHeader()->grab().toImage();
    auto darkPixels = [&](int ACol) {
        QHeaderView* h = grid->horizontalHeader();
        const int right = h->sectionViewportPosition(ACol) + h->sectionSize(ACol) - 6;
        int n = 0;
        for (int x = right - 12; x <= right; ++x)
            for (int y = 0; y < header.height(); ++y)
                if (header.pixelColor(x, y).lightness() < 110)
                    ++n;
        return n;
    };
    EXPECT_GT(darkPixels(1), 0);
    EXPECT_EQ(darkPixels(3), 0);

    // The current row of a focused row-select grid in the highlight.
    grid->SetOptions(grid->Options() | dgRowSelect);
    QApplication::setActiveWindow(grid.get());
    grid->setFocus();
    ds.SetRecNo(2);
    QApplication::processEvents();
    const QImage focused = lorvane::ui::testing::SaveScreenshot(grid.get(), QStringLiteral("db_grid_current_row"));
    const QRect r = grid->visualRect(grid->model()->index(1, 2));
    const QPoint p = grid->viewport()->mapTo(grid.get(), QPoint(r.left() + 2, r.top() + 2));
    EXPECT_EQ(focused.pixelColor(p), grid->SelFocusColor());
}

// A grid over a large dataset reads only the rows it shows.
TEST_F(DBGridTest, LargeDataSetIsReadOnlyWhereShown)
{
    MemDataSet big;
    big.GetFieldDefs().Add(QStringLiteral("ID"), ftInteger);
    big.GetFieldDefs().Add(QStringLiteral("NOME"), ftString, 30);
    big.CreateDataSet();
    big.DisableControls();
    for (int i = 1; i <= 100000; ++i)
        big.AppendRecord({Variant(i), Variant(QStringLiteral("Cliente %1").arg(i))});
    big.First();
    big.EnableControls();
    DataSource src;
    src.SetDataSet(&big);
    TUxDBGrid g;
    g.resize(400, 300);
    g.SetDataSource(&src);
    g.CreateCols(&big, QStringLiteral("*"));
    g.Model()->ResetCellReads();
    g.show();
    g.grab();
    const qint64 firstPaint = g.Model()->CellReads();
    EXPECT_GT(firstPaint, 0);
    EXPECT_LT(firstPaint, 200);
    big.Last();
    EXPECT_EQ(g.currentIndex().row(), 99999);
    g.grab();
    EXPECT_EQ(g.verticalScrollBar()->value(), g.verticalScrollBar()->maximum());
    EXPECT_LT(g.Model()->CellReads(), 600);
    g.SetDataSource(nullptr);
}

} // namespace
