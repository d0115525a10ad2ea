#include "ui/forms/list_selector.h"

#include "data/field.h"
#include "data/row_expression.h"
#include "data/sql.h"
#include "core/util/messages.h"
#include "core/util/var_routines.h"
#include "ui/controls/drawers.h"
#include "ui/controls/mosaic.h"
#include "ui/controls/ux_db_grid.h"
#include "ui/forms/data_form_layout.h"
#include "ui/forms/form_helpers.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace lorvane::ui {

using namespace lorvane::core;

QString ListCaption(TDAO* ADAO)
{
    return ADAO && ADAO->Info() ? ADAO->Info()->TableLabel() : QStringLiteral("Registros");
}

namespace {

bool isNavigationKey(int AKey)
{
    return AKey == Qt::Key_PageUp || AKey == Qt::Key_PageDown || AKey == Qt::Key_Up || AKey == Qt::Key_Down;
}

} // namespace

// ---------------------------------------------------------------------------
// TDataGridControl

TDataGridControl::TDataGridControl(QWidget* AOwner)
    : QWidget(AOwner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    fEdit = new QLineEdit(this);
    fEdit->setObjectName(QStringLiteral("edFilter"));
    fEdit->setFrame(false);
    fEdit->setPlaceholderText(QStringLiteral("Digite um texto para pesquisar..."));
    fEdit->installEventFilter(this);
    connect(fEdit, &QLineEdit::textEdited, this, [this](const QString& AText) {
        const int pos = fEdit->cursorPosition();
        fEdit->setText(AText.toUpper());
        fEdit->setCursorPosition(pos);
    });
    connect(fEdit, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    layout->addWidget(fEdit);
    fGrid = new TUxDBGrid(this);
    fGrid->setObjectName(QStringLiteral("grdList"));
    fGrid->SetOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection | dgTitleClick);
    fGrid->SetReadOnly(true);
    fGrid->SetAutoAdjustColumns(true);
    fGrid->SetAutoSort(true);
    fGrid->SetDeleteOptions(0);
    fGrid->installEventFilter(this);
    layout->addWidget(fGrid, 1);
    connect(fGrid, &QAbstractItemView::clicked, this, [this] { clicked(); });
    connect(fGrid->Model(), &DataSetTableModel::currentRowChanged, this, [this] { clicked(); });
    fGrid->SetOnDblClickCell([this](QObject*) {
        if (Events.OnDblClick)
            Events.OnDblClick();
    });
    // Sorting only by the grid's own columns: the order text names nothing
    // else.
    fGrid->SetOnSortData([this](QObject*) {
        if (fDAO)
            fDAO->SortBy(fGrid->SortOrderBy());
    });
    fSource = new DataSource(this);
    fSource->SetAutoEdit(false);
    fEdit->setVisible(false);
}

void TDataGridControl::clicked()
{
    if (Events.OnClick)
        Events.OnClick();
}

TDataGridControl::~TDataGridControl()
{
    fGrid->SetDataSource(nullptr);
    if (!fDAO || !fDAO->GetDataSet())
        return;
    // The DAO goes back to the filter it had, on the row the user chose
    // (also when the filter cannot be restored).
    TBookmark mark = fDAO->Active() ? fDAO->DS_GetBookmark() : TBookmark();
    try {
        fDAO->SetFilterRec(fOldFilterRec);
    } catch (...) {
        if (fDAO->Active())
            fDAO->DS_SetBookmark(mark);
        return;
    }
    if (fDAO->Active())
        fDAO->DS_SetBookmark(mark);
}

void TDataGridControl::SetDAO(TDAO* ADAO)
{
    if (ADAO == fDAO)
        return;
    fDAO = ADAO;
    if (ADAO) {
        if (!ADAO->Active()) {
            ADAO->PrepareToTarget(tkEditor);
            ADAO->Open();
        }
        fSource->SetDataSet(ADAO->GetDataSet());
        fGrid->SetDataSource(fSource);
        fGrid->CreateCols(ADAO, ADAO->Info() ? ADAO->Info()->DispFields() : QStringLiteral("*"));
        fOldFilterRec = ADAO->SetFilterRec(QString());
    } else {
        fGrid->SetDataSource(nullptr);
        fSource->SetDataSet(nullptr);
        fGrid->ClearColumns();
    }
    fEdit->setVisible(ADAO != nullptr);
}

QString TDataGridControl::FilterFor(const QString& ANameField, const QString& AText)
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return QString();
    return core::RowExpressionContaining(ANameField, text);
}

void TDataGridControl::applyFilter()
{
    if (!fDAO || !fDAO->Info() || fDAO->Info()->NameField().isEmpty())
        return;
    fDAO->SetFilterRec(FilterFor(fDAO->Info()->NameField(), fEdit->text()));
}

bool TDataGridControl::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (AWatched == fEdit && (enter || isNavigationKey(key->key()))) {
            if (enter) {
                if (Events.OnEnter)
                    Events.OnEnter();
            } else {
                QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
                QCoreApplication::sendEvent(fGrid, &copy);
            }
            return true;
        }
        if (AWatched == fGrid && enter) {
            if (Events.OnEnter)
                Events.OnEnter();
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

bool TDataGridControl::CanDelete()
{
    return fDAO && !fDAO->IsEmpty() && fDAO->CanDelete();
}

bool TDataGridControl::CanInsert()
{
    return fDAO && fDAO->CanInsert();
}

bool TDataGridControl::CanEdit()
{
    return fDAO && !fDAO->IsEmpty() && fDAO->CanEdit();
}

bool TDataGridControl::Delete()
{
    return fDAO && fDAO->Delete(true);
}

bool TDataGridControl::Insert()
{
    return fDAO && fDAO->Insert();
}

bool TDataGridControl::Edit()
{
    return fDAO && fDAO->Edit();
}

void TDataGridControl::Print()
{
    if (fDAO)
        fDAO->PrintRows();
}

void TDataGridControl::Refresh()
{
    if (fDAO)
        fDAO->Refresh();
}

Variant TDataGridControl::GetKey()
{
    if (!fDAO || !fDAO->Active() || fDAO->IsEmpty())
        return Variant::null();
    return fDAO->CurrentKey();
}

void TDataGridControl::SetKey(const Variant& AKey)
{
    if (fDAO && fDAO->Active())
        fDAO->SetCurrentKey(AKey);
}

// ---------------------------------------------------------------------------
// TTreeViewControl

TTreeViewControl::TTreeViewControl(QWidget* AOwner)
    : TKyVirtualTreePanel(AOwner)
{
    CreateChildren();
    SetBorderStyle(false);
    TreeView()->SetMultiSelect(false);
    TreeView()->SetRightClickSelect(true);
    fMenu = new QMenu(this);
    miAddSubItem = fMenu->addAction(QStringLiteral("Adicionar Subitem"));
    connect(miAddSubItem, &QAction::triggered, this, [this] {
        if (CanInsert())
            InsertTreeNode(Selected());
    });
    TreeView()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { fMenu->popup(TreeView()->viewport()->mapToGlobal(APos)); });
    OnClick = [this](QObject*) {
        if (Events.OnClick)
            Events.OnClick();
    };
    OnExecuteNode = [this](QObject*, PVirtualNode) {
        if (Events.OnDblClick)
            Events.OnDblClick();
    };
}

TTreeViewControl::~TTreeViewControl() = default;

IVTNodeProvider* TTreeViewControl::provider() const
{
    return dynamic_cast<IVTNodeProvider*>(fDAO.data());
}

bool TTreeViewControl::SynchProvider(PVirtualNode ANode)
{
    IVTNodeProvider* p = provider();
    if (!fDAO || !p)
        return false;
    PVirtualNode node = ANode ? ANode : Selected();
    TVTNodeData* data = TKyVirtualTree::GetNodeData(node);
    if (!data || data->ID().isEmptyOrNull())
        return false;
    try {
        const Variant current(p->GetNodeID());
        if (!fDAO->Active() || fDAO->IsEmpty() || !VarEquals(current, data->ID()))
            return p->LocateNode(data->ID().toInt64());
        return true;
    } catch (const std::exception&) {
        ShowError(QStringLiteral("Não foi possível sincronizar a tabela com o item da lista."));
        return false;
    }
}

bool TTreeViewControl::isChangeable()
{
    if (!SynchProvider(nullptr))
        return false;
    TVTNodeData* data = SelectedData();
    return data && !(data->Flags() & 2);
}

bool TTreeViewControl::CanDelete()
{
    return isChangeable() && fDAO->CanDelete();
}

bool TTreeViewControl::CanEdit()
{
    return isChangeable() && fDAO->CanEdit();
}

bool TTreeViewControl::CanInsert()
{
    return fDAO && fDAO->CanInsert();
}

bool TTreeViewControl::Delete()
{
    if (!SynchProvider(nullptr) || !fDAO->Delete(true))
        return false;
    DeleteSelected();
    return true;
}

bool TTreeViewControl::Insert()
{
    PVirtualNode selected = Selected();
    return InsertTreeNode(selected ? selected->Parent : nullptr);
}

bool TTreeViewControl::Edit()
{
    if (!SynchProvider(nullptr) || !fDAO->Edit())
        return false;
    if (TVTNodeData* data = SelectedData()) {
        data->ReadFrom(provider());
        TreeView()->NodeModel()->NodeChanged(Selected());
    }
    return true;
}

void TTreeViewControl::Print()
{
    if (fDAO)
        fDAO->PrintRows();
}

void TTreeViewControl::Refresh()
{
    rebuild();
}

Variant TTreeViewControl::GetKey()
{
    if (!SynchProvider(nullptr))
        return Variant::null();
    return fDAO->CurrentKey();
}

void TTreeViewControl::SetDAO(TDAO* ADAO)
{
    if (ADAO == fDAO)
        return;
    fDAO = ADAO;
    rebuild();
}

bool TTreeViewControl::InsertTreeNode(PVirtualNode AParent)
{
    IVTNodeProvider* p = provider();
    if (!fDAO || !p)
        return false;
    // The tree root has no data of its own.
    if (AParent == TreeView()->NodeModel()->Root())
        AParent = nullptr;
    PVirtualNode node = TreeView()->AddData(AParent, new TVTNodeData());
    SetSelected(node);
    bool ok = false;
    try {
        ok = p->InsertChildNode(TKyVirtualTree::GetNodeData(AParent));
    } catch (const std::exception&) {
        fDAO->Cancel();
        ok = false;
    }
    if (ok) {
        TKyVirtualTree::GetNodeData(node)->ReadFrom(p);
        TreeView()->NodeModel()->NodeChanged(node);
    } else {
        TreeView()->DeleteNode(node);
    }
    return ok;
}

QString TTreeViewControl::BeginNodeEdit(PVirtualNode ANode)
{
    QString text = TreeView()->NodeText(ANode);
    if (SynchProvider(ANode))
        provider()->GetNodeText(0, text);
    return text;
}

void TTreeViewControl::EndNodeEdit(PVirtualNode ANode, const QString& AText)
{
    IVTNodeProvider* p = provider();
    if (!p || !SynchProvider(ANode))
        return;
    // Renaming a row is an edit of it: the user's right is asked first.
    fDAO->CheckAction(daUpdate);
    p->SetNodeText(AText);
    QString display;
    p->GetNodeText(1, display);
    if (TVTNodeData* data = TKyVirtualTree::GetNodeData(ANode)) {
        data->SetText(display);
        TreeView()->NodeModel()->NodeChanged(ANode);
    }
}

void TTreeViewControl::rebuild()
{
    TKyVirtualTree* tree = TreeView();
    tree->setUpdatesEnabled(false);
    struct Resume {
        TKyVirtualTree* tree;
        ~Resume() { tree->setUpdatesEnabled(true); }
    } resume{tree};
    tree->Clear();
    IVTNodeProvider* p = provider();
    if (!fDAO || !p)
        return;
    if (!fDAO->Active())
        fDAO->Open();
    const TBookmark mark = fDAO->BeginScan(soFromFirst | soDisableCtrls);
    try {
        while (fDAO->Scan()) {
            Variant parentID;
            p->GetParentID(parentID);
            PVirtualNode parent = nullptr;
            if (!parentID.isEmptyOrNull()) {
                parent = tree->NodeByID(parentID);
                // A row whose parent is not (yet) listed hangs from a node
                // that carries only that key.
                if (!parent)
                    parent = tree->AddData(nullptr, new TVTNodeData(parentID));
            }
            auto* data = new TVTNodeData(Variant(p->GetNodeID()));
            data->ReadFrom(p);
            PVirtualNode node = tree->AddData(parent, data);
            if (ShowCheckBoxes())
                node->CheckState = Qt::Unchecked;
        }
    } catch (...) {
        fDAO->EndScan(mark);
        throw;
    }
    fDAO->EndScan(mark);
    for (int i = 0; i < tree->TopLevelCount(); ++i) {
        std::function<void(PVirtualNode)> init = [&](PVirtualNode ANode) {
            tree->InitNode(ANode);
            for (const auto& child : ANode->Children)
                init(child.get());
        };
        init(tree->TopLevelNode(i));
    }
}

// ---------------------------------------------------------------------------
// TfmListSelector

TfmListSelector::TfmListSelector(QWidget* AOwner)
    : TBaseForm(AOwner)
{
    build();
}

TfmListSelector::TfmListSelector(QWidget* AOwner, TListControlFactory AListCtrlClass)
    : TBaseForm(AOwner)
{
    build();
    SetListCtrlClass(std::move(AListCtrlClass));
}

TfmListSelector::~TfmListSelector()
{
    delete fListCtrl.data();
}

void TfmListSelector::build()
{
    setObjectName(QStringLiteral("fmListSelector"));
    SetCaption(QStringLiteral("Lista de Registros"));
    setFixedSize(584, 448);
    SetDataFormFont(this);
    SetPosition(poScreenCenter);

    TopMosaic = AddMosaicBand(this, 0, 40);
    BottomMosaic = AddMosaicBand(this, 448 - 46, 46);
    imgIcon = new QLabel(this);
    imgIcon->setGeometry(10, 3, 32, 32);
    lbCaption = new QLabel(this);
    QFont captionFont(QStringLiteral("Arial Narrow"));
    captionFont.setPixelSize(19);
    captionFont.setBold(true);
    lbCaption->setFont(captionFont);
    lbCaption->setGeometry(50, 8, 520, 26);

    struct ButtonRow {
        QPushButton*& button;
        const char* caption;
        const char* hint;
        const char* shortcut;
        void (TfmListSelector::*handler)();
        const char* glyph;
        int left;
    };
    const ButtonRow rows[] = {
        {btInsert, "Inserir", "Inserir", "F2", &TfmListSelector::DoInsert, "DOCNEW", 14},
        {btModify, "Alterar", "Editar", "F3", &TfmListSelector::DoModify, "DOCEDIT", 120},
        {btDelete, "Excluir", "Excluir", "Ctrl+Del", &TfmListSelector::DoDelete, "DOCDELETE", 226},
        {btPrint, "Imprimir", "Imprimir Lista", "Ctrl+P", &TfmListSelector::DoPrint, nullptr, 332},
    };
    SetActionTextLayout(tlHideShortCut);
    for (const ButtonRow& r : rows) {
        auto handler = r.handler;
        TBaseAction* action = AddShortCut(QString::fromUtf8(r.caption), QString::fromLatin1(r.shortcut),
                                          [this, handler](QObject*) { (this->*handler)(); });
        r.button = new QPushButton(QString::fromUtf8(r.caption), this);
        r.button->setToolTip(QString::fromUtf8(r.hint));
        r.button->setGeometry(r.left, 410, 100, 32);
        if (r.glyph)
            r.button->setIcon(GlyphToIcon(CreatePngGlyph(QString::fromLatin1(r.glyph), 24)));
        connect(r.button, &QPushButton::clicked, action, [action] { action->Execute(); });
    }
    btSelect = new QPushButton(QStringLiteral("&Selecionar"), this);
    btSelect->setToolTip(QStringLiteral("Selecionar Registro Atual"));
    btSelect->setGeometry(8, 364, 120, 32);
    btSelect->setDefault(true);
    connect(btSelect, &QPushButton::clicked, this, [this] { DoSelect(); });
    btExit = new QPushButton(QStringLiteral("&Fechar"), this);
    btExit->setGeometry(470, 410, 100, 32);
    connect(btExit, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

IEditable* TfmListSelector::ListCtrl() const
{
    return dynamic_cast<IEditable*>(fListCtrl.data());
}

void TfmListSelector::SetListCtrlClass(TListControlFactory AFactory)
{
    delete fListCtrl.data();
    if (!AFactory)
        return;
    QWidget* ctrl = AFactory(this);
    ctrl->setParent(this);
    fListCtrl = ctrl;
    const int left = btSelect->x();
    ctrl->setGeometry(left, 46, width() - 2 * left, 100);
    QWidget::setTabOrder(ctrl, btSelect);
    ctrl->show();
    UpdateListHeight();
    TListControlEvents events{[this] { UpdateButtons(); }, [this] { DoSelect(); }, [this] { DoSelect(); }};
    if (auto* grid = qobject_cast<TDataGridControl*>(ctrl))
        grid->Events = events;
    else if (auto* tree = qobject_cast<TTreeViewControl*>(ctrl))
        tree->Events = events;
}

void TfmListSelector::UpdateListHeight()
{
    if (!fListCtrl)
        return;
    const int bottom = btSelect->isVisibleTo(this) ? btSelect->y() : btInsert->y();
    fListCtrl->resize(fListCtrl->width(), bottom - fListCtrl->y() - 30);
}

bool TfmListSelector::ShowModal(bool AReturnSelected)
{
    btSelect->setVisible(AReturnSelected);
    UpdateListHeight();
    return Execute();
}

void TfmListSelector::showEvent(QShowEvent* AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

bool TfmListSelector::CanEnterAsTab()
{
    QWidget* active = focusWidget();
    if (fListCtrl && (!active || fListCtrl->isAncestorOf(active)))
        return false;
    return TBaseForm::CanEnterAsTab();
}

void TfmListSelector::FormShow()
{
    if (IEditable* list = ListCtrl())
        lbCaption->setText(list->GetCaption().toUpper());
    UpdateButtons();
}

void TfmListSelector::UpdateButtons()
{
    IEditable* list = ListCtrl();
    btInsert->setEnabled(list && list->CanInsert());
    btModify->setEnabled(list && list->CanEdit());
    btDelete->setEnabled(list && list->CanDelete());
    btSelect->setEnabled(list && !list->GetKey().isEmptyOrNull());
}

void TfmListSelector::DoInsert()
{
    if (IEditable* list = ListCtrl(); list && list->Insert())
        UpdateButtons();
}

void TfmListSelector::DoDelete()
{
    if (IEditable* list = ListCtrl(); list && list->Delete())
        UpdateButtons();
}

void TfmListSelector::DoModify()
{
    if (IEditable* list = ListCtrl())
        list->Edit();
}

void TfmListSelector::DoPrint()
{
    if (IEditable* list = ListCtrl())
        list->Print();
}

void TfmListSelector::DoSelect()
{
    if (btSelect->isVisibleTo(this) && btSelect->isEnabled())
        done(mrOk);
    else if (btModify->isEnabled())
        DoModify();
}

void TfmListSelector::DoClose()
{
    done(mrCancel);
}

bool TfmListSelector::FormShortCut(int AKey, Qt::KeyboardModifiers AModifiers)
{
    const Qt::KeyboardModifiers mods = AModifiers & ~Qt::KeypadModifier;
    if ((AKey == Qt::Key_F2 || AKey == Qt::Key_Insert) && mods == Qt::NoModifier)
        DoInsert();
    else if (AKey == Qt::Key_Delete && (mods == Qt::NoModifier || mods == Qt::ControlModifier))
        DoDelete();
    else if (AKey == Qt::Key_F3 && mods == Qt::NoModifier)
        DoModify();
    else if (AKey == Qt::Key_F5 && mods == Qt::NoModifier) {
        if (IEditable* list = ListCtrl())
            list->Refresh();
    } else
        return false;
    return true;
}

bool TfmListSelector::ShowDAO(TDAO* ADAO, bool AReturnSelected)
{
    const bool tree = ADAO && ADAO->Info() && ADAO->Info()->HasFlag(QStringLiteral("TreeView"));
    TListControlFactory factory;
    if (tree)
        factory = [](QWidget* AOwner) -> QWidget* { return new TTreeViewControl(AOwner); };
    else
        factory = [](QWidget* AOwner) -> QWidget* { return new TDataGridControl(AOwner); };
    std::unique_ptr<TfmListSelector> form(TBaseForm::Create<TfmListSelector>(MainForm(), factory));
    form->ListCtrl()->SetDAO(ADAO);
    return form->ShowModal(AReturnSelected);
}

} // namespace lorvane::ui
