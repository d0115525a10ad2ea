#pragma once

#include <QList>

#include <memory>

namespace lorvane::core {

// Where the program draws its random numbers. The system source is the
// operating system's cryptographic generator: numbers that must not be
// guessable (the numeric code inside an NF-e access key) come from it. Tests
// put a predictable source in its place.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number with 0 <= n < upper; upper must be at least 1.
    virtual quint32 Bounded(quint32 upper) = 0;
};

// QRandomGenerator::system(): seeded by the operating system, never by the
// clock.
class SystemRandomSource : public RandomSource {
public:
    quint32 Bounded(quint32 upper) override;
};

// Hands out the given values in turn, over and over, each reduced modulo the
// bound asked for.
class SequenceRandomSource : public RandomSource {
public:
    explicit SequenceRandomSource(QList<quint32> values);
    quint32 Bounded(quint32 upper) override;
    int Calls() const { return fCalls; }

private:
    QList<quint32> fValues;
    int fCalls = 0;
};

// The process-wide source: the system's unless replaced.
RandomSource& CurrentRandomSource();
// Replaces the source; nullptr restores the system's. The caller keeps
// ownership and must restore the previous one before the source dies.
void SetRandomSource(RandomSource* source);

// Installs a source for its lifetime, then restores the one before.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(RandomSource& source);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    RandomSource* fPrevious;
};

} // namespace lorvane::core
