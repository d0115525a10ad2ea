#pragma once

#include "data/dao_bookmarks.h"
#include "data/dao_container.h"
#include "data/dao_filter.h"
#include "data/dao_info.h"
#include "data/dao_param.h"
#include "data/data_set.h"
#include "data/dataset_routines.h"
#include "data/ds_bookmarks.h"
#include "data/ds_link.h"
#include "data/field_validator.h"
#include "data/params.h"
#include "data/sql.h"
#include "core/util/events.h"
#include "core/util/var_containers.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace lorvane::core {

class TDAO;
class TDataSetConverter;
class TDAOIterator;
class TDeleteRecordIterator;
class TObjectFactory;

// An event a DAO raises to its listeners; Arg1/Arg2 carry the details (the
// action's ordinal for BeforeModifyEvent).
class TDAOEvent : public TEvent {
    Q_OBJECT
public:
    explicit TDAOEvent(QObject* AOwner = nullptr) : TEvent(AOwner) {}
    quint16 Arg1() const { return fArg1; }
    void SetArg1(quint16 A) { fArg1 = A; }
    quint16 Arg2() const { return fArg2; }
    void SetArg2(quint16 A) { fArg2 = A; }
    void NotifyListeners(TDAO* ADAO);

private:
    quint16 fArg1 = 0;
    quint16 fArg2 = 0;
};

// What host code implements to hear a DAO's events.
class IDAOEventListener {
public:
    virtual ~IDAOEventListener() = default;
    virtual void NotifyEvent(TDAOEvent* AEvent, TDAO* ADAO) = 0;
};

// The forms a DAO opens live in the user interface, above the data layer:
// the UI fills this table at start-up. With an entry empty the operation
// does nothing, answers false and writes a warning saying so.
struct TDAOFormHooks {
    std::function<bool(TDAO*)> ShowEditForm;
    // The list of rows; with AReturnSelected the user picks one row and the
    // DAO is left on it.
    std::function<bool(TDAO*, bool AReturnSelected)> ShowListForm;
    std::function<void(TDAO*)> PrintRecord;
    std::function<void(TDAO*)> PrintRows;
    // The busy (hourglass) cursor around a search: on with true, off with false.
    std::function<void(bool ABusy)> SetBusyCursor;
};
TDAOFormHooks& DAOFormHooks();

// A detail whose rows are copied with the master's record.
struct TClonableDetail {
    QPointer<TDAO> DtlDAO;
    QString DtlName; // the master's nested-dataset field
    QString DtlFields;
    std::function<bool(TDAO*, int)> DtlAccept;
};

// The details a DAO copies with its record, owned with their descriptions.
class TClonableDetails {
public:
    TClonableDetail* Add(TDAO* ADAO, const QString& AName, const QString& AFields);
    // The first description named exactly AName; null when none.
    TClonableDetail* Find(const QString& AName) const;
    int Count() const { return int(fItems.size()); }
    TClonableDetail* Items(int AIndex) const { return fItems[size_t(AIndex)].get(); }

private:
    std::vector<std::unique_ptr<TClonableDetail>> fItems;
};

using TIterateFunc = std::function<bool(int AIndex)>;
using TIterateProc = std::function<void(int AIndex)>;
using TGetRecFunc = std::function<bool(TDAO* ADAO, int AIndex)>;
using TResolverMethod = std::function<bool(void* AArg)>;

enum TDAOIteratorOptionBit : uint8_t {
    ioCurrOrMarksBit = 1u << ioCurrOrMarks,
    ioOnlyMarksBit = 1u << ioOnlyMarks,
    ioClearMarksBit = 1u << ioClearMarks,
    ioEnableCtrlsBit = 1u << ioEnableCtrls,
};
constexpr TSetFieldOptions sfOnlyNullsBit = 1u << sfOnlyNulls;
constexpr TGetRecOptions groGetAllBit = 1u << groGetAll;
constexpr TGetRecOptions groIgnoreDetailsBit = 1u << groIgnoreDetails;
constexpr TDAOClassStates DAOClassStateBit(TDAOClassState A) { return TDAOClassStates(1u << A); }

// The data-access object: owns one dataset and describes it with a table's
// metadata. Opening with parameters, editing under permission rules,
// master/detail pairs, a resolver that edits on this DAO's behalf, cached
// updates and keys from generators all go through it. Creating the dataset
// and preparing its command belong to the concrete subclass.
class TDAO : public QObject, public IDAOOwner {
    Q_OBJECT
public:
    explicit TDAO(QObject* AOwner = nullptr);
    ~TDAO() override;

    // Two-step construction: the subclass's dataset exists only once its
    // constructor ran, so subclasses call this at the end of theirs.
    void Initialize();

    // -- Properties -----------------------------------------------------------
    bool Active() const;
    void SetActive(bool AValue);
    TDAOEvent* AfterModifyEvent() const { return fAfterModifyEvent; }
    TDAOEvent* BeforeModifyEvent() const { return fBeforeModifyEvent; }
    TDAOEvent* BeforePostEvent() const { return fBeforePostEvent; }
    TDAOActions AllowedSystemActions() const { return fAllowedSystemActions; }
    void SetAllowedSystemActions(TDAOActions A) { fAllowedSystemActions = A; }
    bool AutoCommitUpdates() const { return fAutoCommitUpdates; }
    void SetAutoCommitUpdates(bool A) { fAutoCommitUpdates = A; }
    bool AvailableAction(TDAOAction A) const { return fAvailableAction[A]; }
    void SetAvailableAction(TDAOAction A, bool AValue) { fAvailableAction[A] = AValue; }
    TDAOBookmarks& Bookmarks() { return *fBookmarks; }
    TDAOCheckAccessMode CheckAccessMode() const { return fCheckAccessMode; }
    void SetCheckAccessMode(TDAOCheckAccessMode A) { fCheckAccessMode = A; }
    TDAOContainer* Container() const { return fContainer; }
    virtual void SetContainer(TDAOContainer* AValue);
    Variant CurrentKey() const;
    void SetCurrentKey(const Variant& AValue);
    TDAOActions CustomActions() const { return fCustomActions; }
    void SetCustomActions(TDAOActions A);
    DataSource* GetDataSource() const { return fDataSource; }
    DataSet* GetDataSet() const override;
    const QString& DeleteMessage() const { return fDeleteMessage; }
    void SetDeleteMessage(const QString& A) { fDeleteMessage = A; }
    const QString& DetailFields() const { return fDetailFields; }
    void SetDetailFields(const QString& A) { fDetailFields = A; }
    const QString& MasterFields() const { return fMasterFields; }
    void SetMasterFields(const QString& A) { fMasterFields = A; }
    int DetailCount() const { return fDetailCount; }
    TDAOInfo* Info() const { return fInfo; }
    void SetInfo(TDAOInfo* AValue);
    Field* KeyField() const { return fKeyField; }
    const QString& KeyFieldName() const { return fKeyFieldName; }
    void SetKeyFieldName(const QString& AValue);
    TDAO* Master() const { return fMaster; }
    void SetMaster(TDAO* AValue);
    TDAOOptions Options() const { return fOptions; }
    void SetOptions(TDAOOptions AValue);
    int RecCount() const { return GetRecCount(); }
    int RecNo() const;
    void SetRecNo(int AValue);
    TDAO* Resolver() const { return fResolver; }
    void SetResolver(TDAO* AValue);
    TDataSetState State() const;
    StringList& SynchFields() { return fSynchFields; }
    void SetSynchFields(const QStringList& ALines);
    const QString& SystemFlagField() const { return fSystemFlagField; }
    void SetSystemFlagField(const QString& A) { fSystemFlagField = A; }
    int UpdateCacheSize() const { return fUpdateCacheSize; }
    void SetUpdateCacheSize(int A) { fUpdateCacheSize = A; }
    TSysUser* User() const;
    void SetUser(TSysUser* AValue) { fUser = AValue; }
    // Created over the dataset on first use.
    TDAOUpdater* Updater();
    TDAOFilter& Filter() { return *fFilter; }
    void SetFilter(const TFilter& AFilter) { fFilter->Assign(AFilter); }
    bool Filtered() const { return fFiltered; }
    virtual void SetFiltered(bool AValue);
    TSQL& SQL() { return *fSQL; }
    void SetSQL(const TSQL& ASQL) { fSQL->Assign(ASQL); }
    bool Prepared();
    int ParamCount() const { return fParams ? fParams->Count() : 0; }
    TDAOParams* DAOParams() const { return fParams.get(); }
    TDAOTargetKind Target() const { return fTarget; }

    // -- Metadata and fields --------------------------------------------
    bool LoadInfo(const QString& ATableCode);
    bool HasInfo() const { return fInfo != nullptr; }
    bool HasKeyField() const { return fKeyField != nullptr; }
    bool HasGenerator() const { return fInfo && !fInfo->Generator().isEmpty(); }
    void InitFieldProps(Field* AField, const QString& AFieldName = QString());
    // Every field takes the description named AFieldName.
    void InitFieldProps(const QList<Field*>& AFields, const QString& AFieldName);
    void InitDataSetFields(TDAOInfo* AInfo);
    void InitDataSetFields(const QString& ATableCode);
    Field* CreateDataField(const QString& AFieldName, TFieldType AFieldType, int ASize = 0);
    Field* CreateCalcField(const QString& AFieldName, TFieldType AFieldType, int ASize = 0, bool AInternalCalc = false);
    AggregateField* CreateAggrField(const QString& AFieldName, const QString& AExpression,
                                    TFieldType AFieldType = ftUnknown);
    Field* CreateFlagField(const QString& AFieldName);
    Field* CreateVirtField(const QString& AFieldName);
    void InvalidateField(Field* AField);
    // Takes ownership of the validator (created for this DAO).
    TFieldValidator* AddValidator(std::unique_ptr<TFieldValidator> AValidator, const QString& AFieldName);

    // -- State ----------------------------------------------------------------
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    // A closed DAO is opened without rows, ready for appending.
    void CheckActive();
    void OpenEmpty(bool AAppend = false);
    void Reconnect(bool AResetEmptyQuery = true);
    bool IsEditing() const;
    bool IsInserting() const;
    bool IsEmpty() const;
    bool GetClassState(TDAOClassState AState) const { return fClassState & DAOClassStateBit(AState); }
    void SetClassState(TDAOClassState AState, bool AValue);
    bool IsClassMatches(const QMetaObject* AClass) const;
    virtual bool HasDetails() const;

    // -- Actions and editing ------------------------------------------------
    virtual bool IsActionEnabled(TDAOAction AAction);
    bool CanInsert() { return IsActionEnabled(daInsert); }
    bool CanEdit() { return IsActionEnabled(daUpdate); }
    bool CanDelete() { return IsActionEnabled(daDelete); }
    bool CanView() { return IsActionEnabled(daView); }
    virtual void CheckAction(TDAOAction AAction);
    bool Insert() { return Insert(Variant::null()); }
    bool Insert(const Variant& AKey);
    virtual bool Insert(const QString& AFields, const Variant& AValues);
    virtual bool Edit();
    virtual bool Delete(bool ANeedConfirmation = true);
    bool Duplicate(bool AEdit = false);
    virtual void Post();
    virtual void Cancel();
    void PostOrCancel(const QString& AMainField);
    bool SetEditMode(bool AValue);
    virtual bool ConfirmDelete();
    bool ShowSubClassForm(const QString& ATableCode);

    // A second dataset over this DAO's data with a cursor of its own, owned by
    // AOwner; only a DAO whose dataset can share its data makes one.
    virtual DataSet* CreateClone(QObject* AOwner);

    // -- Forms (through DAOFormHooks) ----------------------------------
    virtual bool ShowEditForm();
    virtual bool ShowListForm(bool AReturnSelected);
    virtual void PrintRecord();
    virtual void PrintRows();

    // -- Master, detail, resolver -------------------------------------------
    bool SwapMaster(TDAO* ANewValue);
    virtual TDAO* SynchResolver();
    bool CallResolverMethod(const TResolverMethod& AMethod, void* AArg);
    // Creates the child (owned by this DAO) when AChild is null and puts it
    // on the key.
    template <class T>
    T* CreateSynchronizedChild(T*& AChild, const Variant& AMasterKey)
    {
        if (!AChild)
            AChild = new T(this);
        AChild->SearchInKey(AMasterKey);
        return AChild;
    }
    // The same, on the value of AField.
    template <class T>
    T* CreateSynchronizedChild(T*& AChild, Field* AField)
    {
        return CreateSynchronizedChild(AChild, AField ? AField->AsVariant() : Variant::null());
    }
    template <class T>
    T* CreateSynchronizedChild(T*& AChild, const QString& AMasterKey, const QString& ADetailKey)
    {
        if (!AChild) {
            AChild = new T(this);
            AChild->SQL().AddWhereParams(ADetailKey, AMasterKey);
            AChild->SQL().ReplaceDefault();
        }
        SynchronizeChild(AChild, AMasterKey);
        return AChild;
    }
    QString FindRelationShip(TDAO* ARelative) const;

    // -- Updates and keys -----------------------------------------------------
    void ProcessUpdates(bool ACommit);
    void CommitUpdates() { ProcessUpdates(true); }
    void CancelUpdates() { ProcessUpdates(false); }
    void Refresh();
    void InvalidateContainer();
    Variant CalcKeyFieldValue();
    virtual int64_t GetNewID();
    // Clears the key field. The generator is never stepped back: another
    // session may already hold the next value, and a key handed out twice is
    // worse than a gap.
    void UndoKeyFieldValue();

    // The one lock host code may take around DAOs it shares between threads.
    static void DataSectionLock();
    static void DataSectionUnlock();

    // -- SQL, macros, parameters ----------------------------------------------
    QString GetSQLCommand();
    QString FormatText(const QString& S);
    // S with its "%1", "%2", ... filled with the arguments' texts first, then
    // its field macros expanded.
    QString FormatText(const QString& S, const QList<Variant>& AArgs);
    QString FormatRecs(const QString& S, const QString& ALineBreak);
    virtual QString GetDisplayText();
    QString ToString() { return GetDisplayText(); }
    Variant CheckExprValue(const QString& AName, bool& AFound);
    virtual void InitDefaultSQL();
    virtual void Reset();
    void PrepareToTarget(TDAOTargetKind ATarget);
    virtual QString GetTargetSQLFilter(TDAOTargetKind ATarget);
    void AssignTo(TDAO* ADest);
    void Reprepare();

    TDAOParam* AddParam(const QString& AName, const Variant& AValue, TFieldType ADataType = ftUnknown);
    TDAOParam* FindParam(const QString& AName) const;
    void AssignParams(TDAO* ASource);
    void DisableParams();
    // Parameters act again; changes counted while disabled reopen the DAO
    // once when it is active or AReconnect asks.
    void EnableParams(bool AReconnect = false);
    bool ParamsDisabled() const { return fParamsDisabled; }
    void ParamChanged(TDAOParam* AParam) override;
    Param* GetParams(const QString& ANameOrIndex);
    virtual void SetParam(const QString& AParamName, const Variant& AValue, TFieldType ADataType);
    // The data type follows the value's kind.
    void SetParam(const QString& AParamName, const Variant& AValue);
    // The field's value and data type. (References, so a literal 0 given as
    // a value can never turn into a missing field or DAO.)
    void SetParam(const QString& AParamName, const Field& AField);
    // The parameter's name, value and data type.
    void SetParam(const Param& AParam);
    bool ChangeParams(const QString& AParams, const Variant& AValues);
    void RefreshParam(const QString& AParamName, const Variant& AValue, bool AForceActive = true);
    // The value is the other DAO's field named like the parameter.
    void RefreshParam(const QString& AParamName, TDAO& AValue, bool AForceActive = true);
    virtual void SetDefaultValues();
    void SetDefaultValues(const TIterateFunc& AItFunc);
    void GetFieldList(TFieldListType AType, StringList& AFields) override;
    void GetFieldList(StringList& AList, const QString& AFieldNames);
    // Only fields of the kinds and types given (an empty set: any).
    void GetFieldList(StringList& AList, const QString& AFieldNames, const TFieldKinds& AKinds,
                      const TFieldTypes& ATypes);

    // -- Searching --------------------------------------------------------
    int Execute();
    bool Find();
    bool FindKey(const Variant& AKeyValue);
    virtual bool FindKeyOrName(const QString& AText);
    bool CheckCurrentKey(const Variant& AKey) const;
    bool SearchIn(const QString& AFieldName, const Variant& AValue, bool APartialMode);
    bool SearchIn(Field* AField, const Variant& AValue);
    bool SearchInKey(const Variant& AKeyValue);
    bool SearchAndEdit(const QString& AField, const Variant& AValue);
    void EditKey(const QString& AKeyField, const Variant& AKeyValue);
    void EditKey(const Variant& AKeyValue);
    bool Locate(const QString& AFields, TDAO* ADAO);
    bool LocateAndEdit(const QString& AFields, const Variant& AValues);
    bool LocateAndDelete(const QString& AFields, const Variant& AValues);
    bool LocateOrAppend(const QString& AFields, const Variant& AValues, bool AKeepEditing);
    virtual void SortBy(const QString& AOrderBy);
    void SortBy(const QString& AFieldName, bool AAscending);
    TFilterRec SetFilterRec(const QString& AFilter);
    TFilterRec SetFilterRec(const TFilterRec& AFilterRec);
    TBookmark BeginFilter(const QString& AFilter);
    void EndFilter(const TBookmark& ABookmark);

    // -- Dataset wrappers -----------------------------------------------------
    // Overridable, so a concrete DAO can add its own step to each.
    virtual void DS_Append();
    virtual bool DS_BOF() const;
    virtual void DS_Cancel();
    virtual void DS_Delete();
    virtual void DS_DisableCtrls();
    virtual void DS_Edit();
    virtual void DS_Empty();
    virtual void DS_EnableCtrls();
    virtual bool DS_EOF() const;
    virtual void DS_First();
    virtual void DS_Insert();
    virtual void DS_Last();
    virtual bool DS_Locate(const QString& AFields, const Variant& AValues, TLocateOptions AOptions = 0);
    virtual void DS_MoveBy(int ADistance);
    virtual void DS_MoveTo(int ANewPos);
    virtual void DS_Next();
    virtual void DS_Post();
    virtual void DS_Prior();
    virtual void DS_Refresh();
    virtual void DS_SetIndexFields(const QString&) {}
    TBookmark DS_GetBookmark() const;
    void DS_SetBookmark(TBookmark& ABookmark);
    virtual Param* DS_GetParam(const QString& ANameOrIndex) = 0;
    virtual int DS_GetParamCount() = 0;
    virtual int DS_GetUpdateCount() = 0;
    virtual void DS_ProcessUpdates(bool ACommit) = 0;
    bool DS_GetFields(QList<Field*>& AList, const QString& AFieldNames) const;
    Variant DS_GetValues(const QString& AFieldName) const;

    // -- Field values -----------------------------------------------------
    Field* GetFields(const Variant& ANameOrIndex);
    void SetFields(const Variant& ANameOrIndex, const Field* AValue);
    Field* FieldByNameOrIndex(const Variant& ANameOrIndex);
    QString GetStr(const Variant& N) { return FieldByNameOrIndex(N)->AsString(); }
    void SetStr(const Variant& N, const QString& V) { FieldByNameOrIndex(N)->SetAsString(V); }
    int32_t GetInt(const Variant& N) { return FieldByNameOrIndex(N)->AsInteger(); }
    void SetInt(const Variant& N, int32_t V) { FieldByNameOrIndex(N)->SetAsInteger(V); }
    int64_t GetBig(const Variant& N) { return FieldByNameOrIndex(N)->AsLargeInt(); }
    void SetBig(const Variant& N, int64_t V) { FieldByNameOrIndex(N)->SetAsLargeInt(V); }
    double GetFlt(const Variant& N) { return FieldByNameOrIndex(N)->AsFloat(); }
    void SetFlt(const Variant& N, double V) { FieldByNameOrIndex(N)->SetAsFloat(V); }
    Currency GetCur(const Variant& N) { return FieldByNameOrIndex(N)->AsCurrency(); }
    void SetCur(const Variant& N, Currency V) { FieldByNameOrIndex(N)->SetAsCurrency(V); }
    TDateTime GetDat(const Variant& N) { return FieldByNameOrIndex(N)->AsDateTime(); }
    void SetDat(const Variant& N, TDateTime V) { FieldByNameOrIndex(N)->SetAsDateTime(V); }
    Variant GetVal(const Variant& N) { return FieldByNameOrIndex(N)->AsVariant(); }
    void SetVal(const Variant& N, const Variant& V) { FieldByNameOrIndex(N)->SetAsVariant(V); }
    bool GetBoo(const Variant& N);
    void SetBoo(const Variant& N, bool V);
    QChar GetChr(const Variant& N);
    void SetChr(const Variant& N, QChar V) { SetStr(N, QString(V)); }
    QByteArray GetBlb(const Variant& N);
    void SetBlb(const Variant& N, const QByteArray& V) { FieldByNameOrIndex(N)->SetAsBytes(V); }
    QString GetB64(const Variant& N);
    void SetB64(const Variant& N, const QString& V);
    QString GetTxt(const Variant& N);
    void SetTxt(const Variant& N, const QString& V) { FieldByNameOrIndex(N)->SetText(V); }

    bool IsNull(const Variant& ANameOrIndex);
    bool FieldMatches(const QString& AFieldName, const Variant& AValue);
    Variant Coalesce(const QStringList& AFields);
    bool SetIfDiff(const QString& AFieldName, const Variant& AValue);
    bool SetIfEqual(const QString& AFieldName, const Variant& ACurValue, const Variant& ANewValue);
    bool SetIfEmpty(const QString& AFieldName, const Variant& AValue) { return SetIfEqual(AFieldName, QString(), AValue); }
    bool SetIfNull(const QString& AFieldName, const Variant& AValue);
    void SetFieldValues(const QString& AFields, const Variant& AValues, TSetFieldOptions AOptions = 0);
    std::unique_ptr<TVarMap> GetRecordValues(const QString& AFields);
    QString MD5Data(const QString& AFieldNames);
    void SetFieldFormat(const QStringList& AFields, const QString& AFmt);
    void SetFieldFormat(const QList<Field*>& AFields, const QString& AFmt);
    // Clears the list: a DAO keeps no key list of its own.
    void GetKeyList(StringList& AList) { AList.Clear(); }
    // Runs a converter over the dataset and answers its row count; -1 when
    // no converter is given.
    int ConvertData(TDataSetConverter* AConverter);

    // -- Text lists -------------------------------------------------------
    QString GetList(const QString& AFields, const QString& AColBreak, const QString& ARowBreak, StringList* AList);
    QString GetList(const QString& AFields, const QString& ARowBreak, bool ASorted);
    // Rows joined by ",".
    QString GetList(const QString& AFields, const QString& AColBreak, StringList* AList);

    // -- Row copying and editing --------------------------------------------
    void AppendRecord(const QString& AFields, const Variant& AValues);
    void AppendRecord(const QString& AFields, TDAO* ADAO);
    void AppendRecord(TDAO* ADAO);
    void AppendRecords(TDAO* ASource);
    void AppendRecords(const QString& AOwnFields, const QString& ASrcFields, TDAO* ASource);
    void AppendObject(QObject* AObject);
    // A new DAO of the class, without owner, appends the row; the answer is
    // the value(s) of AReturnFields in it (Null without them), e.g. the key
    // the generator gave. The DAO is freed in every case.
    static Variant AppendInto(const TDAOClass& AClass, const QString& AFields, const Variant& AValues,
                              const QString& AReturnFields);
    void EditRecord(const QString& AFields, const Variant& AValues);
    void EditRecord(const QString& AFields, TDAO* ADAO);
    void EditRecord(TDAO* ADAO);
    void EditRecord(const QString& AFields, const QList<Variant>& AValues);
    void EditObject(QObject* AObject);
    void ModifyObject(QObject* AObject) { EditObject(AObject); }
    Variant CloneFields(TDAO* ASource, const QString& AFields = QString());
    QString SharedFields(TDAO* ASource);

    // -- Record capture and restore -----------------------------------------
    QString GetClonableFields() { return GetClonableFields(nullptr, QString(), {}, {}); }
    virtual QString GetClonableFields(TDAO* ATarget, const QString& AIgnoredFields, const QStringList& AValidFields,
                                      const std::function<bool(const QString&)>& ACallback);
    TClonableDetail* AddClonableDetail(TDAO* ADetail, const QString& ADetailName, const QString& ADetailFields);
    Variant GetRecs(const QString& AFields, TGetRecOptions AOptions, const TGetRecFunc& AAccept, int& ACount);
    void SetRecs(int ACount, const QString& AFields, const Variant& AValues);

    // -- Scanning and iterating ---------------------------------------------
    TBookmark BeginScan(TDSScannerOptions AOptions);
    bool Scan();
    void EndScan(const TBookmark& ABookmark);
    void ExecuteIterator(TDAOIterator& AIterator, TDAOIteratorOptions AOptions);
    // ExecuteIterator inside one transaction of the container's connector:
    // committed and refreshed on success, rolled back on failure.
    void ExecuteIteratorEx(TDAOIterator& AIterator, TDAOIteratorOptions AOptions);
    void Iterate(const TIterateProc& AIterateProc, TDAOIteratorOptions AOptions);
    Variant SumRecords(const QStringList& AFields, TDAOIteratorOptions AOptions = 0);
    virtual void UpdateRows(const QString& AFields, const Variant& AValues, const TIterateFunc& ACanUpdate);
    void DeleteAll();
    void DeleteAll(const QString& AFilter);
    void DeleteAll(TDeleteRecordIterator* AIterator, TDAOIteratorOptions AOpts);

    // -- Object binding ---------------------------------------------------
    void ReadObject(QObject* AObject);
    void WriteObject(QObject* AObject);
    // Fills AList with one new object per row (the caller owns them).
    void ReadObjects(QList<QObject*>& AList, TObjectFactory& AFactory);
    void WriteObjects(const QList<QObject*>& AList);

protected:
    // Dataset handlers and overridable steps.
    virtual void ActiveChanged();
    virtual void AfterModify();
    virtual void AfterUpdates(bool ACommit);
    virtual void BeforeChange(TDAOAction AAction);
    virtual void BeforeOpen();
    virtual void BeforePost();
    virtual void BeforeUpdates(bool) {}
    virtual void ConfigureOptions() {}
    virtual DataSet* CreateDataSet() = 0;
    virtual void CreateFields();
    virtual void DestroyFields();
    virtual void DuplicateRecord();
    virtual void FieldChanged(Field* AField);
    virtual int GetRecCount() const;
    virtual void LoadClonableDetails() {}
    virtual void NewRecord();
    virtual bool PrepareDataSet() = 0;
    virtual void CalcFields() {}
    virtual void MasterChanged() {}
    void ValidateField(Field* AField);
    void SynchronizeFields(Field* AField);
    void CopyMasterFields();
    void SynchronizeChild(TDAO* AChild, const QString& AMasterKey);

private:
    void notifyBeforeModify(TDAOAction AAction);
    void SQLChanged();
    void FilterChanged();
    bool FieldDefsChanged() const;
    bool viaResolver(const std::function<bool(TDAO*)>& AOperation);
    bool setOneParam(const QString& AName, const Variant& AValue);

    TDAOActions fAllowedSystemActions = DAOActionBit(daUpdate) | DAOActionBit(daView);
    bool fAutoCommitUpdates = true;
    bool fAvailableAction[4] = {true, true, true, true};
    std::unique_ptr<TDAOBookmarks> fBookmarks;
    TDAOCheckAccessMode fCheckAccessMode = camByInfo;
    TDAOClassStates fClassState = 0;
    std::unique_ptr<TClonableDetails> fClonableDetails;
    bool fClonableDetailsLoaded = false;
    QPointer<TDAOContainer> fContainer;
    TDAOActions fCustomActions = 0;
    std::unique_ptr<TDSLink> fDataLink;
    int fDataSetFieldCount = 0;
    DataSource* fDataSource = nullptr;
    QString fDeleteMessage;
    QString fDetailFields;
    int fDetailCount = 0;
    bool fEmptyQuery = false;
    int fFieldDefCount = 0;
    std::unique_ptr<TDAOFilter> fFilter;
    bool fFiltered = false;
    TDAOInfo* fInfo = nullptr;
    Field* fKeyField = nullptr;
    QString fKeyFieldName;
    QPointer<TDAO> fMaster;
    QString fMasterFields;
    TDAOOptions fOptions = 0;
    std::unique_ptr<TDAOParams> fParams;
    int fParamsChanges = 0;
    bool fParamsDisabled = false;
    bool fPrepared = false;
    QPointer<TDAO> fResolver;
    TFilterRec fSaveFilter;
    std::unique_ptr<TDSScanner> fScanner;
    std::unique_ptr<TSQL> fSQL;
    StringList fSynchFields;
    QString fSystemFlagField;
    TDAOTargetKind fTarget = tkNone;
    int fUpdateCacheSize = 1;
    TSysUser* fUser = nullptr;
    std::vector<std::unique_ptr<TFieldValidator>> fValidators;
    QPointer<TDAOUpdater> fUpdater;
    TDAOEvent* fAfterModifyEvent = nullptr;
    TDAOEvent* fBeforeModifyEvent = nullptr;
    TDAOEvent* fBeforePostEvent = nullptr;
};

} // namespace lorvane::core
