#include "ui/controls/virtual_tree_panel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace lorvane::ui {

TKyVirtualTreePanel::TKyVirtualTreePanel(QWidget* AParent)
    : QFrame(AParent)
{
    // A flat frame with a pixel of space inside it.
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Plain);
    CreateChildren();
}

TKyVirtualTreePanel::~TKyVirtualTreePanel() = default;

void TKyVirtualTreePanel::CreateChildren()
{
    delete layout();
    delete fFilterEdit;
    delete fTreeView;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(6);

    fFilterEdit = new QLineEdit(this);
    fFilterEdit->setPlaceholderText(QStringLiteral("Digite um texto para pesquisar..."));
    fFilterEdit->setTextMargins(2, 0, 2, 0);
    fFilterEdit->installEventFilter(this);
    connect(fFilterEdit, &QLineEdit::textChanged, this,
            [this](const QString& AText) { fTreeView->SetFilterText(AText); });
    box->addWidget(fFilterEdit);

    fTreeView = CreateTreeView();
    fTreeView->setParent(this);
    fTreeView->SetReadOnly(true);
    fTreeView->SetHideSelection(false);
    fTreeView->header()->setVisible(false);
    fTreeView->SetColumns({TVirtualTreeColumn{}});
    fTreeView->SetMainColumn(0);
    box->addWidget(fTreeView, 1);
    connect(fTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (OnClick)
            OnClick(this);
    });
    fTreeView->OnChecked = [this](QObject*, PVirtualNode ANode) {
        if (ANode && ANode->CheckState == Qt::Checked)
            fTreeView->SetFocusedNode(ANode);
    };
    SetBorderStyle(false);
}

TKyVirtualTree* TKyVirtualTreePanel::CreateTreeView()
{
    auto* tree = new TKyVirtualTree(this);
    tree->OnExecute = [this](QObject*, PVirtualNode ANode) {
        if (OnExecuteNode)
            OnExecuteNode(this, ANode);
    };
    return tree;
}

bool TKyVirtualTreePanel::BorderStyle() const
{
    return fTreeView->frameShape() != QFrame::NoFrame;
}

void TKyVirtualTreePanel::SetBorderStyle(bool ASingle)
{
    fTreeView->setFrameShape(ASingle ? QFrame::StyledPanel : QFrame::NoFrame);
    fFilterEdit->setFrame(ASingle);
}

void TKyVirtualTreePanel::SetShowCheckBoxes(bool AValue)
{
    fTreeView->SetCheckSupport(AValue);
    fTreeView->setRootIsDecorated(!AValue);
    if (!fTreeView->Columns().empty())
        fTreeView->Columns()[size_t(std::max(0, fTreeView->MainColumn()))].CheckBox = AValue;
}

void TKyVirtualTreePanel::DeleteSelected()
{
    fTreeView->DeleteNode(Selected());
}

bool TKyVirtualTreePanel::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == fFilterEdit && AEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // The tree answers as if the key had been pressed in it.
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(fTreeView, &copy);
            return true;
        }
        case Qt::Key_Escape:
            if (isEnabled() && isVisible()) {
                fFilterEdit->clear();
                if (fTreeView->isEnabled() && fTreeView->isVisible())
                    fTreeView->setFocus(Qt::OtherFocusReason);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(AWatched, AEvent);
}

void TKyVirtualTreePanel::resizeEvent(QResizeEvent* AEvent)
{
    QFrame::resizeEvent(AEvent);
    const int main = fTreeView->MainColumn();
    if (main >= 0)
        fTreeView->header()->resizeSection(main, width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2);
}

} // namespace lorvane::ui
