#pragma once

#include "core/util/exception.h"
#include "core/util/variant.h"

#include <QList>
#include <QString>

#include <memory>

namespace lorvane::ui::reports {

using Exception = core::Exception;
LORVANE_DECLARE_EXCEPTION(EReportExpressionError, Exception)

enum class AggregateKind { Sum, Avg, Max, Min, Count };

class ExprNode;

// What an expression reads while a report is laid out: the current row's
// fields, the report's variables, the page numbers, aggregates over the rows
// of the band being printed, and functions the report adds.
class ExprContext {
public:
    virtual ~ExprContext() = default;
    virtual core::Variant fieldValue(const QString& dataSet, const QString& field) = 0;
    // False when the name is neither a variable nor a value the report serves.
    virtual bool namedValue(const QString& name, core::Variant& value) = 0;
    virtual core::Variant aggregate(AggregateKind kind, const ExprNode* argument) = 0;
    // False when the report has no function of that (upper-case) name.
    virtual bool callFunction(const QString& upperName, const QList<core::Variant>& args, core::Variant& result)
    {
        return false;
    }
    virtual int pageNumber() const = 0;
    virtual int totalPages() const = 0;
};

// A parsed expression: field references (<ds."field">, ds.field), names,
// Page#/TotalPages#, Date, Time, numbers, quoted text, + - * /, comparisons,
// IIF and the formatting and aggregate functions. Parsed once, evaluated per row.
class ExprNode {
public:
    virtual ~ExprNode() = default;
    virtual core::Variant eval(ExprContext& ctx) const = 0;
    // Whether the expression reads the page count (the second pass needs it).
    virtual bool usesTotalPages() const { return false; }
};

using ExprPtr = std::unique_ptr<ExprNode>;

// Raises EReportExpressionError for text that is no expression.
ExprPtr ParseExpression(const QString& text);

// A memo's text: literal parts and "[expression]" parts.
class MemoTemplate {
public:
    explicit MemoTemplate(const QString& text, bool allowExpressions = true);
    QString evaluate(ExprContext& ctx) const;
    bool usesTotalPages() const;
    bool isPlain() const { return fParts.size() <= 1 && (fParts.isEmpty() || !fParts.first().expr); }

private:
    struct Part {
        QString literal;
        std::shared_ptr<ExprNode> expr;
    };
    QList<Part> fParts;
};

// A value as a report shows it: numbers and dates in pt_BR.
QString DisplayText(const core::Variant& value);

} // namespace lorvane::ui::reports
