#pragma once

#include "data/dao_field.h"
#include "data/sql.h"
#include "core/util/exception.h"
#include "core/util/object.h"
#include "core/util/string_list.h"
#include "core/util/var_containers.h"
#include "core/util/variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace lorvane::core {

class DataSet;
class Field;
class TDAOContainer;
class TDAOInfo;

// The error class of the data-access layer.
LORVANE_DECLARE_EXCEPTION(TDAOError, Exception)

// What may be done with a table's rows.
enum TDAOAction : uint8_t { daInsert, daUpdate, daDelete, daView };
// A set of actions: bit 0 insert, bit 1 update, bit 2 delete, bit 3 view.
using TDAOActions = uint8_t;
constexpr TDAOActions DAOActionBit(TDAOAction A) { return TDAOActions(1u << A); }
constexpr TDAOActions AllDAOActions = 0x0F;

enum TDAOOption : uint8_t { doNoDetails };
using TDAOOptions = uint8_t;
enum TDAOCheckAccessMode : uint8_t { camGrantAll, camDenyAll, camByMaster, camByInfo, camByCustom };
enum TSetFieldOption : uint8_t { sfOnlyNulls, sfDefInsteadNulls };
using TSetFieldOptions = uint8_t;
enum TDAOIteratorOption : uint8_t { ioCurrOrMarks, ioOnlyMarks, ioClearMarks, ioEnableCtrls };
using TDAOIteratorOptions = uint8_t;
enum TFieldListType : uint8_t { fltAll, fltSearch, fltGrid };
enum TDAOTargetKind : uint8_t { tkNone, tkEditor, tkSelector };
enum TDAOClassState : uint8_t { dcsDataExpired, dcsApplying, dcsCloning, dcsDestroying };
using TDAOClassStates = uint8_t;
enum TSequenceValueSize : uint8_t { ssBigInt, ssInteger, ssSmallInt };
enum TGetRecOption : uint8_t { groGetAll, groIgnoreDetails };
using TGetRecOptions = uint8_t;
enum TFieldBindingAttrib : uint8_t { fbReadData, fbWriteData };
using TFieldBindingAttribs = uint8_t;

// A dataset's local filter expression and whether it is on.
struct TFilterRec {
    QString Filter;
    bool Filtered = false;
};

// The actions a table allows the logged-in user, worked out from the user's
// permission line on first use and kept until the next reset.
class TDAOInfoActions {
public:
    explicit TDAOInfoActions(TDAOInfo* AInfo);

    TDAOActions Actions() const { return fActions; }
    bool IsSetted() const { return fIsSetted; }
    TDAOInfo* Info() const { return fInfo; }
    // The permission code: the stored one, else the table code.
    QString Permission() const;
    void SetPermission(const QString& AValue) { fPermission = AValue; }

    // All four actions, to be worked out again.
    void Reset();
    // Whether the action is allowed. The first call with a logged-in user
    // takes the actions from the user's permissions; while nobody is logged
    // in nothing is allowed, unless the host allows work without login
    // (AllowWithoutLogin), and the next call asks again.
    bool IsIncluded(TDAOAction AAction);
    // The actions of a permission line's letters ("A" view, "I" insert,
    // "U" update, "D" delete; a missing line gives all four) of the
    // process-wide container's logged-in user; none without one, unless the
    // host allows work without login.
    static TDAOActions PermissionToActions(const QString& APermission);
    // Actions and the set flag, not the permission code.
    void AssignTo(TDAOInfoActions& ADest) const;

private:
    void setActions(TDAOActions AActions);

    TDAOActions fActions = AllDAOActions;
    TDAOInfo* fInfo;
    bool fIsSetted = false;
    QString fPermission;
};

// The metadata of one table, by table code: names, labels, the field lists
// the user interface shows, the key generator, flags, the edit form's class,
// relations, the default statement, the allowed actions and the field
// descriptions. Its wire form (GetVarData/SetVarData) is how a connector
// delivers it.
class TDAOInfo : public TObject, public IVarObject {
public:
    explicit TDAOInfo(const QString& ATableCode);
    ~TDAOInfo() override;
    TDAOInfo(const TDAOInfo&) = delete;
    TDAOInfo& operator=(const TDAOInfo&) = delete;

    TDAOInfoActions& Actions() { return *fActions; }
    const TDAOInfoActions& Actions() const { return *fActions; }
    TDAOContainer* Container() const { return fContainer; }
    const QString& TableCode() const { return fTableCode; }

    // The default statement; "SELECT * FROM " + TableName when none was set.
    QString DefaultSQL();
    void SetDefaultSQL(const QString& AValue);
    // Field lists (";"-separated); each falls back to the one before it:
    // SrchFields -> GridFields -> DispFields -> KeyField;NameField.
    QString DispFields() const;
    void SetDispFields(const QString& AValue) { fDispFields = AValue; }
    QString GridFields() const;
    void SetGridFields(const QString& AValue) { fGridFields = AValue; }
    QString SrchFields() const;
    void SetSrchFields(const QString& AValue) { fSrchFields = AValue; }

    const QString& Flags() const { return fFlags; }
    void SetFlags(const QString& AValue) { fFlags = AValue; }
    const QString& FormClass() const { return fFormClass; }
    void SetFormClass(const QString& AValue) { fFormClass = AValue; }
    const QString& Generator() const { return fGenerator; }
    void SetGenerator(const QString& AValue) { fGenerator = AValue; }
    const QString& KeyField() const { return fKeyField; }
    void SetKeyField(const QString& AValue) { fKeyField = AValue; }
    const QString& NameField() const { return fNameField; }
    void SetNameField(const QString& AValue) { fNameField = AValue; }
    const QString& TableLabel() const { return fTableLabel; }
    void SetTableLabel(const QString& AValue) { fTableLabel = AValue; }
    const QString& TableName() const { return fTableName; }
    void SetTableName(const QString& AValue) { fTableName = AValue; }
    // One line per related table: its code "=" its ";"-separated fields.
    StringList& Keys() { return fKeys; }
    const StringList& Keys() const { return fKeys; }
    void SetKeys(const StringList& AValue) { fKeys.Assign(AValue); }
    TSQL& SQLText() { return *fSQLText; }
    const TSQL& SQLText() const { return *fSQLText; }
    // Takes only the other statement's default text (null: an empty one).
    void SetSQLText(const TSQL* AValue);

    int FieldCount() const { return int(fFields.size()); }
    TDAOField* Fields(int AIndex) const;
    TDAOField* AddField(const QString& AFieldName = QString());
    // The first description of that name (case ignored); null when none.
    TDAOField* FindField(const QString& AFieldName) const;
    // Whether Flags holds "$" + AFlag (case ignored).
    bool HasFlag(const QString& AFlag) const;

    // Applies the description of the field's name (or of AFieldName) to a
    // dataset field; a field without description loses its provider flags
    // and is not required.
    void InitField(Field* AField);
    void InitField(Field* AField, const QString& AFieldName);
    void InitFields(DataSet* ADataSet);

    void Reset() { fActions->Reset(); }

    // Wire form: a 14-element array (see the implementation). Reading it
    // never marks the actions as set: they are worked out again from the
    // logged-in user's permissions, whatever the array says.
    Variant GetVarData();
    void SetVarData(const Variant& AVarData);
    void GetValue(Variant& value) const override;
    void SetValue(const Variant& value) override { SetVarData(value); }

    // Copies the stored values (not the fallbacks), the actions and the
    // field descriptions (appended); not TableCode or Container.
    void AssignTo(TDAOInfo& ADest) const;

private:
    friend class TDAOInfoList;

    std::unique_ptr<TDAOInfoActions> fActions;
    TDAOContainer* fContainer = nullptr;
    QString fDispFields;
    std::vector<std::unique_ptr<TDAOField>> fFields;
    QString fFlags;
    QString fFormClass;
    QString fGenerator;
    QString fGridFields;
    QString fKeyField;
    StringList fKeys;
    QString fNameField;
    std::unique_ptr<TSQL> fSQLText;
    QString fSrchFields;
    QString fTableCode;
    QString fTableLabel;
    QString fTableName;
};

// The metadata cache of a container: owns its infos and tells each which
// container it belongs to.
class TDAOInfoList {
public:
    explicit TDAOInfoList(TDAOContainer* AContainer = nullptr);
    ~TDAOInfoList();
    TDAOInfoList(const TDAOInfoList&) = delete;
    TDAOInfoList& operator=(const TDAOInfoList&) = delete;

    TDAOContainer* Container() const { return fContainer; }
    int Count() const { return int(fItems.size()); }
    TDAOInfo* Items(int AIndex) const;
    // Takes ownership; the info joins this list's container.
    TDAOInfo* Add(std::unique_ptr<TDAOInfo> AInfo);
    // Hands the info back to the caller; it leaves the container.
    std::unique_ptr<TDAOInfo> Extract(TDAOInfo* AInfo);
    void Clear();
    // The first info of that code (case ignored); null when none.
    TDAOInfo* Find(const QString& ATableCode) const;
    // Every info's actions are worked out again.
    void Reset();

private:
    TDAOContainer* fContainer;
    std::vector<std::unique_ptr<TDAOInfo>> fItems;
};

} // namespace lorvane::core
