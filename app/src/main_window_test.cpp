#include "app/src/main_window.h"

#include "app/src/download_fetcher.h"
#include "app/src/network_errors.h"
#include "app/src/portal_nfe.h"
#include "app/src/portal_server_test.h"
#include "app/src/startup.h"
#include "app/src/ux_web_browser.h"
#include "core/util/app_exec.h"
#include "testsupport/xml_schema_validator.h"
#include "ui/forms/exception_dialog.h"
#include "ui/forms/qt_dialog_service.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace lorvane::app;
using namespace lorvane::app::testsupport;
using lorvane::core::TAppExec;
using lorvane::testing::SchemaValidator;

namespace {

const QString kSuccess = QStringLiteral("Arquivo da NF-e baixado com sucesso!");
// The portal's test page shows an ICMS 20 exemption, which the 2.00 file has
// no place for: the file is saved and the user is told which values to
// check, in the page's words.
const QStringList kSavedWithoutExemption = {
    QStringLiteral("Arquivo da NF-e baixado, mas confira estes valores, que o arquivo não guarda como a página os "
                   "mostra:\n\n"
                   "Totais – Valor do ICMS Desonerado: a página mostra \"359,76\"; não gravado (o leiaute 2.00 não tem "
                   "este campo)\n"
                   "Item 3 – ICMS Normal e ST – Motivo da Desoneração do ICMS: a página mostra \"9 - Outros\"; não "
                   "gravado (o leiaute 2.00 não tem este campo)\n"
                   "Item 3 – ICMS Normal e ST – Valor ICMS Desonerado: a página mostra \"359,76\"; não gravado (o "
                   "leiaute 2.00 não tem este campo)")};

// What the trimming left of the captcha page.
const QString kTrimCheck = QStringLiteral(R"JS((function () {
  var panel = document.getElementById('ctl00_ContentPlaceHolder1_pnlCamposEntrada');
  var gone = ['ctl00_ContentPlaceHolder1_pnlInformacoesConsulta', 'cabecalho', 'barraDireita', 'conteudo',
              'rodape', 'barra-brasil'].filter(function (id) { return !document.getElementById(id); });
  return { parent: panel && panel.parentElement ? panel.parentElement.id : '',
           gone: gone.join(','),
           width: document.getElementById('divCentral').style.width };
})())JS");
const QString kAllGone
    = QStringLiteral("ctl00_ContentPlaceHolder1_pnlInformacoesConsulta,cabecalho,barraDireita,conteudo,rodape,barra-brasil");

// What a user does on the captcha page: types the key, ticks the captcha,
// presses the button.
QString submitScript(const QString& AKey)
{
    return QStringLiteral("document.getElementById('ctl00_ContentPlaceHolder1_txtChaveAcessoResumo').value = '%1';"
                          "document.getElementById('captchaCheck').click();"
                          "document.getElementById('ctl00_ContentPlaceHolder1_btnConsultar').click(); true")
        .arg(AKey);
}

std::optional<QVariant> exec(TfmSiteNFe* AWindow, const QString& AScript)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    AWindow->WB->ExecScript(AScript, [result](const QVariant& v) { *result = v; });
    WaitFor([&] { return result->has_value(); }, 15000);
    return *result;
}

QRect shownBounds(const TfmSiteNFe* AWindow)
{
    return AWindow->pnForm->contentsRect();
}

bool browserShown(const QPointer<TfmSiteNFe>& AWindow)
{
    return AWindow && AWindow->WB->geometry() == shownBounds(AWindow);
}

bool browserParked(const QPointer<TfmSiteNFe>& AWindow)
{
    return AWindow && AWindow->WB->width() <= 2 && AWindow->WB->x() < 0;
}

// Runs the program as it starts; the driver runs inside its event loop once
// the window is made. A driver that fails fatally, or a run that takes too
// long, closes the window.
int runProgram(const std::function<void(QPointer<TfmSiteNFe>)>& ADriver,
               const std::function<void(TfmSiteNFe*)>& ASetup = {}, int ATimeoutMs = 30000)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    return StartUp([&](TfmSiteNFe* AWindow) {
        QPointer<TfmSiteNFe> window(AWindow);
        if (ASetup)
            ASetup(AWindow);
        QObject::connect(&watchdog, &QTimer::timeout, [window] {
            ADD_FAILURE() << "the program did not end in time";
            if (window)
                window->Close();
        });
        watchdog.start(ATimeoutMs);
        QTimer::singleShot(0, AWindow, [window, &ADriver] {
            ADriver(window);
            if (::testing::Test::HasFatalFailure() && window)
                window->Close();
        });
    });
}

QString screenshotPath(const QString& AName = QStringLiteral("main_window.png"))
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../test-output/") + AName;
}

} // namespace

// ---------------------------------------------------------------------------
// The whole road: captcha page, summary page, complete page, file, end.

TEST(PortalWindowTest, FetchesTheInvoiceIntoTheOutputFolderAndCloses)
{
    ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
    ProgramEnv env;
    FakePortal portal;
    ASSERT_TRUE(portal.Listening());
    env.SetPortalHost(portal.Host());

    QPointer<TfmSiteNFe> seen;
    QVariantMap trim;
    QString path;
    const int code = runProgram([&](QPointer<TfmSiteNFe> w) {
        seen = w;
        path = w->SiteNFe()->Path();
        // Parked while the portal loads: the panel's caption shows.
        EXPECT_TRUE(browserParked(w));
        QDir().mkpath(QFileInfo(screenshotPath()).absolutePath());
        EXPECT_TRUE(w->grab().save(screenshotPath(QStringLiteral("main_window_loading.png"))));
        ASSERT_TRUE(WaitFor([&] { return browserShown(w); })) << portal.Requests.join(QLatin1Char('\n')).toStdString();
        trim = exec(w, kTrimCheck).value_or(QVariant()).toMap();
        // Let the page paint, then keep what the user sees.
        Wait(700);
        EXPECT_TRUE(w->grab().save(screenshotPath()));
        ASSERT_TRUE(exec(w, submitScript(kPageKey)).has_value());
    });

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(seen.isNull()) << "the window closed and went away";
    EXPECT_EQ(path, env.OutputDir());
    EXPECT_EQ(trim.value(QStringLiteral("parent")).toString(), QStringLiteral("tudoSemRodape"));
    EXPECT_EQ(trim.value(QStringLiteral("gone")).toString(), kAllGone);
    EXPECT_EQ(trim.value(QStringLiteral("width")).toString(), QStringLiteral("500px"));

    const QString file = env.OutputDir() + QLatin1Char('/') + kPageKey + QStringLiteral("-rec.xml");
    ASSERT_TRUE(QFileInfo(file).isFile()) << QDir(env.OutputDir()).entryList().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(SchemaValidator::validateFile(file, QStringLiteral("2.00")), QStringList());
    EXPECT_TRUE(ReadFile(file).contains("Id=\"NFe" + kPageKey.toUtf8() + "\""));
    EXPECT_EQ(env.MessageTexts(), kSavedWithoutExemption) << env.MessageTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(env.TaskTexts(), QStringList());
    // The portal saw a user's road: the form posted with the key and the
    // solved captcha, the complete consultation asked for by the page's button.
    EXPECT_EQ(portal.Count(QStringLiteral("GET"), TPortalNFe::kCaptchaPage), 1);
    EXPECT_EQ(portal.Count(QStringLiteral("POST"), TPortalNFe::kCaptchaPage), 1);
    EXPECT_EQ(portal.Count(QStringLiteral("GET"), TPortalNFe::kSummaryPage), 1);
    EXPECT_EQ(portal.Count(QStringLiteral("POST"), TPortalNFe::kSummaryPage), 1);
    EXPECT_TRUE(portal.LastForm.contains(QStringLiteral("ctl00$ContentPlaceHolder1$btnConsultaCompleta")));
}

TEST(PortalWindowTest, PortalErrorIsShownAndTheUserCanQueryAgain)
{
    ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
    ProgramEnv env;
    FakePortal portal;
    ASSERT_TRUE(portal.Listening());
    env.SetPortalHost(portal.Host());
    portal.CompleteMode = FakePortal::Mode::Error;
    // Markup-like text is the portal's text, never markup of ours.
    portal.ErrorHTML = QStringLiteral("\r\n  <span>Rejeição 217: &lt;b&gt;NF-e&lt;/b&gt; não consta na base de dados da "
                                      "SEFAZ</span>\r\n  <br>\r\n");
    const QString expected = QStringLiteral("Rejeição 217: <b>NF-e</b> não consta na base de dados da SEFAZ");

    bool erroredAndBack = false;
    bool parkedAfterError = false;
    const int code = runProgram([&](QPointer<TfmSiteNFe> w) {
        ASSERT_TRUE(WaitFor([&] { return browserShown(w); }));
        ASSERT_TRUE(exec(w, submitScript(kPageKey)).has_value());
        ASSERT_TRUE(WaitFor([&] { return !env.TaskTexts().isEmpty(); }));
        parkedAfterError = browserParked(w);
        // The captcha page comes back, trimmed and shown again.
        ASSERT_TRUE(WaitFor([&] {
            return portal.Count(QStringLiteral("GET"), TPortalNFe::kCaptchaPage) == 2 && browserShown(w);
        }));
        const QVariantMap trim = exec(w, kTrimCheck).value_or(QVariant()).toMap();
        EXPECT_EQ(trim.value(QStringLiteral("gone")).toString(), kAllGone);
        erroredAndBack = true;
        // Without restarting, the next query succeeds with a new converter.
        portal.CompleteMode = FakePortal::Mode::Content;
        ASSERT_TRUE(exec(w, submitScript(kPageKey)).has_value());
    });

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(erroredAndBack);
    EXPECT_TRUE(parkedAfterError);
    ASSERT_EQ(env.TaskTexts(), QStringList({expected}));
    const lorvane::core::TaskDialogRequest& request = env.Dialogs().Requests().at(0).task;
    EXPECT_EQ(request.title, QStringLiteral("Erro na execução do comando"));
    // The dialog is headed by the program's title.
    EXPECT_EQ(request.caption, QStringLiteral("Lorvane - Mensagem de Erro"));
    // The program's dialog shows it as plain text.
    lorvane::ui::TExceptionDialog dialog(request);
    EXPECT_EQ(dialog.TextLabel()->text(), expected);
    EXPECT_EQ(dialog.TextLabel()->textFormat(), Qt::PlainText);
    dialog.show();
    QDir().mkpath(QFileInfo(screenshotPath()).absolutePath());
    EXPECT_TRUE(dialog.grab().save(screenshotPath(QStringLiteral("error_box.png"))));

    EXPECT_EQ(env.MessageTexts(), kSavedWithoutExemption);
    EXPECT_TRUE(QFileInfo::exists(env.OutputDir() + QLatin1Char('/') + kPageKey + QStringLiteral("-rec.xml")));
    EXPECT_EQ(portal.Count(QStringLiteral("GET"), TPortalNFe::kSummaryPage), 2);
}

// A page the converter cannot save, a folder it cannot write to, or a link
// put at the file's name: the error reaches the exception dialog in
// Portuguese, no success is claimed, nothing is written (not through the
// link either), and the window stays until the user closes it.
TEST(PortalWindowTest, ConverterErrorsReachTheExceptionDialogAndClaimNoSuccess)
{
    ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
    enum class Place { Folder, MissingFolder, LinkAtTheName };
    struct Case {
        const char* what;
        FakePortal::Mode mode;
        Place place;
        const char* error; // the start of the error text
    };
    const Case cases[] = {
        {"page without the invoice", FakePortal::Mode::NoKey, Place::Folder, "A página da NF-e está incompleta"},
        {"output folder missing", FakePortal::Mode::Content, Place::MissingFolder,
         "Não foi possível gravar o arquivo da NF-e na pasta"},
        {"a link at the file's name", FakePortal::Mode::Content, Place::LinkAtTheName,
         "Não foi possível gravar o arquivo da NF-e na pasta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv env;
        FakePortal portal;
        ASSERT_TRUE(portal.Listening());
        env.SetPortalHost(portal.Host());
        portal.CompleteMode = c.mode;
        const QString output = c.place == Place::MissingFolder ? env.OutputDir() + QStringLiteral("/não existe")
                                                               : env.OutputDir();
        TAppExec::SetCommandLine({output});
        const QString elsewhere = env.ProgramDir() + QStringLiteral("/alvo.txt");
        const QString linkName = kPageKey + QStringLiteral("-rec.xml");
        if (c.place == Place::LinkAtTheName) {
            ASSERT_TRUE(WriteFile(elsewhere, "intacto"));
            ASSERT_TRUE(QFile::link(elsewhere, env.OutputDir() + QLatin1Char('/') + linkName));
        }

        bool stayed = false;
        const int code = runProgram([&](QPointer<TfmSiteNFe> w) {
            ASSERT_TRUE(WaitFor([&] { return browserShown(w); }));
            ASSERT_TRUE(exec(w, submitScript(kPageKey)).has_value());
            ASSERT_TRUE(WaitFor([&] { return !env.TaskTexts().isEmpty(); }));
            Wait(300);
            stayed = w && w->isVisible() && browserParked(w);
            // Esc in the page closes the window, as the user would.
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus && w->isAncestorOf(focus));
            QTest::keyClick(focus, Qt::Key_Escape);
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(stayed);
        ASSERT_EQ(env.TaskTexts().size(), 1);
        EXPECT_TRUE(env.TaskTexts().at(0).startsWith(QString::fromUtf8(c.error))) << env.TaskTexts().at(0).toStdString();
        EXPECT_EQ(env.MessageTexts(), QStringList());
        const QStringList left = QDir(env.OutputDir()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        if (c.place == Place::LinkAtTheName) {
            EXPECT_EQ(left, QStringList({linkName}));
            EXPECT_TRUE(QFileInfo(env.OutputDir() + QLatin1Char('/') + linkName).isSymLink());
            EXPECT_EQ(ReadFile(elsewhere), "intacto");
            EXPECT_TRUE(env.LogHas(QStringLiteral("A symbolic link is in its place")));
        } else {
            EXPECT_EQ(left, QStringList());
        }
    }
}

// Navigation errors reload the page after a pause, a bounded number of
// times; then the window shows the failure in Portuguese, with the server's
// code in the details, and the portal is left alone.
TEST(PortalWindowTest, NavigationErrorsReloadABoundedNumberOfTimes)
{
    ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
    struct Case {
        const char* what;
        int failures;
        int requests; // of the captcha page
        bool shown;
    };
    const Case cases[] = {
        {"recovers on the second reload", 2, 3, true},
        {"gives up after three reloads", 100, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv env;
        FakePortal portal;
        ASSERT_TRUE(portal.Listening());
        env.SetPortalHost(portal.Host());
        portal.CaptchaFailures = c.failures;
        bool shown = false;
        bool failureShown = false;
        QString failureText;
        QString failureDetails;
        int requestsAtEnd = 0;
        const int code = runProgram(
            [&](QPointer<TfmSiteNFe> w) {
                WaitFor([&] { return browserShown(w) || w->FailureShown(); });
                // Long enough for several more reloads, were there any.
                Wait(700);
                shown = browserShown(w);
                failureShown = w->FailureShown();
                failureText = w->lbFailureText->text();
                failureDetails = w->lbFailureDetails->text();
                requestsAtEnd = portal.Count(QStringLiteral("GET"), TPortalNFe::kCaptchaPage);
                w->Close();
            },
            [](TfmSiteNFe* w) { w->SiteNFe()->SetReloadPauseMs(100); });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(failureShown, !c.shown);
        EXPECT_EQ(requestsAtEnd, c.requests);
        EXPECT_EQ(env.MessageTexts(), QStringList()) << "no box stands in the way";
        if (!c.shown) {
            EXPECT_TRUE(failureText.startsWith(QStringLiteral("O site da SEFAZ está com problemas"))) << failureText.toStdString();
            EXPECT_TRUE(failureDetails.contains(QStringLiteral("HTTP 500"))) << failureDetails.toStdString();
        }
        EXPECT_TRUE(env.LogHas(QStringLiteral("Navigation error; reloading (1 of 3)")));
    }
}

namespace {

// A port on this machine with nothing listening on it.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// A portal that cannot be reached is no dead end: the window says why and
// offers to try again, with the keyboard's focus, drawn, on the button; once
// the portal answers, trying again (the button by the mouse, Return or Space
// on it, or F5) reaches the captcha page without restarting the program.
TEST(PortalWindowTest, AfterAnUnreachablePortalTryingAgainReachesTheCaptchaPage)
{
    ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
    const struct {
        const char* what;
        Qt::Key key; // none: the mouse on the button
        bool onFocus; // the key goes to the focused widget, not the window
    } ways[] = {
        {"the button", Qt::Key_unknown, false},
        {"F5", Qt::Key_F5, false},
        {"Return", Qt::Key_Return, true},
        {"Space", Qt::Key_Space, true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        ProgramEnv env;
        const quint16 port = freePort();
        ASSERT_NE(port, 0);
        env.SetPortalHost(QStringLiteral("127.0.0.1:%1").arg(port));
        std::unique_ptr<FakePortal> portal;
        bool failed = false;
        QString text;
        QString details;
        QString focus;
        bool frameDrawn = false;
        bool reached = false;
        const int code = runProgram(
            [&](QPointer<TfmSiteNFe> w) {
                ASSERT_TRUE(WaitFor([&] { return w->FailureShown(); }));
                failed = browserParked(w) && w->btRetry->isVisible();
                text = w->lbFailureText->text();
                details = w->lbFailureDetails->text();
                // Whatever the engine does with its parked page meanwhile, the
                // focus stays on the button.
                Wait(300);
                QWidget* focused = QApplication::focusWidget();
                focus = focused ? focused->objectName() + QLatin1Char(' ') + focused->metaObject()->className()
                                : QStringLiteral("none");
                // The focus is seen: the window drawn with it on the button
                // differs, at the button, from the window drawn without it.
                const QRect button
                    = QRect(w->btRetry->mapTo(w, QPoint(0, 0)), w->btRetry->size()).adjusted(-4, -4, 4, 4);
                const QImage withFocus = w->grab().toImage().copy(button);
                w->btRetry->clearFocus();
                frameDrawn = w->grab().toImage().copy(button) != withFocus;
                w->btRetry->setFocus();
                if (way.key == Qt::Key_unknown) {
                    QDir().mkpath(QFileInfo(screenshotPath()).absolutePath());
                    EXPECT_TRUE(w->grab().save(screenshotPath(QStringLiteral("portal_unreachable.png"))));
                }
                portal = std::make_unique<FakePortal>(port);
                ASSERT_TRUE(portal->Listening());
                if (way.key == Qt::Key_unknown)
                    QTest::mouseClick(w->btRetry, Qt::LeftButton);
                else if (way.onFocus && focused)
                    QTest::keyClick(focused, way.key);
                else
                    QTest::keyClick(w, way.key);
                reached = WaitFor([&] { return browserShown(w); });
                EXPECT_FALSE(w->FailureShown());
                w->Close();
            },
            [](TfmSiteNFe* w) { w->SiteNFe()->SetReloadPauseMs(50); });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(failed);
        EXPECT_EQ(focus, QStringLiteral("btRetry QPushButton"));
        EXPECT_TRUE(frameDrawn);
        EXPECT_TRUE(text.contains(QStringLiteral("recusou a conexão"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("tente novamente"))) << text.toStdString();
        EXPECT_TRUE(details.contains(QStringLiteral("-102"))) << details.toStdString();
        EXPECT_TRUE(reached);
        ASSERT_TRUE(portal);
        EXPECT_EQ(portal->Count(QStringLiteral("GET"), TPortalNFe::kCaptchaPage), 1);
        EXPECT_EQ(env.MessageTexts(), QStringList());
    }
}

// ---------------------------------------------------------------------------
// The window made directly, with the portal running.

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
        ASSERT_TRUE(fPortal.Listening());
        fEnv.SetPortalHost(fPortal.Host());
        fWindow.reset(lorvane::ui::TBaseForm::Create<TfmSiteNFe>());
        fWindow->show();
    }
    void TearDown() override { fWindow.reset(); }

    ProgramEnv fEnv;
    FakePortal fPortal;
    std::unique_ptr<TfmSiteNFe> fWindow;
};

} // namespace

TEST_F(WindowTest, LayoutFollowsTheLoadingStateAndTheBrowserState)
{
    TfmSiteNFe* w = fWindow.get();
    QPointer<TfmSiteNFe> guard(w);
    ASSERT_TRUE(WaitFor([&] { return browserShown(guard) && w->lbStatus->isHidden(); }));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Consultar Arquivo XML da NF-e"));
    EXPECT_EQ(w->pnForm->geometry(), QRect(6, 6, w->width() - 12, w->height() - 12));
    EXPECT_EQ(w->WB->geometry(), QRect(1, 1, w->pnForm->width() - 2, w->pnForm->height() - 2));

    struct Step {
        int progress;
        int max;
        bool visible;
        int value; // of the bar, when visible
    };
    const Step steps[] = {
        {30, 100, true, 30}, {100, 100, true, 100}, {-1, 100, false, 0}, {20, 100, true, 20},
        {150, 100, false, 0}, {5, 10, true, 5}, {5, 0, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QStringLiteral("%1 of %2").arg(s.progress).arg(s.max).toStdString());
        w->SiteNFe()->ProgressChange(s.progress, s.max);
        EXPECT_EQ(!w->lbStatus->isHidden(), s.visible);
        EXPECT_EQ(!w->pbLoading->isHidden(), s.visible);
        const int band = s.visible ? 26 + 17 : 0;
        EXPECT_EQ(w->pnForm->height(), w->height() - 12 - band);
        // The shown browser keeps its distances to the panel's sides.
        EXPECT_EQ(w->WB->geometry(), shownBounds(w));
        if (s.visible) {
            EXPECT_EQ(w->lbStatus->text(), QStringLiteral("Conectando ao site da SEFAZ. Aguarde..."));
            EXPECT_EQ(w->pbLoading->value(), s.value);
            EXPECT_EQ(w->pbLoading->maximum(), s.max);
            EXPECT_EQ(w->lbStatus->geometry(), QRect(0, w->height() - 43, w->width(), 26));
            EXPECT_EQ(w->pbLoading->geometry(), QRect(0, w->height() - 17, w->width(), 17));
        }
    }

    // Parked, the panel's caption shows.
    w->SiteNFe()->ShowBrowser(false);
    EXPECT_EQ(w->WB->geometry(), QRect(-4, -4, 2, 2));
    const auto* caption = w->pnForm->findChild<QLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Carregando..."));
    EXPECT_EQ(caption->geometry(), w->pnForm->rect());
}

// The save is told in an information box when the file holds what the page
// shows, and in a warning box, which the user does not learn to dismiss,
// when values must be checked.
TEST_F(WindowTest, TheSaveIsToldInAnInformationBoxOrAWarningBox)
{
    const struct {
        const char* name;
        QString unfilled;
        QString text;
        unsigned icon;
    } cases[] = {
        {"file as the page shows it", QString(), kSuccess, lorvane::core::MB_ICONINFORMATION},
        {"values to check", kSavedWithoutExemption.front(), kSavedWithoutExemption.front(),
         lorvane::core::MB_ICONWARNING},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        fEnv.Dialogs().ClearRequests();
        std::unique_ptr<TfmSiteNFe> window(lorvane::ui::TBaseForm::Create<TfmSiteNFe>());
        QPointer<TfmSiteNFe> guard(window.get());
        window->Success(tc.unfilled);
        const QList<lorvane::core::DialogRequest> requests = fEnv.Dialogs().Requests();
        ASSERT_EQ(requests.size(), 1);
        ASSERT_EQ(requests[0].kind, lorvane::core::DialogRequest::Kind::MessageBox);
        EXPECT_EQ(requests[0].message.text, tc.text);
        EXPECT_EQ(requests[0].message.icon(), tc.icon);
        EXPECT_EQ(requests[0].message.buttons(), QList<int>({lorvane::core::IDOK}));
        if (!guard)
            (void)window.release();
        // What the user sees.
        const std::unique_ptr<QMessageBox> box = lorvane::ui::TQtDialogService::CreateMessageBox(requests[0].message);
        box->show();
        QDir().mkpath(QFileInfo(screenshotPath()).absolutePath());
        EXPECT_TRUE(box->grab().save(
            screenshotPath(tc.unfilled.isEmpty() ? QStringLiteral("saved_box.png") : QStringLiteral("saved_with_values_to_check_box.png"))));
    }
}

// Files the portal offers land in the program's "downloads" folder, each
// under a plain name of its own: nothing already there is replaced or
// written through (a link at the name stays a link to an untouched file),
// nothing comes from another address, nothing larger than the limit stays.
TEST_F(WindowTest, DownloadsOfThePortalLandInTheirFolderUnderNamesOfTheirOwn)
{
    TfmSiteNFe* w = fWindow.get();
    const QString dir = TfmSiteNFe::DownloadFolder() + QLatin1Char('/');
    EXPECT_EQ(dir, fEnv.ProgramDir() + QStringLiteral("/downloads/"));
    QTemporaryDir engineFolder;
    w->WB->Profile()->setDownloadPath(engineFolder.path());
    const QString forms = fEnv.ProgramDir() + QStringLiteral("/forms.ini");
    ASSERT_TRUE(WriteFile(forms, "[default]\r\n"));

    // Started by the page, as the portal would start one.
    w->WB->Navigate(fPortal.URL(QStringLiteral("/download/nota%20fiscal.pdf")));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(dir + QStringLiteral("nota fiscal.pdf")); }));
    ASSERT_TRUE(WaitFor([&] { return w->Fetcher()->Pending() == 0; }));
    EXPECT_EQ(ReadFile(dir + QStringLiteral("nota fiscal.pdf")),
              QStringLiteral("conteúdo de /download/nota%20fiscal.pdf").toUtf8());
    EXPECT_EQ(QDir(engineFolder.path()).entryList(QDir::Files), QStringList()) << "the engine saved nothing";

    // A link somebody put in the folder under a name a download will have.
    ASSERT_TRUE(QFile::link(forms, dir + QStringLiteral("link.txt")));
    FakePortal other;
    ASSERT_TRUE(other.Listening());

    struct Case {
        const char* what;
        QString address;
        QString saved; // empty: nothing may be written
    };
    const Case cases[] = {
        {"plain name", fPortal.URL(QStringLiteral("/files/a.txt?x=/etc/passwd#f")), QStringLiteral("a.txt")},
        {"same name again gets a name of its own", fPortal.URL(QStringLiteral("/download/a.txt")), QStringLiteral("a (1).txt")},
        {"and again", fPortal.URL(QStringLiteral("/files/a.txt")), QStringLiteral("a (2).txt")},
        {"no name", fPortal.URL(QStringLiteral("/files/")), QStringLiteral("File")},
        {"escaped folders", fPortal.URL(QStringLiteral("/files/..%2F..%2Fescape.txt")), QStringLiteral("escape.txt")},
        {"hidden name", fPortal.URL(QStringLiteral("/files/.profile")), QStringLiteral("profile")},
        {"the program's settings name", fPortal.URL(QStringLiteral("/files/forms.ini")), QStringLiteral("forms.ini")},
        {"a link at the name", fPortal.URL(QStringLiteral("/files/link.txt")), QStringLiteral("link (1).txt")},
        {"another port", other.URL(QStringLiteral("/files/b.txt")), QString()},
        {"plain http", QStringLiteral("http://") + fPortal.Host() + QStringLiteral("/files/c.txt"), QString()},
        {"a local file", QStringLiteral("file:///etc/hostname"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool allowed = true;
        w->BrowserBeforeFileDownload(w->WB, c.address, allowed);
        EXPECT_FALSE(allowed);
        ASSERT_TRUE(WaitFor([&] { return w->Fetcher()->Pending() == 0; }));
        if (!c.saved.isEmpty()) {
            EXPECT_EQ(ReadFile(dir + c.saved), "conteúdo de " + QUrl(c.address).path(QUrl::FullyEncoded).toUtf8());
        }
    }
    EXPECT_EQ(other.Requests, QStringList()) << "nothing was asked of another address";
    EXPECT_TRUE(fEnv.LogHas(QStringLiteral("Download refused: not offered by the portal")));

    // Past the size limit nothing stays, announced or not.
    w->Fetcher()->SetMaxBytes(10);
    for (const QString& address : {QStringLiteral("/files/big.bin"), QStringLiteral("/stream/big.bin")}) {
        bool allowed = true;
        w->BrowserBeforeFileDownload(w->WB, fPortal.URL(address), allowed);
        ASSERT_TRUE(WaitFor([&] { return w->Fetcher()->Pending() == 0; }));
    }
    EXPECT_TRUE(fEnv.LogHas(QStringLiteral("Download failed: larger than 10 bytes")));

    EXPECT_EQ(ReadFile(forms), "[default]\r\n");
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("link.txt")).isSymLink());
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, QStringList({QStringLiteral("File"), QStringLiteral("a (1).txt"), QStringLiteral("a (2).txt"),
                                  QStringLiteral("a.txt"), QStringLiteral("escape.txt"), QStringLiteral("forms.ini"),
                                  QStringLiteral("link (1).txt"), QStringLiteral("link.txt"),
                                  QStringLiteral("nota fiscal.pdf"), QStringLiteral("profile")}));
    // Nothing landed outside the folder.
    EXPECT_FALSE(QFileInfo::exists(fEnv.ProgramDir() + QStringLiteral("/escape.txt")));
}

// The page stays on the portal: a link or script leading elsewhere (another
// port, plain http) opens nothing, while a frame inside the page (as the
// captcha provider's) still loads from where the page puts it.
TEST_F(WindowTest, ThePageStaysOnThePortal)
{
    TfmSiteNFe* w = fWindow.get();
    QPointer<TfmSiteNFe> guard(w);
    ASSERT_TRUE(WaitFor([&] { return browserShown(guard); }));
    FakePortal other;
    ASSERT_TRUE(other.Listening());
    const QString captcha = fPortal.URL(TPortalNFe::kCaptchaPage);
    const QString away[] = {other.URL(QStringLiteral("/files/away.html")),
                            QStringLiteral("http://") + fPortal.Host() + QStringLiteral("/files/plain.html")};
    for (const QString& address : away) {
        SCOPED_TRACE(address.toStdString());
        ASSERT_TRUE(exec(w, QStringLiteral("location.href = '%1'; true").arg(address)).has_value());
        Wait(500);
        EXPECT_EQ(w->WB->LocationURL(), captcha);
    }
    EXPECT_EQ(other.Requests, QStringList());
    EXPECT_EQ(fEnv.LogText().count(QStringLiteral("Navigation away from the site refused")), 2);

    ASSERT_TRUE(exec(w, QStringLiteral("var f = document.createElement('iframe'); f.src = '%1';"
                                       "document.body.appendChild(f); true")
                            .arg(other.URL(QStringLiteral("/files/frame.html"))))
                    .has_value());
    EXPECT_TRUE(WaitFor([&] { return other.Count(QStringLiteral("GET"), QStringLiteral("/files/frame.html")) == 1; }));
    EXPECT_EQ(w->WB->LocationURL(), captcha);
}

// Keys typed inside the page are the page's: Enter in its field reaches the
// page (which submits its form) and the focus stays in the page.
TEST_F(WindowTest, EnterInsideThePageReachesThePage)
{
    TfmSiteNFe* w = fWindow.get();
    QPointer<TfmSiteNFe> guard(w);
    ASSERT_TRUE(WaitFor([&] { return browserShown(guard); }));
    w->WB->Navigate(fPortal.URL(QStringLiteral("/portal/teclas.aspx")));
    ASSERT_TRUE(WaitFor([&] { return exec(w, QStringLiteral("window.enters === 0")).value_or(false).toBool(); }));
    w->SiteNFe()->ShowBrowser(true);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    w->WB->setFocus();
    ASSERT_TRUE(exec(w, QStringLiteral("document.getElementById('chave').focus(); true")).has_value());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && w->WB->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "no focus");

    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] {
        return exec(w, QStringLiteral("window.enters === 1 && window.submits === 1")).value_or(false).toBool();
    })) << exec(w, QStringLiteral("window.enters + '/' + window.submits")).value_or(QVariant()).toString().toStdString();
    EXPECT_TRUE(w->WB->isAncestorOf(QApplication::focusWidget())) << "the focus stayed in the page";
}

// ---------------------------------------------------------------------------
// Pieces without a window.

TEST(DownloadFileNameTest, KeepsOnlyAPlainName)
{
    const struct {
        const char* address;
        const char* name;
    } cases[] = {
        {"https://h/dir/nota.xml", "nota.xml"},
        {"https://h/dir/nota.xml?file=../../x#y", "nota.xml"},
        {"https://h/dir/", "File"},
        {"https://h", "File"},
        {"https://h/a/..%2F..%2Fb.txt", "b.txt"},
        {"https://h/a/..%5Cwin%5Cb.txt", "b.txt"},
        {"https://h/..", "File"},
        {"https://h/%2E%2E", "File"},
        {"https://h/...hidden", "hidden"},
        {"https://h/nota%20fiscal%C3%A7.pdf", "nota fiscalç.pdf"},
        {"https://h/a%00b%0Ac.txt", "abc.txt"},
        {"https://h/%20%20", "File"},
        {"https://h/x.txt%20", "x.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadFileName(QString::fromUtf8(c.address)), QString::fromUtf8(c.name)) << c.address;
}

// A file is written whole under a name of its own, or not at all: what was
// there under that name stays as it was, and a failed transfer leaves no
// file behind.
TEST(DownloadFetcherTest, WritesTheWholeFileUnderANewNameOrNothing)
{
    ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
    ProgramEnv env;
    FakePortal portal;
    ASSERT_TRUE(portal.Listening());
    FakePortal other;
    ASSERT_TRUE(other.Listening());
    portal.RedirectAway = other.URL(QStringLiteral("/files/x.bin"));
    const QString folder = env.OutputDir();
    const QString old = folder + QStringLiteral("/x.bin");
    const QString fresh = folder + QStringLiteral("/x (1).bin");

    struct Case {
        const char* what;
        QString address;
        bool trusted;
        bool started;
        bool ok;
    };
    const Case cases[] = {
        {"complete", portal.URL(QStringLiteral("/files/x.bin")), true, true, true},
        {"complete, its length not announced", portal.URL(QStringLiteral("/stream/x.bin")), true, true, true},
        {"cut short", portal.URL(QStringLiteral("/truncated/x.bin")), true, true, false},
        {"endless redirects", portal.URL(QStringLiteral("/loop")), true, true, false},
        {"redirect to another origin", portal.URL(QStringLiteral("/away")), true, true, false},
        {"not found", portal.URL(QStringLiteral("/nothing")), true, true, false},
        {"certificate not trusted", portal.URL(QStringLiteral("/files/x.bin")), false, true, false},
        {"no web address", QStringLiteral("file:///etc/hostname"), true, false, false},
    };
    const QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(fresh);
        ASSERT_TRUE(WriteFile(old, "old"));
        if (!c.trusted) {
            QSslConfiguration plain = trusted;
            plain.setCaCertificates(QSslConfiguration::systemCaCertificates());
            QSslConfiguration::setDefaultConfiguration(plain);
        }
        TDownloadFetcher fetcher;
        std::optional<bool> ok;
        QObject::connect(&fetcher, &TDownloadFetcher::Finished, [&](const QString& file, bool result) {
            EXPECT_EQ(file, fresh);
            ok = result;
        });
        EXPECT_EQ(fetcher.Fetch(QUrl(c.address), folder, QStringLiteral("x.bin")), c.started);
        if (c.started) {
            EXPECT_TRUE(WaitFor([&] { return ok.has_value(); }));
            EXPECT_EQ(ok.value_or(!c.ok), c.ok);
        }
        QSslConfiguration::setDefaultConfiguration(trusted);
        EXPECT_EQ(ReadFile(old), "old");
        QStringList expected{QStringLiteral("x.bin")};
        if (c.ok) {
            expected.prepend(QStringLiteral("x (1).bin"));
            EXPECT_EQ(ReadFile(fresh), "conteúdo de " + QUrl(c.address).path().toUtf8());
        } else {
            EXPECT_TRUE(env.LogHas(QStringLiteral("Download failed: "))) << env.LogText().toStdString();
        }
        // Nothing half-written is left beside it.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    }
    EXPECT_EQ(other.Requests, QStringList()) << "the redirect was not followed";

    // A folder that is a link, or no folder, takes nothing.
    TDownloadFetcher fetcher;
    const QString linked = env.ProgramDir() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(folder, linked));
    EXPECT_FALSE(fetcher.Fetch(QUrl(portal.URL(QStringLiteral("/files/y.bin"))), linked, QStringLiteral("y.bin")));
    EXPECT_FALSE(fetcher.Fetch(QUrl(portal.URL(QStringLiteral("/files/y.bin"))), old, QStringLiteral("y.bin")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/y.bin")));
}

TEST(DownloadFetcherTest, UniqueNamesNumberTheBaseAndKeepTheExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        const char* taken;
        const char* made;
    } cases[] = {
        {"nota.pdf", "", "nota.pdf"},
        {"nota.pdf", "nota.pdf", "nota (1).pdf"},
        {"nota.pdf", "nota.pdf|nota (1).pdf", "nota (2).pdf"},
        {"File", "File", "File (1)"},
        {"a.tar.gz", "a.tar.gz", "a.tar (1).gz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        for (const QString& name : QString::fromUtf8(c.taken).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            ASSERT_TRUE(WriteFile(dir.filePath(name), "x"));
        QString path;
        std::unique_ptr<QFile> file(CreateUniqueFile(dir.path(), QString::fromUtf8(c.name), &path));
        ASSERT_TRUE(file);
        EXPECT_EQ(path, dir.filePath(QString::fromUtf8(c.made)));
        EXPECT_TRUE(file->isOpen());
    }
    // A link pointing nowhere takes its name too: nothing is created where it points.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere.txt")), dir.filePath(QStringLiteral("a.txt"))));
    QString path;
    std::unique_ptr<QFile> file(CreateUniqueFile(dir.path(), QStringLiteral("a.txt"), &path));
    ASSERT_TRUE(file);
    EXPECT_EQ(path, dir.filePath(QStringLiteral("a (1).txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere.txt"))));
}

TEST(PortalHostTest, OnlyAPlainHostIsTaken)
{
    const struct {
        const char* setting;
        const char* host; // empty: not taken
    } cases[] = {
        {"www.nfe.fazenda.gov.br", "www.nfe.fazenda.gov.br"},
        {"WWW.NFE.Fazenda.GOV.BR", "www.nfe.fazenda.gov.br"},
        {"127.0.0.1:8443", "127.0.0.1:8443"},
        {"portal.example:443", "portal.example"},
        {"[::1]:8443", "[::1]:8443"},
        {"portal.example/outro", ""},
        {"portal.example?x=1", ""},
        {"portal.example#x", ""},
        {"user@portal.example", ""},
        {"https://portal.example", ""},
        {"portal.example:0", ""},
        {"portal.example:70000", ""},
        {"portal example", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizedPortalHost(QString::fromUtf8(c.setting)), QString::fromUtf8(c.host)) << c.setting;

    ProgramEnv env;
    EXPECT_EQ(PortalHost(), kDefaultPortalHost);
    env.SetPortalHost(QStringLiteral("127.0.0.1:9443"));
    EXPECT_EQ(PortalHost(), QStringLiteral("127.0.0.1:9443"));
    env.SetPortalHost(QStringLiteral("evil.example/x?"));
    EXPECT_EQ(PortalHost(), kDefaultPortalHost);
    EXPECT_TRUE(env.LogHas(QStringLiteral("Portal host setting ignored")));
}

TEST(PortalErrorTextTest, IsOneTrimmedLine)
{
    const struct {
        const char* shown;
        const char* text;
    } cases[] = {
        {"", ""},
        {"  \r\n \r\n\t ", ""},
        {"\n  \n", ""},
        {"Rejeição 217:\r\nNF-e não consta", "Rejeição 217:NF-e não consta"},
        {"  Rejeição 217:\nNF-e não consta  \n", "Rejeição 217:NF-e não consta"},
        {"<b>x</b> &amp;", "<b>x</b> &amp;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPortalNFe::ErrorText(QString::fromUtf8(c.shown)), QString::fromUtf8(c.text)) << c.shown;
}

// Only an address on the portal is one of its pages: https, the portal's
// host and port, the page's exact path and query.
TEST_F(WindowTest, PagesAreKnownByTheirAddresses)
{
    auto* portal = qobject_cast<TPortalNFe*>(fWindow->SiteNFe());
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->Host(), fPortal.Host());
    const QString host = fPortal.Host();
    const QString otherPort = QStringLiteral("127.0.0.1:%1").arg(fPortal.Port() == 65535 ? 65534 : fPortal.Port() + 1);
    const struct {
        const char* what;
        QString url;
        TPortalNFe::TPortalPage page;
    } cases[] = {
        {"captcha page", fPortal.URL(TPortalNFe::kCaptchaPage), TPortalNFe::ppCaptcha},
        {"captcha page with a fragment", fPortal.URL(TPortalNFe::kCaptchaPage) + QStringLiteral("#topo"),
         TPortalNFe::ppCaptcha},
        {"captcha page over http", QStringLiteral("http://") + host + TPortalNFe::kCaptchaPage, TPortalNFe::ppOther},
        {"captcha page with more query", fPortal.URL(TPortalNFe::kCaptchaPage) + QStringLiteral("&x=1"),
         TPortalNFe::ppOther},
        {"captcha path in another case",
         fPortal.URL(TPortalNFe::kCaptchaPage).replace(QStringLiteral("Recaptcha"), QStringLiteral("recaptcha")),
         TPortalNFe::ppOther},
        {"captcha page on another port", QStringLiteral("https://") + otherPort + TPortalNFe::kCaptchaPage,
         TPortalNFe::ppOther},
        {"captcha page on another host", QStringLiteral("https://outro.example") + TPortalNFe::kCaptchaPage,
         TPortalNFe::ppOther},
        {"captcha address inside another's query",
         QStringLiteral("https://outro.example/x?a=://") + host + TPortalNFe::kCaptchaPage, TPortalNFe::ppOther},
        {"summary page", fPortal.URL(TPortalNFe::kSummaryPage), TPortalNFe::ppSummary},
        {"summary page over http", QStringLiteral("http://") + host + TPortalNFe::kSummaryPage, TPortalNFe::ppOther},
        {"summary page with more query", fPortal.URL(TPortalNFe::kSummaryPage) + QStringLiteral("&x=1"),
         TPortalNFe::ppOther},
        {"complete page", fPortal.URL(TPortalNFe::kCompletePage) + QStringLiteral("XbSeqaVXMo0="),
         TPortalNFe::ppComplete},
        {"complete page over http", QStringLiteral("http://") + host + TPortalNFe::kCompletePage, TPortalNFe::ppOther},
        {"complete address inside another's query",
         QStringLiteral("https://other.example/x?a=://") + host + TPortalNFe::kCompletePage, TPortalNFe::ppOther},
        {"complete page on another port", QStringLiteral("https://") + otherPort + TPortalNFe::kCompletePage,
         TPortalNFe::ppOther},
        {"complete page under another path", fPortal.URL(QStringLiteral("/portal/x/consultaCompleta.aspx?tipoConteudo=")),
         TPortalNFe::ppOther},
        {"complete page with a user", QStringLiteral("https://u@") + host + TPortalNFe::kCompletePage,
         TPortalNFe::ppOther},
        {"empty page", QStringLiteral("about:blank"), TPortalNFe::ppOther},
    };
    for (const auto& c : cases)
        EXPECT_EQ(portal->PageOf(c.url), c.page) << c.what << ": " << c.url.toStdString();
}

// Whatever the cause, the panel gives the advice to check the connection
// once, after the cause.
TEST_F(WindowTest, TheFailurePanelGivesItsAdviceOnce)
{
    const QString advice = QStringLiteral("Verifique a conexão com a internet");
    QStringList causes;
    for (int code = -1000; code <= 600; ++code) {
        const QString cause = DescribeNavigationError(code, QString()).Text;
        if (code != 0 && !causes.contains(cause))
            causes << cause;
    }
    ASSERT_GT(causes.size(), 10);
    for (const QString& cause : causes) {
        fWindow->ShowFailure(cause, QStringLiteral("erro de rede"));
        const QString shown = fWindow->lbFailureText->text();
        EXPECT_TRUE(shown.startsWith(cause)) << shown.toStdString();
        EXPECT_EQ(shown.count(advice), 1) << shown.toStdString();
    }
}

TEST(NavigationErrorTextTest, SaysTheCauseInWordsAndKeepsTheCodeForTheDetails)
{
    const struct {
        int code;
        const char* error;
        const char* text; // a part of the text
        const char* details;
    } cases[] = {
        {-102, "net::ERR_CONNECTION_REFUSED", "recusou a conexão", "erro de rede -102: net::ERR_CONNECTION_REFUSED"},
        {-105, "", "não foi encontrado", "erro de rede -105"},
        {-106, "", "sem conexão com a internet", "erro de rede -106"},
        {-118, "", "demorou demais", "erro de rede -118"},
        {-7, "", "demorou demais", "erro de rede -7"},
        {-101, "", "foi interrompida", "erro de rede -101"},
        {-202, "", "certificado de segurança", "erro de rede -202"},
        {-107, "", "conexão segura", "erro de rede -107"},
        {-999, "", "erro de rede ao acessar", "erro de rede -999"},
        {500, "HTTP 500", "está com problemas", "HTTP 500"},
        {404, "HTTP 404", "recusou o pedido", "HTTP 404"},
    };
    for (const auto& c : cases) {
        const TNavigationFailure failure = DescribeNavigationError(c.code, QString::fromUtf8(c.error));
        EXPECT_TRUE(failure.Text.contains(QString::fromUtf8(c.text))) << c.code << ": " << failure.Text.toStdString();
        EXPECT_EQ(failure.Details, QString::fromUtf8(c.details)) << c.code;
    }
}
