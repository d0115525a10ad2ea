#pragma once

#include "data/dao_info.h"
#include "core/util/field_type.h"
#include "core/util/variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace lorvane::core {

class DataSet;
class Field;
class StringList;
class TDAOParam;

// What the pieces a data-access object owns (its parameters, filter and
// validators) ask of it. The data-access object implements it.
class IDAOOwner {
public:
    virtual ~IDAOOwner() = default;
    // A parameter's value changed (an open DAO reopens).
    virtual void ParamChanged(TDAOParam* AParam) = 0;
    // The DAO's dataset; may be null.
    virtual DataSet* GetDataSet() const = 0;
    // The DAO's field names of a kind.
    virtual void GetFieldList(TFieldListType AType, StringList& AFields) = 0;
};

// A named parameter of a data-access object. Writing a value that differs
// (deep Variant equality) tells the DAO.
class TDAOParam {
public:
    TDAOParam(IDAOOwner* ADAO, const QString& AName, const Variant& AValue, TFieldType ADataType = ftUnknown);

    IDAOOwner* DAO() const { return fDAO; }
    bool AutoRefresh() const { return fAutoRefresh; }
    void SetAutoRefresh(bool AValue) { fAutoRefresh = AValue; }
    TFieldType DataType() const { return fDataType; }
    void SetDataType(TFieldType AValue) { fDataType = AValue; }
    const QString& Name() const { return fName; }
    void SetName(const QString& AValue) { fName = AValue; }
    const Variant& Value() const { return fValue; }
    void SetValue(const Variant& AValue);

    // Stores the value without telling the DAO; an unknown data type becomes
    // the one of the value's Variant type.
    void ResetValue(const Variant& ANewValue);
    // Null for no field; otherwise the field's data type and value.
    void AssignField(const Field* AField);
    bool IsNull() const { return fValue.isNull(); }
    bool IsValue(const Variant& V) const;
    // AutoRefresh, DataType and the value (without notification); not Name.
    void AssignTo(TDAOParam& ADest) const;

private:
    bool fAutoRefresh = false;
    IDAOOwner* fDAO;
    TFieldType fDataType;
    QString fName;
    Variant fValue;
};

// A DAO's parameters; it owns them.
class TDAOParams {
public:
    int Count() const { return int(fItems.size()); }
    TDAOParam* Items(int AIndex) const;
    TDAOParam* Add(std::unique_ptr<TDAOParam> AParam);
    void Clear() { fItems.clear(); }
    // Case ignored; null when none.
    TDAOParam* FindByName(const QString& AParamName) const;
    bool HasParam(const QString& AParamName, TDAOParam*& AParam) const;
    // Parameters of the same name take the source's values; none is added
    // or removed.
    void Assign(const TDAOParams* ASrc);

private:
    std::vector<std::unique_ptr<TDAOParam>> fItems;
};

} // namespace lorvane::core
