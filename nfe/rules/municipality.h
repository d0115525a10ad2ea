#pragma once

// Municipalities of the statistics institute (IBGE): code, name and state,
// read from a cache file. The national list is not built into the program;
// without the file no lookup is possible and the lookup says so.

#include "core/util/exception.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace lorvane::nfe {

// The lookup cannot answer: no cache file, or one it cannot read.
class EMunicipalityLookupError : public core::Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EMunicipalityLookupError"); }
};

struct TCidade {
    int CodMunicipio = 0;
    QString Municipio;
    QString UF;
};

// The cache file is UTF-8 text, one municipality a line: the seven-digit
// code, ";", the name, ";", the state's abbreviation. Blank lines and lines
// beginning with "#" are skipped. The file is read on the first search and
// again whenever its path, size or time stamp changes.
class TMunicipalityLookup {
public:
    QString CacheArquivo() const { return fCacheArquivo; }
    void SetCacheArquivo(const QString& path) { fCacheArquivo = path; }

    // Every city with the code (one, in a sound file).
    QList<TCidade> BuscarPorCodigo(int code);
    // Cities of the state (every state when uf is blank) whose name matches,
    // letter case, accents and repeated blanks ignored. Not exact: names that
    // begin with the given one count too, after the names equal to it.
    QList<TCidade> BuscarPorNome(const QString& name, const QString& uf = {}, bool exact = false);

private:
    // Raises EMunicipalityLookupError when the file is missing or unreadable
    // or holds a line that is not a municipality.
    void EnsureLoaded();

    QString fCacheArquivo;
    QString fLoadedPath;
    QDateTime fLoadedStamp;
    qint64 fLoadedSize = -1;
    QList<TCidade> fCities;
};

// Default name of the cache file.
inline constexpr const char* kMunicipalityCacheFileName = "MunicipiosIBGE.txt";

// The process-wide lookup, created on first use, its cache file moved into
// the folder (the program's folder when blank), keeping the file's name.
TMunicipalityLookup& MunicipalityRegistry(const QString& folder);
// Drops the process-wide lookup (tests, shutdown).
void ResetMunicipalityRegistry();

// Name and state of a code; empty name and uf when not found.
QString MunicipalityNameByCode(int code, QString& uf, const QString& folder);
// Code of a name in a state (first match, not exact); 0 when not found.
int MunicipalityCodeByName(const QString& name, const QString& uf, const QString& folder);

} // namespace lorvane::nfe
