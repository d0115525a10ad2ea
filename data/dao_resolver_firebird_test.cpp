// The errors a DAO gives when it cannot reach its resolver or is used before
// it is prepared, over the demo database that the project's scripts build
// (an embedded Firebird file).

#include "data/client_dao.h"
#include "testsupport/data/firebird_dao_test.h"

#include <gtest/gtest.h>

using namespace lorvane::core;
using namespace lorvane::core::testing;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

class DAOResolverFirebird : public FirebirdDAOTest {
protected:
    // A DAO of the client table reading with ASQL, open.
    std::unique_ptr<TClientDAO> clients(const char* ASQL)
    {
        auto dao = std::make_unique<TClientDAO>(container.get());
        dao->setParent(nullptr);
        EXPECT_TRUE(dao->LoadInfo(S("CLI")));
        dao->SQL().SetText(S(ASQL));
        dao->Open();
        return dao;
    }

    // The message of the TDAOError that AStep raises ("" when none).
    template <class Step>
    static QString errorOf(Step AStep)
    {
        try {
            AStep();
        } catch (const TDAOError& e) {
            return e.message();
        }
        return QString();
    }
};

} // namespace

// A list edits through its resolver, which must find the list's row.
TEST_F(DAOResolverFirebird, AResolverThatCannotFindTheRowIsNamed)
{
    auto list = clients("SELECT CLI_ID, CLI_NAME FROM CLIENTS ORDER BY CLI_ID");
    EXPECT_EQ(errorOf([&] { list->SynchResolver(); }), S("Resolver property does not assigned."));

    // A row another user deleted after the list read it.
    auto resolver = clients("SELECT * FROM CLIENTS");
    list->SetResolver(resolver.get());
    ASSERT_TRUE(list->DS_Locate(S("CLI_ID"), 4));
    TFirebirdConnector(database.Path()).ExecSQL(S("DELETE FROM CLIENTS WHERE CLI_ID = 4"));
    EXPECT_EQ(errorOf([&] { list->SynchResolver(); }), S("Can not synchronize resolver object."));

    // A row it holds: the edit goes through it and the list reads it back.
    ASSERT_TRUE(list->DS_Locate(S("CLI_ID"), 2));
    EXPECT_EQ(list->SynchResolver(), resolver.get());
    EXPECT_EQ(resolver->GetInt(S("CLI_ID")), 2);
    EXPECT_TRUE(list->CallResolverMethod(
        [&](void*) {
            resolver->Edit();
            resolver->SetStr(S("CLI_NAME"), S("Nome pelo resolvedor"));
            resolver->Post();
            return true;
        },
        nullptr));
    ASSERT_TRUE(list->DS_Locate(S("CLI_ID"), 2));
    EXPECT_EQ(list->GetStr(S("CLI_NAME")), S("Nome pelo resolvedor"));
    // Once the resolver is gone, the list says so again.
    resolver.reset();
    EXPECT_EQ(errorOf([&] { list->SynchResolver(); }), S("Resolver property does not assigned."));
}

// Without a statement to read with, a DAO is not prepared: opening it or
// running its search says so instead of reading nothing.
TEST_F(DAOResolverFirebird, AnUnpreparedDAOSaysSo)
{
    TClientDAO dao(container.get());
    dao.setParent(nullptr);
    EXPECT_FALSE(dao.Prepared());
    EXPECT_EQ(errorOf([&] { dao.Open(); }), S("DAO is not prepared!"));
    EXPECT_EQ(errorOf([&] { dao.Execute(); }), S("DAO is not prepared!"));
    EXPECT_FALSE(dao.Active());
}
