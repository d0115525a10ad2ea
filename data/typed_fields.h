#pragma once

#include "data/field.h"

#include <memory>

namespace lorvane::core {

class MemDataSet;

// Text fields: Size is the length in characters (20 by default).
class StringField : public Field {
    Q_OBJECT
public:
    explicit StringField(QObject* AOwner = nullptr);
    // Texts longer than Size are kept whole: the database decides.
protected:
    bool GetAsBoolean() const override;           // a text starting with T or Y (any case) is true
    void SetAsBooleanValue(bool AValue) override; // "T" or "F"
};

class WideStringField : public StringField {
    Q_OBJECT
public:
    explicit WideStringField(QObject* AOwner = nullptr);
};

// Numbers: right-aligned; DisplayFormat and EditFormat are FormatFloat
// pictures in the regional settings (empty: the plain number).
class NumericField : public Field {
    Q_OBJECT
public:
    explicit NumericField(QObject* AOwner = nullptr);
    QString DisplayFormat() const override { return fDisplayFormat; }
    void SetDisplayFormat(const QString& AFormat) override { fDisplayFormat = AFormat; }
    bool HasDisplayFormat() const override { return true; }
    const QString& EditFormat() const { return fEditFormat; }
    void SetEditFormat(const QString& AFormat) { fEditFormat = AFormat; }

protected:
    void GetText(QString& AText, bool ADisplayText) const override;
    // The number's text in the regional settings, no format.
    virtual QString PlainText() const;

private:
    QString fDisplayFormat;
    QString fEditFormat;
};

class IntegerField : public NumericField {
    Q_OBJECT
public:
    explicit IntegerField(QObject* AOwner = nullptr);
};

class SmallintField : public IntegerField {
    Q_OBJECT
public:
    explicit SmallintField(QObject* AOwner = nullptr);
};

class WordField : public IntegerField {
    Q_OBJECT
public:
    explicit WordField(QObject* AOwner = nullptr);
};

class AutoIncField : public IntegerField {
    Q_OBJECT
public:
    explicit AutoIncField(QObject* AOwner = nullptr);
};

class LargeintField : public NumericField {
    Q_OBJECT
public:
    explicit LargeintField(QObject* AOwner = nullptr);
};

// Floating point; with Currency set the default display shows money with two
// decimals and thousands separators.
class FloatField : public NumericField {
    Q_OBJECT
public:
    explicit FloatField(QObject* AOwner = nullptr);
    bool IsCurrency() const { return fCurrency; }
    void SetCurrency(bool AValue) { fCurrency = AValue; }
    int Precision() const { return fPrecision; }
    void SetPrecision(int AValue) { fPrecision = AValue; }

protected:
    QString PlainText() const override;

private:
    bool fCurrency = false;
    int fPrecision = 15;
};

class CurrencyField : public FloatField {
    Q_OBJECT
public:
    explicit CurrencyField(QObject* AOwner = nullptr);
};

// Exact decimals held as Currency (four decimals).
class BCDField : public NumericField {
    Q_OBJECT
public:
    explicit BCDField(QObject* AOwner = nullptr);
    bool IsCurrency() const { return fCurrency; }
    void SetCurrency(bool AValue) { fCurrency = AValue; }
    int Precision() const { return fPrecision; }
    void SetPrecision(int AValue) { fPrecision = AValue; }

protected:
    QString PlainText() const override;

private:
    bool fCurrency = false;
    int fPrecision = 18;
};

class FMTBCDField : public FloatField {
    Q_OBJECT
public:
    explicit FMTBCDField(QObject* AOwner = nullptr);
};

// DisplayValues "Yes;No" style: the texts for true and false
// ("True;False" by default).
class BooleanField : public Field {
    Q_OBJECT
public:
    explicit BooleanField(QObject* AOwner = nullptr);
    const QString& DisplayValues() const { return fDisplayValues; }
    void SetDisplayValues(const QString& AValues);

protected:
    void GetText(QString& AText, bool ADisplayText) const override;
    void SetTextValue(const QString& AText) override;
    QString GetAsString() const override;

private:
    QString fDisplayValues;
    QString fTrueText = QStringLiteral("True");
    QString fFalseText = QStringLiteral("False");
};

// Dates and times: DisplayFormat is a FormatDateTime picture (empty: the
// regional short date, long time, or both).
class DateTimeField : public Field {
    Q_OBJECT
public:
    explicit DateTimeField(QObject* AOwner = nullptr);
    QString DisplayFormat() const override { return fDisplayFormat; }
    void SetDisplayFormat(const QString& AFormat) override { fDisplayFormat = AFormat; }
    bool HasDisplayFormat() const override { return true; }

protected:
    void GetText(QString& AText, bool ADisplayText) const override;
    void SetTextValue(const QString& AText) override;
    QString GetAsString() const override;
    // The text without display format for the field's kind.
    virtual QString DefaultText(TDateTime AValue) const;

private:
    QString fDisplayFormat;
};

class DateField : public DateTimeField {
    Q_OBJECT
public:
    explicit DateField(QObject* AOwner = nullptr);

protected:
    QString DefaultText(TDateTime AValue) const override;
};

class TimeField : public DateTimeField {
    Q_OBJECT
public:
    explicit TimeField(QObject* AOwner = nullptr);

protected:
    QString DefaultText(TDateTime AValue) const override;
};

class SQLTimeStampField : public DateTimeField {
    Q_OBJECT
public:
    explicit SQLTimeStampField(QObject* AOwner = nullptr);
};

// Binary and text blobs; BlobType tells memo (text) from binary.
class BlobField : public Field {
    Q_OBJECT
public:
    explicit BlobField(QObject* AOwner = nullptr);
    TFieldType BlobType() const { return DataType(); }
    void SetBlobType(TFieldType AType) { SetDataType(AType); }
    bool IsBlob() const { return true; }

protected:
    void GetText(QString& AText, bool ADisplayText) const override; // "(MEMO)"/"(BLOB)" for display
};

class MemoField : public BlobField {
    Q_OBJECT
public:
    explicit MemoField(QObject* AOwner = nullptr);
};

class WideMemoField : public MemoField {
    Q_OBJECT
public:
    explicit WideMemoField(QObject* AOwner = nullptr);
};

class GraphicField : public BlobField {
    Q_OBJECT
public:
    explicit GraphicField(QObject* AOwner = nullptr);
};

class BytesField : public Field {
    Q_OBJECT
public:
    explicit BytesField(QObject* AOwner = nullptr);
};

class VarBytesField : public BytesField {
    Q_OBJECT
public:
    explicit VarBytesField(QObject* AOwner = nullptr);
};

// One value over all visible records of the dataset: SUM, COUNT, MIN, MAX or
// AVG of a field name ("SUM(VALOR)"); Null while AggregatesActive is off or
// the expression cannot be read.
class AggregateField : public Field {
    Q_OBJECT
public:
    explicit AggregateField(QObject* AOwner = nullptr);
    const QString& Expression() const { return fExpression; }
    void SetExpression(const QString& AExpression) { fExpression = AExpression; }
    TFieldType ResultType() const { return fResultType; }
    void SetResultType(TFieldType AType);
    bool IsCurrency() const { return fCurrency; }
    void SetCurrency(bool AValue) { fCurrency = AValue; }
    bool Active() const { return fActive; }
    void SetActive(bool AValue) { fActive = AValue; }
    QString DisplayFormat() const override { return fDisplayFormat; }
    void SetDisplayFormat(const QString& AFormat) override { fDisplayFormat = AFormat; }
    bool HasDisplayFormat() const override { return true; }

protected:
    Variant GetAsVariant() const override;
    void SetVarValue(const Variant& AValue) override; // read only: EDatabaseError
    bool GetIsNull() const override;
    void GetText(QString& AText, bool ADisplayText) const override;

private:
    QString fExpression;
    QString fDisplayFormat;
    TFieldType fResultType = ftFloat;
    bool fCurrency = false;
    bool fActive = false;
};

// The nested rows of the current master row, shown through a detail dataset
// whose DataSetField is this field.
class DataSetField : public Field {
    Q_OBJECT
public:
    explicit DataSetField(QObject* AOwner = nullptr);
    ~DataSetField() override;
    // The detail dataset over the current master row's nested rows; created
    // on first use (owned by the field) unless a detail set itself.
    MemDataSet* NestedDataSet();
    void SetNestedDataSet(MemDataSet* ADataSet) { fNested = ADataSet; }
    bool HasNestedDataSet() const { return fNested != nullptr; }

protected:
    Variant GetAsVariant() const override; // the number of nested rows
    void SetVarValue(const Variant& AValue) override;
    bool GetIsNull() const override;
    void GetText(QString& AText, bool ADisplayText) const override; // "(DATASET)"

private:
    friend class MemDataSet;
    MemDataSet* fNested = nullptr;
    bool fOwnsNested = false;
};

class ReferenceField : public DataSetField {
    Q_OBJECT
public:
    explicit ReferenceField(QObject* AOwner = nullptr);
};

} // namespace lorvane::core
