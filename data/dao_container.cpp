#include "data/dao_container.h"

#include "data/dao.h"
#include "core/util/clock.h"
#include "core/util/string_routines.h"

#include <QHash>
#include <QPointer>

namespace lorvane::core {

namespace {

QPointer<TDAOContainer>& processContainer()
{
    static QPointer<TDAOContainer> container;
    return container;
}

QHash<QString, const QMetaObject*>& formClasses()
{
    static QHash<QString, const QMetaObject*> classes;
    return classes;
}

// "lorvane::ui::TfrmClientes" is found as "TFRMCLIENTES".
QString formClassKey(const QString& AClassName)
{
    return AClassName.mid(AClassName.lastIndexOf(QLatin1Char(':')) + 1).toUpper();
}

} // namespace

void RegisterFormClass(const QMetaObject* AFormClass)
{
    if (AFormClass)
        formClasses().insert(formClassKey(QString::fromLatin1(AFormClass->className())), AFormClass);
}

const QMetaObject* FindFormClass(const QString& AClassName)
{
    return formClasses().value(formClassKey(AClassName));
}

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
    // The DAOs outlive their container's list; each forgets the container by
    // itself (it holds a guarded pointer).
    fDAOList.clear();
}

TDAOClass TDAOContainer::ClassByAlias(const QString& AAlias) const
{
    if (AAlias.isEmpty())
        return {};
    if (fAncestor)
        return fAncestor->ClassByAlias(AAlias);
    for (const auto& entry : fDAOClasses)
        if (entry.first.compare(AAlias, Qt::CaseInsensitive) == 0)
            return entry.second;
    return {};
}

int TDAOContainer::RegisterDAOClass(const QString& AAlias, const TDAOClass& ADAOClass, const QMetaObject* AFormClass)
{
    RegisterFormClass(AFormClass);
    for (int i = 0; i < fDAOClasses.size(); ++i)
        if (fDAOClasses[i].first.compare(AAlias, Qt::CaseInsensitive) == 0) {
            fDAOClasses[i].second = ADAOClass;
            return i;
        }
    fDAOClasses.append({AAlias, ADAOClass});
    return int(fDAOClasses.size()) - 1;
}

TDAO* TDAOContainer::CreateDAO(QObject* AOwner, const QString& AAlias)
{
    const int colon = AAlias.indexOf(QLatin1Char(':'));
    const QString alias = colon >= 0 ? AAlias.left(colon) : AAlias;
    const QString condition = colon >= 0 ? AAlias.mid(colon + 1) : QString();

    const TDAOClass registered = ClassByAlias(alias);
    std::unique_ptr<TDAO> dao(CreateDAO(AOwner, registered));
    if (!registered.IsAssigned())
        dao->SetInfo(GetInfo(alias));
    if (!condition.isEmpty()) {
        QList<QPair<QString, QString>> params;
        const QString rest =
            ExpandMacros(condition, QStringLiteral("["), QLatin1Char(']'), [&params](const QString& AGroup) {
                for (const QString& line : AGroup.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                    const int eq = line.indexOf(QLatin1Char('='));
                    const QString name = (eq >= 0 ? line.left(eq) : line).trimmed();
                    if (!name.isEmpty())
                        params.append({name, eq >= 0 ? line.mid(eq + 1) : QString()});
                }
                return QString();
            });
        // The conditions go in before the parameters are set, so that a
        // parameter the condition itself introduces exists when it is set.
        if (!rest.trimmed().isEmpty()) {
            dao->SQL().AddWheres(rest.trimmed());
            dao->SQL().ReplaceDefault();
        }
        for (const auto& p : params)
            dao->SetParam(p.first, Variant(p.second), ftString);
    }
    return dao.release();
}

TDAO* TDAOContainer::CreateDAO(QObject* AOwner, const TDAOClass& AClass)
{
    if (!AClass.IsAssigned())
        return CreateDefault(AOwner);
    TDAO* dao = AClass.Create(AOwner);
    dao->SetContainer(this);
    return dao;
}

TDAO* TDAOContainer::CreateDefault(QObject* AOwner)
{
    if (!fDAOClass.IsAssigned())
        throw TDAOError(QStringLiteral("The data-access container has no default DAO class"));
    return CreateDAO(AOwner, fDAOClass);
}

void TDAOContainer::AddDAO(TDAO* ADAO)
{
    if (ADAO && !fDAOList.contains(ADAO))
        fDAOList.append(ADAO);
}

void TDAOContainer::RemoveDAO(TDAO* ADAO)
{
    fDAOList.removeAll(ADAO);
}

void TDAOContainer::InvalidateDAOs(TDAO* ASender)
{
    if (!ASender || ASender->metaObject() == fDAOClass.Meta)
        return;
    for (TDAO* dao : fDAOList)
        if (dao != ASender && dao->metaObject() != fDAOClass.Meta && dao->IsClassMatches(ASender->metaObject()))
            dao->SetClassState(dcsDataExpired, true);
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
