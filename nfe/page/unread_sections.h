#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace lorvane::nfe {

// A box of the page (or the head of a tab) that shows labelled values of
// which the converter read none.
struct TUnreadSection {
    QString title;
    int item = 0; // the product it belongs to; 0 for the invoice's own
    QStringList labels;
};

// Where the flattened page stands, as the converter made it.
struct TFlatPage {
    QStringView upper;     // the flattened page, upper-cased
    QStringView text;      // the same with the page's own letters
    QStringView separator; // between two pieces of data
    QStringView tabMark;   // before a tab's title
    QStringView boxMark;   // before a box's title
    QStringView productMark;
    // Where each tab's and each box's mark stands, in page order.
    const std::vector<qsizetype>& tabMarks;
    const std::vector<qsizetype>& boxMarks;
};

// The boxes of the page, each from its title to the next title, that the
// converter neither asked for by their title (their mark's place is in
// titlesRead) nor read a label of (a place in labelsRead, where separator,
// label, separator stand), and that show at least one label with a value.
// A label is a text the page shows in a cell of its own before a value:
// after an empty piece, and followed by a non-empty one. The invoice's own
// sections come first, then each item's, each by title.
std::vector<TUnreadSection> UnreadSections(const TFlatPage& page, std::vector<qsizetype> titlesRead,
                                           std::vector<qsizetype> labelsRead);

} // namespace lorvane::nfe
