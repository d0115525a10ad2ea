#pragma once

#include "ui/reports/report_objects.h"

namespace lorvane::ui::reports {

// Where an object sits across its band.
enum TfrxAlign { baNone, baLeft, baRight, baWidth };

// A text that sizes itself to a share of the page's printable width: the
// built-in layouts place their header, title and footer texts with it.
class TfrxTextView : public MemoView {
    Q_OBJECT
    Q_PROPERTY(int Align READ align WRITE setAlign)
public:
    using MemoView::MemoView;
    QString xmlTag() const override { return QStringLiteral("textview"); }
    int align() const { return Align; }
    void setAlign(int AValue) { Align = TfrxAlign(qBound(0, AValue, 3)); }
    TfrxAlign Align = baNone;

    // The text at the band's top. AWidth 0: as wide and high as the text
    // (and again when printed); otherwise AWidth % of the printable width
    // and the band's height. Right-aligned objects end at the printable
    // width's right edge, all others start at its left.
    void AdjustText(const QString& AText, int AWidth);
};

// Makes the report file reader know the framework's own objects (the text
// view); run once at start-up, later calls do nothing.
void RegisterReportClasses();

} // namespace lorvane::ui::reports
