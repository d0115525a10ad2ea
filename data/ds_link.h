#pragma once

#include "data/data_set.h"

#include <functional>

namespace lorvane::core {

using TNotifyEvent = std::function<void(QObject* ASender)>;

// A data link that turns the dataset's notifications into events, with an
// on/off switch: while Enabled is false only OnEnabledChanged fires.
// The link is a QObject (the sender of its events).
class TDSLink : public QObject, public DataLink {
    Q_OBJECT
public:
    explicit TDSLink(QObject* AOwner = nullptr);

    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool AValue);
    bool IsDataSetEditing() const;

    TNotifyEvent OnActiveChanged;
    TNotifyEvent OnDataChanged;
    TNotifyEvent OnEditingChanged;
    TNotifyEvent OnEnabledChanged;
    TNotifyEvent OnRowCountChanged;
    TNotifyEvent OnUpdateData;
    std::function<void(QObject* ASender, Field* AField)> OnFieldChanged;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(Field* AField) override;
    void UpdateData() override;
    virtual void DoEnabledChanged();

    bool fEnabled = true;
};

} // namespace lorvane::core
