#include "core/util/string_routines.h"

#include "core/util/exception.h"
#include "core/util/format_settings.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

// Sets the regional list separator for one test and restores it after.
class ListSeparatorScope {
public:
    explicit ListSeparatorScope(QChar separator)
    {
        FormatSettings fs = FormatSettings::brazilian();
        fs.listSeparator = separator;
        FormatSettings::setCurrent(fs);
    }
    ~ListSeparatorScope() { FormatSettings::resetCurrent(); }
};

MacroResolver resolverOf(const QHash<QString, QString>& values)
{
    return [values](const QString& name) { return values.value(name.toLower()); };
}

} // namespace

TEST(StringRoutinesSplit, SplitAtFirstSeparator)
{
    struct Row { const char* text; QChar sep; const char* left; const char* right; };
    const Row rows[] = {
        {"a=b=c", '=', "a", "b=c"},
        {"abc", '=', "abc", ""},
        {"=x", '=', "", "x"},
        {"x=", '=', "x", ""},
        {"", '=', "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        QString left = "stale", right = "stale";
        SplitAt(QString::fromUtf8(r.text), left, right, r.sep);
        EXPECT_EQ(left, QString::fromUtf8(r.left));
        EXPECT_EQ(right, QString::fromUtf8(r.right));
    }
    // The text may be one of the outputs.
    QString text = "k=v", rest;
    SplitAt(text, text, rest, '=');
    EXPECT_EQ(text, "k");
    EXPECT_EQ(rest, "v");
}

TEST(StringRoutinesSplit, NextTokenWalksFieldsAndStopsAtEmptyOnes)
{
    struct Row { const char* text; int from; const char* token; int to; };
    const Row rows[] = {
        {"a;b", 1, "a", 3},
        {"a;b", 3, "b", 4},
        {"a;b", 4, "", 4},      // past the end: stays
        {"a;b", 2, "", 2},      // at a separator: stays
        {"a;b", 0, "a", 3},     // below 1 reads from 1
        {"a;b", -5, "a", 3},
        {" x \t; y", 1, "x", 6}, // trimmed
        {"a;;b", 3, "", 3},
        {"   ;b", 1, "", 5},     // blanks only: an empty token that still moves on
        {"abc", 9, "", 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " @" + std::to_string(r.from));
        int position = r.from;
        QString token = "stale";
        NextToken(QString::fromUtf8(r.text), position, ';', token);
        EXPECT_EQ(token, QString::fromUtf8(r.token));
        EXPECT_EQ(position, r.to);
    }

    ListSeparatorScope scope('|');
    QString token;
    int position = 1;
    NextToken("p|q;r", position, QChar(), token);
    EXPECT_EQ(token, "p");
    NextToken("p|q;r", position, QChar(), token);
    EXPECT_EQ(token, "q;r");
    FirstToken(" first , second", ',', token);
    EXPECT_EQ(token, "first");
}

TEST(StringRoutinesFilter, FiltersBySetOfByteCodes)
{
    EXPECT_EQ(OnlyDigits("CNPJ 12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(OnlyDigits(QString::fromUtf8("٣4")), "4"); // other scripts' digits are no digits here
    EXPECT_EQ(FilterChars("a-b_c", CharSet::Of(u"-_")), "-_");
    EXPECT_EQ(FilterChars("Hello", CharSet::Range(u'a', u'z')), "ello");
    // A character above code 255 is in no set, not even the full one.
    EXPECT_EQ(FilterChars(QString::fromUtf8("aé€日"), ~CharSet()), QString::fromUtf8("aé"));
    CharSet set{u'x', u'€'};
    EXPECT_TRUE(set.Contains(QChar(u'x')));
    EXPECT_FALSE(set.Contains(QChar(u'€')));
    EXPECT_EQ(set - CharSet{u'x'}, CharSet());
}

TEST(StringRoutinesText, AppendWithSepAndReplaceAll)
{
    QString target;
    AppendWithSep(target, "a", ", ");
    AppendWithSep(target, "b", ", ");
    AppendWithSep(target, "", ", ");
    EXPECT_EQ(target, "a, b, ");

    struct Row { const char* text; QStringList olds; const char* replacement; const char* expected; };
    const Row rows[] = {
        {"AbcABC", {"a", "b"}, "", "cC"},             // both cases go
        {"abc", {"a", "xb"}, "x", "xc"},              // later olds see earlier results
        {"aaa", {"aa"}, "a", "aa"},                   // no rescan of the replacement
        {"Select FROM from", {"from"}, "de", "Select de de"},
        {"keep", {"", "z"}, "!", "keep"},             // empty olds are skipped
        {"ação", {"ÇÃ"}, "c", "aco"},
        {"", {"a"}, "b", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(ReplaceAll(QString::fromUtf8(r.text), r.olds, QString::fromUtf8(r.replacement)),
                  QString::fromUtf8(r.expected));
    }
}

TEST(StringRoutinesMacros, ExpandsNestedMacrosAndSkipsEmptyNames)
{
    const MacroResolver values = resolverOf({
        {"cols", "a, b"}, {"table", "t"}, {"outer", "x[$inner]y"}, {"inner", "1"},
        {"a", "A"}, {"b", "B"}, {"p", "[$"}, {"empty", ""},
    });
    struct Row { const char* text; const char* expected; };
    const Row rows[] = {
        {"select [$cols] from [$table]", "select a, b from t"},
        {"[$outer]", "x1y"},                         // values holding macros expand too
        {"[$] and [$a]", "[$] and A"},               // an empty name stays, the rest expands
        {"[$ ] [$b] [$", "[$ ] B [$"},
        {"[$ a ]", "A"},                             // the name is trimmed
        {"[$A]", "A"},
        {"x[$a", "xA"},                              // unterminated: the name runs to the end
        {"[$p]b]", "B"},                             // a value may open a macro the text closes
        {"[$empty]z", "z"},
        {"[$unknown]", ""},
        {"no macros", "no macros"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(ExpandMacros(QString::fromUtf8(r.text), "[$", ']', values), QString::fromUtf8(r.expected));
    }
    EXPECT_EQ(ExpandMacros("x[$a]y[b;c]", "[$", ']', nullptr), "xy[b;c]");
    EXPECT_EQ(ExpandMacros("a[x;y]b", "[", ']', nullptr), "ab");
    EXPECT_EQ(ExpandMacros("[$a]", "", ']', values), "[$a]");

    ListSeparatorScope scope(';');
    EXPECT_EQ(ExpandMacros(":a; :b;", ":", QChar(), values), "A B");
}

TEST(StringRoutinesMacros, RunawayExpansionStopsWithAnErrorNamingTheMacro)
{
    struct Row { const char* what; MacroResolver resolver; const char* macro; };
    const Row rows[] = {
        {"itself", [](const QString&) { return QStringLiteral("[$loop]"); }, "[$loop]"},
        {"growing", [](const QString&) { return QStringLiteral("x[$loop]"); }, "[$loop]"},
        {"doubling", [](const QString&) { return QStringLiteral("[$loop][$loop]"); }, "[$loop]"},
        {"mutual", [](const QString& n) { return n == "loop" ? QStringLiteral("[$ping]") : QStringLiteral("[$loop]"); },
         "[$"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        try {
            ExpandMacros("start [$loop] end", "[$", ']', r.resolver);
            ADD_FAILURE() << "expected the expansion to stop";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(r.macro))) << e.message().toStdString();
        }
    }
    // Deep but finite nesting is still expanded.
    const MacroResolver chain = [](const QString& n) {
        const int depth = n.toInt();
        return depth < 200 ? QStringLiteral("<[$%1]>").arg(depth + 1) : QStringLiteral("end");
    };
    const QString deep = ExpandMacros("[$0]", "[$", ']', chain);
    EXPECT_EQ(deep, QString(200, '<') + "end" + QString(200, '>'));
}

// The expansion as its rule reads: after every macro, search again from the
// beginning of the text.
static QString expandByRule(const QString& text, const QString& prefix, QChar separator, const MacroResolver& resolver)
{
    QString result = text;
    int expansions = 0;
    qsizetype from = 0;
    for (qsizetype at; (at = result.indexOf(prefix, from)) >= 0;) {
        int position = int(at + prefix.size() + 1);
        QString name;
        NextToken(result, position, separator, name);
        if (name.isEmpty()) {
            from = at + prefix.size();
            continue;
        }
        const QString value = resolver(name);
        if (value == result.mid(at, position - 1 - at) || ++expansions > 1000 + text.size())
            throw Exception(QStringLiteral("runaway"));
        result.replace(at, position - 1 - at, value);
        from = 0;
    }
    return result;
}

// Texts of prefix pieces, separators, blanks and names, with values that
// open, close or complete macros around them, give what the rule gives.
TEST(StringRoutinesMacros, ExpansionReadsAsTheRuleOnMixedPieces)
{
    const MacroResolver values = resolverOf({
        {"a", "A"}, {"b", "[$a]"}, {"c", "$"}, {"d", "["}, {"e", "]"}, {"f", " "}, {"g", "[$"}, {"h", ""}, {"a b", "x"},
    });
    const char* const pieces[] = {"[$", "[", "$", "]", " ", "a", "b", "c", "d", "e", "f", "g", "h", "[$[", "x"};
    struct Prefix { const char* prefix; char separator; };
    const Prefix prefixes[] = {{"[$", ']'}, {"$", ']'}, {"[", '$'}};
    quint32 seed = 12345;
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (quint32 k = 0, n = 1 + next(12); k < n; ++k)
            text += QString::fromLatin1(pieces[next(std::size(pieces))]);
        for (const Prefix& p : prefixes) {
            SCOPED_TRACE(text.toStdString() + " with " + p.prefix);
            const QString prefix = QString::fromLatin1(p.prefix);
            QString expected;
            try {
                expected = expandByRule(text, prefix, QLatin1Char(p.separator), values);
            } catch (const Exception&) {
                EXPECT_THROW(ExpandMacros(text, prefix, QLatin1Char(p.separator), values), Exception);
                continue;
            }
            EXPECT_EQ(ExpandMacros(text, prefix, QLatin1Char(p.separator), values), expected);
        }
    }
}

// 80,000 macros and 40,000 empty ones expand in linear time: the search
// once started again from the beginning after every macro (about 8 s for
// 80,000).
TEST(StringRoutinesMacros, ManyMacrosExpandInLinearTime)
{
    const MacroResolver values = resolverOf({{"a", "A"}, {"b", "[$a]"}});
    const QString text = QStringLiteral("[$a] [$] [$b]|").repeated(40000);
    QElapsedTimer timer;
    timer.start();
    const QString expanded = ExpandMacros(text, QStringLiteral("[$"), QLatin1Char(']'), values);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(expanded, QStringLiteral("A [$] A|").repeated(40000));
}

TEST(StringRoutinesScan, ReplaceRangeAndCharacterScanning)
{
    struct RangeRow { const char* text; int from; int to; const char* value; const char* expected; };
    const RangeRow ranges[] = {
        {"abcdef", 2, 4, "X", "aXdef"},
        {"abcdef", 3, 3, "__", "ab__cdef"}, // nothing deleted
        {"abcdef", 4, 2, "!", "abc!def"},   // an end before the start deletes nothing
        {"abcdef", 5, 99, "", "abcd"},
        {"abc", 9, 12, "z", "abcz"},
        {"abc", 0, 2, ">", ">bc"},
    };
    for (const RangeRow& r : ranges) {
        SCOPED_TRACE(r.expected);
        QString text = QString::fromUtf8(r.text);
        ReplaceRange(text, r.from, r.to, QString::fromUtf8(r.value));
        EXPECT_EQ(text, QString::fromUtf8(r.expected));
    }

    const CharSet blanks{u' ', u'\t'};
    struct ScanRow { const char* text; int from; const char* read; int afterRead; bool found; int afterUntil; };
    const ScanRow scans[] = {
        // text, from, ReadChars(blanks), position after, SkipUntil(blanks) result, position after
        {"  ab cd", 1, "  ", 3, true, 1},
        {"  ab cd", 3, "", 3, true, 5},
        {"abc", 1, "", 1, false, 4},
        {"ab  ", 3, "  ", 5, true, 3},
        {"ab", 7, "", 7, false, 7},
        {"", 1, "", 1, false, 1},
    };
    for (const ScanRow& r : scans) {
        SCOPED_TRACE(std::string(r.text) + " @" + std::to_string(r.from));
        int position = r.from;
        EXPECT_EQ(ReadChars(QString::fromUtf8(r.text), position, blanks), QString::fromUtf8(r.read));
        EXPECT_EQ(position, r.afterRead);
        position = r.from;
        SkipChars(QString::fromUtf8(r.text), position, blanks);
        EXPECT_EQ(position, r.afterRead);
        position = r.from;
        EXPECT_EQ(SkipUntil(QString::fromUtf8(r.text), position, blanks), r.found);
        EXPECT_EQ(position, r.afterUntil);
    }
}

TEST(StringRoutinesScan, ReadIntegerReadsTheNextRunOfDigits)
{
    struct Row { const char* text; int from; int value; int to; };
    const Row rows[] = {
        {"Item 12 x", 1, 12, 8},
        {"Item 12 x", 7, 2, 8},   // from inside the digits
        {"a007b", 1, 7, 5},
        {"no digits", 1, 0, 10},  // 0, and the position ends past the text
        {"12", 3, 0, 3},
        {"x2147483647", 1, 2147483647, 12},
        {"-5", 1, 5, 3},          // a sign is no digit
        {"#1 #2", 3, 2, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        int position = r.from;
        EXPECT_EQ(ReadInteger(QString::fromUtf8(r.text), position), r.value);
        EXPECT_EQ(position, r.to);
    }
    for (const char* big : {"n 2147483648", "99999999999999999999999"}) {
        SCOPED_TRACE(big);
        int position = 1;
        EXPECT_THROW(ReadInteger(QString::fromUtf8(big), position), EConvertError);
        EXPECT_EQ(position, 1);
    }
}

TEST(StringRoutinesScan, FindAnyBeforeAndAfter)
{
    const QString text = "Valor Total: 10; Valor Pago: 5";
    struct Row { int from; QStringList words; bool before; int beforeTo; bool after; int afterTo; int pastTo; bool pastResult; };
    const Row rows[] = {
        // from, words, FindAnyBefore result/position, FindAnyAfter result/position, with move-past position/result
        {31, {"valor"}, true, 1, false, 31, 31, false},
        {18, {"VALOR"}, true, 1, false, 18, 23, true},      // starting exactly at a word: only move-past moves
        {11, {"pago", "total"}, true, 7, true, 24, 28, true}, // word order decides, not text order
        {5, {"total"}, false, 5, true, 7, 12, true},       // "total" does not fit in the first 5
        {1, {"absent", ""}, false, 1, false, 1, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        int position = r.from;
        EXPECT_EQ(FindAnyBefore(text, position, r.words), r.before);
        EXPECT_EQ(position, r.beforeTo);
        position = r.from;
        EXPECT_EQ(FindAnyAfter(text, position, r.words, false), r.after);
        EXPECT_EQ(position, r.afterTo);
        position = r.from;
        EXPECT_EQ(FindAnyAfter(text, position, r.words, true), r.pastResult);
        EXPECT_EQ(position, r.pastTo);
    }
}

TEST(StringRoutinesScan, IsNumericAcceptsSignsAndDigitsOnly)
{
    struct Row { const char* text; bool numeric; };
    const Row rows[] = {
        {"+12", true}, {"-7", true}, {"--3", true}, {"-", true}, {" 42 ", true}, {"+-+0", true},
        {"1.5", false}, {"", false}, {"   ", false}, {"12a", false}, {"1-2", false}, {"+ 1", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(IsNumeric(QString::fromUtf8(r.text)), r.numeric);
    }
}

TEST(StringRoutinesSplit, SplitToListKeepsQuotedSeparators)
{
    struct Row { const char* text; QChar sep; QStringList parts; };
    const Row rows[] = {
        {"a;b", ';', {"a", "b"}},
        {"a;;b;", ';', {"a", "b"}},                 // empty parts dropped
        {"a\r\nb;c\n\nd", ';', {"a", "b", "c", "d"}}, // line breaks split too
        {"'x;y';z", ';', {"'x;y'", "z"}},           // quotes protect and stay
        {"a\"b;c\";d", ';', {"a\"b;c\"", "d"}},
        {"\n\"\"a;b", ';', {"a", "b"}},             // quotes and breaks skipped at a part's start
        {" a ; b ", ';', {" a ", " b "}},           // blanks stay
        {"'open;end", ';', {"'open;end"}},
        {"x|'y|z'|", '|', {"x", "'y|z'"}},
        {"", ';', {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const std::unique_ptr<StringList> list = SplitToList(QString::fromUtf8(r.text), r.sep);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->toQStringList(), r.parts);
        EXPECT_EQ(SplitToArray(QString::fromUtf8(r.text), r.sep), r.parts);
    }
    ListSeparatorScope scope(',');
    EXPECT_EQ(SplitToArray("a,b;c"), QStringList({"a", "b;c"}));
}

TEST(StringRoutinesScramble, ScramblingTwiceGivesTheTextBack)
{
    EXPECT_EQ(ScrambleText("A", 0), QString::fromUtf8("¾"));    // not 0x41 = 0xBE
    EXPECT_EQ(ScrambleText("A", 0x5A), QString::fromUtf8("ä")); // 0xBE xor 0x5A = 0xE4
    EXPECT_EQ(ScrambleText(QString::fromUtf8("€"), 0xFF), QString::fromUtf8("€")); // 0x80 maps to itself
    EXPECT_EQ(ScrambleText(QString::fromUtf8("日"), 0), ScrambleText("?", 0));

    // Every byte, including the five Windows-1252 leaves undefined, survives.
    for (int key : {0x00, 0x5A, 0xA7, 0xFF}) {
        SCOPED_TRACE(key);
        QString all;
        for (int b = 0; b < 256; ++b)
            all += ScrambleText(ScrambleText(QString(QChar(b == 0 ? 1 : b)), 0), 0); // normalise to the table
        const QString scrambled = ScrambleText(all, static_cast<quint8>(key));
        EXPECT_EQ(scrambled.size(), all.size());
        EXPECT_EQ(ScrambleText(scrambled, static_cast<quint8>(key)), all);
    }
    const QString password = QString::fromUtf8("Senha~Ção 1!");
    for (int key = 0; key < 256; ++key)
        ASSERT_EQ(ScrambleText(ScrambleText(password, static_cast<quint8>(key)), static_cast<quint8>(key)), password)
            << "key " << key;
}

TEST(StringRoutinesFiles, FileToTextEndsEveryLineWithCrLf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("in.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("one\ntwo\r\nt\xeas"); // Windows-1252 byte: not UTF-8
    file.close();
    EXPECT_EQ(FileToText(path), QString::fromUtf8("one\r\ntwo\r\ntês\r\n"));
    EXPECT_THROW(FileToText(dir.filePath("absent.txt")), EFOpenError);
}
