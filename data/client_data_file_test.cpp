#include "testsupport/data/test_data_fixture.h"

#include "data/client_data_set.h"
#include "data/record_store.h"
#include "data/typed_fields.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace lorvane::core;
using lorvane::core::testing::DataFixture;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// An order with its items: every kind of value a field holds, nested rows,
// and a change log with an edit, an insert, a delete and a nested insert.
class ClientDataFileTest : public DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        path = dir.filePath(QStringLiteral("pedidos.json"));
        FieldDefs& d = orders.GetFieldDefs();
        d.Add(S("ID"), ftInteger, 0, true);
        d.Add(S("CLIENTE"), ftString, 60);
        d.Add(S("UF"), ftFixedChar, 2);
        d.Add(S("TOTAL"), ftCurrency);
        d.Add(S("PESO"), ftFloat);
        d.Add(S("CHAVE"), ftLargeint);
        d.Add(S("EMISSAO"), ftDateTime);
        d.Add(S("ENTREGA"), ftDate);
        d.Add(S("PAGO"), ftBoolean);
        d.Add(S("OBS"), ftMemo);
        d.Add(S("FOTO"), ftBlob);
        FieldDef& items = d.Add(S("ITENS"), ftDataSet);
        items.ChildDefs().Add(S("PRODUTO"), ftString, 40);
        items.ChildDefs().Add(S("QTD"), ftBCD).SetPrecision(3);
        orders.CreateDataSet();
        orders.AppendRecord({1, S("Padaria D'Ávila — \"Centro\""), S("RJ"), Currency::fromRaw(12345678901),
                             0.1 + 0.2, int64_t(9007199254740993), Variant::fromDateTime(45000.123456789),
                             Variant::fromDateTime(45001), true, S("Linha 1\r\nLinha 2\tç ã 😀"),
                             QByteArray("\x00\xff\x10PNG", 6)});
        orders.AppendRecord({2, S("Consumidor"), Variant::null(), Currency::fromRaw(-5), -0.0,
                             Variant::null(), Variant::null(), Variant::null(), false, Variant::null(),
                             QByteArray()});
        orders.AppendRecord({3, S("Apagado"), S("SP"), Currency::fromRaw(1), 1e308, int64_t(-1),
                             Variant::fromDateTime(0), Variant::null(), Variant::null(), S(""), Variant::null()});
        detail.SetDataSetField(qobject_cast<DataSetField*>(orders.FieldByName(S("ITENS"))));
        orders.First();
        detail.AppendRecord({S("Café 500 g"), Currency::fromRaw(15000)});
        orders.MergeChangeLog();

        // Pending: edit of order 1, a new item of order 1, delete of order 3,
        // insert of order 4.
        orders.First();
        orders.Edit();
        orders.FieldByName(S("TOTAL"))->SetAsCurrency(Currency::fromRaw(99));
        orders.FieldByName(S("OBS"))->Clear();
        orders.Post();
        detail.AppendRecord({S("Açúcar"), Currency::fromRaw(2500)});
        orders.Locate(S("ID"), 3);
        orders.Delete();
        orders.AppendRecord({4, S("Novo"), S("MG"), Currency::fromRaw(7), std::numeric_limits<double>::infinity(),
                             int64_t(std::numeric_limits<int64_t>::min()), Variant::null(), Variant::null(),
                             Variant::null(), Variant::null(), Variant::null()});
    }

    // Every stored record of a store with its status and values, nested
    // ones included, as text that tells kinds apart.
    static QStringList dump(const RecordStore& AStore)
    {
        QStringList out;
        for (const auto& r : AStore.Rows()) {
            QString line = QString::number(r->status) + QLatin1Char(':');
            for (const Variant& v : r->values)
                line += VarDebugText(v) + QLatin1Char('|');
            line += QLatin1String(" was ");
            for (const Variant& v : r->original)
                line += VarDebugText(v) + QLatin1Char('|');
            out << line;
            for (const auto& n : r->nested)
                if (n)
                    for (const QString& child : dump(*n))
                        out << QLatin1String("  ") + child;
        }
        return out;
    }

    QTemporaryDir dir;
    QString path;
    ClientDataSet orders;
    ClientDataSet detail;
};

TEST_F(ClientDataFileTest, SavedAndLoadedDataIsExactWithItsChangeLog)
{
    const QStringList before = dump(*orders.Store());
    const int changes = orders.ChangeCount();
    ASSERT_EQ(changes, 4);
    orders.SaveToFile(path);

    ClientDataSet copy;
    copy.LoadFromFile(path);
    ASSERT_TRUE(copy.Active());
    EXPECT_EQ(dump(*copy.Store()), before);
    EXPECT_EQ(copy.ChangeCount(), changes);
    ASSERT_EQ(copy.GetFieldDefs().Count(), orders.GetFieldDefs().Count());
    for (int i = 0; i < copy.GetFieldDefs().Count(); ++i) {
        EXPECT_EQ(copy.GetFieldDefs()[i].Name(), orders.GetFieldDefs()[i].Name());
        EXPECT_EQ(copy.GetFieldDefs()[i].DataType(), orders.GetFieldDefs()[i].DataType());
        EXPECT_EQ(copy.GetFieldDefs()[i].Size(), orders.GetFieldDefs()[i].Size());
    }
    EXPECT_TRUE(copy.GetFieldDefs()[0].Required());
    EXPECT_EQ(copy.GetFieldDefs()[11].ChildDefs()[1].Precision(), 3);

    // The delta a provider would get is the same.
    const DataPacket a = orders.Delta(), b = copy.Delta();
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (int i = 0; i < a.rows.size(); ++i) {
        EXPECT_EQ(a.rows[i].status, b.rows[i].status);
        for (int c = 0; c < a.rows[i].values.size(); ++c)
            EXPECT_TRUE(a.rows[i].values[c].identical(b.rows[i].values[c])) << i << "," << c;
    }

    // The log still works: the latest change (the insert) is undone first,
    // then cancelling brings back the deleted order and the old values.
    EXPECT_TRUE(copy.UndoLastChange(false));
    EXPECT_FALSE(copy.Locate(S("ID"), 4));
    copy.CancelUpdates();
    EXPECT_EQ(copy.ChangeCount(), 0);
    EXPECT_TRUE(copy.Locate(S("ID"), 3));
    ASSERT_TRUE(copy.Locate(S("ID"), 1));
    EXPECT_EQ(copy.FieldByName(S("TOTAL"))->AsCurrency().raw(), 12345678901);
    EXPECT_EQ(copy.FieldByName(S("OBS"))->AsString(), S("Linha 1\r\nLinha 2\tç ã 😀"));
    // A new change after loading is the latest one.
    copy.Edit();
    copy.FieldByName(S("CLIENTE"))->SetAsString(S("Outro"));
    copy.Post();
    EXPECT_TRUE(copy.UndoLastChange(false));
    EXPECT_EQ(copy.FieldByName(S("CLIENTE"))->AsString(), S("Padaria D'Ávila — \"Centro\""));
}

TEST_F(ClientDataFileTest, AFileNameLoadsOnOpenAndSavesOnClose)
{
    ClientDataSet briefcase;
    briefcase.SetFileName(path);
    briefcase.GetFieldDefs().Add(S("ID"), ftInteger);
    briefcase.GetFieldDefs().Add(S("NOME"), ftString, 20);
    // No file yet: the dataset starts empty from its definitions.
    briefcase.CreateDataSet();
    briefcase.AppendRecord({1, S("Ana")});
    briefcase.AppendRecord({2, S("Bruno")});
    briefcase.Close();
    ASSERT_TRUE(QFile::exists(path));

    ClientDataSet again;
    again.SetFileName(path);
    again.Open();
    EXPECT_EQ(again.RecordCount(), 2);
    EXPECT_EQ(again.ChangeCount(), 2); // still pending inserts
    again.Last();
    again.Edit();
    again.FieldByName(S("NOME"))->SetAsString(S("Bruna"));
    // A pending edit is not what closing keeps.
    again.Close();
    again.Open();
    EXPECT_TRUE(again.Locate(S("NOME"), S("Bruno")));
    again.Delete();
    again.MergeChangeLog();
    again.Close();

    ClientDataSet third;
    third.LoadFromFile(path);
    EXPECT_EQ(third.RecordCount(), 1);
    EXPECT_EQ(third.ChangeCount(), 0);
    EXPECT_EQ(third.FieldByName(S("NOME"))->AsString(), S("Ana"));
}

TEST_F(ClientDataFileTest, ADamagedOrForeignFileIsRefusedWithItsName)
{
    orders.SaveToFile(path);
    QFile good(path);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray valid = good.readAll();
    good.close();
    auto replaced = [&](const char* from, const char* to) {
        QByteArray b = valid;
        EXPECT_TRUE(b.contains(from)) << from;
        return b.replace(from, to);
    };
    const struct Case {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut short", valid.left(valid.size() / 2)},
        {"other JSON", R"({"fields": [], "rows": []})"},
        {"a JSON array", "[1, 2, 3]"},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"newer version", replaced(R"("version":1)", R"("version":7)")},
        {"unknown type", replaced(R"("type":"Currency")", R"("type":"Money")")},
        {"value of unknown kind", replaced(R"(["c","99"])", R"(["q","99"])")},
        {"bad integer", replaced(R"(["c","99"])", R"(["c","9x9"])")},
        {"bad base64", replaced(R"(["x","AP8QUE5H"])", R"(["x","%%%"])")},
        {"row too short", replaced(R"(["i",2],)", "")},
        {"unknown status", replaced(R"("status":"deleted")", R"("status":"lost")")},
        {"nested rows on a plain field", replaced(R"("nested":{"11")", R"("nested":{"1")")},
        // Date-times no calendar holds: showing them was undefined.
        {"date-time too far ahead", replaced(R"(["t","45001"])", R"(["t","1e300"])")},
        {"date-time too far back", replaced(R"(["t","45001"])", R"(["t","-1e300"])")},
        {"date-time past 9999", replaced(R"(["t","45001"])", R"(["t","2958466"])")},
        {"date-time not a number", replaced(R"(["t","45001"])", R"(["t","nan"])")},
        {"date-time infinite", replaced(R"(["t","45001"])", R"(["t","inf"])")},
    };
    for (const Case& c : cases) {
        const QString name = dir.filePath(QStringLiteral("bad.json"));
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.data);
        f.close();
        ClientDataSet ds;
        try {
            ds.LoadFromFile(name);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(name)) << c.what << ": " << e.message().toStdString();
            if (QByteArray(c.what).startsWith("date-time"))
                EXPECT_TRUE(e.message().contains(QStringLiteral("fora do intervalo válido")))
                    << c.what << ": " << e.message().toStdString();
        }
        EXPECT_FALSE(ds.Active()) << c.what;
        // Opening through the file name fails the same way.
        ClientDataSet byName;
        byName.SetFileName(name);
        EXPECT_THROW(byName.Open(), EDatabaseError) << c.what;
        EXPECT_FALSE(byName.Active()) << c.what;
    }

    // A failed load leaves an open dataset as it was, file untouched.
    ClientDataSet open;
    open.LoadFromFile(path);
    open.SetFileName(path);
    EXPECT_THROW(open.LoadFromFile(dir.filePath(QStringLiteral("bad.json"))), EDatabaseError);
    EXPECT_TRUE(open.Active());
    EXPECT_EQ(open.ChangeCount(), 4);
}

TEST_F(ClientDataFileTest, SavingWhereNoFileCanBeWrittenFailsClearly)
{
    const QString name = dir.filePath(QStringLiteral("no/such/folder/x.json"));
    try {
        orders.SaveToFile(name);
        ADD_FAILURE() << "saved";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(name)) << e.message().toStdString();
    }
    EXPECT_TRUE(orders.Active());
    EXPECT_EQ(orders.ChangeCount(), 4);
}

} // namespace
