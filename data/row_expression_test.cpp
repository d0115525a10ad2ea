#include "testsupport/data/test_data_fixture.h"

#include "data/mem_data_set.h"
#include "data/row_expression.h"

using namespace lorvane::core;
using lorvane::core::testing::DataFixture;

namespace {

class RowExpressionTest : public DataFixture {};

// One record as a reader sees it.
Variant field(const QString& name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("NOME")) return Variant(QStringLiteral("Pão d'Água 100% integral"));
    if (n == QLatin1String("CIDADE")) return Variant(QStringLiteral("São Paulo"));
    if (n == QLatin1String("QTD")) return Variant(12);
    if (n == QLatin1String("PRECO")) return Variant(2.5);
    if (n == QLatin1String("OBS")) return Variant::null();
    if (n == QLatin1String("ATIVO")) return Variant(true);
    if (n == QLatin1String("DATA")) return Variant::fromDateTime(EncodeDate(2023, 12, 1));
    if (n == QLatin1String("COD FISCAL")) return Variant(QStringLiteral("X1"));
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

TEST_F(RowExpressionTest, EvaluatesWhatTheFormsAndFiltersSend)
{
    const struct {
        const char* expr;
        bool accepted;
        bool caseInsensitive = false;
    } cases[] = {
        {"UPPER(NOME) LIKE '%ÁGUA%'", true},
        {"UPPER(NOME) LIKE '%AGUA%'", false},
        {"NOME LIKE 'Pão d''Água%'", true},            // a doubled quote is one quote
        {"NOME LIKE '%100\\% %'", false},              // no escape character: "\" is a letter
        {"NOME LIKE '%100% integral'", true},          // % inside the pattern stays a wildcard
        {"NOME LIKE '%100\\% i%' ESCAPE '\\'", true},   // an escaped % matches only itself
        {"NOME LIKE '%10\\%%' ESCAPE '\\'", false},
        {"NOME LIKE '%d!_%' ESCAPE '!'", false},        // nor does an escaped _
        {"NOME LIKE '%d_%' ESCAPE '!'", true},
        {"NOME NOT LIKE '%0!%%' ESCAPE '!'", false},
        {"NOME = 'Pão d''Água 100% integral'", true},  // a literal holding a quote and %
        {"NOME = 'pão d''água 100% integral'", false},
        {"NOME = 'pão d''água 100% integral'", true, true},
        {"NOME LIKE 'p_o%'", true, true},
        {"CIDADE = 'São*'", true},                     // trailing * compares a prefix
        {"CIDADE <> 'Curitiba'", true},
        {"QTD > 10 AND PRECO <= 2.5", true},
        {"QTD > 10 AND PRECO < 2.5", false},
        {"QTD >= 13 OR PRECO = 2.5", true},
        {"NOT (QTD = 12)", false},
        {"QTD * PRECO = 30", true},
        {"QTD + 1 = 13 AND -QTD < 0", true},
        {"QTD IN (1, 2, 12)", true},
        {"QTD NOT IN (1, 2, 12)", false},
        {"OBS IS NULL", true},
        {"OBS IS NOT NULL", false},
        {"OBS = ''", false},                            // Null equals nothing
        {"OBS <> 'x'", false},
        {"NOT OBS = 'x'", true},
        {"ATIVO = TRUE", true},
        {"ATIVO", true},
        {"DATA = '01/12/2023'", true},                  // text read in the regional date order
        {"DATA > '30/11/2023' AND DATA < '02/12/2023'", true},
        {"[COD FISCAL] = 'X1'", true},
        {"\"cod fiscal\" = 'X1'", true},
        {"SUBSTRING(CIDADE, 1, 3) = 'São'", true},
        {"TRIM('  a ') = 'a' and lower(CIDADE) like 'são%'", true},
        {"QTD = 'doze'", false},                        // text that is no number never equals one
        {"((QTD = 12) AND (CIDADE LIKE '%Paulo'))", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        const RowExpression expr(QString::fromUtf8(c.expr));
        EXPECT_EQ(expr.Accepts(&field, c.caseInsensitive), c.accepted);
    }
}

TEST_F(RowExpressionTest, RefusesTextItCannotReadAndSaysWhere)
{
    const char* const bad[] = {
        "NOME = 'sem fim", "QTD >", "(QTD = 1", "QTD = 1)", "NOME LIKE", "FOO(1)", "QTD IS 1", "QTD ! 1", "",
        "NOME LIKE 'a' ESCAPE",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(RowExpression(QString::fromUtf8(text)), EDatabaseError);
    }
    try {
        RowExpression(QStringLiteral("QTD = = 1"));
        ADD_FAILURE() << "a doubled operator was read";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("position 7"))) << e.message().toStdString();
    }
    EXPECT_EQ(RowExpression(QStringLiteral("UPPER(NOME) LIKE 'A%' AND [COD FISCAL] IS NULL")).FieldNames(),
              QStringList({"NOME", "COD FISCAL"}));
    // An escape of other than one character is refused when it is used.
    EXPECT_THROW(RowExpression(QStringLiteral("NOME LIKE 'a' ESCAPE 'ab'")).Accepts(&field), EDatabaseError);
}

// Arithmetic can carry a date past any calendar day; turning it into text
// asks for its calendar fields, which it has none of (undefined before).
TEST_F(RowExpressionTest, ADateOutsideTheCalendarRaisesWhenShown)
{
    for (const char* text : {"UPPER(DATA - 1e300) LIKE '%'", "TRIM(DATA + 1e308 + 1e308) = 'x'",
                             "SUBSTRING(DATA + 3000000, 1, 2) = '01'", "LOWER(DATA + 1e300) <> ''"}) {
        SCOPED_TRACE(text);
        const RowExpression expr(QString::fromUtf8(text));
        try {
            expr.Accepts(&field, false);
            ADD_FAILURE() << "accepted or refused a value with no calendar day";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("fora do intervalo"))) << e.message().toStdString();
        }
    }
    // Far dates that are still calendar days are shown.
    EXPECT_TRUE(RowExpression(QStringLiteral("DATA + 2900000 > DATA")).Accepts(&field, false));
}

// Filters built by code can chain many terms; only nesting has a limit, and
// text nested past it is refused like any text that cannot be read, not
// left to exhaust the stack.
TEST_F(RowExpressionTest, ChainsOfAnyLengthAndDeepNestingRefused)
{
    const int terms = 100000;
    QString ors;
    QString sum = QStringLiteral("QTD");
    for (int i = 1; i <= terms; ++i) {
        ors += QStringLiteral("QTD = %1 OR ").arg(i + 12);
        sum += QStringLiteral(" + 1 - 2 * PRECO");
    }
    ors += QStringLiteral("[COD FISCAL] = 'X1'");
    const RowExpression chain(ors);
    EXPECT_TRUE(chain.Accepts(&field));
    EXPECT_EQ(chain.FieldNames(), QStringList({"QTD", "COD FISCAL"}));
    EXPECT_FALSE(RowExpression(QString(ors).replace(QStringLiteral("OR"), QStringLiteral("AND"))).Accepts(&field));
    // 12 + (1 - 2 * 2.5) per term
    EXPECT_EQ(RowExpression(sum).Evaluate(&field).toDouble(), 12.0 - 4.0 * terms);
    EXPECT_TRUE(RowExpression(sum + QStringLiteral(" + OBS IS NULL")).Accepts(&field)); // Null anywhere: Null

    auto nested = [](int depth, const char* open, const char* inner, const char* close) {
        return QString::fromLatin1(open).repeated(depth) + QString::fromLatin1(inner) + QString::fromLatin1(close).repeated(depth);
    };
    EXPECT_TRUE(RowExpression(nested(150, "(", "QTD = 12", ")")).Accepts(&field));
    EXPECT_TRUE(RowExpression(nested(150, "UPPER(", "CIDADE", ")") + QStringLiteral(" = 'SÃO PAULO'")).Accepts(&field));
    const QString deep[] = {
        nested(10000, "(", "QTD = 12", ")"),
        nested(10000, "(", "QTD = 12", ""),    // unclosed: the error comes before the missing ")"
        nested(10000, "NOT ", "ATIVO", ""),
        nested(10000, "- ", "QTD", "") + QStringLiteral(" = 12"),
        nested(10000, "LOWER(", "CIDADE", ")"),
        nested(10000, "(NOT QTD = ", "1", ")"),
    };
    for (const QString& text : deep) {
        SCOPED_TRACE(text.left(20).toStdString());
        try {
            RowExpression e(text);
            ADD_FAILURE() << "text nested 10,000 deep was read";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Invalid filter expression"))) << e.message().toStdString();
        }
    }
}

TEST_F(RowExpressionTest, DataSetShowsOnlyTheRecordsItsFilterAccepts)
{
    MemDataSet ds;
    DefineCustomers(ds);
    ds.CreateDataSet();
    FillCustomers(ds);

    ds.SetFilter(QStringLiteral("UPPER(CIDADE) LIKE '%SÃO%'"));
    EXPECT_EQ(ds.RecordCount(), 5); // not filtered yet
    ds.SetFiltered(true);
    EXPECT_EQ(Column(ds, QStringLiteral("ID")), QStringList({"1", "4"}));

    ds.SetFilter(QStringLiteral("cidade = 'curitiba'"));
    EXPECT_EQ(ds.RecordCount(), 0);
    ds.SetFilterOptions(foCaseInsensitive);
    EXPECT_EQ(Column(ds, QStringLiteral("ID")), QStringList({"2", "5"}));

    // OnFilterRecord and the expression must both accept.
    ds.OnFilterRecord = [](DataSet* d, bool& accept) { accept = d->FieldByName(QStringLiteral("SALDO"))->AsFloat() > 0; };
    ds.Refresh();
    EXPECT_EQ(Column(ds, QStringLiteral("ID")), QStringList({"5"}));

    // A posted record that leaves the filter leaves the view.
    ds.OnFilterRecord = nullptr;
    ds.Refresh();
    ds.First();
    ds.Edit();
    ds.FieldByName(QStringLiteral("CIDADE"))->SetAsString(QStringLiteral("Londrina"));
    ds.Post();
    EXPECT_EQ(Column(ds, QStringLiteral("ID")), QStringList({"5"}));

    EXPECT_THROW(ds.SetFilter(QStringLiteral("CIDADE = ")), EDatabaseError);
    EXPECT_EQ(ds.Filter(), QStringLiteral("cidade = 'curitiba'")); // a bad filter changes nothing
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 5);
}

} // namespace
