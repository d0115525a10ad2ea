#pragma once

#include "data/field.h"

#include <QList>
#include <QString>

#include <memory>

namespace lorvane::core {

class FieldDefs;

// The description of a stored column: what a dataset creates its fields from
// when it has no persistent fields.
class FieldDef {
public:
    FieldDef(const QString& AName, TFieldType ADataType, int ASize = 0, bool ARequired = false)
        : fName(AName), fDataType(ADataType), fSize(ASize), fRequired(ARequired)
    {
    }

    const QString& Name() const { return fName; }
    void SetName(const QString& AName) { fName = AName; }
    TFieldType DataType() const { return fDataType; }
    void SetDataType(TFieldType AType) { fDataType = AType; }
    int Size() const { return fSize; }
    void SetSize(int ASize) { fSize = ASize; }
    bool Required() const { return fRequired; }
    void SetRequired(bool ARequired) { fRequired = ARequired; }
    // A computed column stored in the record (fkInternalCalc).
    bool InternalCalcField() const { return fInternalCalc; }
    void SetInternalCalcField(bool AValue) { fInternalCalc = AValue; }
    int Precision() const { return fPrecision; }
    void SetPrecision(int AValue) { fPrecision = AValue; }
    // Nested columns of an ftDataSet column.
    FieldDefs& ChildDefs();
    bool HasChildDefs() const;

    // A field of the default class of the type (or AClass), owned by AOwner,
    // joined to ADataSet.
    Field* CreateField(QObject* AOwner, DataSet* ADataSet, FieldClass AClass = nullptr) const;

private:
    QString fName;
    TFieldType fDataType;
    int fSize;
    bool fRequired;
    bool fInternalCalc = false;
    int fPrecision = 0;
    std::shared_ptr<FieldDefs> fChildDefs;
};

// An ordered list of field definitions; names are found without regard to
// case.
class FieldDefs {
public:
    int Count() const { return int(fItems.size()); }
    FieldDef& Items(int AIndex);
    const FieldDef& Items(int AIndex) const;
    FieldDef& operator[](int AIndex) { return Items(AIndex); }
    const FieldDef& operator[](int AIndex) const { return Items(AIndex); }
    FieldDef& Add(const QString& AName, TFieldType ADataType, int ASize = 0, bool ARequired = false);
    FieldDef& AddFieldDef(const FieldDef& ADef);
    int IndexOf(const QString& AName) const;
    FieldDef* Find(const QString& AName);
    // Raises EDatabaseError "Field 'X' not found".
    FieldDef& FieldDefByName(const QString& AName);
    void Delete(int AIndex);
    void Clear() { fItems.clear(); }
    bool Updated() const { return fUpdated; }
    void SetUpdated(bool AValue) { fUpdated = AValue; }

private:
    QList<FieldDef> fItems;
    bool fUpdated = false;
};

} // namespace lorvane::core
