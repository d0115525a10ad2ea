#pragma once

// What the data grid's source files share: a few measures and helpers, the
// title row and the cell delegate. The grid's own code is split by concern:
// ux_db_grid.cpp (columns, rows, keys and mouse), ux_db_grid_sorting.cpp,
// ux_db_grid_painting.cpp, ux_db_grid_editing.cpp (the in-place editor and
// its lists) and ux_db_grid_lookup.cpp (lookup columns and suggestions).

#include "ui/controls/ux_db_grid.h"

#include "data/dao.h"
#include "data/dao_container.h"
#include "data/dataset_routines.h"
#include "data/field_classes.h"
#include "data/typed_fields.h"
#include "data/virtual_field.h"
#include "core/util/exception.h"
#include "core/util/exception_hook.h"
#include "core/util/messages.h"
#include "core/util/string_list.h"
#include "core/util/string_routines.h"
#include "ui/controls/drawers.h"
#include "ui/controls/memo_editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>

#include <climits>

namespace lorvane::ui {

using core::DataSet;
using core::DataSource;
using core::Field;
using core::TDAO;
using core::Variant;

namespace gridparts {

constexpr int kGridLineWidth = 1;
constexpr int kMinAdjustedWidth = 16;
constexpr int kIndicatorWidth = 11;
constexpr qint64 kSearchPause = 3000;
inline const QColor kSortedColumnColor(0xF7, 0xF7, 0xF7);

// Runs an action of a widget event: an error goes to the exception dialog
// and never into the event loop.
template <class Fn>
void guarded(Fn&& AFn)
{
    try {
        AFn();
    } catch (const core::EAbort&) {
    } catch (const std::exception& e) {
        core::ShowException(e);
    }
}

inline bool isBlobField(const Field* AField)
{
    if (!AField)
        return false;
    switch (AField->DataType()) {
    case core::ftBlob:
    case core::ftMemo:
    case core::ftGraphic:
    case core::ftWideMemo:
        return true;
    default:
        return false;
    }
}

inline bool isBooleanField(const Field* AField)
{
    return AField && AField->DataType() == core::ftBoolean;
}

inline TAlignment uiAlignment(core::TAlignment A)
{
    return A == core::taRightJustify ? taRightJustify : A == core::taCenter ? taCenter : taLeftJustify;
}

} // namespace gridparts

using namespace gridparts;

// Title row: paints the sort arrows and reports title clicks that began and
// ended inside the (slightly shrunk) title cell.
class TUxDBGridTitle : public QHeaderView {
public:
    explicit TUxDBGridTitle(TUxDBGrid* AGrid) : QHeaderView(Qt::Horizontal, AGrid), fGrid(AGrid)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        setSortIndicatorShown(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QImage up = LoadImageResource(QStringLiteral("BM_UP"));
        QImage down = LoadImageResource(QStringLiteral("BM_DOWN"));
        fUp = maskedWhite(up);
        fDown = maskedWhite(down);
    }

    static QPixmap maskedWhite(const QImage& AImage)
    {
        if (AImage.isNull())
            return {};
        QImage img = AImage.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                    img.setPixel(x, y, 0);
        return QPixmap::fromImage(img);
    }

protected:
    // Title cells are fixed cells: a flat face, a line at the right and at
    // the bottom, the caption in the column's title alignment and, on a
    // sorted column, its arrow at the right.
    void paintSection(QPainter* APainter, const QRect& ARect, int ALogical) const override
    {
        TUxDBGridColumn* column = fGrid->Columns(ALogical);
        APainter->save();
        APainter->fillRect(ARect, palette().color(QPalette::Button));
        APainter->setPen(palette().color(QPalette::Mid));
        APainter->drawLine(ARect.topRight(), ARect.bottomRight());
        APainter->drawLine(ARect.bottomLeft(), ARect.bottomRight());
        const QPixmap* arrow = nullptr;
        if (column) {
            const QString sortField = column->SortField();
            for (const QString& entry : fGrid->SortedColList()) {
                QString name, value;
                core::SplitAt(entry, name, value, QLatin1Char('='));
                if (!sortField.isEmpty() && name.compare(sortField, Qt::CaseInsensitive) == 0) {
                    arrow = value == QLatin1String("D") ? &fDown : &fUp;
                    break;
                }
            }
        }
        QRect text = ARect.adjusted(4, 0, -4, 0);
        if (arrow && !arrow->isNull()) {
            APainter->drawPixmap(ARect.right() - 5 - arrow->width(),
                                 ARect.top() + (ARect.height() - arrow->height()) / 2, *arrow);
            text.setRight(ARect.right() - 9 - arrow->width());
        }
        if (fGrid->fClickInfo.HitCol == ALogical && fGrid->fClickInfo.OverHitCol)
            text.translate(1, 1);
        const QString caption = model() ? model()->headerData(ALogical, Qt::Horizontal).toString() : QString();
        const TAlignment align = column ? column->TitleAlignment() : taLeftJustify;
        const Qt::Alignment h = align == taRightJustify ? Qt::AlignRight
                                : align == taCenter     ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
        APainter->setPen(palette().color(QPalette::ButtonText));
        APainter->setFont(font());
        APainter->drawText(text, int(h | Qt::AlignVCenter),
                           APainter->fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
        APainter->restore();
    }

    void mousePressEvent(QMouseEvent* AEvent) override
    {
        const int col = logicalIndexAt(AEvent->position().toPoint());
        if (AEvent->button() == Qt::LeftButton && col >= 0) {
            fGrid->TitlePressed(col, AEvent->position().toPoint());
            // Resizing stays the header's own business.
            if (cursor().shape() == Qt::SplitHCursor)
                QHeaderView::mousePressEvent(AEvent);
            viewport()->update();
            return;
        }
        QHeaderView::mousePressEvent(AEvent);
    }

    void mouseReleaseEvent(QMouseEvent* AEvent) override
    {
        if (AEvent->button() == Qt::LeftButton && fGrid->fClickInfo.HitCol >= 0) {
            const int col = logicalIndexAt(AEvent->position().toPoint());
            fGrid->TitleReleased(col, AEvent->position().toPoint(), AEvent->modifiers());
            viewport()->update();
        }
        QHeaderView::mouseReleaseEvent(AEvent);
    }

    void mouseDoubleClickEvent(QMouseEvent* AEvent) override
    {
        if (logicalIndexAt(AEvent->position().toPoint()) >= 0)
            guarded([this] { fGrid->DblClickTitle(); });
    }

public:
    // The rectangle of a title cell in the header's coordinates.
    QRect sectionRect(int ALogical) const
    {
        return QRect(sectionViewportPosition(ALogical), 0, sectionSize(ALogical), height());
    }

private:
    TUxDBGrid* fGrid;
    QPixmap fUp;
    QPixmap fDown;
};

// Cell painting and editors.
class TUxDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TUxDBGridDelegate(TUxDBGrid* AGrid) : QStyledItemDelegate(AGrid), fGrid(AGrid) {}

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        fGrid->paintCell(APainter, AOption, AIndex);
    }

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex& AIndex) const override
    {
        TUxDBGridColumn* column = fGrid->Columns(AIndex.column());
        auto* editor = new TUxDBGridInplaceEdit(fGrid, column, AParent);
        fGrid->fEditor = editor;
        return editor;
    }

    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override
    {
        auto* editor = static_cast<TUxDBGridInplaceEdit*>(AEditor);
        if (editor->isModified())
            return;
        editor->setText(AIndex.data(Qt::EditRole).toString());
        editor->setModified(false);
    }

    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
    {
        auto* editor = static_cast<TUxDBGridInplaceEdit*>(AEditor);
        // While a suggestion is accepted the bound fields were written by the
        // lookup; the typed text must not overwrite them.
        if (fGrid->fSuggesting || !editor->isModified())
            return;
        guarded([&] {
            if (AModel->setData(AIndex, editor->text(), Qt::EditRole))
                editor->setModified(false);
        });
    }

    void updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption, const QModelIndex&) const override
    {
        AEditor->setGeometry(AOption.rect);
    }

    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        auto* editor = qobject_cast<TUxDBGridInplaceEdit*>(AObject);
        if (editor && AEvent->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(AEvent);
            if (editor->ListVisible()) {
                if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                    editor->CloseUp(true);
                    return true;
                }
                if (key->key() == Qt::Key_Escape) {
                    editor->CloseUp(false);
                    return true;
                }
            } else if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && fGrid->TabOnEnter()) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                return QStyledItemDelegate::eventFilter(AObject, &tab);
            }
        }
        if (editor && AEvent->type() == QEvent::FocusOut && editor->ListVisible())
            return false;
        return QStyledItemDelegate::eventFilter(AObject, AEvent);
    }

private:
    TUxDBGrid* fGrid;
};

} // namespace lorvane::ui
