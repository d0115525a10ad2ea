#include "core/util/string_list.h"

#include "core/util/exception.h"
#include "core/util/text.h"
#include "core/util/win1252.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace lorvane::core {

namespace {

[[noreturn]] void sortedListError()
{
    throw EListError(QStringLiteral("Operation not allowed on sorted list"));
}

// Keeps BeginUpdate/EndUpdate balanced when a step in between raises.
class UpdateGuard {
public:
    explicit UpdateGuard(StringList& list) : fList(list) { fList.BeginUpdate(); }
    ~UpdateGuard() { fList.EndUpdate(); }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

private:
    StringList& fList;
};

inline bool isBlank(QChar c) { return c.unicode() <= 0x20; }

QString extractQuoted(const QString& text, qsizetype& p, QChar quote)
{
    QString result;
    ++p; // the opening quote
    while (p < text.size()) {
        const QChar c = text[p];
        if (c == quote) {
            if (p + 1 < text.size() && text[p + 1] == quote) {
                result += quote;
                p += 2;
                continue;
            }
            ++p; // the closing quote
            return result;
        }
        result += c;
        ++p;
    }
    return result; // unterminated: the rest of the text
}

} // namespace

StringList::StringList() = default;

StringList::StringList(bool ownsObjects) : fOwnsObjects(ownsObjects) {}

StringList::StringList(const StringList& other) : fItems(other.fItems)
{
    copySettings(other);
}

StringList::StringList(StringList&& other) noexcept
    : fItems(std::move(other.fItems)), fOwnsObjects(other.fOwnsObjects)
{
    copySettings(other);
    other.fItems.clear();
    other.fOwnsObjects = false;
}

StringList& StringList::operator=(const StringList& other)
{
    if (this != &other) {
        Assign(other);
        // A copy shares the other list's objects; deleting them is still its owner's job.
        fOwnsObjects = false;
    }
    return *this;
}

StringList& StringList::operator=(StringList&& other) noexcept
{
    if (this != &other) {
        std::vector<Item> old = std::move(fItems);
        if (fOwnsObjects) {
            std::unordered_set<TObject*> seen;
            for (const Item& item : old)
                if (item.object && seen.insert(item.object).second)
                    delete item.object;
        }
        fItems = std::move(other.fItems);
        fOwnsObjects = other.fOwnsObjects;
        copySettings(other);
        other.fItems.clear();
        other.fOwnsObjects = false;
    }
    return *this;
}

StringList::~StringList()
{
    if (fOwnsObjects) {
        std::unordered_set<TObject*> seen;
        for (const Item& item : fItems)
            if (item.object && seen.insert(item.object).second)
                delete item.object;
    }
}

void StringList::copySettings(const StringList& other)
{
    fNameValueSeparator = other.fNameValueSeparator;
    fDelimiter = other.fDelimiter;
    fQuoteChar = other.fQuoteChar;
    fStrictDelimiter = other.fStrictDelimiter;
    fLineBreak = other.fLineBreak;
    fSorted = other.fSorted;
    fDuplicates = other.fDuplicates;
    fCaseSensitive = other.fCaseSensitive;
}

void StringList::ListIndexError(int index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void StringList::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
}

void StringList::deleteOwned(TObject* object) const
{
    if (fOwnsObjects)
        delete object;
}

void StringList::Changing()
{
    if (fUpdateCount == 0 && fOnChanging)
        fOnChanging();
}

void StringList::Changed()
{
    if (fUpdateCount == 0 && fOnChange)
        fOnChange();
}

void StringList::BeginUpdate()
{
    if (fUpdateCount == 0)
        Changing();
    ++fUpdateCount;
}

void StringList::EndUpdate()
{
    if (fUpdateCount == 0)
        return;
    --fUpdateCount;
    if (fUpdateCount == 0)
        Changed();
}

const QString& StringList::Strings(int index) const
{
    checkIndex(index);
    return fItems[static_cast<size_t>(index)].text;
}

void StringList::SetStrings(int index, const QString& s)
{
    if (fSorted)
        sortedListError();
    checkIndex(index);
    Changing();
    fItems[static_cast<size_t>(index)].text = s;
    Changed();
}

TObject* StringList::Objects(int index) const
{
    checkIndex(index);
    return fItems[static_cast<size_t>(index)].object;
}

void StringList::SetObjects(int index, TObject* object)
{
    checkIndex(index);
    Changing();
    TObject*& slot = fItems[static_cast<size_t>(index)].object;
    TObject* old = slot;
    slot = object;
    if (old != object)
        deleteOwned(old);
    Changed();
}

void StringList::insertItem(int index, const QString& s, TObject* object)
{
    Changing();
    fItems.insert(fItems.begin() + index, Item{s, object});
    Changed();
}

int StringList::Add(const QString& s)
{
    return AddObject(s, nullptr);
}

int StringList::AddObject(const QString& s, TObject* object)
{
    int index = Count();
    if (fSorted) {
        if (Find(s, index)) {
            switch (fDuplicates) {
            case TDuplicates::Ignore:
                return index;
            case TDuplicates::Error:
                throw EListError(QStringLiteral("String list does not allow duplicates"));
            case TDuplicates::Accept:
                break;
            }
        }
    }
    insertItem(index, s, object);
    return index;
}

void StringList::Insert(int index, const QString& s)
{
    InsertObject(index, s, nullptr);
}

void StringList::InsertObject(int index, const QString& s, TObject* object)
{
    if (fSorted)
        sortedListError();
    if (index < 0 || index > Count())
        ListIndexError(index);
    insertItem(index, s, object);
}

void StringList::Delete(int index)
{
    checkIndex(index);
    Changing();
    TObject* object = fItems[static_cast<size_t>(index)].object;
    fItems.erase(fItems.begin() + index);
    deleteOwned(object);
    Changed();
}

void StringList::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    checkIndex(curIndex);
    checkIndex(newIndex);
    if (fSorted)
        sortedListError();
    Changing();
    // The line keeps its object: a move is no deletion.
    Item item = std::move(fItems[static_cast<size_t>(curIndex)]);
    fItems.erase(fItems.begin() + curIndex);
    fItems.insert(fItems.begin() + newIndex, std::move(item));
    Changed();
}

void StringList::Exchange(int index1, int index2)
{
    checkIndex(index1);
    checkIndex(index2);
    Changing();
    std::swap(fItems[static_cast<size_t>(index1)], fItems[static_cast<size_t>(index2)]);
    Changed();
}

void StringList::Clear()
{
    if (fItems.empty())
        return;
    Changing();
    std::vector<Item> old;
    old.swap(fItems);
    if (fOwnsObjects) {
        std::unordered_set<TObject*> seen;
        for (const Item& item : old)
            if (item.object && seen.insert(item.object).second)
                delete item.object;
    }
    Changed();
}

void StringList::AddStrings(const StringList& other)
{
    if (&other == this) {
        const StringList copy(other);
        AddStrings(copy);
        return;
    }
    UpdateGuard guard(*this);
    for (const Item& item : other.fItems)
        AddObject(item.text, item.object);
}

void StringList::AddStrings(const QStringList& strings)
{
    UpdateGuard guard(*this);
    for (const QString& s : strings)
        Add(s);
}

void StringList::Assign(const StringList& other)
{
    if (&other == this)
        return;
    UpdateGuard guard(*this);
    Clear();
    copySettings(other);
    Changing();
    fItems = other.fItems;
    Changed();
}

bool StringList::Equals(const StringList& other) const
{
    if (Count() != other.Count())
        return false;
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].text != other.fItems[i].text)
            return false;
    return true;
}

int StringList::CompareStrings(const QString& s1, const QString& s2) const
{
    const int ci = s1.compare(s2, Qt::CaseInsensitive);
    if (ci != 0 || !fCaseSensitive)
        return ci < 0 ? -1 : (ci > 0 ? 1 : 0);
    // Equal but for case: the lower-case letter sorts first ("a" < "A" < "b").
    const int cs = s1.compare(s2, Qt::CaseSensitive);
    return cs < 0 ? 1 : (cs > 0 ? -1 : 0);
}

bool StringList::Find(const QString& s, int& index) const
{
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = CompareStrings(fItems[static_cast<size_t>(mid)].text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0)
                found = true;
        }
    }
    index = lo;
    return found;
}

int StringList::IndexOf(const QString& s) const
{
    if (fSorted) {
        int index = -1;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(fItems[static_cast<size_t>(i)].text, s) == 0)
            return i;
    return -1;
}

int StringList::IndexOfObject(const TObject* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (fItems[static_cast<size_t>(i)].object == object)
            return i;
    return -1;
}

void StringList::sortItems(const SortCompare& compare)
{
    // Sort a permutation first, so the comparison always sees the list as it
    // stands and a comparison that raises leaves the list untouched.
    std::vector<int> order(fItems.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(fItems.size());
    for (int i : order)
        sorted.push_back(std::move(fItems[static_cast<size_t>(i)]));
    fItems.swap(sorted);
}

void StringList::Sort()
{
    CustomSort([](const StringList& list, int a, int b) {
        return list.CompareStrings(list.fItems[static_cast<size_t>(a)].text, list.fItems[static_cast<size_t>(b)].text);
    });
}

void StringList::CustomSort(const SortCompare& compare)
{
    if (fSorted || Count() < 2)
        return;
    Changing();
    sortItems(compare);
    Changed();
}

void StringList::SetSorted(bool sorted)
{
    if (sorted == fSorted)
        return;
    if (sorted)
        Sort();
    fSorted = sorted;
}

void StringList::SetCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == fCaseSensitive)
        return;
    fCaseSensitive = caseSensitive;
    if (fSorted && Count() > 1) {
        fSorted = false;
        Sort();
        fSorted = true;
    }
}

QString StringList::Names(int index) const
{
    const QString& s = Strings(index);
    const qsizetype p = s.indexOf(fNameValueSeparator);
    return p >= 0 ? s.left(p) : QString();
}

QString StringList::ValueFromIndex(int index) const
{
    if (index < 0)
        return {};
    const QString& s = Strings(index);
    const qsizetype p = s.indexOf(fNameValueSeparator);
    return p >= 0 ? s.mid(p + 1) : QString();
}

void StringList::replaceLine(int index, const QString& line)
{
    if (!fSorted) {
        SetStrings(index, line);
        return;
    }
    // A sorted list keeps its order: the line moves to its new place, object and all.
    Changing();
    Item item = std::move(fItems[static_cast<size_t>(index)]);
    fItems.erase(fItems.begin() + index);
    item.text = line;
    int at = 0;
    Find(line, at);
    fItems.insert(fItems.begin() + at, std::move(item));
    Changed();
}

void StringList::SetValueFromIndex(int index, const QString& value)
{
    if (value.isEmpty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    if (index < 0) {
        Add(QString(fNameValueSeparator) + value);
        return;
    }
    replaceLine(index, Names(index) + fNameValueSeparator + value);
}

int StringList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& s = fItems[static_cast<size_t>(i)].text;
        const qsizetype p = s.indexOf(fNameValueSeparator);
        if (p >= 0 && CompareStrings(s.left(p), name) == 0)
            return i;
    }
    return -1;
}

QString StringList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void StringList::SetValues(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const QString line = name + fNameValueSeparator + value;
    if (i < 0)
        Add(line);
    else
        replaceLine(i, line);
}

QString StringList::Text() const
{
    QString result;
    qsizetype size = 0;
    for (const Item& item : fItems)
        size += item.text.size() + fLineBreak.size();
    result.reserve(size);
    for (const Item& item : fItems) {
        result += item.text;
        result += fLineBreak;
    }
    return result;
}

void StringList::SetText(const QString& text)
{
    UpdateGuard guard(*this);
    Clear();
    const qsizetype n = text.size();
    qsizetype p = 0;
    const bool customBreak = !fLineBreak.isEmpty() && fLineBreak != QLatin1String("\r\n")
        && fLineBreak != QLatin1String("\n") && fLineBreak != QLatin1String("\r");
    if (customBreak) {
        while (p < n) {
            qsizetype e = text.indexOf(fLineBreak, p);
            if (e < 0)
                e = n;
            Add(text.mid(p, e - p));
            p = e + fLineBreak.size();
        }
        return;
    }
    while (p < n) {
        const qsizetype start = p;
        while (p < n && text[p] != QLatin1Char('\r') && text[p] != QLatin1Char('\n'))
            ++p;
        Add(text.mid(start, p - start));
        if (p < n && text[p] == QLatin1Char('\r'))
            ++p;
        if (p < n && text[p] == QLatin1Char('\n'))
            ++p;
    }
}

QString StringList::delimitedText(QChar delimiter, QChar quote, bool strict) const
{
    if (Count() == 1 && fItems[0].text.isEmpty())
        return QString(quote) + quote;
    QString result;
    bool first = true;
    for (const Item& item : fItems) {
        const QString& s = item.text;
        const bool needsQuotes = std::any_of(s.begin(), s.end(), [&](QChar c) {
            return c == quote || c == delimiter || (!strict && isBlank(c));
        });
        if (!first)
            result += delimiter;
        first = false;
        if (needsQuotes) {
            QString doubled = s;
            doubled.replace(quote, QString(quote) + quote);
            result += quote;
            result += doubled;
            result += quote;
        } else {
            result += s;
        }
    }
    return result;
}

void StringList::setDelimitedText(const QString& text, QChar delimiter, QChar quote, bool strict)
{
    UpdateGuard guard(*this);
    Clear();
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto skipBlanks = [&] {
        if (!strict)
            while (p < n && isBlank(text[p]))
                ++p;
    };
    skipBlanks();
    while (p < n) {
        QString s;
        if (text[p] == quote) {
            s = extractQuoted(text, p, quote);
        } else {
            const qsizetype start = p;
            while (p < n && (strict || !isBlank(text[p])) && text[p] != delimiter)
                ++p;
            s = text.mid(start, p - start);
        }
        Add(s);
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            // A delimiter that ends the text still closes an (empty) last part.
            if (p + 1 == n)
                Add(QString());
            ++p;
            skipBlanks();
        }
    }
}

QString StringList::DelimitedText() const
{
    return delimitedText(fDelimiter, fQuoteChar, fStrictDelimiter);
}

void StringList::SetDelimitedText(const QString& text)
{
    setDelimitedText(text, fDelimiter, fQuoteChar, fStrictDelimiter);
}

QString StringList::CommaText() const
{
    return delimitedText(QLatin1Char(','), QLatin1Char('"'), false);
}

void StringList::SetCommaText(const QString& text)
{
    setDelimitedText(text, QLatin1Char(','), QLatin1Char('"'), false);
}

QStringList StringList::toQStringList() const
{
    QStringList result;
    result.reserve(Count());
    for (const Item& item : fItems)
        result.append(item.text);
    return result;
}

QString StringList::DecodeText(const QByteArray& bytes)
{
    if (std::optional<QString> marked = DecodeByteOrderMarked(bytes))
        return *marked;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: a file written by an older Windows program in Windows-1252.
    return FromWin1252(bytes);
}

void StringList::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EReadError(QStringLiteral("Cannot read file \"%1\". %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    SetText(DecodeText(bytes));
}

void StringList::SaveToFile(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    file.write(Text().toUtf8());
    if (!file.commit())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}

} // namespace lorvane::core
