#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

namespace lorvane::app {

// The plain file name a download from the address is saved under: the last
// segment of its path (query and fragment left out, percent-escapes
// decoded), cut after the last "/" or "\" it still holds, with leading dots,
// control characters and trailing blanks removed; "File" when nothing is
// left. So no address can name a folder, climb out of one or make a hidden
// file.
QString DownloadFileName(const QString& AFileSource);

// Fetches files over HTTP(S) on behalf of the browser's download hook, each
// request on its own: no cookies and no headers of the browser go with it.
// Certificates are verified as the system's TLS configuration says;
// redirects stay on the address's own origin (scheme, host and port), and at
// most kMaxRedirects are followed.
//
// A file never replaces anything: it gets a name of its own in the folder
// ("name.pdf", else "name (1).pdf", "name (2).pdf", ...), created new, so a
// file or a symbolic link already there under that name is left alone and
// never written through. A transfer that fails, or grows past MaxBytes, is
// stopped and its file removed. Failures go to the application log.
class TDownloadFetcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRedirects = 5;
    // A transfer that receives nothing for this long is given up.
    static constexpr int kTransferTimeoutMs = 60000;
    // The largest file taken: far more than any invoice, its PDF or an
    // attachment of the portal.
    static constexpr qint64 kMaxBytes = 20 * 1024 * 1024;
    // Names tried after the plain one.
    static constexpr int kMaxNameTries = 999;

    explicit TDownloadFetcher(QObject* AOwner = nullptr);
    ~TDownloadFetcher() override;

    qint64 MaxBytes() const { return fMaxBytes; }
    void SetMaxBytes(qint64 AValue) { fMaxBytes = AValue; }

    // Starts fetching ASource into a new file of the folder named after
    // AFileName (see above); the folder is created when missing. False,
    // logged and nothing started, when the address is no http or https
    // address, or the folder is a symbolic link or cannot hold a new file.
    bool Fetch(const QUrl& ASource, const QString& AFolder, const QString& AFileName);
    // Transfers still running.
    int Pending() const { return int(fTransfers.size()); }

Q_SIGNALS:
    // A transfer ended: AOk when the file ATarget was written completely
    // (when not, ATarget no longer exists).
    void Finished(const QString& ATarget, bool AOk);

private:
    struct Transfer {
        QFile* file = nullptr;
        QString path; // a file opened from its descriptor forgets its name
        qint64 received = 0;
        QString failure;
    };

    void readyRead(QNetworkReply* AReply);
    void metaDataChanged(QNetworkReply* AReply);
    void finished(QNetworkReply* AReply);
    static void logFailure(const QString& AWhat, const QString& ASource, const QString& ATarget);

    QNetworkAccessManager* fManager;
    QHash<QNetworkReply*, Transfer> fTransfers;
    qint64 fMaxBytes = kMaxBytes;
};

// Creates a new file in the folder under AFileName or, when that name is
// taken (by anything, a symbolic link included), under "base (n).ext" for
// the first free n up to TDownloadFetcher::kMaxNameTries; the file is opened
// for writing and APath, when given, receives its path. Null when no name
// could be had.
QFile* CreateUniqueFile(const QString& AFolder, const QString& AFileName, QString* APath = nullptr);

} // namespace lorvane::app
