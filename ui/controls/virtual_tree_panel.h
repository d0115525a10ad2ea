#pragma once

#include "ui/controls/virtual_tree.h"

#include <QFrame>

#include <functional>

class QLineEdit;

namespace lorvane::ui {

// A filter edit above a tree: what is typed filters the tree at once, the
// navigation keys typed in the edit move in the tree, Esc clears the filter.
class TKyVirtualTreePanel : public QFrame {
    Q_OBJECT
public:
    explicit TKyVirtualTreePanel(QWidget* AParent = nullptr);
    ~TKyVirtualTreePanel() override;

    // Builds the children; a descendant that supplies its own tree class
    // calls this from its constructor with its CreateTreeView in place.
    void CreateChildren();

    // A frame around both the edit and the tree; read from the tree.
    bool BorderStyle() const;
    void SetBorderStyle(bool ASingle);

    QLineEdit* FilterEdit() const { return fFilterEdit; }
    TKyVirtualTree* TreeView() const { return fTreeView; }
    int MainColumn() const { return fTreeView->MainColumn(); }
    PVirtualNode Selected() const { return fTreeView->FocusedNode(); }
    void SetSelected(PVirtualNode ANode) { fTreeView->SetFocusedNode(ANode); }
    TVTNodeData* SelectedData() const { return TKyVirtualTree::GetNodeData(Selected()); }
    bool ShowCheckBoxes() const { return fTreeView->CheckSupport(); }
    void SetShowCheckBoxes(bool AValue);

    void DeleteSelected();

    TKyVirtualTree::TExecuteNodeEvent OnExecuteNode;
    // The tree's focused node changed.
    std::function<void(QObject* ASender)> OnClick;

protected:
    // A new tree whose execute event fires the panel's OnExecuteNode.
    virtual TKyVirtualTree* CreateTreeView();
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    QLineEdit* fFilterEdit = nullptr;
    TKyVirtualTree* fTreeView = nullptr;
};

} // namespace lorvane::ui
