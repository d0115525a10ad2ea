#include "ui/controls/input_dialogs.h"

#include "core/util/dialog_service.h"
#include "core/util/exception.h"
#include "ui/controls/ux_edit_test_env_test.h"
#include "ui/controls/ux_memo.h"
#include "ui/forms/base_form_env_test.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace lorvane;
using namespace lorvane::ui;
using namespace lorvane::ui::uxtest;

namespace {

// Each dialog runs through the scripted dialog service: the queued answer
// closes it, and the script sees the open dialog first, as a user would,
// and types into it.
class InputDialogTest : public ::testing::Test {
protected:
    // While the dialog is up: shows it, runs the user's part and remembers
    // what the dialog looked like.
    void whenShown(std::function<void(TfmInput*)> AUser, int AAnswer)
    {
        dialogs.Answer(AAnswer);
        dialogs.OnRequest = [this, AUser](const core::DialogRequest&) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<TfmInput*>(w)) {
                    form->show();
                    QApplication::setActiveWindow(form);
                    form->activateWindow();
                    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
                    shownTitle = form->windowTitle();
                    shownPrompt = form->Prompt();
                    shownText = form->Text();
                    applyEnabledAtStart = form->ApplyButton()->isEnabled();
                    if (auto* edit = qobject_cast<TUxEdit*>(form->Input()))
                        startedNull = edit->IsNull();
                    AUser(form);
                    applyEnabledAtEnd = form->ApplyButton()->isEnabled();
                }
        };
    }
    static void typeInto(TfmInput* AForm, const QString& AText)
    {
        AForm->Input()->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(AForm->Input()))
            edit->selectAll();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(AForm->Input()))
            memo->selectAll();
        typeText(AText);
    }

    formtest::ProgramFolder folder;
    core::TScriptedDialogService dialogs;
    core::ScopedDialogService useDialogs{&dialogs};
    QString shownTitle;
    QString shownPrompt;
    QString shownText;
    bool applyEnabledAtStart = false;
    bool applyEnabledAtEnd = false;
    bool startedNull = false;
};

TEST_F(InputDialogTest, ReadStrGivesTheTypedTextAndCancelEmptiesIt)
{
    whenShown([](TfmInput* form) { typeInto(form, QStringLiteral("Clientes de SP")); }, core::mrOk);
    QString name = QStringLiteral("Antigo");
    EXPECT_TRUE(TfmEditInput::ReadStr(QStringLiteral("Salvar filtro"), QStringLiteral("Nome do filtro"), name));
    EXPECT_EQ(name, QStringLiteral("Clientes de SP"));
    EXPECT_EQ(shownTitle, QStringLiteral("Salvar filtro"));
    EXPECT_EQ(shownPrompt, QStringLiteral("Nome do filtro"));
    EXPECT_EQ(shownText, QStringLiteral("Antigo"));
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].formClass, QStringLiteral("lorvane::ui::TfmEditInput"));

    whenShown([](TfmInput* form) { typeInto(form, QStringLiteral("Outro")); }, core::mrCancel);
    name = QStringLiteral("Ainda aqui");
    EXPECT_FALSE(TfmEditInput::ReadStr(QStringLiteral("Salvar filtro"), QStringLiteral("Nome"), name));
    EXPECT_TRUE(name.isEmpty());
    // Every dialog was freed.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfmInput*>(w), nullptr);
}

TEST_F(InputDialogTest, TheDialogIsFreedWhenShowingItFails)
{
    dialogs.OnRequest = [](const core::DialogRequest&) { throw core::Exception(QStringLiteral("falhou")); };
    QString name = QStringLiteral("abc");
    EXPECT_THROW(TfmEditInput::ReadStr(QStringLiteral("Título"), QStringLiteral("Texto"), name), core::Exception);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfmInput*>(w), nullptr);
}

TEST_F(InputDialogTest, ConfirmIsEnabledOnlyWhileTheInputHoldsText)
{
    whenShown(
        [](TfmInput* form) {
            typeInto(form, QStringLiteral("x"));
            QTest::keyClick(form->Input(), Qt::Key_Backspace);
        },
        core::mrCancel);
    QString name = QStringLiteral("abc");
    TfmEditInput::ReadStr(QStringLiteral("Título"), QStringLiteral("Texto"), name);
    EXPECT_TRUE(applyEnabledAtStart);
    EXPECT_FALSE(applyEnabledAtEnd);
}

struct NumCase {
    const char* what;
    double start;
    const char* format;
    const char* typed; // null: nothing typed
    int answer;
    bool result;
    double value;
    const char* startText;
};

TEST_F(InputDialogTest, ReadNumTable)
{
    BrazilianSettings settings;
    const NumCase cases[] = {
        {"a positive number", 0, ",0.00", "12,5", core::mrOk, true, 12.5, "0"},
        {"zero is read but not accepted", 5, ",0.00", "0", core::mrOk, false, 0, "5"},
        {"a negative number is handed back", 5, ",0.00", "-3", core::mrOk, false, -3, "5"},
        {"cancel gives 0", 7, ",0.00", "9", core::mrCancel, false, 0, "7"},
        {"-1 starts empty", -1, ",0.00", nullptr, core::mrCancel, false, 0, ""},
        {"a format without decimals starts whole", 7.8, ",0", nullptr, core::mrOk, true, 7, "7"},
    };
    for (const NumCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString typed = c.typed ? QString::fromLatin1(c.typed) : QString();
        whenShown(
            [typed](TfmInput* form) {
                if (!typed.isEmpty())
                    typeInto(form, typed);
            },
            c.answer);
        double value = c.start;
        EXPECT_EQ(TfmEditInput::ReadNum(QStringLiteral("Valor"), QStringLiteral("Informe o valor"),
                                        QString::fromLatin1(c.format), value),
                  c.result);
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(shownText, QString::fromLatin1(c.startText));
    }
}

TEST_F(InputDialogTest, ReadIntTruncatesTheNumberRead)
{
    BrazilianSettings settings;
    whenShown([](TfmInput* form) { typeInto(form, QStringLiteral("42,9")); }, core::mrOk);
    int value = 3;
    EXPECT_TRUE(TfmEditInput::ReadInt(QStringLiteral("Quantidade"), QStringLiteral("Cópias"), value));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(shownText, QStringLiteral("3"));
}

TEST_F(InputDialogTest, ReadDatStartsEmptyForZeroAndReadsTheTypedDate)
{
    BrazilianSettings settings;
    whenShown(
        [](TfmInput* form) {
            auto* edit = static_cast<TUxEdit*>(form->Input());
            edit->setFocus();
            edit->setCursorPosition(0);
            typeText(QStringLiteral("050324"));
        },
        core::mrOk);
    core::TDateTime date = 0;
    EXPECT_TRUE(TfmEditInput::ReadDat(QStringLiteral("Vencimento"), QStringLiteral("Data"), date));
    EXPECT_TRUE(startedNull);
    EXPECT_EQ(date, core::EncodeDate(2024, 3, 5));

    whenShown([](TfmInput*) {}, core::mrCancel);
    date = core::EncodeDate(2020, 1, 1);
    EXPECT_FALSE(TfmEditInput::ReadDat(QStringLiteral("Vencimento"), QStringLiteral("Data"), date));
    EXPECT_EQ(shownText, QStringLiteral("01/01/20"));
    EXPECT_EQ(date, 0);

    whenShown([](TfmInput*) {}, core::mrOk);
    date = core::EncodeTime(13, 45);
    EXPECT_TRUE(TfmEditInput::ReadDat(QStringLiteral("Hora"), QStringLiteral("Hora"), ekTime, date));
    EXPECT_EQ(shownText, QStringLiteral("13:45"));
    EXPECT_DOUBLE_EQ(date, core::EncodeTime(13, 45));
}

TEST_F(InputDialogTest, ReadTxtShowsTheLimitAndKeepsToIt)
{
    whenShown([](TfmInput* form) { typeInto(form, QStringLiteral("Observação!")); }, core::mrOk);
    QString text;
    EXPECT_TRUE(TfmMemoInput::ReadTxt(QStringLiteral("Obs"), QStringLiteral("Conteúdo do Campo"), text, 10));
    EXPECT_EQ(shownTitle, QStringLiteral("Obs (Qtde máx. caracteres: 10)"));
    EXPECT_EQ(text, QStringLiteral("Observação"));

    whenShown([](TfmInput*) {}, core::mrCancel);
    text = QStringLiteral("Antes");
    EXPECT_FALSE(TfmMemoInput::ReadTxt(QStringLiteral("Obs"), QStringLiteral("Texto"), text));
    EXPECT_EQ(shownTitle, QStringLiteral("Obs"));
    EXPECT_EQ(shownText, QStringLiteral("Antes"));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(InputDialogTest, ScreenshotsOfTheDialogs)
{
    QString edit;
    QString memo;
    whenShown(
        [&](TfmInput* form) {
            typeInto(form, QStringLiteral("Notas fiscais de março"));
            EXPECT_EQ(form->size(), QSize(318, 105));
            EXPECT_EQ(form->findChild<QGroupBox*>(QStringLiteral("gbPrompt"))->geometry(), QRect(8, 8, 302, 53));
            EXPECT_EQ(form->ApplyButton()->geometry(), QRect(104, 67, 100, 30));
            EXPECT_EQ(form->DiscardButton()->geometry(), QRect(210, 67, 100, 30));
            EXPECT_EQ(form->Input()->geometry(), QRect(10, 18, 282, 25));
            EXPECT_LE(QFontMetrics(form->Input()->font()).height(), 21);
            EXPECT_FALSE(form->ApplyButton()->icon().isNull()) << "the base form gives the standard glyph";
            edit = saveShot(*form, QStringLiteral("input_dialog_edit.png"));
        },
        core::mrOk);
    QString value;
    TfmEditInput::ReadStr(QStringLiteral("Salvar filtro"), QStringLiteral("Nome do filtro"), value);
    whenShown(
        [&](TfmInput* form) {
            typeInto(form, QStringLiteral("Entregar após as 14h."));
            static_cast<TUxMemo*>(form->Input())->appendPlainText(QStringLiteral("Conferir a nota."));
            EXPECT_EQ(form->size(), QSize(500, 300));
            memo = saveShot(*form, QStringLiteral("input_dialog_memo.png"));
        },
        core::mrOk);
    TfmMemoInput::ReadTxt(QStringLiteral("Observação"), QStringLiteral("Conteúdo do Campo"), value, 200);
    EXPECT_FALSE(QImage(edit).isNull());
    EXPECT_FALSE(QImage(memo).isNull());
}

} // namespace
