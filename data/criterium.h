#pragma once

#include <QPointer>
#include <QString>

#include <cstdint>

namespace lorvane::core {

class Field;
class StringList;
class TFilter;

// How a criterium compares its field with its value (stored by ordinal).
enum TOperator : uint8_t {
    opIsNull,
    opEquals,
    opLessThan,
    opLessOrEquals,
    opGreaterThan,
    opGreaterOrEquals,
    opContaining,
    opStarting,
    opEnding,
};
constexpr int OperatorCount = opEnding + 1;

// "=", "CONTAINING", ... (empty for opIsNull).
QString OperatorSQLWord(TOperator AOperator);
// "IGUAL A", "CONTENDO O TEXTO", ...
QString OperatorText(TOperator AOperator);

// One condition of a filter: a field of the filter's dataset, an operator,
// the value as the user typed it, and an optional negation.
class TCriterium {
public:
    explicit TCriterium(TFilter* AFilter);

    TFilter* Filter() const { return fFilter; }
    TOperator Operator() const { return fOperator; }
    void SetOperator(TOperator AValue) { fOperator = AValue; }
    const QString& FieldName() const { return fFieldName; }
    // A name that differs (case ignored) drops the resolved field.
    void SetFieldName(const QString& AValue);
    bool Negative() const { return fNegative; }
    void SetNegative(bool AValue) { fNegative = AValue; }
    const QString& Value() const { return fValue; }
    void SetValue(const QString& AValue) { fValue = AValue; }

    // The field of FieldName in the filter's dataset, resolved once; null
    // without dataset. A name the dataset lacks raises its field-not-found
    // error.
    Field* GetField();
    void SetField(Field* AField);

    void Assign(const TCriterium& ASource);

    // The stored line "name|operator|value|negation#". Decode reads it back
    // (each part trimmed; a value holding "|" or "#" does not survive).
    QString Encode() const;
    void Decode(const QString& S);

    // The Firebird condition in parentheses: "()" without a field. The typed
    // value becomes a literal: quotes doubled, numbers and dates in
    // Firebird's form, anything else quoted; "%" and "_" the user typed
    // stay literal in LIKE.
    QString ToSQL();
    // The readable Portuguese form: POSSUIR "LABEL" CONTENDO O TEXTO "x".
    QString ToString();

private:
    QString sqlValue(const Field* AField) const;

    TOperator fOperator = opEquals;
    QPointer<Field> fField;
    TFilter* fFilter;
    QString fFieldName;
    bool fNegative = false;
    QString fValue;
};

} // namespace lorvane::core
