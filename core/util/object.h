#pragma once

namespace lorvane::core {

// Polymorphic root of anything a list line, a grid row or a node can carry.
// Holders keep TObject* and, when they own it, delete it through this
// virtual destructor.
class TObject {
public:
    virtual ~TObject() = default;
};

} // namespace lorvane::core
