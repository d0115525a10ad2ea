#include "core/util/string_list_util.h"

#include "core/util/exception.h"
#include "core/util/string_routines.h"

#include <QFile>
#include <QSet>

#include <algorithm>

namespace lorvane::core {

namespace {

// Keeps BeginUpdate/EndUpdate balanced when a step in between raises.
class Updating {
public:
    explicit Updating(StringList& list) : fList(list) { fList.BeginUpdate(); }
    ~Updating() { fList.EndUpdate(); }
    Updating(const Updating&) = delete;
    Updating& operator=(const Updating&) = delete;

private:
    StringList& fList;
};

int indexIgnoringCase(const StringList& list, const QString& s)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Strings(i).compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TStringListUtil::TStringListUtil(const QString& text)
{
    if (!text.isEmpty())
        SetText(text);
}

TStringListUtil::TStringListUtil(const QString& delimitedText, QChar delimiter)
{
    SetDelimiter(delimiter);
    SetStrictDelimiter(true);
    SetDelimitedText(delimitedText);
}

std::unique_ptr<TStringListUtil> TStringListUtil::FromFile(const QString& fileName)
{
    auto list = std::make_unique<TStringListUtil>();
    list->LoadFromFile(fileName);
    return list;
}

void TStringListUtil::LoadFromRes(const QString& resName)
{
    const auto notFound = [&] { return EResNotFound(QStringLiteral("Resource %1 not found").arg(resName)); };
    // A resource name is a name, never a path into other resources.
    if (resName.isEmpty() || resName.contains(QLatin1Char('/')) || resName.contains(QLatin1Char('\\')))
        throw notFound();
    QFile file(QStringLiteral(":/TEXT/") + resName);
    if (!file.exists())
        file.setFileName(QStringLiteral(":/TEXT/") + resName.toUpper());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        throw notFound();
    SetText(DecodeText(file.readAll()));
}

void TStringListUtil::AddArray(const QStringList& strings)
{
    AddStrings(strings);
}

void TStringListUtil::AddText(const QString& text)
{
    StringList lines;
    lines.SetText(text);
    AddStrings(lines);
}

void TStringListUtil::AddText(const QString& text, QChar delimiter)
{
    StringList parts;
    parts.SetDelimiter(delimiter);
    parts.SetStrictDelimiter(true);
    parts.SetDelimitedText(text);
    AddStrings(parts);
}

void TStringListUtil::AddPair(const QString& name, const QString& value)
{
    Add(name + QLatin1Char('=') + value);
}

void TStringListUtil::AddPairs(const QStringList& names, const QStringList& values)
{
    Updating updating(*this);
    for (qsizetype i = 0; i < names.size(); ++i)
        AddPair(names[i], i < values.size() ? values[i] : QString());
}

int TStringListUtil::AddUnique(const QString& s)
{
    const int index = indexIgnoringCase(*this, s);
    return index >= 0 ? index : Add(s);
}

bool TStringListUtil::Exists(const QString& s) const
{
    return indexIgnoringCase(*this, s) >= 0;
}

void TStringListUtil::AssignNames(const StringList* source)
{
    // Read the source first: it may be this list.
    QStringList names;
    if (source) {
        for (int i = 0; i < source->Count(); ++i) {
            const QString name = source->Names(i);
            names.append(name.isEmpty() ? source->Strings(i) : name);
        }
    }
    Updating updating(*this);
    Clear();
    AddStrings(names);
}

void TStringListUtil::AssignValues(const StringList& source)
{
    const QStringList lines = source.toQStringList();
    Updating updating(*this);
    for (const QString& line : lines) {
        QString name, value;
        SplitAt(line, name, value, QLatin1Char('='));
        SetValues(name, value);
    }
}

QString TStringListUtil::ExtractText(int from, int to) const
{
    const int last = Count() - 1;
    from = std::max(0, std::min(from, last));
    to = std::max(0, std::min(to, last));
    if (to < from)
        return {};
    QString result;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            result += LineBreak();
        result += Strings(i); // an empty list fails here, at index 0
    }
    return result;
}

void TStringListUtil::FilterUniques()
{
    QStringList kept;
    QSet<QString> seen;
    for (int i = 0; i < Count(); ++i) {
        const QString& line = Strings(i);
        if (!line.isEmpty() && !seen.contains(line.toCaseFolded())) {
            seen.insert(line.toCaseFolded());
            kept.append(line);
        }
    }
    Updating updating(*this);
    Clear();
    AddStrings(kept);
}

int TStringListUtil::GetValueIndex(const QString& value) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& line = Strings(i);
        const qsizetype p = line.indexOf(NameValueSeparator());
        if (CompareStrings(p >= 0 ? line.mid(p + 1) : QString(), value) == 0)
            return i;
    }
    return -1;
}

void TStringListUtil::refreshCache(const QString& ident)
{
    const int index = IndexOfName(ident);
    fCacheIdent = ident;
    fCacheValue = index >= 0 ? ValueFromIndex(index) : QString();
    fCacheObject = index >= 0 ? Objects(index) : nullptr;
}

QString TStringListUtil::GetIdentValue(const QString& ident)
{
    if (ident != fCacheIdent)
        refreshCache(ident);
    return fCacheValue;
}

void TStringListUtil::SetIdentValue(const QString& ident, const QString& value)
{
    SetValues(ident, value);
    refreshCache(ident);
}

TObject* TStringListUtil::GetIdentObject(const QString& ident)
{
    // A cached object that left the list may have been deleted with its line:
    // never hand it out.
    if (ident != fCacheIdent || (fCacheObject && IndexOfObject(fCacheObject) < 0))
        refreshCache(ident);
    return fCacheObject;
}

void TStringListUtil::SetIdentObject(const QString& ident, TObject* object)
{
    const int index = IndexOfName(ident);
    if (index < 0)
        AddObject(ident + NameValueSeparator(), object);
    else
        SetObjects(index, object);
    refreshCache(ident);
}

} // namespace lorvane::core
