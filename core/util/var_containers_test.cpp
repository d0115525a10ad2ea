#include "core/util/var_containers.h"

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

Variant S(const char* s) { return Variant(QString::fromUtf8(s)); }
QString Q(const char* s) { return QString::fromUtf8(s); }

void expectSame(const Variant& actual, const Variant& expected)
{
    EXPECT_TRUE(actual.identical(expected)) << VarDebugText(actual).toStdString() << " expected "
                                            << VarDebugText(expected).toStdString();
}

} // namespace

TEST(VarMap, NullValuesAndKeysIgnoringCase)
{
    TVarMap map;
    map.Put(Q("Obs"), Null());
    EXPECT_EQ(map.Count(), 1);
    EXPECT_TRUE(map.Get(Q("obs")).isNull());
    EXPECT_TRUE(map.IsKeyNull(Q("OBS")));

    map.Put(Q("Nome"), S("Ana"));
    map.Put(Q("NOME"), S("Bia")); // same entry
    EXPECT_EQ(map.Count(), 2);
    expectSame(map.Get(Q("nome")), S("Bia"));
    EXPECT_EQ(map.Keys(1), Q("Nome")); // the first spelling stays

    map.Put(Q("ação"), 1);
    expectSame(map.Get(Q("AÇÃO")), Variant(1));

    // A key with a value turned Null, then given a value again.
    map.Put(Q("nome"), Null());
    EXPECT_TRUE(map.IsKeyNull(Q("Nome")));
    map.Put(Q("Nome"), 5);
    expectSame(map.Get(Q("Nome")), Variant(5));
    // A key that never had a holder gets one.
    map.Put(Q("obs"), S("texto"));
    expectSame(map.Get(Q("Obs")), S("texto"));
    EXPECT_EQ(map.Count(), 3);

    // Unassigned is not Null; a missing key is.
    map.Put(Q("vazio"), Variant());
    EXPECT_FALSE(map.IsKeyNull(Q("vazio")));
    EXPECT_TRUE(map.Get(Q("vazio")).isEmpty());
    EXPECT_TRUE(map.IsKeyNull(Q("missing")));
    EXPECT_EQ(map.Count(), 4);
}

TEST(VarMap, RenamingAndArrays)
{
    TVarMap map;
    EXPECT_TRUE(map.AsVarArray().isNull());

    map.Put(Q("a"), 1);
    map.Put(Q("b"), Null());
    map.Put(Q("c"), S("x"));
    expectSame(map.AsVarArray(), Variant::arrayOf({1, Null(), S("x")}));

    map.SetKeys(0, Q("Primeiro"));
    EXPECT_EQ(map.Keys(0), Q("Primeiro"));
    expectSame(map.Get(Q("primeiro")), Variant(1));
    EXPECT_TRUE(map.IsKeyNull(Q("a")));
    map.Put(Q("a"), 2); // the old name is a new key now
    EXPECT_EQ(map.Count(), 4);
    EXPECT_EQ(map.Keys(3), Q("a"));
    expectSame(map.AsVarArray(), Variant::arrayOf({1, Null(), S("x"), 2}));

    EXPECT_THROW(map.Keys(4), EListError);
    EXPECT_THROW(map.Keys(-1), EListError);
    EXPECT_THROW(map.SetKeys(4, Q("z")), EListError);
}

namespace {

// Counts live holders, to see that the list frees what it creates.
int liveHolders = 0;

class CountedHolder : public TVarObject {
public:
    explicit CountedHolder(const Variant& v) : TVarObject(v) { ++liveHolders; }
    ~CountedHolder() override { --liveHolders; }
};

// A list whose holders keep text upper-cased, reached through the factory.
class UpperList : public TVarList {
protected:
    std::unique_ptr<TVarObject> CreateItem(const Variant& data) override
    {
        class Upper : public CountedHolder {
        public:
            using CountedHolder::CountedHolder;
            void SetValue(const Variant& v) override { CountedHolder::SetValue(v.isString() ? Variant(v.toString().toUpper()) : v); }
        };
        auto holder = std::make_unique<Upper>(Variant());
        holder->SetValue(data);
        return holder;
    }
};

} // namespace

TEST(VarList, PositionsArraysAndIndexErrors)
{
    TVarList list;
    EXPECT_TRUE(list.ToArray().isNull());
    EXPECT_EQ(list.Add(1), 0);
    EXPECT_EQ(list.Add(Null()), 1);
    EXPECT_EQ(list.Add(S("c")), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.Items(1).isNull());

    list.SetItems(1, 2.5);
    expectSame(list.ToArray(), Variant::arrayOf({1, 2.5, S("c")}));

    list.Delete(0);
    expectSame(list.ToArray(), Variant::arrayOf({2.5, S("c")}));
    expectSame(list.Items(0), Variant(2.5));

    for (int bad : {-1, 2}) {
        EXPECT_THROW(list.Items(bad), EListError) << bad;
        EXPECT_THROW(list.SetItems(bad, 1), EListError) << bad;
        EXPECT_THROW(list.Delete(bad), EListError) << bad;
    }
    try {
        list.Items(7);
        ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.message(), Q("List index out of bounds (7)"));
    }
    EXPECT_EQ(list.Count(), 2);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.ToArray().isNull());
}

TEST(VarList, FactoryMakesTheHoldersAndTheListFreesThem)
{
    liveHolders = 0;
    {
        UpperList list;
        list.Add(S("abc"));
        list.Add(3);
        list.Add(S("x"));
        EXPECT_EQ(liveHolders, 3);
        expectSame(list.Items(0), S("ABC"));
        list.SetItems(1, S("def")); // writes go through the holder too
        expectSame(list.Items(1), S("DEF"));

        list.Delete(2);
        EXPECT_EQ(liveHolders, 2);
        list.Clear();
        EXPECT_EQ(liveHolders, 0);
        list.Add(1);
        list.Add(2);
    }
    EXPECT_EQ(liveHolders, 0);
}

TEST(VarObject, HoldsACopyReachedThroughTheInterface)
{
    Variant source = Variant::arrayOf({1, 2});
    TVarObject holder(source);
    source.setAt(0, 9);
    IVarObject& value = holder;
    Variant out;
    value.GetValue(out);
    expectSame(out, Variant::arrayOf({1, 2}));
    out.setAt(1, 7);
    value.SetValue(S("novo"));
    Variant again;
    value.GetValue(again);
    expectSame(again, S("novo"));
}
