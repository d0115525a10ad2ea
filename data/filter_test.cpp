#include "data/filter.h"

#include "data/field_factory.h"
#include "data/mem_data_set.h"
#include "testsupport/data/test_print.h"
#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/string_list.h"

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

// A filter over a clients dataset as a data form would have it.
class ClientsFilter : public TFilter {
public:
    explicit ClientsFilter(DataSet* ADataSet) : fDataSet(ADataSet) {}
    DataSet* GetDataSet() const override { return fDataSet; }
    void GetFieldNames(StringList& AFields) override
    {
        AFields.Clear();
        for (int i = 0; fDataSet && i < fDataSet->FieldCount(); ++i)
            AFields.Add(fDataSet->Fields().Fields(i)->FieldName());
    }

private:
    DataSet* fDataSet;
};

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings::setCurrent(FormatSettings::brazilian());
        InstallDefaultFieldClasses();
        FieldDefs& defs = clients.GetFieldDefs();
        defs.Add("NOME", ftString, 60);
        defs.Add("IDADE", ftInteger);
        defs.Add("VALOR", ftFloat);
        defs.Add("NASC", ftDate);
        defs.Add("CADASTRO", ftDateTime);
        defs.Add("EMAIL", ftString, 80);
        defs.Add("OBS", ftMemo);
        defs.Add("UF", ftFixedChar, 2);
        defs.Add("ID", ftAutoInc);
        defs.Add("ATIVO", ftBoolean);
        clients.CreateDataSet();
        for (int i = 0; i < clients.FieldCount(); ++i)
            clients.Fields().Fields(i)->SetOrigin("CLIENTES");
        clients.FieldByName("NOME")->SetDisplayLabel("Nome do cliente");
    }
    void TearDown() override { FormatSettings::resetCurrent(); }

    QString sql(const char* field, TOperator op, const char* value, bool negative = false)
    {
        ClientsFilter filter(&clients);
        TCriterium* c = filter.AddCriterium();
        c->SetFieldName(QString::fromUtf8(field));
        c->SetOperator(op);
        c->SetValue(QString::fromUtf8(value));
        c->SetNegative(negative);
        return filter.GetWhereClause();
    }

    MemDataSet clients;
};

} // namespace

TEST_F(FilterTest, CriteriaRenderAsFirebirdConditions)
{
    struct Row {
        const char* field;
        TOperator op;
        const char* value;
        bool negative;
        const char* expected;
    };
    const Row rows[] = {
        {"NOME", opContaining, "joao", false, "(UPPER(CLIENTES.NOME) CONTAINING 'JOAO')"},
        {"NOME", opStarting, "ana", false, "(UPPER(CLIENTES.NOME) STARTING 'ANA')"},
        {"NOME", opEnding, "silva", false, "(UPPER(CLIENTES.NOME) LIKE '%SILVA')"},
        {"NOME", opEquals, "d'avila", false, "(UPPER(CLIENTES.NOME) = 'D''AVILA')"},
        {"NOME", opEquals, "x' OR '1'='1", false, "(UPPER(CLIENTES.NOME) = 'X'' OR ''1''=''1')"},
        {"NOME", opEquals, "18", false, "(UPPER(CLIENTES.NOME) = '18')"},
        // The user's wildcards are characters to find.
        {"NOME", opEnding, "100%", false, "(UPPER(CLIENTES.NOME) LIKE '%100\\%' ESCAPE '\\')"},
        {"NOME", opEnding, "a_b\\c", false, "(UPPER(CLIENTES.NOME) LIKE '%A\\_B\\\\C' ESCAPE '\\')"},
        {"IDADE", opGreaterOrEquals, "18", true, "(NOT CLIENTES.IDADE >= 18)"},
        {"IDADE", opGreaterOrEquals, "18", false, "(CLIENTES.IDADE >= 18)"},
        {"IDADE", opGreaterOrEquals, "12a", false, "(CLIENTES.IDADE >= '12A')"},
        {"IDADE", opEquals, "1 OR 1=1", false, "(CLIENTES.IDADE = '1 OR 1=1')"},
        {"IDADE", opEquals, "--5", false, "(CLIENTES.IDADE = '--5')"},
        {"IDADE", opEquals, "-5", false, "(CLIENTES.IDADE = -5)"},
        {"IDADE", opEquals, "", false, "(CLIENTES.IDADE = '')"},
        // Regional decimal comma: the number in Firebird's form.
        {"VALOR", opLessThan, "1,5", false, "(CLIENTES.VALOR < 1.5)"},
        {"VALOR", opLessThan, "2.25", false, "(CLIENTES.VALOR < 2.25)"},
        // Dates typed in the regional form become 'dd.mm.yyyy'.
        {"NASC", opEquals, "12/01/2023", false, "(CLIENTES.NASC = '12.01.2023')"},
        {"NASC", opGreaterThan, "ontem", false, "(CLIENTES.NASC > 'ONTEM')"},
        {"CADASTRO", opLessThan, "12/01/2023 08:30", false, "(CLIENTES.CADASTRO < '12.01.2023 08:30:00')"},
        {"EMAIL", opIsNull, "", true, "(UPPER(CLIENTES.EMAIL) IS NOT NULL)"},
        {"EMAIL", opIsNull, "ignored", false, "(UPPER(CLIENTES.EMAIL) IS NULL)"},
        {"OBS", opContaining, "urgente", false, "(UPPER(CLIENTES.OBS) CONTAINING 'URGENTE')"},
        {"UF", opEquals, "sp", false, "(UPPER(CLIENTES.UF) = 'SP')"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.field) + " " + r.value);
        EXPECT_EQ(sql(r.field, r.op, r.value, r.negative).toStdString(), std::string(r.expected));
    }
}

TEST_F(FilterTest, WhereClauseJoinsCriteriaWithAnd)
{
    ClientsFilter filter(&clients);
    EXPECT_EQ(filter.GetWhereClause(), QString());
    TCriterium* a = filter.AddCriterium();
    a->SetFieldName("NOME");
    a->SetValue("x");
    TCriterium* b = filter.AddCriterium();
    b->SetFieldName("IDADE");
    b->SetOperator(opGreaterThan);
    b->SetValue("1");
    EXPECT_EQ(filter.GetWhereClause(), QStringLiteral("(UPPER(CLIENTES.NOME) = 'X')AND (CLIENTES.IDADE > 1)"));

    // Without a dataset every criterium is "()".
    ClientsFilter loose(nullptr);
    loose.AddCriterium()->SetFieldName("NOME");
    EXPECT_EQ(loose.GetWhereClause(), QStringLiteral("()"));
    EXPECT_EQ(loose.ToString(), QStringLiteral("POSSUIR IGUAL A \"\"\r\n"));

    // A name the dataset lacks raises its field-not-found error.
    ClientsFilter bad(&clients);
    bad.AddCriterium()->SetFieldName("CPF");
    EXPECT_THROW(bad.GetWhereClause(), Exception);
    EXPECT_THROW(bad.ToString(), Exception);
}

TEST_F(FilterTest, ReadableText)
{
    ClientsFilter filter(&clients);
    TCriterium* c = filter.AddCriterium();
    c->SetFieldName("nome");
    c->SetOperator(opContaining);
    c->SetValue("Silva");
    EXPECT_EQ(c->ToString(), QStringLiteral("POSSUIR \"NOME DO CLIENTE\" CONTENDO O TEXTO \"Silva\""));
    c->SetNegative(true);
    c->SetOperator(opIsNull);
    c->SetValue("");
    EXPECT_EQ(c->ToString(), QStringLiteral("NÃO POSSUIR \"NOME DO CLIENTE\" NULO \"\""));
    EXPECT_EQ(c->GetField(), clients.FieldByName("NOME"));
    c->SetField(clients.FieldByName("IDADE"));
    EXPECT_EQ(c->FieldName(), QStringLiteral("IDADE"));
    EXPECT_EQ(c->GetField(), clients.FieldByName("IDADE"));
    c->SetField(nullptr);
    EXPECT_EQ(c->FieldName(), QString());
}

TEST_F(FilterTest, EncodeDecodeRoundTrip)
{
    ClientsFilter filter(&clients);
    struct Row {
        const char* field;
        TOperator op;
        const char* value;
        bool negative;
    };
    const Row rows[] = {
        {"NOME", opContaining, "JOAO", false},
        {"EMAIL", opIsNull, "", true}, // an empty value keeps the negation
        {"IDADE", opGreaterOrEquals, "18", true},
        {"NOME", opEnding, "d'ávila 100%", false},
        {"NOME", opContaining, "x%1 %2%9", true}, // markers of a text template, as typed
        {"NOME", opContaining, "a|b", true},        // the separator inside the value
        {"NOME", opEquals, "x|1#|0#", true},        // and what looks like a negation part
    };
    for (const Row& r : rows) {
        TCriterium* c = filter.AddCriterium();
        c->SetFieldName(r.field);
        c->SetOperator(r.op);
        c->SetValue(QString::fromUtf8(r.value));
        c->SetNegative(r.negative);
    }
    EXPECT_EQ(filter.Items(0)->Encode(), QStringLiteral("NOME|6|JOAO|0#"));
    ClientsFilter copy(&clients);
    copy.SetText(filter.Text());
    EXPECT_EQ(filter.Items(4)->Encode(), QStringLiteral("NOME|6|x%1 %2%9|1#"));
    ASSERT_EQ(copy.ItemCount(), int(std::size(rows)));
    for (int i = 0; i < copy.ItemCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy.Items(i)->FieldName(), QString::fromUtf8(rows[i].field));
        EXPECT_EQ(copy.Items(i)->Operator(), rows[i].op);
        EXPECT_EQ(copy.Items(i)->Value(), QString::fromUtf8(rows[i].value));
        EXPECT_EQ(copy.Items(i)->Negative(), rows[i].negative);
    }
    EXPECT_EQ(copy.GetWhereClause(), filter.GetWhereClause());

    // What does not survive: blanks are trimmed; bad operators read as
    // opIsNull, bad negations as false; a line without its negation part
    // ends at the value.
    TCriterium c(&filter);
    c.Decode(" NOME | 1 | a|b |1#");
    EXPECT_EQ(c.FieldName(), QStringLiteral("NOME"));
    EXPECT_EQ(c.Operator(), opEquals);
    EXPECT_EQ(c.Value(), QStringLiteral("a|b"));
    EXPECT_TRUE(c.Negative());
    c.Decode("NOME|6|JOAO");
    EXPECT_EQ(c.Value(), QStringLiteral("JOAO"));
    EXPECT_FALSE(c.Negative());
    for (const char* line : {"NOME|9|x|0#", "NOME|x|x|0#", "NOME|-1|x|0#"}) {
        c.Decode(line);
        EXPECT_EQ(c.Operator(), opIsNull) << line;
    }
    c.Decode("NOME|1|x|s#");
    EXPECT_FALSE(c.Negative());
    c.Decode("NOME|1|x|2#");
    EXPECT_TRUE(c.Negative());
}

TEST_F(FilterTest, ChangeNotifications)
{
    ClientsFilter filter(&clients);
    int changes = 0;
    filter.SetOnChange([&](TFilter* S) {
        EXPECT_EQ(S, &filter);
        ++changes;
    });
    filter.EndUpdate(); // unmatched: nothing
    EXPECT_EQ(changes, 0);
    filter.BeginUpdate();
    filter.BeginUpdate();
    filter.AddCriterium();
    filter.EndUpdate();
    EXPECT_EQ(changes, 0);
    filter.EndUpdate();
    EXPECT_EQ(changes, 1);

    StringList lines;
    lines.Add("NOME|1|A|0#");
    lines.Add("IDADE|2|3|0#");
    lines.Add("EMAIL|0||1#");
    changes = 0;
    filter.SetStrings(lines);
    EXPECT_EQ(changes, 3);

    ClientsFilter other(&clients);
    changes = 0;
    filter.Assign(other);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(filter.ItemCount(), 0);
    other.SetStrings(lines);
    filter.Assign(other);
    EXPECT_EQ(filter.ItemCount(), 3);
    EXPECT_EQ(filter.Items(2)->Encode(), QStringLiteral("EMAIL|0||1#"));

    // Silent operations.
    changes = 0;
    filter.AddCriterium(std::make_unique<TCriterium>(&filter));
    filter.Delete(0);
    filter.Remove(filter.Items(0));
    filter.Clear();
    EXPECT_EQ(changes, 0);
    EXPECT_THROW(filter.Items(0), EListError);
}

TEST_F(FilterTest, OperatorsOfferedByFieldType)
{
    struct Row {
        const char* field;
        QList<TOperator> ops;
    };
    const Row rows[] = {
        {"NOME", {opIsNull, opEquals, opContaining, opStarting, opEnding}},
        {"UF", {opIsNull, opEquals, opContaining, opStarting, opEnding}},
        {"OBS", {opIsNull, opEquals, opContaining, opStarting, opEnding}},
        {"ATIVO", {opIsNull, opEquals}},
        {"IDADE", {opIsNull, opEquals, opLessThan, opLessOrEquals, opGreaterThan, opGreaterOrEquals}},
        {"NASC", {opIsNull, opEquals, opLessThan, opLessOrEquals, opGreaterThan, opGreaterOrEquals}},
        {"ID", {}},
    };
    StringList list;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        TFilter::GetFieldOperators(clients.FieldByName(r.field), list);
        ASSERT_EQ(list.Count(), r.ops.size());
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(TFilter::OperatorOfLine(list, i), r.ops[i]);
            EXPECT_EQ(list.Strings(i), OperatorText(r.ops[i]));
        }
    }
    list.Add("x");
    TFilter::GetFieldOperators(nullptr, list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(OperatorText(opEnding), QStringLiteral("TERMINANDO COM"));
}
