#include "core/util/app_exec.h"

#include "core/util/clock.h"
#include "core/util/exception.h"
#include "core/util/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QVersionNumber>

#include <memory>
#include <optional>

namespace lorvane::core {

namespace {

struct AppState {
    QString programFile;                   // test override of the executable
    std::optional<QStringList> params;     // test override of parameters 1..n
    std::unique_ptr<StringList> paramList;
    std::unique_ptr<StringList> infoList;
    std::function<bool()> isMDI;
};

AppState& state()
{
    static AppState s;
    return s;
}

QStringList parameters()
{
    if (state().params)
        return *state().params;
    QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    if (!args.isEmpty())
        args.removeFirst();
    return args;
}

// The settings store of the application, or nothing when the name is missing
// (which CheckAppName has already reported by raising).
std::unique_ptr<QSettings> openAppSettings()
{
    CheckAppName(QStringLiteral("Falha na leitura da chave de registro do windows."));
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Bravik"), TAppExec::GetAppName());
}

// A program named by a path that exists (relative to the current folder)
// is started from there; only a bare name that names no file is searched
// on PATH.
QString programPath(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.isFile() ? info.absoluteFilePath() : fileName;
}

} // namespace

QString TAppExec::GetFileName()
{
    if (!state().programFile.isEmpty())
        return state().programFile;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString TAppExec::GetRootDir()
{
    return QFileInfo(GetFileName()).absolutePath();
}

QString TAppExec::RelativeDir(const QString& ADir)
{
    QString root = GetRootDir();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root + ADir;
}

bool TAppExec::FileExists(const QString& AFileName)
{
    return QFileInfo(RelativeDir(AFileName)).isFile();
}

QString TAppExec::GetSubDir(const QString& ASubDir)
{
    const QString dir = RelativeDir(ASubDir);
    QDir().mkpath(dir);
    return dir;
}

QString TAppExec::GetTempDir()
{
    return GetSubDir(QStringLiteral("tmp"));
}

QString TAppExec::CreateTempDir(const QString& APrefix)
{
    const QString dir = GetTempDir() + QLatin1Char('/') + APrefix
        + CurrentDateTime().toString(QStringLiteral("ddMMyyhhmmsszzz"));
    QDir().mkpath(dir);
    return dir;
}

int TAppExec::ParamCount()
{
    return int(parameters().size());
}

QString TAppExec::ParamStr(int AIndex)
{
    if (AIndex == 0)
        return GetFileName();
    const QStringList params = parameters();
    return AIndex > 0 && AIndex <= params.size() ? params.at(AIndex - 1) : QString();
}

StringList TAppExec::ParseParamList(const QStringList& AParams)
{
    StringList list;
    for (const QString& p : AParams) {
        if (p.size() > 2 && p.at(0) == QLatin1Char('-'))
            list.Add(p.at(1) + QLatin1Char('=') + p.mid(2));
    }
    return list;
}

const StringList& TAppExec::GetParams()
{
    if (!state().paramList)
        state().paramList = std::make_unique<StringList>(ParseParamList(parameters()));
    return *state().paramList;
}

QString TAppExec::GetParamValue(const QString& AParamName)
{
    return GetParams().Values(AParamName);
}

QString TAppExec::GetInlineParams()
{
    return parameters().join(QLatin1Char(' '));
}

QString TAppExec::GetVersion()
{
    const QString text = QCoreApplication::instance() ? QCoreApplication::applicationVersion() : QString();
    const QVersionNumber version = QVersionNumber::fromString(text);
    if (version.isNull())
        return {};
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version.majorVersion())
        .arg(version.minorVersion())
        .arg(version.microVersion())
        .arg(version.segmentAt(3));
}

void TAppExec::SetBuildVersion()
{
    QCoreApplication::setApplicationVersion(QStringLiteral(LORVANE_VERSION));
}

const StringList& TAppExec::GetInfo()
{
    if (!state().infoList) {
        CheckAppName(QStringLiteral("Falha na leitura de informações do aplicativo."));
        auto info = std::make_unique<StringList>();
        info->Add(QStringLiteral("AppName=") + GetAppName());
        info->Add(QStringLiteral("AppVersion=") + GetVersion());
        state().infoList = std::move(info);
    }
    return *state().infoList;
}

QString TAppExec::GetAppName()
{
    return QCoreApplication::instance() ? QCoreApplication::instance()->objectName() : QString();
}

bool TAppExec::IsMDI()
{
    return state().isMDI ? state().isMDI() : false;
}

void TAppExec::SetIsMDIFunction(std::function<bool()> fn)
{
    state().isMDI = std::move(fn);
}

bool TAppExec::ReadRegBoo(const QString& AName, bool ADef)
{
    return ReadRegInt(AName, ADef ? 1 : 0) != 0;
}

int TAppExec::ReadRegInt(const QString& AName, int ADef)
{
    auto settings = openAppSettings();
    if (settings->status() != QSettings::NoError || !settings->contains(AName))
        return ADef;
    bool ok = false;
    const int value = settings->value(AName).toInt(&ok);
    return ok ? value : ADef;
}

QString TAppExec::ReadRegStr(const QString& AName, const QString& ADef)
{
    auto settings = openAppSettings();
    if (settings->status() != QSettings::NoError || !settings->contains(AName))
        return ADef;
    return settings->value(AName).toString();
}

void TAppExec::WriteRegBoo(const QString& AName, bool AValue)
{
    WriteRegInt(AName, AValue ? 1 : 0);
}

void TAppExec::WriteRegInt(const QString& AName, int AValue)
{
    auto settings = openAppSettings();
    if (settings->status() != QSettings::NoError)
        return;
    settings->setValue(AName, AValue);
    settings->sync();
}

void TAppExec::WriteRegStr(const QString& AName, const QString& AValue)
{
    auto settings = openAppSettings();
    if (settings->status() != QSettings::NoError)
        return;
    settings->setValue(AName, AValue);
    settings->sync();
}

void TAppExec::SetProgramFile(const QString& APath)
{
    state().programFile = APath;
    state().paramList.reset();
    state().infoList.reset();
}

void TAppExec::SetCommandLine(const QStringList& AParams)
{
    state().params = AParams;
    state().paramList.reset();
    state().infoList.reset();
}

void TAppExec::ResetForTesting()
{
    state().programFile.clear();
    state().params.reset();
    state().paramList.reset();
    state().infoList.reset();
    state().isMDI = nullptr;
}

void CheckAppName(const QString& AContext)
{
    if (TAppExec::GetAppName().isEmpty())
        throw Exception(AContext + QLatin1Char('\r')
                        + QStringLiteral("Nome do aplicativo não foi inicializado corretamente."));
}

bool ExecuteFile(const QString& AFileName, const QString& AParams, bool AWait, int AShowCmd, QString* AError)
{
    Q_UNUSED(AShowCmd);
    const auto fail = [AError](const QString& AReason) {
        if (AError)
            *AError = AReason;
        return false;
    };
    const QStringList args = QProcess::splitCommand(Trim(AParams));
    if (AWait) {
        QProcess process;
        process.setProgram(programPath(AFileName));
        process.setArguments(args);
        // The started program talks to our terminal, not to pipes nobody
        // reads (a full pipe would block it for ever), and reads nothing.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted(-1))
            return fail(process.errorString());
        process.waitForFinished(-1);
        return true;
    }

    const QString file = Trim(AFileName);
    if (file.isEmpty())
        return fail(QStringLiteral("no file name"));
    const QFileInfo info(file);
    bool isProgram = false;
    if (info.exists())
        isProgram = info.isFile() && info.isExecutable();
    else if (QUrl(file).scheme().size() >= 2)
        isProgram = false; // an address (a drive letter is no scheme)
    else if (!file.contains(QLatin1Char('/')) && !QStandardPaths::findExecutable(file).isEmpty())
        isProgram = true;
    else
        return fail(QStringLiteral("no such file")); // nothing there to start or open
    if (isProgram)
        return QProcess::startDetached(programPath(file), args) || fail(QStringLiteral("the program could not be started"));
    // A document, a folder or an address: the desktop opens it with its own program.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return fail(QStringLiteral("no desktop opener (xdg-open)"));
    return QProcess::startDetached(opener, {file}) || fail(QStringLiteral("the desktop opener could not be started"));
}

void AppendToFile(const QString& AFileName, const char* ABytes, qint64 ACount)
{
    QFile file(AFileName);
    // One unbuffered write in append mode: the bytes land at the end as one
    // piece even when another writer appends at the same time.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    if (ACount > 0 && file.write(ABytes, ACount) != ACount)
        throw EWriteError(QStringLiteral("Stream write error: \"%1\". %2").arg(AFileName, file.errorString()));
}

void AppendTextToFile(const QString& AFileName, const QByteArray& AText)
{
    AppendToFile(AFileName, AText.constData(), AText.size());
}

} // namespace lorvane::core
