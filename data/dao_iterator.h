#pragma once

#include "data/dao.h"
#include "core/util/rtti_util.h"

namespace lorvane::core {

// Runs over a DAO's rows (all, or the marked ones) through ExecuteIterator.
class TDAOIterator {
public:
    explicit TDAOIterator(TDAO* ADAO) : fDAO(ADAO) {}
    virtual ~TDAOIterator() = default;

    TDAO* DAO() const { return fDAO; }
    const TIterateFunc& CanIterateFunc() const { return fCanIterateFunc; }
    void SetCanIterateFunc(TIterateFunc A) { fCanIterateFunc = std::move(A); }
    const TIterateProc& IterateProc() const { return fIterateProc; }
    void SetIterateProc(TIterateProc A) { fIterateProc = std::move(A); }

    virtual bool CanIterate(int AIndex) { return fCanIterateFunc ? fCanIterateFunc(AIndex) : true; }
    virtual void IterateRecord(int AIndex);

private:
    TDAO* fDAO;
    TIterateFunc fCanIterateFunc;
    TIterateProc fIterateProc;
};

// Writes the same values into every iterated row.
class TUpdateRecordIterator : public TDAOIterator {
public:
    using TDAOIterator::TDAOIterator;
    void Execute(const QString& AFields, const Variant& AValues, TDAOIteratorOptions AOptions);
    void IterateRecord(int AIndex) override;

private:
    QString fFields;
    Variant fValues;
};

// Deletes every accepted row; the scan then stands on the row that followed,
// which the next step must not skip.
class TDeleteRecordIterator : public TDAOIterator {
public:
    using TDAOIterator::TDAOIterator;
    void IterateRecord(int AIndex) override;
    virtual bool AcceptRecord(int) { return true; }
    // Whether the last IterateRecord deleted its row.
    bool Deleted() const { return fDeleted; }

private:
    bool fDeleted = false;
};

// Sums fields over the iterated rows: an integer for one field, an array of
// floats for several.
class TSumRecordIterator : public TDAOIterator {
public:
    using TDAOIterator::TDAOIterator;
    Variant Execute(const QStringList& AFields, TDAOIteratorOptions AOptions);
    void IterateRecord(int AIndex) override;

private:
    QList<Field*> fFields;
    Variant fResult;
};

// Creates the objects ReadObjects fills.
class TObjectFactory {
public:
    virtual ~TObjectFactory() = default;
    virtual QObject* NewObject() = 0;
};

// Binds a Qt property of a plain class to a field. The class declares, for
// each bound property,
//   Q_CLASSINFO("TFieldBinding:<property>", "<FIELD_NAME>[;r][;w]")
// where "r" reads data into the property (field to property) and "w" writes
// it (property to field); without either letter both directions hold.
class TFieldBinding {
public:
    TFieldBinding(const QString& AFieldName, TFieldBindingAttribs AAttribs)
        : fAttribs(AAttribs), fFieldName(AFieldName)
    {
    }
    virtual ~TFieldBinding() = default;

    TFieldBindingAttribs Attribs() const { return fAttribs; }
    const QString& FieldName() const { return fFieldName; }

    virtual void DataToProp(TDAO* ADAO, QObject* AObject, const TRttiProperty& AProp);
    virtual void PropToData(const TRttiProperty& AProp, QObject* AObject, TDAO* ADAO);
    virtual void FieldToProperty(Field* AField, QObject* AObject, const TRttiProperty& AProp);
    virtual void PropertyToField(const TRttiProperty& AProp, QObject* AObject, Field* AField);

    // The binding a class declares for a property; null when none.
    static std::unique_ptr<TFieldBinding> Of(const QMetaObject* AClass, const QString& APropName);

private:
    TFieldBindingAttribs fAttribs;
    QString fFieldName;
};

inline constexpr char FieldBindingInfo[] = "TFieldBinding:";
constexpr TFieldBindingAttribs fbReadDataBit = 1u << fbReadData;
constexpr TFieldBindingAttribs fbWriteDataBit = 1u << fbWriteData;

} // namespace lorvane::core
