#include "ui/reports/report_expression.h"

#include "core/util/date_time.h"
#include "core/util/format_settings.h"
#include "ui/controls/ux_edit_format.h"

#include <QDateTime>
#include <QHash>

#include <cmath>

namespace lorvane::ui::reports {

using core::Variant;

namespace {

const core::FormatSettings& ptBR()
{
    static const core::FormatSettings fs = core::FormatSettings::brazilian();
    return fs;
}

double toNumber(const Variant& v)
{
    if (v.isEmptyOrNull())
        return 0;
    if (v.isString()) {
        double d = 0;
        if (core::TryStrToFloat(v.toString(), d, ptBR()))
            return d;
        bool ok = false;
        d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return v.toDouble();
}

class Literal : public ExprNode {
public:
    explicit Literal(Variant v) : fValue(std::move(v)) {}
    Variant eval(ExprContext&) const override { return fValue; }

private:
    Variant fValue;
};

class FieldRef : public ExprNode {
public:
    FieldRef(QString ds, QString field) : fDs(std::move(ds)), fField(std::move(field)) {}
    Variant eval(ExprContext& ctx) const override { return ctx.fieldValue(fDs, fField); }

private:
    QString fDs, fField;
};

class NameRef : public ExprNode {
public:
    explicit NameRef(QString name) : fName(std::move(name)), fUpper(fName.toUpper()) {}
    Variant eval(ExprContext& ctx) const override
    {
        if (fUpper == u"PAGE#" || fUpper == u"PAGE")
            return Variant(ctx.pageNumber());
        if (fUpper == u"TOTALPAGES#" || fUpper == u"TOTALPAGES")
            return Variant(ctx.totalPages());
        Variant v;
        if (ctx.namedValue(fName, v))
            return v;
        if (fUpper == u"DATE")
            return Variant::fromDateTime(std::floor(core::ToDateTime(QDateTime::currentDateTime())));
        if (fUpper == u"TIME") {
            const double now = core::ToDateTime(QDateTime::currentDateTime());
            return Variant::fromDateTime(now - std::floor(now));
        }
        if (fUpper == u"TRUE")
            return Variant(true);
        if (fUpper == u"FALSE")
            return Variant(false);
        if (fUpper == u"NULL")
            return Variant::null();
        // An unknown name reads as a field of the report's default data.
        return ctx.fieldValue(QString(), fName);
    }
    bool usesTotalPages() const override { return fUpper.startsWith(u"TOTALPAGES"); }

private:
    QString fName, fUpper;
};

class Unary : public ExprNode {
public:
    Unary(QChar op, ExprPtr a) : fOp(op), fA(std::move(a)) {}
    Variant eval(ExprContext& ctx) const override
    {
        const Variant v = fA->eval(ctx);
        if (fOp == u'-')
            return Variant(-toNumber(v));
        return Variant(!v.toBool());
    }
    bool usesTotalPages() const override { return fA->usesTotalPages(); }

private:
    QChar fOp;
    ExprPtr fA;
};

class Binary : public ExprNode {
public:
    Binary(QString op, ExprPtr a, ExprPtr b) : fOp(std::move(op)), fA(std::move(a)), fB(std::move(b)) {}
    Variant eval(ExprContext& ctx) const override
    {
        const Variant a = fA->eval(ctx);
        const Variant b = fB->eval(ctx);
        if (fOp == u"+") {
            if ((a.isString() || b.isString()))
                return Variant(DisplayText(a) + DisplayText(b));
            return Variant(toNumber(a) + toNumber(b));
        }
        if (fOp == u"-")
            return Variant(toNumber(a) - toNumber(b));
        if (fOp == u"*")
            return Variant(toNumber(a) * toNumber(b));
        if (fOp == u"/") {
            const double d = toNumber(b);
            if (d == 0)
                throw EReportExpressionError(QStringLiteral("Division by zero"));
            return Variant(toNumber(a) / d);
        }
        if (fOp == u"AND")
            return Variant(a.toBool() && b.toBool());
        if (fOp == u"OR")
            return Variant(a.toBool() || b.toBool());
        int c = 0;
        if (a.isString() || b.isString())
            c = DisplayText(a).compare(DisplayText(b));
        else {
            const double x = toNumber(a), y = toNumber(b);
            c = x < y ? -1 : (x > y ? 1 : 0);
        }
        if (fOp == u"=")
            return Variant(c == 0);
        if (fOp == u"<>")
            return Variant(c != 0);
        if (fOp == u"<")
            return Variant(c < 0);
        if (fOp == u">")
            return Variant(c > 0);
        if (fOp == u"<=")
            return Variant(c <= 0);
        return Variant(c >= 0);
    }
    bool usesTotalPages() const override { return fA->usesTotalPages() || fB->usesTotalPages(); }

private:
    QString fOp;
    ExprPtr fA, fB;
};

class Call : public ExprNode {
public:
    Call(QString name, std::vector<ExprPtr> args) : fName(std::move(name).toUpper()), fArgs(std::move(args)) {}
    Variant eval(ExprContext& ctx) const override
    {
        static const QHash<QString, AggregateKind> aggregates{
            {QStringLiteral("SUM"), AggregateKind::Sum},   {QStringLiteral("AVG"), AggregateKind::Avg},
            {QStringLiteral("MAX"), AggregateKind::Max},   {QStringLiteral("MIN"), AggregateKind::Min},
            {QStringLiteral("COUNT"), AggregateKind::Count}};
        if (auto it = aggregates.find(fName); it != aggregates.end())
            // The band argument names where the sum is printed; the engine
            // already knows which rows that band covers.
            return ctx.aggregate(*it, fArgs.empty() ? nullptr : fArgs.front().get());
        if (fName == u"IIF") {
            need(3);
            return fArgs[0]->eval(ctx).toBool() ? fArgs[1]->eval(ctx) : fArgs[2]->eval(ctx);
        }
        QList<Variant> args;
        for (const auto& a : fArgs)
            args.append(a->eval(ctx));
        if (fName == u"FORMATFLOAT") {
            need(2);
            return Variant(FormatFloat(DisplayText(args[0]), toNumber(args[1]), ptBR()));
        }
        if (fName == u"FORMATDATETIME") {
            need(2);
            const Variant& v = args[1];
            const double d = v.isEmptyOrNull() ? 0 : (v.isString() ? core::StrToDateTimeDef(v.toString(), 0, ptBR())
                                                                   : v.toDateTime());
            return Variant(core::FormatDateTime(DisplayText(args[0]), d, ptBR()));
        }
        if (fName == u"UPPERCASE")
            return Variant(args.value(0).toString().toUpper());
        if (fName == u"LOWERCASE")
            return Variant(args.value(0).toString().toLower());
        if (fName == u"TRIM")
            return Variant(args.value(0).toString().trimmed());
        Variant result;
        if (ctx.callFunction(fName, args, result))
            return result;
        throw EReportExpressionError(QStringLiteral("Unknown function %1").arg(fName));
    }
    bool usesTotalPages() const override
    {
        for (const auto& a : fArgs)
            if (a->usesTotalPages())
                return true;
        return false;
    }

private:
    void need(size_t n) const
    {
        if (fArgs.size() < n)
            throw EReportExpressionError(QStringLiteral("%1 needs %2 arguments").arg(fName).arg(n));
    }
    QString fName;
    std::vector<ExprPtr> fArgs;
};

class Parser {
public:
    explicit Parser(const QString& text) : s(text) {}

    ExprPtr parseAll()
    {
        ExprPtr e = parseOr();
        skipWs();
        if (pos < s.size())
            fail(QStringLiteral("unexpected '%1'").arg(s.mid(pos, 10)));
        return e;
    }

private:
    const QString& s;
    qsizetype pos = 0;

    [[noreturn]] void fail(const QString& why) const
    {
        throw EReportExpressionError(QStringLiteral("Invalid expression \"%1\": %2").arg(s, why));
    }
    void skipWs()
    {
        while (pos < s.size() && s[pos].isSpace())
            ++pos;
    }
    bool eat(QStringView tok)
    {
        skipWs();
        if (s.mid(pos).startsWith(tok, Qt::CaseInsensitive)) {
            // Word operators must stand alone.
            if (tok.front().isLetter() && pos + tok.size() < s.size() && s[pos + tok.size()].isLetterOrNumber())
                return false;
            pos += tok.size();
            return true;
        }
        return false;
    }
    ExprPtr parseOr()
    {
        ExprPtr a = parseAnd();
        while (eat(u"or"))
            a = std::make_unique<Binary>(QStringLiteral("OR"), std::move(a), parseAnd());
        return a;
    }
    ExprPtr parseAnd()
    {
        ExprPtr a = parseCmp();
        while (eat(u"and"))
            a = std::make_unique<Binary>(QStringLiteral("AND"), std::move(a), parseCmp());
        return a;
    }
    ExprPtr parseCmp()
    {
        ExprPtr a = parseAdd();
        for (const char16_t* op : {u"<>", u"<=", u">=", u"=", u"<", u">"}) {
            if (eat(QStringView(op)))
                return std::make_unique<Binary>(QString::fromUtf16(op), std::move(a), parseAdd());
        }
        return a;
    }
    ExprPtr parseAdd()
    {
        ExprPtr a = parseMul();
        for (;;) {
            if (eat(u"+"))
                a = std::make_unique<Binary>(QStringLiteral("+"), std::move(a), parseMul());
            else if (eat(u"-"))
                a = std::make_unique<Binary>(QStringLiteral("-"), std::move(a), parseMul());
            else
                return a;
        }
    }
    ExprPtr parseMul()
    {
        ExprPtr a = parseUnary();
        for (;;) {
            if (eat(u"*"))
                a = std::make_unique<Binary>(QStringLiteral("*"), std::move(a), parseUnary());
            else if (eat(u"/"))
                a = std::make_unique<Binary>(QStringLiteral("/"), std::move(a), parseUnary());
            else
                return a;
        }
    }
    ExprPtr parseUnary()
    {
        if (eat(u"-"))
            return std::make_unique<Unary>(QLatin1Char('-'), parseUnary());
        if (eat(u"not"))
            return std::make_unique<Unary>(QLatin1Char('!'), parseUnary());
        return parsePrimary();
    }
    QString quoted()
    {
        const QChar q = s[pos++];
        QString out;
        while (pos < s.size()) {
            if (s[pos] == q) {
                if (pos + 1 < s.size() && s[pos + 1] == q) {
                    out += q;
                    pos += 2;
                    continue;
                }
                ++pos;
                return out;
            }
            out += s[pos++];
        }
        fail(QStringLiteral("unterminated text"));
    }
    QString identifier()
    {
        const qsizetype start = pos;
        while (pos < s.size() && (s[pos].isLetterOrNumber() || s[pos] == u'_' || s[pos] == u'#'))
            ++pos;
        if (pos == start)
            fail(QStringLiteral("name expected"));
        return s.mid(start, pos - start);
    }
    // A reference: name, name.field or name."field".
    ExprPtr reference()
    {
        QString first = s[pos] == u'"' ? quoted() : identifier();
        if (pos < s.size() && s[pos] == u'.') {
            ++pos;
            QString field = (pos < s.size() && s[pos] == u'"') ? quoted() : identifier();
            return std::make_unique<FieldRef>(first, field);
        }
        return std::make_unique<NameRef>(first);
    }
    ExprPtr parsePrimary()
    {
        skipWs();
        if (pos >= s.size())
            fail(QStringLiteral("value expected"));
        const QChar c = s[pos];
        if (c == u'(') {
            ++pos;
            ExprPtr e = parseOr();
            if (!eat(u")"))
                fail(QStringLiteral("')' expected"));
            return e;
        }
        if (c == u'<') {
            // <ds."field">, <Page#>, <Date>: a reference in angle brackets.
            ++pos;
            skipWs();
            ExprPtr e = reference();
            if (!eat(u">"))
                fail(QStringLiteral("'>' expected"));
            return e;
        }
        if (c == u'\'')
            return std::make_unique<Literal>(Variant(quoted()));
        if (c == u'"') {
            // "field" of the default data, or ds."field" form without ds.
            return reference();
        }
        if (c.isDigit()) {
            const qsizetype start = pos;
            while (pos < s.size() && (s[pos].isDigit() || s[pos] == u'.'))
                ++pos;
            bool ok = false;
            const double d = s.mid(start, pos - start).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("bad number"));
            if (d == std::floor(d) && std::abs(d) < 2e9 && !s.mid(start, pos - start).contains(u'.'))
                return std::make_unique<Literal>(Variant(int(d)));
            return std::make_unique<Literal>(Variant(d));
        }
        if (c.isLetter() || c == u'_') {
            const qsizetype save = pos;
            const QString name = identifier();
            skipWs();
            if (pos < s.size() && s[pos] == u'(') {
                ++pos;
                std::vector<ExprPtr> args;
                if (!eat(u")")) {
                    do
                        args.push_back(parseOr());
                    while (eat(u","));
                    if (!eat(u")"))
                        fail(QStringLiteral("')' expected"));
                }
                return std::make_unique<Call>(name, std::move(args));
            }
            pos = save;
            return reference();
        }
        fail(QStringLiteral("unexpected '%1'").arg(c));
    }
};

} // namespace

ExprPtr ParseExpression(const QString& text)
{
    return Parser(text).parseAll();
}

MemoTemplate::MemoTemplate(const QString& text, bool allowExpressions)
{
    if (!allowExpressions) {
        if (!text.isEmpty())
            fParts.append({text, nullptr});
        return;
    }
    // "[" opens an expression that ends at its matching "]"; quoted text
    // inside may hold brackets.
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        qsizetype j = i + 1;
        int depth = 1;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                break;
            }
        }
        if (j >= text.size()) { // no closing bracket: plain text
            literal += text.mid(i);
            break;
        }
        if (!literal.isEmpty())
            fParts.append({literal, nullptr});
        literal.clear();
        fParts.append({QString(), std::shared_ptr<ExprNode>(ParseExpression(text.mid(i + 1, j - i - 1)))});
        i = j + 1;
    }
    if (!literal.isEmpty())
        fParts.append({literal, nullptr});
}

QString MemoTemplate::evaluate(ExprContext& ctx) const
{
    QString out;
    for (const Part& p : fParts)
        out += p.expr ? DisplayText(p.expr->eval(ctx)) : p.literal;
    return out;
}

bool MemoTemplate::usesTotalPages() const
{
    for (const Part& p : fParts)
        if (p.expr && p.expr->usesTotalPages())
            return true;
    return false;
}

QString DisplayText(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        return QString();
    case Variant::Kind::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Variant::Kind::Double:
    case Variant::Kind::Currency:
        return core::FloatToStr(value.toDouble(), ptBR());
    case Variant::Kind::DateTime:
        return core::DateTimeToStr(value.toDateTime(), ptBR());
    default:
        return value.toString();
    }
}

} // namespace lorvane::ui::reports
