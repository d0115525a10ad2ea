#include "ui/controls/ux_edit.h"

#include "core/util/dialog_service.h"
#include "ui/controls/ux_edit_format.h"
#include "ui/controls/ux_edit_mask.h"
#include "ui/controls/ux_edit_test_env_test.h"
#include "ui/controls/ux_time_picker.h"
#include "ui/forms/form_helpers.h"
#include "ui/forms/qt_dialog_service.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::ui;
using namespace lorvane::ui::uxtest;

namespace {

class UxEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.Host(edit, QRect(8, 8, 160, 24));
        activate(&host);
        edit->setFocus();
        ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    }

    BrazilianSettings settings;
    core::TScriptedDialogService dialogs;
    core::ScopedDialogService useDialogs{&dialogs};
    HostWindow host;
    TUxEdit* edit = new TUxEdit();
};

struct FilterCase {
    const char* what;
    const char* format; // null: the numeric kind's own
    const char* text;
    int selStart;
    int selLength; // 0: caret at selStart
    const char* typed;
    const char* expect;
};

TEST_F(UxEditTest, NumericFilterTable)
{
    const FilterCase cases[] = {
        {"minus in front of the number", nullptr, "123", 3, 0, "-", "-123"},
        {"minus again toggles the sign off", nullptr, "-123", 4, 0, "-", "123"},
        {"plus toggles the sign off", nullptr, "-123", 4, 0, "+", "123"},
        {"plus without a sign does nothing", nullptr, "123", 3, 0, "+", "123"},
        {"minus at the start takes the start", nullptr, "123", 0, 0, "-", "-123"},
        {"plus over a selected sign deletes the selection", nullptr, "-123", 0, 2, "+", "23"},
        {"minus over the selected sign replaces it", nullptr, "-123", 0, 1, "-", "-123"},
        {"digits before the sign are refused", nullptr, "-12", 0, 0, "5", "-12"},
        {"digits after the sign are taken", nullptr, "-12", 1, 0, "5", "-512"},
        {"letters are refused", nullptr, "12", 2, 0, "a", "12"},
        {"comma refused without decimals in the format", ",0", "12", 2, 0, ",", "12"},
        {"dot refused without decimals in the format", ",0", "12", 2, 0, ".", "12"},
        {"first separator taken", ",0.00", "12", 2, 0, ",", "12,"},
        {"dot becomes the decimal separator", ",0.00", "12", 2, 0, ".", "12,"},
        {"second separator refused", ",0.00", "12,5", 4, 0, ",", "12,5"},
        {"separator over a selected separator", ",0.00", "12,5", 2, 2, ",", "12,"},
        {"separator before the sign refused", ",0.00", "-12", 0, 0, ",", "-12"},
    };
    edit->SetEditKind(ekNumeric);
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.what);
        edit->SetEditFormat(c.format ? QString::fromLatin1(c.format) : QStringLiteral(",0.00"));
        edit->SetTextSilently(QString::fromLatin1(c.text));
        if (c.selLength > 0)
            edit->setSelection(c.selStart, c.selLength);
        else
            edit->setCursorPosition(c.selStart);
        typeText(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.expect));
    }
}

TEST_F(UxEditTest, NumericEditShowsItsFormatWhenUnfocusedAndItsDefaultWhenEmptied)
{
    edit->SetEditKind(ekNumeric);
    typeText(QStringLiteral("1234,5"));
    EXPECT_EQ(edit->AsFloat(), 1234.5);
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("1.234,50"));
    // Emptied by the user: the default text comes back, selected.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0"));
    edit->SetEditFormat(QStringLiteral(",0"));
    edit->SetAsFloat(12.9);
    EXPECT_EQ(edit->text(), QStringLiteral("12")) << "a format without decimals writes whole numbers";
}

TEST_F(UxEditTest, AWrongDateIsReportedOnceAndKeepsTheFocus)
{
    edit->SetEditKind(ekDate);
    edit->setCursorPosition(0);
    typeText(QStringLiteral("310223"));
    ASSERT_EQ(edit->text(), QStringLiteral("31/02/23"));
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    QTest::qWait(50);
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].message.text, QStringLiteral("Data incorreta! Informe uma data válida."));
    EXPECT_TRUE(edit->hasFocus()) << "the focus came back once and stays";

    // A good date leaves, written in the kind's format.
    edit->setCursorPosition(0);
    typeText(QStringLiteral("280223"));
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return host.Next->hasFocus(); }));
    EXPECT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("28/02/23"));
    EXPECT_EQ(edit->AsDateTime(), core::EncodeDate(2023, 2, 28));
}

TEST_F(UxEditTest, WithRealMessageBoxesTheFocusComesBackOncePerAttempt)
{
    InstallQtDialogService();
    QStringList shown;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->done(QMessageBox::Ok);
            // What the window manager does once a modal box has closed.
            QTimer::singleShot(0, &host, [&] { QApplication::setActiveWindow(&host); });
        }
    });
    closer.start();
    edit->SetEditKind(ekDate);
    edit->setCursorPosition(0);
    typeText(QStringLiteral("310223"));
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 1; })) << shown.size();
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    QTest::qWait(200);
    EXPECT_EQ(shown.size(), 1) << "no loop of messages";
    EXPECT_TRUE(edit->hasFocus());
    // A second attempt is a second message, again only one.
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 2; })) << shown.size();
    QTest::qWait(200);
    EXPECT_EQ(shown.size(), 2);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(shown.first(), QStringLiteral("Data incorreta! Informe uma data válida."));
    closer.stop();
    UninstallQtDialogService();
}

TEST_F(UxEditTest, ABlankDateLeavesWithoutACheckAndOnValidateHasTheLastWord)
{
    edit->SetEditKind(ekDate);
    EXPECT_TRUE(edit->IsNull());
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return host.Next->hasFocus(); }));
    EXPECT_TRUE(dialogs.Requests().isEmpty());

    int asked = 0;
    edit->SetOnValidate([&](QObject*, bool& accept) {
        ++asked;
        accept = false;
    });
    edit->setFocus();
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::qWait(50);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(UxEditTest, ChangeDelayTurnsFiveQuickKeysIntoOneChange)
{
    int changes = 0;
    QElapsedTimer sinceLastKey;
    qint64 waited = -1;
    edit->SetOnChange([&](QObject*) {
        ++changes;
        waited = sinceLastKey.elapsed();
    });
    edit->SetChangeDelay(700);
    for (const char c : {'a', 'b', 'c', 'd', 'e'}) {
        QTest::keyClick(edit, c);
        sinceLastKey.start();
        QTest::qWait(60);
    }
    EXPECT_EQ(changes, 0) << "nothing while typing";
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }, 3000)) << changes;
    EXPECT_GE(waited, 650) << "the change waits for the quiet after the last key";
    QTest::qWait(300);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("abcde"));

    edit->SetChangeDelay(0);
    QTest::keyClicks(edit, "fg");
    EXPECT_EQ(changes, 3) << "without a delay every key is a change";
}

TEST_F(UxEditTest, ValueAccessorsByKind)
{
    edit->SetEditKind(ekDate);
    edit->SetAsDateTime(core::EncodeDate(2024, 3, 5));
    EXPECT_EQ(edit->text(), QStringLiteral("05/03/24"));
    EXPECT_EQ(edit->AsInteger(), qint64(core::EncodeDate(2024, 3, 5)));
    edit->SetAsDateTime(0);
    EXPECT_TRUE(edit->IsNull());
    EXPECT_TRUE(edit->AsVariant().isNull());

    edit->SetEditKind(ekTime);
    edit->SetAsDateTime(core::EncodeTime(14, 7));
    EXPECT_EQ(edit->text(), QStringLiteral("14:07"));

    edit->SetEditKind(ekDateTime);
    edit->SetAsDateTime(core::EncodeDateTime(2024, 3, 5, 9, 30));
    EXPECT_EQ(edit->text(), QStringLiteral("05/03/24 09:30"));

    edit->SetEditKind(ekAlpha);
    edit->setText(QStringLiteral("abc"));
    EXPECT_EQ(edit->AsInteger(), 0);
    EXPECT_EQ(edit->AsFloat(), 0.0);
    EXPECT_FALSE(edit->AsBoolean());
    edit->setText(QStringLiteral("1"));
    EXPECT_TRUE(edit->AsBoolean());
}

TEST_F(UxEditTest, CharCaseAppliesToTypedLetters)
{
    edit->SetCharCase(ecUpperCase);
    typeText(QStringLiteral("são paulo 1"));
    EXPECT_EQ(edit->text(), QStringLiteral("SÃO PAULO 1"));
    edit->SetCharCase(ecLowerCase);
    EXPECT_EQ(edit->text(), QStringLiteral("são paulo 1"));
}

TEST_F(UxEditTest, LinkedLabelIsBoldWhileTheEditHasTheFocus)
{
    auto* label = new QLabel(QStringLiteral("Nome:"), &host);
    edit->SetLabelCtrl(label);
    EXPECT_TRUE(label->font().bold());
    host.Next->setFocus();
    ASSERT_TRUE(waitUntil([&] { return host.Next->hasFocus(); }));
    EXPECT_FALSE(label->font().bold());
    EXPECT_FALSE(edit->Focused());
}

TEST_F(UxEditTest, CalendarOpensInsideTheWorkAreaAndEnterAccepts)
{
    const QRect area(0, 0, 800, 600);
    const WorkAreaProvider previous = SetWorkAreaProvider([area] { return area; });
    edit->SetEditKind(ekDate);
    edit->SetAsDateTime(core::EncodeDate(2024, 3, 5));
    ASSERT_TRUE(edit->Button()->isVisible());
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    ASSERT_TRUE(edit->PopupVisible());
    TUxPopupDateTimePicker* popup = edit->PopupPicker();
    EXPECT_EQ(popup->DatePicker()->selectedDate(), QDate(2024, 3, 5));
    EXPECT_TRUE(area.contains(popup->frameGeometry()));
    saveShot(*popup, QStringLiteral("ux_edit_calendar.png"));
    popup->DatePicker()->setSelectedDate(QDate(2024, 3, 20));
    QTest::keyClick(popup->DatePicker(), Qt::Key_Return);
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("20/03/24"));

    // Near the bottom of the work area it opens above the edit.
    host.move(0, 600 - 60);
    QTest::qWait(20);
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    ASSERT_TRUE(edit->PopupVisible());
    EXPECT_LE(edit->PopupPicker()->geometry().bottom(), edit->mapToGlobal(QPoint(0, 0)).y());
    QTest::keyClick(edit->PopupPicker()->DatePicker(), Qt::Key_Escape);
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("20/03/24")) << "Esc keeps the value";

    // Date and time: calendar, clock and "Ok" under it.
    host.move(0, 0);
    QTest::qWait(20);
    edit->SetEditKind(ekDateTime);
    edit->SetAsDateTime(core::EncodeDateTime(2024, 3, 5, 9, 30));
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    ASSERT_TRUE(edit->PopupVisible());
    popup = edit->PopupPicker();
    EXPECT_TRUE(popup->TimePicker()->isVisible());
    EXPECT_FALSE(popup->TimePicker()->ShowSecs());
    EXPECT_EQ(popup->TimePicker()->width() + 60, popup->width());
    EXPECT_EQ(popup->height(), popup->DatePicker()->height() + popup->TimePicker()->height());
    saveShot(*popup, QStringLiteral("ux_edit_datetime_popup.png"));
    popup->TimePicker()->SetHour(17);
    QTest::mouseClick(popup->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(edit->PopupVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("05/03/24 17:30"));
    SetWorkAreaProvider(previous);
}

TEST_F(UxEditTest, ScreenshotOfEditsUnfocused)
{
    auto* number = new TUxEdit(&host);
    number->setGeometry(8, 40, 160, 24);
    number->SetEditKind(ekNumeric);
    number->SetAlignment(taRightJustify);
    number->SetAsFloat(1234567.5);
    auto* time = new TUxEdit(&host);
    time->setGeometry(8, 72, 160, 24);
    time->SetEditKind(ekTime);
    time->SetAsDateTime(core::EncodeTime(14, 30));
    edit->SetEditKind(ekDate);
    edit->SetAsDateTime(core::EncodeDate(2024, 3, 5));
    auto* hint = new TUxEdit(&host);
    hint->setGeometry(8, 104, 160, 24);
    hint->SetTextHint(QStringLiteral("Pesquisar..."));
    number->show();
    time->show();
    hint->show();
    host.Next->setFocus();
    ASSERT_TRUE(waitUntil([&] { return host.Next->hasFocus(); }));
    EXPECT_EQ(number->DisplayText(), QStringLiteral("1.234.567,50"));
    saveShot(host, QStringLiteral("ux_edit.png"));
}

TEST_F(UxEditTest, ABlankMaskedEditLooksEmptyUntilTheUserIsInIt)
{
    auto* when = new TUxEdit(&host);
    when->setGeometry(8, 40, 160, 24);
    when->SetEditKind(ekDateTime);
    when->show();
    ASSERT_TRUE(when->IsNull());
    // Left of the calendar button, inside the frame, not one pixel differs
    // from the background: no bare "  /  /     :  ".
    const auto inked = [when] {
        const QImage shot = when->grab().toImage();
        const QRect area(4, 4, when->width() - 4 - 24, when->height() - 8);
        const QRgb background = shot.pixel(area.topLeft());
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += shot.pixel(x, y) != background;
        return count;
    };
    EXPECT_EQ(inked(), 0);
    when->SetAsDateTime(core::EncodeDate(2024, 3, 5) + core::EncodeTime(14, 30));
    EXPECT_GT(inked(), 0) << "a value is drawn";
    when->Clear();
    EXPECT_EQ(inked(), 0);
}

// ---------------------------------------------------------------------------

TEST(UxEditMask, MasksTranslateToQtInputMasks)
{
    const struct {
        const char* mask;
        const char* qt;
        bool literals;
    } cases[] = {
        {"!99/99/99;1; ", "00/00/00; ", true},
        {"99:99;1; ", "00:00; ", true},
        {"!99/99/99 99:99;1; ", "00/00/00 00:00; ", true},
        {"00000-000;0;_", "99999-999;_", false},
        {">LL;1;_", ">AA;_", true},
        {"\\A-00;1;_", "\\A-99;_", true},
        {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const TQtInputMask mask = EditMaskToInputMask(QString::fromLatin1(c.mask));
        EXPECT_EQ(mask.Mask, QString::fromLatin1(c.qt));
        EXPECT_EQ(mask.SaveLiterals, c.literals);
    }
}

TEST(UxEditFormat, FormatFloatTable)
{
    const core::FormatSettings br = core::FormatSettings::brazilian();
    const struct {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {",0.00", 1234.5, "1.234,50"},  {",0.00", 0, "0,00"},        {",0.00", -1234567.891, "-1.234.567,89"},
        {",0", 1234.5, "1.235"},        {"0.##", 1.5, "1,5"},        {"0.##", 2, "2"},
        {"#.##", 0.25, ",25"},          {"000", 7, "007"},           {",0.00", -0.001, "0,00"},
        {"R$ ,0.00", 10, "R$ 10,00"},   {"0.0 '%'", 12.34, "12,3 %"}, {"", 2.5, "2,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value, br), QString::fromUtf8(c.text));
    }
}

// ---------------------------------------------------------------------------

TEST(UxTimePicker, SpinsWrapAroundAndShowTwoDigits)
{
    HostWindow host;
    auto* picker = new TUxTimePicker();
    host.Host(picker, QRect(8, 8, 180, 30));
    activate(&host);
    int changes = 0;
    picker->SetOnChange([&](QObject*) { ++changes; });
    const struct {
        int spin;
        int start;
        int key;
        int expect;
        const char* shown;
    } cases[] = {
        {1, 59, Qt::Key_Up, 0, "00"},   {0, 0, Qt::Key_Down, 23, "23"}, {0, 23, Qt::Key_Up, 0, "00"},
        {2, 0, Qt::Key_Down, 59, "59"}, {1, 8, Qt::Key_Up, 9, "09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spin * 100 + c.start);
        TUxTimePickerSpin* spin = picker->Spin(c.spin);
        spin->setValue(c.start);
        spin->setFocus();
        changes = 0;
        QTest::keyClick(spin, Qt::Key(c.key));
        EXPECT_EQ(spin->Value(), c.expect);
        EXPECT_EQ(spin->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(changes, 1);
    }
    picker->SetTime(core::EncodeTime(7, 5, 3));
    EXPECT_EQ(picker->Time(), core::EncodeTime(7, 5, 3));
    EXPECT_EQ(picker->height(), QFontMetrics(picker->font()).height() + 6);
    // Read-only spins do not move.
    picker->Spin(0)->setReadOnly(true);
    QTest::keyClick(picker->Spin(0), Qt::Key_Up);
    EXPECT_EQ(picker->Hour(), 7);
    picker->SetShowSecs(false);
    EXPECT_FALSE(picker->Spin(2)->isVisible());
    EXPECT_EQ(picker->Spin(0)->width() + picker->Spin(1)->width(), picker->contentsRect().width());
    saveShot(*picker, QStringLiteral("ux_time_picker.png"));
}

} // namespace
