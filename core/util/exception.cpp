#include "core/util/exception.h"

namespace lorvane::core {

Exception::Exception(QString message)
    : fMessage(std::move(message)), fUtf8(fMessage.toUtf8())
{
}

void Exception::setMessage(const QString& message)
{
    fMessage = message;
    fUtf8 = fMessage.toUtf8();
}

} // namespace lorvane::core
