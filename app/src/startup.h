#pragma once

#include <QString>

#include <functional>

namespace lorvane::app {

class TfmSiteNFe;

// The sibling program that takes the whole run over when it is installed
// below the program folder.
inline const QString kSiblingProgram = QStringLiteral("Porvell/Porvell.exe");

// Every unit's start-up work, in dependency order; the browser-emulation
// value is written last.
void InitializeUnits();

// What the last start-up did.
enum class TStartUpState { suNotStarted, suInitializing, suHandingOver, suRunning, suEnded };
TStartUpState StartUpState();

// Called with the main window once it is made, before the event loop runs
// (tests drive the window from there).
using TMainWindowHook = std::function<void(TfmSiteNFe* AWindow)>;

// The program's entry sequence, to be called once the application object
// exists:
// 1. InitializeUnits;
// 2. when a file (not a folder) exists at kSiblingProgram below the program
//    folder, the sibling runs without parameters and the call returns when
//    it has ended, having opened no window; a sibling that cannot be started
//    is reported to the log and the standard error, and the call returns;
// 3. otherwise the main window is made and the event loop runs until the
//    window closes.
// Returns the process's exit code.
int StartUp(const TMainWindowHook& AOnMainWindow = {});

} // namespace lorvane::app
