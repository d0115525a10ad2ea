#include "ui/controls/ux_db_edit.h"

#include "data/data_set.h"
#include "data/field.h"
#include "core/util/exception_hook.h"
#include "core/util/format_settings.h"
#include "core/util/var_routines.h"
#include "ui/controls/ux_edit_mask.h"

#include <QKeyEvent>
#include <QToolTip>

namespace lorvane::ui {

using core::DataSet;
using core::TFieldType;

namespace {

// The edit kind a field's type asks for.
TEditKind kindOf(TFieldType AType)
{
    switch (AType) {
    case core::ftFloat:
    case core::ftCurrency: return ekNumeric;
    case core::ftDate: return ekDate;
    case core::ftTime: return ekTime;
    case core::ftDateTime:
    case core::ftTimeStamp: return ekDateTime;
    default: return ekAlpha;
    }
}

TAlignment alignmentOf(const core::Field* AField)
{
    switch (AField->Alignment()) {
    case core::taRightJustify: return taRightJustify;
    case core::taCenter: return taCenter;
    default: return taLeftJustify;
    }
}

} // namespace

// Follows the bound field: its value is the edit's text; the edit marks the
// link modified when the user changes the text, and the link writes it back
// when the record is updated.
class TUxDBEdit::FieldLink : public core::DataLink {
public:
    explicit FieldLink(TUxDBEdit* AOwner) : fOwner(AOwner) { SetVisualControl(true); }

    core::Field* field() const
    {
        DataSet* ds = GetDataSet();
        return Active() && ds && !fOwner->fDataField.isEmpty() ? ds->FindField(fOwner->fDataField) : nullptr;
    }
    // A record that may be changed through this link.
    bool canModify() const
    {
        core::Field* f = field();
        DataSet* ds = GetDataSet();
        return !ReadOnly() && f && !f->ReadOnly() && ds && ds->CanModify();
    }
    bool modified() const { return fModified; }
    void setModified() { fModified = true; }
    // Esc: the field's value comes back.
    void reset()
    {
        fModified = false;
        fOwner->dataChange();
    }

protected:
    void ActiveChanged() override { fOwner->Configure(); }
    void LayoutChanged() override { fOwner->Configure(); }
    void EditingChanged() override { fOwner->editingChange(); }
    void RecordChanged(core::Field* AField) override
    {
        if (AField && AField != field())
            return;
        fOwner->dataChange();
        fModified = false;
    }
    void UpdateData() override
    {
        if (!fModified)
            return;
        fOwner->updateData();
        fModified = false;
    }

private:
    TUxDBEdit* fOwner;
    bool fModified = false;
};

TUxDBEdit::TUxDBEdit(QWidget* AOwner) : TUxCustomEdit(AOwner), fDataLink(std::make_unique<FieldLink>(this))
{
    setReadOnly(true);
}

TUxDBEdit::~TUxDBEdit()
{
    fDataLink->SetDataSource(nullptr);
}

// ---- properties ------------------------------------------------------------

void TUxDBEdit::SetDataField(const QString& AValue)
{
    if (fDataField == AValue)
        return;
    fDataField = AValue;
    Configure();
}

core::DataSource* TUxDBEdit::DataSource() const
{
    return fDataLink->GetDataSource();
}

void TUxDBEdit::SetDataSource(core::DataSource* AValue)
{
    fDataLink->SetDataSource(AValue);
    Configure();
}

bool TUxDBEdit::ReadOnly() const
{
    return fDataLink->ReadOnly();
}

void TUxDBEdit::SetReadOnly(bool AValue)
{
    fDataLink->SetReadOnly(AValue);
    editingChange();
}

void TUxDBEdit::SetAutoSize(bool AValue)
{
    fAutoSize = AValue;
    adjustWidth();
}

core::Field* TUxDBEdit::Field() const
{
    return fField ? fField.data() : fDataLink->field();
}

void TUxDBEdit::SetField(core::Field* AValue)
{
    fField = AValue;
    Configure();
}

core::DataLink* TUxDBEdit::DataLink() const
{
    return fDataLink.get();
}

core::Variant TUxDBEdit::Data() const
{
    if (IsNull())
        return core::Variant::null();
    if (fField)
        return core::VarAsFieldType(core::Variant(text()), fField->DataType());
    return core::Variant(text());
}

void TUxDBEdit::SetData(const core::Variant& AValue)
{
    AssignText(core::VarToStrDef(AValue, QString()));
}

void TUxDBEdit::SetDefaultMask(const QString& AValue)
{
    // Kept apart from the kind's own mask, which each binding replaces.
    fOwnMask = AValue;
    TUxCustomEdit::SetDefaultMask(AValue);
    Configure();
}

void TUxDBEdit::SetEditMask(const QString& AValue)
{
    TUxCustomEdit::SetEditMask(AValue);
    dataChange();
}

// ---- configuration -----------------------------------------------------------

void TUxDBEdit::Configure()
{
    showText(QString());
    core::Field* field = Field();
    // A date written to the record keeps its century ("48" would be read
    // back as 2048); a field given directly only shapes a filter's text,
    // typed the short way.
    SetFullYear(!fField);
    TEditKind kind = field ? kindOf(field->DataType()) : ekAlpha;
    // The mask given to the edit itself is the form's choice for a text
    // field, over the field's own.
    if (field && kind == ekAlpha && !fOwnMask.isEmpty())
        kind = ekCustom;
    // The kind brings its own mask and format; a text kind keeps none of
    // another field's.
    SetEditKind(kind);
    if (kind == ekAlpha || kind == ekCustom)
        SetEditFormat(QString());
    if (kind == ekCustom)
        TUxCustomEdit::SetDefaultMask(fOwnMask);
    setMaxLength(32767);
    if (field) {
        if (kind == ekNumeric && !field->DisplayFormat().isEmpty())
            SetEditFormat(field->DisplayFormat());
        if (kind == ekAlpha && !field->EditMask().isEmpty())
            TUxCustomEdit::SetEditMask(field->EditMask());
        SetAlignment(alignmentOf(field));
        if (kind == ekAlpha && inputMask().isEmpty() && field->Size() > 0)
            setMaxLength(field->Size());
    } else {
        SetAlignment(taLeftJustify);
    }
    adjustWidth();
    editingChange();
    dataChange();
}

void TUxDBEdit::adjustWidth()
{
    if (!fField || !fAutoSize)
        return;
    // Qt's fonts have no overhang: each character is as wide as a "0".
    const int chars = std::max(fField->DisplayWidth(), int(EditMask().size()));
    int newWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 4;
    if (fOnAdjustWidth)
        fOnAdjustWidth(this, newWidth);
    resize(newWidth, height());
}

// ---- the record's value ------------------------------------------------------

void TUxDBEdit::showText(const QString& AValue)
{
    const bool was = fUpdating;
    fUpdating = true;
    setText(AValue);
    fUpdating = was;
    setModified(false);
}

void TUxDBEdit::dataChange()
{
    core::Field* field = fDataLink->field();
    if (!field || field->IsNull()) {
        showText(QString());
        return;
    }
    const QString format = EditKindDateFormat(EditKind(), FullYear());
    const QString value = format.isEmpty() ? field->Text() : core::FormatDateTime(format, field->AsDateTime());
    // The record going into edit state as the user starts typing tells the
    // same value again: the selection the keystroke replaces must stay.
    if (value != text())
        showText(value);
}

void TUxDBEdit::editingChange()
{
    setReadOnly(!fField && !fDataLink->Editing());
}

void TUxDBEdit::updateData()
{
    if (core::Field* field = fDataLink->field())
        field->SetText(core::VarToStrDef(Data(), QString()));
}

bool TUxDBEdit::canEditRecord()
{
    return fField || (fDataLink->canModify() && fDataLink->Edit());
}

QString TUxDBEdit::RefusalText() const
{
    if (fField || !fDataLink->field())
        return {};
    if (!fDataLink->canModify())
        return QStringLiteral("Este campo é somente para consulta.");
    const core::DataSource* source = fDataLink->GetDataSource();
    if (!fDataLink->Editing() && source && !source->AutoEdit())
        return QStringLiteral("O registro não está em edição. Use \"Alterar\" antes de digitar.");
    return {};
}

void TUxDBEdit::explainRefusal()
{
    // A key that does nothing would leave the user guessing; a hint under
    // the edit says why, without taking the focus away.
    const QString why = RefusalText();
    if (!why.isEmpty())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
}

// ---- editing -----------------------------------------------------------------

void TUxDBEdit::AssignText(const QString& AValue)
{
    if (canEditRecord())
        TUxCustomEdit::AssignText(AValue);
}

void TUxDBEdit::Change()
{
    fDataLink->setModified();
    TUxCustomEdit::Change();
}

void TUxDBEdit::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape && !PopupVisible() && !fField && fDataLink->modified()) {
        fDataLink->reset();
        selectAll();
        return;
    }
    const QString typed = AEvent->text();
    const bool ctrl = AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() <= 255 && !ctrl) {
        core::Field* field = Field();
        // The character case the edit types in is what the field sees.
        const QChar key = ApplyCharCase(typed, CharCase()).at(0);
        if (!field || !field->IsValidChar(key))
            return;
        if (!canEditRecord()) {
            explainRefusal();
            return;
        }
    } else if (AEvent->key() == Qt::Key_Delete || AEvent->key() == Qt::Key_Backspace
               || AEvent->matches(QKeySequence::Paste) || AEvent->matches(QKeySequence::Cut)
               || (AEvent->key() == Qt::Key_Insert && AEvent->modifiers() == Qt::ShiftModifier)) {
        if (!canEditRecord()) {
            explainRefusal();
            return;
        }
    }
    TUxCustomEdit::keyPressEvent(AEvent);
}

void TUxDBEdit::focusInEvent(QFocusEvent* AEvent)
{
    if (!fField && fDataLink->canModify())
        setReadOnly(false);
    TUxCustomEdit::focusInEvent(AEvent);
}

bool TUxDBEdit::ValidateExit()
{
    if (!TUxCustomEdit::ValidateExit())
        return false;
    if (fField || !fDataLink->Active())
        return true;
    try {
        fDataLink->UpdateRecord();
    } catch (...) {
        // The value the record refused stays in the edit to be mended.
        selectAll();
        core::HandleCurrentException();
        return false;
    }
    return true;
}

} // namespace lorvane::ui
