#include "data/dao_container.h"

#include "data/dao.h"
#include "testsupport/data/dao_test_support.h"
#include "data/field_factory.h"
#include "testsupport/data/test_dao_connector.h"
#include "testsupport/data/test_print.h"
#include "core/util/clock.h"

#include <gtest/gtest.h>

using namespace lorvane::core;
using lorvane::core::testing::MemTable;
using lorvane::core::testing::TestDAOConnector;
using lorvane::core::testing::TestUserContainer;
using lorvane::core::testing::TMemDAO;

namespace {

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connector = std::make_shared<TestDAOConnector>();
        TDAOInfo described("SYSFIL");
        described.SetTableName("SYS_FILTERS");
        described.SetKeyField("ID");
        connector->Infos.insert("SYSFIL", described.GetVarData());
        container.SetConnector(connector);
    }

    std::shared_ptr<TestDAOConnector> connector;
    TestUserContainer container;
};

} // namespace

TEST_F(ContainerTest, MetadataIsLoadedOnceAndCachedByCode)
{
    TDAOInfo* info = container.GetInfo("SYSFIL");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->TableName(), QStringLiteral("SYS_FILTERS"));
    EXPECT_EQ(info->Container(), &container);
    EXPECT_EQ(container.GetInfo("sysfil"), info);
    EXPECT_EQ(container.FindInfo("SysFil"), info);
    EXPECT_EQ(connector->LoadInfoCalls, 1);

    EXPECT_EQ(container.GetInfo("NADA"), nullptr);
    try {
        container.FindInfo("NADA");
        ADD_FAILURE() << "no error";
    } catch (const TDAOError& E) {
        EXPECT_EQ(E.message(), QStringLiteral("Table code \"NADA\" not found!"));
    }
    EXPECT_EQ(container.InfoList().Count(), 1);

    container.SetConnector(nullptr);
    EXPECT_EQ(container.GetInfo("OUTRA"), nullptr);
    EXPECT_THROW(container.GetNewID("GEN_X", ssInteger), TDAOError);
}

TEST_F(ContainerTest, ConstantsSysVarsKeysAndTimeStamp)
{
    container.SetConst("EMPRESA", Variant(12));
    container.SetConst("nome", Variant("Bravik"));
    EXPECT_EQ(container.GetConst("empresa"), QStringLiteral("12"));
    container.SetConst("EMPRESA", Variant(""));
    EXPECT_EQ(container.GetConst("EMPRESA"), QString());
    EXPECT_EQ(container.GetConst("NOME"), QStringLiteral("Bravik"));

    EXPECT_EQ(container.GetSysVars("ULTIMO_BACKUP"), QString());
    container.SetSysVars("ULTIMO_BACKUP", "O'Brien; DROP TABLE X");
    EXPECT_EQ(container.GetSysVars("ULTIMO_BACKUP"), QStringLiteral("O'Brien; DROP TABLE X"));
    // The value travels as a parameter, never inside the statement.
    for (const TestDAOConnector::Call& call : connector->Calls)
        EXPECT_FALSE(call.sql.contains("Brien")) << call.sql.toStdString();

    EXPECT_EQ(container.GetNewID("GEN_CLIENTES", ssInteger), 1);
    EXPECT_EQ(container.GetNewID("gen_clientes", ssInteger), 2);

    const QDateTime fixed(QDate(2023, 1, 12), QTime(10, 30));
    ScopedFixedClock clock(fixed);
    EXPECT_EQ(container.GetTimeStamp(), ToDateTime(fixed));
    container.SetOnGetTimeStamp([](QObject*, TDateTime& R) { R = EncodeDate(2000, 1, 1); });
    EXPECT_EQ(container.GetTimeStamp(), EncodeDate(2000, 1, 1));
}

TEST_F(ContainerTest, UserIsCreatedOnceAndSharedWithDescendants)
{
    TSysUser* user = container.User();
    EXPECT_EQ(container.User(), user);
    EXPECT_EQ(user->Context(), &container);
    EXPECT_EQ(user->LocalID(), -1);
    EXPECT_EQ(user->LocalStation(), -1);

    TestUserContainer child;
    child.SetAncestor(&container);
    EXPECT_EQ(child.User(), user);
    EXPECT_TRUE(child.IsUser(user));
    std::unique_ptr<TSysUser> other(container.CreateUser());
    EXPECT_FALSE(container.IsUser(other.get()));
}

TEST(ProcessContainer, ForgetsAContainerThatIsDestroyed)
{
    EXPECT_EQ(DAOContainer(), nullptr);
    {
        TestUserContainer container;
        SetDAOContainer(&container);
        EXPECT_EQ(DAOContainer(), &container);
    }
    EXPECT_EQ(DAOContainer(), nullptr);
}

// -- Registry of DAO classes -----------------------------------------------------------------

namespace {

// The table every DAO class below reads: customers with an integer key.
MemTable* gClients = nullptr;

// A family of DAO classes as a host declares them: the container's default,
// a customers' DAO with a subclass for special customers, and an unrelated
// orders' DAO.
class DefaultDAO : public TMemDAO {
    Q_OBJECT
public:
    explicit DefaultDAO(QObject* AOwner = nullptr) : TMemDAO(gClients, AOwner) {}
};

class ClientsDAO : public TMemDAO {
    Q_OBJECT
public:
    explicit ClientsDAO(QObject* AOwner = nullptr) : TMemDAO(gClients, AOwner)
    {
        LoadInfo(QStringLiteral("CLI"));
    }
};

class SpecialClientsDAO : public ClientsDAO {
    Q_OBJECT
public:
    using ClientsDAO::ClientsDAO;
};

class OrdersDAO : public TMemDAO {
    Q_OBJECT
public:
    explicit OrdersDAO(QObject* AOwner = nullptr) : TMemDAO(gClients, AOwner) {}
};

class ClientsForm : public QObject {
    Q_OBJECT
};

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDefaultFieldClasses();
        gClients = &table;
        table.Defs.Add(QStringLiteral("ID"), ftInteger);
        table.Defs.Add(QStringLiteral("NOME"), ftString, 40);
        table.Defs.Add(QStringLiteral("EMPRESA"), ftInteger);
        table.Rows << QList<Variant>{1, QStringLiteral("Ana"), 7} << QList<Variant>{2, QStringLiteral("Bruno"), 7}
                   << QList<Variant>{3, QStringLiteral("Carla"), 8};
        TDAOInfo cli(QStringLiteral("CLI"));
        cli.SetTableName(QStringLiteral("CLIENTES"));
        cli.SetKeyField(QStringLiteral("ID"));
        cli.SetNameField(QStringLiteral("NOME"));
        cli.SetGenerator(QStringLiteral("GEN_CLI"));
        cli.AddField(QStringLiteral("ID"))->Required = true;
        connector->Infos.insert(QStringLiteral("CLI"), cli.GetVarData());
        // A table whose default statement takes the company as a parameter.
        TDAOInfo emp(QStringLiteral("CLIEMP"));
        emp.SetTableName(QStringLiteral("CLIENTES"));
        emp.SetKeyField(QStringLiteral("ID"));
        emp.SetDefaultSQL(QStringLiteral("SELECT * FROM CLIENTES WHERE EMPRESA = :EMPRESA"));
        connector->Infos.insert(QStringLiteral("CLIEMP"), emp.GetVarData());
        connector->Generators[QStringLiteral("GEN_CLI")] = 40;
        container.SetConnector(connector);
        container.SetDAOClass(TDAOClass::Of<DefaultDAO>());
        container.RegisterDAOClass(QStringLiteral("Clientes"), TDAOClass::Of<ClientsDAO>());
        container.RegisterDAOClass(QStringLiteral("Especiais"), TDAOClass::Of<SpecialClientsDAO>());
        container.RegisterDAOClass(QStringLiteral("Pedidos"), TDAOClass::Of<OrdersDAO>());
        SetDAOContainer(&container);
    }
    void TearDown() override
    {
        SetDAOContainer(nullptr);
        gClients = nullptr;
    }

    std::unique_ptr<TDAO> create(const QString& AAlias)
    {
        return std::unique_ptr<TDAO>(container.CreateDAO(nullptr, AAlias));
    }

    MemTable table;
    std::shared_ptr<TestDAOConnector> connector = std::make_shared<TestDAOConnector>();
    TestUserContainer container;
};

} // namespace

TEST_F(RegistryTest, AliasesAreFoundWithoutRegardToCaseAndReRegisteringReplaces)
{
    EXPECT_EQ(container.ClassByAlias(QStringLiteral("CLIENTES")).Meta, &ClientsDAO::staticMetaObject);
    EXPECT_FALSE(container.ClassByAlias(QString()).IsAssigned());
    EXPECT_FALSE(container.ClassByAlias(QStringLiteral("CLI")).IsAssigned());

    EXPECT_EQ(container.RegisterDAOClass(QStringLiteral("pedidos"), TDAOClass::Of<DefaultDAO>(),
                                         &ClientsForm::staticMetaObject),
              2);
    EXPECT_EQ(container.ClassByAlias(QStringLiteral("Pedidos")).Meta, &DefaultDAO::staticMetaObject);
    EXPECT_EQ(FindFormClass(QStringLiteral("clientsform")), &ClientsForm::staticMetaObject);
    EXPECT_EQ(FindFormClass(QStringLiteral("NoSuchForm")), nullptr);

    // A descendant container reads its ancestor's registry, and its own
    // registrations do not reach the ancestor.
    TestUserContainer branch;
    branch.SetAncestor(&container);
    EXPECT_EQ(branch.ClassByAlias(QStringLiteral("especiais")).Meta, &SpecialClientsDAO::staticMetaObject);
    branch.RegisterDAOClass(QStringLiteral("Novo"), TDAOClass::Of<OrdersDAO>());
    EXPECT_FALSE(container.ClassByAlias(QStringLiteral("Novo")).IsAssigned());
}

TEST_F(RegistryTest, AliasTextsChooseTheClassTheMetadataAndTheConditions)
{
    struct Case {
        const char* alias;
        const QMetaObject* cls;
        const char* table;  // the metadata's code, "" for none
        const char* params; // "NAME=value" pairs the DAO's dataset holds
        const char* sql;    // the DAO's statement
    };
    const Case cases[] = {
        {"CLI", &DefaultDAO::staticMetaObject, "CLI", "", "SELECT * FROM CLIENTES"},
        {"cli", &DefaultDAO::staticMetaObject, "CLI", "", "SELECT * FROM CLIENTES"},
        {"Clientes", &ClientsDAO::staticMetaObject, "CLI", "", "SELECT * FROM CLIENTES"},
        {"CLIEMP:[EMPRESA=7]", &DefaultDAO::staticMetaObject, "CLIEMP", "EMPRESA=7",
         "SELECT * FROM CLIENTES WHERE EMPRESA = :EMPRESA"},
        {"CLI:[EMPRESA=7;NOME=Ana]EMPRESA = :EMPRESA", &DefaultDAO::staticMetaObject, "CLI", "EMPRESA=7",
         "SELECT * FROM CLIENTES WHERE EMPRESA = :EMPRESA"},
        {"Clientes:NOME STARTING 'A'", &ClientsDAO::staticMetaObject, "CLI", "",
         "SELECT * FROM CLIENTES WHERE NOME STARTING 'A'"},
        {"DESCONHECIDA", &DefaultDAO::staticMetaObject, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        auto dao = create(QString::fromUtf8(c.alias));
        ASSERT_NE(dao, nullptr);
        EXPECT_EQ(dao->metaObject(), c.cls);
        EXPECT_EQ(dao->Container(), &container);
        EXPECT_EQ(dao->parent(), nullptr);
        EXPECT_EQ((dao->Info() ? dao->Info()->TableCode() : QString()).toStdString(), c.table);
        EXPECT_EQ(dao->GetSQLCommand().simplified().toStdString(), c.sql);
        // The conditions became the default: a reset keeps them.
        dao->SQL().Reset();
        EXPECT_EQ(dao->GetSQLCommand().simplified().toStdString(), c.sql);
        for (const QString& pair : QString::fromUtf8(c.params).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            Param* p = dao->GetParams(pair.section(QLatin1Char('='), 0, 0));
            ASSERT_NE(p, nullptr) << pair.toStdString();
            EXPECT_EQ(p->DataType(), ftString);
            EXPECT_EQ(p->AsString(), pair.section(QLatin1Char('='), 1));
        }
    }
    // A registered alias is not a table code: the connector was never asked
    // for "Clientes".
    EXPECT_FALSE(connector->Infos.contains(QStringLiteral("CLIENTES")));
    EXPECT_EQ(connector->LoadInfoCalls, 3) << "CLI, CLIEMP and the unknown code, each asked once";
}

TEST_F(RegistryTest, AParameterFromTheAliasTextNarrowsTheRows)
{
    auto dao = create(QStringLiteral("CLIEMP:[EMPRESA=8]"));
    dao->Open();
    EXPECT_EQ(dao->RecCount(), 1);
    EXPECT_EQ(dao->GetStr(QStringLiteral("NOME")), QStringLiteral("Carla"));
}

TEST_F(RegistryTest, DAOsJoinAndLeaveTheContainersList)
{
    auto a = create(QStringLiteral("CLI"));
    auto b = create(QStringLiteral("Clientes"));
    EXPECT_EQ(container.DAOCount(), 2);
    EXPECT_TRUE(container.DAOList().contains(a.get()));

    TestUserContainer other;
    b->SetContainer(&other);
    EXPECT_EQ(container.DAOList(), QList<TDAO*>{a.get()});
    EXPECT_EQ(other.DAOList(), QList<TDAO*>{b.get()});
    b.reset();
    EXPECT_EQ(other.DAOCount(), 0);

    // A DAO owned by a DAO joins its owner's container.
    auto* child = new DefaultDAO(a.get());
    EXPECT_EQ(container.DAOCount(), 2);
    a.reset();
    Q_UNUSED(child);
    EXPECT_EQ(container.DAOCount(), 0);

    // A container that goes first leaves its DAOs without container.
    auto lone = std::make_unique<TestUserContainer>();
    auto orphan = std::unique_ptr<TDAO>(lone->CreateDAO(nullptr, TDAOClass::Of<OrdersDAO>()));
    EXPECT_EQ(orphan->Container(), lone.get());
    lone.reset();
    EXPECT_EQ(orphan->Container(), nullptr);
}

TEST_F(RegistryTest, CreateDefaultNeedsADefaultClass)
{
    std::unique_ptr<TDAO> owned(container.CreateDefault(nullptr));
    EXPECT_EQ(owned->metaObject(), &DefaultDAO::staticMetaObject);
    TDAO* byContainer = container.CreateDefault();
    EXPECT_EQ(byContainer->parent(), &container);
    EXPECT_EQ(byContainer->Container(), &container);

    container.SetDAOClass({});
    EXPECT_THROW(container.CreateDefault(nullptr), TDAOError);
    EXPECT_THROW(container.CreateDAO(nullptr, QStringLiteral("CLI")), TDAOError);
}

TEST_F(RegistryTest, InvalidateDAOsMarksRelatedClassesOnly)
{
    auto byDefault = create(QStringLiteral("CLI"));
    auto clients = create(QStringLiteral("Clientes"));
    auto otherClients = create(QStringLiteral("Clientes"));
    auto special = create(QStringLiteral("Especiais"));
    auto orders = create(QStringLiteral("Pedidos"));
    auto expired = [&] {
        QString out;
        for (TDAO* d : {byDefault.get(), clients.get(), otherClients.get(), special.get(), orders.get()})
            out += d->GetClassState(dcsDataExpired) ? QLatin1Char('x') : QLatin1Char('.');
        return out;
    };
    auto clear = [&] {
        for (TDAO* d : container.DAOList())
            d->SetClassState(dcsDataExpired, false);
    };

    container.InvalidateDAOs(byDefault.get());
    EXPECT_EQ(expired(), QStringLiteral("....."));
    container.InvalidateDAOs(clients.get());
    EXPECT_EQ(expired(), QStringLiteral("..xx.")) << "the other customers' DAO and the subclass";
    clear();
    container.InvalidateDAOs(special.get());
    EXPECT_EQ(expired(), QStringLiteral(".xx..")) << "its ancestor class";
    clear();
    container.InvalidateDAOs(orders.get());
    EXPECT_EQ(expired(), QStringLiteral("....."));
}

TEST_F(RegistryTest, DAOsOfTheDefaultClassNeitherExpireOthersNorExpire)
{
    // A host whose default DAO class is the base of its other classes: every
    // DAO is related to a DAO of the default class.
    container.SetDAOClass(TDAOClass::Of<ClientsDAO>());
    auto base = create(QStringLiteral("Clientes"));
    auto special = create(QStringLiteral("Especiais"));
    auto otherSpecial = create(QStringLiteral("Especiais"));
    ASSERT_EQ(base->metaObject(), &ClientsDAO::staticMetaObject);
    auto expired = [&] {
        QString out;
        for (TDAO* d : {base.get(), special.get(), otherSpecial.get()})
            out += d->GetClassState(dcsDataExpired) ? QLatin1Char('x') : QLatin1Char('.');
        return out;
    };
    container.InvalidateDAOs(base.get());
    EXPECT_EQ(expired(), QStringLiteral("...")) << "a write through the default class expires nothing";
    container.InvalidateDAOs(special.get());
    EXPECT_EQ(expired(), QStringLiteral("..x")) << "the default class's DAO is not expired";
}

TEST_F(RegistryTest, ACommitElsewhereMakesARelatedDAOReadAgain)
{
    auto reader = create(QStringLiteral("Clientes"));
    ASSERT_TRUE(reader->FindKey(2));
    const int statements = int(table.Statements.size());
    ASSERT_TRUE(reader->FindKey(2));
    EXPECT_EQ(int(table.Statements.size()), statements) << "the current row is reused";

    auto writer = create(QStringLiteral("Especiais"));
    writer->SetCheckAccessMode(camGrantAll);
    ASSERT_TRUE(writer->FindKey(2));
    writer->EditRecord(QStringLiteral("NOME"), Variant(QStringLiteral("Bruna")));
    EXPECT_TRUE(reader->GetClassState(dcsDataExpired));

    ASSERT_TRUE(reader->FindKey(2));
    EXPECT_GT(int(table.Statements.size()), statements + 1) << "read again after the other DAO's commit";
    EXPECT_EQ(reader->GetStr(QStringLiteral("NOME")), QStringLiteral("Bruna"));
    EXPECT_FALSE(reader->GetClassState(dcsDataExpired));
}

TEST_F(RegistryTest, AppendIntoAnswersTheKeyTheGeneratorGave)
{
    const Variant key = TDAO::AppendInto(TDAOClass::Of<ClientsDAO>(), QStringLiteral("NOME;EMPRESA"),
                                         Variant::arrayOf({QStringLiteral("Duda"), 9}), QStringLiteral("ID"));
    EXPECT_EQ(key.toInt(), 41);
    ASSERT_EQ(table.Rows.size(), 4);
    EXPECT_EQ(table.Rows.last()[1].toString(), QStringLiteral("Duda"));
    EXPECT_EQ(container.DAOCount(), 0) << "the DAO was freed";
}

#include "dao_container_test.moc"
