#include "data/criterium.h"

#include "data/dataset_routines.h"
#include "data/field.h"
#include "data/filter.h"
#include "data/sql.h"
#include "core/util/format_settings.h"

namespace lorvane::core {

namespace {

struct OperatorWords {
    const char* sql;
    const char* text;
};

// Indexed by ordinal.
constexpr OperatorWords kOperators[OperatorCount] = {
    {"", "NULO"},
    {"=", "IGUAL A"},
    {"<", "MENOR QUE"},
    {"<=", "MENOR OU IGUAL A"},
    {">", "MAIOR QUE"},
    {">=", "MAIOR OU IGUAL A"},
    {"CONTAINING", "CONTENDO O TEXTO"},
    {"STARTING", "INICIADO POR"},
    {"LIKE", "TERMINANDO COM"},
};

const QChar kEscape = QLatin1Char('\\');

// Reads the trimmed text up to the separator and moves past it; an empty
// part is read as empty, so the parts after it keep their places.
QString readPart(const QString& S, int& APos, QChar ASeparator)
{
    int end = int(S.indexOf(ASeparator, APos));
    if (end < 0)
        end = int(S.size());
    const QString part = S.mid(APos, end - APos).trimmed();
    APos = qMin(int(S.size()), end + 1);
    return part;
}

bool isTimeKind(TFieldType AType)
{
    return AType == ftDate || AType == ftTime || AType == ftDateTime || AType == ftTimeStamp;
}

// Text columns, fixed-length ones included: compared upper-cased, values
// always quoted.
bool isTextField(const Field* AField)
{
    return IsStringField(AField) || IsMemoField(AField) || AField->DataType() == ftFixedChar
           || AField->DataType() == ftFixedWideChar;
}

} // namespace

QString OperatorSQLWord(TOperator AOperator)
{
    return QString::fromUtf8(kOperators[AOperator].sql);
}

QString OperatorText(TOperator AOperator)
{
    return QString::fromUtf8(kOperators[AOperator].text);
}

TCriterium::TCriterium(TFilter* AFilter)
    : fFilter(AFilter)
{
}

void TCriterium::SetFieldName(const QString& AValue)
{
    if (AValue.compare(fFieldName, Qt::CaseInsensitive) == 0)
        return;
    fFieldName = AValue;
    fField.clear();
}

Field* TCriterium::GetField()
{
    if (!fField && fFilter)
        fField = fFilter->FindFieldByName(fFieldName);
    return fField.data();
}

void TCriterium::SetField(Field* AField)
{
    fFieldName = AField ? AField->FieldName() : QString();
    fField.clear();
}

void TCriterium::Assign(const TCriterium& ASource)
{
    if (&ASource == this)
        return;
    fOperator = ASource.fOperator;
    fFieldName = ASource.fFieldName;
    fNegative = ASource.fNegative;
    fValue = ASource.fValue;
    fField.clear();
}

QString TCriterium::Encode() const
{
    // One pass: a value holding "%1" stays as typed.
    return fFieldName + QLatin1Char('|') + QString::number(int(fOperator)) + QLatin1Char('|') + fValue
           + (fNegative ? QLatin1String("|1#") : QLatin1String("|0#"));
}

void TCriterium::Decode(const QString& S)
{
    int pos = 0;
    fFieldName = readPart(S, pos, QLatin1Char('|'));
    bool ok = false;
    const int op = readPart(S, pos, QLatin1Char('|')).toInt(&ok);
    fOperator = ok && op >= 0 && op < OperatorCount ? TOperator(op) : opIsNull;
    // The value runs to the last "|", so that a value holding the separator
    // comes back whole with its negation; a line without the negation part
    // ends at the value.
    if (const int last = int(S.lastIndexOf(QLatin1Char('|'))); last >= pos) {
        fValue = S.mid(pos, last - pos).trimmed();
        pos = last + 1;
    } else {
        fValue = readPart(S, pos, QLatin1Char('|'));
    }
    const int negative = readPart(S, pos, QLatin1Char('#')).toInt(&ok);
    fNegative = ok && negative != 0;
    fField.clear();
}

QString TCriterium::sqlValue(const Field* AField) const
{
    QString value = fValue.toUpper();
    const TFieldType type = AField->DataType();
    if (fOperator == opEnding) {
        // The user's "%" and "_" are characters to find, not wildcards.
        QString escaped;
        bool escapes = false;
        for (QChar c : value) {
            if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == kEscape) {
                escaped += kEscape;
                escapes = true;
            }
            escaped += c;
        }
        const QString literal = SQLQuoted(QLatin1Char('%') + escaped);
        return escapes ? literal + QStringLiteral(" ESCAPE '\\'") : literal;
    }
    if (fOperator == opEquals || fOperator == opLessThan || fOperator == opLessOrEquals
        || fOperator == opGreaterThan || fOperator == opGreaterOrEquals) {
        // Dates typed in the regional form become Firebird's 'dd.mm.yyyy':
        // '12/01/2023' would read as the first of December.
        TDateTime when = 0;
        if (isTimeKind(type) && TryStrToDateTime(fValue, when)) {
            if (type == ftDate)
                return TSQL::SQLDate(when);
            if (type == ftTime)
                return TSQL::SQLTime(when);
            return TSQL::SQLDateTime(when);
        }
    }
    if (NeedsQuotes(AField) || isTextField(AField))
        return SQLQuoted(value);
    if (IsPlainSQLNumber(value))
        return value;
    // A number typed with the regional decimal separator.
    double number = 0;
    if (!value.trimmed().isEmpty() && TryStrToFloat(value, number))
        return TSQL::SQLNumber(number);
    return SQLQuoted(value);
}

QString TCriterium::ToSQL()
{
    const Field* field = GetField();
    if (!field)
        return QStringLiteral("()");
    QString column = FieldSQLName(field);
    if (isTextField(field))
        column = QStringLiteral("UPPER(") + column + QLatin1Char(')');
    QString condition;
    if (fOperator == opIsNull) {
        condition = column + (fNegative ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
    } else {
        condition = column + QLatin1Char(' ') + OperatorSQLWord(fOperator) + QLatin1Char(' ') + sqlValue(field);
        if (fNegative)
            condition.prepend(QStringLiteral("NOT "));
    }
    return QLatin1Char('(') + condition + QLatin1Char(')');
}

QString TCriterium::ToString()
{
    QString text;
    if (const Field* field = GetField())
        text = QLatin1Char('"') + field->DisplayLabel().toUpper() + QStringLiteral("\" ");
    text += OperatorText(fOperator) + QStringLiteral(" \"") + fValue + QLatin1Char('"');
    return (fNegative ? QStringLiteral("NÃO POSSUIR ") : QStringLiteral("POSSUIR ")) + text;
}

} // namespace lorvane::core
