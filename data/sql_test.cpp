#include "data/sql.h"
#include "testsupport/data/test_print.h"

#include "core/util/app_exec.h"
#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/format_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

// The statement on one line, as the tests compare it: line breaks become
// single blanks and the trailing one goes.
std::string oneLine(const TSQL& sql)
{
    QString t = sql.Text();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.simplified().toStdString();
}

class CommaLocale {
public:
    CommaLocale() { FormatSettings::setCurrent(FormatSettings::brazilian()); }
    ~CommaLocale() { FormatSettings::resetCurrent(); }
};

} // namespace

TEST(SQLText, AddWherePlacesConditionsAtTopLevelBeforeGroupAndOrder)
{
    struct Row {
        const char* text;
        const char* first;
        const char* second; // added with OR, may be empty
        const char* expected;
    };
    const Row rows[] = {
        {"SELECT * FROM T ORDER BY A", "A > 1", "B = 2", "SELECT * FROM T WHERE (A > 1) OR B = 2 ORDER BY A"},
        {"SELECT * FROM T", "A > 1", "", "SELECT * FROM T WHERE A > 1"},
        {"SELECT * FROM T WHERE X = 1", "A > 1", "", "SELECT * FROM T WHERE X = 1 AND A > 1"},
        {"SELECT A, COUNT(*) FROM T GROUP BY A ORDER BY A", "A > 1", "",
         "SELECT A, COUNT(*) FROM T WHERE A > 1 GROUP BY A ORDER BY A"},
        // The only WHERE sits in a subquery: the statement gets its own.
        {"SELECT * FROM T WHERE_IS_NOT (SELECT 1 FROM U WHERE U.ID = T.ID)", "A > 1", "",
         "SELECT * FROM T WHERE_IS_NOT (SELECT 1 FROM U WHERE U.ID = T.ID) WHERE A > 1"},
        {"SELECT * FROM T JOIN (SELECT ID FROM U WHERE U.X = 1) S ON S.ID = T.ID", "A > 1", "",
         "SELECT * FROM T JOIN (SELECT ID FROM U WHERE U.X = 1) S ON S.ID = T.ID WHERE A > 1"},
        // A column whose name holds WHERE is no WHERE clause.
        {"SELECT SOMEWHERE_ID FROM T", "A > 1", "", "SELECT SOMEWHERE_ID FROM T WHERE A > 1"},
        // Keywords inside literals do not count.
        {"SELECT 'WHERE ORDER BY' AS X FROM T", "A > 1", "", "SELECT 'WHERE ORDER BY' AS X FROM T WHERE A > 1"},
        // An unterminated quote: as if there were no WHERE.
        {"SELECT 'A FROM T WHERE X = 1", "A > 1", "", "SELECT 'A FROM T WHERE X = 1 WHERE A > 1"},
        // Lower-case keywords and an ORDER BY on its own line.
        {"select * from t where x = 1\norder by a", "a > 1", "b = 2",
         "select * from t where (x = 1 AND a > 1) OR b = 2 order by a"},
        // Either side holding an OR stays one condition under an AND.
        {"SELECT * FROM T WHERE X = 1 OR X = 2", "A > 1 OR B = 2", "",
         "SELECT * FROM T WHERE (X = 1 OR X = 2) AND (A > 1 OR B = 2)"},
        {"SELECT * FROM T WHERE X IN (SELECT Y FROM U WHERE Y = 1 OR Y = 2)", "A > 1", "B = 2",
         "SELECT * FROM T WHERE (X IN (SELECT Y FROM U WHERE Y = 1 OR Y = 2) AND A > 1) OR B = 2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        TSQL sql(QString::fromUtf8(r.text));
        sql.AddWhere(QString::fromUtf8(r.first), utAnd);
        sql.AddWhere(QString::fromUtf8(r.second), utOr);
        EXPECT_EQ(oneLine(sql), std::string(r.expected));
    }
}

TEST(SQLText, UpdateBracketCollectsConditionsIntoOneGroup)
{
    TSQL sql(QStringLiteral("SELECT * FROM T WHERE X = 1 ORDER BY X"));
    int changes = 0;
    sql.SetOnChange([&] { ++changes; });
    sql.BeginUpdate();
    sql.AddWhere(QStringLiteral("a"), utOr);
    sql.AddWhere(QStringLiteral("b"), utOr);
    sql.AddWhere(QStringLiteral("c"), utOr);
    EXPECT_EQ(oneLine(sql), std::string("SELECT * FROM T WHERE X = 1 ORDER BY X"));
    sql.EndUpdate();
    EXPECT_EQ(oneLine(sql), std::string("SELECT * FROM T WHERE X = 1 AND (a OR b OR c) ORDER BY X"));
    EXPECT_GE(changes, 1);

    // A new bracket starts a new collection.
    sql.BeginUpdate();
    sql.AddWhere(QStringLiteral("d"), utAnd);
    sql.EndUpdate();
    EXPECT_EQ(oneLine(sql), std::string("SELECT * FROM T WHERE X = 1 AND (a OR b OR c) AND (d) ORDER BY X"));
}

TEST(SQLText, AddWheresSplitsAtAmpersandAndBar)
{
    TSQL sql(QStringLiteral("SELECT * FROM T WHERE Z = 0"));
    sql.AddWheres(QStringLiteral("A = 1&B = 2|C = 3"));
    EXPECT_EQ(oneLine(sql), std::string("SELECT * FROM T WHERE Z = 0 AND (A = 1 AND B = 2 OR C = 3)"));
    // The list is one condition: its OR never reaches the statement's own.
    TSQL sql2(QStringLiteral("SELECT * FROM T WHERE Z = 0"));
    sql2.AddWheres(QStringLiteral("A = 1|B = 2"));
    EXPECT_EQ(oneLine(sql2), std::string("SELECT * FROM T WHERE Z = 0 AND (A = 1 OR B = 2)"));
    TSQL sql3(QStringLiteral("SELECT * FROM T"));
    sql3.AddWheres(QStringLiteral("A = 1|B = 2"));
    EXPECT_EQ(oneLine(sql3), std::string("SELECT * FROM T WHERE A = 1 OR B = 2"));
}

TEST(SQLText, ConditionBuildersQuoteEveryValue)
{
    struct Row {
        std::function<void(TSQL&)> build;
        const char* expected;
    };
    const Row rows[] = {
        {[](TSQL& s) { s.AddWhereIn("NOME", "a,b"); }, "SELECT * FROM T WHERE (NOME in ('A','B'))"},
        {[](TSQL& s) { s.AddWhereIn("NOME", "o'brien"); }, "SELECT * FROM T WHERE (NOME = 'O''BRIEN')"},
        {[](TSQL& s) { s.AddWhereIn("NOME", "x', y"); }, "SELECT * FROM T WHERE (NOME in ('X''','Y'))"},
        {[](TSQL& s) { s.AddWhereIn("NOME", "  "); }, "SELECT * FROM T"},
        {[](TSQL& s) { s.AddWhereArray("(ID = %s)", {"1", "", "2"}); }, "SELECT * FROM T WHERE ((ID = 1) OR (ID = 2))"},
        {[](TSQL& s) { s.AddWhereArray("(ID = %s)", {"", ""}); }, "SELECT * FROM T"},
        {[](TSQL& s) { s.AddWhereBetween("V", 0.0, 2.5); }, "SELECT * FROM T WHERE (V <= 2.5)"},
        {[](TSQL& s) { s.AddWhereBetween("V", 1, 3); }, "SELECT * FROM T WHERE (V BETWEEN 1 AND 3)"},
        {[](TSQL& s) { s.AddWhereBetween("V", 4, 0); }, "SELECT * FROM T WHERE (V >= 4)"},
        {[](TSQL& s) { s.AddWhereBetween("V", 0, 0); }, "SELECT * FROM T"},
        {[](TSQL& s) { s.AddWhereBetween("D", EncodeDate(2023, 1, 12), EncodeDate(2023, 2, 1), tmDate); },
         "SELECT * FROM T WHERE (CAST(D AS DATE) BETWEEN '12.01.2023' AND '01.02.2023')"},
        {[](TSQL& s) { s.AddWhereBetween("D", EncodeDateTime(2023, 1, 12, 8, 5, 9), 0.0, tmDateTime); },
         "SELECT * FROM T WHERE (CAST(D AS TIMESTAMP) >= '12.01.2023 08:05:09')"},
        {[](TSQL& s) { s.AddWhereParams("A;B;C", ""); }, "SELECT * FROM T WHERE (A = :A) AND (B = :B) AND (C = :C)"},
        {[](TSQL& s) { s.AddWhereParams("T.A;T.B", "PA;PB"); }, "SELECT * FROM T WHERE (T.A = :PA) AND (T.B = :PB)"},
        {[](TSQL& s) { s.AddWhereFmt("%s = %s", {"A", "'100%'"}); }, "SELECT * FROM T WHERE A = '100%'"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected);
        TSQL sql(QStringLiteral("SELECT * FROM T"));
        r.build(sql);
        EXPECT_EQ(oneLine(sql), std::string(r.expected));
    }
}

TEST(SQLText, SearchValuesBecomeQuotedConditionsOrParameters)
{
    struct Row {
        const char* value;
        bool partial;
        bool needsParam;
        const char* expected;
    };
    const Row rows[] = {
        {"JOAO", false, true, "SELECT * FROM T WHERE C.NOME = :NOME"},
        {"JOAO", true, true, "SELECT * FROM T WHERE UPPER(C.NOME) CONTAINING UPPER(:NOME)"},
        {"A||B", false, false, "SELECT * FROM T WHERE (C.NOME = 'A' OR C.NOME = 'B')"},
        {"A||B&&C", false, false, "SELECT * FROM T WHERE (C.NOME = 'A' OR C.NOME = 'B' AND C.NOME = 'C')"},
        {"NULL||x'y", true, false,
         "SELECT * FROM T WHERE (C.NOME IS NULL OR UPPER(C.NOME) CONTAINING UPPER('x''y'))"},
        {"'; DROP TABLE T; --||Z", false, false,
         "SELECT * FROM T WHERE (C.NOME = '''; DROP TABLE T; --' OR C.NOME = 'Z')"},
        {"&&", false, false, "SELECT * FROM T"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        TSQL sql(QStringLiteral("SELECT * FROM T"));
        EXPECT_EQ(sql.AddWhereParam("C.NOME", "NOME", Variant(QString::fromUtf8(r.value)), r.partial), r.needsParam);
        EXPECT_EQ(oneLine(sql), std::string(r.expected));
    }
    // A parameter the text mentions already is not added twice.
    TSQL sql(QStringLiteral("SELECT * FROM T WHERE NOME = :NOME"));
    EXPECT_TRUE(sql.AddWhereParam("NOME", "NOME", Variant(1), false));
    EXPECT_EQ(oneLine(sql), std::string("SELECT * FROM T WHERE NOME = :NOME"));
}

TEST(SQLText, ParamExistsAndHasToken)
{
    TSQL sql(QStringLiteral("SELECT * FROM T WHERE ID = :IDX order by 1"));
    EXPECT_TRUE(sql.ParamExists("ID"));
    EXPECT_FALSE(sql.ParamExists("id"));
    EXPECT_TRUE(sql.HasOrderBy());
    EXPECT_TRUE(sql.HasToken("where"));
    EXPECT_FALSE(sql.HasToken("GROUP"));
}

TEST(SQLText, RemoveWhereKeepsAValidConditionList)
{
    struct Row {
        const char* text;
        const char* remove;
        const char* expected;
    };
    const Row rows[] = {
        {"SELECT * FROM T WHERE A = 1 AND B = 2 OR C = 3", "B =", "SELECT * FROM T WHERE A = 1 OR C = 3"},
        {"SELECT * FROM T WHERE A = 1 AND B = 2", "a =", "SELECT * FROM T WHERE B = 2"},
        {"SELECT * FROM T WHERE A = 1 ORDER BY A", "A =", "SELECT * FROM T ORDER BY A"},
        {"SELECT * FROM T WHERE A = :P AND (B = 1 OR C = 2) GROUP BY A", "= :P",
         "SELECT * FROM T WHERE (B = 1 OR C = 2) GROUP BY A"},
        {"SELECT * FROM T WHERE A = 1 AND A = 2", "A =", "SELECT * FROM T"},
        {"SELECT * FROM T WHERE NAME = 'X AND Y' AND B = 2", "B =", "SELECT * FROM T WHERE NAME = 'X AND Y'"},
        {"SELECT * FROM T", "A =", "SELECT * FROM T"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        TSQL sql(QString::fromUtf8(r.text));
        sql.RemoveWhere(QString::fromUtf8(r.remove));
        EXPECT_EQ(oneLine(sql), std::string(r.expected));
    }
    TSQL sql(QStringLiteral("SELECT * FROM T WHERE ID = :ID AND NOME = 'A'"));
    sql.RemoveWhereParam("ID");
    EXPECT_EQ(oneLine(sql), std::string("SELECT * FROM T WHERE NOME = 'A'"));
    sql.RemoveWhereField("NOME");
    EXPECT_EQ(oneLine(sql), std::string("SELECT * FROM T"));
}

TEST(SQLText, ClauseEditors)
{
    struct Row {
        const char* text;
        std::function<void(TSQL&)> edit;
        const char* expected;
    };
    const Row rows[] = {
        {"SELECT * FROM T", [](TSQL& s) { s.AddSelectField("COUNT(*)", "A"); }, "SELECT COUNT(*), * FROM T GROUP BY A"},
        {"FROM T", [](TSQL& s) { s.AddSelectField("A"); }, "SELECT A FROM T"},
        {"SELECT * FROM T ORDER BY B", [](TSQL& s) { s.AddGroupByField("A"); }, "SELECT * FROM T GROUP BY A ORDER BY B"},
        {"SELECT * FROM T GROUP BY B", [](TSQL& s) { s.AddGroupByField("A"); }, "SELECT * FROM T GROUP BY A, B"},
        {"SELECT * FROM T ORDER BY B", [](TSQL& s) { s.AddSortByField("A DESC"); },
         "SELECT * FROM T ORDER BY A DESC, B"},
        {"SELECT * FROM T", [](TSQL& s) { s.AddSortByField("A"); }, "SELECT * FROM T ORDER BY A"},
        {"SELECT * FROM T ORDER BY B", [](TSQL& s) { s.SetOrderBy(" A "); }, "SELECT * FROM T ORDER BY A"},
        {"SELECT * FROM T ORDER BY B", [](TSQL& s) { s.SetOrderBy(""); }, "SELECT * FROM T"},
        {"SELECT * FROM T", [](TSQL& s) { s.SetOrderBy("A"); }, "SELECT * FROM T ORDER BY A"},
        {"SELECT * FROM T WHERE X = 1", [](TSQL& s) { s.AddFrom("T", "INNER JOIN U ON U.ID = T.ID"); },
         "SELECT * FROM T INNER JOIN U ON U.ID = T.ID WHERE X = 1"},
        {"SELECT * FROM T", [](TSQL& s) { s.AddFrom("T", "LEFT JOIN U ON U.ID = T.ID"); },
         "SELECT * FROM T LEFT JOIN U ON U.ID = T.ID"},
        {"SELECT * FROM T", [](TSQL& s) { s.AddFrom("V", "LEFT JOIN U ON 1 = 1"); }, "SELECT * FROM T"},
        {"SELECT * FROM T WHERE A IN (<%SUB%>)",
         [](TSQL& s) {
             TSQL sub(QStringLiteral("SELECT ID FROM U"));
             s.InjectSQL("SUB", sub);
         },
         "SELECT * FROM T WHERE A IN (SELECT ID FROM U )"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        TSQL sql(QString::fromUtf8(r.text));
        r.edit(sql);
        EXPECT_EQ(oneLine(sql), std::string(r.expected));
    }
}

TEST(SQLText, SetFirstAddsReplacesAndRemovesTheClause)
{
    TSQL sql(QStringLiteral("SELECT FIRST 5 * FROM T"));
    sql.SetFirst(10);
    EXPECT_EQ(sql.Text(), QStringLiteral("SELECT FIRST 10 * FROM T\r\n"));
    sql.SetFirst(-1);
    EXPECT_EQ(sql.Text(), QStringLiteral("SELECT * FROM T\r\n"));

    TSQL names(QStringLiteral("SELECT NOME FROM T WHERE FIRSTNAME = 1"));
    names.SetFirst(10);
    EXPECT_EQ(names.Text(), QStringLiteral("SELECT FIRST 10  NOME FROM T WHERE FIRSTNAME = 1\r\n"));

    // A column named FIRSTNAME right after SELECT is no FIRST clause.
    TSQL column(QStringLiteral("SELECT FIRSTNAME FROM T"));
    column.SetFirst(3);
    EXPECT_EQ(column.Text(), QStringLiteral("SELECT FIRST 3  FIRSTNAME FROM T\r\n"));

    TSQL none(QStringLiteral("UPDATE T SET A = 1"));
    none.SetFirst(3);
    EXPECT_EQ(none.Text(), QStringLiteral("UPDATE T SET A = 1\r\n"));
}

TEST(SQLText, DefaultStoredTextAndMacros)
{
    TSQL sql(QStringLiteral("SELECT * FROM [$TABLE] WHERE [$ COND ]"));
    EXPECT_EQ(sql.PreparedStmt(), QStringLiteral("SELECT * FROM  WHERE \r\n"));
    sql.SetMacros("TABLE", "CLIENTES");
    sql.SetMacros("cond", "ID > 0");
    EXPECT_EQ(sql.PreparedStmt(), QStringLiteral("SELECT * FROM CLIENTES WHERE ID > 0\r\n"));
    sql.SetEnableMacros(false);
    EXPECT_EQ(sql.PreparedStmt(), QStringLiteral("SELECT * FROM  WHERE \r\n"));
    sql.SetEnableMacros(true);
    sql.SetMacros("TABLE", "");
    EXPECT_EQ(sql.GetMacros("TABLE"), QString());

    sql.AddWhere("X = 1");
    sql.StoreText();
    sql.Reset();
    EXPECT_EQ(sql.GetMacros("COND"), QString());
    EXPECT_EQ(oneLine(sql), std::string("SELECT * FROM [$TABLE] WHERE [$ COND ]"));
    int changes = 0;
    sql.SetOnChange([&] { ++changes; });
    sql.RestoreText();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(oneLine(sql), std::string("SELECT * FROM [$TABLE] WHERE [$ COND ] AND X = 1"));
    sql.ReplaceDefault();
    sql.Clear();
    EXPECT_TRUE(sql.IsEmpty());
    sql.Reset();
    EXPECT_EQ(oneLine(sql), std::string("SELECT * FROM [$TABLE] WHERE [$ COND ] AND X = 1"));

    changes = 0;
    sql.SetNotifyChanges(false);
    sql.Add("-- quiet");
    EXPECT_EQ(changes, 0);
}

TEST(SQLText, DefaultTextFromSqlFilesStaysBelowTheProgramFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TAppExec::SetProgramFile(dir.path() + QStringLiteral("/lorvane"));
    QDir(dir.path()).mkpath(QStringLiteral("sql/custom"));
    auto write = [&](const QString& rel, const QByteArray& text) {
        QFile f(dir.path() + QLatin1Char('/') + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("sql/clientes.sql", "SELECT * FROM CLIENTES\n");
    write("sql/pedidos.sql", "SELECT * FROM PEDIDOS\n");
    write("sql/custom/pedidos.sql", "SELECT * FROM PEDIDOS_LOJA\n");
    write("segredo.sql", "SELECT * FROM SEGREDO\n");

    TSQL sql(QStringLiteral("clientes.sql"));
    EXPECT_EQ(sql.Text(), QStringLiteral("SELECT * FROM CLIENTES\r\n"));
    sql.SetDefaultText(QStringLiteral("pedidos.sql"));
    EXPECT_EQ(sql.Text(), QStringLiteral("SELECT * FROM PEDIDOS_LOJA\r\n"));

    for (const QString& bad : {QStringLiteral("../segredo.sql"), QStringLiteral("..\\segredo.sql"),
                               dir.path() + QStringLiteral("/segredo.sql"), QStringLiteral("custom/../../segredo.sql"),
                               QStringLiteral("nenhum.sql")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(sql.SetDefaultText(bad), EFOpenError);
    }
    EXPECT_EQ(sql.Text(), QStringLiteral("SELECT * FROM PEDIDOS_LOJA\r\n"));

    // Statements that only mention a file are statements.
    for (const char* statement : {"SELECT * FROM ARQUIVOS WHERE NOME = 'clientes.sql'",
                                  "SELECT NOME FROM ARQUIVOS WHERE NOME LIKE '%.sql'", "SELECT * FROM pedidos.sql"}) {
        SCOPED_TRACE(statement);
        sql.SetDefaultText(QString::fromUtf8(statement));
        EXPECT_EQ(oneLine(sql), std::string(statement));
    }
    sql.SetDefaultText(QStringLiteral(" clientes.sql\r\n"));
    EXPECT_EQ(sql.Text(), QStringLiteral("SELECT * FROM CLIENTES\r\n")) << "a name among blanks is still a name";
    TAppExec::ResetForTesting();
}

TEST(SQLLiterals, FirebirdFormsWhateverTheRegionalSettings)
{
    CommaLocale comma;
    const TDateTime when = EncodeDateTime(2023, 1, 12, 7, 8, 9);
    EXPECT_EQ(TSQL::SQLDate(when), QStringLiteral("'12.01.2023'"));
    EXPECT_EQ(TSQL::SQLTime(when), QStringLiteral("'07:08:09'"));
    EXPECT_EQ(TSQL::SQLDateTime(when), QStringLiteral("'12.01.2023 07:08:09'"));
    EXPECT_EQ(TSQL::SQLNumber(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(TSQL::SQLNumber(-1234567.25), QStringLiteral("-1234567.25"));

    struct Row {
        Variant value;
        TFieldType type;
        const char* expected;
    };
    const Row rows[] = {
        {Variant::null(), ftString, "NULL"},
        {Variant::null(), ftInteger, "NULL"},
        {Variant("o'brien"), ftString, "'o''brien'"},
        {Variant("1,5"), ftFloat, "1.5"},
        {Variant(2.25), ftFloat, "2.25"},
        {Variant(int64_t(9007199254740993)), ftLargeint, "9007199254740993"},
        {Variant(42), ftSmallint, "42"},
        {Variant(Currency::fromRaw(12345)), ftCurrency, "1.2345"},
        {Variant::fromDateTime(when), ftDate, "'12.01.2023'"},
        {Variant::fromDateTime(when), ftTime, "'07:08:09'"},
        {Variant::fromDateTime(when), ftDateTime, "'12.01.2023 07:08:09'"},
        {Variant::fromDateTime(when), ftTimeStamp, "'12.01.2023 07:08:09'"},
        {Variant("x"), ftMemo, "'x'"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected);
        EXPECT_EQ(TSQL::SQLCast(r.value, r.type), QString::fromUtf8(r.expected));
    }

    QString out;
    TSQL::AppendStr("A = 1", out, utOr);
    TSQL::AppendStr("B = 2", out, utOr);
    TSQL::AppendStr("C = 3", out, utAnd);
    EXPECT_EQ(out, QStringLiteral("A = 1 OR B = 2 AND C = 3"));
}

TEST(SQLLiterals, PlainNumbersOnly)
{
    for (const char* yes : {"18", "-1", "0.5", "-12.25", ".5", "5."}) {
        SCOPED_TRACE(yes);
        EXPECT_TRUE(IsPlainSQLNumber(QString::fromUtf8(yes)));
    }
    for (const char* no : {"", "-", ".", "12a", "1.2.3", "1e5", " 1", "1,5", "--5", "1 OR 1=1", "+1"}) {
        SCOPED_TRACE(no);
        EXPECT_FALSE(IsPlainSQLNumber(QString::fromUtf8(no)));
    }
    EXPECT_EQ(SQLQuoted("a'b''c"), QStringLiteral("'a''b''''c'"));
}
