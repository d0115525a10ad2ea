#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace lorvane::ui {

// One piece cut from a mosaic's source image.
class TSlice {
public:
    TSlice() = default;
    TSlice(const TSlice&) = delete;
    TSlice& operator=(const TSlice&) = delete;

    // Width in pixels the piece takes from the source (used for the end pieces).
    int Size() const { return fSize; }
    // A different value reports a change; copying pixels in never does.
    void SetSize(int AValue);

    std::function<void(TSlice*)> OnChange;

    // The pixels as they are drawn: with the source's transparency when the
    // piece is transparent, opaque otherwise. Null when the piece is empty.
    const QImage& Image() const { return fImage; }
    bool Empty() const { return fImage.isNull() || fImage.width() <= 0 || fImage.height() <= 0; }
    int Width() const { return fImage.width(); }
    int Height() const { return fImage.height(); }

    void Release() { fImage = QImage(); }
    // Takes a copy of ASource's rectangle (pixels outside the source are blank).
    void Assign(const QImage& ASource, const QRect& ARect, bool ATransparent, const QColor& ATransparentColor);

private:
    int fSize = 20;
    QImage fImage;
};

// Cuts a source image into pieces and paints them at any width without
// stretching. Re-cuts whenever the source, a piece's size, the transparency
// or the bounds change.
class TMosaicSlices {
public:
    explicit TMosaicSlices(QWidget* AControl);
    TMosaicSlices(const TMosaicSlices&) = delete;
    TMosaicSlices& operator=(const TMosaicSlices&) = delete;
    virtual ~TMosaicSlices();

    virtual void CutSlices() = 0;
    virtual void PaintTo(QPainter* ACanvas) = 0;

    const QImage& Bitmap() const { return fBitmap; }
    // Keeps a copy of the image; the pieces are cut again.
    void SetBitmap(const QImage& AValue);
    int BitmapHeight() const { return fBitmap.height(); }
    int BitmapWidth() const { return fBitmap.width(); }

    bool Transparent() const { return fTransparent; }
    void SetTransparent(bool AValue);
    // The source's see-through colour: its bottom-left pixel. Images with an
    // alpha channel use their alpha instead.
    QColor TransparentColor() const;

    // Stored as left, top, width, height; unchanged bounds do not re-cut.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    const QRect& Bounds() const { return fBounds; }

protected:
    TSlice* AddSlice();
    // Releases the piece, then fills it from the source rectangle unless the
    // source or the rectangle is empty.
    void CutSlice(TSlice* ASlice, int X, int Y, int AWidth, int AHeight);
    // Repeats the piece from the area's left edge across its width, the last
    // copy cropped at the right; nothing for an empty piece.
    void TileSlice(QPainter* ACanvas, const TSlice* ASlice, const QRect& AArea);
    void SlicesChanged();

private:
    QImage fBitmap;
    QRect fBounds;
    QWidget* fControl;
    std::vector<std::unique_ptr<TSlice>> fSlices;
    bool fTransparent = true;
};

// Left and right pieces of fixed widths drawn once at the two ends, the
// centre piece tiled between them.
class THorzMosaicSlices : public TMosaicSlices {
public:
    explicit THorzMosaicSlices(QWidget* AControl);

    int LeftSize() const { return fLeft->Size(); }
    void SetLeftSize(int AValue) { fLeft->SetSize(AValue); }
    int RightSize() const { return fRight->Size(); }
    void SetRightSize(int AValue) { fRight->SetSize(AValue); }

    const TSlice* LeftSlice() const { return fLeft; }
    const TSlice* CenterSlice() const { return fCenter; }
    const TSlice* RightSlice() const { return fRight; }

    void CutSlices() override;
    void PaintTo(QPainter* ACanvas) override;

private:
    TSlice* fLeft;
    TSlice* fCenter;
    TSlice* fRight;
};

class TMosaicControl : public QWidget {
    Q_OBJECT
public:
    explicit TMosaicControl(QWidget* AParent = nullptr);
};

// A band that shows an image at any width without stretching it, as the
// coloured header and footer bands of the data forms.
class TUxHorzMosaic : public TMosaicControl {
    Q_OBJECT
public:
    explicit TUxHorzMosaic(QWidget* AParent = nullptr);
    ~TUxHorzMosaic() override;

    const QImage& Bitmap() const { return fHorzSlices->Bitmap(); }
    void SetBitmap(const QImage& AValue) { fHorzSlices->SetBitmap(AValue); }
    int LeftSize() const { return fHorzSlices->LeftSize(); }
    void SetLeftSize(int AValue) { fHorzSlices->SetLeftSize(AValue); }
    int RightSize() const { return fHorzSlices->RightSize(); }
    void SetRightSize(int AValue) { fHorzSlices->SetRightSize(AValue); }
    bool Transparent() const { return fHorzSlices->Transparent(); }
    void SetTransparent(bool AValue) { fHorzSlices->SetTransparent(AValue); }

    // The bounds go to the engine first, then to the widget.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    THorzMosaicSlices* Slices() const { return fHorzSlices.get(); }

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void moveEvent(QMoveEvent* AEvent) override;

private:
    std::unique_ptr<THorzMosaicSlices> fHorzSlices;
};

} // namespace lorvane::ui
