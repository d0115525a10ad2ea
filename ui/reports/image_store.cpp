#include "ui/reports/image_store.h"

#include "core/util/app_exec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryFile>

namespace lorvane::ui::reports {

namespace {

QByteArray md5Hex(const QByteArray& AData)
{
    return QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex();
}

// Whether a file still holds the image the stamp describes; a stamp that
// tells nothing leaves the file trusted.
bool matchesStamp(const QString& AFile, const TImageStamp& AStamp)
{
    if (AStamp.Size < 0 && AStamp.Md5.isEmpty())
        return true;
    QFile f(AFile);
    if (AStamp.Size >= 0 && f.size() != AStamp.Size)
        return false;
    if (AStamp.Md5.isEmpty())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&f);
    return hash.result().toHex().compare(AStamp.Md5.toLower()) == 0;
}

} // namespace

TImageStamp IImageProvider::GetImageStamp(qint64 AID)
{
    const QByteArray data = LoadImage(AID);
    return {data.size(), data.isEmpty() ? QByteArray() : md5Hex(data)};
}

QString TImageNameList::Items(qint64 AID)
{
    if (AID == -1)
        return {};
    if (AID == fCacheID)
        return fCacheName;
    for (const auto& [id, name] : fLines)
        if (id == AID && !name.isEmpty()) {
            fCacheID = AID;
            fCacheName = name;
            return name;
        }
    return {};
}

void TImageNameList::SetItems(qint64 AID, const QString& AName)
{
    if (AID == fCacheID) {
        fCacheID = -1;
        fCacheName.clear();
    }
    for (qsizetype i = 0; i < fLines.size(); ++i)
        if (fLines[i].first == AID) {
            if (AName.isEmpty())
                fLines.removeAt(i);
            else
                fLines[i].second = AName;
            return;
        }
    if (!AName.isEmpty())
        fLines.append({AID, AName});
}

TImageContainer& TImageContainer::Instance()
{
    static TImageContainer store;
    return store;
}

QString TImageContainer::ImagesDir() const
{
    return fImagesDir.isEmpty() ? core::TAppExec::RelativeDir(QStringLiteral("images")) : fImagesDir;
}

bool IsSafeImageName(const QString& AName)
{
    return !AName.trimmed().isEmpty() && !AName.contains(QLatin1Char('/')) && !AName.contains(QLatin1Char('\\'))
        && !AName.contains(QStringLiteral("..")) && !AName.contains(QChar(0));
}

namespace {

// Writes a new file under a unique name beside the target and moves it into
// place: the target name is only ever a new directory entry, so a symbolic
// link planted there is replaced, not followed.
bool writeNewFile(const QString& ATarget, const QByteArray& AData)
{
    QTemporaryFile tmp(QFileInfo(ATarget).absoluteDir().filePath(QStringLiteral(".download-XXXXXX")));
    if (!tmp.open() || tmp.write(AData) != AData.size() || !tmp.flush())
        return false;
    tmp.close();
    const QFileInfo target(ATarget);
    if ((target.exists() || target.isSymLink()) && !QFile::remove(ATarget))
        return false;
    if (!tmp.rename(ATarget))
        return false;
    tmp.setAutoRemove(false);
    return true;
}

// A file the store may hand out: a plain file, not a link to somewhere else.
bool isPlainFile(const QString& AFile)
{
    const QFileInfo info(AFile);
    return !info.isSymLink() && info.isFile();
}

} // namespace

QString TImageContainer::Download(qint64 AID, const QString& AFileName)
{
    QString file = fDownloaded.Items(AID);
    if (!file.isEmpty() && !isPlainFile(file)) {
        fDownloaded.SetItems(AID, QString());
        file.clear();
    }
    if (!fProvider)
        return file;
    // Asked once: both the remembered file and one in the folder from an
    // earlier run are checked against it.
    const TImageStamp stamp = fProvider->GetImageStamp(AID);
    if (!file.isEmpty()) {
        if (matchesStamp(file, stamp))
            return file;
        fDownloaded.SetItems(AID, QString());
    }
    const QString name = fProvider->GetImageName(AID).toLower();
    if (name.isEmpty())
        return {};
    // The name comes from outside: it may only name a file inside the folder.
    if (!IsSafeImageName(name))
        return {};
    QString target;
    if (!AFileName.isEmpty()) {
        const QFileInfo fi(AFileName);
        const QString ext = QFileInfo(name).suffix();
        target = fi.path() + QLatin1Char('/') + fi.completeBaseName() + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext);
        if (QFileInfo(target).isSymLink() || QFile::exists(target))
            QFile::remove(target);
    } else {
        QDir().mkpath(ImagesDir());
        target = QDir(ImagesDir()).filePath(QString::number(AID) + QLatin1Char('_') + name);
    }
    if (isPlainFile(target) && matchesStamp(target, stamp))
        return target; // the folder works as a cache across runs
    const QByteArray data = fProvider->LoadImage(AID);
    if (data.isEmpty())
        return {};
    if (!writeNewFile(target, data))
        return {};
    fDownloaded.SetItems(AID, target);
    return target;
}

void TImageContainer::Forget(qint64 AID)
{
    fDownloaded.SetItems(AID, QString());
    // The copies of earlier runs too: the folder would serve them again.
    QDir dir(ImagesDir());
    const QString prefix = QString::number(AID) + QLatin1Char('_');
    for (const QString& f : dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden))
        dir.remove(f);
}

std::optional<TWICGraphic> TImageContainer::FindByID(qint64 AID)
{
    return LoadImageFile(Download(AID));
}

qint64 TImageContainer::Persist(const QImage& AGraphic)
{
    return fProvider ? fProvider->SaveImage(&AGraphic, -1) : -1;
}

void TImageContainer::Update(qint64 AID, const QImage& AGraphic)
{
    if (!fProvider)
        return;
    fProvider->SaveImage(&AGraphic, AID);
    Forget(AID);
}

void TImageContainer::Remove(qint64 AID)
{
    if (!fProvider)
        return;
    fProvider->SaveImage(nullptr, AID);
    Forget(AID);
}

std::optional<TWICGraphic> LoadImageFile(const QString& AFileName, QString* AWhy)
{
    if (AFileName.trimmed().isEmpty() || !QFileInfo(AFileName).isFile()) {
        if (AWhy)
            *AWhy = QStringLiteral("arquivo não encontrado");
        return std::nullopt;
    }
    // Names lie (a PNG saved as ".gif" by another program): the bytes say
    // what the picture is.
    QImageReader reader(AFileName);
    reader.setDecideFormatFromContent(true);
    TWICGraphic g;
    g.Image = reader.read();
    if (!g.Image.isNull())
        return g;
    if (AWhy) {
        switch (reader.error()) {
        case QImageReader::FileNotFoundError: *AWhy = QStringLiteral("arquivo não encontrado"); break;
        case QImageReader::DeviceError: *AWhy = QStringLiteral("o arquivo não pôde ser lido"); break;
        case QImageReader::UnsupportedFormatError: *AWhy = QStringLiteral("formato de imagem não reconhecido"); break;
        case QImageReader::InvalidDataError: *AWhy = QStringLiteral("a imagem está danificada"); break;
        default: *AWhy = QStringLiteral("erro desconhecido"); break;
        }
    }
    return std::nullopt;
}

QString UnreadableImageText(const QString& AFileName, const QString& AWhy)
{
    return QStringLiteral("Não foi possível exibir a imagem \"%1\": %2.").arg(QFileInfo(AFileName).fileName(), AWhy);
}

} // namespace lorvane::ui::reports
