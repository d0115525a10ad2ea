#pragma once

#include "core/util/date_time.h"
#include "core/util/ini_file.h"
#include "core/util/object.h"
#include "core/util/string_list.h"
#include "core/util/variant.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace lorvane::core {

class TProperties;

// Names of the stores are compared with the ASCII letters folded, and only
// those: "Ç" and "ç" stay two names, so a stored name never changes its
// match with the machine's language.
bool SameNameText(QStringView a, QStringView b);
// The stores' integer reading: blanks before, a sign, decimal digits or
// "$"/"0x" hexadecimal, nothing after. False when it is no Int64.
bool TryTextToInt64(QStringView text, int64_t& value);

// One named value of a property store, always held as text; an empty text
// means the item has no value. The typed accessors convert with the current
// regional settings.
class TProperty : public TObject {
public:
    explicit TProperty(TProperties* owner);
    ~TProperty() override;

    const QString& Name() const { return fName; }
    void SetName(const QString& name) { fName = name; }
    TProperties* Owner() const { return fOwner; }

    // The one text setter: a text equal to the stored one without regard to
    // case changes nothing; any other is stored and marks the owner modified.
    const QString& AsString() const { return fText; }
    void SetAsString(const QString& text);

    int32_t AsInteger() const { return TryInteger(0); }
    void SetAsInteger(int32_t value);
    int64_t AsInt64() const { return TryInt64(0); }
    void SetAsInt64(int64_t value);
    double AsFloat() const { return TryFloat(0.0); }
    void SetAsFloat(double value);
    bool AsBoolean() const { return TryBoolean(false); }
    void SetAsBoolean(bool value); // -1 or 0
    // The three date kinds read the text as a date and time.
    TDateTime AsDate() const { return TryDateTime(0); }
    void SetAsDate(TDateTime value);
    TDateTime AsTime() const { return TryDateTime(0); }
    void SetAsTime(TDateTime value);
    TDateTime AsDateTime() const { return TryDateTime(0); }
    void SetAsDateTime(TDateTime value);
    // A string Variant, Null for an empty text; written by its text.
    Variant AsVariant() const;
    void SetAsVariant(const Variant& value);

    // The text converted, or the default when it does not convert.
    int32_t TryInteger(int32_t def) const;
    int64_t TryInt64(int64_t def) const;
    double TryFloat(double def) const;
    // 0 is false, any other integer true; also the words True and False.
    bool TryBoolean(bool def) const;
    TDateTime TryDateTime(TDateTime def) const;
    QString TryString(const QString& def) const; // def for an empty text

    // Name and text set and read directly, never marking the owner modified.
    void Encode(const QString& name, const QString& text);
    void Decode(QString& name, QString& text) const;

    bool IsClear() const { return fText.isEmpty(); }

private:
    QString fName;
    TProperties* fOwner = nullptr;
    QString fText;
};

// An ordered list of named text values loaded from and saved to a medium on
// demand. The store owns its items. The first access to an item of an
// inactive store opens it (which loads).
class TProperties : public QObject {
    Q_OBJECT
public:
    explicit TProperties(QObject* owner = nullptr);
    ~TProperties() override;

    bool Active() const { return fActive; }
    // A change loads (becoming active) or saves (becoming inactive) first.
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    bool AutoCreateProps() const { return fAutoCreateProps; }
    void SetAutoCreateProps(bool value) { fAutoCreateProps = value; }
    int Count() const { return static_cast<int>(fItems.size()); }
    bool Modified() const { return fModified; }
    void Modify() { fModified = true; }
    void Unmodify() { fModified = false; }
    // Between the loading or saving calls of LoadData and SaveData.
    bool Updating() const { return fUpdating > 0; }

    // The item at a 0-based position (EListError outside the list).
    TProperty* Items(int index);
    // The item of a name, compared without regard to case: created with an
    // empty text when missing and AutoCreateProps is set, otherwise an
    // Exception "Property "name" not found!". A name the store could not
    // write back so that it reads as the same name (see ValidName) is never
    // created: it raises an Exception.
    TProperty* Items(const QString& name);
    TProperty* Items(const char* name) { return Items(QString::fromUtf8(name)); }
    // A numeric value selects by position, anything else by name.
    TProperty* Items(const Variant& indexOrName);

    // A new item with empty name and text at the end.
    TProperty* Add();
    // Frees every item and marks the store modified.
    void Clear();

    // Both clear the modified flag afterwards, also when they fail.
    void LoadData();
    void SaveData();

    // Sets the value of each item's name in the list (a line of that name is
    // replaced, a new one appended; an empty text removes the line).
    void GetStrings(StringList& strs) const;
    // Each line's text behind the first "=" goes straight into the item of the
    // line's name (taken through Items); the store is not marked modified.
    void SetStrings(const StringList& strs);

    // Copies the items' texts into another store, which is cleared first;
    // anything else raises EConvertError.
    virtual void AssignTo(QObject* dest);

    // Whether a name survives a save and a load unchanged: no "=" (which
    // would end the name early) and no line break (which would start a new
    // line, with a name nobody gave).
    virtual bool ValidName(const QString& name) const;
    // Whether a text survives a save and a load unchanged; the text setter
    // and SetStrings refuse any other with an Exception. Every text here.
    virtual bool ValidValue(const QString& text) const;

protected:
    virtual void DoLoadData() = 0;
    virtual void DoSaveData() = 0;
    // Appends an item with name and text set directly.
    TProperty* AddLoaded(const QString& name, const QString& text);
    // The item at a position, with no activation and no check.
    const TProperty* ItemAt(int index) const { return fItems[static_cast<size_t>(index)].get(); }

private:
    void activate();

    bool fActive = false;
    bool fAutoCreateProps = false;
    TProperty* fCachedProperty = nullptr;
    std::vector<std::unique_ptr<TProperty>> fItems;
    bool fModified = false;
    int fUpdating = 0;
};

// One section of an ini file. A save replaces the whole section by the
// store's items; values read back end at their first "|". The destructor
// saves once more, whether or not the store was ever opened.
class TIniProperties : public TProperties {
    Q_OBJECT
public:
    explicit TIniProperties(QObject* owner = nullptr);
    ~TIniProperties() override;

    const QString& FileName() const { return fFileName; }
    // Frees the ini object; an active store reloads from the new file.
    void SetFileName(const QString& fileName);
    const QString& Section() const { return fSection; }
    // A name differing without regard to case is taken; an active store
    // reloads from the new section (the old one is not saved).
    void SetSection(const QString& section);

    // Created on first use; none while the file name is empty.
    IniFile* GetIniFile();

    // Also refuses what the ini file cannot keep as a key (IniFile::ValidKey).
    bool ValidName(const QString& name) const override;
    // No line break (the file would hold a new line) and no "|" (what follows
    // it is a remark, cut off on loading).
    bool ValidValue(const QString& text) const override;

protected:
    virtual std::unique_ptr<IniFile> CreateIniFile();
    void DoLoadData() override;
    void DoSaveData() override;

private:
    QString fFileName;
    std::unique_ptr<IniFile> fIniFile;
    QString fSection = QStringLiteral("default");
};

// Lines name=value of a text, optionally mirrored in a text file.
class TTextProperties : public TProperties {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
public:
    explicit TTextProperties(QObject* owner = nullptr);
    ~TTextProperties() override;

    // The lines as last loaded or saved.
    const StringList& Data() const { return fData; }
    // The setters of the lines replace them and load the items from them.
    void SetData(const StringList& lines);
    const QString& FileName() const { return fFileName; }
    // A different name (case-sensitive) is taken and loaded from.
    void SetFileName(const QString& fileName);
    // Writes the items into the lines (and the file, when named) first.
    QString Text();
    void SetText(const QString& text);
    // Lines joined by the delimiter alone; lines holding it, a blank or a
    // quote are quoted.
    QString GetDelimitedText(QChar delimiter);
    void SetDelimitedText(const QString& text, QChar delimiter);

    // No line break: the line would split into a second name on loading.
    bool ValidValue(const QString& text) const override;

protected:
    void DoLoadData() override;
    void DoSaveData() override;

private:
    void reload(bool fromFile);

    StringList fData;
    QString fFileName;
    bool fSkipFile = false;
};

} // namespace lorvane::core
