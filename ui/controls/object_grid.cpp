#include "ui/controls/object_grid.h"

#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/integer_text.h"
#include "core/util/messages.h"
#include "core/util/text.h"
#include "ui/controls/input_dialogs.h"
#include "ui/controls/ux_edit_format.h"

#include <QEvent>
#include <QMetaProperty>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace lorvane::ui {

namespace {

QMetaProperty findProperty(const QObject* AObject, const QString& AName)
{
    if (!AObject || AName.isEmpty())
        return {};
    const QMetaObject* meta = AObject->metaObject();
    const int index = meta->indexOfProperty(AName.toLatin1().constData());
    return index >= 0 ? meta->property(index) : QMetaProperty();
}

} // namespace

// ---------------------------------------------------------------------------
// TGridField

TGridField::TGridField(TCustomObjectGrid* AGrid)
    : fGrid(AGrid)
{
}

TGridField::~TGridField() = default;

void TGridField::Changed()
{
    if (fGrid && !fGrid->Fields()->Updating())
        fGrid->FieldsChanged();
}

void TGridField::SetAlignment(TAlignment AValue)
{
    fAlignment = AValue;
    Changed();
}

void TGridField::SetColor(const QColor& AValue)
{
    fColor = AValue;
    Changed();
}

void TGridField::SetEnabled(bool AValue)
{
    fEnabled = AValue;
    Changed();
}

void TGridField::SetReadOnly(bool AValue)
{
    fReadOnly = AValue;
    Changed();
}

int TGridField::Index() const
{
    return fGrid ? fGrid->Fields()->IndexOf(this) : -1;
}

QStringList& TGridField::PickList()
{
    if (!fPickList)
        fPickList = std::make_unique<QStringList>();
    return *fPickList;
}

void TGridField::SetPickList(const QStringList* AValue)
{
    if (!AValue)
        fPickList.reset();
    else
        PickList() = *AValue;
}

void TGridField::SetPropName(const QString& AValue)
{
    if (core::SameText(AValue, fPropName)) {
        fPropName = AValue;
        return;
    }
    fPropName = AValue;
    Changed();
}

void TGridField::SetTabStop(bool AValue)
{
    fTabStop = AValue;
    Changed();
}

void TGridField::SetTitle(const QString& AValue)
{
    fTitle = AValue;
    Changed();
}

void TGridField::SetWidth(int AValue)
{
    fWidth = AValue;
    Changed();
}

QString TGridField::ValueToText(const QVariant& AValue)
{
    return AValue.toString();
}

QVariant TGridField::TextToValue(const QString& AText)
{
    return AText;
}

QString TGridField::GetProperty(QObject* AObject)
{
    if (!AObject)
        return {};
    const QMetaProperty prop = findProperty(AObject, fPropName);
    return ValueToText(prop.isValid() ? prop.read(AObject) : QVariant());
}

void TGridField::SetProperty(QObject* AObject, const QString& AValue)
{
    const QVariant value = TextToValue(AValue);
    const QMetaProperty prop = findProperty(AObject, fPropName);
    if (prop.isValid())
        prop.write(AObject, value);
    if (fGrid)
        fGrid->ObjectChanged(this, AObject);
}

// ---- subclasses ----

TStringField::TStringField(TCustomObjectGrid* AGrid)
    : TGridField(AGrid)
{
    fSize = 255;
}

TNumericField::TNumericField(TCustomObjectGrid* AGrid)
    : TGridField(AGrid)
{
    fValidChars = QStringLiteral("0123456789");
}

QString TNumericField::ValueToText(const QVariant& AValue)
{
    return FormatFloat(fFormat, AValue.toDouble());
}

QVariant TNumericField::TextToValue(const QString& AText)
{
    return core::StrToFloat(AText);
}

TFloatField::TFloatField(TCustomObjectGrid* AGrid)
    : TNumericField(AGrid)
{
    fFormat = QStringLiteral(",0.00");
    fValidChars += QLatin1Char('-');
    fValidChars += core::FormatSettings::current().decimalSeparator;
}

TBooleanField::TBooleanField(TCustomObjectGrid* AGrid)
    : TGridField(AGrid)
{
    rebuildPickList();
}

void TBooleanField::SetTrueStr(const QString& AValue)
{
    fTrueStr = AValue;
    rebuildPickList();
}

void TBooleanField::SetFalseStr(const QString& AValue)
{
    fFalseStr = AValue;
    rebuildPickList();
}

void TBooleanField::rebuildPickList()
{
    PickList() = QStringList{fTrueStr, fFalseStr};
}

QString TBooleanField::ValueToText(const QVariant& AValue)
{
    return AValue.toBool() ? fTrueStr : fFalseStr;
}

QVariant TBooleanField::TextToValue(const QString& AText)
{
    return core::SameText(AText, fTrueStr);
}

TEnumField::TEnumField(TCustomObjectGrid* AGrid)
    : TGridField(AGrid)
{
}

void TEnumField::SetEnumNames(const QStringList& AEnumNames)
{
    fNames = AEnumNames;
    PickList() = AEnumNames;
}

QString TEnumField::ValueToText(const QVariant& AValue)
{
    bool ok = false;
    const int index = AValue.toInt(&ok);
    return ok && index >= 0 && index < fNames.size() ? fNames[index] : QString();
}

QVariant TEnumField::TextToValue(const QString& AText)
{
    int number = 0;
    if (core::TryReadDecimalInteger<int>(AText, number))
        return number;
    for (int i = 0; i < fNames.size(); ++i)
        if (core::SameText(fNames[i], AText))
            return i;
    return fDefaultItem;
}

TCheckField::TCheckField(TCustomObjectGrid* AGrid)
    : TGridField(AGrid)
{
}

bool TCheckField::GetChecked(QObject* AObject) const
{
    const QMetaProperty prop = findProperty(AObject, fPropName);
    return prop.isValid() && prop.read(AObject).toLongLong() != 0;
}

void TCheckField::SetChecked(QObject* AObject, bool AValue)
{
    const QMetaProperty prop = findProperty(AObject, fPropName);
    if (prop.isValid())
        prop.write(AObject, AValue);
    if (fGrid)
        fGrid->ObjectChanged(this, AObject);
}

void TCheckField::Toggle(QObject* AObject)
{
    SetChecked(AObject, !GetChecked(AObject));
}

TObjectField::TObjectField(TCustomObjectGrid* AGrid)
    : TGridField(AGrid)
{
}

void TObjectField::AddPickObject(const QString& AText, QObject* AObject)
{
    PickList().append(AText);
    while (fPickObjects.size() < PickList().size() - 1)
        fPickObjects.append(nullptr);
    fPickObjects.append(AObject);
}

QString TObjectField::GetProperty(QObject* AObject)
{
    const QMetaProperty prop = findProperty(AObject, fPropName);
    if (!prop.isValid() || fDisplayProperty.isEmpty())
        return {};
    QObject* held = prop.read(AObject).value<QObject*>();
    const QMetaProperty display = findProperty(held, fDisplayProperty);
    if (!display.isValid())
        return {};
    const QString text = display.read(held).toString();
    switch (fCharCase) {
    case ecUpperCase: return text.toUpper();
    case ecLowerCase: return text.toLower();
    default: return text;
    }
}

void TObjectField::SetProperty(QObject* AObject, const QString& AValue)
{
    QObject* chosen = nullptr;
    if (HasPickList()) {
        const int index = int(PickList().indexOf(AValue));
        if (index >= 0 && index < fPickObjects.size())
            chosen = fPickObjects[index];
    }
    const QMetaProperty prop = findProperty(AObject, fPropName);
    if (prop.isValid())
        prop.write(AObject, QVariant::fromValue(chosen));
    if (fGrid)
        fGrid->ObjectChanged(this, AObject);
}

// ---------------------------------------------------------------------------
// TGridFields

TGridFields::TGridFields(TCustomObjectGrid* AGrid)
    : fGrid(AGrid)
{
}

TGridFields::~TGridFields()
{
    fDestroying = true;
    fItems.clear();
}

int TGridFields::IndexOf(const TGridField* AField) const
{
    for (std::size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == AField)
            return int(i);
    return -1;
}

void TGridFields::append(std::unique_ptr<TGridField> AField)
{
    fItems.push_back(std::move(AField));
    changed();
}

TFloatField* TGridFields::AddFloat(const QString& ATitle, const QString& APropName, int AWidth)
{
    return AddField<TFloatField>(ATitle, APropName, AWidth, taRightJustify);
}

TGridField* TGridFields::FindByPropName(const QString& APropName) const
{
    for (const auto& field : fItems)
        if (field->PropName() == APropName)
            return field.get();
    return nullptr;
}

void TGridFields::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    fItems.erase(fItems.begin() + AIndex);
    changed();
}

void TGridFields::Clear()
{
    fItems.clear();
    changed();
}

void TGridFields::EndUpdate()
{
    if (fUpdateCount > 0 && --fUpdateCount == 0)
        changed();
}

void TGridFields::changed()
{
    if (!Updating() && fGrid)
        fGrid->FieldsChanged();
}

// ---------------------------------------------------------------------------
// TObjectInplaceEditor

TObjectInplaceEditor::TObjectInplaceEditor(TCustomObjectGrid* AGrid)
    : TUxInplaceEdit(AGrid)
{
}

void TObjectInplaceEditor::EditButtonClick()
{
    auto* grid = static_cast<TCustomObjectGrid*>(Grid());
    TGridField* field = grid->CellField(grid->Col(), grid->Row());
    if (!field) {
        TUxInplaceEdit::EditButtonClick();
        return;
    }
    bool handled = false;
    grid->EditButtonClick(field, handled);
    auto* text = dynamic_cast<TStringField*>(field);
    if (handled || !text || !text->IsMemo())
        return;
    QString value = this->text();
    if (TfmMemoInput::ReadTxt(field->Title(), QStringLiteral("Conteúdo do Campo"), value, 0)) {
        grid->SetCurrentText(value);
        UpdateContents();
    }
}

// ---------------------------------------------------------------------------
// TCustomObjectGrid

TCustomObjectGrid::TCustomObjectGrid(QWidget* AOwner)
    : TUxEditableGrid(AOwner), fFields(std::make_unique<TGridFields>(this))
{
    QFont fixed(QStringLiteral("Verdana"));
    fixed.setBold(true);
    fixed.setPointSize(7);
    SetFixedFont(fixed);
    SetColCount(1);
    SetRowCount(2);
    SetDefaultRowHeight(20);
    SetOptions(goFixedVertLine | goFixedHorzLine | goDrawFocusSelected | goEditing | goTabs);
    SetFixedCols(0);
    SetFixedRows(1);
}

TCustomObjectGrid::~TCustomObjectGrid()
{
    if (fPendingObject && !fPendingObject->parent())
        delete fPendingObject.data();
}

void TCustomObjectGrid::UpdateRowCount()
{
    const int count = storeCount();
    SetRowCount(FixedRows() + count + ((fAppendMode || count == 0) ? 1 : 0));
    InvalidateGrid();
}

void TCustomObjectGrid::SetAppendMode(bool AValue)
{
    if (AValue == fAppendMode)
        return;
    fAppendMode = AValue;
    UpdateRowCount();
}

void TCustomObjectGrid::SetDisabledColor(const QColor& AValue)
{
    fDisabledColor = AValue;
    InvalidateGrid();
}

void TCustomObjectGrid::SetMoveObjects(bool AValue)
{
    fMoveObjects = AValue;
    SetOptions(AValue ? (Options() | goRowMoving) : (Options() & ~TGridOptions(goRowMoving)));
}

void TCustomObjectGrid::SetFixedCols(int AValue)
{
    if (AValue >= ColCount())
        SetColCount(ColCount() + AValue);
    TUxEditableGrid::SetFixedCols(AValue);
    FieldsChanged();
}

void TCustomObjectGrid::SetFixedRows(int AValue)
{
    const int count = storeCount();
    SetRowCount(AValue + count + ((fAppendMode || count == 0) ? 1 : 0));
    TUxEditableGrid::SetFixedRows(AValue);
}

int TCustomObjectGrid::Add(QObject* AItem)
{
    const int index = AddItem(AItem);
    CountChanged();
    if (fUpdateCount == 0 && fOnAddObject)
        fOnAddObject(AItem);
    return index;
}

void TCustomObjectGrid::Remove(QObject* AItem)
{
    if (RemoveItem(AItem) >= 0)
        CountChanged();
}

void TCustomObjectGrid::RemoveCurrent()
{
    if (QObject* item = CellObject(Col(), Row()))
        RemoveItem(item);
}

void TCustomObjectGrid::Clear()
{
    ClearItems();
    CountChanged();
}

void TCustomObjectGrid::EndUpdate()
{
    if (fUpdateCount > 0)
        --fUpdateCount;
    if (fUpdateCount == 0)
        CountChanged();
}

void TCustomObjectGrid::CountChanged()
{
    if (fUpdateCount > 0)
        return;
    UpdateRowCount();
    if (fOnCountChanged)
        fOnCountChanged(this);
}

TGridField* TCustomObjectGrid::CellField(int ACol, int) const
{
    const int index = ACol - FixedCols();
    return index >= 0 && index < fFields->Count() ? fFields->Items(index) : nullptr;
}

int TCustomObjectGrid::CellIndex(int, int ARow) const
{
    return ARow - FixedRows();
}

QObject* TCustomObjectGrid::CellObject(int ACol, int ARow) const
{
    const int index = CellIndex(ACol, ARow);
    return index >= 0 && index < storeCount() ? GetItem(index) : nullptr;
}

void TCustomObjectGrid::EditButtonClick(TGridField*, bool&)
{
}

void TCustomObjectGrid::ObjectChanged(TGridField* AField, QObject* AObject)
{
    if (fOnObjectChanged)
        fOnObjectChanged(AField, AObject);
}

void TCustomObjectGrid::FieldsChanged()
{
    const int count = fFields->Count();
    SetColCount(FixedCols() + std::max(count, 1));
    for (int c = 0; c < FixedCols(); ++c)
        SetColWidths(c, 20);
    for (int i = 0; i < count; ++i) {
        TGridField* field = fFields->Items(i);
        SetColWidths(FixedCols() + i, field->Width());
        SetTabStops(FixedCols() + i, field->TabStop() && field->Enabled());
    }
    InvalidateGrid();
}

QObject* TCustomObjectGrid::DoCreateObject()
{
    QObject* obj = nullptr;
    if (fOnCreateObject)
        fOnCreateObject(this, obj);
    return obj;
}

void TCustomObjectGrid::DoDrawFieldCell(int ACol, int ARow, const QRect& ARect, TGridField* AField,
                                        TGridDrawState AState)
{
    if (fOnDrawFieldCell)
        fOnDrawFieldCell(this, ACol, ARow, ARect, AField, AState);
}

void TCustomObjectGrid::DoSetText(TGridField* AField, QObject* AObject, QString& AText)
{
    if (fOnSetText)
        fOnSetText(this, AField, AObject, AText);
    else
        AField->SetProperty(AObject, AText);
}

// ---- cell texts ----

QString TCustomObjectGrid::GetCellText(int ACol, int ARow)
{
    TGridField* field = CellField(ACol, ARow);
    return field ? field->GetProperty(CellObject(ACol, ARow)) : QString();
}

void TCustomObjectGrid::SetCellText(int ACol, int ARow, const QString& AValue)
{
    if (fUpdatingCell)
        return;
    TGridField* field = CellField(ACol, ARow);
    if (!field)
        return;
    QObject* obj = CellObject(ACol, ARow);
    const bool isNew = !obj;
    if (isNew) {
        if (!fAppendMode && !fCreateObjects)
            return;
        obj = fPendingObject ? fPendingObject.data() : DoCreateObject();
        fPendingObject = nullptr;
        if (!obj)
            return;
    }
    fUpdatingCell = true;
    QString text = AValue;
    try {
        DoSetText(field, obj, text);
    } catch (const core::EConvertError&) {
        // The cell keeps its old value: the user is told, and the move that
        // posted the text stops on the cell.
        fUpdatingCell = false;
        if (isNew)
            fPendingObject = obj;
        fPostRefused = true;
        if (TUxInplaceEdit* editor = InplaceEditor(); editor && EditorMode())
            editor->UpdateContents();
        core::ShowError(QStringLiteral("\"%1\" não é um número válido.").arg(AValue));
        return;
    }
    fUpdatingCell = false;
    if (isNew && fAppendMode) {
        // The blank row becomes the new object's row.
        fAppendMode = false;
        Add(obj);
        InvalidateRow(ARow);
    } else if (isNew) {
        Add(obj);
    }
}

bool TCustomObjectGrid::ValidateRow(int& ARow)
{
    if (ARow >= RowCount()) {
        if (fCreateObjects && !fAppendMode) {
            SetAppendMode(true);
            return true;
        }
        LeaveGrid();
        SetAppendMode(false);
        return false;
    }
    if (ARow < Row())
        SetAppendMode(false);
    return true;
}

bool TCustomObjectGrid::IsValidKey(QChar AKey)
{
    TGridField* field = CellField(Col(), Row());
    if (!field)
        return false;
    if (field->ValidChars().isEmpty())
        return true;
    return AKey.unicode() <= 255 && field->ValidChars().contains(AKey);
}

bool TCustomObjectGrid::CellAction()
{
    auto* check = dynamic_cast<TCheckField*>(CellField(Col(), Row()));
    if (!check)
        return false;
    if (CanToggleCheck()) {
        if (QObject* obj = CellObject(Col(), Row())) {
            check->Toggle(obj);
            InvalidateRow(Row());
        }
    }
    return true;
}

TEditCharCase TCustomObjectGrid::GetEditCharCase()
{
    TGridField* field = CellField(Col(), Row());
    return field ? field->CharCase() : ecNormal;
}

void TCustomObjectGrid::GetPickListItems(int ACol, int ARow, QStringList& AItems)
{
    TGridField* field = CellField(ACol, ARow);
    if (field && field->HasPickList())
        AItems = field->PickList();
}

// ---- platform hooks ----

bool TCustomObjectGrid::SelectCell(int ACol, int ARow)
{
    TGridField* field = CellField(ACol, ARow);
    return field && field->Enabled();
}

bool TCustomObjectGrid::CanEditShow()
{
    TGridField* field = CellField(Col(), Row());
    if (!field || !field->CanModify() || dynamic_cast<TCheckField*>(field))
        return false;
    if (!fAppendMode && !CellObject(Col(), Row()))
        return false;
    return TUxEditableGrid::CanEditShow();
}

int TCustomObjectGrid::GetEditLimit()
{
    TGridField* field = CellField(Col(), Row());
    return field ? field->Size() : 0;
}

QString TCustomObjectGrid::GetEditMask(int ACol, int ARow)
{
    TGridField* field = CellField(ACol, ARow);
    return field ? field->Mask() : QString();
}

TEditStyle TCustomObjectGrid::GetEditStyle(int ACol, int ARow)
{
    TGridField* field = CellField(ACol, ARow);
    if (!field)
        return esSimple;
    if (auto* text = dynamic_cast<TStringField*>(field); text && text->IsMemo())
        return esEllipsis;
    if (field->CanModify() && field->HasPickList() && !field->PickList().isEmpty())
        return esPickList;
    return esSimple;
}

TUxInplaceEdit* TCustomObjectGrid::CreateEditor()
{
    return new TObjectInplaceEditor(this);
}

void TCustomObjectGrid::RowMoved(int AFromIndex, int AToIndex)
{
    MoveItem(CellIndex(0, AFromIndex), CellIndex(0, AToIndex));
    InvalidateGrid();
}

void TCustomObjectGrid::changeEvent(QEvent* AEvent)
{
    TUxEditableGrid::changeEvent(AEvent);
    // Rows are as high as the text needs.
    if (AEvent->type() == QEvent::FontChange)
        SetDefaultRowHeight(QFontMetrics(font()).boundingRect(QStringLiteral("Wg")).height() + 4);
}

// ---- painting ----

void TCustomObjectGrid::DrawFieldContent(int ACol, int ARow, TGridField* AField, const QRect& ARect)
{
    if (auto* check = dynamic_cast<TCheckField*>(AField)) {
        DrawCheckBox(Canvas(), ARect, check->GetChecked(CellObject(ACol, ARow)), this);
        return;
    }
    DrawCellText(ARect, GetCellText(ACol, ARow), AField->Alignment());
}

void TCustomObjectGrid::DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState)
{
    QPainter* canvas = Canvas();
    if (fFields->Count() == 0) {
        canvas->fillRect(ARect, palette().color(QPalette::Button));
        return;
    }
    TGridField* field = CellField(ACol, ARow);
    if (!field) {
        TUxEditableGrid::DrawCell(ACol, ARow, ARect, AState);
        return;
    }
    if (ARow < FixedRows()) {
        canvas->setFont(FixedFont());
        canvas->setBrush(FixedColor());
        canvas->setPen(palette().color(QPalette::ButtonText));
        DrawCellText(ARect, field->Title(), taCenter);
        DrawFixedBorder(ACol, ARow, false, ARect);
        return;
    }
    canvas->setFont(font());
    QColor brush = field->Color().isValid() ? field->Color() : Color();
    if (!field->Enabled())
        brush = fDisabledColor;
    else if (field->ReadOnly())
        brush = palette().color(QPalette::ToolTipBase);
    canvas->setBrush(brush);
    canvas->setPen(palette().color(QPalette::Text));
    canvas->fillRect(ARect, brush);
    if (CustomDrawing())
        DrawFieldContent(ACol, ARow, field, ARect);
    DoDrawFieldCell(ACol, ARow, ARect, field, AState);
    const bool active = window()->focusWidget() && (window()->focusWidget() == this ||
                                                    isAncestorOf(window()->focusWidget()));
    if ((AState & gdSelected) && ((Options() & goDrawFocusSelected) || Focused()) && !(Options() & goRowSelect) &&
        active && !EditorMode()) {
        canvas->save();
        QPen pen(palette().color(QPalette::Text), 1, Qt::DotLine);
        canvas->setPen(pen);
        canvas->setBrush(Qt::NoBrush);
        canvas->drawRect(ARect.adjusted(1, 1, -2, -2));
        canvas->restore();
    }
}

// ---------------------------------------------------------------------------
// TObjectGrid

TObjectGrid::TObjectGrid(QWidget* AOwner)
    : TCustomObjectGrid(AOwner)
{
    fStoreReady = true;
    UpdateRowCount();
}

TObjectGrid::~TObjectGrid()
{
    ClearItems();
}

int TObjectGrid::AddItem(QObject* AItem)
{
    fItems.append(AItem);
    return int(fItems.size()) - 1;
}

void TObjectGrid::ClearItems()
{
    fItems.clear();
}

QObject* TObjectGrid::GetItem(int AIndex) const
{
    return AIndex >= 0 && AIndex < fItems.size() ? fItems[AIndex] : nullptr;
}

void TObjectGrid::SetItem(int AIndex, QObject* AItem)
{
    if (AIndex >= 0 && AIndex < fItems.size())
        fItems[AIndex] = AItem;
}

void TObjectGrid::MoveItem(int AFromIndex, int AToIndex)
{
    if (AFromIndex < 0 || AFromIndex >= fItems.size() || AToIndex < 0 || AToIndex >= fItems.size())
        return;
    fItems.move(AFromIndex, AToIndex);
}

int TObjectGrid::RemoveItem(QObject* AItem)
{
    const int index = int(fItems.indexOf(AItem));
    if (index >= 0)
        fItems.removeAt(index);
    return index;
}

} // namespace lorvane::ui
