#pragma once

#include "ui/forms/base_form.h"

#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;

namespace lorvane::app {

class TDownloadFetcher;
class TSiteNFe;
class TUxWebBrowser;

// The tool's window: the portal in the embedded browser over a panel that
// says "Carregando..." while the browser is parked, and a status line with
// a progress bar at the bottom while a page loads. Its site driver walks
// the portal; when the invoice file is saved the window says so and closes.
// Downloads the browser starts are fetched into the program folder.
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

    // The browser's download hook: the engine never saves the file; it is
    // fetched into the program folder under DownloadFileName of the address,
    // unless that would replace one of the program's own files.
    void BrowserBeforeFileDownload(QObject* ASender, const QString& AFileSource, bool& AAllowed);

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void alignControls();
    void anchorBrowser();

    TSiteNFe* fSiteNFe = nullptr;
    TDownloadFetcher* fFetcher = nullptr;
    QLabel* fPanelCaption = nullptr;
    // The browser's distances to the panel's right and bottom sides.
    int fBrowserRight = 0;
    int fBrowserBottom = 0;
};

} // namespace lorvane::app
