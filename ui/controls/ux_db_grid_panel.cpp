#include "ui/controls/ux_db_grid_panel.h"

#include <QHeaderView>
#include <QResizeEvent>

namespace lorvane::ui {

QList<TBandSlot> LayoutBand(const TBandGeometry& AGeometry, int ATop, int AHeight, bool ABandVisible)
{
    QList<TBandSlot> slots;
    slots.reserve(AGeometry.Widths.size());
    int x = AGeometry.Start;
    for (int i = 0; i < AGeometry.Widths.size(); ++i) {
        TBandSlot slot;
        if (i >= AGeometry.FirstVisible) {
            const int right = qMin(x + AGeometry.Widths[i], AGeometry.Boundary);
            slot.Visible = ABandVisible && right > x;
            slot.Placed = true;
            slot.Bounds = QRect(x, ATop, qMax(0, right - x), AHeight);
            // A hidden column (width below 0) must not move the next one left.
            x = qMax(x, right + AGeometry.LineWidth);
        }
        slots << slot;
    }
    return slots;
}

// ---- TUxDBGridBand -----------------------------------------------------------

TUxDBGridBand::TUxDBGridBand(TUxDBGridPanel* APanel, bool AHeader)
    : QObject(APanel), fPanel(APanel), fHeader(AHeader)
{
    setObjectName(AHeader ? QStringLiteral("Header") : QStringLiteral("Footer"));
}

TUxDBGridBand::~TUxDBGridBand()
{
    freeControls();
}

void TUxDBGridBand::freeControls()
{
    for (const QPointer<QWidget>& control : std::as_const(fControls))
        delete control.data();
    fControls.clear();
}

void TUxDBGridBand::SetHeight(int AValue)
{
    fHeight = AValue;
    fPanel->LayoutGrid();
}

void TUxDBGridBand::SetMargin(int AValue)
{
    fMargin = AValue;
    fPanel->LayoutGrid();
}

void TUxDBGridBand::SetVisible(bool AValue)
{
    fVisible = AValue;
    fPanel->LayoutGrid();
}

QWidget* TUxDBGridBand::CreateControl(TUxDBGridColumn* AColumn)
{
    const TControlClass make = fHeader ? fPanel->GetHeaderChildClass(AColumn) : fPanel->GetFooterChildClass(AColumn);
    if (!make)
        return nullptr;
    QWidget* control = make(fPanel);
    control->setParent(fPanel);
    control->hide();
    if (fHeader)
        fPanel->UpdateHeaderControl(AColumn, control);
    else
        fPanel->UpdateFooterControl(AColumn, control);
    return control;
}

void TUxDBGridBand::Refresh()
{
    TUxDBGrid* grid = fPanel->Grid();
    const int count = grid ? grid->ColumnCount() : 0;
    if (fControls.size() != count) {
        freeControls();
        for (int i = 0; i < count; ++i)
            fControls << QPointer<QWidget>(CreateControl(grid->Columns(i)));
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!fControls[i])
            continue;
        if (fHeader)
            fPanel->UpdateHeaderControl(grid->Columns(i), fControls[i]);
        else
            fPanel->UpdateFooterControl(grid->Columns(i), fControls[i]);
    }
}

// ---- TUxDBGridPanel ----------------------------------------------------------

TUxDBGridPanel::TUxDBGridPanel(QWidget* AOwner)
    : TUxDBGridAbsPanel(AOwner),
      fFooter(new TUxDBGridBand(this, false)),
      fHeader(new TUxDBGridBand(this, true))
{
    auto* grid = new TUxDBGrid(this);
    grid->setObjectName(QStringLiteral("Grid"));
    grid->SetAutoAdjustColumns(true);
    grid->SetAutoSort(true);
    grid->ExcOptions(dgIndicator);
    SetGrid(grid, true);
    // Widths set by the grid's own fitting arrive as section resizes too,
    // and the cells' width is known only once the grid laid itself out.
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PositionControls(); });
    connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { PositionControls(); });
    grid->viewport()->installEventFilter(this);
}

bool TUxDBGridPanel::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::Resize && Grid() && AWatched == Grid()->viewport())
        PositionControls();
    return TUxDBGridAbsPanel::eventFilter(AWatched, AEvent);
}

TUxDBGridPanel::~TUxDBGridPanel()
{
    // The bands' controls go first: their updates must not reach a grid
    // that is going away.
    delete fHeader;
    fHeader = nullptr;
    delete fFooter;
    fFooter = nullptr;
}

core::DataSource* TUxDBGridPanel::GetDataSource() const
{
    return Grid() ? Grid()->GetDataSource() : nullptr;
}

void TUxDBGridPanel::SetDataSource(core::DataSource* AValue)
{
    if (Grid())
        Grid()->SetDataSource(AValue);
}

TDBGridOptions TUxDBGridPanel::Options() const
{
    return Grid() ? Grid()->Options() : 0;
}

void TUxDBGridPanel::SetOptions(TDBGridOptions AValue)
{
    if (Grid())
        Grid()->SetOptions(AValue);
}

TControlClass TUxDBGridPanel::GetFooterChildClass(TUxDBGridColumn* AColumn)
{
    TControlClass result;
    if (OnGetFooterChildClass)
        OnGetFooterChildClass(this, AColumn, result);
    return result;
}

TControlClass TUxDBGridPanel::GetHeaderChildClass(TUxDBGridColumn* AColumn)
{
    TControlClass result;
    if (OnGetHeaderChildClass)
        OnGetHeaderChildClass(this, AColumn, result);
    return result;
}

void TUxDBGridPanel::UpdateFooterControl(TUxDBGridColumn* AColumn, QWidget* AControl)
{
    if (OnUpdateFooterControl)
        OnUpdateFooterControl(this, AColumn, AControl);
}

void TUxDBGridPanel::UpdateHeaderControl(TUxDBGridColumn* AColumn, QWidget* AControl)
{
    if (OnUpdateHeaderControl)
        OnUpdateHeaderControl(this, AColumn, AControl);
}

void TUxDBGridPanel::RebuildBands()
{
    if (!fHeader || !fFooter)
        return;
    fHeader->Refresh();
    fFooter->Refresh();
    PositionControls();
}

void TUxDBGridPanel::DesignScrolled()
{
    update();
}

TBandGeometry TUxDBGridPanel::BandGeometry() const
{
    TBandGeometry geometry;
    TUxDBGrid* grid = Grid();
    if (!grid)
        return geometry;
    const QHeaderView* header = grid->horizontalHeader();
    const int offset = grid->viewport()->mapTo(this, QPoint(0, 0)).x();
    geometry.FirstVisible = grid->ColumnCount();
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        const bool hidden = i >= header->count() || header->isSectionHidden(i);
        geometry.Widths << (hidden ? -1 : header->sectionSize(i));
        if (!hidden && geometry.FirstVisible == grid->ColumnCount()
            && header->sectionViewportPosition(i) + header->sectionSize(i) > 0) {
            geometry.FirstVisible = i;
            geometry.Start = offset + header->sectionViewportPosition(i);
        }
    }
    geometry.Boundary = offset + grid->viewport()->width();
    // A column's section already holds the line drawn beside it.
    geometry.LineWidth = 0;
    return geometry;
}

void TUxDBGridPanel::PositionControls()
{
    if (!fHeader || !fFooter || !Grid())
        return;
    const TBandGeometry geometry = BandGeometry();
    QWidget* previous = nullptr;
    auto place = [&](TUxDBGridBand* ABand, int ATop) {
        const QList<TBandSlot> slots = LayoutBand(geometry, ATop, ABand->ClientHeight(), ABand->Visible());
        for (int i = 0; i < slots.size() && i < ABand->ControlCount(); ++i) {
            QWidget* control = ABand->Controls(i);
            if (!control)
                continue;
            if (!slots[i].Placed) {
                control->hide();
                continue;
            }
            control->setGeometry(slots[i].Bounds);
            control->setVisible(slots[i].Visible);
            if (previous && control->focusPolicy() != Qt::NoFocus)
                QWidget::setTabOrder(previous, control);
            if (control->focusPolicy() != Qt::NoFocus)
                previous = control;
        }
    };
    place(fHeader, 0);
    // The grid comes after the header's controls and before the footer's.
    if (previous)
        QWidget::setTabOrder(previous, Grid());
    previous = Grid();
    place(fFooter, height() - fFooter->ClientHeight());
}

void TUxDBGridPanel::LayoutGrid()
{
    TUxDBGrid* grid = Grid();
    if (!grid || !fHeader || !fFooter || !parentWidget() || grid->parentWidget() != this)
        return;
    const int top = fHeader->Visible() ? fHeader->Height() + 1 : 0;
    const int bottom = fFooter->Visible() ? height() - fFooter->Height() : height();
    grid->setGeometry(0, top, width(), qMax(0, bottom - top));
    PositionControls();
}

void TUxDBGridPanel::resizeEvent(QResizeEvent* AEvent)
{
    TUxDBGridAbsPanel::resizeEvent(AEvent);
    LayoutGrid();
}

} // namespace lorvane::ui
