#pragma once

// Shared by the code-table tests: one code table as the tests see it, with its
// enumeration reduced to ordinals, so that one set of checks runs over every
// table of the vocabulary.

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

namespace lorvane::nfe::testing {

struct CodeFamily {
    const char* name = "";
    std::function<QString(int)> toStr;
    std::function<int(bool&, const QString&)> strTo;
    // Every member in declaration order with the code it is written as.
    std::vector<std::pair<int, QString>> members;
    // Further codes that must read as a member (a second code of one member).
    std::vector<std::pair<QString, int>> extraReads;
    // What an unknown code reads as: the value of the table's first pair.
    int firstValue = 0;
    // 255 (not informed) is written as, and read from, the empty code.
    bool notInformed = false;
};

template <typename E>
CodeFamily MakeFamily(const char* name, QString (*toStr)(E), E (*strTo)(bool&, const QString&),
                      std::initializer_list<std::pair<E, const char*>> members, E firstValue,
                      std::initializer_list<std::pair<const char*, E>> extraReads = {},
                      bool notInformed = false)
{
    CodeFamily f;
    f.name = name;
    f.toStr = [toStr](int v) { return toStr(static_cast<E>(v)); };
    f.strTo = [strTo](bool& ok, const QString& s) { return static_cast<int>(strTo(ok, s)); };
    for (const auto& [member, code] : members)
        f.members.emplace_back(static_cast<int>(member), QString::fromUtf8(code));
    for (const auto& [code, member] : extraReads)
        f.extraReads.emplace_back(QString::fromUtf8(code), static_cast<int>(member));
    f.firstValue = static_cast<int>(firstValue);
    f.notInformed = notInformed;
    return f;
}

inline void PrintTo(const CodeFamily& f, std::ostream* os) { *os << f.name; }

// The checks are defined once (code_tables_test.cpp); each test file
// instantiates them over its own tables.
class CodeTableFamily : public ::testing::TestWithParam<CodeFamily> {};

inline std::string FamilyTestName(const ::testing::TestParamInfo<CodeFamily>& info)
{
    return info.param.name;
}

} // namespace lorvane::nfe::testing
