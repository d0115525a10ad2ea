#include "ui/controls/drawers.h"

#include "core/util/exception.h"
#include "ui/controls/visual_designer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

// The images are linked into a static library, so their registration has to be
// referenced from code or the linker drops it.
static void initLorvaneImages()
{
    Q_INIT_RESOURCE(lorvane_images);
}

namespace lorvane::ui {

using core::EListError;
using core::EResNotFound;

namespace {

const QString kImagePrefix = QStringLiteral(":/images/");

void ensureImages()
{
    static const bool done = [] {
        initLorvaneImages();
        return true;
    }();
    Q_UNUSED(done);
}

// The resource path of a name, or empty when the program lacks it. Resource
// names are names, never paths into other resources.
QString resourcePath(const QString& AResName)
{
    ensureImages();
    if (AResName.isEmpty() || AResName.contains(QLatin1Char('/')) || AResName.contains(QLatin1Char('\\')))
        return {};
    const QString path = kImagePrefix + AResName.toUpper();
    return QFile::exists(path) ? path : QString();
}

EResNotFound resourceNotFound(const QString& AResName)
{
    return EResNotFound(QStringLiteral("Resource %1 not found").arg(AResName));
}

QPalette appPalette()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette();
    return QPalette();
}

QColor btnFace()
{
    return appPalette().color(QPalette::Active, QPalette::Button);
}

// Grey of one pixel, rounded half to even, in integers so that 76.5 is exact.
int greyOf(int r, int g, int b)
{
    const int sum = 30 * r + 59 * g + 11 * b; // hundredths
    int q = sum / 100;
    const int rest = sum % 100;
    if (rest > 50 || (rest == 50 && (q & 1)))
        ++q;
    return q;
}

QImage greyCopy(const QImage& AImage)
{
    QImage grey = AImage;
    GrayscalePng(grey);
    return grey;
}

// The shape of an image (its opaque pixels) in one colour.
QImage silhouette(const QImage& AImage, const QColor& AColor)
{
    QImage src = AImage.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    const QRgb ink = AColor.rgb() | 0xFF000000u;
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x)
            if (qAlpha(in[x]) >= 128)
                line[x] = ink;
    }
    return out;
}

} // namespace

QString GetPngResName(const QString& AName, int ASize)
{
    return QStringLiteral("PNG_%1_%2").arg(AName).arg(ASize);
}

bool HasImageResource(const QString& AResName)
{
    return !resourcePath(AResName).isEmpty();
}

QStringList ImageResourceNames()
{
    ensureImages();
    QStringList names = QDir(kImagePrefix).entryList(QDir::Files, QDir::Name);
    names.sort();
    return names;
}

QImage LoadImageResource(const QString& AResName)
{
    const QString path = resourcePath(AResName);
    if (path.isEmpty())
        throw resourceNotFound(AResName);
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw resourceNotFound(AResName);
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    return image;
}

QImage LoadPngResource(const QString& AResName)
{
    return LoadImageResource(AResName);
}

QPixmap LoadPngBitmap(const QString& AResName)
{
    return QPixmap::fromImage(LoadPngResource(AResName));
}

void GrayscalePng(QImage& AImage)
{
    if (AImage.isNull())
        return;
    switch (AImage.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_Alpha8:
        return;
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
        QList<QRgb> table = AImage.colorTable();
        for (QRgb& entry : table) {
            const int grey = greyOf(qRed(entry), qGreen(entry), qBlue(entry));
            entry = qRgba(grey, grey, grey, qAlpha(entry));
        }
        AImage.setColorTable(table);
        return;
    }
    default:
        break;
    }
    const QImage::Format original = AImage.format();
    // Grey values are computed from straight (not premultiplied) colours.
    const bool direct = original == QImage::Format_ARGB32 || original == QImage::Format_RGB32;
    QImage work = direct ? AImage : AImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < work.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x) {
            const QRgb p = line[x];
            const int grey = greyOf(qRed(p), qGreen(p), qBlue(p));
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    AImage = direct ? work : work.convertToFormat(original);
}

QPixmap CreateGlyphFromPng(const QString& AResName, const QColor& ABackColor)
{
    if (AResName.isEmpty())
        return {};
    const QImage png = LoadPngResource(AResName);
    QImage glyph(png.width() * 2, png.height(), QImage::Format_ARGB32);
    glyph.fill(ABackColor.isValid() ? ABackColor : QColor(Qt::transparent));
    QPainter p(&glyph);
    p.drawImage(0, 0, png);
    p.drawImage(png.width(), 0, greyCopy(png));
    p.end();
    return QPixmap::fromImage(glyph);
}

QPixmap CreatePngGlyph(const QString& AName, int ASize)
{
    return CreateGlyphFromPng(GetPngResName(AName, ASize), btnFace());
}

QIcon CreatePngIcon(const QString& AName, int ASize)
{
    const QImage png = LoadPngResource(GetPngResName(AName, ASize));
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(png), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(greyCopy(png)), QIcon::Disabled);
    return icon;
}

QIcon GlyphToIcon(const QPixmap& AGlyph, int ANumGlyphs)
{
    if (AGlyph.isNull())
        return {};
    if (ANumGlyphs < 1)
        ANumGlyphs = 1;
    const int w = AGlyph.width() / ANumGlyphs;
    QIcon icon;
    icon.addPixmap(AGlyph.copy(0, 0, w, AGlyph.height()), QIcon::Normal);
    if (ANumGlyphs > 1)
        icon.addPixmap(AGlyph.copy(w, 0, w, AGlyph.height()), QIcon::Disabled);
    return icon;
}

QPixmap CreateImageListGlyph(const TDrawImageList* AList, int AIndex, const QColor& AColor)
{
    if (!AList)
        return {};
    QImage glyph(AList->Width() * 2, AList->Height(), QImage::Format_ARGB32);
    glyph.fill(AColor.isValid() ? AColor : QColor(Qt::transparent));
    QPainter p(&glyph);
    AList->Draw(&p, 0, 0, AIndex, true);
    AList->Draw(&p, AList->Width(), 0, AIndex, false);
    p.end();
    return QPixmap::fromImage(glyph);
}

QPixmap CreateArrowGlyph(TScrollDirection ADirection)
{
    const QPalette pal = appPalette();
    QImage img(14, 4, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    constexpr int size = 3;
    const auto arrow = [&](int left, const QColor& color) {
        const QRgb ink = color.rgb() | 0xFF000000u;
        const auto put = [&](int x, int y) {
            if (x >= 0 && x < img.width() && y >= 0 && y < img.height())
                img.setPixel(x, y, ink);
        };
        for (int i = 0; i <= size; ++i) {
            for (int j = size - i; j <= size + i; ++j) {
                switch (ADirection) {
                case sdUp: put(left + j, i); break;
                case sdDown: put(left + j, size - i); break;
                case sdLeft: put(left + i, j); break;
                case sdRight: put(left + size - i, j); break;
                }
            }
        }
    };
    arrow(0, pal.color(QPalette::Active, QPalette::ButtonText));
    arrow(7, pal.color(QPalette::Active, QPalette::Dark));
    return QPixmap::fromImage(img);
}

TDrawImageList* CreateDrawImageList(QObject* AOwner, int ASize, const QStringList& AResNames)
{
    auto* list = new TDrawImageList(ASize, ASize, AOwner);
    list->SetDrawingStyle(dsTransparent);
    list->SetColorDepth(cd32Bit);
    try {
        list->AddDefResources(AResNames, -1);
    } catch (...) {
        delete list;
        throw;
    }
    return list;
}

void DrawCheckBox(QPainter* ACanvas, const QRect& ARect, bool AChecked, const QWidget* AWidget)
{
    ACanvas->fillRect(ARect, ACanvas->brush());
    QRect strip = ARect;
    const int inset = (ARect.width() - 14) / 2;
    strip.adjust(inset, -1, -inset, 1);
    // The style draws square indicators; centre one in the strip.
    const int side = std::max(0, std::min(strip.width(), strip.height()));
    QStyleOptionButton option;
    option.rect = QRect(strip.left() + (strip.width() - side) / 2, strip.top() + (strip.height() - side) / 2, side,
                        side);
    option.state = QStyle::State_Enabled | (AChecked ? QStyle::State_On : QStyle::State_Off);
    option.features = QStyleOptionButton::Flat;
    if (AWidget)
        option.palette = AWidget->palette();
    else
        option.palette = appPalette();
    QStyle* style = AWidget ? AWidget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, ACanvas, AWidget);
}

QSize GetTextSize(const QWidget* AWidget, const QFont& AFont, const QString& AText)
{
    const QFontMetrics metrics = AWidget ? QFontMetrics(AFont, AWidget) : QFontMetrics(AFont);
    return QSize(metrics.horizontalAdvance(AText), metrics.height());
}

void FitRect(const QRect& ARect, int AWidth, int AHeight, QRect& AResult, bool ACenter)
{
    AResult = ARect;
    if (AWidth <= 0 || AHeight <= 0)
        return;
    const qint64 W = ARect.width(), H = ARect.height(), a = AWidth, b = AHeight;
    qint64 w, h;
    if (a > b) {
        w = W;
        h = W * b / a;
        if (h > H) {
            h = H;
            w = H * a / b;
        }
    } else {
        h = H;
        w = H * a / b;
        if (w > W) {
            w = W;
            h = W * b / a;
        }
    }
    AResult = QRect(ARect.left(), ARect.top(), int(w), int(h));
    if (ACenter)
        AResult.translate(int((W - w) / 2), int((H - h) / 2));
}

QRect FitRect(const QRect& ARect, int AWidth, int AHeight, bool ACenter)
{
    QRect result;
    FitRect(ARect, AWidth, AHeight, result, ACenter);
    return result;
}

void DrawGraphicFit(QPainter* ACanvas, const QImage& AGraphic, const QRect& ARect, int AFlags)
{
    if (AGraphic.isNull())
        return;
    QRect target = ARect;
    if (AFlags & dgfFit)
        FitRect(ARect, AGraphic.width(), AGraphic.height(), target, (AFlags & dgfCenter) != 0);
    ACanvas->drawImage(target, AGraphic);
    if (AFlags & dgfFrame) {
        const QColor frame = TColorToQColor(0x00808080);
        const int l = target.left(), t = target.top(), w = target.width(), h = target.height();
        if (w > 0 && h > 0) {
            ACanvas->fillRect(QRect(l, t, w, 1), frame);
            ACanvas->fillRect(QRect(l, t + h - 1, w, 1), frame);
            ACanvas->fillRect(QRect(l, t, 1, h), frame);
            ACanvas->fillRect(QRect(l + w - 1, t, 1, h), frame);
        }
    }
}

void DrawTextAligned(QPainter* ACanvas, const QString& AText, const QRect& ARect, int AFlags, int AVertical,
                     TAlignment AAlignment)
{
    if (AText.isEmpty())
        return;
    QRect rect = ARect;
    if (AVertical == vmCenter || AVertical == vmBottom) {
        const QRect measured = ACanvas->boundingRect(QRect(0, 0, ARect.width(), ARect.height()), AFlags, AText);
        const int diff = ARect.height() - measured.height();
        if (diff > 0)
            rect.translate(0, AVertical == vmBottom ? diff : diff / 2);
    }
    int flags = AFlags & ~int(Qt::AlignHorizontal_Mask);
    switch (AAlignment) {
    case taLeftJustify: flags |= Qt::AlignLeft; break;
    case taRightJustify: flags |= Qt::AlignRight; break;
    case taCenter: flags |= Qt::AlignHCenter; break;
    }
    ACanvas->drawText(rect, flags, AText);
}

void DrawTextTag(QPainter* ACanvas, const TDrawTextTag& ATag, const QRect& ARect, int AFlags, int AVertical,
                 TAlignment AAlignment)
{
    if (ATag.Caption.isEmpty())
        return;
    ACanvas->setBackgroundMode(Qt::TransparentMode);
    const QPen textPen = ACanvas->pen();
    const auto drawIn = [&](const QColor& color, int offset) {
        QPen pen = textPen;
        pen.setColor(color);
        ACanvas->setPen(pen);
        DrawTextAligned(ACanvas, ATag.Caption, ARect.translated(offset, offset), AFlags, AVertical, AAlignment);
    };
    const int d = ATag.Profundity;
    if (ATag.TextMode == DTM_RAISED) {
        drawIn(ATag.LightColor, -d);
        drawIn(ATag.ShadowColor, d);
    } else if (ATag.TextMode == DTM_LOWERED) {
        drawIn(ATag.ShadowColor, -d);
        drawIn(ATag.LightColor, d);
    }
    ACanvas->setPen(textPen);
    DrawTextAligned(ACanvas, ATag.Caption, ARect, AFlags, AVertical, AAlignment);
}

void SetControlGlyph(QObject* AComponent, const QString& AName)
{
    auto* widget = qobject_cast<QWidget*>(AComponent);
    if (!widget)
        return;
    auto* button = qobject_cast<QAbstractButton*>(widget);
    auto* image = qobject_cast<QLabel*>(widget);
    if (!button && !image)
        return;
    if (button && !button->icon().isNull())
        return;
    if (image && !image->pixmap().isNull())
        return;

    int reference = widget->height();
    if (QObject* owner = widget->parent()) {
        if (owner->isWidgetType() && owner->property("Align").toString() == QLatin1String("alBottom"))
            reference = widget->width();
    }

    if (button) {
        const int size = reference > 23 ? 24 : 16;
        // Qt buttons take the two states of a glyph as the modes of an icon.
        button->setIcon(CreatePngIcon(AName, size));
        button->setIconSize(QSize(size, size));
        return;
    }
    int size = 0;
    if (reference >= 32)
        size = 32;
    else if (reference >= 24)
        size = 24;
    else if (reference >= 16)
        size = 16;
    if (size == 0)
        return;
    image->setPixmap(LoadPngBitmap(GetPngResName(AName, size)));
}

// ---- TDrawImageList ----

TDrawImageList::TDrawImageList(QObject* AOwner)
    : QObject(AOwner)
{
}

TDrawImageList::TDrawImageList(int AWidth, int AHeight, QObject* AOwner)
    : QObject(AOwner)
    , fWidth(std::max(1, AWidth))
    , fHeight(std::max(1, AHeight))
{
}

TDrawImageList::~TDrawImageList() = default;

void TDrawImageList::SetSize(int AWidth, int AHeight)
{
    AWidth = std::max(1, AWidth);
    AHeight = std::max(1, AHeight);
    if (AWidth == fWidth && AHeight == fHeight)
        return;
    fWidth = AWidth;
    fHeight = AHeight;
    fImages.clear();
    Q_EMIT Change();
}

QImage TDrawImageList::fitted(const QImage& AImage) const
{
    QImage image = AImage.convertToFormat(QImage::Format_ARGB32);
    if (image.width() != fWidth || image.height() != fHeight)
        image = image.scaled(fWidth, fHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32);
    return image;
}

int TDrawImageList::Add(const QImage& AImage)
{
    fImages.append(fitted(AImage));
    Q_EMIT Change();
    return Count() - 1;
}

void TDrawImageList::Insert(int AIndex, const QImage& AImage)
{
    if (AIndex < 0 || AIndex > Count())
        throw EListError(QStringLiteral("Image index %1 out of bounds").arg(AIndex));
    fImages.insert(AIndex, fitted(AImage));
    Q_EMIT Change();
}

void TDrawImageList::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("Image index %1 out of bounds").arg(AIndex));
    fImages.removeAt(AIndex);
    Q_EMIT Change();
}

void TDrawImageList::Clear()
{
    if (fImages.isEmpty())
        return;
    fImages.clear();
    Q_EMIT Change();
}

QImage TDrawImageList::Image(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return {};
    return fImages.at(AIndex);
}

void TDrawImageList::Draw(QPainter* ACanvas, int AX, int AY, int AIndex, bool AEnabled) const
{
    Draw(ACanvas, AX, AY, AIndex, fDrawingStyle, AEnabled);
}

void TDrawImageList::Draw(QPainter* ACanvas, int AX, int AY, int AIndex, TDrawingStyle AStyle, bool AEnabled) const
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    DoDraw(AIndex, ACanvas, AX, AY, AStyle, AEnabled);
}

void TDrawImageList::DoDraw(int AIndex, QPainter* ACanvas, int AX, int AY, TDrawingStyle AStyle, bool AEnabled) const
{
    const QImage& image = fImages.at(AIndex);
    const QPalette pal = appPalette();
    if (AStyle == dsNormal && fBkColor.isValid())
        ACanvas->fillRect(QRect(AX, AY, fWidth, fHeight), fBkColor);

    if (!AEnabled && fColorDepth != cd32Bit) {
        // The embossed outline of disabled button faces.
        ACanvas->drawImage(AX + 1, AY + 1, silhouette(image, pal.color(QPalette::Active, QPalette::Light)));
        ACanvas->drawImage(AX, AY, silhouette(image, pal.color(QPalette::Active, QPalette::Dark)));
        return;
    }

    QImage shown = AEnabled ? image : greyCopy(image);
    if (AStyle == dsFocus || AStyle == dsSelected) {
        QColor blend = fBlendColor.isValid() ? fBlendColor : pal.color(QPalette::Active, QPalette::Highlight);
        blend.setAlphaF(AStyle == dsFocus ? 0.25 : 0.5);
        QPainter p(&shown);
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(shown.rect(), blend);
    }
    ACanvas->drawImage(AX, AY, shown);
}

int TDrawImageList::AddResource(const QString& AResName, int AIndex)
{
    const QImage image = LoadPngResource(AResName);
    if (AIndex == -1)
        return Add(image);
    Insert(AIndex, image);
    return AIndex;
}

void TDrawImageList::AddResources(const QStringList& AResNames, int AIndex)
{
    for (const QString& name : AResNames) {
        AddResource(name, AIndex);
        if (AIndex != -1)
            ++AIndex;
    }
}

int TDrawImageList::AddDefResource(const QString& AName, int AIndex)
{
    return AddResource(GetPngResName(AName, fWidth), AIndex);
}

void TDrawImageList::AddDefResources(const QStringList& ANames, int AIndex)
{
    QStringList resNames;
    for (const QString& name : ANames)
        resNames.append(GetPngResName(name, fWidth));
    AddResources(resNames, AIndex);
}

void TDrawImageList::DrawLabel(QPainter* ACanvas, TGlyphLayout ALayout, const QRect& R, int AIndex, const QString& S,
                               TAlignment AAlignment, int ASpacing) const
{
    const QFontMetrics metrics = ACanvas->fontMetrics();
    const int TW = metrics.horizontalAdvance(S);
    const int TH = metrics.height();
    const int IW = fWidth, IH = fHeight;

    QPoint text(0, 0), glyph(0, 0);
    QSize block;
    switch (ALayout) {
    case glGlyphLeft:
    case glGlyphRight:
        if (ALayout == glGlyphLeft)
            text.setX(IW + ASpacing);
        else
            glyph.setX(TW + ASpacing);
        text.setY((IH - TH) / 2);
        block = QSize(IW + ASpacing + TW, std::max(TH, IH));
        break;
    case glGlyphTop:
    case glGlyphBottom:
        if (ALayout == glGlyphTop)
            text.setY(IH + ASpacing);
        else
            glyph.setY(TH + ASpacing);
        text.setX((IW - TW) / 2);
        block = QSize(std::max(TW, IW), IH + ASpacing + TH);
        break;
    }

    QPoint origin = R.topLeft();
    switch (AAlignment) {
    case taLeftJustify: origin.rx() += 2; break;
    case taRightJustify: origin.rx() += R.width() - block.width() - 2; break;
    case taCenter: origin.rx() += (R.width() - block.width()) / 2; break;
    }
    origin.ry() += (R.height() - block.height()) / 2;

    const QPoint at = origin + text;
    ACanvas->drawText(QRect(at.x(), at.y(), std::max(TW, 1), TH),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, S);
    const QPoint glyphAt = origin + glyph;
    Draw(ACanvas, glyphAt.x(), glyphAt.y(), AIndex, true);
}

QPixmap TDrawImageList::Merge(int I1, int I2, int I3)
{
    QImage merged(fWidth, fHeight, QImage::Format_ARGB32);
    merged.fill(Qt::transparent);
    QPainter p(&merged);
    Draw(&p, 0, 0, I1, dsTransparent, true);
    Draw(&p, 0, 0, I2, dsTransparent, true);
    p.end();
    if (I3 != -1)
        Insert(I3, merged);
    return QPixmap::fromImage(merged);
}

} // namespace lorvane::ui
