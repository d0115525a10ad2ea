#include "testsupport/data/test_data_fixture.h"

#include "data/client_data_set.h"
#include "data/typed_fields.h"

using namespace lorvane::core;
using lorvane::core::testing::DataFixture;

namespace {

// A provider over a table kept in a packet: applying a delta writes it into
// the table, refusing rows whose NOME is "RECUSAR".
class TableProvider : public DataProvider {
public:
    DataPacket table;
    QList<DataPacket> applied;
    int fetches = 0;

    DataPacket GetRecords(const QString&, const Params& AParams, int AMaxRows, bool& AMoreRows) override
    {
        ++fetches;
        lastParams = AParams;
        DataPacket out;
        copy(table.fieldDefs, out.fieldDefs);
        out.optionalParams.insert(QStringLiteral("VInt"), Variant(int(table.rows.size())));
        const int start = fetched;
        const int count = AMaxRows < 0 ? int(table.rows.size()) - start : std::min<int>(AMaxRows, int(table.rows.size()) - start);
        for (int i = 0; i < count; ++i)
            out.rows << table.rows[start + i];
        fetched += count;
        AMoreRows = fetched < table.rows.size();
        return out;
    }

    int ApplyUpdates(const DataPacket& ADelta, int, QList<EReconcileError>& AErrors) override
    {
        applied << ADelta;
        for (int i = 0; i < ADelta.rows.size(); ++i) {
            const DataPacket::Row& row = ADelta.rows[i];
            if (row.status != usUnmodified && row.values.value(1).isString()
                && row.values.value(1).toString() == QLatin1String("RECUSAR"))
                AErrors << EReconcileError(QStringLiteral("valor recusado"),
                                           row.status == usInserted ? ukInsert : ukModify, i);
        }
        return int(AErrors.size());
    }

    Params lastParams;
    int fetched = 0;

private:
    static void copy(const FieldDefs& from, FieldDefs& to)
    {
        for (int i = 0; i < from.Count(); ++i)
            to.AddFieldDef(from[i]);
    }
};

class ClientDataSetTest : public DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        provider.table.fieldDefs.Add(QStringLiteral("ID"), ftInteger);
        provider.table.fieldDefs.Add(QStringLiteral("NOME"), ftString, 30);
        for (int i = 1; i <= 5; ++i) {
            DataPacket::Row row;
            row.values = {Variant(i), Variant(QStringLiteral("Nome %1").arg(i))};
            provider.table.rows << row;
        }
        cds.SetProvider(&provider);
        cds.Open();
    }
    Field* F(const char* name) { return cds.FieldByName(QLatin1String(name)); }

    TableProvider provider;
    ClientDataSet cds;
};

TEST_F(ClientDataSetTest, EditDeltaCancelAndMergeOfTheChangeLog)
{
    ASSERT_EQ(cds.RecordCount(), 5);
    EXPECT_EQ(cds.GetOptionalParam(QStringLiteral("VInt")).toInt(), 5);
    EXPECT_EQ(cds.ChangeCount(), 0);

    cds.Locate(QStringLiteral("ID"), 2);
    cds.Edit();
    F("NOME")->SetAsString(QStringLiteral("Dois"));
    cds.Post();
    EXPECT_EQ(F("NOME")->OldValue().toString(), QStringLiteral("Nome 2"));
    EXPECT_EQ(F("NOME")->NewValue().toString(), QStringLiteral("Dois"));
    EXPECT_TRUE(F("ID")->NewValue().isEmpty()); // unchanged
    EXPECT_EQ(cds.UpdateStatus(), usModified);
    cds.Locate(QStringLiteral("ID"), 4);
    cds.Delete();
    cds.AppendRecord({6, "Seis"});
    EXPECT_EQ(cds.ChangeCount(), 3);

    const DataPacket delta = cds.Delta();
    ASSERT_EQ(delta.rows.size(), 4);
    EXPECT_EQ(delta.rows[0].status, usUnmodified);
    EXPECT_EQ(delta.rows[0].values[1].toString(), QStringLiteral("Nome 2"));
    EXPECT_EQ(delta.rows[1].status, usModified);
    EXPECT_TRUE(delta.rows[1].values[0].isEmpty());
    EXPECT_EQ(delta.rows[1].values[1].toString(), QStringLiteral("Dois"));
    EXPECT_EQ(delta.rows[2].status, usDeleted);
    EXPECT_EQ(delta.rows[2].values[0].toInt(), 4);
    EXPECT_EQ(delta.rows[3].status, usInserted);
    EXPECT_EQ(delta.rows[3].values[1].toString(), QStringLiteral("Seis"));

    cds.CancelUpdates();
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(Column(cds, QStringLiteral("NOME")), QStringList({"Nome 1", "Nome 2", "Nome 3", "Nome 4", "Nome 5"}));

    cds.First();
    cds.Edit();
    F("NOME")->SetAsString(QStringLiteral("Um"));
    cds.Post();
    cds.MergeChangeLog();
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_TRUE(cds.Delta().rows.isEmpty());
    EXPECT_EQ(F("NOME")->OldValue().toString(), QStringLiteral("Um"));
    cds.CancelUpdates();
    EXPECT_EQ(F("NOME")->AsString(), QStringLiteral("Um")); // merged changes stay
}

TEST_F(ClientDataSetTest, RevertAndUndoTakeBackSingleChanges)
{
    cds.First();
    cds.Edit();
    F("NOME")->SetAsString(QStringLiteral("A"));
    cds.Post();
    cds.Next();
    cds.Edit();
    F("NOME")->SetAsString(QStringLiteral("B"));
    cds.Post();
    EXPECT_TRUE(cds.UndoLastChange(true));
    EXPECT_EQ(F("NOME")->AsString(), QStringLiteral("Nome 2"));
    cds.First();
    EXPECT_TRUE(cds.RevertRecord());
    EXPECT_EQ(F("NOME")->AsString(), QStringLiteral("Nome 1"));
    EXPECT_FALSE(cds.RevertRecord());
    EXPECT_FALSE(cds.UndoLastChange(true));
}

TEST_F(ClientDataSetTest, AppliedChangesLeaveTheLogAndRefusedOnesStayForReconciling)
{
    cds.First();
    cds.Edit();
    F("NOME")->SetAsString(QStringLiteral("Primeiro"));
    cds.Post();
    cds.AppendRecord({7, "RECUSAR"});
    QStringList reconciled;
    cds.OnReconcileError = [&](ClientDataSet*, const EReconcileError& e, TUpdateKind kind, TReconcileAction& action) {
        reconciled << QStringLiteral("%1:%2").arg(e.message()).arg(int(kind));
        action = raSkip;
    };
    EXPECT_EQ(cds.ApplyUpdates(-1), 1);
    ASSERT_EQ(provider.applied.size(), 1);
    EXPECT_EQ(provider.applied[0].rows.size(), 3); // old + new of the edit, the insert
    EXPECT_EQ(reconciled, QStringList({QStringLiteral("valor recusado:%1").arg(int(ukInsert))}));
    EXPECT_EQ(cds.ChangeCount(), 1); // only the refused insert is pending
    EXPECT_EQ(cds.Delta().rows[0].values[1].toString(), QStringLiteral("RECUSAR"));

    // Past the tolerated errors nothing is taken as written.
    cds.First();
    cds.Edit();
    F("NOME")->SetAsString(QStringLiteral("De novo"));
    cds.Post();
    EXPECT_EQ(cds.ApplyUpdates(0), 1);
    EXPECT_EQ(cds.ChangeCount(), 2);

    cds.OnReconcileError = [](ClientDataSet*, const EReconcileError&, TUpdateKind, TReconcileAction& action) {
        action = raCancel;
    };
    EXPECT_EQ(cds.ApplyUpdates(-1), 1);
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_FALSE(cds.Locate(QStringLiteral("ID"), 7));
}

TEST_F(ClientDataSetTest, PacketsArriveInSlicesAndDataTravelsAsAPacket)
{
    ClientDataSet paged;
    TableProvider p2;
    p2.table = provider.table;
    paged.SetProvider(&p2);
    paged.SetPacketRecords(2);
    paged.GetParams().CreateParam(ftInteger, QStringLiteral("CLIENTE")).SetValue(Variant(42));
    paged.Open();
    EXPECT_EQ(paged.RecordCount(), 2);
    EXPECT_EQ(p2.lastParams.ParamByName(QStringLiteral("cliente")).Value().toInt(), 42);
    EXPECT_TRUE(paged.GetNextPacket());
    EXPECT_EQ(paged.RecordCount(), 4);
    paged.FetchAll();
    EXPECT_EQ(paged.RecordCount(), 5);
    EXPECT_FALSE(paged.GetNextPacket());
    EXPECT_EQ(paged.ChangeCount(), 0); // fetched rows are no changes

    ClientDataSet copy;
    copy.SetData(paged.Data());
    EXPECT_EQ(Column(copy, QStringLiteral("ID")), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(copy.ApplyUpdates(-1), 0); // nothing pending: no provider needed
    copy.First();
    copy.Edit();
    copy.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
    copy.Post();
    EXPECT_THROW(copy.ApplyUpdates(-1), EDatabaseError); // a packet has no provider to write to
}

TEST_F(ClientDataSetTest, NestedDetailChangesTravelInsideTheMasterDelta)
{
    ClientDataSet master;
    master.GetFieldDefs().Add(QStringLiteral("PEDIDO"), ftInteger);
    FieldDef& itens = master.GetFieldDefs().Add(QStringLiteral("ITENS"), ftDataSet);
    itens.ChildDefs().Add(QStringLiteral("PRODUTO"), ftString, 20);
    master.CreateDataSet();
    master.AppendRecord({1});
    master.AppendRecord({2});
    master.MergeChangeLog();

    ClientDataSet detail;
    detail.SetDataSetField(qobject_cast<DataSetField*>(master.FieldByName(QStringLiteral("ITENS"))));
    master.Last();
    detail.AppendRecord({"Arroz"});
    EXPECT_EQ(detail.ChangeCount(), 1);
    EXPECT_EQ(master.ChangeCount(), 1);

    const DataPacket delta = master.Delta();
    ASSERT_EQ(delta.rows.size(), 1);
    EXPECT_EQ(delta.rows[0].status, usUnmodified); // the master row itself did not change
    EXPECT_EQ(delta.rows[0].values[0].toInt(), 2);
    ASSERT_TRUE(delta.rows[0].nested.value(1));
    ASSERT_EQ(delta.rows[0].nested[1]->rows.size(), 1);
    EXPECT_EQ(delta.rows[0].nested[1]->rows[0].status, usInserted);
    EXPECT_EQ(delta.rows[0].nested[1]->rows[0].values[0].toString(), QStringLiteral("Arroz"));

    master.CancelUpdates();
    EXPECT_TRUE(detail.IsEmpty());
    EXPECT_EQ(master.ChangeCount(), 0);
}

TEST(ParamsTest, NamesFoundWithoutCaseAndValuesByList)
{
    Params params;
    params.CreateParam(ftUnknown, QStringLiteral("Codigo")).SetValue(Variant(int64_t(10)));
    params.CreateParam(ftString, QStringLiteral("NOME"));
    EXPECT_EQ(params.ParamByName(QStringLiteral("codigo")).DataType(), ftLargeint); // taken from the value
    params.SetParamValues(QStringLiteral("codigo;nome"), Variant::arrayOf({7, "Ana"}));
    const Variant values = params.ParamValues(QStringLiteral("CODIGO;NOME"));
    EXPECT_EQ(values.at(0).toInt(), 7);
    EXPECT_EQ(values.at(1).toString(), QStringLiteral("Ana"));
    EXPECT_EQ(params.ParamValues(QStringLiteral("NOME")).toString(), QStringLiteral("Ana"));
    try {
        params.ParamByName(QStringLiteral("FALTA"));
        ADD_FAILURE() << "a missing parameter was found";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Parameter 'FALTA' not found"));
    }
    Params other;
    other.CreateParam(ftString, QStringLiteral("nome"));
    other.AssignValues(params);
    EXPECT_EQ(other[0].AsString(), QStringLiteral("Ana"));
    EXPECT_FALSE(other.IsEqual(params));
}

} // namespace
