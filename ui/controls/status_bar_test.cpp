#include "ui/controls/status_bar.h"

#include "ui/controls/drawers.h"
#include "ui/controls/test_widgets.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace lorvane::ui;

namespace {

// The columns of a rectangle that hold a pixel the predicate accepts.
QList<int> columnsWith(const QImage& AImage, const QRect& ARect, const std::function<bool(QRgb)>& AInk)
{
    QList<int> columns;
    for (int x = ARect.left(); x <= ARect.right(); ++x)
        for (int y = ARect.top(); y <= ARect.bottom(); ++y)
            if (AInk(AImage.pixel(x, y))) {
                columns << x;
                break;
            }
    return columns;
}

bool reddish(QRgb c)
{
    return qRed(c) > 160 && qGreen(c) < 120 && qBlue(c) < 120;
}

bool darkGrey(QRgb c)
{
    return qGray(c) < 140 && std::abs(qRed(c) - qBlue(c)) < 30;
}

} // namespace

TEST(KyStatusBar, AddPanelMakesOwnerDrawnStatusPanels)
{
    TKyStatusBar bar;
    TKyStatusPanel* user = bar.AddPanel(QStringLiteral("USER"), QStringLiteral("Usuário: ADMIN"),
                                        QStringLiteral("PNG_USER_16"), 0x000000FF);
    TKyStatusPanel* plain = bar.AddPanel(QStringLiteral("INFO"), QStringLiteral("Pronto"));
    ASSERT_EQ(bar.PanelCount(), 2);
    EXPECT_EQ(user->StatusID(), QStringLiteral("USER"));
    EXPECT_EQ(user->StatusIcon(), 0);
    EXPECT_EQ(user->StatusColor(), 0x000000FF);
    EXPECT_EQ(user->Width(), 100);
    EXPECT_EQ(user->Bevel(), pbNone);
    EXPECT_EQ(user->Style(), psOwnerDraw);
    EXPECT_EQ(plain->StatusIcon(), -1);
    EXPECT_EQ(plain->StatusColor(), -1);
    EXPECT_EQ(bar.Images()->Count(), 1);
    EXPECT_EQ(bar.Images()->Width(), 16);

    bar.SetDefPanelWidth(150);
    EXPECT_EQ(bar.AddPanel(QStringLiteral("X"), {})->Width(), 150);
    bar.ClearAll();
    EXPECT_EQ(bar.PanelCount(), 0);
    EXPECT_EQ(bar.Images()->Count(), 0);
}

TEST(KyStatusBar, PanelsAreMadeByTheDefaultPanelClass)
{
    TKyStatusBar bar;
    bar.SetDefPanelClass([](TKyStatusBar* ABar) { return new TStatusPanel(ABar); });
    TStatusPanel* panel = bar.NewPanel();
    EXPECT_EQ(qobject_cast<TKyStatusPanel*>(panel), nullptr);
    // A panel without id, icon and colour cannot answer AddPanel.
    EXPECT_EQ(bar.AddPanel(QStringLiteral("ID"), QStringLiteral("x")), nullptr);
    EXPECT_EQ(bar.PanelCount(), 1);
    delete panel;
    EXPECT_EQ(bar.PanelCount(), 0);
}

TEST(KyStatusBar, DrawsTheIconAt3AndTheTextAt22)
{
    TKyStatusBar bar;
    bar.resize(400, 22);
    QFont f = bar.font();
    f.setPixelSize(12);
    bar.setFont(f);
    QPalette pal = bar.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    bar.setPalette(pal);
    bar.SetDefPanelWidth(120);
    bar.AddPanel(QStringLiteral("A"), QStringLiteral("MMMM"), QStringLiteral("PNG_USER_16"), 0x000000FF);
    bar.AddPanel(QStringLiteral("B"), QStringLiteral("MMMM"));
    const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);

    // First panel: icon in columns 3 to 18, red text from column 22.
    const QImage icon = LoadPngResource(QStringLiteral("PNG_USER_16"));
    int iconPixels = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (qAlpha(icon.pixel(x, y)) == 255)
                iconPixels += image.pixel(3 + x, 1 + y) == (icon.pixel(x, y) | 0xFF000000u);
    EXPECT_GT(iconPixels, 40);
    const QList<int> red = columnsWith(image, QRect(0, 0, 120, 22), reddish);
    ASSERT_FALSE(red.isEmpty());
    EXPECT_GE(red.first(), 22);
    EXPECT_LE(red.first(), 25);

    // Second panel: no icon, its text in the bar's colour at the same offset.
    const QList<int> dark = columnsWith(image, QRect(120, 0, 280, 22), darkGrey);
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_GE(dark.first(), 120 + 22);
    EXPECT_LE(dark.first(), 120 + 25);
    EXPECT_TRUE(columnsWith(image, QRect(120, 0, 280, 22), reddish).isEmpty());
}

TEST(KyStatusBar, Screenshot)
{
    QWidget form;
    form.resize(520, 22);
    auto* bar = new TKyStatusBar(&form);
    bar->setGeometry(0, 0, 520, 22);
    bar->SetDefPanelWidth(170);
    bar->AddPanel(QStringLiteral("USER"), QStringLiteral("Usuário: ADMIN"), QStringLiteral("PNG_USER_16"));
    bar->AddPanel(QStringLiteral("ROWS"), QStringLiteral("Registros: 1.234"), QStringLiteral("PNG_HIERARCHY_16"));
    bar->AddPanel(QStringLiteral("STATE"), QStringLiteral("Edição pendente"), QStringLiteral("PNG_ALERT_16"),
                  0x000000C0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    lorvane::ui::testing::SaveScreenshot(&form, QStringLiteral("status_bar"));
    EXPECT_EQ(bar->PanelRect(2), QRect(340, 0, 180, 22));
}
