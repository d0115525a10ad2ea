#include "data/field_classes.h"

#include "data/field_factory.h"
#include "core/util/number_text.h"
#include "core/util/string_routines.h"

namespace lorvane::core {

QString BoolToSN(bool AValue)
{
    return AValue ? QStringLiteral("S") : QStringLiteral("N");
}

bool SNToBool(const QString& AText)
{
    return AText == QLatin1String("S") || AText == QLatin1String("s") || AText == QLatin1String("1");
}

// --- TCustomStringField ----------------------------------------------------

TCustomStringField::TCustomStringField(QObject* AOwner)
    : StringField(AOwner)
{
}

TCustomStringField::~TCustomStringField() = default;

void TCustomStringField::SetPickList(const StringList* AValue)
{
    if (!AValue) {
        fPickList.reset();
        return;
    }
    if (!fPickList)
        fPickList = std::make_unique<StringList>();
    fPickList->Assign(*AValue);
}

void TCustomStringField::SetDefValue(const QString& AValue)
{
    if (AValue.startsWith(QLatin1Char('[')) && AValue.endsWith(QLatin1Char(']')) && AValue.size() >= 2) {
        if (AValue.size() > 2) {
            const std::unique_ptr<StringList> parts = SplitToList(AValue.mid(1, AValue.size() - 2), QLatin1Char('|'));
            SetPickList(parts.get());
        }
        SetDefaultExpression(QString());
        return;
    }
    SetDefaultExpression(AValue);
}

// --- TCustomBoolField ------------------------------------------------------

TCustomBoolField::TCustomBoolField(QObject* AOwner)
    : WideStringField(AOwner)
{
}

bool TCustomBoolField::GetAsBoolean() const
{
    return SNToBool(AsString());
}

void TCustomBoolField::SetAsBooleanValue(bool AValue)
{
    SetAsString(BoolToSN(AValue));
}

void TCustomBoolField::GetText(QString& AText, bool ADisplayText) const
{
    if (ADisplayText && !IsNull()) {
        AText = GetAsBoolean() ? QStringLiteral("Sim") : QStringLiteral("Não");
        return;
    }
    WideStringField::GetText(AText, ADisplayText);
}

// --- TCustomDateField ------------------------------------------------------

TCustomDateField::TCustomDateField(QObject* AOwner)
    : DateField(AOwner)
{
}

void TCustomDateField::SetTextValue(const QString& AText)
{
    if (OnSetText) {
        OnSetText(this, AText);
        return;
    }
    if (OnlyDigits(AText).isEmpty()) {
        Clear();
        return;
    }
    DateField::SetTextValue(AText);
}

// --- TCustomDateTimeField --------------------------------------------------

TCustomDateTimeField::TCustomDateTimeField(QObject* AOwner)
    : DateTimeField(AOwner)
{
}

void TCustomDateTimeField::GetText(QString& AText, bool ADisplayText) const
{
    DateTimeField::GetText(AText, ADisplayText);
    const QString format = DisplayFormat();
    if (!ADisplayText && !format.isEmpty() && !format.contains(QLatin1String("ss"), Qt::CaseInsensitive)
        && AText.size() >= 3)
        AText.chop(3);
}

// --- TCustomFloatField -----------------------------------------------------

TCustomFloatField::TCustomFloatField(QObject* AOwner)
    : FloatField(AOwner)
{
    SetValidChars(QString());
}

void TCustomFloatField::SetTextValue(const QString& AText)
{
    if (OnSetText) {
        OnSetText(this, AText);
        return;
    }
    SetAsFloat(EvalNumberText(AText));
}

// --- TCustomEnumField ------------------------------------------------------

TCustomEnumField::TCustomEnumField(QObject* AOwner)
    : IntegerField(AOwner)
{
    SetAlignment(taLeftJustify);
    SetValidChars(QString());
}

TCustomEnumField::~TCustomEnumField() = default;

void TCustomEnumField::SetEnumNames(const QStringList& AEnumNames)
{
    if (AEnumNames.isEmpty()) {
        fEnumNameList.reset();
        return;
    }
    if (!fEnumNameList)
        fEnumNameList = std::make_unique<StringList>();
    fEnumNameList->Clear();
    fEnumNameList->AddStrings(AEnumNames);
}

void TCustomEnumField::GetText(QString& AText, bool ADisplayText) const
{
    Q_UNUSED(ADisplayText)
    AText.clear();
    if (IsNull() || !fEnumNameList)
        return;
    const int value = AsInteger();
    if (value >= 0 && value < fEnumNameList->Count())
        AText = fEnumNameList->Strings(value);
}

void TCustomEnumField::SetTextValue(const QString& AText)
{
    if (OnSetText) {
        OnSetText(this, AText);
        return;
    }
    if (IsNumeric(AText)) {
        IntegerField::SetTextValue(AText);
        return;
    }
    int position = 0;
    if (fEnumNameList)
        for (int i = 0; i < fEnumNameList->Count(); ++i)
            if (fEnumNameList->Strings(i).compare(AText, Qt::CaseInsensitive) == 0) {
                position = i;
                break;
            }
    SetAsInteger(position);
}

// --- Start-up --------------------------------------------------------------

void InstallDAOFieldClasses()
{
    SetDefaultFieldClass(ftString, &CreateFieldOf<TCustomStringField>);
    SetDefaultFieldClass(ftFixedChar, &CreateFieldOf<TCustomStringField>);
    SetDefaultFieldClass(ftDate, &CreateFieldOf<TCustomDateField>);
    SetDefaultFieldClass(ftDateTime, &CreateFieldOf<TCustomDateTimeField>);
    SetDefaultFieldClass(ftTimeStamp, &CreateFieldOf<TCustomDateTimeField>);
    SetDefaultFieldClass(ftFloat, &CreateFieldOf<TCustomFloatField>);
}

QRecursiveMutex& DataAccessLock()
{
    static QRecursiveMutex lock;
    return lock;
}

} // namespace lorvane::core
