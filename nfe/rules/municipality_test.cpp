#include "nfe/rules/municipality.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lorvane::nfe;

namespace {

const char kCache[] =
    "# code;name;UF\n"
    "3550308;São Paulo;SP\n"
    "3549805;São José do Rio Preto;SP\n"
    "3304557;Rio de Janeiro;RJ\n"
    "\n"
    "2927408;Salvador;BA\n"
    "1302603;Manaus;AM\n"
    "5300108;Brasília;DF\n"
    "3549904;São José dos Campos;SP\n"
    "4205407;Florianópolis;SC\n";

class Municipality : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMunicipalityRegistry();
        ASSERT_TRUE(fDir.isValid());
        write(QString::fromLatin1(kMunicipalityCacheFileName), QByteArray(kCache));
    }
    void TearDown() override { ResetMunicipalityRegistry(); }

    void write(const QString& name, const QByteArray& content)
    {
        QFile f(fDir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    QString folder() const { return fDir.path(); }

    QTemporaryDir fDir;
};

} // namespace

TEST_F(Municipality, NameAndStateByCode)
{
    QString uf = QStringLiteral("XX");
    EXPECT_EQ(MunicipalityNameByCode(3304557, uf, folder()), QStringLiteral("Rio de Janeiro"));
    EXPECT_EQ(uf, QStringLiteral("RJ"));
    EXPECT_EQ(MunicipalityNameByCode(5300108, uf, folder() + u'/'), QStringLiteral("Brasília"));
    EXPECT_EQ(uf, QStringLiteral("DF"));
    // Not found: empty name and state.
    EXPECT_EQ(MunicipalityNameByCode(1234567, uf, folder()), QString());
    EXPECT_EQ(uf, QString());
}

TEST_F(Municipality, CodeByName)
{
    const struct {
        const char* name;
        const char* uf;
        int code;
    } cases[] = {
        {"São Paulo", "SP", 3550308},
        {"SAO PAULO", "sp", 3550308},  // letter case and accents ignored
        {"  sao   paulo ", "", 3550308}, // blanks too; any state when blank
        {"Sao Jose", "SP", 3549805},    // the beginning of a name, first in the file
        {"São José dos Campos", "SP", 3549904},
        {"Florianopolis", "SC", 4205407},
        {"Florianopolis", "SP", 0},     // another state
        {"Paulo", "SP", 0},             // the middle of a name is no match
        {"Curitiba", "PR", 0},
        {"", "SP", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MunicipalityCodeByName(QString::fromUtf8(c.name), QString::fromLatin1(c.uf), folder()), c.code)
            << c.name << "/" << c.uf;

    // A name equal to the probe wins over longer names beginning with it,
    // wherever it stands in the file.
    write(QString::fromLatin1(kMunicipalityCacheFileName),
          QByteArray("3549805;São José do Rio Preto;SP\n3549904;São José;SP\n"));
    EXPECT_EQ(MunicipalityCodeByName(QStringLiteral("Sao Jose"), QStringLiteral("SP"), folder()), 3549904);
    TMunicipalityLookup& lookup = MunicipalityRegistry(folder());
    EXPECT_EQ(lookup.BuscarPorNome(QStringLiteral("Sao Jose"), QStringLiteral("SP"), true).size(), 1);
    EXPECT_EQ(lookup.BuscarPorNome(QStringLiteral("Sao Jose"), QStringLiteral("SP"), false).size(), 2);
}

TEST_F(Municipality, RegistryPlacesTheCacheFile)
{
    TMunicipalityLookup& lookup = MunicipalityRegistry(QStringLiteral("  /data/ibge  "));
    EXPECT_EQ(lookup.CacheArquivo(), QStringLiteral("/data/ibge/MunicipiosIBGE.txt"));
    // The file name set by hand is kept when the folder moves.
    lookup.SetCacheArquivo(QStringLiteral("/x/cidades.txt"));
    EXPECT_EQ(MunicipalityRegistry(folder()).CacheArquivo(), folder() + QStringLiteral("/cidades.txt"));
    EXPECT_EQ(&MunicipalityRegistry(folder()), &lookup);
    // No folder: the program's.
    EXPECT_EQ(MunicipalityRegistry(QString()).CacheArquivo(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/cidades.txt"));
}

TEST_F(Municipality, NoCacheFileIsSaidClearly)
{
    QTemporaryDir empty;
    QString uf;
    try {
        MunicipalityNameByCode(3550308, uf, empty.path());
        ADD_FAILURE() << "a lookup without the cache file answered";
    } catch (const EMunicipalityLookupError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Arquivo de municípios não encontrado"))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(empty.path())) << qPrintable(e.message());
    }
    EXPECT_THROW(MunicipalityCodeByName(QStringLiteral("São Paulo"), QStringLiteral("SP"), empty.path()),
                 EMunicipalityLookupError);
}

TEST_F(Municipality, DamagedCacheFileIsRejected)
{
    const struct {
        const char* content;
        const char* why;
    } damaged[] = {
        {"3550308;São Paulo\n", "two fields"},
        {"355030;São Paulo;SP\n", "six-digit code"},
        {"35503O8;São Paulo;SP\n", "letter in the code"},
        {"3550308;;SP\n", "no name"},
        {"3550308;São Paulo;XX\n", "unknown state"},
        {"3550308;São Paulo;SP\n3304557;Rio;de Janeiro;RJ\n", "four fields on line 2"},
    };
    for (const auto& d : damaged) {
        write(QStringLiteral("bad.txt"), QByteArray(d.content));
        TMunicipalityLookup lookup;
        lookup.SetCacheArquivo(QDir(folder()).filePath(QStringLiteral("bad.txt")));
        EXPECT_THROW(lookup.BuscarPorCodigo(3550308), EMunicipalityLookupError) << d.why;
    }
}

TEST_F(Municipality, FileChangesAreSeen)
{
    TMunicipalityLookup lookup;
    lookup.SetCacheArquivo(QDir(folder()).filePath(QString::fromLatin1(kMunicipalityCacheFileName)));
    ASSERT_EQ(lookup.BuscarPorCodigo(2927408).size(), 1);
    write(QString::fromLatin1(kMunicipalityCacheFileName), QByteArray("2927408;Salvador (nova);BA\n1100015;Alta Floresta D'Oeste;RO\n"));
    const QList<TCidade> found = lookup.BuscarPorCodigo(1100015);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().Municipio, QStringLiteral("Alta Floresta D'Oeste"));
    EXPECT_EQ(found.first().UF, QStringLiteral("RO"));
    EXPECT_TRUE(lookup.BuscarPorCodigo(3550308).isEmpty());
}
