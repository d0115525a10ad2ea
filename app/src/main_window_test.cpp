#include "app/src/main_window.h"

#include "app/src/download_fetcher.h"
#include "app/src/portal_nfe.h"
#include "app/src/portal_server_test.h"
#include "app/src/startup.h"
#include "app/src/ux_web_browser.h"
#include "core/util/app_exec.h"
#include "testsupport/xml_schema_validator.h"
#include "ui/forms/exception_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QSslConfiguration>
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
// The portal's test page shows an ICMS 20 exemption the 2.00 file has no
// place for: the file is saved and the user is told which field was left out.
const QStringList kSavedWithoutExemption = {
    QStringLiteral("Arquivo da NF-e baixado, mas estes campos não puderam ser preenchidos:\n\n"
                   "TAG:<det nItem=\"3\"><imposto><ICMS><ICMS20> ID:N27a/vICMSDeson(Valor do ICMS Desoneração) - "
                   "Não existe na versão 2.00 do leiaute; valor não gerado.")};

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
    EXPECT_EQ(env.MessageTexts(), kSavedWithoutExemption);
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
    // The program's dialog shows it as plain text.
    lorvane::ui::TExceptionDialog dialog(request);
    EXPECT_EQ(dialog.TextLabel()->text(), expected);
    EXPECT_EQ(dialog.TextLabel()->textFormat(), Qt::PlainText);

    EXPECT_EQ(env.MessageTexts(), kSavedWithoutExemption);
    EXPECT_TRUE(QFileInfo::exists(env.OutputDir() + QLatin1Char('/') + kPageKey + QStringLiteral("-rec.xml")));
    EXPECT_EQ(portal.Count(QStringLiteral("GET"), TPortalNFe::kSummaryPage), 2);
}

// A page the converter cannot save, or a folder it cannot write to: the
// error reaches the exception dialog, no success is claimed, no file is
// left, and the window stays until the user closes it.
TEST(PortalWindowTest, ConverterErrorsReachTheExceptionDialogAndClaimNoSuccess)
{
    ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
    struct Case {
        const char* what;
        FakePortal::Mode mode;
        bool missingFolder;
        const char* error; // the start of the error text
    };
    const Case cases[] = {
        {"page without the invoice", FakePortal::Mode::NoKey, false, "A página da NF-e está incompleta"},
        {"output folder missing", FakePortal::Mode::Content, true, "Cannot create file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv env;
        FakePortal portal;
        ASSERT_TRUE(portal.Listening());
        env.SetPortalHost(portal.Host());
        portal.CompleteMode = c.mode;
        const QString output = c.missingFolder ? env.OutputDir() + QStringLiteral("/não existe") : env.OutputDir();
        TAppExec::SetCommandLine({output});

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
        EXPECT_EQ(QDir(env.OutputDir()).entryList(QDir::Files), QStringList());
    }
}

// Navigation errors reload the page after a pause, a bounded number of
// times; then the error is shown once and the portal is left alone.
TEST(PortalWindowTest, NavigationErrorsReloadABoundedNumberOfTimes)
{
    ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
    struct Case {
        const char* what;
        int failures;
        int requests; // of the captcha page
        bool shown;
        int errorBoxes;
    };
    const Case cases[] = {
        {"recovers on the second reload", 2, 3, true, 0},
        {"gives up after three reloads", 100, 4, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramEnv env;
        FakePortal portal;
        ASSERT_TRUE(portal.Listening());
        env.SetPortalHost(portal.Host());
        portal.CaptchaFailures = c.failures;
        bool shown = false;
        int requestsAtEnd = 0;
        const int code = runProgram(
            [&](QPointer<TfmSiteNFe> w) {
                WaitFor([&] {
                    return browserShown(w) || !env.MessageTexts().isEmpty();
                });
                // Long enough for several more reloads, were there any.
                Wait(700);
                shown = browserShown(w);
                requestsAtEnd = portal.Count(QStringLiteral("GET"), TPortalNFe::kCaptchaPage);
                w->Close();
            },
            [](TfmSiteNFe* w) { w->SiteNFe()->SetReloadPauseMs(100); });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(requestsAtEnd, c.requests);
        EXPECT_EQ(env.MessageTexts().size(), c.errorBoxes);
        if (c.errorBoxes > 0) {
            EXPECT_TRUE(env.MessageTexts().at(0).contains(QStringLiteral("HTTP 500")))
                << env.MessageTexts().at(0).toStdString();
        }
        EXPECT_TRUE(env.LogHas(QStringLiteral("Navigation error; reloading (1 of 3)")));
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

TEST_F(WindowTest, DownloadsAreFetchedIntoTheProgramFolderUnderAPlainName)
{
    TfmSiteNFe* w = fWindow.get();
    const QString dir = fEnv.ProgramDir() + QLatin1Char('/');
    QTemporaryDir engineFolder;
    w->WB->Profile()->setDownloadPath(engineFolder.path());
    // The program's own files, which no download may replace.
    ASSERT_TRUE(WriteFile(dir + QStringLiteral("lorvane"), "program"));
    ASSERT_TRUE(WriteFile(dir + QStringLiteral("forms.ini"), "[default]\r\n"));
    const QByteArray logBefore = ReadFile(dir + QStringLiteral("lorvane.log"));

    // Started by the page, as the portal would start one.
    w->WB->Navigate(fPortal.URL(QStringLiteral("/download/nota%20fiscal.pdf")));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(dir + QStringLiteral("nota fiscal.pdf")); }));
    ASSERT_TRUE(WaitFor([&] { return w->Fetcher()->Pending() == 0; }));
    EXPECT_EQ(ReadFile(dir + QStringLiteral("nota fiscal.pdf")),
              QStringLiteral("conteúdo de /download/nota%20fiscal.pdf").toUtf8());
    EXPECT_EQ(QDir(engineFolder.path()).entryList(QDir::Files), QStringList()) << "the engine saved nothing";

    struct Case {
        const char* what;
        QString address;
        QString saved; // empty: nothing may be written
    };
    const Case cases[] = {
        {"plain name", QStringLiteral("/files/a.txt?x=/etc/passwd#f"), QStringLiteral("a.txt")},
        {"same name again overwrites", QStringLiteral("/download/a.txt"), QStringLiteral("a.txt")},
        {"no name", QStringLiteral("/files/"), QStringLiteral("File")},
        {"escaped folders", QStringLiteral("/files/..%2F..%2Fescape.txt"), QStringLiteral("escape.txt")},
        {"escaped backslashes", QStringLiteral("/files/..%5C..%5Cback.txt"), QStringLiteral("back.txt")},
        {"hidden name", QStringLiteral("/files/.profile"), QStringLiteral("profile")},
        {"the executable", QStringLiteral("/files/lorvane"), QString()},
        {"forms.ini", QStringLiteral("/files/forms.ini"), QString()},
        {"the log", QStringLiteral("/files/lorvane.log"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool allowed = true;
        w->BrowserBeforeFileDownload(w->WB, fPortal.URL(c.address), allowed);
        EXPECT_FALSE(allowed);
        ASSERT_TRUE(WaitFor([&] { return w->Fetcher()->Pending() == 0; }));
        if (!c.saved.isEmpty()) {
            EXPECT_EQ(ReadFile(dir + c.saved),
                      "conteúdo de " + QUrl(fPortal.URL(c.address)).path(QUrl::FullyEncoded).toUtf8());
        }
    }
    EXPECT_EQ(ReadFile(dir + QStringLiteral("lorvane")), "program");
    EXPECT_EQ(ReadFile(dir + QStringLiteral("forms.ini")), "[default]\r\n");
    EXPECT_TRUE(ReadFile(dir + QStringLiteral("lorvane.log")).startsWith(logBefore));
    EXPECT_TRUE(fEnv.LogHas(QStringLiteral("Download refused: it would replace a file of the program")));
    // Nothing landed outside the program folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(fEnv.ProgramDir()).absolutePath() + QStringLiteral("/escape.txt")));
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

TEST(DownloadFetcherTest, WritesTheWholeFileOrLeavesItAlone)
{
    ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
    ProgramEnv env;
    FakePortal portal;
    ASSERT_TRUE(portal.Listening());
    const QString target = env.OutputDir() + QStringLiteral("/x.bin");

    struct Case {
        const char* what;
        QString address;
        bool trusted;
        bool started;
        bool ok;
        QByteArray content; // of the target afterwards
    };
    const Case cases[] = {
        {"complete", portal.URL(QStringLiteral("/files/x.bin")), true, true, true, "conteúdo de /files/x.bin"},
        {"cut short", portal.URL(QStringLiteral("/truncated/x.bin")), true, true, false, "old"},
        {"endless redirects", portal.URL(QStringLiteral("/loop")), true, true, false, "old"},
        {"not found", portal.URL(QStringLiteral("/nothing")), true, true, false, "old"},
        {"certificate not trusted", portal.URL(QStringLiteral("/files/x.bin")), false, true, false, "old"},
        {"no web address", QStringLiteral("file:///etc/hostname"), true, false, false, "old"},
    };
    const QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFile(target, "old"));
        if (!c.trusted) {
            QSslConfiguration plain = trusted;
            plain.setCaCertificates(QSslConfiguration::systemCaCertificates());
            QSslConfiguration::setDefaultConfiguration(plain);
        }
        TDownloadFetcher fetcher;
        std::optional<bool> ok;
        QObject::connect(&fetcher, &TDownloadFetcher::Finished, [&](const QString& file, bool result) {
            EXPECT_EQ(file, target);
            ok = result;
        });
        EXPECT_EQ(fetcher.Fetch(QUrl(c.address), target), c.started);
        if (c.started) {
            EXPECT_TRUE(WaitFor([&] { return ok.has_value(); }));
            EXPECT_EQ(ok.value_or(!c.ok), c.ok);
        }
        QSslConfiguration::setDefaultConfiguration(trusted);
        EXPECT_EQ(ReadFile(target), c.content);
        // Nothing half-written is left beside it.
        EXPECT_EQ(QDir(env.OutputDir()).entryList(QDir::Files), QStringList({QStringLiteral("x.bin")}));
        if (!c.ok) {
            EXPECT_TRUE(env.LogHas(QStringLiteral("Download failed: "))) << env.LogText().toStdString();
        }
    }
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

TEST_F(WindowTest, PagesAreKnownByTheirAddresses)
{
    auto* portal = qobject_cast<TPortalNFe*>(fWindow->SiteNFe());
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->Host(), fPortal.Host());
    const QString host = fPortal.Host();
    const struct {
        QString url;
        TPortalNFe::TPortalPage page;
    } cases[] = {
        {fPortal.URL(TPortalNFe::kCaptchaPage), TPortalNFe::ppCaptcha},
        {QStringLiteral("http://") + host + TPortalNFe::kCaptchaPage, TPortalNFe::ppCaptcha},
        {fPortal.URL(TPortalNFe::kCaptchaPage) + QStringLiteral("&x=1"), TPortalNFe::ppCaptcha},
        {fPortal.URL(TPortalNFe::kCaptchaPage).replace(QStringLiteral("Recaptcha"), QStringLiteral("recaptcha")),
         TPortalNFe::ppOther},
        {fPortal.URL(TPortalNFe::kSummaryPage), TPortalNFe::ppSummary},
        {QStringLiteral("http://") + host + TPortalNFe::kSummaryPage, TPortalNFe::ppOther},
        {fPortal.URL(TPortalNFe::kSummaryPage) + QStringLiteral("&x=1"), TPortalNFe::ppOther},
        {fPortal.URL(TPortalNFe::kCompletePage) + QStringLiteral("XbSeqaVXMo0="), TPortalNFe::ppComplete},
        {QStringLiteral("http://") + host + TPortalNFe::kCompletePage, TPortalNFe::ppComplete},
        {QStringLiteral("https://outro.example") + TPortalNFe::kCaptchaPage, TPortalNFe::ppOther},
        {QStringLiteral("about:blank"), TPortalNFe::ppOther},
    };
    for (const auto& c : cases)
        EXPECT_EQ(portal->PageOf(c.url), c.page) << c.url.toStdString();
}
