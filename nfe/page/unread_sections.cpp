#include "nfe/page/unread_sections.h"

#include "core/util/string_routines.h"

#include <algorithm>
#include <utility>

namespace lorvane::nfe {

namespace {

struct Title {
    qsizetype at;   // the mark's place
    qsizetype from; // where the title's text starts
};

// Every title of the page, in page order.
std::vector<Title> titlesOf(const TFlatPage& page)
{
    std::vector<Title> titles;
    titles.reserve(page.tabMarks.size() + page.boxMarks.size());
    for (const auto& [mark, places] : {std::pair(page.tabMark, &page.tabMarks), std::pair(page.boxMark, &page.boxMarks)})
        for (const qsizetype at : *places)
            titles.push_back({at, at + mark.size() + page.separator.size()});
    std::sort(titles.begin(), titles.end(), [](const Title& a, const Title& b) { return a.at < b.at; });
    return titles;
}

// The product whose block holds the place, by its number after the last
// product mark before it; 0 outside the products.
int itemAt(const TFlatPage& page, qsizetype at, qsizetype productsEnd)
{
    if (at >= productsEnd)
        return 0;
    const qsizetype mark = page.upper.first(at).lastIndexOf(page.productMark);
    if (mark < 0)
        return 0;
    const QString after = page.text.mid(mark + page.productMark.size(), 40).toString();
    int position = 1;
    return core::ReadInteger(after, position);
}

} // namespace

std::vector<TUnreadSection> UnreadSections(const TFlatPage& page, std::vector<qsizetype> titlesRead,
                                           std::vector<qsizetype> labelsRead)
{
    // Looked up once per title of the page: a page of a thousand products
    // has tens of thousands of both.
    std::sort(titlesRead.begin(), titlesRead.end());
    std::sort(labelsRead.begin(), labelsRead.end());
    std::vector<TUnreadSection> out;
    const std::vector<Title> titles = titlesOf(page);
    // Products end where the tab after theirs begins.
    const qsizetype firstProduct = page.upper.indexOf(page.productMark);
    qsizetype productsEnd = -1;
    if (firstProduct >= 0) {
        const auto tab = std::lower_bound(page.tabMarks.begin(), page.tabMarks.end(), firstProduct);
        if (tab != page.tabMarks.end())
            productsEnd = *tab;
    }
    if (productsEnd < 0)
        productsEnd = page.upper.size();
    for (size_t i = 0; i < titles.size(); ++i) {
        const Title& t = titles[i];
        qsizetype end = i + 1 < titles.size() ? titles[i + 1].at : page.upper.size();
        // A product's last box ends where the next product begins.
        if (const qsizetype next = page.upper.first(end).indexOf(page.productMark, t.at); next >= 0)
            end = next;
        if (std::binary_search(titlesRead.begin(), titlesRead.end(), t.at))
            continue;
        if (const auto read = std::lower_bound(labelsRead.begin(), labelsRead.end(), t.at);
            read != labelsRead.end() && *read < end)
            continue;
        const qsizetype titleEnd = page.upper.indexOf(page.separator, t.from);
        if (titleEnd < 0 || titleEnd >= end)
            continue;
        TUnreadSection section;
        section.title = page.text.mid(t.from, titleEnd - t.from).trimmed().toString();
        // The pieces between separators after the title: a label stands
        // after an empty piece and before its value.
        const QStringView body = page.text.mid(titleEnd, end - titleEnd);
        QList<QStringView> pieces;
        for (const QStringView p : body.tokenize(page.separator))
            pieces << p.trimmed();
        for (qsizetype k = 1; k + 1 < pieces.size(); ++k)
            if (pieces[k - 1].isEmpty() && !pieces[k].isEmpty() && !pieces[k + 1].isEmpty()
                && !section.labels.contains(pieces[k].toString()))
                section.labels << pieces[k].toString();
        if (section.labels.isEmpty())
            continue;
        section.item = itemAt(page, t.at, productsEnd);
        out.push_back(std::move(section));
    }
    // The invoice's own first, then item by item, each by title: the same
    // whatever order the page gives its tabs.
    std::stable_sort(out.begin(), out.end(), [](const TUnreadSection& a, const TUnreadSection& b) {
        return a.item != b.item ? a.item < b.item : a.title < b.title;
    });
    return out;
}

} // namespace lorvane::nfe
