// The report assistant's saved configurations in the demo database that the
// project's scripts build, read and written through TDAOReport.

#include "data/client_dao.h"
#include "ui/forms/test_demo_database.h"
#include "ui/reports/data_print.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::core;
using namespace lorvane::core::testing;
using namespace lorvane::ui::reports;

namespace {

class NamedDataPrint : public TfmDataPrint {
public:
    using TfmDataPrint::TfmDataPrint;
    QString Answer;

protected:
    bool AskReportName(QString& AName) override
    {
        AName = Answer;
        return true;
    }
};

using DataPrintFirebird = ui::formtest::DemoDatabaseTest;

TEST_F(DataPrintFirebird, SavedReportsLiveInTheDatabasePerTable)
{
    TClientDAO clients(container.get());
    ASSERT_TRUE(clients.LoadInfo(QStringLiteral("CLI")));
    clients.Open();

    auto saveAs = [&](const QString& AName, const QString& ATitle) {
        std::unique_ptr<NamedDataPrint> form(ui::TBaseForm::Create<NamedDataPrint>(&clients));
        EXPECT_NE(qobject_cast<TDAOReport*>(form->findChild<TDAOReport*>()), nullptr)
            << "with a database and no factory the assistant keeps its reports in SYS_REPORTS";
        form->edTitle()->setText(ATitle);
        form->Answer = AName;
        form->DoSaveReport();
    };
    saveAs(QStringLiteral("Clientes d'Ávila"), QStringLiteral("Lista de clientes"));
    EXPECT_EQ(connector
                  ->SelectValueParams(QStringLiteral("SELECT COUNT(*) FROM SYS_REPORTS WHERE REPORT_TABLE = :P1 "
                                                     "AND REPORT_NAME = :P2"),
                                      Variant(Variant::Array{QStringLiteral("CLI"), QStringLiteral("Clientes d'Ávila")}))
                  .toInt(),
              1);

    // A new assistant over the same table offers it again; other tables' do not.
    std::unique_ptr<NamedDataPrint> again(ui::TBaseForm::Create<NamedDataPrint>(&clients));
    QStringList offered;
    for (int i = 0; i < again->lkpReports()->count(); ++i)
        offered << again->lkpReports()->itemText(i);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Clientes d'Ávila")});

    TClientDAO orders(container.get());
    ASSERT_TRUE(orders.LoadInfo(QStringLiteral("ORD")));
    orders.Open();
    std::unique_ptr<NamedDataPrint> other(ui::TBaseForm::Create<NamedDataPrint>(&orders));
    EXPECT_EQ(other->lkpReports()->count(), 0);
}

TEST(DataPrintWithoutDatabase, NoContainerMeansNoSavedReports)
{
    SetDAOContainer(nullptr);
    EXPECT_EQ(CreateDAOReport(nullptr), nullptr);
}

} // namespace
