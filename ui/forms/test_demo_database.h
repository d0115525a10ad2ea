#pragma once

#include "data/field_factory.h"
#include "data/firebird_connection.h"
#include "testsupport/data/test_dao_connector.h"
#include "testsupport/data/test_firebird.h"
#include "core/util/dialog_service.h"
#include "ui/forms/base_form_env_test.h"

#include <gtest/gtest.h>

#include <memory>

namespace lorvane::ui::formtest {

// Forms over a fresh copy of the demo database that the project's scripts
// build, opened embedded, with user "ana" logged in to the process-wide
// container and dialogs answered by script.
class DemoDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::InstallDefaultFieldClasses();
        core::SetAllowWithoutLogin(true);
        connector = std::make_shared<core::TFirebirdConnector>(database.Path());
        connector->Open();
        container = std::make_unique<core::testing::TestUserContainer>();
        container->SetConnector(connector);
        core::SetDAOContainer(container.get());
        container->User()->SetName(QStringLiteral("ana"));
    }
    void TearDown() override
    {
        core::SetDAOContainer(nullptr);
        core::SetAllowWithoutLogin(false);
    }

    // The texts of the message boxes shown so far.
    QStringList Boxes() const { return dialogs.MessageBoxTexts(); }

    ProgramFolder folder;
    core::testing::TempFirebirdDatabase database;
    std::shared_ptr<core::TFirebirdConnector> connector;
    std::unique_ptr<core::testing::TestUserContainer> container;
    core::TScriptedDialogService dialogs;
    core::ScopedDialogService scopedDialogs{&dialogs};
};

} // namespace lorvane::ui::formtest
