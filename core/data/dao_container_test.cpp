#include "core/data/dao_container.h"

#include "core/data/test_dao_connector.h"
#include "core/data/test_print.h"
#include "core/util/clock.h"

#include <gtest/gtest.h>

using namespace lorvane::core;
using lorvane::core::testing::TestDAOConnector;
using lorvane::core::testing::TestUserContainer;

namespace {

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connector = std::make_shared<TestDAOConnector>();
        TDAOInfo described("SYSFIL");
        described.SetTableName("SYS_FILTERS");
        described.SetKeyField("ID");
        connector->Infos.insert("SYSFIL", described.GetVarData());
        container.SetConnector(connector);
    }

    std::shared_ptr<TestDAOConnector> connector;
    TestUserContainer container;
};

} // namespace

TEST_F(ContainerTest, MetadataIsLoadedOnceAndCachedByCode)
{
    TDAOInfo* info = container.GetInfo("SYSFIL");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->TableName(), QStringLiteral("SYS_FILTERS"));
    EXPECT_EQ(info->Container(), &container);
    EXPECT_EQ(container.GetInfo("sysfil"), info);
    EXPECT_EQ(container.FindInfo("SysFil"), info);
    EXPECT_EQ(connector->LoadInfoCalls, 1);

    EXPECT_EQ(container.GetInfo("NADA"), nullptr);
    try {
        container.FindInfo("NADA");
        ADD_FAILURE() << "no error";
    } catch (const TDAOError& E) {
        EXPECT_EQ(E.message(), QStringLiteral("Table code \"NADA\" not found!"));
    }
    EXPECT_EQ(container.InfoList().Count(), 1);

    container.SetConnector(nullptr);
    EXPECT_EQ(container.GetInfo("OUTRA"), nullptr);
    EXPECT_THROW(container.GetNewID("GEN_X", ssInteger), TDAOError);
}

TEST_F(ContainerTest, ConstantsSysVarsKeysAndTimeStamp)
{
    container.SetConst("EMPRESA", Variant(12));
    container.SetConst("nome", Variant("Bravik"));
    EXPECT_EQ(container.GetConst("empresa"), QStringLiteral("12"));
    container.SetConst("EMPRESA", Variant(""));
    EXPECT_EQ(container.GetConst("EMPRESA"), QString());
    EXPECT_EQ(container.GetConst("NOME"), QStringLiteral("Bravik"));

    EXPECT_EQ(container.GetSysVars("ULTIMO_BACKUP"), QString());
    container.SetSysVars("ULTIMO_BACKUP", "O'Brien; DROP TABLE X");
    EXPECT_EQ(container.GetSysVars("ULTIMO_BACKUP"), QStringLiteral("O'Brien; DROP TABLE X"));
    // The value travels as a parameter, never inside the statement.
    for (const TestDAOConnector::Call& call : connector->Calls)
        EXPECT_FALSE(call.sql.contains("Brien")) << call.sql.toStdString();

    EXPECT_EQ(container.GetNewID("GEN_CLIENTES", ssInteger), 1);
    EXPECT_EQ(container.GetNewID("gen_clientes", ssInteger), 2);

    const QDateTime fixed(QDate(2023, 1, 12), QTime(10, 30));
    ScopedFixedClock clock(fixed);
    EXPECT_EQ(container.GetTimeStamp(), ToDateTime(fixed));
    container.SetOnGetTimeStamp([](QObject*, TDateTime& R) { R = EncodeDate(2000, 1, 1); });
    EXPECT_EQ(container.GetTimeStamp(), EncodeDate(2000, 1, 1));
}

TEST_F(ContainerTest, UserIsCreatedOnceAndSharedWithDescendants)
{
    TSysUser* user = container.User();
    EXPECT_EQ(container.User(), user);
    EXPECT_EQ(user->Context(), &container);
    EXPECT_EQ(user->LocalID(), -1);
    EXPECT_EQ(user->LocalStation(), -1);

    TestUserContainer child;
    child.SetAncestor(&container);
    EXPECT_EQ(child.User(), user);
    EXPECT_TRUE(child.IsUser(user));
    std::unique_ptr<TSysUser> other(container.CreateUser());
    EXPECT_FALSE(container.IsUser(other.get()));
}

TEST(ProcessContainer, ForgetsAContainerThatIsDestroyed)
{
    EXPECT_EQ(DAOContainer(), nullptr);
    {
        TestUserContainer container;
        SetDAOContainer(&container);
        EXPECT_EQ(DAOContainer(), &container);
    }
    EXPECT_EQ(DAOContainer(), nullptr);
}
