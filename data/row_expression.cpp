#include "data/row_expression.h"

#include "data/field.h"
#include "data/sql.h"

#include <QSet>
#include <QStringList>

#include <vector>

namespace lorvane::core {

// Or and And hold every term of a chain (a OR b OR c) as one node, and so does
// Arith for a chain of + and - or of * and /, with ops[i - 1] the operator
// before args[i]: a chain of any length is one level deep, so evaluating,
// collecting names and freeing recurse only as deep as the text nests.
enum class Op {
    Literal, Field, Or, And, Not, Eq, Ne, Lt, Le, Gt, Ge, Like, IsNull, In, Arith, Add, Sub, Mul, Div, Neg,
    Upper, Lower, Trim, Substring,
};

struct RowExpression::Node {
    Op op = Op::Literal;
    Variant value;  // literal
    QString name;   // field
    std::vector<std::unique_ptr<Node>> args;
    std::vector<Op> ops; // Arith
};

namespace {

using Node = RowExpression::Node;
using NodePtr = std::unique_ptr<Node>;

NodePtr makeNode(Op op)
{
    auto n = std::make_unique<Node>();
    n->op = op;
    return n;
}

NodePtr makeNode(Op op, NodePtr a, NodePtr b = nullptr)
{
    auto n = makeNode(op);
    n->args.push_back(std::move(a));
    if (b)
        n->args.push_back(std::move(b));
    return n;
}

// Parentheses, function calls, NOT and signs nested deeper than this are
// refused: no filter a person or a form writes comes near, and deeper text
// would exhaust the stack of whatever reads it.
constexpr int MaxNesting = 200;

enum class Tok { End, Ident, Name, String, Number, Symbol };

struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

class Parser {
public:
    explicit Parser(const QString& text) : fText(text) { advance(); }

    NodePtr parse()
    {
        NodePtr root = orExpr();
        if (fTok.kind != Tok::End)
            fail(QStringLiteral("unexpected '%1'").arg(fTok.text));
        return root;
    }

private:
    // Counts one level of nesting while the parser is inside it.
    class Nested {
    public:
        explicit Nested(Parser& p) : fParser(p)
        {
            if (++fParser.fDepth > MaxNesting)
                fParser.fail(QStringLiteral("nested more than %1 levels deep").arg(MaxNesting));
        }
        ~Nested() { --fParser.fDepth; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        Parser& fParser;
    };

    [[noreturn]] void fail(const QString& what) const
    {
        throw EDatabaseError(QStringLiteral("Invalid filter expression at position %1: %2").arg(fTok.pos + 1).arg(what));
    }

    bool isKeyword(const char* word) const
    {
        return fTok.kind == Tok::Ident && fTok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* sym) const { return fTok.kind == Tok::Symbol && fTok.text == QLatin1String(sym); }
    void expectSymbol(const char* sym)
    {
        if (!isSymbol(sym))
            fail(QStringLiteral("'%1' expected").arg(QLatin1String(sym)));
        advance();
    }

    void advance()
    {
        const int n = int(fText.size());
        while (fPos < n && fText[fPos].isSpace())
            ++fPos;
        fTok = Token();
        fTok.pos = fPos;
        if (fPos >= n)
            return;
        const QChar c = fText[fPos];
        if (c == QLatin1Char('\'')) {
            QString s;
            ++fPos;
            for (;;) {
                if (fPos >= n)
                    fail(QStringLiteral("unterminated text"));
                if (fText[fPos] == QLatin1Char('\'')) {
                    if (fPos + 1 < n && fText[fPos + 1] == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        fPos += 2;
                        continue;
                    }
                    ++fPos;
                    break;
                }
                s += fText[fPos++];
            }
            fTok.kind = Tok::String;
            fTok.text = s;
            return;
        }
        if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            const int end = int(fText.indexOf(close, fPos + 1));
            if (end < 0)
                fail(QStringLiteral("unterminated field name"));
            fTok.kind = Tok::Name;
            fTok.text = fText.mid(fPos + 1, end - fPos - 1);
            fPos = end + 1;
            return;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && fPos + 1 < n && fText[fPos + 1].isDigit())) {
            const int start = fPos;
            while (fPos < n && (fText[fPos].isDigit() || fText[fPos] == QLatin1Char('.')))
                ++fPos;
            if (fPos < n && (fText[fPos] == QLatin1Char('e') || fText[fPos] == QLatin1Char('E'))) {
                int p = fPos + 1;
                if (p < n && (fText[p] == QLatin1Char('+') || fText[p] == QLatin1Char('-')))
                    ++p;
                if (p < n && fText[p].isDigit()) {
                    fPos = p;
                    while (fPos < n && fText[fPos].isDigit())
                        ++fPos;
                }
            }
            fTok.kind = Tok::Number;
            fTok.text = fText.mid(start, fPos - start);
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = fPos;
            while (fPos < n && (fText[fPos].isLetterOrNumber() || fText[fPos] == QLatin1Char('_')
                                || fText[fPos] == QLatin1Char('$') || fText[fPos] == QLatin1Char('.')))
                ++fPos;
            fTok.kind = Tok::Ident;
            fTok.text = fText.mid(start, fPos - start);
            return;
        }
        static const char* const twoChar[] = {"<>", "<=", ">=", "!="};
        for (const char* sym : twoChar) {
            if (fText.mid(fPos, 2) == QLatin1String(sym)) {
                fTok.kind = Tok::Symbol;
                fTok.text = QLatin1String(sym);
                fPos += 2;
                return;
            }
        }
        if (QStringLiteral("=<>()+-*/,").contains(c)) {
            fTok.kind = Tok::Symbol;
            fTok.text = c;
            ++fPos;
            return;
        }
        fail(QStringLiteral("unexpected '%1'").arg(c));
    }

    NodePtr orExpr()
    {
        const Nested level(*this);
        NodePtr first = andExpr();
        if (!isKeyword("OR"))
            return first;
        auto chain = makeNode(Op::Or, std::move(first));
        while (isKeyword("OR")) {
            advance();
            chain->args.push_back(andExpr());
        }
        return chain;
    }

    NodePtr andExpr()
    {
        NodePtr first = notExpr();
        if (!isKeyword("AND"))
            return first;
        auto chain = makeNode(Op::And, std::move(first));
        while (isKeyword("AND")) {
            advance();
            chain->args.push_back(notExpr());
        }
        return chain;
    }

    NodePtr notExpr()
    {
        if (isKeyword("NOT")) {
            const Nested level(*this);
            advance();
            return makeNode(Op::Not, notExpr());
        }
        return predicate();
    }

    NodePtr predicate()
    {
        NodePtr left = additive();
        if (fTok.kind == Tok::Symbol) {
            static const struct { const char* sym; Op op; } comps[] = {
                {"=", Op::Eq}, {"<>", Op::Ne}, {"!=", Op::Ne}, {"<", Op::Lt},
                {"<=", Op::Le}, {">", Op::Gt}, {">=", Op::Ge},
            };
            for (const auto& c : comps)
                if (isSymbol(c.sym)) {
                    advance();
                    return makeNode(c.op, std::move(left), additive());
                }
        }
        bool negate = false;
        if (isKeyword("NOT")) {
            advance();
            negate = true;
            if (!isKeyword("LIKE") && !isKeyword("IN"))
                fail(QStringLiteral("LIKE or IN expected"));
        }
        NodePtr result;
        if (isKeyword("LIKE")) {
            advance();
            result = makeNode(Op::Like, std::move(left), additive());
            if (isKeyword("ESCAPE")) {
                advance();
                result->args.push_back(additive());
            }
        } else if (isKeyword("IN")) {
            advance();
            expectSymbol("(");
            result = makeNode(Op::In, std::move(left));
            result->args.push_back(additive());
            while (isSymbol(",")) {
                advance();
                result->args.push_back(additive());
            }
            expectSymbol(")");
        } else if (isKeyword("IS")) {
            advance();
            bool isNot = false;
            if (isKeyword("NOT")) {
                advance();
                isNot = true;
            }
            if (!isKeyword("NULL"))
                fail(QStringLiteral("NULL expected"));
            advance();
            result = makeNode(Op::IsNull, std::move(left));
            if (isNot)
                result = makeNode(Op::Not, std::move(result));
            return result;
        } else {
            return left;
        }
        return negate ? makeNode(Op::Not, std::move(result)) : std::move(result);
    }

    // A left-to-right chain of the two operators, one node for all its terms.
    template <typename Term>
    NodePtr arithChain(const char* symA, Op opA, const char* symB, Op opB, Term term)
    {
        NodePtr first = (this->*term)();
        if (!isSymbol(symA) && !isSymbol(symB))
            return first;
        auto chain = makeNode(Op::Arith, std::move(first));
        while (isSymbol(symA) || isSymbol(symB)) {
            chain->ops.push_back(isSymbol(symA) ? opA : opB);
            advance();
            chain->args.push_back((this->*term)());
        }
        return chain;
    }

    NodePtr additive() { return arithChain("+", Op::Add, "-", Op::Sub, &Parser::multiplicative); }

    NodePtr multiplicative() { return arithChain("*", Op::Mul, "/", Op::Div, &Parser::unary); }

    NodePtr unary()
    {
        if (isSymbol("-") || isSymbol("+")) {
            const Nested level(*this);
            const bool negate = isSymbol("-");
            advance();
            NodePtr operand = unary();
            return negate ? makeNode(Op::Neg, std::move(operand)) : std::move(operand);
        }
        return primary();
    }

    NodePtr primary()
    {
        switch (fTok.kind) {
        case Tok::String: {
            auto n = makeNode(Op::Literal);
            n->value = Variant(fTok.text);
            advance();
            return n;
        }
        case Tok::Number: {
            auto n = makeNode(Op::Literal);
            bool ok = false;
            if (!fTok.text.contains(QLatin1Char('.')) && !fTok.text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
                const qlonglong v = fTok.text.toLongLong(&ok);
                if (ok)
                    n->value = Variant(int64_t(v));
            }
            if (!ok) {
                const double d = fTok.text.toDouble(&ok);
                if (!ok)
                    fail(QStringLiteral("invalid number '%1'").arg(fTok.text));
                n->value = Variant(d);
            }
            advance();
            return n;
        }
        case Tok::Name: {
            auto n = makeNode(Op::Field);
            n->name = fTok.text;
            advance();
            return n;
        }
        case Tok::Ident: {
            const QString word = fTok.text;
            const QString upper = word.toUpper();
            if (upper == QLatin1String("NULL") || upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
                auto n = makeNode(Op::Literal);
                n->value = upper == QLatin1String("NULL") ? Variant::null() : Variant(upper == QLatin1String("TRUE"));
                advance();
                return n;
            }
            advance();
            if (isSymbol("(")) {
                static const struct { const char* name; Op op; int minArgs; int maxArgs; } funcs[] = {
                    {"UPPER", Op::Upper, 1, 1}, {"LOWER", Op::Lower, 1, 1},
                    {"TRIM", Op::Trim, 1, 1},   {"SUBSTRING", Op::Substring, 2, 3},
                };
                for (const auto& f : funcs) {
                    if (upper != QLatin1String(f.name))
                        continue;
                    advance();
                    auto n = makeNode(f.op);
                    n->args.push_back(orExpr());
                    while (isSymbol(",")) {
                        advance();
                        n->args.push_back(orExpr());
                    }
                    if (int(n->args.size()) < f.minArgs || int(n->args.size()) > f.maxArgs)
                        fail(QStringLiteral("wrong number of arguments to %1").arg(word));
                    expectSymbol(")");
                    return n;
                }
                fail(QStringLiteral("unknown function %1").arg(word));
            }
            auto n = makeNode(Op::Field);
            n->name = word;
            return n;
        }
        case Tok::Symbol:
            if (isSymbol("(")) {
                advance();
                NodePtr inner = orExpr();
                expectSymbol(")");
                return inner;
            }
            fail(QStringLiteral("unexpected '%1'").arg(fTok.text));
        case Tok::End:
            fail(QStringLiteral("unexpected end"));
        }
        fail(QStringLiteral("unexpected token"));
    }

    QString fText;
    int fPos = 0;
    int fDepth = 0;
    Token fTok;
};

// % matches any run of characters, _ exactly one; the escape character
// (when not null) makes the character after it match only itself.
bool likeMatch(QStringView text, QStringView pattern, Qt::CaseSensitivity cs, QChar escape = QChar())
{
    // The pattern as steps: a character to match, or a wildcard.
    struct Step {
        enum Kind { Char, One, Any } kind;
        QChar ch;
    };
    QList<Step> steps;
    steps.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!escape.isNull() && c == escape && i + 1 < pattern.size())
            steps.append({Step::Char, pattern[++i]});
        else if (c == QLatin1Char('%'))
            steps.append({Step::Any, c});
        else if (c == QLatin1Char('_'))
            steps.append({Step::One, c});
        else
            steps.append({Step::Char, c});
    }
    auto same = [cs](QChar a, QChar b) {
        return cs == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
    };
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < steps.size()
            && (steps[p].kind == Step::One || (steps[p].kind == Step::Char && same(steps[p].ch, text[t])))) {
            ++t;
            ++p;
        } else if (p < steps.size() && steps[p].kind == Step::Any) {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < steps.size() && steps[p].kind == Step::Any)
        ++p;
    return p == steps.size();
}

struct Context {
    const RowExpression::FieldReader& reader;
    bool caseInsensitive;
    bool partial;
};

bool truthy(const Variant& v)
{
    if (v.isEmptyOrNull())
        return false;
    try {
        return v.toBool();
    } catch (const Exception&) {
        return false;
    }
}

Variant eval(const Node& n, const Context& ctx);

// -1, 0, 1, or 2 when the values cannot be compared (Null, or kinds that
// do not meet).
int compareForFilter(const Variant& a, const Variant& b, const Context& ctx, bool equality)
{
    if (a.isEmptyOrNull() || b.isEmptyOrNull())
        return 2;
    if (a.isString() && b.isString()) {
        QString sa = a.toString();
        QString sb = b.toString();
        const Qt::CaseSensitivity cs = ctx.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (equality && ctx.partial && sb.endsWith(QLatin1Char('*')))
            return sa.startsWith(sb.chopped(1), cs) ? 0 : 1;
        const int c = sa.compare(sb, cs);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    try {
        return Variant::compare(a, b);
    } catch (const Exception&) {
        return 2;
    }
}

Variant eval(const Node& n, const Context& ctx)
{
    switch (n.op) {
    case Op::Literal: return n.value;
    case Op::Field: return ctx.reader(n.name);
    case Op::Or:
    case Op::And: {
        // The first term that decides the chain ends it, as a OR b does.
        const bool decider = n.op == Op::Or;
        for (const auto& term : n.args)
            if (truthy(eval(*term, ctx)) == decider)
                return Variant(decider);
        return Variant(!decider);
    }
    case Op::Not: return Variant(!truthy(eval(*n.args[0], ctx)));
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge: {
        const int c = compareForFilter(eval(*n.args[0], ctx), eval(*n.args[1], ctx), ctx,
                                       n.op == Op::Eq || n.op == Op::Ne);
        if (c == 2)
            return Variant(false);
        switch (n.op) {
        case Op::Eq: return Variant(c == 0);
        case Op::Ne: return Variant(c != 0);
        case Op::Lt: return Variant(c < 0);
        case Op::Le: return Variant(c <= 0);
        case Op::Gt: return Variant(c > 0);
        default: return Variant(c >= 0);
        }
    }
    case Op::Like: {
        const Variant v = eval(*n.args[0], ctx);
        const Variant p = eval(*n.args[1], ctx);
        if (v.isEmptyOrNull() || p.isEmptyOrNull())
            return Variant(false);
        QChar escape;
        if (n.args.size() > 2) {
            const QString e = VarToStr(eval(*n.args[2], ctx));
            if (e.size() != 1)
                throw EDatabaseError(QStringLiteral("Invalid ESCAPE character '%1': one character expected").arg(e));
            escape = e.at(0);
        }
        return Variant(likeMatch(VarToStr(v), VarToStr(p), ctx.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive,
                                 escape));
    }
    case Op::IsNull: return Variant(eval(*n.args[0], ctx).isEmptyOrNull());
    case Op::In: {
        const Variant v = eval(*n.args[0], ctx);
        for (size_t i = 1; i < n.args.size(); ++i)
            if (compareForFilter(v, eval(*n.args[i], ctx), ctx, true) == 0)
                return Variant(true);
        return Variant(false);
    }
    case Op::Arith: {
        // Left to right, every term read even once the result is Null, as
        // ((a + b) + c) reads them.
        Variant acc = eval(*n.args[0], ctx);
        for (size_t i = 1; i < n.args.size(); ++i) {
            const Variant b = eval(*n.args[i], ctx);
            if (acc.isEmptyOrNull() || b.isEmptyOrNull()) {
                acc = Variant::null();
                continue;
            }
            switch (n.ops[i - 1]) {
            case Op::Add: acc = acc + b; break;
            case Op::Sub: acc = acc - b; break;
            case Op::Mul: acc = acc * b; break;
            default: {
                const double d = b.toDouble();
                acc = d == 0.0 ? Variant::null() : Variant(acc.toDouble() / d);
            }
            }
        }
        return acc;
    }
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
        break; // operators inside an Arith chain, never nodes of their own
    case Op::Neg: {
        const Variant a = eval(*n.args[0], ctx);
        return a.isEmptyOrNull() ? Variant::null() : Variant(0) - a;
    }
    case Op::Upper:
    case Op::Lower:
    case Op::Trim: {
        const Variant a = eval(*n.args[0], ctx);
        if (a.isEmptyOrNull())
            return Variant::null();
        const QString s = VarToStr(a);
        return Variant(n.op == Op::Upper ? s.toUpper() : n.op == Op::Lower ? s.toLower() : s.trimmed());
    }
    case Op::Substring: {
        const Variant a = eval(*n.args[0], ctx);
        if (a.isEmptyOrNull())
            return Variant::null();
        const QString s = VarToStr(a);
        const int from = std::max(1, eval(*n.args[1], ctx).toInt());
        const int count = n.args.size() > 2 ? eval(*n.args[2], ctx).toInt() : int(s.size());
        return Variant(s.mid(from - 1, std::max(0, count)));
    }
    }
    return Variant::null();
}

void collectNames(const Node& n, QStringList& out, QSet<QString>& seen)
{
    if (n.op == Op::Field && !seen.contains(n.name.toCaseFolded())) {
        seen.insert(n.name.toCaseFolded());
        out << n.name;
    }
    for (const auto& a : n.args)
        collectNames(*a, out, seen);
}

} // namespace

RowExpression::RowExpression(const QString& AText)
    : fText(AText)
{
    fRoot = Parser(AText).parse();
}

RowExpression::~RowExpression() = default;

QStringList RowExpression::FieldNames() const
{
    QStringList out;
    QSet<QString> seen;
    collectNames(*fRoot, out, seen);
    return out;
}

Variant RowExpression::Evaluate(const FieldReader& AReader, bool ACaseInsensitive, bool APartial) const
{
    return eval(*fRoot, Context{AReader, ACaseInsensitive, APartial});
}

bool RowExpression::Accepts(const FieldReader& AReader, bool ACaseInsensitive, bool APartial) const
{
    return truthy(Evaluate(AReader, ACaseInsensitive, APartial));
}

QString RowExpressionContaining(const QString& AField, const QString& AText)
{
    const QChar escape = QLatin1Char('\\');
    QString pattern(QLatin1Char('%'));
    for (const QChar c : AText.toUpper()) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == escape)
            pattern += escape;
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return QStringLiteral("UPPER(%1) LIKE %2 ESCAPE %3").arg(AField, SQLQuoted(pattern), SQLQuoted(escape));
}

} // namespace lorvane::core
