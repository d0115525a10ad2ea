#include "core/util/rtti_util.h"

#include "core/util/format_settings.h"
#include "testsupport/qt_printers.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace rttitest {

// A gadget kept by value in a property.
struct Size {
    Q_GADGET
    Q_PROPERTY(int Width MEMBER width)
    Q_PROPERTY(int Height MEMBER height)
public:
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// A component with a property of every kind.
class Widget : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER fTag)
    Q_PROPERTY(qlonglong Big MEMBER fBig)
    Q_PROPERTY(double Ratio MEMBER fRatio)
    Q_PROPERTY(double Moment MEMBER fMoment) // a time of day kept as a number
    Q_PROPERTY(bool Enabled MEMBER fEnabled)
    Q_PROPERTY(QString Caption MEMBER fCaption)
    Q_PROPERTY(QChar Accel MEMBER fAccel)
    Q_PROPERTY(Align Alignment MEMBER fAlign)
    Q_PROPERTY(AnchorSet Anchors READ anchors WRITE setAnchors)
    Q_PROPERTY(QDate Day MEMBER fDay)
    Q_PROPERTY(QDateTime Stamp MEMBER fStamp)
    Q_PROPERTY(QTime Clock MEMBER fClock)
    Q_PROPERTY(lorvane::core::Currency Price MEMBER fPrice)
    Q_PROPERTY(QVariant Extra MEMBER fExtra)
    Q_PROPERTY(QStringList Lines MEMBER fLines)
    Q_PROPERTY(rttitest::Widget* Buddy MEMBER fBuddy)
    Q_PROPERTY(int Fixed READ fixed)

public:
    enum Align { alNone, alTop, alClient };
    Q_ENUM(Align)
    enum Anchor { akLeft = 1, akTop = 2, akRight = 4 };
    Q_DECLARE_FLAGS(AnchorSet, Anchor)
    Q_FLAG(AnchorSet)

    explicit Widget(const QString& name = {}, QObject* parent = nullptr) : QObject(parent) { setObjectName(name); }
    int fixed() const { return 7; }
    AnchorSet anchors() const { return fAnchors; }
    void setAnchors(AnchorSet a) { fAnchors = a; }

    int fTag = 0;
    qlonglong fBig = 0;
    double fRatio = 0;
    double fMoment = 0;
    bool fEnabled = true;
    QString fCaption;
    QChar fAccel;
    Align fAlign = alNone;
    AnchorSet fAnchors;
    QDate fDay;
    QDateTime fStamp;
    QTime fClock;
    Currency fPrice;
    QVariant fExtra;
    QStringList fLines;
    Widget* fBuddy = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Widget::AnchorSet)

// Its marked field leads back to itself.
class Panel : public QObject {
    Q_OBJECT
    Q_PROPERTY(rttitest::Widget* Inner MEMBER fInner)
    Q_PROPERTY(rttitest::Panel* Self READ self)
    Q_CLASSINFO("TPersistentProps:inner", "Caption")
    Q_CLASSINFO("TPersistentProps:Self", "Inner")
public:
    Panel* self() { return this; }
    Widget* fInner = nullptr;
};

class BaseForm : public QObject {
    Q_OBJECT
    Q_CLASSINFO("TPersistentProps:grid", "Ratio")
    Q_CLASSINFO("TPersistentProps:base", "Caption")
};

class Form : public BaseForm {
    Q_OBJECT
    Q_PROPERTY(rttitest::Widget* buddy MEMBER fBuddy)
    Q_PROPERTY(rttitest::Widget* none MEMBER fNone)
    Q_PROPERTY(rttitest::Size size MEMBER fSize)
    Q_CLASSINFO("TPersistentProps:grid", "Tag")
    Q_CLASSINFO("TPersistentProps:buddy", "Ratio Alignment Nope")
    Q_CLASSINFO("TPersistentProps:size", "Width,Height")
    Q_CLASSINFO("TPersistentProps:none", "Tag")
    Q_CLASSINFO("TPersistentProps:panel", "Inner")
    Q_CLASSINFO("TPersistentProps:grid", "Tag,Caption,Day,Anchors,Enabled")
public:
    Form()
    {
        grid = new Widget(QStringLiteral("grid"), new QObject(this)); // found below the form's children too
        base = new Widget(QStringLiteral("base"), this);
        panel = new Panel;
        panel->setParent(this);
        panel->setObjectName(QStringLiteral("panel"));
        panel->fInner = new Widget(QStringLiteral("inner"), panel);
        fBuddy = &buddyWidget;
    }
    Widget* grid;
    Widget* base;
    Panel* panel;
    Widget buddyWidget;
    Widget* fBuddy = nullptr;
    Widget* fNone = nullptr;
    Size fSize;
};

class Calculator : public QObject {
    Q_OBJECT
    Q_CLASSINFO("TNamedMethod:add", "Sum")
    Q_CLASSINFO("TNamedMethod:reset", "Old")
    Q_CLASSINFO("TNamedMethod:reset", "Wipe")
    Q_CLASSINFO("TNamedMethod:echo", "Echo")
public:
    Q_INVOKABLE int add(int a, double b) { return a + int(b); }
    Q_INVOKABLE void reset() { ++resets; }
    Q_INVOKABLE QString echo(const QString& s) { return s + s; }
    Q_INVOKABLE int unnamed() { return 1; }
    int resets = 0;
};

} // namespace rttitest

using namespace rttitest;

namespace {

class RttiUtilTest : public ::testing::Test {
protected:
    void SetUp() override { FormatSettings::setCurrent(FormatSettings::brazilian()); }
    void TearDown() override { FormatSettings::resetCurrent(); }

    static QString text(QObject* o, const char* name)
    {
        return TRttiUtil::GetPropText(o, TRttiUtil::GetPropByName(o, QString::fromUtf8(name)));
    }
    static void setText(QObject* o, const char* name, const QString& value)
    {
        TRttiUtil::SetPropText(o, TRttiUtil::GetPropByName(o, QString::fromUtf8(name)), value);
    }
};

void fillForm(Form& f)
{
    f.grid->fTag = 3;
    f.grid->fCaption = QStringLiteral("Clientes");
    f.grid->fDay = QDate(2024, 3, 5);
    f.grid->fAnchors = Widget::akLeft | Widget::akRight;
    f.grid->fEnabled = false;
    f.buddyWidget.fRatio = 1.5;
    f.buddyWidget.fAlign = Widget::alClient;
    f.fSize = {640, 480};
    f.panel->fInner->fCaption = QStringLiteral("Inner");
    f.base->fCaption = QStringLiteral("Base");
}

} // namespace

TEST_F(RttiUtilTest, PropertyTextByKind)
{
    Widget w(QStringLiteral("btOk"));
    w.fTag = -12;
    w.fBig = INT64_C(9000000000);
    w.fRatio = 1234.5;
    w.fMoment = 0.25;
    w.fCaption = QStringLiteral("Minha Tela");
    w.fAccel = QLatin1Char('&');
    w.fAlign = Widget::alClient;
    w.fAnchors = Widget::akLeft | Widget::akRight;
    w.fDay = QDate(2024, 3, 5);
    w.fStamp = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    w.fClock = QTime(12, 0);
    w.fPrice = Currency::fromRaw(125000);
    w.fExtra = QVariant(42);
    w.fLines = {QStringLiteral("a")};

    struct Case { const char* prop; const char* expected; };
    const Case cases[] = {
        {"Tag", "-12"}, {"Big", "9000000000"}, {"Ratio", "1234,5"}, {"Moment", "0,25"},
        {"Enabled", "True"}, {"Caption", "Minha Tela"}, {"Accel", "&"}, {"Alignment", "alClient"},
        {"Anchors", "akLeft,akRight"}, {"Day", "05/03/2024"}, {"Stamp", "05/03/2024 14:07:09"},
        {"Clock", "0,5"}, {"Price", "12,5"}, {"Extra", "42"}, {"Lines", ""}, {"Buddy", ""},
        {"Fixed", "7"}, {"Name", "btOk"}, {"objectName", "btOk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(&w, c.prop), QString::fromUtf8(c.expected)) << c.prop;

    // Empty values give empty text.
    Widget empty;
    for (const char* prop : {"Day", "Stamp", "Clock", "Extra", "Caption"})
        EXPECT_EQ(text(&empty, prop), QString()) << prop;
    EXPECT_EQ(text(&empty, "Enabled"), QStringLiteral("True"));
    EXPECT_EQ(text(&empty, "Anchors"), QString());
}

TEST_F(RttiUtilTest, PropertyAssignmentFromText)
{
    struct Case { const char* prop; const char* input; const char* expected; };
    const Case cases[] = {
        {"Tag", "12", "12"}, {"Tag", "abc", "0"}, {"Tag", "3000000000", "0"}, {"Tag", "$10", "16"},
        {"Big", "9000000000", "9000000000"}, {"Big", "x", "0"},
        {"Ratio", "2,5", "2,5"}, {"Ratio", "2.5", "0"},
        {"Moment", "0,75", "0,75"},
        {"Enabled", "False", "False"}, {"Enabled", "1", "True"}, {"Enabled", "0", "False"},
        {"Enabled", "true", "True"}, {"Enabled", "-1", "True"},
        {"Alignment", "ALTOP", "alTop"}, {"Alignment", "2", "alClient"},
        {"Alignment", "nope", "alNone"}, {"Alignment", "7", "alNone"}, {"Alignment", "", "alNone"},
        {"Anchors", "akLeft,akRight", "akLeft,akRight"}, {"Anchors", "akTop|bogus", "akTop"},
        {"Anchors", "6", "akTop,akRight"}, {"Anchors", "", ""},
        {"Day", "05/03/2024", "05/03/2024"}, {"Day", "", ""},
        {"Stamp", "05/03/2024 14:07:09", "05/03/2024 14:07:09"}, {"Stamp", "", ""},
        {"Clock", "0,5", "0,5"}, {"Clock", "x", "0"}, {"Clock", "", ""},
        {"Price", "12,50", "12,5"}, {"Price", "x", "0"},
        {"Caption", " a=b ", " a=b "}, {"Accel", "xyz", "x"}, {"Extra", "abc", "abc"},
        {"Name", "btCancel", "btCancel"},
        {"Lines", "a", ""},  // no text form: left alone
        {"Fixed", "5", "7"}, // read-only: left alone
    };
    for (const auto& c : cases) {
        Widget w;
        w.fTag = 99;
        setText(&w, c.prop, QString::fromUtf8(c.input));
        EXPECT_EQ(text(&w, c.prop), QString::fromUtf8(c.expected)) << c.prop << " <- " << c.input;
    }

    Widget w;
    setText(&w, "Clock", QStringLiteral("0,5"));
    EXPECT_EQ(w.fClock, QTime(12, 0));
    setText(&w, "Extra", QStringLiteral("7"));
    EXPECT_EQ(w.fExtra, QVariant(QStringLiteral("7")));
    // Dates in a wrong format are the one conversion that raises.
    EXPECT_THROW(setText(&w, "Day", QStringLiteral("2024-03-05")), EConvertError);
    EXPECT_THROW(setText(&w, "Stamp", QStringLiteral("yesterday")), EConvertError);
}

TEST_F(RttiUtilTest, PropertiesFoundWithoutRegardToCase)
{
    Widget w(QStringLiteral("btOk"));
    TRttiProperty prop;
    EXPECT_TRUE(TRttiUtil::HasProp(&w, QStringLiteral("caption"), prop));
    EXPECT_EQ(prop.Name(), QStringLiteral("Caption"));
    EXPECT_TRUE(TRttiUtil::HasProp(&w, QStringLiteral("NAME"), prop));
    EXPECT_EQ(prop.Name(), QStringLiteral("Name"));
    EXPECT_FALSE(TRttiUtil::HasProp(&w, QStringLiteral("Nope"), prop));
    EXPECT_FALSE(TRttiUtil::HasProp(nullptr, QStringLiteral("Tag"), prop));
    EXPECT_TRUE(TRttiUtil::GetPropByName(&w, QStringLiteral("buddy")).IsClassType());
    EXPECT_FALSE(TRttiUtil::GetPropByName(&w, QStringLiteral("Tag")).IsClassType());

    // Gadgets have no Name of their own.
    Size s{3, 4};
    EXPECT_EQ(TRttiUtil::GetPropText(&s, TRttiUtil::GetPropByName(&s, QStringLiteral("width"))), QStringLiteral("3"));
    TRttiUtil::SetPropText(&s, TRttiUtil::GetPropByName(&s, QStringLiteral("HEIGHT")), QStringLiteral("9"));
    EXPECT_EQ(s.height, 9);
    EXPECT_FALSE(TRttiUtil::GetPropByName(&s, QStringLiteral("Name")).IsValid());
    EXPECT_EQ(TRttiUtil::GetProperties(&s).size(), 2);
}

TEST_F(RttiUtilTest, PropertyValuesAsLines)
{
    Widget w(QStringLiteral("btOk"));
    w.fTag = 3;
    const QStringList names{QStringLiteral("Name"), QStringLiteral("Nope"), QStringLiteral("Tag"), QStringLiteral("Caption")};

    StringList lines;
    TRttiUtil::GetPropValues(&w, QString(), names, lines);
    EXPECT_EQ(lines.toQStringList(), (QStringList{QStringLiteral("Name=btOk"), QStringLiteral("Tag=3")}));

    // Lines of the same names are replaced; an empty value removes its line.
    StringList existing;
    existing.SetText(QStringLiteral("fmX.Tag=1\r\nfmX.Caption=old\r\nkeep=1\r\n"));
    TRttiUtil::GetPropValues(&w, QStringLiteral("fmX"), names, existing);
    EXPECT_EQ(existing.toQStringList(),
              (QStringList{QStringLiteral("fmX.Tag=3"), QStringLiteral("keep=1"), QStringLiteral("fmX.Name=btOk")}));
}

TEST_F(RttiUtilTest, InstancePropsFromLines)
{
    Widget w;
    StringList lines;
    lines.SetText(QStringLiteral("Caption=a=b\r\nTAG=5\r\nNope=1\r\n Ratio=2\r\nAlignment\r\n"));
    w.fRatio = 9;
    w.fAlign = Widget::alClient;
    TRttiUtil::SetInstanceProps(&w, lines);
    EXPECT_EQ(w.fCaption, QStringLiteral("a=b"));
    EXPECT_EQ(w.fTag, 5);
    EXPECT_EQ(w.fRatio, 9.0);           // " Ratio" is no name the object has
    EXPECT_EQ(w.fAlign, Widget::alClient); // an empty text is no value name
}

TEST_F(RttiUtilTest, PropertyValuesFromVariants)
{
    Widget a, b;
    TRttiUtil::SetPropValues({&a, nullptr, &b}, QStringLiteral("tag"), Variant(7));
    EXPECT_EQ(a.fTag, 7);
    EXPECT_EQ(b.fTag, 7);
    TRttiUtil::SetPropValue(&a, QStringLiteral("Nope"), Variant(1)); // ignored

    struct Case { const char* prop; Variant value; const char* expected; };
    const Case cases[] = {
        {"Caption", Variant(QStringLiteral("x")), "x"},
        {"Caption", Variant(12), "12"},
        {"Tag", Variant(QStringLiteral("15")), "15"},
        {"Enabled", Variant(false), "False"},
        {"Alignment", Variant(QStringLiteral("alTop")), "alTop"},
        {"Alignment", Variant(2), "alClient"},
        {"Ratio", Variant(2.5), "2,5"},
        {"Big", Variant(INT64_C(9000000000)), "9000000000"},
        {"Price", Variant(Currency::fromRaw(15000)), "1,5"},
        {"Day", Variant::fromDateTime(EncodeDate(2024, 3, 5)), "05/03/2024"},
        {"Stamp", Variant::fromDateTime(EncodeDateTime(2024, 3, 5, 1, 2, 3)), "05/03/2024 01:02:03"},
        {"Tag", Variant::null(), "0"},
        {"Caption", Variant::null(), ""},
    };
    for (const auto& c : cases) {
        Widget w;
        w.fTag = 99;
        w.fCaption = QStringLiteral("before");
        TRttiUtil::SetPropValue(&w, QString::fromUtf8(c.prop), c.value);
        EXPECT_EQ(text(&w, c.prop), QString::fromUtf8(c.expected)) << c.prop;
    }
    EXPECT_THROW(TRttiUtil::SetPropValue(&a, QStringLiteral("Tag"), Variant(QStringLiteral("abc"))), EConvertError);
    EXPECT_THROW(TRttiUtil::SetPropValue(&a, QStringLiteral("Alignment"), Variant(7)), EConvertError);
    EXPECT_THROW(TRttiUtil::SetPropValue(&a, QStringLiteral("Alignment"), Variant(QStringLiteral("alBottom"))),
                 EConvertError);
}

TEST_F(RttiUtilTest, MethodsCalledByTheirGivenName)
{
    Calculator c;
    Variant result = Variant(1);
    EXPECT_TRUE(TRttiUtil::InvokeMethod(&c, QStringLiteral("Sum"), {Variant(2), Variant(3.5)}, result));
    EXPECT_TRUE(result.identical(Variant(5)));
    EXPECT_TRUE(TRttiUtil::InvokeMethod(&c, QStringLiteral("Echo"), {Variant(QStringLiteral("ab"))}, result));
    EXPECT_TRUE(result.identical(Variant(QStringLiteral("abab"))));

    // Exact names only, and the last declared name of a method counts.
    for (const char* name : {"sum", "Old", "unnamed", "add"}) {
        result = Variant(1);
        EXPECT_FALSE(TRttiUtil::InvokeMethod(&c, QString::fromUtf8(name), {}, result)) << name;
        EXPECT_TRUE(result.isEmpty()) << name;
    }
    EXPECT_TRUE(TRttiUtil::InvokeMethod(&c, QStringLiteral("Wipe"), {}, result));
    EXPECT_EQ(c.resets, 1);
    EXPECT_TRUE(result.isEmpty());

    EXPECT_THROW(TRttiUtil::InvokeMethod(&c, QStringLiteral("Sum"), {Variant(2)}, result), EArgumentError);
    EXPECT_THROW(TRttiUtil::InvokeMethod(&c, QStringLiteral("Sum"), {Variant(QStringLiteral("x")), Variant(1)}, result),
                 EArgumentError);
}

TEST_F(RttiUtilTest, MarkedFieldsAndTheirNames)
{
    EXPECT_EQ(TPersistentProps(QStringLiteral("Width,Height")).PropNames().toQStringList(),
              TPersistentProps(QStringLiteral("Width Height")).PropNames().toQStringList());
    EXPECT_EQ(TPersistentProps(QStringLiteral("Width Height")).PropNames().Count(), 2);
    EXPECT_EQ(TPersistentProps(QStringLiteral("\"Col Width\",Tag")).PropNames().toQStringList(),
              (QStringList{QStringLiteral("Col Width"), QStringLiteral("Tag")}));

    Form f;
    QStringList fields;
    for (const TRttiField& field : TRttiUtil::GetFields(&f))
        fields << field.Name + QLatin1Char(':') + TRttiUtil::GetAttrByClass(field)->PropNames().CommaText();
    // The class's own fields first; the last declared entry of a field counts,
    // and a descendant's field hides the ancestor's.
    EXPECT_EQ(fields, (QStringList{QStringLiteral("grid:Tag,Caption,Day,Anchors,Enabled"),
                                   QStringLiteral("buddy:Ratio,Alignment,Nope"), QStringLiteral("size:Width,Height"),
                                   QStringLiteral("none:Tag"), QStringLiteral("panel:Inner"),
                                   QStringLiteral("base:Caption")}));
    EXPECT_EQ(TRttiUtil::GetFieldObject(&f, QStringLiteral("grid")), TRttiObject(f.grid));
    EXPECT_EQ(TRttiUtil::GetFieldObject(&f, QStringLiteral("buddy")), TRttiObject(&f.buddyWidget));
    EXPECT_TRUE(TRttiUtil::GetFieldObject(&f, QStringLiteral("none")).IsNull());
    EXPECT_TRUE(TRttiUtil::GetFieldObject(&f, QStringLiteral("missing")).IsNull());
}

TEST_F(RttiUtilTest, MarkedFieldsSaveAndLoadThroughAnIniSection)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("forms.ini"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[default]\nX=1\n");
    }
    {
        Form f;
        fillForm(f);
        TIniProperties store;
        store.SetFileName(file);
        store.SetSection(QStringLiteral("ALL_USERS"));
        TRttiUtil::SaveProps(&f, QStringLiteral("FMX"), &store);
        store.SaveData();
    }
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("[default]\nX=1\n"
                                          "[ALL_USERS]\n"
                                          "FMX.grid.Tag=3\n"
                                          "FMX.grid.Caption=Clientes\n"
                                          "FMX.grid.Day=05/03/2024\n"
                                          "FMX.grid.Anchors=akLeft,akRight\n"
                                          "FMX.grid.Enabled=False\n"
                                          "FMX.buddy.Ratio=1,5\n"
                                          "FMX.buddy.Alignment=alClient\n"
                                          "FMX.size.Width=640\n"
                                          "FMX.size.Height=480\n"
                                          "FMX.panel.Inner.inner.Caption=Inner\n"
                                          "FMX.base.Caption=Base\n"));

    Form loaded;
    TIniProperties store;
    store.SetFileName(file);
    store.SetSection(QStringLiteral("all_users"));
    TRttiUtil::LoadProps(&loaded, QStringLiteral("FMX"), &store);
    Form expected;
    fillForm(expected);
    EXPECT_EQ(loaded.grid->fTag, 3);
    EXPECT_EQ(loaded.grid->fCaption, expected.grid->fCaption);
    EXPECT_EQ(loaded.grid->fDay, expected.grid->fDay);
    EXPECT_EQ(loaded.grid->fAnchors, expected.grid->fAnchors);
    EXPECT_EQ(loaded.grid->fEnabled, false);
    EXPECT_EQ(loaded.buddyWidget.fRatio, 1.5);
    EXPECT_EQ(loaded.buddyWidget.fAlign, Widget::alClient);
    EXPECT_EQ(loaded.fSize.width, 640);
    EXPECT_EQ(loaded.fSize.height, 480);
    EXPECT_EQ(loaded.panel->fInner->fCaption, QStringLiteral("Inner"));
    EXPECT_EQ(loaded.base->fCaption, QStringLiteral("Base"));
    EXPECT_EQ(loaded.grid->fRatio, 0.0); // hidden ancestor entry: not loaded
    EXPECT_FALSE(store.Modified());
    store.SetFileName(QString());
}

TEST_F(RttiUtilTest, LoadingKeysTheStoreLacksGivesEmptyValues)
{
    Form f;
    fillForm(f);
    TTextProperties store;
    store.SetText(QStringLiteral("FMX.grid.Caption=Kept"));
    TRttiUtil::LoadProps(&f, QStringLiteral("FMX"), &store);
    EXPECT_EQ(f.grid->fCaption, QStringLiteral("Kept"));
    EXPECT_EQ(f.grid->fTag, 0);
    EXPECT_FALSE(f.grid->fDay.isValid());
    EXPECT_EQ(f.fSize.width, 0);
    // The store has created the keys it was asked for.
    EXPECT_EQ(store.Count(), 11);
    EXPECT_TRUE(store.Items("FMX.base.Caption")->IsClear());

    TTextProperties strict;
    strict.SetAutoCreateProps(false);
    strict.SetText(QStringLiteral("x=1"));
    EXPECT_THROW(TRttiUtil::LoadProps(&f, QStringLiteral("FMX"), &strict), Exception);
}

#include "rtti_util_test.moc"
