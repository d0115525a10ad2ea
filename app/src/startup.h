#pragma once

#include <QString>

#include <functional>

class QIcon;

namespace lorvane::app {

class TfmSiteNFe;

// The sibling program that takes the whole run over when it is installed
// below the program folder.
inline const QString kSiblingProgram = QStringLiteral("Porvell/Porvell.exe");

// The program's title: it heads the error dialogs ("Lorvane - Mensagem de
// Erro") and names the application.
inline const QString kApplicationTitle = QStringLiteral("Lorvane");

// The exit code of a start whose sibling program exists but could not be
// started.
constexpr int kExitSiblingFailed = 2;

// Every unit's start-up work that needs the application object, in
// dependency order.
void InitializeUnits();

// What the last start-up did.
enum class TStartUpState { suNotStarted, suInitializing, suHandingOver, suRunning, suEnded };
TStartUpState StartUpState();

// The start-up work that needs no application object, so that it also runs
// where no window can open: the browser-emulation value is written; then,
// when a file (not a folder) exists at kSiblingProgram below the program
// folder, the sibling runs without parameters and the call returns once it
// has ended.
struct THandOver {
    enum TResult { hoNoSibling, hoRan, hoFailed };
    TResult Result = hoNoSibling;
    QString Program; // the sibling's path, when there is a file there
    QString Error;   // why it could not be started (the system's words)
};
THandOver HandOver();

// The program's title and window icon (the invoice glyph), set on the
// application object; QuietEngineLogging; Qt's own dialogs in Portuguese.
void SetUpApplication();
// The browser engine's informational start-up report stays off the
// terminal; QT_LOGGING_RULES=qt.webenginecontext.info=true shows it again.
void QuietEngineLogging();
// The window icon of the program's windows.
QIcon ProgramIcon();

// Called with the main window once it is made, before the event loop runs
// (tests drive the window from there).
using TMainWindowHook = std::function<void(TfmSiteNFe* AWindow)>;

// The rest of the entry sequence, once the application object exists:
// SetUpApplication and InitializeUnits; then, after a sibling that ran,
// nothing more; after a sibling that could not be started, an error box
// (the reason goes to the log) and kExitSiblingFailed; otherwise the main
// window is made and the event loop runs until the window closes.
// Returns the process's exit code.
int Run(const THandOver& AHandOver, const TMainWindowHook& AOnMainWindow = {});

// HandOver, then Run.
int StartUp(const TMainWindowHook& AOnMainWindow = {});

// The text of the error box about a sibling that could not be started.
QString SiblingFailureText(const QString& AProgram);

// Whether a window can open: a display (X or Wayland) or a Qt platform is
// named in the environment.
bool DisplayAvailable();

} // namespace lorvane::app
