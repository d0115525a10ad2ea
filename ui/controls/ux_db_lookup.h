#pragma once

#include "data/data_set.h"
#include "core/util/variant.h"
#include "ui/controls/drawers.h"

#include <QElapsedTimer>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace lorvane::core {
class TDAO;
class TDAOInfo;
}

namespace lorvane::ui {

class TLookupGrid;
class TUxDBCustomLookup;

using TLookupNotifyEvent = std::function<void(QObject* ASender)>;
// Makes the drop-down grid of a lookup; an empty factory means TLookupGrid.
using TLookupGridClass = std::function<TLookupGrid*(TUxDBCustomLookup* AOwner)>;
using TCreateDAOEvent = std::function<void(QObject* ASender, core::TDAO*& ADAO)>;

// A combo that picks a key from a list dataset: it shows the list field of
// the record whose key field holds the key, and drops down a grid of the
// list. Bound to a data field, the key is that field's value and a choice
// writes it; unbound, the key is its own.
//
// The list and the data field are followed through data links; the list's
// cursor is the grid's current row, so choosing a record is "move the
// list's cursor, then take its key" (SynchKey).
class TUxDBCustomLookup : public QWidget {
    Q_OBJECT
public:
    explicit TUxDBCustomLookup(QWidget* AOwner = nullptr);
    ~TUxDBCustomLookup() override;

    // ---- the list and the key ----
    core::DataSource* ListSource() const { return fListSource; }
    void SetListSource(core::DataSource* AValue);
    const QString& KeyField() const { return fKeyFieldName; }
    void SetKeyField(const QString& AValue);
    // ";"-separated; ListFieldIndex picks the one shown and searched.
    const QString& ListField() const { return fListFieldName; }
    void SetListField(const QString& AValue);
    int ListFieldIndex() const { return fListFieldIndex; }
    void SetListFieldIndex(int AValue);
    core::Variant KeyValue() const { return fKeyValue; }
    void SetKeyValue(const core::Variant& AValue);
    QString KeyAsString() const;
    void SetKeyAsString(const QString& AValue);
    // The field shown (one of the list fields), null while the list is not active.
    core::Field* ShownField() const { return fListField; }
    core::DataSet* ListDataSet() const;
    // The list is open and its key and shown fields exist.
    bool ListActive() const;

    // ---- the data field ----
    core::DataSource* GetDataSource() const;
    void SetDataSource(core::DataSource* AValue);
    const QString& DataField() const { return fDataFieldName; }
    void SetDataField(const QString& AValue);
    core::Field* Field() const;
    // ";"-separated fields of the edited record that take the list fields
    // when a choice is made (position by position).
    const QString& DataListField() const { return fDataListField; }
    void SetDataListField(const QString& AValue) { fDataListField = AValue; }
    bool EditListField() const { return fEditListField; }
    void SetEditListField(bool AValue) { fEditListField = AValue; }

    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool AValue) { fReadOnly = AValue; }
    // A key that empties the key ("Del" by default; empty: none).
    const QKeySequence& NullValueKey() const { return fNullValueKey; }
    void SetNullValueKey(const QKeySequence& AValue) { fNullValueKey = AValue; }
    // Whether a choice may change the key now.
    bool CanModify() const;

    // ---- drop-down ----
    int DropDownWidth() const { return fDropDownWidth; }
    void SetDropDownWidth(int AValue) { fDropDownWidth = AValue; }
    bool KeySelected() const { return fKeySelected; }
    bool ListVisible() const { return fListVisible; }
    const TLookupGridClass& LookupGridClass() const { return fLookupGridClass; }
    void SetLookupGridClass(TLookupGridClass AValue);
    TLookupGrid* LookupGrid() const { return fLookupGrid; }
    const QString& Text() const { return fText; }
    core::TAlignment Alignment() const { return fAlignment; }
    int ButtonWidth() const { return fButtonWidth; }

    void Clear() { SetKeyValue(core::Variant::null()); }
    // Takes the key of the list's current record.
    void SynchKey();
    virtual void SelectKeyValue(const core::Variant& AValue);
    virtual bool HasListSource() const;
    virtual void PrepareLookupGrid();
    virtual void CloseUp(bool AAccept);
    virtual void DropDown();

    TLookupNotifyEvent OnCloseUp;
    TLookupNotifyEvent OnDropDown;
    TLookupNotifyEvent OnEditListField;
    TLookupNotifyEvent OnKeyChange;
    TLookupNotifyEvent OnClick;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The name of the shown field for the list-field text.
    QString ShownFieldName() const;
    // Re-reads the list fields (after the list, its fields or its source changed).
    void UpdateListFields();
    // Whether the combo is loading or going away: list updates wait.
    bool Updating() const { return fUpdating; }
    void SetUpdating(bool AValue) { fUpdating = AValue; }
    // Copies the list fields into the edited record, then OnClick.
    virtual void Click();
    virtual void KeyValueChanged();
    // Whether the key was found in the list (the list's cursor moves there).
    bool LocateKey();
    // The text of the key's record (empty when the key is not in the list).
    void refreshShownText();
    // Finds the shown field in the open list (raising when it is missing).
    void resolveShownField();
    bool fDestroying = false;

    void paintEvent(QPaintEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    class ListLink;
    class FieldLink;
    friend class ListLink;
    friend class FieldLink;

    void listActiveChanged();
    void dataFieldChanged();
    void applyHeight();
    void incrementalSearch(const QString& AText);
    void copyListFields();

    core::TAlignment fAlignment = core::taLeftJustify;
    int fButtonWidth;
    QString fDataListField;
    int fDropDownWidth = 0;
    bool fEditListField = true;
    bool fGridReady = false;
    bool fKeySelected = false;
    core::Field* fListField = nullptr;
    QString fListFieldName;
    int fListFieldIndex = 0;
    bool fListVisible = false;
    QPointer<TLookupGrid> fLookupGrid;
    TLookupGridClass fLookupGridClass;
    bool fMouseInControl = false;
    bool fPressed = false;
    QString fText;
    bool fUpdating = false;

    QPointer<core::DataSource> fListSource;
    QString fKeyFieldName;
    QString fShownFieldName;
    core::Variant fKeyValue;
    QString fDataFieldName;
    bool fReadOnly = false;
    QKeySequence fNullValueKey;
    std::unique_ptr<ListLink> fListLink;
    std::unique_ptr<FieldLink> fFieldLink;
    QString fSearchText;
    QElapsedTimer fSearchClock;
};

// The lookup combo over a data-access object: the list is the rows of a DAO
// made for a table code (or handed over by OnCreateDAO), sorted by the shown
// field, and Insert opens the DAO's list form to pick or add a record.
class TUxDBLookupCombo : public TUxDBCustomLookup {
    Q_OBJECT
public:
    explicit TUxDBLookupCombo(QWidget* AOwner = nullptr);
    ~TUxDBLookupCombo() override;

    // Made on first read; null without a way to make one.
    core::TDAO* DAO();
    bool SortList() const { return fSortList; }
    void SetSortList(bool AValue) { fSortList = AValue; }
    const QString& TableCode() const { return fTableCode; }
    void SetTableCode(const QString& AValue);

    void RecreateLookup();
    void LoadLookupInfo(const QString& ATableCode);
    void LoadLookupInfo(core::TDAOInfo* AInfo);
    void InsertAndSelect();
    void ShowListSelector();

    bool HasListSource() const override;
    void PrepareLookupGrid() override;

    TCreateDAOEvent OnCreateDAO;
    TLookupNotifyEvent OnPrepareDAO;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void freeDAO();

    QPointer<core::TDAO> fDAO;
    bool fOwnsDAO = false;
    bool fSortList = true;
    QString fTableCode;
};

} // namespace lorvane::ui
