#pragma once

#include "core/util/variant.h"

#include <QList>
#include <QString>
#include <Qt>

namespace lorvane::ui::reports {

enum class FieldKind { Text, Integer, Float, DateTime, Boolean };

// What a report needs to know of a column: its name, the caption a column
// header shows, how its values align and are displayed.
struct ReportField {
    ReportField(QString n = {}, QString l = {}, FieldKind k = FieldKind::Text, Qt::Alignment a = Qt::AlignLeft,
                QString format = {}, int width = 10)
        : name(std::move(n)), label(std::move(l)), kind(k), alignment(a), displayFormat(std::move(format)),
          displayWidth(width)
    {
    }
    QString name;
    QString label;
    FieldKind kind = FieldKind::Text;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString displayFormat;
    int displayWidth = 10;
};

// The rows a report reads. Reports never change their data; a data-access
// object, a dataset or a list of lines offers this view of its records.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual int fieldCount() const = 0;
    virtual ReportField field(int index) const = 0;
    virtual int recordCount() const = 0;
    virtual core::Variant value(int row, int fieldIndex) const = 0;
    // -1 when no field has that name (letter case ignored).
    int fieldIndex(const QString& name) const;
    // Called as a report starts laying out its pages: a source over live
    // data reads its rows here.
    virtual void BeforePrepare() {}
};

// Rows held in memory: lists of lines, test data, results copied out.
class MemoryDataSource : public ReportDataSource {
public:
    void addField(const ReportField& field) { fFields.append(field); }
    void addRow(const QList<core::Variant>& row) { fRows.append(row); }
    void clearRows() { fRows.clear(); }
    int fieldCount() const override { return int(fFields.size()); }
    ReportField field(int index) const override { return fFields.at(index); }
    int recordCount() const override { return int(fRows.size()); }
    core::Variant value(int row, int fieldIndex) const override;

private:
    QList<ReportField> fFields;
    QList<QList<core::Variant>> fRows;
};

} // namespace lorvane::ui::reports
