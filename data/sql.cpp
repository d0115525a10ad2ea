#include "data/sql.h"

#include "data/dataset_routines.h"
#include "data/field.h"
#include "core/util/app_exec.h"
#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/string_routines.h"

#include <QDir>
#include <QFileInfo>

namespace lorvane::core {

namespace {

const QString kSelect = QStringLiteral("SELECT");
const QString kWhere = QStringLiteral("WHERE");
const QString kGroupBy = QStringLiteral("GROUP BY");
const QString kOrderBy = QStringLiteral("ORDER BY");
const QString kOr = QStringLiteral("OR");

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// 0-based index of a plain case-insensitive substring, -1 when absent.
int findText(const QString& AText, const QString& AWhat, int AFrom = 0)
{
    return int(AText.indexOf(AWhat, AFrom, Qt::CaseInsensitive));
}

// Skips a quoted run starting at i (the opening quote); answers the index of
// the closing quote, -1 when it never closes. A doubled quote inside a
// literal closes and reopens it, which lands on the same end.
int skipQuote(const QString& t, int i)
{
    const QChar q = t.at(i);
    const int close = int(t.indexOf(q, i + 1));
    return close;
}

// Skips a comment starting at i ("--" to the end of its line, or "/* */");
// answers the index of its last character (before the line break), -1 when
// no comment starts there. An unclosed "/*" runs to the end.
int skipComment(const QString& t, int i)
{
    if (i + 1 >= t.size())
        return -1;
    if (t.at(i) == QLatin1Char('-') && t.at(i + 1) == QLatin1Char('-')) {
        int end = i + 2;
        while (end < t.size() && t.at(end) != QLatin1Char('\n') && t.at(end) != QLatin1Char('\r'))
            ++end;
        return end - 1;
    }
    if (t.at(i) == QLatin1Char('/') && t.at(i + 1) == QLatin1Char('*')) {
        const int close = int(t.indexOf(QLatin1String("*/"), i + 2));
        return close < 0 ? int(t.size()) - 1 : close + 1;
    }
    return -1;
}

// Whether text put at APos would land inside a "--" comment of its line.
bool inLineComment(const QString& t, int APos)
{
    for (int i = 0; i < APos && i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int close = skipQuote(t, i);
            if (close < 0)
                return false;
            i = close;
            continue;
        }
        const int end = skipComment(t, i);
        if (end < 0)
            continue;
        if (end + 1 >= APos)
            return c == QLatin1Char('-');
        i = end;
    }
    return false;
}

// Replaces each "%s" by the next argument; "%%" is a percent sign.
QString formatArgs(const QString& S, const QStringList& AArgs)
{
    QString out;
    int arg = 0;
    for (int i = 0; i < S.size(); ++i) {
        if (S.at(i) == QLatin1Char('%') && i + 1 < S.size()) {
            const QChar next = S.at(i + 1);
            if (next == QLatin1Char('s')) {
                out += arg < AArgs.size() ? AArgs.at(arg) : QString();
                ++arg;
                ++i;
                continue;
            }
            if (next == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        out += S.at(i);
    }
    return out;
}

// The parts of a ";"-separated list, every one kept, the last included.
QStringList semicolonList(const QString& AList)
{
    QStringList out;
    for (const QString& part : AList.split(QLatin1Char(';')))
        out << part.trimmed();
    return out;
}

// A condition of the WHERE body with the connector in front of it.
struct BodyPart {
    QString connector; // "AND", "OR" or empty for the first
    QString condition;
};

// Splits a WHERE body at its top-level AND/OR words.
QList<BodyPart> splitBody(const QString& ABody)
{
    QList<BodyPart> parts;
    BodyPart current;
    int depth = 0;
    int start = 0;
    for (int i = 0; i < ABody.size(); ++i) {
        const QChar c = ABody.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int close = skipQuote(ABody, i);
            if (close < 0)
                break;
            i = close;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            --depth;
            continue;
        }
        if (depth != 0 || (i > 0 && isIdentChar(ABody.at(i - 1))))
            continue;
        for (const QString& word : {QStringLiteral("AND"), QStringLiteral("OR")}) {
            const int end = i + int(word.size());
            if (ABody.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
                && (end >= ABody.size() || !isIdentChar(ABody.at(end)))) {
                current.condition = ABody.mid(start, i - start).trimmed();
                parts << current;
                current = BodyPart{word.toUpper(), QString()};
                start = end;
                i = end - 1;
                break;
            }
        }
    }
    current.condition = ABody.mid(start).trimmed();
    parts << current;
    return parts;
}

} // namespace

QString SQLUnionWord(TSQLUnionToken UT)
{
    switch (UT) {
    case utAnd: return QStringLiteral("AND");
    case utOr: return QStringLiteral("OR");
    case utNone: break;
    }
    return QString();
}

QString SQLQuoted(const QString& AValue)
{
    QString doubled = AValue;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

bool IsPlainSQLNumber(const QString& AValue)
{
    int i = 0;
    if (i < AValue.size() && AValue.at(i) == QLatin1Char('-'))
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < AValue.size(); ++i) {
        const QChar c = AValue.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

TSQL::TSQL(const QString& ADefault)
{
    SetDefaultText(ADefault);
    fEnableMacros = true;
    fNotifyChanges = true;
}

TSQL::~TSQL() = default;

void TSQL::SetDefaultText(const QString& AValue)
{
    // A file name is one word ending in ".sql"; a statement that merely
    // mentions ".sql" (in a literal, say) is a statement.
    const QString trimmed = AValue.trimmed();
    const bool fileName = trimmed.endsWith(QLatin1String(".sql"), Qt::CaseInsensitive)
                          && std::none_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); });
    if (fileName) {
        QString name = trimmed;
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // The name may come from the database's metadata: it must stay below
        // the program's two SQL folders.
        const bool hasParent = name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
        const bool absolute = QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('/'))
                              || (name.size() > 1 && name.at(1) == QLatin1Char(':'));
        if (hasParent || absolute)
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\". The SQL file name must be relative "
                                             "and may not leave the sql folder")
                                  .arg(AValue));
        const QString custom = QStringLiteral("sql/custom/") + name;
        const QString file = TAppExec::FileExists(custom) ? custom : QStringLiteral("sql/") + name;
        fDefaultText = FileToText(TAppExec::RelativeDir(file));
    } else {
        fDefaultText = AValue;
    }
    SetText(fDefaultText);
}

QString TSQL::PreparedStmt() const
{
    const QString text = Text();
    if (!text.contains(QLatin1String("[$")))
        return text;
    // Only the statement's own text: a quoted literal is a value (a search's
    // text, say), and a macro there would change it or, holding a quote,
    // break it open.
    const auto resolve = [this](const QString& name) { return fEnableMacros ? GetMacros(name) : QString(); };
    const QString prefix = QStringLiteral("[$");
    QString out;
    int plain = 0;
    for (int i = 0; i < int(text.size()); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\'') && c != QLatin1Char('"'))
            continue;
        int close = skipQuote(text, i);
        if (close < 0)
            close = int(text.size()) - 1;
        out += ExpandMacros(text.mid(plain, i - plain), prefix, QLatin1Char(']'), resolve);
        out += QStringView(text).mid(i, close - i + 1);
        plain = close + 1;
        i = close;
    }
    out += ExpandMacros(text.mid(plain), prefix, QLatin1Char(']'), resolve);
    return out;
}

void TSQL::Reset()
{
    SetText(fDefaultText);
    if (fMacros)
        fMacros->Clear();
}

void TSQL::ReplaceDefault()
{
    fDefaultText = Text();
}

void TSQL::StoreText()
{
    fStoredText = Text();
    fHasStoredText = true;
}

void TSQL::RestoreText()
{
    if (!fHasStoredText)
        return;
    const bool notify = fNotifyChanges;
    fNotifyChanges = false;
    try {
        SetText(fStoredText);
    } catch (...) {
        fNotifyChanges = notify;
        throw;
    }
    fNotifyChanges = notify;
}

void TSQL::SetMacros(const QString& AName, const QString& AValue)
{
    if (!fMacros)
        fMacros = std::make_unique<StringList>();
    fMacros->SetValues(AName, AValue);
    Changed();
}

QString TSQL::GetMacros(const QString& AName) const
{
    return fMacros ? fMacros->Values(AName) : QString();
}

void TSQL::Changing()
{
    if (UpdateCount() == 0)
        fUpdateWhere.clear(); // a bracket that opens starts a new collection
    if (fNotifyChanges)
        StringList::Changing();
}

void TSQL::Changed()
{
    if (UpdateCount() == 0 && !fUpdateWhere.isEmpty()) {
        const QString collected = fUpdateWhere;
        fUpdateWhere.clear();
        addWhereNow(QLatin1Char('(') + collected + QLatin1Char(')'), utAnd);
        return; // the text change above notified
    }
    if (fNotifyChanges)
        StringList::Changed();
}

int TSQL::FindTopLevel(const QString& AText, const QString& AKeyword)
{
    const int n = int(AText.size());
    const int k = int(AKeyword.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = AText.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int close = skipQuote(AText, i);
            if (close < 0)
                return -1;
            i = close;
            continue;
        }
        if (const int end = skipComment(AText, i); end >= 0) {
            i = end;
            continue;
        }
        if (c == QLatin1Char('(')) {
            int depth = 1;
            int j = i + 1;
            for (; j < n && depth > 0; ++j) {
                const QChar d = AText.at(j);
                if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                    const int close = skipQuote(AText, j);
                    if (close < 0)
                        return -1;
                    j = close;
                } else if (const int end = skipComment(AText, j); end >= 0) {
                    j = end;
                } else if (d == QLatin1Char('(')) {
                    ++depth;
                } else if (d == QLatin1Char(')')) {
                    --depth;
                }
            }
            if (depth > 0)
                return -1;
            i = j - 1;
            continue;
        }
        // A whole word only: a column such as SOMEWHERE_ID is no WHERE.
        if (i + k <= n && AText.mid(i, k).compare(AKeyword, Qt::CaseInsensitive) == 0
            && (i == 0 || !isIdentChar(AText.at(i - 1))) && (i + k == n || !isIdentChar(AText.at(i + k))))
            return i + 1;
    }
    return -1;
}

void TSQL::AddWhere(const QString& AWhere, TSQLUnionToken UT)
{
    if (AWhere.isEmpty())
        return;
    if (UpdateCount() > 0) {
        if (fUpdateWhere.isEmpty())
            fUpdateWhere = AWhere;
        else
            fUpdateWhere += QLatin1Char(' ') + SQLUnionWord(UT) + QLatin1Char(' ') + AWhere;
        return;
    }
    addWhereNow(AWhere, UT);
}

void TSQL::addWhereNow(const QString& AWhere, TSQLUnionToken UT)
{
    QString text = Text();
    const int where = FindTopLevel(text, kWhere);
    int at = FindTopLevel(text, kGroupBy);
    if (at < 0)
        at = FindTopLevel(text, kOrderBy);
    QString condition;
    bool wrapped = false;
    if (where < 0) {
        condition = QStringLiteral(" WHERE ") + AWhere;
    } else {
        // AND binds tighter than OR: unbracketed, an OR on either side would
        // reach past the restriction on the other (the company the default
        // statement keeps to, say), so each side stays one condition.
        const int bodyStart = where - 1 + int(kWhere.size());
        const int bodyEnd = at < 0 ? int(text.size()) : at - 1;
        int first = bodyStart;
        int last = bodyEnd;
        while (first < last && text.at(first).isSpace())
            ++first;
        while (last > first && text.at(last - 1).isSpace())
            --last;
        if (first < last
            && (UT == utOr || (UT == utAnd && FindTopLevel(text.mid(first, last - first), kOr) >= 0))) {
            // A body ending in a "--" comment is closed on a line of its own.
            const QString close = inLineComment(text, last) ? LineBreak() + QLatin1Char(')') : QStringLiteral(")");
            text.insert(last, close);
            text.insert(first, QLatin1Char('('));
            if (at >= 0)
                at += 1 + int(close.size());
            wrapped = true;
        }
        const QString added =
            UT == utAnd && FindTopLevel(AWhere, kOr) >= 0 ? QLatin1Char('(') + AWhere + QLatin1Char(')') : AWhere;
        condition = QLatin1Char(' ') + SQLUnionWord(UT) + QLatin1Char(' ') + added;
    }
    if (at < 0) {
        if (!wrapped) {
            Add(condition);
            return;
        }
        // As a new last line, the way Add puts it.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')))
            text += LineBreak();
        SetText(text + condition);
        return;
    }
    // In front of the character before the keyword (1-based at - 1), on a
    // line of its own when that line ends in a "--" comment.
    const int pos = qMax(0, at - 2);
    text.insert(pos, inLineComment(text, pos) ? LineBreak() + condition.mid(1) : condition);
    SetText(text);
}

void TSQL::AddWhereFmt(const QString& S, const QStringList& AArgs, TSQLUnionToken UT)
{
    AddWhere(formatArgs(S, AArgs), UT);
}

void TSQL::AddFmt(const QString& S, const QStringList& AArgs)
{
    Add(formatArgs(S, AArgs));
}

void TSQL::AddWheres(const QString& AStr)
{
    // The pieces are one condition among themselves: a "|" widens the list,
    // never a restriction the statement already holds.
    QString group;
    QString rest = AStr;
    TSQLUnionToken joint = utAnd;
    while (!rest.isEmpty()) {
        int cut = int(rest.indexOf(QLatin1Char('&')));
        TSQLUnionToken ut = utAnd;
        if (cut < 0) {
            cut = int(rest.indexOf(QLatin1Char('|')));
            ut = utOr;
        }
        const QString piece = cut < 0 ? rest : rest.left(cut);
        if (!piece.isEmpty()) {
            group += group.isEmpty() ? piece : QLatin1Char(' ') + SQLUnionWord(joint) + QLatin1Char(' ') + piece;
            joint = ut;
        }
        if (cut < 0)
            break;
        rest = rest.mid(cut + 1);
    }
    AddWhere(group, utAnd);
}

void TSQL::AddWhereArray(const QString& AWhere, const QStringList& AStrs)
{
    QStringList parts;
    for (const QString& item : AStrs)
        if (!item.isEmpty())
            parts << formatArgs(AWhere, {item});
    if (!parts.isEmpty())
        AddWhere(QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')'), utAnd);
}

void TSQL::AddWhereBetween(const QString& AFieldName, const QString& P1, const QString& P2, TSQLUnionToken UT)
{
    if (!P1.isEmpty() && !P2.isEmpty())
        AddWhere(QStringLiteral("(%1 BETWEEN %2 AND %3)").arg(AFieldName, P1, P2), UT);
    else if (!P1.isEmpty())
        AddWhere(QStringLiteral("(%1 >= %2)").arg(AFieldName, P1), UT);
    else if (!P2.isEmpty())
        AddWhere(QStringLiteral("(%1 <= %2)").arg(AFieldName, P2), UT);
}

void TSQL::AddWhereBetween(const QString& AFieldName, TDateTime P1, TDateTime P2, TSQLTimeMask AMask,
                           TSQLUnionToken UT)
{
    auto literal = [AMask](TDateTime value) {
        if (value <= 0)
            return QString();
        switch (AMask) {
        case tmDate: return SQLDate(value);
        case tmTime: return SQLTime(value);
        case tmDateTime: break;
        }
        return SQLDateTime(value);
    };
    const char* type = AMask == tmDate ? "DATE" : AMask == tmTime ? "TIME" : "TIMESTAMP";
    AddWhereBetween(QStringLiteral("CAST(%1 AS %2)").arg(AFieldName, QLatin1String(type)), literal(P1),
                    literal(P2), UT);
}

void TSQL::AddWhereBetween(const QString& AFieldName, double P1, double P2, TSQLUnionToken UT)
{
    AddWhereBetween(AFieldName, P1 > 0 ? SQLNumber(P1) : QString(), P2 > 0 ? SQLNumber(P2) : QString(), UT);
}

void TSQL::AddWhereBetween(const QString& AFieldName, int P1, int P2, TSQLUnionToken UT)
{
    AddWhereBetween(AFieldName, P1 > 0 ? QString::number(P1) : QString(), P2 > 0 ? QString::number(P2) : QString(),
                    UT);
}

void TSQL::AddWhereIn(const QString& AFieldName, const QString& AValues, QChar ADelimiter)
{
    Q_UNUSED(ADelimiter) // the values are always comma text
    if (AValues.trimmed().isEmpty())
        return;
    const QString values = AValues.toUpper();
    if (!values.contains(QLatin1Char(','))) {
        AddWhere(QStringLiteral("(%1 = %2)").arg(AFieldName, SQLQuoted(values)), utAnd);
        return;
    }
    StringList list;
    list.SetCommaText(values);
    QStringList literals;
    for (int i = 0; i < list.Count(); ++i)
        literals << SQLQuoted(list.Strings(i));
    AddWhere(QStringLiteral("(%1 in (%2))").arg(AFieldName, literals.join(QLatin1Char(','))), utAnd);
}

QString TSQL::searchCondition(const QString& AColumn, const QString& AValue, bool APartialMode) const
{
    if (AValue.trimmed().isEmpty())
        return QString();
    for (const QString& sep : {QStringLiteral("&&"), QStringLiteral("||")}) {
        const int cut = int(AValue.indexOf(sep));
        if (cut < 0)
            continue;
        const QString left = searchCondition(AColumn, AValue.left(cut), APartialMode);
        const QString right = searchCondition(AColumn, AValue.mid(cut + 2), APartialMode);
        QString out = left;
        AppendWithSep(out, right, sep == QLatin1String("&&") ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
        return out;
    }
    if (AValue == QLatin1String("NULL"))
        return AColumn + QStringLiteral(" IS NULL");
    if (APartialMode)
        return QStringLiteral("UPPER(%1) CONTAINING UPPER(%2)").arg(AColumn, SQLQuoted(AValue));
    return QStringLiteral("%1 = %2").arg(AColumn, SQLQuoted(AValue));
}

bool TSQL::AddWhereParam(const QString& AColumn, const QString& AParamName, const Variant& AValue,
                         bool APartialMode)
{
    if (AValue.isString()) {
        const QString value = AValue.toString();
        if (value.contains(QLatin1String("&&")) || value.contains(QLatin1String("||"))) {
            const QString condition = searchCondition(AColumn, value, APartialMode);
            if (!condition.isEmpty())
                AddWhere(QLatin1Char('(') + condition + QLatin1Char(')'), utAnd);
            return false;
        }
    }
    if (!ParamExists(AParamName)) {
        const QString param = QLatin1Char(':') + AParamName;
        AddWhere(APartialMode ? QStringLiteral("UPPER(%1) CONTAINING UPPER(%2)").arg(AColumn, param)
                              : QStringLiteral("%1 = %2").arg(AColumn, param),
                 utAnd);
    }
    return true;
}

bool TSQL::AddWhereParam(const Field* AField, const Variant& AValue, bool APartialMode)
{
    return AddWhereParam(FieldSQLName(AField), AField->FieldName(), AValue, APartialMode);
}

bool TSQL::AddWhereField(const Field* AField, bool APartialMode)
{
    return AddWhereParam(AField, Variant::null(), APartialMode);
}

void TSQL::AddWhereParams(const QList<const Field*>& AFields)
{
    for (const Field* field : AFields)
        if (field && !ParamExists(field->FieldName()))
            AddWhere(QStringLiteral("(%1 = :%2)").arg(FieldSQLName(field), field->FieldName()), utAnd);
}

void TSQL::AddWhereParams(const QString& AFields, const QString& AParams)
{
    const QStringList fields = semicolonList(AFields);
    const QStringList params = AParams.isEmpty() ? fields : semicolonList(AParams);
    for (int i = 0; i < fields.size() && i < params.size(); ++i) {
        if (fields.at(i).isEmpty() || params.at(i).isEmpty() || ParamExists(params.at(i)))
            continue;
        AddWhere(QStringLiteral("(%1 = :%2)").arg(fields.at(i), params.at(i)), utAnd);
    }
}

bool TSQL::ParamExists(const QString& AParam) const
{
    return Text().contains(QLatin1Char(':') + AParam, Qt::CaseSensitive);
}

bool TSQL::HasToken(const QString& AToken) const
{
    return Text().contains(AToken, Qt::CaseInsensitive);
}

void TSQL::RemoveWhere(const QString& AWhere)
{
    if (AWhere.isEmpty())
        return;
    const QString text = Text();
    const int where = FindTopLevel(text, kWhere);
    if (where < 0)
        return;
    const int bodyStart = where - 1 + int(kWhere.size()) + 1; // 0-based, after the following character
    int next = FindTopLevel(text, kGroupBy);
    if (next < 0)
        next = FindTopLevel(text, kOrderBy);
    int bodyEnd; // 0-based, exclusive
    if (next >= 0)
        bodyEnd = next - 2;
    else
        bodyEnd = text.endsWith(LineBreak()) ? int(text.size() - LineBreak().size()) : int(text.size());
    const QString body = bodyEnd > bodyStart ? text.mid(bodyStart, bodyEnd - bodyStart) : QString();

    QList<BodyPart> parts = splitBody(body);
    parts.removeIf([&](const BodyPart& p) { return p.condition.contains(AWhere, Qt::CaseInsensitive); });
    QString newBody;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts.at(i).condition.isEmpty())
            continue;
        if (newBody.isEmpty())
            newBody = parts.at(i).condition;
        else
            newBody += QLatin1Char(' ') + parts.at(i).connector + QLatin1Char(' ') + parts.at(i).condition;
    }
    const QString tail = next >= 0 ? text.mid(next - 2) : QString();
    QString result;
    if (newBody.isEmpty())
        result = text.left(where - 1) + tail;
    else
        result = text.left(bodyStart) + newBody + tail;
    SetText(result);
}

void TSQL::RemoveWhereField(const QString& AFieldName)
{
    RemoveWhere(AFieldName + QStringLiteral(" ="));
}

void TSQL::RemoveWhereParam(const QString& AParam)
{
    RemoveWhere(QStringLiteral("= :") + AParam);
}

void TSQL::AddSelectField(const QString& ASelectField, const QString& AGroupField)
{
    if (ASelectField.trimmed().isEmpty())
        return;
    QString text = Text();
    const int at = findText(text, kSelect);
    if (at >= 0)
        text.insert(at + int(kSelect.size()), QLatin1Char(' ') + ASelectField + QStringLiteral(", "));
    else
        text.prepend(QStringLiteral("SELECT ") + ASelectField + QLatin1Char(' '));
    SetText(text);
    if (!AGroupField.isEmpty())
        AddGroupByField(AGroupField);
}

void TSQL::AddGroupByField(const QString& AGroupField)
{
    QString text = Text();
    if (const int at = findText(text, kGroupBy); at >= 0) {
        text.insert(at + int(kGroupBy.size()), QLatin1Char(' ') + AGroupField + QStringLiteral(", "));
        SetText(text);
    } else if (const int order = findText(text, kOrderBy); order >= 0) {
        text.insert(order, QStringLiteral(" GROUP BY ") + AGroupField + QLatin1Char(' '));
        SetText(text);
    } else {
        Add(QStringLiteral(" GROUP BY ") + AGroupField);
    }
}

void TSQL::AddSortByField(const QString& ASortField)
{
    QString text = Text();
    if (const int at = findText(text, kOrderBy); at >= 0) {
        text.insert(at + int(kOrderBy.size()), QLatin1Char(' ') + ASortField + QStringLiteral(", "));
        SetText(text);
    } else {
        Add(QStringLiteral(" ORDER BY ") + ASortField);
    }
}

void TSQL::SetOrderBy(const QString& AOrderBy)
{
    QString text = Text();
    if (const int at = findText(text, kOrderBy); at >= 0)
        text.truncate(at);
    if (!AOrderBy.trimmed().isEmpty())
        text += QStringLiteral(" ORDER BY ") + AOrderBy.trimmed();
    SetText(text);
}

void TSQL::SetGroupBy(const QString& AGroupBy)
{
    Q_UNUSED(AGroupBy) // the grouping stays as the statement has it
}

void TSQL::AddFrom(const QString& ATable, const QString& AJoin)
{
    QString text = Text();
    const int from = findText(text, QStringLiteral("FROM"));
    if (from < 0)
        return;
    const int table = findText(text, ATable, from + 4);
    if (table < 0)
        return;
    const int afterTable = table + int(ATable.size());
    for (const char* word : {"INNER JOIN", "OUTER JOIN", "LEFT JOIN", "RIGHT JOIN", "WHERE", "ORDER BY", "GROUP BY"}) {
        const int at = findText(text, QLatin1String(word), afterTable);
        if (at >= 0) {
            text.insert(at, QLatin1Char(' ') + AJoin + QLatin1Char(' '));
            SetText(text);
            return;
        }
    }
    Add(AJoin);
}

void TSQL::SetFirst(int AFirst)
{
    const QString text = Text();
    const int select = findText(text, kSelect);
    if (select < 0)
        return;
    QString after = text.mid(select + kSelect.size());
    // An old clause: blanks, FIRST, blanks, a number (a column such as
    // FIRSTNAME is no clause).
    int i = 0;
    while (i < after.size() && after.at(i).isSpace())
        ++i;
    if (after.mid(i, 5).compare(QLatin1String("FIRST"), Qt::CaseInsensitive) == 0) {
        int j = i + 5;
        const int blanksFrom = j;
        while (j < after.size() && after.at(j).isSpace())
            ++j;
        const bool blank = j > blanksFrom;
        const int digitsFrom = j;
        while (j < after.size() && (after.at(j).isDigit() || after.at(j).isSpace()))
            ++j;
        if (blank && j > digitsFrom && after.at(digitsFrom).isDigit())
            after = after.mid(j);
    }
    QString result = QStringLiteral("SELECT ");
    if (AFirst >= 0)
        result += QStringLiteral("FIRST %1 ").arg(AFirst);
    SetText(result + after);
}

void TSQL::InjectSQL(const QString& AMacro, const TSQL& ASQL)
{
    QString text = Text();
    const QString tag = QStringLiteral("<%") + AMacro + QStringLiteral("%>");
    if (!text.contains(tag))
        return;
    text.replace(tag, ASQL.Text(), Qt::CaseSensitive);
    SetText(text);
}

QString TSQL::SQLDate(TDateTime ADate)
{
    int y, m, d;
    DecodeDate(ADate, y, m, d);
    return QStringLiteral("'%1.%2.%3'").arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(y, 4, 10,
                                                                                                          QLatin1Char('0'));
}

QString TSQL::SQLTime(TDateTime ATime)
{
    int h, n, s, ms;
    DecodeTime(ATime, h, n, s, ms);
    return QStringLiteral("'%1:%2:%3'").arg(h, 2, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0')).arg(s, 2, 10,
                                                                                                          QLatin1Char('0'));
}

QString TSQL::SQLDateTime(TDateTime ADateTime)
{
    return SQLDate(ADateTime).chopped(1) + QLatin1Char(' ') + SQLTime(ADateTime).mid(1);
}

QString TSQL::SQLNumber(double ANumber)
{
    const FormatSettings& fs = FormatSettings::current();
    QString text = FloatToStr(ANumber, fs);
    if (fs.decimalSeparator != QLatin1Char('.'))
        text.replace(fs.decimalSeparator, QLatin1Char('.'));
    return text;
}

QString TSQL::SQLCast(const Variant& AVar, TFieldType AType)
{
    if (AVar.isNull())
        return QStringLiteral("NULL");
    switch (AType) {
    // Whole numbers as integers: a 64-bit key through a double would lose digits.
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftWord:
    case ftShortint:
    case ftByte:
    case ftLongWord:
    case ftAutoInc:
        return QString::number(AVar.toInt64());
    case ftFloat:
    case ftExtended:
    case ftSingle:
    case ftFMTBcd:
        return SQLNumber(AVar.toDouble());
    // Fixed-point kinds exactly, with "." whatever the regional settings.
    case ftCurrency:
    case ftBCD:
        return AVar.toCurrency().toString();
    case ftDate:
        return SQLDate(AVar.toDateTime());
    case ftTime:
        return SQLTime(AVar.toDateTime());
    case ftDateTime:
    case ftTimeStamp:
        return SQLDateTime(AVar.toDateTime());
    default:
        break;
    }
    return SQLQuoted(VarToStr(AVar));
}

void TSQL::AppendStr(const QString& AStmt, QString& AOut, TSQLUnionToken UT)
{
    if (AOut.trimmed().isEmpty())
        AOut = AStmt;
    else
        AOut = QStringLiteral("%1 %2 %3").arg(AOut, SQLUnionWord(UT), AStmt);
}

} // namespace lorvane::core
