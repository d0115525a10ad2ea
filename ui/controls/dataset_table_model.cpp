#include "ui/controls/dataset_table_model.h"

#include "data/dataset_routines.h"
#include "core/util/exception.h"

namespace lorvane::ui {

using core::DataSet;
using core::DataSource;
using core::Field;
using core::Variant;

// The model's watcher of the data source.
class DataSetTableModel::Link : public core::DataLink {
public:
    explicit Link(DataSetTableModel* AModel) : fModel(AModel) { SetVisualControl(true); }

protected:
    void ActiveChanged() override
    {
        fModel->fullReset();
        Q_EMIT fModel->activeChanged(Active());
    }
    void DataSetChanged() override { fModel->reconcile(); }
    void DataSetScrolled(int) override { fModel->followCurrent(); }
    void LayoutChanged() override { fModel->fullReset(); }
    void EditingChanged() override
    {
        // The pending new record appears (or goes) as soon as the state says so.
        fModel->reconcile();
        if (fModel->fCurrentRow >= 0)
            fModel->rowsChanged(fModel->fCurrentRow, fModel->fCurrentRow);
        Q_EMIT fModel->editingChanged(Editing());
    }
    void RecordChanged(Field* AField) override
    {
        const int row = fModel->fCurrentRow;
        if (row >= 0) {
            int col = -1;
            if (AField) {
                for (int c = 0; c < fModel->fFields.size(); ++c)
                    if (fModel->fFields[c] == AField)
                        col = c;
            }
            if (col >= 0)
                Q_EMIT fModel->dataChanged(fModel->index(row, col), fModel->index(row, col));
            else
                fModel->rowsChanged(row, row);
        }
        Q_EMIT fModel->recordChanged(AField);
    }
    void UpdateData() override { Q_EMIT fModel->updateDataRequested(); }

private:
    DataSetTableModel* fModel;
};

DataSetTableModel::DataSetTableModel(QObject* AParent)
    : QAbstractTableModel(AParent), fLink(std::make_unique<Link>(this))
{
}

DataSetTableModel::~DataSetTableModel()
{
    // Views may already be half gone: nobody hears the last detach.
    blockSignals(true);
    fLink->SetDataSource(nullptr);
}

DataSource* DataSetTableModel::GetDataSource() const
{
    return fLink->GetDataSource();
}

void DataSetTableModel::SetDataSource(DataSource* ASource)
{
    if (ASource == fLink->GetDataSource())
        return;
    fLink->SetDataSource(ASource);
    fullReset();
}

DataSet* DataSetTableModel::GetDataSet() const
{
    return fLink->GetDataSet();
}

bool DataSetTableModel::LinkActive() const
{
    return fLink->Active();
}

bool DataSetTableModel::Editing() const
{
    return fLink->Active() && fLink->Editing();
}

void DataSetTableModel::SetColumns(const QStringList& AFieldNames, bool AEmptyMeansAll)
{
    fFieldNames = AFieldNames;
    fAllFields = AEmptyMeansAll;
    fTitles.clear();
    fullReset();
}

QStringList DataSetTableModel::ColumnFieldNames() const
{
    return fColumnNames;
}

void DataSetTableModel::SetColumnTitle(int ACol, const QString& ATitle)
{
    if (ACol < 0 || ACol >= fColumnNames.size())
        return;
    while (fTitles.size() <= ACol)
        fTitles << QString();
    fTitles[ACol] = ATitle;
    Q_EMIT headerDataChanged(Qt::Horizontal, ACol, ACol);
}

QString DataSetTableModel::ColumnTitle(int ACol) const
{
    if (ACol < 0 || ACol >= fColumnNames.size())
        return {};
    if (ACol < fTitles.size() && !fTitles[ACol].isEmpty())
        return fTitles[ACol];
    if (const Field* f = FieldAt(ACol))
        return f->DisplayLabel();
    return fColumnNames[ACol];
}

Field* DataSetTableModel::FieldAt(int ACol) const
{
    if (ACol < 0 || ACol >= fFields.size())
        return nullptr;
    return fFields[ACol].data();
}

int DataSetTableModel::ColumnOfField(const QString& AFieldName) const
{
    for (int c = 0; c < fColumnNames.size(); ++c)
        if (fColumnNames[c].compare(AFieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void DataSetTableModel::rebuildColumns()
{
    fFields.clear();
    DataSet* ds = GetDataSet();
    if (fFieldNames.isEmpty() && fAllFields) {
        fColumnNames.clear();
        if (ds)
            for (Field* f : ds->Fields())
                if (f->Visible())
                    fColumnNames << f->FieldName();
    } else {
        fColumnNames = fFieldNames;
    }
    for (const QString& name : std::as_const(fColumnNames))
        fFields << QPointer<Field>(ds ? ds->FindField(name) : nullptr);
}

int DataSetTableModel::datasetCount() const
{
    DataSet* ds = GetDataSet();
    if (!fLink->Active() || !ds)
        return 0;
    try {
        return ds->RecordCount();
    } catch (const core::Exception&) {
        return 0;
    }
}

void DataSetTableModel::fullReset()
{
    beginResetModel();
    rebuildColumns();
    fDataCount = datasetCount();
    DataSet* ds = GetDataSet();
    fInsertRow = -1;
    if (fLink->Active() && ds && ds->State() == core::dsInsert)
        fInsertRow = std::clamp(ds->InsertPos(), 0, fDataCount);
    const int previous = fCurrentRow;
    fCurrentRow = -1;
    endResetModel();
    followCurrent();
    if (fCurrentRow == previous && fCurrentRow >= 0)
        Q_EMIT currentRowChanged(fCurrentRow, -1);
}

void DataSetTableModel::rowsChanged(int AFirst, int ALast)
{
    if (AFirst < 0 || ALast < AFirst || fColumnNames.isEmpty())
        return;
    Q_EMIT dataChanged(index(AFirst, 0), index(ALast, int(fColumnNames.size()) - 1));
}

// Works out what one notification changed from the record count and the
// insert state before and after, and tells the view in the smallest terms.
void DataSetTableModel::reconcile()
{
    DataSet* ds = GetDataSet();
    if (!fLink->Active() || !ds) {
        if (fDataCount != 0 || fInsertRow >= 0)
            fullReset();
        return;
    }
    const int count = datasetCount();
    const bool inserting = ds->State() == core::dsInsert;

    if (inserting && fInsertRow < 0) {
        if (count != fDataCount) {
            fullReset();
            return;
        }
        const int row = std::clamp(ds->InsertPos(), 0, fDataCount);
        beginInsertRows(QModelIndex(), row, row);
        fInsertRow = row;
        endInsertRows();
    } else if (!inserting && fInsertRow >= 0) {
        const int row = fInsertRow;
        if (count == fDataCount + 1) {
            // Posted: the new record may have moved to its place in the order.
            const int pos = std::max(ds->RecNo() - 1, 0);
            fInsertRow = -1;
            fDataCount = count;
            if (pos != row) {
                beginMoveRows(QModelIndex(), row, row, QModelIndex(), pos > row ? pos + 1 : pos);
                endMoveRows();
            }
            rowsChanged(pos, pos);
        } else if (count == fDataCount) {
            beginRemoveRows(QModelIndex(), row, row);
            fInsertRow = -1;
            endRemoveRows();
        } else {
            fullReset();
            return;
        }
    } else if (inserting) {
        if (count != fDataCount) {
            fullReset();
            return;
        }
        rowsChanged(fInsertRow, fInsertRow);
    } else if (count == fDataCount - 1 && fCurrentRow >= 0 && fCurrentRow < fDataCount) {
        // One record fewer: the current one was deleted.
        const int row = fCurrentRow;
        beginRemoveRows(QModelIndex(), row, row);
        fDataCount = count;
        fCurrentRow = -1;
        endRemoveRows();
    } else if (count != fDataCount) {
        fullReset();
        return;
    }
    // Values may have changed anywhere (refresh of records, a new sort order);
    // views repaint only what they show.
    rowsChanged(0, rowCount() - 1);
    followCurrent();
}

void DataSetTableModel::followCurrent()
{
    DataSet* ds = GetDataSet();
    int row = -1;
    if (fLink->Active() && ds) {
        if (fInsertRow >= 0) {
            row = fInsertRow;
        } else {
            const int recNo = ds->RecNo();
            if (recNo > 0)
                row = recNo - 1;
        }
    }
    if (row >= rowCount())
        row = rowCount() - 1;
    if (row == fCurrentRow)
        return;
    const int previous = fCurrentRow;
    fCurrentRow = row;
    Q_EMIT currentRowChanged(row, previous);
}

int DataSetTableModel::RecordPosOfRow(int ARow) const
{
    if (ARow < 0 || ARow >= rowCount() || ARow == fInsertRow)
        return -1;
    return (fInsertRow >= 0 && ARow > fInsertRow) ? ARow - 1 : ARow;
}

bool DataSetTableModel::SetCurrentRow(int ARow)
{
    DataSet* ds = GetDataSet();
    if (!fLink->Active() || !ds || ARow < 0 || ARow >= rowCount())
        return false;
    if (ARow == fCurrentRow)
        return true;
    int target = ARow;
    if (fInsertRow >= 0) {
        // Leaving the new record posts or cancels it first; the rows after it
        // shift up when it goes away.
        const int insertRow = fInsertRow;
        const int before = rowCount();
        ds->CheckBrowseMode();
        if (rowCount() < before && target > insertRow)
            --target;
        if (target >= rowCount())
            target = rowCount() - 1;
    }
    const int pos = RecordPosOfRow(target);
    if (pos < 0)
        return false;
    ds->SetRecNo(pos + 1);
    followCurrent();
    return fCurrentRow == target;
}

Variant DataSetTableModel::ValueAt(int ARow, const Field* AField) const
{
    DataSet* ds = GetDataSet();
    if (!AField || !fLink->Active() || !ds || ARow < 0 || ARow >= rowCount())
        return Variant::null();
    ++fCellReads;
    if (ARow == fCurrentRow && ds->State() != core::dsBrowse)
        return AField->AsVariant();
    return ds->FieldValueAt(RecordPosOfRow(ARow), AField);
}

QString DataSetTableModel::DisplayTextAt(int ARow, const Field* AField) const
{
    DataSet* ds = GetDataSet();
    if (!AField || !fLink->Active() || !ds || ARow < 0 || ARow >= rowCount())
        return {};
    ++fCellReads;
    if (ARow == fCurrentRow && ds->State() != core::dsBrowse)
        return AField->DisplayText();
    return ds->DisplayTextAt(RecordPosOfRow(ARow), AField);
}

QString DataSetTableModel::CellText(int ARow, const Field* AField) const
{
    if (AField && core::IsMemoField(AField)) {
        const Variant v = ValueAt(ARow, AField);
        QString text = v.isEmptyOrNull() ? QString() : v.toString();
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return text;
    }
    return DisplayTextAt(ARow, AField);
}

int DataSetTableModel::rowCount(const QModelIndex& AParent) const
{
    if (AParent.isValid())
        return 0;
    return fDataCount + (fInsertRow >= 0 ? 1 : 0);
}

int DataSetTableModel::columnCount(const QModelIndex& AParent) const
{
    if (AParent.isValid())
        return 0;
    return int(fColumnNames.size());
}

QVariant DataSetTableModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return {};
    const Field* field = FieldAt(AIndex.column());
    if (!field)
        return {};
    try {
        switch (ARole) {
        case Qt::DisplayRole:
            return CellText(AIndex.row(), field);
        case Qt::EditRole: {
            DataSet* ds = GetDataSet();
            if (AIndex.row() == fCurrentRow && ds && fLink->Active())
                return field->Text();
            return DisplayTextAt(AIndex.row(), field);
        }
        case Qt::TextAlignmentRole:
            switch (field->Alignment()) {
            case core::taRightJustify:
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            case core::taCenter:
                return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter));
            default:
                return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
            }
        default:
            return {};
        }
    } catch (const core::Exception&) {
        // A value that cannot be shown leaves the cell empty; painting must
        // never raise.
        return {};
    }
}

QVariant DataSetTableModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole)
        return ColumnTitle(ASection);
    if (AOrientation == Qt::Horizontal && ARole == Qt::TextAlignmentRole) {
        if (const Field* f = FieldAt(ASection)) {
            if (f->Alignment() == core::taRightJustify)
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            if (f->Alignment() == core::taCenter)
                return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter));
        }
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (AOrientation == Qt::Vertical)
        return {}; // the indicator column shows no record numbers
    return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Field* field = FieldAt(AIndex.column());
    DataSet* ds = GetDataSet();
    if (field && ds && fLink->Active() && !fLink->ReadOnly() && !field->ReadOnly() && ds->CanModify())
        result |= Qt::ItemIsEditable;
    return result;
}

bool DataSetTableModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    if (!AIndex.isValid() || ARole != Qt::EditRole)
        return false;
    Field* field = FieldAt(AIndex.column());
    if (!field || !(flags(AIndex) & Qt::ItemIsEditable))
        return false;
    if (!SetCurrentRow(AIndex.row()))
        return false;
    if (!fLink->Edit())
        return false;
    field->SetText(AValue.toString());
    return true;
}

} // namespace lorvane::ui
