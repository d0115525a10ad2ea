// The data forms over the demo database that the project's scripts build:
// an embedded Firebird file, read and written through client DAOs.

#include "core/data/client_dao.h"
#include "core/data/field.h"
#include "core/data/field_factory.h"
#include "core/data/firebird_connection.h"
#include "core/data/test_dao_connector.h"
#include "core/data/test_firebird.h"
#include "core/util/dialog_service.h"
#include "ui/controls/search_frame.h"
#include "ui/forms/base_form_env_test.h"
#include "ui/forms/base_form_settings.h"
#include "ui/forms/data_grid_form.h"
#include "ui/forms/form_registry.h"
#include "ui/forms/test_demo_database.h"

#include <QApplication>
#include <QLineEdit>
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
