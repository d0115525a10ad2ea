#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// Settings written by a test run (QSettings, Qt's own dialogs' state in
// "QtProject.conf") go to a folder of the run's own, never into the settings
// of the user who runs the tests. Called before the application object
// exists; the folder goes with the returned object.
inline std::unique_ptr<QTemporaryDir> UseTemporarySettingsHome()
{
    auto dir = std::make_unique<QTemporaryDir>();
    if (dir->isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir->path()));
    return dir;
}
