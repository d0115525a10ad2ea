#include "ui/controls/ky_list_box.h"

#include "ui/controls/drawers.h"
#include "ui/controls/test_widgets.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace lorvane::ui;

TEST(KyListBox, AsksForEachItemsImageAndDrawsIt)
{
    TKyListBox list;
    list.resize(220, 120);
    list.addItems({QStringLiteral("Novo"), QStringLiteral("Impressora"), QStringLiteral("Sem imagem")});
    TDrawImageList images(16, 16);
    images.AddResources({QStringLiteral("PNG_USER_16"), QStringLiteral("PNG_PRINTER_16")});
    list.SetImages(&images);
    QList<int> asked;
    list.OnGetItemImage = [&](QObject* ASender, int AIndex, int& AImageIndex) {
        EXPECT_EQ(ASender, &list);
        EXPECT_EQ(AImageIndex, -1);
        asked << AIndex;
        if (AIndex < 2)
            AImageIndex = AIndex;
    };
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QImage shot = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(asked.contains(0) && asked.contains(1) && asked.contains(2));

    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QRect r = list.visualItemRect(list.item(row));
        EXPECT_GE(r.height(), 18);
        const QImage icon = images.Image(row);
        int same = 0, opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (qAlpha(icon.pixel(x, y)) == 255) {
                    ++opaque;
                    same += shot.pixel(r.left() + 2 + x, r.top() + 1 + y) == (icon.pixel(x, y) | 0xFF000000u);
                }
        EXPECT_GT(same, opaque * 9 / 10);
    }
    // The third item has no image: its image area stays the background.
    const QRect third = list.visualItemRect(list.item(2));
    const QRgb base = list.palette().color(QPalette::Base).rgb();
    for (int x = third.left(); x < third.left() + 16 + 5; ++x)
        EXPECT_EQ(shot.pixel(x, third.center().y()), base) << x;
}

TEST(KyListBox, WithoutHandlerOrListThereIsNoImage)
{
    TKyListBox list;
    EXPECT_EQ(list.ItemImage(0), -1);
    auto images = std::make_unique<TDrawImageList>(16, 16);
    list.SetImages(images.get());
    EXPECT_EQ(list.Images(), images.get());
    images.reset();
    EXPECT_EQ(list.Images(), nullptr);
}

TEST(KyListBox, Screenshot)
{
    TKyListBox list;
    list.resize(220, 90);
    list.addItems({QStringLiteral("Usuários"), QStringLiteral("Impressão"), QStringLiteral("Relatórios")});
    TDrawImageList images(16, 16);
    images.AddResources({QStringLiteral("PNG_USER_16"), QStringLiteral("PNG_PRINTER_16"),
                         QStringLiteral("PNG_DOCEXPORT_16")});
    list.SetImages(&images);
    list.OnGetItemImage = [](QObject*, int AIndex, int& AImageIndex) { AImageIndex = AIndex; };
    list.setCurrentRow(1);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    lorvane::ui::testing::SaveScreenshot(&list, QStringLiteral("ky_list_box"));
    EXPECT_EQ(list.currentRow(), 1);
}
