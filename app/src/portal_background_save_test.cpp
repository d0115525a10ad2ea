#include "app/src/main_window.h"
#include "app/src/portal_nfe.h"
#include "app/src/portal_server_test.h"
#include "core/util/exception_hook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <memory>

#include "testsupport/product_pages.h"
#include "testsupport/qt_printers.h"

#include <gtest/gtest.h>

using namespace lorvane::app;
using namespace lorvane::app::testsupport;

namespace {

// A real consultation page of layout 4.00 with 21 products.
const QString kSamplePage = QStringLiteral(
    LORVANE_SOURCE_DIR "/testsupport/testdata/pages/consulta-4.00-35180834128745000152550010000474491454651420.html");
const QString kSampleKey = QStringLiteral("35180834128745000152550010000474491454651420");
const QString kProductStart = QStringLiteral("<table class=\"toggle box");
// Where the products' tab ends: the totals' tab follows.
const QString kProductsEnd = QStringLiteral("</div></fieldset></div></div><div id=\"aba_nft_4\"");

// The sample page's products repeated until there are ACount: a page as
// large as a big invoice makes it (the layout holds at most 990 items).
QString largePage(int ACount)
{
    return lorvane::testing::RepeatProducts(QString::fromUtf8(ReadFile(kSamplePage)), kProductStart, kProductsEnd,
                                            ACount);
}

const QString& bigPage()
{
    static const QString page = largePage(990);
    return page;
}

QString screenshotPath(const QString& AName)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../test-output/") + AName;
}

// The window as the program makes it, its browser parked as on the complete
// page, saving into the output folder.
class BackgroundSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Certificate().Error.isEmpty()) << Certificate().Error.toStdString();
        ASSERT_TRUE(fPortal.Listening());
        ASSERT_GT(bigPage().size(), TPortalNFe::kBackgroundPageSize) << "the sample page has no products to repeat";
        fEnv.SetPortalHost(fPortal.Host());
        fWindow.reset(lorvane::ui::TBaseForm::Create<TfmSiteNFe>());
        fWindow->show();
        // The captcha page has loaded: the browser's progress is over.
        ASSERT_TRUE(WaitFor([&] { return fWindow->WB->width() > 2 && fWindow->lbStatus->isHidden(); }));
        portal()->SetPath(fEnv.OutputDir());
        portal()->ShowBrowser(false);
        if (!fHookSet) {
            // Where the program's exception dialog would show them.
            fPreviousHook = lorvane::core::SetExceptionHook(
                [this](const std::exception& e) { fErrors << QString::fromUtf8(e.what()); });
            fHookSet = true;
        }
    }
    void TearDown() override
    {
        fWindow.reset();
        if (fHookSet)
            lorvane::core::SetExceptionHook(fPreviousHook);
        fHookSet = false;
    }

    TPortalNFe* portal() const { return static_cast<TPortalNFe*>(fWindow->SiteNFe()); }
    QString savedFile() const { return fEnv.OutputDir() + QLatin1Char('/') + kSampleKey + QStringLiteral("-rec.xml"); }

    ProgramEnv fEnv;
    FakePortal fPortal;
    std::unique_ptr<TfmSiteNFe> fWindow;
    QStringList fErrors;
    lorvane::core::ExceptionHook fPreviousHook;
    bool fHookSet = false;
};

} // namespace

// While a large page is converted and saved the window's thread keeps
// running its events and the status line says what is going on; then the
// file is there, the user is told, and the window closes.
TEST_F(BackgroundSaveTest, ALargePageIsSavedWhileTheWindowKeepsAnswering)
{
    TfmSiteNFe* w = fWindow.get();
    int ticks = 0;
    int ticksWhileSaving = 0;
    QTimer clock;
    clock.setInterval(1);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        ++ticks;
        if (portal()->Saving())
            ++ticksWhileSaving;
    });
    clock.start();

    portal()->SaveContent(bigPage());
    ASSERT_TRUE(portal()->Saving());
    EXPECT_FALSE(w->lbStatus->isHidden());
    EXPECT_EQ(w->lbStatus->text(), QStringLiteral("Convertendo a página da NF-e..."));
    EXPECT_FALSE(w->pbLoading->isHidden());
    EXPECT_EQ(w->pbLoading->maximum(), 0) << "a busy bar, not a measure";
    // The browser's progress of a late page does not hide the indication.
    portal()->ProgressChange(-1, 100);
    EXPECT_FALSE(w->lbStatus->isHidden());
    // A page arriving meanwhile starts nothing.
    portal()->SaveContent(bigPage());

    Wait(30);
    QDir().mkpath(QFileInfo(screenshotPath(QStringLiteral("x"))).absolutePath());
    EXPECT_TRUE(w->grab().save(screenshotPath(QStringLiteral("main_window_converting.png"))));

    ASSERT_TRUE(WaitFor([&] { return !portal()->Saving(); }, 20000));
    clock.stop();
    EXPECT_GE(ticksWhileSaving, 3) << "of " << ticks << " ticks";

    ASSERT_TRUE(QFileInfo(savedFile()).isFile()) << QDir(fEnv.OutputDir()).entryList().join(QLatin1Char(' ')).toStdString();
    const QByteArray xml = ReadFile(savedFile());
    EXPECT_TRUE(xml.contains("Id=\"NFe" + kSampleKey.toUtf8() + "\""));
    EXPECT_EQ(xml.count("<det nItem="), 990);
    EXPECT_TRUE(xml.contains("<det nItem=\"990\">"));
    ASSERT_EQ(fEnv.MessageTexts().size(), 1);
    EXPECT_TRUE(fEnv.MessageTexts().at(0).startsWith(QStringLiteral("Arquivo da NF-e baixado")))
        << fEnv.MessageTexts().at(0).toStdString();
    EXPECT_EQ(fErrors, QStringList());
    EXPECT_FALSE(w->isVisible()) << "the window closes after the success";
    EXPECT_TRUE(w->lbStatus->isHidden());
    EXPECT_EQ(QDir(fEnv.OutputDir()).entryList(QDir::Files).size(), 1);
}

// The same errors as on a small page reach the exception dialog; no success
// is claimed, the indication goes and the window stays.
TEST_F(BackgroundSaveTest, ErrorsOfALargePageReachTheExceptionDialog)
{
    TfmSiteNFe* w = fWindow.get();
    portal()->SetPath(fEnv.OutputDir() + QStringLiteral("/não existe"));
    portal()->SaveContent(bigPage());
    ASSERT_TRUE(portal()->Saving());
    ASSERT_TRUE(WaitFor([&] { return !portal()->Saving(); }, 20000));

    ASSERT_EQ(fErrors.size(), 1);
    EXPECT_TRUE(fErrors.at(0).startsWith(QStringLiteral("Não foi possível gravar o arquivo da NF-e na pasta")))
        << fErrors.at(0).toStdString();
    EXPECT_EQ(fEnv.MessageTexts(), QStringList());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->lbStatus->isHidden());
    EXPECT_TRUE(w->pbLoading->isHidden());
    EXPECT_NE(w->lbStatus->text(), QStringLiteral("Convertendo a página da NF-e..."));
    EXPECT_EQ(QDir(fEnv.OutputDir()).entryList(QDir::Files), QStringList());

    // A page that does not show its access key, large as well.
    portal()->SetPath(fEnv.OutputDir());
    QString noKey = bigPage();
    noKey.replace(QStringLiteral("<label>Chave de Acesso</label><span>3518 0834 1287 4500 0152 5500 1000 0474 4914 5465 "
                                 "1420</span>"),
                  QStringLiteral("<label>Chave de Acesso</label><span></span>"));
    ASSERT_NE(noKey.size(), bigPage().size());
    portal()->SaveContent(noKey);
    ASSERT_TRUE(WaitFor([&] { return !portal()->Saving(); }, 20000));
    ASSERT_EQ(fErrors.size(), 2);
    EXPECT_TRUE(fErrors.at(1).contains(QStringLiteral("chave de acesso"))) << fErrors.at(1).toStdString();
    EXPECT_EQ(fEnv.MessageTexts(), QStringList());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QDir(fEnv.OutputDir()).entryList(QDir::Files), QStringList());
}

// The user closes the window, or the window goes away, while the page is
// converted: nothing is claimed, no file appears, nothing breaks.
TEST_F(BackgroundSaveTest, ClosingTheWindowDuringTheWorkIsSafe)
{
    enum class How { Closed, Destroyed };
    for (const How how : {How::Closed, How::Destroyed}) {
        SCOPED_TRACE(how == How::Closed ? "closed" : "destroyed");
        if (!fWindow) {
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        QPointer<TfmSiteNFe> w(fWindow.get());
        portal()->SaveContent(bigPage());
        ASSERT_TRUE(portal()->Saving());
        if (how == How::Closed) {
            w->Close();
            EXPECT_FALSE(w->isVisible());
            ASSERT_TRUE(WaitFor([&] { return !portal()->Saving(); }, 20000));
        } else {
            fWindow.reset();
            EXPECT_TRUE(w.isNull());
        }
        // Whatever was still on its way to the window has arrived.
        Wait(50);
        EXPECT_EQ(fEnv.MessageTexts(), QStringList());
        EXPECT_EQ(fErrors, QStringList());
        EXPECT_EQ(QDir(fEnv.OutputDir()).entryList(QDir::Files), QStringList());
        fWindow.reset();
    }
}
