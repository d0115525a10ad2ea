#pragma once

// Shared by the list tests: an object that counts its own destructions, so
// ownership faults (an object freed twice, or never) show as wrong counts.

#include "core/util/object.h"

namespace lorvane::core::test_objects {

class Tracked : public TObject {
public:
    explicit Tracked(int& deaths) : fDeaths(deaths) {}
    ~Tracked() override { ++fDeaths; }

private:
    int& fDeaths;
};

} // namespace lorvane::core::test_objects
