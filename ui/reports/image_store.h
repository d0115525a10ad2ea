#pragma once

#include "core/util/variant.h"

#include <QByteArray>
#include <QImage>
#include <QObject>

#include <optional>
#include <QString>

namespace lorvane::ui::reports {

class TThumbGallery;

// What the provider's copy of an image is now: a file kept from an earlier
// download is trusted only while it still matches. Size -1 and no digest:
// the provider cannot tell.
struct TImageStamp {
    qint64 Size = -1;
    QByteArray Md5; // the MD5 digest of the image's bytes, in hexadecimal; empty when unknown
};

// Keeps images for the host program: each is known by a 64-bit ID.
class IImageProvider {
public:
    virtual ~IImageProvider() = default;
    // The stamp of the image kept now (size 0 when there is none). Several
    // workstations with their own image folders share one database: another
    // may have replaced the picture since it was downloaded here. This
    // default reads the image's bytes; a provider over a database answers
    // from the database (the BLOB's length, a stored digest) without
    // transferring the image.
    virtual TImageStamp GetImageStamp(qint64 AID);
    // The image's file as kept (PNG, JPEG, GIF, TIFF, ...: the bytes, not
    // a decoded picture, so that nothing is lost or re-encoded on the way);
    // empty when there is none.
    virtual QByteArray LoadImage(qint64 AID) = 0;
    // The image's file name with its extension; empty when the ID has none.
    virtual QString GetImageName(qint64 AID) = 0;
    // Stores AGraphic under AID (-1: a new image) and returns its ID; a null
    // graphic removes the image of AID.
    virtual qint64 SaveImage(const QImage* AGraphic, qint64 AID) = 0;
};

// The map of downloaded files: "ID=file" lines, with the last pair found cached.
class TImageNameList {
public:
    QString Items(qint64 AID);
    void SetItems(qint64 AID, const QString& AName);
    int Count() const { return int(fLines.size()); }

private:
    QList<std::pair<qint64, QString>> fLines;
    qint64 fCacheID = -1;
    QString fCacheName;
};

// A picture loaded by the store, with the gallery value it stands for.
struct TWICGraphic {
    QImage Image;
    core::Variant Gallery = core::Variant::null();
};

// The process-wide image store: downloads images into the "images" folder on
// first use and remembers which file holds which ID.
class TImageContainer : public QObject {
    Q_OBJECT
public:
    explicit TImageContainer(QObject* AOwner = nullptr) : QObject(AOwner) {}
    static TImageContainer& Instance();

    // The file holding the image, its bytes as the provider keeps them;
    // empty when there is none. Without AFileName the file goes to
    // "<images folder>/<ID>_<name>". A file downloaded before (in this run
    // or an earlier one) is used only while it matches the provider's stamp;
    // otherwise it is fetched again. A symbolic link where the file goes is
    // replaced, never written through.
    QString Download(qint64 AID, const QString& AFileName = {});
    // The image of an ID loaded from its file; nullopt without file or when it cannot be read.
    std::optional<TWICGraphic> FindByID(qint64 AID);
    qint64 Persist(const QImage& AGraphic);
    // Both drop the downloaded copy of the image, so the next Download
    // fetches what the provider now keeps.
    void Update(qint64 AID, const QImage& AGraphic);
    void Remove(qint64 AID);
    // The viewer, modal, over a file, a picture or a gallery (defined with the viewer).
    void Preview(const QString& AFile);
    void Preview(const QImage& AGraphic);
    int Preview(TThumbGallery* AGallery);

    void SetProvider(IImageProvider* AProvider) { fProvider = AProvider; }
    IImageProvider* Provider() const { return fProvider; }
    // The folder images are cached in; the program's "images" folder unless set.
    QString ImagesDir() const;
    void SetImagesDir(const QString& ADir) { fImagesDir = ADir; }
    const QImage& EmptyGraphic() const { return fEmptyGraphic; }
    const QImage& ErrorGraphic() const { return fErrorGraphic; }

protected:
    QImage fEmptyGraphic, fErrorGraphic;

private:
    void Forget(qint64 AID);
    TImageNameList fDownloaded;
    IImageProvider* fProvider = nullptr;
    QString fImagesDir;
};

// An image file as a picture, its format read from its content, whatever
// its name's extension says (PNG bytes named ".gif" are a PNG picture).
// nullopt for a blank name, a missing file or one that cannot be read;
// AWhy, when given, then receives the reason in the user's words.
std::optional<TWICGraphic> LoadImageFile(const QString& AFileName, QString* AWhy = nullptr);

// What the viewer shows in place of a picture that cannot be read.
QString UnreadableImageText(const QString& AFileName, const QString& AWhy);

// Whether a provider's image name is a plain file name (no folders, no "..").
bool IsSafeImageName(const QString& AName);

} // namespace lorvane::ui::reports
