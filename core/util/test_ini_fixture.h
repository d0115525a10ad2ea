#pragma once

// Shared by the ini file and property store tests: the ini files kept in
// core/util/testdata/ini, and a test with a temporary folder that takes
// writable copies of them.

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lorvane::core::ini_fixture {

// The path of an ini file of the test data.
inline QString fixture(const QString& name)
{
    return QStringLiteral(LORVANE_SOURCE_DIR "/core/util/testdata/ini/") + name;
}

// The file's bytes; empty when it cannot be read.
inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

class IniFolderTest : public ::testing::Test {
protected:
    // A fresh, writable copy of the test data file in the temporary folder.
    QString copyOf(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixture(name), path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace lorvane::core::ini_fixture
