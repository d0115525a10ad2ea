#pragma once

#include "core/util/variant.h"
#include "ui/controls/ux_edit.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace lorvane::core {
class DataLink;
class DataSource;
class Field;
} // namespace lorvane::core

namespace lorvane::ui {

using TAdjustWidthEvent = std::function<void(QObject* Sender, int& NewWidth)>;

// The typed edit bound to a dataset field. Bound through a data source and
// a field name, it shows the current record's value, puts the dataset in
// edit state when the user types and writes the text back when the user
// leaves (a refused value keeps the focus); the field chooses its kind,
// mask and display format.
//
// A field assigned directly (Field) is used instead: the edit then only
// takes that field's kind, mask, alignment and length, and sizes itself to
// the field's display width; its text is the user's alone and is never
// written to a record (the grid panel's filter edits work this way).
//
// Bound to a record, date kinds show and take four-digit years; with a
// field given directly they keep the kinds' short form.
class TUxDBEdit : public TUxCustomEdit {
    Q_OBJECT
public:
    explicit TUxDBEdit(QWidget* AOwner = nullptr);
    ~TUxDBEdit() override;

    const QString& DataField() const { return fDataField; }
    void SetDataField(const QString& AValue);
    core::DataSource* DataSource() const;
    void SetDataSource(core::DataSource* AValue);
    // The link's read-only flag: a read-only edit never edits the record.
    bool ReadOnly() const;
    void SetReadOnly(bool AValue);
    // With a field assigned directly: the edit takes the width the field's
    // display width asks for.
    bool AutoSize() const { return fAutoSize; }
    void SetAutoSize(bool AValue);
    void SetOnAdjustWidth(TAdjustWidthEvent AEvent) { fOnAdjustWidth = std::move(AEvent); }
    // The field assigned directly, else the bound one (null without either).
    core::Field* Field() const;
    void SetField(core::Field* AValue);
    // Null for a blank edit; otherwise the text, converted to the type of a
    // field assigned directly. Writing sets the text.
    core::Variant Data() const;
    void SetData(const core::Variant& AValue);
    // A mask of the edit's own: a text field then takes it (the kind becomes
    // ekCustom) instead of the field's edit mask.
    void SetDefaultMask(const QString& AValue) override;
    // The mask; a bound edit shows the field's value again under it.
    void SetEditMask(const QString& AValue);
    // Why the bound record takes no typing now (a read-only field or
    // record, or a source that does not start edits itself); empty when it
    // does, or when there is no bound field. Shown as a hint when a key is
    // refused.
    QString RefusalText() const;
    // The link that binds the edit (what a data-aware host asks for).
    core::DataLink* DataLink() const;

protected:
    // Takes the field's kind, mask, format and width; then shows its value.
    virtual void Configure();
    void AssignText(const QString& AValue) override;
    bool ValidateExit() override;
    void Change() override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;

private:
    class FieldLink;
    friend class FieldLink;
    void dataChange();
    void editingChange();
    void updateData();
    void adjustWidth();
    void showText(const QString& AValue);
    void explainRefusal();
    bool canEditRecord();

    std::unique_ptr<FieldLink> fDataLink;
    QString fDataField;
    QString fOwnMask;
    QPointer<core::Field> fField;
    bool fAutoSize = true;
    TAdjustWidthEvent fOnAdjustWidth;
};

} // namespace lorvane::ui
