#pragma once

#include "core/util/properties.h"
#include "core/util/string_list.h"
#include "core/util/variant.h"

#include <QList>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <type_traits>

namespace lorvane::core {

// What the run-time type calls reach: a QObject (through its dynamic
// meta-object) or an instance of a Q_GADGET type.
class TRttiObject {
public:
    TRttiObject() = default;
    TRttiObject(std::nullptr_t) {}
    TRttiObject(QObject* object);
    template <typename T>
        requires(!std::is_base_of_v<QObject, T> && requires { T::staticMetaObject; })
    TRttiObject(T* gadget)
        : fData(gadget), fMetaObject(gadget ? &T::staticMetaObject : nullptr)
    {
    }
    TRttiObject(void* gadget, const QMetaObject* metaObject);

    bool IsNull() const { return fData == nullptr; }
    QObject* Object() const { return fObject; } // nullptr for a gadget
    void* Data() const { return fData; }
    const QMetaObject* MetaObject() const { return fMetaObject; }
    bool operator==(const TRttiObject& other) const { return fData == other.fData; }

private:
    QObject* fObject = nullptr;
    void* fData = nullptr;
    const QMetaObject* fMetaObject = nullptr;
};

// A property found by name. Name() is the declared name, or "Name" for the
// object name of a QObject that declares no property of that name.
class TRttiProperty {
public:
    TRttiProperty() = default;
    TRttiProperty(const QMetaProperty& meta, const QString& name) : fMeta(meta), fName(name) {}

    bool IsValid() const { return fMeta.isValid(); }
    const QString& Name() const { return fName; }
    const QMetaProperty& Meta() const { return fMeta; }
    // A QObject pointer or a gadget, by value or by pointer.
    bool IsClassType() const;
    QVariant GetValue(const TRttiObject& object) const;
    bool SetValue(const TRttiObject& object, const QVariant& value) const;

private:
    QMetaProperty fMeta;
    QString fName;
};

// Marks a field whose listed properties are stored: the class declares
//   Q_CLASSINFO("TPersistentProps:<field>", "<property names>")
// where the field is a property of the class holding a QObject pointer or a
// gadget, or else a child QObject of that object name (searched through all
// descendants). Names are separated by commas or blanks; double quotes group
// a name. Of several entries for one field the last declared counts.
class TPersistentProps {
public:
    explicit TPersistentProps(const QString& propNames = {});
    const StringList& PropNames() const { return fPropNames; }
    void SetPropNames(const StringList& names);

private:
    StringList fPropNames;
};

// Gives a method the name InvokeMethod calls it by: the class declares
//   Q_CLASSINFO("TNamedMethod:<method>", "<name>")
// for one of its slots or Q_INVOKABLE methods (overloads share the entry).
class TNamedMethod {
public:
    explicit TNamedMethod(const QString& name = {}) : fName(name) {}
    const QString& Name() const { return fName; }

private:
    QString fName;
};

inline constexpr char PersistentPropsInfo[] = "TPersistentProps:";
inline constexpr char NamedMethodInfo[] = "TNamedMethod:";

struct TRttiField {
    QString Name;
    QList<TPersistentProps> Attributes; // in declaration order
};

struct TRttiMethod {
    QMetaMethod Meta;
    QList<TNamedMethod> Attributes; // in declaration order
    QString Name() const { return QString::fromLatin1(Meta.name()); }
};

// Properties read and written by name through Qt's meta-object system,
// property values as text and back, methods called by a given name, and the
// properties of marked fields kept in a property store under keys
// object name "." field name "." property name.
class TRttiUtil {
public:
    TRttiUtil() = delete;

    // The class's own members first, then its ancestors'.
    static QList<TRttiField> GetFields(const TRttiObject& object);
    static QList<TRttiMethod> GetMethods(const TRttiObject& object);
    // In the meta-object's order, ancestors' first.
    static QList<TRttiProperty> GetProperties(const TRttiObject& object);

    // Found without regard to case; invalid when the object has none.
    static TRttiProperty GetPropByName(const TRttiObject& object, const QString& propName);
    static bool HasProp(const TRttiObject& object, const QString& propName, TRttiProperty& prop);

    // The last declared attribute of the member; nullptr when it has none.
    static const TPersistentProps* GetAttrByClass(const TRttiField& field);
    static const TNamedMethod* GetAttrByClass(const TRttiMethod& method);

    // The object a field stands for; null when there is none.
    static TRttiObject GetFieldObject(const TRttiObject& object, const QString& fieldName);

    // The value as text in the current regional settings; empty for an empty
    // value and for kinds without text (objects, lists, other types).
    static QString GetPropText(const TRttiObject& object, const TRttiProperty& prop);
    // Text that does not convert gives 0 or the empty value, except dates,
    // which raise EConvertError. Read-only properties, kinds without text and
    // enumerations given a value they do not declare are left alone.
    static void SetPropText(const TRttiObject& object, const TRttiProperty& prop, const QString& text);

    // For each name the object has, in order: the text stored as the store's
    // item objName "." name (name alone for an empty objName); a property of
    // class type saves the object's marked fields under that key instead.
    static void GetPropValues(const TRttiObject& object, const QString& objName, const QStringList& props,
                              TProperties* values);
    // The same as name=value lines: a line of the name is replaced, a new name
    // appended, an empty value removes its line.
    static void GetPropValues(const TRttiObject& object, const QString& objName, const QStringList& props,
                              StringList& values);

    static void LoadProps(const TRttiObject& object, const QString& objName, TProperties* props);
    static void SaveProps(const TRttiObject& object, const QString& objName, TProperties* props);

    // Each line split at its first "=" into name and text, set by SetPropText
    // when the object has the property.
    static void SetInstanceProps(const TRttiObject& object, const StringList& values);
    // Assigns the value converted to the property's type (EConvertError when
    // it does not convert); a name the object lacks is ignored.
    static void SetPropValue(const TRttiObject& object, const QString& propName, const Variant& value);
    static void SetPropValues(const QList<TRttiObject>& objects, const QString& propName, const Variant& value);

    // Calls the first method, in GetMethods order, named exactly AName by its
    // TNamedMethod entry. False (and an empty result) when there is none;
    // EArgumentError when the arguments do not fit it.
    static bool InvokeMethod(const TRttiObject& object, const QString& name, const QList<Variant>& args,
                             Variant& result);
};

} // namespace lorvane::core
