// The data forms over the demo database that the project's scripts build:
// an embedded Firebird file, read and written through client DAOs.

#include "core/data/client_dao.h"
#include "core/data/field.h"
#include "core/data/field_factory.h"
#include "core/data/firebird_connection.h"
#include "core/data/test_dao_connector.h"
#include "core/data/test_firebird.h"
#include "core/util/dialog_service.h"
#include "ui/controls/input_dialogs.h"
#include "ui/controls/search_frame.h"
#include "ui/forms/base_form_env_test.h"
#include "ui/forms/base_form_settings.h"
#include "ui/forms/data_filter_form.h"
#include "ui/forms/data_grid_form.h"
#include "ui/forms/form_registry.h"
#include "ui/forms/log_display.h"
#include "ui/forms/test_demo_database.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::core;
using namespace lorvane::core::testing;
using namespace lorvane::ui;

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
    QStringList column(QTableWidget* AGrid, int ACol) const
    {
        QStringList out;
        for (int r = 0; r < AGrid->rowCount(); ++r)
            out << AGrid->item(r, ACol)->text();
        return out;
    }

    TDefaultDAOFactory previousFactory;
    FormStorageUserProvider previousUser;
};

} // namespace

TEST_F(DataFormsFirebird, TheAuditLogOfARowWithAQuotedTableAndBothKeyKinds)
{
    connector->WriteAuditEntry(QStringLiteral("CLIENTS"), Variant(2), QStringLiteral("INSERT"), QStringLiteral("novo"));
    connector->WriteAuditEntry(QStringLiteral("CLI'ENTES"), Variant(2), QStringLiteral("UPDATE"), QStringLiteral("aspas"));
    connector->WriteAuditEntry(QStringLiteral("CLIENTS"), Variant(QStringLiteral("ABC-1")), QStringLiteral("NOTA"),
                               QString::fromUtf8("chave de texto; não numérica"));
    connector->WriteAuditEntry(QStringLiteral("CLIENTS"), Variant(3), QStringLiteral("DELETE"), QString());

    std::unique_ptr<TfmLogDisplay> viewer(TBaseForm::Create<TfmLogDisplay>());
    struct Case {
        const char* table;
        Variant key;
        QStringList actions;
    };
    const Case cases[] = {
        {"CLIENTS", Variant(2), {"INSERT"}},
        {"CLI'ENTES", Variant(2), {"UPDATE"}},
        {"CLIENTS", Variant(QStringLiteral("ABC-1")), {"NOTA"}},
        {"CLIENTS", Variant(QStringLiteral("3' OR '1'='1")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        viewer->SetLogRow(QString::fromUtf8(c.table), c.key);
        viewer->LoadList();
        EXPECT_EQ(column(viewer->Grid(), 4), c.actions);
    }
    viewer->SetLogRow(QStringLiteral("CLIENTS"), Variant(QStringLiteral("ABC-1")));
    viewer->LoadList();
    EXPECT_EQ(column(viewer->Grid(), 3), QStringList{QString()}) << "no user was logged in";
    EXPECT_EQ(column(viewer->Grid(), 5), QStringList{QString::fromUtf8("chave de texto; não numérica")});

    // A manual entry lands in SYS_LOG and shows at once.
    dialogs.Answer(mrOk);
    TfmLogDisplay* v = viewer.get();
    dialogs.OnRequest = [v](const DialogRequest&) {
        v->ActionEdit()->setText(QStringLiteral("CONFERIDO"));
        v->ParamsEdit()->setPlainText(QStringLiteral("por telefone"));
    };
    v->AddLogEntry();
    dialogs.OnRequest = nullptr;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SYS_LOG WHERE LOG_KEY = 'ABC-1'")), 2);
    EXPECT_EQ(viewer->Grid()->rowCount(), 2);
}

TEST_F(DataFormsFirebird, SavedFiltersLiveInTheirTableOneRowPerName)
{
    auto clients = open("CLI");
    std::unique_ptr<TfmDataFilter> form(TBaseForm::Create<TfmDataFilter>(clients->Filter()));
    ASSERT_NE(form->SavedFilterDAO(), nullptr);
    form->CriteriaGrid()->SetFilterText(QStringLiteral("CLI_STATE|1|RJ|0#"));
    const auto answerName = [&](const QString& AName) {
        dialogs.Answer(mrOk);
        dialogs.OnRequest = [AName](const DialogRequest& ARequest) {
            if (ARequest.kind == DialogRequest::Kind::Modal)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* input = qobject_cast<TfmEditInput*>(w))
                        input->Edit()->setText(AName);
        };
    };
    answerName(QStringLiteral("Clientes do Rio"));
    form->DoSaveFilter();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SYS_FILTERS WHERE FILTER_TABLE = 'CLI'")), 1);

    form->CriteriaGrid()->SetFilterText(QStringLiteral("CLI_STATE|1|MG|0#"));
    answerName(QStringLiteral("CLIENTES DO RIO"));
    dialogs.Answer(IDNO);
    form->DoSaveFilter();
    answerName(QStringLiteral("clientes do rio"));
    dialogs.Answer(IDYES);
    form->DoSaveFilter();
    dialogs.OnRequest = nullptr;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SYS_FILTERS")), 1);
    EXPECT_EQ(connector->SelectValue(QStringLiteral("SELECT FILTER_NAME FROM SYS_FILTERS")).toString(),
              QStringLiteral("clientes do rio"));
    EXPECT_TRUE(connector->SelectValue(QStringLiteral("SELECT FILTER_CRITERIA FROM SYS_FILTERS"))
                    .toString()
                    .startsWith(QStringLiteral("CLI_STATE|1|MG|0#")));

    // Another form on the same table lists the saved filter and loads it.
    std::unique_ptr<TfmDataFilter> second(TBaseForm::Create<TfmDataFilter>(clients->Filter()));
    ASSERT_EQ(second->SavedFilters()->count(), 1);
    second->SavedFilters()->setCurrentIndex(0);
    second->lkpFILTERSClick();
    EXPECT_EQ(second->CriteriaGrid()->FilterText().trimmed(), QStringLiteral("CLI_STATE|1|MG|0#"));
}

TEST_F(DataFormsFirebird, TheListFormSearchesTheDatabaseWithBoundValues)
{
    auto clients = open("CLI");
    std::unique_ptr<TfmDataGrid> form(TBaseForm::Create<TfmDataGrid>());
    form->SetDAO(clients.get());
    ASSERT_NE(form->DAO(), clients.get()) << "listed through a copy";
    form->Query(Variant::null());
    EXPECT_EQ(form->DataGrid()->rowCount(), 5);

    form->SetSearchField(form->DAO()->GetDataSet()->FindField(QStringLiteral("CLI_NAME")));
    form->SearchFrame()->edSearch->setText(QStringLiteral("D'ÁVILA"));
    form->Search();
    EXPECT_EQ(column(form->DataGrid(), 1), QStringList{QString::fromUtf8("Padaria D'Ávila Ltda.")});
    form->SearchFrame()->edSearch->setText(QStringLiteral("X' OR '1'='1"));
    form->Search();
    EXPECT_EQ(form->DataGrid()->rowCount(), 0);

    form->SetSearchField(form->DAO()->GetDataSet()->FindField(QStringLiteral("CLI_CREATED")));
    form->SearchFrame()->edSearch->setText(QStringLiteral("ontem"));
    EXPECT_THROW(form->Search(), EAbort);
    EXPECT_EQ(form->DataGrid()->rowCount(), 0) << "the list stays as it was";
}
