#include "app/src/portal_nfe.h"

#include "app/src/main_window.h"
#include "app/src/network_errors.h"
#include "core/util/exception.h"
#include "core/util/exception_hook.h"
#include "core/util/logger.h"
#include "core/util/messages.h"
#include "core/util/text.h"
#include "nfe/page/html_to_xml_converter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <exception>

namespace lorvane::app {

namespace {

void logLine(const QString& AMsg, const QStringList& AParams)
{
    core::StringList params;
    params.AddStrings(AParams);
    core::TLogger::GetInstance()->Log(AMsg, &params);
}

// The portal's pages name their panels with div elements; what the page
// reads from them is the text of a div.
void requireDiv(const THTMLElement& AElement)
{
    if (AElement.TagName.compare(QLatin1String("DIV"), Qt::CaseInsensitive) != 0)
        throw EIntfCastError(QStringLiteral("Interface not supported"));
}

} // namespace

// ---------------------------------------------------------------------------
// Portal host

QString NormalizedPortalHost(const QString& AHost)
{
    // A host name or address, with an optional port; nothing that could
    // bring a user, a path, a query or another scheme into the addresses.
    static const QRegularExpression plain(
        QStringLiteral(R"(^(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*)"
                       R"(|\[[0-9A-Fa-f:.]+\])(?::(\d{1,5}))?$)"));
    const QRegularExpressionMatch match = plain.match(AHost);
    if (!match.hasMatch())
        return {};
    const QUrl url(QStringLiteral("https://") + AHost, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || !url.path().isEmpty())
        return {};
    if (match.capturedLength(1) > 0) {
        const int port = match.captured(1).toInt();
        if (port < 1 || port > 65535)
            return {};
    }
    QUrl normal;
    normal.setScheme(QStringLiteral("https"));
    normal.setHost(url.host());
    if (url.port() != -1 && url.port() != 443)
        normal.setPort(url.port());
    return normal.authority(QUrl::FullyEncoded);
}

QString PortalHost()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Bravik"));
    const QString configured = settings.value(kPortalHostKey).toString().trimmed();
    if (configured.isEmpty())
        return kDefaultPortalHost;
    const QString host = NormalizedPortalHost(configured);
    if (host.isEmpty()) {
        logLine(QStringLiteral("Portal host setting ignored: not a plain host name"),
                {kPortalHostKey + QLatin1Char('=') + configured});
        return kDefaultPortalHost;
    }
    return host;
}

// ---------------------------------------------------------------------------
// TSiteNFe

TSiteNFe::TSiteNFe(TfmSiteNFe* ASiteForm)
    : QObject(ASiteForm)
    , fSiteForm(ASiteForm)
    , fReloadTimer(new QTimer(this))
{
    fReloadTimer->setSingleShot(true);
    connect(fReloadTimer, &QTimer::timeout, this, [this] { core::CallGuarded([this] { reload(); }); });
    TUxWebBrowser* wb = fSiteForm->WB;
    wb->SetOnProgressChange([this](QObject*, int AProgress, int AProgressMax) { ProgressChange(AProgress, AProgressMax); });
    // Replaces the browser's own document-complete handling.
    wb->SetOnDocumentComplete([this](QObject*, const QString& AURL) { documentComplete(AURL); });
    wb->SetOnNavigateError([this](QObject*, const QString& AURL, int AStatusCode, const QString& AErrorText) {
        NavigateError(AURL, AStatusCode, AErrorText);
    });
    wb->SetOnBeforeNavigate([this](QObject*, const QUrl& AURL, bool AMainFrame, bool& AAllowed) {
        beforeNavigate(AURL, AMainFrame, AAllowed);
    });
}

TSiteNFe::~TSiteNFe() = default;

void TSiteNFe::ShowBrowser(bool AShow)
{
    const QFrame* panel = fSiteForm->pnForm;
    const QRect p = panel->geometry();
    // The engine draws no border of its own to hide, so the shown browser
    // fills the panel inside its frame: placed by the panel's position in
    // the window, it would lose its right and bottom edges (and the scroll
    // bars there) past the panel's sides.
    if (AShow)
        fSiteForm->SetBrowserBounds(panel->contentsRect());
    else
        fSiteForm->SetBrowserBounds(QRect(p.left() - 10, p.top() - 10, 2, 2));
    QCoreApplication::processEvents();
}

void TSiteNFe::ProgressChange(int AProgress, int AProgressMax)
{
    if (AProgressMax == 0) {
        fSiteForm->SetLoadingVisible(false);
        return;
    }
    try {
        fSiteForm->SetLoadingVisible(true);
        fSiteForm->pbLoading->setMaximum(AProgressMax);
        if (AProgress == -1 || AProgress > AProgressMax)
            fSiteForm->SetLoadingVisible(false);
        else
            fSiteForm->pbLoading->setValue(AProgress);
    } catch (...) {
        // The bar is a courtesy; nothing about it is worth an error.
    }
}

void TSiteNFe::NavigateError(const QString& AURL, int AStatusCode, const QString& AErrorText)
{
    // One reload at a time: errors of the page being reloaded count once.
    if (fGaveUp || fReloadTimer->isActive())
        return;
    const QStringList params{QStringLiteral("URL=") + AURL, QStringLiteral("Status=") + QString::number(AStatusCode),
                             QStringLiteral("Error=") + AErrorText};
    if (fReloads < fMaxReloads) {
        ++fReloads;
        logLine(QStringLiteral("Navigation error; reloading (%1 of %2)").arg(fReloads).arg(fMaxReloads), params);
        fReloadTimer->start(fReloadPauseMs);
        return;
    }
    fGaveUp = true;
    logLine(QStringLiteral("Navigation error; reloading given up"), params);
    // The failure takes the page's place in the window, where the user can
    // try again; no box stands in the way.
    const TNavigationFailure failure = DescribeNavigationError(AStatusCode, AErrorText);
    fSiteForm->ShowFailure(failure.Text, failure.Details);
}

void TSiteNFe::ResetReloads()
{
    fReloadTimer->stop();
    fReloads = 0;
    fGaveUp = false;
    fSiteForm->HideFailure();
}

void TSiteNFe::beforeNavigate(const QUrl& AURL, bool AMainFrame, bool& AAllowed)
{
    // The page itself stays on the site; frames inside it (the captcha
    // provider's) load from where the site puts them. Links that lead away
    // open nothing.
    if (!AMainFrame || AURL == QUrl(QStringLiteral("about:blank")) || IsSiteAddress(AURL))
        return;
    AAllowed = false;
    logLine(QStringLiteral("Navigation away from the site refused"), {QStringLiteral("URL=") + AURL.toString()});
}

void TSiteNFe::reload()
{
    fSiteForm->WB->Refresh2(3);
}

void TSiteNFe::documentComplete(const QString& AURL)
{
    ResetReloads();
    NavigateComplete(AURL);
}

// ---------------------------------------------------------------------------
// TPortalNFe

const QString TPortalNFe::kCaptchaPage
    = QStringLiteral("/portal/consultaRecaptcha.aspx?tipoConsulta=resumo&tipoConteudo=7PhJ+gAVw2g=");
const QString TPortalNFe::kSummaryPage = QStringLiteral("/portal/consultaResumo.aspx?tipoConteudo=7PhJ+gAVw2g=");
const QString TPortalNFe::kCompletePage = QStringLiteral("/portal/consultaCompleta.aspx?tipoConteudo=");
const QString TPortalNFe::kTrimScript = QStringLiteral(
    R"($("#divCentral").width("500px");$("#ctl00_ContentPlaceHolder1_pnlCamposEntrada").appendTo( $("#tudoSemRodape") );)"
    R"($("#ctl00_ContentPlaceHolder1_pnlInformacoesConsulta").remove();$("#cabecalho").remove();)"
    R"($("#barraDireita").remove();$("#conteudo").remove();$("#rodape").remove();$("#barra-brasil").remove();)");
const QString TPortalNFe::kCompleteConsultationScript
    = QStringLiteral(R"($("#ctl00_ContentPlaceHolder1_btnConsultaCompleta").click())");
const QString TPortalNFe::kErrorPanelId = QStringLiteral("ctl00_ContentPlaceHolder1_pnlErro");
const QString TPortalNFe::kContentId = QStringLiteral("conteudoDinamico");

TPortalNFe::TPortalNFe(TfmSiteNFe* ASiteForm)
    : TSiteNFe(ASiteForm)
    , fHost(PortalHost())
{
    const QUrl origin(QStringLiteral("https://") + fHost);
    fHostName = origin.host();
    fPort = origin.port(443);
    ASiteForm->SetSize(700, 700);
}

bool TPortalNFe::IsSiteAddress(const QUrl& AURL) const
{
    return AURL.isValid() && AURL.scheme() == QLatin1String("https") && AURL.userInfo().isEmpty()
        && AURL.host() == fHostName && AURL.port(443) == fPort;
}

QString TPortalNFe::CaptchaURL() const
{
    return QStringLiteral("https://") + fHost + kCaptchaPage;
}

QString TPortalNFe::SummaryURL() const
{
    return QStringLiteral("https://") + fHost + kSummaryPage;
}

QString TPortalNFe::CompleteURL() const
{
    return QStringLiteral("https://") + fHost + kCompletePage;
}

void TPortalNFe::Navigate()
{
    ResetReloads();
    SiteForm()->WB->Navigate(CaptchaURL());
}

TPortalNFe::TPortalPage TPortalNFe::PageOf(const QString& AURL) const
{
    const QUrl url(AURL);
    if (!IsSiteAddress(url))
        return ppOther;
    const QString path = url.path(QUrl::FullyEncoded);
    const QString query = url.query(QUrl::FullyEncoded);
    const auto is = [&](const QString& APage) {
        const qsizetype mark = APage.indexOf(QLatin1Char('?'));
        return path == APage.left(mark) && url.hasQuery() && query == APage.mid(mark + 1);
    };
    if (is(kCaptchaPage))
        return ppCaptcha;
    if (is(kSummaryPage))
        return ppSummary;
    const qsizetype mark = kCompletePage.indexOf(QLatin1Char('?'));
    if (path == kCompletePage.left(mark) && query.startsWith(kCompletePage.mid(mark + 1)))
        return ppComplete;
    return ppOther;
}

void TPortalNFe::NavigateComplete(const QString& AURL)
{
    switch (PageOf(AURL)) {
    case ppCaptcha:
        captchaPage();
        break;
    case ppSummary:
        summaryPage();
        break;
    case ppComplete:
        completePage();
        break;
    case ppOther:
        break;
    }
}

QString TPortalNFe::ErrorText(const QString& AInnerText)
{
    QString text = AInnerText;
    text.remove(QStringLiteral("\r\n"));
    // The engine ends the rendered lines with a bare line feed.
    text.remove(QLatin1Char('\n'));
    return core::Trim(text);
}

void TPortalNFe::captchaPage()
{
    // The trimming runs in the page's own world, where its script library
    // lives; whether it ran through decides what the user sees.
    const QString script = QStringLiteral("(function () { try { ") + kTrimScript
        + QStringLiteral(" return true; } catch (e) { return false; } })()");
    QPointer<TPortalNFe> self(this);
    SiteForm()->WB->ExecScript(script, [self](const QVariant& AResult) {
        if (!self)
            return;
        const bool trimmed = AResult.typeId() == QMetaType::Bool && AResult.toBool();
        if (!trimmed)
            logLine(QStringLiteral("The portal's captcha page could not be trimmed"), {});
        self->ShowBrowser(trimmed);
    });
}

void TPortalNFe::summaryPage()
{
    ShowBrowser(false);
    SiteForm()->WB->ExecScript(kCompleteConsultationScript);
}

void TPortalNFe::completePage()
{
    ShowBrowser(false);
    QPointer<TPortalNFe> self(this);
    SiteForm()->WB->FindItem(kErrorPanelId, [self](const THTMLElement& APanel) {
        if (self)
            self->errorPanelRead(APanel);
    });
}

void TPortalNFe::errorPanelRead(const THTMLElement& APanel)
{
    if (!APanel.IsNull()) {
        requireDiv(APanel);
        const QString text = ErrorText(APanel.InnerText);
        if (!text.isEmpty()) {
            Navigate();
            throw core::Exception(text);
        }
    }
    QPointer<TPortalNFe> self(this);
    SiteForm()->WB->FindItem(kContentId, [self](const THTMLElement& AContent) {
        if (self)
            self->contentRead(AContent);
    });
}

// What a page's conversion takes and gives back, shared by the window and
// the thread that converts.
struct TPortalNFe::TSaveJob {
    QString HTML;
    QString Path;
    // The window went away: a page converted by then is not written.
    std::atomic_bool Abandoned{false};
    bool Saved = false;
    QString Unfilled;
    std::exception_ptr Error;

    // Touches nothing but the converter and the file system (and the log,
    // which any thread may use), so it runs on any thread.
    void Run()
    {
        try {
            // A new converter for every complete page.
            nfe::THTMLToXMLConverter converter;
            converter.SetHTML(HTML);
            HTML.clear();
            // Converting first raises what saving would: saving converts
            // only a page not yet converted.
            converter.Convert();
            if (Abandoned)
                return;
            Saved = converter.SaveToXML(Path);
            if (Saved)
                Unfilled = converter.UnfilledFieldsMessage();
        } catch (...) {
            Error = std::current_exception();
        }
    }
};

const QString TPortalNFe::kConvertingText = QStringLiteral("Convertendo a página da NF-e...");

TPortalNFe::~TPortalNFe()
{
    if (!fSaving)
        return;
    // The thread reads nothing of the window; what it may still do is write
    // the file and the log, which must end before the program does.
    fJob->Abandoned = true;
    fSaving->wait();
    delete fSaving;
}

void TPortalNFe::contentRead(const THTMLElement& AContent)
{
    if (AContent.IsNull())
        return;
    requireDiv(AContent);
    SaveContent(AContent.InnerHTML);
}

void TPortalNFe::SaveContent(const QString& AInnerHTML)
{
    if (fSaving)
        return;
    if (AInnerHTML.size() > kBackgroundPageSize) {
        saveInBackground(AInnerHTML);
        return;
    }
    TSaveJob job;
    job.HTML = AInnerHTML;
    job.Path = Path();
    job.Run();
    saveDone(job);
}

void TPortalNFe::saveInBackground(const QString& AInnerHTML)
{
    fJob = std::make_shared<TSaveJob>();
    fJob->HTML = AInnerHTML;
    fJob->Path = Path();
    fSaving = QThread::create([job = fJob] { job->Run(); });
    connect(fSaving, &QThread::finished, this, [this] { backgroundSaveFinished(); });
    SiteForm()->installEventFilter(this);
    showConverting(true);
    fSaving->start();
}

void TPortalNFe::backgroundSaveFinished()
{
    const std::shared_ptr<TSaveJob> job = std::move(fJob);
    // Finished is announced just before the thread's very end.
    fSaving->wait();
    delete fSaving;
    fSaving = nullptr;
    SiteForm()->removeEventFilter(this);
    showConverting(false);
    if (job->Abandoned) {
        logLine(QStringLiteral("The window closed while the NF-e page was converted"),
                {QStringLiteral("Saved=") + (job->Saved ? QStringLiteral("yes") : QStringLiteral("no"))});
        return;
    }
    core::CallGuarded([&] { saveDone(*job); });
}

bool TPortalNFe::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // A minimized window is hidden too, yet still there.
    if (fJob && AWatched == SiteForm() && AEvent->type() == QEvent::Hide && !SiteForm()->isVisible())
        fJob->Abandoned = true;
    return TSiteNFe::eventFilter(AWatched, AEvent);
}

void TPortalNFe::showConverting(bool AShow)
{
    TfmSiteNFe* form = SiteForm();
    if (AShow) {
        fStatusBefore = form->lbStatus->text();
        form->lbStatus->setText(kConvertingText);
        // No measure of the converter's progress exists: the bar only says
        // the program is at work.
        form->pbLoading->setRange(0, 0);
        form->SetLoadingVisible(true);
    } else {
        form->lbStatus->setText(fStatusBefore);
        form->pbLoading->setRange(0, 100);
        form->SetLoadingVisible(false);
    }
}

void TPortalNFe::ProgressChange(int AProgress, int AProgressMax)
{
    if (!fSaving)
        TSiteNFe::ProgressChange(AProgress, AProgressMax);
}

void TPortalNFe::saveDone(const TSaveJob& AJob)
{
    if (AJob.Error) {
        try {
            std::rethrow_exception(AJob.Error);
        } catch (const core::EInOutError& e) {
            // The file system's own words go to the log; the user reads what
            // to look at.
            logLine(QStringLiteral("The NF-e file could not be written: ") + e.message(),
                    {QStringLiteral("Path=") + AJob.Path});
            throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo da NF-e na pasta \"%1\". Verifique "
                                                 "se a pasta existe e se há permissão para gravar nela.")
                                      .arg(AJob.Path));
        }
    }
    if (AJob.Saved)
        SiteForm()->Success(AJob.Unfilled);
}

} // namespace lorvane::app
