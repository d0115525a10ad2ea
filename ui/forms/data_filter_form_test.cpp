// The filter assistant over the demo database that the project's scripts
// build (an embedded Firebird file): the clients' filters, saved filters
// kept in SYS_FILTERS.

#include "ui/forms/data_filter_form.h"

#include "data/client_dao.h"
#include "data/field.h"
#include "ui/controls/input_dialogs.h"
#include "ui/controls/test_widgets.h"
#include "ui/controls/lookup_grid.h"
#include "ui/controls/ux_db_lookup.h"
#include "ui/controls/ux_edit_test_env_test.h"
#include "ui/forms/test_demo_database.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace lorvane;
using namespace lorvane::core;
using namespace lorvane::ui;

namespace {

class DataFilterTest : public ui::formtest::DemoDatabaseTest {
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        saved("CLI", "Clientes do Rio", "CLI_STATE|1|RJ|0#");
        saved("CLI", "Sem saldo", "CLI_BALANCE|1|0|0#\r\nCLI_NAME|6|LTDA|1#");
        saved("ORD", "Pedidos sem data", "ORD_DATE|0||0#");
        saved("CLI", "Campo antigo", "CLI_FAX|0||0#\r\nCLI_STATE|1|SP|0#");
        previousFactory = SetSavedFilterDAOFactory([](QObject* AOwner) -> TDAO* {
            auto* dao = new TClientDAO(AOwner);
            dao->LoadInfo(QStringLiteral("SYSFIL"));
            return dao;
        });
    }
    void TearDown() override
    {
        form.reset();
        SetSavedFilterDAOFactory(previousFactory);
        DemoDatabaseTest::TearDown();
    }
    void saved(const char* ATable, const char* AName, const char* ACriteria)
    {
        connector->ExecSQLParams(
            QStringLiteral("INSERT INTO SYS_FILTERS (FILTER_ID, FILTER_TABLE, FILTER_NAME, FILTER_CRITERIA, "
                           "FILTER_DATETIME) VALUES (GEN_ID(GEN_SYS_FILTERS, 1), :P1, :P2, :P3, NULL)"),
            Variant(Variant::Array{QString::fromLatin1(ATable), QString::fromUtf8(AName),
                                   QString::fromLatin1(ACriteria)}));
    }
    // A client DAO over the demo table, open unless asked otherwise.
    std::unique_ptr<TClientDAO> Clients(bool AOpen = true, const char* ACode = "CLI")
    {
        auto dao = std::make_unique<TClientDAO>(container.get());
        dao->setParent(nullptr);
        EXPECT_TRUE(dao->LoadInfo(QString::fromLatin1(ACode)));
        if (AOpen)
            dao->Open();
        return dao;
    }
    TfmDataFilter* NewForm(TDAO* ADAO)
    {
        form.reset(TBaseForm::Create<TfmDataFilter>(ADAO->Filter()));
        return form.get();
    }
    // The names the saved-filter list offers, in its order.
    QStringList ListedNames(TfmDataFilter* AForm) const
    {
        QStringList names;
        DataSet* ds = AForm->SavedFilters()->ListDataSet();
        if (!ds || !ds->Active())
            return names;
        for (ds->First(); !ds->Eof(); ds->Next())
            names << ds->FieldByName(QStringLiteral("FILTER_NAME"))->AsString();
        return names;
    }
    // Picks a saved filter as a user does with the list closed: Delete
    // empties the choice, then Down steps through the names until the one
    // wanted shows.
    void Choose(TfmDataFilter* AForm, const QString& AName)
    {
        TUxDBLookupCombo* lookup = AForm->SavedFilters();
        QTest::keyClick(lookup, Qt::Key_Delete);
        for (int i = 0; i < 10 && lookup->Text() != AName; ++i)
            QTest::keyClick(lookup, Qt::Key_Down);
        ASSERT_EQ(lookup->Text(), AName);
    }
    // The next input dialog is confirmed with the name typed in.
    void AnswerName(const QString& AName)
    {
        dialogs.Answer(mrOk);
        dialogs.OnRequest = [AName](const DialogRequest& ARequest) {
            if (ARequest.kind != DialogRequest::Kind::Modal)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* input = qobject_cast<TfmEditInput*>(w))
                    input->Edit()->setText(AName);
        };
    }
    // What the user does while the assistant runs modally.
    void WhileShown(const std::function<void(TfmDataFilter*)>& AAction)
    {
        dialogs.OnRequest = [AAction](const DialogRequest& ARequest) {
            if (ARequest.kind != DialogRequest::Kind::Modal)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TfmDataFilter*>(w))
                    AAction(f);
        };
    }
    // Each row of the grid as "condition|field|operator|value".
    QStringList GridRows(TfmDataFilter* AForm) const
    {
        TCriteriaGrid* grid = AForm->CriteriaGrid();
        QStringList rows;
        for (int i = 0; i < grid->ItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << grid->Fields()->Items(c)->GetProperty(grid->RowOf(i));
            rows << cells.join(u'|');
        }
        return rows;
    }
    Variant Value(const QString& ASQL) { return connector->SelectValue(ASQL); }
    int Count(const QString& ASQL) { return Value(ASQL).toInt(); }
    static QList<int> Ids(TDAO& ADAO)
    {
        QList<int> out;
        for (ADAO.DS_First(); !ADAO.DS_EOF(); ADAO.DS_Next())
            out << int(ADAO.GetInt(QStringLiteral("CLI_ID")));
        return out;
    }

    TSavedFilterDAOFactory previousFactory;
    std::unique_ptr<TfmDataFilter> form;
};

const QString emptyRow = QStringLiteral("POSSUI||IGUAL A|");

} // namespace

TEST_F(DataFilterTest, TheListOffersOnlyTheTablesSavedFiltersAndAChoiceLoadsOne)
{
    auto dao = Clients();
    TfmDataFilter* f = NewForm(dao.get());
    EXPECT_EQ(f->Caption(), QString::fromUtf8("Assistente para Criação de Filtros"));
    QStringList names = ListedNames(f);
    names.sort();
    EXPECT_EQ(names, (QStringList{"Campo antigo", "Clientes do Rio", "Sem saldo"}));
    EXPECT_EQ(GridRows(f), QStringList{emptyRow}) << "one empty row to start with";

    Choose(f, QStringLiteral("Sem saldo"));
    EXPECT_EQ(GridRows(f), (QStringList{QStringLiteral("POSSUI|Saldo|IGUAL A|0"),
                                        QString::fromUtf8("NÃO POSSUI|Nome|CONTENDO O TEXTO|LTDA")}));
    Choose(f, QStringLiteral("Clientes do Rio"));
    EXPECT_EQ(GridRows(f), QStringList{QStringLiteral("POSSUI|UF|IGUAL A|RJ")}) << "a choice replaces every row";

    f->resize(673, 427);
    f->show();
    ui::testing::Pump(50);
    ui::testing::SaveScreenshot(f, QStringLiteral("data_filter_form"));

    // Delete empties the choice and leaves the criteria as they are.
    QTest::keyClick(f->SavedFilters(), Qt::Key_Delete);
    EXPECT_TRUE(f->SavedFilters()->KeyValue().isEmptyOrNull());
    EXPECT_TRUE(f->SavedFilters()->Text().isEmpty());
    EXPECT_EQ(GridRows(f), QStringList{QStringLiteral("POSSUI|UF|IGUAL A|RJ")});
}

TEST_F(DataFilterTest, ASavedFilterLosesCriteriaOnFieldsTheTableNoLongerHas)
{
    auto dao = Clients();
    TfmDataFilter* f = NewForm(dao.get());
    Choose(f, QStringLiteral("Campo antigo"));
    EXPECT_EQ(GridRows(f), QStringList{QStringLiteral("POSSUI|UF|IGUAL A|SP")});
}

TEST_F(DataFilterTest, ATableCodeWithAQuoteStillSelectsOnlyItsFilters)
{
    connector->ExecSQL(QStringLiteral("INSERT INTO SYS_TABLES (TABLE_CODE, TABLE_NAME, TABLE_LABEL, KEY_FIELD, "
                                      "NAME_FIELD, GENERATOR_NAME, FLAGS) VALUES ('C''L', 'CLIENTS', 'Aspas', "
                                      "'CLI_ID', 'CLI_NAME', 'GEN_CLIENTS', '')"));
    saved("C'L", "Aspas", "CLI_STATE|1|BA|0#");
    saved("C", "Sem aspas", "CLI_STATE|1|BA|0#");
    auto dao = Clients(true, "C'L");
    TfmDataFilter* f = NewForm(dao.get());
    EXPECT_EQ(f->TableCode(), QStringLiteral("C'L"));
    EXPECT_EQ(ListedNames(f), QStringList{"Aspas"});
}

TEST_F(DataFilterTest, SavingUnderAnExistingNameAsksBeforeOverwriting)
{
    auto dao = Clients();
    TfmDataFilter* f = NewForm(dao.get());
    Choose(f, QStringLiteral("Clientes do Rio"));
    const QString rioRow = QStringLiteral("SELECT %1 FROM SYS_FILTERS WHERE UPPER(FILTER_NAME) = 'CLIENTES DO RIO'");

    // No: nothing is written.
    f->CriteriaGrid()->SetFilterText(QStringLiteral("CLI_STATE|1|MG|0#"));
    AnswerName(QStringLiteral("CLIENTES DO RIO"));
    dialogs.Answer(IDNO);
    f->DoSaveFilter();
    ASSERT_FALSE(Boxes().isEmpty());
    EXPECT_EQ(Boxes().last(), QStringLiteral("Deseja sobreescrever o filtro \"CLIENTES DO RIO\" existente?"));
    EXPECT_EQ(Value(rioRow.arg(QStringLiteral("FILTER_NAME"))).toString(), QStringLiteral("Clientes do Rio"));
    EXPECT_EQ(Value(rioRow.arg(QStringLiteral("FILTER_CRITERIA"))).toString(), QStringLiteral("CLI_STATE|1|RJ|0#"));

    // Yes: the one row takes the new name, criteria and time.
    AnswerName(QStringLiteral("clientes do rio"));
    dialogs.Answer(IDYES);
    f->DoSaveFilter();
    EXPECT_EQ(Count(rioRow.arg(QStringLiteral("COUNT(*)"))), 1);
    EXPECT_EQ(Value(rioRow.arg(QStringLiteral("FILTER_NAME"))).toString(), QStringLiteral("clientes do rio"));
    EXPECT_EQ(Value(rioRow.arg(QStringLiteral("FILTER_CRITERIA"))).toString().trimmed(),
              QStringLiteral("CLI_STATE|1|MG|0#"));
    EXPECT_FALSE(Value(rioRow.arg(QStringLiteral("FILTER_DATETIME"))).isEmptyOrNull()) << "the time of the save";
    EXPECT_EQ(f->SavedFilters()->Text(), QStringLiteral("clientes do rio"));

    // A new name adds a row for the table, shown in the list at once.
    AnswerName(QStringLiteral("Mineiros"));
    f->DoSaveFilter();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_FILTERS WHERE FILTER_TABLE = 'CLI'")), 4);
    EXPECT_EQ(f->SavedFilters()->Text(), QStringLiteral("Mineiros"));
    EXPECT_TRUE(ListedNames(f).contains(QStringLiteral("Mineiros")));

    // Cancelling the name writes nothing.
    dialogs.OnRequest = nullptr;
    dialogs.Answer(mrCancel);
    f->DoSaveFilter();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_FILTERS")), 5);

    // Another assistant on the table finds what was saved.
    std::unique_ptr<TfmDataFilter> second(TBaseForm::Create<TfmDataFilter>(dao->Filter()));
    Choose(second.get(), QStringLiteral("Mineiros"));
    EXPECT_EQ(GridRows(second.get()), QStringList{QStringLiteral("POSSUI|UF|IGUAL A|MG")});
}

TEST_F(DataFilterTest, ChoosingTheNullTestClearsAndLocksTheValue)
{
    auto dao = Clients();
    TfmDataFilter* f = NewForm(dao.get());
    TCriteriaGrid* grid = f->CriteriaGrid();
    TCriteriumRow* row = grid->RowOf(0);
    grid->FieldColumn()->SetProperty(row, QStringLiteral("CLI_NAME"));
    EXPECT_FALSE(grid->OperatorColumn()->ReadOnly()) << "a field opens the operators";
    grid->ValueColumn()->SetProperty(row, QStringLiteral("ANA"));
    grid->OperatorColumn()->SetProperty(row, QStringLiteral("NULO"));
    EXPECT_EQ(row->Operator(), opIsNull);
    EXPECT_EQ(row->Value(), QString());
    EXPECT_TRUE(grid->ValueColumn()->ReadOnly());

    grid->OperatorColumn()->SetProperty(row, QStringLiteral("IGUAL A"));
    EXPECT_FALSE(grid->ValueColumn()->ReadOnly());

    // A name the table lacks is not taken; an empty one closes the operators.
    grid->FieldColumn()->SetProperty(row, QStringLiteral("CLI_FAX"));
    EXPECT_EQ(row->FieldName(), QStringLiteral("CLI_NAME"));
    grid->FieldColumn()->SetProperty(row, QString());
    EXPECT_TRUE(grid->OperatorColumn()->ReadOnly());
}

TEST_F(DataFilterTest, FieldsOperatorsAndMasksFollowTheTable)
{
    auto dao = Clients();
    TfmDataFilter* f = NewForm(dao.get());
    TCriteriaGrid* grid = f->CriteriaGrid();
    EXPECT_EQ(grid->FieldColumn()->PickList(), (QStringList{"CLI_BALANCE", "CLI_CREATED", "CLI_EMAIL", "CLI_ID",
                                                            "CLI_NAME", "CLI_NOTES", "CLI_STATE", "CLI_SYSTEM"}));
    grid->FieldColumn()->SetProperty(grid->RowOf(0), QStringLiteral("CLI_CREATED"));
    const int col = grid->FixedCols() + grid->ValueColumn()->Index();
    const int row = grid->FixedRows();
    EXPECT_EQ(grid->GetEditMask(col, row), QStringLiteral("!99.99.99;1; "));
    grid->FieldColumn()->SetProperty(grid->RowOf(0), QStringLiteral("CLI_NAME"));
    EXPECT_NE(grid->GetEditMask(col, row), QStringLiteral("!99.99.99;1; "));
}

TEST_F(DataFilterTest, TheGridAlwaysKeepsOneCriterium)
{
    auto dao = Clients();
    dao->Filter().SetText(QStringLiteral("CLI_STATE|1|RJ|0#\r\nCLI_NAME|6|A|0#"));
    TfmDataFilter* f = NewForm(dao.get());
    EXPECT_EQ(f->Filter().ItemCount(), 2);
    f->DoRemoveCriterium();
    f->DoRemoveCriterium();
    EXPECT_EQ(GridRows(f), QStringList{emptyRow});
    f->CriteriaGrid()->SetFilterText(QStringLiteral("CLI_STATE|1|RJ|0#\r\nCLI_NAME|6|A|0#"));
    f->DoClear();
    EXPECT_EQ(GridRows(f), QStringList{emptyRow});
    EXPECT_EQ(dao->Filter().ItemCount(), 2) << "the DAO's own filter is untouched";
}

// The list forms hand over their DAO as it is: often closed, never opened.
TEST_F(DataFilterTest, ConfirmingHandsTheFilterToTheDAOEvenAClosedOne)
{
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "never opened");
        auto dao = Clients(open);
        dao->Filter().SetText(QStringLiteral("CLI_STATE|1|rj|0#"));
        dialogs.Answer(mrCancel);
        EXPECT_FALSE(TfmDataFilter::ModifyDAOFilter(dao.get()));
        EXPECT_FALSE(dao->Filtered());
        EXPECT_EQ(dao->Active(), open);

        dialogs.Answer(mrOk);
        ASSERT_NO_THROW(EXPECT_TRUE(TfmDataFilter::ModifyDAOFilter(dao.get())));
        EXPECT_TRUE(dao->Filtered());
        ASSERT_TRUE(dao->Active());
        EXPECT_EQ(Ids(*dao), QList<int>{3});
    }

    // The empty row the grid keeps for a new criterion is no condition.
    auto dao = Clients(false);
    dialogs.Answer(mrOk);
    WhileShown([](TfmDataFilter* f) { f->CriteriaGrid()->SetFilterText(QStringLiteral("CLI_BALANCE|1|0|0#\r\n|1||0#")); });
    ASSERT_NO_THROW(EXPECT_TRUE(TfmDataFilter::ModifyDAOFilter(dao.get())));
    dialogs.OnRequest = nullptr;
    EXPECT_EQ(dao->Filter().ItemCount(), 1);
    ASSERT_TRUE(dao->Active());
    EXPECT_EQ(Ids(*dao), (QList<int>{1, 4}));

    dialogs.Answer(mrOk);
    ASSERT_NO_THROW(EXPECT_TRUE(TfmDataFilter::ModifyDAOFilter(dao.get())));
    EXPECT_TRUE(dao->Filtered()) << "confirmed unchanged, the filter stays";

    auto fresh = Clients(false);
    dialogs.Answer(mrOk);
    ASSERT_NO_THROW(EXPECT_TRUE(TfmDataFilter::ModifyDAOFilter(fresh.get())))
        << "only the empty row: nothing to filter by";
    EXPECT_FALSE(fresh->Filtered());
}

// "Limpar" then "Confirmar" takes the filter away: the list stays open and
// shows every row again, whether it was filtered before or not.
TEST_F(DataFilterTest, ClearingAndConfirmingShowsEveryRowOfAnOpenList)
{
    auto all = Clients();
    const QList<int> every = Ids(*all);
    ASSERT_GT(every.size(), 1);
    for (bool filtered : {true, false}) {
        SCOPED_TRACE(filtered ? "filtered" : "not filtered");
        auto dao = Clients();
        if (filtered) {
            dao->Filter().SetText(QStringLiteral("CLI_STATE|1|rj|0#"));
            dialogs.Answer(mrOk);
            ASSERT_NO_THROW(EXPECT_TRUE(TfmDataFilter::ModifyDAOFilter(dao.get())));
            ASSERT_EQ(Ids(*dao), QList<int>{3});
        }
        dialogs.Answer(mrOk);
        WhileShown([](TfmDataFilter* f) { f->DoClear(); });
        ASSERT_NO_THROW(EXPECT_TRUE(TfmDataFilter::ModifyDAOFilter(dao.get())));
        dialogs.OnRequest = nullptr;
        EXPECT_FALSE(dao->Filtered());
        EXPECT_EQ(dao->Filter().ItemCount(), 0);
        ASSERT_TRUE(dao->Active()) << "the open list stays open";
        EXPECT_EQ(Ids(*dao), every);
    }
}

// Every button answers Alt and its underlined letter, each letter its own.
TEST_F(DataFilterTest, EachButtonHasItsOwnAltKey)
{
    auto dao = Clients();
    dao->Filter().SetText(QStringLiteral("CLI_STATE|1|RJ|0#\r\nCLI_NAME|6|A|0#"));
    TfmDataFilter* f = NewForm(dao.get());
    QHash<QString, QPushButton*> byCaption;
    for (QPushButton* b : f->findChildren<QPushButton*>())
        byCaption[QString(b->text()).remove(u'&')] = b;
    const std::pair<const char*, Qt::Key> buttons[] = {
        {"Salvar", Qt::Key_S}, {"Limpar", Qt::Key_L}, {"Confirmar", Qt::Key_F}, {"Cancelar", Qt::Key_C}};
    for (const auto& [caption, key] : buttons) {
        QPushButton* button = byCaption.value(QLatin1String(caption));
        ASSERT_NE(button, nullptr) << caption;
        EXPECT_EQ(QKeySequence::mnemonic(button->text()), QKeySequence(Qt::ALT | key)) << caption;
    }

    f->resize(673, 427);
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    ui::testing::SaveScreenshot(f, QStringLiteral("data_filter_form_alt_keys"));
    f->CriteriaGrid()->setFocus();
    // A key shortcut presses its button as a click would, a moment later.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(ui::testing::WaitFor([&] { return GridRows(f) == QStringList{emptyRow}; }))
        << "Alt+L is \"Limpar\": " << GridRows(f).join(u',').toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(ui::testing::WaitFor([f] { return !f->isVisible(); })) << "Alt+C is \"Cancelar\"";
    EXPECT_EQ(f->result(), int(mrCancel));
}
