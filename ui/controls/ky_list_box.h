#pragma once

#include <QListWidget>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

namespace lorvane::ui {

class TDrawImageList;
class TKyListBox;

// Draws a list-box item: its image at 2, 1 from the item's corner, the text
// after the image, a focus rectangle round a selected item.
class TKyListBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TKyListBoxDelegate(TKyListBox* AListBox);
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

private:
    TKyListBox* fListBox;
};

// A list box that shows an image of its image list before each item.
class TKyListBox : public QListWidget {
    Q_OBJECT
public:
    // Index of the item; ImageIndex starts at -1 (no image).
    using TOnGetItemImage = std::function<void(QObject* ASender, int AIndex, int& AImageIndex)>;

    explicit TKyListBox(QWidget* AParent = nullptr);
    ~TKyListBox() override;

    // Not owned; a list that is destroyed is dropped.
    TDrawImageList* Images() const { return fImages; }
    void SetImages(TDrawImageList* AValue);

    TOnGetItemImage OnGetItemImage;

    // The image of item AIndex: -1 without a handler or when it gives none.
    int ItemImage(int AIndex);

private:
    QPointer<TDrawImageList> fImages;
};

} // namespace lorvane::ui
