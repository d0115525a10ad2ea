#pragma once

// What the data-form tests share: a program folder, a logged-in user in a
// container with an in-memory connector, the scripted dialog service, and
// a small client table ("CLI") served from memory.

#include "data/dao_container.h"
#include "testsupport/data/dao_test_support.h"
#include "data/field_factory.h"
#include "data/password.h"
#include "testsupport/data/test_dao_connector.h"
#include "core/util/date_time.h"
#include "core/util/dialog_service.h"
#include "ui/controls/test_widgets.h"
#include "ui/forms/base_form_env_test.h"
#include "ui/forms/base_form_settings.h"
#include "ui/forms/dao_form.h"
#include "ui/forms/form_registry.h"

#include <gtest/gtest.h>

#include <memory>

namespace lorvane::ui::formtest {

// Clients as the demo database holds them: key, name, state, balance,
// creation date and the audit-log key.
inline void FillClients(core::testing::MemTable& T, int ARows = 4)
{
    using namespace lorvane::core;
    T.Defs.Clear();
    T.Defs.Add(QStringLiteral("CLI_ID"), ftInteger);
    T.Defs.Add(QStringLiteral("CLI_NAME"), ftString, 60);
    T.Defs.Add(QStringLiteral("CLI_STATE"), ftString, 2);
    T.Defs.Add(QStringLiteral("CLI_BALANCE"), ftFloat);
    T.Defs.Add(QStringLiteral("CLI_CREATED"), ftDateTime);
    T.Defs.Add(QStringLiteral("LOG_ID"), ftInteger);
    const char* names[] = {"José da Conceição Araújo", "Padaria D'Ávila Ltda.", "Açougue São João",
                           "Maria Inês Gonçalves", "Tom O'Brien"};
    const char* states[] = {"MG", "RJ", "BA", "PR", "SP"};
    T.Rows.clear();
    for (int i = 0; i < ARows; ++i)
        T.Rows << QList<Variant>{Variant(i + 1), Variant(QString::fromUtf8(names[i % 5])),
                                 Variant(QString::fromLatin1(states[i % 5])), Variant(100.5 * (i + 1)),
                                 Variant::fromDateTime(ToDateTime(QDateTime(QDate(2024, 3, 1 + i), QTime(9, 30)))),
                                 Variant(500 + i)};
}

inline std::unique_ptr<core::TDAOInfo> ClientInfo(const QString& ACode = QStringLiteral("CLI"))
{
    using namespace lorvane::core;
    auto info = std::make_unique<TDAOInfo>(ACode);
    info->SetTableName(QStringLiteral("CLIENTS"));
    info->SetTableLabel(QStringLiteral("Clientes"));
    info->SetKeyField(QStringLiteral("CLI_ID"));
    info->SetNameField(QStringLiteral("CLI_NAME"));
    info->SetGenerator(QStringLiteral("GEN_CLIENTS"));
    info->SetDispFields(QStringLiteral("CLI_ID;CLI_NAME"));
    info->SetGridFields(QStringLiteral("CLI_ID;CLI_NAME;CLI_STATE;CLI_BALANCE;CLI_CREATED"));
    info->SetSrchFields(QStringLiteral("CLI_NAME;CLI_STATE;CLI_CREATED;CLI_ID"));
    const char* labels[][2] = {{"CLI_ID", "Código"},     {"CLI_NAME", "Nome"},         {"CLI_STATE", "UF"},
                               {"CLI_BALANCE", "Saldo"}, {"CLI_CREATED", "Cadastro"}, {"LOG_ID", "Log"}};
    for (const auto& l : labels) {
        TDAOField* f = info->AddField(QString::fromLatin1(l[0]));
        f->Visible = true;
        f->Flags = QStringLiteral("UW");
        f->Origin = QStringLiteral("CLIENTS");
        f->DispLabel = QString::fromUtf8(l[1]);
    }
    return info;
}

class DataFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace lorvane::core;
        InstallDefaultFieldClasses();
        SetAllowWithoutLogin(true);
        connector = std::make_shared<core::testing::TestDAOConnector>();
        connector->Generators[QStringLiteral("GEN_CLIENTS")] = 100;
        container = std::make_unique<core::testing::TestUserContainer>();
        container->SetConnector(connector);
        container->InfoList().Add(ClientInfo());
        SetDAOContainer(container.get());
        GrantSysLog(true);
        previousUser = SetFormStorageUserProvider([] { return QStringLiteral("ana"); });
        FillClients(table);
        core::DAOFormHooks() = core::TDAOFormHooks();
    }
    void TearDown() override
    {
        core::DAOFormHooks() = core::TDAOFormHooks();
        SetFormStorageUserProvider(previousUser);
        core::SetDAOContainer(nullptr);
        core::SetAllowWithoutLogin(false);
    }

    void GrantSysLog(bool AGranted)
    {
        core::TSysUser* user = container->User();
        user->SetName(QStringLiteral("ana"));
        user->PermissionList().Clear();
        if (AGranted)
            user->PermissionList().Add(QStringLiteral("SYSLOG=A"));
    }

    // The clients, with metadata, open unless asked otherwise.
    std::unique_ptr<core::testing::TMemDAO> Clients(bool AOpen = true)
    {
        auto dao = std::make_unique<core::testing::TMemDAO>(&table);
        EXPECT_TRUE(dao->LoadInfo(QStringLiteral("CLI")));
        if (AOpen)
            dao->Open();
        return dao;
    }

    // The texts of the message boxes shown so far.
    QStringList Boxes() const { return dialogs.MessageBoxTexts(); }

    ProgramFolder folder;
    std::shared_ptr<core::testing::TestDAOConnector> connector;
    std::unique_ptr<core::testing::TestUserContainer> container;
    core::testing::MemTable table;
    core::TScriptedDialogService dialogs;
    core::ScopedDialogService scopedDialogs{&dialogs};
    FormStorageUserProvider previousUser;
};

} // namespace lorvane::ui::formtest
