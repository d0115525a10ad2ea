// The data forms over the demo database that the project's scripts build:
// an embedded Firebird file, read and written through client DAOs.

#include "data/client_dao.h"
#include "data/field.h"
#include "data/field_factory.h"
#include "data/firebird_connection.h"
#include "data/password.h"
#include "testsupport/data/test_dao_connector.h"
#include "testsupport/data/test_firebird.h"
#include "core/util/dialog_service.h"
#include "ui/controls/search_frame.h"
#include "ui/controls/status_bar.h"
#include "ui/controls/test_widgets.h"
#include "ui/controls/ux_db_grid.h"
#include "ui/forms/base_actions.h"
#include "ui/forms/base_form_env_test.h"
#include "ui/forms/base_form_settings.h"
#include "ui/forms/data_grid_form.h"
#include "ui/forms/form_helpers.h"
#include "ui/forms/form_registry.h"
#include "ui/forms/list_selector.h"
#include "ui/forms/log_display.h"
#include "ui/forms/test_demo_database.h"
#include "ui/forms/test_grid_rows.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::core;
using namespace lorvane::core::testing;
using namespace lorvane::ui;
using namespace lorvane::ui::formtest;

namespace {

class DataFormsFirebird : public ui::formtest::DemoDatabaseTest {
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        container->User()->PermissionList().Add(QStringLiteral("SYSLOG=A"));
        previousFactory = SetDefaultDAOFactory([](QObject* AOwner) -> TDAO* { return new TClientDAO(AOwner); });
        RegisterDataForms();
        previousUser = SetFormStorageUserProvider([] { return QStringLiteral("ana"); });
    }
    void TearDown() override
    {
        SetFormStorageUserProvider(previousUser);
        SetDefaultDAOFactory(previousFactory);
        DAOFormHooks() = TDAOFormHooks();
        DemoDatabaseTest::TearDown();
    }

    std::unique_ptr<TClientDAO> open(const char* ACode)
    {
        auto dao = std::make_unique<TClientDAO>(container.get());
        EXPECT_TRUE(dao->LoadInfo(QString::fromLatin1(ACode)));
        dao->Open();
        return dao;
    }
    int count(const QString& ASQL) { return connector->SelectValue(ASQL).toInt(); }
    QStringList Boxes() const { return dialogs.MessageBoxTexts(); }
    // Logs "ana" in with those table rights ("CLI=A", ...).
    void login(const QStringList& APermissions)
    {
        container->Encoder = &encoder;
        container->Users.insert(QStringLiteral("ana"), {7, encoder.Encode(QStringLiteral("x")), QString(), APermissions});
        ASSERT_TRUE(container->User()->Authenticate(QStringLiteral("ana"), QStringLiteral("x")));
    }
    QStringList column(QTableWidget* AGrid, int ACol) const
    {
        QStringList out;
        for (int r = 0; r < AGrid->rowCount(); ++r)
            out << AGrid->item(r, ACol)->text();
        return out;
    }

    TDefaultDAOFactory previousFactory;
    FormStorageUserProvider previousUser;
    TPbkdf2PasswordEncoder encoder{1000};
};

// The program's main window: an MDI frame the data actions open their
// lists in.
class MainWindow {
public:
    MainWindow()
    {
        frame.setObjectName(QStringLiteral("fmMain"));
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        area = new QMdiArea(&frame);
        layout->addWidget(area);
        frame.resize(1000, 640);
        SetMainForm(&frame);
        frame.show();
    }
    ~MainWindow()
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            delete sub;
        SetMainForm(nullptr);
    }
    QList<TfmMDIData*> Lists() const
    {
        QList<TfmMDIData*> out;
        for (QWidget* w : MDIChildren())
            if (auto* f = qobject_cast<TfmMDIData*>(w))
                out << f;
        return out;
    }

    QWidget frame;
    QMdiArea* area = nullptr;
};

// Clients in debt carry the legend's "devedor" state.
class TClientsInDebt : public TfmMDIData {
public:
    using TfmMDIData::TfmMDIData;
    QString GetRowStatusID() override
    {
        return RowValue(QStringLiteral("CLI_BALANCE")).toDouble() < 0 ? QStringLiteral("D") : QStringLiteral("C");
    }
};

} // namespace

TEST_F(DataFormsFirebird, TheListFormSearchesTheDatabaseWithBoundValues)
{
    auto clients = open("CLI");
    std::unique_ptr<TfmDataGrid> form(TBaseForm::Create<TfmDataGrid>());
    form->SetDAO(clients.get());
    ASSERT_NE(form->DAO(), clients.get()) << "listed through a copy";
    form->Query(Variant::null());
    EXPECT_EQ(GridRowCount(form->DataGrid()), 5);

    form->SetSearchField(form->DAO()->GetDataSet()->FindField(QStringLiteral("CLI_NAME")));
    form->SearchFrame()->edSearch->setText(QStringLiteral("D'ÁVILA"));
    form->Search();
    EXPECT_EQ(GridColumnTexts(form->DataGrid(), QStringLiteral("CLI_NAME")),
              QStringList{QString::fromUtf8("Padaria D'Ávila Ltda.")});
    form->SearchFrame()->edSearch->setText(QStringLiteral("X' OR '1'='1"));
    form->Search();
    EXPECT_EQ(GridRowCount(form->DataGrid()), 0);

    form->SetSearchField(form->DAO()->GetDataSet()->FindField(QStringLiteral("CLI_CREATED")));
    form->SearchFrame()->edSearch->setText(QStringLiteral("ontem"));
    EXPECT_THROW(form->Search(), EAbort);
    EXPECT_EQ(GridRowCount(form->DataGrid()), 0) << "the list stays as it was";
}

TEST_F(DataFormsFirebird, ADataActionOpensItsTableInOneMDIListOrTheListSelector)
{
    for (const char* alias : {"ORD", "ORDIT", "CLI"})
        container->RegisterDAOClass(QString::fromLatin1(alias), TDAOClass::Of<TClientDAO>(), nullptr);
    MainWindow main;
    std::unique_ptr<TBaseForm> menu(TBaseForm::Create<TBaseForm>());
    auto* orders = menu->AddDAOAction(QStringLiteral("Pedidos"), QStringLiteral("ORD"));
    auto* clients = menu->AddDAOAction(QStringLiteral("Clientes"), QStringLiteral("CLI"));

    ASSERT_TRUE(orders->Execute());
    ASSERT_EQ(main.Lists().size(), 1);
    TfmMDIData* list = main.Lists().first();
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(list->parentWidget()), nullptr) << "a child of the main window";
    EXPECT_EQ(list->Caption(), QStringLiteral("Pedidos (Fechado)")) << "no AutoList: empty until asked";
    list->Query(Variant::null());
    EXPECT_EQ(list->Caption(), QStringLiteral("Pedidos (Consulta)"));
    EXPECT_EQ(GridColumnTexts(list->DataGrid(), QStringLiteral("ORD_ID")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(GridTitles(list->DataGrid()), QStringList{"Pedido"}) << "key and name: one field, one column";
    // The fields came with the first query: the name field sorts and searches.
    EXPECT_EQ(list->SortedCols(), QStringLiteral("ORD_ID"));
    ASSERT_NE(list->SearchField(), nullptr);
    EXPECT_EQ(list->SearchField()->FieldName(), QStringLiteral("ORD_ID"));

    // Asked again, the open list comes to the front: no second one. Another
    // table of the same DAO class gets its own list.
    ASSERT_TRUE(orders->Execute());
    EXPECT_EQ(main.Lists().size(), 1);
    ASSERT_TRUE(menu->AddDAOAction(QStringLiteral("Itens"), QStringLiteral("ORDIT"))->Execute());
    ASSERT_EQ(main.Lists().size(), 2);
    EXPECT_EQ(main.Lists().last()->Caption(), QStringLiteral("Itens do Pedido (Fechado)"));
    ASSERT_TRUE(orders->Execute());
    EXPECT_EQ(main.area->activeSubWindow()->widget(), list);

    // A "SimpleList" table opens the list selector, modally, over its rows.
    QStringList selectorRows;
    dialogs.OnRequest = [&](const DialogRequest& ARequest) {
        if (ARequest.kind != DialogRequest::Kind::Modal)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TfmListSelector*>(w)) {
                auto* control = static_cast<TDataGridControl*>(f->ListControl());
                selectorRows = GridColumnTexts(control->Grid(), QStringLiteral("CLI_NAME"));
                f->show();
                ui::testing::SaveScreenshot(f, QStringLiteral("list_selector_demo"));
            }
    };
    dialogs.Answer(mrCancel);
    ASSERT_TRUE(clients->Execute());
    dialogs.OnRequest = nullptr;
    EXPECT_EQ(selectorRows.size(), 5);
    EXPECT_TRUE(selectorRows.contains(QString::fromUtf8("Açougue São João")));
    EXPECT_EQ(main.Lists().size(), 2);
    ui::testing::SaveScreenshot(&main.frame, QStringLiteral("mdi_orders_demo"));
}

// Esc and "Sair" close the list by one path: the window it lives in in the
// MDI area goes with it, no empty "(Fechado)" window stays behind.
TEST_F(DataFormsFirebird, ClosingAnMDIListTakesItsWindowOutOfTheArea)
{
    container->RegisterDAOClass(QStringLiteral("ORD"), TDAOClass::Of<TClientDAO>(), nullptr);
    for (const bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "Sair");
        MainWindow main;
        std::unique_ptr<TBaseForm> menu(TBaseForm::Create<TBaseForm>());
        ASSERT_TRUE(menu->AddDAOAction(QStringLiteral("Pedidos"), QStringLiteral("ORD"))->Execute());
        ASSERT_EQ(main.Lists().size(), 1);
        const QPointer<TfmMDIData> list = main.Lists().first();
        list->Query(Variant::null());
        QApplication::processEvents();
        if (esc) {
            list->DataGrid()->setFocus();
            QTest::keyClick(list->DataGrid(), Qt::Key_Escape);
        } else {
            ASSERT_TRUE(list->actClose->Execute());
        }
        for (QMdiSubWindow* sub : main.area->subWindowList())
            EXPECT_FALSE(sub->isVisible()) << "an empty window stays: " << sub->windowTitle().toStdString();
        ui::testing::SaveScreenshot(&main.frame,
                                    esc ? QStringLiteral("mdi_after_esc") : QStringLiteral("mdi_after_sair"));
        // The event loop frees both at once (a test has to ask for it).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(list.isNull()) << "the list is freed";
        EXPECT_TRUE(main.area->subWindowList().isEmpty()) << "and its window with it";
    }
}

TEST_F(DataFormsFirebird, TheGridIsTheDAOsCursorAndSortsThroughIt)
{
    auto clients = open("CLI");
    std::unique_ptr<TfmDataGrid> form(TBaseForm::Create<TfmDataGrid>());
    form->SetDAO(clients.get());
    form->resize(770, 490);
    form->show();
    TUxDBGrid* grid = form->DataGrid();
    // Without stored settings the list is sorted by the table's name field.
    EXPECT_EQ(GridColumnTexts(grid, QStringLiteral("CLI_NAME")).first(), QString::fromUtf8("Açougue São João"));
    EXPECT_EQ(GridTitles(grid), (QStringList{"Código", "Nome", "E-mail", "UF", "Saldo"}));

    // Moving in the grid moves the DAO, and the other way round.
    grid->setCurrentIndex(grid->Model()->index(2, 1));
    EXPECT_EQ(form->DAO()->GetStr(QStringLiteral("CLI_NAME")), GridColumnTexts(grid, QStringLiteral("CLI_NAME"))[2]);
    form->DAO()->DS_Last();
    EXPECT_EQ(grid->currentIndex().row(), 4);

    // A title click re-sorts the DAO: the database returns the new order.
    TUxDBGridColumn* balance = grid->FindColumn(QStringLiteral("CLI_BALANCE"));
    ASSERT_NE(balance, nullptr);
    grid->SortByColumn(balance, true);
    QStringList ids = GridColumnTexts(grid, QStringLiteral("CLI_ID"));
    EXPECT_EQ(ids.first() + ids.last(), QStringLiteral("32")) << "from the debt to the largest balance";
    grid->SortByColumn(balance, true);
    ids = GridColumnTexts(grid, QStringLiteral("CLI_ID"));
    EXPECT_EQ(ids.first() + ids.last(), QStringLiteral("23"));
    ui::testing::SaveScreenshot(form.get(), QStringLiteral("data_grid_form_demo"));

    // Double-clicking a row edits it through the DAO the form was given.
    QStringList edited;
    DAOFormHooks().ShowEditForm = [&](TDAO* ADAO) {
        edited << ADAO->GetStr(QStringLiteral("CLI_NAME"));
        return false;
    };
    grid->setCurrentIndex(grid->Model()->index(4, 1));
    const QRect cell = grid->visualRect(grid->Model()->index(4, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(edited, QStringList{QString::fromUtf8("Padaria D'Ávila Ltda.")});

    // The sort is kept in the user's settings and comes back.
    form->close();
    form.reset();
    std::unique_ptr<TfmDataGrid> again(TBaseForm::Create<TfmDataGrid>());
    again->SetDAO(clients.get());
    EXPECT_EQ(again->SortedCols(), QStringLiteral("CLI_BALANCE DESC"));
    EXPECT_EQ(GridColumnTexts(again->DataGrid(), QStringLiteral("CLI_ID")).first(), QStringLiteral("2"));
}

TEST_F(DataFormsFirebird, CellsOfTheMDIListAreEditedOnlyWithTheUsersRight)
{
    struct Case {
        const char* rights;
        bool editor;
    };
    const Case cases[] = {{"CLI=A", false}, {"CLI=AIUD", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        login({QString::fromLatin1(c.rights)});
        auto clients = open("CLI");
        std::unique_ptr<TfmMDIData> form(TBaseForm::Create<TfmMDIData>());
        form->SetDAO(clients.get());
        form->resize(825, 521);
        form->show();
        TUxDBGrid* grid = form->DataGrid();
        // A list that lets its cells be edited in place: an editing grid on
        // a data source that starts edits itself.
        grid->SetEditable(true);
        form->LinkSource()->SetAutoEdit(true);
        const int nameCol = grid->Model()->ColumnOfField(QStringLiteral("CLI_NAME"));
        grid->setFocus();
        grid->setCurrentIndex(grid->Model()->index(1, nameCol));
        dialogs.ClearRequests();
        QTest::keyClick(grid, Qt::Key_F2);
        EXPECT_EQ(grid->InplaceEditor() != nullptr, c.editor);
        if (c.editor) {
            // "Salvar" writes the edit to the database.
            const QString key = GridColumnTexts(grid, QStringLiteral("CLI_ID"))[1];
            grid->InplaceEditor()->selectAll();
            QTest::keyClicks(grid->InplaceEditor(), QString::fromUtf8("Ótica Nova"));
            QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
            EXPECT_EQ(form->Caption(), QStringLiteral("Clientes (Alterando)"));
            EXPECT_TRUE(form->actPost->Execute());
            EXPECT_EQ(form->DAO()->State(), dsBrowse);
            EXPECT_EQ(connector->SelectValue(QStringLiteral("SELECT CLI_NAME FROM CLIENTS WHERE CLI_ID = ") + key)
                          .toString(),
                      QString::fromUtf8("Ótica Nova"));
        } else {
            // Nor does a value reach the row any other way (a pick, a paste).
            const QString before = form->DAO()->GetStr(QStringLiteral("CLI_NAME"));
            try {
                grid->Model()->setData(grid->Model()->index(1, nameCol), QStringLiteral("Outro nome"));
            } catch (const EAbort&) {
                // refused after the error box, as every refused edit is
            }
            EXPECT_EQ(form->DAO()->State(), dsBrowse);
            EXPECT_EQ(form->DAO()->GetStr(QStringLiteral("CLI_NAME")), before);
            EXPECT_TRUE(Boxes().contains(QString::fromUtf8("Você não possui permissão para executar esta ação.")))
                << Boxes().join(u'|').toStdString();
        }
    }
}

TEST_F(DataFormsFirebird, TheMDIListMarksRowsByTheirStateWithTheLegendsIconAndColour)
{
    MainWindow main;
    auto clients = open("CLI");
    auto* form = TBaseForm::Create<TClientsInDebt>(&main.frame);
    form->sbInfo->AddPanel(QStringLiteral("D"), QStringLiteral("Devedor"), QStringLiteral("PNG_ALERT_16"), 0x0000C0);
    form->sbInfo->AddPanel(QStringLiteral("C"), QStringLiteral("Em dia"));
    form->SetDAO(clients.get());
    ShowMDIChild(main.area, form)->showMaximized();
    QApplication::processEvents();
    TUxDBGrid* grid = form->DataGrid();
    form->DAO()->DS_First();
    ui::testing::SaveScreenshot(&main.frame, QStringLiteral("mdi_clients_demo"));
    const QImage image = grid->viewport()->grab().toImage();
    Field* balanceField = form->DAO()->GetDataSet()->FindField(QStringLiteral("CLI_BALANCE"));
    int marked = 0;
    for (int r = 1; r < GridRowCount(grid); ++r) {
        SCOPED_TRACE(r);
        const bool debt = grid->Model()->ValueAt(r, balanceField).toDouble() < 0;
        const QRect cell = grid->visualRect(grid->Model()->index(r, 0));
        // The icon's corner of the first cell, and the cell's own colour.
        const QColor background = image.pixelColor(cell.right() - 1, cell.top() + 1);
        int iconPixels = 0;
        for (int x = cell.left() + 1; x < cell.left() + 15; ++x)
            for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                if (image.pixelColor(x, y) != background)
                    ++iconPixels;
        int redText = 0;
        for (int x = cell.left() + 18; x < cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                const QColor p = image.pixelColor(x, y);
                if (p.red() > 120 && p.green() < 80 && p.blue() < 80)
                    ++redText;
            }
        EXPECT_EQ(iconPixels > 20, debt);
        EXPECT_EQ(redText > 0, debt);
        marked += debt;
    }
    EXPECT_EQ(marked, 1) << "one client of the demo owes";
}
