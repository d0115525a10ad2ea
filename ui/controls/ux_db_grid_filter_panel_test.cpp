#include "ui/controls/ux_db_grid_filter_panel.h"

#include "data/field_factory.h"
#include "data/mem_data_set.h"
#include "data/typed_fields.h"
#include "core/util/exception_hook.h"
#include "ui/controls/ux_edit_test_env_test.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace lorvane::ui;
using namespace lorvane::core;

namespace {

// The columns of an audit-log-like list: every kind of field a filter edit
// can stand over.
class FilterConditionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDefaultFieldClasses();
        FieldDefs& defs = data.GetFieldDefs();
        defs.Add(QStringLiteral("USUARIO"), ftString, 30);
        defs.Add(QStringLiteral("OBS"), ftMemo);
        defs.Add(QStringLiteral("QTD"), ftSmallint);
        defs.Add(QStringLiteral("CHAVE"), ftInteger);
        defs.Add(QStringLiteral("ID"), ftLargeint);
        defs.Add(QStringLiteral("PRECO"), ftFloat);
        defs.Add(QStringLiteral("VALOR"), ftCurrency);
        defs.Add(QStringLiteral("DATA"), ftDate);
        defs.Add(QStringLiteral("HORA"), ftTime);
        defs.Add(QStringLiteral("MOMENTO"), ftDateTime);
        defs.Add(QStringLiteral("CRIADO"), ftTimeStamp);
        defs.Add(QStringLiteral("ATIVO"), ftBoolean);
        defs.Add(QStringLiteral("FOTO"), ftBlob);
        data.CreateDataSet();
    }

    QString condition(const QString& AField, const QString& AText, TFilterDialect ADialect = fdSQL,
                      const QString& AName = QString())
    {
        Field* field = data.FieldByName(AField);
        TUxDBGridFilterEdit edit;
        edit.SetField(field);
        edit.setText(AText);
        return FilterColumnCondition(AName.isEmpty() ? AField : AName, field, edit, ADialect);
    }

    uxtest::BrazilianSettings brazilian;
    MemDataSet data;
};

TEST_F(FilterConditionTest, EachKindOfColumnWritesItsOwnLiteral)
{
    struct Case {
        const char* field;
        const char* text;
        TFilterDialect dialect;
        const char* expected;
    };
    const Case cases[] = {
        // Text is searched for inside the value, letter case ignored.
        {"USUARIO", "AB", fdSQL, "USUARIO CONTAINING 'AB'"},
        {"USUARIO", "D'ÁVILA", fdSQL, "USUARIO CONTAINING 'D''ÁVILA'"},
        {"USUARIO", "X' OR '1'='1", fdSQL, "USUARIO CONTAINING 'X'' OR ''1''=''1'"},
        {"OBS", "nota", fdSQL, "OBS CONTAINING 'nota'"},
        {"OBS", "d'ávila", fdNative, "UPPER(OBS) LIKE '%D''ÁVILA%' ESCAPE '\\'"},
        // "%" and "_" are characters to find on both sides, as CONTAINING
        // takes them.
        {"OBS", "10%", fdSQL, "OBS CONTAINING '10%'"},
        {"OBS", "10%_\\", fdNative, "UPPER(OBS) LIKE '%10\\%\\_\\\\%' ESCAPE '\\'"},
        {"QTD", "7", fdSQL, "QTD = 7"},
        {"CHAVE", "1500", fdSQL, "CHAVE = 1500"},
        {"ID", "9000000000", fdSQL, "ID = 9000000000"},
        {"PRECO", "12,5", fdSQL, "PRECO = 12.5"},
        {"PRECO", "12,5", fdNative, "PRECO = 12.5"},
        {"VALOR", "1234,56", fdSQL, "VALOR = 1234.56"},
        // A number column never takes text into the statement: what is not a
        // number reads as 0.
        {"CHAVE", "1; DROP TABLE X", fdSQL, "CHAVE = 0"},
        {"DATA", "12/01/23", fdSQL, "DATA = '12.01.2023'"},
        {"DATA", "12/01/23", fdNative, "DATA = '12.01.2023'"},
        {"HORA", "08:05", fdSQL, "HORA = '08:05:00'"},
        {"MOMENTO", "31/12/24 23:59", fdSQL, "MOMENTO = '31.12.2024 23:59:00'"},
        {"CRIADO", "01/02/25 10:00", fdSQL, "CRIADO = '01.02.2025 10:00:00'"},
        // Types without a literal add nothing.
        {"ATIVO", "S", fdSQL, ""},
        {"FOTO", "x", fdSQL, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(condition(QLatin1String(c.field), QString::fromUtf8(c.text), c.dialect), QString::fromUtf8(c.expected))
            << c.field << " " << c.text;
}

TEST_F(FilterConditionTest, EmptyEditsAndFieldlessColumnsGiveNoCondition)
{
    EXPECT_EQ(condition(QStringLiteral("USUARIO"), QString()), QString());
    EXPECT_EQ(condition(QStringLiteral("DATA"), QString()), QString()) << "a blank date mask is empty";
    EXPECT_EQ(condition(QStringLiteral("CHAVE"), QString()), QString());
    TUxDBGridFilterEdit edit;
    edit.setText(QStringLiteral("AB"));
    EXPECT_EQ(FilterColumnCondition(QStringLiteral("X"), nullptr, edit, fdSQL), QString());
}

TEST_F(FilterConditionTest, TheNameGivenIsUsedAsItStands)
{
    // The sort field of a joined column names its table.
    EXPECT_EQ(condition(QStringLiteral("USUARIO"), QStringLiteral("AB"), fdSQL, QStringLiteral("U.NOME")),
              QStringLiteral("U.NOME CONTAINING 'AB'"));
}

TEST_F(FilterConditionTest, ComputedFieldsAreNotFiltered)
{
    // The database has no column for a value the dataset computes.
    MemDataSet calc;
    calc.GetFieldDefs().Add(QStringLiteral("A"), ftString, 10);
    calc.GetFieldDefs()[0].CreateField(&calc, &calc);
    auto* upper = new StringField(&calc);
    upper->SetFieldName(QStringLiteral("A_MAIUSC"));
    upper->SetFieldKind(fkCalculated);
    upper->SetSize(10);
    upper->SetDataSet(&calc);
    TUxDBGridFilterEdit edit;
    edit.SetField(upper);
    edit.setText(QStringLiteral("AB"));
    EXPECT_EQ(FilterColumnCondition(QStringLiteral("A_MAIUSC"), upper, edit, fdSQL), QString());
}

// ---- the panel over a grid ---------------------------------------------------

// An audit list: who did what, with a mark per row.
class FilterPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDefaultFieldClasses();
        FieldDefs& defs = data.GetFieldDefs();
        defs.Add(QStringLiteral("MARCA"), ftBoolean);
        defs.Add(QStringLiteral("USUARIO"), ftString, 30);
        defs.Add(QStringLiteral("CHAVE"), ftInteger);
        defs.Add(QStringLiteral("DATA"), ftDate);
        defs.Add(QStringLiteral("FOTO"), ftBlob);
        data.CreateDataSet();
        const char* users[] = {"ANA", "BRUNO", "CARLA", "D'ÁVILA", "ELISA", "FÁBIO"};
        for (int i = 0; i < 6; ++i)
            data.AppendRecord({Variant(false), Variant(QString::fromUtf8(users[i])), Variant(100 + i),
                               Variant::fromDateTime(EncodeDate(2024, 3, 1 + i)), Variant::null()});
        data.First();
        source.SetDataSet(&data);

        host.resize(520, 260);
        panel = new TUxDBGridFilterPanel(&host);
        panel->setGeometry(0, 0, 520, 220);
        other = new QLineEdit(&host);
        other->setGeometry(0, 230, 100, 24);
        panel->SetDataSource(&source);
        // The mark column is made checkable before the others join, so the
        // header builds its controls for the finished set of columns; the
        // widths stay as given.
        panel->Grid()->SetAutoAdjustColumns(false);
        panel->Grid()->CreateCols(&data, QStringLiteral("MARCA"));
        panel->Grid()->Columns(0)->SetCheckable(true);
        for (const char* name : {"USUARIO", "CHAVE", "DATA", "FOTO"})
            panel->Grid()->AddColumn(QLatin1String(name), QLatin1String(name), 100, false);
        panel->OnFilterChange = [this](QObject*) { filters << panel->Filter(); };
        panel->OnEditChange = [this](TUxDBGridFilterEdit*) { ++editChanges; };
        uxtest::activate(&host);
    }

    TUxDBGridFilterEdit* edit(int AColumn) { return panel->FilterEdit(AColumn); }
    // Types into a column's filter edit and leaves it, as a user would.
    void filterBy(int AColumn, const QString& AText)
    {
        TUxDBGridFilterEdit* e = edit(AColumn);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->isVisible() && e->isEnabled());
        e->setFocus();
        ASSERT_TRUE(uxtest::waitUntil([&] { return e->hasFocus(); }));
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        uxtest::typeText(AText);
        other->setFocus();
        ASSERT_TRUE(uxtest::waitUntil([&] { return other->hasFocus(); }));
    }

    uxtest::BrazilianSettings brazilian;
    MemDataSet data;
    DataSource source;
    QWidget host;
    TUxDBGridFilterPanel* panel = nullptr;
    QLineEdit* other = nullptr;
    QStringList filters;
    int editChanges = 0;
};

TEST_F(FilterPanelTest, HeaderHoldsACheckBoxOverTheCheckableColumnAndEditsOverTheRest)
{
    ASSERT_EQ(panel->Header()->ControlCount(), 5);
    EXPECT_NE(qobject_cast<QCheckBox*>(panel->Header()->Controls(0)), nullptr);
    for (int i = 1; i < 5; ++i)
        EXPECT_NE(edit(i), nullptr) << i;
    EXPECT_EQ(edit(3)->EditKind(), ekDate);
    EXPECT_EQ(edit(1)->CharCase(), ecUpperCase);
}

TEST_F(FilterPanelTest, LeavingAnEditBuildsTheFilterOnceAndJoinsColumnsWithAnd)
{
    filterBy(1, QStringLiteral("ab"));
    EXPECT_EQ(panel->Filter(), QStringLiteral("USUARIO CONTAINING 'AB'"));
    EXPECT_EQ(filters.size(), 1);
    EXPECT_EQ(editChanges, 1);

    // Passing through without a change rebuilds nothing.
    edit(1)->setFocus();
    other->setFocus();
    EXPECT_EQ(filters.size(), 1);

    filterBy(2, QStringLiteral("103"));
    filterBy(3, QStringLiteral("05/03/24"));
    filterBy(4, QStringLiteral("zz")); // a picture column adds nothing
    EXPECT_EQ(panel->Filter(),
              QStringLiteral("USUARIO CONTAINING 'AB' AND CHAVE = 103 AND DATA = '05.03.2024'"));

    filterBy(1, QString::fromUtf8("d'á"));
    EXPECT_EQ(panel->Filter(),
              QString::fromUtf8("USUARIO CONTAINING 'D''Á' AND CHAVE = 103 AND DATA = '05.03.2024'"));
}

TEST_F(FilterPanelTest, SortFieldOrHandlerNamesTheCondition)
{
    panel->Grid()->Columns(1)->SetSortField(QStringLiteral("U.USUARIO"));
    filterBy(1, QStringLiteral("ana"));
    EXPECT_EQ(panel->Filter(), QStringLiteral("U.USUARIO CONTAINING 'ANA'"));
    panel->SetFilterBySortField(false);
    EXPECT_EQ(panel->Filter(), QStringLiteral("USUARIO CONTAINING 'ANA'"));

    panel->OnGetColumnCondition = [](QObject*, TUxDBGridColumn* AColumn, const QString& AText, QString& ACondition) {
        if (AColumn->FieldName() == QLatin1String("USUARIO"))
            ACondition = QStringLiteral("UPPER(USUARIO) STARTING WITH ") + SQLQuoted(AText);
    };
    panel->RebuildFilter();
    EXPECT_EQ(panel->Filter(), QStringLiteral("UPPER(USUARIO) STARTING WITH 'ANA'"));
}

TEST_F(FilterPanelTest, AFilterThatCannotBeBuiltKeepsTheFocusInItsEditAndIsReported)
{
    QStringList reported;
    const ExceptionHook previous =
        SetExceptionHook([&](const std::exception& AError) { reported << QString::fromUtf8(AError.what()); });
    panel->OnGetColumnCondition = [](QObject*, TUxDBGridColumn*, const QString&, QString&) {
        throw Exception(QStringLiteral("Valor de filtro inválido"));
    };
    filterBy(1, QStringLiteral("ab"));
    SetExceptionHook(previous);
    EXPECT_EQ(reported, QStringList{QString::fromUtf8("Valor de filtro inválido")});
    EXPECT_TRUE(uxtest::waitUntil([&] { return edit(1)->hasFocus(); }));
    EXPECT_EQ(panel->Filter(), QString());
    EXPECT_TRUE(filters.isEmpty());
    EXPECT_EQ(editChanges, 0);
    EXPECT_TRUE(edit(1)->isModified()) << "leaving again tries again";
}

TEST_F(FilterPanelTest, HeaderCheckBoxMarksEveryRowAndLeavesTheListAtItsEnd)
{
    auto* box = qobject_cast<QCheckBox*>(panel->Header()->Controls(0));
    ASSERT_NE(box, nullptr);
    box->click();
    EXPECT_TRUE(data.Eof());
    int marked = 0;
    for (data.First(); !data.Eof(); data.Next())
        marked += data.FieldByName(QStringLiteral("MARCA"))->AsBoolean() ? 1 : 0;
    EXPECT_EQ(marked, 6);
    box->click();
    for (data.First(); !data.Eof(); data.Next())
        EXPECT_FALSE(data.FieldByName(QStringLiteral("MARCA"))->AsBoolean());
}

TEST_F(FilterPanelTest, ChangingTheLetterCaseReachesTheEdits)
{
    panel->SetCharCase(ecNormal);
    EXPECT_EQ(edit(1)->CharCase(), ecNormal);
    filterBy(1, QStringLiteral("ab"));
    EXPECT_EQ(panel->Filter(), QStringLiteral("USUARIO CONTAINING 'ab'"));
}

// Each header control over its column's cells, as the user sees them.
void expectAligned(TUxDBGridFilterPanel* APanel)
{
    TUxDBGrid* grid = APanel->Grid();
    QHeaderView* header = grid->horizontalHeader();
    const int left = grid->viewport()->mapTo(APanel, QPoint(0, 0)).x();
    const int right = left + grid->viewport()->width();
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        QWidget* control = APanel->Header()->Controls(i);
        const int x = left + header->sectionViewportPosition(i);
        const bool inView = x + header->sectionSize(i) > left && x < right;
        EXPECT_EQ(control->isVisible(), inView) << i;
        if (!inView)
            continue;
        EXPECT_EQ(control->x(), x) << i;
        EXPECT_EQ(control->x() + control->width(), qMin(x + header->sectionSize(i), right)) << i;
        EXPECT_EQ(control->y(), 0) << i;
    }
}

TEST_F(FilterPanelTest, HeaderControlsFollowColumnResizeAndHorizontalScroll)
{
    TUxDBGrid* grid = panel->Grid();
    EXPECT_EQ(grid->y(), panel->Header()->Height() + 1);
    expectAligned(panel);
    uxtest::saveShot(host, QStringLiteral("grid_filter_panel.png"));

    grid->Columns(1)->SetWidth(300);
    ASSERT_TRUE(uxtest::waitUntil([&] { return grid->horizontalScrollBar()->maximum() > 0; }));
    expectAligned(panel);

    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->value() + 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->Header()->Controls(0)->isVisible()) << "the first column scrolled out on the left";
    expectAligned(panel);
    uxtest::saveShot(host, QStringLiteral("grid_filter_panel_scrolled.png"));
}

} // namespace
