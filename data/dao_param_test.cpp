#include "data/dao_param.h"

#include "data/dao_filter.h"
#include "data/field_factory.h"
#include "data/field_validator.h"
#include "data/mem_data_set.h"
#include "testsupport/data/test_print.h"
#include "core/util/string_list.h"

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

// The DAO side, as the pieces see it.
class FakeDAO : public IDAOOwner {
public:
    MemDataSet* dataSet = nullptr;
    QList<TDAOParam*> changed;
    void ParamChanged(TDAOParam* AParam) override { changed << AParam; }
    DataSet* GetDataSet() const override { return dataSet; }
    void GetFieldList(TFieldListType AType, StringList& AFields) override
    {
        EXPECT_EQ(AType, fltAll);
        for (int i = 0; dataSet && i < dataSet->FieldCount(); ++i)
            AFields.Add(dataSet->Fields().Fields(i)->FieldName());
    }
};

} // namespace

TEST(DAOParam, OnlyADifferentValueReachesTheDAO)
{
    FakeDAO dao;
    TDAOParam p(&dao, "ID", Variant(5));
    EXPECT_EQ(p.DataType(), ftInteger);
    EXPECT_FALSE(p.AutoRefresh());
    p.SetValue(Variant(int64_t(5))); // equal across integer kinds
    p.SetValue(Variant("5"));         // and as text
    EXPECT_TRUE(dao.changed.isEmpty());
    p.SetValue(Variant(6));
    EXPECT_EQ(dao.changed, QList<TDAOParam*>{&p});
    p.ResetValue(Variant(7));
    EXPECT_EQ(dao.changed.size(), 1);
    EXPECT_TRUE(p.IsValue(Variant(7)));

    TDAOParam n(&dao, "N", Variant::null());
    EXPECT_EQ(n.DataType(), ftUnknown);
    EXPECT_TRUE(n.IsNull());
    EXPECT_TRUE(n.IsValue(Variant())); // Empty and Null count as equal
    n.SetValue(Variant()); // nothing
    EXPECT_EQ(dao.changed.size(), 1);
    n.SetValue(Variant("texto"));
    EXPECT_EQ(n.DataType(), ftWideString);
    EXPECT_EQ(dao.changed.size(), 2);

    // A parameter of no DAO is just a value.
    TDAOParam loose(nullptr, "X", Variant(1));
    loose.SetValue(Variant(2));
    EXPECT_EQ(loose.Value().toInt(), 2);
}

TEST(DAOParam, TakesAFieldsTypeAndValue)
{
    InstallDefaultFieldClasses();
    MemDataSet ds;
    ds.GetFieldDefs().Add("VALOR", ftCurrency);
    ds.CreateDataSet();
    ds.AppendRecord({Variant(12.5)});
    FakeDAO dao;
    TDAOParam p(&dao, "VALOR", Variant(1), ftInteger);
    p.AssignField(ds.FieldByName("VALOR"));
    EXPECT_EQ(p.DataType(), ftCurrency);
    EXPECT_DOUBLE_EQ(p.Value().toDouble(), 12.5);
    EXPECT_EQ(dao.changed.size(), 1);
    p.AssignField(nullptr);
    EXPECT_TRUE(p.IsNull());
    EXPECT_EQ(dao.changed.size(), 2);
}

TEST(DAOParams, AssignUpdatesOnlyParametersOfTheSameName)
{
    FakeDAO dao;
    TDAOParams mine;
    mine.Add(std::make_unique<TDAOParam>(&dao, "A", Variant(1)));
    mine.Add(std::make_unique<TDAOParam>(&dao, "B", Variant(2)));
    TDAOParams theirs;
    TDAOParam* a = theirs.Add(std::make_unique<TDAOParam>(nullptr, "a", Variant("x")));
    a->SetAutoRefresh(true);
    theirs.Add(std::make_unique<TDAOParam>(nullptr, "C", Variant(3)));
    mine.Assign(&theirs);
    mine.Assign(nullptr);
    ASSERT_EQ(mine.Count(), 2);
    EXPECT_EQ(mine.Items(0)->Name(), QStringLiteral("A"));
    EXPECT_EQ(mine.Items(0)->Value().toString(), QStringLiteral("x"));
    EXPECT_EQ(mine.Items(0)->DataType(), ftWideString);
    EXPECT_TRUE(mine.Items(0)->AutoRefresh());
    EXPECT_EQ(mine.Items(1)->Value().toInt(), 2);
    EXPECT_TRUE(dao.changed.isEmpty()); // taken over without notification
    TDAOParam* found = nullptr;
    EXPECT_TRUE(mine.HasParam("b", found));
    EXPECT_EQ(found, mine.Items(1));
    EXPECT_FALSE(mine.HasParam("C", found));
    EXPECT_EQ(found, nullptr);
}

TEST(DAOFilter, NamesTheDAOsFields)
{
    InstallDefaultFieldClasses();
    MemDataSet ds;
    ds.GetFieldDefs().Add("NOME", ftString, 20);
    ds.GetFieldDefs().Add("IDADE", ftInteger);
    ds.CreateDataSet();
    FakeDAO dao;
    dao.dataSet = &ds;
    TDAOFilter filter(&dao);
    StringList names;
    names.Add("stale");
    filter.GetFieldNames(names);
    EXPECT_EQ(names.Text(), QStringLiteral("NOME\r\nIDADE\r\n"));
    TCriterium* c = filter.AddCriterium();
    c->SetFieldName("IDADE");
    c->SetValue("3");
    EXPECT_EQ(filter.GetWhereClause(), QStringLiteral("(IDADE = 3)"));

    FakeDAO other;
    TDAOFilter copy(&other);
    copy.Assign(filter);
    EXPECT_EQ(copy.DAO(), &dao);
    EXPECT_EQ(copy.GetWhereClause(), QStringLiteral("(IDADE = 3)"));

    TDAOFilter none(nullptr);
    none.AddCriterium()->SetFieldName("IDADE");
    EXPECT_EQ(none.GetWhereClause(), QStringLiteral("()"));
}

TEST(FieldValidator, CallsItsHandler)
{
    FakeDAO dao;
    TFieldValidator v(&dao);
    Field* seen = reinterpret_cast<Field*>(1);
    v.Validate(nullptr); // no handler: nothing
    v.SetOnValidate([&](TFieldValidator* S, Field* F) {
        EXPECT_EQ(S, &v);
        seen = F;
    });
    v.Validate(nullptr);
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(v.DAO(), &dao);
}
