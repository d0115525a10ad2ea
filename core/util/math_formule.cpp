#include "core/util/math_formule.h"

#include "core/util/format_settings.h"
#include "core/util/text.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace lorvane::core {

namespace {

const QString kEndSymbol = QStringLiteral("1");

// The floating-point faults, with the same English texts as the math error
// classes raised elsewhere in the framework.
[[noreturn]] void raiseZeroDivide()
{
    throw TMathError(QStringLiteral("Floating point division by zero"));
}

[[noreturn]] void raiseInvalidOp()
{
    throw TMathError(QStringLiteral("Invalid floating point operation"));
}

[[noreturn]] void raiseOverflow()
{
    throw TMathError(QStringLiteral("Floating point overflow"));
}

// A formula's fault must stop it; plain C++ arithmetic would silently carry
// an infinity or a NaN into the field instead.
double checked(double result, double a, double b)
{
    if (std::isnan(result) && !std::isnan(a) && !std::isnan(b))
        raiseInvalidOp();
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b))
        raiseOverflow();
    return result;
}

// Groups and function calls nest by recursion; a limit keeps a pasted run of
// thousands of "(" from exhausting the stack.
constexpr int kMaxNesting = 200;

// Reads one formula text (already lower-cased) from left to right.
class FormulaReader {
public:
    FormulaReader(QString text, const FormatSettings& fs, int nesting)
        : fText(std::move(text)), fFs(fs), fNesting(nesting)
    {
    }

    // A run of operands joined by operators, applied in the order they come.
    double sequence()
    {
        double value = 0.0;
        if (!operand(value))
            return 0.0;
        for (;;) {
            QString symbol;
            double second = 0.0;
            bool groupEnded = false;
            if (at(QLatin1Char(')'))) {
                // Closes the innermost open group; a stray one is passed over.
                ++fPos;
                groupEnded = fGroups > 0;
            }
            if (groupEnded) {
                symbol = kEndSymbol;
            } else {
                const qsizetype start = fPos;
                while (fPos < fText.size() && isOperatorChar(fText[fPos]))
                    ++fPos;
                symbol = fText.mid(start, fPos - start);
                if (symbol.isEmpty() || !operand(second))
                    symbol = kEndSymbol;
            }
            auto operation = TMathOperationFactory::CreateOperation(symbol);
            operation->Op1().setValue(value);
            operation->Op2().setValue(second);
            value = operation->Calculate();
            if (symbol == kEndSymbol)
                return value;
        }
    }

private:
    bool at(QChar c) const { return fPos < fText.size() && fText[fPos] == c; }

    static bool isOperatorChar(QChar c)
    {
        switch (c.unicode()) {
        case 13: case '*': case '+': case '-': case '/': case 'x': case '|':
            return true;
        default:
            return false;
        }
    }

    bool isOperandChar(QChar c) const
    {
        const char16_t u = c.unicode();
        if (u == 13 || u == '$' || u == '_')
            return true;
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))
            return true;
        if (u >= 'a' && u <= 'z')
            return u != 'x';
        return c == fFs.decimalSeparator;
    }

    void enter()
    {
        if (++fNesting > kMaxNesting)
            throw TMathError(QStringLiteral("Formula nested too deeply."));
    }

    bool operand(double& value)
    {
        for (;;) {
            if (fPos >= fText.size())
                return false;
            const QChar c = fText[fPos];
            if (c == QLatin1Char('(')) {
                ++fPos;
                enter();
                ++fGroups;
                value = sequence();
                --fGroups;
                --fNesting;
                return true;
            }
            if (c == QLatin1Char('#')) {
                ++fPos;
                return function(value);
            }
            if (c == QLatin1Char(')')) {
                ++fPos;
                if (fGroups > 0)
                    return false; // the group ends here, without an operand
                continue;         // a stray one is passed over
            }
            const qsizetype start = fPos;
            while (fPos < fText.size() && isOperandChar(fText[fPos]))
                ++fPos;
            if (fPos == start)
                return false;
            value = StrToFloat(QStringView(fText).mid(start, fPos - start), fFs);
            return true;
        }
    }

    // "#name[arg;arg;...]": the arguments are split at ";" of this call only,
    // nested brackets belong to the argument they are in.
    bool function(double& value)
    {
        const qsizetype nameStart = fPos;
        while (fPos < fText.size() && fText[fPos] != QLatin1Char('['))
            ++fPos;
        QStringList parts{fText.mid(nameStart, fPos - nameStart)};
        if (fPos < fText.size()) {
            ++fPos; // "["
            int depth = 1;
            QString current;
            while (fPos < fText.size()) {
                const QChar c = fText[fPos++];
                if (c == QLatin1Char('[')) {
                    ++depth;
                } else if (c == QLatin1Char(']')) {
                    if (--depth == 0)
                        break;
                } else if (c == QLatin1Char(';') && depth == 1) {
                    parts << current;
                    current.clear();
                    continue;
                }
                current += c;
            }
            parts << current;
        }
        const QString& name = parts.first();
        if (name != QLatin1String("truncf"))
            return false;
        if (parts.size() < 3)
            throw TMathError(QStringLiteral("Incorrect argument count for function \"%1\".").arg(name));
        enter();
        FormulaReader argument(parts[1], fFs, fNesting);
        const double v = argument.sequence();
        --fNesting;
        value = truncTo(v, integerOrZero(parts[2]), name);
        return true;
    }

    static int integerOrZero(const QString& text)
    {
        bool ok = false;
        const int n = Trim(text).toInt(&ok, 10);
        return ok ? n : 0;
    }

    static double toSignificantDigits(double x)
    {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
        double rounded = x;
        std::from_chars(buf, res.ptr, rounded);
        return rounded;
    }

    // v truncated toward zero to the given number of decimals. The factor
    // must be a whole number that fits: no decimals below 0 (a factor of 0
    // would divide by zero) and none beyond 9.
    static double truncTo(double v, int decimals, const QString& name)
    {
        if (decimals < 0 || decimals > 9)
            throw TMathError(QStringLiteral("Number of decimals out of range (0 to 9) for function \"%1\": %2.")
                                 .arg(name)
                                 .arg(decimals));
        std::int64_t factor = 1;
        for (int i = 0; i < decimals; ++i)
            factor *= 10;
        const double scaled = double(factor) * v;
        if (!std::isfinite(scaled))
            return v; // so large it has no decimals to drop
        // A double holds 0.29 as 0.28999..., and 100 times it falls just below
        // 29; cut at the 15 digits a double carries, the decimals truncated
        // are the ones the user wrote.
        return std::trunc(toSignificantDigits(scaled)) / double(factor);
    }

    QString fText;
    const FormatSettings& fFs;
    int fNesting = 0;
    int fGroups = 0;
    qsizetype fPos = 0;
};

} // namespace

double TNullOperation::Calculate() const
{
    return 0.0;
}

double TUnaryOperation::Calculate() const
{
    return Op1().Value();
}

double TSumOperation::Calculate() const
{
    const double a = Op1().Value(), b = Op2().Value();
    return checked(a + b, a, b);
}

double TSubOperation::Calculate() const
{
    const double a = Op1().Value(), b = Op2().Value();
    return checked(a - b, a, b);
}

double TMulOperation::Calculate() const
{
    const double a = Op1().Value(), b = Op2().Value();
    return checked(a * b, a, b);
}

double TDivOperation::Calculate() const
{
    const double a = Op1().Value(), b = Op2().Value();
    if (b == 0.0) {
        if (a == 0.0 || std::isnan(a))
            raiseInvalidOp();
        raiseZeroDivide();
    }
    return checked(a / b, a, b);
}

std::unique_ptr<TMathOperation> TMathOperationFactory::CreateOperation(const QString& symbol)
{
    const QString s = Trim(symbol).toLower();
    if (s == QLatin1String("+") || s == QLatin1String("|"))
        return std::make_unique<TSumOperation>();
    if (s == QLatin1String("-"))
        return std::make_unique<TSubOperation>();
    if (s == QLatin1String("*") || s == QLatin1String("x"))
        return std::make_unique<TMulOperation>();
    if (s == QLatin1String("/"))
        return std::make_unique<TDivOperation>();
    if (s == kEndSymbol)
        return std::make_unique<TUnaryOperation>();
    return std::make_unique<TNullOperation>();
}

TMathFormule::TMathFormule(const QString& sentence)
{
    setExpression(sentence);
}

void TMathFormule::setExpression(const QString& expression)
{
    if (expression == fExpression)
        return;
    fExpression = expression;
    fModified = true;
}

double TMathFormule::ToFloat()
{
    if (fModified) {
        const QString text = Trim(fExpression.toLower());
        // Read with the settings of the moment, kept for the whole formula.
        const FormatSettings fs = FormatSettings::current();
        fValue = text.isEmpty() ? 0.0 : FormulaReader(text, fs, 0).sequence();
        fModified = false;
    }
    return fValue;
}

QString TMathFormule::ToString()
{
    return FloatToStr(ToFloat());
}

double TMathFormule::CalcExpression(const QString& expression)
{
    return TMathFormule(expression).ToFloat();
}

} // namespace lorvane::core
