#pragma once

// Large consultation pages for tests and benchmarks, made from a real one.

#include <QString>
#include <QStringList>

namespace lorvane::testing {

// APage with its products repeated, in turn, until there are ACount,
// numbered 1 to ACount. A product runs from one AProductStart to the next;
// the last one ends at AProductsEnd. Empty when the page has no products
// between the two.
inline QString RepeatProducts(const QString& APage, const QString& AProductStart, const QString& AProductsEnd,
                              int ACount)
{
    const qsizetype first = APage.indexOf(AProductStart);
    const qsizetype end = APage.indexOf(AProductsEnd);
    if (first < 0 || end < first)
        return {};
    QStringList products;
    for (qsizetype at = first; at < end;) {
        qsizetype next = APage.indexOf(AProductStart, at + 1);
        if (next < 0 || next > end)
            next = end;
        products << APage.mid(at, next - at);
        at = next;
    }
    const QString numberCell = QStringLiteral("<td class=\"fixo-prod-serv-numero\"><span>%1</span></td>");
    QString page = APage.left(first);
    page.reserve(APage.size() * (ACount / products.size() + 1));
    for (int i = 0; i < ACount; ++i) {
        const int source = i % int(products.size());
        page += QString(products[source]).replace(numberCell.arg(source + 1), numberCell.arg(i + 1));
    }
    page += APage.mid(end);
    return page;
}

} // namespace lorvane::testing
