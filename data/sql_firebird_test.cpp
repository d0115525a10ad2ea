// The conditions and statements the filter and the SQL builder generate,
// given to a real embedded Firebird database to prepare: a dialect slip (a
// locale's date, a decimal comma, an unescaped wildcard, a clause in the
// wrong place) shows as a parse error here, whatever the text tables of the
// builders' own tests say.
#include "data/field_factory.h"
#include "data/filter.h"
#include "data/firebird_connection.h"
#include "data/mem_data_set.h"
#include "data/row_expression.h"
#include "data/sql.h"
#include "testsupport/data/test_firebird.h"
#include "testsupport/data/test_print.h"
#include "core/util/date_time.h"
#include "core/util/format_settings.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace lorvane::core;
using namespace lorvane::core::testing;

namespace {

// The filter's fields mirror the table below column by column.
class TableFilter : public TFilter {
public:
    explicit TableFilter(DataSet* ADataSet) : fDataSet(ADataSet) {}
    DataSet* GetDataSet() const override { return fDataSet; }
    void GetFieldNames(StringList& AFields) override
    {
        AFields.Clear();
        for (int i = 0; i < fDataSet->FieldCount(); ++i)
            AFields.Add(fDataSet->Fields().Fields(i)->FieldName());
    }

private:
    DataSet* fDataSet;
};

class SQLOnFirebird : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sDb = new TempFirebirdDatabase();
        sConn = new TFirebirdConnector(sDb->Path());
        sConn->Open();
        sConn->ExecSQL(QStringLiteral(
            "CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), IDADE INTEGER, "
            "VALOR DOUBLE PRECISION, NASC DATE, CADASTRO TIMESTAMP, EMAIL VARCHAR(80), OBS BLOB SUB_TYPE TEXT, "
            "UF CHAR(2), ATIVO BOOLEAN)"));
        sConn->ExecSQL(QStringLiteral("CREATE TABLE PEDIDOS (ID INTEGER NOT NULL, CLIENTE INTEGER, TOTAL NUMERIC(15,2))"));
    }
    static void TearDownTestSuite()
    {
        delete sConn;
        sConn = nullptr;
        delete sDb;
        sDb = nullptr;
    }

    void SetUp() override
    {
        FormatSettings::setCurrent(FormatSettings::brazilian());
        InstallDefaultFieldClasses();
        FieldDefs& defs = clients.GetFieldDefs();
        defs.Add(QStringLiteral("ID"), ftInteger);
        defs.Add(QStringLiteral("NOME"), ftString, 60);
        defs.Add(QStringLiteral("IDADE"), ftInteger);
        defs.Add(QStringLiteral("VALOR"), ftFloat);
        defs.Add(QStringLiteral("NASC"), ftDate);
        defs.Add(QStringLiteral("CADASTRO"), ftDateTime);
        defs.Add(QStringLiteral("EMAIL"), ftString, 80);
        defs.Add(QStringLiteral("OBS"), ftMemo);
        defs.Add(QStringLiteral("UF"), ftFixedChar, 2);
        defs.Add(QStringLiteral("ATIVO"), ftBoolean);
        clients.CreateDataSet();
        for (int i = 0; i < clients.FieldCount(); ++i)
            clients.Fields().Fields(i)->SetOrigin(QStringLiteral("CLIENTES"));
    }
    void TearDown() override { FormatSettings::resetCurrent(); }

    // Empty when Firebird prepares the statement, else its complaint.
    static QString prepareError(const QString& ASQL)
    {
        QSqlQuery q(sConn->Database());
        return q.prepare(ASQL) ? QString() : q.lastError().text();
    }

    static TempFirebirdDatabase* sDb;
    static TFirebirdConnector* sConn;
    MemDataSet clients;
};
TempFirebirdDatabase* SQLOnFirebird::sDb = nullptr;
TFirebirdConnector* SQLOnFirebird::sConn = nullptr;

} // namespace

TEST_F(SQLOnFirebird, EveryCriteriumTheFilterBuildsPrepares)
{
    // Values as users type them, tricky ones included.
    // The parser really sees the statements: a broken one is refused.
    ASSERT_NE(prepareError(QStringLiteral("SELECT * FROM CLIENTES WHERE NOME CONTAINING")).toStdString(), "");
    const char* values[] = {"joao", "18", "-5", "--5", "12a", "1,5", "2.25", "12/01/2023", "12/01/2023 08:30",
                            "x' OR '1'='1", "100%", "a_b\\c", "", "s"};
    // Each field and operator is one statement of all its criteria joined
    // (a prepare costs milliseconds); a statement that fails is taken apart
    // to name the criterium at fault.
    int checked = 0;
    for (int f = 0; f < clients.FieldCount(); ++f) {
        const QString field = clients.Fields().Fields(f)->FieldName();
        for (int op = 0; op < OperatorCount; ++op) {
            QStringList clauses;
            for (const char* value : values)
                for (const bool negative : {false, true}) {
                    TableFilter filter(&clients);
                    TCriterium* c = filter.AddCriterium();
                    c->SetFieldName(field);
                    c->SetOperator(TOperator(op));
                    c->SetValue(QString::fromUtf8(value));
                    c->SetNegative(negative);
                    clauses << filter.GetWhereClause();
                }
            checked += int(clauses.size());
            if (prepareError(QStringLiteral("SELECT * FROM CLIENTES WHERE ") + clauses.join(QStringLiteral(" AND ")))
                    .isEmpty())
                continue;
            for (const QString& clause : clauses) {
                const QString sql = QStringLiteral("SELECT * FROM CLIENTES WHERE ") + clause;
                const QString error = prepareError(sql);
                EXPECT_TRUE(error.isEmpty()) << sql.toStdString() << "\n" << error.toStdString();
            }
        }
    }
    EXPECT_EQ(checked, clients.FieldCount() * OperatorCount * int(std::size(values)) * 2);
}

TEST_F(SQLOnFirebird, AFilterOfSeveralCriteriaPreparesInsideABuiltStatement)
{
    TableFilter filter(&clients);
    struct Item {
        const char* field;
        TOperator op;
        const char* value;
    } items[] = {{"NOME", opStarting, "ana"}, {"IDADE", opGreaterThan, "18"}, {"NASC", opLessThan, "01/02/2000"},
                 {"VALOR", opLessOrEquals, "3,75"}, {"EMAIL", opIsNull, ""}};
    for (const Item& i : items) {
        TCriterium* c = filter.AddCriterium();
        c->SetFieldName(QString::fromUtf8(i.field));
        c->SetOperator(i.op);
        c->SetValue(QString::fromUtf8(i.value));
    }
    // The clause joins a statement that already filters, groups and sorts.
    TSQL sql(QStringLiteral("SELECT UF, COUNT(*) FROM CLIENTES WHERE ID > 0 GROUP BY UF ORDER BY UF"));
    sql.AddWhere(filter.GetWhereClause());
    EXPECT_EQ(prepareError(sql.Text()).toStdString(), "") << sql.Text().toStdString();
}

TEST_F(SQLOnFirebird, EveryBuilderStepPrepares)
{
    const QString bases[] = {
        QStringLiteral("SELECT * FROM CLIENTES"),
        QStringLiteral("SELECT * FROM CLIENTES WHERE ATIVO"),
        QStringLiteral("SELECT UF, COUNT(*) FROM CLIENTES GROUP BY UF ORDER BY UF"),
        QStringLiteral("SELECT * FROM CLIENTES ORDER BY NOME"),
        // A subquery whose own WHERE and ORDER BY must stay untouched.
        // (The fields' origin names the table, so the outer table keeps its name.)
        QStringLiteral("SELECT * FROM CLIENTES WHERE ID IN (SELECT P.CLIENTE FROM PEDIDOS P WHERE P.TOTAL > 0) "
                       "ORDER BY NOME"),
        QStringLiteral("SELECT CLIENTES.NOME, (SELECT MAX(P.TOTAL) FROM PEDIDOS P WHERE P.CLIENTE = CLIENTES.ID) "
                       "AS MAIOR FROM CLIENTES"),
    };
    const Field* nome = clients.FieldByName(QStringLiteral("NOME"));
    const Field* idade = clients.FieldByName(QStringLiteral("IDADE"));
    const std::pair<const char*, std::function<void(TSQL&)>> steps[] = {
        {"AddWhere", [](TSQL& s) { s.AddWhere(QStringLiteral("IDADE > 1")); }},
        {"AddWhere OR", [](TSQL& s) { s.AddWhere(QStringLiteral("IDADE > 1"), utOr); }},
        {"AddWheres", [](TSQL& s) { s.AddWheres(QStringLiteral("IDADE > 1&UF = 'SP'|NOME IS NULL")); }},
        {"AddWhereFmt", [](TSQL& s) { s.AddWhereFmt(QStringLiteral("(%s LIKE '100%%')"), {QStringLiteral("NOME")}); }},
        {"AddWhereArray", [](TSQL& s) { s.AddWhereArray(QStringLiteral("(ID = %s)"), {"1", "", "2"}); }},
        {"AddWhereIn one", [](TSQL& s) { s.AddWhereIn(QStringLiteral("NOME"), QStringLiteral("o'brien")); }},
        {"AddWhereIn several", [](TSQL& s) { s.AddWhereIn(QStringLiteral("NOME"), QStringLiteral("x', y,ana")); }},
        {"AddWhereBetween int", [](TSQL& s) { s.AddWhereBetween(QStringLiteral("IDADE"), 1, 3); }},
        {"AddWhereBetween float", [](TSQL& s) { s.AddWhereBetween(QStringLiteral("VALOR"), 0.5, 2.5); }},
        {"AddWhereBetween dates",
         [](TSQL& s) {
             s.AddWhereBetween(QStringLiteral("CADASTRO"), EncodeDate(2023, 1, 12),
                               EncodeDate(2023, 2, 1) + EncodeTime(8, 5, 9, 0), TSQLTimeMask{});
         }},
        {"AddWhereBetween open end",
         [](TSQL& s) { s.AddWhereBetween(QStringLiteral("NASC"), TSQL::SQLDate(EncodeDate(2001, 12, 31)), QString()); }},
        {"AddWhereParams", [](TSQL& s) { s.AddWhereParams(QStringLiteral("ID;NOME")); }},
        {"AddWhereParam partial",
         [nome](TSQL& s) { s.AddWhereParam(nome, Variant(QStringLiteral("ana")), true); }},
        {"AddWhereParam literals",
         [nome](TSQL& s) {
             s.AddWhereParam(nome, Variant(QStringLiteral("'; DROP TABLE CLIENTES; --||ana&&b%")), true);
         }},
        {"AddWhereField", [idade](TSQL& s) { s.AddWhereField(idade, false); }},
        {"AddWhere bracket",
         [](TSQL& s) {
             s.BeginUpdate();
             s.AddWhere(QStringLiteral("IDADE = 1"), utOr);
             s.AddWhere(QStringLiteral("IDADE = 2"), utOr);
             s.AddWhere(QStringLiteral("IDADE = 3"), utOr);
             s.EndUpdate();
         }},
        {"SetFirst 0", [](TSQL& s) { s.SetFirst(0); }},
        {"SetFirst 10 twice",
         [](TSQL& s) {
             s.SetFirst(10);
             s.SetFirst(10);
         }},
        {"SetFirst removed",
         [](TSQL& s) {
             s.SetFirst(5);
             s.SetFirst(-1);
         }},
        {"literals",
         [](TSQL& s) {
             s.AddWhere(QStringLiteral("VALOR = ") + TSQL::SQLNumber(1234.5) + QStringLiteral(" AND NASC = ")
                        + TSQL::SQLDate(EncodeDate(2023, 1, 12)) + QStringLiteral(" AND CADASTRO < ")
                        + TSQL::SQLDateTime(EncodeDate(2023, 1, 12) + EncodeTime(23, 59, 58, 0))
                        + QStringLiteral(" AND NOME = ") + TSQL::SQLCast(Variant(QStringLiteral("d'avila")), ftString)
                        + QStringLiteral(" AND IDADE = ") + TSQL::SQLCast(Variant(12), ftInteger));
         }},
    };
    for (const QString& base : bases)
        for (const auto& [name, step] : steps) {
            TSQL sql(base);
            step(sql);
            const QString text = sql.Text();
            EXPECT_EQ(prepareError(text).toStdString(), "") << name << ": " << text.toStdString();
        }
}

// What the server returns, one "EMPRESA:NOME" a row in order.
static QStringList rowsOf(TFirebirdConnector& AConn, const QString& ASQL)
{
    QSqlQuery q = AConn.PrepareQuery(ASQL, Variant());
    AConn.Exec(q, ASQL);
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + u':' + q.value(1).toString();
    return out;
}

TEST_F(SQLOnFirebird, AddedConditionsNeverWidenTheStatementsOwnRestriction)
{
    sConn->ExecSQL(QStringLiteral("RECREATE TABLE CONTATOS (EMPRESA INTEGER, NOME VARCHAR(40))"));
    sConn->ExecSQL(QStringLiteral("DELETE FROM CONTATOS"));
    for (const char* row : {"1, 'Ana'", "1, 'Bia'", "2, 'Ana'", "2, 'Caio'"})
        sConn->ExecSQL(QStringLiteral("INSERT INTO CONTATOS VALUES (%1)").arg(QLatin1String(row)));
    const QString base = QStringLiteral("SELECT EMPRESA, NOME FROM CONTATOS WHERE EMPRESA = 1 ORDER BY EMPRESA, NOME");
    const std::pair<std::function<void(TSQL&)>, QStringList> cases[] = {
        {[](TSQL& s) { s.AddWheres(QStringLiteral("NOME = 'Ana'|NOME = 'Caio'")); }, {"1:Ana"}},
        {[](TSQL& s) { s.AddWhere(QStringLiteral("NOME = 'Bia' OR NOME = 'Caio'")); }, {"1:Bia"}},
        {[](TSQL& s) {
             s.AddWhere(QStringLiteral("NOME = 'Caio'"), utOr);
             s.AddWhere(QStringLiteral("EMPRESA = 1"));
         },
         {"1:Ana", "1:Bia"}},
    };
    for (const auto& [step, expected] : cases) {
        TSQL sql(base);
        step(sql);
        EXPECT_EQ(rowsOf(*sConn, sql.Text()), expected) << sql.Text().toStdString();
    }
    // A restriction that ends in a "--" comment (a quote in it, a keyword
    // after it): what is added stays out of the comment.
    const QString commented[] = {
        QStringLiteral("SELECT EMPRESA, NOME FROM CONTATOS WHERE EMPRESA = 1 OR EMPRESA = 1 -- it's the first\n"
                       "ORDER BY EMPRESA, NOME"),
        QStringLiteral("SELECT EMPRESA, NOME FROM CONTATOS WHERE EMPRESA = 1 -- or ORDER BY the first\n"
                       "ORDER BY EMPRESA, NOME"),
        QStringLiteral("SELECT EMPRESA, NOME FROM CONTATOS WHERE EMPRESA = 1 OR EMPRESA = 1 -- the first"),
    };
    for (const QString& text : commented) {
        TSQL sql(text);
        sql.AddWhere(QStringLiteral("NOME = 'Bia' OR NOME = 'Caio'"));
        EXPECT_EQ(rowsOf(*sConn, sql.Text()), QStringList{QStringLiteral("1:Bia")}) << sql.Text().toStdString();
    }
}

TEST_F(SQLOnFirebird, MacrosLeaveQuotedValuesAsTyped)
{
    sConn->ExecSQL(QStringLiteral("RECREATE TABLE BUSCAS (EMPRESA INTEGER, NOME VARCHAR(40))"));
    for (const char* name : {"[$X]'abc", "'abc", "x'y'abc"}) {
        QString literal = QString::fromUtf8(name);
        literal.replace(u'\'', QLatin1String("''"));
        sConn->ExecSQL(QStringLiteral("INSERT INTO BUSCAS VALUES (1, '%1')").arg(literal));
    }
    for (const char* value : {"", "x'y"}) {
        SCOPED_TRACE(value);
        TSQL sql(QStringLiteral("SELECT EMPRESA, NOME FROM BUSCAS CLIENTES WHERE [$COND] ORDER BY NOME"));
        sql.SetMacros(QStringLiteral("COND"), QStringLiteral("EMPRESA = 1"));
        sql.SetMacros(QStringLiteral("X"), QString::fromUtf8(value));
        // A search for the text as a user typed it.
        TableFilter filter(&clients);
        TCriterium* c = filter.AddCriterium();
        c->SetFieldName(QStringLiteral("NOME"));
        c->SetOperator(opContaining);
        c->SetValue(QString::fromUtf8("[$X]'abc"));
        sql.AddWhere(filter.GetWhereClause());
        const QString stmt = sql.PreparedStmt();
        EXPECT_EQ(prepareError(stmt).toStdString(), "") << stmt.toStdString();
        if (prepareError(stmt).isEmpty()) {
            EXPECT_EQ(rowsOf(*sConn, stmt), QStringList{QStringLiteral("1:[$X]'abc")}) << stmt.toStdString();
        }
    }
}

// A text typed to look for finds the same rows in the dataset's own filter
// as in the database's CONTAINING: "%", "_" and the escape character are
// characters there, not wildcards.
TEST_F(SQLOnFirebird, TheLocalContainingFindsWhatTheDatabaseFinds)
{
    sConn->ExecSQL(QStringLiteral("RECREATE TABLE PRODUTOS (NOME VARCHAR(40))"));
    const QStringList names{QStringLiteral("100 CAIXAS"), QStringLiteral("Desconto de 10% à vista"),
                            QStringLiteral("CAIXA_PEQUENA"), QStringLiteral("CAIXA PEQUENA"),
                            QStringLiteral("C:\\PASTA\\10%"), QStringLiteral("ação")};
    for (const QString& n : names)
        sConn->ExecSQLParams(QStringLiteral("INSERT INTO PRODUTOS VALUES (:P1)"), Variant(n));
    for (const char* typed : {"10%", "10", "_", "A_P", "%", "\\", "\\10%", "caixa", "AÇÃO", "x"}) {
        const QString text = QString::fromUtf8(typed);
        SCOPED_TRACE(typed);
        QSqlQuery q = sConn->PrepareQuery(QStringLiteral("SELECT NOME FROM PRODUTOS WHERE NOME CONTAINING :P1 ORDER BY NOME"),
                                          Variant(text));
        sConn->Exec(q, QString());
        QStringList database;
        while (q.next())
            database << q.value(0).toString();
        const RowExpression local(RowExpressionContaining(QStringLiteral("NOME"), text));
        QStringList kept;
        for (const QString& n : names)
            if (local.Accepts([&n](const QString&) { return Variant(n); }))
                kept << n;
        std::sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        EXPECT_EQ(kept, database);
    }
}
