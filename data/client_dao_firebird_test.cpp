#include "data/client_dao.h"

#include "data/dao_iterator.h"
#include "testsupport/data/firebird_dao_test.h"
#include "core/util/date_time.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace lorvane::core;
using namespace lorvane::core::testing;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

enum class Where { Embedded, Server };

// Client DAOs over the demo database made by the project's scripts: a fresh
// copy for every test (a file copy), on an embedded file or on a Firebird
// server on 127.0.0.1 that the test process starts once.
class ClientDAOFirebird : public ::testing::TestWithParam<Where> {
protected:
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override
    {
        InstallDefaultFieldClasses();
        if (GetParam() == Where::Server && !sServer) {
            sServer = new TestFirebirdServer;
            if (!sServer->Start())
                sServerError = sServer->Error();
        }
        if (GetParam() == Where::Server && !sServerError.isEmpty())
            GTEST_FAIL() << "The Firebird server could not be started: " << sServerError.toStdString();
        QString folder;
        if (GetParam() == Where::Server) {
            // A folder of the server's own per test: the file name is fixed.
            static int serial = 0;
            folder = QDir(sServer->DataFolder()).filePath(QStringLiteral("t%1").arg(++serial));
            QDir().mkpath(folder);
        }
        database = std::make_unique<TempFirebirdDatabase>(folder);
        connector = connect();
        container = std::make_unique<CurrentTestUserContainer>(connector);
    }

    std::shared_ptr<TFirebirdConnector> connect() const
    {
        std::shared_ptr<TFirebirdConnector> c;
        if (GetParam() == Where::Embedded)
            c = std::make_shared<TFirebirdConnector>(database->Path());
        else
            c = std::make_shared<TFirebirdConnector>(sServer->Remote(database->Path()), S("SYSDBA"),
                                                     QString::fromLatin1(TestFirebirdServer::Password));
        c->Open();
        return c;
    }

    // A DAO of a table code (owned by the container given, the test's own
    // by default), open.
    std::unique_ptr<TClientDAO> open(const char* ACode, TDAOContainer* AContainer = nullptr)
    {
        auto dao = std::make_unique<TClientDAO>(AContainer ? AContainer : container.get());
        dao->setParent(nullptr);
        EXPECT_TRUE(dao->LoadInfo(QString::fromLatin1(ACode)));
        dao->Open();
        return dao;
    }

    // What a second, independent connection reads.
    Variant fresh(const QString& ASQL, const Variant& AParams = Variant())
    {
        return connect()->SelectValueParams(ASQL, AParams);
    }

    static TestFirebirdServer* sServer;
    static QString sServerError;
    std::unique_ptr<TempFirebirdDatabase> database;
    std::shared_ptr<TFirebirdConnector> connector;
    std::unique_ptr<CurrentTestUserContainer> container;
};
TestFirebirdServer* ClientDAOFirebird::sServer = nullptr;
QString ClientDAOFirebird::sServerError;

// A field's value in every row, the DAO left on its row.
template <class T, class Get>
QList<T> columnOf(TDAO& D, Get AGet)
{
    QList<T> out;
    TBookmark bm = D.BeginScan(soFromFirst);
    while (D.Scan())
        out << AGet();
    D.EndScan(bm);
    return out;
}
QList<int> ids(TDAO& D, const char* AField)
{
    return columnOf<int>(D, [&] { return int(D.GetInt(QString::fromLatin1(AField))); });
}
QStringList texts(TDAO& D, const char* AField)
{
    return columnOf<QString>(D, [&] { return D.GetStr(QString::fromLatin1(AField)); });
}

} // namespace

TEST_P(ClientDAOFirebird, EditInsertDeleteApplyAndReopen)
{
    auto dao = open("CLI");
    ASSERT_TRUE(dao->Active());
    EXPECT_EQ(dao->RecCount(), 5);
    ASSERT_NE(dao->KeyField(), nullptr);

    ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 3));
    dao->Edit(); // no edit form here: the row is simply in edit mode
    dao->SetStr(S("CLI_NAME"), S("Padaria D'Ávila & Filhos — São Paulo"));
    dao->SetCur(S("CLI_BALANCE"), Currency::fromDouble(99.99));
    dao->SetStr(S("CLI_NOTES"), S("Entrega às terças; portão azul."));
    dao->Post(); // applied at once: AutoCommitUpdates
    EXPECT_EQ(dao->DS_GetUpdateCount(), 0);

    dao->Insert();
    dao->SetStr(S("CLI_NAME"), S("Quitanda Nova"));
    dao->SetStr(S("CLI_STATE"), S("GO"));
    dao->Post();
    EXPECT_EQ(dao->GetInt(S("CLI_ID")), 6); // the generator's next value

    ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 4));
    dao->DS_Delete();
    EXPECT_EQ(dao->DS_GetUpdateCount(), 0);

    // Another connection sees all three changes.
    EXPECT_EQ(fresh(S("SELECT CLI_NAME FROM CLIENTS WHERE CLI_ID = 3")).toString(),
              S("Padaria D'Ávila & Filhos — São Paulo"));
    EXPECT_EQ(fresh(S("SELECT CLI_BALANCE FROM CLIENTS WHERE CLI_ID = 3")).toCurrency(), Currency::fromDouble(99.99));
    EXPECT_EQ(fresh(S("SELECT CLI_STATE FROM CLIENTS WHERE CLI_ID = 6")).toString(), S("GO"));
    EXPECT_TRUE(fresh(S("SELECT CLI_ID FROM CLIENTS WHERE CLI_ID = 4")).isNull());

    // And a DAO opened again reads them back as they were written.
    auto again = open("CLI");
    EXPECT_EQ(ids(*again, "CLI_ID"), (QList<int>{1, 2, 3, 5, 6}));
    ASSERT_TRUE(again->DS_Locate(S("CLI_ID"), 3));
    EXPECT_EQ(again->GetStr(S("CLI_NOTES")), S("Entrega às terças; portão azul."));
    EXPECT_EQ(again->GetStr(S("CLI_STATE")), S("RJ")); // CHAR(2) without padding
}

TEST_P(ClientDAOFirebird, AFailedApplyKeepsEveryChangeAndNamesTheRow)
{
    auto dao = open("CLI");
    dao->SetAutoCommitUpdates(false);
    ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 2));
    dao->Edit();
    dao->SetStr(S("CLI_EMAIL"), S("jose.novo@example.com.br"));
    dao->Post();
    // Two new rows the database refuses (a flag is 'S' or 'N').
    dao->Insert();
    dao->SetStr(S("CLI_NAME"), S("Recusado"));
    dao->SetStr(S("CLI_SYSTEM"), S("X"));
    dao->Post();
    dao->Insert();
    dao->SetStr(S("CLI_NAME"), S("Outro recusado"));
    dao->SetStr(S("CLI_SYSTEM"), S("?"));
    dao->Post();
    ASSERT_EQ(dao->DS_GetUpdateCount(), 3);

    QList<int> reported;
    auto daoHandler = dao->DataSet()->OnReconcileError;
    dao->DataSet()->OnReconcileError = [&](ClientDataSet* D, const EReconcileError& E, TUpdateKind K,
                                           TReconcileAction& A) {
        reported << int(K);
        daoHandler(D, E, K, A);
    };
    try {
        dao->CommitUpdates();
        ADD_FAILURE() << "the duplicate keys were accepted";
    } catch (const TClientDAOError& e) {
        EXPECT_TRUE(e.message().contains(S("validation error"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(S("\r\nCLI_ID=7,  CLI_NAME=Outro recusado,  "))) << e.message().toStdString();
    }
    EXPECT_EQ(reported, (QList<int>{ukInsert, ukInsert})); // both failed rows, not only the first
    EXPECT_EQ(dao->DS_GetUpdateCount(), 3);
    // Nothing of the batch reached the database, not even the good row.
    EXPECT_EQ(fresh(S("SELECT CLI_EMAIL FROM CLIENTS WHERE CLI_ID = 2")).toString(), S("jose@example.com.br"));
    EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM CLIENTS")).toInt(), 5);

    // Mended, the same pending changes go through.
    ASSERT_TRUE(dao->DS_Locate(S("CLI_NAME"), S("Recusado")));
    dao->Edit();
    dao->SetStr(S("CLI_SYSTEM"), S("N"));
    dao->Post();
    ASSERT_TRUE(dao->DS_Locate(S("CLI_NAME"), S("Outro recusado")));
    dao->DS_Delete();
    dao->CommitUpdates();
    EXPECT_EQ(dao->DS_GetUpdateCount(), 0);
    EXPECT_EQ(fresh(S("SELECT CLI_EMAIL FROM CLIENTS WHERE CLI_ID = 2")).toString(), S("jose.novo@example.com.br"));
    EXPECT_EQ(fresh(S("SELECT CLI_NAME FROM CLIENTS WHERE CLI_ID = 6")).toString(), S("Recusado"));
    EXPECT_TRUE(fresh(S("SELECT CLI_NAME FROM CLIENTS WHERE CLI_ID = 7")).isNull());
}

TEST_P(ClientDAOFirebird, DetailRowsTravelNestedInTheMasterRows)
{
    auto orders = open("ORD");
    orders->SetAutoCommitUpdates(false);
    TClientDAO items(container.get());
    items.setParent(nullptr);
    ASSERT_TRUE(items.LoadInfo(S("ORDIT")));
    items.SetMaster(orders.get());
    EXPECT_EQ(items.MasterFields(), S("ORD_ID"));
    EXPECT_EQ(items.DetailFields(), S("ITEM_ORDER"));
    ASSERT_NE(items.DataSet()->GetDataSetField(), nullptr);
    items.Open();

    auto products = [&] { return texts(items, "ITEM_PRODUCT"); };
    ASSERT_TRUE(orders->DS_Locate(S("ORD_ID"), 1));
    EXPECT_EQ(products(), (QStringList{S("Pão francês (kg)"), S("Café 500 g")}));
    ASSERT_TRUE(orders->DS_Locate(S("ORD_ID"), 3));
    EXPECT_EQ(products(), QStringList{S("Farinha de trigo 25 kg")});

    // A new item of order 3, a changed quantity, a removed item of order 1.
    items.Insert();
    items.SetStr(S("ITEM_PRODUCT"), S("Fermento 500 g"));
    items.SetFlt(S("ITEM_QTY"), 4);
    items.SetFlt(S("ITEM_PRICE"), 9.9);
    items.Post();
    EXPECT_EQ(items.GetInt(S("ITEM_ORDER")), 3);
    items.DS_First();
    items.Edit();
    items.SetFlt(S("ITEM_QTY"), 3);
    items.Post();
    ASSERT_TRUE(orders->DS_Locate(S("ORD_ID"), 1));
    ASSERT_TRUE(items.DS_Locate(S("ITEM_ID"), 2));
    items.DS_Delete();
    EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM ORDER_ITEMS")).toInt(), 4); // nothing written yet

    items.CommitUpdates(); // handed to the master, whose delta carries the rows
    EXPECT_EQ(orders->DS_GetUpdateCount(), 0);
    EXPECT_EQ(fresh(S("SELECT LIST(ITEM_PRODUCT, '|') FROM (SELECT ITEM_PRODUCT FROM ORDER_ITEMS "
                      "WHERE ITEM_ORDER = 3 ORDER BY ITEM_ID)"))
                  .toString(),
              S("Farinha de trigo 25 kg|Fermento 500 g"));
    EXPECT_EQ(fresh(S("SELECT ITEM_QTY FROM ORDER_ITEMS WHERE ITEM_ID = 4")).toCurrency(), Currency::fromDouble(3));
    EXPECT_TRUE(fresh(S("SELECT ITEM_ID FROM ORDER_ITEMS WHERE ITEM_ID = 2")).isNull());
    EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM ORDER_ITEMS WHERE ITEM_ORDER = 1")).toInt(), 1);

    // The master without details reads no nested rows.
    items.SetMaster(nullptr);
    EXPECT_EQ(items.DataSet()->GetDataSetField(), nullptr);
    orders->SetOptions(1u << doNoDetails);
    orders->Open();
    EXPECT_EQ(orders->GetDataSet()->FindField(S("dtlORD_ORDIT")), nullptr);
    EXPECT_EQ(orders->RecCount(), 3);
}

// A master row deleted with its detail rows in one save: the detail rows
// travel with it and go first. With the demo's cascading key, deleting the
// order first would leave the item deletes nothing to delete (a conflict);
// with a plain key, an order whose items are still there cannot go.
TEST_P(ClientDAOFirebird, AMasterDeletedWithItsDetailsInOneSave)
{
    auto deleteWithItems = [&](int AOrder, int AItems) {
        auto orders = open("ORD");
        orders->SetAutoCommitUpdates(false);
        TClientDAO items(container.get());
        items.setParent(nullptr);
        EXPECT_TRUE(items.LoadInfo(S("ORDIT")));
        items.SetMaster(orders.get());
        items.Open();
        ASSERT_TRUE(orders->DS_Locate(S("ORD_ID"), AOrder));
        ASSERT_EQ(items.RecCount(), AItems);
        for (int i = 0; i < AItems; ++i) {
            items.DS_First();
            items.DS_Delete();
        }
        orders->DS_Delete();
        // And a change to another order's item in the same save.
        ASSERT_TRUE(orders->DS_Locate(S("ORD_ID"), 2));
        items.DS_First();
        items.Edit();
        items.SetFlt(S("ITEM_QTY"), 7 + AOrder);
        items.Post();
        EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM ORDER_ITEMS WHERE ITEM_ORDER = :P1"), AOrder).toInt(), AItems);

        orders->CommitUpdates();
        EXPECT_EQ(orders->DS_GetUpdateCount(), 0);
        EXPECT_TRUE(fresh(S("SELECT ORD_ID FROM ORDERS WHERE ORD_ID = :P1"), AOrder).isNull());
        EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM ORDER_ITEMS WHERE ITEM_ORDER = :P1"), AOrder).toInt(), 0);
        EXPECT_EQ(fresh(S("SELECT ITEM_QTY FROM ORDER_ITEMS WHERE ITEM_ORDER = 2")).toCurrency(),
                  Currency::fromDouble(7 + AOrder));
        EXPECT_FALSE(ids(*orders, "ORD_ID").contains(AOrder));
    };
    {
        SCOPED_TRACE("cascading key");
        deleteWithItems(1, 2);
    }
    const QString key = connector->SelectValue(S("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                                                 "WHERE RDB$RELATION_NAME = 'ORDER_ITEMS' AND "
                                                 "RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"))
                            .toString();
    ASSERT_TRUE(IsValidSQLIdentifier(key));
    connector->ExecSQL(S("ALTER TABLE ORDER_ITEMS DROP CONSTRAINT %1").arg(key));
    connector->ExecSQL(S("ALTER TABLE ORDER_ITEMS ADD CONSTRAINT ITEM_ORDER_FK FOREIGN KEY (ITEM_ORDER) "
                         "REFERENCES ORDERS (ORD_ID)"));
    {
        SCOPED_TRACE("plain key");
        deleteWithItems(3, 1);
    }
}

TEST_P(ClientDAOFirebird, ALinkedDetailFollowsItsMasterUnlessChangesArePending)
{
    auto orders = open("ORD");
    TClientDAO items(container.get());
    items.setParent(nullptr);
    ASSERT_TRUE(items.LoadInfo(S("ORDIT")));
    items.SetMasterLink(std::make_unique<TMasterLink>());
    items.InitMasterLink(S("ORD_ID"), S("ITEM_ORDER"), orders.get(), true);
    items.SetAutoCommitUpdates(false);
    auto products = [&] { return texts(items, "ITEM_PRODUCT"); };
    ASSERT_TRUE(orders->DS_Locate(S("ORD_ID"), 1));
    ASSERT_TRUE(items.Active());
    EXPECT_EQ(products(), (QStringList{S("Pão francês (kg)"), S("Café 500 g")}));
    ASSERT_TRUE(orders->DS_Locate(S("ORD_ID"), 3));
    EXPECT_EQ(products(), QStringList{S("Farinha de trigo 25 kg")});

    // Pending changes keep the rows they belong to.
    items.Edit();
    items.SetFlt(S("ITEM_QTY"), 5);
    items.Post();
    ASSERT_TRUE(orders->DS_Locate(S("ORD_ID"), 2));
    EXPECT_EQ(products(), QStringList{S("Farinha de trigo 25 kg")});
    EXPECT_EQ(items.DS_GetUpdateCount(), 1);
    items.CancelUpdates();
    ASSERT_TRUE(orders->DS_Locate(S("ORD_ID"), 1));
    EXPECT_EQ(products(), (QStringList{S("Pão francês (kg)"), S("Café 500 g")}));

    orders->Close();
    EXPECT_FALSE(items.Active());
}

TEST_P(ClientDAOFirebird, TheSecondWriterOfARowIsToldAndKeepsItsChanges)
{
    TestUserContainer otherContainer;
    otherContainer.SetConnector(connect());
    auto first = open("CLI");
    auto second = open("CLI", &otherContainer);
    ASSERT_TRUE(first->DS_Locate(S("CLI_ID"), 5));
    ASSERT_TRUE(second->DS_Locate(S("CLI_ID"), 5));

    first->Edit();
    first->SetStr(S("CLI_EMAIL"), S("primeiro@example.com"));
    first->Post();

    second->Edit();
    second->SetStr(S("CLI_EMAIL"), S("segundo@example.com"));
    try {
        second->Post();
        ADD_FAILURE() << "the second save overwrote the first";
    } catch (const TClientDAOError& e) {
        EXPECT_TRUE(e.message().startsWith(S("Outro usuário alterou este registro"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(S("CLI_ID=5,  "))) << e.message().toStdString();
    }
    EXPECT_EQ(second->DS_GetUpdateCount(), 1);
    EXPECT_EQ(second->GetStr(S("CLI_EMAIL")), S("segundo@example.com"));
    EXPECT_EQ(fresh(S("SELECT CLI_EMAIL FROM CLIENTS WHERE CLI_ID = 5")).toString(), S("primeiro@example.com"));

    // Having seen the other user's work, the second one saves again.
    second->CancelUpdates();
    second->Reconnect(true);
    ASSERT_TRUE(second->DS_Locate(S("CLI_ID"), 5));
    EXPECT_EQ(second->GetStr(S("CLI_EMAIL")), S("primeiro@example.com"));
    second->Edit();
    second->SetStr(S("CLI_EMAIL"), S("segundo@example.com"));
    second->Post();
    EXPECT_EQ(fresh(S("SELECT CLI_EMAIL FROM CLIENTS WHERE CLI_ID = 5")).toString(), S("segundo@example.com"));

    // A row another user deleted meanwhile is a conflict too, not a silent no-op.
    ASSERT_TRUE(first->DS_Locate(S("CLI_ID"), 4));
    connect()->ExecSQL(S("DELETE FROM CLIENTS WHERE CLI_ID = 4"));
    first->Edit();
    first->SetStr(S("CLI_NAME"), S("Açougue São João II"));
    EXPECT_THROW(first->Post(), TClientDAOError);
    EXPECT_EQ(first->DS_GetUpdateCount(), 1);
}

TEST_P(ClientDAOFirebird, RowsComeInPacketsAndTheTotalIsKnownAtOnce)
{
    connector->ExecSQL(S("CREATE TABLE NUMBERS (N INTEGER NOT NULL PRIMARY KEY, LABEL VARCHAR(20))"));
    connector->ExecSQL(S("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 250) DO BEGIN "
                         "INSERT INTO NUMBERS VALUES (:I, 'n' || :I); I = I + 1; END END"));
    TClientDAO dao(container.get());
    dao.setParent(nullptr);
    dao.SQL().SetText(S("SELECT * FROM NUMBERS WHERE N > :LOW ORDER BY N"));
    dao.SetAutoCommitUpdates(false);
    EXPECT_TRUE(dao.ChangeParams(S("LOW"), 10));
    dao.Open();
    EXPECT_EQ(dao.DataSet()->RecordCount(), 100);
    EXPECT_EQ(dao.RecCount(), 240);

    int seen = 0, last = 0;
    TBookmark bm = dao.BeginScan(soFromFirst);
    while (dao.Scan()) {
        ++seen;
        last = dao.GetInt(S("N"));
    }
    dao.EndScan(bm);
    EXPECT_EQ(seen, 240);
    EXPECT_EQ(last, 250);

    // With a local change the count is what the dataset holds.
    dao.DS_First();
    dao.Edit();
    dao.SetStr(S("LABEL"), S("mudado"));
    dao.Post();
    EXPECT_EQ(dao.RecCount(), 240);
    dao.CancelUpdates();

    // Aggregates need every row at once.
    EXPECT_TRUE(dao.ChangeParams(S("LOW"), 200));
    dao.Reconnect(true);
    EXPECT_EQ(dao.DataSet()->RecordCount(), 50);
    dao.ChangeParams(S("LOW"), 0);
    dao.Reconnect(true);
    dao.DataSet()->SetAggregatesActive(true);
    EXPECT_EQ(dao.DataSet()->RecordCount(), 250);
    dao.DataSet()->SetAggregatesActive(false);
    dao.Reconnect(true);
    EXPECT_EQ(dao.DataSet()->RecordCount(), 100);
}

TEST_P(ClientDAOFirebird, TypedSearchTextNeverChangesTheStatement)
{
    auto dao = open("CLI");
    const QString longName = QString(70, QLatin1Char('x')) + QLatin1Char('\'');
    struct Case {
        QString text;
        QList<int> found;
    } cases[] = {
        {S("5"), {5}},
        {S("--5"), {}},
        {S("'"), {3}},
        {S("d'ávila"), {3}},
        {S("1 OR 1=1"), {}},
        {S("99999999999999999999"), {}},
        {longName, {}},
        {S("são"), {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        dao->FindKeyOrName(c.text);
        EXPECT_EQ(ids(*dao, "CLI_ID"), c.found);
    }
    EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM CLIENTS")).toInt(), 5);
}

TEST_P(ClientDAOFirebird, MacrosExpandToWhatFirebirdReads)
{
    container->User()->SetID(2);
    container->User()->SetName(S("D'Ávila"));
    container->SetConst(S("EMPRESA"), 3);
    // 10 March: read day-for-month it would be 3 October and take row 2 too.
    container->SetOnGetTimeStamp([](QObject*, TDateTime& R) { R = EncodeDateTime(2024, 3, 10, 8, 0, 0, 0); });
    struct Case {
        const char* sql;
        QList<int> found;
    } cases[] = {
        {"SELECT * FROM CLIENTS WHERE CLI_CREATED < '[@now]' ORDER BY CLI_ID", {1, 4}},
        {"SELECT * FROM CLIENTS WHERE CLI_ID = [@user_id]", {2}},
        {"SELECT * FROM CLIENTS WHERE CLI_NAME STARTING WITH 'Padaria [@user_name]'", {3}},
        {"SELECT * FROM CLIENTS WHERE CLI_ID = [@__EMPRESA]", {3}},
        {"SELECT * FROM CLIENTS WHERE CLI_ID = 0[@__SEM_VALOR] OR CLI_ID = 1", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        TClientDAO dao(container.get());
        dao.setParent(nullptr);
        dao.LoadInfo(S("CLI"));
        dao.SQL().SetText(QString::fromUtf8(c.sql));
        dao.Open();
        EXPECT_EQ(ids(dao, "CLI_ID"), c.found);
    }
}

TEST_P(ClientDAOFirebird, WritersTakeCurrentAndOldValuesByName)
{
    auto dao = open("CLI");
    dao->SetAutoCommitUpdates(false);
    ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 2));
    dao->Edit();
    dao->SetStr(S("CLI_EMAIL"), S("jose@novo.example"));
    dao->Post();
    auto writer = connector->CreateWriter();
    writer->Prepare(S("INSERT INTO SYS_LOG (LOG_ID, LOG_TABLE, LOG_KEY, LOG_ACTION, LOG_PARAMS, LOG_LOCAL) "
                      "VALUES (GEN_ID(GEN_SYS_LOG, 1), 'CLIENTS', :CLI_ID, :OLD_CLI_EMAIL, :CLI_EMAIL, :NOT_A_FIELD)"));
    EXPECT_EQ(dao->ExecWriter(*writer), 1);
    const QList<Variant> row = [&] {
        QSqlQuery q = connector->PrepareQuery(
            S("SELECT LOG_KEY, LOG_ACTION, LOG_PARAMS, LOG_LOCAL FROM SYS_LOG WHERE LOG_TABLE = 'CLIENTS'"), Variant());
        connector->Exec(q, S("log"));
        QList<Variant> out;
        if (q.next())
            for (int i = 0; i < 4; ++i)
                out << FirebirdFieldValue(q.record(), i, q.value(i));
        return out;
    }();
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[0].toString(), S("2"));
    EXPECT_EQ(row[1].toString(), S("jose@example.com.br"));
    EXPECT_EQ(row[2].toString(), S("jose@novo.example"));
    EXPECT_TRUE(row[3].isNull());
}

TEST_P(ClientDAOFirebird, RowsCopiedIntoANewTableAreKeyedByTheirMD5)
{
    auto dao = open("CLI");
    EXPECT_FALSE(dao->TableExists(S("CLI_COPY")));
    EXPECT_FALSE(dao->TableExists(S("X' OR '1'='1")));
    EXPECT_THROW(dao->CreateTable(S("CLI COPY"), {S("CLI_ID")}, false), TDAOError);
    dao->CreateTable(S("cli_copy"), {S("CLI_ID"), S("cli_state")}, false);
    EXPECT_TRUE(dao->TableExists(S("CLI_COPY")));
    auto md5 = [](const char* key) {
        return QString::fromLatin1(QCryptographicHash::hash(QByteArray(key), QCryptographicHash::Md5).toHex());
    };
    EXPECT_EQ(fresh(S("SELECT CLI_NAME FROM CLI_COPY WHERE ID = :P1"), md5(";2;MG")).toString(),
              S("José da Conceição Araújo"));
    EXPECT_EQ(fresh(S("SELECT CLI_NOTES FROM CLI_COPY WHERE ID = :P1"), md5(";2;MG")).toString(),
              S("Prefere entrega pela manhã; não aceita boleto."));
    // Again without dropping: emptied and filled, not doubled.
    dao->CreateTable(S("CLI_COPY"), {S("CLI_ID")}, false);
    EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM CLI_COPY")).toInt(), 5);
    EXPECT_FALSE(fresh(S("SELECT ID FROM CLI_COPY WHERE ID = :P1"), md5(";3")).isNull());

    // Keys that Windows-1252 cannot hold stay apart (they would all be
    // "???" there); the others keep their digest of the Windows-1252 bytes.
    connector->ExecSQL(S("UPDATE CLIENTS SET CLI_NAME = 'Łódź' WHERE CLI_ID = 4"));
    connector->ExecSQL(S("UPDATE CLIENTS SET CLI_NAME = 'Žilina' WHERE CLI_ID = 5"));
    connector->ExecSQL(S("UPDATE CLIENTS SET CLI_NAME = '?ódź' WHERE CLI_ID = 3"));
    dao->Reconnect(true);
    dao->CreateTable(S("CLI_COPY"), {S("CLI_NAME")}, true);
    EXPECT_EQ(fresh(S("SELECT COUNT(DISTINCT ID) FROM CLI_COPY")).toInt(), 5);
    EXPECT_EQ(fresh(S("SELECT CLI_ID FROM CLI_COPY WHERE ID = :P1"), md5(S(";Łódź").toUtf8().constData())).toInt(),
              4);
    EXPECT_EQ(fresh(S("SELECT CLI_ID FROM CLI_COPY WHERE ID = :P1"), md5(";Jos\xe9 da Concei\xe7\xe3o Ara\xfajo"))
                  .toInt(),
              2);
}

TEST_P(ClientDAOFirebird, CopiedRowsKeepTheirOldTableUntilTheNewRowsAreIn)
{
    auto dao = open("CLI");
    // A table of the name from an earlier version, of another shape.
    connector->ExecSQL(S("CREATE TABLE CLI_COPY (ID VARCHAR(32) NOT NULL PRIMARY KEY, ANTIGA INTEGER)"));
    connector->ExecSQL(S("INSERT INTO CLI_COPY VALUES ('a', 1)"));
    EXPECT_ANY_THROW(dao->CreateTable(S("CLI_COPY"), {S("CLI_ID")}, false));
    EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM CLI_COPY")).toInt(), 1);
    const auto text = [&](const char* ASQL, const Variant& AParams = Variant()) {
        const Variant v = fresh(S(ASQL), AParams);
        return (v.isNull() ? S("(none)") : v.toString()).toStdString();
    };
    EXPECT_EQ(text("SELECT ANTIGA FROM CLI_COPY WHERE ID = 'a'"), "1");

    // The key of accented text is the digest of its Windows-1252 bytes, as
    // every other digest of the layer.
    dao->CreateTable(S("CLI_COPY"), {S("CLI_NAME")}, true);
    const QByteArray key(";Jos\xe9 da Concei\xe7\xe3o Ara\xfajo");
    EXPECT_EQ(text("SELECT CLI_ID FROM CLI_COPY WHERE ID = :P1",
                   QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Md5).toHex())),
              "2");
    ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 2));
    EXPECT_EQ(dao->MD5Data(S("CLI_NAME")),
              QString::fromLatin1(QCryptographicHash::hash(key.mid(1), QCryptographicHash::Md5).toHex()));
}

TEST_P(ClientDAOFirebird, AWithdrawnProviderIsRenewedForTheRetry)
{
    auto dao = open("CLI");
    dao->SetAutoCommitUpdates(false);
    const QString name = dao->DataSet()->ProviderName();
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 2));
    dao->Edit();
    dao->SetStr(S("CLI_STATE"), S("SP"));
    dao->Post();
    connector->ReleaseProvider(name);
    try {
        dao->CommitUpdates();
        ADD_FAILURE() << "applied without a provider";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().toLower().contains(S("provider not exported"))) << e.message().toStdString();
    }
    EXPECT_EQ(dao->DS_GetUpdateCount(), 1);
    EXPECT_NE(connector->FindProvider(dao->DataSet()->ProviderName()), nullptr);
    dao->CommitUpdates();
    EXPECT_EQ(fresh(S("SELECT CLI_STATE FROM CLIENTS WHERE CLI_ID = 2")).toString(), S("SP"));
}

// Rows saved inside a transaction that is then rolled back are not left
// showing values the database never kept: the DAO reads them again.
TEST_P(ClientDAOFirebird, SavesUndoneWithTheirTransactionAreReadAgain)
{
    connector->ExecSQL(S("ALTER TABLE CLIENTS ADD CONSTRAINT CLI_EMAIL_OK CHECK (CLI_EMAIL <> 'recusado')"));
    auto dao = open("CLI");
    const QStringList before = texts(*dao, "CLI_EMAIL");
    const auto stored = [&] {
        QStringList out;
        for (int id : ids(*dao, "CLI_ID")) {
            const Variant v = fresh(S("SELECT CLI_EMAIL FROM CLIENTS WHERE CLI_ID = :P1"), id);
            out << (v.isNull() ? QString() : v.toString());
        }
        return out;
    };
    // ExecuteIteratorEx failing on its third row: in the iteration itself,
    // and in the database's check of the row's save.
    for (bool byDatabase : {false, true}) {
        SCOPED_TRACE(byDatabase ? "the database refuses" : "the iteration fails");
        TDAOIterator it(dao.get());
        it.SetIterateProc([&](int AIndex) {
            if (AIndex == 2 && !byDatabase)
                throw TDAOError(S("falhou"));
            dao->EditRecord(S("CLI_EMAIL"), Variant(AIndex == 2 ? S("recusado") : S("novo%1@example.com").arg(AIndex)));
        });
        EXPECT_THROW(dao->ExecuteIteratorEx(it, 0), Exception);
        EXPECT_EQ(texts(*dao, "CLI_EMAIL"), before);
        EXPECT_EQ(dao->DS_GetUpdateCount(), 0);
        EXPECT_EQ(stored(), before);
    }

    // A transaction of the host's own: rolled back, the row is read again;
    // committed, it keeps the saved value.
    ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 2));
    connector->StartTransaction();
    dao->EditRecord(S("CLI_EMAIL"), Variant(S("desfeito@example.com")));
    connector->Rollback();
    ASSERT_TRUE(dao->Active());
    EXPECT_EQ(texts(*dao, "CLI_EMAIL"), before);
    EXPECT_EQ(stored(), before);
    ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 2));
    connector->StartTransaction();
    dao->EditRecord(S("CLI_EMAIL"), Variant(S("mantido@example.com")));
    connector->Commit();
    EXPECT_EQ(dao->GetStr(S("CLI_EMAIL")), S("mantido@example.com"));
    EXPECT_EQ(fresh(S("SELECT CLI_EMAIL FROM CLIENTS WHERE CLI_ID = 2")).toString(), S("mantido@example.com"));

    // The connection closed with the transaction open rolls it back too; and
    // the DAO goes on watching the transactions after it.
    QStringList now = before;
    now[1] = S("mantido@example.com");
    for (bool close : {true, false}) {
        SCOPED_TRACE(close ? "closed" : "rolled back");
        ASSERT_TRUE(dao->DS_Locate(S("CLI_ID"), 3));
        connector->StartTransaction();
        dao->EditRecord(S("CLI_EMAIL"), Variant(S("perdido@example.com")));
        if (close)
            connector->Close();
        else
            connector->Rollback();
        connector->Open();
        EXPECT_EQ(texts(*dao, "CLI_EMAIL"), now);
        EXPECT_EQ(stored(), now);
    }
}

INSTANTIATE_TEST_SUITE_P(Firebird, ClientDAOFirebird, ::testing::Values(Where::Embedded, Where::Server),
                         [](const ::testing::TestParamInfo<Where>& info) {
                             return info.param == Where::Embedded ? std::string("Embedded") : std::string("Server");
                         });

namespace {

// Hands the writes on to the provider in front of which it stands, into a
// list of row errors that already holds one of an earlier write; keeps the
// list as the write left it when it failed.
class ErrorListWatch : public DataProvider {
public:
    explicit ErrorListWatch(DataProvider* AProvider) : fProvider(AProvider) {}
    DataPacket GetRecords(const QString& ACommandText, const Params& AParams, int AMaxRows, bool& AMoreRows) override
    {
        return fProvider->GetRecords(ACommandText, AParams, AMaxRows, AMoreRows);
    }
    int ApplyUpdates(const DataPacket& ADelta, int AMaxErrors, QList<EReconcileError>& AErrors) override
    {
        AErrors << EReconcileError(S("erro de uma gravação anterior"), ukModify, 0);
        try {
            return fProvider->ApplyUpdates(ADelta, AMaxErrors, AErrors);
        } catch (...) {
            Left = AErrors;
            throw;
        }
    }
    QList<EReconcileError> Left;

private:
    DataProvider* fProvider;
};

} // namespace

// A server that dies while the changes are being written: the write stops at
// the first statement that finds the connection gone and says so; the
// changes stay pending, and the row errors met before (a conflict on the
// first row) are dropped with the write, while the caller's earlier ones
// stay. The test's own server, since this one is killed.
TEST(ClientDAOFirebirdServerLost, AnApplyStopsWhenTheConnectionIsLost)
{
    InstallDefaultFieldClasses();
    SetAllowWithoutLogin(true);
    TestFirebirdServer server;
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    TempFirebirdDatabase database(server.DataFolder());
    auto connect = [&] {
        auto c = std::make_shared<TFirebirdConnector>(server.Remote(database.Path()), S("SYSDBA"),
                                                      QString::fromLatin1(TestFirebirdServer::Password));
        c->Open();
        return c;
    };
    auto connector = connect();
    TestUserContainer container;
    container.SetConnector(connector);
    SetDAOContainer(&container);
    {
        TClientDAO dao(&container);
        dao.setParent(nullptr);
        ASSERT_TRUE(dao.LoadInfo(S("CLI")));
        dao.Open();
        dao.SetAutoCommitUpdates(false);
        for (int id = 1; id <= 5; ++id) {
            ASSERT_TRUE(dao.DS_Locate(S("CLI_ID"), id));
            dao.Edit();
            dao.SetStr(S("CLI_NOTES"), S("nota %1").arg(id));
            dao.Post();
        }
        for (int i = 0; i < 10; ++i) {
            dao.Insert();
            dao.SetStr(S("CLI_NAME"), S("Novo %1").arg(i));
            dao.SetStr(S("CLI_SYSTEM"), S("N"));
            dao.Post();
        }
        const int pending = dao.DS_GetUpdateCount();

        // Another user changed the first row meanwhile (a conflict), and
        // another attachment holds the second one, so the write waits on its
        // second statement until the server is killed under it.
        connect()->ExecSQL(S("UPDATE CLIENTS SET CLI_NOTES = 'de outro usuário' WHERE CLI_ID = 1"));
        auto holder = connect();
        holder->StartTransaction();
        holder->ExecSQL(S("UPDATE CLIENTS SET CLI_NOTES = 'ocupado' WHERE CLI_ID = 2"));
        ErrorListWatch watch(connector->FindProvider(dao.DataSet()->ProviderName()));
        ASSERT_NE(connector->FindProvider(dao.DataSet()->ProviderName()), nullptr);
        dao.DataSet()->SetProvider(&watch);
        // The server is killed once the write waits there, as the monitoring
        // tables show to an attachment of the killer's own thread.
        const pid_t pid = pid_t(server.ProcessId());
        std::thread killer([&server, &database, pid] {
            {
                TFirebirdConnector watch(server.Remote(database.Path()), S("SYSDBA"),
                                         QString::fromLatin1(TestFirebirdServer::Password));
                QElapsedTimer waited;
                waited.start();
                try {
                    watch.Open();
                    while (waited.elapsed() < 10000
                           && watch.SelectValueParams(S("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 "
                                                        "AND MON$SQL_TEXT STARTING WITH 'UPDATE CLIENTS'"),
                                                      Variant())
                                      .toInt()
                                  == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                } catch (const Exception&) {
                    // Killed all the same: the test then tells what the write met.
                }
                ::kill(pid, SIGKILL);
            }
        });
        QElapsedTimer timer;
        timer.start();
        try {
            dao.CommitUpdates();
            ADD_FAILURE() << "the write went through a dead server";
        } catch (const EDBConnectionLost& e) {
            EXPECT_TRUE(e.message().startsWith(S("A conexão com o banco de dados foi perdida")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(S("Nada foi gravado"))) << e.message().toStdString();
        } catch (const Exception& e) {
            ADD_FAILURE() << e.className().toStdString() << ": " << e.message().toStdString();
        }
        killer.join();
        EXPECT_LT(timer.elapsed(), 5000) << "every remaining row was tried";
        EXPECT_EQ(dao.DS_GetUpdateCount(), pending);
        ASSERT_EQ(watch.Left.size(), 1);
        EXPECT_EQ(watch.Left.at(0).message(), S("erro de uma gravação anterior"));
        dao.DataSet()->SetProvider(nullptr);
        holder.reset();
    }
    SetDAOContainer(nullptr);
    SetAllowWithoutLogin(false);
}
