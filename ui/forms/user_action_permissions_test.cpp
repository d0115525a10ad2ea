#include "ui/forms/user_action_permissions.h"

#include "data/dao_container.h"
#include "data/password.h"
#include "testsupport/data/test_dao_connector.h"
#include "ui/forms/base_actions.h"
#include "ui/forms/base_form_env_test.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::ui;
using core::testing::TestUserContainer;

namespace {

class UserActionPermissionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        container.Encoder = &encoder;
        container.Users.insert("ana", {7, encoder.Encode("x"), "", {"FIN=A", "CLI=I", "REL=a"}});
        core::SetDAOContainer(&container);
        list = new TBaseActions(&owner);
    }
    void TearDown() override
    {
        SetActionPermissionChecker({});
        core::SetDAOContainer(nullptr);
        core::SetAllowWithoutLogin(false);
    }

    template <class T = TBaseAction>
    T* action(const QString& APermission)
    {
        T* a = list->AddAction<T>([this, APermission](QObject*) { ran << APermission; });
        a->SetPermission(APermission);
        return a;
    }

    // Which of the actions ran, by permission code ("" for none).
    QStringList runAll(const QList<TBaseAction*>& AActions)
    {
        ran.clear();
        for (TBaseAction* a : AActions)
            a->Execute();
        return ran;
    }

    formtest::ProgramFolder folder;
    core::TPbkdf2PasswordEncoder encoder{1000};
    TestUserContainer container;
    QObject owner;
    TBaseActions* list = nullptr;
    QStringList ran;
};

} // namespace

TEST_F(UserActionPermissionsTest, ActionsAskTheLoggedInUser)
{
    const QList<TBaseAction*> actions = {
        action(""),               // no code: always runs
        action("FIN"),            // the user's line has A
        action("REL"),            // lower-case a
        action("CLI"),            // a line without A
        action("PED"),            // no line: no permission
        action<TDAOAction>("PED"), // a table without a line is open to its user
        action<TDAOAction>("CLI"), // the table allows insert only, no view
    };

    // The portal tool installs nothing: every action runs.
    EXPECT_EQ(runAll(actions), QStringList({"", "FIN", "REL", "CLI", "PED", "PED", "CLI"}));

    InstallUserActionPermissions();
    // Nobody logged in: only what needs no permission.
    EXPECT_EQ(runAll(actions), QStringList({""}));
    // ... unless the host says so explicitly.
    core::SetAllowWithoutLogin(true);
    EXPECT_EQ(runAll(actions), QStringList({"", "FIN", "REL", "CLI", "PED", "PED", "CLI"}));
    core::SetAllowWithoutLogin(false);

    ASSERT_TRUE(container.User()->Authenticate("ana", "x"));
    EXPECT_EQ(runAll(actions), QStringList({"", "FIN", "REL", "PED"}));

    // A failed login is nobody again.
    EXPECT_FALSE(container.User()->Authenticate("ana", "errada"));
    EXPECT_EQ(runAll(actions), QStringList({""}));

    // Without a process-wide container: nobody.
    core::SetDAOContainer(nullptr);
    EXPECT_EQ(runAll(actions), QStringList({""}));
}
