#include "ui/forms/log_display.h"

#include "core/data/field.h"
#include "ui/forms/test_data_forms.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

using namespace lorvane;
using namespace lorvane::core;
using namespace lorvane::core::testing;
using namespace lorvane::ui;
using namespace lorvane::ui::formtest;

namespace {

class LogDisplayTest : public DataFormTest {
protected:
    void SetUp() override
    {
        DataFormTest::SetUp();
        const std::pair<const char*, TFieldType> columns[] = {
            {"LOG_ID", ftLargeint},      {"LOG_TABLE", ftString},   {"LOG_KEY", ftString},
            {"LOG_DATE", ftDateTime},    {"LOG_LOCAL", ftInteger},  {"LOG_COMPUTER", ftInteger},
            {"LOG_USER", ftInteger},     {"LOG_ACTION", ftString},  {"LOG_PARAMS", ftMemo},
            {"USER_NAME", ftString}};
        for (const auto& c : columns)
            logs.Defs.Add(QString::fromLatin1(c.first), c.second, c.second == ftString ? 60 : 0);
        entry(1, "CLIENTS", "2", 1, "INSERT", "CLI_NAME=José");
        entry(2, "CLIENTS", "2", 3, "UPDATE", "CLI_STATE: SP -> MG");
        entry(3, "CLIENTS", "3", 4, "DELETE", "");
        entry(4, "CLI'ENTES", "2", 5, "UPDATE", "aspas no nome da tabela");
        entry(5, "CLIENTS", "ABC-1", 6, "NOTA", "chave de texto");
        previousFactory = SetDefaultDAOFactory([this](QObject* AOwner) { return new TMemDAO(&logs, AOwner); });
    }
    void TearDown() override
    {
        viewer.reset();
        SetDefaultDAOFactory(previousFactory);
        DataFormTest::TearDown();
    }
    void entry(int AId, const char* ATable, const char* AKey, int ADay, const char* AAction, const char* AParams)
    {
        logs.Rows << QList<Variant>{Variant(int64_t(AId)),
                                    Variant(QString::fromUtf8(ATable)),
                                    Variant(QString::fromLatin1(AKey)),
                                    Variant::fromDateTime(ToDateTime(QDateTime(QDate(2025, 1, ADay), QTime(10, 15)))),
                                    Variant(1),
                                    Variant(2),
                                    Variant(1),
                                    Variant(QString::fromLatin1(AAction)),
                                    Variant(QString::fromUtf8(AParams)),
                                    Variant(QStringLiteral("admin"))};
    }
    TfmLogDisplay* Open(const QString& ATable, const Variant& AKey)
    {
        viewer.reset(TBaseForm::Create<TfmLogDisplay>());
        viewer->SetLogRow(ATable, AKey);
        viewer->LoadList();
        return viewer.get();
    }
    QStringList Actions() const
    {
        QStringList out;
        for (int r = 0; r < viewer->Grid()->rowCount(); ++r)
            out << viewer->Grid()->item(r, 4)->text();
        return out;
    }

    MemTable logs;
    TDefaultDAOFactory previousFactory;
    std::unique_ptr<TfmLogDisplay> viewer;
};

} // namespace

TEST_F(LogDisplayTest, TheViewerListsExactlyTheRowsEntriesWithBoundValues)
{
    struct Case {
        const char* table;
        Variant key;
        QStringList actions;
    };
    const Case cases[] = {
        {"CLIENTS", Variant(2), {"INSERT", "UPDATE"}},
        {"CLI'ENTES", Variant(2), {"UPDATE"}},
        {"CLIENTS", Variant(QStringLiteral("ABC-1")), {"NOTA"}},
        {"CLIENTS", Variant(QStringLiteral("2' OR '1'='1")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Open(QString::fromUtf8(c.table), c.key);
        EXPECT_EQ(Actions(), c.actions);
        const QString sql = logs.Statements.last();
        EXPECT_TRUE(sql.contains(QStringLiteral("SYS_LOG.LOG_TABLE = :LOG_TABLE"))) << sql.toStdString();
        EXPECT_FALSE(sql.contains(QStringLiteral("CLI'"))) << "values never enter the text";
        EXPECT_TRUE(sql.contains(QStringLiteral("ORDER BY SYS_LOG.LOG_DATE DESC"))) << "newest first by default";
    }
    EXPECT_EQ(viewer->Caption(), QStringLiteral("Auditoria do Banco de Dados (Consulta)"));
}

TEST_F(LogDisplayTest, SortingByAColumnReloadsInThatOrder)
{
    TfmLogDisplay* v = Open(QStringLiteral("CLIENTS"), Variant(2));
    const int before = logs.Statements.size();
    v->Grid()->horizontalHeader()->sectionClicked(4);
    ASSERT_EQ(logs.Statements.size(), before + 1);
    EXPECT_TRUE(logs.Statements.last().contains(QStringLiteral("ORDER BY LOG_ACTION")))
        << logs.Statements.last().toStdString();
    v->Grid()->horizontalHeader()->sectionClicked(4);
    EXPECT_TRUE(logs.Statements.last().contains(QStringLiteral("ORDER BY LOG_ACTION DESC")));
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
    int rows = -1;
    dialogs.OnRequest = [&](const DialogRequest& ARequest) {
        if (ARequest.kind != DialogRequest::Kind::Modal)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfmLogDisplay*>(w)) {
                form->show();
                shownCaption = form->Caption();
                rows = form->Grid()->rowCount();
                ui::testing::SaveScreenshot(form, QStringLiteral("log_display"));
            }
    };
    TfmLogDisplay::Execute(QStringLiteral("CLIENTS"), Variant(2));
    dialogs.OnRequest = nullptr;
    EXPECT_EQ(shownCaption, QStringLiteral("Auditoria do Banco de Dados (Consulta)"));
    EXPECT_EQ(rows, 2);
}

TEST_F(LogDisplayTest, ShownAgainWithoutTheRightTheViewerCloses)
{
    TfmLogDisplay* v = Open(QStringLiteral("CLIENTS"), Variant(2));
    GrantSysLog(false);
    const int before = logs.Statements.size();
    v->show();
    EXPECT_EQ(logs.Statements.size(), before) << "nothing is read";
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(Boxes(), QStringList{QString::fromUtf8("Você não possui permissão para executar esta ação.")});
}

TEST_F(LogDisplayTest, ANewEntryIsWrittenOnlyWhenConfirmed)
{
    TfmLogDisplay* v = Open(QStringLiteral("CLI'ENTES"), Variant(2));
    dialogs.Answer(mrCancel);
    v->NewAction()->Execute();
    EXPECT_TRUE(connector->AuditEntries.isEmpty());

    dialogs.Answer(mrOk);
    dialogs.OnRequest = [v](const DialogRequest&) {
        v->ActionEdit()->setText(QStringLiteral("CONFERIDO"));
        v->ParamsEdit()->setPlainText(QStringLiteral("Conferido por telefone"));
    };
    v->NewAction()->Execute();
    dialogs.OnRequest = nullptr;
    ASSERT_EQ(connector->AuditEntries.size(), 1);
    EXPECT_EQ(connector->AuditEntries[0].table, QStringLiteral("CLI'ENTES"));
    EXPECT_EQ(connector->AuditEntries[0].key.toString(), QStringLiteral("2"));
    EXPECT_EQ(connector->AuditEntries[0].action, QStringLiteral("CONFERIDO"));
    EXPECT_EQ(connector->AuditEntries[0].params, QStringLiteral("Conferido por telefone"));

    GrantSysLog(false);
    v->AddLogEntry();
    EXPECT_EQ(connector->AuditEntries.size(), 1) << "no entry without the right";
}
