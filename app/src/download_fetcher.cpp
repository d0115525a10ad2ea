#include "app/src/download_fetcher.h"

#include "core/util/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lorvane::app {

namespace {

// The name with " (n)" before its extension; a leading part without a dot
// keeps the whole name as its base.
QString numberedName(const QString& AFileName, int ANumber)
{
    const qsizetype dot = AFileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? AFileName.left(dot) : AFileName;
    const QString extension = dot > 0 ? AFileName.mid(dot) : QString();
    return QStringLiteral("%1 (%2)%3").arg(base).arg(ANumber).arg(extension);
}

} // namespace

QString DownloadFileName(const QString& AFileSource)
{
    const QUrl url(AFileSource);
    QString name = url.isValid() ? url.fileName(QUrl::FullyDecoded) : QString();
    if (!url.isValid()) {
        // Not an address the engine would hand over; read it as a path.
        name = AFileSource.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    }
    // Escapes may have brought separators back.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            clean += c;
    qsizetype start = 0;
    while (start < clean.size() && clean.at(start) == QLatin1Char('.'))
        ++start;
    clean = clean.mid(start);
    while (!clean.isEmpty() && clean.back().isSpace())
        clean.chop(1);
    return clean.isEmpty() ? QStringLiteral("File") : clean;
}

QFile* CreateUniqueFile(const QString& AFolder, const QString& AFileName, QString* APath)
{
    for (int n = 0; n <= TDownloadFetcher::kMaxNameTries; ++n) {
        const QString path = AFolder + QLatin1Char('/') + (n == 0 ? AFileName : numberedName(AFileName, n));
        // Created new or not at all: O_EXCL fails on any name already there,
        // a symbolic link (even one pointing nowhere) included.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0644);
        if (fd < 0) {
            if (errno == EEXIST || errno == ELOOP)
                continue;
            return nullptr;
        }
        auto file = std::make_unique<QFile>();
        if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            QFile::remove(path);
            return nullptr;
        }
        if (APath)
            *APath = path;
        return file.release();
    }
    return nullptr;
}

TDownloadFetcher::TDownloadFetcher(QObject* AOwner)
    : QObject(AOwner)
    , fManager(new QNetworkAccessManager(this))
{
    // The browser's cookies stay with the browser.
    fManager->setCookieJar(nullptr);
}

TDownloadFetcher::~TDownloadFetcher()
{
    // Unfinished transfers leave nothing behind.
    for (auto it = fTransfers.begin(); it != fTransfers.end(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
        it.value().file->close();
        QFile::remove(it.value().path);
        delete it.value().file;
    }
}

bool TDownloadFetcher::Fetch(const QUrl& ASource, const QString& AFolder, const QString& AFileName)
{
    const QString target = AFolder + QLatin1Char('/') + AFileName;
    const QString scheme = ASource.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        logFailure(QStringLiteral("not an http or https address"), ASource.toString(), target);
        return false;
    }
    // The folder is the program's own: a link put there could send the
    // files anywhere.
    const QFileInfo folder(AFolder);
    if (folder.isSymLink() || (folder.exists() && !folder.isDir())) {
        logFailure(QStringLiteral("the download folder is no plain folder"), ASource.toString(), target);
        return false;
    }
    if (!folder.exists() && !QDir().mkpath(AFolder)) {
        logFailure(QStringLiteral("the download folder cannot be created"), ASource.toString(), target);
        return false;
    }
    QString path;
    QFile* file = CreateUniqueFile(AFolder, AFileName, &path);
    if (!file) {
        logFailure(QStringLiteral("no new file can be created in the download folder"), ASource.toString(), target);
        return false;
    }
    QNetworkRequest request(ASource);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = fManager->get(request);
    fTransfers.insert(reply, Transfer{file, path, 0, {}});
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { metaDataChanged(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    return true;
}

void TDownloadFetcher::metaDataChanged(QNetworkReply* AReply)
{
    auto it = fTransfers.find(AReply);
    if (it == fTransfers.end())
        return;
    // A file announced larger than the limit is not even started.
    const qint64 announced = AReply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 300 && announced > fMaxBytes && it->failure.isEmpty()) {
        it->failure = QStringLiteral("larger than %1 bytes").arg(fMaxBytes);
        AReply->abort();
    }
}

void TDownloadFetcher::readyRead(QNetworkReply* AReply)
{
    auto it = fTransfers.find(AReply);
    if (it == fTransfers.end())
        return;
    // Bodies of redirects and error answers are not the file.
    const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray data = AReply->readAll();
    if (status >= 300 || !it->failure.isEmpty())
        return;
    it->received += data.size();
    if (it->received > fMaxBytes) {
        it->failure = QStringLiteral("larger than %1 bytes").arg(fMaxBytes);
        AReply->abort(); // finished() reports it and removes the file
        return;
    }
    if (it->file->write(data) != data.size()) {
        it->failure = it->file->errorString();
        AReply->abort();
    }
}

void TDownloadFetcher::finished(QNetworkReply* AReply)
{
    auto it = fTransfers.find(AReply);
    AReply->deleteLater();
    if (it == fTransfers.end())
        return;
    const Transfer transfer = *it;
    fTransfers.erase(it);
    std::unique_ptr<QFile> file(transfer.file);
    const QString target = transfer.path;
    const QString source = AReply->request().url().toString();
    const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString failure = transfer.failure;
    if (failure.isEmpty() && AReply->error() != QNetworkReply::NoError)
        failure = AReply->errorString();
    if (failure.isEmpty() && status >= 300)
        failure = QStringLiteral("HTTP %1").arg(status);
    if (failure.isEmpty()) {
        const QByteArray rest = AReply->readAll();
        if (transfer.received + rest.size() > fMaxBytes)
            failure = QStringLiteral("larger than %1 bytes").arg(fMaxBytes);
        else if (file->write(rest) != rest.size() || !file->flush())
            failure = file->errorString();
    }
    file->close();
    if (!failure.isEmpty()) {
        QFile::remove(target);
        logFailure(failure, source, target);
    }
    Q_EMIT Finished(target, failure.isEmpty());
}

void TDownloadFetcher::logFailure(const QString& AWhat, const QString& ASource, const QString& ATarget)
{
    core::StringList params;
    params.Add(QStringLiteral("Source=") + ASource);
    params.Add(QStringLiteral("Target=") + ATarget);
    core::TLogger::GetInstance()->Log(QStringLiteral("Download failed: ") + AWhat, &params);
}

} // namespace lorvane::app
