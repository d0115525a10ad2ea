#include "core/util/properties.h"

#include "core/util/exception.h"
#include "core/util/exception_hook.h"
#include "core/util/format_settings.h"
#include "core/util/integer_text.h"
#include "core/util/text.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lorvane::core {

namespace {

char16_t foldAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

QString dateTimeText(TDateTime value)
{
    return VarToStr(Variant::fromDateTime(value));
}

} // namespace

bool TryTextToInt64(QStringView text, int64_t& value)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    return TryReadInteger(text.mid(i), value, true);
}

bool SameNameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode()))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// TProperty

TProperty::TProperty(TProperties* owner)
    : fOwner(owner)
{
}

TProperty::~TProperty() = default;

void TProperty::SetAsString(const QString& text)
{
    if (SameNameText(text, fText))
        return;
    if (fOwner && !fOwner->ValidValue(text))
        throw Exception(QStringLiteral("Invalid value for property \"%1\"").arg(fName));
    fText = text;
    if (fOwner)
        fOwner->Modify();
}

void TProperty::SetAsInteger(int32_t value) { SetAsString(QString::number(value)); }
void TProperty::SetAsInt64(int64_t value) { SetAsString(QString::number(value)); }
void TProperty::SetAsFloat(double value) { SetAsString(FloatToStr(value)); }
void TProperty::SetAsBoolean(bool value) { SetAsString(value ? QStringLiteral("-1") : QStringLiteral("0")); }
// Midnight shows the date alone, so only the date is kept in the text.
void TProperty::SetAsDate(TDateTime value) { SetAsString(DateToStr(DateOf(value))); }
// A time of day without date shows the time alone.
void TProperty::SetAsTime(TDateTime value) { SetAsString(TimeToStr(TimeOf(value))); }
void TProperty::SetAsDateTime(TDateTime value) { SetAsString(dateTimeText(value)); }

Variant TProperty::AsVariant() const
{
    return fText.isEmpty() ? Variant::null() : Variant(fText);
}

void TProperty::SetAsVariant(const Variant& value)
{
    SetAsString(VarToStr(value));
}

int32_t TProperty::TryInteger(int32_t def) const
{
    int64_t v;
    if (!TryTextToInt64(fText, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return def;
    return static_cast<int32_t>(v);
}

int64_t TProperty::TryInt64(int64_t def) const
{
    int64_t v;
    return TryTextToInt64(fText, v) ? v : def;
}

double TProperty::TryFloat(double def) const
{
    double v;
    return TryStrToFloat(fText, v) ? v : def;
}

bool TProperty::TryBoolean(bool def) const
{
    int64_t v;
    if (TryTextToInt64(fText, v))
        return v != 0;
    if (SameNameText(fText, u"True"))
        return true;
    if (SameNameText(fText, u"False"))
        return false;
    return def;
}

TDateTime TProperty::TryDateTime(TDateTime def) const
{
    TDateTime v;
    return TryStrToDateTime(fText, v) ? v : def;
}

QString TProperty::TryString(const QString& def) const
{
    return fText.isEmpty() ? def : fText;
}

void TProperty::Encode(const QString& name, const QString& text)
{
    fName = name;
    fText = text;
}

void TProperty::Decode(QString& name, QString& text) const
{
    name = fName;
    text = fText;
}

// ---------------------------------------------------------------------------
// TProperties

namespace {

// Holds the store's updating state for the span of a load or a save.
class UpdatingScope {
public:
    explicit UpdatingScope(int& counter) : fCounter(counter) { ++fCounter; }
    ~UpdatingScope() { --fCounter; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    int& fCounter;
};

QString plainClassName(const QObject* o)
{
    const QString name = QString::fromLatin1(o->metaObject()->className());
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

} // namespace

TProperties::TProperties(QObject* owner)
    : QObject(owner)
{
}

TProperties::~TProperties() = default;

void TProperties::SetActive(bool value)
{
    if (value == fActive)
        return;
    if (value)
        LoadData();
    else
        SaveData();
    fActive = value;
}

void TProperties::activate()
{
    if (!fActive && !Updating())
        SetActive(true);
}

TProperty* TProperties::Items(int index)
{
    activate();
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return fItems[static_cast<size_t>(index)].get();
}

TProperty* TProperties::Items(const QString& name)
{
    activate();
    if (fCachedProperty && SameNameText(fCachedProperty->Name(), name))
        return fCachedProperty;
    TProperty* found = nullptr;
    for (const auto& item : fItems)
        if (SameNameText(item->Name(), name)) {
            found = item.get();
            break;
        }
    if (!found) {
        if (!fAutoCreateProps)
            throw Exception(QStringLiteral("Property \"%1\" not found!").arg(name));
        if (!ValidName(name))
            throw Exception(QStringLiteral("Invalid property name \"%1\"").arg(name));
        found = AddLoaded(name, QString());
    }
    fCachedProperty = found;
    return found;
}

TProperty* TProperties::Items(const Variant& indexOrName)
{
    if (indexOrName.isNumeric())
        return Items(static_cast<int>(indexOrName.toInt()));
    return Items(VarToStr(indexOrName));
}

bool TProperties::ValidName(const QString& name) const
{
    return !name.contains(QLatin1Char('=')) && !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n'));
}

bool TProperties::ValidValue(const QString&) const
{
    return true;
}

TProperty* TProperties::Add()
{
    fItems.push_back(std::make_unique<TProperty>(this));
    return fItems.back().get();
}

TProperty* TProperties::AddLoaded(const QString& name, const QString& text)
{
    TProperty* item = Add();
    item->Encode(name, text);
    return item;
}

void TProperties::Clear()
{
    fCachedProperty = nullptr;
    fItems.clear();
    Modify();
}

void TProperties::LoadData()
{
    struct Unmodify {
        TProperties* p;
        ~Unmodify() { p->Unmodify(); }
    } unmodify{this};
    UpdatingScope updating(fUpdating);
    Clear();
    DoLoadData();
}

void TProperties::SaveData()
{
    struct Unmodify {
        TProperties* p;
        ~Unmodify() { p->Unmodify(); }
    } unmodify{this};
    UpdatingScope updating(fUpdating);
    DoSaveData();
}

void TProperties::GetStrings(StringList& strs) const
{
    for (const auto& item : fItems)
        strs.SetValues(item->Name(), item->AsString());
}

void TProperties::SetStrings(const StringList& strs)
{
    for (int i = 0; i < strs.Count(); ++i) {
        const QString& line = strs.Strings(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq);
        const QString text = eq < 0 ? QString() : line.mid(eq + 1);
        if (!ValidValue(text))
            throw Exception(QStringLiteral("Invalid value for property \"%1\"").arg(name));
        TProperty* item = Items(name);
        item->Encode(item->Name(), text);
    }
}

void TProperties::AssignTo(QObject* dest)
{
    auto* target = qobject_cast<TProperties*>(dest);
    if (!target)
        throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                                .arg(plainClassName(this),
                                     dest ? plainClassName(dest) : QStringLiteral("nil")));
    target->Clear();
    for (const auto& item : fItems)
        target->Items(item->Name())->SetAsString(item->AsString());
}

// ---------------------------------------------------------------------------
// TIniProperties

TIniProperties::TIniProperties(QObject* owner)
    : TProperties(owner)
{
    SetAutoCreateProps(true);
}

TIniProperties::~TIniProperties()
{
    // A destructor cannot pass the failure on; it goes where every error
    // nobody handled goes.
    try {
        SaveData();
    } catch (...) {
        HandleCurrentException();
    }
}

void TIniProperties::SetFileName(const QString& fileName)
{
    fFileName = fileName;
    fIniFile.reset();
    if (Active())
        LoadData();
}

void TIniProperties::SetSection(const QString& section)
{
    if (SameNameText(section, fSection))
        return;
    if (!IniFile::ValidSection(section))
        throw Exception(QStringLiteral("Invalid section name \"%1\"").arg(section));
    fSection = section;
    if (Active())
        LoadData();
}

IniFile* TIniProperties::GetIniFile()
{
    if (!fIniFile && !fFileName.isEmpty()) {
        fIniFile = CreateIniFile();
        fIniFile->updateFile();
    }
    return fIniFile.get();
}

bool TIniProperties::ValidName(const QString& name) const
{
    return TProperties::ValidName(name) && IniFile::ValidKey(name);
}

bool TIniProperties::ValidValue(const QString& text) const
{
    return !text.contains(QLatin1Char('|')) && IniFile::ValidValue(text);
}

std::unique_ptr<IniFile> TIniProperties::CreateIniFile()
{
    return std::make_unique<IniFile>(fFileName);
}

void TIniProperties::DoLoadData()
{
    // Without a file there is nothing to read.
    IniFile* ini = GetIniFile();
    if (!ini)
        return;
    for (const IniFile::Entry& e : ini->readSectionEntries(fSection)) {
        // Everything from the first "|" on is a remark, not the value.
        const qsizetype bar = e.value.indexOf(QLatin1Char('|'));
        AddLoaded(Trim(e.key), Trim(bar < 0 ? QStringView(e.value) : QStringView(e.value).left(bar)));
    }
}

void TIniProperties::DoSaveData()
{
    // Without a file there is nowhere to write.
    IniFile* ini = GetIniFile();
    if (!ini)
        return;
    QList<IniFile::Entry> entries;
    entries.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        entries.append({ItemAt(i)->Name(), ItemAt(i)->AsString()});
    ini->replaceSection(fSection, entries);
}

// ---------------------------------------------------------------------------
// TTextProperties

TTextProperties::TTextProperties(QObject* owner)
    : TProperties(owner)
{
    SetAutoCreateProps(true);
}

bool TTextProperties::ValidValue(const QString& text) const
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

TTextProperties::~TTextProperties()
{
    try {
        if (Active())
            SaveData();
    } catch (...) {
        HandleCurrentException();
    }
}

void TTextProperties::DoLoadData()
{
    if (!fSkipFile && !fFileName.isEmpty() && QFileInfo(fFileName).isFile())
        fData.LoadFromFile(fFileName);
    for (int i = 0; i < fData.Count(); ++i) {
        const QString& line = fData.Strings(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        AddLoaded(eq < 0 ? line : line.left(eq), eq < 0 ? QString() : line.mid(eq + 1));
    }
}

void TTextProperties::DoSaveData()
{
    fData.Clear();
    for (int i = 0; i < Count(); ++i)
        fData.Add(ItemAt(i)->Name() + QLatin1Char('=') + ItemAt(i)->AsString());
    if (!fFileName.isEmpty())
        fData.SaveToFile(fFileName);
}

void TTextProperties::reload(bool fromFile)
{
    // Lines just given must not be replaced by the file's before they are
    // read: the file is the place they are saved to, not where they come from.
    const bool skip = fSkipFile;
    fSkipFile = !fromFile;
    try {
        if (Active())
            LoadData();
        else
            SetActive(true);
    } catch (...) {
        fSkipFile = skip;
        throw;
    }
    fSkipFile = skip;
}

void TTextProperties::SetData(const StringList& lines)
{
    fData.Clear();
    fData.AddStrings(lines);
    reload(false);
}

void TTextProperties::SetFileName(const QString& fileName)
{
    if (fileName == fFileName)
        return;
    fFileName = fileName;
    reload(true);
}

QString TTextProperties::Text()
{
    DoSaveData();
    return fData.Text();
}

void TTextProperties::SetText(const QString& text)
{
    fData.SetText(text);
    reload(false);
}

QString TTextProperties::GetDelimitedText(QChar delimiter)
{
    DoSaveData();
    const QChar quote = QLatin1Char('"');
    if (fData.Count() == 1 && fData.Strings(0).isEmpty())
        return QString(quote) + quote;
    QString result;
    for (int i = 0; i < fData.Count(); ++i) {
        const QString& line = fData.Strings(i);
        if (i > 0)
            result += delimiter;
        // Quoted so that splitting at blanks, too, would give the line back.
        const bool quoted = std::any_of(line.begin(), line.end(), [&](QChar c) {
            return c == delimiter || c == quote || c.unicode() <= 0x20;
        });
        if (quoted)
            result += quote + QString(line).replace(quote, QString(quote) + quote) + quote;
        else
            result += line;
    }
    return result;
}

void TTextProperties::SetDelimitedText(const QString& text, QChar delimiter)
{
    StringList lines;
    lines.SetDelimiter(delimiter);
    lines.SetStrictDelimiter(true);
    lines.SetDelimitedText(text);
    fData.Clear();
    fData.AddStrings(lines);
    reload(false);
}

} // namespace lorvane::core
