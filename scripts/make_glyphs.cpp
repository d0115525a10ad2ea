// Builds the program's bundled images into ui/controls/resources: every image
// resource the widget library loads by name, one PNG file per name, plus the
// resource collection file and the README that says where each image comes
// from. Icons that the Tango theme (public domain) has are copied from it;
// the rest, and the small badges put on some Tango icons, are drawn here.
//
// Run through scripts/make_glyphs.sh; the output is committed, so the program
// never needs the theme at run time.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

namespace {

QString gTangoDir = QStringLiteral("/usr/share/icons/Tango");

// Tango palette.
const QColor kButter1("#fce94f"), kButter2("#edd400"), kButter3("#c4a000");
const QColor kOrange1("#fcaf3e"), kOrange2("#f57900"), kOrange3("#ce5c00");
const QColor kChoc1("#e9b96e"), kChoc2("#c17d11"), kChoc3("#8f5902");
const QColor kCham1("#8ae234"), kCham2("#73d216"), kCham3("#4e9a06");
const QColor kSky1("#729fcf"), kSky2("#3465a4"), kSky3("#204a87");
const QColor kPlum1("#ad7fa8"), kPlum2("#75507b"), kPlum3("#5c3566");
const QColor kRed1("#ef2929"), kRed2("#cc0000"), kRed3("#a40000");
const QColor kAl1("#eeeeec"), kAl2("#d3d7cf"), kAl3("#babdb6");
const QColor kAl4("#888a85"), kAl5("#555753"), kAl6("#2e3436");

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

QImage tango(const QString& name, int size)
{
    const QString base = QStringLiteral("%1/%2x%2").arg(gTangoDir).arg(size);
    for (const QString& cat : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = base + QLatin1Char('/') + cat + QLatin1Char('/') + name + QStringLiteral(".png");
        if (QFileInfo::exists(path)) {
            QImage img(path);
            if (!img.isNull())
                return img.convertToFormat(QImage::Format_ARGB32);
        }
    }
    std::fprintf(stderr, "make_glyphs: Tango icon %s at %d px not found\n", qPrintable(name), size);
    std::exit(1);
}

QString tangoPath(const QString& name, int size)
{
    const QString base = QStringLiteral("%1/%2x%2").arg(gTangoDir).arg(size);
    for (const QString& cat : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString rel = QStringLiteral("%1x%1/").arg(size) + cat + QLatin1Char('/') + name + QStringLiteral(".png");
        if (QFileInfo::exists(gTangoDir + QLatin1Char('/') + rel))
            return rel;
    }
    return {};
}

// A painter over an image whose drawing coordinates run 0..24 whatever the
// image's size, so one design serves 16, 24 and 32 pixels.
struct Canvas {
    QImage img;
    QPainter p;
    explicit Canvas(int size, qreal unit = 24.0)
        : img(blank(size, size))
        , p(&img)
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / unit, size / unit);
    }
    QImage done()
    {
        p.end();
        return img;
    }
};

QPen pen(const QColor& c, qreal w)
{
    QPen result(c, w);
    result.setJoinStyle(Qt::RoundJoin);
    result.setCapStyle(Qt::RoundCap);
    return result;
}

// A closed outline through the points, in order.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    const QPointF* p = points.begin();
    path.moveTo(*p);
    for (++p; p != points.end(); ++p)
        path.lineTo(*p);
    path.closeSubpath();
    return path;
}

QLinearGradient vgrad(qreal y0, qreal y1, const QColor& a, const QColor& b)
{
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// ---- shapes shared by several images (24-unit space) ----

void drawCheck(QPainter& p, qreal scale = 1.0, QPointF at = {})
{
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    QPainterPath path;
    path.moveTo(4, 12.5);
    path.lineTo(9.5, 18);
    path.lineTo(20, 6.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kCham3, 5.5));
    p.drawPath(path);
    p.setPen(pen(kCham2, 3.2));
    p.drawPath(path);
    p.setPen(pen(kCham1.lighter(115), 1.0));
    p.drawLine(QPointF(4.8, 12.3), QPointF(9.5, 17));
    p.restore();
}

void drawCross(QPainter& p, qreal scale = 1.0, QPointF at = {})
{
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    for (const auto& [w, c] : {std::pair{5.5, kRed3}, std::pair{3.4, kRed1}}) {
        p.setPen(pen(c, w));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    }
    p.restore();
}

// A block arrow pointing right in a 24-unit box, turned by angle degrees.
void drawArrow(QPainter& p, qreal angle, const QColor& light, const QColor& dark, qreal scale = 1.0,
               QPointF at = {})
{
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    p.translate(12, 12);
    p.rotate(angle);
    p.translate(-12, -12);
    const QPainterPath path = polygon({{3, 9}, {12, 9}, {12, 4}, {21, 12}, {12, 20}, {12, 15}, {3, 15}});
    p.setPen(pen(dark, 1.4));
    p.setBrush(vgrad(4, 20, light, dark.lighter(120)));
    p.drawPath(path);
    p.restore();
}

void drawClock(QPainter& p, qreal scale = 1.0, QPointF at = {})
{
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    p.setPen(pen(kAl5, 1.6));
    QRadialGradient g(QPointF(10, 9), 12);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, kAl2);
    p.setBrush(g);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.setPen(pen(kAl6, 1.8));
    p.drawLine(QPointF(12, 12), QPointF(12, 6));
    p.drawLine(QPointF(12, 12), QPointF(16.5, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed2);
    p.drawEllipse(QPointF(12, 12), 1.3, 1.3);
    p.restore();
}

void drawHourglass(QPainter& p)
{
    // frames
    p.setPen(pen(kChoc3, 1.2));
    p.setBrush(vgrad(2, 5, kChoc1, kChoc2));
    p.drawRoundedRect(QRectF(4, 1.5, 16, 3), 1, 1);
    p.drawRoundedRect(QRectF(4, 19.5, 16, 3), 1, 1);
    // glass
    QPainterPath glass;
    glass.moveTo(6, 4.5);
    glass.lineTo(18, 4.5);
    glass.cubicTo(18, 9, 13.5, 10.5, 13.5, 12);
    glass.cubicTo(13.5, 13.5, 18, 15, 18, 19.5);
    glass.lineTo(6, 19.5);
    glass.cubicTo(6, 15, 10.5, 13.5, 10.5, 12);
    glass.cubicTo(10.5, 10.5, 6, 9, 6, 4.5);
    p.setPen(pen(kSky3, 1.0));
    p.setBrush(QColor(220, 235, 250));
    p.drawPath(glass);
    // sand: a little left at the top, a heap below
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange1);
    QPainterPath top;
    top.moveTo(8.2, 8);
    top.lineTo(15.8, 8);
    top.cubicTo(15, 9.7, 12.6, 10.6, 12, 12);
    top.cubicTo(11.4, 10.6, 9, 9.7, 8.2, 8);
    p.drawPath(top);
    QPainterPath heap;
    heap.moveTo(7, 19.3);
    heap.cubicTo(8, 16, 11, 15, 12, 14.5);
    heap.cubicTo(13, 15, 16, 16, 17, 19.3);
    heap.closeSubpath();
    p.drawPath(heap);
    p.setPen(pen(kOrange2, 0.8));
    p.drawLine(QPointF(12, 12), QPointF(12, 15));
}

void drawPerson(QPainter& p, qreal scale = 1.0, QPointF at = {})
{
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    QPainterPath body;
    body.moveTo(3, 22.5);
    body.cubicTo(3, 15, 7, 13.5, 12, 13.5);
    body.cubicTo(17, 13.5, 21, 15, 21, 22.5);
    body.closeSubpath();
    p.setPen(pen(kSky3, 1.3));
    p.setBrush(vgrad(13, 23, kSky1, kSky2));
    p.drawPath(body);
    QRadialGradient skin(QPointF(10.5, 6), 6);
    skin.setColorAt(0, QColor("#fde3c0"));
    skin.setColorAt(1, QColor("#e9b96e"));
    p.setPen(pen(kChoc3, 1.2));
    p.setBrush(skin);
    p.drawEllipse(QPointF(12, 7.5), 5, 5.3);
    p.restore();
}

void drawLock(QPainter& p, qreal scale = 1.0, QPointF at = {})
{
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kAl5, 3.2));
    p.drawArc(QRectF(6.5, 2.5, 11, 12), 0, 180 * 16);
    p.drawLine(QPointF(6.5, 8.5), QPointF(6.5, 11));
    p.drawLine(QPointF(17.5, 8.5), QPointF(17.5, 11));
    p.setPen(pen(kButter3.darker(130), 1.4));
    p.setBrush(vgrad(10, 22, kButter1, kButter3));
    p.drawRoundedRect(QRectF(3.5, 10.5, 17, 11.5), 2, 2);
    p.setPen(pen(kAl6, 2));
    p.drawLine(QPointF(12, 14.5), QPointF(12, 18));
    p.restore();
}

void drawDatabase(QPainter& p)
{
    const QRectF body(3, 4, 14, 16);
    QLinearGradient g(3, 0, 17, 0);
    g.setColorAt(0, kAl2);
    g.setColorAt(0.45, Qt::white);
    g.setColorAt(1, kAl3);
    QPainterPath path;
    path.moveTo(3, 6.5);
    path.lineTo(3, 19);
    path.arcTo(QRectF(3, 16.5, 14, 5), 180, 180);
    path.lineTo(17, 6.5);
    path.closeSubpath();
    p.setPen(pen(kAl5, 1.2));
    p.setBrush(g);
    p.drawPath(path);
    p.setBrush(kAl2);
    p.drawEllipse(QRectF(3, 4, 14, 5));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kAl4, 0.9));
    p.drawArc(QRectF(3, 9, 14, 5), 180 * 16, 180 * 16);
    p.drawArc(QRectF(3, 13, 14, 5), 180 * 16, 180 * 16);
    Q_UNUSED(body);
}

void drawFlame(QPainter& p, qreal scale, QPointF at)
{
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    QPainterPath outer;
    outer.moveTo(12, 2);
    outer.cubicTo(14, 7, 20, 9, 20, 15);
    outer.cubicTo(20, 19.5, 16.5, 22.5, 12, 22.5);
    outer.cubicTo(7.5, 22.5, 4, 19.5, 4, 15);
    outer.cubicTo(4, 11, 7, 10, 8, 6);
    outer.cubicTo(10, 8, 10.5, 10, 10.5, 11);
    outer.cubicTo(11.5, 8, 12.5, 5, 12, 2);
    p.setPen(pen(kRed3, 1.2));
    p.setBrush(vgrad(2, 22, kOrange2, kRed2));
    p.drawPath(outer);
    QPainterPath inner;
    inner.moveTo(12, 11);
    inner.cubicTo(13, 14, 16, 15, 16, 18);
    inner.cubicTo(16, 20.5, 14, 21.5, 12, 21.5);
    inner.cubicTo(10, 21.5, 8, 20.5, 8, 18);
    inner.cubicTo(8, 15.5, 11, 14.5, 12, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(11, 21, kButter1, kOrange1));
    p.drawPath(inner);
    p.restore();
}

void drawCoin(QPainter& p, qreal scale, QPointF at)
{
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    QRadialGradient g(QPointF(9, 8), 13);
    g.setColorAt(0, kButter1);
    g.setColorAt(1, kButter3);
    p.setPen(pen(kChoc3, 1.5));
    p.setBrush(g);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(kChoc3);
    p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("$"));
    p.restore();
}

void drawExchange(QPainter& p, qreal scale, QPointF at)
{
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    auto half = [&](qreal y, bool right, const QColor& light, const QColor& dark) {
        QPainterPath path;
        if (right) {
            path.moveTo(2, y - 2.2);
            path.lineTo(14, y - 2.2);
            path.lineTo(14, y - 5.5);
            path.lineTo(22, y);
            path.lineTo(14, y + 5.5);
            path.lineTo(14, y + 2.2);
            path.lineTo(2, y + 2.2);
        } else {
            path.moveTo(22, y - 2.2);
            path.lineTo(10, y - 2.2);
            path.lineTo(10, y - 5.5);
            path.lineTo(2, y);
            path.lineTo(10, y + 5.5);
            path.lineTo(10, y + 2.2);
            path.lineTo(22, y + 2.2);
        }
        path.closeSubpath();
        p.setPen(pen(dark, 1.3));
        p.setBrush(vgrad(y - 5, y + 5, light, dark.lighter(115)));
        p.drawPath(path);
    };
    half(7, true, kCham1, kCham3);
    half(17, false, kSky1, kSky3);
    p.restore();
}

// A Tango icon with a smaller image drawn over its lower right corner.
QImage withBadge(const QImage& base, const std::function<void(QPainter&)>& badge, qreal fraction = 0.62,
                 bool top = false)
{
    QImage img = base.copy();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const int size = img.width();
    const qreal b = size * fraction;
    p.translate(size - b, top ? 0 : size - b);
    p.scale(b / 24.0, b / 24.0);
    badge(p);
    p.end();
    return img;
}

QImage withTangoBadge(const QImage& base, const QString& badgeName, qreal fraction = 0.62)
{
    QImage img = base.copy();
    const int b = qRound(img.width() * fraction);
    const QImage badge = tango(badgeName, img.width() >= 24 ? 24 : 16)
                             .scaled(b, b, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&img);
    p.drawImage(img.width() - b, img.height() - b, badge);
    p.end();
    return img;
}

// ---- the drawn images ----

// An image of s pixels holding one drawing.
QImage drawnWith(int s, const std::function<void(QPainter&)>& draw)
{
    Canvas c(s);
    draw(c.p);
    return c.done();
}

QImage bank(int s)
{
    Canvas c(s);
    QPainter& p = c.p;
    p.setPen(pen(kAl5, 1.2));
    const QPainterPath roof = polygon({{1.5, 8}, {12, 2}, {22.5, 8}});
    p.setBrush(vgrad(2, 8, Qt::white, kAl2));
    p.drawPath(roof);
    p.drawRect(QRectF(2.5, 8, 19, 2));
    p.setBrush(QLinearGradient());
    QLinearGradient col(0, 0, 3, 0);
    col.setSpread(QGradient::RepeatSpread);
    for (qreal x : {4.0, 8.5, 13.0, 17.5}) {
        QLinearGradient g(x, 0, x + 2.5, 0);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, kAl3);
        p.setBrush(g);
        p.drawRect(QRectF(x, 10, 2.5, 8.5));
    }
    p.setBrush(vgrad(18.5, 22.5, kAl2, kAl3));
    p.drawRect(QRectF(1.5, 18.5, 21, 2));
    p.drawRect(QRectF(0.8, 20.5, 22.4, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(kButter2);
    p.drawEllipse(QPointF(12, 5.8), 1.2, 1.2);
    return c.done();
}

QImage checkbox16()
{
    Canvas c(16, 16);
    QPainter& p = c.p;
    p.setPen(pen(kAl5, 1));
    p.setBrush(vgrad(2, 14, kAl2, Qt::white));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    QPainterPath path;
    path.moveTo(4.2, 8.2);
    path.lineTo(6.8, 11);
    path.lineTo(11.8, 4.8);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(kCham3, 2.2));
    p.drawPath(path);
    return c.done();
}

QImage checklist(int s)
{
    Canvas c(s);
    QPainter& p = c.p;
    p.setPen(pen(kChoc3, 1.2));
    p.setBrush(vgrad(2, 23, kChoc1, kChoc2));
    p.drawRoundedRect(QRectF(3, 2.5, 18, 20.5), 1.5, 1.5);
    p.setPen(pen(kAl4, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 4.5, 14, 17));
    p.setPen(pen(kAl5, 1));
    p.setBrush(vgrad(1, 5, kAl2, kAl4));
    p.drawRoundedRect(QRectF(8, 1, 8, 3.5), 1, 1);
    for (int i = 0; i < 3; ++i) {
        const qreal y = 8 + i * 4.5;
        drawCheck(p, 0.22, QPointF(5.8, y - 3));
        p.setPen(pen(kAl4, 1.2));
        p.drawLine(QPointF(11.5, y), QPointF(17, y));
    }
    return c.done();
}

QImage close10()
{
    Canvas c(10, 10);
    QPainter& p = c.p;
    p.setPen(pen(kAl6, 1.7));
    p.drawLine(QPointF(2.2, 2.2), QPointF(7.8, 7.8));
    p.drawLine(QPointF(7.8, 2.2), QPointF(2.2, 7.8));
    return c.done();
}

QImage date10()
{
    QImage img = blank(10, 10);
    QPainter p(&img);
    p.fillRect(QRect(0, 1, 10, 9), kAl5);
    p.fillRect(QRect(1, 2, 8, 7), Qt::white);
    p.fillRect(QRect(1, 2, 8, 2), kRed2);
    p.fillRect(QRect(2, 0, 1, 2), kAl5);
    p.fillRect(QRect(7, 0, 1, 2), kAl5);
    for (int y : {5, 7})
        for (int x : {2, 4, 6})
            p.fillRect(QRect(x, y, 1, 1), kAl4);
    p.fillRect(QRect(6, 7, 2, 1), kSky2);
    p.end();
    return img;
}

QImage time10()
{
    Canvas c(10, 10);
    QPainter& p = c.p;
    p.setPen(pen(kAl5, 1.1));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(5, 5), 4.2, 4.2);
    p.setPen(pen(kAl6, 1.1));
    p.drawLine(QPointF(5, 5), QPointF(5, 2.3));
    p.drawLine(QPointF(5, 5), QPointF(7, 6));
    return c.done();
}

QImage dbTransfer(int s, bool out)
{
    Canvas c(s);
    drawDatabase(c.p);
    if (out)
        drawArrow(c.p, 0, kCham1, kCham3, 0.6, QPointF(10, 10));
    else
        drawArrow(c.p, 180, kSky1, kSky3, 0.6, QPointF(10, 10));
    return c.done();
}

QImage execute(int s)
{
    Canvas c(s);
    QPainter& p = c.p;
    const QPainterPath tri = polygon({{6, 3.5}, {20.5, 12}, {6, 20.5}});
    p.setPen(pen(kCham3, 1.6));
    p.setBrush(vgrad(3, 21, kCham1, kCham2));
    p.drawPath(tri);
    p.setPen(pen(QColor(255, 255, 255, 140), 1));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(7.5, 6.2), QPointF(16.5, 11.4));
    return c.done();
}

QImage filter(int s)
{
    Canvas c(s);
    QPainter& p = c.p;
    const QPainterPath funnel = polygon({{2.5, 4}, {21.5, 4}, {14, 12.5}, {14, 19.5}, {10, 22}, {10, 12.5}});
    QLinearGradient g(2, 0, 22, 0);
    g.setColorAt(0, kSky1.lighter(125));
    g.setColorAt(1, kSky2);
    p.setPen(pen(kSky3, 1.4));
    p.setBrush(g);
    p.drawPath(funnel);
    p.setBrush(kSky1.lighter(140));
    p.drawEllipse(QRectF(2.5, 2.5, 19, 3));
    return c.done();
}

QImage gantt(int s)
{
    Canvas c(s);
    QPainter& p = c.p;
    p.setPen(pen(kAl4, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 21, 19));
    p.setPen(pen(kAl2, 0.8));
    for (qreal x : {6.5, 11.5, 16.5})
        p.drawLine(QPointF(x, 3), QPointF(x, 21));
    p.setPen(Qt::NoPen);
    struct Bar { qreal x, w; QColor light, dark; };
    const Bar bars[] = {{3, 7, kSky1, kSky3}, {8, 8, kCham1, kCham3}, {13, 8, kOrange1, kOrange3}};
    qreal y = 4.5;
    for (const Bar& b : bars) {
        p.setPen(pen(b.dark, 0.9));
        p.setBrush(vgrad(y, y + 4, b.light, b.dark.lighter(120)));
        p.drawRect(QRectF(b.x, y, b.w, 4));
        y += 5.5;
    }
    return c.done();
}

QImage hierarchy16()
{
    QImage img = blank(16, 16);
    QPainter p(&img);
    auto box = [&](int x, int y, const QColor& light, const QColor& dark) {
        p.fillRect(QRect(x, y, 6, 5), dark);
        p.fillRect(QRect(x + 1, y + 1, 4, 3), light);
    };
    p.fillRect(QRect(3, 6, 1, 8), kAl5);
    p.fillRect(QRect(4, 8, 3, 1), kAl5);
    p.fillRect(QRect(4, 13, 3, 1), kAl5);
    box(1, 1, kSky1, kSky3);
    box(7, 6, kCham1, kCham3);
    box(7, 11, kOrange1, kOrange3);
    p.end();
    return img;
}

QImage label(int s)
{
    Canvas c(s);
    QPainter& p = c.p;
    p.translate(12, 12);
    p.rotate(-12);
    p.translate(-12, -12);
    p.setPen(pen(kButter3, 1.2));
    p.setBrush(vgrad(5, 19, Qt::white, kButter1));
    p.drawRoundedRect(QRectF(2, 5.5, 20, 13), 2.5, 2.5);
    p.setPen(pen(kAl5, 1.3));
    p.drawLine(QPointF(5, 9.5), QPointF(16, 9.5));
    p.setPen(pen(kAl4, 1.1));
    p.drawLine(QPointF(5, 12.5), QPointF(19, 12.5));
    p.drawLine(QPointF(5, 15.5), QPointF(13, 15.5));
    return c.done();
}

QImage menu(int s)
{
    Canvas c(s);
    QPainter& p = c.p;
    p.setPen(pen(kAl5, 1));
    p.setBrush(vgrad(1, 6, kSky1, kSky2));
    p.drawRect(QRectF(1.5, 1.5, 21, 4));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 5.5, 21, 17));
    p.setBrush(kAl1);
    p.setPen(pen(kAl4, 1));
    p.drawRect(QRectF(4.5, 5.5, 12, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(kSky2);
    p.drawRect(QRectF(5, 11, 11, 3.5));
    p.setPen(pen(kAl5, 1.3));
    p.drawLine(QPointF(7, 8.5), QPointF(14, 8.5));
    p.drawLine(QPointF(7, 17.5), QPointF(13, 17.5));
    p.setPen(pen(Qt::white, 1.3));
    p.drawLine(QPointF(7, 12.7), QPointF(14, 12.7));
    return c.done();
}

QImage money16()
{
    Canvas c(16, 16);
    QPainter& p = c.p;
    p.setPen(pen(kCham3, 1));
    p.setBrush(vgrad(3, 13, kCham1, kCham2));
    p.drawRect(QRectF(0.5, 3.5, 15, 9));
    p.setPen(pen(kCham3, 0.8));
    p.setBrush(kCham1.lighter(130));
    p.drawEllipse(QPointF(8, 8), 2.8, 2.8);
    p.setPen(Qt::NoPen);
    p.setBrush(kCham3);
    p.drawEllipse(QPointF(3, 8), 0.9, 0.9);
    p.drawEllipse(QPointF(13, 8), 0.9, 0.9);
    return c.done();
}

QImage okHand(int s)
{
    Canvas c(s);
    QPainter& p = c.p;
    // cuff
    p.setPen(pen(kSky3, 1.1));
    p.setBrush(vgrad(11, 22, kSky1, kSky2));
    p.drawRoundedRect(QRectF(1.5, 11, 5, 11), 1, 1);
    // fist with the thumb up
    QPainterPath hand;
    hand.moveTo(6.5, 11.5);
    hand.lineTo(9, 11.5);
    hand.cubicTo(10.5, 9.5, 11, 7, 11, 4);
    hand.cubicTo(11, 1.8, 14.5, 1.8, 14.5, 4.5);
    hand.cubicTo(14.5, 6.5, 13.8, 8.5, 13.3, 10);
    hand.lineTo(19.5, 10);
    hand.cubicTo(21.8, 10, 21.8, 13, 19.8, 13.2);
    hand.cubicTo(21.5, 13.6, 21.3, 16.2, 19.5, 16.3);
    hand.cubicTo(21, 16.8, 20.8, 19.2, 19, 19.3);
    hand.cubicTo(20.2, 19.8, 19.8, 22, 18.2, 22);
    hand.lineTo(6.5, 22);
    hand.closeSubpath();
    QLinearGradient skin(0, 3, 0, 22);
    skin.setColorAt(0, QColor("#fde3c0"));
    skin.setColorAt(1, QColor("#eab676"));
    p.setPen(pen(kChoc3, 1.2));
    p.setBrush(skin);
    p.drawPath(hand);
    p.setPen(pen(kChoc2, 0.9));
    p.drawLine(QPointF(13.5, 13.2), QPointF(19.3, 13.2));
    p.drawLine(QPointF(13.5, 16.3), QPointF(19.2, 16.3));
    p.drawLine(QPointF(13.5, 19.3), QPointF(18.6, 19.3));
    return c.done();
}

QImage rightArrow16()
{
    Canvas c(16, 16);
    QPainter& p = c.p;
    const QPainterPath tri = polygon({{5, 3}, {12, 8}, {5, 13}});
    p.setPen(pen(kAl6, 1));
    p.setBrush(kAl5);
    p.drawPath(tri);
    return c.done();
}

QImage safe(int s)
{
    Canvas c(s);
    QPainter& p = c.p;
    p.setPen(pen(kAl6, 1.2));
    p.setBrush(vgrad(2, 21, kAl2, kAl4));
    p.drawRoundedRect(QRectF(2, 2.5, 20, 17.5), 1.5, 1.5);
    p.setPen(pen(kAl5, 1));
    p.setBrush(vgrad(4, 18, kAl1, kAl3));
    p.drawRect(QRectF(4.5, 5, 15, 12.5));
    QRadialGradient g(QPointF(10.5, 9.5), 4);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, kAl4);
    p.setPen(pen(kAl6, 1.1));
    p.setBrush(g);
    p.drawEllipse(QPointF(11, 11.2), 3.6, 3.6);
    p.setPen(pen(kAl6, 1.2));
    p.drawLine(QPointF(11, 11.2), QPointF(11, 8.5));
    p.setPen(pen(kAl6, 1.8));
    p.drawLine(QPointF(17, 9), QPointF(17, 13.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kAl6);
    p.drawRect(QRectF(4, 20, 3, 2.5));
    p.drawRect(QRectF(17, 20, 3, 2.5));
    return c.done();
}

QImage select(int s)
{
    Canvas c(s);
    QPainter& p = c.p;
    p.setPen(pen(kAl4, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 19, 17));
    p.setPen(pen(kAl3, 1.4));
    for (qreal y : {6.0, 16.0})
        p.drawLine(QPointF(4, y), QPointF(17, y));
    p.setPen(Qt::NoPen);
    p.setBrush(kSky2);
    p.drawRect(QRectF(2.5, 9, 17, 4.5));
    p.setPen(pen(Qt::white, 1.4));
    p.drawLine(QPointF(4, 11.2), QPointF(14, 11.2));
    // pointer
    const QPainterPath ptr = polygon({{13, 10.5},
                                      {13, 22.5},
                                      {15.8, 19.8},
                                      {17.8, 23.5},
                                      {19.6, 22.6},
                                      {17.7, 19},
                                      {21.4, 18.8}});
    p.setPen(pen(Qt::white, 1.1));
    p.setBrush(kAl6);
    p.drawPath(ptr);
    return c.done();
}

QImage skid(int s)
{
    Canvas c(s);
    QPainter& p = c.p;
    // boxes
    auto box = [&](const QRectF& r) {
        p.setPen(pen(kChoc3, 1));
        p.setBrush(vgrad(r.top(), r.bottom(), kChoc1.lighter(110), kChoc1.darker(110)));
        p.drawRect(r);
        p.setPen(pen(kChoc2, 1.2));
        p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.top() + r.height() * 0.45));
    };
    if (s >= 24) {
        box(QRectF(3, 7.5, 9, 8));
        box(QRectF(12, 7.5, 9, 8));
        box(QRectF(7.5, 1.5, 9, 6));
    } else {
        box(QRectF(4, 4, 16, 11.5));
    }
    // pallet: top deck, blocks, bottom deck
    p.setPen(pen(kChoc3, 1));
    p.setBrush(kChoc2);
    p.drawRect(QRectF(1.5, 15.5, 21, 2.5));
    p.drawRect(QRectF(2.5, 18, 3, 2.5));
    p.drawRect(QRectF(10.5, 18, 3, 2.5));
    p.drawRect(QRectF(18.5, 18, 3, 2.5));
    p.drawRect(QRectF(1.5, 20.5, 21, 2));
    return c.done();
}

QImage tag(int s)
{
    Canvas c(s);
    QPainter& p = c.p;
    const QPainterPath shape = polygon({{2.5, 11.5}, {10.5, 3.5}, {20.5, 3.5}, {20.5, 13.5}, {12.5, 21.5}});
    p.setPen(pen(kOrange3, 1.3));
    p.setBrush(vgrad(3, 21, kOrange1, kOrange2));
    p.drawPath(shape);
    p.setBrush(Qt::white);
    p.setPen(pen(kOrange3, 1));
    p.drawEllipse(QPointF(16.5, 7.5), 1.8, 1.8);
    p.setPen(pen(kAl5, 1));
    p.setBrush(Qt::NoBrush);
    QPainterPath string;
    string.moveTo(16.5, 7.5);
    string.cubicTo(19, 4, 22, 3, 23, 1);
    p.drawPath(string);
    p.setPen(pen(QColor(255, 255, 255, 180), 1.5));
    p.drawLine(QPointF(8, 12), QPointF(12.5, 16.5));
    return c.done();
}

QImage user16()
{
    return drawnWith(16, [](QPainter& p) { drawPerson(p); });
}

QImage userSec(int s)
{
    Canvas c(s);
    drawPerson(c.p, 0.85, QPointF(0, 1));
    drawLock(c.p, 0.5, QPointF(12, 12));
    return c.done();
}

QImage exchange(int s)
{
    Canvas c(s);
    drawExchange(c.p, 1.0, {});
    return c.done();
}

// Sort arrows of the grid titles: crisp pixel triangles.
QImage sortArrow(bool up)
{
    QImage img = blank(9, 5);
    for (int row = 0; row < 5; ++row) {
        const int half = up ? row : 4 - row;
        for (int x = 4 - half; x <= 4 + half; ++x)
            img.setPixelColor(x, row, kAl5);
    }
    return img;
}

QImage track(bool vertical)
{
    const int len = 32, thick = 8;
    QImage img = blank(vertical ? thick : len, vertical ? len : thick);
    QPainter p(&img);
    for (int i = 0; i < thick; ++i) {
        QColor col = i < 2 ? kAl4 : i < thick - 2 ? kAl2 : Qt::white;
        if (vertical)
            p.fillRect(QRect(i, 0, 1, len), col);
        else
            p.fillRect(QRect(0, i, len, 1), col);
    }
    p.end();
    return img;
}

// ---- the table of every image ----

struct Entry {
    QString resName;
    QString source;     // what README says
    QImage image;
};

std::vector<Entry> gEntries;

void addTango(const QString& base, int size, const QString& icon)
{
    gEntries.push_back({QStringLiteral("PNG_%1_%2").arg(base).arg(size),
                        QStringLiteral("Tango `%1`").arg(tangoPath(icon, size)), tango(icon, size)});
}

void addDrawn(const QString& resName, const QImage& img, const QString& what)
{
    gEntries.push_back({resName, QStringLiteral("drawn: %1").arg(what), img});
}

void addPngDrawn(const QString& base, int size, const QImage& img, const QString& what)
{
    addDrawn(QStringLiteral("PNG_%1_%2").arg(base).arg(size), img, what);
}

void addTangoBadge(const QString& base, int size, const QString& icon, const QString& badgeIcon)
{
    gEntries.push_back({QStringLiteral("PNG_%1_%2").arg(base).arg(size),
                        QStringLiteral("Tango `%1` with Tango `%2` scaled over its corner")
                            .arg(tangoPath(icon, size), tangoPath(badgeIcon, size >= 24 ? 24 : 16)),
                        withTangoBadge(tango(icon, size), badgeIcon)});
}

void addDrawnBadge(const QString& base, int size, const QString& icon,
                   const std::function<void(QPainter&)>& badge, const QString& what, bool top = false)
{
    gEntries.push_back({QStringLiteral("PNG_%1_%2").arg(base).arg(size),
                        QStringLiteral("Tango `%1` with a drawn %2").arg(tangoPath(icon, size), what),
                        withBadge(tango(icon, size), badge, 0.62, top)});
}

void buildAll()
{
    const QString doc = QStringLiteral("text-x-generic");
    for (int s : {16, 24})
        addTango(QStringLiteral("ALERT"), s, QStringLiteral("dialog-warning"));
    for (int s : {16, 24})
        addPngDrawn(QStringLiteral("APPLY"), s, drawnWith(s, [](QPainter& p) { drawCheck(p); }),
                    QStringLiteral("green check mark"));
    addTango(QStringLiteral("BACK"), 24, QStringLiteral("go-previous"));
    addPngDrawn(QStringLiteral("BANK"), 24, bank(24), QStringLiteral("bank building"));
    addDrawnBadge(QStringLiteral("BOXIN"), 24, QStringLiteral("package-x-generic"),
                  [](QPainter& p) { drawArrow(p, 90, kCham1, kCham3); }, QStringLiteral("green arrow down"), true);
    addDrawnBadge(QStringLiteral("BOXOUT"), 24, QStringLiteral("package-x-generic"),
                  [](QPainter& p) { drawArrow(p, -90, kCham1, kCham3); }, QStringLiteral("green arrow up"), true);
    addTango(QStringLiteral("CALC"), 24, QStringLiteral("accessories-calculator"));
    for (int s : {16, 24})
        addTango(QStringLiteral("CANCEL"), s, QStringLiteral("process-stop"));
    addPngDrawn(QStringLiteral("CHECKBOX"), 16, checkbox16(), QStringLiteral("checked box"));
    addPngDrawn(QStringLiteral("CHECKLIST"), 24, checklist(24), QStringLiteral("clipboard with ticked lines"));
    addTango(QStringLiteral("CLEAR"), 16, QStringLiteral("edit-clear"));
    addPngDrawn(QStringLiteral("CLOSE"), 10, close10(), QStringLiteral("small cross"));
    addPngDrawn(QStringLiteral("DATE"), 10, date10(), QStringLiteral("small calendar page"));
    addTango(QStringLiteral("DATE"), 16, QStringLiteral("x-office-calendar"));
    addPngDrawn(QStringLiteral("DBEXP"), 24, dbTransfer(24, true), QStringLiteral("database with an arrow out"));
    addPngDrawn(QStringLiteral("DBIMP"), 24, dbTransfer(24, false), QStringLiteral("database with an arrow in"));
    for (int s : {16, 24})
        addPngDrawn(QStringLiteral("DISCARD"), s, drawnWith(s, [](QPainter& p) { drawCross(p); }),
                    QStringLiteral("red cross"));
    addDrawnBadge(QStringLiteral("DOCBURN"), 24, doc, [](QPainter& p) { drawFlame(p, 1, {}); },
                  QStringLiteral("flame"));
    addTango(QStringLiteral("DOCCOPY"), 24, QStringLiteral("edit-copy"));
    addDrawnBadge(QStringLiteral("DOCDELETE"), 24, doc, [](QPainter& p) { drawCross(p, 1.15, {-1.8, -1.8}); },
                  QStringLiteral("red cross"));
    for (int s : {16, 24})
        addTango(QStringLiteral("DOCEDIT"), s, QStringLiteral("accessories-text-editor"));
    addDrawnBadge(QStringLiteral("DOCEXCHANGE"), 24, doc, [](QPainter& p) { drawExchange(p, 1, {}); },
                  QStringLiteral("pair of opposite arrows"));
    for (int s : {16, 24})
        addDrawnBadge(QStringLiteral("DOCEXPORT"), s, doc, [](QPainter& p) { drawArrow(p, 0, kCham1, kCham3); },
                      QStringLiteral("green arrow out"));
    addDrawnBadge(QStringLiteral("DOCHISTORY"), 24, doc, [](QPainter& p) { drawClock(p); },
                  QStringLiteral("clock"));
    for (int s : {16, 24})
        addDrawnBadge(QStringLiteral("DOCIMPORT"), s, doc, [](QPainter& p) { drawArrow(p, 180, kSky1, kSky3); },
                      QStringLiteral("blue arrow in"));
    addTango(QStringLiteral("DOCINFO"), 24, QStringLiteral("document-properties"));
    addTango(QStringLiteral("DOCNEW"), 24, QStringLiteral("document-new"));
    addDrawnBadge(QStringLiteral("DOCOK"), 24, doc, [](QPainter& p) { drawCheck(p, 1.1, {-1.5, -1.5}); },
                  QStringLiteral("green check mark"));
    addTango(QStringLiteral("DOCOPEN"), 16, QStringLiteral("document-open"));
    addTangoBadge(QStringLiteral("DOCSIGN"), 24, doc, QStringLiteral("application-certificate"));
    addTango(QStringLiteral("ENGINE"), 16, QStringLiteral("emblem-system"));
    addPngDrawn(QStringLiteral("EXCHANGE"), 24, exchange(24), QStringLiteral("pair of opposite arrows"));
    addPngDrawn(QStringLiteral("EXECUTE"), 24, execute(24), QStringLiteral("green play triangle"));
    for (int s : {24, 32})
        addTango(QStringLiteral("EXIT"), s, QStringLiteral("system-log-out"));
    addPngDrawn(QStringLiteral("FILTER"), 24, filter(24), QStringLiteral("funnel"));
    addTango(QStringLiteral("FIRST"), 24, QStringLiteral("go-first"));
    addTango(QStringLiteral("FLOPPY"), 24, QStringLiteral("media-floppy"));
    addTango(QStringLiteral("FORWARD"), 24, QStringLiteral("go-next"));
    addPngDrawn(QStringLiteral("GANTT"), 24, gantt(24), QStringLiteral("chart of staggered bars"));
    addPngDrawn(QStringLiteral("HIERARCHY"), 16, hierarchy16(), QStringLiteral("tree of three boxes"));
    addPngDrawn(QStringLiteral("HOURGLASS"), 16, drawnWith(16, drawHourglass), QStringLiteral("hourglass"));
    addDrawnBadge(QStringLiteral("INVOICE"), 24, doc, [](QPainter& p) { drawCoin(p, 1, {}); },
                  QStringLiteral("coin"));
    addPngDrawn(QStringLiteral("LABEL"), 24, label(24), QStringLiteral("sticky label"));
    addTango(QStringLiteral("LAST"), 24, QStringLiteral("go-last"));
    addPngDrawn(QStringLiteral("MENU"), 24, menu(24), QStringLiteral("window with an open menu"));
    addTango(QStringLiteral("MINUS"), 24, QStringLiteral("list-remove"));
    addPngDrawn(QStringLiteral("MONEY"), 16, money16(), QStringLiteral("banknote"));
    for (int s : {16, 24})
        addPngDrawn(QStringLiteral("OK_HAND"), s, okHand(s), QStringLiteral("thumbs-up hand"));
    addTango(QStringLiteral("OPEN"), 24, QStringLiteral("folder-open"));
    addTango(QStringLiteral("PLUS"), 24, QStringLiteral("list-add"));
    addTango(QStringLiteral("PREVIEW"), 24, QStringLiteral("document-print-preview"));
    for (int s : {16, 24})
        addTango(QStringLiteral("PRINTER"), s, QStringLiteral("document-print"));
    addTango(QStringLiteral("PRODUCT"), 16, QStringLiteral("package-x-generic"));
    for (int s : {16, 24})
        addTango(QStringLiteral("REFRESH"), s, QStringLiteral("view-refresh"));
    addTango(QStringLiteral("REPORT"), 24, QStringLiteral("x-office-spreadsheet"));
    addTango(QStringLiteral("REWIND"), 24, QStringLiteral("media-seek-backward"));
    addPngDrawn(QStringLiteral("RIGHT_ARROW"), 16, rightArrow16(), QStringLiteral("small right triangle"));
    addPngDrawn(QStringLiteral("SAFE"), 24, safe(24), QStringLiteral("safe"));
    for (int s : {16, 24})
        addTango(QStringLiteral("SEARCH"), s, QStringLiteral("edit-find"));
    addPngDrawn(QStringLiteral("SELECT"), 24, select(24), QStringLiteral("list with a chosen row and a pointer"));
    addTango(QStringLiteral("SEND"), 24, QStringLiteral("mail-forward"));
    addTango(QStringLiteral("SETUP"), 24, QStringLiteral("preferences-system"));
    for (int s : {16, 24})
        addPngDrawn(QStringLiteral("SKID"), s, skid(s), QStringLiteral("pallet with boxes"));
    addPngDrawn(QStringLiteral("TAG"), 24, tag(24), QStringLiteral("price tag"));
    addPngDrawn(QStringLiteral("TIME"), 10, time10(), QStringLiteral("small clock"));
    addTango(QStringLiteral("TIME"), 16, QStringLiteral("image-loading"));
    addTango(QStringLiteral("TRASH"), 24, QStringLiteral("user-trash"));
    for (int s : {16, 24})
        addTango(QStringLiteral("UNDO"), s, QStringLiteral("edit-undo"));
    addPngDrawn(QStringLiteral("USER"), 16, user16(), QStringLiteral("person"));
    addPngDrawn(QStringLiteral("USER_SEC"), 24, userSec(24), QStringLiteral("person with a padlock"));
    addTango(QStringLiteral("WEBENGINE"), 24, QStringLiteral("internet-web-browser"));
    addTangoBadge(QStringLiteral("WEBSEARCH"), 24, QStringLiteral("internet-web-browser"), QStringLiteral("edit-find"));

    // Images loaded under their own names.
    addDrawn(QStringLiteral("BM_UP"), sortArrow(true), QStringLiteral("sort arrow up, 9 x 5"));
    addDrawn(QStringLiteral("BM_DOWN"), sortArrow(false), QStringLiteral("sort arrow down, 9 x 5"));
    addDrawn(QStringLiteral("VER_TRACK"), track(true), QStringLiteral("vertical track groove, 8 x 32"));
    addDrawn(QStringLiteral("HRZ_TRACK"), track(false), QStringLiteral("horizontal track groove, 32 x 8"));
    {
        Canvas c(32);
        drawHourglass(c.p);
        addDrawn(QStringLiteral("MG_WAIT"), c.done(), QStringLiteral("hourglass, 32 x 32"));
    }
    gEntries.push_back({QStringLiteral("MG_NOTIFY"),
                        QStringLiteral("Tango `%1`").arg(tangoPath(QStringLiteral("dialog-information"), 32)),
                        tango(QStringLiteral("dialog-information"), 32)});
    gEntries.push_back({QStringLiteral("MG_WARNING"),
                        QStringLiteral("Tango `%1`").arg(tangoPath(QStringLiteral("dialog-warning"), 32)),
                        tango(QStringLiteral("dialog-warning"), 32)});
    gEntries.push_back({QStringLiteral("MG_ERROR"),
                        QStringLiteral("Tango `%1`").arg(tangoPath(QStringLiteral("dialog-error"), 32)),
                        tango(QStringLiteral("dialog-error"), 32)});
}

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_glyphs OUTPUT_DIR [TANGO_DIR]\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (argc > 2)
        gTangoDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    for (const QString& old : QDir(outDir).entryList({QStringLiteral("*.png")}, QDir::Files))
        QFile::remove(outDir + QLatin1Char('/') + old);

    buildAll();

    QString qrc;
    QTextStream q(&qrc);
    q << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/images\">\n";
    QString table;
    QTextStream t(&table);
    t << "| resource | size | source |\n|---|---|---|\n";
    for (const Entry& e : gEntries) {
        const QString file = e.resName + QStringLiteral(".png");
        if (!e.image.save(outDir + QLatin1Char('/') + file, "PNG")) {
            std::fprintf(stderr, "make_glyphs: cannot write %s\n", qPrintable(file));
            return 1;
        }
        q << "  <file alias=\"" << e.resName << "\">" << file << "</file>\n";
        t << "| " << e.resName << " | " << e.image.width() << " x " << e.image.height() << " | " << e.source
          << " |\n";
    }
    q << "</qresource>\n</RCC>\n";

    const QString readme = QStringLiteral(
        "# Bundled images\n\n"
        "Every image the widget library loads by name is compiled into the program as a Qt\n"
        "resource under `:/images/<resource name>` (see `lorvane_images.qrc`), so the program\n"
        "never depends on an icon theme being installed. PNG glyphs are named\n"
        "`PNG_<BASE NAME>_<size in pixels>`; the sort arrows, track bitmaps and pop-up icons\n"
        "keep their own names. A name the program does not carry is not here on purpose\n"
        "(for example `DFI_BOTTOM_ORANGE`, whose mosaic bands stay empty).\n\n"
        "Generated by `scripts/make_glyphs.sh` from `scripts/make_glyphs.cpp`; edit those and\n"
        "run the script again instead of editing the files here.\n\n"
        "## Licence\n\n"
        "Images marked \"Tango\" are copied (some with a badge drawn over them) from the Tango\n"
        "icon theme (Debian package `tango-icon-theme`, 0.8.90), which its authors released\n"
        "into the public domain. Images marked \"drawn\" (and the badges drawn over Tango\n"
        "icons) are this project's own work, drawn by `make_glyphs.cpp`, under the project's\n"
        "licence.\n\n"
        "## Images\n\n");
    if (!writeText(outDir + QStringLiteral("/lorvane_images.qrc"), qrc)
        || !writeText(outDir + QStringLiteral("/README.md"), readme + table)) {
        std::fprintf(stderr, "make_glyphs: cannot write the index files\n");
        return 1;
    }
    std::printf("make_glyphs: %d images written to %s\n", int(gEntries.size()), qPrintable(outDir));
    return 0;
}
