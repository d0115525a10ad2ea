#include "testsupport/data/test_data_fixture.h"

#include "data/data_set_updater.h"
#include "data/dataset_routines.h"
#include "data/ds_bookmarks.h"
#include "data/ds_link.h"
#include "data/mem_data_set.h"
#include "data/virtual_field.h"

#include <QSet>

using namespace lorvane::core;
using lorvane::core::testing::CustomersFixture;
using lorvane::core::testing::RecordingLink;

namespace {

class DataSetUtilsTest : public CustomersFixture {};

TEST_F(DataSetUtilsTest, QualifyFieldNameAndFieldClassification)
{
    const struct { const char* origin; const char* field; const char* expected; } cases[] = {
        {"CLI", "NOME", "CLI.NOME"},
        {"C.X", "NOME", "C.X"},
        {"", "NOME", "NOME"},
        {"C.", "NOME", "C."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QualifyFieldName(QLatin1String(c.origin), QLatin1String(c.field)), QLatin1String(c.expected)) << c.origin;

    Field* nome = ds.FieldByName(QStringLiteral("NOME"));
    nome->SetOrigin(QStringLiteral("CLIENTES"));
    EXPECT_EQ(FieldSQLName(nome), QStringLiteral("CLIENTES.NOME"));
    EXPECT_TRUE(IsStringField(nome));
    EXPECT_TRUE(NeedsQuotes(nome));
    EXPECT_TRUE(NeedsQuotes(ds.FieldByName(QStringLiteral("NASC"))));
    EXPECT_FALSE(NeedsQuotes(ds.FieldByName(QStringLiteral("SALDO"))));
    EXPECT_FALSE(IsMemoField(nome));
    EXPECT_EQ(DataSetRecordCount(&ds), 5);
    EXPECT_EQ(DataSetRecordCount(nullptr), 0);
    EXPECT_FALSE(IsDataSetEditing(&ds));

    SetFieldDisplayFormat(nome, QStringLiteral("0.00")); // text fields have none
    EXPECT_EQ(GetFieldDisplayFormat(nome), QString());
    SetFieldsDisplayFormat(&ds, ds.GetFieldList(QStringLiteral("SALDO;NASC")), QStringLiteral("0.0"));
    EXPECT_EQ(GetFieldDisplayFormat(ds.FieldByName(QStringLiteral("NASC"))), QStringLiteral("0.0"));
    CopyFieldFormat(ds.FieldByName(QStringLiteral("ID")), ds.FieldByName(QStringLiteral("SALDO")));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->DisplayFormat(), QStringLiteral("0.0"));
}

TEST_F(DataSetUtilsTest, BuildFieldListGetValuesAndSetValue)
{
    ds.FieldByName(QStringLiteral("CIDADE"))->SetVisible(false);
    ds.FieldByName(QStringLiteral("NOME"))->SetDisplayLabel(QStringLiteral("Nome"));
    StringList list;
    BuildFieldList(&ds, list, QStringLiteral(" ID ; NOME;FALTA;CIDADE"));
    EXPECT_EQ(list.toQStringList(), QStringList({"ID", "Nome"}));
    EXPECT_EQ(FieldOfLine(list, 1), ds.FieldByName(QStringLiteral("NOME")));
    BuildFieldList(&ds, list, QStringLiteral("*"), {ftFloat, ftDate});
    EXPECT_EQ(list.toQStringList(), QStringList({"ID", "Nome", "SALDO", "NASC"})); // appended, not cleared

    Variant values;
    GetFieldValues(&ds, QStringLiteral("ID;NOME"), values);
    EXPECT_EQ(values.arrayLength(), 2);
    EXPECT_EQ(values.at(1).toString(), QStringLiteral("José da Silva"));
    GetFieldValues(&ds, QStringLiteral("ID"), values);
    EXPECT_EQ(values.toInt(), 1);
    EXPECT_THROW(GetFieldValues(&ds, QStringLiteral("ID;FALTA"), values), EDatabaseError);

    ds.Edit();
    EXPECT_FALSE(SetFieldValue(ds.FieldByName(QStringLiteral("ID")), Variant(1.0)));
    EXPECT_TRUE(SetFieldValue(ds.FieldByName(QStringLiteral("ID")), Variant(7)));
    EXPECT_EQ(Id(), 7);
    ds.Cancel();
}

TEST_F(DataSetUtilsTest, VariantMD5HashesTheValuesText)
{
    const struct { Variant value; const char* md5; } cases[] = {
        {Variant("abc"), "900150983cd24fb0d6963f7d28e17f72"},
        {Variant::arrayOf({1, "ab"}), "9e3ad6527f3e163bbc1000b541436247"},
        {Variant(QStringLiteral("José")), "0e0585e17c958f267cf037825b8a684e"}, // é as one Windows-1252 byte
        {Variant::null(), "d41d8cd98f00b204e9800998ecf8427e"},
    };
    for (const auto& c : cases) {
        QString hash;
        VariantMD5(nullptr, c.value, hash);
        EXPECT_EQ(hash, QLatin1String(c.md5)) << VarDebugText(c.value).toStdString();
    }
    ds.Locate(QStringLiteral("ID"), 1);
    QString a, b;
    FieldsMD5(&ds, QStringLiteral("ID;NOME"), a);
    VariantMD5(&ds, Variant(QStringLiteral("1José da Silva")), b);
    EXPECT_EQ(a, b);
}

TEST_F(DataSetUtilsTest, LinkEventsFireOnlyWhileEnabled)
{
    DataSource src;
    src.SetDataSet(&ds);
    TDSLink link;
    QStringList log;
    link.OnActiveChanged = [&](QObject* s) { log << "active"; EXPECT_EQ(s, &link); };
    link.OnRowCountChanged = [&](QObject*) { log << "rows"; };
    link.OnEditingChanged = [&](QObject*) { log << "editing"; };
    link.OnDataChanged = [&](QObject*) { log << "data"; };
    link.OnFieldChanged = [&](QObject*, Field* f) { log << "field " + f->FieldName(); };
    link.OnEnabledChanged = [&](QObject*) { log << "enabled"; };
    link.SetDataSource(&src);
    EXPECT_EQ(log, QStringList({"active", "rows"}));

    log.clear();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("x"));
    ds.Post();
    EXPECT_EQ(log, QStringList({"editing", "field NOME", "editing", "rows", "data"}));
    EXPECT_FALSE(link.IsDataSetEditing());

    log.clear();
    link.SetEnabled(false);
    ds.Next();
    ds.Edit();
    EXPECT_TRUE(link.IsDataSetEditing());
    ds.Cancel();
    link.SetEnabled(false);
    link.SetEnabled(true);
    EXPECT_EQ(log, QStringList({"enabled", "enabled"}));
}

TEST_F(DataSetUtilsTest, ADisabledLinkHearsNothingOfWhatAnEnabledOneHears)
{
    DataSource src;
    src.SetDataSet(&ds);
    TDSLink link;
    QSet<QString> heard;
    link.OnActiveChanged = [&](QObject*) { heard << "active"; };
    link.OnRowCountChanged = [&](QObject*) { heard << "rows"; };
    link.OnEditingChanged = [&](QObject*) { heard << "editing"; };
    link.OnDataChanged = [&](QObject*) { heard << "data"; };
    link.OnFieldChanged = [&](QObject*, Field*) { heard << "field"; };
    link.OnUpdateData = [&](QObject*) { heard << "update"; };
    link.SetDataSource(&src);
    // Every kind of notice a link gets: its dataset coming, a row edited and
    // posted, a row deleted.
    auto work = [&] {
        link.SetDataSource(nullptr);
        link.SetDataSource(&src);
        ds.Edit();
        ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("x"));
        ds.Post();
        ds.Delete();
    };
    link.SetEnabled(false);
    heard.clear();
    work();
    EXPECT_TRUE(heard.isEmpty()) << QStringList(heard.begin(), heard.end()).join(u',').toStdString();
    link.SetEnabled(true);
    work();
    EXPECT_EQ(heard, (QSet<QString>{"active", "rows", "editing", "data", "field", "update"}));
}

TEST_F(DataSetUtilsTest, VirtualFieldsTakeTheirValuesFromEvents)
{
    MemDataSet vds;
    DefineCustomers(vds);
    for (int i = 0; i < vds.GetFieldDefs().Count(); ++i)
        vds.GetFieldDefs()[i].CreateField(&vds, &vds);
    auto* count = static_cast<TVirtualField*>(NewVirtualField(&vds, QStringLiteral("CONTA")));
    count->SetFieldType(ftInteger);
    auto* text = static_cast<TVirtualField*>(NewVirtualField(&vds, QStringLiteral("TEXTO")));
    auto* flag = static_cast<TVirtFlagField*>(NewFlagField(&vds, QStringLiteral("MARCA")));
    vds.CreateDataSet();
    FillCustomers(vds);

    EXPECT_EQ(count->FieldKind(), fkInternalCalc);
    EXPECT_EQ(count->AsInteger(), 0);
    EXPECT_FALSE(count->IsNull()); // Null became the typed zero
    EXPECT_TRUE(text->IsNull());
    EXPECT_EQ(text->AsString(), QString());

    Variant written;
    text->OnGetValue = [](Field*, Variant& v) { v = Variant(QStringLiteral("olá")); };
    text->OnSetValue = [&](Field*, const Variant& v) { written = v; };
    EXPECT_EQ(text->AsString(), QStringLiteral("olá"));
    DataSource src;
    src.SetDataSet(&vds);
    RecordingLink link;
    link.SetDataSource(&src);
    link.log.clear();
    text->SetAsString(QStringLiteral("novo")); // writable in browse state, controls told
    EXPECT_EQ(written.toString(), QStringLiteral("novo"));
    EXPECT_EQ(link.log, QStringList({"field TEXTO"}));

    flag->SetAsString(QStringLiteral("T"));
    EXPECT_TRUE(flag->State());
    EXPECT_TRUE(flag->AsBoolean());
    flag->SetAsString(QStringLiteral("t"));
    EXPECT_FALSE(flag->State());
    flag->SetAsBoolean(true);
    EXPECT_TRUE(flag->State());
    EXPECT_TRUE(flag->OldValue().toBool()); // state values read the field's own value
}

TEST_F(DataSetUtilsTest, ScannerWalksAllRowsAndReturns)
{
    ds.SetRecNo(3);
    DataSource src;
    src.SetDataSet(&ds);
    RecordingLink link;
    link.SetDataSource(&src);
    link.log.clear();
    TDSScanner scanner(&ds);
    const TBookmark start = scanner.Start(soFromFirst | soDisableCtrls);
    QList<int> ids;
    while (scanner.Scan())
        ids << Id();
    scanner.Finish(start);
    EXPECT_EQ(ids, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(link.log, QStringList({"changed"})); // one repaint for the whole walk
}

TEST_F(DataSetUtilsTest, UpdaterBracketsNestAndEnableControlsOnce)
{
    auto* updater = new TDataSetUpdater(&ds);
    EXPECT_EQ(updater->parent(), &ds);
    updater->Start();
    updater->Start();
    EXPECT_TRUE(ds.ControlsDisabled());
    updater->Finish();
    EXPECT_TRUE(ds.ControlsDisabled());
    updater->Finish();
    EXPECT_FALSE(ds.ControlsDisabled());
    updater->Finish(); // never below zero
    EXPECT_FALSE(ds.ControlsDisabled());
    updater->Start();
    EXPECT_TRUE(ds.ControlsDisabled());
    updater->Finish();
}

class SelectionTest : public DataSetUtilsTest {
protected:
    QStringList Selected(TDSBookmarks& b)
    {
        QStringList out;
        for (int i = 0; i < b.Count(); ++i)
            out << b.Items(i);
        return out;
    }
};

TEST_F(SelectionTest, KeySelectionSelectsLocatesDeletesAndRefreshes)
{
    TDSBookmarks sel(&ds);
    sel.SetKeyField(QStringLiteral("ID"));
    try {
        sel.CurrentRow();
        FAIL() << "a closed selection answered a row";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
    sel.ActiveLink(true);
    ds.Locate(QStringLiteral("ID"), 4);
    sel.SetCurrentRowSelected(true);
    ds.Locate(QStringLiteral("ID"), 2);
    sel.ToggleSelected();
    EXPECT_EQ(Selected(sel), QStringList({"2", "4"}));
    EXPECT_TRUE(sel.CurrentRowSelected());

    sel.SelectFirst();
    EXPECT_EQ(Id(), 2);
    sel.Select(1);
    EXPECT_EQ(Id(), 4);

    // Rows deleted by other means leave the selection on refresh.
    ds.Delete();
    try {
        sel.Select(QStringLiteral("4"));
        FAIL() << "a deleted key was selected";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Record not found"));
    }
    EXPECT_TRUE(sel.Refresh());
    EXPECT_EQ(Selected(sel), QStringList({"2"}));
    EXPECT_FALSE(sel.Refresh());

    sel.SelectAll();
    EXPECT_EQ(sel.Count(), 4);
    ds.Locate(QStringLiteral("ID"), 3);
    sel.SetCurrentRowSelected(false);
    sel.DeleteIgnored();
    EXPECT_EQ(Column(ds, QStringLiteral("ID")), QStringList({"1", "2", "5"}));
    EXPECT_EQ(sel.Count(), 3); // the selection itself stays
    ds.Locate(QStringLiteral("ID"), 2);
    sel.SetCurrentRowSelected(false);
    sel.DeleteSelected();
    EXPECT_EQ(Column(ds, QStringLiteral("ID")), QStringList({"2"}));
    sel.SelectAll();
    sel.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(sel.Count(), 0);
}

TEST_F(SelectionTest, KeysStayDistinctTextEvenOutsideTheOldCodePage)
{
    // Keys that one 8-bit code page would turn into the same bytes ("?").
    MemDataSet keys;
    keys.GetFieldDefs().Add(QStringLiteral("COD"), ftString, 10);
    keys.CreateDataSet();
    for (const char* k : {"Ł1", "?1", "Ω1", "ł1"})
        keys.AppendRecord({QString::fromUtf8(k)});
    TDSBookmarks sel(&keys);
    sel.SetKeyField(QStringLiteral("COD"));
    sel.ActiveLink(true);
    sel.SelectAll();
    EXPECT_EQ(sel.Count(), 4); // Ł1 and ł1 are two keys: compared exactly
    keys.Locate(QStringLiteral("COD"), QStringLiteral("?1"));
    EXPECT_TRUE(sel.CurrentRowSelected());
    sel.SetCurrentRowSelected(false);
    keys.Locate(QStringLiteral("COD"), QString::fromUtf8("Ω1"));
    EXPECT_TRUE(sel.CurrentRowSelected());
    keys.Locate(QStringLiteral("COD"), QString::fromUtf8("Ł1"));
    EXPECT_TRUE(sel.CurrentRowSelected());
    EXPECT_EQ(sel.IndexOf(QStringLiteral("?1")), -1);
}

TEST_F(SelectionTest, KeysDifferingOnlyInCaseAreTwoRows)
{
    MemDataSet keys;
    keys.GetFieldDefs().Add(QStringLiteral("COD"), ftString, 10);
    keys.CreateDataSet();
    for (const char* k : {"abc", "ABC", "Abd"})
        keys.AppendRecord({QString::fromUtf8(k)});
    TDSBookmarks sel(&keys);
    sel.SetKeyField(QStringLiteral("COD"));
    sel.ActiveLink(true);
    keys.Locate(QStringLiteral("COD"), QStringLiteral("ABC"));
    ASSERT_EQ(keys.FieldByName(QStringLiteral("COD"))->AsString(), QStringLiteral("ABC"));
    sel.SetCurrentRowSelected(true);
    keys.First();
    EXPECT_FALSE(sel.CurrentRowSelected()) << "abc is not the marked ABC";
    EXPECT_EQ(sel.IndexOf(QStringLiteral("abc")), -1);
    sel.DeleteSelected();
    EXPECT_EQ(Column(keys, QStringLiteral("COD")), QStringList({"abc", "Abd"}));
}

TEST_F(SelectionTest, BookmarkSelectionSurvivesSortingAndDeletes)
{
    TDSBookmarks sel(&ds);
    sel.ActiveLink(true);
    ds.Locate(QStringLiteral("ID"), 5);
    sel.SetCurrentRowSelected(true);
    ds.Locate(QStringLiteral("ID"), 1);
    sel.SetCurrentRowSelected(true);
    ds.SetIndexFieldNames(QStringLiteral("NOME"));
    ds.Locate(QStringLiteral("ID"), 3);
    ds.Delete();
    sel.SelectFirst();
    EXPECT_EQ(Id(), 1); // bookmarks keep the order rows were created in
    sel.Select(1);
    EXPECT_EQ(Id(), 5);
    ds.Delete();
    EXPECT_TRUE(sel.Refresh());
    EXPECT_EQ(sel.Count(), 1);
    sel.DeselectAll();
    EXPECT_EQ(sel.Count(), 0);
}

class CountingConverter : public TDataSetConverter {
public:
    QStringList calls;
    int failAt = -1;

protected:
    bool ConvertRecord() override
    {
        const int id = fDataSet->FieldByName(QStringLiteral("ID"))->AsInteger();
        if (id == failAt)
            throw EDatabaseError(QStringLiteral("falhou"));
        calls << QStringLiteral("row %1").arg(id);
        return id % 2 == 1;
    }
    void BeginConvert() override { calls << QStringLiteral("begin %1").arg(fFields.Count()); }
    void EndConvert() override { calls << QStringLiteral("end"); }
};

TEST_F(DataSetUtilsTest, ConverterCountsTakenRowsAndAlwaysEnds)
{
    CountingConverter conv;
    EXPECT_EQ(conv.Execute(), 0); // no dataset
    conv.SetDataSet(&ds);
    conv.SetAvailableFields(QStringLiteral("ID;NOME"));
    EXPECT_EQ(conv.Execute(), 3);
    EXPECT_EQ(conv.calls, QStringList({"begin 2", "row 1", "row 2", "row 3", "row 4", "row 5", "end"}));

    conv.calls.clear();
    conv.SetAvailableFields(QStringLiteral("NADA"));
    EXPECT_EQ(conv.Execute(), 0);
    EXPECT_TRUE(conv.calls.isEmpty());

    conv.SetAvailableFields({});
    conv.failAt = 2;
    EXPECT_THROW(conv.Execute(), EDatabaseError);
    EXPECT_EQ(conv.calls, QStringList({"begin 5", "row 1", "end"}));
}

} // namespace
