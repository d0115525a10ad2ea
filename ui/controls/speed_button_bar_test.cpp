#include "ui/controls/speed_button_bar.h"

#include "ui/controls/test_widgets.h"
#include "ui/forms/base_actions.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace lorvane::ui;

TEST(KySpeedButtonBar, ButtonsStackFromEitherEndOfTheBar)
{
    const struct {
        TAlign align;
        QSize size;
        QList<bool> opposite;
        QList<QRect> expected;
    } cases[] = {
        // Horizontal: 60 wide, the client height less the 3-pixel margins.
        {alTop, {400, 30}, {false, false, true}, {{3, 3, 60, 24}, {69, 3, 60, 24}, {337, 3, 60, 24}}},
        {alBottom, {400, 30}, {true, false, true}, {{337, 3, 60, 24}, {3, 3, 60, 24}, {271, 3, 60, 24}}},
        {alNone, {300, 40}, {false}, {{3, 3, 60, 34}}},
        // Vertical: the client width wide, 60 high.
        {alLeft, {80, 300}, {false, true, false}, {{3, 3, 74, 60}, {3, 237, 74, 60}, {3, 69, 74, 60}}},
        {alRight, {50, 200}, {true}, {{3, 137, 44, 60}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.align));
        TKySpeedButtonBar bar;
        bar.SetAlign(c.align);
        bar.resize(c.size);
        for (bool opposite : c.opposite)
            bar.AddButton(&bar, opposite ? bfOpposite : 0);
        ASSERT_EQ(bar.ButtonCount(), c.expected.size());
        for (int i = 0; i < bar.ButtonCount(); ++i) {
            EXPECT_EQ(bar.GetButtons(i)->geometry(), c.expected[i]) << "button " << i;
            EXPECT_EQ(bar.GetButtons(i)->Tag(), i);
        }
    }
}

TEST(KySpeedButtonBar, ButtonsFollowSizeMarginsAndResizing)
{
    TKySpeedButtonBar bar;
    bar.resize(300, 30);
    bar.show();
    TBarButton* a = bar.AddButton(&bar);
    TBarButton* b = bar.AddButton(&bar, bfOpposite);
    bar.SetButtonSize(80);
    bar.SetButtonMargins(QMargins(1, 2, 1, 2));
    EXPECT_EQ(a->geometry(), QRect(1, 2, 80, 26));
    EXPECT_EQ(b->geometry(), QRect(219, 2, 80, 26));
    bar.resize(500, 40);
    EXPECT_EQ(b->geometry(), QRect(419, 2, 80, 36));
    // A button freed elsewhere leaves no gap.
    TBarButton* c = bar.AddButton(&bar);
    delete a;
    EXPECT_EQ(bar.ButtonCount(), 2);
    EXPECT_EQ(c->geometry(), QRect(1, 2, 80, 36));
}

TEST(KySpeedButtonBar, ButtonsGoWithTheOwnerTheyWereAddedFor)
{
    TKySpeedButtonBar bar;
    auto owner = std::make_unique<QObject>();
    bar.AddButton(owner.get());
    bar.AddButton(&bar);
    ASSERT_EQ(bar.ButtonCount(), 2);
    owner.reset();
    EXPECT_EQ(bar.ButtonCount(), 1);
}

TEST(KySpeedButtonBar, CaptionsTakeTheBarsLetterCaseAndActionsRunOnClick)
{
    TKySpeedButtonBar bar;
    bar.resize(400, 30);
    bar.CreateImages(24, {QStringLiteral("DOCNEW"), QStringLiteral("PRINTER")});
    TBaseAction action;
    action.SetCaption(QStringLiteral("Imprimir"));
    action.SetImageIndex(1);
    int runs = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++runs; });

    EXPECT_EQ(bar.AddAction(nullptr), nullptr);
    TBarButton* button = bar.AddAction(&action);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), QStringLiteral("Imprimir"));
    EXPECT_EQ(button->text(), QStringLiteral("IMPRIMIR"));
    EXPECT_EQ(action.property("Tag").toInt(), button->Tag());
    EXPECT_TRUE(button->autoRaise());
    // The glyph is the action's image, enabled and grey side by side.
    EXPECT_EQ(button->Glyph().size(), QSize(48, 24));

    bar.show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    action.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());

    bar.SetButtonAction(button, nullptr);
    EXPECT_TRUE(button->Glyph().isNull());
    bar.SetCharCase(ecLowerCase);
    button->SetCaption(QStringLiteral("Fechar"));
    EXPECT_EQ(button->text(), QStringLiteral("fechar"));
}

TEST(KySpeedButtonBar, SetActionsReplacesEveryButton)
{
    TKySpeedButtonBar bar;
    bar.resize(400, 30);
    bar.AddButtonIcon(QStringLiteral("Antigo"), -1);
    QAction a(QStringLiteral("Novo")), b(QStringLiteral("Salvar"));
    bar.SetActions({&a, &b});
    ASSERT_EQ(bar.ButtonCount(), 2);
    EXPECT_EQ(bar.GetButtons(0)->Action(), &a);
    EXPECT_EQ(bar.GetButtons(1)->Action(), &b);
    EXPECT_EQ(bar.GetButtons(1)->geometry().left(), 69);
    EXPECT_EQ(b.property("Tag").toInt(), 1);
}

TEST(KySpeedButtonBar, MenuButtonsOpenTheirMenuAndCollectItems)
{
    TKySpeedButtonBar bar;
    bar.resize(400, 30);
    bar.show();
    TBarButton* plain = bar.AddButtonHint(QStringLiteral("Sem menu"), -1);
    EXPECT_EQ(plain->AddMenuDivisor(), nullptr);
    EXPECT_EQ(plain->AddMenuAction(QStringLiteral("X"), {}, nullptr), nullptr);
    EXPECT_EQ(plain->toolTip(), QStringLiteral("Sem menu"));

    TBarButton* button = bar.AddButtonMenu(QStringLiteral("Relatórios"), -1);
    ASSERT_NE(button->PopupMenu(), nullptr);
    TBaseAction listing;
    listing.SetCaption(QStringLiteral("Listagem\rcompleta"));
    int listings = 0;
    QObject::connect(&listing, &QAction::triggered, [&] { ++listings; });
    QAction* item = button->AddMenuAction(&listing);
    EXPECT_EQ(item->text(), QStringLiteral("Listagem completa"));
    EXPECT_NE(button->AddMenuDivisor(), nullptr);
    int totals = 0;
    QAction* total = button->AddMenuAction(QStringLiteral("Totais"), QStringLiteral("Ctrl+T"), [&] { ++totals; });
    EXPECT_EQ(total->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_EQ(button->PopupMenu()->actions().size(), 3);

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(lorvane::ui::testing::WaitFor([&] { return button->PopupMenu()->isVisible(); }));
    EXPECT_EQ(button->PopupMenu()->pos(), button->mapToGlobal(QPoint(0, 0)));
    item->trigger();
    total->trigger();
    button->PopupMenu()->hide();
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(totals, 1);
}

TEST(KySpeedButtonBar, Screenshot)
{
    QWidget form;
    form.resize(520, 40);
    auto* bar = new TKySpeedButtonBar(&form);
    bar->setGeometry(0, 0, 520, 40);
    bar->SetButtonSize(100);
    bar->CreateImages(24, {QStringLiteral("DOCNEW"), QStringLiteral("DOCEDIT"), QStringLiteral("PRINTER"),
                           QStringLiteral("EXIT")});
    bar->AddButtonIcon(QStringLiteral("Novo"), 0);
    bar->AddButtonIcon(QStringLiteral("Editar"), 1);
    bar->AddButtonMenu(QStringLiteral("Imprimir"), 2);
    bar->AddButtonIcon(QStringLiteral("Sair"), 3, bfOpposite);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    lorvane::ui::testing::SaveScreenshot(&form, QStringLiteral("speed_button_bar"));
    EXPECT_EQ(bar->GetButtons(3)->geometry().right(), 516);
}

TEST(KySpeedButtonBar, MenuItemsShowTheImagesOfTheCurrentList)
{
    TKySpeedButtonBar bar;
    bar.resize(300, 30);
    TBarButton* button = bar.AddButtonMenu(QStringLiteral("Mais"), -1);
    TBaseAction print;
    print.SetCaption(QStringLiteral("Imprimir"));
    print.SetImageIndex(0);
    QAction* item = button->AddMenuAction(&print);
    EXPECT_TRUE(item->icon().isNull()); // no images yet
    bar.CreateImages(16, {QStringLiteral("PRINTER")});
    ASSERT_FALSE(item->icon().isNull());
    const QImage shown = item->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage image = bar.Images()->Image(0).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), image.size());
    int opaque = 0, same = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (qAlpha(image.pixel(x, y)) == 255) {
                ++opaque;
                same += shown.pixel(x, y) == image.pixel(x, y);
            }
    EXPECT_GT(opaque, 50);
    EXPECT_EQ(same, opaque);
}
