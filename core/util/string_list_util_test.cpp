#include "core/util/string_list_util.h"
#include "core/util/test_tracked_object.h"

#include "core/util/exception.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

using test_objects::Tracked;

TStringListUtil utilOf(const QStringList& lines)
{
    TStringListUtil list;
    list.AddArray(lines);
    return list;
}

} // namespace

TEST(StringListUtilBuild, ConstructorsAndAdders)
{
    EXPECT_EQ(TStringListUtil(QString()).Count(), 0);
    EXPECT_EQ(TStringListUtil("a\r\nb\nc").ToArray(), QStringList({"a", "b", "c"}));

    // The delimited constructor splits at the delimiter only, quotes protect it.
    TStringListUtil params("CODE=1; NAME=\"A;B\";\"X=1;2\"", ';');
    EXPECT_EQ(params.ToArray(), QStringList({"CODE=1", " NAME=\"A", "B\"", "X=1;2"}));
    EXPECT_EQ(params.Delimiter(), QChar(';'));
    EXPECT_TRUE(params.StrictDelimiter());

    TStringListUtil list;
    list.AddText("x\r\ny");
    list.AddText("p q|r", '|');
    list.AddPair("k", "v");
    list.AddPairs({"n1", "n2", "n3"}, {"v1"}); // missing values are empty
    EXPECT_EQ(list.ToArray(), QStringList({"x", "y", "p q", "r", "k=v", "n1=v1", "n2=", "n3="}));

    EXPECT_EQ(list.AddUnique("X"), 0); // already there, ignoring case
    EXPECT_EQ(list.AddUnique("z"), 8);
    EXPECT_EQ(list.Count(), 9);
    EXPECT_TRUE(list.Exists("P Q"));
    EXPECT_FALSE(list.Exists("p"));

    list.SetTag(-7);
    EXPECT_EQ(list.Tag(), -7);
}

TEST(StringListUtilBuild, FilesAndResources)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("lines.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBFum\r\ndois\r\n");
    }
    const std::unique_ptr<TStringListUtil> loaded = TStringListUtil::FromFile(path);
    EXPECT_EQ(loaded->ToArray(), QStringList({"um", "dois"}));
    EXPECT_THROW(TStringListUtil::FromFile(dir.filePath("none.txt")), EFOpenError);

    TStringListUtil list;
    EXPECT_THROW(list.LoadFromRes("NO_SUCH_TEXT"), EResNotFound);
    EXPECT_THROW(list.LoadFromRes("../TEXT/x"), EResNotFound);

    // A real resource, compiled and registered the way the program's own are.
    const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/rcc";
    if (!QFile::exists(rcc))
        GTEST_SKIP() << "rcc not available";
    {
        QFile text(dir.filePath("greeting.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("ol\xE1\nmundo\n"); // Windows-1252, as old resources are
        QFile qrc(dir.filePath("res.qrc"));
        ASSERT_TRUE(qrc.open(QIODevice::WriteOnly));
        qrc.write("<RCC><qresource prefix=\"/TEXT\"><file alias=\"GREETING\">greeting.txt</file></qresource></RCC>");
    }
    const QString binary = dir.filePath("res.rcc");
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(rcc, {"--binary", "-o", binary, dir.filePath("res.qrc")});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    ASSERT_TRUE(QResource::registerResource(binary));
    list.LoadFromRes("greeting"); // resource names ignore case
    EXPECT_EQ(list.ToArray(), QStringList({QString::fromUtf8("olá"), "mundo"}));
    QResource::unregisterResource(binary);
}

TEST(StringListUtilNames, AssignNamesAndValues)
{
    TStringListUtil attachments = utilOf({"old"});
    const StringList source = [] {
        StringList s;
        s.AddStrings(QStringList{"a.pdf=Invoice", "b.xml", "=x", "c.txt=", ""});
        return s;
    }();
    attachments.AssignNames(&source);
    EXPECT_EQ(attachments.ToArray(), QStringList({"a.pdf", "b.xml", "=x", "c.txt", ""}));
    attachments.AssignNames(&attachments); // its own names
    EXPECT_EQ(attachments.Count(), 5);
    attachments.AssignNames(nullptr);
    EXPECT_EQ(attachments.Count(), 0);

    TStringListUtil values = utilOf({"host=a", "port=1", "keep=yes"});
    StringList changes;
    changes.AddStrings(QStringList{"HOST=b=c", "port=", "user=sys", "loose"});
    values.AssignValues(changes);
    EXPECT_EQ(values.ToArray(), QStringList({"HOST=b=c", "keep=yes", "user=sys"}));
}

TEST(StringListUtilLines, ExtractTextClampsAndFilterUniquesKeepsFirsts)
{
    TStringListUtil list = utilOf({"a", "b", "c", "d"});
    struct Row { int from; int to; const char* text; };
    const Row rows[] = {
        {1, 2, "b\r\nc"}, {-5, 0, "a"}, {2, 99, "c\r\nd"}, {3, 1, ""}, {9, 9, "d"}, {0, 3, "a\r\nb\r\nc\r\nd"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(list.ExtractText(r.from, r.to), QString::fromUtf8(r.text));
    }
    EXPECT_THROW(TStringListUtil().ExtractText(0, 0), EListError);

    int deaths = 0;
    TStringListUtil uniques;
    uniques.SetOwnsObjects(true);
    for (const char* line : {"b", "B", "", "a", "b"})
        uniques.AddObject(line, new Tracked(deaths));
    uniques.FilterUniques();
    EXPECT_EQ(uniques.ToArray(), QStringList({"b", "a"}));
    EXPECT_EQ(uniques.Objects(0), nullptr); // objects go with the rebuild
    EXPECT_EQ(deaths, 5);

    TStringListUtil byValue = utilOf({"x=1", "y=Two", "plain", "z=two"});
    EXPECT_EQ(byValue.GetValueIndex("TWO"), 1);
    EXPECT_EQ(byValue.GetValueIndex(""), 2); // a line without separator has an empty value
    EXPECT_EQ(byValue.GetValueIndex("3"), -1);
}

TEST(StringListUtilIdent, CacheServesRepeatedLookupsOfOneName)
{
    TStringListUtil list = utilOf({"a=1", "b=2"});
    EXPECT_EQ(list.GetIdentValue("a"), "1");
    list.SetValues("a", "changed"); // by other means: the cache does not see it
    EXPECT_EQ(list.GetIdentValue("a"), "1");
    EXPECT_EQ(list.GetIdentValue("A"), "changed"); // another identifier (by case) reads again
    EXPECT_EQ(list.GetIdentValue("missing"), "");

    list.SetIdentValue("c", "3");
    EXPECT_EQ(list.Values("c"), "3");
    EXPECT_EQ(list.GetIdentValue("c"), "3");

    int deaths = 0;
    list.SetOwnsObjects(true);
    auto* first = new Tracked(deaths);
    list.SetIdentObject("b", first);
    list.SetIdentObject("new", new Tracked(deaths)); // a line "new=" carries it
    EXPECT_EQ(list.IndexOfName("new"), 3);
    EXPECT_EQ(list.Strings(3), "new=");
    EXPECT_EQ(list.GetIdentObject("b"), first);
    EXPECT_EQ(list.GetIdentObject("a"), nullptr);

    // One identifier serves both caches: a value lookup refreshes the object too.
    EXPECT_EQ(list.GetIdentValue("b"), "2");
    EXPECT_EQ(list.GetIdentObject("b"), first);
    EXPECT_EQ(list.GetIdentValue("new"), "");
    EXPECT_NE(list.GetIdentObject("new"), first);

    // An object deleted with its line is never handed out from the cache.
    EXPECT_EQ(list.GetIdentObject("b"), first);
    list.Delete(list.IndexOfName("b"));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(list.GetIdentObject("b"), nullptr);
}
