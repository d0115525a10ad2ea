#pragma once

#include "data/dao_container.h"
#include "data/password.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace lorvane::core::testing {

// A connector for tests that keeps its "database" in memory: table metadata
// as wire-form arrays (so every load goes through SetVarData, as a real
// connector's would), the SYS_VARS rows, generators, and a log of the
// statements and parameters it was given.
class TestDAOConnector : public IDAOConnector {
public:
    struct Call {
        QString sql;
        Variant params;
    };

    // Metadata rows by table code (upper case).
    QHash<QString, Variant> Infos;
    QHash<QString, QString> SysVars;
    std::map<QString, int64_t> Generators;
    QList<Call> Calls;
    int LoadInfoCalls = 0;
    struct AuditEntry {
        QString table;
        Variant key;
        QString action;
        QString params;
    };
    QList<AuditEntry> AuditEntries;
    // Transaction brackets as they were called, e.g. "S", "C", "R".
    QString Transactions;
    int TransactionDepth = 0;

    std::unique_ptr<ISQLWriter> CreateWriter() override
    {
        throw TDAOError(QStringLiteral("The in-memory connector has no statement writer"));
    }
    void StartTransaction() override
    {
        Transactions += QLatin1Char('S');
        ++TransactionDepth;
    }
    void Commit() override
    {
        Transactions += QLatin1Char('C');
        if (TransactionDepth > 0)
            --TransactionDepth;
    }
    void Rollback() override
    {
        Transactions += QLatin1Char('R');
        TransactionDepth = 0;
    }

    void WriteAuditEntry(const QString& ATable, const Variant& AKey, const QString& AAction,
                         const QString& AParams) override
    {
        AuditEntries << AuditEntry{ATable, AKey, AAction, AParams};
    }

    std::unique_ptr<TDAOInfo> LoadInfo(const QString& ATableCode) override
    {
        ++LoadInfoCalls;
        const auto it = Infos.constFind(ATableCode.toUpper());
        if (it == Infos.constEnd())
            return nullptr;
        auto info = std::make_unique<TDAOInfo>(ATableCode.toUpper());
        info->SetVarData(it.value());
        return info;
    }

    Variant SelectValueParams(const QString& ASQL, const Variant& AParams) override
    {
        Calls << Call{ASQL, AParams};
        if (ASQL == QLatin1String("SELECT VAR_DATA FROM SYS_VARS WHERE VAR_NAME = :P1")) {
            const QString name = VarToStr(AParams);
            return SysVars.contains(name) ? Variant(SysVars.value(name)) : Variant::null();
        }
        throw TDAOError(QStringLiteral("Unknown statement: ") + ASQL);
    }

    Variant ExecSQLParams(const QString& ASQL, const Variant& AParams, int) override
    {
        Calls << Call{ASQL, AParams};
        if (ASQL.startsWith(QLatin1String("UPDATE OR INSERT INTO SYS_VARS(VAR_NAME, VAR_DATA, VAR_DATETIME) "
                                          "VALUES(:P1, :P2, CURRENT_TIMESTAMP)"))) {
            SysVars.insert(VarToStr(AParams.at(0)), VarToStr(AParams.at(1)));
            return 1;
        }
        throw TDAOError(QStringLiteral("Unknown statement: ") + ASQL);
    }

    int64_t GeneratorValue(const QString& AGenerator, int AIncrement, TSequenceValueSize) override
    {
        return Generators[AGenerator.toUpper()] += AIncrement;
    }
};

// A user store in memory: users by name with their password hashes and
// permission lines. AuthenticateUser verifies the password (or a token)
// and fills the user's identity.
class TestUserContainer : public TDAOContainer {

public:
    struct StoredUser {
        int id = 0;
        QString passwordHash;
        QString token;
        QStringList permissions; // "CODE=letters"
    };

    explicit TestUserContainer(QObject* AOwner = nullptr) : TDAOContainer(AOwner) {}

    QHash<QString, StoredUser> Users;
    // Raised from the next check, when set (the message of an Exception).
    QString FailWith;
    // Raised from the next permission load, when set.
    QString FailPermissionsWith;
    QList<bool> LoginFlags; // AIsLogin of every check
    IPasswordEncoder* Encoder = nullptr;

    bool AuthenticateUser(TSysUser* AUser, bool AIsLogin) override
    {
        LoginFlags << AIsLogin;
        if (!FailWith.isEmpty())
            throw Exception(FailWith);
        const auto it = Users.constFind(AUser->AuthUserName().toLower());
        if (!AUser->AuthSecToken().isEmpty()) {
            for (auto u = Users.constBegin(); u != Users.constEnd(); ++u)
                if (!u->token.isEmpty() && u->token == AUser->AuthSecToken()) {
                    AUser->SetID(u->id);
                    AUser->SetName(u.key());
                    return true;
                }
            return false;
        }
        if (it == Users.constEnd() || !Encoder || !Encoder->Verify(AUser->AuthPassword(), it->passwordHash))
            return false;
        AUser->SetID(it->id);
        AUser->SetName(it.key());
        return true;
    }

    void LoadUserPermissions(TSysUser* AUser) override
    {
        if (!FailPermissionsWith.isEmpty())
            throw Exception(FailPermissionsWith);
        const auto it = Users.constFind(AUser->Name().toLower());
        if (it != Users.constEnd())
            AUser->PermissionList().AddStrings(it->permissions);
    }
};

} // namespace lorvane::core::testing
