#include "core/util/var_containers.h"

namespace lorvane::core {

namespace {

[[noreturn]] void listIndexError(int index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

// TVarMap

TVarMap::TVarMap() : fItems(true) { }

TVarMap::~TVarMap() = default;

QString TVarMap::Keys(int index) const
{
    return fItems.Strings(index);
}

void TVarMap::SetKeys(int index, const QString& key)
{
    fItems.SetStrings(index, key);
}

void TVarMap::Put(const QString& key, const Variant& data)
{
    const int i = fItems.IndexOf(key);
    if (i < 0) {
        fItems.AddObject(key, data.isNull() ? nullptr : new TVarObject(data));
        return;
    }
    if (auto* holder = static_cast<TVarObject*>(fItems.Objects(i)))
        holder->SetValue(data);
    else if (!data.isNull())
        fItems.SetObjects(i, new TVarObject(data));
}

Variant TVarMap::Get(const QString& key) const
{
    const int i = fItems.IndexOf(key);
    if (i < 0)
        return Null();
    const auto* holder = static_cast<const TVarObject*>(fItems.Objects(i));
    if (!holder)
        return Null();
    Variant value;
    holder->GetValue(value);
    return value;
}

bool TVarMap::IsKeyNull(const QString& key) const
{
    return Get(key).isNull();
}

Variant TVarMap::AsVarArray() const
{
    if (Count() == 0)
        return Null();
    Variant::Array values;
    values.reserve(Count());
    for (int i = 0; i < Count(); ++i) {
        Variant value = Null();
        if (const auto* holder = static_cast<const TVarObject*>(fItems.Objects(i)))
            holder->GetValue(value);
        values.append(value);
    }
    return Variant(values);
}

// TVarList

TVarList::TVarList() = default;

TVarList::~TVarList() = default;

TVarObject& TVarList::holder(int index) const
{
    if (index < 0 || index >= Count())
        listIndexError(index);
    return *fList[static_cast<size_t>(index)];
}

Variant TVarList::Items(int index) const
{
    Variant value;
    holder(index).GetValue(value);
    return value;
}

void TVarList::SetItems(int index, const Variant& value)
{
    holder(index).SetValue(value);
}

int TVarList::Add(const Variant& data)
{
    fList.push_back(CreateItem(data));
    return Count() - 1;
}

void TVarList::Clear()
{
    fList.clear();
}

void TVarList::Delete(int index)
{
    holder(index);
    fList.erase(fList.begin() + index);
}

Variant TVarList::ToArray() const
{
    if (fList.empty())
        return Null();
    Variant::Array values;
    values.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        values.append(Items(i));
    return Variant(values);
}

std::unique_ptr<TVarObject> TVarList::CreateItem(const Variant& data)
{
    return std::make_unique<TVarObject>(data);
}

} // namespace lorvane::core
