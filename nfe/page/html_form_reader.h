#pragma once

#include "core/util/currency.h"
#include "core/util/date_time.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class QTextStream;

namespace lorvane::nfe {

// One text substitution applied to a page before its tags are handled.
class TReplacement {
public:
    TReplacement(QString oldStr, QString newStr)
        : fOldStr(std::move(oldStr)), fNewStr(std::move(newStr)) {}

    const QString& OldStr() const { return fOldStr; }
    const QString& NewStr() const { return fNewStr; }

    QString fOldStr;
    QString fNewStr;
};

// Reads labelled values out of an HTML page that shows data as label/value
// pairs. The page is not parsed into a tree: it is flattened into one
// upper-cased text in which every place that separates two pieces of data
// becomes a field separator, and values are found by the label before them.
//
// A group is the text from a group title to the end of the page. Fields are
// read from the current group by label; a field once read is removed from it,
// so asking for the same label again gives its next occurrence.
//
// Positions in this interface are 1-based.
class THTMLFormReader {
public:
    THTMLFormReader();
    virtual ~THTMLFormReader();

    THTMLFormReader(const THTMLFormReader&) = delete;
    THTMLFormReader& operator=(const THTMLFormReader&) = delete;

    TReplacement* AddReplacement(const QString& AOld, const QString& ANew);
    int ReplacementCount() const { return int(fReplacements.size()); }
    const TReplacement* Replacement(int index) const { return fReplacements.at(size_t(index)).get(); }

    const QString& FieldSep() const { return fFieldSep1; }
    void SetFieldSep(const QString& value);
    const QString& FieldSep2() const { return fFieldSep2; }
    const QString& FieldSep4() const { return fFieldSep4; }

    bool KeepInputValues() const { return fKeepInputValues; }
    void SetKeepInputValues(bool value) { fKeepInputValues = value; }
    const QString& LineBreak() const { return fLineBreak; }
    void SetLineBreak(const QString& value) { fLineBreak = value; }

    // The page text as it was given.
    const QString& HTML() const { return fHTMLDef; }
    // Stores the page, flattens and upper-cases it and makes the whole
    // flattened page the current group.
    void SetHTML(const QString& value);
    // The flattened, upper-cased page; reading fields never changes it.
    const QString& FlatHTML() const { return fHTML; }
    // The flattened page with its letters as the page shows them; the same
    // length as FlatHTML, so a position found in one holds in the other.
    const QString& FlatText() const { return fFlat; }

    // Raises core::EFOpenError when the file cannot be opened.
    void LoadFrom(const QString& AFileName);
    // Bytes are decoded with the system's 8-bit encoding (UTF-8 here).
    void LoadFrom(QIODevice& AStream);
    // Text streams give their text as it is.
    void LoadFrom(QTextStream& AStream);

    // The page text after replacements, tags, line breaks and blank clean-up;
    // not upper-cased.
    QString Flatten(const QString& text) const;

    // Current group.
    void SetGroup(const QString& text);
    // Drops the first APos - 1 characters of the current group, as
    // SetGroup(current group from APos on) would, without copying the rest:
    // descendants walking a long group item by item stay linear with it.
    void SetGroupFrom(int APos);
    QString GroupDef() const { return GroupView().toString(); }
    QStringView GroupView() const { return QStringView(fGroupDef).mid(fGroupHead); }
    int GroupPos() const { return fGroupPos; }
    int GroupCur() const { return fGroupCur; }

    // Finds the title in the whole flattened page and makes the text after
    // it, to the end of the page, the current group.
    bool FindGroup(const QString& ATitle);
    // Group := the trimmed text after the first occurrence of the upper-cased
    // title, to the end of the text. False (and an empty group) when the title
    // is missing or, with a limit above 0, starts after the limit.
    bool FindGroup(const QString& ATitle, QStringView text, int limit, QString& group);

    // Reads and removes a field of the current group.
    void GetField(const QString& ALabel, int maxLength, QString& value);
    QString GetField(const QString& ALabel, int maxLength = 0);
    // Reads and removes the field labelled ALabel from text. With maxLength
    // above 0 the value is trimmed and cut to that length.
    void GetField(QString& text, const QString& ALabel, QString& value, int maxLength);

    // The next unlabelled value from position; the first works on the
    // current group.
    void NextField(int& position, QString& value);
    void NextField(QStringView text, int& position, QString& value) const;

    core::TDateTime GetDate(const QString& ALabel);
    int GetInteger(const QString& ALabel);
    double GetFloat(const QString& ALabel);

    // Page values are always in the portal's Brazilian notation (1.234,56 and
    // dd/mm/yyyy [hh:mm[:ss]]), whatever the machine's regional settings.
    // Unreadable values give 0.
    static double AsFloat(const QString& text);
    static int AsInteger(const QString& text);
    static core::TDateTime AsDate(const QString& text);
    // AsFloat and AsInteger of a text read in place. With tooLarge given, it
    // tells a number too large to be read (which gives 0) from a text that
    // holds no number.
    static double FloatOf(QStringView text, bool* tooLarge = nullptr);
    static int IntegerOf(QStringView text);
    // Currency::fromDouble(FloatOf(text)), the amount a page shows. An amount
    // beyond what the money type holds gives 0 and sets tooLarge; without
    // tooLarge it raises core::EOverflow.
    static core::Currency MoneyOf(QStringView text, bool* tooLarge = nullptr);

    // A character case-folded on its own, as the library's comparisons
    // without regard to case fold one that is no surrogate half. An ASCII
    // capital folds to its small letter and any other ASCII character to
    // itself; the rest (some of which fold to ASCII letters, as the Kelvin
    // sign does) by the library's own table. Inline: every tag of a page
    // has its name compared with it.
    static char16_t FoldedCase(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return c.toCaseFolded().unicode();
        return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    }
    // Whether text starts with name (ASCII, given in small letters) without
    // regard to case, as the library compares it.
    static bool StartsWithName(QStringView text, QLatin1StringView name)
    {
        if (text.size() < name.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i)
            if (FoldedCase(text[i]) != char16_t(name[i].unicode()))
                return false;
        return true;
    }

    // Where the pieces, one after the other, first stand in text from
    // `from` on, or -1. They are joined on the stack: labels, titles and
    // elements are looked for tens of thousands of times on a large page.
    static qsizetype IndexOfJoined(QStringView text, std::initializer_list<QStringView> pieces, qsizetype from);

    // What one tag (its text between the brackets, trimmed) turns into.
    // While flattening, tagText is read where it stands in the page, not
    // copied: a reader that keeps any of it keeps a copy of its characters
    // (QString(tagText.constData(), tagText.size())), not tagText.
    virtual QString TagToText(const QString& tagText) const;

    static QString ReadAttribute(const QString& tagText, const QString& name, int start);

    // Replaces every HTML character reference (named, decimal or hexadecimal)
    // by its character, in one pass, so "&amp;gt;" gives "&gt;". A
    // non-breaking space gives a blank; an unknown name or an unfinished
    // reference stays as it stands.
    static QString DecodeEntities(QStringView text);

protected:
    // When true, the text between tags and the values of input tags are
    // decoded with DecodeEntities while flattening. Meant for pages taken from
    // a browser, which escapes every "<", ">", "&" and quote in its text; a
    // reader that sets it drops the replacements of "&nbsp;" and "&amp;", or
    // those would be decoded twice.
    bool fDecodeEntities = false;
    bool fClearDoubleLineBreak = false;
    QString fFieldSep1;
    QString fFieldSep2;
    QString fFieldSep4;
    // The current group lives in fGroupDef from index fGroupHead on; the
    // characters before it are dead. Reading a field near the start of a long
    // group closes the gap by moving the short head, not the long tail.
    QString fGroupDef;
    qsizetype fGroupHead = 0;
    int fGroupPos = 1;
    int fGroupCur = 1;
    QString fHTML;
    QString fFlat;
    QString fHTMLDef;
    bool fKeepInputValues = true;
    QString fLineBreak;
    std::vector<std::unique_ptr<TReplacement>> fReplacements;

private:
    // Flatten over page, which the replacements change; what page holds
    // afterwards is of no further use.
    QString flattened(QString& page) const;
    void appendText(QString& out, QStringView text) const;
    void removeBlanksAroundSeparators(QString& text) const;
    QString doubledSeparatorsCollapsed(QStringView text) const;
    static void collapseBlankRuns(QString& text);
    void SetGroupText(QString text);
    void RemoveFromGroup(qsizetype from, qsizetype length);
};

} // namespace lorvane::nfe
