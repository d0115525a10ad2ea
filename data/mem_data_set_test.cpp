#include "testsupport/data/test_data_fixture.h"

#include "data/mem_data_set.h"
#include "data/typed_fields.h"

using namespace lorvane::core;
using lorvane::core::testing::CustomersFixture;
using lorvane::core::testing::RecordingLink;

namespace {

class MemDataSetTest : public CustomersFixture {};

TEST_F(MemDataSetTest, LocalIndexSortsStablyAscendingDescendingAndByCase)
{
    ds.SetIndexFieldNames(QStringLiteral("CIDADE"));
    // Equal cities keep their insertion order (2 before 5).
    EXPECT_EQ(Column(ds, QStringLiteral("ID")), QStringList({"2", "5", "4", "1", "3"}));

    ds.AddIndex(QStringLiteral("porSaldo"), QStringLiteral("SALDO"), ixDescending);
    ds.SetIndexName(QStringLiteral("porSaldo"));
    EXPECT_EQ(Column(ds, QStringLiteral("ID")), QStringList({"4", "1", "5", "3", "2"}));

    // Texts sort as read: accented letters beside their plain ones.
    ds.AddIndex(QStringLiteral("porNome"), QStringLiteral("NOME"), 0, {}, QStringLiteral("NOME"));
    ds.SetIndexName(QStringLiteral("porNome"));
    EXPECT_EQ(Column(ds, QStringLiteral("NOME")),
              QStringList({"Ana Lúcia", "ÉDSON ARANTES", "joão pedro", "José da Silva", "Maria Souza"}));

    ds.AddIndex(QStringLiteral("cidadeNome"), QStringLiteral("CIDADE;ID"), 0, QStringLiteral("ID"));
    ds.SetIndexName(QStringLiteral("cidadeNome"));
    EXPECT_EQ(Column(ds, QStringLiteral("ID")), QStringList({"5", "2", "4", "1", "3"}));

    EXPECT_THROW(ds.SetIndexName(QStringLiteral("nenhum")), EDatabaseError);
    EXPECT_THROW(ds.SetIndexFieldNames(QStringLiteral("NADA")), EDatabaseError);
    ds.SetIndexFieldNames({});
    EXPECT_EQ(Column(ds, QStringLiteral("ID")), QStringList({"1", "2", "3", "4", "5"}));
}

TEST_F(MemDataSetTest, APostedRecordMovesToItsPlaceAndStaysCurrent)
{
    ds.SetIndexFieldNames(QStringLiteral("NOME"));
    ds.First();
    ASSERT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 5); // Ana Lúcia
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Zé"));
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 5);
    EXPECT_EQ(ds.RecNo(), 5);
    ds.Append();
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(6);
    ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Fábio")); // after ÉDSON
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Append();
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(7);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 1); // Null sorts first
}

TEST_F(MemDataSetTest, ClonedCursorsShareRecordsButNotPositionOrderOrFilter)
{
    MemDataSet clone;
    ds.SetIndexFieldNames(QStringLiteral("NOME"));
    clone.CloneCursor(&ds, true);
    EXPECT_EQ(Column(clone, QStringLiteral("ID")), QStringList({"1", "2", "3", "4", "5"}));
    clone.SetFilter(QStringLiteral("CIDADE = 'Curitiba'"));
    clone.SetFiltered(true);
    EXPECT_EQ(clone.RecordCount(), 2);
    EXPECT_EQ(ds.RecordCount(), 5);

    // A change through one cursor is seen by the other, which keeps its record.
    ds.Locate(QStringLiteral("ID"), 4);
    clone.Last();
    ASSERT_EQ(clone.FieldByName(QStringLiteral("ID"))->AsInteger(), 5);
    clone.Edit();
    clone.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Aline"));
    clone.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
    EXPECT_EQ(ds.Lookup(QStringLiteral("ID"), 5, QStringLiteral("NOME")).toString(), QStringLiteral("Aline"));
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Aline"));

    ds.Locate(QStringLiteral("ID"), 2);
    ds.Delete();
    EXPECT_EQ(clone.RecordCount(), 1);
    clone.First();
    EXPECT_EQ(clone.FieldByName(QStringLiteral("ID"))->AsInteger(), 5);

    MemDataSet kept;
    kept.CloneCursor(&clone, false);
    EXPECT_TRUE(kept.Filtered());
    EXPECT_EQ(kept.RecordCount(), 1);
}

TEST_F(MemDataSetTest, NestedDetailShowsTheRowsOfTheCurrentMaster)
{
    MemDataSet master;
    master.GetFieldDefs().Add(QStringLiteral("PEDIDO"), ftInteger);
    FieldDef& itens = master.GetFieldDefs().Add(QStringLiteral("ITENS"), ftDataSet);
    itens.ChildDefs().Add(QStringLiteral("PRODUTO"), ftString, 20);
    itens.ChildDefs().Add(QStringLiteral("QTD"), ftInteger);
    master.CreateDataSet();
    auto* itensField = qobject_cast<DataSetField*>(master.FieldByName(QStringLiteral("ITENS")));
    ASSERT_NE(itensField, nullptr);
    MemDataSet detail;
    detail.SetDataSetField(itensField);
    EXPECT_TRUE(detail.Active()); // opens with its master
    EXPECT_TRUE(detail.IsEmpty());
    EXPECT_THROW(detail.Append(), EDatabaseError); // no master row yet

    master.Append();
    master.FieldByName(QStringLiteral("PEDIDO"))->SetAsInteger(1);
    detail.AppendRecord({"Arroz", 2}); // posts the master first
    detail.AppendRecord({"Feijão", 1});
    EXPECT_EQ(master.State(), dsBrowse);
    master.AppendRecord({2});
    EXPECT_TRUE(detail.IsEmpty());
    detail.AppendRecord({"Café", 3});

    master.First();
    EXPECT_EQ(Column(detail, QStringLiteral("PRODUTO")), QStringList({"Arroz", "Feijão"}));
    EXPECT_EQ(itensField->AsInteger(), 2);
    master.Next();
    EXPECT_EQ(Column(detail, QStringLiteral("PRODUTO")), QStringList({"Café"}));
    master.First();
    detail.Last();
    detail.Delete();
    master.Last();
    master.First();
    EXPECT_EQ(Column(detail, QStringLiteral("PRODUTO")), QStringList({"Arroz"}));

    master.Close();
    EXPECT_FALSE(detail.Active());
}

TEST_F(MemDataSetTest, AggregatesSumCountAndRangeOverVisibleRecords)
{
    AggregateField* total = nullptr;
    MemDataSet agg;
    DefineCustomers(agg);
    for (int i = 0; i < agg.GetFieldDefs().Count(); ++i)
        agg.GetFieldDefs()[i].CreateField(&agg, &agg);
    total = new AggregateField(&agg);
    total->SetFieldName(QStringLiteral("TOTAL"));
    total->SetExpression(QStringLiteral("SUM(SALDO)"));
    total->SetActive(true);
    total->SetDisplayFormat(QStringLiteral("#,##0.00"));
    total->SetDataSet(&agg);
    auto* maior = new AggregateField(&agg);
    maior->SetFieldName(QStringLiteral("MAIOR"));
    maior->SetExpression(QStringLiteral("max(NOME)"));
    maior->SetResultType(ftString);
    maior->SetActive(true);
    maior->SetDataSet(&agg);
    agg.CreateDataSet();
    FillCustomers(agg);
    EXPECT_TRUE(total->IsNull()); // aggregates are off until asked for
    agg.SetAggregatesActive(true);
    EXPECT_DOUBLE_EQ(total->AsFloat(), 1205.75);
    EXPECT_EQ(total->DisplayText(), QStringLiteral("1.205,75"));
    EXPECT_EQ(maior->AsString(), QStringLiteral("ÉDSON ARANTES"));
    agg.SetFilter(QStringLiteral("CIDADE = 'Curitiba'"));
    agg.SetFiltered(true);
    EXPECT_DOUBLE_EQ(total->AsFloat(), 55.25);
    EXPECT_EQ(agg.Aggregate(QStringLiteral("COUNT"), nullptr).toInt(), 2);
}

} // namespace
