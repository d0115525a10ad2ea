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
// What a hand-built layout may do while a page is open: print a band where
// the page has got to (a new page when it no longer fits), or start a new page.
class ReportManualBuild {
public:
    virtual ~ReportManualBuild() = default;
    virtual ReportPage* page() const = 0;
    virtual void showBand(ReportBand* band) = 0;
    virtual void newPage() = 0;
};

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
    // With a handler, each report page is laid out by it (page header,
    // title, column header and page footer still print by themselves)
    // instead of the walk over groups and data rows. It runs once per pass.
    using ManualBuildHook = std::function<void(ReportManualBuild& build)>;
    void setManualBuild(ManualBuildHook f) { fManualBuild = std::move(f); }

    // Raises EReportError or EReportExpressionError when the report cannot be laid out.
    PreparedReport prepare();

private:
    Report& fReport;
    UserFunction fUserFunction;
    ValueHook fValueHook;
    BeforePrintHook fBeforePrint;
    ManualBuildHook fManualBuild;
};

} // namespace lorvane::ui::reports

namespace lorvane::ui::reports {
// The size in millimetres a text needs in a font, as the engine lays it out;
// with wrap the text breaks at widthMm.
QSizeF MeasureText(const QFont& font, const QString& text, double widthMm = 0, bool wrap = false);
} // namespace lorvane::ui::reports
