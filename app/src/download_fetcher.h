#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

namespace lorvane::app {

// The plain file name a download from the address is saved under: the last
// segment of its path (query and fragment left out, percent-escapes
// decoded), cut after the last "/" or "\" it still holds, with leading dots,
// control characters and trailing blanks removed; "File" when nothing is
// left. So no address can name a folder, climb out of one or make a hidden
// file.
QString DownloadFileName(const QString& AFileSource);

// Whether the path is one of the program's own files, which a download must
// never replace: the executable, forms.ini, the log file and the settings
// store's file.
bool IsProgramOwnFile(const QString& APath);

// Fetches files over HTTP(S) on behalf of the browser's download hook, each
// request on its own: no cookies and no headers of the browser go with it.
// Certificates are verified as the system's TLS configuration says; a
// redirect may not lead from https to http, and at most kMaxRedirects are
// followed. The body lands in the target file only when the whole transfer
// succeeded (written to a temporary file and renamed over the target), so a
// failed download leaves a file of that name as it was. Failures go to the
// application log.
class TDownloadFetcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRedirects = 5;
    // A transfer that receives nothing for this long is given up.
    static constexpr int kTransferTimeoutMs = 60000;

    explicit TDownloadFetcher(QObject* AOwner = nullptr);
    ~TDownloadFetcher() override;

    // Starts fetching ASource into ATarget. False, logged and nothing
    // started, when the address is no http or https address or the target
    // cannot be opened.
    bool Fetch(const QUrl& ASource, const QString& ATarget);
    // Transfers still running.
    int Pending() const { return int(fTransfers.size()); }

Q_SIGNALS:
    // A transfer ended: AOk when the file was written completely.
    void Finished(const QString& ATarget, bool AOk);

private:
    void readyRead(QNetworkReply* AReply);
    void finished(QNetworkReply* AReply);
    static void logFailure(const QString& AWhat, const QString& ASource, const QString& ATarget);

    QNetworkAccessManager* fManager;
    QHash<QNetworkReply*, QSaveFile*> fTransfers;
};

} // namespace lorvane::app
