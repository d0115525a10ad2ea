#include "ui/controls/texture_panel.h"

#include "core/util/exception.h"
#include "ui/controls/visual_designer.h"

#include <QApplication>
#include <QBuffer>
#include <QChildEvent>
#include <QFrame>
#include <QImageReader>
#include <QIODevice>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QTextDocument>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace lorvane::ui {

using core::EReadError;

QColor ResolveColor(TColorValue AColor)
{
    if ((AColor & 0xFF000000u) != 0xFF000000u)
        return TColorToQColor(AColor);
    const QPalette pal = QApplication::palette();
    switch (AColor & 0xFFu) {
    case 5: return pal.color(QPalette::Base);
    case 6: return pal.color(QPalette::WindowText);
    case 8: return pal.color(QPalette::Text);
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);
    case 16: return pal.color(QPalette::Dark);
    case 18: return pal.color(QPalette::ButtonText);
    case 20: return pal.color(QPalette::Light);
    default: return pal.color(QPalette::Window);
    }
}

// ---- stream form ----

namespace {

[[noreturn]] void corrupt()
{
    throw EReadError(QStringLiteral("Texture panel stream is truncated or corrupt"));
}

// Reads the little-endian fields of a settings or shadow stream. Every size
// and count is checked against the bytes left before anything is read, so a
// damaged stream fails here and never reads past its end.
class StreamReader {
public:
    explicit StreamReader(QIODevice* AStream)
        : fStream(AStream)
    {
    }

    qint64 Left() const { return fStream->bytesAvailable(); }

    QByteArray Take(qint64 ACount)
    {
        if (ACount < 0 || ACount > Left())
            corrupt();
        QByteArray bytes = fStream->read(ACount);
        if (bytes.size() != ACount)
            corrupt();
        return bytes;
    }

    quint8 U8() { return quint8(Take(1)[0]); }
    quint32 U32()
    {
        const QByteArray b = Take(4);
        return quint32(quint8(b[0])) | quint32(quint8(b[1])) << 8 | quint32(quint8(b[2])) << 16 |
               quint32(quint8(b[3])) << 24;
    }
    qint32 I32() { return qint32(U32()); }
    double F64()
    {
        const QByteArray b = Take(8);
        quint64 bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | quint8(b[i]);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QString Str()
    {
        const int length = U8();
        const QByteArray units = Take(qint64(length) * 2);
        QString text(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            text[i] = QChar(char16_t(quint8(units[2 * i]) | quint8(units[2 * i + 1]) << 8));
        return text;
    }
    // A 4-byte size, then a Windows bitmap file of that size; null for 0.
    QImage Picture()
    {
        const quint32 size = U32();
        if (size == 0)
            return {};
        if (qint64(size) > Left())
            corrupt();
        const QByteArray bmp = Take(size);
        if (!PixelsFit(bmp))
            corrupt();
        QImage image = QImage::fromData(bmp, "BMP");
        if (image.isNull())
            corrupt();
        return image;
    }
    // Whether the picture a bitmap's header declares can be held by its
    // bytes: the reader fills missing rows instead of failing, so a few
    // hundred bytes could otherwise ask for a picture of any size.
    static bool PixelsFit(const QByteArray& ABmp)
    {
        QBuffer buffer(const_cast<QByteArray*>(&ABmp));
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "BMP");
        const QSize size = reader.size();
        if (!size.isValid() || ABmp.size() < 30)
            return false;
        const auto u16 = [&](int at) { return quint32(quint8(ABmp[at])) | quint32(quint8(ABmp[at + 1])) << 8; };
        const quint32 headerSize = u16(14) | u16(16) << 16;
        // The core header of old bitmaps has no compression field.
        const quint32 bitCount = headerSize == 12 ? u16(24) : u16(28);
        const quint32 compression = headerSize == 12 || ABmp.size() < 34 ? 0 : u16(30) | u16(32) << 16;
        const qint64 pixels = qint64(size.width()) * size.height();
        // Run-length codes draw at most 255 pixels with two bytes.
        constexpr quint32 kRle8 = 1, kRle4 = 2;
        if (compression == kRle8 || compression == kRle4)
            return pixels <= qint64(ABmp.size()) * 128;
        const qint64 rowBytes = (qint64(size.width()) * std::max<quint32>(bitCount, 1) + 31) / 32 * 4;
        return rowBytes * size.height() <= ABmp.size();
    }
    // A count of entries of at least AMinEntry bytes each: never more than
    // the bytes left can hold.
    int Count(int AMinEntry)
    {
        const qint32 count = I32();
        if (count < 0 || qint64(count) * AMinEntry > Left())
            corrupt();
        return count;
    }

private:
    QIODevice* fStream;
};

class StreamWriter {
public:
    explicit StreamWriter(QIODevice* AStream)
        : fStream(AStream)
    {
    }

    void Bytes(const QByteArray& AData)
    {
        if (fStream->write(AData) != AData.size())
            throw core::EWriteError(QStringLiteral("Texture panel stream could not be written"));
    }
    void U8(quint8 AValue) { Bytes(QByteArray(1, char(AValue))); }
    void U32(quint32 AValue)
    {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((AValue >> (8 * i)) & 0xFF);
        Bytes(b);
    }
    void I32(qint32 AValue) { U32(quint32(AValue)); }
    void F64(double AValue)
    {
        quint64 bits;
        std::memcpy(&bits, &AValue, sizeof bits);
        QByteArray b(8, '\0');
        for (int i = 0; i < 8; ++i)
            b[i] = char((bits >> (8 * i)) & 0xFF);
        Bytes(b);
    }
    // The length byte can say at most 255: a longer text keeps its first 255
    // characters rather than a length wrapped round to a few.
    void Str(const QString& AText)
    {
        const int length = int(std::min<qsizetype>(AText.size(), 255));
        U8(quint8(length));
        QByteArray units(length * 2, '\0');
        for (int i = 0; i < length; ++i) {
            const char16_t u = AText[i].unicode();
            units[2 * i] = char(u & 0xFF);
            units[2 * i + 1] = char(u >> 8);
        }
        Bytes(units);
    }
    void Picture(const QImage& AImage)
    {
        if (AImage.isNull()) {
            U32(0);
            return;
        }
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        AImage.save(&buffer, "BMP");
        U32(quint32(bmp.size()));
        Bytes(bmp);
    }

private:
    QIODevice* fStream;
};

QByteArray utf16le(const QString& AText)
{
    QByteArray b;
    for (const QChar c : AText) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

const QByteArray kShadesMarker = utf16le(QStringLiteral("QoT14")) + QByteArray(2, '\0');
// Name length, action, visibility, four bounds (and the category's length).
constexpr int kMinOldEntry = 1 + 1 + 1 + 16;
constexpr int kMinEntry = kMinOldEntry + 1;

TShadeObject readEntry(StreamReader& AIn, bool AWithInherit)
{
    TShadeObject o;
    o.Name = AIn.Str();
    const quint8 act = AIn.U8();
    o.Act = act <= saShape ? TShadeAction(act) : saNone;
    o.Visible = AIn.U8();
    o.L = AIn.I32();
    o.T = AIn.I32();
    o.W = AIn.I32();
    o.H = AIn.I32();
    if (AWithInherit)
        o.Inherit = AIn.Str();
    return o;
}

void writeEntry(StreamWriter& AOut, const TShadeObject& AObject)
{
    AOut.Str(AObject.Name);
    AOut.U8(AObject.Act);
    AOut.U8(AObject.Visible);
    AOut.I32(AObject.L);
    AOut.I32(AObject.T);
    AOut.I32(AObject.W);
    AOut.I32(AObject.H);
    AOut.Str(AObject.Inherit);
}

} // namespace

// ---- TQoShades ----

TQoShades::TQoShades()
    : fData(4, '\0')
{
}

TShadeObjects TQoShades::Read() const
{
    QByteArray data = fData;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    StreamReader in(&buffer);
    const bool marked = data.startsWith(kShadesMarker);
    if (marked)
        in.Take(kShadesMarker.size());
    const int count = in.Count(marked ? kMinEntry : kMinOldEntry);
    TShadeObjects objects;
    objects.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        objects.push_back(readEntry(in, marked));
    return objects;
}

void TQoShades::Write(const TShadeObjects& AObjects)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    StreamWriter out(&buffer);
    out.Bytes(kShadesMarker);
    out.I32(qint32(AObjects.size()));
    for (const TShadeObject& o : AObjects)
        writeEntry(out, o);
    buffer.close();
    fData = data;
}

void TQoShades::ReadProperty(QIODevice* AStream)
{
    StreamReader in(AStream);
    const quint32 size = in.U32();
    fData = in.Take(qint64(size));
}

void TQoShades::WriteProperty(QIODevice* AStream) const
{
    StreamWriter out(AStream);
    out.U32(quint32(fData.size()));
    out.Bytes(fData);
}

// ---- image routines ----

void GBlur(QImage& AImage, double ARadius)
{
    if (AImage.format() != QImage::Format_RGB888)
        throw core::Exception(QStringLiteral("GBlur only works for 24-bit bitmaps"));
    if (ARadius <= 0.001 || AImage.isNull())
        return;
    constexpr int kMax = 100;
    double weights[2 * kMax + 1];
    double total = 0;
    for (int j = -kMax; j <= kMax; ++j) {
        const double x = j / ARadius;
        weights[j + kMax] = std::exp(-x * x / 2);
        total += weights[j + kMax];
    }
    for (double& w : weights)
        w /= total;
    // The kernel ends where both tails together no longer change a byte.
    int half = 1;
    for (; half < kMax; ++half) {
        double inside = 0;
        for (int j = -half; j <= half; ++j)
            inside += weights[j + kMax];
        if (1.0 - inside < 1.0 / (2 * 255))
            break;
    }
    std::vector<double> kernel(size_t(2 * half + 1));
    total = 0;
    for (int j = -half; j <= half; ++j)
        total += kernel[size_t(j + half)] = weights[j + kMax];
    for (double& w : kernel)
        w /= total;

    const int width = AImage.width();
    const int height = AImage.height();
    const auto blurLine = [&](auto pixel, int length) {
        std::vector<quint8> line(size_t(length) * 3);
        for (int i = 0; i < length; ++i)
            std::memcpy(&line[size_t(i) * 3], pixel(i), 3);
        for (int i = 0; i < length; ++i) {
            double sum[3] = {0, 0, 0};
            for (int j = -half; j <= half; ++j) {
                const int k = std::clamp(i + j, 0, length - 1);
                const double w = kernel[size_t(j + half)];
                for (int c = 0; c < 3; ++c)
                    sum[c] += w * line[size_t(k) * 3 + size_t(c)];
            }
            quint8* out = pixel(i);
            // Truncated, but not below what rounding errors of the weights
            // take off: a plain white stays white.
            for (int c = 0; c < 3; ++c)
                out[c] = quint8(std::clamp(int(sum[c] + 1e-6), 0, 255));
        }
    };
    for (int y = 0; y < height; ++y) {
        quint8* row = AImage.scanLine(y);
        blurLine([row](int x) { return row + 3 * x; }, width);
    }
    for (int x = 0; x < width; ++x)
        blurLine([&AImage, x](int y) { return AImage.scanLine(y) + 3 * x; }, height);
}

QImage BilinearResample(const QImage& ASource, int AWidth, int AHeight)
{
    if (ASource.isNull() || AWidth <= 0 || AHeight <= 0)
        return {};
    const QImage src = ASource.convertToFormat(QImage::Format_RGB32);
    QImage result(AWidth, AHeight, QImage::Format_RGB32);
    const qint64 sx = qint64(src.width() - 1) * 32768 / AWidth;
    const qint64 sy = qint64(src.height() - 1) * 32768 / AHeight;
    for (int y = 0; y < AHeight; ++y) {
        const qint64 fy = y * sy;
        const int y0 = int(fy >> 15);
        const int y1 = std::min(y0 + 1, src.height() - 1);
        const qint64 wy = fy & 0x7FFF;
        const QRgb* r0 = reinterpret_cast<const QRgb*>(src.constScanLine(y0));
        const QRgb* r1 = reinterpret_cast<const QRgb*>(src.constScanLine(y1));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < AWidth; ++x) {
            const qint64 fx = x * sx;
            const int x0 = int(fx >> 15);
            const int x1 = std::min(x0 + 1, src.width() - 1);
            const qint64 wx = fx & 0x7FFF;
            const auto mix = [&](int (*channel)(QRgb)) {
                const qint64 top = channel(r0[x0]) * (32768 - wx) + channel(r0[x1]) * wx;
                const qint64 bottom = channel(r1[x0]) * (32768 - wx) + channel(r1[x1]) * wx;
                return int((top * (32768 - wy) + bottom * wy) >> 30);
            };
            out[x] = qRgb(mix(qRed), mix(qGreen), mix(qBlue));
        }
    }
    return result;
}

namespace {

// The window outline of a shape: its rectangle without the runs of its
// background colour (the top-left pixel's).
QRegion outlineOf(const QImage& AShape)
{
    if (AShape.isNull())
        return {};
    const QImage shape = AShape.convertToFormat(QImage::Format_RGB32);
    const QRgb background = shape.pixel(0, 0) & 0xFFFFFF;
    QRegion region;
    for (int y = 0; y < shape.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        int x = 0;
        while (x < shape.width()) {
            while (x < shape.width() && (line[x] & 0xFFFFFF) == background)
                ++x;
            const int start = x;
            while (x < shape.width() && (line[x] & 0xFFFFFF) != background)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

// A one-pixel 3D frame: light on the top and left edges, dark on the others.
void frame3D(QPainter& APainter, const QRect& ARect, const QColor& ATopLeft, const QColor& ABottomRight)
{
    APainter.setPen(ATopLeft);
    APainter.drawLine(ARect.topLeft(), ARect.topRight());
    APainter.drawLine(ARect.topLeft(), ARect.bottomLeft());
    APainter.setPen(ABottomRight);
    APainter.drawLine(ARect.bottomLeft(), ARect.bottomRight());
    APainter.drawLine(ARect.topRight(), ARect.bottomRight());
}

QRgb mixRgb(QRgb AFirst, QRgb ASecond, double AT)
{
    const auto channel = [AT](int a, int b) { return int(a * (1 - AT) + b * AT); };
    return qRgb(channel(qRed(AFirst), qRed(ASecond)), channel(qGreen(AFirst), qGreen(ASecond)),
                channel(qBlue(AFirst), qBlue(ASecond)));
}

// The category of a child for its shadow.
QString categoryOf(const QWidget* AChild)
{
    if (qobject_cast<const TQoTexturePanel*>(AChild))
        return QStringLiteral("QoTex");
    if (qobject_cast<const QMenu*>(AChild) || qobject_cast<const QMenuBar*>(AChild) ||
        qobject_cast<const QSplitter*>(AChild))
        return QStringLiteral("None");
    if (const auto* frame = qobject_cast<const QFrame*>(AChild);
        frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine))
        return QStringLiteral("None");
    if (qobject_cast<const QLabel*>(AChild))
        return QStringLiteral("Label");
    return QStringLiteral("Window");
}

// What action a kind of child may keep.
TShadeAction allowedAction(TShadeAction AAct, const QString& ACategory)
{
    if (AAct == saWindow && ACategory != QLatin1String("None"))
        return saWindow;
    if (AAct == saText && ACategory == QLatin1String("Label"))
        return saText;
    if (AAct == saShape && (ACategory == QLatin1String("QoTex") || ACategory == QLatin1String("Shape")))
        return saShape;
    return saNone;
}

TShadeAction categoryAction(const QString& ACategory)
{
    if (ACategory == QLatin1String("Window"))
        return saWindow;
    if (ACategory == QLatin1String("Label"))
        return saText;
    if (ACategory == QLatin1String("Shape") || ACategory == QLatin1String("QoTex"))
        return saShape;
    return saNone;
}

} // namespace

// ---- TQoTextureSettings ----

TQoTextureSettings::TQoTextureSettings(QObject* AParent)
    : QObject(AParent)
{
}

TQoTextureSettings::~TQoTextureSettings() = default;

void TQoTextureSettings::Changed()
{
    if (OnChange)
        OnChange();
}

void TQoTextureSettings::SetTextureType(TTextureType AValue)
{
    if (AValue == fTType)
        return;
    // A blend shows what lies under it, so it casts no shadows of its own;
    // the switch comes back when the panel stops blending.
    if (AValue == ttBlend) {
        fOldS = fShadeShow;
        fShadeShow = false;
    } else if (fTType == ttBlend) {
        fShadeShow = fOldS;
    }
    fTType = AValue;
    Changed();
}

void TQoTextureSettings::SetTexture(const QImage& AValue)
{
    Assign(fTexture, AValue);
}

void TQoTextureSettings::SetTextureScale(double AValue)
{
    fScale = std::clamp(AValue, 0.2, 5.0);
    Changed();
}

void TQoTextureSettings::SetTextureSmooth(bool AValue)
{
    Assign(fSmooth, AValue);
}

void TQoTextureSettings::SetGradientColor1(TColorValue AValue)
{
    Assign(fGrad1, AValue);
}

void TQoTextureSettings::SetGradientColor2(TColorValue AValue)
{
    Assign(fGrad2, AValue);
}

void TQoTextureSettings::SetGradientType(TGradType AValue)
{
    Assign(fGradType, AValue);
}

void TQoTextureSettings::SetGradientX0(int AValue)
{
    Assign(fX0, AValue);
}

void TQoTextureSettings::SetGradientY0(int AValue)
{
    Assign(fY0, AValue);
}

void TQoTextureSettings::SetBorderColor(TColorValue AValue)
{
    Assign(fBCol, AValue);
}

void TQoTextureSettings::SetMoveable(bool AValue)
{
    Assign(fMove, AValue);
}

void TQoTextureSettings::SetSizeable(bool AValue)
{
    Assign(fSize, AValue);
}

void TQoTextureSettings::SetAlphaBlendColor(TColorValue AValue)
{
    Assign(fBlendCol, AValue);
}

void TQoTextureSettings::SetAlphaBlend(quint8 AValue)
{
    Assign(fBlend, AValue);
}

void TQoTextureSettings::SetShadeHeight(int AValue)
{
    // Values outside the range are ignored.
    if (AValue >= 0 && AValue <= 99)
        Assign(fShadeHeight, AValue);
}

void TQoTextureSettings::SetShadeDiffusion(int AValue)
{
    // Values outside the range are ignored.
    if (AValue >= 0 && AValue <= 9)
        Assign(fShadeDiffusion, AValue);
}

void TQoTextureSettings::SetShadeAngle(int AValue)
{
    // Values outside the range are ignored.
    if (AValue >= 0 && AValue <= 359)
        Assign(fShadeAngle, AValue);
}

void TQoTextureSettings::SetShadeColor(TColorValue AValue)
{
    Assign(fShadeColor, AValue);
}

void TQoTextureSettings::SetShadeShow(bool AValue)
{
    fShadeShow = fTType == ttBlend ? false : AValue;
    fOldS = AValue;
    Changed();
}

void TQoTextureSettings::SetShape(const QImage& AValue)
{
    fShape = AValue.isNull() ? QImage() : AValue.convertToFormat(QImage::Format_RGB888);
    fRegion = outlineOf(fShape);
    Changed();
}

// ---- TQoTexturePanel ----

TQoTexturePanel::TQoTexturePanel(QWidget* AParent)
    : QWidget(AParent)
    , fSettings(new TQoTextureSettings(this))
{
    resize(228, 100);
    // Every pixel is painted here; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fSettings->SetGradientX0(width() / 2);
    fSettings->SetGradientY0(height() / 2);
    fSettings->OnChange = [this] {
        ApplyOutline();
        Redraw();
    };
    connect(this, &QObject::objectNameChanged, this, [this](const QString& AName) {
        if (!fCaptionSet)
            fCaption = AName;
        Redraw();
    });
}

TQoTexturePanel::~TQoTexturePanel()
{
    fSettings->OnChange = nullptr;
}

void TQoTexturePanel::SetCaption(const QString& AValue)
{
    fCaption = AValue;
    fCaptionSet = true;
    Redraw();
}

void TQoTexturePanel::SetColor(TColorValue AValue)
{
    fColor = AValue;
    Redraw();
}

void TQoTexturePanel::SetBevelInner(TBevelCut AValue)
{
    fBevelInner = AValue;
    Redraw();
}

void TQoTexturePanel::SetBevelOuter(TBevelCut AValue)
{
    fBevelOuter = AValue;
    Redraw();
}

void TQoTexturePanel::SetCtl3D(bool AValue)
{
    fCtl3D = AValue;
    Redraw();
}

void TQoTexturePanel::SaveSettings(QIODevice* AStream)
{
    const TQoTextureSettings& s = *fSettings;
    StreamWriter out(AStream);
    out.Bytes(utf16le(QStringLiteral("ET3")));
    out.U32(fColor);
    out.U8(fBevelInner);
    out.U8(fBevelOuter);
    out.Str(fCaption);
    out.U32(s.BorderColor());
    out.U8(fCtl3D);
    out.U8(s.Moveable());
    out.U8(s.Sizeable());
    out.U32(s.GradientColor1());
    out.U32(s.GradientColor2());
    out.Picture(s.Texture());
    out.U8(s.TextureType());
    out.F64(s.TextureScale());
    out.U8(s.TextureSmooth());
    out.I32(s.ShadeAngle());
    out.U32(s.ShadeColor());
    out.I32(s.ShadeDiffusion());
    out.I32(s.ShadeHeight());
    out.I32(s.ShadeHeight());
    out.U8(s.ShadeShow());
    out.Picture(s.Shape());
    out.U32(s.AlphaBlendColor());
    out.U8(s.AlphaBlend());
    out.U8(s.GradientType());
    out.I32(s.GradientX0());
    out.I32(s.GradientY0());
    const TShadeObjects objects = fShades.Read();
    out.I32(qint32(objects.size()));
    for (const TShadeObject& o : objects)
        writeEntry(out, o);
}

void TQoTexturePanel::LoadSettings(QIODevice* AStream)
{
    StreamReader in(AStream);
    const QByteArray signature = in.Take(6);
    int version = 0;
    for (int v = 1; v <= 3; ++v)
        if (signature == utf16le(QStringLiteral("ET%1").arg(v)))
            version = v;
    if (version == 0)
        return;

    // Everything is read before anything is applied, so a damaged stream
    // leaves the panel as it was.
    struct {
        TColorValue color, border, grad1, grad2, shadeColor, blendColor = 0;
        quint8 bevelInner, bevelOuter, ctl3D, move, size, type, smooth, shadeShow, blend = 0, gradType = 0;
        QString caption;
        QImage texture, shape;
        double scale;
        qint32 angle, diffusion, height, x0 = 0, y0 = 0;
        std::optional<TShadeObjects> shades;
    } v;
    v.color = in.U32();
    v.bevelInner = in.U8();
    v.bevelOuter = in.U8();
    v.caption = in.Str();
    v.border = in.U32();
    v.ctl3D = in.U8();
    v.move = in.U8();
    v.size = in.U8();
    v.grad1 = in.U32();
    v.grad2 = in.U32();
    v.texture = in.Picture();
    v.type = in.U8();
    v.scale = in.F64();
    v.smooth = in.U8();
    v.angle = in.I32();
    v.shadeColor = in.U32();
    v.diffusion = in.I32();
    in.I32(); // the shade height, stored twice
    v.height = in.I32();
    v.shadeShow = in.U8();
    v.shape = in.Picture();
    if (version >= 2) {
        v.blendColor = in.U32();
        v.blend = in.U8();
        v.gradType = in.U8();
        v.x0 = in.I32();
        v.y0 = in.I32();
    }
    if (version >= 3) {
        const int count = in.Count(kMinEntry);
        TShadeObjects objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(readEntry(in, true));
        v.shades = std::move(objects);
    }
    if (v.type > ttBlend || v.bevelInner > bvSpace || v.bevelOuter > bvSpace || v.gradType > gtSquare ||
        !std::isfinite(v.scale))
        corrupt();

    TQoTextureSettings& s = *fSettings;
    fColor = v.color;
    fBevelInner = TBevelCut(v.bevelInner);
    fBevelOuter = TBevelCut(v.bevelOuter);
    fCaption = v.caption;
    fCaptionSet = true;
    fCtl3D = v.ctl3D != 0;
    s.SetBorderColor(v.border);
    s.SetMoveable(v.move != 0);
    s.SetSizeable(v.size != 0);
    s.SetGradientColor1(v.grad1);
    s.SetGradientColor2(v.grad2);
    s.SetTexture(v.texture);
    s.SetTextureType(TTextureType(v.type));
    s.SetTextureScale(v.scale);
    s.SetTextureSmooth(v.smooth != 0);
    s.SetShadeAngle(v.angle);
    s.SetShadeColor(v.shadeColor);
    s.SetShadeDiffusion(v.diffusion);
    s.SetShadeHeight(v.height);
    s.SetShadeShow(v.shadeShow != 0);
    s.SetShape(v.shape);
    if (version >= 2) {
        s.SetAlphaBlendColor(v.blendColor);
        s.SetAlphaBlend(v.blend);
        s.SetGradientType(TGradType(v.gradType));
        s.SetGradientX0(v.x0);
        s.SetGradientY0(v.y0);
    }
    if (v.shades)
        fShades.Write(*v.shades);
    Redraw();
}

void TQoTexturePanel::Redraw()
{
    fDrawPending = true;
    update();
}

void TQoTexturePanel::ApplyOutline()
{
    if (fSettings->Region().isEmpty())
        clearMask();
    else
        setMask(fSettings->Region());
}

QRect TQoTexturePanel::GripRect() const
{
    return QRect(width() - 8, height() - 8, 8, 8);
}

void TQoTexturePanel::paintEvent(QPaintEvent*)
{
    // A damaged shadow list casts no shadows; painting goes on without them.
    bool shadesChanged = false;
    try {
        shadesChanged = UpdateShadeObjects();
    } catch (const core::Exception&) {
    }
    if (!fDrawed || fDrawPending || shadesChanged || fTemp.size() != size()) {
        fDrawed = true;
        BuildPicture();
    }
    QPainter p(this);
    p.drawImage(0, 0, fTemp);
}

void TQoTexturePanel::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    Redraw();
}

void TQoTexturePanel::BuildPicture()
{
    fDrawPending = false;
    fTemp = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const TQoTextureSettings& s = *fSettings;
    TTextureType type = s.TextureType();
    if (s.Texture().isNull() && type != ttGradient && type != ttBlend)
        type = ttNone;
    if (type == ttCenter || type == ttTile) {
        const QImage& texture = s.Texture();
        const int w = int(texture.width() * s.TextureScale());
        const int h = int(texture.height() * s.TextureScale());
        if (s.TextureScale() == 1.0)
            fTempBmp = texture.convertToFormat(QImage::Format_RGB32);
        else if (s.TextureSmooth())
            fTempBmp = BilinearResample(texture, w, h);
        else
            fTempBmp = texture.scaled(std::max(1, w), std::max(1, h)).convertToFormat(QImage::Format_RGB32);
    }
    PaintBackground(fTemp, type);

    QPainter p(&fTemp);
    if (!fCaption.isEmpty()) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.setBrush(Qt::NoBrush);
        p.drawText(rect(), Qt::AlignCenter, fCaption);
    }
    PaintFrame(p);
    p.end();
    if (s.ShadeShow()) {
        try {
            PaintShadows(fTemp, fShades.Read());
        } catch (const core::Exception&) {
        }
    }
}

void TQoTexturePanel::PaintBackground(QImage& AImage, TTextureType AType)
{
    const QColor color = ResolveColor(fColor);
    switch (AType) {
    case ttNone:
        AImage.fill(color);
        break;
    case ttCenter: {
        AImage.fill(color);
        QPainter p(&AImage);
        p.drawImage((AImage.width() - fTempBmp.width()) / 2, (AImage.height() - fTempBmp.height()) / 2, fTempBmp);
        break;
    }
    case ttTile: {
        QPainter p(&AImage);
        for (int y = 0; y < AImage.height(); y += fTempBmp.height())
            for (int x = 0; x < AImage.width(); x += fTempBmp.width())
                p.drawImage(x, y, fTempBmp);
        break;
    }
    case ttStrech: {
        const QImage& texture = fSettings->Texture();
        QImage stretched = fSettings->TextureSmooth()
                               ? BilinearResample(texture, AImage.width(), AImage.height())
                               : texture.scaled(AImage.size()).convertToFormat(QImage::Format_RGB32);
        QPainter p(&AImage);
        p.drawImage(0, 0, stretched);
        break;
    }
    case ttGradient:
        PaintGradient(AImage);
        break;
    case ttBlend:
        PaintBlend(AImage);
        break;
    }
}

void TQoTexturePanel::PaintGradient(QImage& AImage) const
{
    const TQoTextureSettings& s = *fSettings;
    const QRgb c1 = ResolveColor(s.GradientColor1()).rgb();
    const QRgb c2 = ResolveColor(s.GradientColor2()).rgb();
    const int w = AImage.width();
    const int h = AImage.height();
    const double x0 = s.GradientX0();
    const double y0 = s.GradientY0();
    const double farX = std::max(std::abs(x0), std::abs(w - x0));
    const double farY = std::max(std::abs(y0), std::abs(h - y0));
    const double farCorner = std::hypot(farX, farY);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(AImage.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double dx = x - x0;
            const double dy = y - y0;
            double t = 0;
            switch (s.GradientType()) {
            case gtTopBottom: line[x] = mixRgb(c1, c2, double(y) / h); continue;
            case gtLeftRight: line[x] = mixRgb(c1, c2, double(x) / w); continue;
            case gtCircle: t = farCorner > 0 ? std::hypot(dx, dy) / farCorner : 0; break;
            case gtHorizontal: t = farY > 0 ? std::abs(dy) / farY : 0; break;
            case gtVertical: t = farX > 0 ? std::abs(dx) / farX : 0; break;
            case gtSquare: {
                // Distance to the edge the pixel faces, on each axis.
                const double edgeX = dx < 0 ? x0 : w - x0;
                const double edgeY = dy < 0 ? y0 : h - y0;
                t = std::max(edgeX > 0 ? std::abs(dx) / edgeX : 0, edgeY > 0 ? std::abs(dy) / edgeY : 0);
                break;
            }
            }
            line[x] = mixRgb(c2, c1, std::clamp(t, 0.0, 1.0));
        }
    }
}

void TQoTexturePanel::PaintBlend(QImage& AImage)
{
    QWidget* parent = parentWidget();
    if (auto* texture = qobject_cast<TQoTexturePanel*>(parent); texture && !texture->Picture().isNull()) {
        QPainter p(&AImage);
        p.drawImage(QPoint(0, 0), texture->Picture(), geometry());
    } else if (parent) {
        AImage.fill(parent->palette().color(parent->backgroundRole()));
        parent->render(&AImage, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    } else {
        AImage.fill(ResolveColor(fColor));
    }
    const QRgb blend = ResolveColor(fSettings->AlphaBlendColor()).rgb();
    const double alpha = fSettings->AlphaBlend() / 255.0;
    for (int y = 0; y < AImage.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(AImage.scanLine(y));
        for (int x = 0; x < AImage.width(); ++x)
            line[x] = mixRgb(line[x], blend, alpha);
    }
}

void TQoTexturePanel::PaintFrame(QPainter& APainter)
{
    QRect r = rect();
    const QColor light = ResolveColor(clBtnHighlightValue);
    const QColor shadow = ResolveColor(clBtnShadowValue);
    const auto bevel = [&](TBevelCut ACut) {
        if (ACut == bvNone)
            return;
        if (ACut != bvSpace)
            frame3D(APainter, r, ACut == bvRaised ? light : shadow, ACut == bvRaised ? shadow : light);
        r.adjust(1, 1, -1, -1);
    };
    if (fCtl3D) {
        bevel(fBevelOuter);
        bevel(fBevelInner);
    } else {
        APainter.setPen(ResolveColor(fSettings->BorderColor()));
        APainter.setBrush(Qt::NoBrush);
        APainter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (fSettings->Sizeable()) {
        const QRect grip = GripRect();
        if (fCtl3D) {
            APainter.fillRect(grip, ResolveColor(clBtnFaceValue));
            frame3D(APainter, grip, light, shadow);
        } else {
            APainter.fillRect(grip, ResolveColor(fSettings->BorderColor()));
        }
    }
}

void TQoTexturePanel::PaintShadows(QImage& AImage, const TShadeObjects& AObjects)
{
    const TQoTextureSettings& s = *fSettings;
    const double angle = s.ShadeAngle() * M_PI / 180.0;
    const int dx = int(std::lround(s.ShadeHeight() * std::cos(angle)));
    const int dy = int(std::lround(-s.ShadeHeight() * std::sin(angle)));
    // The shadows are drawn black on white, blurred, then laid over the
    // picture in the shade colour with the darkness as their strength.
    QImage mask(AImage.size(), QImage::Format_RGB888);
    mask.fill(Qt::white);
    bool any = false;
    {
        QPainter p(&mask);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const TShadeObject& o : AObjects) {
            if (!o.Visible || o.Act == saNone)
                continue;
            const QRect r(o.L + dx, o.T + dy, o.W, o.H);
            QWidget* child = findChild<QWidget*>(o.Name, Qt::FindDirectChildrenOnly);
            switch (o.Act) {
            case saWindow:
                p.drawRect(r);
                any = true;
                break;
            case saText:
                if (auto* label = qobject_cast<QLabel*>(child)) {
                    QTextDocument doc;
                    doc.setDefaultFont(label->font());
                    doc.setDefaultStyleSheet(QStringLiteral("* { color: black; }"));
                    if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText)
                        doc.setHtml(label->text());
                    else
                        p.setFont(label->font());
                    p.save();
                    p.setPen(Qt::black);
                    if (doc.isEmpty())
                        p.drawText(r, int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0), label->text());
                    else {
                        p.translate(r.topLeft());
                        doc.drawContents(&p);
                    }
                    p.restore();
                    any = true;
                }
                break;
            case saShape:
                if (auto* panel = qobject_cast<TQoTexturePanel*>(child)) {
                    const QRegion outline = panel->Settings()->Region();
                    if (outline.isEmpty())
                        p.drawRect(r);
                    else
                        for (const QRect& part : outline.translated(r.topLeft()))
                            p.drawRect(part);
                    any = true;
                }
                break;
            case saNone:
                break;
            }
        }
    }
    if (!any)
        return;
    GBlur(mask, s.ShadeDiffusion());
    const QRgb shade = ResolveColor(s.ShadeColor()).rgb();
    for (int y = 0; y < AImage.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(AImage.scanLine(y));
        const quint8* m = mask.constScanLine(y);
        for (int x = 0; x < AImage.width(); ++x) {
            const int strength = 255 - m[3 * x];
            if (strength > 0)
                line[x] = mixRgb(line[x], shade, strength / 255.0);
        }
    }
}

bool TQoTexturePanel::UpdateShadeObjects()
{
    const TShadeObjects old = fShades.Read();
    TShadeObjects objects;
    bool changed = false;
    for (QObject* o : children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->isWindow())
            continue;
        TShadeObject e;
        e.Name = child->objectName().left(255);
        e.Visible = child->isHidden() ? 0 : 1;
        const QRect g = child->geometry();
        e.L = g.x();
        e.T = g.y();
        e.W = g.width();
        e.H = g.height();
        e.Inherit = categoryOf(child);
        const auto previous = std::find_if(old.rbegin(), old.rend(),
                                           [&e](const TShadeObject& AOld) { return AOld.Name == e.Name; });
        if (previous != old.rend()) {
            e.Act = allowedAction(previous->Act, e.Inherit);
            if (e.Act != saNone && (previous->Visible != e.Visible || previous->L != e.L || previous->T != e.T ||
                                    previous->W != e.W || previous->H != e.H))
                changed = true;
        }
        if (auto* panel = qobject_cast<TQoTexturePanel*>(child);
            panel && panel->Settings()->TextureType() == ttBlend)
            e.Act = saNone;
        objects.push_back(e);
    }
    if (objects.size() != old.size())
        changed = true;
    fShades.Write(objects);
    return changed;
}

bool TQoTexturePanel::SetShade(const QString& ACompName, bool AShaded)
{
    UpdateShadeObjects();
    TShadeObjects objects = fShades.Read();
    const auto entry = std::find_if(objects.rbegin(), objects.rend(),
                                    [&ACompName](const TShadeObject& o) { return o.Name == ACompName; });
    if (entry == objects.rend())
        return false;
    if (!AShaded)
        entry->Act = saNone;
    else if (entry->Visible)
        entry->Act = categoryAction(entry->Inherit);
    fShades.Write(objects);
    Redraw();
    return categoryAction(entry->Inherit) != saNone;
}

bool TQoTexturePanel::IsShaded(const QString& ACompName) const
{
    const TShadeObjects objects = fShades.Read();
    const auto entry = std::find_if(objects.rbegin(), objects.rend(),
                                    [&ACompName](const TShadeObject& o) { return o.Name == ACompName; });
    return entry != objects.rend() && entry->Act != saNone;
}

void TQoTexturePanel::UpdateOffspring()
{
    QWidget* owner = window();
    for (TQoTexturePanel* panel : owner->findChildren<TQoTexturePanel*>())
        if (panel->Settings()->TextureType() == ttBlend)
            panel->Redraw();
}

void TQoTexturePanel::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() == Qt::LeftButton) {
        const QPoint pos = AEvent->position().toPoint();
        if (fSettings->Sizeable() && GripRect().contains(pos)) {
            fIsSizing = true;
            fPos = AEvent->globalPosition().toPoint();
        } else if (fSettings->Moveable()) {
            if (isWindow() && windowHandle()) {
                windowHandle()->startSystemMove();
            } else {
                fMoving = true;
                fPos = pos;
            }
        }
    }
    if (OnMouseDown)
        OnMouseDown(AEvent);
}

void TQoTexturePanel::mouseMoveEvent(QMouseEvent* AEvent)
{
    if (fMoving)
        move(mapToParent(AEvent->position().toPoint()) - fPos);
    QWidget::mouseMoveEvent(AEvent);
}

void TQoTexturePanel::mouseReleaseEvent(QMouseEvent* AEvent)
{
    if (fIsSizing) {
        fIsSizing = false;
        const QPoint travel = AEvent->globalPosition().toPoint() - fPos;
        resize(std::max(8, width() + travel.x()), std::max(8, height() + travel.y()));
    }
    fMoving = false;
    if (OnMouseUp)
        OnMouseUp(AEvent);
}

void TQoTexturePanel::childEvent(QChildEvent* AEvent)
{
    QWidget::childEvent(AEvent);
    if (AEvent->type() == QEvent::ChildAdded || AEvent->type() == QEvent::ChildRemoved)
        Redraw();
}

} // namespace lorvane::ui
