#include "ui/controls/ux_db_grid_parts.h"

// Cell painting: stripes, the sorted column, check boxes and texts.

namespace lorvane::ui {

QColor TUxDBGrid::StripeColor(const QColor& ABase) const
{
    // The luminance shift is counted on a 0..240 scale.
    QColor hsl = ABase.toHsl();
    const int delta = fStripeLuminance * 255 / 240;
    const int lightness = std::clamp(hsl.lightness() + delta, 0, 255);
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness, ABase.alpha()).toRgb();
}

void TUxDBGrid::paintCell(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex)
{
    TUxDBGridColumn* column = Columns(AIndex.column());
    if (!column)
        return;
    const QRect rect = AOption.rect;
    const int row = AIndex.row();
    TGridDrawState state = 0;
    const bool selected = AOption.state & QStyle::State_Selected;
    if (selected)
        state |= gdSelected;
    if (AIndex == currentIndex() && hasFocus())
        state |= gdFocused;
    APainter->save();
    QColor textColor = palette().color(QPalette::Text);
    if (selected && ((fOptions & dgAlwaysShowSelection) || hasFocus())) {
        APainter->fillRect(rect, hasFocus() ? fSelFocusColor : palette().color(QPalette::Highlight));
        textColor = palette().color(QPalette::HighlightedText);
    } else {
        QColor brush = column->Color();
        if (isSortedColumn(column)) {
            brush = kSortedColumnColor;
        } else if (fModel->LinkActive()) {
            const int pos = fModel->RecordPosOfRow(row);
            const int recNo = pos >= 0 ? pos + 1 : -1;
            if (recNo & 1)
                brush = StripeColor(brush);
        }
        APainter->fillRect(rect, brush);
    }
    APainter->setPen(textColor);
    APainter->setFont(font());
    fDrawingRow = row;
    if (column->DataKind() == dkControl) {
        fDrawingRow = -1;
        APainter->restore();
        return;
    }
    if (column->DataKind() == dkThumb) {
        const int strip = QFontMetrics(font()).boundingRect(QStringLiteral("Ág")).height() + 5;
        QRect caption = rect;
        QRect area = rect.adjusted(5, 5, -5, -5 - strip);
        Field* f = column->Field();
        const QString thumb = row < column->fRowThumbs.size() ? column->fRowThumbs[row] : QString();
        if (fShowThumbs && area.isValid() && f && !fModel->ValueAt(row, f).isEmptyOrNull()) {
            if (thumb != QLatin1String("no_thumb")) {
                const QImage image = CreateThumb(column, thumb);
                if (!image.isNull())
                    DrawGraphicFit(APainter, image, area, 0);
            }
            caption = QRect(rect.left(), rect.bottom() - strip + 1, rect.width(), strip);
        }
        if (f)
            DrawTextAligned(APainter, fModel->DisplayTextAt(row, f), caption, Qt::AlignTop, vmTop, taCenter);
    } else {
        guarded([&] { DrawCellContent(APainter, rect, AIndex.column(), state, column); });
    }
    fDrawingRow = -1;
    APainter->restore();
}

void TUxDBGrid::DrawCellContent(QPainter* ACanvas, const QRect& Rect, int DataCol, TGridDrawState State,
                                TUxDBGridColumn* Column)
{
    if (Column->Checkable()) {
        const bool checked = IsChecked(Column);
        if (fOnDrawCheckBox)
            fOnDrawCheckBox(this, ACanvas, Rect, DataCol, Column, State, checked);
        else
            DefaultDrawCheck(ACanvas, Rect, checked);
        return;
    }
    if (fOnDrawColumnCell)
        fOnDrawColumnCell(this, ACanvas, Rect, DataCol, Column, State);
    else
        DefaultDrawText(ACanvas, Column, Rect, fDrawingRow);
}

void TUxDBGrid::DefaultDrawCheck(QPainter* ACanvas, const QRect& ARect, bool AChecked)
{
    ACanvas->setBrush(Qt::NoBrush);
    // DrawCheckBox fills with the painter's brush: keep the cell's own fill.
    QRect box = ARect;
    const int size = std::min(ARect.height() - 2, 14);
    box = QRect(ARect.left() + (ARect.width() - size) / 2, ARect.top() + (ARect.height() - size) / 2, size, size);
    ACanvas->save();
    ACanvas->setRenderHint(QPainter::Antialiasing, false);
    ACanvas->setPen(QColor(0x70, 0x70, 0x70));
    ACanvas->setBrush(palette().color(QPalette::Base));
    ACanvas->drawRect(box.adjusted(0, 0, -1, -1));
    if (AChecked) {
        QPen pen(QColor(0x20, 0x20, 0x20), 2);
        ACanvas->setPen(pen);
        ACanvas->setRenderHint(QPainter::Antialiasing, true);
        const QPointF p1(box.left() + size * 0.22, box.top() + size * 0.52);
        const QPointF p2(box.left() + size * 0.42, box.top() + size * 0.72);
        const QPointF p3(box.left() + size * 0.78, box.top() + size * 0.28);
        ACanvas->drawLine(p1, p2);
        ACanvas->drawLine(p2, p3);
    }
    ACanvas->restore();
}

void TUxDBGrid::DefaultDrawText(QPainter* ACanvas, TUxDBGridColumn* AColumn, const QRect& ARect, int ARow)
{
    if (!AColumn || AColumn->DataKind() != dkNone || !fModel->LinkActive())
        return;
    Field* f = AColumn->Field();
    if (!f)
        return;
    const QRect r = ARect.adjusted(3, 0, -3, 0);
    const QString text = fModel->CellText(ARow, f);
    if (fLinesPerRow < 2) {
        const QString shown = ACanvas->fontMetrics().elidedText(text, Qt::ElideRight, r.width());
        DrawTextAligned(ACanvas, shown, r, Qt::TextSingleLine, vmCenter, AColumn->Alignment());
    } else {
        DrawTextAligned(ACanvas, text, r, Qt::TextWordWrap, vmCenter, AColumn->Alignment());
    }
}

void TUxDBGrid::paintEvent(QPaintEvent* AEvent)
{
    // Only the fixed cells have lines; data cells are told apart by stripes.
    setShowGrid(false);
    QTableView::paintEvent(AEvent);
}

} // namespace lorvane::ui
