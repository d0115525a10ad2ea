#pragma once

#include "ui/controls/ux_editable_grid.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace lorvane::ui {

class TCustomObjectGrid;

// A column of the object grid: it shows one property of each row's object
// and converts between the property's value and the cell's text. The
// property is a Qt property of the object, found by name.
class TGridField {
public:
    explicit TGridField(TCustomObjectGrid* AGrid);
    virtual ~TGridField();
    TGridField(const TGridField&) = delete;
    TGridField& operator=(const TGridField&) = delete;

    TCustomObjectGrid* Grid() const { return fGrid; }
    TAlignment Alignment() const { return fAlignment; }
    void SetAlignment(TAlignment AValue);
    TEditCharCase CharCase() const { return fCharCase; }
    void SetCharCase(TEditCharCase AValue) { fCharCase = AValue; }
    // An invalid colour means the grid's window colour.
    QColor Color() const { return fColor; }
    void SetColor(const QColor& AValue);
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool AValue);
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool AValue);
    // The field's place in the grid's field list.
    int Index() const;
    const QString& Mask() const { return fMask; }
    void SetMask(const QString& AValue) { fMask = AValue; }
    // The pick list; made on first use. SetPickList(nullptr) drops it.
    QStringList& PickList();
    bool HasPickList() const { return fPickList != nullptr; }
    void SetPickList(const QStringList* AValue);
    const QString& PropName() const { return fPropName; }
    void SetPropName(const QString& AValue);
    int Size() const { return fSize; }
    void SetSize(int AValue) { fSize = AValue; }
    // A tab stop only while it can be edited.
    bool TabStop() const { return fTabStop && !fReadOnly; }
    void SetTabStop(bool AValue);
    const QString& Title() const { return fTitle; }
    void SetTitle(const QString& AValue);
    int Width() const { return fWidth; }
    void SetWidth(int AValue);
    // The characters a cell accepts; empty: every character.
    const QString& ValidChars() const { return fValidChars; }
    void SetValidChars(const QString& AValue) { fValidChars = AValue; }

    virtual QString ValueToText(const QVariant& AValue);
    virtual QVariant TextToValue(const QString& AText);
    // The object's property as text; empty for no object.
    virtual QString GetProperty(QObject* AObject);
    // Converts the text, writes the property and tells the grid.
    virtual void SetProperty(QObject* AObject, const QString& AValue);
    bool CanModify() const { return !fReadOnly && fEnabled; }

protected:
    // Applies the field's width and tab stop to its column again.
    void Changed();

    TCustomObjectGrid* fGrid;
    TAlignment fAlignment = taLeftJustify;
    TEditCharCase fCharCase = ecUpperCase;
    QColor fColor;
    bool fEnabled = true;
    QString fMask;
    std::unique_ptr<QStringList> fPickList;
    QString fPropName;
    bool fReadOnly = false;
    int fSize = 20;
    bool fTabStop = true;
    QString fTitle;
    QString fValidChars;
    int fWidth = 100;
};

// Text; a memo field edits its cell in the memo input dialog.
class TStringField : public TGridField {
public:
    explicit TStringField(TCustomObjectGrid* AGrid);
    bool IsMemo() const { return fIsMemo; }
    void SetIsMemo(bool AValue) { fIsMemo = AValue; }

private:
    bool fIsMemo = false;
};

// A number shown in Format; a text that is no number cannot be stored
// (EConvertError).
class TNumericField : public TGridField {
public:
    explicit TNumericField(TCustomObjectGrid* AGrid);
    const QString& Format() const { return fFormat; }
    void SetFormat(const QString& AValue) { fFormat = AValue; }
    QString ValueToText(const QVariant& AValue) override;
    QVariant TextToValue(const QString& AText) override;

protected:
    QString fFormat;
};

// A number with decimals and sign.
class TFloatField : public TNumericField {
public:
    explicit TFloatField(TCustomObjectGrid* AGrid);
};

// A yes/no property shown as "SIM" or "NÃO" with both in the pick list.
class TBooleanField : public TGridField {
public:
    explicit TBooleanField(TCustomObjectGrid* AGrid);
    const QString& TrueStr() const { return fTrueStr; }
    void SetTrueStr(const QString& AValue);
    const QString& FalseStr() const { return fFalseStr; }
    void SetFalseStr(const QString& AValue);
    QString ValueToText(const QVariant& AValue) override;
    QVariant TextToValue(const QString& AText) override;

private:
    void rebuildPickList();
    QString fTrueStr = QStringLiteral("SIM");
    QString fFalseStr = QString::fromUtf8("NÃO");
};

// An enumeration shown by the names of its values.
class TEnumField : public TGridField {
public:
    explicit TEnumField(TCustomObjectGrid* AGrid);
    int DefaultItem() const { return fDefaultItem; }
    void SetDefaultItem(int AValue) { fDefaultItem = AValue; }
    void SetEnumNames(const QStringList& AEnumNames);
    const QStringList& EnumNames() const { return fNames; }
    QString ValueToText(const QVariant& AValue) override;
    QVariant TextToValue(const QString& AText) override;

private:
    QStringList fNames;
    int fDefaultItem = 0;
};

// A check box: Space or a click toggles the property; no editor opens.
class TCheckField : public TGridField {
public:
    explicit TCheckField(TCustomObjectGrid* AGrid);
    bool GetChecked(QObject* AObject) const;
    void SetChecked(QObject* AObject, bool AValue);
    void Toggle(QObject* AObject);
};

// A reference to another object, chosen by name from the pick list.
class TObjectField : public TGridField {
public:
    explicit TObjectField(TCustomObjectGrid* AGrid);
    const QString& DisplayProperty() const { return fDisplayProperty; }
    void SetDisplayProperty(const QString& AValue) { fDisplayProperty = AValue; }
    // A pick-list line with the object it stands for.
    void AddPickObject(const QString& AText, QObject* AObject);
    QString GetProperty(QObject* AObject) override;
    void SetProperty(QObject* AObject, const QString& AValue) override;

private:
    QString fDisplayProperty;
    QList<QPointer<QObject>> fPickObjects;
};

// The grid's columns, in order; the list owns its fields. Every change
// re-lays the grid out unless inside an update.
class TGridFields {
public:
    explicit TGridFields(TCustomObjectGrid* AGrid);
    ~TGridFields();

    int Count() const { return int(fItems.size()); }
    TGridField* Items(int AIndex) const { return fItems.at(std::size_t(AIndex)).get(); }
    int IndexOf(const TGridField* AField) const;

    template <class T>
    T* AddField()
    {
        auto field = std::make_unique<T>(fGrid);
        T* result = field.get();
        append(std::move(field));
        return result;
    }
    template <class T>
    T* AddField(const QString& ATitle, const QString& APropName, int AWidth, TAlignment AAlignment = taLeftJustify)
    {
        BeginUpdate();
        T* field = AddField<T>();
        field->SetAlignment(AAlignment);
        field->SetPropName(APropName);
        field->SetTitle(ATitle);
        field->SetWidth(AWidth);
        EndUpdate();
        return field;
    }
    TFloatField* AddFloat(const QString& ATitle, const QString& APropName, int AWidth);
    // Exact name; null when none.
    TGridField* FindByPropName(const QString& APropName) const;
    void Delete(int AIndex);
    void Clear();
    void BeginUpdate() { ++fUpdateCount; }
    void EndUpdate();
    bool Updating() const { return fUpdateCount > 0 || fDestroying; }

private:
    void append(std::unique_ptr<TGridField> AField);
    void changed();

    bool fDestroying = false;
    TCustomObjectGrid* fGrid;
    int fUpdateCount = 0;
    std::vector<std::unique_ptr<TGridField>> fItems;
};

// The object grid's cell editor: its ellipsis button edits memo texts.
class TObjectInplaceEditor : public TUxInplaceEdit {
    Q_OBJECT
public:
    explicit TObjectInplaceEditor(TCustomObjectGrid* AGrid);

protected:
    void EditButtonClick() override;
};

using TCreateObjectEvent = std::function<void(QObject* Sender, QObject*& Obj)>;
using TDrawFieldCellEvent =
    std::function<void(QObject* Sender, int ACol, int ARow, const QRect& ARect, TGridField* AField, TGridDrawState AState)>;
using TSetTextEvent = std::function<void(QObject* Sender, TGridField* AField, QObject* AObject, QString& Text)>;
using TGridNotifyEvent = std::function<void(QObject* Sender)>;
// A field wrote a property of an object.
using TObjectChangedEvent = std::function<void(TGridField* Sender, QObject* AObject)>;

// A grid of objects: one object per row, one property per column, edited
// in place. With CreateObjects a blank row at the end makes a new object
// when something is typed into it (AppendMode while that row exists).
// The grid does not own the objects it lists.
class TCustomObjectGrid : public TUxEditableGrid {
    Q_OBJECT
    friend class TObjectInplaceEditor;
    friend class TGridField;
    friend class TGridFields;
    friend class TCheckField;
    friend class TObjectField;

public:
    explicit TCustomObjectGrid(QWidget* AOwner = nullptr);
    ~TCustomObjectGrid() override;

    bool AppendMode() const { return fAppendMode; }
    void SetAppendMode(bool AValue);
    bool CreateObjects() const { return fCreateObjects; }
    void SetCreateObjects(bool AValue) { fCreateObjects = AValue; }
    QColor DisabledColor() const { return fDisabledColor; }
    void SetDisabledColor(const QColor& AValue);
    TGridFields* Fields() const { return fFields.get(); }
    bool MoveObjects() const { return fMoveObjects; }
    void SetMoveObjects(bool AValue);
    int ItemCount() const { return storeCount(); }
    QString CurrentText() { return GetCellText(Col(), Row()); }
    void SetCurrentText(const QString& AValue) { SetCellText(Col(), Row(), AValue); }
    void SetFixedCols(int AValue) override;
    void SetFixedRows(int AValue) override;

    int Add(QObject* AItem);
    void Remove(QObject* AItem);
    void RemoveCurrent();
    void Clear();
    void BeginUpdate() { ++fUpdateCount; }
    void EndUpdate();

    TGridField* CellField(int ACol, int ARow) const;
    int CellIndex(int ACol, int ARow) const;
    QObject* CellObject(int ACol, int ARow) const;
    QObject* Items(int AIndex) const { return GetItem(AIndex); }

    void SetOnCountChanged(TGridNotifyEvent AEvent) { fOnCountChanged = std::move(AEvent); }
    void SetOnCreateObject(TCreateObjectEvent AEvent) { fOnCreateObject = std::move(AEvent); }
    void SetOnDrawFieldCell(TDrawFieldCellEvent AEvent) { fOnDrawFieldCell = std::move(AEvent); }
    void SetOnSetText(TSetTextEvent AEvent) { fOnSetText = std::move(AEvent); }
    void SetOnObjectChanged(TObjectChangedEvent AEvent) { fOnObjectChanged = std::move(AEvent); }
    void SetOnAddObject(TGridNotifyEvent AEvent) { fOnAddObject = std::move(AEvent); }

protected:
    virtual int AddItem(QObject* AItem) = 0;
    virtual void ClearItems() = 0;
    virtual void EditButtonClick(TGridField* AField, bool& AHandled);
    virtual int GetItemCount() const = 0;
    virtual QObject* GetItem(int AIndex) const = 0;
    virtual void SetItem(int AIndex, QObject* AItem) = 0;
    virtual bool CanToggleCheck() { return true; }
    virtual void CountChanged();
    virtual void DrawFieldContent(int ACol, int ARow, TGridField* AField, const QRect& ARect);
    virtual void MoveItem(int AFromIndex, int AToIndex) = 0;
    virtual void ObjectChanged(TGridField* AField, QObject* AObject);
    virtual int RemoveItem(QObject* AItem) = 0;
    virtual void FieldsChanged();

    virtual QObject* DoCreateObject();
    virtual void DoDrawFieldCell(int ACol, int ARow, const QRect& ARect, TGridField* AField, TGridDrawState AState);
    virtual void DoSetText(TGridField* AField, QObject* AObject, QString& AText);

    // The editable grid's hooks.
    QString GetCellText(int ACol, int ARow) override;
    void SetCellText(int ACol, int ARow, const QString& AValue) override;
    bool ValidateRow(int& ARow) override;
    bool IsValidKey(QChar AKey) override;
    bool CellAction() override;
    TEditCharCase GetEditCharCase() override;
    void GetPickListItems(int ACol, int ARow, QStringList& AItems) override;

    // The platform grid's hooks.
    void DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    bool CanEditShow() override;
    int GetEditLimit() override;
    QString GetEditMask(int ACol, int ARow) override;
    TEditStyle GetEditStyle(int ACol, int ARow) override;
    TUxInplaceEdit* CreateEditor() override;
    void RowMoved(int AFromIndex, int AToIndex) override;
    void changeEvent(QEvent* AEvent) override;

    void UpdateRowCount();
    // The item store answers once the concrete grid is built.
    int storeCount() const { return fStoreReady ? GetItemCount() : 0; }
    bool fStoreReady = false;

private:
    bool fAppendMode = false;
    bool fCreateObjects = false;
    QColor fDisabledColor = QColor(0xF4, 0xF4, 0xF4);
    std::unique_ptr<TGridFields> fFields;
    bool fMoveObjects = false;
    int fUpdateCount = 0;
    bool fUpdatingCell = false;
    // A new object whose first text could not be stored; the next text
    // typed into the blank row goes to it instead of making another one.
    QPointer<QObject> fPendingObject;
    TGridNotifyEvent fOnCountChanged;
    TCreateObjectEvent fOnCreateObject;
    TDrawFieldCellEvent fOnDrawFieldCell;
    TSetTextEvent fOnSetText;
    TObjectChangedEvent fOnObjectChanged;
    TGridNotifyEvent fOnAddObject;
};

// The object grid over a plain list of objects.
class TObjectGrid : public TCustomObjectGrid {
    Q_OBJECT
public:
    explicit TObjectGrid(QWidget* AOwner = nullptr);
    ~TObjectGrid() override;

protected:
    int AddItem(QObject* AItem) override;
    void ClearItems() override;
    int GetItemCount() const override { return int(fItems.size()); }
    QObject* GetItem(int AIndex) const override;
    void SetItem(int AIndex, QObject* AItem) override;
    void MoveItem(int AFromIndex, int AToIndex) override;
    int RemoveItem(QObject* AItem) override;

private:
    QList<QObject*> fItems;
};

} // namespace lorvane::ui
