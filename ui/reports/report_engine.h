#pragma once

#include "ui/reports/prepared_report.h"
#include "ui/reports/report_expression.h"
#include "ui/reports/report_objects.h"

#include <functional>

namespace lorvane::ui::reports {

// Lays a report out on pages. Two passes: the first counts the pages, the
// second prints with TotalPages# known. Bands: the title on the first page,
// page header, column header and page footer on every page, group headers
// whose condition changes, master data per row with its child, group
// footers and the summary with their aggregates.
class ReportEngine {
public:
    using UserFunction = std::function<bool(const QString& upperName, const QList<core::Variant>& args,
                                            core::Variant& result)>;
    using ValueHook = std::function<bool(const QString& name, core::Variant& value)>;
    // Called before a band prints, with the row it prints (-1 outside data).
    using BeforePrintHook = std::function<void(ReportBand* band, int row)>;

    explicit ReportEngine(Report& report) : fReport(report) {}
    void setUserFunction(UserFunction f) { fUserFunction = std::move(f); }
    void setValueHook(ValueHook f) { fValueHook = std::move(f); }
    void setBeforePrint(BeforePrintHook f) { fBeforePrint = std::move(f); }

    // Raises EReportError or EReportExpressionError when the report cannot be laid out.
    PreparedReport prepare();

private:
    Report& fReport;
    UserFunction fUserFunction;
    ValueHook fValueHook;
    BeforePrintHook fBeforePrint;
};

} // namespace lorvane::ui::reports

namespace lorvane::ui::reports {
// The size in millimetres a text needs in a font, as the engine lays it out;
// with wrap the text breaks at widthMm.
QSizeF MeasureText(const QFont& font, const QString& text, double widthMm = 0, bool wrap = false);
} // namespace lorvane::ui::reports
