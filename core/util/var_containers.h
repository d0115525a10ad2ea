#pragma once

#include "core/util/object.h"
#include "core/util/string_list.h"
#include "core/util/variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace lorvane::core {

// The value of a holder.
class IVarObject {
public:
    virtual ~IVarObject() = default;
    virtual void GetValue(Variant& value) const = 0;
    virtual void SetValue(const Variant& value) = 0;
};

// Base of the value holders; how the value is kept is the descendant's choice.
class TAbstractVarObject : public TObject, public IVarObject {
public:
    void GetValue(Variant& value) const override = 0;
    void SetValue(const Variant& value) override = 0;
};

// Holds a copy of one value.
class TVarObject : public TAbstractVarObject {
public:
    explicit TVarObject(const Variant& varData = Variant()) : fVarData(varData) {}

    void GetValue(Variant& value) const override { value = fVarData; }
    void SetValue(const Variant& value) override { fVarData = value; }

private:
    Variant fVarData;
};

// Values by text key, keys in insertion order and compared without regard to
// case. A key whose value is Null may have no holder at all, so a record with
// many null fields costs little.
class TVarMap : public TObject {
public:
    TVarMap();
    ~TVarMap() override;
    TVarMap(const TVarMap&) = delete;
    TVarMap& operator=(const TVarMap&) = delete;

    int Count() const { return fItems.Count(); }
    // The key at a 0-based position; EListError outside the map.
    QString Keys(int index) const;
    // Renames the key at the position, keeping its value.
    void SetKeys(int index, const QString& key);

    void Put(const QString& key, const Variant& data);
    // Null for a missing key and for a key without value.
    Variant Get(const QString& key) const;
    bool IsKeyNull(const QString& key) const;
    // The values in key order; Null for an empty map.
    Variant AsVarArray() const;

private:
    StringList fItems; // owns the holders
};

// A list of values, each kept in a holder that descendants may specialise.
class TVarList : public TObject {
public:
    TVarList();
    ~TVarList() override;
    TVarList(const TVarList&) = delete;
    TVarList& operator=(const TVarList&) = delete;

    int Count() const { return static_cast<int>(fList.size()); }
    // 0-based positions; EListError outside the list.
    Variant Items(int index) const;
    void SetItems(int index, const Variant& value);

    int Add(const Variant& data); // the new position
    void Clear();
    void Delete(int index);
    // The values in order; Null for an empty list.
    Variant ToArray() const;

protected:
    virtual std::unique_ptr<TVarObject> CreateItem(const Variant& data);

private:
    TVarObject& holder(int index) const;

    std::vector<std::unique_ptr<TVarObject>> fList;
};

} // namespace lorvane::core
