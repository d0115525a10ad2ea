#pragma once

// The data layer the report tests run on: a container with an in-memory
// connector, the metadata of a product table and of the saved reports, and
// DAOs over in-memory tables made as the container's default class would.

#include "data/dao.h"
#include "testsupport/data/dao_test_support.h"
#include "data/field_factory.h"
#include "data/sys_user.h"
#include "testsupport/data/test_dao_connector.h"
#include "core/util/date_time.h"
#include "core/util/dialog_service.h"
#include "core/util/format_settings.h"
#include "ui/reports/report_model.h"

#include <gtest/gtest.h>

#include <memory>

namespace lorvane::ui::reports {

// Four products in two categories, in the order a query by ID returns them.
inline void fillProducts(core::testing::MemTable& T)
{
    using core::Variant;
    T.Defs.Clear();
    T.Defs.Add(QStringLiteral("ID"), core::ftInteger);
    T.Defs.Add(QStringLiteral("CATEGORIA"), core::ftString, 20);
    T.Defs.Add(QStringLiteral("NOME"), core::ftString, 40);
    T.Defs.Add(QStringLiteral("VALOR"), core::ftFloat);
    T.Defs.Add(QStringLiteral("DATA"), core::ftDate);
    const char* cats[] = {"Ferragens", "Tintas", "Tintas", "Ferragens"};
    const char* names[] = {"Martelo", "Tinta O'Leo", "Verniz", "Serrote"};
    const double values[] = {10, 25, 30, 40};
    T.Rows.clear();
    for (int i = 0; i < 4; ++i)
        T.Rows << QList<Variant>{Variant(i + 1), Variant(QString::fromUtf8(cats[i])), Variant(QString::fromUtf8(names[i])),
                                 Variant(values[i]), Variant::fromDateTime(core::EncodeDate(2023, 3, i + 1))};
}

inline std::unique_ptr<core::TDAOInfo> productInfo()
{
    auto info = std::make_unique<core::TDAOInfo>(QStringLiteral("PRD"));
    info->SetTableName(QStringLiteral("PRODUTOS"));
    info->SetTableLabel(QStringLiteral("Produtos"));
    info->SetKeyField(QStringLiteral("ID"));
    info->SetNameField(QStringLiteral("NOME"));
    info->SetDispFields(QStringLiteral("NOME"));
    info->SetGridFields(QStringLiteral("CATEGORIA;NOME;VALOR"));
    info->SetDefaultSQL(QStringLiteral("SELECT * FROM PRODUTOS"));
    const char* labels[] = {"Código", "Categoria", "Nome", "Valor", "Data"};
    const char* names[] = {"ID", "CATEGORIA", "NOME", "VALOR", "DATA"};
    for (int i = 0; i < 5; ++i) {
        core::TDAOField* f = info->AddField(QString::fromLatin1(names[i]));
        f->Visible = true;
        f->DispLabel = QString::fromUtf8(labels[i]);
        f->Flags = QStringLiteral("UW");
        f->Origin = QStringLiteral("PRODUTOS");
        if (i == 3)
            f->DispFormat = QStringLiteral("#,##0.00");
    }
    return info;
}

// The saved-report table as the schema script describes it.
inline std::unique_ptr<core::TDAOInfo> savedReportInfo()
{
    auto info = std::make_unique<core::TDAOInfo>(QStringLiteral("SYSRPT"));
    info->SetTableName(QStringLiteral("SYS_REPORTS"));
    info->SetTableLabel(QStringLiteral("Relatórios"));
    info->SetKeyField(QStringLiteral("REPORT_ID"));
    info->SetNameField(QStringLiteral("REPORT_NAME"));
    info->SetGenerator(QStringLiteral("GEN_SYS_REPORTS"));
    info->SetDefaultSQL(QStringLiteral("SELECT * FROM SYS_REPORTS WHERE REPORT_TABLE = :TABLE ORDER BY REPORT_NAME"));
    for (const char* name : {"REPORT_ID", "REPORT_TABLE", "REPORT_NAME", "REPORT_TYPE", "REPORT_MATTRIBS",
                             "REPORT_DATTRIBS", "REPORT_DATETIME"}) {
        core::TDAOField* f = info->AddField(QString::fromLatin1(name));
        f->Visible = true;
        f->Flags = QStringLiteral("UW");
        f->Origin = QStringLiteral("SYS_REPORTS");
        f->Required = QLatin1String(name) == QLatin1String("REPORT_ID");
    }
    return info;
}

inline void fillSavedReports(core::testing::MemTable& T)
{
    T.Defs.Clear();
    T.Defs.Add(QStringLiteral("REPORT_ID"), core::ftInteger);
    T.Defs.Add(QStringLiteral("REPORT_TABLE"), core::ftString, 20);
    T.Defs.Add(QStringLiteral("REPORT_NAME"), core::ftString, 60);
    T.Defs.Add(QStringLiteral("REPORT_TYPE"), core::ftString, 1);
    T.Defs.Add(QStringLiteral("REPORT_MATTRIBS"), core::ftMemo);
    T.Defs.Add(QStringLiteral("REPORT_DATTRIBS"), core::ftMemo);
    T.Defs.Add(QStringLiteral("REPORT_DATETIME"), core::ftTimeStamp);
    T.Rows.clear();
}

class ReportDAOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::InstallDefaultFieldClasses();
        core::SetAllowWithoutLogin(true);
        core::FormatSettings::setCurrent(core::FormatSettings::brazilian());
        connector = std::make_shared<core::testing::TestDAOConnector>();
        connector->Generators[QStringLiteral("GEN_SYS_REPORTS")] = 0;
        container = std::make_unique<core::testing::TestUserContainer>();
        container->SetConnector(connector);
        container->InfoList().Add(productInfo());
        container->InfoList().Add(savedReportInfo());
        core::SetDAOContainer(container.get());
        fillProducts(table);
        fillSavedReports(saved);
        // The saved-report DAO reads the saved table; any other the products.
        TReportProject::ReportDAOFactory = [this](QObject* AOwner) -> core::TDAO* {
            if (nextDAOIsSaved) {
                nextDAOIsSaved = false;
                return new core::testing::TMemDAO(&saved, AOwner);
            }
            return new core::testing::TMemDAO(&table, AOwner);
        };
    }
    void TearDown() override
    {
        TReportProject::ReportDAOFactory = nullptr;
        core::DAOFormHooks() = core::TDAOFormHooks();
        core::SetDAOContainer(nullptr);
        core::SetAllowWithoutLogin(false);
        core::FormatSettings::resetCurrent();
    }

    std::unique_ptr<core::testing::TMemDAO> openProducts(const QString& ASQL = QString())
    {
        auto dao = std::make_unique<core::testing::TMemDAO>(&table);
        EXPECT_TRUE(dao->LoadInfo(QStringLiteral("PRD")));
        if (!ASQL.isEmpty())
            dao->SQL().SetDefaultText(ASQL);
        dao->Open();
        return dao;
    }

    std::shared_ptr<core::testing::TestDAOConnector> connector;
    std::unique_ptr<core::testing::TestUserContainer> container;
    core::testing::MemTable table;
    core::testing::MemTable saved;
    bool nextDAOIsSaved = false;
    core::TScriptedDialogService dialogs;
    core::ScopedDialogService scopedDialogs{&dialogs};
};

} // namespace lorvane::ui::reports
