#include "app/src/startup.h"

#include "app/src/main_window.h"
#include "app/src/ux_web_browser.h"
#include "core/util/app_events.h"
#include "data/field_classes.h"
#include "data/field_factory.h"
#include "core/util/app_exec.h"
#include "core/util/base64.h"
#include "core/util/logger.h"
#include "core/util/messages.h"
#include "core/util/qt_translations.h"
#include "nfe/rules/nfe_code_tables.h"
#include "ui/controls/drawers.h"
#include "ui/controls/track_bitmaps.h"
#include "ui/controls/visual_designer.h"
#include "ui/forms/base_form_manager.h"
#include "ui/forms/form_registry.h"
#include "ui/reports/data_print.h"
#include "ui/reports/frx_text_view.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QLoggingCategory>
#include <QPointer>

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
    // The data layer's field-class table: the framework's field classes
    // over the dataset's defaults.
    core::InstallDefaultFieldClasses();
    core::InstallDAOFieldClasses();
    nfe::RegisterNFeEventCodeParser();
    ui::StartVisualDesigner();
    ui::StartTrackBitmaps();
    ui::TBaseFormManager::GetInstance();
    // The DAO's form seams open the data forms, its printing seams the
    // report assistant.
    ui::RegisterDataForms();
    ui::reports::RegisterReportHooks();
    // Report files may hold the framework's own report objects.
    ui::reports::RegisterReportClasses();
}

THandOver HandOver()
{
    state() = TStartUpState::suInitializing;
    // The browser's start-up work is written at every start, also when the
    // sibling takes over afterwards.
    ConfigBrowserEmulation();

    THandOver result;
    // Computed once, here, for this start.
    const QString sibling = core::TAppExec::RelativeDir(kSiblingProgram);
    if (!core::TAppExec::FileExists(kSiblingProgram))
        return result;
    state() = TStartUpState::suHandingOver;
    result.Program = sibling;
    result.Result = THandOver::hoRan;
    if (!core::ExecuteFile(sibling, QString(), true, core::SW_SHOWNORMAL, &result.Error))
        result.Result = THandOver::hoFailed;
    return result;
}

QString SiblingFailureText(const QString& AProgram)
{
    return QStringLiteral("O programa \"%1\" foi encontrado, mas não pôde ser iniciado.\n"
                          "Verifique se o arquivo é um programa para este sistema e se tem permissão de execução.")
        .arg(AProgram);
}

bool DisplayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

QIcon ProgramIcon()
{
    return QIcon(QPixmap::fromImage(ui::LoadPngResource(ui::GetPngResName(QStringLiteral("INVOICE"), 24))));
}

void QuietEngineLogging()
{
    // The engine reports its graphics set-up in some twenty lines at every
    // start: nothing a user can act on. Rules of QT_LOGGING_RULES and
    // QT_LOGGING_CONF are applied after these, so either brings them back.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

void SetUpApplication()
{
    QuietEngineLogging();
    core::InstallQtTranslations();
    // The application's name is its object's name.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setObjectName(kApplicationTitle);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setWindowIcon(ProgramIcon());
}

int Run(const THandOver& AHandOver, const TMainWindowHook& AOnMainWindow)
{
    SetUpApplication();
    InitializeUnits();

    if (AHandOver.Result == THandOver::hoRan) {
        state() = TStartUpState::suEnded;
        return 0;
    }
    if (AHandOver.Result == THandOver::hoFailed) {
        core::StringList params;
        params.Add(QStringLiteral("Program=") + AHandOver.Program);
        params.Add(QStringLiteral("Error=") + AHandOver.Error);
        core::TLogger::GetInstance()->Log(QStringLiteral("The sibling program could not be started"), &params);
        core::ShowError(SiblingFailureText(AHandOver.Program));
        state() = TStartUpState::suEnded;
        return kExitSiblingFailed;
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

int StartUp(const TMainWindowHook& AOnMainWindow)
{
    return Run(HandOver(), AOnMainWindow);
}

} // namespace lorvane::app
