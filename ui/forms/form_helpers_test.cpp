#include "ui/forms/form_helpers.h"

#include "core/util/app_exec.h"
#include "core/util/dialog_service.h"
#include "core/util/exception.h"
#include "testsupport/qt_printers.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <QStringList>

#include <gtest/gtest.h>

[[maybe_unused]] static void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
[[maybe_unused]] static void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << 'x' << s.height(); }

using namespace lorvane::core;
using namespace lorvane::ui;

namespace {

class FixedWorkArea {
public:
    explicit FixedWorkArea(QRect area)
        : fPrevious(SetWorkAreaProvider([area] { return area; }))
    {
    }
    ~FixedWorkArea() { SetWorkAreaProvider(fPrevious); }

private:
    WorkAreaProvider fPrevious;
};

// A form with a label, a disabled edit, a hidden edit, then two that can
// take the focus, in this tab order.
struct TestForm {
    QDialog form;
    QLabel* label = new QLabel(QStringLiteral("Nome"), &form);
    QLineEdit* disabled = new QLineEdit(&form);
    QLineEdit* hidden = new QLineEdit(&form);
    QLineEdit* first = new QLineEdit(&form);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), &form);

    TestForm()
    {
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(disabled),
                           static_cast<QWidget*>(hidden), static_cast<QWidget*>(first),
                           static_cast<QWidget*>(button)})
            layout->addWidget(w);
        disabled->setEnabled(false);
        hidden->hide();
    }
};

int formsAlive = 0;

class CountedForm : public QDialog {
public:
    explicit CountedForm(QWidget* AParent)
        : QDialog(AParent)
    {
        setObjectName(QStringLiteral("fmCounted"));
        ++formsAlive;
    }
    ~CountedForm() override { --formsAlive; }
};

} // namespace

TEST(FormHelpers, ResizeFormBySharesOrPixels)
{
    FixedWorkArea area(QRect(0, 40, 1600, 900));
    struct Case {
        double height;
        double width;
        QSize expected;
    };
    const Case cases[] = {
        {0, 0.5, QSize(800, 300)},     // share of the width, height kept
        {0.5, 0, QSize(400, 450)},     // share of the height, width kept
        {1, 1, QSize(1600, 900)},      // 1 is the whole work area
        {400, 640, QSize(640, 400)},   // above 1: pixels
        {0, 0.3333, QSize(533, 300)},  // truncated, not rounded
        {-5, 300.9, QSize(300, 300)},  // pixels truncate too; negative keeps
    };
    for (const Case& c : cases) {
        QWidget form;
        form.setGeometry(30, 20, 400, 300);
        QWidget grid(&form);
        grid.setGeometry(5, 6, 200, 100);
        QWidget memo(&form);
        memo.setGeometry(7, 120, 150, 50);

        ResizeForm(&form, {&grid, &memo}, c.height, c.width);

        EXPECT_EQ(form.size(), c.expected) << c.height << " x " << c.width;
        EXPECT_EQ(form.pos(), QPoint(30, 20));
        const QSize delta = c.expected - QSize(400, 300);
        EXPECT_EQ(grid.geometry(), QRect(QPoint(5, 6), QSize(200, 100) + delta));
        EXPECT_EQ(memo.geometry(), QRect(QPoint(7, 120), QSize(150, 50) + delta));
    }
}

TEST(FormHelpers, SelectFirstControlSkipsWhatCannotTakeTheFocus)
{
    TestForm t;
    t.form.show();
    SelectFirstControl(&t.form);
    EXPECT_EQ(t.form.focusWidget(), t.first);

    EXPECT_FALSE(CanFocus(t.label));
    EXPECT_FALSE(CanFocus(t.disabled));
    EXPECT_FALSE(CanFocus(t.hidden));
    EXPECT_TRUE(CanFocus(t.first));
    EXPECT_FALSE(CanFocus(nullptr));

    // The tab order decides, not the creation order.
    QWidget::setTabOrder(t.button, t.first);
    QWidget::setTabOrder(t.disabled, t.button);
    t.button->setFocusPolicy(Qt::StrongFocus);
    SelectFirstControl(&t.form);
    EXPECT_EQ(t.form.focusWidget(), t.button);
}

TEST(FormHelpers, ShowErrorAndAbortFocusesOnlyAControlThatCanTakeIt)
{
    TScriptedDialogService script;
    ScopedDialogService installed(&script);
    TestForm t;
    t.form.show();
    t.button->setFocus();

    struct Case {
        QWidget* control;
        QWidget* focusAfter;
    };
    const Case cases[] = {
        {t.hidden, t.button},
        {t.disabled, t.button},
        {nullptr, t.button},
        {t.first, t.first},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(lorvane::ui::ShowErrorAndAbort(QStringLiteral("Informe o nome"), c.control), EAbort);
        EXPECT_EQ(t.form.focusWidget(), c.focusAfter);
    }
    ASSERT_EQ(script.Requests().size(), 4);
    for (const DialogRequest& r : script.Requests()) {
        EXPECT_EQ(r.message.caption, QStringLiteral("Erro"));
        EXPECT_EQ(r.message.text, QStringLiteral("Informe o nome"));
    }
}

TEST(FormHelpers, ShowFormModalRunsAndDeletesAPlainForm)
{
    TScriptedDialogService script;
    ScopedDialogService installed(&script);

    script.Answer(mrOk);
    QPointer<QDialog> form = new CountedForm(nullptr);
    EXPECT_EQ(ShowFormModal(form), mrOk);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(formsAlive, 0);

    // Deleted also when running it raised.
    script.OnRequest = [](const DialogRequest&) { throw Exception(QStringLiteral("falhou ao abrir")); };
    form = new CountedForm(nullptr);
    EXPECT_THROW(ShowFormModal(form), Exception);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(formsAlive, 0);
    script.OnRequest = nullptr;

    script.Answer(mrCancel);
    EXPECT_EQ(ShowFormClass<CountedForm>(), mrCancel);
    EXPECT_EQ(formsAlive, 0);
    ASSERT_EQ(script.Requests().size(), 3);
    EXPECT_EQ(script.Requests().at(2).kind, DialogRequest::Kind::Modal);
    EXPECT_EQ(script.Requests().at(2).formName, QStringLiteral("fmCounted"));

    EXPECT_EQ(ShowFormModal(nullptr), mrNone);
}

TEST(FormHelpers, MdiChildrenAreShownAndKept)
{
    TScriptedDialogService script;
    ScopedDialogService installed(&script);
    TAppExec::SetIsMDIFunction([] { return true; });

    QMdiArea area;
    area.resize(800, 600);
    area.show();
    QPointer<QWidget> first = new QWidget;
    QPointer<QWidget> second = new QWidget;
    QMdiSubWindow* firstSub = ShowMDIChild(&area, first);
    QMdiSubWindow* secondSub = ShowMDIChild(&area, second);
    ASSERT_NE(firstSub, nullptr);
    EXPECT_TRUE(IsMDIChild(first));
    EXPECT_EQ(area.activeSubWindow(), secondSub);
    EXPECT_EQ(ShowMDIChild(&area, first), firstSub) << "a child is put in once";
    EXPECT_EQ(area.subWindowList().size(), 2);

    firstSub->hide();
    EXPECT_EQ(ShowFormModal(first), mrNone);
    EXPECT_FALSE(first.isNull());
    EXPECT_TRUE(firstSub->isVisible());
    EXPECT_EQ(area.activeSubWindow(), firstSub);
    EXPECT_TRUE(script.Requests().isEmpty()) << "an MDI child never runs modally";

    // Without an MDI frame the same form runs modally and goes.
    TAppExec::SetIsMDIFunction([] { return false; });
    EXPECT_EQ(ShowFormModal(second), mrNone);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(script.Requests().size(), 1);

    // Closing a child window deletes it with its form.
    firstSub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    TAppExec::SetIsMDIFunction({});
}
