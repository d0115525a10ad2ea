#pragma once

// Value conventions shared by every group of the NF-e document.
//
// A group is a plain value class: its properties are public members named as
// the layout's tags, its sub-groups and collections are members it owns, and
// copying a group copies the whole tree below it. A sub-group is never swapped
// for another object: assigning to it copies the content into the object the
// holder already has, so a reference to a sub-group stays valid for the life
// of its holder.
//
// Value types: text QString, integer int (a code whose leading zeros count:
// TCodigoNumerico), fixed core::Currency (four decimals), float double (one
// that must keep every digit read: TDecimal), date-time core::TDateTime (0 = no date),
// enumerations of the code tables (one byte, ordinal 0 by default).

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/exception.h"

#include <QString>

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace lorvane::nfe {

using core::Currency;
using core::TDateTime;

// A numeric code as it was read: "04" is 4 in two digits and goes back as
// "04". A code set from a number has no width of its own and is written as
// the number is; so has a code read without a leading zero.
class TCodigoNumerico {
public:
    TCodigoNumerico() = default;
    TCodigoNumerico(int value) : fValue(value) {}
    TCodigoNumerico(int value, int digits) : fValue(value), fDigitos(int16_t(digits)) {}

    operator int() const { return fValue; }
    // The digits it was read in; 0 when it has no width of its own.
    int Digitos() const { return fDigitos; }
    // The width to write it in where the layout asks for at least minimo.
    int16_t Largura(int16_t minimo) const { return fDigitos > minimo ? fDigitos : minimo; }

    bool operator==(int value) const { return fValue == value; }
    bool operator==(const TCodigoNumerico&) const = default;

private:
    int fValue = 0;
    int16_t fDigitos = 0;
};

// A decimal as a double, with the text it was read from when that text has
// more significant digits than a double keeps, so that the value goes back
// as it came. Any value set in code replaces the text.
class TDecimal {
public:
    TDecimal() = default;
    TDecimal(double value) : fValue(value) {}
    TDecimal(double value, const QString& text) : fValue(value), fTexto(text) {}

    operator double() const { return fValue; }
    // Empty unless a double could not hold the text read.
    const QString& Texto() const { return fTexto; }

    bool operator==(double value) const { return fValue == value; }
    bool operator==(const TDecimal&) const = default;

private:
    double fValue = 0;
    QString fTexto;
};

// Gives a group the Assign of the document model on top of its copy
// assignment, which is deep because every member copies deeply.
template <class Self>
struct TNFeGroup {
    void Assign(const Self& Source) { static_cast<Self&>(*this) = Source; }

    bool operator==(const TNFeGroup&) const = default;
};

// The owning list behind every collection of the document. Items live on the
// heap and never move, so a reference returned by New or Items stays valid
// while more items are added; an item goes away only when it is replaced,
// when the collection is cleared, or with the collection.
template <class T>
class TOwningCollection {
    using Storage = std::vector<std::unique_ptr<T>>;

    template <class Item, class BaseIt>
    class Iter {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::remove_const_t<Item>;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        Iter() = default;
        explicit Iter(BaseIt it) : fIt(it) {}
        reference operator*() const { return **fIt; }
        pointer operator->() const { return fIt->get(); }
        Iter& operator++() { ++fIt; return *this; }
        Iter operator++(int) { Iter old = *this; ++fIt; return old; }
        bool operator==(const Iter& other) const { return fIt == other.fIt; }

    private:
        BaseIt fIt{};
    };

public:
    using value_type = T;
    using iterator = Iter<T, typename Storage::iterator>;
    using const_iterator = Iter<const T, typename Storage::const_iterator>;

    TOwningCollection() = default;
    TOwningCollection(const TOwningCollection& Source) : fItems(CopyItems(Source)) {}
    TOwningCollection& operator=(const TOwningCollection& Source)
    {
        Assign(Source);
        return *this;
    }
    ~TOwningCollection() = default;

    // Replaces the content by copies of Source's items, in Source's order.
    // The copies are made before anything is dropped, so assigning a
    // collection to itself (or failing half-way) loses nothing.
    void Assign(const TOwningCollection& Source)
    {
        if (this != &Source)
            fItems = CopyItems(Source);
    }

    T& New()
    {
        fItems.push_back(std::make_unique<T>());
        return *fItems.back();
    }
    T& Add() { return New(); }

    int Count() const { return static_cast<int>(fItems.size()); }
    void Clear() { fItems.clear(); }

    T& Items(int Index) { return *fItems[CheckedIndex(Index)]; }
    const T& Items(int Index) const { return *fItems[CheckedIndex(Index)]; }
    T& operator[](int Index) { return Items(Index); }
    const T& operator[](int Index) const { return Items(Index); }

    // Puts Value in the place of the item at Index, which is freed. A
    // collection never holds an empty place, so a null Value is refused.
    void SetItems(int Index, std::unique_ptr<T> Value)
    {
        const std::size_t at = CheckedIndex(Index);
        if (!Value)
            throw core::EListError(QStringLiteral("Collection items cannot be empty"));
        fItems[at] = std::move(Value);
    }

    // Same items with equal values, in the same order.
    bool operator==(const TOwningCollection& other) const
    {
        if (Count() != other.Count())
            return false;
        for (std::size_t i = 0; i < fItems.size(); ++i) {
            if (!(*fItems[i] == *other.fItems[i]))
                return false;
        }
        return true;
    }

    iterator begin() { return iterator(fItems.begin()); }
    iterator end() { return iterator(fItems.end()); }
    const_iterator begin() const { return const_iterator(fItems.cbegin()); }
    const_iterator end() const { return const_iterator(fItems.cend()); }

private:
    static Storage CopyItems(const TOwningCollection& Source)
    {
        Storage copy;
        copy.reserve(Source.fItems.size());
        for (const auto& item : Source.fItems)
            copy.push_back(std::make_unique<T>(*item));
        return copy;
    }

    std::size_t CheckedIndex(int Index) const
    {
        if (Index < 0 || Index >= Count())
            throw core::EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
        return static_cast<std::size_t>(Index);
    }

    Storage fItems;
};

} // namespace lorvane::nfe
