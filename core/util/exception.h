#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace lorvane::core {

// Base of every error the system raises. The message is the text the user or
// the log sees; the class name lets the exception dialog say what failed.
class Exception : public std::exception {
public:
    explicit Exception(QString message = {});
    ~Exception() override = default;

    const QString& message() const noexcept { return fMessage; }
    void setMessage(const QString& message);
    virtual QString className() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return fUtf8.constData(); }

private:
    QString fMessage;
    QByteArray fUtf8;
};

// Declares an exception class that only differs from its base by its name.
#define LORVANE_DECLARE_EXCEPTION(Name, Base)                                   \
    class Name : public Base {                                                  \
    public:                                                                     \
        using Base::Base;                                                       \
        QString className() const override { return QStringLiteral(#Name); }    \
    };

// Silent abort: unwinds like any error, but no dialog ever shows it.
LORVANE_DECLARE_EXCEPTION(EAbort, Exception)
// Text that cannot be read as the value asked for (numbers, dates, variants).
LORVANE_DECLARE_EXCEPTION(EConvertError, Exception)
// An index outside a list.
LORVANE_DECLARE_EXCEPTION(EListError, Exception)
// A variant that cannot take the type asked for.
LORVANE_DECLARE_EXCEPTION(EVariantError, Exception)
LORVANE_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
// Floating-point faults: raised by our own checks where plain C++ arithmetic
// would carry an infinity or a NaN on in silence.
LORVANE_DECLARE_EXCEPTION(EMathError, Exception)
LORVANE_DECLARE_EXCEPTION(EZeroDivide, EMathError)
LORVANE_DECLARE_EXCEPTION(EInvalidOp, EMathError)
LORVANE_DECLARE_EXCEPTION(EOverflow, EMathError)
// Files and streams.
LORVANE_DECLARE_EXCEPTION(EInOutError, Exception)
LORVANE_DECLARE_EXCEPTION(EFOpenError, EInOutError)
LORVANE_DECLARE_EXCEPTION(EFCreateError, EInOutError)
LORVANE_DECLARE_EXCEPTION(EReadError, EInOutError)
LORVANE_DECLARE_EXCEPTION(EWriteError, EInOutError)
// A resource that is not in the program.
LORVANE_DECLARE_EXCEPTION(EResNotFound, Exception)
// An argument outside what an operation accepts.
LORVANE_DECLARE_EXCEPTION(EArgumentError, Exception)

} // namespace lorvane::core
