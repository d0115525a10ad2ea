#pragma once

#include "core/util/events.h"
#include "core/util/exception.h"
#include "core/util/string_list.h"
#include "core/util/var_containers.h"
#include "core/util/variant.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace lorvane::core {

class TSysUser;

// Errors of the user model ("Supervisor não autenticado.").
LORVANE_DECLARE_EXCEPTION(TSysUserError, Exception)

// What creates users and asks the host's user store about them. The host
// supplies both checks in a subclass (the data-access container is one).
class TSysUserContext : public QObject {
    Q_OBJECT
public:
    explicit TSysUserContext(QObject* AOwner = nullptr);

    // Whether the user's credentials (AuthUserName and AuthPassword, or
    // AuthSecToken) are valid; AIsLogin says it is the process's login
    // rather than a check of another user. May fill the user's identity.
    virtual bool AuthenticateUser(TSysUser* AUser, bool AIsLogin) = 0;
    // Fills the user's PermissionList ("CODE=letters" lines).
    virtual void LoadUserPermissions(TSysUser* AUser) = 0;

    // A new user of the process-wide user class, owned by this context.
    TSysUser* CreateUser();
};

// Makes the users that contexts create; the host may install a subclass of
// TSysUser (with its own supervisor login). Empty restores TSysUser.
using TSysUserClass = std::function<TSysUser*(TSysUserContext* AContext)>;
void SetSysUserClass(TSysUserClass AClass);

// A user's event: ID 1 is a login step (Arg1 the address of the step's
// message, Arg2 the step: 1 checking, 2 loading permissions), ID 2 the
// login succeeded, just before the permissions are loaded.
class TUserEvent : public TObjectEvent {
    Q_OBJECT
public:
    explicit TUserEvent(QObject* AOwner = nullptr);

    qintptr Arg1() const { return fArg1; }
    void SetArg1(qintptr AValue) { fArg1 = AValue; }
    int Arg2() const { return fArg2; }
    void SetArg2(int AValue) { fArg2 = AValue; }
    // The step's message of event 1 (read through Arg1); empty otherwise.
    QString StepMessage() const;

private:
    int fArg2 = 0;
    qintptr fArg1 = 0;
};

// Whether table actions and action permissions are granted while nobody is
// logged in. Off by default: without a login nothing is allowed. A host
// that runs without users turns it on explicitly.
void SetAllowWithoutLogin(bool AAllow);
bool AllowWithoutLogin();

// A user: identity, the credentials of the next login, the logged-in flag
// and the permission list. The credentials are wiped once a login has used
// them, and the wire form never carries them.
class TSysUser : public QObject, public IVarObject {
    Q_OBJECT
public:
    explicit TSysUser(TSysUserContext* AContext);
    ~TSysUser() override;

    TSysUserContext* Context() const { return fContext; }

    const QString& AuthError() const { return fAuthError; }
    void SetAuthError(const QString& AValue) { fAuthError = AValue; }
    const QString& AuthPassword() const { return fAuthPassword; }
    void SetAuthPassword(const QString& AValue) { fAuthPassword = AValue; }
    const QString& AuthSecToken() const { return fAuthSecToken; }
    void SetAuthSecToken(const QString& AValue) { fAuthSecToken = AValue; }
    const QString& AuthUserName() const { return fAuthUserName; }
    void SetAuthUserName(const QString& AValue) { fAuthUserName = AValue; }
    int64_t Data() const { return fData; }
    void SetData(int64_t AValue) { fData = AValue; }
    int Group() const { return fGroup; }
    void SetGroup(int AValue) { fGroup = AValue; }
    int ID() const { return fID; }
    void SetID(int AValue) { fID = AValue; }
    int LocalID() const { return fLocalID; }
    void SetLocalID(int AValue) { fLocalID = AValue; }
    int LocalStation() const { return fLocalStation; }
    void SetLocalStation(int AValue) { fLocalStation = AValue; }
    const QString& Name() const { return fName; }
    void SetName(const QString& AValue) { fName = AValue; }
    bool IsLogged() const { return fIsLogged; }
    StringList& PermissionList() { return fPermissions; }
    const StringList& PermissionList() const { return fPermissions; }
    TUserEvent* OnEvent() const { return fOnEvent; }

    // Asks a supervisor to log into AUser (the host shows its login dialog);
    // true when one did. Without a host override nobody can.
    virtual bool SupervisorLogin(TSysUser* AUser, const QString& AMessage);
    virtual void DoUserEvent(int AEventID, qintptr AArg1, int AArg2);

    // The login: see the class comment. Whatever happens, the password and
    // token are wiped afterwards; a failure leaves the user logged out with
    // no permissions and the message in AuthError (exceptions that are no
    // Exception propagate, with the same state).
    bool Authenticate(const QString& AName, const QString& APswd);
    bool AuthenticateToken(const QString& AToken);
    bool Authenticate();

    // Whether the permission line APermission holds the letter (A view,
    // I insert, U update, D delete), both without regard to case.
    bool HasPermission(const QString& APermission, const QString& AAction = QStringLiteral("A")) const;
    QString GetPermissions(const QString& APermissionName) const;
    // Nothing when the permission is held; otherwise, with ACheckSU, a
    // supervisor may lend it (TSysUserError when none logs in); else an error
    // box and a silent abort.
    void CheckPermission(const QString& APermission, const QString& ADescription, bool ACheckSU);
    // Refills the list from the context; a failure leaves it empty and the
    // user logged out.
    virtual void LoadPermissions();

    // Wire form: ten elements (AuthError, AuthUserName, password, token, ID,
    // Name, Group, Data, LocalID, LocalStation); the password and token
    // elements are always empty texts.
    virtual Variant GetVarData() const;
    virtual void SetVarData(const Variant& AVarData);
    void GetValue(Variant& value) const override { value = GetVarData(); }
    void SetValue(const Variant& value) override { SetVarData(value); }

    // Copies identity and credentials into another user; not the error, the
    // logged-in flag or the permissions.
    void AssignTo(TSysUser* ADest) const;

private:
    bool isProcessLogin() const;
    void logOut();
    void wipeCredentials();

    TSysUserContext* fContext;
    QString fAuthError;
    QString fAuthPassword;
    QString fAuthUserName;
    QString fAuthSecToken;
    int64_t fData = 0;
    int fGroup = 0;
    int fID = 0;
    bool fIsLogged = false;
    int fLocalID = -1;
    int fLocalStation = -1;
    QString fName;
    StringList fPermissions;
    TUserEvent* fOnEvent;
};

} // namespace lorvane::core
