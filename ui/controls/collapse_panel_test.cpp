#include "ui/controls/collapse_panel.h"

#include "ui/controls/test_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace lorvane::ui;
using lorvane::ui::testing::WaitFor;

namespace {

// A form with a container holding the panel, and an edit to take the focus.
struct CollapseForm {
    QWidget form;
    QWidget* container;
    TfrmCollapsePanel* panel;
    QLineEdit* other;
    QToolButton* toggle;
    explicit CollapseForm(bool ADropToUp)
    {
        form.resize(400, 300);
        container = new QWidget(&form);
        container->setGeometry(20, 150, 340, 60);
        panel = new TfrmCollapsePanel(container);
        panel->setGeometry(10, 20, 320, 21);
        auto* caption = new QLabel(QStringLiteral("Filtros avançados"), panel);
        caption->setGeometry(4, 3, 200, 15);
        toggle = new QToolButton(panel);
        toggle->setObjectName(QStringLiteral("btToggle"));
        toggle->resize(19, 19);
        panel->SetDropToUp(ADropToUp);
        panel->SetMaxHeight(120);
        panel->Loaded();
        other = new QLineEdit(&form);
        other->setGeometry(20, 260, 200, 22);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
};

} // namespace

TEST(CollapsePanel, ExpandsOverTheFormAndCollapsesBackIntoPlace)
{
    for (bool up : {false, true}) {
        SCOPED_TRACE(up ? "up" : "down");
        CollapseForm f(up);
        const QRect collapsed = f.panel->geometry();
        ASSERT_EQ(f.panel->OwnParent(), f.container);
        QTest::mouseClick(f.toggle, Qt::LeftButton);
        ASSERT_TRUE(f.panel->Expanded());
        EXPECT_EQ(f.panel->parentWidget(), &f.form);
        // Dropping up grows upwards with its bottom edge kept in place.
        const QRect expected = up ? QRect(30, 170 + 21 - 120, 320, 120) : QRect(30, 170, 320, 120);
        EXPECT_EQ(f.panel->geometry(), expected);
        EXPECT_EQ(f.form.children().last(), f.panel); // in front of its siblings
        EXPECT_EQ(f.toggle->geometry().right(), f.panel->contentsRect().right());
        if (up) {
            EXPECT_EQ(f.toggle->geometry().bottom(), f.panel->contentsRect().bottom());
        } else {
            EXPECT_EQ(f.toggle->geometry().top(), f.panel->contentsRect().top());
        }
        lorvane::ui::testing::SaveScreenshot(&f.form, up ? QStringLiteral("collapse_panel_expanded_up")
                                                         : QStringLiteral("collapse_panel_expanded"));

        QTest::mouseClick(f.toggle, Qt::LeftButton);
        EXPECT_FALSE(f.panel->Expanded());
        EXPECT_EQ(f.panel->parentWidget(), f.container);
        EXPECT_EQ(f.panel->geometry(), collapsed);
    }
}

TEST(CollapsePanel, TheArrowPointsWhereTheNextClickMovesTheEdge)
{
    const struct {
        bool up, expanded;
        int direction; // the arrow's tip row: 0 up, 3 down
    } cases[] = {{false, false, 3}, {false, true, 0}, {true, false, 0}, {true, true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.up * 2 + c.expanded);
        CollapseForm f(c.up);
        f.panel->SetExpanded(c.expanded);
        const QImage arrow = f.toggle->icon().pixmap(QSize(7, 4)).toImage();
        ASSERT_FALSE(arrow.isNull());
        // The arrow's single-pixel tip lies in the row it points to.
        int tipRow = -1;
        for (int y = 0; y < arrow.height(); ++y) {
            int inked = 0;
            for (int x = 0; x < arrow.width(); ++x)
                inked += qAlpha(arrow.pixel(x, y)) > 0;
            if (inked == 1)
                tipRow = y;
        }
        EXPECT_EQ(tipRow, c.direction);
    }
}

TEST(CollapsePanel, CollapsesWhenTheFocusLeavesIt)
{
    CollapseForm f(false);
    auto* inside = new QLineEdit(f.panel);
    inside->setGeometry(4, 30, 100, 20);
    f.panel->SetExpanded(true);
    inside->show();
    inside->setFocus();
    ASSERT_TRUE(WaitFor([&] { return inside->hasFocus(); }));
    EXPECT_TRUE(f.panel->Expanded());
    f.other->setFocus();
    ASSERT_TRUE(WaitFor([&] { return !f.panel->Expanded(); }));
    EXPECT_EQ(f.panel->parentWidget(), f.container);
}

TEST(CollapsePanel, ReturnsToItsPlaceInALayout)
{
    QWidget form;
    auto* box = new QVBoxLayout(&form);
    auto* top = new QLabel(QStringLiteral("Acima"), &form);
    auto* panel = new TfrmCollapsePanel(&form);
    auto* bottom = new QLabel(QStringLiteral("Abaixo"), &form);
    box->addWidget(top);
    box->addWidget(panel);
    box->addWidget(bottom);
    form.resize(340, 120);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    panel->SetExpanded(true);
    EXPECT_EQ(box->indexOf(panel), -1);
    panel->SetExpanded(false);
    EXPECT_EQ(box->indexOf(panel), 1);
}

TEST(CollapsePanel, BorderShowsWhenAskedOrWhileExpanded)
{
    CollapseForm f(false);
    f.panel->SetShowBorder(false);
    EXPECT_EQ(f.panel->frameShape(), QFrame::NoFrame);
    f.panel->SetExpanded(true);
    EXPECT_EQ(f.panel->frameShape(), QFrame::StyledPanel);
    f.panel->SetExpanded(false);
    EXPECT_EQ(f.panel->frameShape(), QFrame::NoFrame);
    lorvane::ui::testing::SaveScreenshot(&f.form, QStringLiteral("collapse_panel_collapsed"));
}
