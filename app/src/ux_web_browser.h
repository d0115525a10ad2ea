#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineProfile;

namespace lorvane::app {

class THTMLRoot;
class TUxBrowserPage;

// One page element as it was when it was read: a plain record, not a live
// reference. Handle names the element inside the document it came from, so
// operations that start at an element (FindParent) find it again; a handle
// of an earlier document finds nothing. An empty handle means "no element".
struct THTMLElement {
    QString Handle;
    QString Id;
    QString Name;      // the name attribute
    QString TagName;   // as the document reports it: upper case for HTML elements
    QString ClassName; // the class attribute
    QString InnerText; // rendered text (text content for elements that are no HTML elements)
    QString InnerHTML;

    bool IsNull() const { return Handle.isEmpty(); }
    explicit operator bool() const { return !IsNull(); }
};
using THTMLElements = QList<THTMLElement>;

enum THTMLEventType { etClick, etFocus, etBlur };

// Results of the page are delivered later, on the main thread, to callbacks.
// A callback never runs after its browser was destroyed; whatever a callback
// raises goes to the application's exception hook, not into the event loop.
using TElementProc = std::function<void(const THTMLElement& AElement)>;
using TElementsProc = std::function<void(const THTMLElements& AElements)>;
using TScriptResultProc = std::function<void(const QVariant& AResult)>;
using TUxBrowserForEachFunc = std::function<void(const THTMLElement& AElement, bool& AContinue)>;
using TUxBrowserFindFunc = std::function<bool(const THTMLElement& AElement)>;

// Events, with the browser as sender.
using TDocumentCompleteEvent = std::function<void(QObject* ASender, const QString& AURL)>;
// AProgress runs up to AProgressMax while a page loads and is -1 once it
// has ended (loaded, failed or stopped).
using TProgressChangeEvent = std::function<void(QObject* ASender, int AProgress, int AProgressMax)>;
// AStatusCode: the HTTP status for an error answer of the server (404, 500),
// otherwise the engine's negative network error code (-102 connection
// refused, -105 name not resolved, ...); AErrorText describes it.
using TNavigateErrorEvent
    = std::function<void(QObject* ASender, const QString& AURL, int AStatusCode, const QString& AErrorText)>;
using TOnBeforeFileDownload = std::function<void(QObject* ASender, const QString& AFileSource, bool& AAllowed)>;
// Asked before the page or one of its frames goes to an address (links,
// forms, scripts, server redirects, reloads); AMainFrame tells the page
// itself from a frame inside it. Cleared, the navigation does not happen.
using TBeforeNavigateEvent = std::function<void(QObject* ASender, const QUrl& AURL, bool AMainFrame, bool& AAllowed)>;
using THTMLEventCallback = std::function<void(QObject* ASender, const THTMLElement& AElement, THTMLEventType AEventType)>;

// The browser control over Qt WebEngine. Page scripts run in the page's own
// script world (ExecScript, so they see the page's libraries); every read of
// the document runs in a separate script world that page scripts cannot
// reach, so a page that redefines DOM functions cannot falsify what is read.
//
// Script errors and the page's alert, confirm and prompt never show a
// dialog: they go quietly to the application log (confirm answers cancel,
// prompt answers nothing). Each control browses in its own private profile:
// cookies and cache live in memory only.
class TUxCustomBrowser : public QWebEngineView {
    Q_OBJECT
public:
    // The script world of the document reads.
    static constexpr quint32 kReadWorldId = 101;

    explicit TUxCustomBrowser(QWidget* AParent = nullptr);
    ~TUxCustomBrowser() override;

    QWebEngineProfile* Profile() const { return fProfile; }

    // Starts loading the address.
    void Navigate(const QString& AURL);
    // The address of the current document.
    QString LocationURL() const;
    // Reloads the current page; level 3 (completely) bypasses the cache.
    void Refresh2(int ALevel);

    // The address of the last navigation that started (main page or frame),
    // or of the last download reported to OnBeforeFileDownload.
    const QString& FileSource() const { return fFileSource; }

    // The document searched by the lookups: empty means the current
    // document; otherwise the selector of an iframe of the current document
    // whose (same-origin) document is searched. No such frame: lookups find
    // nothing.
    const QString& SearchDoc() const { return fSearchDoc; }
    void SetSearchDoc(const QString& AFrameSelector) { fSearchDoc = AFrameSelector; }

    // Element lookups. Collection indexes are 0-based, as the document's.
    // A document that is no HTML document has no elements.
    //
    // The element whose id or name is AItem; the first in document order
    // when several share it.
    void FindItem(const QString& AItem, TElementProc ADone);
    // The AIdx-th element whose id or name is AName.
    void FindItemByName(const QString& AName, int AIdx, TElementProc ADone);
    // Empty tag: nothing; "*": every element; "form", "img": the document's
    // forms and images; "a": its anchors (a elements with a name); any other
    // text: the elements with that tag name. The comparisons are exact, so
    // "FORM" takes the tag-name search.
    void FindItemByTag(const QString& ATag, TElementsProc ADone);
    void FindItemByTag(const QString& ATag, int AIndex, TElementProc ADone);
    void GetForm(int AIdx, TElementProc ADone);
    void GetBody(TElementProc ADone);

    // "#x": the element FindItem("x") finds, when it is the only one with
    // that id or name and is an HTML element; ".x": every element whose
    // class attribute contains x, without regard to case; anything else:
    // the HTML elements of FindItemByTag(selector).
    void Query(const QString& ASelector, TElementsProc ADone);
    // ".x": the class attribute contains x (no regard to case, so .btn
    // matches btn-primary); "#x": the id is x exactly; anything else: the
    // tag name, without regard to case. A null element matches nothing.
    static bool ElementMatches(const THTMLElement& AElement, const QString& ASelector);
    // The element itself (or, with AOnlyParent, its parent) and then its
    // ancestors: the first that matches the selector; null when none does.
    void FindParent(const THTMLElement& AElement, const QString& ASelector, bool AOnlyParent, TElementProc ADone);

    // Calls AFunc for the elements in order until it clears the flag.
    static void ForEach(const THTMLElements& AElems, const TUxBrowserForEachFunc& AFunc);
    // ForEach over FindItemByTag(ATag); ADone, when given, runs afterwards.
    void ForEach(const QString& ATag, TUxBrowserForEachFunc AFunc, std::function<void()> ADone = {});
    // The first element of FindItemByTag(ASelector) for which AFunc is true.
    void FindItemIn(const QString& ASelector, TUxBrowserFindFunc AFunc, TElementProc ADone);

    // Runs the script in the page's own world and delivers its value (an
    // invalid QVariant when it raised or gave nothing JSON can carry).
    void ExecScript(const QString& AScript, TScriptResultProc ADone = {});
    // The document's execCommand: its result as a Boolean; an invalid
    // QVariant when there is no HTML document.
    void ExecCommand(const QString& ACmdID, bool AShowUI, const QVariant& AValue, TScriptResultProc ADone = {});
    // A new element of the tag, created by the document but not inserted.
    void CreateElement(const QString& ATag, TElementProc ADone);

    // Events; each setter replaces the handler.
    void SetOnDocumentComplete(TDocumentCompleteEvent AEvent) { fOnDocumentComplete = std::move(AEvent); }
    void SetOnProgressChange(TProgressChangeEvent AEvent) { fOnProgressChange = std::move(AEvent); }
    void SetOnNavigateError(TNavigateErrorEvent AEvent) { fOnNavigateError = std::move(AEvent); }
    // Asked before the engine downloads a file. Left allowed, or without a
    // handler, the engine saves the file in the profile's download folder;
    // cleared, the engine's download is cancelled and the handler takes
    // care of the file. A handler that raises cancels the download; its
    // error is logged, never shown.
    void SetOnBeforeFileDownload(TOnBeforeFileDownload AEvent) { fOnBeforeFileDownload = std::move(AEvent); }
    // Without a handler every navigation happens. A handler that raises
    // refuses the navigation; its error is logged.
    void SetOnBeforeNavigate(TBeforeNavigateEvent AEvent) { fOnBeforeNavigate = std::move(AEvent); }
    const TDocumentCompleteEvent& OnDocumentComplete() const { return fOnDocumentComplete; }

protected:
    // Runs a function of the read script with its arguments in the read
    // world and hands its value to ADone (never after destruction).
    void RunRead(const QString& AFunction, const QVariantList& AArgs, std::function<void(const QVariant&)> ADone);

    // The random token that marks the read world's messages to the control.
    const QString& ChannelToken() const { return fChannelToken; }
    // A message of the read world (the token already removed).
    virtual void ChannelMessage(const QString& AMessage) {}

    // A document finished loading (the main page): fires OnDocumentComplete.
    virtual void DocumentComplete(const QString& AURL);

    bool Destroying() const { return fDestroying; }

private:
    friend class TUxBrowserPage;

    void loadingChanged(const QWebEngineLoadingInfo& AInfo);
    void downloadRequested(QWebEngineDownloadRequest* ARequest);
    void consoleMessage(int ALevel, const QString& AMessage, int ALine, const QString& ASource);
    bool navigationRequest(const QUrl& AURL, bool AMainFrame);

    QWebEngineProfile* fProfile = nullptr;
    TUxBrowserPage* fPage = nullptr;
    QString fFileSource;
    QString fSearchDoc;
    QString fChannelToken;
    bool fDestroying = false;
    TDocumentCompleteEvent fOnDocumentComplete;
    TProgressChangeEvent fOnProgressChange;
    TNavigateErrorEvent fOnNavigateError;
    TOnBeforeFileDownload fOnBeforeFileDownload;
    TBeforeNavigateEvent fOnBeforeNavigate;
};

class TUxWebBrowser;

// A click listener registered with TUxWebBrowser::RegisterEvent; owned by
// the browser.
class THTMLEventListener {
public:
    THTMLEventListener(TUxWebBrowser* ABrowser, THTMLEventType AEventType, const QString& ASelector,
                       THTMLEventCallback ACallback);

    TUxWebBrowser* Browser() const { return fBrowser; }
    const THTMLEventCallback& Callback() const { return fCallback; }
    THTMLEventType EventType() const { return fEventType; }
    const QString& Selector() const { return fSelector; }

private:
    TUxWebBrowser* fBrowser;
    THTMLEventCallback fCallback;
    THTMLEventType fEventType;
    QString fSelector;
};

// The browser with click listeners, its own document-complete handling,
// loading from text, streams and files, and reset to the empty page.
class TUxWebBrowser : public TUxCustomBrowser {
    Q_OBJECT
public:
    // How long a reset waits for the empty page at most.
    static constexpr int kResetTimeoutMs = 10000;

    // Installs BrowserDocumentComplete as the document-complete handler and
    // resets to the empty page.
    explicit TUxWebBrowser(QWidget* AParent = nullptr);
    ~TUxWebBrowser() override;

    // Writes AValue under the executable's file name (name and extension)
    // in the settings store's key "Software/Microsoft/Internet
    // Explorer/Main/FeatureControl/<AFeature>". The store is the company's
    // ("Bravik", no application), as the application settings are. Nothing
    // happens, and nothing is reported, when it cannot be written.
    // The engine itself ignores the value.
    static void ConfigFeature(const QString& AFeature, int AValue);

    // Re-arms listener attachment, loads the empty page ("about:blank") and
    // waits, processing events, until it is loaded or ATimeoutMs have
    // passed; true when it loaded. Other events (input, timers) run during
    // the wait.
    bool Reset(int ATimeoutMs = kResetTimeoutMs);

    // The address relative links of loaded text resolve against, and the
    // address the loaded document reports; by default the program's "html"
    // folder, where the HTML builder's files live.
    QUrl BaseURL() const { return fBaseURL; }
    void SetBaseURL(const QUrl& AURL) { fBaseURL = AURL; }

    // Reset, then the document from the stream's bytes (its encoding as the
    // document declares it). The engine takes documents of up to 2 MB this way.
    void LoadStream(QIODevice* AStream);
    // Reset, then the document from the text.
    void LoadHTML(const QString& AHTML);
    // The rendered page; nothing when null.
    void LoadHTML(const THTMLRoot* AHTML);
    // Through a read-only file stream; nothing when the file does not exist.
    void LoadFile(const QString& AFileName);

    // A click listener on the elements matching the selector (see Query),
    // attached to the first document that completes after a reset (the
    // reset's own empty page not counted); later documents do not get it
    // until the next reset. On a click inside such an element, the clicked
    // element or its nearest ancestor matching the selector goes to
    // DoElementEvent and then to the callback. Focus and blur listeners
    // are attached but never fire.
    THTMLEventListener* RegisterEvent(const QString& ASelector, THTMLEventType AType, THTMLEventCallback ACallback);
    int ListenerCount() const { return static_cast<int>(fEventListeners.size()); }

    // Strip the page body's border and scroll bars when a document completes.
    bool HideScrollAndBorder() const { return fHideScrollAndBorder; }
    void SetHideScrollAndBorder(bool AValue) { fHideScrollAndBorder = AValue; }

    void SetOnElementEvent(THTMLEventCallback AEvent) { fOnElementEvent = std::move(AEvent); }

protected:
    // Fires OnElementEvent when assigned.
    virtual void DoElementEvent(THTMLEventType AEventType, const THTMLElement& AElement);
    // The control's own document-complete handler: body styling and
    // listener attachment. A handler set from outside replaces it.
    virtual void BrowserDocumentComplete(const QString& AURL);
    virtual void LoadDocumentStream(QIODevice* AStream);

    void ChannelMessage(const QString& AMessage) override;
    void DocumentComplete(const QString& AURL) override;

private:
    bool fDocEventsReady = false;
    bool fResetPending = false;
    bool fCompletingReset = false;
    bool fHideScrollAndBorder = false;
    QUrl fBaseURL;
    std::vector<std::unique_ptr<THTMLEventListener>> fEventListeners;
    THTMLEventCallback fOnElementEvent;
};

// The engine's browser-emulation mode the program asks for at every start.
inline const QString kFeatureBrowserEmulation = QStringLiteral("FEATURE_BROWSER_EMULATION");
constexpr int kBrowserEmulationValue = 11001;

// Start-up work of the browser: writes the browser-emulation value
// (ConfigFeature(kFeatureBrowserEmulation, kBrowserEmulationValue)).
void ConfigBrowserEmulation();

} // namespace lorvane::app
