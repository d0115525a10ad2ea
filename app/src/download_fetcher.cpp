#include "app/src/download_fetcher.h"

#include "core/util/app_exec.h"
#include "core/util/logger.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>
#include <memory>

namespace lorvane::app {

namespace {

// The executable's path with its extension replaced (or added), as the log
// file is named.
QString withExtension(const QString& AFileName, const QString& AExtension)
{
    const QFileInfo info(AFileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    return info.absolutePath() + QLatin1Char('/') + base + AExtension;
}

bool samePath(const QString& A, const QString& B)
{
    const QFileInfo a(A);
    const QFileInfo b(B);
    if (QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(b.absoluteFilePath()))
        return true;
    // The same file reached through a link.
    const QString ca = a.canonicalFilePath();
    return !ca.isEmpty() && ca == b.canonicalFilePath();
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

bool IsProgramOwnFile(const QString& APath)
{
    const QString program = core::TAppExec::GetFileName();
    QStringList own{program, core::TAppExec::RelativeDir(QStringLiteral("forms.ini")),
                    withExtension(program, QStringLiteral(".log")),
                    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Bravik")).fileName()};
    if (const auto* logger = qobject_cast<const core::TTextLogger*>(core::TLogger::GetInstance()))
        own << logger->FileName();
    for (const QString& file : own)
        if (!file.isEmpty() && samePath(APath, file))
            return true;
    return false;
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
        it.value()->cancelWriting();
        delete it.value();
    }
}

bool TDownloadFetcher::Fetch(const QUrl& ASource, const QString& ATarget)
{
    const QString scheme = ASource.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        logFailure(QStringLiteral("not an http or https address"), ASource.toString(), ATarget);
        return false;
    }
    auto file = std::make_unique<QSaveFile>(ATarget);
    if (!file->open(QIODevice::WriteOnly)) {
        logFailure(file->errorString(), ASource.toString(), ATarget);
        return false;
    }
    QNetworkRequest request(ASource);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = fManager->get(request);
    fTransfers.insert(reply, file.release());
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    return true;
}

void TDownloadFetcher::readyRead(QNetworkReply* AReply)
{
    QSaveFile* file = fTransfers.value(AReply);
    if (!file)
        return;
    // Bodies of redirects and error answers are not the file.
    const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300) {
        AReply->readAll();
        return;
    }
    const QByteArray data = AReply->readAll();
    if (file->write(data) != data.size())
        AReply->abort(); // finished() reports it; the file stays unwritten
}

void TDownloadFetcher::finished(QNetworkReply* AReply)
{
    QSaveFile* file = fTransfers.take(AReply);
    AReply->deleteLater();
    if (!file)
        return;
    std::unique_ptr<QSaveFile> owner(file);
    const QString target = file->fileName();
    const QString source = AReply->request().url().toString();
    const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString failure;
    if (AReply->error() != QNetworkReply::NoError)
        failure = AReply->errorString();
    else if (status >= 300)
        failure = QStringLiteral("HTTP %1").arg(status);
    else if (file->error() != QFileDevice::NoError)
        failure = file->errorString();
    if (failure.isEmpty()) {
        const QByteArray rest = AReply->readAll();
        if (file->write(rest) != rest.size() || !file->commit())
            failure = file->errorString();
    } else {
        file->cancelWriting();
    }
    if (!failure.isEmpty())
        logFailure(failure, source, target);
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
