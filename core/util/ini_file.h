#pragma once

#include "core/util/exception.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lorvane::core {

// A write to an ini file that did not reach the disk.
LORVANE_DECLARE_EXCEPTION(EIniFileException, Exception)

// Direct reads and writes of an ini file by the Windows profile rules:
// sections and keys are found without regard to case (the first match wins),
// values are raw text (no quotes stripped, no escapes), blanks around keys and
// values are not part of them, and lines keep their order. A line starting
// with ";" is a comment. Every call reads the file afresh and every change is
// written at once, atomically, so two objects on the same file always see
// each other's writes; lines outside what a call changes (other sections and
// keys, comments, lines before the first section) are written back as they
// were. Files are written as UTF-8 without byte-order mark; reading accepts a
// byte-order mark and takes bytes that are not valid UTF-8 as Windows-1252.
class IniFile {
public:
    struct Entry {
        QString key;
        QString value;
        bool operator==(const Entry&) const = default;
    };

    explicit IniFile(QString fileName);
    virtual ~IniFile();

    const QString& fileName() const { return fFileName; }

    // Names of the sections, in file order (a name repeated in the file is
    // listed once).
    QStringList readSections() const;
    bool sectionExists(const QString& section) const;
    // The keys of the section's lines, in file order.
    QStringList readSection(const QString& section) const;
    // The section's lines as key, "=", value.
    QStringList readSectionValues(const QString& section) const;
    QList<Entry> readSectionEntries(const QString& section) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    bool valueExists(const QString& section, const QString& key) const;

    // Whether a key, written, reads back as the same key: after the blanks
    // around it no "[" (a section header) or ";" (a comment) at its start,
    // no "=" (the key would end there) and no line break (a new line).
    static bool ValidKey(const QString& key);
    // Whether a section name or a value, written, reads back the same: no
    // line break; for a value, no blanks at its ends either (a section name
    // is found without them).
    static bool ValidSection(const QString& section);
    static bool ValidValue(const QString& value);

    // Replaces the value of the key's line, or adds the line after the last
    // line of the section, or adds the section at the end of the file. Raises
    // EIniFileException when the file cannot be written, and when the key is
    // no ValidKey or the section no ValidSection (the file is left alone).
    void writeString(const QString& section, const QString& key, const QString& value);
    // Removes every section of that name with all its lines. A missing file
    // stays missing.
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);
    // eraseSection followed by writeString of every entry in order, written
    // to the file once; nothing is written when a key is no ValidKey or the
    // section no ValidSection.
    void replaceSection(const QString& section, const QList<Entry>& entries);

    // Nothing is cached between calls, so there is nothing to flush; kept so
    // that callers can say where the platform flushed its profile cache.
    void updateFile() {}

private:
    struct Document;
    Document load(bool forWriting) const;
    void checkKey(const QString& key) const;
    void checkSection(const QString& section) const;
    void save(const Document& doc) const;

    QString fFileName;
};

} // namespace lorvane::core
