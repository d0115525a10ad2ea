#include "ui/controls/ux_db_grid_parts.h"

// Cell editing: the edit style per column, check cells, the in-place editor
// and its pick and lookup lists.

namespace lorvane::ui {

TCellStates TUxDBGrid::GetCellState()
{
    TCellStates state = 0;
    if (fOnGetCellState)
        fOnGetCellState(this, state);
    return state;
}

bool TUxDBGrid::IsChecked(TUxDBGridColumn* Column)
{
    if (fOnGetChecked) {
        bool checked = false;
        fOnGetChecked(this, Column, checked);
        return checked;
    }
    Field* f = Column ? Column->Field() : nullptr;
    if (!isBooleanField(f) || !fModel->LinkActive())
        return false;
    const int row = fDrawingRow >= 0 ? fDrawingRow : fModel->CurrentRow();
    const Variant v = fModel->ValueAt(row, f);
    return !v.isEmptyOrNull() && v.toBool();
}

void TUxDBGrid::SetChecked(TUxDBGridColumn* Column, bool Value)
{
    if (fOnSetChecked) {
        fOnSetChecked(this, Column, Value);
        return;
    }
    Field* f = Column ? Column->Field() : nullptr;
    DataSet* ds = GetDataSet();
    if (!isBooleanField(f) || !ds)
        return;
    ds->Edit();
    f->SetAsBoolean(Value);
    ds->Post();
}

void TUxDBGrid::SwitchChecked(TUxDBGridColumn* AColumn)
{
    if (state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!fModel->LinkActive() || !AColumn)
        return;
    guarded([&] { SetChecked(AColumn, !IsChecked(AColumn)); });
}

bool TUxDBGrid::EnterEdit()
{
    DataSource* src = GetDataSource();
    DataSet* ds = GetDataSet();
    if (!src || !ds || !fModel->LinkActive())
        return false;
    if (ds->State() != core::dsEdit && ds->State() != core::dsInsert)
        src->Edit();
    return ds->State() == core::dsEdit || ds->State() == core::dsInsert;
}

void TUxDBGrid::AcceptPickItem(TUxDBGridColumn* Column, const QString& Item)
{
    bool handled = false;
    if (fOnAcceptPickItem)
        fOnAcceptPickItem(this, Column->Field(), Item, handled);
    if (handled)
        return;
    if (EnterEdit())
        if (Field* f = Column->Field())
            f->SetText(Item);
}

TDBGridEditStyle TUxDBGrid::EditStyleFor(TUxDBGridColumn* AColumn)
{
    TDBGridEditStyle result;
    if (!AColumn)
        return result;
    Field* f = AColumn->Field();
    // The first row that applies decides.
    struct Rule {
        std::function<bool()> applies;
        TEditStyle style;
        bool lookupList;
    };
    const Rule rules[] = {
        {[&] { return AColumn->LookupActive() && AColumn->LookupStyle() == lsPickList; }, esPickList, true},
        {[&] { return AColumn->LookupActive() && AColumn->LookupStyle() == lsSugest; }, esSimple, true},
        {[&] { return f == nullptr; }, esSimple, false},
        {[&] { return AColumn->ButtonStyle() == cbsEllipsis || isBlobField(f); }, esEllipsis, false},
        {[&] {
             return !AColumn->ReadOnly() && (qobject_cast<core::TCustomEnumField*>(f) || AColumn->HasPickList());
         },
         esPickList, false},
    };
    for (const Rule& rule : rules)
        if (rule.applies()) {
            result.Style = rule.style;
            result.UseLookupList = rule.lookupList;
            return result;
        }
    return result;
}

bool TUxDBGrid::CanEditShow()
{
    const QModelIndex index = currentIndex();
    TUxDBGridColumn* column = Columns(index.column());
    DataSet* ds = GetDataSet();
    if (!column || !ds || !fModel->LinkActive() || !(fOptions & dgEditing) || fReadOnly)
        return false;
    if (column->Checkable() || column->ReadOnly() || column->DataKind() != dkNone)
        return false;
    Field* f = column->Field();
    if (f && f->ReadOnly())
        return false;
    if (GetCellState() & csReadOnly)
        return false;
    if (!ds->CanModify())
        return false;
    // The DAO's rules on who may change or add records hold in the grid too.
    if (TDAO* dao = DAO()) {
        const bool inserting = ds->State() == core::dsInsert || ds->IsEmpty();
        if (inserting ? !dao->CanInsert() : !dao->CanEdit())
            return false;
    }
    return true;
}

bool TUxDBGrid::edit(const QModelIndex& AIndex, EditTrigger ATrigger, QEvent* AEvent)
{
    if (ATrigger == QAbstractItemView::NoEditTriggers || !AIndex.isValid())
        return QTableView::edit(AIndex, ATrigger, AEvent);
    if (state() == QAbstractItemView::EditingState)
        return QTableView::edit(AIndex, ATrigger, AEvent);
    if (AIndex != currentIndex())
        return false;
    bool allowed = false;
    guarded([&] { allowed = CanEditShow(); });
    if (!allowed)
        return false;
    TUxDBGridColumn* column = Columns(AIndex.column());
    // Typing never overwrites a blob's text in one line; its editor only
    // offers the button to the memo editor.
    if (column && isBlobField(column->Field()) && ATrigger == QAbstractItemView::AnyKeyPressed)
        return false;
    return QTableView::edit(AIndex, ATrigger, AEvent);
}

void TUxDBGrid::closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint)
{
    if (auto* editor = qobject_cast<TUxDBGridInplaceEdit*>(AEditor))
        if (editor->ListVisible())
            editor->CloseUp(false);
    QTableView::closeEditor(AEditor, AHint);
    // Esc drops the typed text; a record that nothing changed yet leaves
    // edit state with it (a new empty row goes away).
    DataSet* ds = GetDataSet();
    if (AHint == QAbstractItemDelegate::RevertModelCache && ds && fModel->LinkActive() && !ds->Modified()
        && (ds->State() == core::dsEdit || ds->State() == core::dsInsert))
        guarded([ds] { ds->Cancel(); });
}

void TUxDBGrid::UpdateData()
{
    // The dataset asks for pending texts before it posts.
    auto* editor = fEditor.data();
    if (!editor || fSuggesting || !editor->isModified() || !editor->Column())
        return;
    if (indexWidget(currentIndex()) != editor)
        return;
    if (Field* f = editor->Column()->Field()) {
        f->SetText(editor->text());
        editor->setModified(false);
    }
}

void TUxDBGrid::ShowPopupEditor(TUxDBGridColumn* AColumn, int X, int Y)
{
    if (!AColumn || !isBlobField(AColumn->Field()))
        return;
    const QModelIndex index = currentIndex();
    const QRect cell = visualRect(index);
    const QPoint corner = viewport()->mapToGlobal(cell.bottomLeft());
    if (X == INT_MIN)
        X = corner.x();
    if (Y == INT_MIN)
        Y = corner.y();
    bool canEdit = false;
    guarded([&] {
        if (!fReadOnly && !AColumn->ReadOnly() && CanEditShowForMemo())
            canEdit = EnterEdit();
        TfmMemoEditor::Popup(AColumn->Field(), X, Y, canEdit);
    });
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    keyPressEvent(&tab);
}

bool TUxDBGrid::CanEditShowForMemo()
{
    DataSet* ds = GetDataSet();
    if (!ds || !ds->CanModify() || (GetCellState() & csReadOnly))
        return false;
    if (TDAO* dao = DAO())
        return ds->State() == core::dsInsert ? dao->CanInsert() : dao->CanEdit();
    return true;
}

TUxDBGridInplaceEdit::TUxDBGridInplaceEdit(TUxDBGrid* AGrid, TUxDBGridColumn* AColumn, QWidget* AParent)
    : QLineEdit(AParent), fGrid(AGrid), fColumn(AColumn)
{
    setFrame(false);
    setAutoFillBackground(true);
    const TDBGridEditStyle style = AGrid->EditStyleFor(AColumn);
    fEditStyle = style.Style;
    fUseLookupList = style.UseLookupList;
    if (AColumn) {
        setReadOnly(AColumn->ReadOnly() || isBlobField(AColumn->Field()));
        setAlignment(AColumn->Alignment() == taRightJustify ? Qt::AlignRight
                     : AColumn->Alignment() == taCenter     ? Qt::AlignHCenter
                                                            : Qt::AlignLeft);
        if (Field* f = AColumn->Field())
            if (f->Size() > 0 && core::IsStringField(f))
                setMaxLength(f->Size());
    }
    if (fEditStyle != esSimple) {
        fButton = new QToolButton(this);
        fButton->setCursor(Qt::ArrowCursor);
        fButton->setFocusPolicy(Qt::NoFocus);
        fButton->setText(fEditStyle == esEllipsis ? QStringLiteral("…") : QStringLiteral("▾"));
        connect(fButton, &QToolButton::clicked, this, [this] {
            if (fEditStyle == esEllipsis) {
                guarded([this] {
                    if (fGrid->fOnEditButtonClick)
                        fGrid->fOnEditButtonClick(fGrid);
                    else
                        fGrid->ShowPopupEditor(fColumn);
                });
            } else if (ListVisible()) {
                CloseUp(false);
            } else {
                DropDown();
            }
        });
        setTextMargins(0, 0, 18, 0);
    }
    connect(this, &QLineEdit::textEdited, this, [this](const QString& AText) {
        // The first change of the text puts the record in edit state, so the
        // form sees it being edited and a Post from anywhere takes the text.
        bool editing = false;
        guarded([&] { editing = fGrid->EnterEdit(); });
        if (!editing) {
            refreshFromField();
            return;
        }
        const TEditCharCase charCase = fGrid->EditCharCase();
        if (charCase == ecNormal)
            return;
        const QString cased = ApplyCharCase(AText, charCase);
        if (cased != AText) {
            const int pos = cursorPosition();
            setText(cased);
            setCursorPosition(pos);
            setModified(true);
        }
    });
}

TUxDBGridInplaceEdit::~TUxDBGridInplaceEdit()
{
    delete fPickList;
    delete fLookupList;
    delete fLookupModel;
    delete fLookupSource;
}

bool TUxDBGridInplaceEdit::ListVisible() const
{
    return (fPickList && fPickList->isVisible()) || (fLookupList && fLookupList->isVisible());
}

QWidget* TUxDBGridInplaceEdit::List() const
{
    if (fUseLookupList)
        return fLookupList;
    return fPickList;
}

QStringList TUxDBGridInplaceEdit::ListItems() const
{
    QStringList items;
    if (fUseLookupList && fLookupModel) {
        for (int r = 0; r < fLookupModel->rowCount(); ++r)
            items << fLookupModel->index(r, 0).data().toString();
    } else if (fPickList) {
        for (int r = 0; r < fPickList->count(); ++r)
            items << fPickList->item(r)->text();
    }
    return items;
}

int TUxDBGridInplaceEdit::ListCurrentRow() const
{
    if (fUseLookupList && fLookupModel)
        return fLookupModel->CurrentRow();
    return fPickList ? fPickList->currentRow() : -1;
}

void TUxDBGridInplaceEdit::SetListCurrentRow(int ARow)
{
    if (fUseLookupList && fLookupList && fLookupModel)
        fLookupList->setCurrentIndex(fLookupModel->index(ARow, 0));
    else if (fPickList)
        fPickList->setCurrentRow(ARow);
}

void TUxDBGridInplaceEdit::DropDown()
{
    if (ListVisible() || !fColumn)
        return;
    guarded([this] {
        if (fUseLookupList) {
            TDAO* dao = fColumn->LookupDAO();
            if (!dao)
                return;
            if (!fLookupList) {
                fLookupList = new QListView(nullptr);
                fLookupList->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
                fLookupList->setAttribute(Qt::WA_ShowWithoutActivating);
                fLookupList->setFocusPolicy(Qt::NoFocus);
                fLookupList->setFrameShape(QFrame::Box); // a floating list needs its own edge
                fLookupList->setEditTriggers(QAbstractItemView::NoEditTriggers);
                fLookupList->viewport()->installEventFilter(this);
                fLookupModel = new DataSetTableModel(nullptr);
                fLookupSource = new DataSource(nullptr);
                fLookupList->setModel(fLookupModel);
                connect(fLookupList->selectionModel(), &QItemSelectionModel::currentChanged, fLookupList,
                        [this](const QModelIndex& AIndex) {
                            if (AIndex.isValid())
                                guarded([&] { fLookupModel->SetCurrentRow(AIndex.row()); });
                        });
                connect(fLookupModel, &DataSetTableModel::currentRowChanged, fLookupList, [this](int ARow) {
                    if (ARow >= 0 && fLookupList->currentIndex().row() != ARow)
                        fLookupList->setCurrentIndex(fLookupModel->index(ARow, 0));
                });
            }
            fGrid->PrepareLookup(fColumn, dao);
            if (!dao->Active())
                dao->Open();
            fLookupSource->SetDataSet(dao->GetDataSet());
            fLookupModel->SetColumns({fColumn->LookupSrchField()});
            fLookupModel->SetDataSource(fLookupSource);
            fListMinWidth = fColumn->LookupWidth();
            fLookupList->setFont(fGrid->font());
            const int current = fLookupModel->CurrentRow();
            if (current >= 0)
                fLookupList->setCurrentIndex(fLookupModel->index(current, 0));
        } else {
            if (!fPickList) {
                fPickList = new QListWidget(nullptr);
                fPickList->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
                fPickList->setAttribute(Qt::WA_ShowWithoutActivating);
                fPickList->setFocusPolicy(Qt::NoFocus);
                fPickList->setFrameShape(QFrame::Box);
                fPickList->viewport()->installEventFilter(this);
            }
            fPickList->clear();
            QStringList items;
            Field* f = fColumn->Field();
            if (auto* e = qobject_cast<core::TCustomEnumField*>(f); e && e->EnumNameList())
                for (int i = 0; i < e->EnumNameList()->Count(); ++i)
                    items << e->EnumNameList()->Strings(i);
            else
                items = fColumn->PickList();
            fPickList->addItems(items);
            fPickList->setFont(fGrid->font());
            const int at = items.indexOf(text());
            fPickList->setCurrentRow(at);
        }
        placeList();
        if (QWidget* list = List())
            list->show();
    });
}

void TUxDBGridInplaceEdit::placeList()
{
    QWidget* list = List();
    if (!list || !fColumn)
        return;
    const int rowHeight = QFontMetrics(fGrid->font()).height() + 4;
    int rows = fColumn->DropDownRows();
    int count = fUseLookupList ? (fLookupModel ? fLookupModel->rowCount() : 0) : (fPickList ? fPickList->count() : 0);
    rows = std::max(1, std::min(rows, count));
    const int width = std::max(this->width(), fListMinWidth);
    const int height = rows * rowHeight + 4;
    QPoint origin = mapToGlobal(QPoint(0, this->height()));
    list->setGeometry(origin.x(), origin.y(), width, height);
}

void TUxDBGridInplaceEdit::CloseUp(bool AAccept)
{
    if (!ListVisible())
        return;
    QString value;
    const bool lookup = fUseLookupList && fLookupList && fLookupList->isVisible();
    guarded([&] {
        if (lookup) {
            DataSet* ds = fLookupSource ? fLookupSource->GetDataSet() : nullptr;
            if (ds && ds->Active() && !ds->IsEmpty())
                if (Field* key = ds->FindField(fColumn->LookupKeyField()))
                    value = key->AsString();
        } else if (fPickList && fPickList->currentItem()) {
            value = fPickList->currentItem()->text();
        }
    });
    if (lookup) {
        fLookupList->hide();
        fLookupModel->SetDataSource(nullptr);
        fLookupSource->SetDataSet(nullptr);
    } else if (fPickList) {
        fPickList->hide();
    }
    update();
    if (!AAccept || isReadOnly() || !fColumn || !fGrid->CanEditShow())
        return;
    guarded([&] {
        if (lookup && fColumn->LookupStyle() == lsSugest) {
            fGrid->fSuggesting = true;
            try {
                fGrid->AcceptLookupSugest(fColumn);
            } catch (...) {
                fGrid->fSuggesting = false;
                throw;
            }
            fGrid->fSuggesting = false;
            refreshFromField();
        } else if (lookup) {
            fGrid->AcceptLookupItem(fColumn, value);
            refreshFromField();
        } else if (!value.isEmpty()) {
            setText(value);
            fGrid->AcceptPickItem(fColumn, value);
            refreshFromField();
        }
    });
}

void TUxDBGridInplaceEdit::refreshFromField()
{
    if (!fColumn)
        return;
    if (Field* f = fColumn->Field())
        setText(f->Text());
    setModified(false);
}

void TUxDBGridInplaceEdit::keyPressEvent(QKeyEvent* AEvent)
{
    const int key = AEvent->key();
    if (ListVisible()) {
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            const int step = (key == Qt::Key_PageUp || key == Qt::Key_PageDown) ? std::max(1, fColumn->DropDownRows() - 1) : 1;
            const int dir = (key == Qt::Key_Up || key == Qt::Key_PageUp) ? -1 : 1;
            const int count = ListItems().size();
            if (count > 0)
                SetListCurrentRow(std::clamp(ListCurrentRow() + dir * step, 0, count - 1));
            AEvent->accept();
            return;
        }
    } else if (fEditStyle == esPickList && ((key == Qt::Key_Down && (AEvent->modifiers() & Qt::AltModifier))
                                            || key == Qt::Key_F4)) {
        DropDown();
        AEvent->accept();
        return;
    }
    QLineEdit::keyPressEvent(AEvent);
}

void TUxDBGridInplaceEdit::keyReleaseEvent(QKeyEvent* AEvent)
{
    const int key = AEvent->key();
    const QString typed = AEvent->text();
    // Any printable character starts a search, accented letters included.
    const bool printable = typed.size() == 1 && typed[0].isPrint() && !typed[0].isSpace();
    const bool trigger = key == Qt::Key_Backspace || key == Qt::Key_Space || key == Qt::Key_Delete || printable;
    if (trigger && fUseLookupList && !isReadOnly() && fColumn && fColumn->LookupActive()
        && fColumn->LookupStyle() == lsSugest && fGrid->CanEditShow()) {
        bool found = false;
        guarded([&] { found = fColumn->LookupText(text()); });
        if (found) {
            if (ListVisible())
                placeList();
            else
                DropDown();
        } else {
            CloseUp(false);
        }
        AEvent->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(AEvent);
}

void TUxDBGridInplaceEdit::focusInEvent(QFocusEvent* AEvent)
{
    QLineEdit::focusInEvent(AEvent);
}

void TUxDBGridInplaceEdit::focusOutEvent(QFocusEvent* AEvent)
{
    if (ListVisible())
        CloseUp(false);
    QLineEdit::focusOutEvent(AEvent);
}

void TUxDBGridInplaceEdit::resizeEvent(QResizeEvent* AEvent)
{
    QLineEdit::resizeEvent(AEvent);
    placeButton();
}

void TUxDBGridInplaceEdit::placeButton()
{
    if (fButton)
        fButton->setGeometry(width() - 17, 0, 17, height());
}

bool TUxDBGridInplaceEdit::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    const bool onList = (fPickList && AWatched == fPickList->viewport())
                        || (fLookupList && AWatched == fLookupList->viewport());
    if (onList && AEvent->type() == QEvent::MouseButtonRelease) {
        // Releasing the mouse on an item picks it.
        QMetaObject::invokeMethod(this, [this] { CloseUp(true); }, Qt::QueuedConnection);
    }
    return QLineEdit::eventFilter(AWatched, AEvent);
}

} // namespace lorvane::ui
