#include "ui/controls/track_bitmaps.h"

#include "ui/controls/drawers.h"

#include <QBitmap>
#include <QCoreApplication>

namespace lorvane::ui {

namespace {

// A transparent bitmap: its bottom-left colour is see-through.
QPixmap transparentBitmap(const QString& AResName)
{
    const QImage image = LoadImageResource(AResName);
    QPixmap pixmap = QPixmap::fromImage(image);
    const QRgb key = image.pixel(0, image.height() - 1);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(key, Qt::MaskInColor)));
    return pixmap;
}

struct TrackBitmaps {
    QPixmap vertical;
    QPixmap horizontal;
};

TrackBitmaps& bitmaps()
{
    static TrackBitmaps value;
    return value;
}

} // namespace

void StartTrackBitmaps()
{
    bitmaps().vertical = transparentBitmap(QStringLiteral("VER_TRACK"));
    bitmaps().horizontal = transparentBitmap(QStringLiteral("HRZ_TRACK"));
    // Pixmaps must go before the application object does.
    qAddPostRoutine(ResetTrackBitmaps);
}

const QPixmap& VerTrackBitmap()
{
    return bitmaps().vertical;
}

const QPixmap& HrzTrackBitmap()
{
    return bitmaps().horizontal;
}

void ResetTrackBitmaps()
{
    bitmaps() = {};
}

} // namespace lorvane::ui
