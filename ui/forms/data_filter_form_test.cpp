#include "ui/forms/data_filter_form.h"

#include "core/data/field.h"
#include "ui/controls/input_dialogs.h"
#include "ui/forms/test_data_forms.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

using namespace lorvane;
using namespace lorvane::core;
using namespace lorvane::core::testing;
using namespace lorvane::ui;
using namespace lorvane::ui::formtest;

namespace {

// The saved filters as the schema keeps them (table code "SYSFIL").
std::unique_ptr<TDAOInfo> SavedFilterInfo()
{
    auto info = std::make_unique<TDAOInfo>(QStringLiteral("SYSFIL"));
    info->SetTableName(QStringLiteral("SYS_FILTERS"));
    info->SetTableLabel(QStringLiteral("Filtros"));
    info->SetKeyField(QStringLiteral("FILTER_ID"));
    info->SetNameField(QStringLiteral("FILTER_NAME"));
    info->SetGenerator(QStringLiteral("GEN_SYS_FILTERS"));
    for (const char* name : {"FILTER_ID", "FILTER_TABLE", "FILTER_NAME", "FILTER_CRITERIA", "FILTER_DATETIME"}) {
        TDAOField* f = info->AddField(QString::fromLatin1(name));
        f->Visible = true;
        f->Flags = QStringLiteral("UW");
        f->Origin = QStringLiteral("SYS_FILTERS");
    }
    return info;
}

class DataFilterTest : public DataFormTest {
protected:
    void SetUp() override
    {
        DataFormTest::SetUp();
        container->InfoList().Add(SavedFilterInfo());
        connector->Generators[QStringLiteral("GEN_SYS_FILTERS")] = 10;
        filters.Defs.Add(QStringLiteral("FILTER_ID"), ftInteger);
        filters.Defs.Add(QStringLiteral("FILTER_TABLE"), ftString, 20);
        filters.Defs.Add(QStringLiteral("FILTER_NAME"), ftString, 60);
        filters.Defs.Add(QStringLiteral("FILTER_CRITERIA"), ftMemo);
        filters.Defs.Add(QStringLiteral("FILTER_DATETIME"), ftDateTime);
        savedRow(1, "CLI", "Clientes do Rio", "CLI_STATE|1|RJ|0#");
        savedRow(2, "CLI", "Sem saldo", "CLI_BALANCE|1|0|0#\r\nCLI_NAME|6|LTDA|1#");
        savedRow(3, "ORD", "Pedidos do Rio", "ORD_DATE|0||0#");
        savedRow(4, "CLI", "Campo antigo", "CLI_FAX|0||0#\r\nCLI_STATE|1|SP|0#");
        previousFactory = SetSavedFilterDAOFactory([this](QObject* AOwner) -> TDAO* {
            auto* dao = new TMemDAO(&filters, AOwner);
            dao->LoadInfo(QStringLiteral("SYSFIL"));
            return dao;
        });
    }
    void TearDown() override
    {
        form.reset();
        SetSavedFilterDAOFactory(previousFactory);
        DataFormTest::TearDown();
    }
    void savedRow(int AId, const char* ATable, const char* AName, const char* ACriteria)
    {
        filters.Rows << QList<Variant>{Variant(AId), Variant(QString::fromLatin1(ATable)),
                                       Variant(QString::fromUtf8(AName)), Variant(QString::fromLatin1(ACriteria)),
                                       Variant::null()};
    }
    TfmDataFilter* NewForm(TDAO* ADAO)
    {
        form.reset(TBaseForm::Create<TfmDataFilter>(ADAO->Filter()));
        return form.get();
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
    QStringList SavedNames(const QString& ATable) const
    {
        QStringList names;
        for (const auto& row : filters.Rows)
            if (row[1].toString() == ATable)
                names << row[2].toString();
        return names;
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

    MemTable filters;
    TSavedFilterDAOFactory previousFactory;
    std::unique_ptr<TfmDataFilter> form;
};

} // namespace

TEST_F(DataFilterTest, TheAssistantListsOnlyTheTablesSavedFiltersAndLoadsOne)
{
    auto dao = Clients();
    TfmDataFilter* f = NewForm(dao.get());
    EXPECT_EQ(f->Caption(), QString::fromUtf8("Assistente para Criação de Filtros"));
    QComboBox* saved = f->SavedFilters();
    QStringList names;
    for (int i = 0; i < saved->count(); ++i)
        names << saved->itemText(i);
    EXPECT_EQ(names, (QStringList{"Clientes do Rio", "Sem saldo", "Campo antigo"}));
    ASSERT_FALSE(filters.Statements.isEmpty());
    EXPECT_FALSE(filters.Statements.last().contains(QStringLiteral("'CLI'")))
        << "the table code is a bound value: " << filters.Statements.last().toStdString();
    EXPECT_EQ(GridRows(f), QStringList{QStringLiteral("POSSUI||IGUAL A|")}) << "one empty row to start with";

    saved->setCurrentIndex(1);
    f->lkpFILTERSClick();
    EXPECT_EQ(GridRows(f), (QStringList{QStringLiteral("POSSUI|Saldo|IGUAL A|0"),
                                        QString::fromUtf8("NÃO POSSUI|Nome|CONTENDO O TEXTO|LTDA")}));
    saved->setCurrentIndex(0);
    f->lkpFILTERSClick();
    EXPECT_EQ(GridRows(f), QStringList{QStringLiteral("POSSUI|UF|IGUAL A|RJ")}) << "loading replaces every row";

    f->resize(673, 427);
    f->show();
    ui::testing::SaveScreenshot(f, QStringLiteral("data_filter_form"));
}

TEST_F(DataFilterTest, ASavedFilterLosesCriteriaOnFieldsTheTableNoLongerHas)
{
    auto dao = Clients();
    TfmDataFilter* f = NewForm(dao.get());
    f->SavedFilters()->setCurrentIndex(2);
    f->lkpFILTERSClick();
    EXPECT_EQ(GridRows(f), QStringList{QStringLiteral("POSSUI|UF|IGUAL A|SP")});
}

TEST_F(DataFilterTest, ATableCodeWithAQuoteStillSelectsOnlyItsFilters)
{
    container->InfoList().Add(ClientInfo(QStringLiteral("C'L")));
    savedRow(5, "C'L", "Aspas", "CLI_STATE|1|BA|0#");
    auto dao = std::make_unique<TMemDAO>(&table);
    ASSERT_TRUE(dao->LoadInfo(QStringLiteral("C'L")));
    dao->Open();
    TfmDataFilter* f = NewForm(dao.get());
    ASSERT_EQ(f->SavedFilters()->count(), 1);
    EXPECT_EQ(f->SavedFilters()->itemText(0), QStringLiteral("Aspas"));
}

TEST_F(DataFilterTest, SavingUnderAnExistingNameAsksBeforeOverwriting)
{
    auto dao = Clients();
    TfmDataFilter* f = NewForm(dao.get());
    f->SavedFilters()->setCurrentIndex(0);
    f->lkpFILTERSClick();

    // No: nothing is written.
    AnswerName(QStringLiteral("CLIENTES DO RIO"));
    dialogs.Answer(IDNO);
    f->DoSaveFilter();
    EXPECT_EQ(Boxes().last(), QStringLiteral("Deseja sobreescrever o filtro \"CLIENTES DO RIO\" existente?"));
    EXPECT_EQ(filters.Rows.size(), 4);
    EXPECT_EQ(filters.ApplyCalls, 0);

    // Yes: the one row takes the new name and criteria.
    f->CriteriaGrid()->SetFilterText(QStringLiteral("CLI_STATE|1|MG|0#"));
    AnswerName(QStringLiteral("clientes do rio"));
    dialogs.Answer(IDYES);
    f->DoSaveFilter();
    EXPECT_EQ(SavedNames(QStringLiteral("CLI")), (QStringList{"clientes do rio", "Sem saldo", "Campo antigo"}));
    EXPECT_EQ(filters.Rows[0][3].toString().trimmed(), QStringLiteral("CLI_STATE|1|MG|0#"));
    EXPECT_FALSE(filters.Rows[0][4].isNull()) << "the time of the save";
    EXPECT_EQ(f->SavedFilters()->currentText(), QStringLiteral("clientes do rio"));

    // A new name appends a row for the table.
    AnswerName(QStringLiteral("Mineiros"));
    f->DoSaveFilter();
    EXPECT_EQ(SavedNames(QStringLiteral("CLI")).size(), 4);
    EXPECT_EQ(filters.Rows.last()[1].toString(), QStringLiteral("CLI"));

    // Cancelling the name writes nothing.
    dialogs.OnRequest = nullptr;
    dialogs.Answer(mrCancel);
    f->DoSaveFilter();
    EXPECT_EQ(filters.Rows.size(), 5);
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

TEST_F(DataFilterTest, OperatorsAndMasksFollowTheField)
{
    auto dao = Clients();
    TfmDataFilter* f = NewForm(dao.get());
    TCriteriaGrid* grid = f->CriteriaGrid();
    EXPECT_EQ(grid->FieldColumn()->PickList(),
              (QStringList{"CLI_BALANCE", "CLI_CREATED", "CLI_ID", "CLI_NAME", "CLI_STATE", "LOG_ID"}));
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
    EXPECT_EQ(GridRows(f), QStringList{QStringLiteral("POSSUI||IGUAL A|")});
    f->CriteriaGrid()->SetFilterText(QStringLiteral("CLI_STATE|1|RJ|0#\r\nCLI_NAME|6|A|0#"));
    f->DoClear();
    EXPECT_EQ(GridRows(f), QStringList{QStringLiteral("POSSUI||IGUAL A|")});
    EXPECT_EQ(dao->Filter().ItemCount(), 2) << "the DAO's own filter is untouched";
}

TEST_F(DataFilterTest, ConfirmingHandsTheFilterToTheDAO)
{
    table.RowFilter = [](const QString& ASQL, const QList<Variant>& ARow) {
        return !ASQL.contains(QStringLiteral("CLI_STATE")) || ARow[2].toString() == QStringLiteral("RJ");
    };
    auto dao = Clients();
    dao->Filter().SetText(QStringLiteral("CLI_STATE|1|RJ|0#"));
    dialogs.Answer(mrCancel);
    EXPECT_FALSE(TfmDataFilter::ModifyDAOFilter(dao.get()));
    EXPECT_FALSE(dao->Filtered());
    EXPECT_EQ(dao->RecCount(), 4);

    dialogs.Answer(mrOk);
    EXPECT_TRUE(TfmDataFilter::ModifyDAOFilter(dao.get()));
    EXPECT_TRUE(dao->Filtered());
    EXPECT_TRUE(dao->Active());
    EXPECT_EQ(dao->RecCount(), 1);
}
