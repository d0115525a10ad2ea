#include "data/firebird_connection.h"

#include "data/dao_container.h"
#include "data/sql.h"
#include "testsupport/data/test_dao_connector.h"
#include "testsupport/data/test_firebird.h"
#include "core/util/date_time.h"

#include <QProcess>
#include <QThread>

#include <cstdio>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace lorvane::core;
using namespace lorvane::core::testing;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

enum class Where { Embedded, Server };

void PrintTo(Where w, std::ostream* os) { *os << (w == Where::Embedded ? "Embedded" : "Server"); }

// One demo database for the tests that leave it as they found it (or only
// add rows no other test reads); tests that need a pristine file make one.
// The suite runs twice: on an embedded file, and on a Firebird server on
// 127.0.0.1 shared by its connections as several users share one.
class FirebirdDemo : public ::testing::TestWithParam<Where> {
protected:
    static void TearDownTestSuite()
    {
        delete sDb;
        sDb = nullptr;
        delete sServerDb;
        sServerDb = nullptr;
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override
    {
        if (GetParam() == Where::Embedded) {
            if (!sDb)
                sDb = new TempFirebirdDatabase();
        } else if (!sServer) {
            sServer = new TestFirebirdServer;
            if (!sServer->Start())
                sServerError = sServer->Error();
            else
                sServerDb = new TempFirebirdDatabase(sServer->DataFolder());
        }
        if (GetParam() == Where::Server && !sServerDb)
            GTEST_FAIL() << "The Firebird server could not be started: " << sServerError.toStdString();
        db = connect();
        db->Open();
    }
    std::unique_ptr<TFirebirdConnector> connect() const
    {
        if (GetParam() == Where::Embedded)
            return std::make_unique<TFirebirdConnector>(sDb->Path());
        return std::make_unique<TFirebirdConnector>(sServer->Remote(sServerDb->Path()), S("SYSDBA"),
                                                    QString::fromLatin1(TestFirebirdServer::Password));
    }

    // Every column of the first row of a query, converted as the connector
    // converts them.
    QList<Variant> row(const QString& ASQL, const Variant& AParams = Variant())
    {
        QSqlQuery q = db->PrepareQuery(ASQL, AParams);
        db->Exec(q, ASQL);
        QList<Variant> values;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                values << FirebirdFieldValue(q.record(), i, q.value(i));
        return values;
    }

    static TempFirebirdDatabase* sDb;
    static TestFirebirdServer* sServer;
    static TempFirebirdDatabase* sServerDb;
    static QString sServerError;
    std::unique_ptr<TFirebirdConnector> db;
};
TempFirebirdDatabase* FirebirdDemo::sDb = nullptr;
TestFirebirdServer* FirebirdDemo::sServer = nullptr;
TempFirebirdDatabase* FirebirdDemo::sServerDb = nullptr;
QString FirebirdDemo::sServerError;

} // namespace

TEST(FirebirdText, ParamNamesIdentifiersAndScripts)
{
    EXPECT_EQ(SQLParamNames(S("SELECT * FROM T WHERE A = :P1 AND B = ':X' AND C = :P2 OR D = :p1 -- :Q\n/* :R */")),
              (QStringList{S("P1"), S("P2")}));
    EXPECT_EQ(SQLParamNames(S("INSERT INTO T(ID, A) VALUES(:PK, :P0)")), (QStringList{S("PK"), S("P0")}));

    struct {
        const char* name;
        bool ok;
    } const ids[] = {{"CLIENTS", true}, {"gen_x$1", true}, {"A_123456789012345678901234567890", false},
                     {"A12345678901234567890123456789", true}, {"1ABC", false}, {"", false},
                     {"T; DROP TABLE X", false}, {"NOME\"", false}, {"AÇÃO", false}, {"_X", false}};
    for (const auto& c : ids)
        EXPECT_EQ(IsValidSQLIdentifier(S(c.name)), c.ok) << c.name;
    EXPECT_THROW(CheckSQLIdentifier(S("X Y")), TDAOError);

    EXPECT_EQ(SplitSQLScript(S("-- head; not a statement\nCREATE TABLE A (X INT);\n"
                               "INSERT INTO A VALUES ('a;b''; c'); /* ; */ ; \n  -- tail;\n")),
              (QStringList{S("CREATE TABLE A (X INT)"), S("INSERT INTO A VALUES ('a;b''; c')")}));
}

TEST(FirebirdText, CreateTableStatementAndNames)
{
    const QList<TColumnDef> cols{{S("NOME"), ftString, 40}, {S("OBS"), ftMemo, 0},     {S("ATIVO"), ftBoolean, 0},
                                 {S("QTD"), ftInteger, 0},  {S("SEM_TAM"), ftString, 0}, {S("VAL"), ftCurrency, 0},
                                 {S("BIG"), ftLargeint, 0}};
    EXPECT_EQ(TFirebirdConnector::CreateTableSQL(S("COPIA"), cols).toStdString(),
              "CREATE TABLE COPIA (ID VARCHAR(32) NOT NULL PRIMARY KEY,NOME VARCHAR(40),OBS DMN_MEMO,QTD INTEGER,"
              "SEM_TAM VARCHAR(255),VAL FLOAT,BIG BIGINT)");
    EXPECT_THROW(TFirebirdConnector::CreateTableSQL(S("X; DROP TABLE CLIENTS"), cols), TDAOError);
    EXPECT_THROW(TFirebirdConnector::CreateTableSQL(S("COPIA"), {{S("A B"), ftInteger, 0}}), TDAOError);
    // A column left out for its type is never put in the text, so its name
    // does not matter.
    EXPECT_NO_THROW(TFirebirdConnector::CreateTableSQL(S("COPIA"), {{S("A B"), ftBoolean, 0}}));
}

TEST_P(FirebirdDemo, ValuesComeBackAsTheirKinds)
{
    // Apostrophe and accents, null e-mail, CHAR trimmed, NUMERIC, TIMESTAMP,
    // memo text.
    QList<Variant> r = row(S("SELECT CLI_NAME, CLI_EMAIL, CLI_STATE, CLI_BALANCE, CLI_CREATED, CLI_NOTES, CLI_SYSTEM "
                             "FROM CLIENTS WHERE CLI_ID = :P1"),
                           3);
    ASSERT_EQ(r.size(), 7);
    EXPECT_EQ(r[0].toString(), S("Padaria D'Ávila Ltda."));
    EXPECT_EQ(r[1].toString(), S("contato@davila.example"));
    EXPECT_EQ(r[2].kind(), Variant::Kind::String);
    EXPECT_EQ(r[2].toString(), S("RJ"));
    EXPECT_EQ(r[3].kind(), Variant::Kind::Currency);
    EXPECT_EQ(r[3].toCurrency(), Currency::fromDouble(-80.5));
    EXPECT_EQ(r[4].kind(), Variant::Kind::DateTime);
    EXPECT_EQ(ToQDateTime(r[4].toDateTime()), QDateTime(QDate(2024, 12, 2), QTime(17, 45, 10)));
    EXPECT_TRUE(r[5].isNull());
    EXPECT_EQ(r[6].toString(), S("N"));

    r = row(S("SELECT CLI_NOTES, CLI_EMAIL, CLI_STATE FROM CLIENTS WHERE CLI_ID = 2"));
    EXPECT_EQ(r[0].kind(), Variant::Kind::String);
    EXPECT_EQ(r[0].toString(), S("Prefere entrega pela manhã; não aceita boleto."));
    r = row(S("SELECT CLI_EMAIL FROM CLIENTS WHERE CLI_ID = 4"));
    EXPECT_TRUE(r[0].isNull());

    // Sizes in characters, not bytes.
    QSqlQuery q = db->PrepareQuery(S("SELECT CLI_NAME, CLI_STATE, CLI_EMAIL FROM CLIENTS"), Variant());
    db->Exec(q, S("sizes"));
    EXPECT_EQ(FirebirdFieldSize(q.record(), 0), 60);
    EXPECT_EQ(FirebirdFieldSize(q.record(), 1), 2);
    EXPECT_EQ(FirebirdFieldSize(q.record(), 2), 80);

    // A full CHAR of accented letters keeps every letter; only padding goes.
    db->ExecSQLParams(S("UPDATE CLIENTS SET CLI_STATE = :P1 WHERE CLI_ID = 5"), S("ÇÃ"));
    EXPECT_EQ(db->SelectValue(S("SELECT CLI_STATE FROM CLIENTS WHERE CLI_ID = 5")).toString(), S("ÇÃ"));
    db->ExecSQLParams(S("UPDATE CLIENTS SET CLI_STATE = :P1 WHERE CLI_ID = 5"), S("P"));
    EXPECT_EQ(db->SelectValue(S("SELECT CLI_STATE FROM CLIENTS WHERE CLI_ID = 5")).toString(), S("P"));
    db->ExecSQLParams(S("UPDATE CLIENTS SET CLI_STATE = 'PR' WHERE CLI_ID = 5"), Variant());

    EXPECT_TRUE(db->SelectValue(S("SELECT CLI_ID FROM CLIENTS WHERE CLI_ID = -1")).isNull());
}

TEST_P(FirebirdDemo, BinaryBlobsAreBytesAndTextBlobsText)
{
    db->ExecSQL(S("RECREATE TABLE BLOBS (ID INTEGER NOT NULL PRIMARY KEY, B BLOB SUB_TYPE BINARY, M DMN_MEMO)"));
    const QByteArray bytes("\x00\x01\xff\xc3\xa9", 5);
    auto w = db->CreateWriter();
    w->Prepare(S("INSERT INTO BLOBS (ID, B, M) VALUES (:ID, :B, :M)"));
    ASSERT_EQ(w->ParamCount(), 3);
    EXPECT_EQ(w->ParamName(1), S("B"));
    w->SetParam(0, ftInteger, S("1"));
    w->SetParam(1, ftBlob, Variant(bytes));
    w->SetParam(2, ftMemo, S("linha 1\r\nlinha 2 — ação"));
    EXPECT_EQ(w->Execute(), 1);
    const QList<Variant> r = row(S("SELECT B, M FROM BLOBS WHERE ID = 1"));
    EXPECT_EQ(r[0].kind(), Variant::Kind::Bytes);
    EXPECT_EQ(r[0].toBytes(), bytes);
    EXPECT_EQ(r[1].kind(), Variant::Kind::String);
    EXPECT_EQ(r[1].toString(), S("linha 1\r\nlinha 2 — ação"));
    EXPECT_THROW(w->SetParam(3, ftInteger, 1), TDAOError);
}

TEST_P(FirebirdDemo, EditWriteReopen)
{
    const QString name = S("Padaria D'Ávila & Filhos — São Paulo");
    auto w = db->CreateWriter();
    w->Prepare(S("UPDATE CLIENTS SET CLI_NAME = :CLI_NAME, CLI_BALANCE = :CLI_BALANCE WHERE CLI_ID = :OLD_CLI_ID"));
    w->SetParam(0, ftString, name);
    w->SetParam(1, ftCurrency, Variant(Currency::fromDouble(99.99)));
    w->SetParam(2, ftInteger, 3);
    EXPECT_EQ(w->Execute(), 1);
    w.reset();
    db->Close();
    db = connect();
    const QList<Variant> r = row(S("SELECT CLI_NAME, CLI_BALANCE FROM CLIENTS WHERE CLI_ID = 3"));
    EXPECT_EQ(r[0].toString(), name);
    EXPECT_EQ(r[1].toCurrency(), Currency::fromDouble(99.99));
    db->ExecSQLParams(S("UPDATE CLIENTS SET CLI_NAME = :P1, CLI_BALANCE = -80.5 WHERE CLI_ID = 3"),
                      S("Padaria D'Ávila Ltda."));
}

TEST_P(FirebirdDemo, NestedTransactionsCommitOnlyAtTheOutermostLevel)
{
    auto otherDb = connect();
    TFirebirdConnector& other = *otherDb;
    auto countOther = [&] { return other.SelectValue(S("SELECT COUNT(*) FROM ORDERS WHERE ORD_ID >= 100")).toInt(); };

    db->StartTransaction();
    db->StartTransaction();
    db->ExecSQL(S("INSERT INTO ORDERS (ORD_ID, ORD_CLIENT, ORD_DATE) VALUES (100, 2, '01.12.2023')"));
    db->Commit(); // inner: nothing committed yet
    EXPECT_TRUE(db->InTransaction());
    EXPECT_EQ(countOther(), 0);
    db->Commit();
    EXPECT_EQ(db->TransactionDepth(), 0);
    EXPECT_EQ(countOther(), 1);

    // Writer inserts rolled back are gone, for this and any connection.
    db->StartTransaction();
    auto w = db->CreateWriter();
    w->Prepare(S("INSERT INTO ORDERS (ORD_ID, ORD_CLIENT, ORD_DATE) VALUES (:P0, :P1, :P2)"));
    for (int id = 101; id <= 103; ++id) {
        w->SetParam(0, ftInteger, id);
        w->SetParam(1, ftInteger, 2);
        w->SetParam(2, ftDate, Variant::fromDateTime(ToDateTime(QDate(2023, 12, 1))));
        w->Execute();
    }
    EXPECT_EQ(db->SelectValue(S("SELECT COUNT(*) FROM ORDERS WHERE ORD_ID >= 100")).toInt(), 4);
    db->Rollback();
    EXPECT_EQ(db->SelectValue(S("SELECT COUNT(*) FROM ORDERS WHERE ORD_ID >= 100")).toInt(), 1);
    EXPECT_EQ(countOther(), 1);

    // An inner rollback gives up the whole transaction: the outer commit
    // reports it and keeps nothing.
    db->StartTransaction();
    db->ExecSQL(S("INSERT INTO ORDERS (ORD_ID, ORD_CLIENT, ORD_DATE) VALUES (104, 2, '01.12.2023')"));
    db->StartTransaction();
    db->Rollback();
    EXPECT_THROW(db->ExecSQL(S("SELECT 1 FROM RDB$DATABASE")), TDAOError);
    EXPECT_THROW(db->Commit(), TDAOError);
    EXPECT_EQ(db->TransactionDepth(), 0);
    EXPECT_EQ(countOther(), 1);
    EXPECT_THROW(db->Commit(), TDAOError);

    db->ExecSQL(S("DELETE FROM ORDERS WHERE ORD_ID >= 100"));
    EXPECT_EQ(countOther(), 0);
}

TEST_P(FirebirdDemo, GeneratorsStepAndRefuseBadNames)
{
    const int64_t first = db->GeneratorValue(S("GEN_CLIENTS"), 1, ssInteger);
    EXPECT_GE(first, 6);
    EXPECT_EQ(db->GeneratorValue(S("gen_clients"), 1, ssInteger), first + 1);
    // Giving one back steps down; the next key is handed out again.
    EXPECT_EQ(db->GeneratorValue(S("GEN_CLIENTS"), -1, ssInteger), first);
    EXPECT_EQ(db->GeneratorValue(S("GEN_CLIENTS"), 1, ssBigInt), first + 1);

    EXPECT_THROW(db->GeneratorValue(S("GEN_CLIENTS, 1) FROM RDB$DATABASE; --"), 1, ssInteger), TDAOError);
    EXPECT_THROW(db->GeneratorValue(S("NO_SUCH_GEN"), 1, ssInteger), TDAOError);
    // A value beyond the key's size is refused, not cut.
    db->ExecSQL(S("CREATE SEQUENCE GEN_BIG"));
    db->ExecSQL(S("ALTER SEQUENCE GEN_BIG RESTART WITH 32767"));
    EXPECT_THROW(db->GeneratorValue(S("GEN_BIG"), 1, ssSmallInt), TDAOError);
    EXPECT_EQ(db->GeneratorValue(S("GEN_BIG"), 1, ssInteger), 32769);
}

TEST_P(FirebirdDemo, LoadInfoThenPermissionsDecide)
{
    auto connector = std::shared_ptr<TFirebirdConnector>(db.release());
    TestUserContainer container;
    container.SetConnector(connector);
    SetDAOContainer(&container);

    std::unique_ptr<TDAOInfo> info = connector->LoadInfo(S("cli"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->TableCode(), S("CLI"));
    EXPECT_EQ(info->TableName(), S("CLIENTS"));
    EXPECT_EQ(info->TableLabel(), S("Clientes"));
    EXPECT_EQ(info->Generator(), S("GEN_CLIENTS"));
    EXPECT_TRUE(info->HasFlag(S("SimpleList")));
    EXPECT_EQ(info->Keys().Text().trimmed(), S("ORD=ORD_CLIENT"));
    EXPECT_EQ(info->DefaultSQL().trimmed(), S("SELECT * FROM CLIENTS"));
    ASSERT_EQ(info->FieldCount(), 8);
    EXPECT_EQ(info->Fields(0)->FieldName, S("CLI_ID"));
    EXPECT_TRUE(info->Fields(0)->ReadOnly);
    EXPECT_TRUE(info->Fields(0)->Required);
    EXPECT_EQ(info->Fields(3)->EditMask, S(">LL;0; "));
    EXPECT_EQ(info->Fields(3)->DefValue, S("SP"));
    EXPECT_EQ(info->Fields(4)->DispFormat, S("#,##0.00"));
    EXPECT_FALSE(info->Fields(6)->Visible);
    EXPECT_EQ(info->Fields(6)->DispLabel, S("Observações"));
    EXPECT_FALSE(info->Actions().IsSetted());
    EXPECT_EQ(connector->LoadInfo(S("NOPE")), nullptr);
    EXPECT_EQ(connector->LoadInfo(S("ORDIT"))->DefaultSQL().trimmed(), S("SELECT * FROM ORDER_ITEMS ORDER BY ITEM_ID"));

    // The user's permission line decides, once logged in.
    TestUserContainer::StoredUser u;
    u.id = 7;
    u.token = S("tok");
    u.permissions = QStringList{S("CLI=AU")};
    container.Users.insert(S("ana"), u);
    TSysUser* user = container.User();
    user->SetAuthSecToken(S("tok"));
    ASSERT_TRUE(user->Authenticate());
    TDAOInfo* cached = container.GetInfo(S("CLI"));
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->Actions().IsIncluded(daView));
    EXPECT_TRUE(cached->Actions().IsIncluded(daUpdate));
    EXPECT_FALSE(cached->Actions().IsIncluded(daInsert));
    EXPECT_FALSE(cached->Actions().IsIncluded(daDelete));

    // Audit entries go in as parameters and come back by table and key.
    connector->WriteAuditEntry(S("CLIENTS"), 3, S("ALTERAÇÃO"), S("CLI_NAME='x'; DROP TABLE SYS_LOG"));
    const Variant n = connector->SelectValueParams(
        S("SELECT COUNT(*) FROM SYS_LOG WHERE LOG_TABLE = :P1 AND LOG_KEY = :P2 AND LOG_USER = :P3 "
          "AND LOG_PARAMS = :P4 AND LOG_ACTION = :P5"),
        Variant(Variant::Array{S("CLIENTS"), S("3"), 7, S("CLI_NAME='x'; DROP TABLE SYS_LOG"), S("ALTERAÇÃO")}));
    EXPECT_EQ(n.toInt(), 1);
    SetDAOContainer(nullptr);
}

TEST_P(FirebirdDemo, SysVarsRoundTrip)
{
    auto connector = std::shared_ptr<TFirebirdConnector>(db.release());
    TestUserContainer container;
    container.SetConnector(connector);
    EXPECT_EQ(container.GetSysVars(S("EMPRESA")), S("Lorvane Demonstração"));
    EXPECT_EQ(container.GetSysVars(S("NAO_EXISTE")), QString());
    const QString long_text = S("Olá 'mundo'; ") + QString(5000, u'é');
    container.SetSysVars(S("TESTE"), long_text);
    EXPECT_EQ(container.GetSysVars(S("TESTE")), long_text);
    container.SetSysVars(S("TESTE"), S("outro"));
    EXPECT_EQ(container.GetSysVars(S("TESTE")), S("outro"));
    EXPECT_EQ(connector->SelectValue(S("SELECT COUNT(*) FROM SYS_VARS WHERE VAR_NAME = 'TESTE'")).toInt(), 1);
}

TEST_P(FirebirdDemo, CreateTableTwiceAndWithBadNames)
{
    const QList<TColumnDef> cols{{S("NOME"), ftString, 10}, {S("SEM_TAM"), ftString, 0}, {S("OBS"), ftMemo, 0}};
    db->CreateTable(S("Copia_Teste"), cols, true);
    EXPECT_TRUE(db->TableExists(S("copia_teste")));
    EXPECT_TRUE(db->TableExists(S("COPIA_TESTE")));
    EXPECT_FALSE(db->TableExists(S("COPIA'TESTE")));
    db->ExecSQLParams(S("INSERT INTO COPIA_TESTE (ID, NOME, SEM_TAM, OBS) VALUES ('a', :P1, :P2, :P3)"),
                      Variant(Variant::Array{S("dez letras"), QString(255, u'x'), S("memo")}));
    // Again without drop: the table stays and is emptied.
    db->CreateTable(S("COPIA_TESTE"), cols, false);
    EXPECT_EQ(db->SelectValue(S("SELECT COUNT(*) FROM COPIA_TESTE")).toInt(), 0);
    // Again with drop: created anew, with a changed column.
    db->CreateTable(S("COPIA_TESTE"), {{S("OUTRA"), ftInteger, 0}}, true);
    EXPECT_NO_THROW(db->ExecSQL(S("INSERT INTO COPIA_TESTE (ID, OUTRA) VALUES ('b', 1)")));

    EXPECT_THROW(db->CreateTable(S("CLIENTS; DROP TABLE ORDERS"), cols, true), TDAOError);
    EXPECT_THROW(db->CreateTable(S("CLIENTS"), {{S("X) ; DROP TABLE ORDERS; --"), ftInteger, 0}}, true), TDAOError);
    // Nothing ran: the demo tables are all there.
    EXPECT_TRUE(db->TableExists(S("ORDERS")));
    EXPECT_TRUE(db->TableExists(S("CLIENTS")));
    db->ExecSQL(S("DROP TABLE COPIA_TESTE"));
}

TEST_P(FirebirdDemo, GeneratedStatementsPrepareOnFirebird)
{
    // The conditions the filter and the SQL builder produce (their own tests
    // pin the texts), now given to the database's parser.
    db->ExecSQL(S("RECREATE TABLE CLIENTES (ID INTEGER, NOME VARCHAR(60), IDADE INTEGER, VALOR DOUBLE PRECISION, "
                  "NASC DATE, CADASTRO TIMESTAMP, EMAIL VARCHAR(80), OBS DMN_MEMO, UF CHAR(2), ATIVO SMALLINT)"));
    const char* conditions[] = {
        "(UPPER(CLIENTES.NOME) CONTAINING 'JOAO')",
        "(UPPER(CLIENTES.NOME) STARTING 'ANA')",
        "(UPPER(CLIENTES.NOME) LIKE '%SILVA')",
        "(UPPER(CLIENTES.NOME) = 'X'' OR ''1''=''1')",
        "(UPPER(CLIENTES.NOME) LIKE '%100\\%' ESCAPE '\\')",
        "(UPPER(CLIENTES.NOME) LIKE '%A\\_B\\\\C' ESCAPE '\\')",
        "(NOT CLIENTES.IDADE >= 18)",
        "(CLIENTES.IDADE = -5)",
        "(CLIENTES.VALOR < 1.5)",
        "(CLIENTES.NASC = '12.01.2023')",
        "(CLIENTES.CADASTRO < '12.01.2023 08:30:00')",
        "(UPPER(CLIENTES.EMAIL) IS NOT NULL)",
        "(UPPER(CLIENTES.OBS) CONTAINING 'URGENTE')",
        "(UPPER(CLIENTES.UF) = 'SP')",
    };
    QStringList statements;
    for (const char* c : conditions)
        statements << S("SELECT * FROM CLIENTES WHERE ") + S(c);

    auto built = [&](const std::function<void(TSQL&)>& AStep) {
        TSQL sql(S("SELECT ID, NOME, COUNT(*) FROM CLIENTES GROUP BY ID, NOME ORDER BY NOME"));
        AStep(sql);
        statements << sql.Text();
    };
    built([](TSQL& s) { s.AddWhereIn(S("NOME"), S("o'brien,ana")); });
    built([](TSQL& s) { s.AddWhereBetween(S("IDADE"), 1, 3); });
    built([](TSQL& s) { s.AddWhereBetween(S("VALOR"), 0.5, 2.5); });
    built([](TSQL& s) {
        s.AddWhereBetween(S("CADASTRO"), EncodeDate(2023, 1, 12), EncodeDate(2023, 2, 1) + EncodeTime(8, 5, 9, 0),
                          TSQLTimeMask{});
    });
    built([](TSQL& s) { s.AddWhereParams(S("ID;NOME")); });
    built([](TSQL& s) { s.SetFirst(10); });
    built([](TSQL& s) {
        s.AddWhereParam(S("NOME"), S("NOME"), S("'; DROP TABLE CLIENTES; --||ana"), true);
    });
    for (const QString& sql : statements) {
        QSqlQuery q(db->Database());
        EXPECT_TRUE(q.prepare(sql)) << sql.toStdString() << "\n" << q.lastError().text().toStdString();
    }
    db->ExecSQL(S("DROP TABLE CLIENTES"));
}

TEST_P(FirebirdDemo, SecondWriterOfARowMeetsAConflictInPortuguese)
{
    auto otherDb = connect();
    TFirebirdConnector& other = *otherDb;
    // The first user starts working on the row...
    db->StartTransaction();
    EXPECT_EQ(db->SelectValue(S("SELECT CLI_EMAIL FROM CLIENTS WHERE CLI_ID = 5")).toString(),
              S("maria.ines@example.com"));
    // ...the second saves it first...
    other.ExecSQLParams(S("UPDATE CLIENTS SET CLI_EMAIL = :P1 WHERE CLI_ID = 5"), S("segundo@example.com"));
    // ...and the first one's save is refused with a message a user reads.
    try {
        db->ExecSQLParams(S("UPDATE CLIENTS SET CLI_EMAIL = :P1 WHERE CLI_ID = 5"), S("primeiro@example.com"));
        ADD_FAILURE() << "no conflict";
    } catch (const EDBConflictError& e) {
        EXPECT_TRUE(e.message().startsWith(S("Outro usuário alterou este registro"))) << e.message().toStdString();
    }
    db->Rollback();
    EXPECT_EQ(db->SelectValue(S("SELECT CLI_EMAIL FROM CLIENTS WHERE CLI_ID = 5")).toString(),
              S("segundo@example.com"));
    other.ExecSQLParams(S("UPDATE CLIENTS SET CLI_EMAIL = :P1 WHERE CLI_ID = 5"), S("maria.ines@example.com"));
}

INSTANTIATE_TEST_SUITE_P(Firebird, FirebirdDemo, ::testing::Values(Where::Embedded, Where::Server),
                         [](const ::testing::TestParamInfo<Where>& info) {
                             return info.param == Where::Embedded ? std::string("Embedded") : std::string("Server");
                         });

// The child half of the crash test: holds a transaction that rewrote every
// client and deleted every order item, then waits to be killed.
TEST(FirebirdCrashChild, HoldsAnOpenTransaction)
{
    const QString path = qEnvironmentVariable("LORVANE_FB_CRASH_DB");
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child process of FirebirdCrash";
    PrepareEmbeddedFirebird();
    TFirebirdConnector db(path);
    db.StartTransaction();
    db.ExecSQL(S("UPDATE CLIENTS SET CLI_NAME = 'APAGADO', CLI_NOTES = NULL"));
    db.ExecSQL(S("DELETE FROM ORDER_ITEMS"));
    db.ExecSQL(S("INSERT INTO ORDERS (ORD_ID, ORD_CLIENT, ORD_DATE) VALUES (900, 1, '01.01.2025')"));
    std::printf("READY\n");
    std::fflush(stdout);
    QThread::sleep(120);
}

TEST(FirebirdCrash, KilledWriterLeavesTheOldRows)
{
    TempFirebirdDatabase fresh;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(S("LORVANE_FB_CRASH_DB"), fresh.Path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {S("--gtest_filter=FirebirdCrashChild.*")});
    QByteArray out;
    while (!out.contains("READY") && child.waitForReadyRead(30000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("READY")) << out.toStdString() << child.readAllStandardError().toStdString();
    child.kill(); // SIGKILL: no rollback, no detach
    ASSERT_TRUE(child.waitForFinished(10000));

    TFirebirdConnector db(fresh.Path());
    EXPECT_EQ(db.SelectValue(S("SELECT COUNT(*) FROM CLIENTS WHERE CLI_NAME = 'APAGADO'")).toInt(), 0);
    EXPECT_EQ(db.SelectValue(S("SELECT CLI_NAME FROM CLIENTS WHERE CLI_ID = 2")).toString(),
              S("José da Conceição Araújo"));
    EXPECT_EQ(db.SelectValue(S("SELECT COUNT(*) FROM ORDER_ITEMS")).toInt(), 4);
    EXPECT_EQ(db.SelectValue(S("SELECT COUNT(*) FROM ORDERS")).toInt(), 3);
    // And the file takes new work.
    EXPECT_EQ(db.ExecSQL(S("UPDATE CLIENTS SET CLI_STATE = 'SP' WHERE CLI_ID = 2")).toInt(), 1);
}
