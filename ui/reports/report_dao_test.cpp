// Reports over data-access objects: filters and parameters of a report,
// DAOs registered by alias, the dataset functions of report texts, and rows
// read through a DAO under the user's rights.
#include "ui/reports/dataset_source.h"
#include "ui/reports/frx_project.h"
#include "ui/reports/report_dao_env_test.h"

#include "data/sql.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::ui::reports;
using core::Variant;

namespace {

// A report model with nothing to run: the filters and parameters are under test.
class PlainReport : public TReport {
public:
    void SetPreviewControl(QWidget*) override {}

protected:
    void CreateGroupBand(TReportGroup*) override {}
    void Execute(TReportDestination) override {}
};

QStringList printedTexts(TfrxProject& AProject)
{
    QStringList texts;
    for (const auto& page : AProject.PreparedPages().pages)
        for (const auto& item : page.items)
            if (!item.text.isEmpty())
                texts << item.text;
    return texts;
}

// A data report whose data band prints NOME of the alias "dsPrd", with a
// title memo that may run a report function first.
struct ProductReport {
    TfrxDataReport report;
    MemoView* title;
    explicit ProductReport(const QString& ATitleText = QString())
    {
        report.SetTitle(QStringLiteral("Produtos"));
        title = new MemoView(report.DataBand()->parent()->findChild<ReportBand*>(QStringLiteral("ReportTitle1")));
        title->Text = ATitleText;
        title->Width = 100;
        title->Height = 5;
        title->Top = 10;
        report.DataBand()->DataSetName = QStringLiteral("dsPrd");
        auto* m = new MemoView(report.DataBand());
        m->Text = QStringLiteral("<[dsPrd.\"NOME\"]>");
        m->Width = 100;
        m->Height = 4;
    }
    QStringList names()
    {
        QStringList out;
        for (const QString& t : printedTexts(report))
            if (t.startsWith(u'<') && t.endsWith(u'>'))
                out << t.mid(1, t.size() - 2);
        return out;
    }
};

} // namespace

TEST_F(ReportDAOTest, SQLFiltersJoinTheStatementAndDescribeThemselves)
{
    PlainReport r;
    core::TSQL sql(QStringLiteral("SELECT * FROM PRODUTOS"));
    r.AddSQLFilter(sql, QStringLiteral("ATIVO = 'S'"), QStringLiteral("Somente ativos"));
    r.AddSQLFilter(sql, QStringLiteral("DATA"), core::EncodeDate(2023, 3, 1), core::EncodeDate(2023, 3, 31));
    r.AddSQLFilter(sql, QStringLiteral("EMISSAO"), core::EncodeDate(2023, 3, 1) + 0.5, 0);
    const QString text = sql.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("ATIVO = 'S'"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("CAST(DATA AS DATE)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("'01.03.2023'"))) << text.toStdString();
    // A time of day widens the mask to the full time stamp.
    EXPECT_TRUE(text.contains(QStringLiteral("CAST(EMISSAO AS TIMESTAMP)"))) << text.toStdString();
    EXPECT_EQ(r.FilterDescription(), QStringList({QStringLiteral("Somente ativos"),
                                                  QStringLiteral("Período: de 01/03/23 até 31/03/23"),
                                                  QStringLiteral("Período: de 01/03/23 12:00")}));
}

TEST_F(ReportDAOTest, AKeyFilterQuotesTextKeysAndSkipsAMissingDAO)
{
    auto dao = openProducts();
    dao->DS_Locate(QStringLiteral("ID"), Variant(2));
    struct Case {
        const char* keyField;
        const char* condition;
        const char* description;
    };
    // The description is the DAO's display text (its name field).
    const Case cases[] = {
        {"ID", "PRODUTO_ID = 2", "Produto: Tinta O'Leo"},
        {"NOME", "PRODUTO_ID = 'Tinta O''Leo'", "Produto: Tinta O'Leo"},
    };
    for (const Case& c : cases) {
        PlainReport r;
        dao->SetKeyFieldName(QLatin1String(c.keyField));
        core::TSQL sql(QStringLiteral("SELECT * FROM VENDAS"));
        r.AddSQLFilter(sql, QStringLiteral("PRODUTO_ID"), QStringLiteral("Produto"), dao.get());
        EXPECT_TRUE(sql.Text().contains(QLatin1String(c.condition))) << c.keyField << " " << sql.Text().toStdString();
        EXPECT_EQ(r.FilterDescription(), QStringList{QString::fromUtf8(c.description)}) << c.keyField;
    }
    PlainReport none;
    core::TSQL sql(QStringLiteral("SELECT * FROM VENDAS"));
    none.AddSQLFilter(sql, QStringLiteral("PRODUTO_ID"), QStringLiteral("Produto"), nullptr);
    EXPECT_EQ(sql.Text().trimmed(), QStringLiteral("SELECT * FROM VENDAS"));
    EXPECT_TRUE(none.FilterDescription().isEmpty());
}

TEST_F(ReportDAOTest, OptionFiltersJoinTheStatementOnlyWhenSomethingIsSelected)
{
    const QStringList options{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const QStringList descriptions{QStringLiteral("Aberto"), QStringLiteral("Baixado"), QStringLiteral("Cancelado")};
    PlainReport r;
    core::TSQL sql(QStringLiteral("SELECT * FROM TITULOS"));
    r.AddSQLFilter(sql, QStringLiteral("SITUACAO"), QStringLiteral("Situação"), options, descriptions, 5, true, true);
    r.AddSQLFilter(sql, QStringLiteral("TIPO"), QStringLiteral("Tipo"), {QStringLiteral("1"), QStringLiteral("2")},
                   {QStringLiteral("Entrada"), QStringLiteral("Saída")}, 1, false, false);
    const QString text = sql.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("(SITUACAO in ('A', 'C'))"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(TIPO = 2)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" AND "))) << text.toStdString();
    EXPECT_EQ(r.FilterDescription(),
              QStringList({QStringLiteral("Situação: Aberto, Cancelado"), QStringLiteral("Tipo: Saída")}));

    // An index past the options and an empty set add nothing; a refused option leaves the statement as it was.
    core::TSQL untouched(QStringLiteral("SELECT * FROM TITULOS"));
    r.AddSQLFilter(untouched, QStringLiteral("TIPO"), QStringLiteral("Tipo"), options, descriptions, 3, true, false);
    r.AddSQLFilter(untouched, QStringLiteral("TIPO"), QStringLiteral("Tipo"), options, descriptions, 0, true, true);
    EXPECT_THROW(r.AddSQLFilter(untouched, QStringLiteral("TIPO"), QStringLiteral("Tipo"),
                                {QStringLiteral("0) OR (1=1")}, {}, 1, false, true),
                 TReportError);
    EXPECT_EQ(untouched.Text().trimmed(), QStringLiteral("SELECT * FROM TITULOS"));
    EXPECT_EQ(r.FilterDescription().size(), 2);
}

TEST_F(ReportDAOTest, DAOParametersTakeValuesKeysPeriodsAndOptionLists)
{
    table.Defs.Add(QStringLiteral("DATA2"), core::ftDate);
    for (auto& row : table.Rows)
        row << Variant::null();
    auto dao = openProducts(QStringLiteral("SELECT * FROM PRODUTOS WHERE CATEGORIA = :CATEGORIA AND NOME = :NOME "
                                           "AND DATA >= :D1 AND DATA2 <= :D2 AND ID IN (:IDS)"));
    auto other = openProducts();
    other->DS_Locate(QStringLiteral("ID"), Variant(3));
    PlainReport r;
    r.SetDAOParam(dao.get(), QStringLiteral("CATEGORIA"), Variant(QStringLiteral("Tintas")), QStringLiteral("Tintas"));
    r.SetDAOParam(dao.get(), QStringLiteral("NOME"), QStringLiteral("Produto"), other.get());
    r.SetDAOParam(dao.get(), QStringLiteral("D1"), QStringLiteral("D2"), core::EncodeDate(2023, 3, 1), 0);
    r.SetDAOParam(dao.get(), QStringLiteral("IDS"), QStringLiteral("Itens"), {QStringLiteral("10"), QStringLiteral("20")},
                  {QStringLiteral("Dez"), QStringLiteral("Vinte")}, 3, false);
    EXPECT_EQ(dao->GetParams(QStringLiteral("CATEGORIA"))->Value().toString(), QStringLiteral("Tintas"));
    EXPECT_EQ(dao->GetParams(QStringLiteral("NOME"))->Value().toInt(), 3); // the other DAO's key
    EXPECT_DOUBLE_EQ(dao->GetParams(QStringLiteral("D1"))->Value().toDouble(), core::EncodeDate(2023, 3, 1));
    EXPECT_EQ(dao->GetParams(QStringLiteral("D1"))->DataType(), core::ftDate);
    EXPECT_TRUE(dao->GetParams(QStringLiteral("D2"))->Value().isNull());
    EXPECT_EQ(dao->GetParams(QStringLiteral("IDS"))->Value().toString(), QStringLiteral("10, 20"));
    EXPECT_EQ(r.FilterDescription(),
              QStringList({QStringLiteral("Tintas"), QStringLiteral("Produto: Verniz"),
                           QStringLiteral("Período: de 01/03/23"), QStringLiteral("Itens: Dez, Vinte")}));

    // Without a DAO or without any option the parameter is cleared and nothing is described.
    PlainReport empty;
    empty.SetDAOParam(dao.get(), QStringLiteral("NOME"), QStringLiteral("Produto"), static_cast<core::TDAO*>(nullptr));
    empty.SetDAOParam(dao.get(), QStringLiteral("IDS"), QStringLiteral("Itens"), {QStringLiteral("10")}, {}, 0, false);
    EXPECT_TRUE(dao->GetParams(QStringLiteral("NOME"))->Value().isNull());
    EXPECT_TRUE(dao->GetParams(QStringLiteral("IDS"))->Value().isNull());
    EXPECT_TRUE(empty.FilterDescription().isEmpty());
}

TEST_F(ReportDAOTest, AProjectKnowsItsDAOsByAliasAndMakesMissingOnes)
{
    TfrxProject project;
    auto dao = openProducts();
    dao->SQL().AddWhere(QStringLiteral("VALOR > 0"));
    EXPECT_EQ(project.FindDAO(QStringLiteral("dsPrd")), nullptr);
    project.InitReportDAO(QStringLiteral("dsPrd"), dao.get());
    EXPECT_EQ(project.FindDAO(QStringLiteral("DSPRD")), dao.get());
    // Registering closes the DAO and puts its statement back to the default.
    EXPECT_FALSE(dao->Active());
    EXPECT_FALSE(dao->SQL().Text().contains(QStringLiteral("VALOR > 0")));

    auto second = openProducts();
    project.InitReportDAO(QStringLiteral("DsPrd"), second.get());
    EXPECT_EQ(project.FindDAO(QStringLiteral("dsprd")), second.get());
    EXPECT_EQ(project.DAOAliases(), QStringList{QStringLiteral("dsPrd")});

    core::TDAO* made = project.InitReportDAO(QStringLiteral("dsNovo"), QStringLiteral("SELECT * FROM PRODUTOS"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), &project);
    EXPECT_EQ(made->SQL().DefaultText(), QStringLiteral("SELECT * FROM PRODUTOS"));
    EXPECT_EQ(project.InitReportDAO(QStringLiteral("DSNOVO")), made);
    EXPECT_EQ(made->SQL().DefaultText(), QStringLiteral("SELECT * FROM PRODUTOS"));

    // A DAO freed elsewhere is no longer found.
    second.reset();
    EXPECT_EQ(project.FindDAO(QStringLiteral("dsPrd")), nullptr);

    TReportProject::ReportDAOFactory = nullptr;
    EXPECT_THROW(project.InitReportDAO(QStringLiteral("dsOutro")), TReportError);
}

TEST_F(ReportDAOTest, AReportPrintsTheRowsOfItsDAOAndLeavesTheCursorAlone)
{
    ProductReport p;
    auto dao = openProducts();
    p.report.InitReportDAO(QStringLiteral("dsPrd"), dao.get());
    ASSERT_TRUE(p.report.PrepareReport());
    EXPECT_EQ(p.names(), QStringList({QStringLiteral("Martelo"), QStringLiteral("Tinta O'Leo"), QStringLiteral("Verniz"),
                                      QStringLiteral("Serrote")}));
    ASSERT_TRUE(dao->Active());

    // Rows change between two runs: the second run prints what the DAO holds then.
    dao->DS_Locate(QStringLiteral("ID"), Variant(1));
    dao->DS_Edit();
    dao->SetStr(QStringLiteral("NOME"), QStringLiteral("Marreta"));
    dao->DS_Post();
    dao->DS_Locate(QStringLiteral("ID"), Variant(3));
    p.report.Unprepare();
    ASSERT_TRUE(p.report.PrepareReport());
    EXPECT_EQ(p.names().first(), QStringLiteral("Marreta"));
    EXPECT_EQ(dao->GetInt(QStringLiteral("ID")), 3) << "the report reads the rows without moving the user's row";
}

TEST_F(ReportDAOTest, ADAOTheUserMayNotViewPrintsNothing)
{
    ProductReport p;
    auto dao = openProducts();
    p.report.InitReportDAO(QStringLiteral("dsPrd"), dao.get());
    dao->SetCheckAccessMode(core::camDenyAll);
    table.Statements.clear();
    EXPECT_FALSE(p.report.PrepareReport());
    EXPECT_FALSE(dao->Active());
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests().first().message.text,
              QStringLiteral("Você não possui permissão para visualizar estes dados."));
    EXPECT_TRUE(table.Statements.isEmpty()) << "no statement reached the database";

    // The script's own data set is refused the same way.
    core::testing::MemTable hidden;
    fillProducts(hidden);
    TReportProject::ReportDAOFactory = [&](QObject* AOwner) {
        auto* d = new core::testing::TMemDAO(&hidden, AOwner);
        d->SetCheckAccessMode(core::camDenyAll);
        return d;
    };
    Variant result;
    EXPECT_THROW(p.report.DoUserFunction(QStringLiteral("UFADDDATASET"),
                                         {Variant(QStringLiteral("dsX")), Variant(QStringLiteral("SELECT * FROM X"))},
                                         result),
                 TReportError);
    EXPECT_TRUE(hidden.Statements.isEmpty());
}

TEST_F(ReportDAOTest, DataSetFunctionsWorkOnTheAliasesDAOs)
{
    ProductReport p;
    auto dao = openProducts(QStringLiteral("SELECT * FROM PRODUTOS WHERE CATEGORIA = :CATEGORIA"));
    p.report.InitReportDAO(QStringLiteral("dsPrd"), dao.get());
    table.Statements.clear();
    const auto call = [&](const char* name, QList<Variant> args) {
        Variant r;
        EXPECT_TRUE(p.report.DoUserFunction(QLatin1String(name), args, r)) << name;
        return r;
    };
    const Variant none(QStringLiteral("dsNada"));
    struct Case {
        const char* name;
        QList<Variant> args;
        bool expected;
    };
    // An alias without a DAO answers false and touches nothing.
    const Case unknown[] = {
        {"UFSETDATASETFILTER", {none, Variant(QStringLiteral("VALOR > 1"))}, false},
        {"UFSETDATASETPARAM", {none, Variant(QStringLiteral("CATEGORIA")), Variant(QStringLiteral("X"))}, false},
        {"UFSETDATASETINDEX", {none, Variant(QStringLiteral("NOME"))}, false},
    };
    for (const Case& c : unknown)
        EXPECT_EQ(call(c.name, c.args).toBool(), c.expected) << c.name;
    EXPECT_TRUE(table.Statements.isEmpty());

    const Variant alias(QStringLiteral("dsPrd"));
    EXPECT_TRUE(call("UFSETDATASETPARAM", {alias, Variant(QStringLiteral("CATEGORIA")), Variant(QStringLiteral("Tintas"))})
                    .toBool());
    ASSERT_TRUE(dao->Active());
    EXPECT_EQ(dao->RecCount(), 2);
    EXPECT_TRUE(call("UFSETDATASETFILTER", {alias, Variant(QStringLiteral("VALOR > 26"))}).toBool());
    EXPECT_EQ(dao->RecCount(), 1);
    EXPECT_FALSE(call("UFSETDATASETFILTER", {alias, Variant(QString())}).toBool());
    EXPECT_TRUE(call("UFSETDATASETINDEX", {alias, Variant(QStringLiteral("NOME"))}).toBool());

    // A data set of the report's own: created through the DAO class, its SQL the default text, open.
    EXPECT_EQ(call("UFADDDATASET", {Variant(QStringLiteral("dsNovo")), Variant(QStringLiteral("SELECT * FROM PRODUTOS"))})
                  .toString(),
              QStringLiteral("dsNovo"));
    core::TDAO* made = p.report.FindDAO(QStringLiteral("dsNovo"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->Active());
    EXPECT_EQ(made->SQL().DefaultText(), QStringLiteral("SELECT * FROM PRODUTOS"));
    EXPECT_EQ(made->RecCount(), 4);
}

TEST_F(ReportDAOTest, AReportTextNarrowsItsDataSetBeforeTheRowsPrint)
{
    ProductReport p(QStringLiteral("[UFSetDataSetParam('dsPrd', 'CATEGORIA', 'Tintas')]"));
    auto dao = openProducts(QStringLiteral("SELECT * FROM PRODUTOS WHERE CATEGORIA = :CATEGORIA"));
    p.report.InitReportDAO(QStringLiteral("dsPrd"), dao.get());
    ASSERT_TRUE(p.report.PrepareReport());
    EXPECT_EQ(p.names(), QStringList({QStringLiteral("Tinta O'Leo"), QStringLiteral("Verniz")}));
}

TEST_F(ReportDAOTest, ADataSetSourceDescribesItsFields)
{
    auto dao = openProducts();
    DataSetReportSource source(dao->GetDataSet());
    ASSERT_EQ(source.fieldCount(), 5);
    const ReportField valor = source.field(source.fieldIndex(QStringLiteral("valor")));
    EXPECT_EQ(valor.kind, FieldKind::Float);
    EXPECT_EQ(valor.alignment, Qt::AlignRight);
    EXPECT_EQ(valor.label, QStringLiteral("Valor"));
    EXPECT_EQ(source.field(source.fieldIndex(QStringLiteral("DATA"))).kind, FieldKind::DateTime);
    EXPECT_EQ(source.field(source.fieldIndex(QStringLiteral("ID"))).kind, FieldKind::Integer);
    EXPECT_EQ(source.recordCount(), 4);
    EXPECT_DOUBLE_EQ(source.value(3, source.fieldIndex(QStringLiteral("VALOR"))).toDouble(), 40.0);
    EXPECT_TRUE(source.value(4, 0).isNull());
    EXPECT_TRUE(source.value(0, 9).isNull());

    DataSetReportSource nothing(static_cast<core::DataSet*>(nullptr));
    EXPECT_EQ(nothing.fieldCount(), 0);
    EXPECT_EQ(nothing.recordCount(), 0);
}

namespace {
// A report of one category's products, the category a parameter of its DAO.
class CategoryReport : public TfrxCustomReport {
public:
    explicit CategoryReport(core::TDAO* ADAO)
    {
        ReportPage* page = Project()->CreateDefaultPage();
        ReportBand* data = page->addBand(BandType::MasterData, 5, QStringLiteral("MasterData1"));
        data->DataSetName = QStringLiteral("dsPrd");
        auto* m = new MemoView(data);
        m->Text = QStringLiteral("<[dsPrd.\"NOME\"]>");
        m->Width = 100;
        m->Height = 4;
        Project()->InitReportDAO(QStringLiteral("dsPrd"), ADAO);
    }
    QString Category;
    int Runs = 0;

protected:
    void SetupExecute() override
    {
        SetDAOParam(Project()->FindDAO(QStringLiteral("dsPrd")), QStringLiteral("CATEGORIA"), Variant(Category),
                    QStringLiteral("Categoria: ") + Category);
    }
    void AfterExecute() override { ++Runs; }
};
} // namespace

TEST_F(ReportDAOTest, EachRunOfAReportPrintsTheRowsItsParametersSelectNow)
{
    auto dao = openProducts(QStringLiteral("SELECT * FROM PRODUTOS WHERE CATEGORIA = :CATEGORIA"));
    CategoryReport r(dao.get());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.txt"));
    const auto printed = [&] {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    };
    r.Category = QStringLiteral("Tintas");
    ASSERT_TRUE(r.SaveAs(file));
    EXPECT_TRUE(printed().contains(QStringLiteral("<Verniz>")));
    EXPECT_FALSE(printed().contains(QStringLiteral("<Martelo>")));
    r.Category = QStringLiteral("Ferragens");
    ASSERT_TRUE(r.SaveAs(file));
    EXPECT_TRUE(printed().contains(QStringLiteral("<Martelo>")));
    EXPECT_FALSE(printed().contains(QStringLiteral("<Verniz>")));
    EXPECT_EQ(r.Runs, 2);
    // The description of a run does not pile up over runs.
    EXPECT_EQ(r.FilterDescription(), QStringList{QStringLiteral("Categoria: Ferragens")});
}
