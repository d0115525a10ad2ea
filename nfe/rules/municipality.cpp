#include "nfe/rules/municipality.h"

#include "core/util/text.h"
#include "nfe/rules/nfe_rules.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace lorvane::nfe {

namespace {

std::unique_ptr<TMunicipalityLookup>& registrySlot()
{
    static std::unique_ptr<TMunicipalityLookup> lookup;
    return lookup;
}

// Accents folded, letters upper-cased, blanks collapsed and trimmed.
QString nameKey(const QString& name)
{
    QString s = RemoveAccents(name).toUpper();
    while (s.contains(QLatin1String("  ")))
        s.replace(QLatin1String("  "), QLatin1String(" "));
    return core::Trim(s);
}

EMunicipalityLookupError lineError(const QString& path, int line, const QString& why)
{
    return EMunicipalityLookupError(
        QStringLiteral("Arquivo de municípios \"%1\", linha %2: %3").arg(path).arg(line).arg(why));
}

} // namespace

void TMunicipalityLookup::EnsureLoaded()
{
    const QString path = fCacheArquivo;
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile()) {
        throw EMunicipalityLookupError(
            QStringLiteral("Arquivo de municípios não encontrado: \"%1\". A lista nacional de municípios "
                           "não acompanha o programa; sem esse arquivo (uma linha por município: código "
                           "IBGE;nome;UF) não é possível consultar municípios.")
                .arg(path));
    }
    if (path == fLoadedPath && info.lastModified() == fLoadedStamp && info.size() == fLoadedSize)
        return;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EMunicipalityLookupError(
            QStringLiteral("Não foi possível ler o arquivo de municípios \"%1\": %2").arg(path, file.errorString()));
    const QString text = QString::fromUtf8(file.readAll());

    QList<TCidade> cities;
    int lineNo = 0;
    for (QStringView raw : QStringView(text).split(u'\n')) {
        ++lineNo;
        const QString line = core::Trim(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u';');
        if (fields.size() != 3)
            throw lineError(path, lineNo, QStringLiteral("esperados código;nome;UF"));
        TCidade city;
        const QString code = core::Trim(fields.at(0));
        bool ok = code.size() == 7 && IsNumericText(code);
        city.CodMunicipio = ok ? code.toInt() : 0;
        if (!ok)
            throw lineError(path, lineNo, QStringLiteral("código de município inválido \"%1\"").arg(code));
        city.Municipio = core::Trim(fields.at(1));
        city.UF = core::Trim(fields.at(2)).toUpper();
        if (city.Municipio.isEmpty())
            throw lineError(path, lineNo, QStringLiteral("nome do município vazio"));
        if (UFAbbrevToCode(city.UF) == 0)
            throw lineError(path, lineNo, QStringLiteral("UF inválida \"%1\"").arg(city.UF));
        cities.append(city);
    }

    fCities = std::move(cities);
    fLoadedPath = path;
    fLoadedStamp = info.lastModified();
    fLoadedSize = info.size();
}

QList<TCidade> TMunicipalityLookup::BuscarPorCodigo(int code)
{
    EnsureLoaded();
    QList<TCidade> found;
    for (const TCidade& city : fCities) {
        if (city.CodMunicipio == code)
            found.append(city);
    }
    return found;
}

QList<TCidade> TMunicipalityLookup::BuscarPorNome(const QString& name, const QString& uf, bool exact)
{
    EnsureLoaded();
    const QString key = nameKey(name);
    const QString state = core::Trim(uf);
    QList<TCidade> equal;
    QList<TCidade> beginning;
    if (key.isEmpty())
        return equal;
    for (const TCidade& city : fCities) {
        if (!state.isEmpty() && !core::SameText(city.UF, state))
            continue;
        const QString cityKey = nameKey(city.Municipio);
        if (cityKey == key)
            equal.append(city);
        else if (!exact && cityKey.startsWith(key))
            beginning.append(city);
    }
    return equal + beginning;
}

TMunicipalityLookup& MunicipalityRegistry(const QString& folder)
{
    auto& slot = registrySlot();
    if (!slot)
        slot = std::make_unique<TMunicipalityLookup>();
    QString fileName = QFileInfo(slot->CacheArquivo()).fileName();
    if (fileName.isEmpty())
        fileName = QString::fromLatin1(kMunicipalityCacheFileName);
    QString dir = core::Trim(folder);
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    slot->SetCacheArquivo(dir + fileName);
    return *slot;
}

void ResetMunicipalityRegistry()
{
    registrySlot().reset();
}

QString MunicipalityNameByCode(int code, QString& uf, const QString& folder)
{
    uf.clear();
    const QList<TCidade> found = MunicipalityRegistry(folder).BuscarPorCodigo(code);
    if (found.isEmpty())
        return {};
    uf = found.first().UF;
    return found.first().Municipio;
}

int MunicipalityCodeByName(const QString& name, const QString& uf, const QString& folder)
{
    const QList<TCidade> found = MunicipalityRegistry(folder).BuscarPorNome(name, uf, false);
    return found.isEmpty() ? 0 : found.first().CodMunicipio;
}

} // namespace lorvane::nfe
