// What the provider writes for edits of columns that are not plainly the
// table's own (computed, joined, aliased, memo), over the demo database that
// the project's scripts build (an embedded Firebird file).

#include "data/client_dao.h"
#include "testsupport/data/firebird_dao_test.h"

#include <gtest/gtest.h>

using namespace lorvane::core;
using namespace lorvane::core::testing;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

class ProviderWritesFirebird : public FirebirdDAOTest {
protected:
    // A DAO of the client table reading with ASQL (its default select when
    // empty), open, in the container given (the test's own by default).
    std::unique_ptr<TClientDAO> clients(const QString& ASQL = QString(), TDAOContainer* AContainer = nullptr)
    {
        auto dao = std::make_unique<TClientDAO>(AContainer ? AContainer : container.get());
        dao->setParent(nullptr);
        EXPECT_TRUE(dao->LoadInfo(S("CLI")));
        if (!ASQL.isEmpty())
            dao->SQL().SetText(ASQL);
        dao->Open();
        return dao;
    }

    Variant fresh(const QString& ASQL) { return connect()->SelectValue(ASQL); }
};

} // namespace

// An edit the table cannot take is refused, naming the field, and stays
// pending; before, it vanished with the save reported as done.
TEST_F(ProviderWritesFirebird, AnEditTheTableCannotTakeIsRefusedNamingTheField)
{
    connector->ExecSQL(S("ALTER TABLE CLIENTS ADD CLI_LABEL COMPUTED BY (CLI_NAME || ' - ' || CLI_STATE)"));
    const struct {
        const char* sql;
        const char* field;
        Variant value;
    } cases[] = {
        {"SELECT CLI_ID, CLI_NAME, CLI_LABEL FROM CLIENTS", "CLI_LABEL", Variant(S("Outro rótulo"))},
        {"SELECT C.CLI_ID, C.CLI_NAME, U.USER_NAME FROM CLIENTS C CROSS JOIN SYS_USERS U", "USER_NAME",
         Variant(S("outro"))},
        {"SELECT CLI_ID, CLI_NAME, (SELECT COUNT(*) FROM ORDERS O WHERE O.ORD_CLIENT = CLI_ID) AS CLI_ORDERS "
         "FROM CLIENTS",
         "CLI_ORDERS", Variant(99)},
        {"SELECT CLI_ID, CLI_NAME, UPPER(CLI_EMAIL) AS CLI_UPPER FROM CLIENTS", "CLI_UPPER", Variant(S("X@Y.COM"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        auto dao = clients(S(c.sql));
        ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 2));
        dao->Edit();
        dao->FieldByNameOrIndex(S(c.field))->SetValue(c.value);
        dao->SetStr(S("CLI_NAME"), S("Nome novo"));
        try {
            dao->Post();
            ADD_FAILURE() << "the save was reported as done";
        } catch (const TClientDAOError& e) {
            EXPECT_TRUE(e.message().startsWith(S("O campo %1 não pode ser alterado").arg(S(c.field))))
                << e.message().toStdString();
        }
        EXPECT_EQ(dao->DS_GetUpdateCount(), 1);
        EXPECT_EQ(fresh(S("SELECT CLI_NAME FROM CLIENTS WHERE CLI_ID = 2")).toString(),
                  S("José da Conceição Araújo"));
    }
    // The same read still saves the table's own columns.
    auto dao = clients(S(cases[0].sql));
    ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 2));
    dao->Edit();
    dao->SetStr(S("CLI_NAME"), S("Nome novo"));
    dao->Post();
    EXPECT_EQ(fresh(S("SELECT CLI_LABEL FROM CLIENTS WHERE CLI_ID = 2")).toString(), S("Nome novo - MG"));
}

// A column renamed while an edit of it was pending: the save names the
// field instead of leaving the old value in place without a word.
TEST_F(ProviderWritesFirebird, AColumnRenamedWhileItsEditWasPendingIsNamed)
{
    // Without metadata: the table is described again at every save.
    auto dao = std::make_unique<TClientDAO>(container.get());
    dao->setParent(nullptr);
    dao->SQL().SetText(S("SELECT CLI_ID, CLI_NAME, CLI_EMAIL FROM CLIENTS"));
    dao->Open();
    dao->SetAutoCommitUpdates(false);
    ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 2));
    dao->Edit();
    dao->SetStr(S("CLI_EMAIL"), S("novo@example.com"));
    dao->Post();
    connect()->ExecSQL(S("ALTER TABLE CLIENTS ALTER CLI_EMAIL TO CLI_MAIL"));
    try {
        dao->CommitUpdates();
        ADD_FAILURE() << "the save was reported as done";
    } catch (const TClientDAOError& e) {
        EXPECT_TRUE(e.message().contains(S("CLI_EMAIL"))) << e.message().toStdString();
    }
    EXPECT_EQ(dao->DS_GetUpdateCount(), 1);
    EXPECT_EQ(fresh(S("SELECT CLI_MAIL FROM CLIENTS WHERE CLI_ID = 2")).toString(), S("jose@example.com.br"));
}

// An aliased column is written to the column behind the alias, also when
// the table has a column of the alias's name holding the same value.
TEST_F(ProviderWritesFirebird, AnAliasedColumnIsWrittenToItsOwnColumn)
{
    connector->ExecSQL(S("UPDATE CLIENTS SET CLI_EMAIL = CLI_NAME WHERE CLI_ID = 2"));
    auto dao = clients(S("SELECT CLI_ID, CLI_EMAIL AS CLI_NAME FROM CLIENTS"));
    ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 2));
    dao->Edit();
    dao->SetStr(S("CLI_NAME"), S("novo@example.com"));
    dao->Post();
    EXPECT_EQ(dao->DS_GetUpdateCount(), 0);
    EXPECT_EQ(fresh(S("SELECT CLI_EMAIL FROM CLIENTS WHERE CLI_ID = 2")).toString(), S("novo@example.com"));
    EXPECT_EQ(fresh(S("SELECT CLI_NAME FROM CLIENTS WHERE CLI_ID = 2")).toString(), S("José da Conceição Araújo"));

}

// A memo another user changed meanwhile is a conflict, as any other column.
TEST_F(ProviderWritesFirebird, AMemoChangedByAnotherUserIsAConflict)
{
    TestUserContainer otherContainer;
    otherContainer.SetConnector(connect());
    auto first = clients();
    auto second = clients(QString(), &otherContainer);
    ASSERT_TRUE(first->DS_Locate(S("CLI_ID"), 2));
    ASSERT_TRUE(second->DS_Locate(S("CLI_ID"), 2));

    first->Edit();
    first->SetStr(S("CLI_NOTES"), S("Texto do primeiro usuário"));
    first->Post();

    second->Edit();
    second->SetStr(S("CLI_NOTES"), S("Texto do segundo usuário"));
    try {
        second->Post();
        ADD_FAILURE() << "the second save overwrote the first";
    } catch (const TClientDAOError& e) {
        EXPECT_TRUE(e.message().startsWith(S("Outro usuário alterou este registro"))) << e.message().toStdString();
    }
    EXPECT_EQ(second->DS_GetUpdateCount(), 1);
    EXPECT_EQ(fresh(S("SELECT CLI_NOTES FROM CLIENTS WHERE CLI_ID = 2")).toString(), S("Texto do primeiro usuário"));

    // An unchanged memo (and an empty one) does not stand in the way.
    first->Edit();
    first->SetStr(S("CLI_NOTES"), S("De novo o primeiro"));
    first->Post();
    ASSERT_TRUE(first->DS_Locate(S("CLI_ID"), 3));
    first->Edit();
    first->SetStr(S("CLI_NOTES"), S("Agora com nota"));
    first->Post();
    EXPECT_EQ(fresh(S("SELECT CLI_NOTES FROM CLIENTS WHERE CLI_ID = 3")).toString(), S("Agora com nota"));
}

// Text that is not transliterated (OCTETS, NONE) holds one byte per
// character: its field is as long as the column.
TEST_F(ProviderWritesFirebird, ByteTextColumnsKeepTheirWholeSize)
{
    connector->ExecSQL(S("ALTER TABLE CLIENTS ADD CLI_CODE CHAR(16) CHARACTER SET OCTETS"));
    connector->ExecSQL(S("ALTER TABLE CLIENTS ADD CLI_TAG VARCHAR(12) CHARACTER SET NONE"));
    connector->ExecSQL(S("ALTER TABLE CLIENTS ADD CLI_NICK VARCHAR(12)"));
    auto dao = clients(S("SELECT CLI_ID, CLI_CODE, CLI_TAG, CLI_NICK FROM CLIENTS"));
    EXPECT_EQ(dao->DataSet()->FieldByName(S("CLI_CODE"))->Size(), 16);
    EXPECT_EQ(dao->DataSet()->FieldByName(S("CLI_TAG"))->Size(), 12);
    EXPECT_EQ(dao->DataSet()->FieldByName(S("CLI_NICK"))->Size(), 12);
}
