#pragma once

#include "data/dao_info.h"
#include "data/sql_connection.h"
#include "data/sys_user.h"
#include "core/util/date_time.h"
#include "core/util/string_list.h"
#include "core/util/variant.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace lorvane::core {

class TDAO;

// A DAO class held by reference, as the registry and the container's default
// keep it: its meta-object (which decides class relations) and how to make
// an instance for an owner. Two references are the same class when their
// meta-objects are, so a DAO class that must be told apart from its base
// declares Q_OBJECT.
struct TDAOClass {
    const QMetaObject* Meta = nullptr;
    std::function<TDAO*(QObject* AOwner)> Create;

    bool IsAssigned() const { return Meta && Create; }
    friend bool operator==(const TDAOClass& A, const TDAOClass& B) { return A.Meta == B.Meta; }

    // The class T, made with `new T(AOwner)`.
    template <class T>
    static TDAOClass Of()
    {
        return {&T::staticMetaObject, [](QObject* AOwner) -> TDAO* { return new T(AOwner); }};
    }
};

// Form classes found by their class name (the metadata's FormClass), without
// regard to case and without the namespace; the data layer only records
// them, the user interface creates them.
void RegisterFormClass(const QMetaObject* AFormClass);
const QMetaObject* FindFormClass(const QString& AClassName);

// What the container asks of its database connector. The connector speaks
// Firebird and binds every value as a parameter (":P1", ":P2", ... in order
// of appearance; AParams is one value or an array of them).
class IDAOConnector : public ISQLConnection {
public:
    // An entry of the audit log (SYS_LOG) for the row AKey of ATable, read
    // back by the log viewer by table and key.
    virtual void WriteAuditEntry(const QString& ATable, const Variant& AKey, const QString& AAction,
                                 const QString& AParams) = 0;
    // Framework text only: values go through ExecSQLParams.
    virtual Variant ExecSQL(const QString& ASQL) { return ExecSQLParams(ASQL, Variant()); }
    virtual Variant ExecSQLParams(const QString& ASQL, const Variant& AParams, int AReserved = 0) = 0;
    // A new metadata object for the table code (filled from its wire form),
    // or null when the database does not describe the table.
    virtual std::unique_ptr<TDAOInfo> LoadInfo(const QString& ATableCode) = 0;
    // The first column of the first row; Null for no row.
    virtual Variant SelectValue(const QString& ASQL) { return SelectValueParams(ASQL, Variant()); }
    virtual Variant SelectValueParams(const QString& ASQL, const Variant& AParams) = 0;
    // Steps the generator by AIncrement and answers its new value.
    virtual int64_t GeneratorValue(const QString& AGenerator, int AIncrement, TSequenceValueSize ASize) = 0;
};

using TOnGetTimeStamp = std::function<void(QObject* Sender, TDateTime& Result)>;

// The one object through which the data layer reaches its database: the
// connector, the metadata cache by table code, the registry of DAO classes by
// alias, the DAOs it serves, named constants, system variables, new keys, the
// time stamp for "now" and the logged-in user.
// Authenticating users and loading their permissions stay abstract: the
// host supplies them in a subclass.
class TDAOContainer : public TSysUserContext {
    Q_OBJECT
public:
    explicit TDAOContainer(QObject* AOwner = nullptr);
    ~TDAOContainer() override;

    // Another container whose class registry and user this one shares.
    TDAOContainer* Ancestor() const { return fAncestor; }
    void SetAncestor(TDAOContainer* AValue) { fAncestor = AValue; }
    const std::shared_ptr<IDAOConnector>& Connector() const { return fConnector; }
    void SetConnector(std::shared_ptr<IDAOConnector> AValue) { fConnector = std::move(AValue); }
    // The owner given to the datasets that DAOs create; may be null.
    QObject* Module() const { return fModule; }
    void SetModule(QObject* AValue) { fModule = AValue; }
    const TOnGetTimeStamp& OnGetTimeStamp() const { return fOnGetTimeStamp; }
    void SetOnGetTimeStamp(TOnGetTimeStamp AValue) { fOnGetTimeStamp = std::move(AValue); }

    TDAOInfoList& InfoList() { return fInfoList; }

    // The class of the DAOs made without a registered alias.
    const TDAOClass& DAOClass() const { return fDAOClass; }
    void SetDAOClass(TDAOClass AValue) { fDAOClass = std::move(AValue); }

    // The class registered under the alias (case ignored), looked up in the
    // ancestor's registry when there is an ancestor; unassigned when none.
    TDAOClass ClassByAlias(const QString& AAlias) const;
    // Registers (or replaces) the alias in this container's own registry and
    // answers its position; a form class given is also made findable by name.
    int RegisterDAOClass(const QString& AAlias, const TDAOClass& ADAOClass,
                         const QMetaObject* AFormClass = nullptr);

    // A DAO from an alias text: "ALIAS" or "ALIAS:condition", where the alias
    // is a registered name or a table code, every "[NAME=value;...]" group of
    // the condition sets parameters and the rest is added to the DAO's
    // default SQL as conditions.
    TDAO* CreateDAO(QObject* AOwner, const QString& AAlias);
    // An instance of the class (the default class when unassigned), joined to
    // this container.
    TDAO* CreateDAO(QObject* AOwner, const TDAOClass& AClass);
    TDAO* CreateDefault(QObject* AOwner);
    TDAO* CreateDefault() { return CreateDefault(this); }

    // Every DAO whose container this is (not owned).
    int DAOCount() const { return int(fDAOList.size()); }
    const QList<TDAO*>& DAOList() const { return fDAOList; }
    // Kept by TDAO::SetContainer.
    void AddDAO(TDAO* ADAO);
    void RemoveDAO(TDAO* ADAO);
    // After ASender committed its changes: the other DAOs of related classes
    // (not of the default class) must read their data again.
    void InvalidateDAOs(TDAO* ASender);

    // The ancestor's user when there is an ancestor; otherwise this
    // container's, created on first request and owned by it.
    TSysUser* User();
    void SetUser(TSysUser* AValue) { fUser = AValue; }
    // Whether AUser is the user User() answers (creating nobody).
    bool IsUser(const TSysUser* AUser) const;

    // The cached metadata of the code (case ignored), else the connector's,
    // which is then cached; null when neither knows the code.
    TDAOInfo* GetInfo(const QString& ATableCode);
    // GetInfo, raising TDAOError "Table code \"X\" not found!" for null.
    TDAOInfo* FindInfo(const QString& ATableCode);

    QString GetConst(const QString& AConst) const;
    // The value's text; an empty text removes the constant.
    void SetConst(const QString& AConst, const Variant& AValue);

    int64_t GetNewID(const QString& AGenerator, TSequenceValueSize ASize);
    // OnGetTimeStamp's answer when assigned, else the local date and time.
    TDateTime GetTimeStamp();

    // System variables in the table SYS_VARS.
    QString GetSysVars(const QString& AName);
    void SetSysVars(const QString& AName, const QString& AValue);

private:
    IDAOConnector& connector() const;

    std::shared_ptr<IDAOConnector> fConnector;
    StringList fConstants;
    // Aliases with their classes, in registration order.
    QList<QPair<QString, TDAOClass>> fDAOClasses;
    QList<TDAO*> fDAOList;
    TDAOInfoList fInfoList;
    TDAOClass fDAOClass;
    QObject* fModule = nullptr;
    TDAOContainer* fAncestor = nullptr;
    TSysUser* fUser = nullptr;
    TOnGetTimeStamp fOnGetTimeStamp;
};

// The process-wide container the host assigns (not owned); null until then,
// and again once that container is destroyed. Main thread only.
TDAOContainer* DAOContainer();
void SetDAOContainer(TDAOContainer* AContainer);

} // namespace lorvane::core
