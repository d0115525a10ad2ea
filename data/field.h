#pragma once

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/field_type.h"
#include "core/util/object.h"
#include "core/util/variant.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace lorvane::core {

class DataSet;
class Field;

// Errors of the dataset layer ("Field 'X' not found", "Record not found",
// "Cannot perform this operation on a closed dataset", ...).
LORVANE_DECLARE_EXCEPTION(EDatabaseError, Exception)

// Where a field's value comes from.
enum TFieldKind : uint8_t {
    fkData,         // stored in the record
    fkCalculated,   // computed by OnCalcFields for every record read, never stored
    fkLookup,       // looked up in another dataset by key fields
    fkInternalCalc, // computed, but stored in the record (so it can be indexed and filtered)
    fkAggregate,    // one value over all records
};

// How a field takes part in the updates a provider writes.
enum TProviderFlag : uint8_t {
    pfInUpdate = 0x01,
    pfInWhere = 0x02,
    pfInKey = 0x04,
    pfHidden = 0x08,
};
using TProviderFlags = uint8_t;
constexpr TProviderFlags DefaultProviderFlags = pfInUpdate | pfInWhere;

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

using TFieldNotifyEvent = std::function<void(Field* sender)>;
// Text handlers: displayText is true for the display text, false for the
// edit text.
using TFieldGetTextEvent = std::function<void(Field* sender, QString& text, bool displayText)>;
using TFieldSetTextEvent = std::function<void(Field* sender, const QString& text)>;

// A column of a dataset: typed access to the value of the current record
// (or of the record the dataset's state points at: the edit buffer, the old
// values, the record being filtered or calculated).
//
// Values are held as Variants of the type FieldTypeVarType(DataType()): a
// value written is converted to that type (EVariantTypeCastError /
// EConvertError when it cannot be), Null means "no value". The As* accessors
// convert as the Variant rules say; subclasses change text conversion and
// display through the protected virtuals.
//
// The owner (QObject parent) is usually the dataset; a field joins a dataset
// through SetDataSet() or by being created by it. A field is also a TObject,
// so string lists can carry it as a line's object.
class Field : public QObject, public TObject {
    Q_OBJECT
public:
    explicit Field(QObject* AOwner = nullptr);
    ~Field() override;

    // -- Identity and description --------------------------------------
    DataSet* GetDataSet() const { return fDataSet; }
    // Removes the field from its old dataset and appends it to the new one's
    // fields (a closed dataset only: EDatabaseError otherwise).
    void SetDataSet(DataSet* ADataSet);
    const QString& FieldName() const { return fFieldName; }
    void SetFieldName(const QString& AName);
    // The field's position in its dataset's fields, -1 without dataset.
    int Index() const;
    // The 1-based position of the stored column in the record; 0 for fields
    // that are not stored.
    int FieldNo() const { return fFieldNo; }
    TFieldType DataType() const { return fDataType; }
    TFieldKind FieldKind() const { return fFieldKind; }
    void SetFieldKind(TFieldKind AKind);
    bool Calculated() const { return fFieldKind == fkCalculated || fFieldKind == fkInternalCalc; }
    bool Lookup() const { return fFieldKind == fkLookup; }
    int Size() const { return fSize; }
    void SetSize(int ASize);
    QString DisplayLabel() const { return fDisplayLabel.isEmpty() ? fFieldName : fDisplayLabel; }
    void SetDisplayLabel(const QString& ALabel) { fDisplayLabel = ALabel; }
    QString DisplayName() const { return DisplayLabel(); }
    // Characters the user may type; 0 means the field's own default.
    int DisplayWidth() const;
    void SetDisplayWidth(int AWidth) { fDisplayWidth = AWidth; }
    TAlignment Alignment() const { return fAlignment; }
    void SetAlignment(TAlignment AAlignment) { fAlignment = AAlignment; }
    const QString& Origin() const { return fOrigin; }
    void SetOrigin(const QString& AOrigin) { fOrigin = AOrigin; }
    TProviderFlags ProviderFlags() const { return fProviderFlags; }
    void SetProviderFlags(TProviderFlags AFlags) { fProviderFlags = AFlags; }
    bool Required() const { return fRequired; }
    void SetRequired(bool ARequired) { fRequired = ARequired; }
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool AReadOnly) { fReadOnly = AReadOnly; }
    bool Visible() const { return fVisible; }
    void SetVisible(bool AVisible);
    const QString& DefaultExpression() const { return fDefaultExpression; }
    void SetDefaultExpression(const QString& AExpression) { fDefaultExpression = AExpression; }
    const QString& EditMask() const { return fEditMask; }
    void SetEditMask(const QString& AMask) { fEditMask = AMask; }
    // Characters the field accepts from typing; an empty set accepts all.
    const QString& ValidChars() const { return fValidChars; }
    void SetValidChars(const QString& AChars) { fValidChars = AChars; }
    virtual bool IsValidChar(QChar AChar) const;
    // Display format of the field's class; empty for classes without one.
    // Numeric, date-time and aggregate fields override both.
    virtual QString DisplayFormat() const { return {}; }
    virtual void SetDisplayFormat(const QString&) {}
    virtual bool HasDisplayFormat() const { return false; }

    // -- Lookup fields ------------------------------------------------------
    DataSet* LookupDataSet() const { return fLookupDataSet; }
    void SetLookupDataSet(DataSet* ADataSet) { fLookupDataSet = ADataSet; }
    // ";"-separated names: KeyFields in this dataset, LookupKeyFields in the
    // lookup dataset, LookupResultField the value shown.
    const QString& KeyFields() const { return fKeyFields; }
    void SetKeyFields(const QString& ANames) { fKeyFields = ANames; }
    const QString& LookupKeyFields() const { return fLookupKeyFields; }
    void SetLookupKeyFields(const QString& ANames) { fLookupKeyFields = ANames; }
    const QString& LookupResultField() const { return fLookupResultField; }
    void SetLookupResultField(const QString& AName) { fLookupResultField = AName; }

    // -- Value ------------------------------------------------------------
    Variant AsVariant() const { return GetAsVariant(); }
    void SetAsVariant(const Variant& AValue) { SetVarValue(AValue); }
    Variant Value() const { return GetAsVariant(); }
    void SetValue(const Variant& AValue) { SetVarValue(AValue); }
    bool IsNull() const { return GetIsNull(); }
    void Clear() { SetVarValue(Variant::null()); }

    QString AsString() const { return GetAsString(); }
    void SetAsString(const QString& AValue) { SetAsStringValue(AValue); }
    // The system has no 8-bit code page: the same text.
    QString AsAnsiString() const { return GetAsString(); }
    void SetAsAnsiString(const QString& AValue) { SetAsStringValue(AValue); }
    int32_t AsInteger() const { return GetAsInteger(); }
    void SetAsInteger(int32_t AValue) { SetAsIntegerValue(AValue); }
    int64_t AsLargeInt() const { return GetAsLargeInt(); }
    void SetAsLargeInt(int64_t AValue) { SetAsLargeIntValue(AValue); }
    double AsFloat() const { return GetAsFloat(); }
    void SetAsFloat(double AValue) { SetAsFloatValue(AValue); }
    Currency AsCurrency() const { return GetAsCurrency(); }
    void SetAsCurrency(Currency AValue) { SetAsCurrencyValue(AValue); }
    bool AsBoolean() const { return GetAsBoolean(); }
    void SetAsBoolean(bool AValue) { SetAsBooleanValue(AValue); }
    TDateTime AsDateTime() const { return GetAsDateTime(); }
    void SetAsDateTime(TDateTime AValue) { SetAsDateTimeValue(AValue); }
    QByteArray AsBytes() const { return GetAsBytes(); }
    void SetAsBytes(const QByteArray& AValue) { SetVarValue(Variant(AValue)); }

    // The text shown (DisplayFormat applied, OnGetText consulted) and the text
    // edited; writing Text goes through OnSetText or SetText().
    QString DisplayText() const;
    QString Text() const;
    void SetText(const QString& AText) { SetTextValue(AText); }

    // The values the change log keeps: before the pending change, the pending
    // one (Empty when the field did not change) and the current stored one.
    Variant OldValue() const;
    Variant NewValue() const;
    Variant CurValue() const;

    // Raises EDatabaseError "Field 'X' must have a value" for a required field
    // without value; runs OnValidate.
    void Validate();
    void FocusControl();

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    // The dataset's bookkeeping (not for the field's users).
    void SetFieldNo(int ANo) { fFieldNo = ANo; }
    void SetDataTypeInternal(TFieldType AType) { fDataType = AType; }

protected:
    // The field's class decides its data type.
    void SetDataType(TFieldType AType) { fDataType = AType; }

    // Reading: the stored value for the dataset's state (Null when there is
    // no record); writing: converted to the field's type and stored, then the
    // dataset notified. Subclasses with values from elsewhere override both.
    virtual Variant GetAsVariant() const;
    virtual void SetVarValue(const Variant& AValue);
    virtual bool GetIsNull() const;
    virtual QString GetAsString() const;
    virtual void SetAsStringValue(const QString& AValue);
    virtual int32_t GetAsInteger() const;
    virtual void SetAsIntegerValue(int32_t AValue);
    virtual int64_t GetAsLargeInt() const;
    virtual void SetAsLargeIntValue(int64_t AValue);
    virtual double GetAsFloat() const;
    virtual void SetAsFloatValue(double AValue);
    virtual Currency GetAsCurrency() const;
    virtual void SetAsCurrencyValue(Currency AValue);
    virtual bool GetAsBoolean() const;
    virtual void SetAsBooleanValue(bool AValue);
    virtual TDateTime GetAsDateTime() const;
    virtual void SetAsDateTimeValue(TDateTime AValue);
    virtual QByteArray GetAsBytes() const;
    // The field's own text: the display text when ADisplayText, else the edit
    // text. The base gives AsString.
    virtual void GetText(QString& AText, bool ADisplayText) const;
    // Writing the edit text: the base reads it as the field's type (empty
    // text clears the field).
    virtual void SetTextValue(const QString& AText);

    // Stores a value already of the field's type and notifies the dataset.
    void StoreValue(const Variant& AValue);
    // Converts a value to the field's type (Empty and Null become Null).
    Variant ConvertValue(const Variant& AValue) const;
    // The field's data-changed notification to its dataset.
    void DataChanged();
    void CheckEditable() const;

private:
    friend class DataSet;

    DataSet* fDataSet = nullptr;
    DataSet* fLookupDataSet = nullptr;
    QString fFieldName;
    QString fDisplayLabel;
    QString fOrigin;
    QString fDefaultExpression;
    QString fEditMask;
    QString fValidChars;
    QString fKeyFields;
    QString fLookupKeyFields;
    QString fLookupResultField;
    int fSize = 0;
    int fFieldNo = 0;
    int fCalcSlot = -1; // position among the dataset's computed columns
    int fDisplayWidth = 0;
    TFieldType fDataType = ftUnknown;
    TFieldKind fFieldKind = fkData;
    TAlignment fAlignment = taLeftJustify;
    TProviderFlags fProviderFlags = DefaultProviderFlags;
    bool fRequired = false;
    bool fReadOnly = false;
    bool fVisible = true;
};

// A field class: creates a field of that class owned by AOwner. Comparable,
// so tables can tell which class a field was made with.
using FieldClass = Field* (*)(QObject* AOwner);

template <class T>
Field* CreateFieldOf(QObject* AOwner)
{
    return new T(AOwner);
}

} // namespace lorvane::core
