#pragma once

#include "data/typed_fields.h"

namespace lorvane::core {

using TFieldGetValueEvent = std::function<void(Field* ASender, Variant& AValue)>;
using TFieldSetValueEvent = std::function<void(Field* ASender, const Variant& AValue)>;

// A field whose value is supplied by events (kind fkInternalCalc): reading
// asks OnGetValue, writing tells OnSetValue. A value with empty text reads
// as the typed zero of the field's data type for numbers, Booleans and
// dates; other types keep it.
class TVirtualField : public StringField {
    Q_OBJECT
public:
    explicit TVirtualField(QObject* AOwner = nullptr);

    const Variant& DefaultValue() const { return fDefaultValue; }
    void SetDefaultValue(const Variant& AValue) { fDefaultValue = AValue; }
    void SetFieldType(TFieldType AValue) { SetDataType(AValue); }

    TFieldGetValueEvent OnGetValue;
    TFieldSetValueEvent OnSetValue;

protected:
    virtual void DoGetValue(Variant& AValue) const;
    virtual void DoSetValue(const Variant& AValue);

    Variant GetAsVariant() const override;
    void SetVarValue(const Variant& AValue) override;
    bool GetIsNull() const override;
    QString GetAsString() const override;
    void SetAsStringValue(const QString& AValue) override;
    int32_t GetAsInteger() const override;
    double GetAsFloat() const override;
    bool GetAsBoolean() const override;
    TDateTime GetAsDateTime() const override;

private:
    Variant fDefaultValue;
};

// A Boolean virtual field held in State: writing sets State exactly when the
// value's text is "T".
class TVirtFlagField : public TVirtualField {
    Q_OBJECT
public:
    explicit TVirtFlagField(QObject* AOwner = nullptr);

    bool State() const { return fState; }
    void SetState(bool AValue) { fState = AValue; }

protected:
    void DoGetValue(Variant& AValue) const override;
    void DoSetValue(const Variant& AValue) override;

private:
    bool fState = false;
};

} // namespace lorvane::core
