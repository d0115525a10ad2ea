#include "data/client_data_file.h"

#include "data/record_store.h"
#include "core/util/date_time.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace lorvane::core {

namespace {

const QLatin1String FormatTag("lorvane-client-dataset");
constexpr int FormatVersion = 1;

const char* const StatusNames[] = {"unmodified", "modified", "inserted", "deleted"};

// A damaged file stops the load with the reason; the caller adds the file.
struct BadFile {
    QString reason;
};

[[noreturn]] void bad(const QString& AReason)
{
    throw BadFile{AReason};
}

QString doubleText(double AValue)
{
    if (std::isnan(AValue))
        return QStringLiteral("nan");
    if (std::isinf(AValue))
        return AValue > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, AValue);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// A number kept as text, read whole (a trailing character is damage).
template <typename T>
T textNumber(const QJsonValue& AValue)
{
    const QByteArray t = AValue.toString().toLatin1();
    if constexpr (std::is_floating_point_v<T>) {
        if (t == "nan")
            return std::numeric_limits<T>::quiet_NaN();
        if (t == "inf")
            return std::numeric_limits<T>::infinity();
        if (t == "-inf")
            return -std::numeric_limits<T>::infinity();
    }
    T v = 0;
    const auto r = std::from_chars(t.constData(), t.constData() + t.size(), v);
    if (!AValue.isString() || t.isEmpty() || r.ec != std::errc() || r.ptr != t.constData() + t.size())
        bad(QStringLiteral("a number is damaged"));
    return v;
}

QJsonValue writeValue(const Variant& AValue)
{
    auto pair = [](const char* ATag, const QJsonValue& APayload) { return QJsonArray{QLatin1String(ATag), APayload}; };
    switch (AValue.kind()) {
    case Variant::Kind::Empty: return QJsonArray{QLatin1String("e")};
    case Variant::Kind::Null: return QJsonValue::Null;
    case Variant::Kind::Bool: return pair("b", AValue.toBool());
    case Variant::Kind::Int32: return pair("i", AValue.toInt());
    case Variant::Kind::Int64: return pair("l", QString::number(AValue.toInt64()));
    case Variant::Kind::Double: return pair("d", doubleText(AValue.toDouble()));
    case Variant::Kind::Currency: return pair("c", QString::number(AValue.toCurrency().raw()));
    case Variant::Kind::DateTime: return pair("t", doubleText(AValue.toDateTime()));
    case Variant::Kind::String: return pair("s", AValue.toString());
    case Variant::Kind::Bytes: return pair("x", QString::fromLatin1(AValue.toBytes().toBase64()));
    case Variant::Kind::Array: {
        QJsonArray items;
        for (const Variant& v : AValue.toArray())
            items.append(writeValue(v));
        return pair("a", items);
    }
    }
    return QJsonValue::Null;
}

Variant readValue(const QJsonValue& AValue)
{
    if (AValue.isNull())
        return Variant::null();
    const QJsonArray pair = AValue.toArray();
    if (!AValue.isArray() || pair.isEmpty() || !pair[0].isString())
        bad(QStringLiteral("a value is damaged"));
    const QString tag = pair[0].toString();
    if (tag == QLatin1String("e") && pair.size() == 1)
        return Variant();
    if (pair.size() != 2)
        bad(QStringLiteral("a value is damaged"));
    const QJsonValue p = pair[1];
    if (tag == QLatin1String("b") && p.isBool())
        return Variant(p.toBool());
    if (tag == QLatin1String("i") && p.isDouble()) {
        const double d = p.toDouble();
        if (d != std::floor(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
            bad(QStringLiteral("an integer is damaged"));
        return Variant(int32_t(d));
    }
    if (tag == QLatin1String("l"))
        return Variant(textNumber<int64_t>(p));
    if (tag == QLatin1String("d"))
        return Variant(textNumber<double>(p));
    if (tag == QLatin1String("c"))
        return Variant(Currency::fromRaw(textNumber<int64_t>(p)));
    if (tag == QLatin1String("t")) {
        // A date-time outside the calendar (an infinity, NaN, a year past
        // 9999) could be neither shown nor saved again.
        const TDateTime t = textNumber<double>(p);
        if (!IsValidDateTime(t))
            bad(QStringLiteral("a data e hora \"%1\" está fora do intervalo válido").arg(p.toString()));
        return Variant::fromDateTime(t);
    }
    if (tag == QLatin1String("s") && p.isString())
        return Variant(p.toString());
    if (tag == QLatin1String("x") && p.isString()) {
        auto r = QByteArray::fromBase64Encoding(p.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            bad(QStringLiteral("binary data is damaged"));
        return Variant(*r);
    }
    if (tag == QLatin1String("a") && p.isArray()) {
        Variant::Array items;
        for (const QJsonValue& v : p.toArray())
            items.append(readValue(v));
        return Variant(items);
    }
    bad(QStringLiteral("a value of unknown kind \"%1\"").arg(tag));
}

QJsonArray writeDefs(const FieldDefs& ADefs)
{
    QJsonArray out;
    for (int i = 0; i < ADefs.Count(); ++i) {
        const FieldDef& d = ADefs[i];
        QJsonObject o{{QStringLiteral("name"), d.Name()}, {QStringLiteral("type"), FieldTypeName(d.DataType())}};
        if (d.Size())
            o.insert(QStringLiteral("size"), d.Size());
        if (d.Required())
            o.insert(QStringLiteral("required"), true);
        if (d.Precision())
            o.insert(QStringLiteral("precision"), d.Precision());
        if (d.InternalCalcField())
            o.insert(QStringLiteral("internalCalc"), true);
        if (d.HasChildDefs())
            o.insert(QStringLiteral("fields"), writeDefs(const_cast<FieldDef&>(d).ChildDefs()));
        out.append(o);
    }
    return out;
}

TFieldType typeOfName(const QString& AName)
{
    for (int t = ftUnknown; t <= ftReference; ++t)
        if (FieldTypeName(TFieldType(t)).compare(AName, Qt::CaseInsensitive) == 0)
            return TFieldType(t);
    bad(QStringLiteral("a field has the unknown type \"%1\"").arg(AName));
}

int smallInt(const QJsonObject& AObject, const char* AKey)
{
    const QJsonValue v = AObject.value(QLatin1String(AKey));
    if (v.isUndefined())
        return 0;
    const double d = v.toDouble(-1);
    if (!v.isDouble() || d < 0 || d > 1e9 || d != std::floor(d))
        bad(QStringLiteral("the field attribute \"%1\" is damaged").arg(QLatin1String(AKey)));
    return int(d);
}

void readDefs(const QJsonValue& AValue, FieldDefs& ADefs)
{
    if (!AValue.isArray())
        bad(QStringLiteral("the field list is missing"));
    for (const QJsonValue& v : AValue.toArray()) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        if (!v.isObject() || name.isEmpty())
            bad(QStringLiteral("a field has no name"));
        if (ADefs.IndexOf(name) >= 0)
            bad(QStringLiteral("the field \"%1\" appears twice").arg(name));
        FieldDef& d = ADefs.Add(name, typeOfName(o.value(QStringLiteral("type")).toString()), smallInt(o, "size"),
                                o.value(QStringLiteral("required")).toBool());
        d.SetPrecision(smallInt(o, "precision"));
        d.SetInternalCalcField(o.value(QStringLiteral("internalCalc")).toBool());
        if (o.contains(QStringLiteral("fields"))) {
            if (d.DataType() != ftDataSet)
                bad(QStringLiteral("the field \"%1\" has nested fields").arg(name));
            readDefs(o.value(QStringLiteral("fields")), d.ChildDefs());
        }
    }
}

QJsonArray writeValues(const QList<Variant>& AValues)
{
    QJsonArray out;
    for (const Variant& v : AValues)
        out.append(writeValue(v));
    return out;
}

QList<Variant> readValues(const QJsonValue& AValue, int AColumns)
{
    const QJsonArray items = AValue.toArray();
    if (!AValue.isArray() || items.size() != AColumns)
        bad(QStringLiteral("a row does not have one value per field"));
    QList<Variant> out;
    out.reserve(AColumns);
    for (const QJsonValue& v : items)
        out.append(readValue(v));
    return out;
}

QJsonArray writeRows(const RecordStore& AStore)
{
    QJsonArray rows;
    for (const auto& r : AStore.Rows()) {
        QJsonObject o;
        o.insert(QStringLiteral("status"), QLatin1String(StatusNames[r->status]));
        o.insert(QStringLiteral("values"), writeValues(r->values));
        if (r->status == usModified || r->status == usDeleted)
            o.insert(QStringLiteral("original"), writeValues(r->original));
        if (r->status != usUnmodified)
            o.insert(QStringLiteral("seq"), double(r->changeSeq));
        QJsonObject nested;
        for (int col = 0; col < r->nested.size(); ++col)
            if (r->nested[col])
                nested.insert(QString::number(col), writeRows(*r->nested[col]));
        if (!nested.isEmpty())
            o.insert(QStringLiteral("nested"), nested);
        rows.append(o);
    }
    return rows;
}

TUpdateStatus statusOfName(const QString& AName)
{
    for (int s = usUnmodified; s <= usDeleted; ++s)
        if (AName == QLatin1String(StatusNames[s]))
            return TUpdateStatus(s);
    bad(QStringLiteral("a row has the unknown status \"%1\"").arg(AName));
}

void readRows(const QJsonValue& AValue, FieldDefs& ADefs, RecordStore& AStore)
{
    if (!AValue.isArray())
        bad(QStringLiteral("the row list is missing"));
    const int columns = ADefs.Count();
    for (const QJsonValue& v : AValue.toArray()) {
        if (!v.isObject())
            bad(QStringLiteral("a row is damaged"));
        const QJsonObject o = v.toObject();
        const TUpdateStatus status = statusOfName(o.value(QStringLiteral("status")).toString());
        const QList<Variant> values = readValues(o.value(QStringLiteral("values")), columns);
        QList<Variant> original;
        if (status == usModified || status == usDeleted)
            original = readValues(o.value(QStringLiteral("original")), columns);
        const double seq = o.value(QStringLiteral("seq")).toDouble(0);
        if (seq < 0 || seq != std::floor(seq) || seq > 9e15)
            bad(QStringLiteral("a row's change order is damaged"));
        StoredRecord* rec = AStore.Restore(values, status, original, quint64(seq));
        const QJsonObject nested = o.value(QStringLiteral("nested")).toObject();
        for (auto it = nested.begin(); it != nested.end(); ++it) {
            bool ok = false;
            const int col = it.key().toInt(&ok);
            if (!ok || col < 0 || col >= columns || ADefs[col].DataType() != ftDataSet)
                bad(QStringLiteral("nested rows belong to no nested field"));
            FieldDefs& child = ADefs[col].ChildDefs();
            auto store = AStore.NestedStore(rec, col, child.Count());
            readRows(it.value(), child, *store);
        }
    }
}

} // namespace

QByteArray WriteClientDataFile(const FieldDefs& ADefs, const RecordStore& AStore)
{
    QJsonObject root{{QStringLiteral("format"), FormatTag},
                     {QStringLiteral("version"), FormatVersion},
                     {QStringLiteral("fields"), writeDefs(ADefs)},
                     {QStringLiteral("rows"), writeRows(AStore)}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

ClientDataFile ReadClientDataFile(const QByteArray& AData, const QString& AFileName)
{
    try {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(AData, &error);
        if (error.error != QJsonParseError::NoError)
            bad(QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset));
        const QJsonObject root = doc.object();
        if (!doc.isObject() || root.value(QStringLiteral("format")).toString() != FormatTag)
            bad(QStringLiteral("it is not a client dataset file"));
        if (root.value(QStringLiteral("version")).toInt() != FormatVersion)
            bad(QStringLiteral("its version is not known"));
        ClientDataFile file;
        readDefs(root.value(QStringLiteral("fields")), file.Defs);
        if (file.Defs.Count() == 0)
            bad(QStringLiteral("it has no fields"));
        file.Store = std::make_shared<RecordStore>(file.Defs.Count());
        readRows(root.value(QStringLiteral("rows")), file.Defs, *file.Store);
        return file;
    } catch (const BadFile& e) {
        throw EDatabaseError(QStringLiteral("Não foi possível ler o arquivo de dados %1: %2").arg(AFileName, e.reason));
    }
}

} // namespace lorvane::core
