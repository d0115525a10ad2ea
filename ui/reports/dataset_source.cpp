#include "ui/reports/dataset_source.h"

#include "data/dao.h"
#include "data/data_set.h"
#include "data/ds_bookmarks.h"
#include "data/field.h"
#include "ui/reports/report_model.h"

namespace lorvane::ui::reports {

using core::Variant;

namespace {

FieldKind kindOf(core::TFieldType t)
{
    switch (t) {
    case core::ftSmallint:
    case core::ftInteger:
    case core::ftWord:
    case core::ftAutoInc:
    case core::ftLargeint:
    case core::ftShortint:
    case core::ftByte:
    case core::ftLongWord:
        return FieldKind::Integer;
    case core::ftFloat:
    case core::ftCurrency:
    case core::ftBCD:
    case core::ftFMTBcd:
    case core::ftExtended:
    case core::ftSingle:
        return FieldKind::Float;
    case core::ftDate:
    case core::ftTime:
    case core::ftDateTime:
    case core::ftTimeStamp:
        return FieldKind::DateTime;
    case core::ftBoolean:
        return FieldKind::Boolean;
    default:
        return FieldKind::Text;
    }
}

Qt::Alignment alignmentOf(core::TAlignment a)
{
    switch (a) {
    case core::taRightJustify: return Qt::AlignRight;
    case core::taCenter: return Qt::AlignHCenter;
    case core::taLeftJustify: break;
    }
    return Qt::AlignLeft;
}

// Values that a report column cannot print (nested rows, binary data).
bool printable(const core::Field* f)
{
    switch (f->DataType()) {
    case core::ftDataSet:
    case core::ftReference:
    case core::ftBytes:
    case core::ftVarBytes:
    case core::ftBlob:
    case core::ftGraphic:
        return false;
    default:
        return true;
    }
}

} // namespace

DataSetReportSource::DataSetReportSource(core::DataSet* ADataSet) : fDataSet(ADataSet) {}

DataSetReportSource::DataSetReportSource(core::TDAO* ADAO) : fDAO(ADAO) {}

core::TDAO* DataSetReportSource::DAO() const
{
    return fDAO;
}

core::DataSet* DataSetReportSource::DataSet() const
{
    if (fDAO)
        return fDAO->GetDataSet();
    return fDataSet;
}

ReportField DataSetReportSource::Describe(const core::Field* AField)
{
    return ReportField(AField->FieldName(), AField->DisplayLabel(), kindOf(AField->DataType()),
                       alignmentOf(AField->Alignment()), AField->DisplayFormat(), AField->DisplayWidth());
}

void DataSetReportSource::CheckView(core::TDAO* ADAO)
{
    // A report sees only what its reader may see in a grid.
    if (!ADAO->CanView())
        throw TReportError(QStringLiteral("Você não possui permissão para visualizar estes dados."));
}

void DataSetReportSource::load() const
{
    if (fLoaded)
        return;
    fFields.clear();
    fFieldNos.clear();
    fRows.clear();
    core::DataSet* ds = DataSet();
    if (fDAO && !fDAO->Active()) {
        CheckView(fDAO);
        fDAO->Open();
    }
    if (!ds) {
        fLoaded = true;
        return;
    }
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const core::Field* f = ds->Fields().Fields(i);
        if (!printable(f))
            continue;
        fFields.append(Describe(f));
        fFieldNos.append(i);
    }
    if (ds->Active()) {
        core::TDSScanner scanner(ds);
        const core::TBookmark mark = scanner.Start(core::soFromFirst | core::soDisableCtrls);
        try {
            fRows.reserve(ds->RecordCount());
            while (scanner.Scan()) {
                QList<Variant> row;
                row.reserve(fFieldNos.size());
                for (int no : std::as_const(fFieldNos))
                    row.append(ds->Fields().Fields(no)->AsVariant());
                fRows.append(std::move(row));
            }
        } catch (...) {
            scanner.Finish(mark);
            throw;
        }
        scanner.Finish(mark);
    }
    fLoaded = true;
}

int DataSetReportSource::fieldCount() const
{
    load();
    return int(fFields.size());
}

ReportField DataSetReportSource::field(int index) const
{
    load();
    return fFields.at(index);
}

int DataSetReportSource::recordCount() const
{
    load();
    return int(fRows.size());
}

Variant DataSetReportSource::value(int row, int fieldIndex) const
{
    load();
    if (row < 0 || row >= fRows.size() || fieldIndex < 0 || fieldIndex >= fFields.size())
        return Variant::null();
    return fRows.at(row).at(fieldIndex);
}

} // namespace lorvane::ui::reports
