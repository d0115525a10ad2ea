#include "data/field_classes.h"

#include "data/dao_info.h"
#include "data/dataset_routines.h"
#include "data/field_factory.h"
#include "data/mem_data_set.h"
#include "data/sql.h"
#include "testsupport/data/test_print.h"
#include "core/util/format_settings.h"

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

class FieldClassesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings::setCurrent(FormatSettings::brazilian());
        InstallDefaultFieldClasses();
        InstallDAOFieldClasses();
        FieldDefs& defs = ds.GetFieldDefs();
        defs.Add("NOME", ftString, 40);
        defs.Add("UF", ftFixedChar, 2);
        defs.Add("NASC", ftDate);
        defs.Add("CADASTRO", ftDateTime);
        defs.Add("VALOR", ftFloat);
        defs.Add("IDADE", ftInteger);
        ds.CreateDataSet();
        ds.Append();
    }
    void TearDown() override
    {
        InstallDefaultFieldClasses();
        FormatSettings::resetCurrent();
    }
    // A field of a class named explicitly, on a dataset of its own.
    template <class T>
    T* explicitField(TFieldType AType)
    {
        auto* f = static_cast<T*>(NewField(&other, &CreateFieldOf<T>, "X", 0));
        f->SetDataTypeInternal(AType);
        other.CreateDataSet();
        other.Append();
        return f;
    }

    MemDataSet ds;
    MemDataSet other;
};

} // namespace

TEST_F(FieldClassesTest, DefaultClassesAreTheFrameworksOnes)
{
    struct Row {
        const char* field;
        const QMetaObject* cls;
    };
    const Row rows[] = {
        {"NOME", &TCustomStringField::staticMetaObject},  {"UF", &TCustomStringField::staticMetaObject},
        {"NASC", &TCustomDateField::staticMetaObject},    {"CADASTRO", &TCustomDateTimeField::staticMetaObject},
        {"VALOR", &TCustomFloatField::staticMetaObject},  {"IDADE", &IntegerField::staticMetaObject},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        EXPECT_EQ(ds.FieldByName(r.field)->metaObject(), r.cls);
    }
    EXPECT_EQ(DefaultFieldClass(ftTimeStamp), &CreateFieldOf<TCustomDateTimeField>);
    EXPECT_EQ(ds.FieldByName("UF")->DataType(), ftFixedChar);
}

TEST_F(FieldClassesTest, TextInputOfEachClass)
{
    auto* nasc = ds.FieldByName("NASC");
    nasc->SetText("12/01/2023");
    EXPECT_EQ(nasc->AsDateTime(), EncodeDate(2023, 1, 12));
    nasc->SetText("  /  /    "); // an empty date mask clears
    EXPECT_TRUE(nasc->IsNull());

    auto* cadastro = ds.FieldByName("CADASTRO");
    cadastro->SetAsDateTime(EncodeDateTime(2023, 1, 12, 8, 30, 15));
    static_cast<DateTimeField*>(cadastro)->SetDisplayFormat("dd/mm/yyyy hh:nn");
    EXPECT_EQ(cadastro->Text(), QStringLiteral("12/01/2023 08:30"));
    static_cast<DateTimeField*>(cadastro)->SetDisplayFormat("dd/mm/yyyy hh:nn:ss");
    EXPECT_EQ(cadastro->Text(), QStringLiteral("12/01/2023 08:30:15"));

    auto* valor = ds.FieldByName("VALOR");
    EXPECT_TRUE(valor->IsValidChar('x'));
    valor->SetText("1.234,5");
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 1234.5);
    valor->SetText("=2*3+1");
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 7);
    valor->SetText("");
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 0);
    EXPECT_FALSE(valor->IsNull());
}

TEST_F(FieldClassesTest, PickListFromBracketedDefault)
{
    auto* nome = static_cast<TCustomStringField*>(ds.FieldByName("NOME"));
    EXPECT_FALSE(nome->HasPickList());
    nome->SetDefValue("[Ativo|Inativo|'Em análise|revisão']");
    ASSERT_TRUE(nome->HasPickList());
    EXPECT_EQ(nome->PickList()->Count(), 3);
    EXPECT_EQ(nome->PickList()->Strings(0), QStringLiteral("Ativo"));
    EXPECT_EQ(nome->DefValue(), QString());
    nome->SetDefValue("[]"); // clears the default, keeps the list
    EXPECT_EQ(nome->PickList()->Count(), 3);
    nome->SetDefValue("'X'");
    EXPECT_EQ(nome->DefaultExpression(), QStringLiteral("'X'"));
    EXPECT_EQ(nome->PickList()->Count(), 3);
    nome->SetPickList(nullptr);
    EXPECT_FALSE(nome->HasPickList());
}

TEST_F(FieldClassesTest, BoolFieldStoresSOrN)
{
    auto* f = explicitField<TCustomBoolField>(ftWideString);
    EXPECT_EQ(f->DisplayText(), QString()); // null
    struct Row {
        const char* stored;
        bool value;
        const char* shown;
    };
    const Row rows[] = {{"s", true, "Sim"}, {"S", true, "Sim"}, {"1", true, "Sim"},
                        {"N", false, "Não"}, {"x", false, "Não"}, {"Sim", false, "Não"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        f->SetAsString(r.stored);
        EXPECT_EQ(f->AsBoolean(), r.value);
        EXPECT_EQ(f->DisplayText(), QString::fromUtf8(r.shown));
        EXPECT_EQ(f->Text(), QString::fromUtf8(r.stored));
    }
    f->SetAsBoolean(true);
    EXPECT_EQ(f->AsString(), QStringLiteral("S"));
    f->SetAsBoolean(false);
    EXPECT_EQ(f->AsString(), QStringLiteral("N"));
    EXPECT_TRUE(SNToBool("s"));
    EXPECT_FALSE(SNToBool(" S"));
    EXPECT_EQ(BoolToSN(true), QStringLiteral("S"));
}

TEST_F(FieldClassesTest, EnumFieldShowsAndTakesNames)
{
    auto* f = explicitField<TCustomEnumField>(ftInteger);
    EXPECT_EQ(f->Alignment(), taLeftJustify);
    EXPECT_TRUE(f->IsValidChar('z'));
    f->SetText("Pendente"); // no list: 0
    EXPECT_EQ(f->AsInteger(), 0);
    f->SetEnumNames({"Aberto", "Pendente", "Fechado"});
    EXPECT_EQ(f->EnumNameCount(), 3);
    struct Row {
        const char* typed;
        int stored;
        const char* shown;
    };
    const Row rows[] = {
        {"pendente", 1, "Pendente"}, {"FECHADO", 2, "Fechado"}, {"outro", 0, "Aberto"},
        {"2", 2, "Fechado"},         {"3", 3, ""},              {"-1", -1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        f->SetText(r.typed);
        EXPECT_EQ(f->AsInteger(), r.stored);
        EXPECT_EQ(f->DisplayText(), QString::fromUtf8(r.shown));
    }
    f->Clear();
    EXPECT_EQ(f->DisplayText(), QString());
    f->SetEnumNames({});
    EXPECT_EQ(f->EnumNameCount(), 0);
    EXPECT_EQ(f->EnumNameList(), nullptr);
}

TEST_F(FieldClassesTest, DescriptionsApplyToDatasetFields)
{
    TDAOInfo info("CLI");
    TDAOField* nome = info.AddField("nome");
    nome->DispLabel = "Nome do cliente";
    nome->DispWidth = 30;
    nome->DefValue = "[A|B|C]";
    nome->EditMask = ">aaa";
    nome->Flags = "wk";
    nome->Origin = "CLIENTES";
    nome->ReadOnly = true;
    nome->Required = true;
    nome->Visible = true;
    TDAOField* valor = info.AddField("VALOR");
    valor->DispFormat = "#,##0.00";
    valor->DefValue = "0";
    valor->Flags = "UWKH";
    valor->Visible = false;

    Field* idade = ds.FieldByName("IDADE");
    idade->SetRequired(true);
    info.InitFields(&ds);

    auto* nomeField = static_cast<TCustomStringField*>(ds.FieldByName("NOME"));
    EXPECT_EQ(nomeField->DisplayLabel(), QStringLiteral("Nome do cliente"));
    EXPECT_EQ(nomeField->DisplayWidth(), 30);
    EXPECT_EQ(nomeField->ProviderFlags(), TProviderFlags(pfInWhere | pfInKey));
    EXPECT_TRUE(nomeField->ReadOnly());
    EXPECT_TRUE(nomeField->Required());
    EXPECT_EQ(nomeField->Origin(), QStringLiteral("CLIENTES"));
    EXPECT_EQ(nomeField->EditMask(), QStringLiteral(">aaa"));
    EXPECT_EQ(nomeField->PickList()->Count(), 3);
    EXPECT_EQ(nomeField->DefaultExpression(), QString());

    Field* valorField = ds.FieldByName("VALOR");
    EXPECT_EQ(GetFieldDisplayFormat(valorField), QStringLiteral("#,##0.00"));
    EXPECT_EQ(valorField->ProviderFlags(), TProviderFlags(pfInUpdate | pfInWhere | pfInKey | pfHidden));
    EXPECT_FALSE(valorField->Visible());
    EXPECT_EQ(valorField->DefaultExpression(), QStringLiteral("0"));

    // Without a description: no provider flags, not required.
    EXPECT_EQ(idade->ProviderFlags(), TProviderFlags(0));
    EXPECT_FALSE(idade->Required());

    // And back: a description taken from the field.
    TDAOField back;
    back.AssignField(nomeField);
    EXPECT_EQ(back.FieldName, QStringLiteral("NOME"));
    EXPECT_EQ(back.Flags, QStringLiteral("WK"));
    EXPECT_EQ(back.DispLabel, QStringLiteral("Nome do cliente"));
    EXPECT_TRUE(back.ReadOnly);
    EXPECT_EQ(back.OriginName(), QStringLiteral("CLIENTES.NOME"));
}

TEST_F(FieldClassesTest, DescriptionOnACalculatedFieldSetsOnlyItsLook)
{
    MemDataSet calc;
    NewDataField(&calc, "ID", ftInteger, 0);
    Field* total = NewCalcField(&calc, "TOTAL", ftInteger, false, 0);
    calc.CreateDataSet();
    total->SetProviderFlags(pfInUpdate);
    TDAOField d;
    d.FieldName = "TOTAL";
    d.DispLabel = "Total";
    d.DispWidth = 12;
    d.Visible = true;
    d.Flags = "K";
    d.Required = true;
    d.EditMask = "999";
    d.AssignToField(total);
    EXPECT_EQ(total->DisplayLabel(), QStringLiteral("Total"));
    EXPECT_EQ(total->DisplayWidth(), 12);
    EXPECT_EQ(total->ProviderFlags(), TProviderFlags(pfInUpdate));
    EXPECT_FALSE(total->Required());
    EXPECT_EQ(total->EditMask(), QString());
}

TEST_F(FieldClassesTest, SQLConditionsFromFields)
{
    Field* nome = ds.FieldByName("NOME");
    nome->SetOrigin("C");
    Field* idade = ds.FieldByName("IDADE");
    idade->SetOrigin("C.IDADE_ANOS");
    TSQL sql("SELECT * FROM CLIENTES C");
    EXPECT_TRUE(sql.AddWhereField(nome, true));
    EXPECT_TRUE(sql.AddWhereParam(idade, Variant(3), false));
    EXPECT_FALSE(sql.AddWhereParam(nome, Variant("a&&b"), false));
    EXPECT_EQ(sql.Text(), QStringLiteral("SELECT * FROM CLIENTES C\r\n WHERE UPPER(C.NOME) CONTAINING UPPER(:NOME)\r\n"
                                         " AND C.IDADE_ANOS = :IDADE\r\n AND (C.NOME = 'a' AND C.NOME = 'b')\r\n"));
    TSQL keys("SELECT * FROM CLIENTES C WHERE X = :NOME");
    keys.AddWhereParams(QList<const Field*>{nome, idade});
    EXPECT_EQ(keys.Text(), QStringLiteral("SELECT * FROM CLIENTES C WHERE X = :NOME\r\n AND (C.IDADE_ANOS = :IDADE)\r\n"));
}
