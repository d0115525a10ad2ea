#pragma once

#include "core/util/string_list.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace lorvane::core {

// The framework's string list with helpers: building from text, delimited
// text, files and resources; pairs and unique lines; and a one-entry cache for
// repeated lookups of one name ("Ident" operations). Case-insensitive and
// unsorted like any StringList.
//
// The cache holds the identifier last looked up or set through the Ident
// operations with its value and object; changing the list by other means
// leaves them in place until another identifier is asked for.
class TStringListUtil : public StringList {
public:
    TStringListUtil() = default;
    // The lines of the text (split at line breaks); nothing for an empty text.
    explicit TStringListUtil(const QString& text);
    // The delimited text split at the delimiter only (strict: blanks do not
    // split); parts in double quotes may hold the delimiter.
    TStringListUtil(const QString& delimitedText, QChar delimiter);

    // A new list loaded from the file (see StringList::LoadFromFile).
    static std::unique_ptr<TStringListUtil> FromFile(const QString& fileName);
    // Loads the program's text resource of that name: the Qt resource
    // ":/TEXT/<name>" (the name as given, else upper-cased, as resource names
    // ignore case). Raises EResNotFound when there is none.
    void LoadFromRes(const QString& resName);

    void AddArray(const QStringList& strings);
    void AddText(const QString& text);                   // its lines
    void AddText(const QString& text, QChar delimiter);  // its parts, as the delimited constructor splits
    void AddPair(const QString& name, const QString& value); // the line name + "=" + value
    // AddPair for every name; a name without a value gets an empty value.
    void AddPairs(const QStringList& names, const QStringList& values);
    // The index of the line (ignoring case), appending it when missing.
    int AddUnique(const QString& s);
    bool Exists(const QString& s) const; // ignoring case

    // Clears the list, then appends each line's name part, or the whole line
    // when it has none. With no source the list is just cleared.
    void AssignNames(const StringList* source);
    // For each source line split at its first "=", sets that name's value
    // here (an empty value removes the name). The list is not cleared first.
    void AssignValues(const StringList& source);

    // The lines from..to (both clamped into the list) joined by LineBreak();
    // empty when to < from. An empty list raises EListError.
    QString ExtractText(int from, int to) const;
    // Keeps the first occurrence (ignoring case) of every non-empty line, in
    // order. Every line's object is dropped (deleted when owned).
    void FilterUniques();
    // The index of the first line whose value part (behind the first
    // name-value separator; empty without one) equals the value by the list's
    // comparison; -1 when none.
    int GetValueIndex(const QString& value) const;

    // Value and object of a name, through the cache. A lookup of another
    // identifier (compared with case) refreshes both value and object.
    QString GetIdentValue(const QString& ident);
    void SetIdentValue(const QString& ident, const QString& value);
    TObject* GetIdentObject(const QString& ident);
    // Attaches the object to the line named ident, adding "ident=" when there
    // is no such line.
    void SetIdentObject(const QString& ident, TObject* object);

    QStringList ToArray() const { return toQStringList(); }

    int Tag() const { return fTag; }
    void SetTag(int tag) { fTag = tag; }

private:
    void refreshCache(const QString& ident);

    QString fCacheIdent;
    QString fCacheValue;
    TObject* fCacheObject = nullptr;
    int fTag = 0;
};

} // namespace lorvane::core
