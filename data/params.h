#pragma once

#include "core/util/field_type.h"
#include "core/util/variant.h"

#include <QList>
#include <QString>

#include <memory>

namespace lorvane::core {

class Field;

enum TParamType : uint8_t { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// A named value handed to a command or a provider.
class Param {
public:
    Param() = default;
    Param(const QString& AName, TFieldType ADataType = ftUnknown, TParamType AParamType = ptInput)
        : fName(AName), fDataType(ADataType), fParamType(AParamType)
    {
    }

    const QString& Name() const { return fName; }
    void SetName(const QString& AName) { fName = AName; }
    TFieldType DataType() const { return fDataType; }
    void SetDataType(TFieldType AType) { fDataType = AType; }
    TParamType ParamType() const { return fParamType; }
    void SetParamType(TParamType AType) { fParamType = AType; }
    const Variant& Value() const { return fValue; }
    // Takes the value; a parameter of unknown type takes the type of the
    // value (VarTypeToDataType).
    void SetValue(const Variant& AValue);
    bool IsNull() const { return fValue.isEmptyOrNull(); }
    void Clear() { fValue = Variant::null(); }
    // The field's data type and value.
    void AssignField(const Field* AField);
    QString AsString() const { return VarToStr(fValue); }
    int32_t AsInteger() const { return fValue.isEmptyOrNull() ? 0 : fValue.toInt(); }

private:
    QString fName;
    TFieldType fDataType = ftUnknown;
    TParamType fParamType = ptInput;
    Variant fValue;
};

// An ordered list of parameters; names are found without regard to case.
class Params {
public:
    int Count() const { return int(fItems.size()); }
    Param& Items(int AIndex);
    const Param& Items(int AIndex) const;
    Param& operator[](int AIndex) { return Items(AIndex); }
    Param& CreateParam(TFieldType ADataType, const QString& AName, TParamType AParamType = ptInput);
    Param* FindParam(const QString& AName);
    const Param* FindParam(const QString& AName) const;
    // Raises EDatabaseError "Parameter 'X' not found".
    Param& ParamByName(const QString& AName);
    void Delete(int AIndex);
    void Clear() { fItems.clear(); }
    // Values of the parameters of the same names in ASource.
    void AssignValues(const Params& ASource);
    // One name: that value; several ";"-separated names: a Variant array.
    Variant ParamValues(const QString& ANames) const;
    void SetParamValues(const QString& ANames, const Variant& AValues);
    bool IsEqual(const Params& AOther) const;

private:
    QList<Param> fItems;
};

} // namespace lorvane::core
