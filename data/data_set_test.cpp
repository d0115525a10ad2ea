#include "testsupport/data/test_data_fixture.h"

#include "data/mem_data_set.h"
#include "data/typed_fields.h"

using namespace lorvane::core;
using lorvane::core::testing::CustomersFixture;
using lorvane::core::testing::DataFixture;
using lorvane::core::testing::RecordingLink;

namespace {

class DataSetTest : public CustomersFixture {
protected:
    void RecordEvents()
    {
        auto rec = [this](const char* name) {
            return [this, name](DataSet* d) {
                events << QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(int(d->State()));
            };
        };
        ds.BeforeInsert = rec("BeforeInsert");
        ds.AfterInsert = rec("AfterInsert");
        ds.BeforeEdit = rec("BeforeEdit");
        ds.AfterEdit = rec("AfterEdit");
        ds.BeforePost = rec("BeforePost");
        ds.AfterPost = rec("AfterPost");
        ds.BeforeCancel = rec("BeforeCancel");
        ds.AfterCancel = rec("AfterCancel");
        ds.BeforeDelete = rec("BeforeDelete");
        ds.AfterDelete = rec("AfterDelete");
        ds.BeforeScroll = rec("BeforeScroll");
        ds.AfterScroll = rec("AfterScroll");
        ds.OnNewRecord = rec("OnNewRecord");
    }

    QStringList events;
};

constexpr int B = dsBrowse, E = dsEdit, I = dsInsert;
QString ev(const char* name, int state) { return QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(state); }

TEST_F(DataSetTest, InsertEditDeleteAndCancelFireTheirEventsInOrder)
{
    RecordEvents();
    DataSource src;
    src.SetDataSet(&ds);
    RecordingLink link;
    link.SetDataSource(&src);
    link.log.clear();

    ds.SetRecNo(3);
    events.clear();
    link.log.clear();
    ds.Insert();
    EXPECT_EQ(events, QStringList({ev("BeforeInsert", B), ev("BeforeScroll", B), ev("OnNewRecord", I),
                                   ev("AfterInsert", I), ev("AfterScroll", I)}));
    EXPECT_EQ(link.log, QStringList({"editing", "changed"}));
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(10);
    ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Novo"));
    EXPECT_EQ(link.log, QStringList({"editing", "changed", "field ID", "field NOME"}));
    events.clear();
    ds.Post();
    EXPECT_EQ(events, QStringList({ev("BeforePost", I), ev("AfterPost", B)}));
    EXPECT_EQ(ds.RecordCount(), 6);
    EXPECT_EQ(ds.RecNo(), 3); // the new record sits where it was inserted
    EXPECT_EQ(Nome(), "Novo");

    events.clear();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Mudado"));
    ds.Cancel();
    EXPECT_EQ(events, QStringList({ev("BeforeEdit", B), ev("AfterEdit", E), ev("BeforeCancel", E), ev("AfterCancel", B)}));
    EXPECT_EQ(Nome(), "Novo");

    events.clear();
    ds.Delete();
    EXPECT_EQ(events, QStringList({ev("BeforeDelete", B), ev("BeforeScroll", B), ev("AfterDelete", B), ev("AfterScroll", B)}));
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(Nome(), QStringLiteral("ÉDSON ARANTES")); // the next record becomes current

    events.clear();
    ds.Append();
    ds.Cancel();
    EXPECT_EQ(events, QStringList({ev("BeforeInsert", B), ev("BeforeScroll", B), ev("OnNewRecord", I),
                                   ev("AfterInsert", I), ev("AfterScroll", I), ev("BeforeCancel", I),
                                   ev("AfterCancel", B)}));
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(Nome(), QStringLiteral("ÉDSON ARANTES"));
}

TEST_F(DataSetTest, AbortInABeforeEventCancelsTheOperationSilently)
{
    ds.BeforeDelete = [](DataSet*) { Abort(); };
    EXPECT_THROW(ds.Delete(), EAbort);
    EXPECT_EQ(ds.RecordCount(), 5);

    ds.BeforePost = [](DataSet*) { Abort(); };
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("X"));
    EXPECT_THROW(ds.Post(), EAbort);
    EXPECT_EQ(ds.State(), dsEdit); // still editing, nothing stored
    ds.Cancel();
    EXPECT_EQ(Nome(), QStringLiteral("José da Silva"));
}

TEST_F(DataSetTest, RequiredFieldsAndBrowseStateRefuseWrites)
{
    EXPECT_THROW(ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("x")), EDatabaseError);
    ds.Append();
    try {
        ds.Post();
        FAIL() << "a required field without value was posted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'ID' must have a value"));
    }
    ds.Cancel();
    ds.Edit();
    EXPECT_THROW(ds.FieldByName(QStringLiteral("ID"))->SetText(QStringLiteral("doze")), EConvertError);
    ds.Cancel();
}

TEST_F(DataSetTest, BookmarksSurviveOtherRecordsDeletedInsertedAndSorted)
{
    ds.SetRecNo(4);
    const TBookmark joao = ds.GetBookmark();
    ds.SetRecNo(2);
    const TBookmark maria = ds.GetBookmark();

    ds.First();
    ds.Delete(); // José
    ds.Last();
    ds.Insert();
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
    ds.Post();
    ds.SetIndexFieldNames(QStringLiteral("NOME"));

    ASSERT_TRUE(ds.BookmarkValid(joao));
    ds.GotoBookmark(joao);
    EXPECT_EQ(Nome(), QStringLiteral("joão pedro"));
    ds.GotoBookmark(maria);
    EXPECT_EQ(Nome(), QStringLiteral("Maria Souza"));
    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(maria));
    try {
        ds.GotoBookmark(maria);
        FAIL() << "a deleted record's bookmark was followed";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Record not found"));
    }
    EXPECT_EQ(ds.CompareBookmarks(joao, joao), 0);
}

TEST_F(DataSetTest, LocateAndLookupMatchWholeOrPartialKeysWithOrWithoutCase)
{
    const struct {
        const char* fields;
        Variant key;
        TLocateOptions options;
        const char* found; // NOME of the record found, nullptr for none
    } cases[] = {
        {"NOME", "Maria Souza", 0, "Maria Souza"},
        {"NOME", "maria souza", 0, nullptr},
        {"NOME", "maria souza", loCaseInsensitive, "Maria Souza"},
        {"NOME", "Mar", 0, nullptr},
        {"NOME", "Mar", loPartialKey, "Maria Souza"},
        {"NOME", "édson", loPartialKey, nullptr},
        {"NOME", "édson", loPartialKey | loCaseInsensitive, "ÉDSON ARANTES"},
        {"NOME", "JOÃO", loCaseInsensitive | loPartialKey, "joão pedro"},
        {"NOME", "JOAO", loCaseInsensitive | loPartialKey, nullptr}, // accents are letters of their own
        {"CIDADE", "são jo", loCaseInsensitive | loPartialKey, "joão pedro"},
        {"ID", 5, 0, "Ana Lúcia"},
        {"ID", "3", 0, "ÉDSON ARANTES"},
        {"ID", "três", 0, nullptr},
        {"CIDADE;ID", Variant::arrayOf({"Curitiba", 5}), 0, "Ana Lúcia"},
        {"CIDADE;ID", Variant::arrayOf({"Curitiba", 3}), 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.fields), VarDebugText(c.key)).arg(c.options).toStdString());
        ds.Last();
        const bool found = ds.Locate(QLatin1String(c.fields), c.key, c.options);
        EXPECT_EQ(found, c.found != nullptr);
        EXPECT_EQ(Nome(), c.found ? QString::fromUtf8(c.found) : QStringLiteral("Ana Lúcia")); // stays put when not found
    }
    ds.First();
    EXPECT_EQ(ds.Lookup(QStringLiteral("ID"), 4, QStringLiteral("NOME")).toString(), QStringLiteral("joão pedro"));
    EXPECT_EQ(ds.RecNo(), 1); // Lookup never moves
    EXPECT_TRUE(ds.Lookup(QStringLiteral("ID"), 99, QStringLiteral("NOME")).isNull());
    const Variant both = ds.Lookup(QStringLiteral("ID"), 2, QStringLiteral("NOME;CIDADE"));
    EXPECT_EQ(both.at(1).toString(), QStringLiteral("Curitiba"));
}

TEST_F(DataSetTest, ControlsStayQuietWhileDisabledAndHearOneChangeAtTheEnd)
{
    DataSource src;
    src.SetDataSet(&ds);
    RecordingLink link;
    link.SetDataSource(&src);
    link.log.clear();

    ds.DisableControls();
    ds.DisableControls();
    ds.Next();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Quieto"));
    ds.Post();
    ds.EnableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    EXPECT_TRUE(link.log.isEmpty());
    ds.EnableControls();
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(link.log, QStringList({"changed"}));
    ds.EnableControls(); // one too many changes nothing
    EXPECT_FALSE(ds.ControlsDisabled());

    link.log.clear();
    ds.Next();
    ds.Close();
    EXPECT_EQ(link.log, QStringList({"scrolled 1", "inactive"}));
}

TEST_F(DataSetTest, CalculatedAndLookupFieldsFollowTheRecord)
{
    MemDataSet cities;
    cities.GetFieldDefs().Add(QStringLiteral("CIDADE"), ftString, 40);
    cities.GetFieldDefs().Add(QStringLiteral("UF"), ftString, 2);
    cities.CreateDataSet();
    cities.AppendRecord({"Curitiba", "PR"});
    cities.AppendRecord({"São Paulo", "SP"});

    MemDataSet people;
    DefineCustomers(people);
    for (int i = 0; i < people.GetFieldDefs().Count(); ++i)
        people.GetFieldDefs()[i].CreateField(&people, &people);
    auto* upper = new StringField(&people);
    upper->SetFieldName(QStringLiteral("NOME_MAIUSC"));
    upper->SetFieldKind(fkCalculated);
    upper->SetSize(60);
    upper->SetDataSet(&people);
    auto* uf = new StringField(&people);
    uf->SetFieldName(QStringLiteral("UF"));
    uf->SetFieldKind(fkLookup);
    uf->SetLookupDataSet(&cities);
    uf->SetKeyFields(QStringLiteral("CIDADE"));
    uf->SetLookupKeyFields(QStringLiteral("CIDADE"));
    uf->SetLookupResultField(QStringLiteral("UF"));
    uf->SetDataSet(&people);
    int calcRuns = 0;
    people.OnCalcFields = [&](DataSet* d) {
        ++calcRuns;
        d->FieldByName(QStringLiteral("NOME_MAIUSC"))->SetAsString(d->FieldByName(QStringLiteral("NOME"))->AsString().toUpper());
    };
    people.CreateDataSet();
    FillCustomers(people);

    people.First();
    EXPECT_EQ(people.FieldByName(QStringLiteral("NOME_MAIUSC"))->AsString(), QStringLiteral("JOSÉ DA SILVA"));
    EXPECT_EQ(uf->AsString(), QStringLiteral("SP"));
    people.Next();
    EXPECT_EQ(uf->AsString(), QStringLiteral("PR"));
    people.Next();
    EXPECT_TRUE(uf->IsNull()); // Três Corações is not in the list
    EXPECT_EQ(people.DisplayTextAt(4, upper), QStringLiteral("ANA LÚCIA"));
    EXPECT_EQ(people.RecNo(), 3);

    people.Edit();
    people.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("édson"));
    EXPECT_EQ(upper->AsString(), QStringLiteral("ÉDSON")); // recomputed while editing
    people.Post();
    EXPECT_GT(calcRuns, 0);
}

TEST_F(DataSetTest, FieldsShowTheirValuesInTheRegionalSettings)
{
    ds.Edit();
    auto* saldo = static_cast<FloatField*>(ds.FieldByName(QStringLiteral("SALDO")));
    saldo->SetAsFloat(1234567.891);
    EXPECT_EQ(saldo->DisplayText(), QStringLiteral("1234567,891"));
    saldo->SetDisplayFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(saldo->DisplayText(), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(saldo->Text(), QStringLiteral("1234567,891"));
    saldo->SetText(QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(saldo->AsFloat(), 12.5);
    saldo->SetText(QString());
    EXPECT_TRUE(saldo->IsNull());

    auto* nasc = static_cast<DateTimeField*>(ds.FieldByName(QStringLiteral("NASC")));
    EXPECT_EQ(nasc->DisplayText(), QStringLiteral("11/01/1981"));
    nasc->SetDisplayFormat(QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(nasc->DisplayText(), QStringLiteral("1981-01-11"));
    nasc->SetText(QStringLiteral("31/12/1999"));
    EXPECT_EQ(nasc->AsDateTime(), EncodeDate(1999, 12, 31));
    EXPECT_THROW(nasc->SetText(QStringLiteral("31/02/1999")), EConvertError);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->Alignment(), taRightJustify);
}

} // namespace
