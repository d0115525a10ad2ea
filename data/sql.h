#pragma once

#include "core/util/date_time.h"
#include "core/util/field_type.h"
#include "core/util/string_list.h"
#include "core/util/variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace lorvane::core {

class Field;

// How a condition joins the conditions already there.
enum TSQLUnionToken { utAnd, utOr, utNone };
// The kind of a date-time literal and of the CAST around its column.
enum TSQLTimeMask { tmDate, tmTime, tmDateTime };

// "AND", "OR" or the empty word.
QString SQLUnionWord(TSQLUnionToken UT);

// The value as a Firebird string literal: in single quotes, every inner
// single quote doubled. Every literal the data layer builds from a value
// goes through here.
QString SQLQuoted(const QString& AValue);
// Whether a text may stand in a statement unquoted: an optional minus sign
// and digits with at most one decimal point, at least one digit, nothing
// else. Anything else is written as a quoted literal.
bool IsPlainSQLNumber(const QString& AValue);

// One Firebird statement as a string list, with a default text to return to,
// a stored copy, named macros ("[$name]") and operations that edit its
// clauses in place.
//
// The clause editors (AddWhere, AddSelectField, AddSortByField, SetOrderBy,
// AddFrom, AddGroupByField, InjectSQL, the AddFmt family) splice the text
// they are given into the statement as it stands: they take identifiers and
// SQL written by the framework or the host, never text a user typed. A value
// from outside becomes a literal through SQLQuoted/SQLCast and the other
// literal functions, or better a bound parameter.
class TSQL : public StringList {
public:
    explicit TSQL(const QString& ADefault = QString());
    ~TSQL() override;

    // A text holding ".sql" names a file below the program folder:
    // "sql/custom/<name>" when it exists, else "sql/<name>"; the default
    // becomes that file's text. The name may come from database metadata,
    // so an absolute name or one with ".." is refused with EFOpenError, as is
    // a file found in neither folder. Any other text is the default itself.
    // Either way the statement text becomes the default.
    const QString& DefaultText() const { return fDefaultText; }
    void SetDefaultText(const QString& AValue);
    bool EnableMacros() const { return fEnableMacros; }
    void SetEnableMacros(bool AValue) { fEnableMacros = AValue; }
    bool NotifyChanges() const { return fNotifyChanges; }
    void SetNotifyChanges(bool AValue) { fNotifyChanges = AValue; }

    // The text with every "[$name]" replaced by the macro's value (empty for
    // a name never set, and for all while macros are disabled).
    QString PreparedStmt() const;

    void Reset();          // the default text, no macros
    void ReplaceDefault(); // the current text becomes the default
    void StoreText();
    void RestoreText();    // without notification; nothing without a stored copy
    bool IsEmpty() const { return Text().isEmpty(); }

    // An empty value removes the macro.
    void SetMacros(const QString& AName, const QString& AValue);
    QString GetMacros(const QString& AName) const;

    // Conditions. Inside BeginUpdate/EndUpdate the conditions are collected
    // and added once, as "(" collected ")" with AND, when the bracket closes.
    // AWhere is SQL of identifiers and literals the caller built, never text
    // a user typed.
    void AddWhere(const QString& AWhere, TSQLUnionToken UT = utAnd);
    // "%s" in S takes the arguments in order; "%%" is a percent sign.
    void AddWhereFmt(const QString& S, const QStringList& AArgs, TSQLUnionToken UT = utAnd);
    void AddFmt(const QString& S, const QStringList& AArgs);
    // Conditions joined by "&" (AND) and "|" (OR); framework text only.
    void AddWheres(const QString& AStr);
    // Each item formatted into AWhere, joined with OR, added in parentheses.
    void AddWhereArray(const QString& AWhere, const QStringList& AStrs);
    // P1 and P2 are literals made by the literal functions; empty = missing.
    void AddWhereBetween(const QString& AFieldName, const QString& P1, const QString& P2,
                         TSQLUnionToken UT = utAnd);
    void AddWhereBetween(const QString& AFieldName, TDateTime P1, TDateTime P2, TSQLTimeMask AMask,
                         TSQLUnionToken UT = utAnd);
    void AddWhereBetween(const QString& AFieldName, double P1, double P2, TSQLUnionToken UT = utAnd);
    void AddWhereBetween(const QString& AFieldName, int P1, int P2, TSQLUnionToken UT = utAnd);
    // AValues: one value, or comma text of several; each becomes a quoted,
    // upper-cased literal.
    void AddWhereIn(const QString& AFieldName, const QString& AValues, QChar ADelimiter = QLatin1Char(','));
    // The condition for a column: a search value with "&&"/"||" becomes a
    // condition of quoted literals (false: no parameter involved); otherwise
    // a condition on the parameter ":" + AParamName unless the text mentions
    // it already (true: the caller gives the parameter its value).
    bool AddWhereParam(const QString& AColumn, const QString& AParamName, const Variant& AValue,
                       bool APartialMode);
    bool AddWhereParam(const Field* AField, const Variant& AValue, bool APartialMode);
    bool AddWhereField(const Field* AField, bool APartialMode);
    // ";"-lists walked together; AParams empty means the field names.
    void AddWhereParams(const QString& AFields, const QString& AParams = QString());
    void AddWhereParams(const QList<const Field*>& AFields);

    bool ParamExists(const QString& AParam) const;
    bool HasToken(const QString& AToken) const;
    bool HasOrderBy() const { return HasToken(QStringLiteral("ORDER BY")); }

    void RemoveWhere(const QString& AWhere);
    void RemoveWhereField(const QString& AFieldName);
    void RemoveWhereParam(const QString& AParam);

    // Other clauses: each takes identifiers (fields, tables, joins written by
    // the framework), never user text.
    void AddSelectField(const QString& ASelectField, const QString& AGroupField = QString());
    void AddGroupByField(const QString& AGroupField);
    void AddSortByField(const QString& ASortField);
    void SetOrderBy(const QString& AOrderBy);
    void SetGroupBy(const QString& AGroupBy);
    void AddFrom(const QString& ATable, const QString& AJoin);
    // "SELECT FIRST n ..."; a negative number removes the clause.
    void SetFirst(int AFirst);
    // Every "<%AMacro%>" becomes the other statement's text.
    void InjectSQL(const QString& AMacro, const TSQL& ASQL);

    // Firebird literals: 'dd.mm.yyyy', 'hh:nn:ss', 'dd.mm.yyyy hh:nn:ss'
    // whatever the regional settings, numbers with "." as decimal point.
    static QString SQLDate(TDateTime ADate);
    static QString SQLTime(TDateTime ATime);
    static QString SQLDateTime(TDateTime ADateTime);
    static QString SQLNumber(double ANumber);
    static QString SQLCast(const Variant& AVar, TFieldType AType);
    static void AppendStr(const QString& AStmt, QString& AOut, TSQLUnionToken UT);

    // The 1-based position of a keyword outside quotes and parentheses, as a
    // whole word; -1 when there is none. Exposed for the tests.
    static int FindTopLevel(const QString& AText, const QString& AKeyword);

protected:
    void Changing() override;
    void Changed() override;

private:
    void addWhereNow(const QString& AWhere, TSQLUnionToken UT);
    QString searchCondition(const QString& AColumn, const QString& AValue, bool APartialMode) const;

    QString fDefaultText;
    bool fEnableMacros = false;
    std::unique_ptr<StringList> fMacros;
    QString fStoredText;
    bool fHasStoredText = false;
    QString fUpdateWhere;
    bool fNotifyChanges = false;
};

} // namespace lorvane::core
