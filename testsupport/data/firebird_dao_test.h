#pragma once

// Fixtures for tests of DAOs over the demo database that the project's
// scripts build, on an embedded Firebird file.

#include "data/field_factory.h"
#include "data/firebird_connection.h"
#include "testsupport/data/test_dao_connector.h"
#include "testsupport/data/test_firebird.h"

#include <gtest/gtest.h>

#include <memory>

namespace lorvane::core::testing {

// A user store over a connector that the DAOs use, without asking for a
// login, for as long as it lives (a test's time).
class CurrentTestUserContainer : public TestUserContainer {
public:
    explicit CurrentTestUserContainer(std::shared_ptr<IDAOConnector> AConnector)
    {
        SetAllowWithoutLogin(true);
        SetConnector(std::move(AConnector));
        SetDAOContainer(this);
    }
    ~CurrentTestUserContainer() override
    {
        SetDAOContainer(nullptr);
        SetAllowWithoutLogin(false);
    }
};

// A fresh copy of the demo database for every test (a file copy).
class FirebirdDAOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDefaultFieldClasses();
        connector = connect();
        container = std::make_unique<CurrentTestUserContainer>(connector);
    }

    // A connection of its own to the test's database, open.
    std::shared_ptr<TFirebirdConnector> connect() const
    {
        auto c = std::make_shared<TFirebirdConnector>(database.Path());
        c->Open();
        return c;
    }

    TempFirebirdDatabase database;
    std::shared_ptr<TFirebirdConnector> connector;
    std::unique_ptr<CurrentTestUserContainer> container;
};

// One copy of the demo database for a whole suite, with the tables that
// Suite::kTables creates, made once: the suite's tests restore what they
// change or keep to keys of their own.
template <class Suite>
class FirebirdSuiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InstallDefaultFieldClasses();
        sDatabase = std::make_unique<TempFirebirdDatabase>();
        sConnector = std::make_shared<TFirebirdConnector>(sDatabase->Path());
        sConnector->Open();
        for (const char* statement : Suite::kTables)
            sConnector->ExecSQL(QString::fromUtf8(statement));
    }
    static void TearDownTestSuite()
    {
        sConnector.reset();
        sDatabase.reset();
    }
    void SetUp() override { container = std::make_unique<CurrentTestUserContainer>(sConnector); }

    // What a second, independent connection reads.
    static Variant fresh(const QString& ASQL, const Variant& AParams = Variant())
    {
        TFirebirdConnector c(sDatabase->Path());
        c.Open();
        return c.SelectValueParams(ASQL, AParams);
    }

    static inline std::unique_ptr<TempFirebirdDatabase> sDatabase;
    static inline std::shared_ptr<TFirebirdConnector> sConnector;
    std::unique_ptr<CurrentTestUserContainer> container;
};

} // namespace lorvane::core::testing
