#include "core/util/ini_file.h"
#include "core/util/test_ini_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

using ini_fixture::fixture;
using ini_fixture::readBytes;

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class IniFileTest : public ini_fixture::IniFolderTest {};

} // namespace

TEST_F(IniFileTest, ReadsSectionsAndKeysWithoutRegardToCase)
{
    IniFile ini(fixture(QStringLiteral("forms.ini")));

    // The first section of a name answers; values are raw and trimmed.
    EXPECT_EQ(ini.readSectionValues(QStringLiteral("DEFAULT")),
              (QStringList{QStringLiteral("fmMain.grid.Width=120 |x"), QStringLiteral("Height=80"),
                           QStringLiteral("Caption=\"Quoted | value\""), QStringLiteral("NoEquals=")}));
    EXPECT_EQ(ini.readSection(QStringLiteral("all_users")),
              (QStringList{QStringLiteral("FMCLIENTES.grid.Width"), QStringLiteral("Empty")}));
    EXPECT_EQ(ini.readSections(), (QStringList{QStringLiteral("default"), QStringLiteral("ALL_USERS")}));

    struct Case { const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"default", "HEIGHT", "80"},
        {" Default ", "height", "80"},
        {"ALL_USERS", "fmclientes.GRID.width", "300"},
        {"ALL_USERS", "Empty", ""},
        {"default", "Shadow", "<none>"},      // only in the later section of that name
        {"default", "orphan", "<none>"},      // lines before the first section belong to none
        {"default", "; kept comment", "<none>"},
        {"missing", "Height", "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<none>")),
                  QString::fromUtf8(c.expected))
            << c.section << " " << c.key;
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("all_users")));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("ALL_USERS"), QStringLiteral("EMPTY")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("ALL_USERS"), QStringLiteral("Height")));

    IniFile none(path(QStringLiteral("nothing.ini")));
    EXPECT_TRUE(none.readSections().isEmpty());
    EXPECT_EQ(none.readString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(IniFileTest, DecodesByteOrderMarksUtf8AndWindows1252)
{
    struct Case { const char* label; QByteArray bytes; };
    const QByteArray utf16le = QByteArray("\xFF\xFE", 2)
        + QByteArray(reinterpret_cast<const char*>(u"[S]\r\nK=A\u00e7\u00e3o\r\n"), 2 * 14);
    const Case cases[] = {
        {"utf-8", QByteArray("[S]\nK=A\xC3\xA7\xC3\xA3o\n")},
        {"utf-8 with bom", QByteArray("\xEF\xBB\xBF[S]\nK=A\xC3\xA7\xC3\xA3o\n")},
        {"windows-1252", QByteArray("[S]\r\nK=A\xE7\xE3o\r\n")},
        {"utf-16le with bom", utf16le},
    };
    for (const auto& c : cases) {
        writeBytes(path(QStringLiteral("enc.ini")), c.bytes);
        IniFile ini(path(QStringLiteral("enc.ini")));
        EXPECT_EQ(ini.readString(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("A\u00e7\u00e3o")) << c.label;
        // A rewrite is UTF-8 without byte-order mark.
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("\u00e9"));
        const QByteArray saved = readBytes(path(QStringLiteral("enc.ini")));
        EXPECT_FALSE(saved.startsWith("\xEF\xBB\xBF")) << c.label;
        EXPECT_TRUE(saved.contains("K=\xC3\xA9")) << c.label;
    }
}

TEST_F(IniFileTest, WritesChangeOnlyTheirLine)
{
    const QString file = copyOf(QStringLiteral("forms.ini"));
    IniFile ini(file);
    // An existing key keeps its spelling and its place; a new key goes behind
    // the section's last line, before the blank line; a new section goes last.
    ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("HEIGHT"), QStringLiteral("90"));
    ini.writeString(QStringLiteral("all_users"), QStringLiteral("New"), QStringLiteral(" x | y "));
    ini.writeString(QStringLiteral("Fresh"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_EQ(readBytes(file),
              QByteArray("; settings of the forms\n"
                         "orphan=before any section\n"
                         "\n"
                         "[default]\n"
                         "fmMain.grid.Width=120 |x\n"
                         "Height=90\n"
                         "Caption=\"Quoted | value\"\n"
                         "; kept comment\n"
                         "NoEquals\n"
                         "\n"
                         "[ALL_USERS]\n"
                         "FMCLIENTES.grid.Width=300\n"
                         "Empty=\n"
                         "New= x | y \n"
                         "\n"
                         "[Default]\n"
                         "Shadow=second section of the same name\n"
                         "[Fresh]\n"
                         "K=v\n"));
}

TEST_F(IniFileTest, ReplacingASectionKeepsEverythingElse)
{
    const QString file = copyOf(QStringLiteral("forms.ini"));
    IniFile ini(file);
    // Both sections named "default" go, so the section read afterwards is
    // exactly the one written.
    ini.replaceSection(QStringLiteral("default"),
                       {{QStringLiteral("Width"), QStringLiteral("120")},
                        {QStringLiteral("Empty"), QString()},
                        {QStringLiteral("Caption"), QStringLiteral("old")},
                        {QStringLiteral("CAPTION"), QStringLiteral("a")}});
    EXPECT_EQ(readBytes(file), readBytes(fixture(QStringLiteral("forms_saved_default.ini"))));
}

TEST_F(IniFileTest, KeepsCrLfLineBreaks)
{
    const QString file = copyOf(QStringLiteral("crlf.ini"));
    IniFile ini(file);
    ini.writeString(QStringLiteral("sec"), QStringLiteral("C"), QStringLiteral("3"));
    ini.deleteKey(QStringLiteral("OTHER"), QStringLiteral("b"));
    EXPECT_EQ(readBytes(file), QByteArray("[Sec]\r\nA=1\r\nC=3\r\n\r\n[Other]\r\n"));
    ini.eraseSection(QStringLiteral("sec"));
    EXPECT_EQ(readBytes(file), QByteArray("[Other]\r\n"));
}

TEST_F(IniFileTest, ErasingAMissingSectionWritesNothing)
{
    IniFile missing(path(QStringLiteral("missing.ini")));
    missing.eraseSection(QStringLiteral("default"));
    missing.replaceSection(QStringLiteral("default"), {});
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing.ini"))));

    // A file that needs no change is not rewritten, so a read-only one does
    // not fail.
    const QString file = copyOf(QStringLiteral("crlf.ini"));
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    IniFile ini(file);
    EXPECT_NO_THROW(ini.eraseSection(QStringLiteral("nothere")));
    EXPECT_NO_THROW(ini.writeString(QStringLiteral("Sec"), QStringLiteral("a"), QStringLiteral("1")));
}

TEST_F(IniFileTest, LineBreaksInValuesCannotAddLines)
{
    const QString file = path(QStringLiteral("new.ini"));
    IniFile ini(file);
    ini.writeString(QStringLiteral("S"), QStringLiteral("Memo"), QStringLiteral("one\r\n[Evil]\nX=1"));
    EXPECT_EQ(readBytes(file), QByteArray("[S]\nMemo=one  [Evil] X=1\n"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Evil")));
}

// A key that could never be found again (a section header, a comment, an
// "=" inside, a line break) is refused and the file is left as it was.
TEST_F(IniFileTest, KeysThatCannotBeReadBackAreRefused)
{
    const QString file = path(QStringLiteral("keys.ini"));
    writeBytes(file, "[S]\r\nA=1\r\n");
    IniFile ini(file);
    const struct {
        const char* key;
        bool valid;
    } cases[] = {
        {"[Evil]", false}, {"  [Evil", false}, {";hidden", false}, {"a=b", false}, {"a\rb", false},
        {"a\nb", false},  {"x[1]", true},     {"a;b", true},      {"Width", true},  {" Padded ", true},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(IniFile::ValidKey(key), c.valid) << c.key;
        if (c.valid)
            continue;
        EXPECT_THROW(ini.writeString(QStringLiteral("S"), key, QStringLiteral("v")), EIniFileException) << c.key;
        EXPECT_THROW(ini.replaceSection(QStringLiteral("S"), {{QStringLiteral("B"), QStringLiteral("2")}, {key, QStringLiteral("v")}}),
                     EIniFileException)
            << c.key;
    }
    EXPECT_EQ(readBytes(file), QByteArray("[S]\r\nA=1\r\n"));
    ini.writeString(QStringLiteral("S"), QStringLiteral("x[1]"), QStringLiteral("2"));
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("X[1]")), QStringLiteral("2"));
}

// A section written on one line but looked for with its line break would
// never be found: every write would add the section again.
TEST_F(IniFileTest, SectionsWithLineBreaksAreRefused)
{
    const QString file = path(QStringLiteral("sections.ini"));
    writeBytes(file, "[S]\nA=1\n");
    IniFile ini(file);
    for (const char* section : {"joe\nAdmin", "a\r\nb", "x\r"}) {
        const QString name = QString::fromUtf8(section);
        EXPECT_FALSE(IniFile::ValidSection(name)) << section;
        EXPECT_THROW(ini.writeString(name, QStringLiteral("K"), QStringLiteral("v")), EIniFileException) << section;
        EXPECT_THROW(ini.replaceSection(name, {{QStringLiteral("K"), QStringLiteral("v")}}), EIniFileException) << section;
    }
    EXPECT_EQ(readBytes(file), QByteArray("[S]\nA=1\n"));
    EXPECT_TRUE(IniFile::ValidSection(QStringLiteral("ALL_USERS [x]")));
}

TEST_F(IniFileTest, FailedWritesRaise)
{
    IniFile noFolder(path(QStringLiteral("no/such/folder/x.ini")));
    EXPECT_THROW(noFolder.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")), EIniFileException);

    // A file that cannot be read is never replaced by what little was known
    // (a folder of that name cannot be read even with all rights).
    const QString folder = path(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    IniFile ini(folder);
    try {
        ini.writeString(QStringLiteral("Sec"), QStringLiteral("A"), QStringLiteral("2"));
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + folder);
    }
    EXPECT_TRUE(QDir(folder + QStringLiteral("/inside")).exists());
}
