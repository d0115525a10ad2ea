#pragma once

#include "core/util/object.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace lorvane::core {

// The string list every part of the framework passes around: lines of text,
// each with an optional TObject*, read as name=value pairs, as delimited or
// comma text, or as text with line breaks. Indexes are 0-based.
//
// Lines and objects
//   Count(), Strings(i), SetStrings(i, s), Objects(i), SetObjects(i, obj)
//   Add(s) -> index, AddObject(s, obj), Insert(i, s), InsertObject(i, s, obj),
//   Delete(i), Move(cur, new), Exchange(i, j), Clear(), AddStrings(list|QStringList),
//   Assign(list), IndexOf(s), IndexOfObject(obj), Find(s, index&) (sorted lists),
//   Sort(), CustomSort(compare), Equals(list), toQStringList().
//   An index outside the list raises EListError "List index out of bounds (i)".
//
// Names and values (separator NameValueSeparator(), "=" by default)
//   Names(i) (empty when the line has no separator), ValueFromIndex(i),
//   SetValueFromIndex(i, v), IndexOfName(name), Values(name), SetValues(name, v)
//   (an empty value removes the line, so no "name=" line is left behind).
//
// Text forms
//   Text()/SetText(): every line followed by LineBreak() (CR LF by default);
//   reading splits at CR LF, LF or CR. DelimitedText()/SetDelimitedText() with
//   Delimiter() (","), QuoteChar() ('"') and StrictDelimiter() (false: blanks
//   split too); CommaText()/SetCommaText() are the delimited text with ","
//   and '"', never strict.
//
// Order and comparison
//   Sorted() keeps the lines in order; Add() then finds the place and consults
//   Duplicates(): Ignore (the default: the existing index is returned), Accept,
//   or Error (EListError "String list does not allow duplicates"). Insert()
//   and SetStrings() on a sorted list raise EListError. CaseSensitive() is
//   false by default; CompareStrings() is the one comparison all searches use.
//
// Objects: with OwnsObjects() the list deletes a line's object when the line
// goes (Delete, Clear, destruction) or its object is replaced.
// Copies share the objects but never own them.
//
// Notifications: OnChanging() fires before and OnChange() after every change;
// between BeginUpdate() and EndUpdate() they fire once, at the outermost pair.
//
// Files: LoadFromFile() decodes by byte-order mark (UTF-8, UTF-16 LE/BE), else
// UTF-8, else Windows-1252; SaveToFile() writes UTF-8 without byte-order mark.
// Failures raise EFOpenError / EFCreateError.
class StringList {
public:
    enum class TDuplicates { Ignore, Accept, Error };
    using NotifyEvent = std::function<void()>;
    // Compares the lines at two indexes of the list: < 0, 0 or > 0.
    using SortCompare = std::function<int(const StringList& list, int index1, int index2)>;

    StringList();
    explicit StringList(bool ownsObjects);
    StringList(const StringList& other);
    StringList(StringList&& other) noexcept;
    StringList& operator=(const StringList& other);
    StringList& operator=(StringList&& other) noexcept;
    virtual ~StringList();

    // Lines.
    int Count() const { return static_cast<int>(fItems.size()); }
    bool IsEmpty() const { return fItems.empty(); }
    const QString& Strings(int index) const;
    void SetStrings(int index, const QString& s);
    TObject* Objects(int index) const;
    void SetObjects(int index, TObject* object);

    int Add(const QString& s);
    int AddObject(const QString& s, TObject* object);
    void Insert(int index, const QString& s);
    void InsertObject(int index, const QString& s, TObject* object);
    void Delete(int index);
    void Move(int curIndex, int newIndex);
    void Exchange(int index1, int index2);
    void Clear();
    void AddStrings(const StringList& other);
    void AddStrings(const QStringList& strings);
    // Lines, objects (shared, not owned) and settings of the other list;
    // OwnsObjects and the callbacks stay this list's own.
    void Assign(const StringList& other);
    bool Equals(const StringList& other) const; // same lines, same case

    int IndexOf(const QString& s) const;
    int IndexOfObject(const TObject* object) const;
    // Binary search of a sorted list: true when found (index = the first
    // equal line), else index = where the line would go.
    bool Find(const QString& s, int& index) const;
    void Sort();
    void CustomSort(const SortCompare& compare);
    virtual int CompareStrings(const QString& s1, const QString& s2) const;

    // Names and values.
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const QString& value);
    int IndexOfName(const QString& name) const;
    QString Values(const QString& name) const;
    void SetValues(const QString& name, const QString& value);

    // Text forms.
    QString Text() const;
    void SetText(const QString& text);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QStringList toQStringList() const;

    // Files.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;
    // The text of file bytes as LoadFromFile reads them.
    static QString DecodeText(const QByteArray& bytes);

    // Settings.
    QChar NameValueSeparator() const { return fNameValueSeparator; }
    void SetNameValueSeparator(QChar c) { fNameValueSeparator = c; }
    QChar Delimiter() const { return fDelimiter; }
    void SetDelimiter(QChar c) { fDelimiter = c; }
    QChar QuoteChar() const { return fQuoteChar; }
    void SetQuoteChar(QChar c) { fQuoteChar = c; }
    bool StrictDelimiter() const { return fStrictDelimiter; }
    void SetStrictDelimiter(bool strict) { fStrictDelimiter = strict; }
    const QString& LineBreak() const { return fLineBreak; }
    void SetLineBreak(const QString& lineBreak) { fLineBreak = lineBreak; }
    bool Sorted() const { return fSorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return fDuplicates; }
    void SetDuplicates(TDuplicates duplicates) { fDuplicates = duplicates; }
    bool CaseSensitive() const { return fCaseSensitive; }
    void SetCaseSensitive(bool caseSensitive);
    bool OwnsObjects() const { return fOwnsObjects; }
    void SetOwnsObjects(bool owns) { fOwnsObjects = owns; }

    // Notifications.
    const NotifyEvent& OnChange() const { return fOnChange; }
    void SetOnChange(NotifyEvent handler) { fOnChange = std::move(handler); }
    const NotifyEvent& OnChanging() const { return fOnChanging; }
    void SetOnChanging(NotifyEvent handler) { fOnChanging = std::move(handler); }
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return fUpdateCount; }

protected:
    virtual void Changing();
    virtual void Changed();
    [[noreturn]] static void ListIndexError(int index);

private:
    struct Item {
        QString text;
        TObject* object = nullptr;
    };

    void checkIndex(int index) const;
    void replaceLine(int index, const QString& line);
    void insertItem(int index, const QString& s, TObject* object);
    void sortItems(const SortCompare& compare);
    void deleteOwned(TObject* object) const;
    void copySettings(const StringList& other);
    QString delimitedText(QChar delimiter, QChar quote, bool strict) const;
    void setDelimitedText(const QString& text, QChar delimiter, QChar quote, bool strict);

    std::vector<Item> fItems;
    QChar fNameValueSeparator = QLatin1Char('=');
    QChar fDelimiter = QLatin1Char(',');
    QChar fQuoteChar = QLatin1Char('"');
    bool fStrictDelimiter = false;
    QString fLineBreak = QStringLiteral("\r\n");
    bool fSorted = false;
    TDuplicates fDuplicates = TDuplicates::Ignore;
    bool fCaseSensitive = false;
    bool fOwnsObjects = false;
    int fUpdateCount = 0;
    NotifyEvent fOnChange;
    NotifyEvent fOnChanging;
};

} // namespace lorvane::core
