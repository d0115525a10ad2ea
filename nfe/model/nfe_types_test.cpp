#include "nfe/model/nfe_types.h"

#include "core/util/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace lorvane::nfe;
using lorvane::core::EListError;

namespace {

// An item that counts its live instances, so the tests see every free.
struct Counted {
    static inline int live = 0;
    int value = 0;
    QString text;

    Counted() { ++live; }
    Counted(const Counted& other) : value(other.value), text(other.text) { ++live; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
    bool operator==(const Counted& other) const { return value == other.value && text == other.text; }
};

using Collection = TOwningCollection<Counted>;

class OwningCollection : public ::testing::Test {
protected:
    void SetUp() override { Counted::live = 0; }
    void TearDown() override { EXPECT_EQ(Counted::live, 0) << "an item outlived its collection"; }

    static void Fill(Collection& c, std::initializer_list<int> values)
    {
        for (int v : values) {
            Counted& item = c.New();
            item.value = v;
            item.text = QString::number(v);
        }
    }

    static std::vector<int> Values(const Collection& c)
    {
        std::vector<int> out;
        for (const Counted& item : c)
            out.push_back(item.value);
        return out;
    }
};

} // namespace

TEST_F(OwningCollection, ReferencesFromNewStayValidWhileTheCollectionGrows)
{
    Collection c;
    Counted& first = c.New();
    first.value = 7;
    Counted& second = c.Add();
    second.value = 8;
    for (int i = 0; i < 5000; ++i)
        c.New().value = i;

    // Same objects, still in their places, with their values.
    EXPECT_EQ(&c.Items(0), &first);
    EXPECT_EQ(&c.Items(1), &second);
    first.value = 70;
    EXPECT_EQ(c.Items(0).value, 70);
    EXPECT_EQ(second.value, 8);
    EXPECT_EQ(c.Count(), 5002);
    EXPECT_EQ(Counted::live, 5002);
}

TEST_F(OwningCollection, SettingAnItemFreesTheOneItReplaces)
{
    Collection c;
    Fill(c, {1, 2, 3});
    Counted& kept = c.Items(2);

    auto replacement = std::make_unique<Counted>();
    replacement->value = 20;
    Counted* given = replacement.get();
    EXPECT_EQ(Counted::live, 4);
    c.SetItems(1, std::move(replacement));

    EXPECT_EQ(Counted::live, 3); // the old second item is gone
    EXPECT_EQ(&c.Items(1), given); // the given object itself, not a copy
    EXPECT_EQ(&c.Items(2), &kept);
    EXPECT_EQ(Values(c), (std::vector<int>{1, 20, 3}));
}

TEST_F(OwningCollection, ClearAndDestructionFreeEveryItem)
{
    {
        Collection c;
        Fill(c, {1, 2, 3, 4});
        c.Clear();
        EXPECT_EQ(c.Count(), 0);
        EXPECT_EQ(Counted::live, 0);
        Fill(c, {5, 6});
        EXPECT_EQ(Values(c), (std::vector<int>{5, 6}));
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST_F(OwningCollection, IndexOutsideTheListRaisesAndChangesNothing)
{
    Collection c;
    Fill(c, {1, 2});
    for (int bad : {-1, 2, 1000}) {
        EXPECT_THROW(c.Items(bad), EListError) << bad;
        EXPECT_THROW(std::as_const(c).Items(bad), EListError) << bad;
        EXPECT_THROW(c.SetItems(bad, std::make_unique<Counted>()), EListError) << bad;
    }
    try {
        c.Items(5);
        ADD_FAILURE() << "no exception";
    } catch (const EListError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("List index out of bounds (5)"));
    }
    // An empty place would make every later reading of it fail.
    EXPECT_THROW(c.SetItems(0, nullptr), EListError);
    EXPECT_EQ(Values(c), (std::vector<int>{1, 2}));
    EXPECT_EQ(Counted::live, 2);
}

TEST_F(OwningCollection, AssignMakesCopiesThatOutliveTheSource)
{
    Collection copy;
    Fill(copy, {99}); // replaced by the assignment
    Counted* old = &copy.Items(0);
    {
        Collection source;
        Fill(source, {1, 2, 3});
        copy.Assign(source);
        EXPECT_EQ(Counted::live, 6);
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(&copy.Items(i), &source.Items(i)) << i;
        EXPECT_NE(&copy.Items(0), old);

        source.Items(0).value = -1;
        source.Items(1).text = QStringLiteral("changed");
        source.New();
        source.SetItems(2, std::make_unique<Counted>());
    }
    EXPECT_EQ(Values(copy), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copy.Items(1).text, QStringLiteral("2"));
    EXPECT_EQ(Counted::live, 3);
}

TEST_F(OwningCollection, CopyAssignmentCopiesIntoTheSameCollectionObject)
{
    Collection source;
    Fill(source, {4, 5});
    Collection target;
    Collection* where = &target;
    target = source;
    EXPECT_EQ(where, &target);
    EXPECT_TRUE(target == source);
    source.Items(0).value = 40;
    EXPECT_FALSE(target == source);
    EXPECT_EQ(Values(target), (std::vector<int>{4, 5}));

    Collection constructed(source);
    EXPECT_NE(&constructed.Items(0), &source.Items(0));
    EXPECT_EQ(Values(constructed), (std::vector<int>{40, 5}));
}

TEST_F(OwningCollection, AssigningACollectionToItselfKeepsItsItems)
{
    Collection c;
    Fill(c, {1, 2, 3});
    Counted* first = &c.Items(0);
    c.Assign(c);
    Collection& alias = c;
    c = alias;
    EXPECT_EQ(Values(c), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(&c.Items(0), first);
    EXPECT_EQ(Counted::live, 3);
}

TEST_F(OwningCollection, EqualityLooksAtValuesAndOrder)
{
    Collection a, b;
    Fill(a, {1, 2});
    Fill(b, {1, 2});
    EXPECT_TRUE(a == b);
    b.Items(1).text = QStringLiteral("x");
    EXPECT_FALSE(a == b);
    Collection c;
    Fill(c, {2, 1});
    EXPECT_FALSE(a == c);
    Fill(b, {3});
    EXPECT_FALSE(a == b);
}
