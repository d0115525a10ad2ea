#include "data/sys_user.h"

#include "data/dao_container.h"
#include "data/password.h"
#include "testsupport/data/test_dao_connector.h"
#include "testsupport/data/test_print.h"
#include "core/util/dialog_service.h"
#include "core/util/var_routines.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace lorvane::core;
using lorvane::core::testing::TestDAOConnector;
using lorvane::core::testing::TestUserContainer;

namespace {

// Records the user's events as "id:arg2:message".
class EventRecorder : public QObject, public IObjectEventListener {
public:
    QStringList seen;
    void NotifyEvent(QObject*, TObjectEvent* AEvent) override
    {
        auto* e = static_cast<TUserEvent*>(AEvent);
        seen << QStringLiteral("%1:%2:%3").arg(e->ID()).arg(e->Arg2()).arg(e->StepMessage());
    }
};

// A user whose supervisor login is scripted.
class SupervisedUser : public TSysUser {
public:
    using TSysUser::TSysUser;
    static inline bool answer = false;
    static inline QString askedWith;
    // The host's login dialog: a supervisor types name and password, which
    // log in into the temporary user.
    bool SupervisorLogin(TSysUser* AUser, const QString& AMessage) override
    {
        askedWith = AMessage;
        return answer && AUser->Authenticate("chefe", "chave");
    }
};

class SysUserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        container.Encoder = &encoder;
        container.Users.insert("ana", {7, encoder.Encode("segredo"), "tok-123", {"CLI=aiu", "PED=A"}});
        SetDAOContainer(&container);
    }
    void TearDown() override
    {
        SetDAOContainer(nullptr);
        SetSysUserClass({});
        SetAllowWithoutLogin(false);
    }

    TPbkdf2PasswordEncoder encoder{1000};
    TestUserContainer container;
};

} // namespace

TEST_F(SysUserTest, SuccessfulLoginRaisesStepEventsThenLoadsPermissionsAndWipesThePassword)
{
    TSysUser* user = container.User();
    EventRecorder recorder;
    user->OnEvent()->AddListener(&recorder);
    // Work out a table's actions for nobody, so the login must reset them.
    auto info = std::make_unique<TDAOInfo>("CLI");
    TDAOInfo* cli = container.InfoList().Add(std::move(info));
    SetAllowWithoutLogin(true);
    EXPECT_TRUE(cli->Actions().IsIncluded(daDelete));
    SetAllowWithoutLogin(false);

    EXPECT_TRUE(user->Authenticate("Ana", "segredo"));
    EXPECT_TRUE(user->IsLogged());
    EXPECT_EQ(user->ID(), 7);
    EXPECT_EQ(user->AuthError(), QString());
    EXPECT_EQ(recorder.seen, (QStringList{"1:1:Verificando Login e Senha... Aguarde!",
                                          "1:2:Confirmado! Carregando permissões de usuário...", "2:0:"}));
    EXPECT_EQ(container.LoginFlags, QList<bool>{true});
    EXPECT_EQ(user->PermissionList().Count(), 2);
    EXPECT_EQ(user->AuthPassword(), QString());
    EXPECT_EQ(user->AuthUserName(), QStringLiteral("Ana"));
    EXPECT_FALSE(cli->Actions().IsIncluded(daDelete));
    EXPECT_TRUE(cli->Actions().IsIncluded(daUpdate));

    // A token login wipes the token too.
    EXPECT_TRUE(user->AuthenticateToken("tok-123"));
    EXPECT_EQ(user->AuthSecToken(), QString());

    // A user that is not the container's is a check, not a login.
    std::unique_ptr<TSysUser> other(container.CreateUser());
    EXPECT_TRUE(other->Authenticate("ana", "segredo"));
    EXPECT_EQ(container.LoginFlags.last(), false);
}

TEST_F(SysUserTest, FailingAuthenticationLeavesNobodyLoggedIn)
{
    TSysUser* user = container.User();
    ASSERT_TRUE(user->Authenticate("ana", "segredo"));
    ASSERT_TRUE(user->HasPermission("CLI"));

    struct Row {
        const char* name;
        const char* password;
        const char* failWith;
        const char* failPermissionsWith;
        const char* error;
    };
    const Row rows[] = {
        {"ana", "errada", "", "", ""},
        {"ninguem", "segredo", "", "", ""},
        {"ana", "segredo", "Banco de dados fora do ar", "", "Banco de dados fora do ar"},
        {"ana", "segredo", "", "Sem permissões", "Sem permissões"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.password);
        ASSERT_TRUE(user->Authenticate("ana", "segredo"));
        container.FailWith = QString::fromUtf8(r.failWith);
        container.FailPermissionsWith = QString::fromUtf8(r.failPermissionsWith);
        EXPECT_FALSE(user->Authenticate(QString::fromUtf8(r.name), QString::fromUtf8(r.password)));
        EXPECT_FALSE(user->IsLogged());
        EXPECT_EQ(user->PermissionList().Count(), 0);
        EXPECT_FALSE(user->HasPermission("CLI"));
        EXPECT_EQ(user->AuthError(), QString::fromUtf8(r.error));
        EXPECT_EQ(user->AuthPassword(), QString());
        container.FailWith.clear();
        container.FailPermissionsWith.clear();
    }
}

TEST_F(SysUserTest, PermissionLettersIgnoreCase)
{
    TSysUser* user = container.User();
    ASSERT_TRUE(user->Authenticate("ana", "segredo"));
    struct Row {
        const char* code;
        const char* letter;
        bool has;
    };
    const Row rows[] = {
        {"CLI", "A", true}, {"cli", "a", true}, {"CLI", "I", true}, {"CLI", "u", true},
        {"CLI", "D", false}, {"PED", "A", true}, {"PED", "I", false}, {"XYZ", "A", false},
        {"CLI", "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.code) + r.letter);
        EXPECT_EQ(user->HasPermission(r.code, r.letter), r.has);
    }
    EXPECT_TRUE(user->HasPermission("cli"));
    EXPECT_EQ(user->GetPermissions("Cli"), QStringLiteral("aiu"));
    EXPECT_EQ(user->GetPermissions("XYZ"), QString());
}

TEST_F(SysUserTest, CheckPermissionWithSupervisorOverride)
{
    SetSysUserClass([](TSysUserContext* AContext) { return new SupervisedUser(AContext); });
    TScriptedDialogService dialogs;
    ScopedDialogService scoped(&dialogs);
    TSysUser* user = container.User();
    ASSERT_TRUE(user->Authenticate("ana", "segredo"));

    struct Row {
        const char* permission;
        bool checkSU;
        bool supervisorLogsIn;
        const char* supervisorHas;
        enum { Passes, Aborts, SupervisorError } outcome;
    };
    const Row rows[] = {
        {"CLI", false, false, "", Row::Passes},
        {"FIN", false, false, "", Row::Aborts},
        {"FIN", true, true, "FIN=A", Row::Passes},
        {"FIN", true, true, "FIN=I", Row::Aborts},
        {"FIN", true, true, "", Row::Aborts},
        {"FIN", true, false, "", Row::SupervisorError},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.permission) + (r.checkSU ? " su" : "") + r.supervisorHas);
        dialogs.ClearRequests();
        SupervisedUser::answer = r.supervisorLogsIn;
        container.Users["chefe"] = {1, encoder.Encode("chave"), "", QString::fromUtf8(r.supervisorHas).split(',', Qt::SkipEmptyParts)};
        auto check = [&] { user->CheckPermission(r.permission, "ver o financeiro", r.checkSU); };
        switch (r.outcome) {
        case Row::Passes:
            EXPECT_NO_THROW(check());
            EXPECT_TRUE(dialogs.Requests().isEmpty());
            break;
        case Row::Aborts:
            EXPECT_THROW(check(), EAbort);
            ASSERT_EQ(dialogs.Requests().size(), 1);
            EXPECT_EQ(dialogs.Requests().at(0).message.text,
                      QStringLiteral("Desculpe! Você não possui permissão para ver o financeiro."));
            break;
        case Row::SupervisorError:
            try {
                check();
                ADD_FAILURE() << "no error";
            } catch (const TSysUserError& E) {
                EXPECT_EQ(E.message(), QStringLiteral("Supervisor não autenticado."));
            }
            EXPECT_TRUE(dialogs.Requests().isEmpty());
            break;
        }
    }
    EXPECT_EQ(SupervisedUser::askedWith, QStringLiteral("Desculpe! Você não possui permissão para ver o financeiro."));
}

TEST_F(SysUserTest, WireFormNeverCarriesThePasswordOrToken)
{
    TSysUser* user = container.User();
    user->SetAuthUserName("ana");
    user->SetAuthPassword("segredo");
    user->SetAuthSecToken("tok-123");
    user->SetID(7);
    user->SetName("Ana");
    user->SetGroup(3);
    user->SetData(int64_t(1) << 40);
    user->SetLocalID(5);
    user->SetLocalStation(9);
    const Variant wire = user->GetVarData();
    ASSERT_EQ(wire.arrayLength(), 10);
    for (qsizetype i = 0; i < wire.arrayLength(); ++i) {
        SCOPED_TRACE(i);
        if (wire.at(i).isString()) {
            EXPECT_FALSE(wire.at(i).toString().contains("segredo"));
            EXPECT_FALSE(wire.at(i).toString().contains("tok-123"));
        }
    }
    EXPECT_EQ(wire.at(2).toString(), QString());
    EXPECT_EQ(wire.at(3).toString(), QString());

    std::unique_ptr<TSysUser> copy(container.CreateUser());
    copy->SetVarData(wire);
    EXPECT_EQ(copy->AuthUserName(), QStringLiteral("ana"));
    EXPECT_EQ(copy->ID(), 7);
    EXPECT_EQ(copy->Name(), QStringLiteral("Ana"));
    EXPECT_EQ(copy->Group(), 3);
    EXPECT_EQ(copy->Data(), int64_t(1) << 40);
    EXPECT_EQ(copy->LocalID(), 5);
    EXPECT_EQ(copy->LocalStation(), 9);

    // Null changes nothing; Null at 8 and 9 gives -1.
    copy->SetVarData(Variant::null());
    EXPECT_EQ(copy->ID(), 7);
    Variant::Array items = wire.toArray();
    items[8] = Variant::null();
    items[9] = Variant::null();
    items[4] = Variant::null();
    copy->SetVarData(Variant(items));
    EXPECT_EQ(copy->LocalID(), -1);
    EXPECT_EQ(copy->LocalStation(), -1);
    EXPECT_EQ(copy->ID(), 0);
}

TEST_F(SysUserTest, AssignToCopiesCredentialsButNotTheLogin)
{
    TSysUser* user = container.User();
    ASSERT_TRUE(user->Authenticate("ana", "segredo"));
    std::unique_ptr<TSysUser> other(container.CreateUser());
    other->PermissionList().Add("X=A");
    user->SetAuthPassword("nova");
    user->AssignTo(other.get());
    EXPECT_EQ(other->AuthPassword(), QStringLiteral("nova"));
    EXPECT_EQ(other->ID(), 7);
    EXPECT_FALSE(other->IsLogged());
    EXPECT_EQ(other->PermissionList().Text(), QStringLiteral("X=A\r\n"));
}

TEST(PasswordHash, VerifiesOnlyTheRightPassword)
{
    TPbkdf2PasswordEncoder encoder(1000);
    const QString stored = encoder.Encode(QStringLiteral("Açaí-2023"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Açaí")));
    // Salted: the same password never gives the same stored form.
    EXPECT_NE(encoder.Encode(QStringLiteral("Açaí-2023")), stored);

    EXPECT_TRUE(encoder.Verify(QStringLiteral("Açaí-2023"), stored));
    for (const QString& wrong : {QStringLiteral("açaí-2023"), QStringLiteral("Açaí-2024"), QString(),
                                 QStringLiteral("Açaí-2023 ")}) {
        SCOPED_TRACE(wrong.toStdString());
        EXPECT_FALSE(encoder.Verify(wrong, stored));
    }
    // A stronger encoder still verifies older, cheaper entries.
    EXPECT_TRUE(TPbkdf2PasswordEncoder(2000).Verify(QStringLiteral("Açaí-2023"), stored));

    // Stored forms it cannot read never verify.
    const QStringList parts = stored.split('$');
    for (const QString& bad :
         {QString(), QStringLiteral("Açaí-2023"), QStringLiteral("md5$1000$") + parts[2] + '$' + parts[3],
          QStringLiteral("pbkdf2-sha256$0$") + parts[2] + '$' + parts[3],
          QStringLiteral("pbkdf2-sha256$999999999$") + parts[2] + '$' + parts[3],
          QStringLiteral("pbkdf2-sha256$1000$") + parts[2] + QStringLiteral("$AAAA"),
          QStringLiteral("pbkdf2-sha256$1000$!!$") + parts[3]}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(encoder.Verify(QStringLiteral("Açaí-2023"), bad));
    }
}

TEST(PasswordHash, ProcessWideEncoderIsReplaceable)
{
    auto cheap = std::make_shared<TPbkdf2PasswordEncoder>(10);
    SetPasswordEncoder(cheap);
    EXPECT_EQ(&PasswordEncoder(), cheap.get());
    SetPasswordEncoder(nullptr);
    auto* def = dynamic_cast<TPbkdf2PasswordEncoder*>(&PasswordEncoder());
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->Iterations(), TPbkdf2PasswordEncoder::DefaultIterations);
}
