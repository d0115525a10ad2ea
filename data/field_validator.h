#pragma once

#include <QString>

#include <functional>

namespace lorvane::core {

class Field;
class IDAOOwner;
class TFieldValidator;

using TFieldValidateEvent = std::function<void(TFieldValidator* Sender, Field* AField)>;

// A check of one or more fields of a data-access object, run by its
// handler; subclasses override Validate.
class TFieldValidator {
public:
    explicit TFieldValidator(IDAOOwner* ADAO) : fDAO(ADAO) {}
    virtual ~TFieldValidator() = default;

    IDAOOwner* DAO() const { return fDAO; }
    // For the handler's use; the validator never reads it.
    const QString& ErrorMsg() const { return fErrorMsg; }
    void SetErrorMsg(const QString& AValue) { fErrorMsg = AValue; }
    // The name, or several names, of the fields it validates.
    const QString& FieldName() const { return fFieldName; }
    void SetFieldName(const QString& AValue) { fFieldName = AValue; }
    const TFieldValidateEvent& OnValidate() const { return fOnValidate; }
    void SetOnValidate(TFieldValidateEvent AEvent) { fOnValidate = std::move(AEvent); }

    virtual void Validate(Field* AField)
    {
        if (fOnValidate)
            fOnValidate(this, AField);
    }

private:
    IDAOOwner* fDAO;
    QString fErrorMsg;
    QString fFieldName;
    TFieldValidateEvent fOnValidate;
};

} // namespace lorvane::core
