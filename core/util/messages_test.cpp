#include "core/util/messages.h"

#include "core/util/app_exec.h"
#include "core/util/clock.h"
#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "testsupport/qt_printers.h"

#include <QCoreApplication>
#include <QStringList>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

class Messages : public ::testing::Test {
protected:
    void SetUp() override { FormatSettings::setCurrent(FormatSettings::brazilian()); }
    void TearDown() override
    {
        FormatSettings::resetCurrent();
        QCoreApplication::instance()->setObjectName(QString());
    }

    const MessageBoxRequest& box(qsizetype i) const { return script.Requests().at(i).message; }
    const TaskDialogRequest& task(qsizetype i) const { return script.Requests().at(i).task; }

    TScriptedDialogService script;
    ScopedDialogService installed{&script};
};

const QString CR = QStringLiteral("\r");
const QString dashes(60, QLatin1Char('-'));

} // namespace

TEST_F(Messages, KindsGiveCaptionAndIconAndKeepTheExtraFlags)
{
    struct Case {
        int kind;
        const char* caption;
        unsigned icon;
    };
    const Case cases[] = {
        {mkWarning, "Atenção", MB_ICONWARNING},
        {mkError, "Erro", MB_ICONERROR},
        {mkInformation, "Informação", MB_ICONINFORMATION},
        {mkConfirmation, "Confirmação", MB_ICONQUESTION},
        {4, "", 0},
        {-1, "", 0},
    };
    for (const Case& c : cases) {
        script.ClearRequests();
        script.Answer(IDRETRY);
        EXPECT_EQ(ShowMessageBox(QStringLiteral("Texto"), c.kind, MB_RETRYCANCEL | MB_DEFBUTTON2), IDRETRY);
        ASSERT_EQ(script.Requests().size(), 1);
        EXPECT_EQ(box(0).caption, QString::fromUtf8(c.caption)) << c.kind;
        EXPECT_EQ(box(0).text, QStringLiteral("Texto"));
        EXPECT_EQ(box(0).flags, c.icon | MB_RETRYCANCEL | MB_DEFBUTTON2) << c.kind;
    }

    script.ClearRequests();
    ShowError(QStringLiteral("Falhou"));
    ShowInfo(QStringLiteral("Pronto"));
    ASSERT_EQ(script.Requests().size(), 2);
    EXPECT_EQ(box(0).caption, QStringLiteral("Erro"));
    EXPECT_EQ(box(0).text, QStringLiteral("Falhou"));
    EXPECT_EQ(box(0).flags, MB_ICONERROR | MB_OK);
    EXPECT_EQ(box(1).caption, QString::fromUtf8("Informação"));
    EXPECT_EQ(box(1).flags, MB_ICONINFORMATION | MB_OK);
}

TEST_F(Messages, ConfirmationsAskYesOrNoWithTheirDefaults)
{
    // Nothing queued: the script presses Enter.
    EXPECT_TRUE(Confirm(QStringLiteral("Continuar?")));
    EXPECT_FALSE(ConfirmNo(QStringLiteral("Apagar tudo?")));
    script.Answer(IDNO);
    EXPECT_FALSE(Confirm(QStringLiteral("Continuar?")));
    script.Answer(IDYES);
    EXPECT_TRUE(ConfirmNo(QStringLiteral("Apagar tudo?")));
    // Only Yes counts as yes.
    script.Answer(IDCANCEL);
    EXPECT_FALSE(Confirm(QStringLiteral("x")));

    ASSERT_EQ(script.Requests().size(), 5);
    EXPECT_EQ(box(0).caption, QString::fromUtf8("Confirmação"));
    EXPECT_EQ(box(0).flags, MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(box(1).flags, MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2);
    EXPECT_EQ(box(1).flags, 0x124u);
    EXPECT_EQ(box(1).text, QStringLiteral("Apagar tudo?"));
}

TEST_F(Messages, ShowErrorAndAbortShowsThenFocusesThenAbortsSilently)
{
    QStringList order;
    script.OnRequest = [&](const DialogRequest& r) { order << QStringLiteral("box:") + r.message.text; };

    EXPECT_THROW(ShowErrorAndAbort(QStringLiteral("Informe o CNPJ"), [&] { order << QStringLiteral("focus"); }),
                 EAbort);
    EXPECT_THROW(ShowErrorAndAbort(QStringLiteral("Sem controle")), EAbort);
    EXPECT_EQ(order, (QStringList{QStringLiteral("box:Informe o CNPJ"), QStringLiteral("focus"),
                                  QStringLiteral("box:Sem controle")}));
    EXPECT_EQ(box(0).caption, QStringLiteral("Erro"));
    EXPECT_EQ(box(0).flags, MB_ICONERROR | MB_OK);

    try {
        RaiseError(QStringLiteral("Falha ao gravar"));
        FAIL() << "RaiseError returned";
    } catch (const EAbort&) {
        FAIL() << "RaiseError must not be silent";
    } catch (const Exception& e) {
        EXPECT_EQ(e.className(), QStringLiteral("Exception"));
        EXPECT_EQ(e.message(), QStringLiteral("Falha ao gravar"));
    }
    EXPECT_EQ(script.Requests().size(), 2);
}

TEST_F(Messages, ExceptionDialogShowsMessageAndCollapsedDetails)
{
    ScopedFixedClock clock(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
    ShowExceptionDialog(EConvertError(QStringLiteral("'abc' is not a valid integer value")));

    ASSERT_EQ(script.Requests().size(), 1);
    ASSERT_EQ(script.Requests().at(0).kind, DialogRequest::Kind::TaskDialog);
    const TaskDialogRequest& t = task(0);
    // The program gives itself no name, hence the leading blank.
    EXPECT_EQ(t.caption, QStringLiteral(" - Mensagem de Erro"));
    EXPECT_EQ(t.title, QString::fromUtf8("Erro na execução do comando"));
    EXPECT_EQ(t.text, QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_EQ(t.expandButtonCaption, QStringLiteral("Ver Detalhes"));
    EXPECT_EQ(t.mainIcon, TTaskDialogIcon::tdiError);
    EXPECT_EQ(t.commonButtons, tcbOk);
    EXPECT_EQ(t.expandedText, QStringLiteral("Detalhes da mensagem de erro: ") + CR + dashes + CR
                                  + QStringLiteral("Tipo: EConvertError") + CR
                                  + QStringLiteral("'abc' is not a valid integer value") + CR + CR + dashes + CR
                                  + QStringLiteral("Data: 07/03/2026 Hora: 09:05:04"));
    EXPECT_FALSE(t.expandedText.contains(QLatin1Char('\n')));
    EXPECT_EQ(t.expandedText.count(dashes), 2);
}

TEST_F(Messages, ExceptionDetailsFollowTheRegionalSeparatorsAndAnyException)
{
    FormatSettings fs = FormatSettings::brazilian();
    fs.dateSeparator = QLatin1Char('-');
    fs.timeSeparator = QLatin1Char('.');
    FormatSettings::setCurrent(fs);
    ScopedFixedClock clock(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    QCoreApplication::instance()->setObjectName(QStringLiteral("Lorvane"));

    ShowExceptionDialog(std::runtime_error("disk full"));
    // An empty message still shows the dialog, with its details.
    ShowExceptionDialog(Exception(QString()));
    // The silent abort never shows.
    ShowExceptionDialog(EAbort(QStringLiteral("cancelado")));

    ASSERT_EQ(script.Requests().size(), 2);
    EXPECT_EQ(task(0).caption, QStringLiteral("Lorvane - Mensagem de Erro"));
    EXPECT_EQ(task(0).text, QStringLiteral("disk full"));
    EXPECT_EQ(task(0).expandedText, QStringLiteral("Detalhes da mensagem de erro: ") + CR + dashes + CR
                                        + QStringLiteral("Tipo: std::runtime_error") + CR
                                        + QStringLiteral("disk full") + CR + CR + dashes + CR
                                        + QStringLiteral("Data: 31-12-2025 Hora: 23.59.58"));
    EXPECT_EQ(task(1).text, QString());
    EXPECT_EQ(task(1).expandedText, QStringLiteral("Detalhes da mensagem de erro: ") + CR + dashes + CR
                                        + QStringLiteral("Tipo: Exception") + CR + CR + CR + dashes + CR
                                        + QStringLiteral("Data: 31-12-2025 Hora: 23.59.58"));
}

TEST_F(Messages, ExceptionDialogThatCannotShowFallsBackToAnErrorBox)
{
    script.Answer(-1);
    ShowExceptionDialog(EFOpenError(QStringLiteral("Cannot open file \"x.xml\"")));

    ASSERT_EQ(script.Requests().size(), 2);
    EXPECT_EQ(script.Requests().at(0).kind, DialogRequest::Kind::TaskDialog);
    ASSERT_EQ(script.Requests().at(1).kind, DialogRequest::Kind::MessageBox);
    EXPECT_EQ(box(1).caption, QStringLiteral("Erro"));
    EXPECT_EQ(box(1).text, QStringLiteral("Cannot open file \"x.xml\""));
    EXPECT_EQ(box(1).flags, MB_ICONERROR | MB_OK);

    // Shown (whatever button closed it): nothing more.
    script.ClearRequests();
    script.Answer(mrCancel);
    ShowExceptionDialog(Exception(QStringLiteral("x")));
    EXPECT_EQ(script.Requests().size(), 1);
}

TEST_F(Messages, TaskDialogPassesEverySetting)
{
    script.Answer(mrNo);
    EXPECT_EQ(ShowTaskDialog(QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("X"), QStringLiteral("Mais"),
                             QStringLiteral("detalhes"), TTaskDialogIcon::tdiWarning, tcbYes | tcbNo),
              mrNo);
    ASSERT_EQ(script.Requests().size(), 1);
    const TaskDialogRequest& t = task(0);
    EXPECT_EQ(QStringList({t.caption, t.title, t.text, t.expandButtonCaption, t.expandedText}),
              QStringList({QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("X"), QStringLiteral("Mais"),
                           QStringLiteral("detalhes")}));
    EXPECT_EQ(t.mainIcon, TTaskDialogIcon::tdiWarning);
    EXPECT_EQ(t.commonButtons, tcbYes | tcbNo);
}

TEST_F(Messages, FileDialogStartsInTheFileFolderOrTheProgramFolder)
{
    struct Case {
        QString fileName;
        QString initialDir;
        QString presetName;
    };
    const Case cases[] = {
        {QStringLiteral("/data/a.txt"), QStringLiteral("/data"), QStringLiteral("a.txt")},
        {QStringLiteral("a.txt"), TAppExec::GetRootDir(), QStringLiteral("a.txt")},
        {QStringLiteral("/a.txt"), QStringLiteral("/"), QStringLiteral("a.txt")},
        {QStringLiteral("/data/sub/"), QStringLiteral("/data/sub"), QString()},
        {QString(), TAppExec::GetRootDir(), QString()},
    };
    for (const Case& c : cases) {
        script.ClearRequests();
        QString name = c.fileName;
        EXPECT_FALSE(OpenFileDialog(QStringLiteral("XML|*.xml"), QStringLiteral("xml"), 0, name));
        EXPECT_EQ(name, c.fileName) << "a cancelled dialog leaves the name alone";
        ASSERT_EQ(script.Requests().size(), 1);
        const FileDialogRequest& f = script.Requests().at(0).file;
        EXPECT_EQ(f.initialDir, c.initialDir) << qPrintable(c.fileName);
        EXPECT_EQ(f.fileName, c.presetName) << qPrintable(c.fileName);
        EXPECT_EQ(f.kind, TFileDialogKind::fdOpen);
        EXPECT_EQ(f.filter, QStringLiteral("XML|*.xml"));
        EXPECT_EQ(f.defaultExt, QStringLiteral("xml"));
        // No options given: the dialog's own stay.
        EXPECT_EQ(f.options, ofDefaultOptions);
    }
}

TEST_F(Messages, FileDialogHandsBackOneFileOrSeveralDelimited)
{
    QString name = QStringLiteral("/data/a.txt");
    script.AnswerFiles({QStringLiteral("/data/b.txt")});
    EXPECT_TRUE(ExecuteFileDialog(TFileDialogKind::fdSave, QString(), QString(), name, ofOverwritePrompt));
    EXPECT_EQ(name, QStringLiteral("/data/b.txt"));
    EXPECT_EQ(script.Requests().at(0).file.kind, TFileDialogKind::fdSave);
    EXPECT_EQ(script.Requests().at(0).file.options, ofOverwritePrompt);

    script.AnswerFiles({QStringLiteral("/d/a.txt"), QStringLiteral("/d/b c.txt"), QStringLiteral("/d/x|y.txt"),
                        QStringLiteral("/d/q\"t.txt")});
    EXPECT_TRUE(OpenFileDialog(QStringLiteral("Todos|*.*"), QString(), ofAllowMultiSelect | ofFileMustExist, name));
    EXPECT_EQ(name, QStringLiteral("/d/a.txt|\"/d/b c.txt\"|\"/d/x|y.txt\"|\"/d/q\"\"t.txt\""));
}
