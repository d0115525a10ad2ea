#include "ui/reports/image_store.h"
#include "ui/reports/image_view.h"

#include "ui/controls/test_widgets.h"
#include "ui/forms/base_form_env_test.h"
#include "ui/forms/base_form_settings.h"

#include <QMenu>

#include <QBuffer>
#include <QCryptographicHash>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace lorvane::ui::reports;

namespace {

// A host's store: each image kept as the file it was saved as.
class FakeProvider : public IImageProvider {
public:
    QByteArray LoadImage(qint64 AID) override
    {
        ++loads;
        return bytesOf(AID);
    }
    // A database answers the digest of what it keeps without sending the
    // picture; a provider that cannot leaves the store to read the bytes.
    TImageStamp GetImageStamp(qint64 AID) override
    {
        if (!knowsStamp)
            return IImageProvider::GetImageStamp(AID);
        const QByteArray bytes = bytesOf(AID);
        return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper()};
    }
    QByteArray bytesOf(qint64 AID) const
    {
        if (files.contains(AID))
            return files.value(AID);
        if (!names.contains(AID))
            return {};
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(QColor(20, 120, 200));
        const QByteArray ext = QFileInfo(names.value(AID)).suffix().toLower().toLatin1();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, ext == "jpg" ? "JPEG" : "PNG");
        return bytes;
    }
    QString GetImageName(qint64 AID) override { return names.value(AID); }
    qint64 SaveImage(const QImage* AGraphic, qint64 AID) override
    {
        saved.append({AGraphic != nullptr, AID});
        return AID == -1 ? 99 : AID;
    }
    QHash<qint64, QString> names;
    QHash<qint64, QByteArray> files; // the bytes kept, over the drawn picture
    bool knowsStamp = true;
    int loads = 0;
    QList<std::pair<bool, qint64>> saved;
};

QByteArray Encoded(const QImage& AImage, const char* AFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, AFormat);
    return bytes;
}

QByteArray FileBytes(const QString& AFile)
{
    QFile f(AFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The smallest GIF: a 1x1 picture (header, screen, palette, image, end).
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");

struct Store {
    QTemporaryDir dir;
    FakeProvider provider;
    TImageContainer store;
    Store()
    {
        store.SetImagesDir(dir.filePath(QStringLiteral("images")));
        store.SetProvider(&provider);
    }
};

} // namespace

TEST(ImageStore, DownloadsOnceAndServesTheCachedFileAfterwards)
{
    Store s;
    s.provider.names[7] = QStringLiteral("Foto.PNG");
    const QString file = s.store.Download(7);
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("7_foto.png"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(s.provider.loads, 1);
    EXPECT_EQ(s.store.Download(7), file);
    EXPECT_EQ(s.provider.loads, 1); // remembered: the provider is not asked again

    // A second store (a later run) finds the file in the folder.
    TImageContainer later;
    later.SetImagesDir(s.store.ImagesDir());
    later.SetProvider(&s.provider);
    EXPECT_EQ(later.Download(7), file);
    EXPECT_EQ(s.provider.loads, 1);
}

TEST(ImageStore, ADeletedFileIsFetchedAgain)
{
    Store s;
    s.provider.names[3] = QStringLiteral("a.png");
    const QString file = s.store.Download(3);
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(s.store.Download(3), file);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(s.provider.loads, 2);
}

TEST(ImageStore, NamesFromTheProviderStayInsideTheFolder)
{
    Store s;
    const char* bad[] = {"../evil.png", "sub/x.png", "sub\\x.png", "..", "/etc/x.png", " "};
    qint64 id = 100;
    for (const char* name : bad) {
        s.provider.names[id] = QLatin1String(name);
        EXPECT_TRUE(s.store.Download(id).isEmpty()) << name;
        ++id;
    }
    EXPECT_EQ(s.provider.loads, 0);
    EXPECT_FALSE(QFile::exists(s.dir.filePath(QStringLiteral("evil.png"))));
    EXPECT_FALSE(QFile::exists(s.dir.filePath(QStringLiteral("images/../evil.png"))));
}

TEST(ImageStore, ATargetFileTakesTheProvidersExtension)
{
    Store s;
    s.provider.names[5] = QStringLiteral("FOTO.JPG");
    const QString target = s.dir.filePath(QStringLiteral("saida"));
    QFile old(target + QStringLiteral(".jpg"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const QString file = s.store.Download(5, target);
    EXPECT_EQ(file, target + QStringLiteral(".jpg"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\xFF\xD8")); // a JPEG, replacing the old file
}

// Qt writes no GIF and knows no format for a name without extension: a
// picture decoded and saved again by its name was lost for those.
TEST(ImageStore, KeepsTheProvidersBytesWhateverTheFormatOrName)
{
    Store s;
    QImage green(5, 4, QImage::Format_RGB32);
    green.fill(Qt::green);
    struct Case {
        qint64 id;
        const char* name;
        QByteArray bytes;
        QSize size;
    };
    const Case cases[] = {
        {1, "anim.GIF", kGif, {1, 1}},
        {2, "scan.tiff", Encoded(green, "TIFF"), {5, 4}},
        {3, "sem_extensao", Encoded(green, "PNG"), {5, 4}},
        {4, "foto.jpg", Encoded(green, "JPEG"), {5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty()) << "the platform cannot write this format";
        s.provider.names[c.id] = QString::fromLatin1(c.name);
        s.provider.files[c.id] = c.bytes;
        const QString file = s.store.Download(c.id);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(FileBytes(file), c.bytes);
        const auto shown = s.store.FindByID(c.id);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->Image.size(), c.size);
    }
}

TEST(ImageStore, AnUpdatedOrRemovedImageIsFetchedAgain)
{
    Store s;
    s.provider.names[7] = QStringLiteral("foto.png");
    QImage red(3, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    s.provider.files[7] = Encoded(red, "PNG");
    const QString file = s.store.Download(7);
    ASSERT_EQ(FileBytes(file), s.provider.files[7]);

    QImage blue(3, 3, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    s.provider.files[7] = Encoded(blue, "PNG");
    s.store.Update(7, blue);
    EXPECT_EQ(FileBytes(s.store.Download(7)), s.provider.files[7]) << "the copy of before the update";
    EXPECT_EQ(s.provider.loads, 2);

    // A later run finds no stale copy in the folder either.
    s.provider.files[7] = Encoded(red, "PNG");
    s.store.Remove(7);
    TImageContainer later;
    later.SetImagesDir(s.store.ImagesDir());
    later.SetProvider(&s.provider);
    EXPECT_EQ(FileBytes(later.Download(7)), s.provider.files[7]);
}

// Two workstations, each with its own images folder, over one database: a
// picture one of them replaces is fetched anew by the other, whether it
// remembered its copy in this run or finds it in its folder after a restart.
TEST(ImageStore, AFileOlderThanTheProvidersCopyIsFetchedAgain)
{
    for (const bool knowsStamp : {true, false}) {
        SCOPED_TRACE(knowsStamp ? "the provider tells the digest" : "the store reads the bytes");
        Store here;
        here.provider.knowsStamp = knowsStamp;
        here.provider.names[7] = QStringLiteral("foto.bmp");
        QImage red(3, 3, QImage::Format_RGB32);
        red.fill(Qt::red);
        QImage blue(3, 3, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        here.provider.files[7] = Encoded(red, "BMP");
        ASSERT_EQ(Encoded(red, "BMP").size(), Encoded(blue, "BMP").size()) << "a change the size alone misses";

        QTemporaryDir thereDir;
        auto there = std::make_unique<TImageContainer>();
        there->SetImagesDir(thereDir.filePath(QStringLiteral("images")));
        there->SetProvider(&here.provider);
        const QString running = here.store.Download(7);
        const QString restarted = there->Download(7);
        ASSERT_EQ(FileBytes(running), Encoded(red, "BMP"));
        ASSERT_EQ(FileBytes(restarted), Encoded(red, "BMP"));
        const int loadsBefore = here.provider.loads;
        EXPECT_EQ(here.store.Download(7), running);
        if (knowsStamp) {
            EXPECT_EQ(here.provider.loads, loadsBefore) << "an unchanged picture is not transferred again";
        }

        // The other workstation replaces the picture in the database.
        there.reset();
        here.provider.files[7] = Encoded(blue, "BMP");
        EXPECT_EQ(FileBytes(here.store.Download(7)), Encoded(blue, "BMP")) << "remembered in this run";
        TImageContainer later;
        later.SetImagesDir(thereDir.filePath(QStringLiteral("images")));
        later.SetProvider(&here.provider);
        EXPECT_EQ(FileBytes(later.Download(7)), Encoded(blue, "BMP")) << "found in the folder after a restart";

        // A picture removed from the database is no longer shown either.
        here.provider.files.remove(7);
        here.provider.names.remove(7);
        EXPECT_EQ(here.store.Download(7), QString());
        EXPECT_FALSE(here.store.FindByID(7).has_value());
    }
}

// The bytes say what a picture is, not its name; what cannot be read says why.
TEST(ImageStore, APictureIsReadByItsContentWhateverItsName)
{
    QTemporaryDir dir;
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    auto write = [&](const char* AName, const QByteArray& ABytes) {
        QFile f(dir.filePath(QLatin1String(AName)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ABytes);
        return f.fileName();
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize size;      // empty: nothing loads
        const char* why; // then the reason
    };
    const Case cases[] = {
        {"png_bytes.gif", Encoded(img, "PNG"), {4, 3}, ""},
        {"jpeg_bytes.png", Encoded(img, "JPEG"), {4, 3}, ""},
        {"gif_bytes.jpg", kGif, {1, 1}, ""},
        {"bmp_bytes.tiff", Encoded(img, "BMP"), {4, 3}, ""},
        {"texto.png", "isto não é uma imagem", {}, "formato de imagem não reconhecido"},
        {"cortada.png", Encoded(img, "PNG").left(40), {}, "a imagem está danificada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const auto g = LoadImageFile(write(c.name, c.bytes), &why);
        if (c.size.isEmpty()) {
            EXPECT_FALSE(g.has_value());
            EXPECT_EQ(why, QString::fromUtf8(c.why));
        } else {
            ASSERT_TRUE(g.has_value()) << why.toStdString();
            EXPECT_EQ(g->Image.size(), c.size);
        }
    }
    QString why;
    EXPECT_FALSE(LoadImageFile(dir.filePath(QStringLiteral("nenhum.png")), &why).has_value());
    EXPECT_EQ(why, QStringLiteral("arquivo não encontrado"));
    EXPECT_EQ(UnreadableImageText(QStringLiteral("/x/texto.png"), QStringLiteral("formato de imagem não reconhecido")),
              QStringLiteral("Não foi possível exibir a imagem \"texto.png\": formato de imagem não reconhecido."));
}

TEST(ImageStore, ALinkPlantedInTheFolderIsReplacedNotWrittenThrough)
{
    Store s;
    s.provider.names[8] = QStringLiteral("foto.png");
    s.provider.names[9] = QStringLiteral("logo.png");
    s.provider.names[10] = QStringLiteral("saida.png");
    ASSERT_TRUE(QDir().mkpath(s.store.ImagesDir()));
    // One link points where no file is yet, one at a file of somebody else's.
    const QString elsewhere = s.dir.filePath(QStringLiteral("elsewhere.png"));
    const QString secret = s.dir.filePath(QStringLiteral("secret.txt"));
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an image");
    f.close();
    ASSERT_TRUE(QFile::link(elsewhere, QDir(s.store.ImagesDir()).filePath(QStringLiteral("8_foto.png"))));
    ASSERT_TRUE(QFile::link(secret, QDir(s.store.ImagesDir()).filePath(QStringLiteral("9_logo.png"))));
    const QString target = s.dir.filePath(QStringLiteral("saida.png"));
    ASSERT_TRUE(QFile::link(elsewhere, target));

    for (qint64 id : {8, 9}) {
        const QString file = s.store.Download(id);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_FALSE(QFileInfo(file).isSymLink());
        EXPECT_TRUE(FileBytes(file).startsWith("\x89PNG"));
    }
    const QString saved = s.store.Download(10, s.dir.filePath(QStringLiteral("saida")));
    EXPECT_EQ(saved, target);
    EXPECT_FALSE(QFileInfo(saved).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(elsewhere)) << "written through a link";
    EXPECT_EQ(FileBytes(secret), QByteArray("not an image"));
}

TEST(ImageStore, WithoutProviderNothingIsFoundAndSavesDoNothing)
{
    TImageContainer store;
    EXPECT_FALSE(store.FindByID(1).has_value());
    EXPECT_EQ(store.Persist(QImage(1, 1, QImage::Format_RGB32)), -1);
    Store s;
    EXPECT_EQ(s.store.Persist(QImage(1, 1, QImage::Format_RGB32)), 99);
    s.store.Remove(4);
    ASSERT_EQ(s.provider.saved.size(), 2);
    EXPECT_EQ(s.provider.saved[1], std::make_pair(false, qint64(4)));
}

TEST(ImageStore, LoaderReadsEachFormatAndRefusesDamagedFiles)
{
    QTemporaryDir dir;
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("a.png")), "PNG"));
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("a.jpg")), "JPEG"));
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("a.bmp")), "BMP"));
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("noext")), "PNG"));
    const QByteArray gif = kGif;
    QFile g(dir.filePath(QStringLiteral("a.gif")));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(gif);
    g.close();
    QFile bad(dir.filePath(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\x89PNG\r\n\x1a\n this is no picture");
    bad.close();

    struct Case {
        const char* file;
        QSize size; // empty: nothing loads
    };
    const Case cases[] = {
        {"a.png", {4, 3}}, {"a.jpg", {4, 3}}, {"a.bmp", {4, 3}}, {"a.gif", {1, 1}},
        {"noext", {4, 3}}, {"bad.png", {}},   {"missing.png", {}}, {"", {}},
    };
    for (const Case& c : cases) {
        const auto g2 = LoadImageFile(*c.file ? dir.filePath(QLatin1String(c.file)) : QString());
        if (c.size.isEmpty()) {
            EXPECT_FALSE(g2.has_value()) << c.file;
        } else {
            ASSERT_TRUE(g2.has_value()) << c.file;
            EXPECT_EQ(g2->Image.size(), c.size) << c.file;
            EXPECT_TRUE(g2->Gallery.isNull());
        }
    }
}

TEST(ImageNameList, CachesTheLastPairAndForgetsRemovedOnes)
{
    TImageNameList l;
    l.SetItems(1, QStringLiteral("a"));
    l.SetItems(2, QStringLiteral("b"));
    EXPECT_EQ(l.Items(2), QStringLiteral("b"));
    l.SetItems(2, QString());
    EXPECT_EQ(l.Items(2), QString());
    EXPECT_EQ(l.Items(-1), QString());
    EXPECT_EQ(l.Count(), 1);
}

namespace {
class Gallery : public TThumbGallery {
public:
    explicit Gallery(int n) : fN(n) {}
    int ThumbCount() const override { return fN; }
    TThumb Thumbs(int i) const override { return {lorvane::core::Variant(QStringLiteral("no_image")), QStringLiteral("Foto %1").arg(i + 1)}; }

private:
    int fN;
};
} // namespace

namespace {
// The viewer keeps its settings per user in forms.ini beside the program.
class ImageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = lorvane::ui::SetFormStorageUserProvider([] { return QStringLiteral("maria"); });
    }
    void TearDown() override { lorvane::ui::SetFormStorageUserProvider(previous); }
    lorvane::ui::formtest::ProgramFolder folder;
    lorvane::ui::FormStorageUserProvider previous;
};
} // namespace

TEST_F(ImageViewTest, PagesThroughAGallery)
{
    Gallery twenty(20);
    TfmImageView v(&twenty);
    v.SetGridLayout(gl4x4);
    EXPECT_TRUE(v.HasNextPage());
    EXPECT_FALSE(v.HasPriorPage());
    EXPECT_FALSE(v.btNavPrior()->isVisibleTo(&v));
    EXPECT_TRUE(v.btNavNext()->isVisibleTo(&v));
    v.NextPage();
    EXPECT_EQ(v.FirstThumb(), 16);
    EXPECT_TRUE(v.HasPriorPage());
    EXPECT_FALSE(v.HasNextPage());
    EXPECT_TRUE(v.btNavPrior()->isVisibleTo(&v));
    EXPECT_FALSE(v.btNavNext()->isVisibleTo(&v));
    v.PriorPage();
    EXPECT_EQ(v.FirstThumb(), 0);

    Gallery many(50);
    many.SetThumbIndex(37);
    TfmImageView w(&many);
    w.SetGridLayout(gl4x4);
    EXPECT_EQ(w.FirstThumb(), 32);

    Gallery one(1);
    TfmImageView single(&one);
    single.SetGridLayout(gl4x4);
    EXPECT_EQ(single.GridLayout(), gl1x1);
    EXPECT_FALSE(single.HasNextPage());
    EXPECT_FALSE(single.btNavNext()->isVisibleTo(&single));

    many.SetThumbIndex(500);
    EXPECT_EQ(many.ThumbIndex(), -1);
}

TEST_F(ImageViewTest, LayoutAndWindowStateAreKeptPerUser)
{
    folder.WriteIni(QStringLiteral("[maria]\r\nIMAGE_VIEWER.layout=3\r\nIMAGE_VIEWER.state=2\r\n"
                                   "[joao]\r\nIMAGE_VIEWER.layout=1\r\n"));
    Gallery hundred(100);
    {
        std::unique_ptr<TfmImageView> v(lorvane::ui::TBaseForm::Create<TfmImageView>(&hundred));
        EXPECT_EQ(v->windowTitle(), QStringLiteral("Visualizador de Imagens"));
        EXPECT_EQ(v->GridLayout(), gl8x8);
        EXPECT_TRUE(v->windowState() & Qt::WindowMaximized);
        // The menu marks the layout in use.
        const QList<QAction*> items = v->miExibir()->actions();
        ASSERT_EQ(items.size(), 5);
        EXPECT_EQ(items[3]->text(), QStringLiteral("8x8"));
        EXPECT_TRUE(items[3]->isChecked());
        items[1]->trigger();
        EXPECT_EQ(v->GridLayout(), gl2x2);
        v->setWindowState(Qt::WindowNoState);
        v->show();
        lorvane::ui::testing::SaveScreenshot(v.get(), QStringLiteral("image_view_2x2"));
        v->Close();
    }
    EXPECT_TRUE(folder.IniText().contains(QStringLiteral("[maria]\r\nIMAGE_VIEWER.layout=1\r\nIMAGE_VIEWER.state=0")))
        << folder.IniText().toStdString();
    EXPECT_TRUE(folder.IniText().contains(QStringLiteral("[joao]\r\nIMAGE_VIEWER.layout=1")));

    // A single picture stays one to a page, whatever was saved; a number out of range too.
    folder.WriteIni(QStringLiteral("[maria]\r\nIMAGE_VIEWER.layout=2\r\n"));
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    std::unique_ptr<TfmImageView> single(lorvane::ui::TBaseForm::Create<TfmImageView>(red));
    EXPECT_EQ(single->GridLayout(), gl1x1);
    EXPECT_FALSE(single->miExibir()->isEnabled());
    single->show();
    const QImage shot = lorvane::ui::testing::SaveScreenshot(single.get(), QStringLiteral("image_view_single"));
    // The picture fills the middle of the window.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::red));
    folder.WriteIni(QStringLiteral("[maria]\r\nIMAGE_VIEWER.layout=77\r\n"));
    std::unique_ptr<TfmImageView> odd(lorvane::ui::TBaseForm::Create<TfmImageView>(&hundred));
    EXPECT_EQ(odd->GridLayout(), gl1x1);
}

namespace {
// Four pictures of the host's store, each with its title.
class StoreGallery : public TThumbGallery {
public:
    int ThumbCount() const override { return 4; }
    TThumb Thumbs(int i) const override
    {
        return {lorvane::core::Variant(qint64(i + 1)), QStringLiteral("Peça %1").arg(i + 1)};
    }
};
} // namespace

TEST_F(ImageViewTest, AGalleryShowsEachPictureFromTheStoreWithItsTitle)
{
    QTemporaryDir dir;
    FakeProvider provider;
    for (qint64 id = 1; id <= 4; ++id)
        provider.names[id] = QStringLiteral("PECA%1.PNG").arg(id);
    TImageContainer& store = TImageContainer::Instance();
    store.SetImagesDir(dir.filePath(QStringLiteral("images")));
    store.SetProvider(&provider);
    StoreGallery gallery;
    {
        std::unique_ptr<TfmImageView> v(lorvane::ui::TBaseForm::Create<TfmImageView>(&gallery));
        v->SetGridLayout(gl2x2);
        v->show();
        QCoreApplication::processEvents();
        const QImage shot = lorvane::ui::testing::SaveScreenshot(v.get(), QStringLiteral("image_view_gallery"));
        EXPECT_EQ(provider.loads, 4);
        // The middle of each quarter of the grid shows that thumbnail's picture.
        const int top = v->miExibir()->parentWidget()->height();
        const int gridHeight = shot.height() - top - v->btNavNext()->parentWidget()->height();
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(shot.pixelColor(shot.width() / 4 + c * shot.width() / 2, top + gridHeight / 4 + r * gridHeight / 2),
                          QColor(20, 120, 200))
                    << r << "," << c;
        // A second showing of the page takes the files from the images folder.
        v->SetGridLayout(gl4x4);
        EXPECT_EQ(provider.loads, 4);
    }
    store.SetProvider(nullptr);
    store.SetImagesDir(QString());
}

// A picture named with another format's extension is shown; one that is no
// picture at all shows why in its place.
TEST_F(ImageViewTest, AGalleryShowsMisnamedPicturesAndSaysWhyOneCannotBeShown)
{
    QTemporaryDir dir;
    FakeProvider provider;
    for (qint64 id = 1; id <= 4; ++id)
        provider.names[id] = QStringLiteral("PECA%1.GIF").arg(id); // PNG bytes, as drawn by the provider
    provider.files[3] = QByteArray("isto não é uma imagem");
    TImageContainer& store = TImageContainer::Instance();
    store.SetImagesDir(dir.filePath(QStringLiteral("images")));
    store.SetProvider(&provider);
    StoreGallery gallery;
    {
        std::unique_ptr<TfmImageView> v(lorvane::ui::TBaseForm::Create<TfmImageView>(&gallery));
        v->SetGridLayout(gl2x2);
        v->show();
        QCoreApplication::processEvents();
        const QImage shot = lorvane::ui::testing::SaveScreenshot(v.get(), QStringLiteral("image_view_misnamed"));
        const int top = v->miExibir()->parentWidget()->height();
        const int gridHeight = shot.height() - top - v->btNavNext()->parentWidget()->height();
        for (const auto& [r, c] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 1}})
            EXPECT_EQ(shot.pixelColor(shot.width() / 4 + c * shot.width() / 2, top + gridHeight / 4 + r * gridHeight / 2),
                      QColor(20, 120, 200))
                << r << "," << c;
        QStringList texts;
        for (QLabel* l : v->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                texts << l->text();
        EXPECT_TRUE(texts.contains(QStringLiteral(
            "Não foi possível exibir a imagem \"3_peca3.gif\": formato de imagem não reconhecido.")))
            << texts.join(u'|').toStdString();
    }
    store.SetProvider(nullptr);
    store.SetImagesDir(QString());
}
