#include "core/util/ini_file.h"

#include "core/util/text.h"
#include "core/util/win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace lorvane::core {

struct IniFile::Document {
    QStringList lines;
    QString eol = QStringLiteral("\n");
};

namespace {

QString decode(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Files written by the Windows program are in its ANSI code page.
    if (utf8.hasError())
        return FromWin1252(bytes);
    return text;
}

// A line break inside a written name or value would start a new line of the
// file, and with it a key or a section nobody wrote.
QString oneLine(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return r;
}

bool sectionHeader(const QString& line, QString* name = nullptr)
{
    const QString t = TrimLeft(line);
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
    if (close < 1)
        return false;
    if (name)
        *name = Trim(QStringView(t).mid(1, close - 1));
    return true;
}

// A key line: anything but blanks and comments inside a section.
bool keyLine(const QString& line, QString* key = nullptr, QString* value = nullptr)
{
    const QString t = TrimLeft(line);
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (key)
        *key = Trim(eq < 0 ? QStringView(t) : QStringView(t).left(eq));
    if (value)
        *value = eq < 0 ? QString() : Trim(QStringView(t).mid(eq + 1));
    return true;
}

// Line range [begin, end) of a section: begin is the header's line.
struct Range {
    qsizetype begin = -1;
    qsizetype end = -1;
    bool found() const { return begin >= 0; }
};

Range findSection(const QStringList& lines, const QString& section, qsizetype from = 0)
{
    Range r;
    QString name;
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (!sectionHeader(lines[i], &name))
            continue;
        if (r.found()) {
            r.end = i;
            return r;
        }
        if (SameText(name, Trim(section)))
            r.begin = i;
    }
    if (r.found())
        r.end = lines.size();
    return r;
}

qsizetype findKey(const QStringList& lines, const Range& r, const QString& key)
{
    QString k;
    for (qsizetype i = r.begin + 1; i < r.end; ++i)
        if (keyLine(lines[i], &k) && SameText(k, Trim(key)))
            return i;
    return -1;
}

bool eraseAll(QStringList& lines, const QString& section)
{
    bool changed = false;
    for (Range r = findSection(lines, section); r.found(); r = findSection(lines, section, r.begin)) {
        lines.remove(r.begin, r.end - r.begin);
        changed = true;
    }
    return changed;
}

void write(QStringList& lines, const QString& section, const QString& key, const QString& value)
{
    const Range r = findSection(lines, section);
    if (!r.found()) {
        lines << QLatin1Char('[') + oneLine(Trim(section)) + QLatin1Char(']');
        lines << oneLine(Trim(key)) + QLatin1Char('=') + oneLine(value);
        return;
    }
    const qsizetype at = findKey(lines, r, key);
    if (at >= 0) {
        QString k;
        keyLine(lines[at], &k);
        lines[at] = k + QLatin1Char('=') + oneLine(value);
        return;
    }
    // New keys go behind the section's last line that is not blank, so the
    // blank lines that separate it from the next section stay between them.
    qsizetype pos = r.end;
    while (pos - 1 > r.begin && Trim(lines[pos - 1]).isEmpty())
        --pos;
    lines.insert(pos, oneLine(Trim(key)) + QLatin1Char('=') + oneLine(value));
}

} // namespace

IniFile::IniFile(QString fileName)
    : fFileName(std::move(fileName))
{
}

IniFile::~IniFile() = default;

IniFile::Document IniFile::load(bool forWriting) const
{
    Document doc;
    QFile f(fFileName);
    if (!f.exists())
        return doc;
    if (!f.open(QIODevice::ReadOnly)) {
        // Reading answers "nothing there", as the profile calls did; a write
        // must not replace a file whose lines it could not read.
        if (forWriting)
            throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fFileName));
        return doc;
    }
    const QString text = decode(f.readAll());
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    if (nl > 0 && text[nl - 1] == QLatin1Char('\r'))
        doc.eol = QStringLiteral("\r\n");
    doc.lines = text.split(QLatin1Char('\n'));
    // A file ending in a line break has no line after it.
    if (!doc.lines.isEmpty() && doc.lines.last().isEmpty())
        doc.lines.removeLast();
    for (QString& line : doc.lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return doc;
}

void IniFile::save(const Document& doc) const
{
    QString text;
    for (const QString& line : doc.lines)
        text += line + doc.eol;
    QSaveFile f(fFileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fFileName));
}

QStringList IniFile::readSections() const
{
    const Document doc = load(false);
    QStringList names;
    QString name;
    for (const QString& line : doc.lines)
        if (sectionHeader(line, &name) && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    return names;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(load(false).lines, section).found();
}

QList<IniFile::Entry> IniFile::readSectionEntries(const QString& section) const
{
    const Document doc = load(false);
    QList<Entry> entries;
    const Range r = findSection(doc.lines, section);
    if (!r.found())
        return entries;
    for (qsizetype i = r.begin + 1; i < r.end; ++i) {
        Entry e;
        if (keyLine(doc.lines[i], &e.key, &e.value))
            entries << e;
    }
    return entries;
}

QStringList IniFile::readSection(const QString& section) const
{
    QStringList keys;
    for (const Entry& e : readSectionEntries(section))
        keys << e.key;
    return keys;
}

QStringList IniFile::readSectionValues(const QString& section) const
{
    QStringList lines;
    for (const Entry& e : readSectionEntries(section))
        lines << e.key + QLatin1Char('=') + e.value;
    return lines;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Document doc = load(false);
    const Range r = findSection(doc.lines, section);
    if (!r.found())
        return defaultValue;
    const qsizetype at = findKey(doc.lines, r, key);
    if (at < 0)
        return defaultValue;
    QString value;
    keyLine(doc.lines[at], nullptr, &value);
    return value;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const Document doc = load(false);
    const Range r = findSection(doc.lines, section);
    return r.found() && findKey(doc.lines, r, key) >= 0;
}

bool IniFile::ValidKey(const QString& key)
{
    const QString k = Trim(key);
    return !k.startsWith(QLatin1Char('[')) && !k.startsWith(QLatin1Char(';')) && !k.contains(QLatin1Char('='))
        && !k.contains(QLatin1Char('\r')) && !k.contains(QLatin1Char('\n'));
}

bool IniFile::ValidSection(const QString& section)
{
    return !section.contains(QLatin1Char('\r')) && !section.contains(QLatin1Char('\n'));
}

bool IniFile::ValidValue(const QString& value)
{
    // Blanks around a value are not part of it when it is read.
    return ValidSection(value) && Trim(value).size() == value.size();
}

void IniFile::checkKey(const QString& key) const
{
    if (!ValidKey(key))
        throw EIniFileException(QStringLiteral("Invalid key \"%1\" for %2").arg(key, fFileName));
}

void IniFile::checkSection(const QString& section) const
{
    // Written on one line, a name holding a line break would never be found
    // again, and every write would add the section once more.
    if (!ValidSection(section))
        throw EIniFileException(QStringLiteral("Invalid section \"%1\" for %2").arg(section, fFileName));
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    checkSection(section);
    checkKey(key);
    Document doc = load(true);
    const QStringList before = doc.lines;
    write(doc.lines, section, key, value);
    if (doc.lines != before || !QFileInfo::exists(fFileName))
        save(doc);
}

void IniFile::eraseSection(const QString& section)
{
    Document doc = load(true);
    if (eraseAll(doc.lines, section))
        save(doc);
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    Document doc = load(true);
    const Range r = findSection(doc.lines, section);
    if (!r.found())
        return;
    const qsizetype at = findKey(doc.lines, r, key);
    if (at < 0)
        return;
    doc.lines.removeAt(at);
    save(doc);
}

void IniFile::replaceSection(const QString& section, const QList<Entry>& entries)
{
    checkSection(section);
    for (const Entry& e : entries)
        checkKey(e.key);
    Document doc = load(true);
    const QStringList before = doc.lines;
    eraseAll(doc.lines, section);
    for (const Entry& e : entries)
        write(doc.lines, section, e.key, e.value);
    if (doc.lines != before)
        save(doc);
}

} // namespace lorvane::core
