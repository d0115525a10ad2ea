#include "data/sys_user.h"

#include "data/dao_container.h"
#include "core/util/messages.h"
#include "core/util/var_routines.h"

namespace lorvane::core {

namespace {

const QString kStepChecking = QStringLiteral("Verificando Login e Senha... Aguarde!");
const QString kStepPermissions = QStringLiteral("Confirmado! Carregando permissões de usuário...");

TSysUserClass& userClass()
{
    static TSysUserClass cls;
    return cls;
}

bool& allowWithoutLogin()
{
    static bool allow = false;
    return allow;
}

void wipe(QString& AText)
{
    // Overwrite the characters in place before letting the text go, so the
    // secret does not linger in this buffer.
    AText.fill(QChar(u'\0'));
    AText.clear();
}

QString textOf(const Variant& AValue)
{
    return AValue.isNull() ? QString() : VarToStr(AValue);
}

int intOf(const Variant& AValue, int ANullValue)
{
    return AValue.isNull() ? ANullValue : AValue.toInt();
}

} // namespace

TSysUserContext::TSysUserContext(QObject* AOwner)
    : QObject(AOwner)
{
}

TSysUser* TSysUserContext::CreateUser()
{
    const TSysUserClass& cls = userClass();
    return cls ? cls(this) : new TSysUser(this);
}

void SetSysUserClass(TSysUserClass AClass)
{
    userClass() = std::move(AClass);
}

void SetAllowWithoutLogin(bool AAllow)
{
    allowWithoutLogin() = AAllow;
}

bool AllowWithoutLogin()
{
    return allowWithoutLogin();
}

TUserEvent::TUserEvent(QObject* AOwner)
    : TObjectEvent(AOwner)
{
}

QString TUserEvent::StepMessage() const
{
    if (ID() != 1 || fArg1 == 0)
        return QString();
    return *reinterpret_cast<const QString*>(fArg1);
}

TSysUser::TSysUser(TSysUserContext* AContext)
    : QObject(AContext)
    , fContext(AContext)
    , fOnEvent(new TUserEvent(this))
{
}

TSysUser::~TSysUser()
{
    wipeCredentials();
}

bool TSysUser::SupervisorLogin(TSysUser* AUser, const QString& AMessage)
{
    Q_UNUSED(AUser)
    Q_UNUSED(AMessage)
    return false;
}

void TSysUser::DoUserEvent(int AEventID, qintptr AArg1, int AArg2)
{
    fOnEvent->SetID(AEventID);
    fOnEvent->SetArg1(AArg1);
    fOnEvent->SetArg2(AArg2);
    fOnEvent->NotifyListeners(this);
}

bool TSysUser::Authenticate(const QString& AName, const QString& APswd)
{
    fAuthUserName = AName;
    fAuthPassword = APswd;
    wipe(fAuthSecToken);
    return Authenticate();
}

bool TSysUser::AuthenticateToken(const QString& AToken)
{
    fAuthUserName.clear();
    wipe(fAuthPassword);
    fAuthSecToken = AToken;
    return Authenticate();
}

bool TSysUser::isProcessLogin() const
{
    const TDAOContainer* container = DAOContainer();
    return container && container->IsUser(this);
}

void TSysUser::logOut()
{
    fIsLogged = false;
    fPermissions.Clear();
}

void TSysUser::wipeCredentials()
{
    wipe(fAuthPassword);
    wipe(fAuthSecToken);
}

bool TSysUser::Authenticate()
{
    // Whatever the outcome, the credentials have been used once and go.
    struct Wipe {
        TSysUser* user;
        ~Wipe() { user->wipeCredentials(); }
    } wipeAfter{this};

    fAuthError.clear();
    const bool processLogin = isProcessLogin();
    // Until this login succeeds nobody is logged in with any permission, and
    // no table keeps the actions worked out for the previous user.
    logOut();
    if (processLogin)
        DAOContainer()->InfoList().Reset();
    try {
        DoUserEvent(1, reinterpret_cast<qintptr>(&kStepChecking), 1);
        fIsLogged = fContext && fContext->AuthenticateUser(this, processLogin);
        if (fIsLogged) {
            DoUserEvent(1, reinterpret_cast<qintptr>(&kStepPermissions), 2);
            if (processLogin)
                DAOContainer()->InfoList().Reset();
            DoUserEvent(2, 0, 0);
            LoadPermissions();
        }
    } catch (const Exception& E) {
        fAuthError = E.message();
        logOut();
        return false;
    } catch (...) {
        logOut();
        throw;
    }
    return fIsLogged;
}

bool TSysUser::HasPermission(const QString& APermission, const QString& AAction) const
{
    const int index = fPermissions.IndexOfName(APermission);
    return index >= 0 && !AAction.isEmpty()
           && fPermissions.ValueFromIndex(index).contains(AAction, Qt::CaseInsensitive);
}

QString TSysUser::GetPermissions(const QString& APermissionName) const
{
    return fPermissions.Values(APermissionName);
}

void TSysUser::CheckPermission(const QString& APermission, const QString& ADescription, bool ACheckSU)
{
    if (HasPermission(APermission))
        return;
    const QString message = QStringLiteral("Desculpe! Você não possui permissão para ") + ADescription
                            + QLatin1Char('.');
    if (ACheckSU && fContext) {
        std::unique_ptr<TSysUser> supervisor(fContext->CreateUser());
        if (!SupervisorLogin(supervisor.get(), message))
            throw TSysUserError(QStringLiteral("Supervisor não autenticado."));
        const bool granted = supervisor->IsLogged() && supervisor->HasPermission(APermission);
        supervisor.reset();
        if (granted)
            return;
    }
    ShowErrorAndAbort(message);
}

void TSysUser::LoadPermissions()
{
    fPermissions.Clear();
    if (!fContext)
        return;
    try {
        fContext->LoadUserPermissions(this);
    } catch (...) {
        logOut();
        throw;
    }
}

Variant TSysUser::GetVarData() const
{
    // The credentials never travel: positions 2 and 3 stay empty.
    return Variant::arrayOf({fAuthError, fAuthUserName, QString(), QString(), fID, fName, fGroup,
                             Variant(int64_t(fData)), fLocalID, fLocalStation});
}

void TSysUser::SetVarData(const Variant& AVarData)
{
    if (AVarData.isEmptyOrNull())
        return;
    fAuthError = textOf(AVarData.at(0));
    fAuthUserName = textOf(AVarData.at(1));
    fAuthPassword = textOf(AVarData.at(2));
    fAuthSecToken = textOf(AVarData.at(3));
    fID = intOf(AVarData.at(4), 0);
    fName = textOf(AVarData.at(5));
    fGroup = intOf(AVarData.at(6), 0);
    fData = AVarData.at(7).toInt64();
    fLocalID = intOf(AVarData.at(8), -1);
    fLocalStation = intOf(AVarData.at(9), -1);
}

void TSysUser::AssignTo(TSysUser* ADest) const
{
    if (!ADest)
        return;
    ADest->fID = fID;
    ADest->fGroup = fGroup;
    ADest->fName = fName;
    ADest->fData = fData;
    ADest->fLocalID = fLocalID;
    ADest->fLocalStation = fLocalStation;
    ADest->fAuthPassword = fAuthPassword;
    ADest->fAuthSecToken = fAuthSecToken;
    ADest->fAuthUserName = fAuthUserName;
}

} // namespace lorvane::core
