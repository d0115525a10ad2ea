#include "app/src/main_window.h"

#include "app/src/download_fetcher.h"
#include "app/src/portal_nfe.h"
#include "app/src/ux_web_browser.h"
#include "core/util/app_exec.h"
#include "core/util/logger.h"
#include "core/util/messages.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QUrl>

#include <algorithm>

namespace lorvane::app {

namespace {

constexpr int kClientWidth = 644;
constexpr int kClientHeight = 541;
constexpr int kStatusHeight = 26;
constexpr int kProgressHeight = 17;
constexpr int kPanelMargin = 6;

QFont verdana(int APixels, bool ABold = false)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(APixels);
    font.setBold(ABold);
    return font;
}

} // namespace

TfmSiteNFe::TfmSiteNFe(QWidget* AOwner)
    : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("fmSiteNFe"));
    SetCaption(QStringLiteral("Consultar Arquivo XML da NF-e"));
    // A dialog's border with the system menu only: no resizing, no
    // minimising or maximising.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(verdana(11));
    SetPosition(ui::poScreenCenter);
    setFixedSize(kClientWidth, kClientHeight);

    pnForm = new QFrame(this);
    pnForm->setObjectName(QStringLiteral("pnForm"));
    pnForm->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnForm->setLineWidth(1);
    fPanelCaption = new QLabel(QStringLiteral("Carregando..."), pnForm);
    fPanelCaption->setObjectName(QStringLiteral("pnFormCaption"));
    fPanelCaption->setAlignment(Qt::AlignCenter);
    fPanelCaption->setFont(verdana(16, true));
    pnForm->installEventFilter(this);

    lbStatus = new QLabel(QStringLiteral("Conectando ao site da SEFAZ. Aguarde...."), this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setAlignment(Qt::AlignCenter);
    lbStatus->setAutoFillBackground(true);
    lbStatus->hide();
    pbLoading = new QProgressBar(this);
    pbLoading->setObjectName(QStringLiteral("pbLoading"));
    pbLoading->setTextVisible(false);
    pbLoading->hide();
    lbStatus->setBuddy(pbLoading);

    alignControls();

    // The browser resets itself to the empty page as it is made.
    WB = new TUxWebBrowser(pnForm);
    WB->setObjectName(QStringLiteral("WB"));
    WB->SetHideScrollAndBorder(false);
    SetBrowserBounds(QRect(-2, -2, 625, 478));

    fFetcher = new TDownloadFetcher(this);

    ui::SetMainForm(this);

    fSiteNFe = new TPortalNFe(this);
    fSiteNFe->SetPath(core::TAppExec::ParamCount() >= 1 ? core::TAppExec::ParamStr(1)
                                                        : core::TAppExec::GetRootDir());
    fSiteNFe->ShowBrowser(false);
    fSiteNFe->Navigate();
    WB->SetOnBeforeFileDownload([this](QObject* ASender, const QString& AFileSource, bool& AAllowed) {
        BrowserBeforeFileDownload(ASender, AFileSource, AAllowed);
    });
}

TfmSiteNFe::~TfmSiteNFe()
{
    if (ui::MainForm() == this)
        ui::SetMainForm(nullptr);
    // The driver and the browser's handlers go before the browser does.
    if (WB) {
        WB->SetOnBeforeFileDownload({});
        WB->SetOnDocumentComplete({});
        WB->SetOnProgressChange({});
        WB->SetOnNavigateError({});
    }
    delete fSiteNFe;
    fSiteNFe = nullptr;
}

void TfmSiteNFe::SetSize(int W, int H)
{
    // The frame is known only once the window shows; until then the whole
    // size goes to the client area.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int frameW = isVisible() ? std::max(0, frame.width() - client.width()) : 0;
    const int frameH = isVisible() ? std::max(0, frame.height() - client.height()) : 0;
    setFixedSize(std::max(1, W - frameW), std::max(1, H - frameH));
    alignControls();
    ResetPosition();
}

void TfmSiteNFe::Success(const QString& AUnfilled)
{
    core::ShowInfo(AUnfilled.isEmpty() ? QStringLiteral("Arquivo da NF-e baixado com sucesso!") : AUnfilled);
    Close();
}

void TfmSiteNFe::SetBrowserBounds(const QRect& ABounds)
{
    WB->setGeometry(ABounds);
    fBrowserRight = pnForm->width() - ABounds.right() - 1;
    fBrowserBottom = pnForm->height() - ABounds.bottom() - 1;
}

void TfmSiteNFe::SetLoadingVisible(bool AVisible)
{
    if (lbStatus->isHidden() != AVisible && pbLoading->isHidden() != AVisible)
        return;
    lbStatus->setVisible(AVisible);
    pbLoading->setVisible(AVisible);
    alignControls();
}

void TfmSiteNFe::alignControls()
{
    int bottom = height();
    if (!pbLoading->isHidden()) {
        bottom -= kProgressHeight;
        pbLoading->setGeometry(0, bottom, width(), kProgressHeight);
    }
    if (!lbStatus->isHidden()) {
        bottom -= kStatusHeight;
        lbStatus->setGeometry(0, bottom, width(), kStatusHeight);
    }
    pnForm->setGeometry(kPanelMargin, kPanelMargin, std::max(0, width() - 2 * kPanelMargin),
                        std::max(0, bottom - 2 * kPanelMargin));
    // A window not shown yet gets its resize events only when it shows; the
    // browser follows the panel at once all the same.
    anchorBrowser();
}

void TfmSiteNFe::anchorBrowser()
{
    fPanelCaption->setGeometry(pnForm->rect());
    if (!WB)
        return;
    const QRect bounds = WB->geometry();
    WB->setGeometry(bounds.left(), bounds.top(), std::max(0, pnForm->width() - fBrowserRight - bounds.left()),
                    std::max(0, pnForm->height() - fBrowserBottom - bounds.top()));
}

void TfmSiteNFe::resizeEvent(QResizeEvent* AEvent)
{
    TBaseForm::resizeEvent(AEvent);
    alignControls();
}

bool TfmSiteNFe::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == pnForm && AEvent->type() == QEvent::Resize)
        anchorBrowser();
    return TBaseForm::eventFilter(AWatched, AEvent);
}

void TfmSiteNFe::BrowserBeforeFileDownload(QObject* ASender, const QString& AFileSource, bool& AAllowed)
{
    AAllowed = false;
    const QString target = core::TAppExec::RelativeDir(DownloadFileName(AFileSource));
    if (IsProgramOwnFile(target)) {
        core::StringList params;
        params.Add(QStringLiteral("Source=") + AFileSource);
        params.Add(QStringLiteral("Target=") + target);
        core::TLogger::GetInstance()->Log(QStringLiteral("Download refused: it would replace a file of the program"),
                                          &params);
        return;
    }
    fFetcher->Fetch(QUrl(AFileSource), target);
}

} // namespace lorvane::app
