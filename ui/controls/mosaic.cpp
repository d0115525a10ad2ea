#include "ui/controls/mosaic.h"

#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>

namespace lorvane::ui {

// ---- TSlice ----

void TSlice::SetSize(int AValue)
{
    if (fSize == AValue)
        return;
    fSize = AValue;
    if (OnChange)
        OnChange(this);
}

void TSlice::Assign(const QImage& ASource, const QRect& ARect, bool ATransparent, const QColor& ATransparentColor)
{
    // QImage::copy leaves pixels outside the source blank, as a copy from
    // beyond a bitmap's edge does.
    QImage piece = ASource.copy(ARect).convertToFormat(QImage::Format_ARGB32);
    if (!ATransparent) {
        piece = piece.convertToFormat(QImage::Format_RGB32);
    } else if (!ASource.hasAlphaChannel() && ATransparentColor.isValid()) {
        const QRgb key = ATransparentColor.rgb() & 0x00FFFFFFu;
        for (int y = 0; y < piece.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(piece.scanLine(y));
            for (int x = 0; x < piece.width(); ++x)
                if ((line[x] & 0x00FFFFFFu) == key)
                    line[x] = 0;
        }
    }
    fImage = piece;
}

// ---- TMosaicSlices ----

TMosaicSlices::TMosaicSlices(QWidget* AControl)
    : fControl(AControl)
{
}

TMosaicSlices::~TMosaicSlices() = default;

void TMosaicSlices::SetBitmap(const QImage& AValue)
{
    fBitmap = AValue;
    SlicesChanged();
}

void TMosaicSlices::SetTransparent(bool AValue)
{
    if (fTransparent == AValue)
        return;
    fTransparent = AValue;
    SlicesChanged();
}

QColor TMosaicSlices::TransparentColor() const
{
    if (fBitmap.isNull() || fBitmap.hasAlphaChannel())
        return {};
    return fBitmap.pixelColor(0, fBitmap.height() - 1);
}

void TMosaicSlices::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (fBounds.x() == ALeft && fBounds.y() == ATop && fBounds.width() == AWidth && fBounds.height() == AHeight)
        return;
    fBounds = QRect(ALeft, ATop, AWidth, AHeight);
    CutSlices();
}

TSlice* TMosaicSlices::AddSlice()
{
    auto slice = std::make_unique<TSlice>();
    slice->OnChange = [this](TSlice*) { SlicesChanged(); };
    fSlices.push_back(std::move(slice));
    return fSlices.back().get();
}

void TMosaicSlices::CutSlice(TSlice* ASlice, int X, int Y, int AWidth, int AHeight)
{
    ASlice->Release();
    if (fBitmap.isNull() || fBitmap.width() <= 0 || fBitmap.height() <= 0 || AWidth <= 0 || AHeight <= 0)
        return;
    ASlice->Assign(fBitmap, QRect(X, Y, AWidth, AHeight), fTransparent, TransparentColor());
}

void TMosaicSlices::TileSlice(QPainter* ACanvas, const TSlice* ASlice, const QRect& AArea)
{
    if (ASlice->Empty())
        return;
    QImage copy = ASlice->Image();
    int x = AArea.left();
    int remainingWidth = AArea.width();
    const int remainingHeight = AArea.height();
    while (remainingWidth > 0 && remainingHeight > 0) {
        if (remainingWidth < copy.width() || remainingHeight < copy.height())
            copy = copy.copy(0, 0, std::min(copy.width(), remainingWidth), std::min(copy.height(), remainingHeight));
        if (!copy.isNull() && copy.width() > 0 && copy.height() > 0)
            ACanvas->drawImage(x, AArea.top(), copy);
        if (copy.width() <= 0)
            break;
        x += copy.width();
        remainingWidth -= copy.width();
    }
}

void TMosaicSlices::SlicesChanged()
{
    CutSlices();
    if (fControl)
        fControl->update();
}

// ---- THorzMosaicSlices ----

THorzMosaicSlices::THorzMosaicSlices(QWidget* AControl)
    : TMosaicSlices(AControl)
    , fLeft(AddSlice())
    , fCenter(AddSlice())
    , fRight(AddSlice())
{
}

void THorzMosaicSlices::CutSlices()
{
    const int W = BitmapWidth(), H = BitmapHeight();
    const int L = LeftSize(), R = RightSize();
    CutSlice(fLeft, 0, 0, L, H);
    CutSlice(fCenter, L, 0, W - L - R, H);
    CutSlice(fRight, W - R, 0, R, H);
}

void THorzMosaicSlices::PaintTo(QPainter* ACanvas)
{
    const int width = Bounds().width(), height = Bounds().height();
    if (!fLeft->Empty())
        ACanvas->drawImage(0, 0, fLeft->Image());
    if (!fRight->Empty())
        ACanvas->drawImage(width - RightSize(), 0, fRight->Image());
    TileSlice(ACanvas, fCenter, QRect(LeftSize(), 0, width - LeftSize() - RightSize(), height));
}

// ---- controls ----

TMosaicControl::TMosaicControl(QWidget* AParent)
    : QWidget(AParent)
{
}

TUxHorzMosaic::TUxHorzMosaic(QWidget* AParent)
    : TMosaicControl(AParent)
    , fHorzSlices(std::make_unique<THorzMosaicSlices>(this))
{
    fHorzSlices->SetBounds(x(), y(), width(), height());
}

TUxHorzMosaic::~TUxHorzMosaic() = default;

void TUxHorzMosaic::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    fHorzSlices->SetBounds(ALeft, ATop, AWidth, AHeight);
    setGeometry(ALeft, ATop, AWidth, AHeight);
}

void TUxHorzMosaic::paintEvent(QPaintEvent* /*AEvent*/)
{
    QPainter painter(this);
    fHorzSlices->PaintTo(&painter);
}

void TUxHorzMosaic::resizeEvent(QResizeEvent* AEvent)
{
    fHorzSlices->SetBounds(x(), y(), AEvent->size().width(), AEvent->size().height());
    TMosaicControl::resizeEvent(AEvent);
}

void TUxHorzMosaic::moveEvent(QMoveEvent* AEvent)
{
    fHorzSlices->SetBounds(AEvent->pos().x(), AEvent->pos().y(), width(), height());
    TMosaicControl::moveEvent(AEvent);
}

} // namespace lorvane::ui
