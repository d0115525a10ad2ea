#include "ui/controls/virtual_tree.h"
#include "ui/controls/virtual_tree_panel.h"

#include "core/util/var_routines.h"
#include "ui/controls/test_widgets.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace lorvane::ui;
using lorvane::core::Variant;

namespace {

// Counts the node data objects alive, to see the tree free them.
struct CountedData : TVTNodeData {
    static inline int alive = 0;
    explicit CountedData(const Variant& AID, const QString& AText)
        : TVTNodeData(AID)
    {
        SetText(AText);
        ++alive;
    }
    ~CountedData() override { --alive; }
};

struct SampleTree {
    TKyVirtualTree tree;
    PVirtualNode x, abc, d, y;
    SampleTree()
    {
        tree.resize(300, 200);
        x = tree.AddData(nullptr, new TVTNodeData(Variant(1)));
        TKyVirtualTree::GetNodeData(x)->SetText(QStringLiteral("X"));
        abc = tree.AddData(x, new TVTNodeData(Variant(2)));
        TKyVirtualTree::GetNodeData(abc)->SetText(QStringLiteral("abc"));
        d = tree.AddData(x, new TVTNodeData(Variant(3)));
        TKyVirtualTree::GetNodeData(d)->SetText(QStringLiteral("d"));
        y = tree.AddText(nullptr, QStringLiteral("Yab"));
    }
};

} // namespace

TEST(KyVirtualTree, FilterKeepsTheAncestorsOfMatchesAndHidesTheRest)
{
    const struct {
        const char* filter;
        bool x, abc, d, y;
    } cases[] = {
        {"ab", true, true, false, true},
        {"AB", true, true, false, true}, // letter case ignored
        {"x", true, false, false, false}, // a matching parent does not bring its children
        {"d", true, false, true, false},
        {"zz", false, false, false, false},
        {"", true, true, true, true},
    };
    SampleTree t;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        t.tree.SetFilterText(QString::fromUtf8(c.filter));
        EXPECT_EQ(t.tree.IsVisible(t.x), c.x);
        EXPECT_EQ(t.tree.IsVisible(t.abc), c.abc);
        EXPECT_EQ(t.tree.IsVisible(t.d), c.d);
        EXPECT_EQ(t.tree.IsVisible(t.y), c.y);
        if (c.x && (c.abc || c.d)) {
            EXPECT_TRUE(t.tree.IsExpanded(t.x));
        }
    }
}

TEST(KyVirtualTree, ClearingTheFilterShowsAndExpandsEveryNode)
{
    SampleTree t;
    t.tree.collapseAll();
    t.tree.SetFilterText(QStringLiteral("ab"));
    ASSERT_FALSE(t.tree.IsVisible(t.d));
    t.tree.SetFilterText(QString());
    for (PVirtualNode n : {t.x, t.abc, t.d, t.y})
        EXPECT_TRUE(t.tree.IsVisible(n));
    EXPECT_TRUE(t.tree.IsExpanded(t.x));
}

TEST(KyVirtualTree, PredicateFollowsTheFilterRules)
{
    SampleTree t;
    t.tree.SetFilterText(QStringLiteral("ab"));
    TVirtualNode bare; // a node without data
    EXPECT_TRUE(t.tree.IsNodeFiltered(&bare, 0));
    EXPECT_FALSE(t.tree.IsNodeFiltered(t.abc, 0));
    EXPECT_TRUE(t.tree.IsNodeFiltered(t.d, 0));
    EXPECT_TRUE(t.tree.IsNodeFiltered(t.x, 0)); // no match and nothing visible below
    EXPECT_FALSE(t.tree.IsNodeFiltered(t.x, 1));
}

TEST(KyVirtualTree, NodeByIdUsesItsCacheUntilNodesAreRemoved)
{
    SampleTree t;
    // Text-only nodes have a Null key, and Null finds the first of them.
    EXPECT_TRUE(TKyVirtualTree::GetNodeData(t.y)->ID().isNull());
    EXPECT_EQ(t.tree.NodeByID(Variant::null()), t.y);
    EXPECT_EQ(t.tree.NodeByID(Variant(3)), t.d);
    EXPECT_EQ(t.tree.NodeByID(Variant(qint64(2))), t.abc); // keys compare by value
    EXPECT_EQ(t.tree.NodeByID(Variant(42)), nullptr);

    // Re-keying the found node behind the tree's back shows where the
    // second answer comes from.
    ASSERT_EQ(t.tree.NodeByID(Variant(2)), t.abc);
    TKyVirtualTree::GetNodeData(t.abc)->SetID(Variant(20));
    EXPECT_EQ(t.tree.NodeByID(Variant(2)), t.abc);
    t.tree.DeleteNode(t.d);
    EXPECT_EQ(t.tree.NodeByID(Variant(2)), nullptr);
    EXPECT_EQ(t.tree.NodeByID(Variant(20)), t.abc);
    t.tree.Clear();
    EXPECT_EQ(t.tree.NodeByID(Variant(20)), nullptr);
}

TEST(KyVirtualTree, FreesTheDataOfRemovedNodes)
{
    CountedData::alive = 0;
    {
        TKyVirtualTree tree;
        PVirtualNode parent = tree.AddData(nullptr, new CountedData(Variant(1), QStringLiteral("a")));
        tree.AddData(parent, new CountedData(Variant(2), QStringLiteral("b")));
        tree.AddData(nullptr, new CountedData(Variant(3), QStringLiteral("c")));
        EXPECT_EQ(CountedData::alive, 3);
        tree.DeleteNode(parent);
        EXPECT_EQ(CountedData::alive, 1);
    }
    EXPECT_EQ(CountedData::alive, 0);
}

TEST(KyVirtualTree, EnterAndDoubleClickExecuteTheFocusedNode)
{
    SampleTree t;
    t.tree.show();
    QList<PVirtualNode> executed;
    t.tree.OnExecute = [&](QObject* ASender, PVirtualNode ANode) {
        EXPECT_EQ(ASender, &t.tree);
        executed.append(ANode);
    };
    QTest::keyClick(&t.tree, Qt::Key_Return); // nothing focused yet
    EXPECT_TRUE(executed.isEmpty());

    t.tree.SetFocusedNode(t.x);
    QTest::keyClick(&t.tree, Qt::Key_Down); // other keys move as usual
    EXPECT_EQ(t.tree.FocusedNode(), t.abc);
    QTest::keyClick(&t.tree, Qt::Key_Return);
    QTest::keyClick(&t.tree, Qt::Key_Enter);
    const QRect r = t.tree.visualRect(t.tree.ViewIndex(t.d));
    QTest::mouseDClick(t.tree.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(executed, (QList<PVirtualNode>{t.abc, t.abc, t.d}));
}

TEST(KyVirtualTree, InitNodeFiresOnceAndNodeDataReadsFromAProvider)
{
    SampleTree t;
    int inits = 0;
    t.tree.OnInitNode = [&](QObject*, PVirtualNode ANode, TVTNodeData* AData) {
        EXPECT_EQ(ANode, t.d);
        EXPECT_EQ(AData, TKyVirtualTree::GetNodeData(t.d));
        ++inits;
    };
    EXPECT_TRUE(t.tree.InitNode(t.d));
    EXPECT_TRUE(t.tree.InitNode(t.d));
    EXPECT_EQ(inits, 1);

    struct Provider : IVTNodeProvider {
        bool LocateNode(qint64) override { return true; }
        TVTNodeFlags GetNodeFlags() override { return nfReadOnly | nfHeader; }
        qint64 GetNodeID() override { return 77; }
        int GetNodeLevel() override { return 2; }
        void GetParentID(Variant& AParentID) override { AParentID = Variant::null(); }
        void GetNodeText(int AIndex, QString& AText) override
        {
            AText = AIndex == 1 ? QStringLiteral("Exibição") : QStringLiteral("edição");
        }
        bool InsertChildNode(TVTNodeData*) override { return false; }
        void SetNodeText(const QString&) override { }
    } provider;
    TVTNodeData data;
    data.ReadFrom(&provider);
    EXPECT_TRUE(lorvane::core::VarEquals(data.ID(), Variant(77)));
    EXPECT_EQ(data.Level(), 2);
    EXPECT_EQ(data.Flags(), unsigned(nfReadOnly | nfHeader));
    EXPECT_EQ(data.Text(), QStringLiteral("Exibição"));
}

TEST(KyVirtualTreePanel, TypingFiltersAtOnceAndEscShowsAllAgain)
{
    TKyVirtualTreePanel panel;
    panel.resize(260, 220);
    TKyVirtualTree* tree = panel.TreeView();
    PVirtualNode clientes = tree->AddText(nullptr, QStringLiteral("Clientes"));
    PVirtualNode abc = tree->AddText(clientes, QStringLiteral("Abcdef Comércio"));
    PVirtualNode d = tree->AddText(clientes, QStringLiteral("Distribuidora Sul"));
    PVirtualNode fornecedores = tree->AddText(nullptr, QStringLiteral("Fornecedores"));
    tree->AddText(fornecedores, QStringLiteral("Atacado Norte"));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    lorvane::ui::testing::SaveScreenshot(&panel, QStringLiteral("virtual_tree_panel"));

    panel.FilterEdit()->setFocus();
    QTest::keyClicks(panel.FilterEdit(), QStringLiteral("ab"));
    EXPECT_EQ(tree->FilterText(), QStringLiteral("ab"));
    EXPECT_TRUE(tree->IsVisible(clientes));
    EXPECT_TRUE(tree->IsVisible(abc));
    EXPECT_FALSE(tree->IsVisible(d));
    EXPECT_FALSE(tree->IsVisible(fornecedores));
    lorvane::ui::testing::SaveScreenshot(&panel, QStringLiteral("virtual_tree_panel_filtered"));

    // Navigation keys typed in the edit move in the tree; Enter executes.
    QList<PVirtualNode> executed;
    panel.OnExecuteNode = [&](QObject* ASender, PVirtualNode ANode) {
        EXPECT_EQ(ASender, &panel);
        executed.append(ANode);
    };
    int clicks = 0;
    panel.OnClick = [&](QObject*) { ++clicks; };
    tree->SetFocusedNode(clientes);
    QTest::keyClick(panel.FilterEdit(), Qt::Key_Down);
    EXPECT_EQ(panel.Selected(), abc);
    EXPECT_EQ(panel.SelectedData()->Text(), QStringLiteral("Abcdef Comércio"));
    EXPECT_GE(clicks, 1);
    QTest::keyClick(panel.FilterEdit(), Qt::Key_Return);
    EXPECT_EQ(executed, QList<PVirtualNode>{abc});
    EXPECT_EQ(panel.FilterEdit()->text(), QStringLiteral("ab"));

    QTest::keyClick(panel.FilterEdit(), Qt::Key_Escape);
    EXPECT_TRUE(panel.FilterEdit()->text().isEmpty());
    EXPECT_TRUE(tree->IsVisible(d));
    EXPECT_TRUE(tree->IsVisible(fornecedores));
    EXPECT_TRUE(tree->hasFocus());
}

TEST(KyVirtualTreePanel, TickingACheckBoxFocusesItsNodeAndDeleteSelectedRemovesIt)
{
    TKyVirtualTreePanel panel;
    panel.resize(200, 150);
    PVirtualNode a = panel.TreeView()->AddText(nullptr, QStringLiteral("Um"));
    PVirtualNode b = panel.TreeView()->AddText(nullptr, QStringLiteral("Dois"));
    panel.SetShowCheckBoxes(true);
    EXPECT_TRUE(panel.ShowCheckBoxes());
    EXPECT_FALSE(panel.TreeView()->rootIsDecorated());
    panel.SetSelected(a);
    TVirtualTreeModel* model = panel.TreeView()->NodeModel();
    ASSERT_TRUE(model->flags(model->IndexOf(b)).testFlag(Qt::ItemIsUserCheckable));
    model->setData(model->IndexOf(b), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(panel.Selected(), b);
    panel.DeleteSelected();
    EXPECT_EQ(panel.TreeView()->TopLevelCount(), 1);
    EXPECT_EQ(panel.TreeView()->TopLevelNode(0), a);
}
