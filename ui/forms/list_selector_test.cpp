#include "ui/forms/list_selector.h"

#include "data/field.h"
#include "core/util/exception.h"
#include "ui/forms/test_data_forms.h"
#include "ui/forms/test_grid_rows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace lorvane;
using namespace lorvane::core;
using namespace lorvane::core::testing;
using namespace lorvane::ui;
using namespace lorvane::ui::formtest;

namespace {

// Product groups that name their parent group: a DAO that offers a tree.
class TGroupDAO : public TMemDAO, public IVTNodeProvider {
public:
    using TMemDAO::TMemDAO;
    bool LocateNode(qint64 AID) override
    {
        if (FailLocate)
            throw Exception(QStringLiteral("connection lost"));
        return DS_Locate(QStringLiteral("GRP_ID"), Variant(int(AID)));
    }
    TVTNodeFlags GetNodeFlags() override { return GetStr(QStringLiteral("GRP_SYSTEM")) == QLatin1String("S") ? 2 : 0; }
    qint64 GetNodeID() override { return IsEmpty() ? 0 : GetInt(QStringLiteral("GRP_ID")); }
    int GetNodeLevel() override { return 0; }
    void GetParentID(Variant& AParentID) override { AParentID = GetVal(QStringLiteral("GRP_PARENT")); }
    void GetNodeText(int AIndex, QString& AText) override
    {
        AText = AIndex == 0 ? GetStr(QStringLiteral("GRP_NAME")) : GetStr(QStringLiteral("GRP_NAME")).toUpper();
    }
    bool InsertChildNode(TVTNodeData* AParentData) override
    {
        if (FailInsert)
            throw Exception(QStringLiteral("no room"));
        DS_Append();
        SetInt(QStringLiteral("GRP_ID"), 100 + RecCount());
        SetVal(QStringLiteral("GRP_PARENT"), AParentData ? AParentData->ID() : Variant::null());
        SetStr(QStringLiteral("GRP_NAME"), QStringLiteral("Novo grupo"));
        DS_Post();
        return true;
    }
    void SetNodeText(const QString& AText) override
    {
        DS_Edit();
        SetStr(QStringLiteral("GRP_NAME"), AText);
        DS_Post();
    }
    bool FailInsert = false;
    bool FailLocate = false;
};

class ListSelectorTest : public DataFormTest {
protected:
    void SetUp() override
    {
        DataFormTest::SetUp();
        FillClients(table, 5);
        groups.Defs.Add(QStringLiteral("GRP_ID"), ftInteger);
        groups.Defs.Add(QStringLiteral("GRP_PARENT"), ftInteger);
        groups.Defs.Add(QStringLiteral("GRP_NAME"), ftString, 40);
        groups.Defs.Add(QStringLiteral("GRP_SYSTEM"), ftString, 1);
        const std::tuple<int, int, const char*, const char*> rows[] = {
            {1, 0, "Bebidas", "N"}, {2, 1, "Sucos", "N"}, {3, 99, "Órfão", "N"}, {4, 0, "Sistema", "S"}};
        for (const auto& [id, parent, name, system] : rows)
            groups.Rows << QList<Variant>{Variant(id), parent ? Variant(parent) : Variant::null(),
                                          Variant(QString::fromUtf8(name)), Variant(QString::fromLatin1(system))};
        auto info = std::make_unique<TDAOInfo>(QStringLiteral("GRP"));
        info->SetTableName(QStringLiteral("GROUPS"));
        info->SetTableLabel(QStringLiteral("Grupos de Produtos"));
        info->SetKeyField(QStringLiteral("GRP_ID"));
        info->SetNameField(QStringLiteral("GRP_NAME"));
        info->SetFlags(QStringLiteral("$TreeView"));
        container->InfoList().Add(std::move(info));
    }
    QStringList GridNames(TDataGridControl& AControl) const
    {
        return GridColumnTexts(AControl.Grid(), QStringLiteral("CLI_NAME"));
    }
    // The tree as "name(children)" lines, top level first.
    static QString TreeText(TKyVirtualTree* ATree)
    {
        std::function<QString(PVirtualNode)> text = [&](PVirtualNode ANode) {
            QString s = ANode->Data->Text().isEmpty() ? ANode->Data->ID().toString() : ANode->Data->Text();
            if (ANode->ChildCount()) {
                QStringList kids;
                for (const auto& c : ANode->Children)
                    kids << text(c.get());
                s += QLatin1Char('(') + kids.join(u',') + QLatin1Char(')');
            }
            return s;
        };
        QStringList top;
        for (int i = 0; i < ATree->TopLevelCount(); ++i)
            top << text(ATree->TopLevelNode(i));
        return top.join(u' ');
    }

    MemTable groups;
};

} // namespace

TEST_F(ListSelectorTest, TheFilterEditKeepsTheUsersTextInsideTheLiteral)
{
    EXPECT_EQ(TDataGridControl::FilterFor(QStringLiteral("CLI_NAME"), QStringLiteral(" o'brien ")),
              QStringLiteral("UPPER(CLI_NAME) LIKE '%O''BRIEN%' ESCAPE '\\'"));
    EXPECT_EQ(TDataGridControl::FilterFor(QStringLiteral("CLI_NAME"), QStringLiteral("  ")), QString());

    auto dao = Clients();
    dao->SetFilterRec(QStringLiteral("CLI_BALANCE > 150"));
    ASSERT_TRUE(dao->DS_Locate(QStringLiteral("CLI_ID"), Variant(3)));
    {
        TDataGridControl control;
        control.SetDAO(dao.get());
        EXPECT_TRUE(control.FilterEdit()->isVisibleTo(&control));
        EXPECT_EQ(GridRowCount(control.Grid()), 5) << "the list starts with every row";
        control.FilterEdit()->setText(QStringLiteral("O'BRIEN"));
        EXPECT_EQ(GridNames(control), QStringList{QStringLiteral("Tom O'Brien")});
        EXPECT_EQ(control.GetKey().toInt(), 5);
        control.FilterEdit()->setText(QString());
        EXPECT_EQ(GridRowCount(control.Grid()), 5);
        // "%" and "_" are looked for as typed: no name holds them.
        for (const char* typed : {"_", "%", "O%B"}) {
            control.FilterEdit()->setText(QString::fromLatin1(typed));
            EXPECT_EQ(GridRowCount(control.Grid()), 0) << typed;
        }
        control.FilterEdit()->setText(QStringLiteral("o'b"));
    }
    // The DAO has its own filter back, on the row the user chose.
    EXPECT_TRUE(dao->GetDataSet()->Filtered());
    EXPECT_EQ(dao->GetDataSet()->Filter(), QStringLiteral("CLI_BALANCE > 150"));
    EXPECT_EQ(dao->RecCount(), 4);
    EXPECT_EQ(dao->CurrentKey().toInt(), 5);
}

TEST_F(ListSelectorTest, ATableWithoutNameFieldIgnoresTheFilterEdit)
{
    auto dao = std::make_unique<TMemDAO>(&table);
    dao->Open();
    TDataGridControl control;
    control.SetDAO(dao.get());
    control.FilterEdit()->setText(QStringLiteral("ZZZ"));
    EXPECT_EQ(GridRowCount(control.Grid()), 5);
    EXPECT_EQ(control.GetCaption(), QStringLiteral("Registros"));
}

TEST_F(ListSelectorTest, TheSelectorShowsItsButtonsByTheRowsAndRights)
{
    auto dao = Clients();
    ASSERT_TRUE(dao->DS_Locate(QStringLiteral("CLI_ID"), Variant(2)));
    struct Seen {
        bool selectVisible = false;
        bool insert = false, modify = false, del = false, select = false;
        int listBottom = 0;
        QString caption;
    } seen;
    const auto look = [&](const DialogRequest&) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TfmListSelector*>(w)) {
                f->show();
                seen = {f->btSelect->isVisible(),
                        f->btInsert->isEnabled(),
                        f->btModify->isEnabled(),
                        f->btDelete->isEnabled(),
                        f->btSelect->isEnabled(),
                        f->ListControl()->geometry().bottom() + 1,
                        f->lbCaption->text()};
                ui::testing::SaveScreenshot(f, QStringLiteral("list_selector"));
            }
    };
    dialogs.OnRequest = look;
    dialogs.Answer(mrOk);
    EXPECT_TRUE(TfmListSelector::ShowDAO(dao.get(), true));
    EXPECT_TRUE(seen.selectVisible);
    EXPECT_TRUE(seen.insert && seen.modify && seen.del && seen.select);
    EXPECT_EQ(seen.caption, QStringLiteral("CLIENTES"));
    EXPECT_EQ(seen.listBottom, 364 - 30);
    EXPECT_EQ(dao->CurrentKey().toInt(), 2);

    dialogs.Answer(mrCancel);
    EXPECT_FALSE(TfmListSelector::ShowDAO(dao.get(), false));
    EXPECT_FALSE(seen.selectVisible);
    EXPECT_EQ(seen.listBottom, 410 - 30) << "without Selecionar the list reaches down to the buttons";

    FillClients(table, 0);
    auto empty = Clients();
    dialogs.Answer(mrCancel);
    TfmListSelector::ShowDAO(empty.get(), true);
    dialogs.OnRequest = nullptr;
    EXPECT_TRUE(seen.insert);
    EXPECT_FALSE(seen.modify || seen.del || seen.select);
}

TEST_F(ListSelectorTest, EnterWithoutSelectionEditsTheRow)
{
    auto dao = Clients();
    std::unique_ptr<TfmListSelector> f(TBaseForm::Create<TfmListSelector>(
        nullptr, [](QWidget* AOwner) -> QWidget* { return new TDataGridControl(AOwner); }));
    f->ListCtrl()->SetDAO(dao.get());
    f->btSelect->setVisible(false);
    f->UpdateButtons();
    int edits = 0;
    DAOFormHooks().ShowEditForm = [&](TDAO*) {
        ++edits;
        return true;
    };
    auto* control = static_cast<TDataGridControl*>(f->ListControl());
    QTest::keyClick(control->FilterEdit(), Qt::Key_Return);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(f->result(), 0) << "nothing was selected";
}

TEST_F(ListSelectorTest, TheTreeHangsOrphansFromANodeOfTheirParentsKey)
{
    TGroupDAO dao(&groups);
    ASSERT_TRUE(dao.LoadInfo(QStringLiteral("GRP")));
    TTreeViewControl tree;
    tree.SetDAO(&dao);
    EXPECT_EQ(TreeText(tree.TreeView()), QString::fromUtf8("BEBIDAS(SUCOS) 99(ÓRFÃO) SISTEMA"));
    EXPECT_EQ(tree.GetCaption(), QStringLiteral("Grupos de Produtos"));

    tree.SetSelected(tree.TreeView()->NodeByID(Variant(2)));
    EXPECT_EQ(tree.GetKey().toInt(), 2);
    EXPECT_TRUE(tree.CanEdit());
    tree.SetSelected(tree.TreeView()->NodeByID(Variant(4)));
    EXPECT_FALSE(tree.CanEdit()) << "rows flagged 2 cannot be changed";
    EXPECT_FALSE(tree.CanDelete());

    // A new row becomes a sibling of the selected one.
    tree.SetSelected(tree.TreeView()->NodeByID(Variant(2)));
    ASSERT_TRUE(tree.Insert());
    EXPECT_EQ(TreeText(tree.TreeView()), QString::fromUtf8("BEBIDAS(SUCOS,NOVO GRUPO) 99(ÓRFÃO) SISTEMA"));
    dao.FailInsert = true;
    EXPECT_FALSE(tree.InsertTreeNode(nullptr));
    EXPECT_EQ(tree.TreeView()->TopLevelCount(), 3) << "the failed node is removed";
}

// A node whose row the table cannot be moved to says so, and nothing is
// edited on another row.
TEST_F(ListSelectorTest, ATreeNodeTheTableCannotReachIsReported)
{
    TGroupDAO dao(&groups);
    ASSERT_TRUE(dao.LoadInfo(QStringLiteral("GRP")));
    TTreeViewControl tree;
    tree.SetDAO(&dao);
    tree.SetSelected(tree.TreeView()->NodeByID(Variant(2)));
    dao.DS_First();
    ASSERT_EQ(dao.GetInt(QStringLiteral("GRP_ID")), 1);
    dao.FailLocate = true;
    dialogs.ClearRequests();
    EXPECT_FALSE(tree.Edit());
    EXPECT_EQ(Boxes(), QStringList{QString::fromUtf8("Não foi possível sincronizar a tabela com o item da lista.")});
    EXPECT_EQ(dao.GetInt(QStringLiteral("GRP_ID")), 1) << "the table stays on its row";
    EXPECT_EQ(dao.State(), dsBrowse);
}

TEST_F(ListSelectorTest, RenamingATreeNodeAsksTheUsersRight)
{
    TGroupDAO dao(&groups);
    ASSERT_TRUE(dao.LoadInfo(QStringLiteral("GRP")));
    TTreeViewControl tree;
    tree.SetDAO(&dao);
    PVirtualNode node = tree.TreeView()->NodeByID(Variant(2));
    EXPECT_EQ(tree.BeginNodeEdit(node), QStringLiteral("Sucos"));
    dao.SetCheckAccessMode(camDenyAll);
    EXPECT_THROW(tree.EndNodeEdit(node, QStringLiteral("Refrigerantes")), EAbort);
    EXPECT_EQ(dao.GetStr(QStringLiteral("GRP_NAME")), QStringLiteral("Sucos"));
    dao.SetCheckAccessMode(camGrantAll);
    tree.EndNodeEdit(node, QStringLiteral("Refrigerantes"));
    EXPECT_EQ(node->Data->Text(), QStringLiteral("REFRIGERANTES"));
}

namespace {

// A list control that only notes what the form asked of it.
class TNotingList : public QWidget, public IEditable {
public:
    using QWidget::QWidget;
    QStringList Calls;
    bool CanDelete() override { return true; }
    bool CanInsert() override { return true; }
    bool CanEdit() override { return true; }
    bool Delete() override { Calls << "Delete"; return true; }
    QString GetCaption() override { return QStringLiteral("Notas"); }
    TDAO* GetDAO() override { return nullptr; }
    Variant GetKey() override { return Variant(1); }
    bool Insert() override { Calls << "Insert"; return true; }
    bool Edit() override { Calls << "Edit"; return true; }
    void Print() override { Calls << "Print"; }
    void Refresh() override { Calls << "Refresh"; }
    void SetDAO(TDAO*) override {}
    void SetKey(const Variant&) override {}
};

} // namespace

TEST_F(ListSelectorTest, TheShortCutHandlerMapsTheListKeys)
{
    std::unique_ptr<TfmListSelector> f(TBaseForm::Create<TfmListSelector>(
        nullptr, [](QWidget* AOwner) -> QWidget* { return new TNotingList(AOwner); }));
    f->UpdateButtons();
    auto* list = static_cast<TNotingList*>(f->ListControl());
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* call;
    };
    const Case cases[] = {
        {Qt::Key_F2, Qt::NoModifier, "Insert"},      {Qt::Key_Insert, Qt::NoModifier, "Insert"},
        {Qt::Key_Delete, Qt::NoModifier, "Delete"},  {Qt::Key_Delete, Qt::ControlModifier, "Delete"},
        {Qt::Key_F3, Qt::NoModifier, "Edit"},        {Qt::Key_F5, Qt::NoModifier, "Refresh"},
        {Qt::Key_F5, Qt::ShiftModifier, nullptr},    {Qt::Key_A, Qt::NoModifier, nullptr},
        {Qt::Key_Delete, Qt::AltModifier, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        list->Calls.clear();
        EXPECT_EQ(f->FormShortCut(c.key, c.mods), c.call != nullptr);
        EXPECT_EQ(list->Calls, c.call ? QStringList{QString::fromLatin1(c.call)} : QStringList());
    }
}
