#include "core/util/string_list.h"
#include "core/util/test_tracked_object.h"

#include "core/util/exception.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace lorvane::core;

namespace {

StringList listOf(const QStringList& lines)
{
    StringList list;
    list.AddStrings(lines);
    return list;
}

using test_objects::Tracked;

QString listErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EListError& e) {
        return e.message();
    }
    return QStringLiteral("<no EListError>");
}

} // namespace

TEST(StringListNameValue, NamesValuesAndLookupIgnoreCase)
{
    StringList list = listOf({"Host=db.local", "port=3050", "empty=", "novalue", "=anon", "path=a=b"});
    struct Row { int index; const char* name; const char* value; };
    const Row rows[] = {
        {0, "Host", "db.local"}, {1, "port", "3050"}, {2, "empty", ""},
        {3, "", ""},            // no separator: neither name nor value
        {4, "", "anon"}, {5, "path", "a=b"}, // the first separator splits
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(list.Names(r.index), QString::fromUtf8(r.name));
        EXPECT_EQ(list.ValueFromIndex(r.index), QString::fromUtf8(r.value));
    }
    EXPECT_EQ(list.IndexOfName("HOST"), 0);
    EXPECT_EQ(list.Values("PORT"), "3050");
    EXPECT_EQ(list.Values("novalue"), ""); // a line without separator has no name
    EXPECT_EQ(list.IndexOfName("novalue"), -1);
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.ValueFromIndex(-1), "");

    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOfName("HOST"), -1);
    EXPECT_EQ(list.IndexOfName("Host"), 0);
}

TEST(StringListNameValue, SettingValuesAddsReplacesAndRemoves)
{
    StringList list = listOf({"a=1", "b=2"});
    int deaths = 0;
    list.SetOwnsObjects(true);
    list.SetObjects(1, new Tracked(deaths));
    TObject* bObject = list.Objects(1);

    list.SetValues("B", "20"); // replaced in place, name as given, object kept
    list.SetValues("c", "3");  // appended
    list.SetValues("a", "");   // an empty value removes the line
    list.SetValues("zz", "");  // removing what is not there changes nothing
    EXPECT_EQ(list.toQStringList(), QStringList({"B=20", "c=3"}));
    EXPECT_EQ(list.Objects(0), bObject);
    EXPECT_EQ(deaths, 0);

    list.SetValueFromIndex(1, "30");
    list.SetValueFromIndex(-1, "x");
    EXPECT_EQ(list.toQStringList(), QStringList({"B=20", "c=30", "=x"}));
    list.SetValueFromIndex(0, "");
    EXPECT_EQ(list.toQStringList(), QStringList({"c=30", "=x"}));
    EXPECT_EQ(deaths, 1);

    StringList colon;
    colon.SetNameValueSeparator(':');
    colon.Add("key:val=ue");
    EXPECT_EQ(colon.Names(0), "key");
    EXPECT_EQ(colon.Values("KEY"), "val=ue");
}

TEST(StringListNameValue, SettingValuesOnSortedListKeepsOrder)
{
    StringList list;
    list.SetSorted(true);
    list.SetValues("m", "1");
    list.SetValues("a", "1");
    list.SetValues("z", "1");
    list.SetValues("a", "9"); // "a=9" still sorts first
    list.SetValues("m", "~"); // "m=~" keeps its place between a and z
    EXPECT_EQ(list.toQStringList(), QStringList({"a=9", "m=~", "z=1"}));
    list.SetValueFromIndex(2, "0");
    EXPECT_EQ(list.toQStringList(), QStringList({"a=9", "m=~", "z=0"}));
}

TEST(StringListDelimited, ParsesByTheListRules)
{
    struct Row { const char* text; QChar delimiter; bool strict; QStringList expected; };
    const Row rows[] = {
        {"a,b,c", ',', false, {"a", "b", "c"}},
        {"a b,c", ',', false, {"a", "b", "c"}},            // blanks split when not strict
        {"  a , b  ", ',', false, {"a", "b"}},
        {"a,,b", ',', false, {"a", "", "b"}},
        {"a,", ',', false, {"a", ""}},                     // a closing delimiter adds an empty part
        {",", ',', false, {"", ""}},
        {"", ',', false, {}},
        {"\"x, y\",z", ',', false, {"x, y", "z"}},         // the delimiter inside quotes
        {"\"say \"\"hi\"\"\"", ',', false, {"say \"hi\""}}, // doubled quotes
        {"\"open, end", ',', false, {"open, end"}},        // unterminated quote takes the rest
        {"\"a\"b,c", ',', false, {"a", "b", "c"}},
        {" a b ; c", ';', true, {" a b ", " c"}},          // strict: only the delimiter splits
        {"a;;b;", ';', true, {"a", "", "b", ""}},
        {"x\"y;z\"", ';', true, {"x\"y", "z\""}},          // quotes count only at a part's start
        {"\"1;2\";3", ';', true, {"1;2", "3"}},
        {"a|b c", '|', false, {"a", "b", "c"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        StringList list;
        list.SetDelimiter(r.delimiter);
        list.SetStrictDelimiter(r.strict);
        list.SetDelimitedText(QString::fromUtf8(r.text));
        EXPECT_EQ(list.toQStringList(), r.expected);
    }
}

TEST(StringListDelimited, WritesWithQuotesOnlyWhereNeeded)
{
    struct Row { QStringList lines; bool strict; const char* comma; const char* delimited; };
    const Row rows[] = {
        {{"a", "b"}, false, "a,b", "a;b"},
        {{"a b", "c"}, false, "\"a b\",c", "\"a b\";c"},
        {{"a b", "c"}, true, "\"a b\",c", "a b;c"},       // strict keeps blanks bare
        {{"x,y", "z;w"}, false, "\"x,y\",z;w", "x,y;\"z;w\""},
        {{"say \"hi\""}, false, "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {{""}, false, "\"\"", "\"\""},                   // one empty line is visible
        {{"a", ""}, false, "a,", "a;"},
        {{}, false, "", ""},
        {{"tab\there"}, false, "\"tab\there\"", "\"tab\there\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.comma);
        StringList list = listOf(r.lines);
        list.SetDelimiter(';');
        list.SetStrictDelimiter(r.strict);
        EXPECT_EQ(list.CommaText(), QString::fromUtf8(r.comma));
        EXPECT_EQ(list.DelimitedText(), QString::fromUtf8(r.delimited));

        StringList back;
        back.SetCommaText(list.CommaText());
        EXPECT_EQ(back.toQStringList(), r.lines);
        back.SetDelimiter(';');
        back.SetStrictDelimiter(r.strict);
        back.SetDelimitedText(list.DelimitedText());
        EXPECT_EQ(back.toQStringList(), r.lines);
    }
}

TEST(StringListDelimited, CustomQuoteCharacter)
{
    StringList list;
    list.SetQuoteChar('\'');
    list.SetDelimitedText("'it''s, here',x");
    EXPECT_EQ(list.toQStringList(), QStringList({"it's, here", "x"}));
    EXPECT_EQ(list.DelimitedText(), "'it''s, here',x");
    // Comma text always uses double quotes, whatever the list's quote.
    EXPECT_EQ(list.CommaText(), "\"it's, here\",x");
}

TEST(StringListSorted, DuplicatePoliciesOnAdd)
{
    struct Row { StringList::TDuplicates policy; QStringList expected; bool raises; };
    const Row rows[] = {
        {StringList::TDuplicates::Ignore, {"a", "B", "c"}, false},
        {StringList::TDuplicates::Accept, {"a", "b", "B", "c"}, false},
        {StringList::TDuplicates::Error, {"a", "B", "c"}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.policy));
        StringList list;
        list.SetSorted(true);
        list.SetDuplicates(r.policy);
        list.Add("c");
        list.Add("B");
        list.Add("a");
        if (r.raises) {
            EXPECT_EQ(listErrorOf([&] { list.Add("b"); }), "String list does not allow duplicates");
        } else {
            const int index = list.Add("b"); // equal to "B" without regard to case
            EXPECT_EQ(index, 1);
        }
        EXPECT_EQ(list.toQStringList(), r.expected);
    }
}

TEST(StringListSorted, FindIndexOfAndForbiddenEdits)
{
    StringList list = listOf({"pear", "Apple", "fig", "apple"});
    list.SetDuplicates(StringList::TDuplicates::Accept);
    list.SetSorted(true);
    EXPECT_EQ(list.toQStringList(), QStringList({"Apple", "apple", "fig", "pear"}));
    int index = -1;
    EXPECT_TRUE(list.Find("APPLE", index));
    EXPECT_EQ(index, 0); // the first of equal lines
    EXPECT_FALSE(list.Find("grape", index));
    EXPECT_EQ(index, 3); // where it would go
    EXPECT_EQ(list.IndexOf("PEAR"), 3);
    EXPECT_EQ(list.IndexOf("kiwi"), -1);

    const QString sortedError = "Operation not allowed on sorted list";
    EXPECT_EQ(listErrorOf([&] { list.Insert(0, "x"); }), sortedError);
    EXPECT_EQ(listErrorOf([&] { list.SetStrings(0, "x"); }), sortedError);
    EXPECT_EQ(listErrorOf([&] { list.Move(0, 1); }), sortedError);
    EXPECT_EQ(list.Count(), 4);

    // Adding to a sorted list puts the line in its place.
    EXPECT_EQ(list.Add("banana"), 2);
    list.SetSorted(false);
    list.Insert(0, "zebra");
    EXPECT_EQ(list.Strings(0), "zebra");
}

TEST(StringListSorted, CaseSensitivityDecidesOrderAndEquality)
{
    StringList list = listOf({"b", "B", "a", "A"});
    list.SetCaseSensitive(true);
    list.Sort();
    EXPECT_EQ(list.toQStringList(), QStringList({"a", "A", "b", "B"}));
    EXPECT_EQ(list.IndexOf("B"), 3);
    EXPECT_EQ(list.IndexOf("c"), -1);

    list.SetCaseSensitive(false);
    EXPECT_EQ(list.IndexOf("B"), 2); // the first equal line, now "b"
    EXPECT_EQ(list.CompareStrings("abc", "ABC"), 0);
    EXPECT_LT(list.CompareStrings("abc", "ABD"), 0);

    StringList sorted = listOf({"b", "a", "B"});
    sorted.SetDuplicates(StringList::TDuplicates::Accept);
    sorted.SetSorted(true);
    sorted.SetCaseSensitive(true); // re-sorted under the new comparison
    EXPECT_EQ(sorted.toQStringList(), QStringList({"a", "b", "B"}));
    EXPECT_EQ(sorted.Add("A"), 1);
}

TEST(StringListSorted, CustomSortComparesByIndex)
{
    StringList list = listOf({"10", "9", "100", "1"});
    list.CustomSort([](const StringList& l, int a, int b) {
        return l.Strings(a).toInt() - l.Strings(b).toInt();
    });
    EXPECT_EQ(list.toQStringList(), QStringList({"1", "9", "10", "100"}));

    // A comparison that raises leaves the list as it was.
    StringList other = listOf({"b", "a"});
    EXPECT_THROW(other.CustomSort([](const StringList&, int, int) -> int { throw Exception("stop"); }), Exception);
    EXPECT_EQ(other.toQStringList(), QStringList({"b", "a"}));
}

TEST(StringListText, SplitsAtAnyLineBreakAndWritesCrLf)
{
    struct Row { const char* text; QStringList lines; };
    const Row rows[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},          // a closing break adds no empty line
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}}, // LF then CR are two breaks
        {"\r\n", {""}},
        {"a\r\n\r\n", {"a", ""}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        StringList list;
        list.SetText(QString::fromUtf8(r.text));
        EXPECT_EQ(list.toQStringList(), r.lines);
    }
    StringList list = listOf({"x", "", "y"});
    EXPECT_EQ(list.Text(), "x\r\n\r\ny\r\n");
    list.SetLineBreak("\n");
    EXPECT_EQ(list.Text(), "x\n\ny\n");
    list.SetLineBreak("<br>");
    EXPECT_EQ(list.Text(), "x<br><br>y<br>");
    list.SetText("p<br>q\r\nr<br>");
    EXPECT_EQ(list.toQStringList(), QStringList({"p", "q\r\nr"}));
}

TEST(StringListObjects, OwnedObjectsDieWithTheirLines)
{
    int deaths = 0;
    {
        StringList list(true);
        list.AddObject("a", new Tracked(deaths));
        list.AddObject("b", new Tracked(deaths));
        list.AddObject("c", new Tracked(deaths));
        list.AddObject("d", new Tracked(deaths));
        TObject* c = list.Objects(2);

        list.Delete(0);
        EXPECT_EQ(deaths, 1);
        list.Move(1, 0); // moving keeps the object alive and attached
        list.Exchange(0, 2);
        EXPECT_EQ(list.toQStringList(), QStringList({"d", "b", "c"}));
        EXPECT_EQ(list.Objects(2), c);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(list.IndexOfObject(c), 2);

        list.SetObjects(1, new Tracked(deaths)); // the replaced object goes
        EXPECT_EQ(deaths, 2);
        list.SetObjects(1, list.Objects(1)); // the same object again stays
        EXPECT_EQ(deaths, 2);

        {
            StringList copy(list); // a copy shares, never owns
            EXPECT_FALSE(copy.OwnsObjects());
            EXPECT_EQ(copy.Objects(2), c);
        }
        EXPECT_EQ(deaths, 2);

        StringList moved(std::move(list)); // ownership travels with a move
        EXPECT_TRUE(moved.OwnsObjects());
        EXPECT_EQ(list.Count(), 0);
        moved.Clear();
        EXPECT_EQ(deaths, 5);
        moved.AddObject("e", new Tracked(deaths));
    }
    EXPECT_EQ(deaths, 6); // destruction frees the rest

    int kept = 0;
    Tracked survivor(kept);
    {
        StringList notOwning;
        notOwning.AddObject("x", &survivor);
        notOwning.Delete(0);
        notOwning.AddObject("y", &survivor);
    }
    EXPECT_EQ(kept, 0);
}

TEST(StringListErrors, IndexesOutsideTheListRaise)
{
    StringList list = listOf({"a", "b"});
    struct Row { const char* what; std::function<void()> action; const char* message; };
    const Row rows[] = {
        {"Strings(2)", [&] { (void)list.Strings(2); }, "List index out of bounds (2)"},
        {"Strings(-1)", [&] { (void)list.Strings(-1); }, "List index out of bounds (-1)"},
        {"SetStrings", [&] { list.SetStrings(5, "x"); }, "List index out of bounds (5)"},
        {"Objects", [&] { (void)list.Objects(2); }, "List index out of bounds (2)"},
        {"SetObjects", [&] { list.SetObjects(-3, nullptr); }, "List index out of bounds (-3)"},
        {"Insert", [&] { list.Insert(3, "x"); }, "List index out of bounds (3)"},
        {"Delete", [&] { list.Delete(2); }, "List index out of bounds (2)"},
        {"Exchange", [&] { list.Exchange(0, 7); }, "List index out of bounds (7)"},
        {"Move from", [&] { list.Move(4, 0); }, "List index out of bounds (4)"},
        {"Move to", [&] { list.Move(0, 2); }, "List index out of bounds (2)"},
        {"Names", [&] { (void)list.Names(2); }, "List index out of bounds (2)"},
        {"ValueFromIndex", [&] { (void)list.ValueFromIndex(9); }, "List index out of bounds (9)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(listErrorOf(r.action), QString::fromUtf8(r.message));
    }
    EXPECT_EQ(list.toQStringList(), QStringList({"a", "b"})); // nothing half-done
    list.Insert(2, "c"); // the end is a valid place to insert
    EXPECT_EQ(list.Strings(2), "c");
}

TEST(StringListNotify, ChangesNotifyOnceUnderUpdate)
{
    StringList list;
    QStringList events;
    list.SetOnChanging([&] { events << QStringLiteral("changing:%1").arg(list.Count()); });
    list.SetOnChange([&] { events << QStringLiteral("change:%1").arg(list.Count()); });

    list.Add("a");
    EXPECT_EQ(events, QStringList({"changing:0", "change:1"}));
    events.clear();

    list.SetText("x\ny\nz"); // one notification for the whole text
    EXPECT_EQ(events, QStringList({"changing:1", "change:3"}));
    events.clear();

    list.BeginUpdate();
    list.BeginUpdate();
    list.Delete(0);
    list.Add("w");
    list.EndUpdate();
    EXPECT_EQ(events, QStringList({"changing:3"}));
    list.EndUpdate();
    EXPECT_EQ(events, QStringList({"changing:3", "change:3"}));
    events.clear();

    list.Clear();
    list.Clear(); // an empty list does not change
    EXPECT_EQ(events, QStringList({"changing:3", "change:0"}));

    // A failed add under an update still ends the update.
    StringList strict;
    strict.SetSorted(true);
    strict.SetDuplicates(StringList::TDuplicates::Error);
    EXPECT_THROW(strict.SetText("a\na"), EListError);
    EXPECT_EQ(strict.UpdateCount(), 0);
}

TEST(StringListAssign, CopiesLinesAndSettings)
{
    StringList source = listOf({"b=2", "a=1"});
    source.SetDelimiter(';');
    source.SetNameValueSeparator(':');
    source.SetSorted(true);

    StringList target = listOf({"old"});
    target.Assign(source);
    EXPECT_TRUE(target.Equals(source));
    EXPECT_TRUE(target.Sorted());
    EXPECT_EQ(target.Delimiter(), QChar(';'));
    EXPECT_EQ(target.NameValueSeparator(), QChar(':'));
    EXPECT_EQ(target.DelimitedText(), "a=1;b=2");

    target.AddStrings(target); // appending itself doubles the lines (ignored as duplicates here)
    EXPECT_EQ(target.Count(), 2);
    StringList plain = listOf({"x"});
    plain.AddStrings(plain);
    EXPECT_EQ(plain.toQStringList(), QStringList({"x", "x"}));
    EXPECT_FALSE(plain.Equals(listOf({"X", "x"}))); // equality keeps case
}

TEST(StringListFiles, SavesUtf8WithoutBomAndLoadsAnyEncoding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("list.txt");

    StringList list = listOf({"ação", "€ 10", ""});
    list.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("a\xc3\xa7\xc3\xa3o\r\n\xe2\x82\xac 10\r\n\r\n"));
    file.close();

    StringList loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.toQStringList(), list.toQStringList());

    struct Row { const char* what; QByteArray bytes; QString text; };
    const Row rows[] = {
        {"utf-8 bom", QByteArray("\xEF\xBB\xBF\xC3\xA9\n"), QString::fromUtf8("é\n")},
        {"utf-16 le bom", QByteArray("\xFF\xFE\xE9\x00\x0A\x00", 6), QString::fromUtf8("é\n")},
        {"utf-16 be bom", QByteArray("\xFE\xFF\x00\xE9\x00\x0A", 6), QString::fromUtf8("é\n")},
        {"plain utf-8", QByteArray("\xE2\x82\xAC"), QString::fromUtf8("€")},
        {"windows-1252", QByteArray("\x80 caf\xE9"), QString::fromUtf8("€ café")},
        {"cut utf-8 sequence", QByteArray("ok\xC3"), QString::fromUtf8("okÃ")},
        {"empty", QByteArray(), QString()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(StringList::DecodeText(r.bytes), r.text);
    }

    EXPECT_THROW(loaded.LoadFromFile(dir.filePath("missing.txt")), EFOpenError);
    EXPECT_EQ(loaded.Count(), 3); // a failed load leaves the list alone
    try {
        list.SaveToFile(dir.filePath("no/such/folder/x.txt"));
        FAIL() << "saving into a missing folder must fail";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot create file")) << e.message().toStdString();
    }
}
