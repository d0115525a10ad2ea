// A DAO filtered before it was ever opened, over the demo database that the
// project's scripts build (an embedded Firebird file).

#include "data/client_dao.h"
#include "testsupport/data/firebird_dao_test.h"

#include <gtest/gtest.h>

using namespace lorvane::core;
using namespace lorvane::core::testing;

namespace {

class FilteredOpenFirebird : public FirebirdDAOTest {
protected:
    // A DAO of the client table that has never been opened.
    std::unique_ptr<TClientDAO> closedClients()
    {
        auto dao = std::make_unique<TClientDAO>(container.get());
        dao->setParent(nullptr);
        EXPECT_TRUE(dao->LoadInfo(QStringLiteral("CLI")));
        return dao;
    }
    static QList<int> ids(TDAO& D)
    {
        QList<int> out;
        for (D.DS_First(); !D.DS_EOF(); D.DS_Next())
            out << int(D.GetInt(QStringLiteral("CLI_ID")));
        return out;
    }
};

} // namespace

// The criteria are written from their fields (type, SQL name), which a DAO
// that was never opened does not have yet.
TEST_F(FilteredOpenFirebird, ADAOOpenedFilteredForTheFirstTimeListsOnlyMatchingRows)
{
    struct Case {
        const char* text;
        QList<int> ids;
    };
    const Case cases[] = {
        {"CLI_STATE|1|rj|0#", {3}},                         // text compared upper-cased
        {"CLI_BALANCE|2|0|0#", {3}},                        // a number
        {"CLI_STATE|1|SP|1#\nCLI_BALANCE|1|0|0#", {4}},     // negated, two joined with AND
        {"CLI_EMAIL|0||0#", {1, 4}},                        // the null test
        {"CLI_NAME|6|D'ÁVILA|0#", {3}},                     // a quote inside the value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto dao = closedClients();
        TDAOFilter filter(dao.get());
        filter.SetText(QString::fromUtf8(c.text));
        dao->SetFilter(filter);
        dao->SetFiltered(true);
        ASSERT_NO_THROW(dao->SetActive(true));
        ASSERT_TRUE(dao->Active());
        EXPECT_EQ(ids(*dao), c.ids);

        dao->SetFiltered(false);
        dao->Reconnect(true);
        EXPECT_EQ(ids(*dao).size(), 5) << "switched off, every row comes back";
    }
}
