#include "core/util/rtti_util.h"

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/text.h"

#include <QDate>
#include <QDateTime>
#include <QMetaClassInfo>
#include <QMetaEnum>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace lorvane::core {

namespace {

// How a property's value turns into text and back.
enum class Kind {
    Integer,
    Int64,
    Char,
    Boolean,
    Enumeration,
    Set,
    Float,
    Time, // a time of day, kept as the plain number of its day fraction
    Date,
    DateTime,
    Currency,
    String,
    Variant,
    Class,
    Other,
};

Kind kindOf(const QMetaProperty& p)
{
    if (p.isFlagType())
        return Kind::Set;
    if (p.isEnumType())
        return Kind::Enumeration;
    const QMetaType mt = p.metaType();
    switch (mt.id()) {
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Kind::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Kind::Int64;
    case QMetaType::Char:
    case QMetaType::QChar:
    case QMetaType::Char16:
        return Kind::Char;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Float;
    case QMetaType::QTime:
        return Kind::Time;
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::QDateTime:
        return Kind::DateTime;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return Kind::String;
    case QMetaType::QVariant:
        return Kind::Variant;
    default:
        break;
    }
    if (mt == QMetaType::fromType<Currency>())
        return Kind::Currency;
    if (mt == QMetaType::fromType<lorvane::core::Variant>())
        return Kind::Variant;
    if (mt.flags() & (QMetaType::PointerToQObject | QMetaType::IsGadget | QMetaType::PointerToGadget))
        return Kind::Class;
    // An enumeration without Q_ENUM has no names: its number stands in.
    if (mt.flags() & QMetaType::IsEnumeration)
        return Kind::Integer;
    return Kind::Other;
}

QString dateTimeText(TDateTime value)
{
    return VarToStr(Variant::fromDateTime(value));
}

// The shortest exact text of the amount with the locale's separator.
QString currencyText(Currency value)
{
    const QChar sep = FormatSettings::current().decimalSeparator;
    QString s = value.toString(Currency::Decimals, sep);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(sep))
        s.chop(1);
    return s;
}

int enumValueOf(const QMetaEnum& e, const QString& text)
{
    for (int i = 0; i < e.keyCount(); ++i)
        if (SameNameText(text, QString::fromLatin1(e.key(i))))
            return e.value(i);
    return -1;
}

// Chains of marked fields may lead back to an object already being loaded
// or saved; entering it again would never end.
QList<const void*>& visiting()
{
    static QList<const void*> path;
    return path;
}

class VisitScope {
public:
    explicit VisitScope(const void* object)
        : fEntered(!visiting().contains(object))
    {
        if (fEntered)
            visiting().append(object);
    }
    ~VisitScope()
    {
        if (fEntered)
            visiting().removeLast();
    }
    VisitScope(const VisitScope&) = delete;
    VisitScope& operator=(const VisitScope&) = delete;
    bool entered() const { return fEntered; }

private:
    bool fEntered;
};

// The object a marked field stands for. A gadget held by value is worked on
// in a copy, written back into its property afterwards.
struct FieldTarget {
    TRttiObject target;
    QVariant value;
    TRttiProperty holder;
};

FieldTarget resolveField(const TRttiObject& object, const QString& fieldName)
{
    FieldTarget f;
    if (object.IsNull())
        return f;
    const TRttiProperty p = TRttiUtil::GetPropByName(object, fieldName);
    if (p.IsValid() && p.IsClassType()) {
        const QMetaType mt = p.Meta().metaType();
        const QVariant v = p.GetValue(object);
        if (!v.isValid())
            return f;
        if (mt.flags() & QMetaType::PointerToQObject) {
            f.target = TRttiObject(qvariant_cast<QObject*>(v));
        } else if (mt.flags() & QMetaType::PointerToGadget) {
            f.target = TRttiObject(*static_cast<void* const*>(v.constData()), mt.metaObject());
        } else {
            f.value = v;
            f.holder = p;
            f.target = TRttiObject(f.value.data(), mt.metaObject());
        }
        return f;
    }
    if (object.Object())
        f.target = TRttiObject(object.Object()->findChild<QObject*>(fieldName));
    return f;
}

QStringList namesOf(const TPersistentProps& attr)
{
    return attr.PropNames().toQStringList();
}

} // namespace

// ---------------------------------------------------------------------------

TRttiObject::TRttiObject(QObject* object)
    : fObject(object), fData(object), fMetaObject(object ? object->metaObject() : nullptr)
{
}

TRttiObject::TRttiObject(void* gadget, const QMetaObject* metaObject)
    : fData(metaObject ? gadget : nullptr), fMetaObject(gadget ? metaObject : nullptr)
{
}

bool TRttiProperty::IsClassType() const
{
    return IsValid() && kindOf(fMeta) == Kind::Class;
}

QVariant TRttiProperty::GetValue(const TRttiObject& object) const
{
    if (object.IsNull() || !IsValid())
        return {};
    return object.Object() ? fMeta.read(object.Object()) : fMeta.readOnGadget(object.Data());
}

bool TRttiProperty::SetValue(const TRttiObject& object, const QVariant& value) const
{
    if (object.IsNull() || !IsValid())
        return false;
    return object.Object() ? fMeta.write(object.Object(), value) : fMeta.writeOnGadget(object.Data(), value);
}

TPersistentProps::TPersistentProps(const QString& propNames)
{
    fPropNames.SetCommaText(propNames);
}

void TPersistentProps::SetPropNames(const StringList& names)
{
    fPropNames.Clear();
    fPropNames.AddStrings(names);
}

// ---------------------------------------------------------------------------

QList<TRttiField> TRttiUtil::GetFields(const TRttiObject& object)
{
    QList<TRttiField> fields;
    const qsizetype prefix = qstrlen(PersistentPropsInfo);
    for (const QMetaObject* mo = object.MetaObject(); mo; mo = mo->superClass()) {
        QList<TRttiField> own;
        for (int i = mo->classInfoOffset(); i < mo->classInfoCount(); ++i) {
            const QMetaClassInfo info = mo->classInfo(i);
            const QString name = QString::fromUtf8(info.name());
            if (!name.startsWith(QLatin1String(PersistentPropsInfo)))
                continue;
            const QString fieldName = Trim(QStringView(name).mid(prefix));
            // A field of a descendant hides the ancestor's of the same name.
            auto same = [&](const TRttiField& f) { return SameNameText(f.Name, fieldName); };
            if (std::any_of(fields.cbegin(), fields.cend(), same))
                continue;
            auto it = std::find_if(own.begin(), own.end(), same);
            if (it == own.end())
                it = own.insert(own.end(), TRttiField{fieldName, {}});
            it->Attributes.append(TPersistentProps(QString::fromUtf8(info.value())));
        }
        fields += own;
    }
    return fields;
}

QList<TRttiMethod> TRttiUtil::GetMethods(const TRttiObject& object)
{
    QList<TRttiMethod> methods;
    const qsizetype prefix = qstrlen(NamedMethodInfo);
    for (const QMetaObject* mo = object.MetaObject(); mo; mo = mo->superClass()) {
        for (int m = mo->methodOffset(); m < mo->methodCount(); ++m) {
            TRttiMethod method{mo->method(m), {}};
            const QByteArray methodName = method.Meta.name();
            for (int i = mo->classInfoOffset(); i < mo->classInfoCount(); ++i) {
                const QMetaClassInfo info = mo->classInfo(i);
                const QByteArray name(info.name());
                if (name.startsWith(NamedMethodInfo) && name.mid(prefix).trimmed() == methodName)
                    method.Attributes.append(TNamedMethod(QString::fromUtf8(info.value())));
            }
            methods.append(method);
        }
    }
    return methods;
}

QList<TRttiProperty> TRttiUtil::GetProperties(const TRttiObject& object)
{
    QList<TRttiProperty> props;
    if (const QMetaObject* mo = object.MetaObject())
        for (int i = 0; i < mo->propertyCount(); ++i)
            props.append(TRttiProperty(mo->property(i), QString::fromLatin1(mo->property(i).name())));
    return props;
}

TRttiProperty TRttiUtil::GetPropByName(const TRttiObject& object, const QString& propName)
{
    const QMetaObject* mo = object.MetaObject();
    if (!mo || propName.isEmpty())
        return {};
    // Descendants' properties first, as the exact lookup does.
    int index = mo->indexOfProperty(propName.toUtf8().constData());
    for (int i = mo->propertyCount() - 1; index < 0 && i >= 0; --i)
        if (SameNameText(propName, QString::fromLatin1(mo->property(i).name())))
            index = i;
    if (index >= 0)
        return TRttiProperty(mo->property(index), QString::fromLatin1(mo->property(index).name()));
    // A component's Name is its object name.
    if (object.Object() && SameNameText(propName, u"Name"))
        return TRttiProperty(mo->property(mo->indexOfProperty("objectName")), QStringLiteral("Name"));
    return {};
}

bool TRttiUtil::HasProp(const TRttiObject& object, const QString& propName, TRttiProperty& prop)
{
    prop = GetPropByName(object, propName);
    return prop.IsValid();
}

const TPersistentProps* TRttiUtil::GetAttrByClass(const TRttiField& field)
{
    return field.Attributes.isEmpty() ? nullptr : &field.Attributes.last();
}

const TNamedMethod* TRttiUtil::GetAttrByClass(const TRttiMethod& method)
{
    return method.Attributes.isEmpty() ? nullptr : &method.Attributes.last();
}

TRttiObject TRttiUtil::GetFieldObject(const TRttiObject& object, const QString& fieldName)
{
    // A gadget held by value has no object of its own to hand out.
    const FieldTarget f = resolveField(object, fieldName);
    return f.holder.IsValid() ? TRttiObject() : f.target;
}

QString TRttiUtil::GetPropText(const TRttiObject& object, const TRttiProperty& prop)
{
    const QVariant v = prop.GetValue(object);
    if (!v.isValid())
        return {};
    const QMetaProperty& meta = prop.Meta();
    switch (kindOf(meta)) {
    case Kind::Integer:
    case Kind::Int64:
        // Unsigned values keep their magnitude.
        if (meta.metaType().id() == QMetaType::ULongLong)
            return QString::number(v.toULongLong());
        return QString::number(v.toLongLong());
    case Kind::Char:
        if (meta.metaType().id() == QMetaType::Char)
            return QString(QChar::fromLatin1(v.value<char>()));
        return QString(v.value<QChar>());
    case Kind::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Enumeration: {
        const int value = v.toInt();
        const char* key = meta.enumerator().valueToKey(value);
        return key ? QString::fromLatin1(key) : QString::number(value);
    }
    case Kind::Set: {
        // Commas, not the "|" of Qt's key lists: a "|" ends a stored value.
        const QByteArray keys = meta.enumerator().valueToKeys(v.toInt());
        return QString::fromLatin1(keys).replace(QLatin1Char('|'), QLatin1Char(','));
    }
    case Kind::Float:
        return FloatToStr(v.toDouble());
    case Kind::Time: {
        const QTime t = v.toTime();
        return t.isValid() ? FloatToStr(t.msecsSinceStartOfDay() / 86400000.0) : QString();
    }
    case Kind::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? dateTimeText(ToDateTime(d)) : QString();
    }
    case Kind::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? dateTimeText(ToDateTime(dt)) : QString();
    }
    case Kind::Currency:
        return currencyText(v.value<Currency>());
    case Kind::String:
        if (meta.metaType().id() == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        return v.toString();
    case Kind::Variant:
        if (meta.metaType().id() == QMetaType::QVariant)
            return VarToStr(Variant::fromQVariant(v));
        return VarToStr(v.value<Variant>());
    case Kind::Class:
    case Kind::Other:
        break;
    }
    return {};
}

void TRttiUtil::SetPropText(const TRttiObject& object, const TRttiProperty& prop, const QString& text)
{
    if (object.IsNull() || !prop.IsValid() || !prop.Meta().isWritable())
        return;
    const QMetaProperty& meta = prop.Meta();
    const FormatSettings& fs = FormatSettings::current();
    QVariant value;
    switch (kindOf(meta)) {
    case Kind::Integer: {
        int64_t v = 0;
        if (!TryTextToInt64(text, v) || v < std::numeric_limits<int32_t>::min()
            || v > std::numeric_limits<int32_t>::max())
            v = 0;
        value = QVariant(static_cast<int>(v));
        break;
    }
    case Kind::Int64: {
        int64_t v = 0;
        if (!TryTextToInt64(text, v))
            v = 0;
        value = QVariant(static_cast<qlonglong>(v));
        break;
    }
    case Kind::Char: {
        const QChar c = text.isEmpty() ? QChar() : text[0];
        value = meta.metaType().id() == QMetaType::Char ? QVariant::fromValue(c.toLatin1()) : QVariant(c);
        break;
    }
    case Kind::Boolean:
    case Kind::Enumeration: {
        int64_t v = 0;
        int ordinal;
        if (TryTextToInt64(text, v))
            ordinal = static_cast<int>(v);
        else if (meta.metaType().id() == QMetaType::Bool)
            ordinal = SameNameText(text, u"True") ? 1 : SameNameText(text, u"False") ? 0 : -1;
        else
            ordinal = enumValueOf(meta.enumerator(), text);
        // An enumeration holding a value it does not declare is undefined in
        // C++, so a name or number the type lacks leaves the property alone.
        if (meta.metaType().id() != QMetaType::Bool && !meta.enumerator().valueToKey(ordinal))
            return;
        value = meta.metaType().id() == QMetaType::Bool ? QVariant(ordinal != 0) : QVariant(ordinal);
        break;
    }
    case Kind::Set: {
        int64_t v = 0;
        int bits = 0;
        if (TryTextToInt64(text, v)) {
            bits = static_cast<int>(v);
        } else {
            // Names the type lacks are left out.
            const QMetaEnum e = meta.enumerator();
            for (const QString& name : QString(text).replace(QLatin1Char('|'), QLatin1Char(',')).split(QLatin1Char(',')))
                if (const QString n = Trim(name); !n.isEmpty() && enumValueOf(e, n) != -1)
                    bits |= enumValueOf(e, n);
        }
        value = QVariant(bits);
        break;
    }
    case Kind::Float: {
        double v = 0;
        if (!TryStrToFloat(text, v, fs))
            v = 0;
        value = QVariant(v);
        if (meta.metaType().id() == QMetaType::Float)
            value = QVariant(static_cast<float>(v));
        break;
    }
    case Kind::Time: {
        double v = 0;
        if (text.isEmpty())
            value = QVariant(QTime());
        else
            value = QVariant(ToQTime(TryStrToFloat(text, v, fs) ? v : 0.0));
        break;
    }
    case Kind::Date:
        value = text.isEmpty() ? QVariant(QDate()) : QVariant(ToQDate(StrToDateTime(text, fs)));
        break;
    case Kind::DateTime:
        value = text.isEmpty() ? QVariant(QDateTime()) : QVariant(ToQDateTime(StrToDateTime(text, fs)));
        break;
    case Kind::Currency:
        value = QVariant::fromValue(Currency::fromText(text, fs.decimalSeparator).value_or(Currency()));
        break;
    case Kind::String:
        value = meta.metaType().id() == QMetaType::QByteArray ? QVariant(text.toUtf8()) : QVariant(text);
        break;
    case Kind::Variant:
        value = meta.metaType().id() == QMetaType::QVariant ? QVariant(text) : QVariant::fromValue(Variant(text));
        break;
    case Kind::Class:
    case Kind::Other:
        // Objects, lists and other values have no text to be set from.
        return;
    }
    prop.SetValue(object, value);
}

void TRttiUtil::GetPropValues(const TRttiObject& object, const QString& objName, const QStringList& props,
                              TProperties* values)
{
    for (const QString& name : props) {
        TRttiProperty prop;
        if (!HasProp(object, name, prop))
            continue;
        const QString key = objName.isEmpty() ? prop.Name() : objName + QLatin1Char('.') + prop.Name();
        if (prop.IsClassType())
            SaveProps(object, key, values);
        else
            values->Items(key)->SetAsString(GetPropText(object, prop));
    }
}

void TRttiUtil::GetPropValues(const TRttiObject& object, const QString& objName, const QStringList& props,
                              StringList& values)
{
    // Only listed, never saved and loaded again: a value may span lines.
    struct Collected : TTextProperties {
        bool ValidValue(const QString&) const override { return true; }
    } collected;
    GetPropValues(object, objName, props, &collected);
    collected.GetStrings(values);
}

namespace {

// Calls visit(field, attribute) for each field of the object that names
// persistent properties; a null object, or one already being walked (a
// cycle), is not walked.
template <typename Visit>
void forEachPersistentField(const TRttiObject& object, Visit visit)
{
    VisitScope scope(object.Data());
    if (object.IsNull() || !scope.entered())
        return;
    for (const TRttiField& field : TRttiUtil::GetFields(object))
        if (const TPersistentProps* attr = TRttiUtil::GetAttrByClass(field))
            visit(field, *attr);
}

} // namespace

void TRttiUtil::LoadProps(const TRttiObject& object, const QString& objName, TProperties* props)
{
    forEachPersistentField(object, [&](const TRttiField& field, const TPersistentProps& attr) {
        FieldTarget f = resolveField(object, field.Name);
        if (f.target.IsNull())
            return;
        for (const QString& name : namesOf(attr)) {
            TRttiProperty prop;
            if (!HasProp(f.target, name, prop))
                continue;
            const QString key = objName + QLatin1Char('.') + field.Name + QLatin1Char('.') + prop.Name();
            if (prop.IsClassType())
                LoadProps(f.target, key, props);
            else
                SetPropText(f.target, prop, props->Items(key)->AsString());
        }
        if (f.holder.IsValid())
            f.holder.SetValue(object, f.value);
    });
}

void TRttiUtil::SaveProps(const TRttiObject& object, const QString& objName, TProperties* props)
{
    forEachPersistentField(object, [&](const TRttiField& field, const TPersistentProps& attr) {
        const FieldTarget f = resolveField(object, field.Name);
        GetPropValues(f.target, objName + QLatin1Char('.') + field.Name, namesOf(attr), props);
    });
}

void TRttiUtil::SetInstanceProps(const TRttiObject& object, const StringList& values)
{
    for (int i = 0; i < values.Count(); ++i) {
        const QString& line = values.Strings(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        TRttiProperty prop;
        if (HasProp(object, eq < 0 ? line : line.left(eq), prop))
            SetPropText(object, prop, eq < 0 ? QString() : line.mid(eq + 1));
    }
}

void TRttiUtil::SetPropValue(const TRttiObject& object, const QString& propName, const Variant& value)
{
    TRttiProperty prop;
    if (!HasProp(object, propName, prop))
        return;
    const QMetaProperty& meta = prop.Meta();
    const Kind kind = kindOf(meta);
    const auto invalid = [&] {
        return EConvertError(QStringLiteral("Invalid value for property %1").arg(prop.Name()));
    };
    // Enumerations also take the names of their values, but no value they do
    // not declare.
    if (kind == Kind::Enumeration && !value.isEmptyOrNull()) {
        int ordinal = -1;
        int64_t n = 0;
        if (value.isString())
            ordinal = TryTextToInt64(value.toString(), n) ? static_cast<int>(n)
                                                          : enumValueOf(meta.enumerator(), value.toString());
        else if (value.isOrdinal())
            ordinal = value.toInt();
        if (!meta.enumerator().valueToKey(ordinal))
            throw invalid();
        if (!prop.SetValue(object, QVariant(ordinal)) && meta.isWritable())
            throw invalid();
        return;
    }
    if (kind == Kind::Set && value.isString()) {
        SetPropText(object, prop, value.toString());
        return;
    }
    QVariant qv;
    if (value.isEmptyOrNull())
        qv = QVariant(); // the type's empty value
    else if (kind == Kind::Currency)
        qv = QVariant::fromValue(value.toCurrency());
    else if (kind == Kind::Variant && meta.metaType().id() != QMetaType::QVariant)
        qv = QVariant::fromValue(value);
    else if (kind == Kind::Date)
        qv = QVariant(ToQDate(value.toDateTime()));
    else if (kind == Kind::DateTime)
        qv = QVariant(ToQDateTime(value.toDateTime()));
    else
        qv = value.toQVariant();
    if (!prop.SetValue(object, qv) && meta.isWritable())
        throw invalid();
}

void TRttiUtil::SetPropValues(const QList<TRttiObject>& objects, const QString& propName, const Variant& value)
{
    for (const TRttiObject& object : objects)
        if (!object.IsNull())
            SetPropValue(object, propName, value);
}

bool TRttiUtil::InvokeMethod(const TRttiObject& object, const QString& name, const QList<Variant>& args,
                             Variant& result)
{
    result = Variant();
    for (const TRttiMethod& method : GetMethods(object)) {
        const TNamedMethod* attr = GetAttrByClass(method);
        if (!attr || attr->Name() != name)
            continue;
        const QMetaMethod& meta = method.Meta;
        constexpr int maxArgs = 10;
        if (meta.parameterCount() != args.size() || args.size() > maxArgs)
            throw EArgumentError(QStringLiteral("Parameter count mismatch"));
        QList<QVariant> holders;
        for (int i = 0; i < args.size(); ++i) {
            QVariant v = args[i].toQVariant();
            const QMetaType type = meta.parameterMetaType(i);
            if (type != QMetaType::fromType<QVariant>() && !v.convert(type))
                throw EArgumentError(QStringLiteral("Invalid argument %1 for %2").arg(i + 1).arg(name));
            holders.append(v);
        }
        std::array<QGenericArgument, maxArgs> generic;
        std::array<QByteArray, maxArgs> typeNames; // the arguments point into them
        for (int i = 0; i < args.size(); ++i) {
            const bool wrapped = meta.parameterMetaType(i) == QMetaType::fromType<QVariant>();
            typeNames[size_t(i)] = meta.parameterTypeName(i);
            generic[size_t(i)] = QGenericArgument(typeNames[size_t(i)].constData(),
                                                  wrapped ? static_cast<const void*>(&holders[i]) : holders[i].constData());
        }
        QVariant returned;
        QGenericReturnArgument ret;
        const QMetaType returnType = meta.returnMetaType();
        if (returnType == QMetaType::fromType<QVariant>()) {
            ret = QGenericReturnArgument(meta.typeName(), &returned);
        } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
            returned = QVariant(returnType);
            ret = QGenericReturnArgument(meta.typeName(), returned.data());
        }
        const bool ok = object.Object()
            ? meta.invoke(object.Object(), Qt::DirectConnection, ret, generic[0], generic[1], generic[2], generic[3],
                          generic[4], generic[5], generic[6], generic[7], generic[8], generic[9])
            : meta.invokeOnGadget(object.Data(), ret, generic[0], generic[1], generic[2], generic[3], generic[4],
                                  generic[5], generic[6], generic[7], generic[8], generic[9]);
        if (!ok)
            throw EArgumentError(QStringLiteral("Cannot invoke %1").arg(name));
        result = Variant::fromQVariant(returned);
        return true;
    }
    return false;
}

} // namespace lorvane::core
