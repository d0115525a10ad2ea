#include "ui/forms/data_grid_form.h"

#include "data/field.h"
#include "data/params.h"
#include "core/util/exception.h"
#include "ui/controls/search_frame.h"
#include "ui/controls/status_bar.h"
#include "ui/controls/ux_db_grid.h"
#include "ui/forms/test_data_forms.h"
#include "ui/forms/test_grid_rows.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>

using namespace lorvane;
using namespace lorvane::core;
using namespace lorvane::core::testing;
using namespace lorvane::ui;
using namespace lorvane::ui::formtest;

namespace {

// The list form over the in-memory table: its query copy reads the same
// table.
class TClientGrid : public TfmDataGrid {
public:
    explicit TClientGrid(QWidget* AOwner = nullptr) : TfmDataGrid(AOwner) {}
    MemTable* Table = nullptr;

protected:
    TDAO* NewQueryDAO(TDAO* ASource) override { return new TMemDAO(Table, ASource); }
};

class DataGridFormTest : public DataFormTest {
protected:
    void TearDown() override
    {
        form.reset();
        source.reset();
        DataFormTest::TearDown();
    }
    TClientGrid* Open(bool AOpen = true)
    {
        source = Clients(AOpen);
        form.reset(TBaseForm::Create<TClientGrid>());
        form->Table = &table;
        form->SetDAO(source.get());
        return form.get();
    }
    QStringList Names() const
    {
        return GridColumnTexts(form->DataGrid(), QStringLiteral("CLI_NAME"));
    }

    std::unique_ptr<TMemDAO> source;
    std::unique_ptr<TClientGrid> form;
};

} // namespace

TEST_F(DataGridFormTest, TheFormListsThroughACopyAndGivesTheSourceItsTextBack)
{
    TClientGrid* f = Open();
    ASSERT_NE(f->DAO(), source.get());
    EXPECT_EQ(f->DAO()->Resolver(), source.get());
    EXPECT_EQ(f->DAO()->parent(), source.get());
    EXPECT_EQ(f->SourceDAO(), source.get());
    EXPECT_EQ(GridRowCount(f->DataGrid()), 4);
    EXPECT_EQ(f->StatusText(), QStringLiteral("4 registro(s) encontrado(s)"));
    EXPECT_EQ(f->Caption(), QStringLiteral("Clientes (Consulta)"));

    const QString sourceText = source->SQL().Text();
    f->SearchFrame()->edSearch->setText(QStringLiteral("RJ"));
    f->SetSearchField(f->DAO()->GetDataSet()->FindField(QStringLiteral("CLI_STATE")));
    f->SearchFrame()->edSearch->setText(QStringLiteral("RJ"));
    f->Search();
    source->SQL().SetDefaultText(QStringLiteral("SELECT * FROM CLIENTS WHERE 1 = 0"));
    f->SetDAO(nullptr);
    EXPECT_EQ(source->SQL().Text(), sourceText) << "the source DAO's text is set back";
}

TEST_F(DataGridFormTest, SearchValuesAlwaysGoInAsParameters)
{
    struct Case {
        const char* field;
        Variant value;
        const char* condition;
        TFieldType type;
    };
    const Case cases[] = {
        {"CLI_STATE", Variant(QStringLiteral("RJ")), "CLIENTS.CLI_STATE = :CLI_STATE", ftString},
        {"CLI_NAME", Variant(QStringLiteral("PADARIA")), "UPPER(CLIENTS.CLI_NAME) CONTAINING UPPER(:CLI_NAME)", ftString},
        {"CLI_NAME", Variant(QStringLiteral("A' OR 'x'='x && B || C")), "UPPER(CLIENTS.CLI_NAME) CONTAINING UPPER(:CLI_NAME)",
         ftString},
        {"CLI_ID", Variant(3), "CLIENTS.CLI_ID = :CLI_ID", ftInteger},
    };
    TClientGrid* f = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Field* field = f->DAO()->GetDataSet()->FindField(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        f->SetSearchField(field);
        f->Query(c.value);
        const QString sql = table.Statements.last();
        EXPECT_TRUE(sql.contains(QString::fromLatin1(c.condition))) << sql.toStdString();
        EXPECT_FALSE(sql.contains(c.value.toString())) << "the value is not in the text: " << sql.toStdString();
        Param* p = f->DAO()->DS_GetParam(QString::fromLatin1(c.field));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->Value().equals(c.value));
        EXPECT_EQ(p->DataType(), c.type);
        EXPECT_TRUE(f->IsQuerying());
    }
    f->Query(Variant::null());
    EXPECT_FALSE(table.Statements.last().contains(QStringLiteral(":CLI_"))) << "Null lists every row";
    EXPECT_FALSE(f->IsQuerying());
}

TEST_F(DataGridFormTest, ADateSearchWithLettersLeavesTheListAsItWas)
{
    TClientGrid* f = Open();
    f->SetSearchField(f->DAO()->GetDataSet()->FindField(QStringLiteral("CLI_CREATED")));
    const int statements = table.Statements.size();
    f->SearchFrame()->edSearch->setText(QStringLiteral("ontem"));
    EXPECT_THROW(f->Search(), EAbort);
    EXPECT_EQ(Boxes(), QStringList{QString::fromUtf8(
                           "O texto informado na pesquisa não é compatível com o tipo do campo selecionado.")});
    EXPECT_EQ(table.Statements.size(), statements);
    EXPECT_EQ(GridRowCount(f->DataGrid()), 4);

    dialogs.ClearRequests();
    f->SearchFrame()->edSearch->clear();
    f->Search();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Informe um texto para a consulta!")});
}

TEST_F(DataGridFormTest, StoredSortAndSearchFieldsAreTakenOnlyWhenTheyNameFields)
{
    struct Case {
        const char* sorted;
        const char* search;
        const char* expectSorted;
        const char* expectSearch;
    };
    const Case cases[] = {
        {"CLI_BALANCE DESC, CLI_ID", "CLI_STATE", "CLI_BALANCE DESC, CLI_ID", "CLI_STATE"},
        {"CLI_NAME; DROP TABLE CLIENTS", "CLI_STATE", "CLI_NAME", "CLI_STATE"},
        {"(SELECT 1 FROM RDB$DATABASE)", "CLI_NAME) OR (1=1", "CLI_NAME", "CLI_NAME"},
        {"CLI_ID DESC;CLI_NAME", "", "CLI_NAME", "CLI_NAME"},
        {"CLI_ID DESC, CLI_NAME ASC, CLI_NAME DESCX", "", "CLI_NAME", "CLI_NAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sorted);
        folder.WriteIni(QStringLiteral("[ana]\nCLI_TFMDATAGRID.SortedCols=%1\nCLI_TFMDATAGRID.SearchField=%2\n")
                            .arg(QString::fromLatin1(c.sorted), QString::fromLatin1(c.search)));
        TClientGrid* f = Open();
        EXPECT_EQ(f->SortedCols(), QString::fromLatin1(c.expectSorted));
        ASSERT_NE(f->SearchField(), nullptr);
        EXPECT_EQ(f->SearchField()->FieldName(), QString::fromLatin1(c.expectSearch));
        form.reset();
    }
}

TEST_F(DataGridFormTest, EnterSearchesANewTextAndOtherwiseEditsTheRow)
{
    TClientGrid* f = Open();
    int edits = 0;
    DAOFormHooks().ShowEditForm = [&](TDAO*) {
        ++edits;
        return true;
    };
    f->SetSearchField(f->DAO()->GetDataSet()->FindField(QStringLiteral("CLI_STATE")));
    TSearchEdit* edit = f->SearchFrame()->edSearch;
    edit->setText(QStringLiteral("RJ"));
    edit->setModified(true);
    const int statements = table.Statements.size();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(table.Statements.size(), statements + 1);
    EXPECT_EQ(edits, 0);
    // The same text again: the row is edited instead (the list is read again
    // after the edit, not searched).
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(f->IsQuerying());
}

TEST_F(DataGridFormTest, AListFormShowsTheDemoRows)
{
    FillClients(table, 5);
    TClientGrid* f = Open();
    f->resize(770, 490);
    f->show();
    EXPECT_EQ(Names().size(), 5);
    EXPECT_EQ(f->lbStatus->text(), QStringLiteral("5 registro(s) encontrado(s)"));
    // A date with its time is shown whole, not cut short.
    TUxDBGrid* grid = f->DataGrid();
    const int created = grid->Model()->ColumnOfField(QStringLiteral("CLI_CREATED"));
    ASSERT_GE(created, 0);
    for (const QString& text : GridColumnTexts(grid, QStringLiteral("CLI_CREATED")))
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(text) + 6, grid->columnWidth(created)) << text.toStdString();
    ui::testing::SaveScreenshot(f, QStringLiteral("data_grid_form"));
}

namespace {

// An MDI list whose rows carry a state: clients with a negative balance owe.
class TClientMDI : public TfmMDIData {
public:
    explicit TClientMDI(QWidget* AOwner = nullptr) : TfmMDIData(AOwner) {}
    MemTable* Table = nullptr;
    QString GetRowStatusID() override
    {
        return RowValue(QStringLiteral("CLI_BALANCE")).toDouble() > 300 ? QStringLiteral("V") : QStringLiteral("X");
    }

protected:
    TDAO* NewQueryDAO(TDAO* ASource) override { return new TMemDAO(Table, ASource); }
};

} // namespace

TEST_F(DataGridFormTest, TheMDIListFindsTheLegendOfTheCurrentRow)
{
    FillClients(table, 5);
    source = Clients();
    std::unique_ptr<TClientMDI> mdi(TBaseForm::Create<TClientMDI>());
    mdi->Table = &table;
    mdi->SetDAO(source.get());
    auto* vip = mdi->sbInfo->AddPanel(QStringLiteral("V"), QStringLiteral("Saldo alto"));
    mdi->DAO()->DS_First();
    EXPECT_EQ(mdi->RowStatusPanel(), nullptr) << "a state no panel names";
    mdi->DAO()->DS_Last();
    EXPECT_EQ(mdi->RowStatusPanel(), vip);
    EXPECT_EQ(mdi->Caption(), QStringLiteral("Clientes (Consulta)"));
    mdi->resize(825, 521);
    mdi->show();
    ui::testing::SaveScreenshot(mdi.get(), QStringLiteral("mdi_data_form"));
}

TEST_F(DataGridFormTest, ArrowKeysInTheSearchEditMoveTheListsRow)
{
    TClientGrid* f = Open();
    f->show();
    TSearchEdit* edit = f->SearchFrame()->edSearch;
    edit->setFocus();
    f->DAO()->DS_First();
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(f->DAO()->RecNo(), 3);
    EXPECT_EQ(f->DataGrid()->currentIndex().row(), 2);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(f->DAO()->RecNo(), 2);
}

// The search frame's menu from each of its sources: a list of fields, a
// DAO's search fields, or a grid's columns, each item carrying its field.
TEST_F(DataGridFormTest, TheSearchFrameLoadsItsFieldsFromAListADAOOrAGrid)
{
    TClientGrid* f = Open();
    DataSet* ds = f->DAO()->GetDataSet();
    TfrmSearch frame;
    auto items = [&frame] {
        QStringList out;
        for (int i = 0; i < frame.FieldCount(); ++i) {
            const TSearchMenuItem* item = frame.Items(i);
            EXPECT_EQ(item->Field() ? item->Field()->FieldName() : QString(), item->FieldName());
            out << item->text() + QLatin1Char('=') + frame.GetFields(i);
        }
        return out;
    };

    frame.LoadFields(f->DAO());
    EXPECT_EQ(items(), (QStringList{"Nome=CLI_NAME", "UF=CLI_STATE", "Cadastro=CLI_CREATED", QString::fromUtf8("Código=CLI_ID")}))
        << "the table's search fields, in their order";
    EXPECT_EQ(frame.Items(1)->Field(), ds->FindField(QStringLiteral("CLI_STATE")));
    frame.SetSelectedField(QStringLiteral("CLI_STATE"));

    StringList list;
    list.AddObject(QStringLiteral("Saldo"), ds->FindField(QStringLiteral("CLI_BALANCE")));
    list.Add(QStringLiteral("a line without field"));
    list.AddObject(QStringLiteral("Log"), ds->FindField(QStringLiteral("LOG_ID")));
    frame.LoadFields(list);
    EXPECT_EQ(items(), (QStringList{"Saldo=CLI_BALANCE", "Log=LOG_ID"})) << "only the lines that carry a field";
    EXPECT_EQ(frame.SelectedItem(), -1) << "a new menu selects nothing";

    frame.LoadFields(f->DataGrid());
    EXPECT_EQ(items(), (QStringList{QString::fromUtf8("Código=CLI_ID"), "Nome=CLI_NAME", "UF=CLI_STATE", "Saldo=CLI_BALANCE",
                                    "Cadastro=CLI_CREATED"}))
        << "the grid's columns, left to right";

    // The list form fills its own frame from its DAO.
    QStringList formItems;
    for (int i = 0; i < f->SearchFrame()->FieldCount(); ++i)
        formItems << f->SearchFrame()->GetFields(i);
    EXPECT_EQ(formItems, (QStringList{"CLI_NAME", "CLI_STATE", "CLI_CREATED", "CLI_ID"}));
}

TEST_F(DataGridFormTest, ASearchWithoutFieldAsksForOneAndListsNothingNew)
{
    TClientGrid* f = Open();
    f->SearchFrame()->ClearItems();
    f->SetSearchField(nullptr);
    f->SearchFrame()->edSearch->setText(QStringLiteral("RJ"));
    const int statements = table.Statements.size();
    f->Search();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Selecione um campo para pesquisar.")});
    EXPECT_EQ(table.Statements.size(), statements);
    EXPECT_FALSE(f->IsQuerying());
    EXPECT_EQ(GridRowCount(f->DataGrid()), 4);
}
