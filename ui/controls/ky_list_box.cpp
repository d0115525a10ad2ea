#include "ui/controls/ky_list_box.h"

#include "ui/controls/drawers.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace lorvane::ui {

TKyListBoxDelegate::TKyListBoxDelegate(TKyListBox* AListBox)
    : QStyledItemDelegate(AListBox)
    , fListBox(AListBox)
{
}

void TKyListBoxDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                               const QModelIndex& AIndex) const
{
    const QRect r = AOption.rect;
    const bool selected = AOption.state.testFlag(QStyle::State_Selected);
    const QPalette& pal = AOption.palette;
    APainter->save();
    APainter->fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    int textLeft = r.left() + 2;
    if (TDrawImageList* images = fListBox->Images()) {
        const int image = fListBox->ItemImage(AIndex.row());
        if (image >= 0)
            images->Draw(APainter, r.left() + 2, r.top() + 1, image);
        textLeft = r.left() + images->Width() + 5;
    }
    APainter->setFont(AOption.font);
    APainter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    const QRect text(textLeft, r.top(), r.right() - textLeft, r.height());
    APainter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, AIndex.data().toString());
    if (selected) {
        QStyleOptionFocusRect focus;
        focus.rect = r;
        focus.palette = pal;
        focus.state = QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = pal.color(QPalette::Highlight);
        fListBox->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, APainter, fListBox);
    }
    APainter->restore();
}

QSize TKyListBoxDelegate::sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
    QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
    if (const TDrawImageList* images = fListBox->Images())
        size.setHeight(std::max(size.height(), images->Height() + 2));
    return size;
}

TKyListBox::TKyListBox(QWidget* AParent)
    : QListWidget(AParent)
{
    setItemDelegate(new TKyListBoxDelegate(this));
    setUniformItemSizes(true);
}

TKyListBox::~TKyListBox() = default;

void TKyListBox::SetImages(TDrawImageList* AValue)
{
    if (fImages)
        disconnect(fImages, nullptr, viewport(), nullptr);
    fImages = AValue;
    if (AValue)
        connect(AValue, &TDrawImageList::Change, viewport(), qOverload<>(&QWidget::update));
    // Item heights follow the image size.
    doItemsLayout();
    viewport()->update();
}

int TKyListBox::ItemImage(int AIndex)
{
    int image = -1;
    if (OnGetItemImage)
        OnGetItemImage(this, AIndex, image);
    return image;
}

} // namespace lorvane::ui
