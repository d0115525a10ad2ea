#include "core/util/properties.h"

#include "core/util/format_settings.h"
#include "core/util/test_ini_fixture.h"
#include "testsupport/qt_printers.h"

#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace lorvane::core;

namespace {

using ini_fixture::fixture;
using ini_fixture::readBytes;

// Names and texts of a store's items, in order, as "name=text" lines.
QStringList itemsOf(TProperties& store)
{
    QStringList lines;
    for (int i = 0; i < store.Count(); ++i)
        lines << store.Items(i)->Name() + QLatin1Char('=') + store.Items(i)->AsString();
    return lines;
}

class PropertiesTest : public ini_fixture::IniFolderTest {
protected:
    void SetUp() override { FormatSettings::setCurrent(FormatSettings::brazilian()); }
    void TearDown() override { FormatSettings::resetCurrent(); }
};

// A store over a list in memory, counting its loads and saves.
class MemoryProperties : public TProperties {
public:
    using TProperties::TProperties;
    QStringList medium;
    int loads = 0;
    int saves = 0;
    bool failLoad = false;

protected:
    void DoLoadData() override
    {
        ++loads;
        if (failLoad)
            throw Exception(QStringLiteral("medium lost"));
        for (const QString& line : medium)
            AddLoaded(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    void DoSaveData() override
    {
        ++saves;
        medium.clear();
        for (int i = 0; i < Count(); ++i)
            medium << ItemAt(i)->Name() + QLatin1Char('=') + ItemAt(i)->AsString();
    }
};

} // namespace

TEST_F(PropertiesTest, IniStoreReadsItsSectionCutAtTheBar)
{
    TIniProperties store;
    store.SetFileName(fixture(QStringLiteral("props.ini")));
    store.SetSection(QStringLiteral("DEFAULT"));
    EXPECT_FALSE(store.Active());

    // The first item access opens the store.
    EXPECT_EQ(store.Items("WIDTH")->AsInteger(), 120);
    EXPECT_TRUE(store.Active());
    EXPECT_EQ(itemsOf(store), (QStringList{QStringLiteral("Width=120"), QStringLiteral("Cut=a"), QStringLiteral("Empty="),
                                           QStringLiteral("fmMain.Caption=Notas")}));
    EXPECT_TRUE(store.Items("empty")->IsClear());
    EXPECT_FALSE(store.Modified());
    EXPECT_EQ(store.Items("width"), store.Items(0));
}

TEST_F(PropertiesTest, IniStoreSaveReplacesOnlyItsSection)
{
    const QString file = copyOf(QStringLiteral("props.ini"));
    {
        TIniProperties store;
        store.SetFileName(file);
        store.Items("width")->SetAsInteger(150);
        store.Items("NewKey")->SetAsString(QStringLiteral("v"));
        EXPECT_TRUE(store.Modified());
        store.Close();
        EXPECT_FALSE(store.Modified());
        EXPECT_EQ(readBytes(file), readBytes(fixture(QStringLiteral("props_saved.ini"))));
    }
    // The destructor saves the same items once more.
    EXPECT_EQ(readBytes(file), readBytes(fixture(QStringLiteral("props_saved.ini"))));
}

TEST_F(PropertiesTest, IniStoreNeverOpenedErasesItsSectionWhenDestroyed)
{
    const QString file = copyOf(QStringLiteral("props.ini"));
    { TIniProperties store; store.SetFileName(file); }
    EXPECT_EQ(readBytes(file), readBytes(fixture(QStringLiteral("props_erased.ini"))));

    // Nothing is created where there was no file.
    const QString none = dir.filePath(QStringLiteral("none.ini"));
    { TIniProperties store; store.SetFileName(none); }
    EXPECT_FALSE(QFile::exists(none));
    // Nor written anywhere without a file name.
    { TIniProperties store; EXPECT_EQ(store.Items("x")->AsString(), QString()); EXPECT_EQ(store.GetIniFile(), nullptr); }
}

TEST_F(PropertiesTest, IniStoreChangingPlaceReloadsWithoutSaving)
{
    const QString file = copyOf(QStringLiteral("props.ini"));
    TIniProperties store;
    store.SetFileName(file);
    store.Items("Width")->SetAsString(QStringLiteral("999"));
    store.SetSection(QStringLiteral("Default")); // same name in other case: nothing happens
    EXPECT_EQ(store.Items("Width")->AsString(), QStringLiteral("999"));

    store.SetSection(QStringLiteral("other"));
    EXPECT_EQ(itemsOf(store), QStringList{QStringLiteral("Keep=1")});
    EXPECT_FALSE(store.Modified());
    EXPECT_EQ(readBytes(file), readBytes(fixture(QStringLiteral("props.ini"))));

    store.SetFileName(fixture(QStringLiteral("forms.ini")));
    store.SetSection(QStringLiteral("all_users"));
    EXPECT_EQ(itemsOf(store), (QStringList{QStringLiteral("FMCLIENTES.grid.Width=300"), QStringLiteral("Empty=")}));
    store.SetFileName(QString()); // nothing to save over the fixture when destroyed
}

TEST_F(PropertiesTest, IniStoresOnOneSectionTheLaterSaveWins)
{
    const QString file = copyOf(QStringLiteral("props.ini"));
    TIniProperties a, b;
    a.SetFileName(file);
    b.SetFileName(file);
    a.Items("Width")->SetAsInteger(1);
    b.Items("Only")->SetAsInteger(2);
    a.Close();
    b.Close();
    TIniProperties reader;
    reader.SetFileName(file);
    reader.Open();
    EXPECT_EQ(itemsOf(reader), (QStringList{QStringLiteral("Width=120"), QStringLiteral("Cut=a"), QStringLiteral("Empty="),
                                            QStringLiteral("fmMain.Caption=Notas"), QStringLiteral("Only=2")}));
    reader.SetFileName(QString());
}

TEST_F(PropertiesTest, IniStoreWriteFailuresPropagate)
{
    TIniProperties store;
    store.SetFileName(dir.filePath(QStringLiteral("no/folder/forms.ini")));
    store.Items("a")->SetAsString(QStringLiteral("1"));
    EXPECT_THROW(store.Close(), EIniFileException);
    EXPECT_FALSE(store.Modified()); // cleared also when saving fails
    EXPECT_TRUE(store.Active());
    store.SetFileName(QString());
}

// A name that would come back from the file as another name is refused
// when the item would be made; the ini store refuses what an ini key cannot
// hold, the text store only what a line cannot.
TEST_F(PropertiesTest, NamesThatCannotBeReadBackAreRefused)
{
    const QString file = dir.filePath(QStringLiteral("names.ini"));
    {
        TIniProperties ini;
        ini.SetFileName(file);
        TTextProperties text;
        const struct {
            const char* name;
            bool ini;
            bool text;
        } cases[] = {
            {"[Evil]", false, true}, {";x", false, true},   {"a=b", false, false},
            {"a\r\nb", false, false}, {"Form.Width", true, true},
        };
        for (const auto& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            if (c.ini)
                EXPECT_NO_THROW(ini.Items(name)->SetAsString(QStringLiteral("1"))) << c.name;
            else
                EXPECT_THROW(ini.Items(name), Exception) << c.name;
            if (c.text)
                EXPECT_NO_THROW(text.Items(name)) << c.name;
            else
                EXPECT_THROW(text.Items(name), Exception) << c.name;
        }
    }
    // Only the good name reached the file, and the section read back whole.
    EXPECT_EQ(IniFile(file).readSectionValues(QStringLiteral("default")), QStringList{QStringLiteral("Form.Width=1")});
}

// Likewise a text that would come back as another text, or as a second
// name: the ini store cuts at "|", keeps to one line and drops the blanks
// around a value, the text store keeps to one line. The store and its file stay as they were.
TEST_F(PropertiesTest, TextsThatCannotBeReadBackAreRefused)
{
    const QString file = dir.filePath(QStringLiteral("values.ini"));
    const QString textFile = dir.filePath(QStringLiteral("values.txt"));
    {
        TIniProperties ini;
        ini.SetFileName(file);
        TTextProperties text;
        text.SetFileName(textFile);
        const struct {
            const char* value;
            bool ini;
            bool text;
        } cases[] = {
            {"joe\nAdmin=1", false, false}, {"a\rb", false, false}, {"120 |x", false, true},
            // The ini file drops the blanks around a value when reading it.
            {" joe", false, true},          {"joe\t", false, true}, {"jo e", true, true},
            {"a=b;[c]", true, true},        {"joe", true, true},
        };
        for (const auto& c : cases) {
            const QString value = QString::fromUtf8(c.value);
            if (c.ini)
                EXPECT_NO_THROW(ini.Items("User")->SetAsString(value)) << c.value;
            else
                EXPECT_THROW(ini.Items("User")->SetAsString(value), Exception) << c.value;
            if (c.text)
                EXPECT_NO_THROW(text.Items("User")->SetAsString(value)) << c.value;
            else
                EXPECT_THROW(text.Items("User")->SetAsString(value), Exception) << c.value;
        }
        StringList lines;
        lines.Add(QStringLiteral("Width=120 |x"));
        EXPECT_THROW(ini.SetStrings(lines), Exception);
        EXPECT_EQ(itemsOf(ini), QStringList{QStringLiteral("User=joe")});
        text.Close();
        TTextProperties again;
        again.SetFileName(textFile);
        EXPECT_EQ(itemsOf(again), QStringList{QStringLiteral("User=joe")});
    }
    EXPECT_EQ(IniFile(file).readSectionValues(QStringLiteral("default")), QStringList{QStringLiteral("User=joe")});

    // A section name holding a line break could never be found again.
    TIniProperties ini;
    ini.SetFileName(file);
    EXPECT_THROW(ini.SetSection(QStringLiteral("joe\nAdmin")), Exception);
    EXPECT_EQ(ini.Section(), QStringLiteral("default"));
}

TEST_F(PropertiesTest, TextSetterIgnoresCaseOnlyChanges)
{
    MemoryProperties store;
    store.medium = {QStringLiteral("Caption=Abc")};
    TProperty* p = store.Items("caption");
    p->SetAsString(QStringLiteral("ABC"));
    EXPECT_EQ(p->AsString(), QStringLiteral("Abc"));
    EXPECT_FALSE(store.Modified());
    // Only the ASCII letters are folded.
    p->SetAsString(QStringLiteral("\u00c1bc"));
    EXPECT_EQ(p->AsString(), QStringLiteral("\u00c1bc"));
    EXPECT_TRUE(store.Modified());
    store.Unmodify();
    p->SetAsString(QStringLiteral("\u00e1BC"));
    EXPECT_TRUE(store.Modified());

    // Encode and Decode go around the setter.
    store.Unmodify();
    p->Encode(QStringLiteral("N"), QStringLiteral("t"));
    QString name, text;
    p->Decode(name, text);
    EXPECT_EQ(name + text, QStringLiteral("Nt"));
    EXPECT_FALSE(store.Modified());
}

TEST_F(PropertiesTest, TypedWritesStoreTheirText)
{
    MemoryProperties store;
    store.SetAutoCreateProps(true);
    TProperty* p = store.Items("v");
    struct Case { const char* label; std::function<void()> write; const char* text; };
    const Case cases[] = {
        {"true", [&] { p->SetAsBoolean(true); }, "-1"},
        {"false", [&] { p->SetAsBoolean(false); }, "0"},
        {"integer", [&] { p->SetAsInteger(-42); }, "-42"},
        {"int64", [&] { p->SetAsInt64(INT64_C(9000000000)); }, "9000000000"},
        {"float", [&] { p->SetAsFloat(1234.5); }, "1234,5"},
        {"date", [&] { p->SetAsDate(EncodeDateTime(2024, 3, 5, 14, 7, 9)); }, "05/03/2024"},
        {"time", [&] { p->SetAsTime(EncodeDateTime(2024, 3, 5, 14, 7, 9)); }, "14:07:09"},
        {"midnight", [&] { p->SetAsTime(EncodeDate(2024, 3, 5)); }, "00:00:00"},
        {"date-time", [&] { p->SetAsDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 9)); }, "05/03/2024 14:07:09"},
        {"variant", [&] { p->SetAsVariant(Variant(int64_t(7))); }, "7"},
        {"null", [&] { p->SetAsVariant(Variant::null()); }, ""},
    };
    for (const auto& c : cases) {
        store.Unmodify();
        c.write();
        EXPECT_EQ(p->AsString(), QString::fromUtf8(c.text)) << c.label;
    }
    EXPECT_EQ(p->AsVariant().kind(), Variant::Kind::Null);
    p->SetAsString(QStringLiteral("x"));
    EXPECT_TRUE(p->AsVariant().identical(Variant(QStringLiteral("x"))));
}

TEST_F(PropertiesTest, TypedReadsFallBackToTheirDefaults)
{
    MemoryProperties store;
    store.SetAutoCreateProps(true);
    TProperty* p = store.Items("v");
    struct Case { const char* text; int32_t i; int64_t i64; double f; bool b; TDateTime dt; };
    const double day = EncodeDate(2024, 3, 5);
    const Case cases[] = {
        {"", 0, 0, 0, false, 0},
        {"1", 1, 1, 1, true, 0},
        {"-1", -1, -1, -1, true, 0},
        {"0", 0, 0, 0, false, 0},
        {"abc", 0, 0, 0, false, 0},
        {"true", 0, 0, 0, true, 0},
        {"FALSE", 0, 0, 0, false, 0},
        {" 12", 12, 12, 12, true, 0},
        {"$1F", 31, 31, 0, true, 0},
        {"2,5", 0, 0, 2.5, false, 0},
        {"3000000000", 0, INT64_C(3000000000), 3e9, true, 0},
        {"05/03/2024", 0, 0, 0, false, day},
        {"05/03/2024 12:00", 0, 0, 0, false, day + 0.5},
    };
    for (const auto& c : cases) {
        p->Encode(p->Name(), QString::fromUtf8(c.text));
        EXPECT_EQ(p->AsInteger(), c.i) << c.text;
        EXPECT_EQ(p->AsInt64(), c.i64) << c.text;
        EXPECT_DOUBLE_EQ(p->AsFloat(), c.f) << c.text;
        EXPECT_EQ(p->AsBoolean(), c.b) << c.text;
        EXPECT_DOUBLE_EQ(p->AsDateTime(), c.dt) << c.text;
        EXPECT_DOUBLE_EQ(p->AsDate(), c.dt) << c.text;
        EXPECT_DOUBLE_EQ(p->AsTime(), c.dt) << c.text;
    }
    p->Encode(p->Name(), QStringLiteral("abc"));
    EXPECT_EQ(p->TryInteger(7), 7);
    EXPECT_EQ(p->TryInt64(-7), -7);
    EXPECT_DOUBLE_EQ(p->TryFloat(1.5), 1.5);
    EXPECT_TRUE(p->TryBoolean(true));
    EXPECT_DOUBLE_EQ(p->TryDateTime(3.0), 3.0);
    EXPECT_EQ(p->TryString(QStringLiteral("d")), QStringLiteral("abc"));
    p->Encode(p->Name(), QString());
    EXPECT_EQ(p->TryString(QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(p->TryBoolean(true));
}

TEST_F(PropertiesTest, ItemAccessByPositionAndName)
{
    MemoryProperties store;
    store.medium = {QStringLiteral("a=1"), QStringLiteral("b=2")};
    EXPECT_EQ(store.Items(Variant(1))->Name(), QStringLiteral("b"));
    EXPECT_EQ(store.Items(Variant(QStringLiteral("A")))->AsString(), QStringLiteral("1"));
    EXPECT_EQ(store.loads, 1);
    EXPECT_THROW(store.Items(2), EListError);
    EXPECT_THROW(store.Items(-1), EListError);
    try {
        store.Items("Nope");
        FAIL() << "no exception";
    } catch (const EListError&) {
        FAIL() << "wrong exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Property \"Nope\" not found!"));
    }
    EXPECT_EQ(store.Count(), 2);

    store.SetAutoCreateProps(true);
    TProperty* created = store.Items("Nope");
    EXPECT_EQ(store.Count(), 3);
    EXPECT_EQ(created->Name(), QStringLiteral("Nope"));
    EXPECT_TRUE(created->IsClear());
    EXPECT_EQ(store.Items("NOPE"), created);

    TProperty* added = store.Add();
    EXPECT_TRUE(added->Name().isEmpty() && added->IsClear());
    EXPECT_EQ(store.Items(3), added);
}

TEST_F(PropertiesTest, ActivationLoadsAndSavesOnce)
{
    MemoryProperties store;
    store.medium = {QStringLiteral("a=1")};
    store.Open();
    store.Open();
    EXPECT_EQ(store.loads, 1);
    store.Items("a")->SetAsString(QStringLiteral("2"));
    store.Close();
    store.Close();
    EXPECT_EQ(store.saves, 1);
    EXPECT_EQ(store.medium, QStringList{QStringLiteral("a=2")});

    // A failing load leaves the store inactive and unmodified.
    store.failLoad = true;
    store.Modify();
    EXPECT_THROW(store.Open(), Exception);
    EXPECT_FALSE(store.Active());
    EXPECT_FALSE(store.Modified());
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(PropertiesTest, StringListExchange)
{
    MemoryProperties store;
    store.medium = {QStringLiteral("Width=10"), QStringLiteral("Gone="), QStringLiteral("New=n")};
    StringList list;
    list.SetText(QStringLiteral("width=5\r\nGone=x\r\nOther=o\r\n"));
    store.GetStrings(list); // reads the items as they are, without opening the store
    EXPECT_EQ(list.Count(), 3);
    store.Open();
    store.GetStrings(list);
    EXPECT_EQ(list.toQStringList(),
              (QStringList{QStringLiteral("Width=10"), QStringLiteral("Other=o"), QStringLiteral("New=n")}));

    StringList in;
    in.SetText(QStringLiteral("WIDTH=7=8\r\nNew\r\n"));
    store.SetStrings(in);
    EXPECT_EQ(itemsOf(store), (QStringList{QStringLiteral("Width=7=8"), QStringLiteral("Gone="), QStringLiteral("New=")}));
    EXPECT_FALSE(store.Modified());
    in.SetText(QStringLiteral("Unknown=1"));
    EXPECT_THROW(store.SetStrings(in), Exception);
}

TEST_F(PropertiesTest, AssignToAnotherStore)
{
    TTextProperties source;
    source.SetText(QStringLiteral("a=1\nb=2"));
    TTextProperties dest;
    dest.SetText(QStringLiteral("old=x"));
    source.AssignTo(&dest);
    EXPECT_EQ(itemsOf(dest), (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2")}));
    EXPECT_TRUE(dest.Modified());

    QObject other;
    try {
        source.AssignTo(&other);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot assign a TTextProperties to a QObject"));
    }
}

TEST_F(PropertiesTest, TextStoreLoadsLinesAndWritesItsFile)
{
    const QString file = dir.filePath(QStringLiteral("props.txt"));
    QFile::copy(QStringLiteral(LORVANE_SOURCE_DIR "/core/util/testdata/ini/text_props.txt"), file);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        TTextProperties store;
        store.SetFileName(file);
        EXPECT_TRUE(store.Active());
        EXPECT_EQ(itemsOf(store), (QStringList{QStringLiteral("Caption=Minha Tela"), QStringLiteral("NoValue="),
                                               QStringLiteral("Formula=a=b")}));
        store.Items("novalue")->SetAsString(QStringLiteral("\u00e7"));
        // Reading the text writes the file.
        EXPECT_EQ(store.Text(), QStringLiteral("Caption=Minha Tela\r\nNoValue=\u00e7\r\nFormula=a=b\r\n"));
        EXPECT_EQ(readBytes(file), QByteArray("Caption=Minha Tela\r\nNoValue=\xC3\xA7\r\nFormula=a=b\r\n"));
        EXPECT_EQ(store.GetDelimitedText(QLatin1Char(';')),
                  QStringLiteral("\"Caption=Minha Tela\";NoValue=\u00e7;Formula=a=b"));
        store.Items("Formula")->SetAsString(QStringLiteral("c"));
    }
    // Destroying an active store saves it.
    EXPECT_EQ(readBytes(file), QByteArray("Caption=Minha Tela\r\nNoValue=\xC3\xA7\r\nFormula=c\r\n"));
}

TEST_F(PropertiesTest, TextStoreSettersLoadTheGivenLines)
{
    const QString file = dir.filePath(QStringLiteral("mirror.txt"));
    QFile::copy(QStringLiteral(LORVANE_SOURCE_DIR "/core/util/testdata/ini/text_props.txt"), file);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TTextProperties store;
    store.SetFileName(file);
    // The file is where the lines go, not where they come from.
    store.SetText(QStringLiteral("x=1\ny=2"));
    EXPECT_EQ(itemsOf(store), (QStringList{QStringLiteral("x=1"), QStringLiteral("y=2")}));
    store.SetDelimitedText(QStringLiteral("\"a=1 2\";b=;c"), QLatin1Char(';'));
    EXPECT_EQ(itemsOf(store), (QStringList{QStringLiteral("a=1 2"), QStringLiteral("b="), QStringLiteral("c=")}));
    StringList lines;
    lines.Add(QStringLiteral("k=v"));
    store.SetData(lines);
    EXPECT_EQ(itemsOf(store), QStringList{QStringLiteral("k=v")});
    store.Close();
    EXPECT_EQ(readBytes(file), QByteArray("k=v\r\n"));
}

TEST_F(PropertiesTest, TextStoreInactiveWritesNothingWhenDestroyed)
{
    const QString file = dir.filePath(QStringLiteral("never.txt"));
    {
        TTextProperties store;
        store.SetFileName(file);
        store.Close();
        QFile::remove(file);
    }
    EXPECT_FALSE(QFile::exists(file));
}
