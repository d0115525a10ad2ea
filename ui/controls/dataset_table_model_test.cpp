#include "ui/controls/dataset_table_model.h"

#include "testsupport/data/test_data_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace lorvane::core;
using namespace lorvane::core::testing;
using lorvane::ui::DataSetTableModel;

namespace {

class DataSetTableModelTest : public CustomersFixture {
protected:
    void SetUp() override
    {
        CustomersFixture::SetUp();
        source.SetDataSet(&ds);
        model.SetDataSource(&source);
    }
    void TearDown() override
    {
        model.SetDataSource(nullptr);
        CustomersFixture::TearDown();
    }
    QString cell(int ARow, const char* AField)
    {
        return model.index(ARow, model.ColumnOfField(QString::fromLatin1(AField))).data().toString();
    }

    DataSource source;
    DataSetTableModel model;
};

// Every step of editing is told as the one row it touches: a view keeps its
// scroll position, selection and open editors, and nothing is reset.
TEST_F(DataSetTableModelTest, EditingStepsAreToldRowByRowWithoutAReset)
{
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    ASSERT_EQ(model.rowCount(), 5);

    ds.SetRecNo(3);
    ds.Insert(); // the new record shows before the current one
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.last().at(1).toInt(), 2);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.InsertRow(), 2);
    EXPECT_EQ(model.CurrentRow(), 2);
    ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Nova"));
    EXPECT_EQ(cell(2, "NOME"), QStringLiteral("Nova"));
    EXPECT_EQ(cell(3, "NOME"), QStringLiteral("ÉDSON ARANTES")) << "rows after the new one shift down";

    ds.Cancel();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.last().at(1).toInt(), 2);
    EXPECT_EQ(model.rowCount(), 5);

    ds.Append();
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted.last().at(1).toInt(), 5) << "an appended record shows at the end";
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(6);
    ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Zeca"));
    ds.Post();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(cell(5, "NOME"), QStringLiteral("Zeca"));
    EXPECT_EQ(model.InsertRow(), -1);

    ds.SetRecNo(2);
    ds.Delete();
    ASSERT_EQ(removed.size(), 2);
    EXPECT_EQ(removed.last().at(1).toInt(), 1);
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(cell(1, "NOME"), QStringLiteral("ÉDSON ARANTES"));

    EXPECT_EQ(resets.size(), 0);
}

TEST_F(DataSetTableModelTest, ThePostedRecordMovesToItsPlaceInASortedDataSet)
{
    ds.SetIndexFieldNames(QStringLiteral("NOME"));
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    ds.Append();
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
    ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Beto"));
    ds.Post();
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(resets.size(), 0);
    const int row = model.CurrentRow();
    EXPECT_EQ(cell(row, "NOME"), QStringLiteral("Beto"));
    EXPECT_EQ(ds.RecNo(), row + 1);
    QStringList shown;
    for (int r = 0; r < model.rowCount(); ++r)
        shown << cell(r, "NOME");
    EXPECT_EQ(shown, Column(ds, QStringLiteral("NOME")));
}

TEST_F(DataSetTableModelTest, CurrentRowAndCursorFollowEachOther)
{
    QSignalSpy current(&model, &DataSetTableModel::currentRowChanged);
    ds.SetRecNo(4);
    EXPECT_EQ(model.CurrentRow(), 3);
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.last().at(0).toInt(), 3);
    ds.Locate(QStringLiteral("NOME"), Variant(QStringLiteral("ana")), loCaseInsensitive | loPartialKey);
    EXPECT_EQ(model.CurrentRow(), 4);

    EXPECT_TRUE(model.SetCurrentRow(1));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_FALSE(model.SetCurrentRow(5)) << "no such row";
    EXPECT_EQ(ds.RecNo(), 2);

    // Leaving a pending edit for another row posts it, as leaving a record does.
    ds.Edit();
    ds.FieldByName(QStringLiteral("CIDADE"))->SetAsString(QStringLiteral("Natal"));
    EXPECT_EQ(cell(1, "CIDADE"), QStringLiteral("Natal")) << "the edited row shows the pending value";
    EXPECT_TRUE(model.SetCurrentRow(0));
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(cell(1, "CIDADE"), QStringLiteral("Natal"));

    // Leaving an untouched new record cancels it; the target row is the
    // record the user pointed at.
    ds.SetRecNo(2);
    ds.Insert();
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_TRUE(model.SetCurrentRow(4)); // "joão pedro" while the new row is shown
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("joão pedro"));
}

TEST_F(DataSetTableModelTest, FieldChangesRepaintOnlyTheirCell)
{
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ds.SetRecNo(2);
    ds.Edit();
    changed.clear();
    ds.FieldByName(QStringLiteral("SALDO"))->SetAsFloat(1.5);
    ASSERT_EQ(changed.size(), 1);
    const QModelIndex from = changed.last().at(0).toModelIndex();
    const QModelIndex to = changed.last().at(1).toModelIndex();
    EXPECT_EQ(from, to);
    EXPECT_EQ(from.row(), 1);
    EXPECT_EQ(from.column(), model.ColumnOfField(QStringLiteral("SALDO")));
}

TEST_F(DataSetTableModelTest, ColumnsTitlesAndClosingTheDataSet)
{
    model.SetColumns({QStringLiteral("nome"), QStringLiteral("SALDO"), QStringLiteral("NADA")});
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    model.SetColumnTitle(1, QStringLiteral("Saldo (R$)"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Saldo (R$)"));
    EXPECT_EQ(model.FieldAt(2), nullptr);
    EXPECT_FALSE(model.index(0, 2).data().isValid()) << "a column without field shows nothing";
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("-20"));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_GE(resets.size(), 1);
    ds.Open();
    EXPECT_EQ(model.rowCount(), ds.RecordCount());
    ds.AppendRecord({Variant(7), Variant(QStringLiteral("Rui"))});
    EXPECT_EQ(model.rowCount(), ds.RecordCount());
    EXPECT_EQ(cell(model.rowCount() - 1, "NOME"), QStringLiteral("Rui"));
}

TEST_F(DataSetTableModelTest, SetDataEditsTheRowsRecordAndRefusesReadOnlyFields)
{
    EXPECT_TRUE(model.setData(model.index(2, model.ColumnOfField(QStringLiteral("CIDADE"))), QStringLiteral("Olinda")));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Post();
    EXPECT_EQ(cell(2, "CIDADE"), QStringLiteral("Olinda"));

    ds.FieldByName(QStringLiteral("ID"))->SetReadOnly(true);
    const QModelIndex id = model.index(0, model.ColumnOfField(QStringLiteral("ID")));
    EXPECT_FALSE(model.flags(id) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(id, QStringLiteral("77")));
    EXPECT_EQ(cell(0, "ID"), QStringLiteral("1"));
}

// A view asks for what it shows; the model reads exactly those cells.
TEST_F(DataSetTableModelTest, ReadsOnlyTheCellsAsked)
{
    MemDataSet big;
    big.GetFieldDefs().Add(QStringLiteral("N"), ftInteger);
    big.CreateDataSet();
    big.DisableControls();
    for (int i = 0; i < 20000; ++i)
        big.AppendRecord({Variant(i)});
    big.EnableControls();
    DataSource src;
    src.SetDataSet(&big);
    DataSetTableModel m;
    m.SetDataSource(&src);
    EXPECT_EQ(m.rowCount(), 20000);
    EXPECT_EQ(m.CellReads(), 0);
    EXPECT_EQ(m.index(19999, 0).data().toString(), QStringLiteral("19999"));
    EXPECT_EQ(m.CellReads(), 1);
    m.SetDataSource(nullptr);
}

} // namespace
