#include "app/src/startup.h"

#include "app/src/main_window.h"
#include "app/src/ux_web_browser.h"
#include "core/util/app_events.h"
#include "core/util/app_exec.h"
#include "core/util/base64.h"
#include "core/util/logger.h"
#include "nfe/rules/nfe_code_tables.h"
#include "ui/controls/track_bitmaps.h"
#include "ui/controls/visual_designer.h"
#include "ui/forms/base_form_manager.h"

#include <QEventLoop>
#include <QPointer>

#include <cstdio>
#include <memory>

namespace lorvane::app {

namespace {

TStartUpState& state()
{
    static TStartUpState value = TStartUpState::suNotStarted;
    return value;
}

} // namespace

TStartUpState StartUpState()
{
    return state();
}

void InitializeUnits()
{
    core::TBase64Encoder::Shared();
    core::TAppEventManager::GetInstance();
    nfe::RegisterNFeEventCodeParser();
    ui::StartVisualDesigner();
    ui::StartTrackBitmaps();
    ui::TBaseFormManager::GetInstance();
    // The browser's unit comes last.
    ConfigBrowserEmulation();
}

int StartUp(const TMainWindowHook& AOnMainWindow)
{
    state() = TStartUpState::suInitializing;
    InitializeUnits();

    // Computed once, here, for this start.
    const QString sibling = core::TAppExec::RelativeDir(kSiblingProgram);
    if (core::TAppExec::FileExists(kSiblingProgram)) {
        state() = TStartUpState::suHandingOver;
        if (!core::ExecuteFile(sibling, QString(), true, core::SW_SHOWNORMAL)) {
            const QString message = QStringLiteral("The sibling program could not be started");
            core::StringList params;
            params.Add(QStringLiteral("Program=") + sibling);
            core::TLogger::GetInstance()->Log(message, &params);
            std::fprintf(stderr, "%s: %s\n", qPrintable(message), qPrintable(sibling));
        }
        state() = TStartUpState::suEnded;
        return 0;
    }

    state() = TStartUpState::suRunning;
    std::unique_ptr<TfmSiteNFe> window(ui::TBaseForm::Create<TfmSiteNFe>());
    // The program's own loop runs until its only window closes.
    QEventLoop loop;
    bool closed = false;
    QObject::connect(window.get(), &QDialog::finished, &loop, [&] {
        closed = true;
        loop.quit();
    });
    if (AOnMainWindow)
        AOnMainWindow(window.get());
    if (!closed)
        window->show();
    if (!closed && window->isVisible())
        loop.exec();
    window.reset();
    state() = TStartUpState::suEnded;
    return 0;
}

} // namespace lorvane::app
