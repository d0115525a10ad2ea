#pragma once

#include "core/data/dao_info.h"
#include "core/data/sql_connection.h"
#include "core/data/sys_user.h"
#include "core/util/date_time.h"
#include "core/util/string_list.h"
#include "core/util/variant.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace lorvane::core {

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
// connector, the metadata cache by table code, named constants, system
// variables, new keys, the time stamp for "now" and the logged-in user.
// Authenticating users and loading their permissions stay abstract: the
// host supplies them in a subclass.
class TDAOContainer : public TSysUserContext {
    Q_OBJECT
public:
    explicit TDAOContainer(QObject* AOwner = nullptr);
    ~TDAOContainer() override;

    // Another container whose user this one shares.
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
    TDAOInfoList fInfoList;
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
