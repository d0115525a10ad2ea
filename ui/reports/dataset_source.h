#pragma once

#include "ui/reports/report_data.h"

#include <QPointer>

namespace lorvane::core {
class DataSet;
class Field;
class TDAO;
} // namespace lorvane::core

namespace lorvane::ui::reports {

// A report's view of a dataset: its printable fields and the rows it holds
// when the report is laid out, in the dataset's order and filter. The rows
// are read once per layout (the cursor is put back where it was), so the
// report never moves the grid a user is looking at while it prints.
class DataSetReportSource : public ReportDataSource {
public:
    explicit DataSetReportSource(core::DataSet* ADataSet = nullptr);
    // The DAO's dataset; the DAO is opened when the rows are read and is
    // closed, and only when the user may view its rows.
    explicit DataSetReportSource(core::TDAO* ADAO);

    core::DataSet* DataSet() const;
    core::TDAO* DAO() const;

    int fieldCount() const override;
    ReportField field(int index) const override;
    int recordCount() const override;
    core::Variant value(int row, int fieldIndex) const override;
    void BeforePrepare() override { Invalidate(); }

    // The rows are read again on the next access.
    void Invalidate() { fLoaded = false; }

    // How a report column shows a dataset field.
    static ReportField Describe(const core::Field* AField);
    // Raises TReportError (shown to the user) when the DAO's rows are not the user's to see.
    static void CheckView(core::TDAO* ADAO);

private:
    void load() const;

    QPointer<core::TDAO> fDAO;
    core::DataSet* fDataSet = nullptr;
    mutable bool fLoaded = false;
    mutable QList<ReportField> fFields;
    mutable QList<int> fFieldNos; // the dataset's index of each report field
    mutable QList<QList<core::Variant>> fRows;
};

} // namespace lorvane::ui::reports
