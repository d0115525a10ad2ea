#pragma once

// How the consultation page shows an address and a municipality, read into
// any group of the document that holds them (issuer, recipient, the places
// of pick-up and delivery).

#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "nfe/page/html_form_reader.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>

namespace lorvane::nfe {

// What a no-break space at a line's end becomes: the stylesheets put one
// after the street's comma and after the number of an address.
inline constexpr QChar kAddressBreak = u'\t';

// "RUA DAS FLORES, 120 FUNDOS": street, number up to the next blank,
// complement the rest. The street may hold commas itself, so the split is at
// the last ", " whose next word holds a digit (a house number), or at the
// last ", " when no such word follows any.
template <class Address>
inline void SplitAddress(const QString& text, Address& address)
{
    // The stylesheets end the street (after its comma) and the number each
    // with a no-break space and a line break, kept as a tab: the number may
    // hold blanks of its own ("830 A").
    if (text.contains(kAddressBreak)) {
        QStringList parts = text.split(kAddressBreak);
        for (QString& p : parts)
            p = core::Trim(p);
        QString street;
        if (parts.size() >= 3 || parts.front().endsWith(QLatin1Char(','))) {
            street = parts.takeFirst();
            if (street.endsWith(QLatin1Char(',')))
                street.chop(1);
        }
        address.xLgr = core::Trim(street);
        address.nro = parts.isEmpty() ? QString() : parts.takeFirst();
        address.xCpl = core::Trim(parts.join(QLatin1Char(' ')));
        return;
    }
    qsizetype split = -1;
    qsizetype lastComma = -1;
    for (qsizetype at = text.indexOf(QLatin1String(", ")); at >= 0; at = text.indexOf(QLatin1String(", "), at + 1)) {
        lastComma = at;
        QStringView word = QStringView(text).mid(at + 2);
        if (const qsizetype blank = word.indexOf(QLatin1Char(' ')); blank >= 0)
            word = word.left(blank);
        if (std::any_of(word.begin(), word.end(), core::IsAsciiDigit))
            split = at;
    }
    if (split < 0)
        split = lastComma;
    if (split < 0) {
        address.xLgr = core::Trim(text);
        address.nro.clear();
        address.xCpl.clear();
        return;
    }
    address.xLgr = core::Trim(text.left(split));
    const QString rest = core::Trim(text.mid(split + 2));
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    address.nro = blank < 0 ? rest : rest.left(blank);
    address.xCpl = blank < 0 ? QString() : core::Trim(rest.mid(blank + 1));
}

// "3550308 - SAO PAULO": the municipality's code and, after it, its name.
// A value that does not begin with a seven-digit code gives no name.
template <class Address>
inline void SetMunicipality(const QString& shown, Address& address)
{
    const QString text = core::Trim(shown);
    const QString code = text.left(7);
    address.cMun = THTMLFormReader::AsInteger(code);
    if (code.size() < 7 || !std::all_of(code.begin(), code.end(), core::IsAsciiDigit))
        return;
    qsizetype at = 7;
    while (at < text.size() && (text[at] == QLatin1Char(' ') || text[at] == QLatin1Char('-')))
        ++at;
    address.xMun = text.mid(at);
}

} // namespace lorvane::nfe
