#include "ui/controls/virtual_tree.h"

#include "core/util/var_routines.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace lorvane::ui {

using core::Variant;

// ---- TVTNodeData ----

TVTNodeData::TVTNodeData()
    : fID(Variant::null())
{
}

TVTNodeData::TVTNodeData(const Variant& AID)
    : fID(AID)
{
}

TVTNodeData::~TVTNodeData() = default;

void TVTNodeData::ReadFrom(IVTNodeProvider* AProvider)
{
    fID = Variant(AProvider->GetNodeID());
    fLevel = AProvider->GetNodeLevel();
    fFlags = AProvider->GetNodeFlags();
    QString text;
    AProvider->GetNodeText(1, text);
    fText = text;
}

int TVirtualNode::Index() const
{
    if (!Parent)
        return 0;
    const auto& siblings = Parent->Children;
    for (int i = 0; i < int(siblings.size()); ++i)
        if (siblings[i].get() == this)
            return i;
    return -1;
}

// ---- TVirtualTreeModel ----

TVirtualTreeModel::TVirtualTreeModel(TKyVirtualTree* ATree)
    : QAbstractItemModel(ATree)
    , fTree(ATree)
{
}

TVirtualTreeModel::~TVirtualTreeModel() = default;

QModelIndex TVirtualTreeModel::IndexOf(const TVirtualNode* ANode, int AColumn) const
{
    if (!ANode || ANode == &fRoot)
        return {};
    return createIndex(ANode->Index(), AColumn, const_cast<TVirtualNode*>(ANode));
}

TVirtualNode* TVirtualTreeModel::NodeOf(const QModelIndex& AIndex) const
{
    return AIndex.isValid() ? static_cast<TVirtualNode*>(AIndex.internalPointer()) : nullptr;
}

TVirtualNode* TVirtualTreeModel::Insert(TVirtualNode* AParent, std::unique_ptr<TVTNodeData> AData)
{
    TVirtualNode* parent = AParent ? AParent : &fRoot;
    const int row = parent->ChildCount();
    beginInsertRows(IndexOf(parent), row, row);
    auto node = std::make_unique<TVirtualNode>();
    node->Parent = parent;
    node->Data = std::move(AData);
    TVirtualNode* result = node.get();
    parent->Children.push_back(std::move(node));
    endInsertRows();
    return result;
}

void TVirtualTreeModel::Remove(TVirtualNode* ANode)
{
    if (!ANode || ANode == &fRoot || !ANode->Parent)
        return;
    const int row = ANode->Index();
    beginRemoveRows(IndexOf(ANode->Parent), row, row);
    auto& siblings = ANode->Parent->Children;
    siblings.erase(siblings.begin() + row);
    endRemoveRows();
}

void TVirtualTreeModel::Clear()
{
    beginResetModel();
    fRoot.Children.clear();
    endResetModel();
}

void TVirtualTreeModel::NodeChanged(TVirtualNode* ANode)
{
    const QModelIndex first = IndexOf(ANode, 0);
    Q_EMIT dataChanged(first, IndexOf(ANode, columnCount() - 1));
}

QModelIndex TVirtualTreeModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
    const TVirtualNode* parent = AParent.isValid() ? NodeOf(AParent) : &fRoot;
    if (ARow < 0 || ARow >= parent->ChildCount() || AColumn < 0 || AColumn >= columnCount())
        return {};
    return createIndex(ARow, AColumn, parent->Children[size_t(ARow)].get());
}

QModelIndex TVirtualTreeModel::parent(const QModelIndex& AChild) const
{
    const TVirtualNode* node = NodeOf(AChild);
    if (!node || !node->Parent || node->Parent == &fRoot)
        return {};
    return IndexOf(node->Parent);
}

int TVirtualTreeModel::rowCount(const QModelIndex& AParent) const
{
    if (AParent.column() > 0)
        return 0;
    const TVirtualNode* parent = AParent.isValid() ? NodeOf(AParent) : &fRoot;
    return parent->ChildCount();
}

int TVirtualTreeModel::columnCount(const QModelIndex&) const
{
    return std::max<int>(1, int(fTree->fColumns.size()));
}

QVariant TVirtualTreeModel::data(const QModelIndex& AIndex, int ARole) const
{
    TVirtualNode* node = NodeOf(AIndex);
    if (!node)
        return {};
    switch (ARole) {
    case Qt::DisplayRole:
        return fTree->NodeText(node, AIndex.column());
    case Qt::EditRole:
        return node->Data ? node->Data->Text() : QString();
    case Qt::CheckStateRole:
        if (fTree->fCheckSupport && AIndex.column() == std::max(0, fTree->MainColumn()))
            return node->CheckState;
        return {};
    default:
        return {};
    }
}

bool TVirtualTreeModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    TVirtualNode* node = NodeOf(AIndex);
    if (!node)
        return false;
    if (ARole == Qt::CheckStateRole) {
        node->CheckState = Qt::CheckState(AValue.toInt());
        Q_EMIT dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
        if (fTree->OnChecked)
            fTree->OnChecked(fTree, node);
        return true;
    }
    if (ARole == Qt::EditRole && node->Data) {
        node->Data->SetText(AValue.toString());
        node->Data->SetModified(true);
        Q_EMIT dataChanged(AIndex, AIndex);
        return true;
    }
    return false;
}

Qt::ItemFlags TVirtualTreeModel::flags(const QModelIndex& AIndex) const
{
    const TVirtualNode* node = NodeOf(AIndex);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (node->Data && !(node->Data->Flags() & nfReadOnly))
        f |= Qt::ItemIsEditable;
    if (fTree->fCheckSupport)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TVirtualTreeModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return {};
    if (ASection >= 0 && ASection < int(fTree->fColumns.size()))
        return fTree->fColumns[size_t(ASection)].Text;
    return {};
}

// ---- TVirtualTreeFilter ----

TVirtualTreeFilter::TVirtualTreeFilter(TKyVirtualTree* ATree)
    : QSortFilterProxyModel(ATree)
    , fTree(ATree)
{
    setRecursiveFilteringEnabled(true);
    setDynamicSortFilter(true);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

bool TVirtualTreeFilter::filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const
{
    const QModelIndex index = sourceModel()->index(ASourceRow, 0, ASourceParent);
    // Asked without a count of visible children, the predicate answers for
    // the node alone; recursive filtering adds the ancestors of its matches.
    return !fTree->IsNodeFiltered(fTree->NodeModel()->NodeOf(index), 0);
}

// ---- TKyVirtualTree ----

TKyVirtualTree::TKyVirtualTree(QWidget* AParent)
    : QTreeView(AParent)
{
    fModel = new TVirtualTreeModel(this);
    fFilter = new TVirtualTreeFilter(this);
    fFilter->setSourceModel(fModel);
    setModel(fFilter);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setSortIndicatorShown(true);
    header()->setVisible(true);
    setTabKeyNavigation(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    connect(fModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { DropCache(); });
    connect(fModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { DropCache(); });
}

TKyVirtualTree::~TKyVirtualTree()
{
    // The nodes go before the view so no signal reaches a half-destroyed tree.
    setModel(nullptr);
}

PVirtualNode TKyVirtualTree::AddData(PVirtualNode AParent, TVTNodeData* AData)
{
    PVirtualNode node = fModel->Insert(AParent, std::unique_ptr<TVTNodeData>(AData));
    if (AParent)
        expand(ViewIndex(AParent));
    expand(ViewIndex(node));
    return node;
}

PVirtualNode TKyVirtualTree::AddText(PVirtualNode AParent, const QString& AText)
{
    auto* data = new TVTNodeData();
    data->SetText(AText);
    return AddData(AParent, data);
}

void TKyVirtualTree::DeleteNode(PVirtualNode ANode)
{
    fModel->Remove(ANode);
}

void TKyVirtualTree::Clear()
{
    fModel->Clear();
}

void TKyVirtualTree::DropCache()
{
    fCacheNode = nullptr;
    fCacheID = Variant();
}

bool TKyVirtualTree::InitNode(PVirtualNode ANode)
{
    TVTNodeData* data = GetNodeData(ANode);
    if (!data)
        return false;
    if (!data->Initialized()) {
        data->SetInitialized(true);
        if (OnInitNode)
            OnInitNode(this, ANode, data);
    }
    return data->Initialized();
}

PVirtualNode TKyVirtualTree::FindByID(TVirtualNode* AParent, const Variant& AID) const
{
    for (const auto& child : AParent->Children) {
        if (child->Data && core::VarEquals(child->Data->ID(), AID))
            return child.get();
        if (child->ChildCount() > 0)
            if (PVirtualNode found = FindByID(child.get(), AID))
                return found;
    }
    return nullptr;
}

PVirtualNode TKyVirtualTree::NodeByID(const Variant& AID)
{
    if (fCacheNode && core::VarEquals(fCacheID, AID))
        return fCacheNode;
    PVirtualNode found = FindByID(fModel->Root(), AID);
    if (found) {
        fCacheNode = found;
        fCacheID = AID;
    }
    return found;
}

QString TKyVirtualTree::NodeText(PVirtualNode ANode, int AColumn) const
{
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TKyVirtualTree*>(this), ANode, AColumn, text);
        return text;
    }
    return ANode && ANode->Data ? ANode->Data->Text() : QString();
}

QModelIndex TKyVirtualTree::ViewIndex(PVirtualNode ANode) const
{
    return fFilter->mapFromSource(fModel->IndexOf(ANode));
}

PVirtualNode TKyVirtualTree::NodeAt(const QModelIndex& AViewIndex) const
{
    return fModel->NodeOf(fFilter->mapToSource(AViewIndex));
}

PVirtualNode TKyVirtualTree::FocusedNode() const
{
    return NodeAt(currentIndex());
}

void TKyVirtualTree::SetFocusedNode(PVirtualNode ANode)
{
    setCurrentIndex(ViewIndex(ANode));
}

bool TKyVirtualTree::IsVisible(PVirtualNode ANode) const
{
    return ANode && ViewIndex(ANode).isValid();
}

bool TKyVirtualTree::IsExpanded(PVirtualNode ANode) const
{
    const QModelIndex index = ViewIndex(ANode);
    return index.isValid() && isExpanded(index);
}

int TKyVirtualTree::TopLevelCount() const
{
    return fModel->Root()->ChildCount();
}

PVirtualNode TKyVirtualTree::TopLevelNode(int AIndex) const
{
    TVirtualNode* root = fModel->Root();
    return AIndex >= 0 && AIndex < root->ChildCount() ? root->Children[size_t(AIndex)].get() : nullptr;
}

bool TKyVirtualTree::IsNodeFiltered(PVirtualNode ANode, int AVisibleChildCount)
{
    if (!ANode || !ANode->Data)
        return true;
    if (fFilterText.isEmpty() || ANode->Data->Text().contains(fFilterText, Qt::CaseInsensitive))
        return false;
    return !(ANode->ChildCount() > 0 && AVisibleChildCount > 0);
}

void TKyVirtualTree::SetFilterText(const QString& AValue)
{
    if (AValue == fFilterText)
        return;
    fFilterText = AValue;
    setUpdatesEnabled(false);
    try {
        fFilter->invalidate();
        // Whatever stays in view is shown unfolded, so every match is seen.
        expandAll();
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
}

void TKyVirtualTree::SetHideSelection(bool AValue)
{
    fHideSelection = AValue;
    QPalette pal = palette();
    if (AValue) {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Inactive, QPalette::Base));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Inactive, QPalette::Text));
    } else {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
    }
    setPalette(pal);
}

void TKyVirtualTree::SetMultiSelect(bool AValue)
{
    setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TKyVirtualTree::SetReadOnly(bool AValue)
{
    setEditTriggers(AValue ? QAbstractItemView::NoEditTriggers
                           : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void TKyVirtualTree::SetColumns(const std::vector<TVirtualTreeColumn>& AColumns)
{
    fModel->beginResetModel();
    fColumns = AColumns;
    fModel->endResetModel();
}

void TKyVirtualTree::SetCheckSupport(bool AValue)
{
    fCheckSupport = AValue;
    if (fModel->rowCount() > 0)
        Q_EMIT fModel->dataChanged(fModel->index(0, 0), fModel->index(fModel->rowCount() - 1, 0));
    viewport()->update();
}

void TKyVirtualTree::Execute()
{
    if (PVirtualNode node = FocusedNode(); node && OnExecute)
        OnExecute(this, node);
}

void TKyVirtualTree::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
        Execute();
        AEvent->accept();
        return;
    }
    QTreeView::keyPressEvent(AEvent);
}

void TKyVirtualTree::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    QTreeView::mouseDoubleClickEvent(AEvent);
    Execute();
}

void TKyVirtualTree::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() == Qt::RightButton && fRightClickSelect) {
        const QModelIndex index = indexAt(AEvent->position().toPoint());
        if (index.isValid())
            setCurrentIndex(index);
    }
    QTreeView::mousePressEvent(AEvent);
}

void TKyVirtualTree::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious)
{
    QTreeView::currentChanged(ACurrent, APrevious);
    if (fAutoExpand && ACurrent.isValid())
        expand(ACurrent);
}

} // namespace lorvane::ui
