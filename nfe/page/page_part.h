#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

namespace lorvane::nfe {

// The forms of one label (or of one section title), upper-cased as the
// flattened page holds them.
inline QStringList upperList(std::initializer_list<const char*> labels)
{
    QStringList out;
    out.reserve(qsizetype(labels.size()));
    for (const char* l : labels)
        out << QString::fromUtf8(l).toUpper();
    return out;
}

// One list per place of use, built once: a label is looked up by the list
// it stands in, which must therefore outlive the page's reading.
#define L(...) ([]() -> const QStringList& { static const QStringList list = upperList(__VA_ARGS__); return list; }())

// A part of the consultation page (a tab, a box of a tab, an item) as the
// group readers see it: boxes found by their titles, values by their labels
// (given as L lists). A label matches whole; each occurrence is read once,
// so asking again gives the next one.
class TPagePart {
public:
    virtual ~TPagePart() = default;

    virtual bool Found() const = 0;
    // The box titled by one of the titles inside this part, to the next
    // title of any box; with wholeTab, to the next tab's title.
    virtual std::unique_ptr<TPagePart> Box(const QStringList& titles, bool wholeTab = false) const = 0;
    // Where the part starts in the page: parts compare in page order.
    virtual qsizetype Start() const = 0;
    // Each box inside this part titled by one of the titles, in page order.
    virtual std::vector<std::unique_ptr<TPagePart>> Boxes(const QStringList& titles) const = 0;
    // The values of a table whose head is a row of labels: every text after
    // the label's first occurrence in the part, to the part's end, trimmed,
    // empty ones left out.
    virtual QStringList ValuesAfter(const QStringList& labels) const = 0;
    // This part cut at each place one of the labels stands (the first of
    // them the part shows): one part per occurrence, each to the next.
    virtual std::vector<std::unique_ptr<TPagePart>> SplitAt(const QStringList& labels) const = 0;
    virtual bool Has(const QStringList& labels) const = 0;
    // The value after the label's next unread occurrence, trimmed; empty
    // when the part shows none.
    virtual QString Text(const QStringList& labels) = 0;
};

} // namespace lorvane::nfe
