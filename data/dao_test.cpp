#include "data/dao.h"
#include "data/dao_iterator.h"
#include "testsupport/data/dao_test_support.h"
#include "testsupport/data/test_dao_connector.h"
#include "data/field_classes.h"
#include "data/field_factory.h"
#include "testsupport/data/test_print.h"
#include "data/typed_fields.h"
#include "core/util/dialog_service.h"

#include <gtest/gtest.h>

#include <QObject>

#include <thread>

using namespace lorvane::core;
using namespace lorvane::core::testing;

namespace {

// Customers as a small shop keeps them: a generated integer key, a name, an
// amount and the flag of rows that belong to the system.
void fillCustomers(MemTable& T, int ARows = 3)
{
    T.Defs.Clear();
    T.Defs.Add(QStringLiteral("ID"), ftInteger);
    T.Defs.Add(QStringLiteral("NOME"), ftString, 40);
    T.Defs.Add(QStringLiteral("VALOR"), ftFloat);
    T.Defs.Add(QStringLiteral("SISTEMA"), ftString, 1);
    T.Defs.Add(QStringLiteral("NASC"), ftDate);
    const char* names[] = {"Ana", "Bruno", "Carla", "Davi", "Elisa"};
    T.Rows.clear();
    for (int i = 0; i < ARows; ++i)
        T.Rows << QList<Variant>{Variant(i + 1), Variant(QString::fromUtf8(names[i % 5])), Variant(double(10 * (i + 1))),
                                 Variant(QString::fromLatin1(i == 1 ? "S" : "N")), Variant::null()};
}

std::unique_ptr<TDAOInfo> customerInfo()
{
    auto info = std::make_unique<TDAOInfo>(QStringLiteral("CLI"));
    info->SetTableName(QStringLiteral("CLIENTES"));
    info->SetKeyField(QStringLiteral("ID"));
    info->SetNameField(QStringLiteral("NOME"));
    info->SetGenerator(QStringLiteral("GEN_CLI"));
    for (const char* name : {"ID", "NOME", "VALOR", "SISTEMA", "NASC"}) {
        TDAOField* f = info->AddField(QString::fromLatin1(name));
        f->Visible = true;
        f->Flags = QStringLiteral("UW");
        f->Origin = QStringLiteral("CLIENTES");
        f->Required = QLatin1String(name) == QLatin1String("ID");
    }
    return info;
}

class DAOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDefaultFieldClasses();
        SetAllowWithoutLogin(true);
        connector = std::make_shared<TestDAOConnector>();
        connector->Generators[QStringLiteral("GEN_CLI")] = 100;
        container = std::make_unique<TestUserContainer>();
        container->SetConnector(connector);
        container->InfoList().Add(customerInfo());
        SetDAOContainer(container.get());
        fillCustomers(table);
        DAOFormHooks() = TDAOFormHooks();
    }
    void TearDown() override
    {
        DAOFormHooks() = TDAOFormHooks();
        SetDAOContainer(nullptr);
        SetAllowWithoutLogin(false);
    }

    std::unique_ptr<TMemDAO> openCustomers()
    {
        auto dao = std::make_unique<TMemDAO>(&table);
        EXPECT_TRUE(dao->LoadInfo(QStringLiteral("CLI")));
        dao->Open();
        return dao;
    }

    std::shared_ptr<TestDAOConnector> connector;
    std::unique_ptr<TestUserContainer> container;
    MemTable table;
    TScriptedDialogService dialogs;
    ScopedDialogService scopedDialogs{&dialogs};
};

QStringList names(TDAO& D)
{
    QStringList out;
    TBookmark bm = D.BeginScan(soFromFirst);
    while (D.Scan())
        out << D.GetStr(QStringLiteral("NOME"));
    D.EndScan(bm);
    return out;
}

// -- Lifecycle ---------------------------------------------------------------------------

TEST_F(DAOTest, ADAOTakesItsContainerFromItsOwnerOrTheProcess)
{
    TMemDAO plain(&table);
    EXPECT_EQ(plain.Container(), container.get());
    TestUserContainer other;
    TMemDAO owned(&table, &other);
    EXPECT_EQ(owned.Container(), &other);
    TMemDAO* child = new TMemDAO(&table, &owned);
    EXPECT_EQ(child->Container(), &other);
}

TEST_F(DAOTest, OpeningBuildsFieldsFromTheMetadataAndFindsTheKey)
{
    auto dao = openCustomers();
    ASSERT_TRUE(dao->Active());
    EXPECT_EQ(dao->RecCount(), 3);
    ASSERT_NE(dao->KeyField(), nullptr);
    EXPECT_EQ(dao->KeyFieldName(), QStringLiteral("ID"));
    EXPECT_TRUE(dao->KeyField()->Required());
    EXPECT_TRUE(table.Statements.last().startsWith(QStringLiteral("SELECT * FROM CLIENTES")));
}

struct ActionCase {
    const char* name;
    TDAOCheckAccessMode mode;
    TDAOActions custom;
    bool pendingInsert;
    int unavailable; // -1 none, else the action made unavailable
    bool expected[4]; // insert, update, delete, view
};

TEST_F(DAOTest, IsActionEnabledFollowsModeAvailabilityAndPendingRows)
{
    const ActionCase cases[] = {
        {"grant all", camGrantAll, 0, false, -1, {true, true, true, true}},
        {"deny all", camDenyAll, 0, false, -1, {false, false, false, false}},
        {"deny all, pending insert", camDenyAll, 0, true, -1, {true, true, true, true}},
        {"custom view", camByCustom, DAOActionBit(daView), false, -1, {false, false, false, true}},
        {"custom view, pending insert", camByCustom, DAOActionBit(daView), true, -1, {true, true, true, true}},
        {"custom insert+update", camByCustom, DAOActionBit(daInsert) | DAOActionBit(daUpdate), false, -1,
         {true, true, false, false}},
        {"grant all, delete unavailable", camGrantAll, 0, false, daDelete, {true, true, false, true}},
        {"pending insert, delete unavailable", camGrantAll, 0, true, daDelete, {true, true, false, true}},
        {"by master without master", camByMaster, 0, false, -1, {false, false, false, false}},
        {"by info without login rules", camByInfo, 0, false, -1, {true, true, true, true}},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto dao = openCustomers();
        dao->SetAutoCommitUpdates(false);
        if (c.pendingInsert) {
            dao->DS_Append();
            dao->SetStr(QStringLiteral("NOME"), QStringLiteral("Nova"));
            dao->DS_Post();
        }
        if (c.mode == camByCustom)
            dao->SetCustomActions(c.custom);
        else
            dao->SetCheckAccessMode(c.mode);
        if (c.unavailable >= 0)
            dao->SetAvailableAction(TDAOAction(c.unavailable), false);
        EXPECT_EQ(dao->CanInsert(), c.expected[0]);
        EXPECT_EQ(dao->CanEdit(), c.expected[1]);
        EXPECT_EQ(dao->CanDelete(), c.expected[2]);
        EXPECT_EQ(dao->CanView(), c.expected[3]);
    }
}

TEST_F(DAOTest, ByMasterFollowsTheMastersInsertRightOnAPendingRow)
{
    auto master = openCustomers();
    auto detail = openCustomers();
    detail->SetMaster(master.get());
    detail->Open();
    detail->SetCheckAccessMode(camByMaster);
    master->SetCustomActions(DAOActionBit(daInsert));
    EXPECT_FALSE(detail->CanEdit()) << "master row is stored: its update right counts";
    master->DS_Append();
    EXPECT_TRUE(detail->CanEdit()) << "master row is being inserted: its insert right counts";
}

TEST_F(DAOTest, AnUnavailableActionAbortsTheDatasetOperationSilently)
{
    auto dao = openCustomers();
    dao->SetAvailableAction(daDelete, false);
    EXPECT_THROW(dao->DS_Delete(), EAbort);
    EXPECT_EQ(dao->RecCount(), 3);
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

TEST_F(DAOTest, EveryEditingPathChecksItsPermission)
{
    auto dao = openCustomers();
    dao->SetCustomActions(DAOActionBit(daView));
    const QString refused = QStringLiteral("Você não possui permissão para executar esta ação.");
    EXPECT_THROW(dao->Insert(), EAbort);
    EXPECT_THROW(dao->Edit(), EAbort);
    EXPECT_THROW(dao->Delete(false), EAbort);
    EXPECT_THROW(dao->Duplicate(false), EAbort);
    ASSERT_EQ(dialogs.Requests().size(), 4);
    for (const DialogRequest& r : dialogs.Requests())
        EXPECT_EQ(r.message.text, refused);
    EXPECT_EQ(dao->State(), dsBrowse);
    EXPECT_EQ(dao->RecCount(), 3);
}

TEST_F(DAOTest, SystemRowsRefuseChangesButNotInsertion)
{
    auto dao = openCustomers();
    dao->SetCheckAccessMode(camGrantAll);
    dao->SetSystemFlagField(QStringLiteral("SISTEMA"));
    dao->SetAllowedSystemActions(DAOActionBit(daView));
    ASSERT_TRUE(dao->FindKey(2)); // "Bruno" is a system row
    EXPECT_THROW(dao->CheckAction(daUpdate), EAbort);
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].message.text,
              QStringLiteral("Este registro não pode ser alterado, pois pertence às informações internas do sistema."));
    EXPECT_NO_THROW(dao->CheckAction(daInsert));
}

TEST_F(DAOTest, DeleteAsksWithTheRowsNameAndNoKeepsTheRow)
{
    auto dao = openCustomers();
    dao->SetCheckAccessMode(camGrantAll);
    dialogs.Answer(IDNO);
    EXPECT_FALSE(dao->Delete(true));
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].message.text, QStringLiteral("Confirma exclusão do registro: \"1, Ana\"?"));
    EXPECT_EQ(dialogs.Requests()[0].message.defaultButton(), IDNO);
    EXPECT_EQ(dao->RecCount(), 3);
    dialogs.Answer(IDYES);
    EXPECT_TRUE(dao->Delete(true));
    EXPECT_EQ(table.Rows.size(), 2) << "an auto-committing DAO applies the delete at once";

    TMemDAO empty(&table);
    empty.LoadInfo(QStringLiteral("CLI"));
    empty.OpenEmpty();
    dialogs.ClearRequests();
    EXPECT_FALSE(empty.Delete(true));
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

// -- Keys, OpenEmpty, cached updates ---------------------------------------------------

TEST_F(DAOTest, ARequiredEmptyKeyComesFromTheGeneratorAndIsNeverGivenBack)
{
    auto dao = openCustomers();
    dao->DS_Append();
    dao->SetStr(QStringLiteral("NOME"), QStringLiteral("Fábio"));
    dao->DS_Post();
    EXPECT_EQ(dao->GetInt(QStringLiteral("ID")), 101);
    EXPECT_EQ(connector->Generators[QStringLiteral("GEN_CLI")], 101);

    dao->DS_Append();
    EXPECT_EQ(dao->CalcKeyFieldValue().toInt(), 102);
    dao->UndoKeyFieldValue();
    EXPECT_TRUE(dao->KeyField()->IsNull());
    EXPECT_EQ(connector->Generators[QStringLiteral("GEN_CLI")], 102) << "the generator is never stepped back";
    dao->SetStr(QStringLiteral("NOME"), QStringLiteral("Gil"));
    dao->DS_Post();
    EXPECT_EQ(dao->GetInt(QStringLiteral("ID")), 103) << "a gap, never a key handed out twice";
}

TEST_F(DAOTest, ARequiredFieldLeftEmptyStopsThePostWithItsNames)
{
    container->InfoList().Find(QStringLiteral("CLI"))->FindField(QStringLiteral("NOME"))->Required = true;
    auto dao = openCustomers();
    dao->DS_Append();
    try {
        dao->DS_Post();
        FAIL() << "posted an empty required field";
    } catch (const TDAOError& E) {
        EXPECT_EQ(E.message(), QStringLiteral("Perdão, o campo NOME (CLIENTES.NOME) deve ser preenchido."));
    }
    EXPECT_EQ(dao->State(), dsInsert);
}

TEST_F(DAOTest, OpenEmptyThenPostThenReconnectReturnsToTheNewRowWithoutTheLimit)
{
    TMemDAO dao(&table);
    dao.LoadInfo(QStringLiteral("CLI"));
    dao.OpenEmpty(true);
    EXPECT_TRUE(dao.Active());
    EXPECT_TRUE(table.Statements.last().contains(QStringLiteral("FIRST 0")));
    dao.SetStr(QStringLiteral("NOME"), QStringLiteral("Nina"));
    dao.Post();
    EXPECT_EQ(table.Rows.size(), 4);
    dao.Reconnect(true);
    EXPECT_TRUE(dao.Active());
    EXPECT_FALSE(table.Statements.last().contains(QStringLiteral("FIRST")));
    EXPECT_EQ(dao.CurrentKey().toInt(), 101);
    EXPECT_EQ(dao.GetStr(QStringLiteral("NOME")), QStringLiteral("Nina"));
}

TEST_F(DAOTest, CachedUpdatesWaitUntilTheCacheIsFull)
{
    auto dao = openCustomers();
    dao->SetAutoCommitUpdates(false);
    dao->SetUpdateCacheSize(5);
    for (int i = 0; i < 3; ++i)
        dao->AppendRecord(QStringLiteral("NOME"), QStringLiteral("N%1").arg(i));
    dao->CommitUpdates();
    EXPECT_EQ(table.ApplyCalls, 0);
    EXPECT_EQ(dao->DS_GetUpdateCount(), 3);
    EXPECT_EQ(table.Rows.size(), 3);
    for (int i = 3; i < 5; ++i)
        dao->AppendRecord(QStringLiteral("NOME"), QStringLiteral("N%1").arg(i));
    dao->CommitUpdates();
    EXPECT_EQ(table.ApplyCalls, 1);
    EXPECT_EQ(dao->DS_GetUpdateCount(), 0);
    EXPECT_EQ(table.Rows.size(), 8);
}

// -- Resolver, master/detail ---------------------------------------------------------

TEST_F(DAOTest, EditsGoThroughTheResolverUntilItIsDestroyed)
{
    auto dao = openCustomers();
    dao->SetCheckAccessMode(camGrantAll);
    auto* resolver = new TMemDAO(&table);
    resolver->LoadInfo(QStringLiteral("CLI"));
    resolver->SetCheckAccessMode(camGrantAll);
    dao->SetResolver(resolver);
    ASSERT_TRUE(dao->FindKey(3));
    dao->Edit();
    EXPECT_EQ(resolver->State(), dsEdit);
    EXPECT_EQ(resolver->CurrentKey().toInt(), 3);
    EXPECT_EQ(dao->State(), dsEdit) << "the DAO reports its resolver's editing";
    resolver->Cancel();

    resolver->SetCheckAccessMode(camDenyAll);
    EXPECT_THROW(dao->Edit(), EAbort) << "edits through a resolver are checked too";

    delete resolver;
    EXPECT_EQ(dao->Resolver(), nullptr);
    dao->Edit();
    EXPECT_EQ(dao->GetDataSet()->State(), dsEdit);
}

// A DAO a master makes for itself: the customers' table again, as a detail
// of a master customer (enough to follow keys and parameters).
namespace {
MemTable* gChildTable = nullptr;

class ClientChild : public TMemDAO {
public:
    explicit ClientChild(QObject* AOwner) : TMemDAO(gChildTable, AOwner) { LoadInfo(QStringLiteral("CLI")); }
};
} // namespace

TEST_F(DAOTest, ASynchronizedChildFollowsTheMastersKey)
{
    gChildTable = &table;
    auto master = openCustomers();
    master->DS_Locate(QStringLiteral("ID"), 2);
    ClientChild* child = nullptr;
    master->CreateSynchronizedChild(child, QStringLiteral("ID"), QStringLiteral("ID"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent(), master.get());
    EXPECT_EQ(child->RecCount(), 1);
    EXPECT_EQ(child->GetStr(QStringLiteral("NOME")), QStringLiteral("Bruno"));

    ClientChild* const first = child;
    master->DS_Locate(QStringLiteral("ID"), 3);
    master->CreateSynchronizedChild(child, QStringLiteral("ID"), QStringLiteral("ID"));
    EXPECT_EQ(child, first);
    EXPECT_EQ(child->GetStr(QStringLiteral("NOME")), QStringLiteral("Carla"));
    EXPECT_EQ(child->SQL().DefaultText().count(QStringLiteral(":ID")), 1) << "the condition is added once";

    const int opens = child->OpenCount;
    master->CreateSynchronizedChild(child, QStringLiteral("ID"), QStringLiteral("ID"));
    EXPECT_EQ(child->OpenCount, opens) << "the same key reopens nothing";
    child->SetClassState(dcsDataExpired, true);
    master->CreateSynchronizedChild(child, QStringLiteral("ID"), QStringLiteral("ID"));
    EXPECT_EQ(child->OpenCount, opens + 1) << "expired data is read again";
    EXPECT_FALSE(child->GetClassState(dcsDataExpired));

    ClientChild* byKey = nullptr;
    master->CreateSynchronizedChild(byKey, Variant(1));
    EXPECT_EQ(byKey->GetStr(QStringLiteral("NOME")), QStringLiteral("Ana"));
    ClientChild* byField = nullptr;
    master->CreateSynchronizedChild(byField, master->KeyField());
    EXPECT_EQ(byField->CurrentKey().toInt(), 3);
    gChildTable = nullptr;
}

TEST_F(DAOTest, SynchFieldsCopyOnChangeAndOnPost)
{
    auto dao = openCustomers();
    dao->SetSynchFields({QStringLiteral("NOME=SISTEMA")});
    dao->DS_Edit();
    dao->SetStr(QStringLiteral("NOME"), QStringLiteral("X"));
    EXPECT_EQ(dao->GetStr(QStringLiteral("SISTEMA")), QStringLiteral("X"));
    dao->DS_Post();
    EXPECT_EQ(dao->GetStr(QStringLiteral("SISTEMA")), QStringLiteral("X"));
}

TEST_F(DAOTest, AMasterWithNoDetailsOptionIsRefused)
{
    auto master = openCustomers();
    auto detail = openCustomers();
    master->SetOptions(1u << doNoDetails);
    detail->SetMaster(master.get());
    EXPECT_EQ(detail->Master(), nullptr);
    master->SetOptions(0);
    detail->SetMaster(master.get());
    EXPECT_EQ(detail->Master(), master.get());
    EXPECT_EQ(master->DetailCount(), 1);
    EXPECT_FALSE(detail->AutoCommitUpdates());
    master.reset();
    EXPECT_EQ(detail->Master(), nullptr);
}

// -- SQL, macros, parameters -------------------------------------------------------------

TEST_F(DAOTest, ValueMacrosExpandToTheirValuesAndDatesAsFirebirdLiterals)
{
    container->User()->SetID(7);
    container->User()->SetData(Q_INT64_C(9000000000));
    container->User()->SetName(QStringLiteral("D'Ávila"));
    container->SetConst(QStringLiteral("EMPRESA"), 3);
    container->SetOnGetTimeStamp([](QObject*, TDateTime& R) { R = EncodeDateTime(2023, 1, 12, 8, 30, 0, 0); });
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT * FROM T WHERE USUARIO = [@user_id]", "SELECT * FROM T WHERE USUARIO = 7"},
        {"SELECT * FROM T WHERE D = [@user_data]", "SELECT * FROM T WHERE D = 9000000000"},
        {"SELECT * FROM T WHERE N = '[@user_name]'", "SELECT * FROM T WHERE N = 'D''Ávila'"},
        {"SELECT * FROM T WHERE X = 1[@nobody]", "SELECT * FROM T WHERE X = 1"},
        {"SELECT * FROM T WHERE E = [@__EMPRESA]", "SELECT * FROM T WHERE E = 3"},
        {"SELECT * FROM T WHERE E = 0[@__SEM_VALOR]", "SELECT * FROM T WHERE E = 0"},
        {"SELECT * FROM T WHERE DT < '[@now]'", "SELECT * FROM T WHERE DT < '12.01.2023 08:30:00'"},
        {"SELECT * FROM T WHERE U = [@USER_ID]", "SELECT * FROM T WHERE U ="},
    };
    TMemDAO dao(&table);
    for (const Case& c : cases) {
        dao.SQL().SetText(QString::fromUtf8(c.sql));
        EXPECT_EQ(dao.GetSQLCommand().trimmed(), QString::fromUtf8(c.expected)) << c.sql;
    }
}

TEST_F(DAOTest, DefaultValuesTakeMacrosOrDequotedText)
{
    container->SetOnGetTimeStamp([](QObject*, TDateTime& R) { R = EncodeDateTime(2023, 1, 12, 0, 0, 0, 0); });
    TDAOInfo* info = container->InfoList().Find(QStringLiteral("CLI"));
    info->FindField(QStringLiteral("NASC"))->DefValue = QStringLiteral("now");
    info->FindField(QStringLiteral("SISTEMA"))->DefValue = QStringLiteral("'N'");
    auto dao = openCustomers();
    dao->DS_Append();
    EXPECT_EQ(dao->GetDat(QStringLiteral("NASC")), EncodeDateTime(2023, 1, 12, 0, 0, 0, 0));
    EXPECT_EQ(dao->GetStr(QStringLiteral("SISTEMA")), QStringLiteral("N"));
}

TEST_F(DAOTest, FieldMacrosNameFieldsAndLists)
{
    auto dao = openCustomers();
    EXPECT_EQ(dao->FormatText(QStringLiteral("<$ID> - <$NOME;SISTEMA>")), QStringLiteral("1 - Ana, N"));
    EXPECT_THROW(dao->FormatText(QStringLiteral("<$NAO_EXISTE>")), EDatabaseError);
    EXPECT_EQ(dao->FormatRecs(QStringLiteral("<$NOME>"), QStringLiteral("|")), QStringLiteral("Ana|Bruno|Carla"));
}

TEST_F(DAOTest, FindKeyOrNameNeverLetsTypedTextChangeTheStatement)
{
    const QString longName = QString(60, QLatin1Char('x')) + QLatin1Char('\'');
    struct Case {
        QString text;
        QString where;
    } cases[] = {
        {QStringLiteral("5"), QStringLiteral("(ID = 5) OR (UPPER(NOME) CONTAINING UPPER('5'))")},
        {QStringLiteral("-5"), QStringLiteral("(ID = -5) OR (UPPER(NOME) CONTAINING UPPER('-5'))")},
        {QStringLiteral("--5"), QStringLiteral("(UPPER(NOME) CONTAINING UPPER('--5'))")},
        {QStringLiteral("'"), QStringLiteral("(UPPER(NOME) CONTAINING UPPER(''''))")},
        {QStringLiteral("ana"), QStringLiteral("(UPPER(NOME) CONTAINING UPPER('ana'))")},
        {QStringLiteral("99999999999999999999"),
         QStringLiteral("(UPPER(NOME) CONTAINING UPPER('99999999999999999999'))")},
        {QStringLiteral("1 OR 1=1"), QStringLiteral("(UPPER(NOME) CONTAINING UPPER('1 OR 1=1'))")},
        {longName, QStringLiteral("(UPPER(NOME) CONTAINING UPPER('%1'''))").arg(QString(60, QLatin1Char('x')))},
    };
    auto dao = openCustomers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        dao->FindKeyOrName(c.text);
        const QString stmt = table.Statements.last();
        EXPECT_TRUE(stmt.contains(QStringLiteral("WHERE ") + c.where) || stmt.contains(QStringLiteral("WHERE (") + c.where + QLatin1Char(')')))
            << stmt.toStdString();
        EXPECT_EQ(stmt.count(QStringLiteral("--")), c.text.count(QStringLiteral("--")));
    }
}

TEST_F(DAOTest, FindKeyOrNameCutsATextKeyToTheFieldSizeBeforeQuoting)
{
    MemTable units;
    units.Defs.Add(QStringLiteral("SIGLA"), ftString, 4);
    units.Defs.Add(QStringLiteral("DESCRICAO"), ftString, 30);
    units.Rows << QList<Variant>{QStringLiteral("UN"), QStringLiteral("Unidade")};
    auto info = std::make_unique<TDAOInfo>(QStringLiteral("UND"));
    info->SetTableName(QStringLiteral("UNIDADES"));
    info->SetKeyField(QStringLiteral("SIGLA"));
    info->SetNameField(QStringLiteral("DESCRICAO"));
    container->InfoList().Add(std::move(info));
    TMemDAO dao(&units);
    dao.LoadInfo(QStringLiteral("UND"));
    dao.Open();
    struct Case {
        QString text;
        QString key;
    } cases[] = {
        {QStringLiteral("UN"), QStringLiteral("(UPPER(SIGLA) = UPPER('UN'))")},
        {QStringLiteral("CAIXA"), QStringLiteral("(UPPER(SIGLA) = UPPER('CAIX'))")},
        {QStringLiteral("ABC'"), QStringLiteral("(UPPER(SIGLA) = UPPER('ABC'''))")},
        {QStringLiteral("ABCD'"), QStringLiteral("(UPPER(SIGLA) = UPPER('ABCD'))")},
    };
    for (const Case& c : cases) {
        dao.FindKeyOrName(c.text);
        EXPECT_TRUE(units.Statements.last().contains(c.key)) << units.Statements.last().toStdString();
    }
}

TEST_F(DAOTest, ChangeParamsCountsOnlyRealChangesAndEqualValuesDoNotReopen)
{
    auto dao = std::make_unique<TMemDAO>(&table);
    dao->LoadInfo(QStringLiteral("CLI"));
    dao->SQL().SetText(QStringLiteral("SELECT * FROM CLIENTES WHERE ID = :ID AND NOME = :NOME AND VALOR = :A"));
    dao->Open();
    EXPECT_TRUE(dao->ChangeParams(QStringLiteral("ID;NOME"), Variant::arrayOf({2, QStringLiteral("Bruno")})));
    EXPECT_EQ(dao->GetParams(QStringLiteral("ID"))->Value().toInt(), 2);
    EXPECT_EQ(dao->GetParams(QStringLiteral("NOME"))->Value().toString(), QStringLiteral("Bruno"));
    EXPECT_FALSE(dao->ChangeParams(QStringLiteral("ID;NOME"), Variant::arrayOf({2, QStringLiteral("Bruno")})));
    EXPECT_TRUE(dao->ChangeParams(QStringLiteral("NOME;A"), QStringLiteral("x")));
    EXPECT_EQ(dao->GetParams(QStringLiteral("A"))->Value().toString(), QStringLiteral("x")) << "last one-letter name";
    EXPECT_THROW(dao->ChangeParams(QStringLiteral("ID;NOME;A"), Variant::arrayOf({1, QStringLiteral("y")})),
                 EVariantBadIndexError);

    const int opens = dao->OpenCount;
    ASSERT_TRUE(dao->Active());
    dao->RefreshParam(QStringLiteral("ID"), 3);
    EXPECT_EQ(dao->OpenCount, opens + 1);
    dao->RefreshParam(QStringLiteral("ID"), 3);
    EXPECT_EQ(dao->OpenCount, opens + 1) << "equal value: no reopen";
}

TEST_F(DAOTest, FindDecidesByTheNumberOfRows)
{
    int listCalls = 0;
    DAOFormHooks().ShowListForm = [&](TDAO*, bool AReturnSelected) {
        ++listCalls;
        EXPECT_TRUE(AReturnSelected);
        return true;
    };
    for (int rows : {0, 1, 3}) {
        SCOPED_TRACE(rows);
        fillCustomers(table, rows);
        listCalls = 0;
        TMemDAO dao(&table);
        dao.LoadInfo(QStringLiteral("CLI"));
        EXPECT_EQ(dao.Find(), rows > 0);
        EXPECT_EQ(listCalls, rows == 3 ? 1 : 0);
    }
    DAOFormHooks().ShowListForm = nullptr;
    TMemDAO dao(&table);
    dao.LoadInfo(QStringLiteral("CLI"));
    EXPECT_FALSE(dao.Find()) << "three rows and no list form: nothing chosen";
}

TEST_F(DAOTest, SearchInKeyReusesTheCurrentRowAndSortByBuildsTheOrder)
{
    auto dao = openCustomers();
    ASSERT_TRUE(dao->SearchInKey(2));
    const int statements = int(table.Statements.size());
    EXPECT_TRUE(dao->SearchInKey(2));
    EXPECT_EQ(table.Statements.size(), statements) << "the current key needs no query";
    EXPECT_FALSE(dao->FindKey(42));

    dao->Reset();
    dao->SortBy(QStringLiteral("NOME;VALOR"), false);
    EXPECT_TRUE(table.Statements.last().contains(QStringLiteral("ORDER BY NOME DESC, VALOR DESC")));
}

TEST_F(DAOTest, SetFilterRecKeepsTheCurrentRow)
{
    auto dao = openCustomers();
    dao->FindKey(3);
    dao->Reset();
    dao->DS_Locate(QStringLiteral("ID"), 3);
    const TFilterRec before = dao->SetFilterRec(QStringLiteral("ID > 1"));
    EXPECT_FALSE(before.Filtered);
    EXPECT_EQ(dao->RecCount(), 2);
    EXPECT_EQ(dao->CurrentKey().toInt(), 3);
    const TFilterRec previous = dao->SetFilterRec(QString());
    EXPECT_EQ(previous.Filter, QStringLiteral("ID > 1"));
    EXPECT_TRUE(previous.Filtered);
    EXPECT_EQ(dao->RecCount(), 3);
    EXPECT_EQ(dao->CurrentKey().toInt(), 3);
}

// -- Values -----------------------------------------------------------------------------------

TEST_F(DAOTest, TypedAccessorsReadAndWriteByNameOrPosition)
{
    auto dao = openCustomers();
    dao->DS_Edit();
    struct Case {
        const char* what;
        std::function<void()> write;
        std::function<bool()> check;
    } cases[] = {
        {"Str by position", [&] { dao->SetStr(1, QStringLiteral("Zé")); },
         [&] { return dao->GetStr(QStringLiteral("NOME")) == QStringLiteral("Zé"); }},
        {"Int", [&] { dao->SetInt(QStringLiteral("ID"), 9); }, [&] { return dao->GetBig(0) == 9; }},
        {"Flt", [&] { dao->SetFlt(QStringLiteral("VALOR"), 2.5); }, [&] { return dao->GetCur(2) == Currency::fromDouble(2.5); }},
        {"Boo true on text", [&] { dao->SetBoo(QStringLiteral("SISTEMA"), true); },
         [&] { return dao->GetStr(QStringLiteral("SISTEMA")) == QStringLiteral("S") && dao->GetBoo(3); }},
        {"Boo lower s", [&] { dao->SetStr(QStringLiteral("SISTEMA"), QStringLiteral("s")); },
         [&] { return dao->GetBoo(QStringLiteral("SISTEMA")); }},
        {"Boo N", [&] { dao->SetStr(QStringLiteral("SISTEMA"), QStringLiteral("N")); },
         [&] { return !dao->GetBoo(QStringLiteral("SISTEMA")); }},
        {"Boo empty", [&] { dao->SetVal(QStringLiteral("SISTEMA"), Variant::null()); },
         [&] { return !dao->GetBoo(QStringLiteral("SISTEMA")) && dao->GetChr(QStringLiteral("SISTEMA")) == QChar(0); }},
        {"Chr", [&] { dao->SetChr(QStringLiteral("SISTEMA"), QLatin1Char('K')); },
         [&] { return dao->GetStr(QStringLiteral("SISTEMA")) == QStringLiteral("K"); }},
        {"B64", [&] { dao->SetB64(QStringLiteral("NOME"), QStringLiteral("QW5h")); },
         [&] { return dao->GetStr(QStringLiteral("NOME")) == QStringLiteral("Ana") && dao->GetB64(1) == QStringLiteral("QW5h"); }},
        {"Txt list skips empty", [&] { dao->SetVal(QStringLiteral("SISTEMA"), Variant::null()); },
         [&] { return dao->GetTxt(QStringLiteral("SISTEMA;NOME")) == QStringLiteral("Ana"); }},
        {"Dat", [&] { dao->SetDat(QStringLiteral("NASC"), EncodeDate(2000, 2, 29)); },
         [&] { return dao->GetDat(4) == EncodeDate(2000, 2, 29); }},
    };
    for (const Case& c : cases) {
        c.write();
        EXPECT_TRUE(c.check()) << c.what;
    }
    try {
        dao->GetStr(QStringLiteral("NAO_EXISTE"));
        FAIL();
    } catch (const EDatabaseError& E) {
        EXPECT_EQ(E.message(), QStringLiteral("Field 'NAO_EXISTE' not found"));
    }
    EXPECT_EQ(dao->GetFields(QStringLiteral("NAO_EXISTE")), nullptr);
    EXPECT_TRUE(dao->IsNull(QStringLiteral("SISTEMA;NOME")));
}

TEST_F(DAOTest, SetFieldValuesSpreadsArraysAndHonoursOptions)
{
    struct Case {
        const char* fields;
        Variant values;
        TSetFieldOptions options;
        const char* expected; // NOME|SISTEMA|VALOR after the call on row "Ana", N, 10
    } cases[] = {
        {"NOME", QStringLiteral("Zé"), 0, "Zé|N|10"},
        {"NOME", Variant::arrayOf({QStringLiteral("Zé"), QStringLiteral("x")}), 0, "Zé|N|10"},
        {"NOME;SISTEMA;VALOR", Variant::arrayOf({QStringLiteral("Zé"), 5}), 0, "Zé|5|5"},
        {"NOME;SISTEMA", QStringLiteral("Q"), 0, "Q|Q|10"},
        {"NOME;SISTEMA", Variant::arrayOf({QStringLiteral("Zé"), QStringLiteral("Y")}), sfOnlyNullsBit, "Ana|N|10"},
        {"SISTEMA", QStringLiteral("db$NOME"), 0, "Ana|Ana|10"},
        {"", QStringLiteral("x"), 0, "Ana|N|10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        table.Defs[3].SetSize(5);
        auto dao = openCustomers();
        dao->DS_Edit();
        dao->SetFieldValues(QString::fromLatin1(c.fields), c.values, c.options);
        // Read in place: a scan would post the pending edit.
        EXPECT_EQ(dao->GetStr(QStringLiteral("NOME")) + QLatin1Char('|') + dao->GetStr(QStringLiteral("SISTEMA"))
                      + QLatin1Char('|') + dao->GetStr(QStringLiteral("VALOR")),
                  QString::fromUtf8(c.expected));
        dao->DS_Cancel();
    }
}

TEST_F(DAOTest, AppendRecordTakesOneRowOrAnArrayOfRowsAndListsSortUnique)
{
    auto dao = openCustomers();
    dao->AppendRecord(QStringLiteral("NOME;VALOR"),
                      Variant::arrayOf({Variant::arrayOf({QStringLiteral("Ana"), 1}), Variant::arrayOf({QStringLiteral("Ana"), 1})}));
    dao->AppendRecord(QStringLiteral("NOME;VALOR"), Variant::arrayOf({QStringLiteral("Zoe"), 2}));
    EXPECT_EQ(dao->RecCount(), 6);
    EXPECT_EQ(dao->GetList(QStringLiteral("NOME;VALOR"), QStringLiteral(","), true),
              QStringLiteral("Ana|1,Ana|10,Bruno|20,Carla|30,Zoe|2"));
    EXPECT_EQ(dao->GetInt(QStringLiteral("ID")), 103);
    TMemDAO copy(&table);
    copy.LoadInfo(QStringLiteral("CLI"));
    copy.OpenEmpty(true);
    EXPECT_EQ(copy.CloneFields(dao.get(), QStringLiteral("NOME;VALOR")).at(0).toString(), QStringLiteral("Zoe"));
    EXPECT_EQ(copy.GetFlt(QStringLiteral("VALOR")), 2.0);
}

// -- Iterators --------------------------------------------------------------------------------

TEST_F(DAOTest, IteratorOptionsChooseTheRows)
{
    struct Case {
        const char* name;
        bool marks; // rows 1 and 3 marked
        TDAOIteratorOptions options;
        QList<int> visited; // keys
        bool marksAfter;
    } cases[] = {
        {"all rows", false, 0, {1, 2, 3}, false},
        {"all rows despite marks", true, 0, {1, 2, 3}, true},
        {"only marks, none marked", false, ioOnlyMarksBit, {}, false},
        {"only marks", true, ioOnlyMarksBit, {1, 3}, true},
        {"current or marks, none marked", false, ioCurrOrMarksBit, {2}, false},
        {"current or marks, marked", true, ioCurrOrMarksBit, {1, 3}, true},
        {"marks cleared", true, ioOnlyMarksBit | ioClearMarksBit, {1, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dao = openCustomers();
        if (c.marks) {
            dao->DS_Locate(QStringLiteral("ID"), 1);
            dao->Bookmarks().SetCurrentRowSelected(true);
            dao->DS_Locate(QStringLiteral("ID"), 3);
            dao->Bookmarks().SetCurrentRowSelected(true);
        }
        dao->DS_Locate(QStringLiteral("ID"), 2);
        QList<int> visited;
        QList<int> ordinals;
        dao->Iterate(
            [&](int AIndex) {
                visited << dao->GetInt(QStringLiteral("ID"));
                ordinals << AIndex;
            },
            c.options);
        EXPECT_EQ(visited, c.visited);
        for (int i = 0; i < ordinals.size(); ++i)
            EXPECT_EQ(ordinals[i], i);
        EXPECT_EQ(dao->Bookmarks().Count() > 0, c.marksAfter);
        EXPECT_EQ(dao->CurrentKey().toInt(), 2) << "the scan returns to the starting row";
        EXPECT_FALSE(dao->GetDataSet()->ControlsDisabled());
    }
}

// Deletes the rows whose ordinal the predicate accepts and notes every
// ordinal it was offered.
class PickDeleter : public TDeleteRecordIterator {
public:
    PickDeleter(TDAO* ADAO, std::function<bool(int)> AAccept) : TDeleteRecordIterator(ADAO), fAccept(std::move(AAccept)) {}
    bool AcceptRecord(int AIndex) override
    {
        Offered << AIndex;
        return fAccept(AIndex);
    }
    QList<int> Offered;

private:
    std::function<bool(int)> fAccept;
};

TEST_F(DAOTest, DeleteIteratorVisitsEveryRowOnce)
{
    fillCustomers(table, 5);
    auto dao = openCustomers();
    dao->DeleteAll(nullptr, 0);
    EXPECT_EQ(dao->RecCount(), 0);
    EXPECT_TRUE(table.Rows.isEmpty());

    // Deleting the last row leaves the cursor on the row before it, which was
    // already offered: the iteration must end there.
    const struct {
        std::function<bool(int)> accept;
        QStringList kept;
    } cases[] = {
        {[](int I) { return I < 2; }, {QStringLiteral("Carla"), QStringLiteral("Davi"), QStringLiteral("Elisa")}},
        {[](int I) { return I >= 3; }, {QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("Carla")}},
        {[](int I) { return I == 4; },
         {QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("Carla"), QStringLiteral("Davi")}},
        {[](int I) { return I % 2 == 1; }, {QStringLiteral("Ana"), QStringLiteral("Carla"), QStringLiteral("Elisa")}},
    };
    for (const auto& c : cases) {
        fillCustomers(table, 5);
        dao->Reset();
        PickDeleter picker(dao.get(), c.accept);
        dao->DeleteAll(&picker, 0);
        EXPECT_EQ(names(*dao), c.kept);
        EXPECT_EQ(picker.Offered, (QList<int>{0, 1, 2, 3, 4})) << "each row is offered once";
    }
}

TEST_F(DAOTest, ReadOnlyFieldsAreNotCopied)
{
    auto dao = openCustomers();
    EXPECT_EQ(dao->GetClonableFields(), QStringLiteral("ID;NOME;VALOR;SISTEMA;NASC;"));
    // A value the database computes: a copy cannot write it.
    dao->GetDataSet()->FieldByName(QStringLiteral("VALOR"))->SetReadOnly(true);
    EXPECT_EQ(dao->GetClonableFields(), QStringLiteral("ID;NOME;SISTEMA;NASC;"));
}

TEST_F(DAOTest, TheProcessLockIsOneReentrantLock)
{
    TDAO::DataSectionLock();
    // Host code may take the lock through either door: it is the same lock.
    bool otherThreadGotIt = true;
    std::thread other([&] {
        otherThreadGotIt = DataAccessLock().tryLock();
        if (otherThreadGotIt)
            DataAccessLock().unlock();
    });
    other.join();
    if (otherThreadGotIt)
        TDAO::DataSectionUnlock();
    ASSERT_FALSE(otherThreadGotIt) << "two locks where there should be one";
    // The holder takes it again (a nested call that locks too) without
    // waiting for itself.
    TDAO::DataSectionLock();
    ASSERT_TRUE(DataAccessLock().tryLock());
    DataAccessLock().unlock();
    TDAO::DataSectionUnlock();
    TDAO::DataSectionUnlock();
    std::thread after([&] {
        otherThreadGotIt = DataAccessLock().tryLock();
        if (otherThreadGotIt)
            DataAccessLock().unlock();
    });
    after.join();
    EXPECT_TRUE(otherThreadGotIt) << "released as often as taken";
}

TEST_F(DAOTest, SumsAndUpdateRows)
{
    auto dao = openCustomers();
    EXPECT_EQ(dao->SumRecords({QStringLiteral("ID")}).toInt(), 6);
    const Variant both = dao->SumRecords({QStringLiteral("ID"), QStringLiteral("VALOR")});
    ASSERT_EQ(both.arrayLength(), 2);
    EXPECT_DOUBLE_EQ(both.at(1).toDouble(), 60.0);
    dao->UpdateRows(QStringLiteral("SISTEMA"), QStringLiteral("X"), [](int AIndex) { return AIndex != 1; });
    EXPECT_EQ(dao->GetList(QStringLiteral("SISTEMA"), QStringLiteral(","), false), QStringLiteral("X,S,X"));
    int n = 0;
    const Variant odd = dao->GetRecs(QStringLiteral("ID"), groGetAllBit, [](TDAO*, int I) { return I % 2 == 1; }, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(odd.at(0).toInt(), 2);
}

TEST_F(DAOTest, ExecuteIteratorExRunsInOneTransaction)
{
    auto dao = openCustomers();
    dao->SetCheckAccessMode(camGrantAll);
    TDAOIterator rename(dao.get());
    rename.SetIterateProc([&](int) { dao->EditRecord(QStringLiteral("SISTEMA"), Variant(QStringLiteral("T"))); });
    dao->ExecuteIteratorEx(rename, 0);
    EXPECT_EQ(connector->Transactions, QStringLiteral("SC"));
    EXPECT_EQ(connector->TransactionDepth, 0);
    for (const auto& row : table.Rows)
        EXPECT_EQ(row[3].toString(), QStringLiteral("T")) << "every change reached the table";

    // A failure half-way rolls back and reaches the caller.
    connector->Transactions.clear();
    TDAOIterator failing(dao.get());
    failing.SetIterateProc([](int AIndex) {
        if (AIndex == 1)
            throw TDAOError(QStringLiteral("falhou"));
    });
    EXPECT_THROW(dao->ExecuteIteratorEx(failing, 0), TDAOError);
    EXPECT_EQ(connector->Transactions, QStringLiteral("SR"));
    EXPECT_EQ(connector->TransactionDepth, 0);
    EXPECT_FALSE(dao->GetDataSet()->ControlsDisabled());

    // Without a connector there is no transaction to run in.
    container->SetConnector(nullptr);
    EXPECT_THROW(dao->ExecuteIteratorEx(rename, 0), TDAOError);
}

// -- Sub-class form ---------------------------------------------------------------------------

TEST_F(DAOTest, ShowSubClassFormEditsOrInsertsThroughAnotherDAO)
{
    container->SetDAOClass({&TMemDAO::staticMetaObject, [this](QObject* AOwner) { return new TMemDAO(&table, AOwner); }});
    auto dao = openCustomers();
    dao->SetCheckAccessMode(camGrantAll);
    TDAO* shown = nullptr;
    TDataSetState shownState = dsInactive;
    Variant shownKey;
    DAOFormHooks().ShowEditForm = [&](TDAO* ADAO) {
        shown = ADAO;
        shownState = ADAO->State();
        shownKey = ADAO->CurrentKey();
        if (ADAO->IsInserting()) {
            ADAO->SetStr(QStringLiteral("NOME"), QStringLiteral("Nova"));
            ADAO->Post();
        }
        return true;
    };

    // In edit state: the other DAO edits the same row, and the pending change
    // here is given up.
    dao->DS_Locate(QStringLiteral("ID"), 2);
    dao->DS_Edit();
    dao->SetStr(QStringLiteral("NOME"), QStringLiteral("rascunho"));
    EXPECT_TRUE(dao->ShowSubClassForm(QStringLiteral("cli")));
    EXPECT_NE(shown, dao.get());
    EXPECT_EQ(shownState, dsEdit);
    EXPECT_EQ(shownKey.toInt(), 2);
    EXPECT_EQ(dao->State(), dsBrowse);
    EXPECT_EQ(dao->GetStr(QStringLiteral("NOME")), QStringLiteral("Bruno"));
    EXPECT_EQ(container->DAOCount(), 1) << "the other DAO is freed";

    // In browse state: a new row, and this DAO lands on it afterwards.
    EXPECT_TRUE(dao->ShowSubClassForm(QStringLiteral("CLI")));
    EXPECT_EQ(shownState, dsInsert);
    EXPECT_EQ(dao->CurrentKey().toInt(), 101);
    EXPECT_EQ(dao->GetStr(QStringLiteral("NOME")), QStringLiteral("Nova"));

    // Without the right: the change is cancelled, the user told, no form.
    shown = nullptr;
    SetAllowWithoutLogin(false);
    container->InfoList().Reset();
    dao->DS_Edit();
    EXPECT_FALSE(dao->ShowSubClassForm(QStringLiteral("CLI")));
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(dao->State(), dsBrowse);
    ASSERT_FALSE(dialogs.Requests().isEmpty());
    EXPECT_EQ(dialogs.Requests().last().message.text, QStringLiteral("Você não possui permissão para executar esta ação."));

    EXPECT_THROW(dao->ShowSubClassForm(QStringLiteral("NADA")), TDAOError);
}

// -- Parameters from fields and other DAOs ------------------------------------------------------

TEST_F(DAOTest, ParametersTakeValuesFromFieldsParamsAndOtherDAOs)
{
    auto source = openCustomers();
    source->DS_Locate(QStringLiteral("ID"), 3);
    auto dao = std::make_unique<TMemDAO>(&table);
    dao->SQL().SetDefaultText(QStringLiteral("SELECT * FROM CLIENTES WHERE ID = :ID AND NOME = :NOME"));
    dao->SQL().Reset();

    dao->SetParam(QStringLiteral("ID"), *source->GetFields(QStringLiteral("ID")));
    EXPECT_EQ(dao->GetParams(QStringLiteral("ID"))->Value().toInt(), 3);
    EXPECT_EQ(dao->GetParams(QStringLiteral("ID"))->DataType(), ftInteger);
    dao->SetParam(QStringLiteral("NOME"), Variant(QStringLiteral("Carla")));
    EXPECT_EQ(dao->GetParams(QStringLiteral("NOME"))->DataType(), ftWideString) << "a text value's type";
    dao->SetParam(QStringLiteral("NOME"), 0);
    EXPECT_FALSE(dao->GetParams(QStringLiteral("NOME"))->IsNull()) << "a literal 0 is a value";
    EXPECT_EQ(dao->GetParams(QStringLiteral("NOME"))->Value().toInt(), 0);
    dao->SetParam(QStringLiteral("NOME"), Variant(QStringLiteral("Carla")));

    Param other(QStringLiteral("ID"), ftLargeint);
    other.SetValue(Variant(qint64(2)));
    dao->SetParam(other);
    EXPECT_EQ(dao->GetParams(QStringLiteral("ID"))->DataType(), ftLargeint);
    EXPECT_EQ(dao->GetParams(QStringLiteral("ID"))->Value().toInt(), 2);

    // RefreshParam from another DAO reads its field of the parameter's name
    // and opens this DAO on it.
    dao->RefreshParam(QStringLiteral("ID"), *source);
    ASSERT_TRUE(dao->Active());
    EXPECT_EQ(dao->RecCount(), 1);
    EXPECT_EQ(dao->GetStr(QStringLiteral("NOME")), QStringLiteral("Carla"));
}

TEST_F(DAOTest, FieldListsNarrowByKindAndType)
{
    auto dao = openCustomers();
    dao->Close();
    dao->CreateCalcField(QStringLiteral("CALC"), ftString, 10);
    dao->Open();
    StringList list;
    dao->GetFieldList(list, QStringLiteral("*"), {}, {});
    const int all = list.Count();
    EXPECT_GE(all, 6);
    dao->GetFieldList(list, QStringLiteral("*"), {fkCalculated}, {});
    EXPECT_EQ(list.Count(), 1);
    dao->GetFieldList(list, QStringLiteral("*"), {}, {ftFloat, ftDate});
    EXPECT_EQ(list.Count(), 2);
    dao->GetFieldList(list, QStringLiteral("NOME;VALOR;NASC"), {fkData}, {ftString});
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(DAOTest, TheUpdaterQuietsControlsUntilTheOutermostFinish)
{
    auto dao = openCustomers();
    TDAOUpdater* updater = dao->Updater();
    EXPECT_EQ(dao->Updater(), updater);
    updater->Start();
    updater->Start();
    EXPECT_TRUE(dao->GetDataSet()->ControlsDisabled());
    updater->Finish();
    EXPECT_TRUE(dao->GetDataSet()->ControlsDisabled());
    updater->Finish();
    EXPECT_FALSE(dao->GetDataSet()->ControlsDisabled());
}

TEST_F(DAOTest, FormatTextFillsArgumentsThenFieldMacros)
{
    auto dao = openCustomers();
    EXPECT_EQ(dao->FormatText(QStringLiteral("%1 de %2: <$NOME>"), {Variant(1), Variant(QStringLiteral("3"))}),
              QStringLiteral("1 de 3: Ana"));
    // An argument's own "%2" is text, not a placeholder filled in turn.
    EXPECT_EQ(dao->FormatText(QStringLiteral("%1/%2"), {Variant(QStringLiteral("50%2")), Variant(QStringLiteral("x"))}),
              QStringLiteral("50%2/x"));
    EXPECT_EQ(dao->ToString(), QStringLiteral("1, Ana"));
}

// -- Duplicate with a detail -----------------------------------------------------------------

class NestedDAO : public TDAO {
public:
    NestedDAO(DataSetField* AField, QObject* AOwner) : TDAO(AOwner), fField(AField) { Initialize(); }
    Param* DS_GetParam(const QString&) override { return nullptr; }
    int DS_GetParamCount() override { return 0; }
    int DS_GetUpdateCount() override { return 0; }
    void DS_ProcessUpdates(bool) override {}

protected:
    DataSet* CreateDataSet() override
    {
        auto* ds = new ClientDataSet(this);
        ds->SetDataSetField(fField);
        return ds;
    }
    bool PrepareDataSet() override { return true; }

private:
    DataSetField* fField;
};

TEST_F(DAOTest, DuplicateCopiesTheRecordWithItsDetailRows)
{
    MemTable orders;
    orders.Defs.Add(QStringLiteral("ID"), ftInteger);
    orders.Defs.Add(QStringLiteral("NOME"), ftString, 40);
    FieldDef& items = orders.Defs.Add(QStringLiteral("ITENS"), ftDataSet);
    items.ChildDefs().Add(QStringLiteral("PRODUTO"), ftString, 20);
    items.ChildDefs().Add(QStringLiteral("QTD"), ftInteger);
    orders.Rows << QList<Variant>{1, QStringLiteral("Pedido 1"), Variant::null()};
    TMemDAO master(&orders);
    master.SetCheckAccessMode(camGrantAll);
    master.SetKeyFieldName(QStringLiteral("ID"));
    master.Open();
    master.SetKeyFieldName(QStringLiteral("ID"));
    auto* itemsField = static_cast<DataSetField*>(master.GetDataSet()->FieldByName(QStringLiteral("ITENS")));
    NestedDAO detail(itemsField, &master);
    detail.Open();
    detail.AppendRecord(QStringLiteral("PRODUTO;QTD"),
                        Variant::arrayOf({Variant::arrayOf({QStringLiteral("Café"), 2}),
                                          Variant::arrayOf({QStringLiteral("Pão"), 5})}));
    master.AddClonableDetail(&detail, QStringLiteral("ITENS"), QStringLiteral("PRODUTO;QTD"));
    EXPECT_EQ(master.GetClonableFields(&master, QStringLiteral("ID"), {}, {}), QStringLiteral("NOME;ITENS;"));

    ASSERT_TRUE(master.Duplicate(false));
    EXPECT_EQ(master.RecCount(), 2);
    EXPECT_EQ(master.GetStr(QStringLiteral("NOME")), QStringLiteral("Pedido 1"));
    EXPECT_TRUE(master.IsNull(QStringLiteral("ID")));
    EXPECT_EQ(detail.GetList(QStringLiteral("PRODUTO;QTD"), QStringLiteral(","), false), QStringLiteral("Café|2,Pão|5"));
    EXPECT_FALSE(master.GetClassState(dcsCloning));
    master.DS_First();
    EXPECT_EQ(detail.RecCount(), 2) << "the first order keeps its rows";
}

// -- Object binding ----------------------------------------------------------------------------

class Customer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(double valor MEMBER valor)
    Q_PROPERTY(QString unbound MEMBER unbound)
    Q_CLASSINFO("TFieldBinding:id", "ID;r")
    Q_CLASSINFO("TFieldBinding:nome", "NOME")
    Q_CLASSINFO("TFieldBinding:valor", "VALOR;rw")
public:
    int id = 0;
    QString nome;
    double valor = 0;
    QString unbound = QStringLiteral("kept");
};

class CustomerFactory : public TObjectFactory {
public:
    QObject* NewObject() override { return new Customer; }
};

TEST_F(DAOTest, ObjectsRoundTripThroughBoundProperties)
{
    auto dao = openCustomers();
    QList<QObject*> list;
    CustomerFactory factory;
    dao->ReadObjects(list, factory);
    ASSERT_EQ(list.size(), 3);
    auto* second = static_cast<Customer*>(list[1]);
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(second->nome, QStringLiteral("Bruno"));
    EXPECT_DOUBLE_EQ(second->valor, 20.0);
    EXPECT_EQ(second->unbound, QStringLiteral("kept"));

    for (QObject* o : list)
        static_cast<Customer*>(o)->nome += QStringLiteral("!");
    dao->WriteObjects(list);
    qDeleteAll(list);
    EXPECT_EQ(dao->GetList(QStringLiteral("ID;NOME;VALOR"), QStringLiteral(","), false),
              QStringLiteral("101|Ana!|10,102|Bruno!|20,103|Carla!|30"))
        << "ID is read-only for binding: the generator gives new keys";
    EXPECT_EQ(table.Rows.size(), 3);
}

} // namespace

#include "dao_test.moc"
