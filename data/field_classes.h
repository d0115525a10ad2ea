#pragma once

#include "data/typed_fields.h"
#include "core/util/string_list.h"

#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <memory>

namespace lorvane::core {

// "S" for true, "N" for false.
QString BoolToSN(bool AValue);
// True for exactly "S", "s" or "1".
bool SNToBool(const QString& AText);

// A text field with an optional pick list. A default value written as
// "[a|b|c]" becomes the pick list instead of a default.
class TCustomStringField : public StringField {
    Q_OBJECT
public:
    explicit TCustomStringField(QObject* AOwner = nullptr);
    ~TCustomStringField() override;

    // Null when never assigned.
    StringList* PickList() const { return fPickList.get(); }
    // Null frees the list; otherwise it takes the given lines.
    void SetPickList(const StringList* AValue);
    bool HasPickList() const { return fPickList && fPickList->Count() > 0; }

    QString DefValue() const { return DefaultExpression(); }
    void SetDefValue(const QString& AValue);

private:
    std::unique_ptr<StringList> fPickList;
};

// A yes/no value stored as the text "S" or "N", shown as "Sim" or "Não".
class TCustomBoolField : public WideStringField {
    Q_OBJECT
public:
    explicit TCustomBoolField(QObject* AOwner = nullptr);

protected:
    bool GetAsBoolean() const override;
    void SetAsBooleanValue(bool AValue) override;
    void GetText(QString& AText, bool ADisplayText) const override;
};

// A date field that an input without digits (an empty mask) clears.
class TCustomDateField : public DateField {
    Q_OBJECT
public:
    explicit TCustomDateField(QObject* AOwner = nullptr);

protected:
    void SetTextValue(const QString& AText) override;
};

// A date-time field whose edit text drops the seconds when its display
// format shows none.
class TCustomDateTimeField : public DateTimeField {
    Q_OBJECT
public:
    explicit TCustomDateTimeField(QObject* AOwner = nullptr);

protected:
    void GetText(QString& AText, bool ADisplayText) const override;
};

// A float field that takes any typed character and reads its input through
// the number-text evaluator ("=" starts a formula, empty is 0).
class TCustomFloatField : public FloatField {
    Q_OBJECT
public:
    explicit TCustomFloatField(QObject* AOwner = nullptr);

protected:
    void SetTextValue(const QString& AText) override;
};

// An integer shown and typed as a name of its list (position = value).
class TCustomEnumField : public IntegerField {
    Q_OBJECT
public:
    explicit TCustomEnumField(QObject* AOwner = nullptr);
    ~TCustomEnumField() override;

    // An empty list frees the names.
    void SetEnumNames(const QStringList& AEnumNames);
    int EnumNameCount() const { return fEnumNameList ? fEnumNameList->Count() : 0; }
    const StringList* EnumNameList() const { return fEnumNameList.get(); }

protected:
    void GetText(QString& AText, bool ADisplayText) const override;
    void SetTextValue(const QString& AText) override;

private:
    std::unique_ptr<StringList> fEnumNameList;
};

// Puts the framework's classes into the table of default field classes:
// ftString and ftFixedChar -> TCustomStringField, ftDate -> TCustomDateField,
// ftDateTime and ftTimeStamp -> TCustomDateTimeField, ftFloat ->
// TCustomFloatField. Called at start-up after InstallDefaultFieldClasses.
void InstallDAOFieldClasses();

// The data-access layer's lock, offered to host code.
QRecursiveMutex& DataAccessLock();

} // namespace lorvane::core
