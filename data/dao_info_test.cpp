#include "data/dao_info.h"

#include "data/dao_container.h"
#include "testsupport/data/test_dao_connector.h"
#include "testsupport/data/test_print.h"
#include "core/util/var_routines.h"

#include <gtest/gtest.h>

using namespace lorvane::core;
using lorvane::core::testing::TestDAOConnector;
using lorvane::core::testing::TestUserContainer;

namespace {

// A described table as a connector would deliver it.
std::unique_ptr<TDAOInfo> clientesInfo()
{
    auto info = std::make_unique<TDAOInfo>("CLI");
    info->SetTableName("CLIENTES");
    info->SetTableLabel("Clientes");
    info->SetKeyField("ID");
    info->SetNameField("NOME");
    info->SetGenerator("GEN_CLIENTES");
    info->SetFlags("$SimpleList$AutoList");
    info->SetFormClass("TfrmCliente");
    info->Keys().Add("PED=ID_CLIENTE");
    info->Keys().Add("END=ID_CLIENTE;TIPO");
    TDAOField* id = info->AddField("ID");
    id->DispLabel = "Código";
    id->DispWidth = 8;
    id->Flags = "UWK";
    id->Required = true;
    id->Visible = true;
    id->Origin = "CLIENTES";
    TDAOField* nome = info->AddField("NOME");
    nome->DispLabel = "Nome do cliente";
    nome->DefValue = "[A|B|C]";
    nome->DispFormat = "";
    nome->EditMask = ">aaa";
    nome->Flags = "U";
    nome->ReadOnly = true;
    nome->Visible = true;
    nome->Origin = "C.NOME_COMPLETO";
    return info;
}

class LoggedInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        container.Encoder = &encoder;
        container.Users.insert("ana", {7, encoder.Encode("x"), "", {"CLI=ai", "PED=AIUD", "NADA="}});
        SetDAOContainer(&container);
    }
    void TearDown() override
    {
        SetDAOContainer(nullptr);
        SetAllowWithoutLogin(false);
    }
    void login() { ASSERT_TRUE(container.User()->Authenticate("ana", "x")); }

    TPbkdf2PasswordEncoder encoder{1000};
    TestUserContainer container;
};

QString actionsText(TDAOInfoActions& A)
{
    QString out;
    if (A.IsIncluded(daView))
        out += 'A';
    if (A.IsIncluded(daInsert))
        out += 'I';
    if (A.IsIncluded(daUpdate))
        out += 'U';
    if (A.IsIncluded(daDelete))
        out += 'D';
    return out;
}

} // namespace

TEST(DAOInfo, FieldListsFallBackInAChain)
{
    TDAOInfo info("CLI");
    info.SetKeyField("ID");
    info.SetNameField("NOME");
    EXPECT_EQ(info.DispFields(), QStringLiteral("ID;NOME"));
    EXPECT_EQ(info.GridFields(), QStringLiteral("ID;NOME"));
    EXPECT_EQ(info.SrchFields(), QStringLiteral("ID;NOME"));
    info.SetGridFields("NOME;CIDADE");
    EXPECT_EQ(info.SrchFields(), QStringLiteral("NOME;CIDADE"));
    EXPECT_EQ(info.DispFields(), QStringLiteral("ID;NOME"));
    info.SetDispFields("NOME");
    info.SetSrchFields("CPF");
    EXPECT_EQ(info.DispFields(), QStringLiteral("NOME"));
    EXPECT_EQ(info.GridFields(), QStringLiteral("NOME;CIDADE"));
    EXPECT_EQ(info.SrchFields(), QStringLiteral("CPF"));
    info.SetGridFields("");
    EXPECT_EQ(info.GridFields(), QStringLiteral("NOME"));
}

TEST(DAOInfo, DefaultSQLFlagsAndFields)
{
    TDAOInfo info("CLI");
    info.SetTableName("CLIENTES");
    EXPECT_EQ(info.DefaultSQL(), QStringLiteral("SELECT * FROM CLIENTES\r\n"));
    info.SetDefaultSQL("SELECT ID, NOME FROM CLIENTES");
    EXPECT_EQ(info.DefaultSQL(), QStringLiteral("SELECT ID, NOME FROM CLIENTES\r\n"));
    TSQL other("SELECT 1 FROM RDB$DATABASE");
    other.AddWhere("1 = 1");
    info.SetSQLText(&other);
    EXPECT_EQ(info.SQLText().DefaultText(), QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    info.SetSQLText(nullptr);
    EXPECT_EQ(info.SQLText().DefaultText(), QString());

    info.SetFlags("$SimpleList$TreeView");
    EXPECT_TRUE(info.HasFlag("treeview"));
    EXPECT_TRUE(info.HasFlag("SimpleList"));
    EXPECT_FALSE(info.HasFlag("AutoList"));
    info.SetFlags("TreeView");
    EXPECT_FALSE(info.HasFlag("TreeView"));

    info.AddField("ID");
    info.AddField("Nome");
    EXPECT_EQ(info.FindField("nome"), info.Fields(1));
    EXPECT_EQ(info.FindField("CPF"), nullptr);
    EXPECT_THROW(info.Fields(2), EListError);
    EXPECT_EQ(info.Actions().Permission(), QStringLiteral("CLI"));
    info.Actions().SetPermission("CLIENTES_VER");
    EXPECT_EQ(info.Actions().Permission(), QStringLiteral("CLIENTES_VER"));

    TDAOField f;
    f.FieldName = "NOME";
    EXPECT_EQ(f.OriginName(), QStringLiteral("NOME"));
    f.Origin = "CLI";
    EXPECT_EQ(f.OriginName(), QStringLiteral("CLI.NOME"));
    f.Origin = "C.X";
    EXPECT_EQ(f.OriginName(), QStringLiteral("C.X"));
}

TEST(DAOInfo, WireFormRoundTrip)
{
    auto source = clientesInfo();
    const Variant wire = source->GetVarData();
    ASSERT_EQ(wire.arrayLength(), 14);
    EXPECT_EQ(wire.at(0).toInt(), 15);
    EXPECT_EQ(wire.at(1).toString(), QStringLiteral("SELECT * FROM CLIENTES\r\n"));
    EXPECT_EQ(wire.at(2).toString(), QStringLiteral("ID;NOME"));
    EXPECT_EQ(wire.at(10).toString(), QStringLiteral("ID;NOME"));
    ASSERT_EQ(wire.at(13).arrayLength(), 2);
    EXPECT_EQ(wire.at(13).at(1).arrayLength(), 11);

    TDAOInfo copy("CLI");
    copy.SetVarData(wire);
    EXPECT_TRUE(VarEquals(copy.GetVarData(), wire));
    EXPECT_EQ(copy.Keys().Values("END"), QStringLiteral("ID_CLIENTE;TIPO"));
    ASSERT_EQ(copy.FieldCount(), 2);
    const TDAOField* nome = copy.Fields(1);
    EXPECT_EQ(nome->DispLabel, QStringLiteral("Nome do cliente"));
    EXPECT_EQ(nome->DefValue, QStringLiteral("[A|B|C]"));
    EXPECT_EQ(nome->EditMask, QStringLiteral(">aaa"));
    EXPECT_TRUE(nome->ReadOnly);
    EXPECT_FALSE(nome->Required);
    EXPECT_EQ(nome->Origin, QStringLiteral("C.NOME_COMPLETO"));
    EXPECT_EQ(copy.Fields(0)->DispWidth, 8);
    // The fallbacks travelled as stored values.
    EXPECT_EQ(copy.GridFields(), QStringLiteral("ID;NOME"));

    // Rows are appended; Null changes nothing.
    copy.SetVarData(wire);
    EXPECT_EQ(copy.FieldCount(), 4);
    copy.SetVarData(Variant::null());
    EXPECT_EQ(copy.FieldCount(), 4);
    EXPECT_EQ(copy.TableName(), QStringLiteral("CLIENTES"));

    // Without field descriptions: Null at 13, and none after reading.
    TDAOInfo bare("X");
    bare.SetTableName("X");
    const Variant bareWire = bare.GetVarData();
    EXPECT_TRUE(bareWire.at(13).isNull());
    TDAOInfo bareCopy("X");
    bareCopy.SetVarData(bareWire);
    EXPECT_EQ(bareCopy.FieldCount(), 0);
    EXPECT_TRUE(VarEquals(bareCopy.GetVarData(), bareWire));

    // A short array or a short field row fails with the variant's error.
    EXPECT_THROW(TDAOInfo("Y").SetVarData(Variant::arrayOf({15, "SELECT 1"})), EVariantBadIndexError);
    Variant::Array items = wire.toArray();
    items[13] = Variant::arrayOf({Variant::arrayOf({"", "", "x"})});
    EXPECT_THROW(TDAOInfo("Y").SetVarData(Variant(items)), EVariantBadIndexError);
}

TEST(DAOInfo, AssignToCopiesStoredValuesActionsAndFields)
{
    auto source = clientesInfo();
    TDAOInfo dest("OUTRO");
    dest.AddField("EXTRA");
    source->AssignTo(dest);
    EXPECT_EQ(dest.TableCode(), QStringLiteral("OUTRO"));
    EXPECT_EQ(dest.TableName(), QStringLiteral("CLIENTES"));
    EXPECT_EQ(dest.Generator(), QStringLiteral("GEN_CLIENTES"));
    EXPECT_EQ(dest.Keys().Count(), 2);
    EXPECT_EQ(dest.FieldCount(), 3);
    EXPECT_EQ(dest.Fields(2)->DispLabel, QStringLiteral("Nome do cliente"));
    // Stored values, not the fallbacks.
    source->SetGridFields("");
    source->AssignTo(dest);
    EXPECT_EQ(dest.GridFields(), QStringLiteral("ID;NOME"));
}

TEST_F(LoggedInTest, ActionsFollowThePermissionLetters)
{
    login();
    struct Row {
        const char* code;
        const char* expected;
    };
    const Row rows[] = {
        {"CLI", "AI"},   // lower-case letters
        {"PED", "AIUD"},
        {"NADA", ""},    // a line without letters allows nothing
        {"SEMLINHA", "AIUD"}, // a table without a line is open
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        TDAOInfo info(r.code);
        EXPECT_EQ(actionsText(info.Actions()), QString::fromUtf8(r.expected));
        EXPECT_TRUE(info.Actions().IsSetted());
    }
}

TEST_F(LoggedInTest, NobodyLoggedInAllowsNothingUnlessTheHostSaysSo)
{
    TDAOInfo info("PED");
    EXPECT_EQ(actionsText(info.Actions()), QString());
    EXPECT_FALSE(info.Actions().IsSetted());
    EXPECT_EQ(TDAOInfoActions::PermissionToActions("PED"), 0);

    SetAllowWithoutLogin(true);
    EXPECT_EQ(actionsText(info.Actions()), QStringLiteral("AIUD"));
    EXPECT_FALSE(info.Actions().IsSetted()); // asked again once somebody logs in
    SetAllowWithoutLogin(false);

    // No process-wide container at all: the same.
    SetDAOContainer(nullptr);
    EXPECT_EQ(actionsText(info.Actions()), QString());

    // A failed login is nobody.
    SetDAOContainer(&container);
    EXPECT_FALSE(container.User()->Authenticate("ana", "errada"));
    EXPECT_EQ(actionsText(info.Actions()), QString());
}

TEST_F(LoggedInTest, MetadataLoadedThroughTheWireFormAsksThePermissionsAgain)
{
    login();
    auto source = clientesInfo(); // code CLI: the user may only view and insert
    const Variant wire = source->GetVarData();
    ASSERT_EQ(wire.at(0).toInt(), 15); // the array claims every action

    TDAOInfo loaded("CLI");
    loaded.SetVarData(wire);
    EXPECT_FALSE(loaded.Actions().IsSetted());
    EXPECT_EQ(actionsText(loaded.Actions()), QStringLiteral("AI"));

    // Through the container's connector as well.
    auto connector = std::make_shared<TestDAOConnector>();
    connector->Infos.insert("CLI", wire);
    container.SetConnector(connector);
    TDAOInfo* cached = container.GetInfo("cli");
    ASSERT_NE(cached, nullptr);
    EXPECT_FALSE(cached->Actions().IsIncluded(daDelete));

    // A new login works the cached actions out again.
    container.Users["ana"].permissions = QStringList{"CLI=AIUD"};
    login();
    EXPECT_TRUE(cached->Actions().IsIncluded(daDelete));
}

TEST(DAOInfoList, FindsByCodeAndTracksTheContainer)
{
    TestUserContainer container;
    TDAOInfoList& list = container.InfoList();
    TDAOInfo* info = list.Add(std::make_unique<TDAOInfo>("SysFil"));
    EXPECT_EQ(info->Container(), &container);
    EXPECT_EQ(list.Find("SYSFIL"), info);
    EXPECT_EQ(list.Find("SYSRPT"), nullptr);
    std::unique_ptr<TDAOInfo> out = list.Extract(info);
    EXPECT_EQ(out->Container(), nullptr);
    EXPECT_EQ(list.Count(), 0);
}
