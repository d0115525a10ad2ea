#pragma once

#include "core/util/variant.h"

#include <QAbstractItemModel>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

namespace lorvane::ui {

enum TVTNodeFlag : unsigned { nfHeader = 0x1, nfReadOnly = 0x2, nfHidden = 0x4 };
using TVTNodeFlags = unsigned;

class IVTNodeProvider;

// What one tree node carries: the row key, its level, flags and text.
class TVTNodeData {
public:
    TVTNodeData();
    explicit TVTNodeData(const core::Variant& AID);
    virtual ~TVTNodeData();

    // Takes key, level, flags and display text from the provider's current row.
    virtual void ReadFrom(IVTNodeProvider* AProvider);

    TVTNodeFlags Flags() const { return fFlags; }
    void SetFlags(TVTNodeFlags AValue) { fFlags = AValue; }
    const core::Variant& ID() const { return fID; }
    void SetID(const core::Variant& AValue) { fID = AValue; }
    bool Initialized() const { return fInitialized; }
    void SetInitialized(bool AValue) { fInitialized = AValue; }
    int Level() const { return fLevel; }
    void SetLevel(int AValue) { fLevel = AValue; }
    bool Modified() const { return fModified; }
    void SetModified(bool AValue) { fModified = AValue; }
    const QString& Text() const { return fText; }
    void SetText(const QString& AValue) { fText = AValue; }

private:
    TVTNodeFlags fFlags = 0;
    core::Variant fID;
    bool fInitialized = false;
    int fLevel = 0;
    bool fModified = false;
    QString fText;
};

// How a data source feeds tree rows; every answer is about its current row.
class IVTNodeProvider {
public:
    virtual ~IVTNodeProvider() = default;
    virtual bool LocateNode(qint64 AID) = 0;
    virtual TVTNodeFlags GetNodeFlags() = 0;
    virtual qint64 GetNodeID() = 0;
    virtual int GetNodeLevel() = 0;
    // Null for a top-level row.
    virtual void GetParentID(core::Variant& AParentID) = 0;
    // Index 1: the display text; index 0: the text for editing.
    virtual void GetNodeText(int AIndex, QString& AText) = 0;
    virtual bool InsertChildNode(TVTNodeData* AParentData) = 0;
    virtual void SetNodeText(const QString& AText) = 0;
};

struct TVirtualNode;
using PVirtualNode = TVirtualNode*;

// The tree's filter predicate: true when the node is to be hidden.
class IVTFilterHandler {
public:
    virtual ~IVTFilterHandler() = default;
    virtual bool IsNodeFiltered(PVirtualNode ANode, int AVisibleChildCount) = 0;
};

// One node of the tree. It owns its data and its children.
struct TVirtualNode {
    TVirtualNode* Parent = nullptr;
    std::vector<std::unique_ptr<TVirtualNode>> Children;
    std::unique_ptr<TVTNodeData> Data;
    Qt::CheckState CheckState = Qt::Unchecked;

    int ChildCount() const { return int(Children.size()); }
    int Index() const;
};

class TKyVirtualTree;

// The nodes of a tree as a Qt item model; the tree's filter proxy sits on it.
class TVirtualTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TVirtualTreeModel(TKyVirtualTree* ATree);
    ~TVirtualTreeModel() override;

    TVirtualNode* Root() { return &fRoot; }
    QModelIndex IndexOf(const TVirtualNode* ANode, int AColumn = 0) const;
    TVirtualNode* NodeOf(const QModelIndex& AIndex) const;

    TVirtualNode* Insert(TVirtualNode* AParent, std::unique_ptr<TVTNodeData> AData);
    void Remove(TVirtualNode* ANode);
    void Clear();
    void NodeChanged(TVirtualNode* ANode);

    QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
    QModelIndex parent(const QModelIndex& AChild) const override;
    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

private:
    friend class TKyVirtualTree;
    TKyVirtualTree* fTree;
    TVirtualNode fRoot;
};

// A node passes the filter when it matches the tree's filter text itself;
// recursive filtering keeps the ancestors of passing nodes as well.
class TVirtualTreeFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TVirtualTreeFilter(TKyVirtualTree* ATree);

protected:
    bool filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const override;

private:
    TKyVirtualTree* fTree;
};

// A column of the tree's header.
struct TVirtualTreeColumn {
    QString Text;
    bool CheckBox = false;
};

// The framework's tree: nodes carry TVTNodeData, a text filter hides the
// nodes that do not match while keeping the ancestors of those that do,
// nodes are found by key, and Enter or a double click executes the focused
// node.
class TKyVirtualTree : public QTreeView, public IVTFilterHandler {
    Q_OBJECT
public:
    using TExecuteNodeEvent = std::function<void(QObject* ASender, PVirtualNode ANode)>;
    using TInitNodeEvent = std::function<void(QObject* ASender, PVirtualNode ANode, TVTNodeData* AData)>;
    using TGetTextEvent = std::function<void(QObject* ASender, PVirtualNode ANode, int AColumn, QString& AText)>;

    explicit TKyVirtualTree(QWidget* AParent = nullptr);
    ~TKyVirtualTree() override;

    // A child of AParent (top level for null) carrying AData, marked expanded.
    PVirtualNode AddData(PVirtualNode AParent, TVTNodeData* AData);
    PVirtualNode AddText(PVirtualNode AParent, const QString& AText);
    void DeleteNode(PVirtualNode ANode);
    void Clear();

    // The first time for a node: marks its data initialized and fires OnInitNode.
    bool InitNode(PVirtualNode ANode);
    PVirtualNode NodeByID(const core::Variant& AID);
    static TVTNodeData* GetNodeData(PVirtualNode ANode) { return ANode ? ANode->Data.get() : nullptr; }
    QString NodeText(PVirtualNode ANode, int AColumn = 0) const;

    PVirtualNode FocusedNode() const;
    void SetFocusedNode(PVirtualNode ANode);
    // Visible means not hidden by the filter.
    bool IsVisible(PVirtualNode ANode) const;
    bool IsExpanded(PVirtualNode ANode) const;
    int TopLevelCount() const;
    PVirtualNode TopLevelNode(int AIndex) const;

    const QString& FilterText() const { return fFilterText; }
    void SetFilterText(const QString& AValue);
    bool IsNodeFiltered(PVirtualNode ANode, int AVisibleChildCount) override;

    bool AutoExpand() const { return fAutoExpand; }
    void SetAutoExpand(bool AValue) { fAutoExpand = AValue; }
    bool AutoSort() const { return isSortingEnabled(); }
    void SetAutoSort(bool AValue) { setSortingEnabled(AValue); }
    bool HideSelection() const { return fHideSelection; }
    void SetHideSelection(bool AValue);
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void SetMultiSelect(bool AValue);
    bool ReadOnly() const { return editTriggers() == QAbstractItemView::NoEditTriggers; }
    void SetReadOnly(bool AValue);
    bool RightClickSelect() const { return fRightClickSelect; }
    void SetRightClickSelect(bool AValue) { fRightClickSelect = AValue; }

    // Header columns; the tree shows at least one.
    std::vector<TVirtualTreeColumn>& Columns() { return fColumns; }
    void SetColumns(const std::vector<TVirtualTreeColumn>& AColumns);
    // The main column's position; -1 without columns.
    int MainColumn() const { return fColumns.empty() ? -1 : fMainColumn; }
    void SetMainColumn(int AValue) { fMainColumn = AValue; }
    bool CheckSupport() const { return fCheckSupport; }
    void SetCheckSupport(bool AValue);

    TExecuteNodeEvent OnExecute;
    TInitNodeEvent OnInitNode;
    TGetTextEvent OnGetText;
    // A node's check box changed.
    std::function<void(QObject* ASender, PVirtualNode ANode)> OnChecked;

    TVirtualTreeModel* NodeModel() const { return fModel; }
    TVirtualTreeFilter* FilterModel() const { return fFilter; }
    QModelIndex ViewIndex(PVirtualNode ANode) const;
    PVirtualNode NodeAt(const QModelIndex& AViewIndex) const;

    // Runs OnExecute with the focused node, when there is one.
    void Execute();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override;

private:
    friend class TVirtualTreeModel;
    void DropCache();
    PVirtualNode FindByID(TVirtualNode* AParent, const core::Variant& AID) const;

    TVirtualTreeModel* fModel;
    TVirtualTreeFilter* fFilter;
    core::Variant fCacheID;
    PVirtualNode fCacheNode = nullptr;
    QString fFilterText;
    bool fAutoExpand = false;
    bool fHideSelection = false;
    bool fRightClickSelect = false;
    bool fCheckSupport = false;
    std::vector<TVirtualTreeColumn> fColumns;
    int fMainColumn = 0;
};

} // namespace lorvane::ui
