#include "core/data/dao_container.h"

#include "core/util/clock.h"

#include <QPointer>

namespace lorvane::core {

namespace {

QPointer<TDAOContainer>& processContainer()
{
    static QPointer<TDAOContainer> container;
    return container;
}

} // namespace

TDAOContainer* DAOContainer()
{
    return processContainer().data();
}

void SetDAOContainer(TDAOContainer* AContainer)
{
    processContainer() = AContainer;
}

TDAOContainer::TDAOContainer(QObject* AOwner)
    : TSysUserContext(AOwner)
    , fInfoList(this)
{
}

TDAOContainer::~TDAOContainer()
{
    fConnector.reset();
}

IDAOConnector& TDAOContainer::connector() const
{
    if (!fConnector)
        throw TDAOError(QStringLiteral("The data-access container has no database connector"));
    return *fConnector;
}

TSysUser* TDAOContainer::User()
{
    if (fAncestor)
        return fAncestor->User();
    if (!fUser)
        fUser = CreateUser();
    return fUser;
}

bool TDAOContainer::IsUser(const TSysUser* AUser) const
{
    if (!AUser)
        return false;
    if (fAncestor)
        return fAncestor->IsUser(AUser);
    return fUser == AUser;
}

TDAOInfo* TDAOContainer::GetInfo(const QString& ATableCode)
{
    if (TDAOInfo* cached = fInfoList.Find(ATableCode))
        return cached;
    if (!fConnector)
        return nullptr;
    return fInfoList.Add(fConnector->LoadInfo(ATableCode));
}

TDAOInfo* TDAOContainer::FindInfo(const QString& ATableCode)
{
    TDAOInfo* info = GetInfo(ATableCode);
    if (!info)
        throw TDAOError(QStringLiteral("Table code \"%1\" not found!").arg(ATableCode));
    return info;
}

QString TDAOContainer::GetConst(const QString& AConst) const
{
    return fConstants.Values(AConst);
}

void TDAOContainer::SetConst(const QString& AConst, const Variant& AValue)
{
    fConstants.SetValues(AConst, VarToStr(AValue));
}

int64_t TDAOContainer::GetNewID(const QString& AGenerator, TSequenceValueSize ASize)
{
    return connector().GeneratorValue(AGenerator, 1, ASize);
}

TDateTime TDAOContainer::GetTimeStamp()
{
    TDateTime result = Now();
    if (fOnGetTimeStamp)
        fOnGetTimeStamp(this, result);
    return result;
}

QString TDAOContainer::GetSysVars(const QString& AName)
{
    const Variant value =
        connector().SelectValueParams(QStringLiteral("SELECT VAR_DATA FROM SYS_VARS WHERE VAR_NAME = :P1"), AName);
    return value.isEmptyOrNull() ? QString() : VarToStr(value);
}

void TDAOContainer::SetSysVars(const QString& AName, const QString& AValue)
{
    connector().ExecSQLParams(QStringLiteral("UPDATE OR INSERT INTO SYS_VARS(VAR_NAME, VAR_DATA, VAR_DATETIME) "
                                             "VALUES(:P1, :P2, CURRENT_TIMESTAMP)"),
                              Variant::arrayOf({AName, AValue}));
}

} // namespace lorvane::core
