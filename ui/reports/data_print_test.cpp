// The report assistant: its columns from a DAO's fields and a saved
// configuration, saving configurations by name, and the report it builds.
#include "ui/reports/data_print.h"

#include "ui/controls/test_widgets.h"
#include "ui/forms/base_form_env_test.h"
#include "ui/reports/report_dao_env_test.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::ui::reports;
using core::Variant;

namespace {

// The assistant with the name it would ask the user for already given.
class NamedDataPrint : public TfmDataPrint {
public:
    using TfmDataPrint::TfmDataPrint;
    QString Answer;
    bool Cancel = false;
    QStringList Asked;

protected:
    bool AskReportName(QString& AName) override
    {
        Asked << AName;
        if (Cancel)
            return false;
        AName = Answer;
        return true;
    }
};

struct ColumnState {
    QString field;
    bool active;
    TSummaryKind summary;
    bool grouped;
    bool sorted;
    bool operator==(const ColumnState&) const = default;
};

void PrintTo(const ColumnState& c, std::ostream* os)
{
    *os << c.field.toStdString() << "=" << c.active << "|" << int(c.summary) << "|" << c.grouped << "|" << c.sorted;
}

QList<ColumnState> states(const TReportGrid* AGrid)
{
    QList<ColumnState> out;
    for (TReportColumn* c : AGrid->Columns())
        out.append({c->FieldName(), c->Active(), c->Summary(), c->Grouped(), c->Sorted()});
    return out;
}

TReportColumn* column(TfmDataPrint* AForm, const QString& AField)
{
    for (TReportColumn* c : AForm->grdFields()->Columns())
        if (c->FieldName() == AField)
            return c;
    return nullptr;
}

class DataPrintTest : public ReportDAOTest {
protected:
    void SetUp() override
    {
        ReportDAOTest::SetUp();
        source = openProducts();
    }
    std::unique_ptr<NamedDataPrint> makeForm()
    {
        nextDAOIsSaved = true;
        return std::unique_ptr<NamedDataPrint>(ui::TBaseForm::Create<NamedDataPrint>(source.get()));
    }

    ui::formtest::ProgramFolder folder;
    std::unique_ptr<core::testing::TMemDAO> source;
};

} // namespace

TEST(ReportConfig, TextRoundTripAndGarbageValues)
{
    TReportConfig config;
    config.Title = QStringLiteral("Vendas = março");
    config.Orientation = roLandscape;
    config.Lines = {{QStringLiteral("NOME"), true, skNone, false, true}, {QStringLiteral("VALOR"), true, skSum, false, false},
                    {QStringLiteral("CATEGORIA"), false, skNone, true, true}};
    const QString text = config.ToText();
    EXPECT_EQ(text, QStringLiteral("title=Vendas = março\r\norientation=0\r\nNOME=1|0|0|1\r\nVALOR=1|2|0|0\r\n"
                                   "CATEGORIA=0|0|1|1"));
    const TReportConfig back = TReportConfig::FromText(text);
    EXPECT_EQ(back.Title, config.Title);
    EXPECT_EQ(back.Orientation, roLandscape);
    ASSERT_EQ(back.Lines.size(), 3);
    EXPECT_EQ(back.Lines[1].FieldName, QStringLiteral("VALOR"));
    EXPECT_EQ(back.Lines[1].Summary, skSum);
    EXPECT_TRUE(back.Lines[2].Grouped);

    struct Case {
        const char* line;
        bool active;
        TSummaryKind summary;
        bool grouped;
        bool sorted;
    };
    const Case cases[] = {
        {"VALOR=1|2|0|0", true, skSum, false, false},
        {"VALOR=1|9|0|0", true, skNone, false, false},                      // a kind past the last is none
        {"VALOR=x|y", false, skNone, false, false},                         // no numbers at all
        {"VALOR", false, skNone, false, false},                             // no value part
        {"VALOR=0|0|1|0", false, skNone, true, true},                       // grouped means sorted
        {"VALOR=1|99999999999999999999|1|1", true, skNone, false, false},   // a number too long for an integer
    };
    for (const Case& c : cases) {
        const TReportConfig parsed =
            TReportConfig::FromText(QStringLiteral("title=T\r\norientation=1\r\n") + QLatin1String(c.line));
        ASSERT_EQ(parsed.Lines.size(), 1) << c.line;
        const auto& l = parsed.Lines[0];
        EXPECT_EQ(l.FieldName, QStringLiteral("VALOR")) << c.line;
        EXPECT_EQ(l.Active, c.active) << c.line;
        EXPECT_EQ(l.Summary, c.summary) << c.line;
        EXPECT_EQ(l.Grouped, c.grouped) << c.line;
        EXPECT_EQ(l.Sorted, c.sorted) << c.line;
    }
    for (const char* orientation : {"orientation=x", "orientation=", "orientation=7", "orientation=-1"})
        EXPECT_EQ(TReportConfig::FromText(QStringLiteral("title=T\r\n") + QLatin1String(orientation)).Orientation,
                  roLandscape)
            << orientation;
}

TEST_F(DataPrintTest, ATableWithMetadataOffersSavedReportsAndStartsFromItsGridFields)
{
    auto form = makeForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Assistente para Impressão de Relatórios"));
    EXPECT_TRUE(form->pnTop()->isVisibleTo(form.get()));
    EXPECT_EQ(form->edTitle()->text(), QStringLiteral("Relatório de Produtos"));
    EXPECT_EQ(form->cbOrientation()->currentText(), QStringLiteral("Retrato"));
    EXPECT_EQ(form->gbBody()->y(), form->pnTop()->geometry().bottom() + 1 + 6);
    EXPECT_EQ(form->gbBody()->geometry().bottom() + 1 + 6, form->btPreview()->y());
    // The saved reports of this table were asked for.
    ASSERT_NE(form->ReportDAO(), nullptr);
    EXPECT_TRUE(form->ReportDAO()->Active());
    EXPECT_EQ(form->ReportDAO()->GetParams(QStringLiteral("TABLE"))->Value().toString(), QStringLiteral("PRD"));

    const QList<ColumnState> expected{{QStringLiteral("ID"), false, skNone, false, false},
                                      {QStringLiteral("CATEGORIA"), true, skNone, false, false},
                                      {QStringLiteral("NOME"), true, skNone, false, false},
                                      {QStringLiteral("VALOR"), true, skNone, false, false},
                                      {QStringLiteral("DATA"), false, skNone, false, false}};
    EXPECT_EQ(states(form->grdFields()), expected);
    EXPECT_EQ(states(form->grdGroups()), expected);
    EXPECT_EQ(column(form.get(), QStringLiteral("NOME"))->Caption(), QStringLiteral("Nome"));
}

TEST_F(DataPrintTest, ASourceWithoutMetadataHasNoSavedReportsAndNoColumnShown)
{
    core::testing::TMemDAO plain(&table);
    plain.Open();
    nextDAOIsSaved = true;
    std::unique_ptr<TfmDataPrint> form(ui::TBaseForm::Create<TfmDataPrint>(&plain));
    EXPECT_FALSE(form->pnTop()->isVisibleTo(form.get()));
    EXPECT_EQ(form->ReportDAO(), nullptr);
    EXPECT_EQ(form->edTitle()->text(), QStringLiteral("Relatório"));
    EXPECT_EQ(form->gbBody()->y(), form->pnTop()->y());
    const auto columns = states(form->grdFields());
    ASSERT_EQ(columns.size(), 5);
    for (const ColumnState& c : columns)
        EXPECT_FALSE(c.active) << c.field.toStdString();
}

TEST_F(DataPrintTest, ASavedConfigurationKeepsItsOrderSkipsLostFieldsAndAppendsNewOnes)
{
    auto form = makeForm();
    form->LoadColumns(QStringLiteral("title=Antigo\r\norientation=0\r\nSUMIDO=1|2|0|0\r\nVALOR=1|2|0|0\r\n"
                                     "NOME=0|0|1|1\r\nVALOR=0|0|0|0\r\nCATEGORIA=1|abc|0|0"));
    const QList<ColumnState> expected{{QStringLiteral("VALOR"), true, skSum, false, false},
                                      {QStringLiteral("NOME"), false, skNone, true, true},
                                      {QStringLiteral("CATEGORIA"), true, skNone, false, false},
                                      // not named by the configuration: after the saved ones, by the grid fields
                                      {QStringLiteral("ID"), false, skNone, false, false},
                                      {QStringLiteral("DATA"), false, skNone, false, false}};
    EXPECT_EQ(states(form->grdFields()), expected);
}

TEST_F(DataPrintTest, GroupingTicksSortingAndInactiveColumnsCannotBeEdited)
{
    auto form = makeForm();
    TReportColumn* categoria = column(form.get(), QStringLiteral("CATEGORIA"));
    auto* agrupar = dynamic_cast<ui::TCheckField*>(form->grdGroups()->Fields()->Items(1));
    auto* ordenar = dynamic_cast<ui::TCheckField*>(form->grdGroups()->Fields()->Items(2));
    ASSERT_TRUE(agrupar && ordenar);
    agrupar->SetChecked(categoria, true);
    EXPECT_TRUE(categoria->Sorted());
    ordenar->SetChecked(categoria, false);
    EXPECT_TRUE(categoria->Sorted()) << "sorting stays while grouped";
    agrupar->SetChecked(categoria, false);
    ordenar->SetChecked(categoria, false);
    EXPECT_FALSE(categoria->Sorted());

    // The totals cell of a column not shown opens no editor; of a shown one it does.
    form->show();
    TReportTabGrid* grid = form->grdFields();
    grid->setFocus();
    ASSERT_TRUE(ui::testing::WaitFor([&] { return grid->hasFocus(); }));
    const auto tryEdit = [&](int ARow) {
        grid->MoveRow(ARow);
        grid->MoveCol(3);
        QTest::keyClick(grid, Qt::Key_F2);
        const bool editing = grid->EditorMode();
        if (editing)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        return editing;
    };
    EXPECT_FALSE(tryEdit(1)) << "ID is not shown";
    EXPECT_TRUE(tryEdit(2)) << "CATEGORIA is shown";
    form->hide();
}

TEST_F(DataPrintTest, SavingAsksTheNameAndAsksBeforeReplacing)
{
    auto form = makeForm();
    form->edTitle()->setText(QStringLiteral("Lista de preços"));
    column(form.get(), QStringLiteral("VALOR"))->SetSummary(skSum);
    form->Answer = QStringLiteral("Preços");
    form->DoSaveReport();
    ASSERT_EQ(saved.Rows.size(), 1);
    const auto& row = saved.Rows.first();
    EXPECT_EQ(row[0].toInt(), 1); // the key from the table's generator
    EXPECT_EQ(row[1].toString(), QStringLiteral("PRD"));
    EXPECT_EQ(row[2].toString(), QStringLiteral("Preços"));
    EXPECT_EQ(row[3].toString(), QStringLiteral("U"));
    EXPECT_EQ(row[4].toString(), QStringLiteral("title=Lista de preços\r\norientation=1\r\nID=0|0|0|0\r\n"
                                                "CATEGORIA=1|0|0|0\r\nNOME=1|0|0|0\r\nVALOR=1|2|0|0\r\nDATA=0|0|0|0"));
    EXPECT_GT(row[6].toDouble(), 0);
    EXPECT_EQ(form->lkpReports()->currentText(), QStringLiteral("Preços"));

    // The same name again: No keeps the saved row, Yes replaces it.
    form->edTitle()->setText(QStringLiteral("Outro título"));
    dialogs.Answer(core::IDNO);
    form->DoSaveReport();
    EXPECT_EQ(form->Asked.last(), QStringLiteral("Preços"));
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests().first().message.text, QStringLiteral("Deseja substituir o relatório existente?"));
    EXPECT_TRUE(saved.Rows.first()[4].toString().startsWith(QStringLiteral("title=Lista de preços")));
    dialogs.Answer(core::IDYES);
    form->DoSaveReport();
    ASSERT_EQ(saved.Rows.size(), 1);
    EXPECT_TRUE(saved.Rows.first()[4].toString().startsWith(QStringLiteral("title=Outro título")));

    form->Cancel = true;
    form->DoSaveReport();
    EXPECT_EQ(saved.Rows.size(), 1);
}

TEST_F(DataPrintTest, ChoosingASavedReportRestoresItsSettings)
{
    auto form = makeForm();
    form->cbOrientation()->setCurrentIndex(roLandscape);
    form->edTitle()->setText(QStringLiteral("Por categoria"));
    column(form.get(), QStringLiteral("CATEGORIA"))->SetGrouped(true);
    column(form.get(), QStringLiteral("ID"))->SetActive(true);
    form->Answer = QStringLiteral("Categorias");
    form->DoSaveReport();
    form.reset();

    auto again = makeForm();
    ASSERT_EQ(again->lkpReports()->count(), 1);
    EXPECT_FALSE(column(again.get(), QStringLiteral("CATEGORIA"))->Grouped());
    again->lkpReports()->setCurrentIndex(0);
    again->DoSelectReport();
    EXPECT_EQ(again->edTitle()->text(), QStringLiteral("Por categoria"));
    EXPECT_EQ(again->cbOrientation()->currentIndex(), int(roLandscape));
    EXPECT_TRUE(column(again.get(), QStringLiteral("CATEGORIA"))->Grouped());
    EXPECT_TRUE(column(again.get(), QStringLiteral("ID"))->Active());
}

TEST_F(DataPrintTest, TheReportShowsColumnsInGridOrderWithGroupsAndTotals)
{
    // The database answers in the order asked for: by category, then name.
    std::sort(table.Rows.begin(), table.Rows.end(), [](const auto& a, const auto& b) {
        return std::pair(a[1].toString(), a[2].toString()) < std::pair(b[1].toString(), b[2].toString());
    });
    container->User()->SetName(QStringLiteral("JOANA"));
    auto form = makeForm();
    form->edTitle()->setText(QStringLiteral("Produtos por categoria"));
    column(form.get(), QStringLiteral("CATEGORIA"))->SetActive(false);
    column(form.get(), QStringLiteral("CATEGORIA"))->SetGrouped(true);
    column(form.get(), QStringLiteral("NOME"))->SetSorted(true);
    column(form.get(), QStringLiteral("VALOR"))->SetSummary(skSum);
    // The user drags VALOR above NOME.
    form->grdFields()->verticalHeader()->moveSection(3, 2);
    ASSERT_EQ(form->grdFields()->Columns().at(2)->FieldName(), QStringLiteral("VALOR"));

    std::unique_ptr<TfrxReportBuilder> builder(form->BuildReport());
    EXPECT_TRUE(table.Statements.last().contains(QStringLiteral("ORDER BY CATEGORIA, NOME"))) << table.Statements.last().toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.txt"));
    ASSERT_TRUE(builder->SaveAs(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Produtos por categoria")));
    EXPECT_TRUE(text.contains(QStringLiteral("Emitido por JOANA em"))) << "the logged-in user";
    const int header = text.indexOf(QStringLiteral("Valor"));
    ASSERT_GE(header, 0);
    EXPECT_LT(header, text.indexOf(QStringLiteral("Nome"), header)) << text.toStdString();
    // Ferragens: 10 + 40; Tintas: 25 + 30; all: 105.
    const int ferragens = text.indexOf(QStringLiteral("Ferragens"));
    const int tintas = text.indexOf(QStringLiteral("Tintas"));
    ASSERT_TRUE(ferragens >= 0 && tintas > ferragens) << text.toStdString();
    EXPECT_GT(text.indexOf(QStringLiteral("50,00"), ferragens), ferragens);
    EXPECT_GT(text.indexOf(QStringLiteral("55,00"), tintas), tintas);
    EXPECT_GT(text.indexOf(QStringLiteral("105,00")), text.indexOf(QStringLiteral("55,00")));
    EXPECT_LT(text.indexOf(QStringLiteral("Serrote")), tintas);

    // The page as its reader sees it.
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_TRUE(builder->SaveAs(pdf));
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.getAllText(0).text().contains(QStringLiteral("1 de 1")));
    doc.render(0, QSize(1240, 1754)).save(ui::testing::TestOutputDir() + QStringLiteral("/data_print_report.png"));
}

TEST_F(DataPrintTest, PrintingRowsOpensTheAssistantAndPrintingARecordNothing)
{
    RegisterReportHooks();
    nextDAOIsSaved = true;
    source->PrintRows();
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests().first().kind, core::DialogRequest::Kind::Modal);
    EXPECT_TRUE(dialogs.Requests().first().formClass.endsWith(QStringLiteral("TfmDataPrint")));
    dialogs.ClearRequests();
    source->PrintRecord();
    EXPECT_TRUE(dialogs.Requests().isEmpty());
}

TEST_F(DataPrintTest, ScreenshotOfTheAssistant)
{
    auto form = makeForm();
    column(form.get(), QStringLiteral("VALOR"))->SetSummary(skSum);
    column(form.get(), QStringLiteral("CATEGORIA"))->SetGrouped(true);
    form->show();
    QApplication::processEvents();
    const QImage shot = ui::testing::SaveScreenshot(form.get(), QStringLiteral("data_print"));
    EXPECT_EQ(shot.size(), QSize(541, 566) * form->devicePixelRatio());
    // The group box holds both grids whole.
    EXPECT_TRUE(form->gbBody()->contentsRect().contains(form->grdGroups()->geometry()));
    form->hide();
}
