#include "app/src/startup.h"
#include "core/util/app_exec.h"
#include "ui/controls/application.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace lorvane::app;
    // The hand-over needs no application object, so a sibling also runs
    // where no window can open.
    const THandOver handOver = HandOver();
    if (handOver.Result == THandOver::hoRan)
        return 0;
    if (handOver.Result == THandOver::hoFailed && !DisplayAvailable()) {
        std::fprintf(stderr, "%s\n", SiblingFailureText(handOver.Program).toLocal8Bit().constData());
        return kExitSiblingFailed;
    }
    // The embedded browser shares GL contexts with the widgets; Qt wants this
    // said before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    lorvane::ui::TApplication app(argc, argv);
    lorvane::core::TAppExec::SetBuildVersion();
    return Run(handOver);
}
