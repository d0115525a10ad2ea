#include "core/util/random_source.h"

#include "core/util/exception.h"

#include <QAtomicPointer>
#include <QRandomGenerator>

namespace lorvane::core {

namespace {
QAtomicPointer<RandomSource> currentSource;

RandomSource* exchangeSource(RandomSource* source)
{
    return currentSource.fetchAndStoreOrdered(source);
}

void checkBound(quint32 upper)
{
    if (upper == 0)
        throw EArgumentError(QStringLiteral("Limite de número aleatório deve ser maior que zero"));
}
} // namespace

quint32 SystemRandomSource::Bounded(quint32 upper)
{
    checkBound(upper);
    return QRandomGenerator::system()->bounded(upper);
}

SequenceRandomSource::SequenceRandomSource(QList<quint32> values)
    : fValues(std::move(values))
{
    if (fValues.isEmpty())
        fValues.append(0);
}

quint32 SequenceRandomSource::Bounded(quint32 upper)
{
    checkBound(upper);
    const quint32 value = fValues.at(fCalls % fValues.size());
    ++fCalls;
    return value % upper;
}

RandomSource& CurrentRandomSource()
{
    static SystemRandomSource systemSource;
    RandomSource* source = currentSource.loadAcquire();
    return source ? *source : systemSource;
}

void SetRandomSource(RandomSource* source)
{
    exchangeSource(source);
}

ScopedRandomSource::ScopedRandomSource(RandomSource& source)
    : fPrevious(exchangeSource(&source))
{
}

ScopedRandomSource::~ScopedRandomSource()
{
    exchangeSource(fPrevious);
}

} // namespace lorvane::core
