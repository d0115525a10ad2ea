#pragma once

#include "ui/reports/report_objects.h"

#include <functional>

class QIODevice;

namespace lorvane::ui::reports {

// Report files are XML of our own: <report> holding <page>s of <band>s of
// <memo>, <line> and <picture> objects, every property an attribute of the
// same name. Loading replaces the report's pages; raises EReportError for a
// file that is not a report.
void SaveReport(const Report& report, QIODevice& device);
void LoadReport(Report& report, QIODevice& device);
bool SaveReportFile(const Report& report, const QString& fileName);
void LoadReportFile(Report& report, const QString& fileName);

// Further kinds of object a report file may hold, by element name: the
// factory makes one on the band. The names "memo", "line" and "picture"
// are always known.
using ReportComponentFactory = std::function<ReportComponent*(ReportBand*)>;
void RegisterReportComponentClass(const QString& tag, ReportComponentFactory factory);

} // namespace lorvane::ui::reports
