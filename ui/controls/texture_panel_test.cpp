#include "ui/controls/texture_panel.h"

#include "core/util/exception.h"
#include "ui/controls/test_widgets.h"

#include <QBuffer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

using namespace lorvane::ui;
using lorvane::core::EReadError;

namespace {

// Writes the settings stream field by field as its layout describes it,
// independently of the panel's own writer.
class StreamBuilder {
public:
    QByteArray bytes;
    StreamBuilder& raw(const QByteArray& b) { bytes += b; return *this; }
    StreamBuilder& u8(int v) { bytes += char(v); return *this; }
    StreamBuilder& u32(quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            bytes += char((v >> (8 * i)) & 0xFF);
        return *this;
    }
    StreamBuilder& f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            bytes += char((bits >> (8 * i)) & 0xFF);
        return *this;
    }
    StreamBuilder& utf16(const QString& s)
    {
        for (QChar c : s)
            bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
        return *this;
    }
    StreamBuilder& str(const QString& s) { return u8(int(s.size())).utf16(s); }
    StreamBuilder& picture(const QImage& image)
    {
        if (image.isNull())
            return u32(0);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return u32(quint32(bmp.size())).raw(bmp);
    }
};

// The fields every version holds, with values far from the defaults.
StreamBuilder version1Fields(const QString& signature, const QImage& texture)
{
    StreamBuilder b;
    b.utf16(signature)
        .u32(0x00336699) // Color
        .u8(bvLowered)   // BevelInner
        .u8(bvSpace)     // BevelOuter
        .str(QStringLiteral("Painel de Avisos"))
        .u32(0x000000FF) // BorderColor
        .u8(0)           // Ctl3D
        .u8(1)           // Moveable
        .u8(1)           // Sizeable
        .u32(0x00102030) // GradientColor1
        .u32(0x00A0B0C0) // GradientColor2
        .picture(texture)
        .u8(ttTile)
        .f64(2.5)
        .u8(1)   // TextureSmooth
        .u32(45) // ShadeAngle
        .u32(0x00404040)
        .u32(7)  // ShadeDiffusion
        .u32(12) // ShadeHeight
        .u32(12) // ShadeHeight again
        .u8(1)   // ShadeShow
        .picture({});
    return b;
}

QImage smallTexture()
{
    QImage image(4, 3, QImage::Format_RGB888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(x * 60, y * 100, 200));
    return image;
}

void expectVersion1Fields(TQoTexturePanel& p)
{
    TQoTextureSettings* s = p.Settings();
    EXPECT_EQ(p.Color(), 0x00336699u);
    EXPECT_EQ(p.BevelInner(), bvLowered);
    EXPECT_EQ(p.BevelOuter(), bvSpace);
    EXPECT_EQ(p.Caption(), QStringLiteral("Painel de Avisos"));
    EXPECT_EQ(s->BorderColor(), 0x000000FFu);
    EXPECT_FALSE(p.Ctl3D());
    EXPECT_TRUE(s->Moveable());
    EXPECT_TRUE(s->Sizeable());
    EXPECT_EQ(s->GradientColor1(), 0x00102030u);
    EXPECT_EQ(s->GradientColor2(), 0x00A0B0C0u);
    EXPECT_EQ(s->Texture().convertToFormat(QImage::Format_RGB888), smallTexture());
    EXPECT_EQ(s->TextureType(), ttTile);
    EXPECT_DOUBLE_EQ(s->TextureScale(), 2.5);
    EXPECT_TRUE(s->TextureSmooth());
    EXPECT_EQ(s->ShadeAngle(), 45);
    EXPECT_EQ(s->ShadeColor(), 0x00404040u);
    EXPECT_EQ(s->ShadeDiffusion(), 7);
    EXPECT_EQ(s->ShadeHeight(), 12);
    EXPECT_TRUE(s->ShadeShow());
    EXPECT_TRUE(s->Shape().isNull());
}

void load(TQoTexturePanel& p, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    p.LoadSettings(&buffer);
}

QByteArray save(TQoTexturePanel& p)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    p.SaveSettings(&buffer);
    return bytes;
}

} // namespace

TEST(TextureSettings, SettersKeepValuesInTheirRanges)
{
    TQoTextureSettings s;
    s.SetTextureScale(10);
    EXPECT_DOUBLE_EQ(s.TextureScale(), 5.0);
    s.SetTextureScale(0.1);
    EXPECT_DOUBLE_EQ(s.TextureScale(), 0.2);
    const struct {
        void (TQoTextureSettings::*set)(int);
        int (TQoTextureSettings::*get)() const;
        int accepted, refused, before;
    } ranges[] = {
        {&TQoTextureSettings::SetShadeAngle, &TQoTextureSettings::ShadeAngle, 359, 360, 315},
        {&TQoTextureSettings::SetShadeHeight, &TQoTextureSettings::ShadeHeight, 99, 100, 5},
        {&TQoTextureSettings::SetShadeDiffusion, &TQoTextureSettings::ShadeDiffusion, 9, 10, 3},
    };
    for (const auto& r : ranges) {
        EXPECT_EQ((s.*r.get)(), r.before);
        (s.*r.set)(r.refused);
        EXPECT_EQ((s.*r.get)(), r.before);
        (s.*r.set)(-1);
        EXPECT_EQ((s.*r.get)(), r.before);
        (s.*r.set)(r.accepted);
        EXPECT_EQ((s.*r.get)(), r.accepted);
    }
}

TEST(TextureSettings, BlendingTurnsTheShadowsOff)
{
    TQoTextureSettings s;
    int changes = 0;
    s.OnChange = [&] { ++changes; };
    ASSERT_TRUE(s.ShadeShow());
    s.SetTextureType(ttBlend);
    EXPECT_FALSE(s.ShadeShow());
    s.SetShadeShow(true);
    EXPECT_FALSE(s.ShadeShow());
    s.SetTextureType(ttGradient);
    EXPECT_TRUE(s.ShadeShow());
    EXPECT_EQ(changes, 3);
}

TEST(TexturePanel, StartsWithItsDefaults)
{
    TQoTexturePanel p;
    EXPECT_EQ(p.size(), QSize(228, 100));
    EXPECT_EQ(p.Settings()->GradientX0(), 114);
    EXPECT_EQ(p.Settings()->GradientY0(), 50);
    EXPECT_EQ(p.Settings()->TextureType(), ttGradient);
    EXPECT_EQ(p.Settings()->GradientColor1(), 0x00808080u);
    EXPECT_EQ(p.BevelOuter(), bvRaised);
    // A new panel's shadow list is the older form with no entries.
    EXPECT_EQ(p.Shades().Data(), QByteArray(4, '\0'));
    EXPECT_TRUE(p.Shades().Read().empty());
}

TEST(TexturePanel, Version3RoundTripRestoresEveryField)
{
    QWidget form;
    auto* source = new TQoTexturePanel(&form);
    source->setObjectName(QStringLiteral("pnlOrigem"));
    auto* edit = new QLineEdit(source);
    edit->setObjectName(QStringLiteral("edNome"));
    edit->setGeometry(10, 12, 80, 20);
    auto* label = new QLabel(QStringLiteral("Nome"), source);
    label->setObjectName(QStringLiteral("lbNome"));
    label->setGeometry(100, 12, 40, 16);
    ASSERT_TRUE(source->SetShade(QStringLiteral("edNome"), true));
    ASSERT_TRUE(source->SetShade(QStringLiteral("lbNome"), true));

    QImage shape(20, 10, QImage::Format_RGB888);
    shape.fill(Qt::white);
    QPainter(&shape).fillRect(2, 2, 16, 6, Qt::black);
    TQoTextureSettings* s = source->Settings();
    source->SetCaption(QStringLiteral("Situação"));
    source->SetColor(0x00123456);
    source->SetBevelInner(bvRaised);
    source->SetBevelOuter(bvLowered);
    source->SetCtl3D(false);
    s->SetBorderColor(0x00FF0000);
    s->SetMoveable(true);
    s->SetSizeable(true);
    s->SetGradientColor1(0x00010203);
    s->SetGradientColor2(0x00040506);
    s->SetTexture(smallTexture());
    s->SetTextureType(ttCenter);
    s->SetTextureScale(1.75);
    s->SetTextureSmooth(true);
    s->SetShadeAngle(90);
    s->SetShadeColor(0x00202020);
    s->SetShadeDiffusion(2);
    s->SetShadeHeight(8);
    s->SetShadeShow(false);
    s->SetShape(shape);
    s->SetAlphaBlendColor(0x0000FF00);
    s->SetAlphaBlend(77);
    s->SetGradientType(gtSquare);
    s->SetGradientX0(33);
    s->SetGradientY0(44);

    const QByteArray bytes = save(*source);
    EXPECT_EQ(bytes.left(6), QByteArray("E\0T\0" "3\0", 6));
    TQoTexturePanel target;
    load(target, bytes);
    TQoTextureSettings* t = target.Settings();
    EXPECT_EQ(target.Caption(), QStringLiteral("Situação"));
    EXPECT_EQ(target.Color(), 0x00123456u);
    EXPECT_EQ(target.BevelInner(), bvRaised);
    EXPECT_EQ(target.BevelOuter(), bvLowered);
    EXPECT_FALSE(target.Ctl3D());
    EXPECT_EQ(t->BorderColor(), 0x00FF0000u);
    EXPECT_TRUE(t->Moveable());
    EXPECT_TRUE(t->Sizeable());
    EXPECT_EQ(t->GradientColor1(), 0x00010203u);
    EXPECT_EQ(t->GradientColor2(), 0x00040506u);
    EXPECT_EQ(t->Texture().convertToFormat(QImage::Format_RGB888), smallTexture());
    EXPECT_EQ(t->TextureType(), ttCenter);
    EXPECT_DOUBLE_EQ(t->TextureScale(), 1.75);
    EXPECT_TRUE(t->TextureSmooth());
    EXPECT_EQ(t->ShadeAngle(), 90);
    EXPECT_EQ(t->ShadeColor(), 0x00202020u);
    EXPECT_EQ(t->ShadeDiffusion(), 2);
    EXPECT_EQ(t->ShadeHeight(), 8);
    EXPECT_FALSE(t->ShadeShow());
    EXPECT_EQ(t->Shape(), shape);
    EXPECT_EQ(t->Region(), QRegion(2, 2, 16, 6));
    EXPECT_EQ(t->AlphaBlendColor(), 0x0000FF00u);
    EXPECT_EQ(t->AlphaBlend(), 77);
    EXPECT_EQ(t->GradientType(), gtSquare);
    EXPECT_EQ(t->GradientX0(), 33);
    EXPECT_EQ(t->GradientY0(), 44);
    EXPECT_EQ(target.Shades().Read(), source->Shades().Read());
    EXPECT_TRUE(target.IsShaded(QStringLiteral("edNome")));
    EXPECT_TRUE(target.IsShaded(QStringLiteral("lbNome")));
    // Saving what was loaded gives the same bytes.
    EXPECT_EQ(save(target), bytes);
}

TEST(TexturePanel, LongTextsKeepTheirFirst255Characters)
{
    TQoTexturePanel source;
    const QString caption = QString(300, QLatin1Char('a')).replace(250, 10, QStringLiteral("ÇÃÕÉÍÚçãõé"));
    source.SetCaption(caption);
    source.Settings()->SetShadeAngle(123);
    TQoTexturePanel target;
    load(target, save(source));
    EXPECT_EQ(target.Caption(), caption.left(255));
    // What follows the text is read where it was written.
    EXPECT_EQ(target.Settings()->ShadeAngle(), 123);

    TQoShades shades;
    TShadeObject o;
    o.Name = QString(400, QLatin1Char('n'));
    o.Inherit = QStringLiteral("Window");
    o.Act = saWindow;
    o.Visible = 1;
    o.L = -5;
    o.H = 70000;
    shades.Write({o, o});
    const TShadeObjects read = shades.Read();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].Name, o.Name.left(255));
    EXPECT_EQ(read[1].L, -5);
    EXPECT_EQ(read[1].H, 70000);
    EXPECT_EQ(read[1].Inherit, QStringLiteral("Window"));
}

TEST(TexturePanel, Version1StreamLeavesBlendAndGradientTypeAlone)
{
    TQoTexturePanel p;
    p.Settings()->SetAlphaBlend(9);
    p.Settings()->SetGradientType(gtCircle);
    const QByteArray shadesBefore = p.Shades().Data();
    load(p, version1Fields(QStringLiteral("ET1"), smallTexture()).bytes);
    expectVersion1Fields(p);
    EXPECT_EQ(p.Settings()->AlphaBlend(), 9);
    EXPECT_EQ(p.Settings()->GradientType(), gtCircle);
    EXPECT_EQ(p.Settings()->GradientX0(), 114);
    EXPECT_EQ(p.Shades().Data(), shadesBefore);
}

TEST(TexturePanel, Version2StreamAddsBlendAndGradientCentre)
{
    TQoTexturePanel p;
    StreamBuilder b = version1Fields(QStringLiteral("ET2"), smallTexture());
    b.u32(0x00FFFFFF).u8(200).u8(gtVertical).u32(7).u32(quint32(-3));
    load(p, b.bytes);
    expectVersion1Fields(p);
    EXPECT_EQ(p.Settings()->AlphaBlendColor(), 0x00FFFFFFu);
    EXPECT_EQ(p.Settings()->AlphaBlend(), 200);
    EXPECT_EQ(p.Settings()->GradientType(), gtVertical);
    EXPECT_EQ(p.Settings()->GradientX0(), 7);
    EXPECT_EQ(p.Settings()->GradientY0(), -3);
    EXPECT_TRUE(p.Shades().Read().empty());
}

TEST(TexturePanel, Version3StreamWrittenByHandLoadsItsShadowList)
{
    TQoTexturePanel p;
    StreamBuilder b = version1Fields(QStringLiteral("ET3"), {});
    b.u32(0).u8(128).u8(gtTopBottom).u32(1).u32(2);
    b.u32(1).str(QStringLiteral("lbTitulo")).u8(saText).u8(1).u32(4).u32(5).u32(60).u32(14).str(
        QStringLiteral("Label"));
    load(p, b.bytes);
    const TShadeObjects shades = p.Shades().Read();
    ASSERT_EQ(shades.size(), 1u);
    EXPECT_EQ(shades[0].Name, QStringLiteral("lbTitulo"));
    EXPECT_EQ(shades[0].Act, saText);
    EXPECT_EQ(shades[0].W, 60);
    EXPECT_EQ(shades[0].Inherit, QStringLiteral("Label"));
    EXPECT_TRUE(p.IsShaded(QStringLiteral("lbTitulo")));
    EXPECT_TRUE(p.Settings()->Texture().isNull());
}

TEST(TexturePanel, UnknownSignatureLeavesThePanelAsItWas)
{
    TQoTexturePanel p;
    p.SetCaption(QStringLiteral("Antes"));
    load(p, version1Fields(QStringLiteral("ET4"), {}).bytes);
    load(p, version1Fields(QStringLiteral("XY1"), {}).bytes);
    EXPECT_EQ(p.Caption(), QStringLiteral("Antes"));
    EXPECT_EQ(p.Color(), clBtnFaceValue);
}

TEST(TexturePanel, EveryTruncationOfAStreamRaisesAndChangesNothing)
{
    QWidget form;
    auto* source = new TQoTexturePanel(&form);
    auto* edit = new QLineEdit(source);
    edit->setObjectName(QStringLiteral("edValor"));
    ASSERT_TRUE(source->SetShade(QStringLiteral("edValor"), true));
    source->SetCaption(QStringLiteral("Origem"));
    source->Settings()->SetTexture(smallTexture());
    const QByteArray full = save(*source);

    TQoTexturePanel target;
    target.SetCaption(QStringLiteral("Destino"));
    for (int length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_THROW(load(target, full.left(length)), EReadError);
        EXPECT_EQ(target.Caption(), QStringLiteral("Destino"));
        EXPECT_EQ(target.Settings()->ShadeShow(), true);
        EXPECT_TRUE(target.Shades().Read().empty());
    }
    load(target, full);
    EXPECT_EQ(target.Caption(), QStringLiteral("Origem"));
}

TEST(TexturePanel, SizesAndCountsBeyondTheStreamRaiseAtOnce)
{
    // A picture claiming four gigabytes, and a list claiming a billion entries.
    StreamBuilder hugePicture;
    hugePicture.utf16(QStringLiteral("ET1")).u32(0).u8(0).u8(0).str({}).u32(0).u8(0).u8(0).u8(0).u32(0).u32(0);
    hugePicture.u32(0xFFFFFFF0u).raw(QByteArray(64, 'x'));
    StreamBuilder hugeCount = version1Fields(QStringLiteral("ET3"), {});
    hugeCount.u32(0).u8(0).u8(0).u32(0).u32(0).u32(1000000000u).raw(QByteArray(100, '\0'));
    StreamBuilder negativeCount = version1Fields(QStringLiteral("ET3"), {});
    negativeCount.u32(0).u8(0).u8(0).u32(0).u32(0).u32(quint32(-1));
    StreamBuilder notABitmap;
    notABitmap.utf16(QStringLiteral("ET1")).u32(0).u8(0).u8(0).str({}).u32(0).u8(0).u8(0).u8(0).u32(0).u32(0);
    notABitmap.u32(8).raw("notabmp!").raw(QByteArray(60, '\0'));
    // A bitmap of 278 bytes whose header asks for 3,997,704 x 8 pixels.
    StreamBuilder hugeBitmap;
    hugeBitmap.utf16(QStringLiteral("ET1")).u32(0).u8(0).u8(0).str({}).u32(0).u8(0).u8(0).u8(0).u32(0).u32(0);
    hugeBitmap.u32(278).raw("BM").u32(278).u32(0).u32(54);
    hugeBitmap.u32(40).u32(3997704).u32(8).u8(1).u8(0).u8(24).u8(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    hugeBitmap.raw(QByteArray(224, '\x7f')).raw(QByteArray(60, '\0'));
    StreamBuilder badEnum = version1Fields(QStringLiteral("ET1"), {});
    badEnum.bytes[6 + 4] = char(9); // BevelInner
    for (const QByteArray& bytes : {hugePicture.bytes, hugeCount.bytes, negativeCount.bytes, notABitmap.bytes,
                                    hugeBitmap.bytes, badEnum.bytes}) {
        TQoTexturePanel p;
        try {
            load(p, bytes);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Texture panel stream is truncated or corrupt"));
        }
        EXPECT_EQ(p.Color(), clBtnFaceValue);
    }

    TQoShades shades;
    StreamBuilder list;
    list.utf16(QStringLiteral("QoT14")).u8(0).u8(0).u32(3).str(QStringLiteral("a"));
    shades.SetData(list.bytes);
    EXPECT_THROW(shades.Read(), EReadError);
    QByteArray property = StreamBuilder().u32(1000).raw("abc").bytes;
    QBuffer buffer(&property);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(shades.ReadProperty(&buffer), EReadError);
}

TEST(TexturePanel, ShadowListReadsTheOlderFormWithoutCategories)
{
    StreamBuilder old;
    old.u32(2);
    old.str(QStringLiteral("Edit1")).u8(saWindow).u8(1).u32(1).u32(2).u32(3).u32(4);
    old.str(QStringLiteral("Label1")).u8(saText).u8(0).u32(5).u32(6).u32(7).u32(8);
    TQoShades shades;
    shades.SetData(old.bytes);
    const TShadeObjects read = shades.Read();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Name, QStringLiteral("Edit1"));
    EXPECT_EQ(read[0].Act, saWindow);
    EXPECT_EQ(read[1].Visible, 0);
    EXPECT_EQ(read[1].H, 8);
    EXPECT_TRUE(read[1].Inherit.isEmpty());

    // The form resource's property: a size, then the list.
    QByteArray property;
    QBuffer out(&property);
    out.open(QIODevice::WriteOnly);
    shades.WriteProperty(&out);
    out.close();
    TQoShades copy;
    QBuffer in(&property);
    in.open(QIODevice::ReadOnly);
    copy.ReadProperty(&in);
    EXPECT_EQ(copy.Data(), old.bytes);
}

TEST(TexturePanel, ShadowsFollowTheCategoriesOfTheChildren)
{
    QWidget form;
    auto* panel = new TQoTexturePanel(&form);
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QStringLiteral("edNome"));
    auto* label = new QLabel(QStringLiteral("Nome"), panel);
    label->setObjectName(QStringLiteral("lbNome"));
    auto* line = new QFrame(panel);
    line->setObjectName(QStringLiteral("bvLinha"));
    line->setFrameShape(QFrame::HLine);
    auto* inner = new TQoTexturePanel(panel);
    inner->setObjectName(QStringLiteral("pnlInterno"));
    auto* hidden = new QLineEdit(panel);
    hidden->setObjectName(QStringLiteral("edOculto"));
    hidden->hide();

    const struct {
        const char* name;
        bool allowed;
        TShadeAction act;
        const char* category;
    } cases[] = {
        {"edNome", true, saWindow, "Window"},
        {"lbNome", true, saText, "Label"},
        {"bvLinha", false, saNone, "None"},
        {"pnlInterno", true, saShape, "QoTex"},
        {"edOculto", true, saNone, "Window"}, // hidden: no shadow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(panel->SetShade(name, true), c.allowed);
        EXPECT_EQ(panel->IsShaded(name), c.act != saNone);
        const TShadeObjects list = panel->Shades().Read();
        const auto it = std::find_if(list.begin(), list.end(), [&](const TShadeObject& o) { return o.Name == name; });
        ASSERT_NE(it, list.end());
        EXPECT_EQ(it->Act, c.act);
        EXPECT_EQ(it->Inherit, QString::fromUtf8(c.category));
    }
    EXPECT_FALSE(panel->SetShade(QStringLiteral("naoExiste"), true));
    panel->SetShade(QStringLiteral("edNome"), false);
    EXPECT_FALSE(panel->IsShaded(QStringLiteral("edNome")));

    // A shaded child that moves counts as a change; an unshaded one does not.
    panel->SetShade(QStringLiteral("lbNome"), true);
    panel->UpdateShadeObjects();
    edit->move(50, 50);
    EXPECT_FALSE(panel->UpdateShadeObjects());
    label->move(60, 60);
    EXPECT_TRUE(panel->UpdateShadeObjects());
    // A blending child casts no shadow.
    inner->Settings()->SetTextureType(ttBlend);
    panel->UpdateShadeObjects();
    EXPECT_FALSE(panel->IsShaded(QStringLiteral("pnlInterno")));
}

TEST(TexturePanel, GaussianBlurWorksOn24BitPicturesOnly)
{
    QImage argb(5, 5, QImage::Format_ARGB32);
    try {
        GBlur(argb, 2);
        ADD_FAILURE() << "no error";
    } catch (const lorvane::core::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("GBlur only works for 24-bit bitmaps"));
    }
    QImage dot(21, 21, QImage::Format_RGB888);
    dot.fill(Qt::white);
    dot.setPixel(10, 10, qRgb(0, 0, 0));
    QImage same = dot;
    GBlur(same, 0.001);
    EXPECT_EQ(same, dot);
    GBlur(dot, 2);
    // The dark spot spreads evenly round its centre and fades outwards.
    const auto grey = [&](int x, int y) { return qRed(dot.pixel(x, y)); };
    EXPECT_LT(grey(10, 10), 255);
    EXPECT_EQ(grey(8, 10), grey(12, 10));
    EXPECT_EQ(grey(10, 8), grey(10, 12));
    EXPECT_NEAR(grey(8, 10), grey(10, 8), 1); // rows first, each pass truncated
    EXPECT_LT(grey(10, 10), grey(11, 10));
    EXPECT_LT(grey(11, 10), grey(13, 10));
    EXPECT_EQ(grey(0, 0), 255);
}

TEST(TexturePanel, BilinearResamplingKeepsCornersAndMixesBetween)
{
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(0, 0, 0));
    two.setPixel(1, 0, qRgb(200, 100, 40));
    const QImage wide = BilinearResample(two, 4, 1);
    EXPECT_EQ(wide.pixel(0, 0), qRgb(0, 0, 0));
    // Source positions 0, 0.25, 0.5, 0.75 of the way.
    EXPECT_EQ(wide.pixel(1, 0), qRgb(50, 25, 10));
    EXPECT_EQ(wide.pixel(2, 0), qRgb(100, 50, 20));
    EXPECT_EQ(wide.pixel(3, 0), qRgb(150, 75, 30));
}

TEST(TexturePanel, GradientsRunBetweenTheirColours)
{
    QWidget form;
    form.resize(700, 140);
    const QRgb c1 = qRgb(0, 0, 200);
    const QRgb c2 = qRgb(240, 240, 240);
    const struct {
        TGradType type;
        QPoint first; // where GradientColor1 shows
        QPoint second; // where GradientColor2 shows
    } cases[] = {
        {gtTopBottom, {50, 0}, {50, 99}},
        {gtLeftRight, {0, 50}, {99, 50}},
        {gtCircle, {0, 0}, {50, 50}},
        {gtHorizontal, {10, 0}, {10, 50}},
        {gtVertical, {0, 10}, {50, 10}},
        {gtSquare, {0, 30}, {50, 50}},
    };
    int left = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        auto* p = new TQoTexturePanel(&form);
        p->setGeometry(left, 0, 100, 100);
        left += 105;
        p->SetBevelOuter(bvNone);
        p->SetCaption(QString());
        p->Settings()->SetGradientColor1(0x00C80000); // $00BBGGRR: blue
        p->Settings()->SetGradientColor2(0x00F0F0F0);
        p->Settings()->SetGradientType(c.type);
        p->Settings()->SetGradientX0(50);
        p->Settings()->SetGradientY0(50);
        const QImage image = p->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
                   std::abs(qBlue(a) - qBlue(b)) <= 3;
        };
        EXPECT_TRUE(near(image.pixel(c.first), c1)) << std::hex << image.pixel(c.first);
        EXPECT_TRUE(near(image.pixel(c.second), c2)) << std::hex << image.pixel(c.second);
    }
}

TEST(TexturePanel, Screenshot)
{
    QWidget form;
    form.resize(480, 150);
    auto* gradient = new TQoTexturePanel(&form);
    gradient->setGeometry(10, 10, 228, 130);
    gradient->SetCaption(QStringLiteral("Painel com sombras"));
    gradient->Settings()->SetGradientColor1(0x00A06030);
    gradient->Settings()->SetGradientColor2(0x00F0E8E0);
    gradient->Settings()->SetSizeable(true);
    auto* edit = new QLineEdit(QStringLiteral("Campo com sombra"), gradient);
    edit->setObjectName(QStringLiteral("edCampo"));
    edit->setGeometry(20, 14, 150, 24);
    auto* label = new QLabel(QStringLiteral("Título sombreado"), gradient);
    label->setObjectName(QStringLiteral("lbTitulo"));
    label->setGeometry(20, 92, 180, 20);
    gradient->SetShade(QStringLiteral("edCampo"), true);
    gradient->SetShade(QStringLiteral("lbTitulo"), true);

    auto* tiled = new TQoTexturePanel(&form);
    tiled->setGeometry(248, 10, 222, 130);
    tiled->SetCaption(QStringLiteral("Textura ladrilhada"));
    QImage texture(16, 16, QImage::Format_RGB32);
    texture.fill(qRgb(230, 220, 190));
    QPainter(&texture).fillRect(0, 0, 8, 8, QColor(200, 185, 150));
    tiled->Settings()->SetTexture(texture);
    tiled->Settings()->SetTextureType(ttTile);
    auto* blend = new TQoTexturePanel(tiled);
    blend->setGeometry(20, 20, 100, 40);
    blend->SetCaption(QStringLiteral("Mistura"));
    blend->Settings()->SetTextureType(ttBlend);
    blend->Settings()->SetAlphaBlendColor(0x00800000);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage shot = lorvane::ui::testing::SaveScreenshot(&form, QStringLiteral("texture_panel"));
    // The field's shadow falls below and right of it (angle 315).
    const QRgb shadow = shot.pixel(10 + 20 + 150 + 2, 10 + 14 + 24 + 2);
    const QRgb free = shot.pixel(10 + 20 + 150 + 30, 10 + 14 + 24 + 2);
    EXPECT_LT(qGray(shadow) + 20, qGray(free));
    // The blend mixes the tiles under it with navy blue.
    const QRgb under = shot.pixel(248 + 20 + 5, 10 + 20 + 5);
    EXPECT_GT(qBlue(under), qRed(under));
}

TEST(TexturePanel, TheMouseMovesThePanelAndItsGripResizesIt)
{
    QWidget form;
    form.resize(500, 300);
    auto* panel = new TQoTexturePanel(&form);
    panel->setGeometry(20, 20, 200, 100);
    int downs = 0, ups = 0;
    panel->OnMouseDown = [&](QMouseEvent*) { ++downs; };
    panel->OnMouseUp = [&](QMouseEvent*) { ++ups; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Neither switch on: the panel stays put.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(panel, QPoint(80, 70));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(80, 70));
    EXPECT_EQ(panel->geometry(), QRect(20, 20, 200, 100));

    panel->Settings()->SetMoveable(true);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(panel, QPoint(80, 70));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(80, 70));
    EXPECT_EQ(panel->geometry(), QRect(50, 40, 200, 100));

    // The 8 x 8 grip in the bottom-right corner resizes by the mouse travel.
    panel->Settings()->SetSizeable(true);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(196, 96));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(236, 116));
    EXPECT_EQ(panel->geometry(), QRect(50, 40, 240, 120));
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(ups, 3);
}

TEST(TexturePanel, PictureTypesPlaceTheTextureAndFallBackWithoutOne)
{
    // A 10 x 10 texture: red left half, blue right half.
    QImage texture(10, 10, QImage::Format_RGB32);
    texture.fill(Qt::blue);
    QPainter(&texture).fillRect(0, 0, 5, 10, Qt::red);
    const QRgb panelColour = qRgb(0x11, 0x22, 0x33);
    const struct {
        TTextureType type;
        double scale;
        bool smooth;
        bool withTexture;
        QPoint probe;
        QRgb expected;
    } cases[] = {
        {ttCenter, 1.0, false, true, {2, 2}, panelColour},   // outside the centred texture
        {ttCenter, 1.0, false, true, {46, 20}, qRgb(255, 0, 0)},
        {ttCenter, 2.0, false, true, {52, 20}, qRgb(0, 0, 255)},
        {ttTile, 1.0, false, true, {12, 3}, qRgb(255, 0, 0)}, // second tile, left half
        {ttTile, 0.5, true, true, {6, 3}, qRgb(255, 0, 0)},   // tiles of 5 pixels
        {ttStrech, 1.0, false, true, {10, 20}, qRgb(255, 0, 0)},
        {ttStrech, 1.0, true, true, {90, 20}, qRgb(0, 0, 255)},
        {ttTile, 1.0, false, false, {12, 3}, panelColour}, // no texture: plain colour
        {ttStrech, 1.0, false, false, {50, 20}, panelColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.type) << " scale " << c.scale << " probe " << c.probe.x());
        TQoTexturePanel p;
        p.resize(100, 40);
        p.SetCaption(QString());
        p.SetBevelOuter(bvNone);
        p.SetColor(0x00332211);
        if (c.withTexture)
            p.Settings()->SetTexture(texture);
        p.Settings()->SetTextureScale(c.scale);
        p.Settings()->SetTextureSmooth(c.smooth);
        p.Settings()->SetTextureType(c.type);
        const QImage image = p.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(image.pixel(c.probe) & 0xFFFFFF, c.expected & 0xFFFFFF);
    }
}

TEST(TexturePanel, ADamagedShadowListOnlyCostsTheShadows)
{
    TQoTexturePanel p;
    auto* edit = new QLineEdit(&p);
    edit->setObjectName(QStringLiteral("edNome"));
    p.Shades().SetData(StreamBuilder().u32(5).raw("xx").bytes);
    QImage image;
    EXPECT_NO_THROW(image = p.grab().toImage());
    EXPECT_FALSE(image.isNull());
    EXPECT_THROW(p.UpdateShadeObjects(), EReadError);
}
