#include "app/src/ux_web_browser.h"

#include "app/src/html_builder.h"
#include "core/util/app_exec.h"
#include "core/util/exception_hook.h"
#include "core/util/logger.h"
#include "core/util/string_list.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTimer>
#include <QUuid>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

// The page scripts are linked into a static library, so their registration
// has to be referenced from code or the linker drops it.
static void initAppResources()
{
    Q_INIT_RESOURCE(app_resources);
}

namespace lorvane::app {

namespace {

// The document reads (resources/read_script.js), loaded once.
const QString& readScript()
{
    static const QString script = [] {
        initAppResources();
        QFile file(QStringLiteral(":/app/read_script.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return script;
}

const QUrl kBlankURL(QStringLiteral("about:blank"));

QString urlText(const QUrl& AURL)
{
    return AURL.toString(QUrl::FullyEncoded);
}

void logMessage(const QString& AMsg, const QStringList& AParams = {})
{
    core::StringList params;
    params.AddStrings(AParams);
    core::CallGuarded([&] { core::TLogger::GetInstance()->Log(AMsg, AParams.isEmpty() ? nullptr : &params); });
}

// Runs a hook the engine waits on; what it raises must not reach the
// engine: it goes to the log, and the call answers false.
bool callHook(const QString& AWhat, const QString& AParam, const std::function<void()>& ACall)
{
    try {
        ACall();
        return true;
    } catch (const std::exception& e) {
        logMessage(QStringLiteral("Browser %1 hook failed: %2").arg(AWhat, QString::fromUtf8(e.what())), {AParam});
    } catch (...) {
        logMessage(QStringLiteral("Browser %1 hook failed").arg(AWhat), {AParam});
    }
    return false;
}

} // namespace

// The engine's page, made quiet: no dialogs for script errors, alerts,
// confirmations or prompts; and the place where navigations are recorded.
class TUxBrowserPage : public QWebEnginePage {
public:
    TUxBrowserPage(QWebEngineProfile* AProfile, TUxCustomBrowser* ABrowser)
        : QWebEnginePage(AProfile, ABrowser)
        , fBrowser(ABrowser)
    {
    }

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel ALevel, const QString& AMessage, int ALine,
                                  const QString& ASource) override
    {
        fBrowser->consoleMessage(int(ALevel), AMessage, ALine, ASource);
    }
    void javaScriptAlert(const QUrl& AOrigin, const QString& AMsg) override
    {
        logMessage(QStringLiteral("Browser script alert: ") + AMsg, {QStringLiteral("Origin=") + urlText(AOrigin)});
    }
    bool javaScriptConfirm(const QUrl& AOrigin, const QString& AMsg) override
    {
        logMessage(QStringLiteral("Browser script confirm (cancelled): ") + AMsg, {QStringLiteral("Origin=") + urlText(AOrigin)});
        return false;
    }
    bool javaScriptPrompt(const QUrl& AOrigin, const QString& AMsg, const QString&, QString*) override
    {
        logMessage(QStringLiteral("Browser script prompt (cancelled): ") + AMsg, {QStringLiteral("Origin=") + urlText(AOrigin)});
        return false;
    }
    bool acceptNavigationRequest(const QUrl& AURL, NavigationType, bool AIsMainFrame) override
    {
        return fBrowser->navigationRequest(AURL, AIsMainFrame);
    }

private:
    TUxCustomBrowser* fBrowser;
};

// ---------------------------------------------------------------------------
// TUxCustomBrowser

TUxCustomBrowser::TUxCustomBrowser(QWidget* AParent)
    : QWebEngineView(AParent)
    , fChannelToken(QStringLiteral("lvr:") + QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char(':'))
{
    // Its own profile, off the record: nothing of the pages reaches the disk,
    // and downloads of other browsers never reach this one.
    fProfile = new QWebEngineProfile(this);
    fPage = new TUxBrowserPage(fProfile, this);
    setPage(fPage);
    connect(fPage, &QWebEnginePage::loadingChanged, this, &TUxCustomBrowser::loadingChanged);
    connect(fPage, &QWebEnginePage::loadProgress, this, [this](int AProgress) {
        if (fOnProgressChange)
            core::CallGuarded([&] { fOnProgressChange(this, AProgress, 100); });
    });
    connect(fProfile, &QWebEngineProfile::downloadRequested, this, &TUxCustomBrowser::downloadRequested);
}

TUxCustomBrowser::~TUxCustomBrowser()
{
    // Pending script results are dropped, not delivered to a half-destroyed
    // control; the page goes before its profile.
    fDestroying = true;
    disconnect(fPage, nullptr, this, nullptr);
    disconnect(fProfile, nullptr, this, nullptr);
    setPage(nullptr);
    delete fPage;
    fPage = nullptr;
    delete fProfile;
    fProfile = nullptr;
}

void TUxCustomBrowser::Navigate(const QString& AURL)
{
    fPage->load(QUrl(AURL));
}

QString TUxCustomBrowser::LocationURL() const
{
    return urlText(fPage->url());
}

void TUxCustomBrowser::Refresh2(int ALevel)
{
    fPage->triggerAction(ALevel >= 3 ? QWebEnginePage::ReloadAndBypassCache : QWebEnginePage::Reload);
}

namespace {

THTMLElement toElement(const QVariant& AValue)
{
    const QVariantMap map = AValue.toMap();
    THTMLElement element;
    if (map.isEmpty())
        return element;
    element.Handle = map.value(QStringLiteral("h")).toString();
    element.Id = map.value(QStringLiteral("id")).toString();
    element.Name = map.value(QStringLiteral("name")).toString();
    element.TagName = map.value(QStringLiteral("tag")).toString();
    element.ClassName = map.value(QStringLiteral("cls")).toString();
    element.InnerText = map.value(QStringLiteral("text")).toString();
    element.InnerHTML = map.value(QStringLiteral("html")).toString();
    return element;
}

THTMLElements toElements(const QVariant& AValue)
{
    THTMLElements elements;
    const QVariantList list = AValue.toList();
    for (const QVariant& item : list) {
        THTMLElement element = toElement(item);
        if (!element.IsNull())
            elements << element;
    }
    return elements;
}

std::function<void(const QVariant&)> elementResult(TElementProc ADone)
{
    return [done = std::move(ADone)](const QVariant& AResult) {
        if (done)
            core::CallGuarded([&] { done(toElement(AResult)); });
    };
}

std::function<void(const QVariant&)> elementsResult(TElementsProc ADone)
{
    return [done = std::move(ADone)](const QVariant& AResult) {
        if (done)
            core::CallGuarded([&] { done(toElements(AResult)); });
    };
}

} // namespace

void TUxCustomBrowser::RunRead(const QString& AFunction, const QVariantList& AArgs,
                               std::function<void(const QVariant&)> ADone)
{
    // One JSON array carries every argument: text reaches the script as
    // data, never as code.
    const QJsonArray call{QJsonValue(fSearchDoc), QJsonValue(AFunction), QJsonArray::fromVariantList(AArgs)};
    const QString script = readScript() + QStringLiteral("self.__lvr.run.apply(null, ")
        + QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)) + QStringLiteral(");");
    QPointer<TUxCustomBrowser> self(this);
    fPage->runJavaScript(script, kReadWorldId, [self, done = std::move(ADone)](const QVariant& AResult) {
        if (!self || self->fDestroying || !done)
            return;
        done(AResult);
    });
}

void TUxCustomBrowser::FindItem(const QString& AItem, TElementProc ADone)
{
    RunRead(QStringLiteral("findItem"), {AItem}, elementResult(std::move(ADone)));
}

void TUxCustomBrowser::FindItemByName(const QString& AName, int AIdx, TElementProc ADone)
{
    RunRead(QStringLiteral("findItemByName"), {AName, AIdx}, elementResult(std::move(ADone)));
}

void TUxCustomBrowser::FindItemByTag(const QString& ATag, TElementsProc ADone)
{
    RunRead(QStringLiteral("byTag"), {ATag}, elementsResult(std::move(ADone)));
}

void TUxCustomBrowser::FindItemByTag(const QString& ATag, int AIndex, TElementProc ADone)
{
    RunRead(QStringLiteral("byTagAt"), {ATag, AIndex}, elementResult(std::move(ADone)));
}

void TUxCustomBrowser::GetForm(int AIdx, TElementProc ADone)
{
    FindItemByTag(QStringLiteral("form"), AIdx, std::move(ADone));
}

void TUxCustomBrowser::GetBody(TElementProc ADone)
{
    RunRead(QStringLiteral("body"), {}, elementResult(std::move(ADone)));
}

void TUxCustomBrowser::Query(const QString& ASelector, TElementsProc ADone)
{
    RunRead(QStringLiteral("query"), {ASelector}, elementsResult(std::move(ADone)));
}

bool TUxCustomBrowser::ElementMatches(const THTMLElement& AElement, const QString& ASelector)
{
    if (AElement.IsNull())
        return false;
    if (ASelector.startsWith(QLatin1Char('.')))
        return AElement.ClassName.contains(ASelector.mid(1), Qt::CaseInsensitive);
    if (ASelector.startsWith(QLatin1Char('#')))
        return AElement.Id == ASelector.mid(1);
    return AElement.TagName.compare(ASelector, Qt::CaseInsensitive) == 0;
}

void TUxCustomBrowser::FindParent(const THTMLElement& AElement, const QString& ASelector, bool AOnlyParent,
                                  TElementProc ADone)
{
    if (AElement.IsNull()) {
        // Delivered later all the same, like every other result.
        QPointer<TUxCustomBrowser> self(this);
        QTimer::singleShot(0, this, [self, done = std::move(ADone)] {
            if (self && !self->fDestroying && done)
                core::CallGuarded([&] { done(THTMLElement()); });
        });
        return;
    }
    RunRead(QStringLiteral("findParent"), {AElement.Handle, ASelector, AOnlyParent}, elementResult(std::move(ADone)));
}

void TUxCustomBrowser::ForEach(const THTMLElements& AElems, const TUxBrowserForEachFunc& AFunc)
{
    if (!AFunc)
        return;
    bool next = true;
    for (const THTMLElement& element : AElems) {
        AFunc(element, next);
        if (!next)
            break;
    }
}

void TUxCustomBrowser::ForEach(const QString& ATag, TUxBrowserForEachFunc AFunc, std::function<void()> ADone)
{
    FindItemByTag(ATag, [func = std::move(AFunc), done = std::move(ADone)](const THTMLElements& AElements) {
        ForEach(AElements, func);
        if (done)
            done();
    });
}

void TUxCustomBrowser::FindItemIn(const QString& ASelector, TUxBrowserFindFunc AFunc, TElementProc ADone)
{
    FindItemByTag(ASelector, [func = std::move(AFunc), done = std::move(ADone)](const THTMLElements& AElements) {
        THTMLElement found;
        if (func) {
            for (const THTMLElement& element : AElements) {
                if (func(element)) {
                    found = element;
                    break;
                }
            }
        }
        if (done)
            done(found);
    });
}

void TUxCustomBrowser::ExecScript(const QString& AScript, TScriptResultProc ADone)
{
    QPointer<TUxCustomBrowser> self(this);
    fPage->runJavaScript(AScript, QWebEngineScript::MainWorld, [self, done = std::move(ADone)](const QVariant& AResult) {
        if (!self || self->fDestroying || !done)
            return;
        core::CallGuarded([&] { done(AResult); });
    });
}

void TUxCustomBrowser::ExecCommand(const QString& ACmdID, bool AShowUI, const QVariant& AValue, TScriptResultProc ADone)
{
    RunRead(QStringLiteral("execCommand"), {ACmdID, AShowUI, AValue}, [done = std::move(ADone)](const QVariant& AResult) {
        if (done)
            core::CallGuarded([&] { done(AResult.typeId() == QMetaType::Bool ? AResult : QVariant()); });
    });
}

void TUxCustomBrowser::CreateElement(const QString& ATag, TElementProc ADone)
{
    RunRead(QStringLiteral("createElement"), {ATag}, elementResult(std::move(ADone)));
}

void TUxCustomBrowser::DocumentComplete(const QString& AURL)
{
    if (fOnDocumentComplete)
        core::CallGuarded([&] { fOnDocumentComplete(this, AURL); });
}

void TUxCustomBrowser::loadingChanged(const QWebEngineLoadingInfo& AInfo)
{
    if (AInfo.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    if (fOnProgressChange)
        core::CallGuarded([&] { fOnProgressChange(this, -1, 100); });
    if (fDestroying)
        return;
    const QString url = urlText(AInfo.url());
    switch (AInfo.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        DocumentComplete(url);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus: {
        const bool http = AInfo.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
        // An aborted load (a newer navigation, a download) is no error.
        if (!http && AInfo.errorCode() == -3)
            break;
        const QString text = http ? QStringLiteral("HTTP %1").arg(AInfo.errorCode()) : AInfo.errorString();
        if (fOnNavigateError)
            core::CallGuarded([&] { fOnNavigateError(this, url, AInfo.errorCode(), text); });
        break;
    }
    default:
        break;
    }
}

void TUxCustomBrowser::downloadRequested(QWebEngineDownloadRequest* ARequest)
{
    if (ARequest->page() != fPage || ARequest->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    if (!fOnBeforeFileDownload) {
        ARequest->accept();
        return;
    }
    if (!ARequest->url().isEmpty())
        fFileSource = urlText(ARequest->url());
    bool allowed = true;
    // The hook's own failure stays between it and the log; the engine's
    // download stays cancelled.
    if (!callHook(QStringLiteral("download"), QStringLiteral("Source=") + fFileSource,
                  [&] { fOnBeforeFileDownload(this, fFileSource, allowed); }))
        allowed = false;
    if (allowed)
        ARequest->accept();
    else
        ARequest->cancel();
}

bool TUxCustomBrowser::navigationRequest(const QUrl& AURL, bool AMainFrame)
{
    fFileSource = urlText(AURL);
    if (!fOnBeforeNavigate || fDestroying)
        return true;
    bool allowed = true;
    if (!callHook(QStringLiteral("navigation"), QStringLiteral("URL=") + fFileSource,
                  [&] { fOnBeforeNavigate(this, AURL, AMainFrame, allowed); }))
        allowed = false;
    return allowed;
}

void TUxCustomBrowser::consoleMessage(int ALevel, const QString& AMessage, int ALine, const QString& ASource)
{
    if (AMessage.startsWith(fChannelToken)) {
        if (!fDestroying)
            ChannelMessage(AMessage.mid(fChannelToken.size()));
        return;
    }
    if (ALevel == QWebEnginePage::ErrorMessageLevel)
        logMessage(QStringLiteral("Browser script error: ") + AMessage,
                   {QStringLiteral("Source=") + ASource, QStringLiteral("Line=") + QString::number(ALine)});
}

// ---------------------------------------------------------------------------
// THTMLEventListener

THTMLEventListener::THTMLEventListener(TUxWebBrowser* ABrowser, THTMLEventType AEventType, const QString& ASelector,
                                       THTMLEventCallback ACallback)
    : fBrowser(ABrowser)
    , fCallback(std::move(ACallback))
    , fEventType(AEventType)
    , fSelector(ASelector)
{
}

// ---------------------------------------------------------------------------
// TUxWebBrowser

TUxWebBrowser::TUxWebBrowser(QWidget* AParent)
    : TUxCustomBrowser(AParent)
    , fBaseURL(QUrl::fromLocalFile(core::TAppExec::RelativeDir(QStringLiteral("html/"))))
{
    SetOnDocumentComplete([this](QObject*, const QString& AURL) { BrowserDocumentComplete(AURL); });
    Reset();
}

TUxWebBrowser::~TUxWebBrowser() = default;

void TUxWebBrowser::ConfigFeature(const QString& AFeature, int AValue)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Bravik"));
    if (settings.status() != QSettings::NoError)
        return;
    settings.setValue(QStringLiteral("Software/Microsoft/Internet Explorer/Main/FeatureControl/") + AFeature
                          + QLatin1Char('/') + QFileInfo(core::TAppExec::GetFileName()).fileName(),
                      AValue);
    settings.sync();
}

bool TUxWebBrowser::Reset(int ATimeoutMs)
{
    fDocEventsReady = false;
    fResetPending = true;
    bool ready = false;
    QEventLoop loop;
    connect(page(), &QWebEnginePage::loadingChanged, &loop, [&](const QWebEngineLoadingInfo& AInfo) {
        if (AInfo.status() == QWebEngineLoadingInfo::LoadStartedStatus || AInfo.url() != kBlankURL)
            return;
        ready = AInfo.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
        loop.quit();
    });
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(ATimeoutMs, &loop, &QEventLoop::quit);
    Navigate(kBlankURL.toString());
    loop.exec();
    return ready;
}

void TUxWebBrowser::LoadStream(QIODevice* AStream)
{
    QPointer<TUxWebBrowser> self(this);
    Reset();
    if (self)
        LoadDocumentStream(AStream);
}

void TUxWebBrowser::LoadDocumentStream(QIODevice* AStream)
{
    if (!AStream || !AStream->isReadable())
        return;
    page()->setContent(AStream->readAll(), QStringLiteral("text/html"), fBaseURL);
}

void TUxWebBrowser::LoadHTML(const QString& AHTML)
{
    // The byte-order mark tells the engine the text's encoding, whatever
    // the text itself declares.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += AHTML.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadStream(&buffer);
}

void TUxWebBrowser::LoadHTML(const THTMLRoot* AHTML)
{
    if (AHTML)
        LoadHTML(AHTML->AsHtml());
}

void TUxWebBrowser::LoadFile(const QString& AFileName)
{
    if (!QFileInfo(AFileName).isFile())
        return;
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    LoadStream(&file);
}

THTMLEventListener* TUxWebBrowser::RegisterEvent(const QString& ASelector, THTMLEventType AType,
                                                 THTMLEventCallback ACallback)
{
    fEventListeners.push_back(std::make_unique<THTMLEventListener>(this, AType, ASelector, std::move(ACallback)));
    return fEventListeners.back().get();
}

void TUxWebBrowser::DoElementEvent(THTMLEventType AEventType, const THTMLElement& AElement)
{
    if (fOnElementEvent)
        fOnElementEvent(this, AElement, AEventType);
}

void TUxWebBrowser::DocumentComplete(const QString& AURL)
{
    // The empty page of a reset completes like any other document, but it is
    // not the document the listeners wait for.
    const bool resetPage = fResetPending && AURL == kBlankURL.toString();
    if (resetPage)
        fResetPending = false;
    const bool saved = fCompletingReset;
    fCompletingReset = resetPage;
    QPointer<TUxWebBrowser> self(this);
    TUxCustomBrowser::DocumentComplete(AURL);
    if (self)
        fCompletingReset = saved;
}

void TUxWebBrowser::BrowserDocumentComplete(const QString&)
{
    const bool attach = !fDocEventsReady && !fCompletingReset;
    if (attach)
        fDocEventsReady = true;
    QVariantList listeners;
    if (attach) {
        for (size_t i = 0; i < fEventListeners.size(); ++i) {
            const THTMLEventListener& listener = *fEventListeners[i];
            listeners << QVariantMap{{QStringLiteral("index"), int(i)},
                                     {QStringLiteral("sel"), listener.Selector()},
                                     {QStringLiteral("type"), int(listener.EventType())}};
        }
    }
    if (!fHideScrollAndBorder && listeners.isEmpty())
        return;
    RunRead(QStringLiteral("documentComplete"), {ChannelToken(), fHideScrollAndBorder, listeners}, {});
}

void TUxWebBrowser::ChannelMessage(const QString& AMessage)
{
    const QJsonObject message = QJsonDocument::fromJson(AMessage.toUtf8()).object();
    const int index = message.value(QStringLiteral("l")).toInt(-1);
    if (index < 0 || index >= ListenerCount())
        return;
    const THTMLElement element = toElement(message.value(QStringLiteral("e")).toVariant());
    if (element.IsNull())
        return;
    THTMLEventListener* listener = fEventListeners[size_t(index)].get();
    QPointer<TUxWebBrowser> self(this);
    core::CallGuarded([&] { DoElementEvent(listener->EventType(), element); });
    if (self && listener->Callback())
        core::CallGuarded([&] { listener->Callback()(this, element, listener->EventType()); });
}

void ConfigBrowserEmulation()
{
    TUxWebBrowser::ConfigFeature(kFeatureBrowserEmulation, kBrowserEmulationValue);
}

} // namespace lorvane::app
