#include "ui/reports/frx_text_view.h"

#include "ui/reports/report_engine.h"
#include "ui/reports/report_file.h"

namespace lorvane::ui::reports {

void TfrxTextView::AdjustText(const QString& AText, int AWidth)
{
    Text = AText;
    Top = 0;
    auto* band = qobject_cast<ReportBand*>(parent());
    auto* page = band ? qobject_cast<ReportPage*>(band->parent()) : nullptr;
    if (AWidth == 0) {
        AutoWidth = true;
        const QSizeF size = MeasureText(Font, AText);
        Width = size.width() + 2 * GapX;
        Height = size.height();
    } else {
        AutoWidth = false;
        Width = (page ? page->printableWidth() : 0) * AWidth / 100.0;
        Height = band ? band->Height : Height;
    }
    Left = Align == baRight && page ? page->printableWidth() - Width : 0;
}

void RegisterReportClasses()
{
    static int startCount = 0;
    if (startCount++ > 0)
        return;
    RegisterReportComponentClass(QStringLiteral("textview"),
                                 [](ReportBand* band) -> ReportComponent* { return new TfrxTextView(band); });
}

} // namespace lorvane::ui::reports
