#include "data/ds_link.h"

namespace lorvane::core {

TDSLink::TDSLink(QObject* AOwner)
    : QObject(AOwner)
{
}

void TDSLink::SetEnabled(bool AValue)
{
    if (AValue == fEnabled)
        return;
    fEnabled = AValue;
    DoEnabledChanged();
}

void TDSLink::DoEnabledChanged()
{
    if (OnEnabledChanged)
        OnEnabledChanged(this);
}

bool TDSLink::IsDataSetEditing() const
{
    DataSet* ds = GetDataSet();
    return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

void TDSLink::ActiveChanged()
{
    if (!fEnabled)
        return;
    if (OnActiveChanged)
        OnActiveChanged(this);
    if (OnRowCountChanged)
        OnRowCountChanged(this);
}

void TDSLink::EditingChanged()
{
    if (!fEnabled)
        return;
    if (OnEditingChanged)
        OnEditingChanged(this);
    if (!Editing() && OnRowCountChanged)
        OnRowCountChanged(this);
}

void TDSLink::RecordChanged(Field* AField)
{
    if (!fEnabled)
        return;
    if (AField) {
        if (OnFieldChanged)
            OnFieldChanged(this, AField);
    } else if (OnDataChanged) {
        OnDataChanged(this);
    }
}

void TDSLink::UpdateData()
{
    if (fEnabled && OnUpdateData)
        OnUpdateData(this);
}

} // namespace lorvane::core
