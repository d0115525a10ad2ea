#include "app/src/startup.h"
#include "ui/controls/application.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // The embedded browser shares GL contexts with the widgets; Qt wants this
    // said before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    lorvane::ui::TApplication app(argc, argv);
    return lorvane::app::StartUp();
}
