#include "ui/controls/ux_grid.h"

#include "ui/controls/visual_designer.h"
#include "ui/controls/ux_edit_mask.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace lorvane::ui {

// ---------------------------------------------------------------------------
// The empty model under the view: it only gives the view its shape.

class TUxGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetShape(int ARows, int ACols)
    {
        if (ARows == fRows && ACols == fCols)
            return;
        beginResetModel();
        fRows = ARows;
        fCols = ACols;
        endResetModel();
    }
    int rowCount(const QModelIndex& AParent = {}) const override { return AParent.isValid() ? 0 : fRows; }
    int columnCount(const QModelIndex& AParent = {}) const override { return AParent.isValid() ? 0 : fCols; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    QVariant headerData(int, Qt::Orientation, int) const override { return {}; }
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }

private:
    int fRows = 0;
    int fCols = 0;
};

// Titles (the horizontal header) and indicators (the vertical one): the grid
// paints their cells and hears their clicks.
class TUxGridHeader : public QHeaderView {
public:
    TUxGridHeader(Qt::Orientation AOrientation, TUxCustomGrid* AGrid)
        : QHeaderView(AOrientation, AGrid), fGrid(AGrid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        connect(this, &QHeaderView::sectionResized, this, [this] { fResized = true; });
    }

protected:
    void paintSection(QPainter* APainter, const QRect& ARect, int ALogical) const override
    {
        if (orientation() == Qt::Horizontal)
            fGrid->paintFixedCell(APainter, ARect, ALogical + fGrid->FixedCols(), 0);
        else
            fGrid->paintFixedCell(APainter, ARect, 0, ALogical + fGrid->FixedRows());
    }
    void mousePressEvent(QMouseEvent* AEvent) override
    {
        fResized = false;
        fPressed = logicalIndexAt(AEvent->position().toPoint());
        QHeaderView::mousePressEvent(AEvent);
    }
    void mouseReleaseEvent(QMouseEvent* AEvent) override
    {
        QHeaderView::mouseReleaseEvent(AEvent);
        const int section = logicalIndexAt(AEvent->position().toPoint());
        if (AEvent->button() != Qt::LeftButton || fResized || section < 0 || section != fPressed)
            return;
        if (orientation() == Qt::Horizontal)
            fGrid->FixedCellClick(section + fGrid->FixedCols(), 0);
        else
            fGrid->FixedCellClick(0, section + fGrid->FixedRows());
    }

private:
    TUxCustomGrid* fGrid;
    int fPressed = -1;
    bool fResized = false;
};

// Data cells are painted by the grid.
class TUxGridDelegate : public QStyledItemDelegate {
public:
    explicit TUxGridDelegate(TUxCustomGrid* AGrid) : QStyledItemDelegate(AGrid), fGrid(AGrid) {}
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        fGrid->paintDataCell(APainter, AOption.rect, AIndex.column() + fGrid->FixedCols(),
                             AIndex.row() + fGrid->FixedRows());
    }
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }

private:
    TUxCustomGrid* fGrid;
};

// ---------------------------------------------------------------------------
// TUxInplaceEdit

TUxInplaceEdit::TUxInplaceEdit(TUxCustomGrid* AGrid)
    : QLineEdit(AGrid->viewport()), fGrid(AGrid)
{
    setFrame(false);
    hide();
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& AText) { fGrid->SetEditText(fGrid->Col(), fGrid->Row(), AText); });
}

TUxInplaceEdit::~TUxInplaceEdit() = default;

void TUxInplaceEdit::SetEditStyle(TEditStyle AValue)
{
    fEditStyle = AValue;
    if (AValue == esSimple) {
        if (fButton)
            fButton->hide();
        setTextMargins(0, 0, 0, 0);
        return;
    }
    if (!fButton) {
        fButton = new QToolButton(this);
        fButton->setFocusPolicy(Qt::NoFocus);
        fButton->setCursor(Qt::ArrowCursor);
        connect(fButton, &QToolButton::clicked, this, &TUxInplaceEdit::buttonClicked);
    }
    if (AValue == esEllipsis) {
        fButton->setArrowType(Qt::NoArrow);
        fButton->setText(QStringLiteral("..."));
    } else {
        fButton->setText(QString());
        fButton->setArrowType(Qt::DownArrow);
    }
    fButton->show();
    placeButton();
}

void TUxInplaceEdit::SetCharCase(TEditCharCase AValue)
{
    fCharCase = AValue;
    const QString cased = ApplyCharCase(text(), AValue);
    if (cased != text())
        setText(cased);
}

bool TUxInplaceEdit::ListVisible() const
{
    return fPickList && fPickList->isVisible();
}

void TUxInplaceEdit::DropDown()
{
    if (ListVisible())
        return;
    if (!PickListLoaded())
        fGrid->GetPickListItems(fGrid->Col(), fGrid->Row(), fPickItems);
    if (!fPickList) {
        fPickList = new QListWidget(this);
        fPickList->setWindowFlags(Qt::Popup);
        connect(fPickList, &QListWidget::itemClicked, this, [this] { CloseUp(true); });
    }
    fPickList->clear();
    fPickList->addItems(fPickItems);
    const QList<QListWidgetItem*> same = fPickList->findItems(text(), Qt::MatchFixedString);
    if (!same.isEmpty())
        fPickList->setCurrentItem(same.first());
    const int rows = std::clamp(int(fPickItems.size()), 1, 7);
    const int height = rows * fPickList->sizeHintForRow(0) + 2 * fPickList->frameWidth();
    fPickList->setGeometry(QRect(mapToGlobal(QPoint(0, this->height())), QSize(std::max(width(), 80), height)));
    fPickList->show();
    fPickList->setFocus();
}

void TUxInplaceEdit::CloseUp(bool AAccept)
{
    if (!ListVisible())
        return;
    QListWidgetItem* item = fPickList->currentItem();
    fPickList->hide();
    setFocus();
    if (AAccept && item && item->text() != text()) {
        setText(item->text());
        setModified(true);
        fGrid->SetEditText(fGrid->Col(), fGrid->Row(), item->text());
    }
    selectAll();
}

void TUxInplaceEdit::UpdateContents()
{
    const int col = fGrid->Col();
    const int row = fGrid->Row();
    const int limit = fGrid->GetEditLimit();
    setMaxLength(limit > 0 ? limit : 32767);
    const TQtInputMask mask = EditMaskToInputMask(fGrid->GetEditMask(col, row));
    setInputMask(mask.Mask);
    setText(fGrid->GetEditText(col, row));
    SetCharCase(fGrid->GetEditCharCase());
    SetEditStyle(fGrid->GetEditStyle(col, row));
    ResetPickList();
    setModified(false);
    selectAll();
}

void TUxInplaceEdit::EditButtonClick()
{
}

void TUxInplaceEdit::buttonClicked()
{
    if (fEditStyle == esPickList) {
        if (ListVisible())
            CloseUp(false);
        else
            DropDown();
    } else if (fEditStyle == esEllipsis) {
        EditButtonClick();
    }
}

void TUxInplaceEdit::placeButton()
{
    if (!fButton || !fButton->isVisibleTo(this))
        return;
    const int w = std::min(18, width() / 2);
    fButton->setGeometry(width() - w, 0, w, height());
    setTextMargins(0, 0, w, 0);
}

void TUxInplaceEdit::resizeEvent(QResizeEvent* AEvent)
{
    QLineEdit::resizeEvent(AEvent);
    placeButton();
}

bool TUxInplaceEdit::event(QEvent* AEvent)
{
    // With tabs on, Tab belongs to the grid, not to the focus chain.
    if (AEvent->type() == QEvent::KeyPress && (fGrid->Options() & goTabs)) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            fGrid->KeyDown(key);
            return true;
        }
    }
    return QLineEdit::event(AEvent);
}

void TUxInplaceEdit::keyPressEvent(QKeyEvent* AEvent)
{
    const bool forward = fGrid->Options() & goAlwaysShowEditor;
    const bool noMods = !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ListVisible()) {
            CloseUp(true);
            return;
        }
        fGrid->KeyDown(AEvent);
        return;
    case Qt::Key_Escape:
        if (ListVisible()) {
            CloseUp(false);
            return;
        }
        fGrid->KeyDown(AEvent);
        return;
    case Qt::Key_Down:
        if (AEvent->modifiers() & Qt::AltModifier) {
            if (fEditStyle == esPickList)
                DropDown();
            return;
        }
        [[fallthrough]];
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        fGrid->KeyDown(AEvent);
        return;
    case Qt::Key_Left:
        if (forward && noMods && cursorPosition() == 0 && !hasSelectedText()) {
            fGrid->KeyDown(AEvent);
            return;
        }
        break;
    case Qt::Key_Right:
        if (forward && noMods && cursorPosition() == text().size() && !hasSelectedText()) {
            fGrid->KeyDown(AEvent);
            return;
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (forward && noMods && (text().isEmpty() || selectedText() == text())) {
            fGrid->KeyDown(AEvent);
            return;
        }
        break;
    default:
        break;
    }
    const QString typed = AEvent->text();
    if (typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() <= 255 && noMods) {
        if (!fGrid->EditorKeyAllowed(typed[0]))
            return;
        const QString cased = ApplyCharCase(typed, fCharCase);
        if (cased != typed) {
            QKeyEvent replaced(AEvent->type(), AEvent->key(), AEvent->modifiers(), cased);
            QLineEdit::keyPressEvent(&replaced);
            return;
        }
    }
    QLineEdit::keyPressEvent(AEvent);
}

// ---------------------------------------------------------------------------
// TUxCustomGrid

TUxCustomGrid::TUxCustomGrid(QWidget* AOwner)
    : QTableView(AOwner)
    , fModel(new TUxGridModel(this))
    , fTitles(new TUxGridHeader(Qt::Horizontal, this))
    , fIndicators(new TUxGridHeader(Qt::Vertical, this))
{
    setHorizontalHeader(fTitles);
    setVerticalHeader(fIndicators);
    setModel(fModel);
    setItemDelegate(new TUxGridDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A flat lowered border instead of the platform's own frame.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    fColor = palette().color(QPalette::Base);
    fFixedColor = palette().color(QPalette::Button);
    fFixedFont = font();
    fIndicators->setSectionResizeMode(QHeaderView::Fixed);
    fTitles->setMinimumSectionSize(1);
    fIndicators->setMinimumSectionSize(1);
    connect(fTitles, &QHeaderView::sectionResized, this, [this](int ALogical, int, int ANew) {
        const int col = ALogical + fFixedCols;
        if (col >= 0 && col < fColWidths.size())
            fColWidths[col] = ANew;
        placeEditor();
    });
    // A row dragged elsewhere is the descendant's to move; the header itself
    // goes back to its order.
    connect(fIndicators, &QHeaderView::sectionMoved, this, [this](int, int AOldVisual, int ANewVisual) {
        {
            const QSignalBlocker block(fIndicators);
            fIndicators->moveSection(ANewVisual, AOldVisual);
        }
        RowMoved(AOldVisual + fFixedRows, ANewVisual + fFixedRows);
    });
    connect(qApp, &QApplication::focusChanged, this, &TUxCustomGrid::focusChanged);
    ResetLayout();
}

TUxCustomGrid::~TUxCustomGrid()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TUxCustomGrid::SetColCount(int AValue)
{
    AValue = std::max(AValue, 1);
    if (AValue == fColCount)
        return;
    fColCount = AValue;
    if (fFixedCols >= fColCount)
        fFixedCols = fColCount - 1;
    ResetLayout();
}

void TUxCustomGrid::SetRowCount(int AValue)
{
    AValue = std::max(AValue, 1);
    if (AValue == fRowCount)
        return;
    fRowCount = AValue;
    if (fFixedRows >= fRowCount)
        fFixedRows = fRowCount - 1;
    ResetLayout();
}

void TUxCustomGrid::SetFixedCols(int AValue)
{
    AValue = std::clamp(AValue, 0, 1);
    if (AValue >= fColCount)
        fColCount = AValue + 1;
    fFixedCols = AValue;
    ResetLayout();
}

void TUxCustomGrid::SetFixedRows(int AValue)
{
    AValue = std::clamp(AValue, 0, 1);
    if (AValue >= fRowCount)
        fRowCount = AValue + 1;
    fFixedRows = AValue;
    ResetLayout();
}

int TUxCustomGrid::ColWidths(int ACol) const
{
    return ACol >= 0 && ACol < fColWidths.size() ? fColWidths[ACol] : fDefaultColWidth;
}

void TUxCustomGrid::SetColWidths(int ACol, int AValue)
{
    if (ACol < 0 || ACol >= fColCount)
        return;
    while (fColWidths.size() < fColCount)
        fColWidths.append(fDefaultColWidth);
    fColWidths[ACol] = AValue;
    applyGeometry();
}

void TUxCustomGrid::SetDefaultColWidth(int AValue)
{
    fDefaultColWidth = AValue;
    for (int& w : fColWidths)
        w = AValue;
    applyGeometry();
}

void TUxCustomGrid::SetDefaultRowHeight(int AValue)
{
    fDefaultRowHeight = std::max(AValue, 1);
    applyGeometry();
}

bool TUxCustomGrid::TabStops(int ACol) const
{
    return ACol >= 0 && ACol < fTabStops.size() ? fTabStops[ACol] : true;
}

void TUxCustomGrid::SetTabStops(int ACol, bool AValue)
{
    if (ACol < 0 || ACol >= fColCount)
        return;
    while (fTabStops.size() < fColCount)
        fTabStops.append(true);
    fTabStops[ACol] = AValue;
}

void TUxCustomGrid::SetOptions(TGridOptions AValue)
{
    fOptions = AValue;
    setShowGrid(AValue & (goVertLine | goHorzLine));
    setTabKeyNavigation(AValue & goTabs);
    fIndicators->setSectionsMovable(AValue & goRowMoving);
    if (!(AValue & goEditing))
        HideEditor();
    viewport()->update();
}

void TUxCustomGrid::SetColor(const QColor& AValue)
{
    fColor = AValue;
    viewport()->update();
}

void TUxCustomGrid::SetFixedColor(const QColor& AValue)
{
    fFixedColor = AValue;
    InvalidateTitles();
    InvalidateIndicators();
}

void TUxCustomGrid::applyGeometry()
{
    while (fColWidths.size() < fColCount)
        fColWidths.append(fDefaultColWidth);
    while (fColWidths.size() > fColCount)
        fColWidths.removeLast();
    while (fTabStops.size() < fColCount)
        fTabStops.append(true);
    while (fTabStops.size() > fColCount)
        fTabStops.removeLast();
    const QSignalBlocker block(fTitles);
    for (int c = fFixedCols; c < fColCount; ++c)
        fTitles->resizeSection(c - fFixedCols, fColWidths[c]);
    fIndicators->setDefaultSectionSize(fDefaultRowHeight);
    if (fFixedRows > 0) {
        fTitles->setFixedHeight(fDefaultRowHeight);
        fTitles->show();
    } else {
        fTitles->hide();
    }
    if (fFixedCols > 0) {
        int w = 0;
        for (int c = 0; c < fFixedCols; ++c)
            w += fColWidths[c];
        fIndicators->setFixedWidth(w);
        fIndicators->show();
    } else {
        fIndicators->hide();
    }
    updateGeometries();
    placeEditor();
    viewport()->update();
}

void TUxCustomGrid::ResetLayout()
{
    {
        const QSignalBlocker block(this);
        fSyncing = true;
        fModel->SetShape(std::max(0, fRowCount - fFixedRows), std::max(0, fColCount - fFixedCols));
        fSyncing = false;
    }
    fCol = std::clamp(fCol, fFixedCols, std::max(fFixedCols, fColCount - 1));
    fRow = std::clamp(fRow, fFixedRows, std::max(fFixedRows, fRowCount - 1));
    applyGeometry();
    fSyncing = true;
    setCurrentIndex(fModel->index(fRow - fFixedRows, fCol - fFixedCols));
    fSyncing = false;
    if (EditorMode())
        UpdateEditor();
}

QRect TUxCustomGrid::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= fColCount || ARow < 0 || ARow >= fRowCount)
        return {};
    if (ACol >= fFixedCols && ARow >= fFixedRows)
        return visualRect(fModel->index(ARow - fFixedRows, ACol - fFixedCols));
    if (ARow < fFixedRows && ACol >= fFixedCols) {
        const int l = ACol - fFixedCols;
        return QRect(fTitles->sectionViewportPosition(l), 0, fTitles->sectionSize(l), fTitles->height());
    }
    if (ACol < fFixedCols && ARow >= fFixedRows) {
        const int l = ARow - fFixedRows;
        return QRect(0, fIndicators->sectionViewportPosition(l), fIndicators->width(), fIndicators->sectionSize(l));
    }
    return {};
}

bool TUxCustomGrid::MouseToCell(const QPoint& APos, int& ACol, int& ARow) const
{
    const QModelIndex index = indexAt(APos);
    if (!index.isValid())
        return false;
    ACol = index.column() + fFixedCols;
    ARow = index.row() + fFixedRows;
    return true;
}

void TUxCustomGrid::InvalidateCell(int ACol, int ARow)
{
    const QRect r = CellRect(ACol, ARow);
    if (ACol >= fFixedCols && ARow >= fFixedRows)
        viewport()->update(r);
    else if (ARow < fFixedRows)
        fTitles->viewport()->update();
    else
        fIndicators->viewport()->update();
}

void TUxCustomGrid::InvalidateRow(int ARow)
{
    if (ARow < fFixedRows) {
        fTitles->viewport()->update();
        return;
    }
    const QRect first = CellRect(fFixedCols, ARow);
    viewport()->update(QRect(0, first.top(), viewport()->width(), first.height()));
    fIndicators->viewport()->update();
}

void TUxCustomGrid::InvalidateGrid()
{
    viewport()->update();
    fTitles->viewport()->update();
    fIndicators->viewport()->update();
}

void TUxCustomGrid::SetCustomDrawing(bool AValue)
{
    fCustomDrawing = AValue;
    InvalidateGrid();
}

bool TUxCustomGrid::EditorMode() const
{
    return fInplaceEdit && !fInplaceEdit->isHidden();
}

void TUxCustomGrid::SetEditorMode(bool AValue)
{
    if (AValue)
        ShowEditor();
    else
        HideEditor();
}

void TUxCustomGrid::SetFixedFont(const QFont& AValue)
{
    fFixedFont = AValue;
    InvalidateTitles();
    InvalidateIndicators();
}

void TUxCustomGrid::DrawFixedBorder(int ACol, int ARow, bool APressed, const QRect& ARect)
{
    Q_UNUSED(ARow);
    if (!fCanvas)
        return;
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor topLeft = APressed ? shadow : light;
    const QColor bottomRight = APressed ? light : shadow;
    const QRect r = ARect;
    fCanvas->save();
    fCanvas->setBrush(Qt::NoBrush);
    fCanvas->setPen(topLeft);
    fCanvas->drawLine(r.topLeft(), r.topRight());
    if (ACol <= fFixedCols)
        fCanvas->drawLine(r.topLeft(), r.bottomLeft());
    fCanvas->setPen(bottomRight);
    fCanvas->drawLine(r.bottomLeft(), r.bottomRight());
    if (fColCount == ACol + 1)
        fCanvas->drawLine(r.topRight(), r.bottomRight());
    // Short separators between neighbouring title cells.
    const QRect s = r.adjusted(0, 2, 0, -2);
    if (ACol > 0) {
        fCanvas->setPen(topLeft);
        fCanvas->drawLine(s.topLeft(), s.bottomLeft());
    }
    if (ACol < fColCount - 1) {
        fCanvas->setPen(bottomRight);
        fCanvas->drawLine(s.topRight(), s.bottomRight());
    }
    fCanvas->restore();
}

void TUxCustomGrid::InvalidateTitles()
{
    if (fFixedRows > 0) {
        ++fFixedRepaints;
        fTitles->viewport()->update();
    }
}

void TUxCustomGrid::InvalidateIndicators()
{
    if (fFixedCols > 0) {
        ++fFixedRepaints;
        fIndicators->viewport()->update();
    }
}

bool TUxCustomGrid::ownsWidget(QWidget* AWidget) const
{
    for (QWidget* w = AWidget; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

bool TUxCustomGrid::Focused() const
{
    return ownsWidget(QApplication::focusWidget());
}

void TUxCustomGrid::LeaveGrid()
{
    if (!Focused())
        return;
    // The next control of the form in tab order, skipping the grid's own.
    QWidget* w = nextInFocusChain();
    while (w && w != this && (ownsWidget(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() ||
                              !w->isEnabled()))
        w = w->nextInFocusChain();
    if (w && w != this)
        w->setFocus(Qt::TabFocusReason);
}

void TUxCustomGrid::focusChanged(QWidget* AOld, QWidget* ANow)
{
    const bool wasIn = AOld && ownsWidget(AOld);
    const bool isIn = ANow && ownsWidget(ANow);
    // Only moves inside the grid's window count: another window showing (a
    // message box) or the window losing activation is no exit.
    if (!wasIn && isIn && AOld && AOld->window() == window())
        DoEnter();
    else if (wasIn && !isIn && ANow && ANow->window() == window())
        DoExit();
    if (wasIn != isIn)
        viewport()->update();
}

void TUxCustomGrid::DoEnter()
{
    for (int c = fFixedCols; c < fColCount; ++c)
        if (TabStopCell(c, fRow)) {
            FocusCell(c, fRow);
            return;
        }
}

void TUxCustomGrid::DoExit()
{
}

// ---- hooks ----

void TUxCustomGrid::CellClick(int ACol, int ARow)
{
    if (fOnCellClick)
        fOnCellClick(this, ACol, ARow);
}

void TUxCustomGrid::DrawIndicator(int ARow, const QRect& ARect)
{
    if (fOnDrawIndicator)
        fOnDrawIndicator(this, ARow, ARect);
    else
        DefaultDrawIndicator(ARow, ARect);
}

void TUxCustomGrid::DrawCellText(const QRect& ARect, const QString& AText, TAlignment AAlignment)
{
    if (!fCanvas)
        return;
    fCanvas->fillRect(ARect, fCanvas->brush());
    const QRect r = ARect.adjusted(2, 2, -2, -2);
    const QString shown = fCanvas->fontMetrics().elidedText(AText, Qt::ElideRight, r.width());
    DrawTextAligned(fCanvas, shown, r, Qt::TextSingleLine, vmCenter, AAlignment);
}

void TUxCustomGrid::DrawTitle(int ACol, const QRect& ARect)
{
    if (fOnDrawTitle)
        fOnDrawTitle(this, ACol, ARect);
    else
        DefaultDrawTitle(ACol, ARect);
}

void TUxCustomGrid::IndicatorClick(int ACol, int ARow)
{
    if (fOnIndicatorClick)
        fOnIndicatorClick(this, ACol, ARow);
}

void TUxCustomGrid::TitleClick(int ACol, int ARow)
{
    if (fOnTitleClick)
        fOnTitleClick(this, ACol, ARow);
}

void TUxCustomGrid::DefaultDrawCell(int, int, TGridDrawState, const QRect& ARect)
{
    if (fCanvas)
        fCanvas->fillRect(ARect, fCanvas->brush());
}

void TUxCustomGrid::DefaultDrawIndicator(int ARow, const QRect& ARect)
{
    if (fCanvas)
        fCanvas->fillRect(ARect, fCanvas->brush());
    DrawFixedBorder(0, ARow, false, ARect);
}

void TUxCustomGrid::DefaultDrawTitle(int ACol, const QRect& ARect)
{
    if (fCanvas)
        fCanvas->fillRect(ARect, fCanvas->brush());
    DrawFixedBorder(ACol, 0, false, ARect);
}

bool TUxCustomGrid::TabStopCell(int ACol, int)
{
    return TabStops(ACol);
}

void TUxCustomGrid::paintFixedCell(QPainter* APainter, const QRect& ARect, int ACol, int ARow)
{
    APainter->save();
    APainter->setFont(fFixedFont);
    APainter->setBrush(fFixedColor);
    APainter->setPen(palette().color(QPalette::ButtonText));
    QPainter* previous = fCanvas;
    fCanvas = APainter;
    DrawCell(ACol, ARow, ARect, gdFixed);
    fCanvas = previous;
    APainter->restore();
}

void TUxCustomGrid::paintDataCell(QPainter* APainter, const QRect& ARect, int ACol, int ARow)
{
    TGridDrawState state = 0;
    if (ARow == fRow && (ACol == fCol || (fOptions & goRowSelect)))
        state |= gdSelected;
    if ((state & gdSelected) && ACol == fCol && Focused())
        state |= gdFocused;
    APainter->save();
    APainter->setFont(font());
    QPainter* previous = fCanvas;
    fCanvas = APainter;
    DrawCell(ACol, ARow, ARect, state);
    fCanvas = previous;
    APainter->restore();
}

void TUxCustomGrid::DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState)
{
    if (ACol < fFixedCols || ARow < fFixedRows) {
        fCanvas->setFont(fFixedFont);
        fCanvas->setBrush(fFixedColor);
        if (ARow < fFixedRows)
            DrawTitle(ACol, ARect);
        else
            DrawIndicator(ARow, ARect);
        return;
    }
    const TWindowContents* colours = DefaultVisualDesigner()->WindowContents();
    QColor brush;
    QColor text;
    if (!(AState & gdSelected)) {
        brush = colours->DefocusedColor();
        text = colours->FontContents()->DisabledColor();
    } else if (Focused()) {
        brush = colours->FocusedColor();
        text = colours->FontContents()->FocusedColor();
    } else {
        brush = colours->DisabledColor();
        text = colours->FontContents()->DefocusedColor();
    }
    fCanvas->setBrush(brush.isValid() ? brush : fColor);
    fCanvas->setPen(text.isValid() ? text : palette().color(QPalette::Text));
    if (fOnDrawCell)
        fOnDrawCell(this, ACol, ARow, ARect, AState);
    else
        DefaultDrawCell(ACol, ARow, AState, ARect);
}

bool TUxCustomGrid::SelectCell(int, int)
{
    return true;
}

bool TUxCustomGrid::CanEditShow()
{
    return (fOptions & goEditing) && !(fOptions & goRowSelect);
}

void TUxCustomGrid::FixedCellClick(int ACol, int ARow)
{
    if (ARow < fFixedRows)
        TitleClick(ACol, ARow);
    else if (ACol < fFixedCols)
        IndicatorClick(ACol, ARow);
}

QString TUxCustomGrid::GetEditText(int, int)
{
    return {};
}

void TUxCustomGrid::SetEditText(int, int, const QString&)
{
}

TUxInplaceEdit* TUxCustomGrid::CreateEditor()
{
    return new TUxInplaceEdit(this);
}

// ---- the current cell and the editor ----

bool TUxCustomGrid::FocusCell(int ACol, int ARow)
{
    if (ACol < fFixedCols || ACol >= fColCount || ARow < fFixedRows || ARow >= fRowCount)
        return false;
    if (ACol == fCol && ARow == fRow)
        return true;
    if (!SelectCell(ACol, ARow))
        return false;
    const int oldRow = fRow;
    fCol = ACol;
    fRow = ARow;
    fSyncing = true;
    const QModelIndex index = fModel->index(fRow - fFixedRows, fCol - fFixedCols);
    setCurrentIndex(index);
    fSyncing = false;
    scrollTo(index);
    InvalidateRow(oldRow);
    InvalidateRow(fRow);
    UpdateEditor();
    return true;
}

void TUxCustomGrid::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious)
{
    QTableView::currentChanged(ACurrent, APrevious);
    if (fSyncing || !ACurrent.isValid())
        return;
    if (!FocusCell(ACurrent.column() + fFixedCols, ACurrent.row() + fFixedRows)) {
        fSyncing = true;
        setCurrentIndex(fModel->index(fRow - fFixedRows, fCol - fFixedCols));
        fSyncing = false;
    }
}

void TUxCustomGrid::ShowEditor()
{
    if (!CanEditShow())
        return;
    if (!fInplaceEdit)
        fInplaceEdit = CreateEditor();
    fInplaceEdit->UpdateContents();
    placeEditor();
    fInplaceEdit->show();
    if (Focused() || isActiveWindow())
        fInplaceEdit->setFocus(Qt::OtherFocusReason);
}

void TUxCustomGrid::HideEditor()
{
    if (!EditorMode())
        return;
    fInplaceEdit->CloseUp(false);
    // The focus goes back to the grid before the editor hides: a focused
    // widget that hides passes the focus on as Tab would, and Tab moves the
    // grid's cursor.
    if (fInplaceEdit->hasFocus())
        setFocus(Qt::OtherFocusReason);
    fInplaceEdit->hide();
}

void TUxCustomGrid::UpdateEditor()
{
    if (EditorMode() || (fOptions & goAlwaysShowEditor)) {
        if (CanEditShow())
            ShowEditor();
        else
            HideEditor();
    }
}

void TUxCustomGrid::placeEditor()
{
    if (!fInplaceEdit)
        return;
    const QRect r = CellRect(fCol, fRow);
    fInplaceEdit->setGeometry(r.adjusted(1, 1, -1, -1));
}

void TUxCustomGrid::scrollContentsBy(int ADx, int ADy)
{
    QTableView::scrollContentsBy(ADx, ADy);
    placeEditor();
}

void TUxCustomGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeEditor();
}

void TUxCustomGrid::resizeEvent(QResizeEvent* AEvent)
{
    QTableView::resizeEvent(AEvent);
    placeEditor();
}

// ---- keys and mouse ----

void TUxCustomGrid::keyPressEvent(QKeyEvent* AEvent)
{
    AEvent->accept();
    KeyDown(AEvent);
}

void TUxCustomGrid::KeyDown(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape && EditorMode()) {
        // Undo what was typed into the cell.
        fInplaceEdit->UpdateContents();
        HideEditor();
        AEvent->accept();
        return;
    }
    PlatformKeyDown(AEvent);
}

void TUxCustomGrid::PlatformKeyDown(QKeyEvent* AEvent)
{
    AEvent->accept();
    const int page = std::max(1, viewport()->height() / std::max(1, fDefaultRowHeight));
    switch (AEvent->key()) {
    case Qt::Key_Left: FocusCell(fCol - 1, fRow); return;
    case Qt::Key_Right: FocusCell(fCol + 1, fRow); return;
    case Qt::Key_Up: FocusCell(fCol, fRow - 1); return;
    case Qt::Key_Down: FocusCell(fCol, fRow + 1); return;
    case Qt::Key_PageUp: FocusCell(fCol, std::max(fFixedRows, fRow - page)); return;
    case Qt::Key_PageDown: FocusCell(fCol, std::min(fRowCount - 1, fRow + page)); return;
    case Qt::Key_Home: FocusCell(fFixedCols, fRow); return;
    case Qt::Key_End: FocusCell(fColCount - 1, fRow); return;
    case Qt::Key_Tab:
        if (fOptions & goTabs) {
            if (!FocusCell(fCol + 1, fRow))
                FocusCell(fFixedCols, fRow + 1);
        }
        return;
    case Qt::Key_Backtab:
        if (fOptions & goTabs) {
            if (!FocusCell(fCol - 1, fRow))
                FocusCell(fColCount - 1, fRow - 1);
        }
        return;
    case Qt::Key_F2: ShowEditor(); return;
    default: break;
    }
    const QString typed = AEvent->text();
    const bool plain = !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && typed.size() == 1 && typed[0].unicode() >= 32 && !EditorMode() && CanEditShow()) {
        ShowEditor();
        if (EditorMode()) {
            // The typed character replaces the cell's text.
            QKeyEvent copy(AEvent->type(), AEvent->key(), AEvent->modifiers(), typed);
            fInplaceEdit->keyPressEvent(&copy);
        }
        return;
    }
    AEvent->ignore();
}

void TUxCustomGrid::mousePressEvent(QMouseEvent* AEvent)
{
    if (focusPolicy() != Qt::NoFocus && !Focused())
        setFocus(Qt::MouseFocusReason);
    int col = 0;
    int row = 0;
    if (AEvent->button() == Qt::LeftButton && MouseToCell(AEvent->position().toPoint(), col, row)) {
        const bool same = col == fCol && row == fRow;
        FocusCell(col, row);
        if (same && (fOptions & goEditing))
            ShowEditor();
    }
}

void TUxCustomGrid::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QAbstractScrollArea::mouseReleaseEvent(AEvent);
}

void TUxCustomGrid::mouseMoveEvent(QMouseEvent* AEvent)
{
    QAbstractScrollArea::mouseMoveEvent(AEvent);
}

void TUxCustomGrid::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    QAbstractScrollArea::mouseDoubleClickEvent(AEvent);
}

} // namespace lorvane::ui
