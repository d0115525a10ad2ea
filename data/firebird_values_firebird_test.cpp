// Values on their way to and from a real embedded Firebird database: dates
// and date-times in any time zone of the machine, scaled numbers, NULL.
// CTest runs these tests once more under America/Sao_Paulo, whose midnights
// of daylight-saving start days (1985 to 2018) do not exist as local times.
#include "data/client_dao.h"

#include "testsupport/data/firebird_dao_test.h"
#include "core/util/date_time.h"

#include <gtest/gtest.h>

using namespace lorvane::core;
using namespace lorvane::core::testing;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// One embedded demo database for the suite with a table of its own; each
// test uses its own range of keys.
class FirebirdValues : public FirebirdSuiteTest<FirebirdValues> {
public:
    static constexpr const char* kTables[] = {
        "CREATE TABLE VALS (ID INTEGER NOT NULL PRIMARY KEY, D DATE, TS TIMESTAMP, N184 NUMERIC(18, 4), "
        "N182 NUMERIC(18, 2), D186 DECIMAL(18, 6), N92 NUMERIC(9, 2), TXT VARCHAR(20) DEFAULT 'padrão', "
        "QTD INTEGER DEFAULT 7, DIA DATE DEFAULT '2020-01-02')",
    };

protected:

    // A DAO over the rows of VALS with keys from AFirst to ALast, open.
    std::unique_ptr<TClientDAO> vals(int AFirst, int ALast)
    {
        auto d = std::make_unique<TClientDAO>(container.get());
        d->setParent(nullptr);
        d->SQL().SetText(S("SELECT * FROM VALS WHERE ID BETWEEN %1 AND %2 ORDER BY ID").arg(AFirst).arg(ALast));
        d->Open();
        return d;
    }
    // The stored date and time of a row as Firebird's own text.
    static std::string storedDates(int AId)
    {
        return fresh(S("SELECT COALESCE(CAST(D AS VARCHAR(10)), 'null') || ' ' || "
                       "COALESCE(CAST(TS AS VARCHAR(24)), 'null') FROM VALS WHERE ID = :P1"),
                     AId)
            .toString()
            .toStdString();
    }
};

// Days whose midnight Brazil's daylight saving skipped (the first, one in
// between and the last), the hour it repeated at its end, and a plain day.
const struct DateCase {
    int year, month, day, hour, minute, second, msec;
    const char* stored; // Firebird's text of the DATE and the TIMESTAMP
} kDateCases[] = {
    {1985, 11, 2, 0, 0, 0, 0, "1985-11-02 1985-11-02 00:00:00.0000"},
    {2017, 10, 15, 0, 30, 15, 250, "2017-10-15 2017-10-15 00:30:15.2500"},
    {2018, 11, 4, 0, 0, 0, 0, "2018-11-04 2018-11-04 00:00:00.0000"},
    {2018, 11, 4, 0, 59, 59, 999, "2018-11-04 2018-11-04 00:59:59.9990"},
    {2018, 2, 17, 23, 30, 0, 0, "2018-02-17 2018-02-17 23:30:00.0000"},
    {2025, 6, 1, 12, 0, 0, 0, "2025-06-01 2025-06-01 12:00:00.0000"},
};

TDateTime dayOf(const DateCase& c) { return EncodeDate(c.year, c.month, c.day); }
TDateTime momentOf(const DateCase& c)
{
    return EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.msec);
}

} // namespace

TEST_F(FirebirdValues, DatesAndDateTimesKeepTheirFieldsInAnyZone)
{
    int id = 100;
    for (const DateCase& c : kDateCases) {
        SCOPED_TRACE(c.stored);
        // Bound as parameters, stored as they were given.
        sConnector->ExecSQLParams(S("INSERT INTO VALS (ID, D, TS) VALUES (:P1, :P2, :P3)"),
                                  Variant(Variant::Array{++id, Variant::fromDateTime(dayOf(c)),
                                                         Variant::fromDateTime(momentOf(c))}));
        EXPECT_EQ(storedDates(id), c.stored);
        // Stored by Firebird from its own text, read as they are stored.
        const QString text = QLatin1String(c.stored);
        sConnector->ExecSQLParams(S("INSERT INTO VALS (ID, D, TS) VALUES (:P1, CAST(:P2 AS DATE), CAST(:P3 AS TIMESTAMP))"),
                                  Variant(Variant::Array{++id, text.left(10), text.mid(11)}));
        EXPECT_EQ(sConnector->SelectValueParams(S("SELECT D FROM VALS WHERE ID = :P1"), id).toDateTime(), dayOf(c));
        EXPECT_EQ(sConnector->SelectValueParams(S("SELECT TS FROM VALS WHERE ID = :P1"), id).toDateTime(), momentOf(c));
        // The same through a dataset, and a parameter of a read.
        auto d = vals(id, id);
        ASSERT_EQ(d->RecCount(), 1);
        EXPECT_EQ(d->GetDat(S("D")), dayOf(c));
        EXPECT_EQ(d->GetDat(S("TS")), momentOf(c));
        EXPECT_EQ(sConnector->SelectValueParams(S("SELECT ID FROM VALS WHERE ID = :P1 AND TS = :P2"),
                                                Variant(Variant::Array{id, Variant::fromDateTime(momentOf(c))}))
                      .toInt(),
                  id);
    }
}

TEST_F(FirebirdValues, DatesTypedIntoADatasetOrAWriterAreSaved)
{
    int id = 200;
    for (const DateCase& c : kDateCases) {
        SCOPED_TRACE(c.stored);
        // A new row and an edit of a dataset.
        ++id;
        auto d = vals(id, id);
        d->Insert();
        d->SetInt(S("ID"), id);
        d->SetDat(S("D"), dayOf(c));
        d->SetDat(S("TS"), momentOf(c));
        d->Post();
        EXPECT_EQ(storedDates(id), c.stored);
        d->Edit();
        d->SetDat(S("D"), dayOf(c) + 1);
        d->Post();
        EXPECT_EQ(fresh(S("SELECT D - 1 FROM VALS WHERE ID = :P1"), id).toDateTime(), dayOf(c));
        // A statement of the writer interface, with the fields' types.
        std::unique_ptr<ISQLWriter> w = sConnector->CreateWriter();
        w->Prepare(S("UPDATE VALS SET D = :D, TS = :TS WHERE ID = :ID"));
        w->SetParam(0, ftDate, Variant::fromDateTime(dayOf(c)));
        w->SetParam(1, ftDateTime, Variant::fromDateTime(momentOf(c)));
        w->SetParam(2, ftInteger, id);
        EXPECT_EQ(w->Execute(), 1);
        EXPECT_EQ(storedDates(id), c.stored);
    }
}

namespace {

// A scaled value as Firebird stores it, and what it reads as: a Currency
// (raw, four decimals), a double, or a refusal naming the value.
const struct ScaledCase {
    const char* column;
    const char* stored;
    enum { AsCurrency, AsDouble, Refused } kind;
    int64_t raw;
    double number;
} kScaledCases[] = {
    {"N184", "922337203685477.5807", ScaledCase::AsCurrency, INT64_MAX, 0},
    {"N184", "-922337203685477.5808", ScaledCase::AsCurrency, INT64_MIN, 0},
    {"N184", "12345678901234.5678", ScaledCase::AsCurrency, 123456789012345678, 0},
    {"N184", "-0.0001", ScaledCase::AsCurrency, -1, 0},
    {"N182", "922337203685477.58", ScaledCase::AsCurrency, 9223372036854775800, 0},
    {"N182", "9999999999999999.99", ScaledCase::Refused, 0, 0},
    {"N182", "-922337203685477.59", ScaledCase::Refused, 0, 0},
    {"N92", "-21474836.48", ScaledCase::AsCurrency, -214748364800, 0},
    {"D186", "1234.567891", ScaledCase::AsDouble, 0, 1234.567891},
    {"D186", "999999999999.999999", ScaledCase::Refused, 0, 0},
};

void expectRead(const ScaledCase& c, const std::function<Variant()>& ARead)
{
    try {
        const Variant v = ARead();
        switch (c.kind) {
        case ScaledCase::AsCurrency:
            ASSERT_EQ(v.kind(), Variant::Kind::Currency);
            EXPECT_EQ(v.toCurrency().raw(), c.raw);
            break;
        case ScaledCase::AsDouble:
            ASSERT_EQ(v.kind(), Variant::Kind::Double);
            EXPECT_EQ(v.toDouble(), c.number);
            break;
        case ScaledCase::Refused: ADD_FAILURE() << "read as " << v.toString().toStdString(); break;
        }
    } catch (const Exception& e) {
        EXPECT_EQ(c.kind, ScaledCase::Refused) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String(c.stored)) && e.message().contains(QLatin1String(c.column)))
            << e.message().toStdString();
    }
}

} // namespace

TEST_F(FirebirdValues, ScaledNumbersAreReadExactlyOrRefused)
{
    int id = 300;
    for (const ScaledCase& c : kScaledCases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        const QString column = QLatin1String(c.column);
        // Firebird's own conversion of the text stores the value.
        sConnector->ExecSQLParams(S("INSERT INTO VALS (ID, %1) VALUES (:P1, CAST(:P2 AS VARCHAR(30)))").arg(column),
                                  Variant(Variant::Array{++id, QString::fromLatin1(c.stored)}));
        ASSERT_EQ(fresh(S("SELECT CAST(%1 AS VARCHAR(30)) FROM VALS WHERE ID = :P1").arg(column), id)
                      .toString()
                      .toStdString(),
                  c.stored);
        expectRead(c, [&] {
            return sConnector->SelectValueParams(S("SELECT %1 FROM VALS WHERE ID = :P1").arg(column), id);
        });
        expectRead(c, [&] {
            auto d = vals(id, id);
            return d->GetVal(column);
        });
        // A statement that cannot be read through a derived table still
        // never wraps: it is read through the driver's doubles or refused.
        if (c.kind == ScaledCase::AsCurrency && c.raw > 0 && c.raw < (int64_t(1) << 53)) {
            EXPECT_EQ(sConnector->SelectValueParams(S("SELECT %1 FROM VALS WHERE ID = :P1 FOR UPDATE").arg(column), id)
                          .toCurrency()
                          .raw(),
                      c.raw);
        }
    }
}

TEST_F(FirebirdValues, ScaledNumbersAreWrittenExactlyOrRefused)
{
    // Parameters of any statement: Currency values keep every digit.
    const struct {
        const char* column;
        Currency value;
        const char* stored; // nullptr: refused, the row unchanged
    } cases[] = {
        {"N184", Currency::fromRaw(INT64_MAX), "922337203685477.5807"},
        {"N184", Currency::fromRaw(INT64_MIN), "-922337203685477.5808"},
        {"N184", Currency::fromRaw(123456789012345678), "12345678901234.5678"},
        {"N182", Currency::fromRaw(123456789012345600), "12345678901234.56"},
        {"N92", Currency::fromRaw(214748364700), "21474836.47"},
        {"N92", Currency::fromRaw(999999999900), nullptr}, // 99999999.99 is past a 32-bit NUMERIC
        {"N92", Currency::fromRaw(-214748364900), nullptr},
    };
    int id = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value.toString().toStdString());
        const QString column = QLatin1String(c.column);
        sConnector->ExecSQLParams(S("INSERT INTO VALS (ID) VALUES (:P1)"), ++id);
        const auto write = [&] {
            sConnector->ExecSQLParams(S("UPDATE VALS SET %1 = :P1 WHERE ID = :P2").arg(column),
                                      Variant(Variant::Array{c.value, id}));
        };
        if (c.stored)
            EXPECT_NO_THROW(write());
        else
            EXPECT_THROW(write(), TDAOError);
        EXPECT_EQ(fresh(S("SELECT COALESCE(CAST(%1 AS VARCHAR(30)), 'null') FROM VALS WHERE ID = :P1").arg(column), id)
                      .toString()
                      .toStdString(),
                  c.stored ? c.stored : "null");
        // And as a condition, compared exactly.
        if (c.stored) {
            EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM VALS WHERE ID = :P1 AND %1 = :P2").arg(column),
                            Variant(Variant::Array{id, c.value}))
                          .toInt(),
                      1);
        }
    }

    // Typed into a dataset, saved, and the row edited again.
    auto d = vals(450, 450);
    d->Insert();
    d->SetInt(S("ID"), 450);
    d->SetCur(S("N184"), Currency::fromRaw(123456789012345678));
    d->Post();
    EXPECT_EQ(fresh(S("SELECT CAST(N184 AS VARCHAR(30)) FROM VALS WHERE ID = 450")).toString().toStdString(),
              "12345678901234.5678");
    d = vals(450, 450);
    EXPECT_EQ(d->GetCur(S("N184")).raw(), 123456789012345678);
    d->Edit();
    d->SetStr(S("TXT"), S("outra"));
    EXPECT_NO_THROW(d->Post());
    d->Edit();
    d->SetCur(S("N184"), Currency::fromRaw(INT64_MAX));
    EXPECT_NO_THROW(d->Post());
    EXPECT_EQ(fresh(S("SELECT TXT || ' ' || CAST(N184 AS VARCHAR(30)) FROM VALS WHERE ID = 450")).toString().toStdString(),
              "outra 922337203685477.5807");
}

TEST_F(FirebirdValues, DoublesAreWrittenExactlyOrRefusedAndKeepEveryBitInFloatingColumns)
{
    sConnector->ExecSQL(S("CREATE TABLE DBLS (ID INTEGER NOT NULL PRIMARY KEY, N186 NUMERIC(18, 6), "
                          "D186 DECIMAL(18, 6), N92 NUMERIC(9, 2), I INTEGER, B BIGINT, DP DOUBLE PRECISION)"));
    // A double for an integer or scaled column: exact, or refused where it
    // does not fit (the driver's own conversion wraps those).
    const struct {
        const char* column;
        double value;
        const char* stored; // nullptr: refused, the row unchanged
    } cases[] = {
        {"D186", 999999999999.5, "999999999999.500000"},
        {"N186", -9223372036854.5, "-9223372036854.500000"},
        {"D186", 1234.567891, "1234.567891"},
        {"N186", 0.0000005, "0.000001"},
        {"N186", 9.3e12, nullptr},
        {"D186", -1e19, nullptr},
        {"N186", 1e300, nullptr},
        {"N92", 21474836.47, "21474836.47"},
        {"N92", 3e7, nullptr},
        {"I", 3e9, nullptr},
        {"B", 9007199254740993.0, "9007199254740992"},
        {"B", 1e19, nullptr},
    };
    int id = 700;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + QString::number(c.value, 'g', 17).toStdString());
        const QString column = QLatin1String(c.column);
        sConnector->ExecSQLParams(S("INSERT INTO DBLS (ID) VALUES (:P1)"), ++id);
        const auto write = [&] {
            sConnector->ExecSQLParams(S("UPDATE DBLS SET %1 = :P1 WHERE ID = :P2").arg(column),
                                      Variant(Variant::Array{c.value, id}));
        };
        if (c.stored)
            EXPECT_NO_THROW(write());
        else
            EXPECT_THROW(write(), TDAOError);
        EXPECT_EQ(fresh(S("SELECT COALESCE(CAST(%1 AS VARCHAR(30)), 'null') FROM DBLS WHERE ID = :P1").arg(column), id)
                      .toString()
                      .toStdString(),
                  c.stored ? c.stored : "null");
        // The writer a dataset saves with, given the field's type.
        std::unique_ptr<ISQLWriter> w = sConnector->CreateWriter();
        w->Prepare(S("UPDATE DBLS SET %1 = :V WHERE ID = :ID").arg(column));
        w->SetParam(0, ftFloat, c.value);
        w->SetParam(1, ftInteger, id);
        if (c.stored) {
            EXPECT_EQ(w->Execute(), 1);
        } else {
            EXPECT_THROW(w->Execute(), TDAOError);
        }
    }

    // Typed into a dataset's DECIMAL(18,6) field, saved, found again by it.
    {
        auto d = std::make_unique<TClientDAO>(container.get());
        d->setParent(nullptr);
        d->SQL().SetText(S("SELECT ID, D186 FROM DBLS WHERE ID = 799"));
        d->Open();
        d->Insert();
        d->SetInt(S("ID"), 799);
        d->SetVal(S("D186"), 999999999999.5);
        d->Post();
        d->Edit();
        d->SetVal(S("D186"), 1e13);
        EXPECT_THROW(d->Post(), Exception);
    }
    EXPECT_EQ(fresh(S("SELECT CAST(D186 AS VARCHAR(30)) FROM DBLS WHERE ID = 799")).toString().toStdString(),
              "999999999999.500000");
    EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM DBLS WHERE ID = 799 AND D186 = :P1"), 999999999999.5).toInt(), 1);

    // DOUBLE PRECISION keeps every double as it is, the smallest and the
    // largest too, and finds it again.
    const double doubles[] = {5e-324, 2.2250738585072014e-308, 1e300, -1.7976931348623157e308,
                              -3.520950231373451e226, 5185.9859950271293, 999999999999.5};
    for (const double v : doubles) {
        SCOPED_TRACE(QString::number(v, 'g', 17).toStdString());
        sConnector->ExecSQLParams(S("INSERT INTO DBLS (ID, DP) VALUES (:P1, :P2)"), Variant(Variant::Array{++id, v}));
        EXPECT_EQ(fresh(S("SELECT DP FROM DBLS WHERE ID = :P1"), id).toDouble(), v);
        EXPECT_EQ(fresh(S("SELECT COUNT(*) FROM DBLS WHERE ID = :P1 AND DP = :P2"), Variant(Variant::Array{id, v})).toInt(), 1);
    }
}

TEST_F(FirebirdValues, ARowStoredWithLargeNumbersCanBeEditedAgain)
{
    // Stored by another program: scaled columns near their limits.
    sConnector->ExecSQL(S("INSERT INTO VALS (ID, N184, N92, TXT) VALUES (500, 922337203685477.5807, -21474836.48, 'a')"));
    sConnector->ExecSQL(S("INSERT INTO VALS (ID, N184, N92, TXT) VALUES (501, -12345678901234.5678, 0.01, 'b')"));
    const auto stored = [] {
        return fresh(S("SELECT LIST(TXT || ':' || N184 || ':' || N92, ' ') FROM (SELECT * FROM VALS WHERE ID IN "
                       "(500, 501) ORDER BY ID)"))
            .toString()
            .toStdString();
    };
    auto d = vals(500, 501);
    ASSERT_EQ(d->RecCount(), 2);
    // Another column changed; then the large values themselves, which the
    // save finds in the row by their old values.
    for (d->DS_First(); !d->DS_EOF(); d->DS_Next()) {
        d->Edit();
        d->SetStr(S("TXT"), d->GetStr(S("TXT")) + S("!"));
        EXPECT_NO_THROW(d->Post()) << d->GetInt(S("ID"));
    }
    EXPECT_EQ(stored(), "a!:922337203685477.5807:-21474836.48 b!:-12345678901234.5678:0.01");
    for (d->DS_First(); !d->DS_EOF(); d->DS_Next()) {
        d->Edit();
        d->SetCur(S("N184"), -d->GetCur(S("N184")));
        d->SetCur(S("N92"), d->GetCur(S("N92")) + Currency::fromRaw(100));
        EXPECT_NO_THROW(d->Post()) << d->GetInt(S("ID"));
    }
    EXPECT_EQ(stored(), "a!:-922337203685477.5807:-21474836.47 b!:12345678901234.5678:0.02");
}

TEST_F(FirebirdValues, ANewRowSendsClearedFieldsAsNullAndLeavesUntouchedOnesToTheirDefaults)
{
    auto d = vals(600, 602);
    // Untouched: every default.
    d->Insert();
    d->SetInt(S("ID"), 600);
    d->Post();
    // Typed and cleared again, or cleared outright: NULL.
    d->Insert();
    d->SetInt(S("ID"), 601);
    d->SetStr(S("TXT"), S("algo"));
    d->GetDataSet()->FieldByName(S("TXT"))->Clear();
    d->GetDataSet()->FieldByName(S("QTD"))->Clear();
    d->GetDataSet()->FieldByName(S("DIA"))->Clear();
    d->Post();
    // Given values.
    d->Insert();
    d->SetInt(S("ID"), 602);
    d->SetStr(S("TXT"), S("dado"));
    d->SetInt(S("QTD"), 0);
    d->Post();
    const auto stored = [](int AId) {
        return fresh(S("SELECT COALESCE(TXT, 'null') || ' ' || COALESCE(QTD, 'null') || ' ' || "
                       "COALESCE(CAST(DIA AS VARCHAR(10)), 'null') FROM VALS WHERE ID = :P1"),
                     AId)
            .toString()
            .toStdString();
    };
    EXPECT_EQ(stored(600), "padrão 7 2020-01-02");
    EXPECT_EQ(stored(601), "null null null");
    EXPECT_EQ(stored(602), "dado 0 2020-01-02");
}
