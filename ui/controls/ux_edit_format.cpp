#include "ui/controls/ux_edit_format.h"

#include <cmath>

namespace lorvane::ui {

QString FormatFloat(const QString& AFormat, double AValue, const core::FormatSettings& AFs)
{
    if (AFormat.isEmpty())
        return core::FloatToStr(AValue, AFs);
    // The first section, with its literal text kept apart from the digits.
    QString prefix;
    QString suffix;
    int intZeros = 0;
    int decZeros = 0;
    int decHashes = 0;
    bool thousands = false;
    bool seenDigit = false;
    bool inDecimals = false;
    QChar quote;
    for (const QChar c : AFormat) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenDigit ? suffix : prefix) += c;
            continue;
        }
        if (c == u';')
            break;
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            seenDigit = true;
            if (inDecimals)
                (c == u'0' ? decZeros : decHashes)++;
            else if (c == u'0')
                ++intZeros;
        } else if (c == u'.') {
            inDecimals = true;
            seenDigit = true;
        } else if (c == u',') {
            if (!inDecimals)
                thousands = true;
        } else {
            (seenDigit ? suffix : prefix) += c;
        }
    }
    const int maxDecimals = decZeros + decHashes;
    const bool negative = AValue < 0;
    QString digits = QString::number(std::fabs(AValue), 'f', maxDecimals);
    QString intPart = digits.section(QLatin1Char('.'), 0, 0);
    QString decPart = maxDecimals > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    while (decPart.size() > decZeros && decPart.endsWith(u'0'))
        decPart.chop(1);
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend(u'0');
    if (thousands && AFs.thousandSeparator != QChar()) {
        for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(i, AFs.thousandSeparator);
    }
    QString number = intPart;
    if (!decPart.isEmpty())
        number += AFs.decimalSeparator + decPart;
    const bool zero = (intPart.isEmpty() || intPart.count(u'0') + intPart.count(AFs.thousandSeparator) == intPart.size()) &&
                      decPart.count(u'0') == decPart.size();
    if (negative && !zero)
        number.prepend(u'-');
    return prefix + number + suffix;
}

} // namespace lorvane::ui
