// The audit-log viewer over the demo database that the project's scripts
// build (an embedded Firebird file), with entries as the database keeps
// them in SYS_LOG.

#include "ui/forms/log_display.h"

#include "data/dao_sys_log.h"
#include "data/field.h"
#include "core/util/date_time.h"
#include "ui/controls/test_widgets.h"
#include "ui/controls/ux_db_grid_filter_panel.h"
#include "ui/controls/ux_edit_test_env_test.h"
#include "ui/forms/base_form_settings.h"
#include "ui/forms/form_registry.h"
#include "ui/forms/test_demo_database.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace lorvane;
using namespace lorvane::core;
using namespace lorvane::ui;

namespace {

class LogDisplayTest : public ui::formtest::DemoDatabaseTest {
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        GrantSysLog(true);
        previousUser = SetFormStorageUserProvider([] { return QStringLiteral("ana"); });
        // Three entries of client 2, one of another table whose name holds a
        // quote, one under a text key and one of client 3; user 7 is gone
        // from SYS_USERS.
        entry("CLIENTS", "2", "05.01.2025 10:15:00", 1, "INSERT", "CLI_NAME=José da Conceição Araújo");
        entry("CLIENTS", "2", "10.02.2025 14:30:00", 1, "UPDATE",
              "CLI_STATE: SP -> MG\nCLI_BALANCE: 0,00 -> 1.250,75");
        entry("CLIENTS", "2", "01.03.2025 09:00:00", 7, "CONFERIDO", "Conferido por telefone com o cliente");
        entry("CLI'ENTES", "2", "02.03.2025 08:00:00", 1, "UPDATE", "aspas no nome da tabela");
        entry("CLIENTS", "ABC-1", "03.03.2025 08:00:00", 1, "NOTA", "chave de texto; não numérica");
        entry("CLIENTS", "3", "04.03.2025 08:00:00", 1, "DELETE", "");
    }
    void TearDown() override
    {
        viewer.reset();
        DAOFormHooks() = TDAOFormHooks();
        SetFormStorageUserProvider(previousUser);
        DemoDatabaseTest::TearDown();
    }

    void GrantSysLog(bool AGranted)
    {
        TSysUser* user = container->User();
        user->PermissionList().Clear();
        if (AGranted)
            user->PermissionList().Add(QStringLiteral("SYSLOG=A"));
    }
    void entry(const char* ATable, const char* AKey, const char* ADate, int AUser, const char* AAction,
               const char* AParams)
    {
        connector->ExecSQLParams(
            QStringLiteral("INSERT INTO SYS_LOG (LOG_ID, LOG_TABLE, LOG_KEY, LOG_DATE, LOG_LOCAL, LOG_COMPUTER, "
                           "LOG_USER, LOG_ACTION, LOG_PARAMS) VALUES (GEN_ID(GEN_SYS_LOG, 1), :P1, :P2, "
                           ":P3, 1, 3, :P4, :P5, :P6)"),
            Variant(Variant::Array{QString::fromUtf8(ATable), QString::fromLatin1(AKey),
                                   Variant::fromDateTime(ToDateTime(
                                       QDateTime::fromString(QString::fromLatin1(ADate), QStringLiteral("dd.MM.yyyy HH:mm:ss")))),
                                   AUser, QString::fromLatin1(AAction), QString::fromUtf8(AParams)}));
    }
    // The viewer for a row, loaded.
    TfmLogDisplay* Open(const QString& ATable, const Variant& AKey)
    {
        viewer.reset(TBaseForm::Create<TfmLogDisplay>());
        viewer->SetLogRow(ATable, AKey);
        viewer->LoadList();
        return viewer.get();
    }
    // The viewer for client 2, shown and active, as a user has it.
    TfmLogDisplay* Show()
    {
        viewer.reset(TBaseForm::Create<TfmLogDisplay>());
        viewer->SetLogRow(QStringLiteral("CLIENTS"), Variant(2));
        uxtest::activate(viewer.get());
        return viewer.get();
    }
    // The texts of a column as the grid shows them, top to bottom.
    QStringList Column(int ACol) const
    {
        QAbstractItemModel* model = viewer->LogGrid()->Grid()->model();
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, ACol).data().toString();
        return out;
    }
    QStringList Actions() const { return Column(4); }
    // Types into the filter edit over a column and leaves it for the grid.
    void FilterBy(int ACol, const QString& AText)
    {
        TUxDBGridFilterEdit* edit = viewer->LogGrid()->FilterEdit(ACol);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible() && edit->isEnabled());
        edit->setFocus();
        ASSERT_TRUE(uxtest::waitUntil([&] { return edit->hasFocus(); }));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        uxtest::typeText(AText);
        TUxDBGrid* grid = viewer->LogGrid()->Grid();
        grid->setFocus();
        ASSERT_TRUE(uxtest::waitUntil([&] { return grid->hasFocus(); }));
    }
    // Clicks the title of a column.
    void ClickTitle(int ACol)
    {
        QHeaderView* header = viewer->LogGrid()->Grid()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(ACol) + header->sectionSize(ACol) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    int Count(const char* ASQL) { return connector->SelectValue(QString::fromLatin1(ASQL)).toInt(); }

    uxtest::BrazilianSettings brazilian;
    FormStorageUserProvider previousUser;
    std::unique_ptr<TfmLogDisplay> viewer;
};

} // namespace

TEST_F(LogDisplayTest, TheAuditLogDAOListsEveryEntryWithItsUserNewestFirst)
{
    TDAOSysLog dao(container.get());
    EXPECT_EQ(dao.SQL().DefaultText(), TDAOSysLog::DefaultSQL());
    dao.Open();
    QStringList rows;
    for (dao.DS_First(); !dao.DS_EOF(); dao.DS_Next())
        rows << dao.GetStr(QStringLiteral("LOG_ACTION")) + QLatin1Char('/') + dao.GetStr(QStringLiteral("USER_NAME"));

    EXPECT_EQ(rows, (QStringList{"DELETE/admin", "NOTA/admin", "UPDATE/admin", "CONFERIDO/", "UPDATE/admin",
                                 "INSERT/admin"}))
        << "an entry whose user is gone stays, without a name";

    // Start-up makes the class known to the container by its name.
    RegisterDataForms();
    std::unique_ptr<TDAO> made(container->CreateDAO(nullptr, QString::fromLatin1(SysLogDAOAlias)));
    EXPECT_NE(qobject_cast<TDAOSysLog*>(made.get()), nullptr);
}

TEST_F(LogDisplayTest, TheViewerListsExactlyTheRowsEntries)
{
    struct Case {
        const char* table;
        Variant key;
        QStringList actions;
    };
    const Case cases[] = {
        {"CLIENTS", Variant(2), {"CONFERIDO", "UPDATE", "INSERT"}},
        {"CLI'ENTES", Variant(2), {"UPDATE"}},
        {"CLIENTS", Variant(QStringLiteral("ABC-1")), {"NOTA"}},
        {"CLIENTS", Variant(QStringLiteral("3' OR '1'='1")), {}},
        {"CLIENTS", Variant(int64_t(3)), {"DELETE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Open(QString::fromUtf8(c.table), c.key);
        EXPECT_EQ(Actions(), c.actions);
    }
    Open(QStringLiteral("CLIENTS"), Variant(2));
    EXPECT_EQ(Column(3), (QStringList{QString(), "admin", "admin"}));
    EXPECT_EQ(Column(0).first(), QStringLiteral("01/03/2025 09:00:00"));
    EXPECT_EQ(viewer->Caption(), QStringLiteral("Auditoria do Banco de Dados (Consulta)"));
}

TEST_F(LogDisplayTest, TheGridHasTheViewersColumnsAndFourLinesARow)
{
    TfmLogDisplay* v = Show();
    TUxDBGrid* grid = v->LogGrid()->Grid();
    QStringList titles;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        titles << grid->Columns(i)->Title();
    EXPECT_EQ(titles, (QStringList{"Data/Hora", "Local", "Term.", QString::fromUtf8("Usuário"),
                                   QString::fromUtf8("Ação"), "Detalhe"}));
    EXPECT_EQ(grid->LinesPerRow(), 4);
    // Widened to the form, the columns keep the shares their widths give
    // them: the date and the user are readable, the details widest.
    const int widths[] = {130, 38, 40, 122, 115, 355};
    int sum = 0;
    for (int w : widths)
        sum += w;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        EXPECT_NEAR(double(grid->columnWidth(i)) / grid->width(), double(widths[i]) / sum, 0.03) << i;
    EXPECT_TRUE(grid->AutoAdjustColumns());
    EXPECT_EQ(grid->DeleteOptions(), 0u);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_GE(grid->rowHeight(0), 4 * grid->fontMetrics().height()) << "four lines of details show";
    EXPECT_EQ(v->ParamsMemo()->GetDataSource(), v->LinkSource()) << "the memo follows the form's rows";

    // The details of an entry in a dialog of its own, for the row chosen.
    QString shownDetail;
    QString shownCaption;
    dialogs.OnRequest = [&](const DialogRequest& ARequest) {
        if (ARequest.kind != DialogRequest::Kind::Modal)
            return;
        shownDetail = v->ParamsMemo()->toPlainText();
        if (QWidget* dialog = v->ParamsMemo()->window())
            shownCaption = dialog->windowTitle();
    };
    grid->selectRow(1);
    const QRect cell = grid->visualRect(grid->model()->index(1, 5));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    dialogs.OnRequest = nullptr;
    EXPECT_EQ(shownCaption, QStringLiteral("Detalhe do Evento"));
    EXPECT_EQ(shownDetail, QStringLiteral("CLI_STATE: SP -> MG\nCLI_BALANCE: 0,00 -> 1.250,75"));
}

TEST_F(LogDisplayTest, AFilterEditNarrowsTheListAndAQuoteCannotBreakTheStatement)
{
    Show();
    FilterBy(4, QStringLiteral("upd"));
    EXPECT_EQ(Actions(), QStringList{"UPDATE"});
    EXPECT_EQ(viewer->LogGrid()->FilterEdit(4)->text(), QStringLiteral("UPD")) << "the typed text stays";

    // Two edits join with AND; the details are searched too.
    FilterBy(5, QStringLiteral("sp -> mg"));
    EXPECT_EQ(Actions(), QStringList{"UPDATE"});
    FilterBy(4, QString());
    EXPECT_EQ(Actions(), QStringList{"UPDATE"});
    FilterBy(5, QStringLiteral("CLI_"));
    EXPECT_EQ(Actions(), (QStringList{"UPDATE", "INSERT"}));

    // A quote is a character to look for, never the end of the literal.
    FilterBy(5, QStringLiteral("' OR '1'='1"));
    EXPECT_TRUE(Actions().isEmpty());
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(viewer->LogGrid()->Filter(), QStringLiteral("SYS_LOG.LOG_PARAMS CONTAINING ''' OR ''1''=''1'"));

    // Emptied, every entry of the row comes back, and only the row's.
    FilterBy(5, QString());
    EXPECT_EQ(Actions(), (QStringList{"CONFERIDO", "UPDATE", "INSERT"}));
}

TEST_F(LogDisplayTest, AFilterFindsTextWhateverItsLetterCaseInTheDatabase)
{
    // The edits type upper case; the names and details are kept as typed.
    Show();
    struct Case {
        int column;
        const char* text;
        QStringList actions;
    };
    const Case cases[] = {
        {3, "admin", {"UPDATE", "INSERT"}}, // the third entry's user is gone
        {5, "telefone", {"CONFERIDO"}},
        {5, "conceição", {"INSERT"}},
        {5, "50_7", {}}, // "_" is a character to look for, not any character
    };
    for (const Case& c : cases) {
        FilterBy(c.column, QString::fromUtf8(c.text));
        EXPECT_EQ(Actions(), c.actions) << c.text;
        FilterBy(c.column, QString());
    }
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(u'\n').toStdString();
}

TEST_F(LogDisplayTest, ATitleClickSortsTheListAndAThirdGoesBackToNewestFirst)
{
    Show();
    ClickTitle(4);
    EXPECT_EQ(Actions(), (QStringList{"CONFERIDO", "INSERT", "UPDATE"}));
    ClickTitle(4);
    EXPECT_EQ(Actions(), (QStringList{"UPDATE", "INSERT", "CONFERIDO"}));
    ClickTitle(4);
    EXPECT_TRUE(viewer->LogGrid()->Grid()->SortedCols().isEmpty());
    EXPECT_EQ(Actions(), (QStringList{"CONFERIDO", "UPDATE", "INSERT"}));

    // The order holds under a filter, and the filter under a new order.
    FilterBy(5, QStringLiteral("CLI_"));
    ClickTitle(0);
    EXPECT_EQ(Actions(), (QStringList{"INSERT", "UPDATE"}));
    // The details are a memo: the database cannot sort by them.
    ClickTitle(5);
    EXPECT_EQ(Actions(), (QStringList{"INSERT", "UPDATE"}));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(u'\n').toStdString();
}

TEST_F(LogDisplayTest, ExecuteOpensNothingForANullKeyOrWithoutTheRight)
{
    TfmLogDisplay::Execute(QStringLiteral("CLIENTS"), Variant::null());
    TfmLogDisplay::Execute(QStringLiteral("CLIENTS"), Variant());
    EXPECT_TRUE(dialogs.Requests().isEmpty());

    GrantSysLog(false);
    TfmLogDisplay::Execute(QStringLiteral("CLIENTS"), Variant(2));
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].kind, DialogRequest::Kind::MessageBox);

    GrantSysLog(true);
    dialogs.ClearRequests();
    QString shownCaption;
    QStringList actions;
    dialogs.OnRequest = [&](const DialogRequest& ARequest) {
        if (ARequest.kind != DialogRequest::Kind::Modal)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfmLogDisplay*>(w)) {
                form->show();
                ui::testing::Pump(50);
                shownCaption = form->Caption();
                QAbstractItemModel* model = form->LogGrid()->Grid()->model();
                for (int r = 0; r < model->rowCount(); ++r)
                    actions << model->index(r, 4).data().toString();
                ui::testing::SaveScreenshot(form, QStringLiteral("log_display"));
            }
    };
    TfmLogDisplay::Execute(QStringLiteral("CLIENTS"), Variant(2));
    dialogs.OnRequest = nullptr;
    EXPECT_EQ(shownCaption, QStringLiteral("Auditoria do Banco de Dados (Consulta)"));
    EXPECT_EQ(actions, (QStringList{"CONFERIDO", "UPDATE", "INSERT"}));
}

TEST_F(LogDisplayTest, ShownAgainWithoutTheRightTheViewerClosesUnread)
{
    TfmLogDisplay* v = Open(QStringLiteral("CLIENTS"), Variant(2));
    GrantSysLog(false);
    entry("CLIENTS", "2", "05.03.2025 10:00:00", 1, "NOVO", "");
    v->show();
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(Actions(), (QStringList{"CONFERIDO", "UPDATE", "INSERT"})) << "nothing is read again";
    EXPECT_EQ(Boxes(), QStringList{QString::fromUtf8("Você não possui permissão para executar esta ação.")});
}

TEST_F(LogDisplayTest, ANewEntryIsWrittenOnlyWhenConfirmed)
{
    TfmLogDisplay* v = Open(QStringLiteral("CLI'ENTES"), Variant(2));
    dialogs.Answer(mrCancel);
    v->NewAction()->Execute();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_LOG"), 6);

    dialogs.Answer(mrOk);
    dialogs.OnRequest = [v](const DialogRequest&) {
        v->ActionEdit()->setText(QStringLiteral("CONFERIDO"));
        v->ParamsEdit()->setPlainText(QStringLiteral("Conferido por telefone"));
    };
    v->NewAction()->Execute();
    dialogs.OnRequest = nullptr;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_LOG WHERE LOG_TABLE = 'CLI''ENTES' AND LOG_KEY = '2' "
                    "AND LOG_ACTION = 'CONFERIDO'"),
              1);
    EXPECT_EQ(Actions(), (QStringList{"CONFERIDO", "UPDATE"})) << "the new entry shows at once, newest first";

    GrantSysLog(false);
    v->AddLogEntry();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_LOG"), 7) << "no entry without the right";
}
