#include "app/src/main_window.h"

#include "app/src/download_fetcher.h"
#include "app/src/portal_nfe.h"
#include "app/src/ux_web_browser.h"
#include "core/util/app_exec.h"
#include "core/util/logger.h"
#include "core/util/exception_hook.h"
#include "core/util/messages.h"
#include "ui/controls/drawers.h"

#include <QAction>
#include <QEvent>
#include <QFocusFrame>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>
#include <QVBoxLayout>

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
    buildFailurePanel();

    lbStatus = new QLabel(QStringLiteral("Conectando ao site da SEFAZ. Aguarde..."), this);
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

void TfmSiteNFe::buildFailurePanel()
{
    pnFailure = new QWidget(pnForm);
    pnFailure->setObjectName(QStringLiteral("pnFailure"));
    pnFailure->hide();
    auto* layout = new QVBoxLayout(pnFailure);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->setSpacing(14);
    layout->addStretch(2);

    auto* title = new QLabel(QStringLiteral("Não foi possível acessar o site da SEFAZ."), pnFailure);
    title->setObjectName(QStringLiteral("lbFailureTitle"));
    title->setFont(verdana(16, true));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    layout->addWidget(title);

    lbFailureText = new QLabel(pnFailure);
    lbFailureText->setObjectName(QStringLiteral("lbFailureText"));
    lbFailureText->setFont(verdana(13));
    lbFailureText->setAlignment(Qt::AlignCenter);
    lbFailureText->setWordWrap(true);
    lbFailureText->setTextFormat(Qt::PlainText);
    layout->addWidget(lbFailureText);

    lbFailureDetails = new QLabel(pnFailure);
    lbFailureDetails->setObjectName(QStringLiteral("lbFailureDetails"));
    lbFailureDetails->setFont(verdana(11));
    lbFailureDetails->setAlignment(Qt::AlignCenter);
    lbFailureDetails->setWordWrap(true);
    lbFailureDetails->setTextFormat(Qt::PlainText);
    lbFailureDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbFailureDetails->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(lbFailureDetails);

    btRetry = new QPushButton(QStringLiteral("Tentar novamente (F5)"), pnFailure);
    btRetry->setObjectName(QStringLiteral("btRetry"));
    btRetry->setIcon(ui::CreatePngIcon(QStringLiteral("REFRESH"), 16));
    btRetry->setMinimumSize(200, 32);
    layout->addWidget(btRetry, 0, Qt::AlignHCenter);
    layout->addStretch(3);
    // The style draws a focused button as it draws the default one; a frame
    // around it shows where the keyboard is, so the user sees at once that
    // Return or Space tries again.
    fRetryFocus = new QFocusFrame(pnFailure);
    fRetryFocus->setObjectName(QStringLiteral("frRetryFocus"));
    btRetry->installEventFilter(this);

    acRetry = new QAction(QStringLiteral("Tentar novamente"), this);
    acRetry->setObjectName(QStringLiteral("acRetry"));
    acRetry->setShortcut(QKeySequence(Qt::Key_F5));
    acRetry->setShortcutContext(Qt::WindowShortcut);
    addAction(acRetry);
    connect(acRetry, &QAction::triggered, this, [this] {
        core::CallGuarded([this] {
            if (fSiteNFe)
                fSiteNFe->Retry();
        });
    });
    connect(btRetry, &QPushButton::clicked, acRetry, &QAction::trigger);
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
        WB->SetOnBeforeNavigate({});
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
    // Values saved otherwise than the page shows them call for a look: a
    // warning, not the box of a plain success the user learns to dismiss.
    if (AUnfilled.isEmpty())
        core::ShowInfo(QStringLiteral("Arquivo da NF-e baixado com sucesso!"));
    else
        core::ShowMessageBox(AUnfilled, core::mkWarning, core::MB_OK);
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

void TfmSiteNFe::ShowFailure(const QString& ACause, const QString& ADetails)
{
    lbFailureText->setText(ACause + QStringLiteral("\nVerifique a conexão com a internet e tente novamente."));
    lbFailureDetails->setText(ADetails.isEmpty() ? QString() : QStringLiteral("Detalhes: ") + ADetails);
    fSiteNFe->ShowBrowser(false);
    // The parked browser can neither keep the keyboard nor take it back
    // while the failure shows: keys meant for the button would vanish in a
    // page no one sees.
    WB->setEnabled(false);
    fPanelCaption->hide();
    pnFailure->show();
    btRetry->setFocus(Qt::OtherFocusReason);
}

void TfmSiteNFe::HideFailure()
{
    if (!pnFailure || pnFailure->isHidden())
        return;
    WB->setEnabled(true);
    pnFailure->hide();
    fPanelCaption->show();
}

bool TfmSiteNFe::FailureShown() const
{
    return pnFailure && !pnFailure->isHidden();
}

bool TfmSiteNFe::CanEnterAsTab()
{
    const QWidget* focus = focusWidget();
    if (focus && WB && (focus == WB || WB->isAncestorOf(focus) || WB->focusProxy() == focus))
        return false;
    return TBaseForm::CanEnterAsTab();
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
    if (pnFailure)
        pnFailure->setGeometry(pnForm->rect());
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
    if (AWatched == btRetry && AEvent->type() == QEvent::FocusIn)
        fRetryFocus->setWidget(btRetry);
    if (AWatched == btRetry && AEvent->type() == QEvent::FocusOut)
        fRetryFocus->setWidget(nullptr);
    return TBaseForm::eventFilter(AWatched, AEvent);
}

QString TfmSiteNFe::DownloadFolder()
{
    return core::TAppExec::RelativeDir(QStringLiteral("downloads"));
}

void TfmSiteNFe::BrowserBeforeFileDownload(QObject* ASender, const QString& AFileSource, bool& AAllowed)
{
    Q_UNUSED(ASender);
    AAllowed = false;
    const QUrl source(AFileSource);
    if (!fSiteNFe || !fSiteNFe->IsSiteAddress(source)) {
        core::StringList params;
        params.Add(QStringLiteral("Source=") + AFileSource);
        core::TLogger::GetInstance()->Log(QStringLiteral("Download refused: not offered by the portal"), &params);
        return;
    }
    fFetcher->Fetch(source, DownloadFolder(), DownloadFileName(AFileSource));
}

} // namespace lorvane::app
