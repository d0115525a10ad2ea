#include "data/client_dao.h"

#include "data/field_classes.h"
#include "testsupport/data/firebird_dao_test.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lorvane::core;
using namespace lorvane::core::testing;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Client datasets over one embedded demo database made by the project's
// scripts, shared by the suite, with a table of 500 numbered rows for reads
// that come in packets. Tests that write restore what they changed.
class ClientDSFirebird : public FirebirdSuiteTest<ClientDSFirebird> {
public:
    static constexpr const char* kTables[] = {
        "CREATE TABLE NUMBERS (N INTEGER NOT NULL PRIMARY KEY, LABEL VARCHAR(20), AMOUNT NUMERIC(15, 2))",
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 500) DO BEGIN "
        "INSERT INTO NUMBERS VALUES (:I, 'n' || :I, :I * 1.5); I = I + 1; END END",
    };

protected:

    std::unique_ptr<TClientDAO> dao(const char* ACodeOrSQL)
    {
        auto d = std::make_unique<TClientDAO>(container.get());
        d->setParent(nullptr);
        const QString text = S(ACodeOrSQL);
        if (text.startsWith(S("SELECT")))
            d->SQL().SetText(text);
        else
            EXPECT_TRUE(d->LoadInfo(text));
        d->SetAutoCommitUpdates(false);
        return d;
    }
    std::unique_ptr<TClientDAO> numbers() { return dao("SELECT * FROM NUMBERS ORDER BY N"); }

    // The values of N from the current row to the end.
    static QList<int> rest(TClientDAO& D)
    {
        QList<int> out;
        for (; !D.DS_EOF(); D.DS_Next())
            out << D.GetInt(S("N"));
        return out;
    }
};

QList<int> range(int AFrom, int ATo)
{
    QList<int> out;
    for (int i = AFrom; i <= ATo; ++i)
        out << i;
    return out;
}

TEST_F(ClientDSFirebird, WholeSetOperationsSeeTheRowsNotFetchedYet)
{
    auto d = numbers();
    TClientDS* ds = nullptr;
    const struct Case {
        const char* what;
        std::function<void()> run;
        int current;   // N of the current row afterwards
        int fetched;   // rows held afterwards
    } cases[] = {
        {"Last", [&] { ds->Last(); }, 500, 500},
        {"DAO Last", [&] { d->DS_Last(); }, 500, 500},
        {"Locate beyond the first packet", [&] { EXPECT_TRUE(ds->Locate(S("N"), 350)); }, 350, 500},
        {"Locate by text", [&] { EXPECT_TRUE(d->DS_Locate(S("LABEL"), S("N499"), loCaseInsensitive)); }, 499, 500},
        {"Locate inside the first packet reads no more", [&] { EXPECT_TRUE(ds->Locate(S("N"), 50)); }, 50, 100},
        {"Locate of a missing row", [&] { EXPECT_FALSE(ds->Locate(S("N"), 9999)); }, 1, 500},
        {"Lookup", [&] { EXPECT_EQ(ds->Lookup(S("N"), 450, S("LABEL")).toString(), S("n450")); }, 1, 500},
        {"index over every row", [&] {
             d->DS_SetIndexFields(S("LABEL"));
             ds->First();
         }, 1, 500},
        {"descending index", [&] {
             ds->AddIndex(S("DESC"), S("N"), ixDescending);
             ds->SetIndexName(S("DESC"));
             ds->First();
         }, 500, 500},
    };
    for (const Case& c : cases) {
        d = numbers();
        ds = d->DataSet();
        d->Open();
        ASSERT_EQ(ds->RecordCount(), 100) << c.what;
        // The total comes from the provider, the rows held are a packet.
        EXPECT_EQ(d->RecCount(), 500) << c.what;
        c.run();
        EXPECT_EQ(d->GetInt(S("N")), c.current) << c.what;
        EXPECT_EQ(ds->RecordCount(), c.fetched) << c.what;
    }
    // Text order over all rows: "n100" and "n101" come before "n11".
    d = numbers();
    d->DataSet()->SetIndexFieldNames(S("LABEL"));
    d->Open(); // an index set before opening reads every row too
    EXPECT_EQ(d->DataSet()->RecordCount(), 500);
    QStringList first;
    for (d->DS_First(); first.size() < 5; d->DS_Next())
        first << d->GetStr(S("LABEL"));
    EXPECT_EQ(first, (QStringList{S("n1"), S("n10"), S("n100"), S("n101"), S("n102")}));
}

TEST_F(ClientDSFirebird, AReadStartedInATransactionOutlivesItsEnd)
{
    for (const bool commit : {true, false}) {
        auto d = numbers();
        sConnector->StartTransaction();
        sConnector->StartTransaction(); // an inner level ends nothing
        d->Open();
        ASSERT_EQ(d->DataSet()->RecordCount(), 100);
        sConnector->Commit();
        if (commit)
            sConnector->Commit();
        else
            sConnector->Rollback();
        EXPECT_EQ(sConnector->TransactionDepth(), 0);
        EXPECT_EQ(rest(*d), range(1, 500)) << (commit ? "commit" : "rollback");
        EXPECT_EQ(d->RecCount(), 500);
        // The next read starts from the first row again.
        d->Reconnect(true);
        EXPECT_EQ(rest(*d), range(1, 500));
    }

    // Work committed by others meanwhile does not disturb a read outside
    // any transaction either.
    auto d = numbers();
    d->Open();
    sConnector->ExecSQL(S("UPDATE NUMBERS SET LABEL = 'x' WHERE N = 0"));
    EXPECT_EQ(rest(*d), range(1, 500));

    // A read whose connection closed is not started over (no row twice).
    d->Reconnect(true);
    sConnector->Close();
    d->DS_MoveBy(99);
    EXPECT_THROW(d->DS_Next(), EDatabaseError);
    EXPECT_EQ(d->DataSet()->RecordCount(), 100);
    d->Reconnect(true);
    EXPECT_EQ(rest(*d), range(1, 500));
}

TEST_F(ClientDSFirebird, AggregatesFollowTheRowsAndNeedThemAll)
{
    auto d = numbers();
    TClientDS* ds = d->DataSet();
    ASSERT_TRUE(d->Prepared());
    AggregateField* sum = ds->AddAggrField(S("TOTAL"), S("Total"), S("SUM(AMOUNT)"), ftCurrency);
    AggregateField* count = ds->AddAggrField(S("QTD"), S("Quantidade"), S("COUNT(N)"), ftInteger);
    AggregateField* avg = ds->AddAggrField(S("MEDIA"), S("Média"), S("avg(N)"), ftFloat);
    AggregateField* low = ds->AddAggrField(S("MENOR"), S("Menor"), S("MIN(N)"), ftInteger);
    AggregateField* high = ds->AddAggrField(S("MAIOR"), S("Maior"), S("MAX(LABEL)"), ftString);
    EXPECT_EQ(sum->DisplayLabel(), S("Total"));
    d->Open();
    EXPECT_TRUE(sum->IsNull()); // not active yet
    ds->SetAggregatesActive(true);
    EXPECT_EQ(ds->RecordCount(), 500); // every row at once
    EXPECT_EQ(sum->AsCurrency(), Currency::fromDouble(187875));
    EXPECT_EQ(count->AsInteger(), 500);
    EXPECT_DOUBLE_EQ(avg->AsFloat(), 250.5);
    EXPECT_EQ(low->AsInteger(), 1);
    EXPECT_EQ(high->AsString(), S("n99"));

    // Kept current as rows change.
    d->DS_First();
    d->Edit();
    d->SetFlt(S("AMOUNT"), 101.5);
    d->Post();
    EXPECT_EQ(sum->AsCurrency(), Currency::fromDouble(187975));
    ASSERT_TRUE(d->DS_Locate(S("N"), 1));
    d->DS_Delete();
    EXPECT_EQ(count->AsInteger(), 499);
    EXPECT_EQ(low->AsInteger(), 2);
    EXPECT_EQ(sum->AsCurrency(), Currency::fromDouble(187975 - 101.5));
    d->CancelUpdates();
    EXPECT_EQ(sum->AsCurrency(), Currency::fromDouble(187875));

    // Off again: packets of the packet size.
    ds->SetAggregatesActive(false);
    EXPECT_TRUE(sum->IsNull());
    d->Reconnect(true);
    EXPECT_EQ(ds->RecordCount(), 100);
    ds->SetPacketSize(30);
    d->Reconnect(true);
    EXPECT_EQ(ds->RecordCount(), 30);
    ds->SetAggregatesActive(true);
    EXPECT_EQ(ds->RecordCount(), 500);
}

TEST_F(ClientDSFirebird, RecordedFieldClassesAndWhatATableCopyLeavesOut)
{
    auto clients = dao("CLI");
    clients->DataSet()->AddBoolField(S("cli_system"));
    const int at = clients->DataSet()->AddEnumField(S("Cli_Id"));
    EXPECT_EQ(at, 1);
    clients->Open();
    auto* flag = qobject_cast<TCustomBoolField*>(clients->GetDataSet()->FindField(S("CLI_SYSTEM")));
    ASSERT_NE(flag, nullptr);
    auto* id = qobject_cast<TCustomEnumField*>(clients->GetDataSet()->FindField(S("CLI_ID")));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(qobject_cast<TCustomBoolField*>(clients->GetDataSet()->FindField(S("CLI_NAME"))), nullptr);
    id->SetEnumNames({S("zero"), S("sistema"), S("José")});
    ASSERT_TRUE(clients->DS_Locate(S("CLI_ID"), 1));
    EXPECT_TRUE(flag->AsBoolean());
    EXPECT_EQ(flag->DisplayText(), S("Sim"));
    EXPECT_EQ(id->DisplayText(), S("sistema"));
    ASSERT_TRUE(clients->DS_Locate(S("CLI_ID"), 2));
    EXPECT_FALSE(flag->AsBoolean());
    EXPECT_EQ(id->DisplayText(), S("José"));

    // A Boolean column has no place in a copied table.
    auto flags = dao("SELECT CLI_ID, CLI_NAME, CLI_ID > 2 AS GRANDE FROM CLIENTS");
    flags->Open();
    ASSERT_EQ(flags->GetDataSet()->FieldByName(S("GRANDE"))->DataType(), ftBoolean);
    flags->CreateTable(S("CLI_FLAGS"), {S("CLI_ID")}, true);
    EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM CLI_FLAGS")).toInt(), 5);
    EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CLI_FLAGS'")).toInt(), 3);
    EXPECT_TRUE(fresh(S("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CLI_FLAGS' "
                        "AND RDB$FIELD_NAME = 'GRANDE'"))
                    .isNull());
}

TEST_F(ClientDSFirebird, PostingAndRefreshingWithNestedRows)
{
    auto orders = dao("ORD");
    TClientDAO items(container.get());
    items.setParent(nullptr);
    ASSERT_TRUE(items.LoadInfo(S("ORDIT")));
    items.SetAutoCommitUpdates(false);
    items.SetMaster(orders.get());
    orders->Open();
    items.Open();
    ASSERT_TRUE(orders->DS_Locate(S("ORD_ID"), 1));
    ASSERT_TRUE(items.DS_Locate(S("ITEM_ID"), 2));

    // Posting the order keeps the item the user was on, also when it fails.
    orders->Edit();
    orders->SetFlt(S("ORD_TOTAL"), 60);
    orders->DS_Post();
    EXPECT_EQ(items.GetInt(S("ITEM_ID")), 2);
    orders->Edit();
    orders->GetDataSet()->FieldByName(S("ORD_DATE"))->Clear(); // a required value
    EXPECT_THROW(orders->DS_Post(), Exception);
    orders->DS_Cancel();
    EXPECT_EQ(items.GetInt(S("ITEM_ID")), 2);
    // A new order's item stays current after the order is posted.
    orders->Insert();
    orders->SetInt(S("ORD_CLIENT"), 2);
    orders->SetDat(S("ORD_DATE"), EncodeDate(2025, 2, 1));
    orders->DS_Post();
    for (const char* product : {"Sal", "Óleo"}) {
        items.Insert();
        items.SetStr(S("ITEM_PRODUCT"), S(product));
        items.SetFlt(S("ITEM_QTY"), 1);
        items.Post();
    }
    EXPECT_EQ(items.RecCount(), 2);
    items.DS_First();
    items.DS_Next();
    orders->Edit();
    orders->SetFlt(S("ORD_TOTAL"), 11);
    orders->DS_Post();
    EXPECT_EQ(items.GetStr(S("ITEM_PRODUCT")), S("Óleo"));
    orders->CancelUpdates();

    // Refreshing the items refreshes the orders they are nested in.
    {
        TFirebirdConnector other(sDatabase->Path());
        other.Open();
        other.ExecSQL(S("UPDATE ORDER_ITEMS SET ITEM_PRICE = 21 WHERE ITEM_ID = 2"));
        other.ExecSQL(S("UPDATE ORDERS SET ORD_TOTAL = 58.5 WHERE ORD_ID = 1"));
    }
    ASSERT_TRUE(orders->DS_Locate(S("ORD_ID"), 1));
    ASSERT_TRUE(items.DS_Locate(S("ITEM_ID"), 2));
    EXPECT_EQ(items.GetCur(S("ITEM_PRICE")), Currency::fromDouble(20));
    items.DS_Refresh();
    EXPECT_EQ(orders->GetCur(S("ORD_TOTAL")), Currency::fromDouble(58.5));
    ASSERT_TRUE(items.DS_Locate(S("ITEM_ID"), 2));
    EXPECT_EQ(items.GetCur(S("ITEM_PRICE")), Currency::fromDouble(21));
    // Pending changes are not thrown away by a refresh.
    items.Edit();
    items.SetFlt(S("ITEM_QTY"), 7);
    items.Post();
    EXPECT_THROW(items.DS_Refresh(), EDatabaseError);
    EXPECT_EQ(orders->DS_GetUpdateCount(), 1);
    orders->CancelUpdates();
    sConnector->ExecSQL(S("UPDATE ORDER_ITEMS SET ITEM_PRICE = 20 WHERE ITEM_ID = 2"));
    sConnector->ExecSQL(S("UPDATE ORDERS SET ORD_TOTAL = 57.5 WHERE ORD_ID = 1"));
}

TEST_F(ClientDSFirebird, AFileKeepsRowsAndChangesUntilTheyAreApplied)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(S("clientes.json"));

    // Without the file there is nothing to prepare.
    auto offline = dao("CLI");
    offline->SetFileName(path);
    EXPECT_EQ(offline->FileName(), path);
    EXPECT_FALSE(offline->Prepared());
    EXPECT_THROW(offline->Open(), TDAOError);
    EXPECT_FALSE(offline->Active());

    // Rows read from the database, kept in the file.
    auto online = dao("CLI");
    online->Open();
    online->DataSet()->SaveToFile(path);

    offline->Open();
    ASSERT_TRUE(offline->Active());
    EXPECT_EQ(offline->RecCount(), 5);
    ASSERT_TRUE(offline->DS_Locate(S("CLI_ID"), 3));
    EXPECT_EQ(offline->GetStr(S("CLI_NAME")), S("Padaria D'Ávila Ltda."));
    EXPECT_EQ(offline->GetCur(S("CLI_BALANCE")), Currency::fromDouble(-80.5));
    EXPECT_TRUE(offline->IsNull(S("CLI_NOTES")));
    offline->Edit();
    offline->SetStr(S("CLI_EMAIL"), S("vendas@davila.example"));
    offline->Post();
    offline->Close(); // written back with the pending change
    EXPECT_FALSE(fresh(S("SELECT CLI_EMAIL FROM CLIENTS WHERE CLI_ID = 3")).toString().startsWith(S("vendas")));

    // Another session opens the file and applies what was kept.
    auto later = dao("CLI");
    later->SetFileName(path);
    later->Open();
    EXPECT_EQ(later->DS_GetUpdateCount(), 1);
    ASSERT_TRUE(later->DS_Locate(S("CLI_ID"), 3));
    EXPECT_EQ(later->GetStr(S("CLI_EMAIL")), S("vendas@davila.example"));
    later->CommitUpdates();
    EXPECT_EQ(later->DS_GetUpdateCount(), 0);
    EXPECT_EQ(fresh(S("SELECT CLI_EMAIL FROM CLIENTS WHERE CLI_ID = 3")).toString(), S("vendas@davila.example"));
    later->Close();
    sConnector->ExecSQL(S("UPDATE CLIENTS SET CLI_EMAIL = 'contato@davila.example' WHERE CLI_ID = 3"));
}

TEST_F(ClientDSFirebird, ASummaryGroupsAndAddsUpTheSourceRows)
{
    auto items = dao("SELECT ITEM_ORDER, ITEM_PRODUCT, ITEM_QTY, ITEM_PRICE FROM ORDER_ITEMS ORDER BY ITEM_ID");
    items->Open();
    items->GetDataSet()->FieldByName(S("ITEM_PRICE"))->SetDisplayLabel(S("Preço"));
    TClientDS summary;
    summary.Resume(S("ITEM_ORDER"), S("ITEM_QTY;ITEM_PRICE"), items->GetDataSet(), true);
    ASSERT_EQ(summary.FieldCount(), 3);
    EXPECT_EQ(summary.FieldByName(S("ITEM_PRICE"))->DisplayLabel(), S("Preço"));
    EXPECT_EQ(summary.FieldByName(S("ITEM_PRICE"))->DataType(),
              items->GetDataSet()->FieldByName(S("ITEM_PRICE"))->DataType());
    EXPECT_EQ(summary.RecordCount(), 3);
    ASSERT_TRUE(summary.Locate(S("ITEM_ORDER"), 1));
    EXPECT_DOUBLE_EQ(summary.FieldByName(S("ITEM_QTY"))->AsFloat(), 3.5);
    EXPECT_DOUBLE_EQ(summary.FieldByName(S("ITEM_PRICE"))->AsFloat(), 35);
    ASSERT_TRUE(summary.Locate(S("ITEM_ORDER"), 3));
    EXPECT_DOUBLE_EQ(summary.FieldByName(S("ITEM_PRICE"))->AsFloat(), 120.45);

    // Run again over the same fields: emptied first, and ACanSum stops it.
    QList<int> asked;
    summary.Resume(S("ITEM_ORDER"), S("ITEM_PRICE"), items->GetDataSet(), false, [&](int n) {
        asked << n;
        return n <= 2;
    });
    EXPECT_EQ(asked, (QList<int>{1, 2, 3}));
    EXPECT_EQ(summary.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(summary.FieldByName(S("ITEM_PRICE"))->AsFloat(), 35);
    EXPECT_TRUE(summary.FieldByName(S("ITEM_QTY"))->IsNull());

    // Without groups: one row per source row.
    summary.Resume(QString(), S("ITEM_PRICE"), items->GetDataSet(), true);
    EXPECT_EQ(summary.FieldCount(), 1);
    EXPECT_EQ(summary.RecordCount(), 4);
}

} // namespace
