#include "nfe/rules/access_key.h"

#include "core/util/clock.h"
#include "core/util/exception.h"
#include "core/util/random_source.h"
#include "core/util/string_routines.h"
#include "core/util/win1252.h"
#include "nfe/rules/document_validators.h"
#include "nfe/rules/nfe_rules.h"

#include <QCryptographicHash>

#include <array>

namespace lorvane::nfe {

namespace {

using ForbiddenRow = std::array<int, 20>;

// One digit repeated n times, and the runs where each digit is one more than
// the one before (modulo 10), starting from every digit.
ForbiddenRow forbiddenCodes(int n)
{
    ForbiddenRow row{};
    int k = 0;
    for (int digit = 0; digit <= 9; ++digit) {
        int repeated = 0;
        int run = 0;
        for (int i = 0; i < n; ++i) {
            repeated = repeated * 10 + digit;
            run = run * 10 + (digit + 1 + i) % 10;
        }
        row[size_t(k++)] = repeated;
        row[size_t(k++)] = run;
    }
    return row;
}

const ForbiddenRow& forbiddenRow(int digits)
{
    static const ForbiddenRow seven = forbiddenCodes(7);
    static const ForbiddenRow eight = forbiddenCodes(8);
    return digits == 7 ? seven : eight;
}

// Zero-padded on the left to the width, or its leftmost characters when
// longer.
QString fitted(const QString& text, int width)
{
    return text.size() >= width ? text.left(width) : text.rightJustified(width, u'0');
}

QString fitted(qint64 value, int width)
{
    return fitted(QString::number(value), width);
}

int currentTwoDigitYear()
{
    return core::CurrentDateTime().date().year() % 100;
}

} // namespace

bool IsAllowedDocumentCode(int code, int number, int digits)
{
    if (code == number)
        return false;
    if (digits != 7 && digits != 8)
        return true;
    for (int forbidden : forbiddenRow(digits)) {
        if (code == forbidden)
            return false;
    }
    return true;
}

int RandomDocumentCode(int number, int digits)
{
    if (digits < 1 || digits > 9)
        throw core::EArgumentError(QStringLiteral("Número de dígitos do código numérico deve estar entre 1 e 9"));
    quint32 max = 0;
    for (int i = 0; i < digits; ++i)
        max = max * 10 + 9;
    core::RandomSource& source = core::CurrentRandomSource();
    // A sound source finds an allowed code at the first or second draw; a
    // broken one must not hang the writer.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const int code = int(source.Bounded(max));
        if (IsAllowedDocumentCode(code, number, digits))
            return code;
    }
    throw core::Exception(QStringLiteral("Não foi possível sortear um código numérico permitido"));
}

namespace {

// -1 and 0 draw a code; below -1 the code is 0.
int keyCode(int code, int number, int digits)
{
    if (code == -1)
        code = 0;
    if (code == 0)
        code = RandomDocumentCode(number, digits);
    if (code < -1)
        code = 0;
    return code;
}

// Every layout's key up to the invoice number.
QString keyHead(int cUF, core::TDateTime dateOfIssue, const QString& CNPJ, int model, int series, int number)
{
    int year, month, day;
    core::DecodeDate(dateOfIssue, year, month, day);
    return fitted(cUF, 2) + fitted(year % 100, 2) + fitted(month, 2) + fitted(core::OnlyDigits(CNPJ), 14) +
           fitted(model, 2) + fitted(series, 3) + fitted(number, 9);
}

} // namespace

QString BuildAccessKey(int cUF, core::TDateTime dateOfIssue, const QString& CNPJ, int model, int series,
                       int number, int emissionType, int code, int extraDigit)
{
    code = keyCode(code, number, 8);
    QString key = keyHead(cUF, dateOfIssue, CNPJ, model, series, number) + fitted(emissionType, 1);
    if (extraDigit == -1)
        key += fitted(code, 8);
    else
        key += fitted(extraDigit, 1) + fitted(code, 7);
    return key + QString::number(Modulo11(key));
}

QString BuildAccessKeyV110(int cUF, core::TDateTime dateOfIssue, const QString& CNPJ, int model, int series,
                           int number, int code)
{
    const QString key =
        keyHead(cUF, dateOfIssue, CNPJ, model, series, number) + fitted(keyCode(code, number, 9), 9);
    return key + QString::number(Modulo11(key));
}

bool CheckRENumber(const QString& re)
{
    if (re.isEmpty() || re == QLatin1String("000000000000"))
        return true;
    if (re.size() != 12 || !IsNumericText(re))
        return false;
    const int yy = currentTwoDigitYear();
    const int year = re.left(2).toInt();
    const int sequence = re.mid(9, 3).toInt();
    return year >= yy - 1 && year <= yy + 1 && sequence >= 1 && sequence <= 999;
}

bool CheckDrawbackNumber(const QString& number)
{
    QString d = core::OnlyDigits(number);
    if (d.size() == 11)
        d = d.mid(2);
    if (d.size() != 9)
        return false;
    const int yy = currentTwoDigitYear();
    const int year = d.left(2).toInt();
    if (year < yy - 2 || year > yy + 2)
        return false;
    return Modulo11(QStringView(d).left(8)) == d.at(8).unicode() - '0';
}

bool CheckRECOPINumber(const QString& number)
{
    const QString d = core::OnlyDigits(number);
    if (d.size() != 20)
        return false;
    return Modulo11(QStringView(d).left(18), 1, 18) == d.at(18).unicode() - '0'
        && Modulo11(QStringView(d).left(19), 1, 19) == d.at(19).unicode() - '0';
}

bool CheckNVECode(const QString& code)
{
    if (code.size() != 6)
        return false;
    auto letter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    return letter(code.at(0)) && letter(code.at(1)) && IsNumericText(code.mid(2));
}

QString CSRTHash(const QString& CSRT, const QString& key)
{
    const QByteArray digest = QCryptographicHash::hash(core::ToWin1252(CSRT + key), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toBase64());
}

} // namespace lorvane::nfe
