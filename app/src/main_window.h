#pragma once

#include "ui/forms/base_form.h"

#include <QRect>
#include <QString>

class QAction;
class QFocusFrame;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace lorvane::app {

class TDownloadFetcher;
class TSiteNFe;
class TUxWebBrowser;

// The tool's window: the portal in the embedded browser over a panel that
// says "Carregando..." while the browser is parked, and a status line with
// a progress bar at the bottom while a page loads. Its site driver walks
// the portal; when the invoice file is saved the window says so and closes.
// When the portal cannot be reached, the panel shows why, with a button
// (and F5) to try again. Downloads the browser starts from the portal are
// fetched into the program's "downloads" folder, each under a name of its
// own. Keys typed inside the page belong to the page: Enter there submits
// the page's form instead of moving the focus.
//
// Make it with TBaseForm::Create<TfmSiteNFe>(); it becomes the main form.
class TfmSiteNFe : public ui::TBaseForm {
    Q_OBJECT
public:
    explicit TfmSiteNFe(QWidget* AOwner = nullptr);
    ~TfmSiteNFe() override;

    TUxWebBrowser* WB = nullptr;
    QLabel* lbStatus = nullptr;
    QProgressBar* pbLoading = nullptr;
    QFrame* pnForm = nullptr;
    // The failure shown in the panel's place: a title, the cause, the
    // technical details and the button that tries again.
    QWidget* pnFailure = nullptr;
    QLabel* lbFailureText = nullptr;
    QLabel* lbFailureDetails = nullptr;
    QPushButton* btRetry = nullptr;
    // F5: the same as the button, at any time.
    QAction* acRetry = nullptr;

    TSiteNFe* SiteNFe() const { return fSiteNFe; }
    TDownloadFetcher* Fetcher() const { return fFetcher; }

    // Outer size of the window; then placed again as it was created to be.
    void SetSize(int W, int H);
    // The invoice file was saved: says so, then closes. AUnfilled, when not
    // empty, is said instead: the file was saved without some fields.
    void Success(const QString& AUnfilled = QString());
    // Bounds of the browser inside the panel. The browser keeps its
    // distances to all four sides of the panel when the panel changes size.
    void SetBrowserBounds(const QRect& ABounds);
    // Shows or hides the status line and the progress bar; the panel takes
    // the room they leave.
    void SetLoadingVisible(bool AVisible);
    // The page could not be loaded: the panel says so (ACause in words,
    // ADetails for whoever looks further) and offers to try again.
    void ShowFailure(const QString& ACause, const QString& ADetails);
    // Back to the panel's "Carregando...".
    void HideFailure();
    bool FailureShown() const;

    // The folder downloads are saved in: "downloads" below the program folder.
    static QString DownloadFolder();
    // The browser's download hook: the engine never saves the file. A file
    // the portal offers is fetched into DownloadFolder under
    // DownloadFileName of the address, made unique; a download from any
    // other address is refused.
    void BrowserBeforeFileDownload(QObject* ASender, const QString& AFileSource, bool& AAllowed);

protected:
    // Not inside the page: there Enter is the page's.
    bool CanEnterAsTab() override;
    void resizeEvent(QResizeEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void alignControls();
    void anchorBrowser();
    void buildFailurePanel();

    TSiteNFe* fSiteNFe = nullptr;
    TDownloadFetcher* fFetcher = nullptr;
    QLabel* fPanelCaption = nullptr;
    // Around the retry button while it has the focus.
    QFocusFrame* fRetryFocus = nullptr;
    // The browser's distances to the panel's right and bottom sides.
    int fBrowserRight = 0;
    int fBrowserBottom = 0;
};

} // namespace lorvane::app
