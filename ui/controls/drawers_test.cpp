#include "ui/controls/drawers.h"

#include "core/util/exception.h"
#include "ui/controls/visual_designer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

using namespace lorvane::ui;
using lorvane::core::EListError;
using lorvane::core::EResNotFound;

namespace {

QString testOutputDir()
{
    const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../test-output")).absolutePath();
    QDir().mkpath(dir);
    return dir;
}

QImage canvas(int w, int h, const QColor& fill = Qt::white)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(fill);
    return img;
}

QImage solid(int w, int h, const QColor& color)
{
    return canvas(w, h, color);
}

// Every image the program carries, by resource name, with its size.
const std::map<QString, QSize>& bundledImages()
{
    static const std::map<QString, QSize> images = [] {
        std::map<QString, QSize> m;
        const struct {
            const char* name;
            std::initializer_list<int> sizes;
        } glyphs[] = {
            {"ALERT", {16, 24}}, {"APPLY", {16, 24}}, {"BACK", {24}}, {"BANK", {24}}, {"BOXIN", {24}}, {"BOXOUT", {24}},
            {"CALC", {24}}, {"CANCEL", {16, 24}}, {"CHECKBOX", {16}}, {"CHECKLIST", {24}}, {"CLEAR", {16}},
            {"CLOSE", {10}}, {"DATE", {10, 16}}, {"DBEXP", {24}}, {"DBIMP", {24}}, {"DISCARD", {16, 24}},
            {"DOCBURN", {24}}, {"DOCCOPY", {24}}, {"DOCDELETE", {24}}, {"DOCEDIT", {16, 24}},
            {"DOCEXCHANGE", {24}}, {"DOCEXPORT", {16, 24}}, {"DOCHISTORY", {24}}, {"DOCIMPORT", {16, 24}},
            {"DOCINFO", {24}}, {"DOCNEW", {24}}, {"DOCOK", {24}}, {"DOCOPEN", {16}}, {"DOCSIGN", {24}},
            {"ENGINE", {16}}, {"EXCHANGE", {24}}, {"EXECUTE", {24}}, {"EXIT", {24, 32}}, {"FILTER", {24}},
            {"FIRST", {24}}, {"FLOPPY", {24}}, {"FORWARD", {24}}, {"GANTT", {24}}, {"HIERARCHY", {16}}, {"HOURGLASS", {16}},
            {"INVOICE", {24}}, {"LABEL", {24}}, {"LAST", {24}}, {"MENU", {24}}, {"MINUS", {24}}, {"MONEY", {16}},
            {"OK_HAND", {16, 24}}, {"OPEN", {24}}, {"PLUS", {24}}, {"PREVIEW", {24}}, {"PRINTER", {16, 24}},
            {"PRODUCT", {16}}, {"REFRESH", {16, 24}}, {"REPORT", {24}}, {"REWIND", {24}}, {"RIGHT_ARROW", {16}},
            {"SAFE", {24}}, {"SEARCH", {16, 24}}, {"SELECT", {24}}, {"SEND", {24}}, {"SETUP", {24}},
            {"SKID", {16, 24}}, {"TAG", {24}}, {"TIME", {10, 16}}, {"TRASH", {24}}, {"UNDO", {16, 24}},
            {"USER", {16}}, {"USER_SEC", {24}}, {"WEBENGINE", {24}}, {"WEBSEARCH", {24}},
        };
        for (const auto& g : glyphs)
            for (int size : g.sizes)
                m[GetPngResName(QString::fromLatin1(g.name), size)] = QSize(size, size);
        m[QStringLiteral("BM_UP")] = QSize(9, 5);
        m[QStringLiteral("BM_DOWN")] = QSize(9, 5);
        m[QStringLiteral("VER_TRACK")] = QSize(8, 32);
        m[QStringLiteral("HRZ_TRACK")] = QSize(32, 8);
        for (const char* icon : {"MG_WAIT", "MG_NOTIFY", "MG_WARNING", "MG_ERROR"})
            m[QString::fromLatin1(icon)] = QSize(32, 32);
        return m;
    }();
    return images;
}

int countPixels(const QImage& img, const QRect& area, const std::function<bool(QColor)>& test)
{
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (test(img.pixelColor(x, y)))
                ++n;
    return n;
}

// Bounding box of the pixels that pass the test.
QRect boxOf(const QImage& img, const std::function<bool(QColor)>& test)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (test(img.pixelColor(x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

bool isDark(QColor c)
{
    return c.red() < 110 && c.green() < 110 && c.blue() < 110;
}

bool isReddish(QColor c)
{
    return c.red() > 150 && c.green() < 110 && c.blue() < 110;
}

bool isBluish(QColor c)
{
    return c.blue() > 150 && c.red() < 110 && c.green() < 110;
}

} // namespace

// ---- bundled images ----

TEST(Drawers, PngResourceNameJoinsNameAndSize)
{
    EXPECT_EQ(GetPngResName(QStringLiteral("APPLY"), 24), QStringLiteral("PNG_APPLY_24"));
    EXPECT_EQ(GetPngResName(QStringLiteral("OK_HAND"), 16), QStringLiteral("PNG_OK_HAND_16"));
}

TEST(Drawers, TheProgramCarriesExactlyItsImages)
{
    QStringList expected;
    for (const auto& [name, size] : bundledImages())
        expected << name;
    expected.sort();
    EXPECT_EQ(ImageResourceNames(), expected);
    EXPECT_EQ(expected.size(), 86 + 8);
}

TEST(Drawers, EveryBundledImageLoadsAtItsSize)
{
    for (const auto& [name, size] : bundledImages()) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(HasImageResource(name));
        const QImage image = LoadPngResource(name);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        // Something is drawn: not a blank square.
        EXPECT_GT(countPixels(image, image.rect(), [](QColor c) { return c.alpha() > 0; }), 0);
        EXPECT_EQ(LoadPngBitmap(name).size(), size);
    }
}

TEST(Drawers, ResourceNamesIgnoreLetterCase)
{
    const QImage upper = LoadPngResource(QStringLiteral("PNG_APPLY_24"));
    const QImage lower = LoadPngResource(GetPngResName(QStringLiteral("apply"), 24));
    EXPECT_EQ(upper, lower);
}

TEST(Drawers, AnImageTheProgramLacksRaisesResourceNotFound)
{
    const QString missing[] = {
        QStringLiteral("PNG_NOSUCH_16"),
        GetPngResName(QStringLiteral("EXECUTE"), 16), // only 24 exists
        GetPngResName(QStringLiteral("APPLY"), 32),
        QStringLiteral("DFI_BOTTOM_ORANGE"),
        QString(),
        QStringLiteral("../images/PNG_APPLY_16"),
        QStringLiteral("images/PNG_APPLY_16"),
    };
    for (const QString& name : missing) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(HasImageResource(name));
        EXPECT_THROW(LoadPngResource(name), EResNotFound);
        EXPECT_THROW(LoadPngBitmap(name), EResNotFound);
    }
    try {
        LoadPngResource(QStringLiteral("PNG_NOSUCH_16"));
        FAIL() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("PNG_NOSUCH_16")));
    }
}

// ---- grey conversion ----

TEST(DrawersGrayscale, PixelsBecomeWeightedGreyRoundedHalfToEven)
{
    const struct {
        int r, g, b, grey;
    } cases[] = {
        {255, 0, 0, 76},    // 76.5 -> 76
        {0, 255, 0, 150},   // 150.45
        {0, 0, 255, 28},    // 28.05
        {255, 255, 255, 255},
        {0, 0, 0, 0},
        {5, 0, 0, 2},       // 1.5 -> 2
        {15, 0, 0, 4},      // 4.5 -> 4
        {10, 20, 30, 18},   // 18.1
        {128, 64, 32, 80},  // 38.4 + 37.76 + 3.52 = 79.68
    };
    QImage img(int(std::size(cases)), 1, QImage::Format_ARGB32);
    for (int i = 0; i < int(std::size(cases)); ++i)
        img.setPixel(i, 0, qRgba(cases[i].r, cases[i].g, cases[i].b, 40 + i));
    GrayscalePng(img);
    EXPECT_EQ(img.format(), QImage::Format_ARGB32);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        const QRgb p = img.pixel(i, 0);
        EXPECT_EQ(qRed(p), cases[i].grey);
        EXPECT_EQ(qGreen(p), cases[i].grey);
        EXPECT_EQ(qBlue(p), cases[i].grey);
        EXPECT_EQ(qAlpha(p), 40 + i); // alpha untouched
    }
}

TEST(DrawersGrayscale, PaletteImagesConvertTheirPalette)
{
    QImage img(2, 1, QImage::Format_Indexed8);
    img.setColorTable({qRgb(255, 0, 0), qRgba(0, 0, 255, 100)});
    img.setPixel(0, 0, 1);
    img.setPixel(1, 0, 0);
    GrayscalePng(img);
    ASSERT_EQ(img.format(), QImage::Format_Indexed8);
    EXPECT_EQ(img.colorTable().at(0), qRgb(76, 76, 76));
    EXPECT_EQ(img.colorTable().at(1), qRgba(28, 28, 28, 100));
    EXPECT_EQ(img.pixelIndex(0, 0), 1);
    EXPECT_EQ(img.pixelIndex(1, 0), 0);
}

TEST(DrawersGrayscale, GreyImagesStayAndOtherFormatsKeepTheirFormat)
{
    QImage grey(3, 1, QImage::Format_Grayscale8);
    grey.fill(77);
    const QImage before = grey;
    GrayscalePng(grey);
    EXPECT_EQ(grey, before);

    QImage rgb(1, 1, QImage::Format_RGB888);
    rgb.setPixel(0, 0, qRgb(255, 0, 0));
    GrayscalePng(rgb);
    EXPECT_EQ(rgb.format(), QImage::Format_RGB888);
    EXPECT_EQ(rgb.pixel(0, 0), qRgb(76, 76, 76));

    // Premultiplied pixels are judged by their straight colour.
    QImage pre(1, 1, QImage::Format_ARGB32_Premultiplied);
    pre.setPixelColor(0, 0, QColor(255, 0, 0, 128));
    GrayscalePng(pre);
    EXPECT_EQ(pre.format(), QImage::Format_ARGB32_Premultiplied);
    const QColor c = pre.pixelColor(0, 0);
    EXPECT_EQ(c.alpha(), 128);
    EXPECT_NEAR(c.red(), 76, 1);
    EXPECT_EQ(c.red(), c.green());
    EXPECT_EQ(c.green(), c.blue());
}

// ---- glyphs ----

TEST(DrawersGlyphs, TwoStateGlyphHoldsTheImageAndItsGreyCopy)
{
    const QImage png = LoadPngResource(QStringLiteral("PNG_APPLY_16"));
    const QColor back(200, 10, 10);
    const QImage glyph = CreateGlyphFromPng(QStringLiteral("PNG_APPLY_16"), back).toImage();
    ASSERT_EQ(glyph.size(), QSize(32, 16));
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QColor src = png.pixelColor(x, y);
            const QColor left = glyph.pixelColor(x, y);
            const QColor right = glyph.pixelColor(x + 16, y);
            if (src.alpha() == 0) {
                EXPECT_EQ(left, back);
                EXPECT_EQ(right, back);
            } else if (src.alpha() == 255) {
                ++opaque;
                EXPECT_EQ(left, src);
                EXPECT_EQ(right.red(), right.green());
                EXPECT_EQ(right.green(), right.blue());
            }
        }
    EXPECT_GT(opaque, 10);
    EXPECT_TRUE(CreateGlyphFromPng(QString(), back).isNull());
    EXPECT_THROW(CreateGlyphFromPng(QStringLiteral("PNG_NOSUCH_16"), back), EResNotFound);
}

TEST(DrawersGlyphs, PngGlyphIsOnTheButtonFace)
{
    const QImage glyph = CreatePngGlyph(QStringLiteral("DISCARD"), 24).toImage();
    ASSERT_EQ(glyph.size(), QSize(48, 24));
    EXPECT_EQ(glyph.pixelColor(0, 0), QApplication::palette().color(QPalette::Button));
    EXPECT_THROW(CreatePngGlyph(QStringLiteral("EXECUTE"), 16), EResNotFound);
}

TEST(DrawersGlyphs, IconHasANormalAndAGreyDisabledState)
{
    const QIcon icon = CreatePngIcon(QStringLiteral("APPLY"), 24);
    const QImage normal = icon.pixmap(QSize(24, 24), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    EXPECT_EQ(normal.convertToFormat(QImage::Format_ARGB32), LoadPngResource(QStringLiteral("PNG_APPLY_24")));
    EXPECT_EQ(countPixels(disabled, disabled.rect(),
                          [](QColor c) { return c.alpha() == 255 && (c.red() != c.green() || c.green() != c.blue()); }),
              0);
    EXPECT_GT(countPixels(disabled, disabled.rect(), [](QColor c) { return c.alpha() == 255; }), 10);

    const QIcon split = GlyphToIcon(CreateGlyphFromPng(QStringLiteral("PNG_APPLY_16"), clNone));
    EXPECT_EQ(split.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32),
              LoadPngResource(QStringLiteral("PNG_APPLY_16")));
}

TEST(DrawersGlyphs, ArrowGlyphHasTwoArrowsOfSizeThree)
{
    const QColor text(QApplication::palette().color(QPalette::ButtonText).rgb());
    const QColor shadow = QColor(QApplication::palette().color(QPalette::Dark).rgb());
    const QImage up = CreateArrowGlyph(sdUp).toImage();
    ASSERT_EQ(up.size(), QSize(14, 4));
    EXPECT_EQ(up.pixelColor(3, 0), text);
    EXPECT_EQ(up.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(up.pixelColor(0, 3), text);
    EXPECT_EQ(up.pixelColor(6, 3), text);
    EXPECT_EQ(up.pixelColor(10, 0), shadow);
    EXPECT_EQ(up.pixelColor(7, 3), shadow);
    EXPECT_EQ(up.pixelColor(13, 3), shadow);
    EXPECT_EQ(up.pixelColor(7, 0).alpha(), 0);

    const QImage down = CreateArrowGlyph(sdDown).toImage();
    EXPECT_EQ(down.pixelColor(0, 0), text);
    EXPECT_EQ(down.pixelColor(6, 0), text);
    EXPECT_EQ(down.pixelColor(3, 3), text);
    EXPECT_EQ(down.pixelColor(0, 3).alpha(), 0);
    EXPECT_EQ(down.pixelColor(10, 3), shadow);
}

// ---- fitting and drawing ----

TEST(DrawersFitRect, LargestRectangleOfTheGraphicsRatio)
{
    const struct {
        QRect rect;
        int w, h;
        bool center;
        QRect expected;
    } cases[] = {
        {QRect(0, 0, 200, 200), 100, 50, false, QRect(0, 0, 200, 100)},
        {QRect(0, 0, 200, 200), 100, 50, true, QRect(0, 50, 200, 100)},
        {QRect(0, 0, 200, 200), 50, 100, false, QRect(0, 0, 100, 200)},
        {QRect(0, 0, 200, 200), 50, 100, true, QRect(50, 0, 100, 200)},
        // wide graphic in a flat rectangle: the height limits
        {QRect(10, 20, 300, 100), 400, 200, false, QRect(10, 20, 200, 100)},
        {QRect(10, 20, 300, 100), 400, 200, true, QRect(60, 20, 200, 100)},
        // tall graphic in a narrow rectangle: the width limits
        {QRect(0, 0, 50, 300), 100, 200, true, QRect(0, 100, 50, 100)},
        // square graphic counts as tall
        {QRect(0, 0, 120, 80), 10, 10, false, QRect(0, 0, 80, 80)},
        {QRect(0, 0, 120, 80), 10, 10, true, QRect(20, 0, 80, 80)},
        // sizes truncate: 100 * 2 / 3 = 66.67 -> 66; centring offset (100 - 66) div 2 = 17
        {QRect(0, 0, 100, 100), 3, 2, true, QRect(0, 17, 100, 66)},
        {QRect(0, 0, 100, 100), 2, 3, true, QRect(17, 0, 66, 100)},
        // no graphic size: the rectangle itself
        {QRect(5, 5, 40, 30), 0, 10, true, QRect(5, 5, 40, 30)},
        {QRect(5, 5, 40, 30), 10, -1, false, QRect(5, 5, 40, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " center " << c.center);
        QRect result(1, 2, 3, 4);
        FitRect(c.rect, c.w, c.h, result, c.center);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(FitRect(c.rect, c.w, c.h, c.center), c.expected);
    }
}

TEST(DrawersDraw, GraphicFitStretchesCentresAndFrames)
{
    const QImage red = solid(100, 50, Qt::red);
    const QColor frame = TColorToQColor(0x00808080);

    QImage img = canvas(200, 200);
    QPainter p(&img);
    DrawGraphicFit(&p, red, QRect(0, 0, 200, 200), dgfFit | dgfCenter);
    p.end();
    EXPECT_EQ(img.pixelColor(100, 49), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(100, 50), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(100, 149), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(100, 150), QColor(Qt::white));

    img = canvas(200, 200);
    p.begin(&img);
    DrawGraphicFit(&p, red, QRect(0, 0, 200, 200), dgfFit | dgfCenter | dgfFrame);
    p.end();
    EXPECT_EQ(img.pixelColor(100, 50), frame);
    EXPECT_EQ(img.pixelColor(100, 149), frame);
    EXPECT_EQ(img.pixelColor(0, 100), frame);
    EXPECT_EQ(img.pixelColor(199, 100), frame);
    EXPECT_EQ(img.pixelColor(1, 51), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(100, 49), QColor(Qt::white));

    // Without the fit flag the graphic fills the rectangle.
    img = canvas(200, 200);
    p.begin(&img);
    DrawGraphicFit(&p, red, QRect(0, 0, 200, 200), 0);
    DrawGraphicFit(&p, QImage(), QRect(0, 0, 200, 200), dgfFrame);
    p.end();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(199, 199), QColor(Qt::red));
}

TEST(DrawersDraw, TextAlignedMovesDownAndAcross)
{
    const auto draw = [](int vertical, TAlignment alignment) {
        QImage img = canvas(120, 100);
        QPainter p(&img);
        p.setPen(Qt::black);
        DrawTextAligned(&p, QStringLiteral("Xy"), QRect(0, 0, 120, 100), Qt::AlignTop | Qt::TextSingleLine, vertical,
                        alignment);
        p.end();
        return boxOf(img, isDark);
    };
    const QRect top = draw(vmTop, taLeftJustify);
    const QRect centre = draw(vmCenter, taCenter);
    const QRect bottom = draw(vmBottom, taRightJustify);
    ASSERT_FALSE(top.isEmpty());
    EXPECT_LT(top.top(), 15);
    EXPECT_LT(top.left(), 5);
    EXPECT_GT(bottom.bottom(), 85);
    EXPECT_GT(bottom.right(), 110);
    const int mid = (centre.top() + centre.bottom()) / 2;
    EXPECT_NEAR(mid, 50, 8);
    EXPECT_NEAR((centre.left() + centre.right()) / 2, 60, 8);
    // Same size whatever the placement: only moved, never stretched.
    EXPECT_EQ(top.height(), bottom.height());
    EXPECT_NEAR(top.width(), bottom.width(), 1);

    QImage img = canvas(50, 50);
    QPainter p(&img);
    DrawTextAligned(&p, QString(), img.rect(), 0, vmCenter, taCenter);
    p.end();
    EXPECT_TRUE(boxOf(img, isDark).isEmpty());
}

TEST(DrawersDraw, TextTagDrawsLightAndShadowAroundTheText)
{
    const auto draw = [](TDrawTextMode mode, QColor* penAfter = nullptr) {
        QImage img = canvas(120, 60);
        QPainter p(&img);
        QFont f = p.font();
        f.setPixelSize(30);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::black);
        TDrawTextTag tag{QStringLiteral("H"), mode, QColor(Qt::red), QColor(Qt::blue), 3};
        DrawTextTag(&p, tag, QRect(0, 0, 120, 60), Qt::AlignTop, vmCenter, taCenter);
        if (penAfter)
            *penAfter = p.pen().color();
        p.end();
        return img;
    };
    QColor penAfter;
    const QImage raised = draw(DTM_RAISED, &penAfter);
    EXPECT_EQ(penAfter, QColor(Qt::black));
    const QRect text = boxOf(raised, isDark);
    const QRect light = boxOf(raised, isReddish);
    const QRect shadow = boxOf(raised, isBluish);
    ASSERT_FALSE(text.isEmpty());
    ASSERT_FALSE(light.isEmpty());
    ASSERT_FALSE(shadow.isEmpty());
    EXPECT_LT(light.left(), text.left());
    EXPECT_LT(light.top(), text.top());
    EXPECT_GT(shadow.right(), text.right());
    EXPECT_GT(shadow.bottom(), text.bottom());

    const QImage lowered = draw(DTM_LOWERED);
    EXPECT_LT(boxOf(lowered, isBluish).left(), boxOf(lowered, isDark).left());
    EXPECT_GT(boxOf(lowered, isReddish).right(), boxOf(lowered, isDark).right());

    const QImage plain = draw(DTM_NONE);
    EXPECT_TRUE(boxOf(plain, isReddish).isEmpty());
    EXPECT_TRUE(boxOf(plain, isBluish).isEmpty());
    EXPECT_EQ(boxOf(plain, isDark), text);
}

TEST(DrawersDraw, CheckBoxSitsInACentredStrip)
{
    const auto draw = [](bool checked) {
        QImage img = canvas(40, 20);
        QPainter p(&img);
        p.setBrush(QColor(Qt::yellow));
        DrawCheckBox(&p, QRect(0, 0, 40, 20), checked);
        p.end();
        return img;
    };
    const QImage on = draw(true);
    const QImage off = draw(false);
    const auto notYellow = [](QColor c) { return c != QColor(Qt::yellow); };
    // The rectangle is filled with the brush; the box only in the 14-pixel strip 13..26.
    EXPECT_EQ(countPixels(on, QRect(0, 0, 13, 20), notYellow), 0);
    EXPECT_EQ(countPixels(on, QRect(27, 0, 13, 20), notYellow), 0);
    EXPECT_GT(countPixels(on, QRect(13, 0, 14, 20), notYellow), 20);
    EXPECT_NE(on, off);
}

TEST(DrawersDraw, TextSizeIsTheFontsExtent)
{
    QFont font;
    font.setPixelSize(20);
    const QSize size = GetTextSize(nullptr, font, QStringLiteral("Lorvane"));
    EXPECT_EQ(size.height(), QFontMetrics(font).height());
    EXPECT_GT(size.width(), GetTextSize(nullptr, font, QStringLiteral("Lo")).width());
    EXPECT_EQ(GetTextSize(nullptr, font, QString()).width(), 0);
}

// ---- the image list ----

TEST(DrawImageList, StartsAs32BitTransparent)
{
    TDrawImageList list(16, 16);
    EXPECT_EQ(list.ColorDepth(), cd32Bit);
    EXPECT_EQ(list.DrawingStyle(), dsTransparent);
    EXPECT_EQ(list.Count(), 0);
}

TEST(DrawImageList, AddResourcesInsertsInOrderOrAppends)
{
    TDrawImageList list(16, 16);
    for (int i = 0; i < 6; ++i)
        list.Add(solid(16, 16, QColor(i * 40, 0, 0)));
    const QStringList names = {QStringLiteral("PNG_APPLY_16"), QStringLiteral("PNG_CANCEL_16"),
                               QStringLiteral("PNG_UNDO_16")};
    list.AddResources(names, 5);
    ASSERT_EQ(list.Count(), 9);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.Image(5 + i), LoadPngResource(names[i])) << i;
    EXPECT_EQ(list.Image(8), solid(16, 16, QColor(200, 0, 0))); // the old fifth image moved on
    EXPECT_EQ(list.Image(4), solid(16, 16, QColor(160, 0, 0)));

    list.AddResources(names, -1);
    ASSERT_EQ(list.Count(), 12);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.Image(9 + i), LoadPngResource(names[i])) << i;

    EXPECT_EQ(list.AddResource(QStringLiteral("PNG_SEARCH_16"), -1), 12);
    EXPECT_EQ(list.AddResource(QStringLiteral("PNG_SEARCH_16"), 0), 0);
    EXPECT_EQ(list.Count(), 14);
}

TEST(DrawImageList, DefResourcesUseTheListWidthAndMissingOnesRaise)
{
    TDrawImageList list(24, 24);
    list.AddDefResources({QStringLiteral("DOCNEW"), QStringLiteral("EXIT")});
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Image(0), LoadPngResource(QStringLiteral("PNG_DOCNEW_24")));
    EXPECT_EQ(list.Image(1), LoadPngResource(QStringLiteral("PNG_EXIT_24")));

    TDrawImageList small(16, 16);
    // EXIT has no 16-pixel image: the names before it stay added.
    EXPECT_THROW(small.AddDefResources({QStringLiteral("DOCEDIT"), QStringLiteral("EXIT"), QStringLiteral("UNDO")}),
                 EResNotFound);
    EXPECT_EQ(small.Count(), 1);
    EXPECT_THROW(small.AddResource(QStringLiteral("PNG_APPLY_16"), 5), EListError);
    EXPECT_EQ(small.Count(), 1);
}

TEST(DrawImageList, ImagesTakeTheListSizeAndChangesAreSignalled)
{
    TDrawImageList list(16, 16);
    int changes = 0;
    QObject::connect(&list, &TDrawImageList::Change, [&changes] { ++changes; });
    list.Add(solid(32, 8, Qt::green));
    EXPECT_EQ(list.Image(0).size(), QSize(16, 16));
    EXPECT_EQ(list.Image(0).pixelColor(8, 8), QColor(Qt::green));
    list.Delete(0);
    list.Clear(); // already empty: no change
    EXPECT_EQ(changes, 2);
    EXPECT_THROW(list.Delete(0), EListError);
    EXPECT_TRUE(list.Image(0).isNull());
}

TEST(DrawImageList, DisabledImagesOf32BitListsAreGreyOthersEmbossed)
{
    TDrawImageList list(16, 16);
    list.Add(solid(16, 16, Qt::red));
    const auto draw = [&](bool enabled) {
        QImage img = canvas(40, 40);
        QPainter p(&img);
        list.Draw(&p, 4, 4, 0, enabled);
        p.end();
        return img;
    };
    EXPECT_EQ(draw(true).pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(draw(false).pixelColor(10, 10), QColor(76, 76, 76));

    list.SetColorDepth(cd24Bit);
    EXPECT_EQ(draw(true).pixelColor(10, 10), QColor(Qt::red));
    const QImage embossed = draw(false);
    const QPalette pal = QApplication::palette();
    EXPECT_EQ(embossed.pixel(10, 10), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(embossed.pixel(20, 20), pal.color(QPalette::Light).rgb()); // the outline one pixel down-right
    EXPECT_EQ(embossed.pixelColor(21, 21), QColor(Qt::white));
    // Indexes outside the list draw nothing.
    QImage img = canvas(20, 20);
    QPainter p(&img);
    list.Draw(&p, 0, 0, 3, true);
    list.Draw(&p, 0, 0, -1, false);
    p.end();
    EXPECT_EQ(img, canvas(20, 20));
}

TEST(DrawImageList, NormalStyleFillsTheBackground)
{
    TDrawImageList list(8, 8);
    QImage half = canvas(8, 8, Qt::transparent);
    QPainter(&half).fillRect(0, 0, 4, 8, Qt::blue);
    list.Add(half);
    list.SetBkColor(Qt::green);
    QImage img = canvas(8, 8);
    QPainter p(&img);
    list.Draw(&p, 0, 0, 0, dsNormal, true);
    p.end();
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(6, 1), QColor(Qt::green));

    img = canvas(8, 8);
    p.begin(&img);
    list.Draw(&p, 0, 0, 0, true); // the list's own style: transparent
    p.end();
    EXPECT_EQ(img.pixelColor(6, 1), QColor(Qt::white));
}

TEST(DrawImageList, MergeDrawsOneImageOverTheOther)
{
    TDrawImageList list(8, 8);
    list.Add(solid(8, 8, Qt::red));
    QImage right = canvas(8, 8, Qt::transparent);
    QPainter(&right).fillRect(4, 0, 4, 8, Qt::blue);
    list.Add(right);

    const QImage merged = list.Merge(0, 1, -1).toImage();
    ASSERT_EQ(merged.size(), QSize(8, 8));
    EXPECT_EQ(merged.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(merged.pixelColor(6, 1), QColor(Qt::blue));
    EXPECT_EQ(list.Count(), 2);

    QImage topLeft = canvas(8, 8, Qt::transparent);
    topLeft.setPixelColor(0, 0, Qt::green);
    list.Add(topLeft);
    const QImage sparse = list.Merge(2, 2, 0).toImage();
    EXPECT_EQ(sparse.pixelColor(5, 5).alpha(), 0); // blank where neither image draws
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Image(0).convertToFormat(QImage::Format_ARGB32), sparse.convertToFormat(QImage::Format_ARGB32));
}

TEST(DrawImageList, ImageListGlyphShowsEnabledAndDisabled)
{
    EXPECT_TRUE(CreateImageListGlyph(nullptr, 0, Qt::white).isNull());
    TDrawImageList list(16, 16);
    list.Add(solid(16, 16, Qt::red));
    const QImage glyph = CreateImageListGlyph(&list, 0, Qt::white).toImage();
    ASSERT_EQ(glyph.size(), QSize(32, 16));
    EXPECT_EQ(glyph.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(glyph.pixelColor(19, 3), QColor(76, 76, 76));
}

TEST(DrawImageList, CreateDrawImageListFillsASquareListForItsOwner)
{
    QObject owner;
    TDrawImageList* list = CreateDrawImageList(&owner, 24, {QStringLiteral("PLUS"), QStringLiteral("MINUS")});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->parent(), &owner);
    EXPECT_EQ(list->Width(), 24);
    EXPECT_EQ(list->Height(), 24);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Image(1), LoadPngResource(QStringLiteral("PNG_MINUS_24")));
    EXPECT_THROW(CreateDrawImageList(&owner, 16, {QStringLiteral("PLUS")}), EResNotFound);
    EXPECT_EQ(owner.children().size(), 1);
}

TEST(DrawImageList, LabelPlacesTextAndGlyphAsOneBlock)
{
    TDrawImageList list(16, 16);
    list.Add(solid(16, 16, Qt::red));
    const QString text = QStringLiteral("Ok");
    const QRect R(10, 20, 200, 60);
    const int spacing = 4;

    QImage probe = canvas(1, 1);
    QPainter measure(&probe);
    const int TW = measure.fontMetrics().horizontalAdvance(text);
    const int TH = measure.fontMetrics().height();
    measure.end();

    struct Case {
        TGlyphLayout layout;
        TAlignment alignment;
        QPoint glyph;
    };
    const int hBlockW = 16 + spacing + TW, hBlockH = std::max(TH, 16);
    const int vBlockW = std::max(TW, 16), vBlockH = 16 + spacing + TH;
    const int hTop = R.top() + (R.height() - hBlockH) / 2;
    const int vTop = R.top() + (R.height() - vBlockH) / 2;
    const Case cases[] = {
        {glGlyphLeft, taLeftJustify, QPoint(R.left() + 2, hTop)},
        {glGlyphRight, taLeftJustify, QPoint(R.left() + 2 + TW + spacing, hTop)},
        {glGlyphLeft, taRightJustify, QPoint(R.left() + R.width() - hBlockW - 2, hTop)},
        {glGlyphLeft, taCenter, QPoint(R.left() + (R.width() - hBlockW) / 2, hTop)},
        {glGlyphTop, taCenter, QPoint(R.left() + (R.width() - vBlockW) / 2, vTop)},
        {glGlyphBottom, taLeftJustify, QPoint(R.left() + 2, vTop + TH + spacing)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " alignment " << c.alignment);
        QImage img = canvas(240, 100);
        QPainter p(&img);
        p.setPen(Qt::black);
        list.DrawLabel(&p, c.layout, R, 0, text, c.alignment, spacing);
        p.end();
        EXPECT_EQ(boxOf(img, [](QColor col) { return col == QColor(Qt::red); }), QRect(c.glyph, QSize(16, 16)));
        EXPECT_FALSE(boxOf(img, isDark).isEmpty());
    }
}

// ---- standard glyphs on controls ----

TEST(DrawersSetControlGlyph, ButtonsTake16Or24PixelsByHeight)
{
    const struct {
        int height;
        int size;
    } cases[] = {{16, 16}, {23, 16}, {24, 24}, {25, 24}, {40, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        QPushButton button;
        button.resize(100, c.height);
        SetControlGlyph(&button, QStringLiteral("APPLY"));
        ASSERT_FALSE(button.icon().isNull());
        EXPECT_EQ(button.iconSize(), QSize(c.size, c.size));
        EXPECT_EQ(button.icon().pixmap(QSize(c.size, c.size)).toImage().convertToFormat(QImage::Format_ARGB32),
                  LoadPngResource(GetPngResName(QStringLiteral("APPLY"), c.size)));
    }
    QToolButton tool;
    tool.resize(30, 30);
    SetControlGlyph(&tool, QStringLiteral("SEARCH"));
    EXPECT_EQ(tool.iconSize(), QSize(24, 24));
}

TEST(DrawersSetControlGlyph, ImagesTake16To32PixelsAndNothingBelow16)
{
    const struct {
        int height;
        int size;
    } cases[] = {{15, 0}, {16, 16}, {23, 16}, {24, 24}, {31, 24}, {32, 32}, {60, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        QLabel image;
        image.resize(64, c.height);
        if (c.size == 32) {
            SetControlGlyph(&image, QStringLiteral("EXIT"));
        } else {
            SetControlGlyph(&image, QStringLiteral("PRINTER"));
        }
        if (c.size == 0) {
            EXPECT_TRUE(image.pixmap().isNull());
        } else {
            ASSERT_FALSE(image.pixmap().isNull());
            EXPECT_EQ(image.pixmap().size(), QSize(c.size, c.size));
        }
    }
}

TEST(DrawersSetControlGlyph, KeepsAGlyphThereIsAndRaisesForMissingSizes)
{
    QPushButton button;
    button.resize(100, 30);
    QPixmap own(24, 24);
    own.fill(Qt::magenta);
    button.setIcon(QIcon(own));
    const qint64 key = button.icon().cacheKey();
    SetControlGlyph(&button, QStringLiteral("APPLY"));
    EXPECT_EQ(button.icon().cacheKey(), key);

    QLabel image;
    image.resize(32, 32);
    image.setPixmap(own);
    SetControlGlyph(&image, QStringLiteral("EXIT"));
    EXPECT_EQ(image.pixmap().toImage().pixelColor(0, 0), QColor(Qt::magenta));

    // EXECUTE, EXIT and SELECT exist only from 24 pixels.
    QPushButton low;
    low.resize(100, 20);
    EXPECT_THROW(SetControlGlyph(&low, QStringLiteral("EXECUTE")), EResNotFound);
    EXPECT_TRUE(low.icon().isNull());

    // Other controls are left alone.
    QWidget plain;
    EXPECT_NO_THROW(SetControlGlyph(&plain, QStringLiteral("NOSUCH")));
    EXPECT_NO_THROW(SetControlGlyph(nullptr, QStringLiteral("APPLY")));
}

TEST(DrawersSetControlGlyph, OnABottomAlignedOwnerTheWidthDecides)
{
    QWidget owner;
    owner.setProperty("Align", QStringLiteral("alBottom"));
    auto* button = new QPushButton(&owner);
    button->resize(30, 20);
    SetControlGlyph(button, QStringLiteral("APPLY"));
    EXPECT_EQ(button->iconSize(), QSize(24, 24));
}

// ---- what a user sees ----

TEST(DrawersScreenshot, PanelOfEveryBundledImage)
{
    QWidget panel;
    panel.setWindowTitle(QStringLiteral("Bundled images"));
    auto* grid = new QGridLayout(&panel);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);
    const QStringList names = ImageResourceNames();
    const int columns = 4;
    QList<QLabel*> icons;
    for (int i = 0; i < names.size(); ++i) {
        auto* icon = new QLabel(&panel);
        icon->setPixmap(LoadPngBitmap(names[i]));
        icon->setFixedSize(36, 36);
        icon->setAlignment(Qt::AlignCenter);
        auto* name = new QLabel(names[i], &panel);
        grid->addWidget(icon, i / columns, (i % columns) * 2);
        grid->addWidget(name, i / columns, (i % columns) * 2 + 1);
        icons << icon;
    }
    panel.adjustSize();
    const QImage shot = panel.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString file = testOutputDir() + QStringLiteral("/bundled_images.png");
    ASSERT_TRUE(shot.save(file));

    // Each image shows in its cell.
    const QColor background = panel.palette().color(QPalette::Window);
    for (int i = 0; i < icons.size(); ++i) {
        const QRect cell = icons[i]->geometry();
        EXPECT_GT(countPixels(shot, cell, [&](QColor c) { return c != background; }), 0) << names[i].toStdString();
    }
}
