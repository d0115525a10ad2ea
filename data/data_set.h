#pragma once

#include "data/field.h"
#include "data/field_defs.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace lorvane::core {

class DataLink;
class DataSource;
class RowExpression;

// Raises the silent EAbort: the operation stops, no dialog shows it.
[[noreturn]] void Abort();

enum TDataSetState : uint8_t {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,   // OnCalcFields runs for a record
    dsFilter,       // a record is being tested by the filter
    dsNewValue,     // fields read the pending values of the change log
    dsOldValue,     // fields read the values before the pending change
    dsCurValue,     // fields read the stored values
    dsBlockRead,
    dsInternalCalc, // internal calculated fields are computed
    dsOpening,
};

// What a dataset tells its data links.
enum TDataEvent : uint8_t {
    deFieldChange,       // info: the field
    deRecordChange,      // info: the field or nullptr
    deDataSetChange,
    deDataSetScroll,     // info: the distance
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    dePropertyChange,
    deFieldListChange,
    deFocusControl,      // info: the field
    deParentScroll,
    deConnectChange,
    deReconcileError,
    deDisabledStateChange,
};

enum TLocateOption : uint8_t { loCaseInsensitive = 0x01, loPartialKey = 0x02 };
using TLocateOptions = uint8_t;

enum TFilterOption : uint8_t { foCaseInsensitive = 0x01, foNoPartialCompare = 0x02 };
using TFilterOptions = uint8_t;

enum TDataAction : uint8_t { daFail, daAbort, daRetry };

enum TUpdateStatus : uint8_t { usUnmodified, usModified, usInserted, usDeleted };

// A bookmark names one record by its stable row id (8 bytes): it stays valid
// across inserts, deletes, sorting and filtering of other records, and
// becomes invalid when its own record is deleted. Empty means "none".
using TBookmark = QByteArray;

using TDataSetNotifyEvent = std::function<void(DataSet* ADataSet)>;
using TFilterRecordEvent = std::function<void(DataSet* ADataSet, bool& AAccept)>;
using TDataSetErrorEvent = std::function<void(DataSet* ADataSet, const Exception& AError, TDataAction& AAction)>;

// The fields of a dataset, in order.
class FieldList {
public:
    int Count() const { return int(fItems.size()); }
    Field* Fields(int AIndex) const; // EListError outside
    Field* operator[](int AIndex) const { return Fields(AIndex); }
    // Without regard to case; nullptr when none.
    Field* FindField(const QString& AName) const;
    // Raises EDatabaseError "Field 'X' not found".
    Field* FieldByName(const QString& AName) const;
    // The stored field of that 1-based number, nullptr when none.
    Field* FieldByNumber(int AFieldNo) const;
    int IndexOf(const Field* AField) const { return int(fItems.indexOf(const_cast<Field*>(AField))); }
    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }

private:
    friend class DataSet;
    friend class Field;
    QList<Field*> fItems;
};

// A cursor over records, with the states, events and notifications every
// dataset shares. Subclasses hold the records (MemDataSet) through the
// protected storage interface below.
//
// Positions: RecNo is 1-based like the grid rows it feeds; -1 when there is
// no current record. Events fire in this order: Before*, the operation,
// After* (AfterScroll after every move, OnNewRecord inside Append/Insert);
// a Before* handler that raises (Abort() for silence) cancels the
// operation. Data links are told through DataEvent(); between
// DisableControls and the matching EnableControls (a counter) they are not,
// and EnableControls then sends one deDataSetChange.
class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QObject* AOwner = nullptr);
    ~DataSet() override;

    // -- Opening ----------------------------------------------------------
    bool Active() const { return fState != dsInactive; }
    void SetActive(bool AValue);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return fState; }
    // Raises EDatabaseError "Cannot perform this operation on a closed dataset".
    void CheckActive() const;
    void CheckInactive() const;

    // -- Fields -----------------------------------------------------------
    FieldDefs& GetFieldDefs() { return fFieldDefs; }
    const FieldDefs& GetFieldDefs() const { return fFieldDefs; }
    const FieldList& Fields() const { return fFields; }
    int FieldCount() const { return fFields.Count(); }
    Field* FindField(const QString& AName) const { return fFields.FindField(AName); }
    Field* FieldByName(const QString& AName) const { return fFields.FieldByName(AName); }
    // Fields of a ";"-separated list, in order; EDatabaseError for a missing name.
    QList<Field*> GetFieldList(const QString& AFieldNames) const;
    QStringList GetFieldNames() const;
    // Creates the fields of the definitions that have no persistent field
    // (with the default field classes or the class CreateFieldClass() picks).
    void CreateFields();
    // Removes and frees every field the dataset owns; the dataset must be closed.
    void DestroyFields();
    // The values of ";"-separated fields: one value, or a Variant array.
    Variant FieldValues(const QString& AFieldNames) const;
    void SetFieldValues(const QString& AFieldNames, const Variant& AValues);
    bool DefaultFields() const { return fDefaultFields; }

    // -- Navigation ---------------------------------------------------------
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int ADistance); // answers the distance moved
    bool Bof() const { return fBof; }
    bool Eof() const { return fEof; }
    bool IsEmpty() const;
    int RecordCount() const;
    int RecNo() const;
    void SetRecNo(int AValue);
    // The 0-based cursor position a pending insert takes (views show the
    // new row there); -1 when not inserting.
    int InsertPos() const { return fState == dsInsert ? fInsertPos : -1; }

    // -- Editing ------------------------------------------------------------
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending edit or insert (the usual step before leaving a record).
    void CheckBrowseMode();
    void AppendRecord(const QList<Variant>& AValues);
    void InsertRecord(const QList<Variant>& AValues);
    // Asks the data links to write their controls' texts into the fields.
    void UpdateRecord();
    bool Modified() const { return fModified; }
    void SetModified(bool AValue) { fModified = AValue; }
    virtual bool CanModify() const { return !fReadOnly; }
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool AValue) { fReadOnly = AValue; }
    void ClearFields();

    // -- Bookmarks ----------------------------------------------------------
    TBookmark GetBookmark() const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void SetBookmark(const TBookmark& ABookmark) { GotoBookmark(ABookmark); }
    // Raises EDatabaseError "Record not found" for an invalid bookmark.
    void GotoBookmark(const TBookmark& ABookmark);
    bool BookmarkValid(const TBookmark& ABookmark) const;
    // -1, 0, 1 by the records' order in the cursor; empty bookmarks first,
    // invalid ones by their row ids.
    int CompareBookmarks(const TBookmark& A, const TBookmark& B) const;
    void FreeBookmark(TBookmark&) {}

    // -- Searching ----------------------------------------------------------
    // The first record (in the cursor's order) whose ";"-separated key fields
    // hold AKeyValues (one value, or an array for several fields). Text keys
    // compare case-insensitively with loCaseInsensitive (accents are kept:
    // "é" matches "É", not "e"), as prefixes with loPartialKey. Moves there
    // and answers true, or stays and answers false.
    bool Locate(const QString& AKeyFields, const Variant& AKeyValues, TLocateOptions AOptions = 0);
    // Like Locate without moving: the result fields' values (one value or an
    // array), Null when no record matches.
    Variant Lookup(const QString& AKeyFields, const Variant& AKeyValues, const QString& AResultFields);

    // -- Controls and links -------------------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return fDisableCount > 0; }
    void DataEvent(TDataEvent AEvent, intptr_t AInfo = 0);
    // Re-reads the current records from storage (after outside changes).
    void Resync();
    void Refresh();
    // Whether a data source of this dataset feeds ADataSource's datasets.
    bool IsLinkedTo(DataSource* ADataSource) const;
    const QList<DataSource*>& DataSources() const { return fDataSources; }

    // -- Filter -------------------------------------------------------------
    // The filter expression (see RowExpression), applied while Filtered.
    const QString& Filter() const { return fFilterText; }
    void SetFilter(const QString& AText);
    bool Filtered() const { return fFiltered; }
    virtual void SetFiltered(bool AValue);
    TFilterOptions FilterOptions() const { return fFilterOptions; }
    void SetFilterOptions(TFilterOptions AOptions);

    // -- Reading rows without moving (for table models) -------------------
    // The value of AField at the 0-based position ARow of the cursor,
    // calculated fields computed for that row; no event, no scroll.
    Variant FieldValueAt(int ARow, const Field* AField);
    QString DisplayTextAt(int ARow, const Field* AField);

    // -- Events ---------------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;
    TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

    // -- For fields, links and subclasses --------------------------------
    // The value the field shows in the dataset's current state.
    Variant GetFieldValue(const Field* AField) const;
    // Stores a value already converted; raises when the dataset is not in a
    // writable state.
    void SetFieldValue(Field* AField, const Variant& AValue);
    // The value before the pending change, the pending one, the stored one.
    virtual Variant GetOldFieldValue(const Field* AField) const;
    virtual Variant GetNewFieldValue(const Field* AField) const;
    virtual Variant GetCurFieldValue(const Field* AField) const;
    // A field's value changed: calculated fields recomputed, links told.
    void FieldDataChanged(Field* AField);
    // The state a field's read goes to: switched around a block of reads
    // (old values, filtering), restored by the returned guard's end.
    TDataSetState SetTempState(TDataSetState AState);
    void RestoreState(TDataSetState AState);
    void AddField(Field* AField);
    void RemoveField(Field* AField);
    void RegisterDataSource(DataSource* ASource);
    void UnregisterDataSource(DataSource* ASource);
    // Whether a stored record passes OnFilterRecord and the filter
    // expression (the storage calls it while building its view).
    bool RecordAccepted(const Variant* AValues);
    // The field class to create for a definition (default: the table's).
    virtual FieldClass CreateFieldClass(const FieldDef& ADef) const;

protected:
    // -- Storage interface (positions are 0-based within the cursor) -------
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual int InternalRecordCount() const = 0;
    virtual const Variant* InternalRecordValues(int APos) const = 0;
    virtual quint64 InternalRowId(int APos) const = 0;
    virtual int InternalPosOfRowId(quint64 AId) const = 0; // -1 when none or hidden
    virtual bool InternalRowExists(quint64 AId) const { return InternalPosOfRowId(AId) >= 0; }
    // Stores the buffer (AInsert: a new record before APos, or at the end
    // when APos is the count); answers the record's position afterwards
    // (-1 when the view no longer shows it).
    virtual int InternalPost(bool AInsert, int APos, const QList<Variant>& AValues) = 0;
    virtual void InternalDelete(int APos) = 0;
    // The cursor's view must be rebuilt (filter, index, outside changes).
    virtual void InternalRefreshView() {}
    virtual void InternalRefresh() { InternalRefreshView(); }
    virtual void InternalCancel() {}
    // Reads every record still to come from the dataset's source; called
    // before operations that must see the whole set (Last, a search that
    // found nothing among the records read so far).
    virtual void InternalFetchAll() {}
    // Whether the view changed below the cursor (another cursor over the same
    // records); the cursor then rebuilds it and finds its record again.
    virtual bool InternalViewStale() const { return false; }
    // New record buffer: Nulls, then default expressions.
    virtual void InternalInitRecord(QList<Variant>& ABuffer);
    // Aggregates over the visible rows, for AggregateField.
    friend class AggregateField;
    virtual bool AggregatesEnabled() const { return false; }

    // Overridable steps of the operations (the Do* fire the events).
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoOnNewRecord();
    virtual void DoOnCalcFields();
    virtual void SetStateChanged() {}

    // The dataset's data changed below the cursor (other cursors of the same
    // records, nested rows): the view and the current record are re-read.
    void DataChangedOutside();
    // The current position (clamped) and flags after the view changed.
    void SetCurrent(int APos);
    int CurrentPos() const { return fCurrent; }
    void SetState(TDataSetState AState);
    // Fields' counts of stored and computed columns.
    int StoredCount() const { return fStoredCount; }
    int CalcCount() const { return fCalcCount; }
    void BindFields();
    // The compiled filter, or nullptr.
    const RowExpression* FilterExpression() const { return fFilterExpr.get(); }

private:
    friend class Field;
    friend class DataLink;

    const Variant* StoredValuesForState() const;
    void SyncPos() const;
    const Variant* CalcValuesForState() const;
    void NewRecordCommon(bool AAppend);
    void AddRecord(const QList<Variant>& AValues, bool AAppend);
    // Moves to a position with the scroll events.
    void MoveTo(int APos);
    Variant* WritableBuffer(const Field* AField);
    void CalculateFields(const Variant* AStored, QList<Variant>& ACalc);
    void ReadCurrent();
    void Scrolled(int AOldPos);
    void CheckCanModify() const;
    void RunWithError(const std::function<void()>& AOp, const TDataSetErrorEvent& AHandler);
    Variant LookupFieldValue(const Field* AField, const Variant* AStored, const QList<Variant>& ACalc);
    int FindRecord(const QList<Field*>& AKeys, const Variant& AValues, TLocateOptions AOptions);
    void CompileFilter();
    void NotifyLinks(TDataEvent AEvent, intptr_t AInfo);

    FieldDefs fFieldDefs;
    FieldList fFields;
    QList<DataSource*> fDataSources;
    TDataSetState fState = dsInactive;
    mutable int fCurrent = -1; // position of the current record, -1 none
    mutable quint64 fCurrentId = 0; // its row id, to find it again after the view changed
    int fInsertPos = 0;
    TDataSetState fDisableState = dsInactive;
    bool fBof = true;
    bool fEof = true;
    bool fModified = false;
    bool fReadOnly = false;
    bool fDefaultFields = false;
    int fDisableCount = 0;
    bool fEventPendingWhileDisabled = false;
    int fStoredCount = 0;
    int fCalcCount = 0;
    bool fHasCalcFields = false;
    // The editing buffer: stored columns then computed ones.
    QList<Variant> fEditBuffer;
    // Computed columns of the current browse record.
    QList<Variant> fCalcBuffer;
    // A record read outside the cursor (filter, peeking): stored values and
    // computed columns.
    const Variant* fTempStored = nullptr;
    QList<Variant>* fTempCalc = nullptr;
    QString fFilterText;
    bool fFiltered = false;
    TFilterOptions fFilterOptions = 0;
    std::shared_ptr<RowExpression> fFilterExpr;
};

// The link between a dataset and the controls (or other objects) that show
// or follow it; a data source carries the dataset's notifications to every
// link that watches it.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* AOwner = nullptr);
    ~DataSource() override;

    DataSet* GetDataSet() const { return fDataSet; }
    void SetDataSet(DataSet* ADataSet);
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool AValue);
    bool AutoEdit() const { return fAutoEdit; }
    void SetAutoEdit(bool AValue) { fAutoEdit = AValue; }
    TDataSetState State() const;
    // Puts the dataset in edit state when AutoEdit allows.
    void Edit();
    const QList<DataLink*>& DataLinks() const { return fLinks; }

    TDataSetNotifyEvent OnStateChange;
    std::function<void(DataSource*, Field*)> OnDataChange;
    std::function<void(DataSource*)> OnUpdateData;

private:
    friend class DataLink;
    friend class DataSet;
    void AddLink(DataLink* ALink);
    void RemoveLink(DataLink* ALink);
    void DataEvent(TDataEvent AEvent, intptr_t AInfo);
    void DataSetDestroyed();

    DataSet* fDataSet = nullptr;
    QList<DataLink*> fLinks;
    TDataSetState fLastState = dsInactive;
    bool fEnabled = true;
    bool fAutoEdit = true;
};

// A watcher of a data source: subclasses override the notifications they
// need. A link is not a QObject (many controls hold one as a member).
class DataLink {
public:
    DataLink();
    virtual ~DataLink();

    DataSource* GetDataSource() const { return fDataSource; }
    void SetDataSource(DataSource* ASource);
    DataSet* GetDataSet() const;
    // The data source is set, enabled, and its dataset open.
    bool Active() const { return fActive; }
    bool Editing() const { return fEditing; }
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool AValue);
    bool VisualControl() const { return fVisualControl; }
    void SetVisualControl(bool AValue) { fVisualControl = AValue; }
    // Puts the dataset in edit state (through the source's AutoEdit);
    // answers whether it is editing afterwards.
    bool Edit();
    void UpdateRecord();
    int RecordCount() const;

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int /*ADistance*/) { DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(Field* /*AField*/) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(Field* /*AField*/) {}
    virtual void UpdateData() {}

private:
    friend class DataSource;
    void DataEvent(TDataEvent AEvent, intptr_t AInfo);
    void UpdateState();

    DataSource* fDataSource = nullptr;
    bool fActive = false;
    bool fEditing = false;
    bool fReadOnly = false;
    bool fVisualControl = false;
    bool fUpdating = false;
};

} // namespace lorvane::core
