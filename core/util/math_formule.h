#pragma once

#include "core/util/exception.h"

#include <QString>

#include <memory>

namespace lorvane::core {

// Raised by formulas: a function called with too few arguments, and the
// arithmetic faults (division by zero, 0/0, overflow), so that callers catch
// one class for every failure of a formula except an unreadable number, which
// stays an EConvertError like any other number text.
LORVANE_DECLARE_EXCEPTION(TMathError, Exception)

// One operand of an operation.
class TMathOperator {
public:
    double Value() const { return fValue; }
    void setValue(double value) { fValue = value; }

private:
    double fValue = 0.0;
};

// A binary operation over its two operands, which it owns.
class TMathOperation {
public:
    virtual ~TMathOperation() = default;

    TMathOperator& Op1() { return fOp1; }
    const TMathOperator& Op1() const { return fOp1; }
    TMathOperator& Op2() { return fOp2; }
    const TMathOperator& Op2() const { return fOp2; }

    // Raises TMathError instead of giving an infinity or a NaN from finite
    // operands.
    virtual double Calculate() const = 0;

protected:
    TMathOperation() = default;

private:
    TMathOperator fOp1;
    TMathOperator fOp2;
};

// What an unknown operator symbol does: always 0.
class TNullOperation : public TMathOperation {
public:
    double Calculate() const override;
};

// The first operand as it is: ends a sequence of operations.
class TUnaryOperation : public TMathOperation {
public:
    double Calculate() const override;
};

class TSumOperation : public TMathOperation {
public:
    double Calculate() const override;
};

class TSubOperation : public TMathOperation {
public:
    double Calculate() const override;
};

class TMulOperation : public TMathOperation {
public:
    double Calculate() const override;
};

// Division by zero raises TMathError "Floating point division by zero";
// 0/0 raises TMathError "Invalid floating point operation".
class TDivOperation : public TMathOperation {
public:
    double Calculate() const override;
};

class TMathOperationFactory {
public:
    // "+" or "|" sum, "-" subtraction, "*" or "x" multiplication, "/"
    // division, "1" the unary operation, anything else the null operation;
    // the symbol is trimmed and its letter case ignored.
    static std::unique_ptr<TMathOperation> CreateOperation(const QString& symbol);
};

// A small formula typed by a user: numbers in the regional settings, the
// operators + - * / (also | for +, x for *), groups in parentheses and the
// function #truncf[value;decimals]. There is no precedence: operations run
// strictly from left to right, so 1+2*3 is 9. A blank ends the formula, and a
// leading minus is no number (-5 is 0).
//
// Numbers are always held as double.
class TMathFormule {
public:
    explicit TMathFormule(const QString& sentence = QString());

    const QString& Expression() const { return fExpression; }
    // Only a different text (compared exactly) forces a new evaluation.
    void setExpression(const QString& expression);

    // Evaluates when the expression changed since the last evaluation.
    // Raises EConvertError for an operand that is no number and TMathError
    // for the other faults; after a fault the next call tries again.
    double ToFloat();
    // ToFloat as the default float text of the current regional settings.
    QString ToString();

    static double CalcExpression(const QString& expression);

private:
    bool fModified = false;
    QString fExpression;
    double fValue = 0.0;
};

} // namespace lorvane::core
