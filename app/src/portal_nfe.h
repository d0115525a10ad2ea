#pragma once

#include "app/src/ux_web_browser.h"
#include "core/util/exception.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QThread;
class QTimer;

namespace lorvane::app {

class TfmSiteNFe;

// An element that offers no text interface of the kind asked for.
class EIntfCastError : public core::Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EIntfCastError"); }
};

// Where the NF-e portal lives: a host name, optionally with ":port", kept
// in the company's settings store ("Bravik") under kPortalHostKey. Missing,
// empty or not a plain host (a path, a user or anything else that would
// change the fixed addresses), the public national portal is used.
inline const QString kPortalHostKey = QStringLiteral("PortalNFe/Host");
inline const QString kDefaultPortalHost = QStringLiteral("www.nfe.fazenda.gov.br");

// The host as the addresses carry it (lower case, no default port); empty
// when the text is no plain host.
QString NormalizedPortalHost(const QString& AHost);
// The configured host, normalized; the default when the setting is unusable.
QString PortalHost();

// A site driver: walks a site's pages in the window's browser. The window
// owns it; it takes over the browser's progress, document-complete and
// navigation-error events.
//
// Navigation errors reload the page after a pause, at most MaxReloads times
// in a row; then the window shows the failure in place of the page, with a
// way to try again (Retry), and nothing more is reloaded until a page loads
// again or Navigate starts anew.
class TSiteNFe : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxReloads = 3;
    static constexpr int kReloadPauseMs = 3000;

    explicit TSiteNFe(TfmSiteNFe* ASiteForm);
    ~TSiteNFe() override;

    TfmSiteNFe* SiteForm() const { return fSiteForm; }
    // The folder the invoice file is saved in.
    const QString& Path() const { return fPath; }
    void SetPath(const QString& AValue) { fPath = AValue; }

    // Opens the site's first page.
    virtual void Navigate() = 0;
    // A document of the browser completed loading.
    virtual void NavigateComplete(const QString& AURL) = 0;
    // Whether the address belongs to the site: the browser's page stays on
    // such addresses, and only they may start downloads.
    virtual bool IsSiteAddress(const QUrl& AURL) const = 0;

    // The user asks to try again after a failure: the site's first page.
    void Retry() { Navigate(); }

    // Shows the browser filling the window's panel, or parks it (2 x 2
    // pixels out of sight) so the panel's "Carregando..." shows; then
    // processes the pending events once.
    void ShowBrowser(bool AShow);

    int MaxReloads() const { return fMaxReloads; }
    void SetMaxReloads(int AValue) { fMaxReloads = AValue; }
    int ReloadPauseMs() const { return fReloadPauseMs; }
    void SetReloadPauseMs(int AValue) { fReloadPauseMs = AValue; }
    // Reloads made since the last page that loaded.
    int Reloads() const { return fReloads; }

    // The browser's progress: status line and progress bar follow it.
    virtual void ProgressChange(int AProgress, int AProgressMax);
    // The browser's navigation error.
    virtual void NavigateError(const QString& AURL, int AStatusCode, const QString& AErrorText);

protected:
    // Forget earlier navigation errors (a new start); the window leaves a
    // failure it showed.
    void ResetReloads();

private:
    void documentComplete(const QString& AURL);
    void beforeNavigate(const QUrl& AURL, bool AMainFrame, bool& AAllowed);
    void reload();

    TfmSiteNFe* fSiteForm;
    QString fPath;
    QTimer* fReloadTimer;
    int fMaxReloads = kMaxReloads;
    int fReloadPauseMs = kReloadPauseMs;
    int fReloads = 0;
    bool fGaveUp = false;
};

// The driver of the national NF-e portal's consultation: captcha page
// (trimmed to its input panel and shown), summary page (the complete
// consultation asked for by script), complete page (the portal's error, or
// the invoice saved as "<access key>-rec.xml" in Path).
//
// Each page is handled by a chain of calls on the browser's asynchronous
// results; nothing waits for the page.
//
// A large complete page is converted and saved on a thread of its own while
// the window's status line says so ("Convertendo a página da NF-e...") with
// a busy bar, so the window keeps answering; the outcome (success message,
// error dialog) then comes on the window's thread as it does for a small
// page. Closed meanwhile, the window claims nothing: no file is written
// unless the writing had already begun, and no message is shown; the window
// going away waits for the conversion to end.
class TPortalNFe : public TSiteNFe {
    Q_OBJECT
public:
    // Pages of more characters than this (a few hundred products; a few
    // tens of milliseconds of work) leave the window's thread.
    static constexpr qsizetype kBackgroundPageSize = 1024 * 1024;
    static const QString kConvertingText;

    // Reads the host from the settings and sets the window's size.
    explicit TPortalNFe(TfmSiteNFe* ASiteForm);
    ~TPortalNFe() override;

    const QString& Host() const { return fHost; }

    static const QString kCaptchaPage;
    static const QString kSummaryPage;
    static const QString kCompletePage;
    // Trims the captcha page down to its input panel.
    static const QString kTrimScript;
    // Asks the summary page for the complete consultation.
    static const QString kCompleteConsultationScript;
    static const QString kErrorPanelId;
    static const QString kContentId;

    // "https://", the host, then the page's path and query.
    QString CaptchaURL() const;
    QString SummaryURL() const;
    QString CompleteURL() const;

    // Which of the portal's pages an address is. Only an address on the
    // portal (IsSiteAddress) counts, and its path and query must be the
    // page's: the captcha and summary pages exactly, the complete page with
    // any value after "tipoConteudo="; letter case counts, a fragment does
    // not.
    enum TPortalPage { ppOther, ppCaptcha, ppSummary, ppComplete };
    TPortalPage PageOf(const QString& AURL) const;

    // The captcha page.
    void Navigate() override;
    void NavigateComplete(const QString& AURL) override;
    // Scheme https with the portal's host and port (443 when the host names
    // none).
    bool IsSiteAddress(const QUrl& AURL) const override;

    // The text the portal's error panel shows, as one line: line breaks
    // removed, blanks at both ends trimmed.
    static QString ErrorText(const QString& AInnerText);

    // Converts the complete page's content (the inner HTML of its content
    // element) and saves the invoice in Path; on success the window says so
    // and closes, errors raise (small page) or reach the exception dialog
    // (large page, later). A page arriving while another is being saved is
    // ignored.
    void SaveContent(const QString& AInnerHTML);
    // A large page is being converted and saved.
    bool Saving() const { return fSaving != nullptr; }

    // Kept from the status line while a large page is saved.
    void ProgressChange(int AProgress, int AProgressMax) override;

protected:
    // The window closing while a large page is saved.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    struct TSaveJob;
    void captchaPage();
    void summaryPage();
    void completePage();
    void errorPanelRead(const THTMLElement& APanel);
    void contentRead(const THTMLElement& AContent);
    void saveInBackground(const QString& AInnerHTML);
    void backgroundSaveFinished();
    void showConverting(bool AShow);
    void saveDone(const TSaveJob& AJob);

    std::shared_ptr<TSaveJob> fJob;
    QThread* fSaving = nullptr;
    QString fStatusBefore;
    QString fHost;
    QString fHostName;
    int fPort = 443;
};

} // namespace lorvane::app
