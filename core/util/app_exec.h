#pragma once

#include "core/util/string_list.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace lorvane::core {

// Where the program lives and what it was started with: its folder and the
// paths below it, its command-line parameters, its version, and its settings
// store. Used only through its static members; the lists it hands out are
// built on first use and kept for the rest of the run (main thread only).
//
// Paths use "/"; a relative name is appended to the program folder as given,
// so callers write "sql/custom/x.sql", not a backslash form.
class TAppExec {
public:
    TAppExec() = delete;

    // Full path of the running executable.
    static QString GetFileName();
    // The executable's folder, without a trailing separator.
    static QString GetRootDir();
    // GetRootDir, "/", then ADir unchanged: no check, nothing created.
    static QString RelativeDir(const QString& ADir);
    // Whether a file (not a folder; links followed) exists at RelativeDir(AFileName).
    static bool FileExists(const QString& AFileName);
    // RelativeDir(ASubDir), created with its missing parents on every call.
    static QString GetSubDir(const QString& ASubDir);
    // The folder "tmp" below the program folder, created on demand.
    static QString GetTempDir();
    // A new folder below GetTempDir named APrefix plus the local time as
    // "ddmmyyhhnnsszzz" (from the process clock).
    static QString CreateTempDir(const QString& APrefix);

    // Command line: ParamStr(0) is the executable, 1..ParamCount the parameters.
    static int ParamCount();
    static QString ParamStr(int AIndex); // empty outside 0..ParamCount
    // The name=value list of "-Xvalue" parameters (see ParseParamList).
    static const StringList& GetParams();
    // The first value of AParamName in GetParams (name without regard to case).
    static QString GetParamValue(const QString& AParamName);
    // Parameters 1..ParamCount joined with single blanks.
    static QString GetInlineParams();
    // Every parameter longer than two characters that starts with "-" gives
    // the line "<second character>=<the rest>"; nothing else gives a line.
    // Duplicates stay, in order.
    static StringList ParseParamList(const QStringList& AParams);

    // The application's version as "major.minor.release.build"; empty when
    // the application declares none.
    static QString GetVersion();
    // Declares the version the program was built as (the project's) as the
    // application's: the program calls it at start-up.
    static void SetBuildVersion();
    // The lines AppName= and AppVersion=, built once; raises when the
    // application name is empty (see CheckAppName).
    static const StringList& GetInfo();
    // The application name: the application object's objectName (empty
    // unless the program names it).
    static QString GetAppName();
    // Whether the main window is an MDI frame. Core knows no windows: the
    // widget layer installs the answer with SetIsMDIFunction.
    static bool IsMDI();
    static void SetIsMDIFunction(std::function<bool()> fn);

    // The application's settings: QSettings in native format under the
    // organisation "Bravik" and the application name. Each call opens the
    // store, reads or writes one value, and closes it. Every call raises
    // while the application name is empty. Reads give the default when the
    // store cannot be read or the value is missing (or is no integer, for the
    // integer read); writes that cannot be stored are dropped silently.
    static bool ReadRegBoo(const QString& AName, bool ADef);
    static int ReadRegInt(const QString& AName, int ADef);
    static QString ReadRegStr(const QString& AName, const QString& ADef);
    static void WriteRegBoo(const QString& AName, bool AValue);
    static void WriteRegInt(const QString& AName, int AValue);
    static void WriteRegStr(const QString& AName, const QString& AValue);

    // For tests: pretend the executable is APath (empty: the real one), and
    // pretend the parameters 1..n are AParams. Both forget the lists built so far.
    static void SetProgramFile(const QString& APath);
    static void SetCommandLine(const QStringList& AParams);
    // Back to the real executable and command line; forgets the lists.
    static void ResetForTesting();
};

// Raises Exception(AContext + CR + "Nome do aplicativo não foi inicializado
// corretamente.") when the application name is empty.
void CheckAppName(const QString& AContext);

// The window show command of ExecuteFile: kept for callers, no effect here.
constexpr int SW_SHOWNORMAL = 1;

// Starts a program, without a shell: AFileName is the program itself and
// AParams is split into its arguments (QProcess::splitCommand; quotes group
// blanks). With AWait the call blocks, without processing events, until the
// program ends (its exit code is not read); the program inherits the
// current folder, the environment and the standard output and error.
// Without AWait the program is started detached; a file that is no
// executable (a document) is opened with the desktop's opener instead.
// Returns false when nothing could be started; AError, when given, then
// receives the system's reason.
bool ExecuteFile(const QString& AFileName, const QString& AParams, bool AWait, int AShowCmd = SW_SHOWNORMAL,
                 QString* AError = nullptr);

// Appends bytes to the file, creating it when missing. Raises EFOpenError
// when the file cannot be opened, EWriteError when not every byte got written.
void AppendToFile(const QString& AFileName, const char* ABytes, qint64 ACount);
void AppendTextToFile(const QString& AFileName, const QByteArray& AText);

} // namespace lorvane::core
