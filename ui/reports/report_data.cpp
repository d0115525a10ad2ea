#include "ui/reports/report_data.h"

namespace lorvane::ui::reports {

int ReportDataSource::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

core::Variant MemoryDataSource::value(int row, int fieldIndex) const
{
    if (row < 0 || row >= fRows.size())
        return core::Variant::null();
    const auto& r = fRows.at(row);
    return fieldIndex >= 0 && fieldIndex < r.size() ? r.at(fieldIndex) : core::Variant::null();
}

} // namespace lorvane::ui::reports
