#include "ui/controls/ux_db_lookup.h"

#include "testsupport/data/dao_test_support.h"
#include "data/field_factory.h"
#include "data/mem_data_set.h"
#include "testsupport/data/test_dao_connector.h"
#include "ui/controls/lookup_grid.h"
#include "ui/controls/test_widgets.h"
#include "ui/forms/form_helpers.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace lorvane::ui;
using namespace lorvane::core;
using lorvane::core::testing::MemTable;
using lorvane::core::testing::TMemDAO;

namespace {

// The states a customer form picks from: code (key), name and abbreviation.
struct StateRow {
    int code;
    const char* name;
    const char* uf;
};
constexpr StateRow kStates[] = {
    {35, "SÃO PAULO", "SP"},       {33, "RIO DE JANEIRO", "RJ"}, {31, "MINAS GERAIS", "MG"},
    {41, "PARANÁ", "PR"},          {43, "RIO GRANDE DO SUL", "RS"}, {29, "BAHIA", "BA"},
    {23, "CEARÁ", "CE"},           {26, "PERNAMBUCO", "PE"},
};

void defineStates(FieldDefs& ADefs)
{
    ADefs.Add(QStringLiteral("CODIGO"), ftInteger);
    ADefs.Add(QStringLiteral("NOME"), ftString, 40);
    ADefs.Add(QStringLiteral("UF"), ftString, 2);
}

QList<Variant> stateValues(const StateRow& ARow)
{
    return {Variant(ARow.code), Variant(QString::fromUtf8(ARow.name)), Variant(QString::fromLatin1(ARow.uf))};
}

// A customer record whose state the combo edits: the code, and the state's
// abbreviation and name kept beside it.
struct Customer {
    MemDataSet data;
    DataSource source;
    Customer()
    {
        data.GetFieldDefs().Add(QStringLiteral("CLIENTE"), ftString, 40);
        data.GetFieldDefs().Add(QStringLiteral("COD_UF"), ftInteger);
        data.GetFieldDefs().Add(QStringLiteral("UF"), ftString, 2);
        data.GetFieldDefs().Add(QStringLiteral("ESTADO"), ftString, 40);
        data.CreateDataSet();
        data.AppendRecord({Variant(QStringLiteral("Ana")), Variant(31), Variant(QStringLiteral("MG")),
                           Variant(QStringLiteral("MINAS GERAIS"))});
        source.SetDataSet(&data);
    }
    QString str(const char* AField) const { return data.FieldByName(QLatin1String(AField))->AsString(); }
};

class LookupComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDefaultFieldClasses();
        defineStates(states.GetFieldDefs());
        states.CreateDataSet();
        for (const StateRow& row : kStates)
            states.AppendRecord(stateValues(row));
        states.First();
        statesSource.SetDataSet(&states);

        auto* box = new QVBoxLayout(&form);
        combo = new TUxDBLookupCombo(&form);
        other = new QLineEdit(&form);
        box->addWidget(combo);
        box->addWidget(other);
        box->addStretch();
        form.resize(260, 120);
        previousArea = SetWorkAreaProvider([] { return QRect(0, 0, 1280, 800); });
        form.move(100, 100);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        combo->OnKeyChange = [this](QObject*) { ++keyChanges; };
        combo->OnCloseUp = [this](QObject*) { ++closeUps; };
    }
    void TearDown() override { SetWorkAreaProvider(previousArea); }

    void bindToStates(const QString& AListField = QStringLiteral("NOME"))
    {
        combo->SetKeyField(QStringLiteral("CODIGO"));
        combo->SetListField(AListField);
        combo->SetListSource(&statesSource);
    }
    void key(int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier)
    {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key(AKey), AMods);
    }
    void type(const QString& AText)
    {
        for (const QChar c : AText) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(combo, &press);
        }
    }
    QString listCurrentName() const { return states.FieldByName(QStringLiteral("NOME"))->AsString(); }

    MemDataSet states;
    DataSource statesSource;
    QWidget form;
    TUxDBLookupCombo* combo = nullptr;
    QLineEdit* other = nullptr;
    int keyChanges = 0;
    int closeUps = 0;
    WorkAreaProvider previousArea;
};

// ---- list fields and the shown text ----------------------------------------

TEST_F(LookupComboTest, ShowsTheListFieldAtItsIndexAndFallsBackToTheFirst)
{
    struct Case {
        int index;
        const char* shown;
        const char* text;
    };
    const Case cases[] = {{0, "UF", "SP"}, {1, "NOME", "SÃO PAULO"}, {5, "UF", "SP"}, {-1, "UF", "SP"}};
    bindToStates(QStringLiteral("UF;NOME"));
    combo->SetKeyValue(35);
    for (const Case& c : cases) {
        combo->SetListFieldIndex(c.index);
        ASSERT_NE(combo->ShownField(), nullptr) << c.index;
        EXPECT_EQ(combo->ShownField()->FieldName(), QLatin1String(c.shown)) << c.index;
        EXPECT_EQ(combo->Text(), QString::fromUtf8(c.text)) << c.index;
    }
}

TEST_F(LookupComboTest, KeyOutsideTheListShowsNothingAndFiresNoKeyChange)
{
    bindToStates();
    combo->SetKeyValue(41);
    EXPECT_TRUE(combo->KeySelected());
    EXPECT_EQ(combo->Text(), QString::fromUtf8("PARANÁ"));
    EXPECT_EQ(keyChanges, 1);

    combo->SetKeyValue(99);
    EXPECT_FALSE(combo->KeySelected());
    EXPECT_EQ(combo->Text(), QString());
    EXPECT_EQ(keyChanges, 1);
}

TEST_F(LookupComboTest, MissingShownFieldIsReported)
{
    combo->SetKeyField(QStringLiteral("CODIGO"));
    combo->SetListSource(&statesSource);
    EXPECT_THROW(combo->SetListField(QStringLiteral("CIDADE")), EDatabaseError);
}

TEST_F(LookupComboTest, KeyAsStringConvertsToTheKeyFieldsType)
{
    bindToStates();
    combo->SetKeyAsString(QStringLiteral("43"));
    EXPECT_EQ(combo->Text(), QStringLiteral("RIO GRANDE DO SUL"));
    EXPECT_TRUE(combo->KeyValue().identical(Variant(43)));
    EXPECT_EQ(combo->KeyAsString(), QStringLiteral("43"));
}

// ---- keys --------------------------------------------------------------------

TEST_F(LookupComboTest, DeleteClearsTheKeyOfAnUnboundComboAndSaysSo)
{
    bindToStates();
    combo->SetKeyValue(35);
    keyChanges = 0;
    key(Qt::Key_Delete);
    EXPECT_TRUE(combo->KeyValue().isNull());
    EXPECT_EQ(combo->Text(), QString());
    EXPECT_EQ(keyChanges, 1);
}

TEST_F(LookupComboTest, DeleteOnABoundComboEmptiesTheDataField)
{
    Customer customer;
    bindToStates();
    combo->SetDataSource(&customer.source);
    combo->SetDataField(QStringLiteral("COD_UF"));
    EXPECT_EQ(combo->Text(), QStringLiteral("MINAS GERAIS"));

    key(Qt::Key_Delete);
    EXPECT_EQ(customer.data.State(), dsEdit);
    EXPECT_TRUE(customer.data.FieldByName(QStringLiteral("COD_UF"))->IsNull());
    EXPECT_EQ(combo->Text(), QString());
}

TEST_F(LookupComboTest, EnterAcceptsTheRowChosenInTheOpenListAndEscapeKeepsTheKey)
{
    struct Case {
        int closeKey;
        int expectedKey;
    };
    // Down twice from SÃO PAULO reaches MINAS GERAIS.
    const Case cases[] = {{Qt::Key_Return, 31}, {Qt::Key_Escape, 35}};
    bindToStates();
    for (const Case& c : cases) {
        combo->SetKeyValue(35);
        closeUps = 0;
        key(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(combo->ListVisible());
        ASSERT_TRUE(combo->LookupGrid()->isVisible());
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        EXPECT_EQ(combo->KeyValue().toString(), QStringLiteral("35")) << "the key waits for the choice";
        key(c.closeKey);
        EXPECT_FALSE(combo->ListVisible());
        EXPECT_FALSE(combo->LookupGrid()->isVisible());
        EXPECT_EQ(closeUps, 1);
        EXPECT_EQ(combo->KeyValue().toString(), QString::number(c.expectedKey)) << c.closeKey;
    }
}

TEST_F(LookupComboTest, HomeEndAndPageKeysInTheOpenListChooseAtOnce)
{
    bindToStates();
    combo->SetKeyValue(33);
    key(Qt::Key_Down, Qt::AltModifier);
    const std::pair<int, const char*> steps[] = {
        {Qt::Key_End, "26"}, {Qt::Key_Home, "35"}, {Qt::Key_PageDown, ""}, {Qt::Key_PageUp, "35"}};
    for (const auto& [k, expected] : steps) {
        key(k);
        if (*expected)
            EXPECT_EQ(combo->KeyValue().toString(), QLatin1String(expected)) << k;
        else
            EXPECT_NE(combo->KeyValue().toString(), QStringLiteral("35")) << "a page down moves off the first row";
        EXPECT_TRUE(combo->ListVisible());
    }
}

TEST_F(LookupComboTest, UpAndDownWithTheListClosedStepFromTheKeyOrStartAtTheFirst)
{
    bindToStates();
    key(Qt::Key_Down); // no key yet: the first record
    EXPECT_EQ(combo->KeyValue().toString(), QStringLiteral("35"));
    key(Qt::Key_Down);
    EXPECT_EQ(combo->KeyValue().toString(), QStringLiteral("33"));
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    EXPECT_EQ(combo->Text(), QStringLiteral("RIO DE JANEIRO"));
    EXPECT_FALSE(combo->ListVisible());
}

TEST_F(LookupComboTest, ReadOnlyComboIgnoresKeysThatChangeTheKey)
{
    bindToStates();
    combo->SetKeyValue(35);
    combo->SetReadOnly(true);
    for (int k : {int(Qt::Key_Delete), int(Qt::Key_Down), int(Qt::Key_Insert)})
        key(k);
    type(QStringLiteral("RIO"));
    EXPECT_EQ(combo->KeyValue().toString(), QStringLiteral("35"));
    // The list still opens for reading, but Enter picks nothing.
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_End);
    key(Qt::Key_Return);
    EXPECT_EQ(combo->KeyValue().toString(), QStringLiteral("35"));
}

TEST_F(LookupComboTest, TypingInTheOpenListSearchesUpperCasedAndBackspaceShortens)
{
    bindToStates();
    combo->SetKeyValue(35);
    key(Qt::Key_Down, Qt::AltModifier);
    type(QStringLiteral("rio g"));
    EXPECT_EQ(combo->LookupGrid()->ListSearchText(), QStringLiteral("RIO G"));
    EXPECT_EQ(listCurrentName(), QStringLiteral("RIO GRANDE DO SUL"));
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(combo->LookupGrid()->ListSearchText(), QStringLiteral("RIO"));
    EXPECT_EQ(listCurrentName(), QStringLiteral("RIO DE JANEIRO")) << "the shorter text is looked for again";
    type(QStringLiteral("c"));
    EXPECT_EQ(listCurrentName(), QStringLiteral("RIO DE JANEIRO")) << "no RIOC: the cursor stays";
    EXPECT_EQ(combo->KeyValue().toString(), QStringLiteral("35")) << "searching chooses nothing yet";
    key(Qt::Key_Return);
    EXPECT_EQ(combo->KeyValue().toString(), QStringLiteral("33"));
    // The search starts afresh at the next drop-down.
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(combo->LookupGrid()->ListSearchText(), QString());
}

TEST_F(LookupComboTest, TypingWithTheListClosedPicksTheFirstMatch)
{
    bindToStates();
    type(QStringLiteral("pe"));
    EXPECT_EQ(combo->Text(), QStringLiteral("PERNAMBUCO"));
    EXPECT_FALSE(combo->ListVisible());
}

TEST_F(LookupComboTest, LosingTheFocusClosesTheListWithoutAccepting)
{
    bindToStates();
    combo->SetKeyValue(35);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_Down);
    ASSERT_TRUE(combo->ListVisible());
    other->setFocus();
    ASSERT_TRUE(lorvane::ui::testing::WaitFor([&] { return !combo->ListVisible(); }));
    EXPECT_EQ(combo->KeyValue().toString(), QStringLiteral("35"));
}

// ---- the drop-down -------------------------------------------------------------

TEST_F(LookupComboTest, ClickingARowOfTheListChoosesIt)
{
    bindToStates();
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 5, combo->height() / 2));
    ASSERT_TRUE(combo->ListVisible());
    TLookupGrid* grid = combo->LookupGrid();
    EXPECT_EQ(grid->model()->columnCount(), 1);
    const QRect row3 = grid->visualRect(grid->model()->index(3, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row3.center());
    EXPECT_FALSE(combo->ListVisible());
    EXPECT_EQ(combo->Text(), QString::fromUtf8("PARANÁ"));
    EXPECT_EQ(keyChanges, 1);
}

TEST_F(LookupComboTest, ListDropsBelowOrAboveAndStaysInsideTheWorkArea)
{
    bindToStates(QStringLiteral("UF;NOME"));
    combo->SetDropDownWidth(300);
    const QPoint comboAt = combo->mapToGlobal(QPoint(0, 0));
    struct Case {
        QRect area;
        bool above;
        bool rightAligned;
    };
    const Case cases[] = {
        {QRect(0, 0, 1280, 800), false, false},
        {QRect(0, 0, 1280, comboAt.y() + combo->height() + 200), true, false},
        {QRect(0, 0, comboAt.x() + 250, 800), false, true},
    };
    for (const Case& c : cases) {
        SetWorkAreaProvider([&] { return c.area; });
        combo->DropDown();
        TLookupGrid* grid = combo->LookupGrid();
        EXPECT_EQ(grid->width(), 300);
        EXPECT_EQ(grid->model()->columnCount(), 2) << "both list fields are columns";
        const int expectTop = c.above ? comboAt.y() - grid->height() : comboAt.y() + combo->height() + 1;
        const int expectLeft = c.rightAligned ? comboAt.x() + combo->width() - 300 : comboAt.x();
        EXPECT_EQ(grid->pos(), QPoint(expectLeft, expectTop)) << c.area.width() << "x" << c.area.height();
        combo->CloseUp(false);
    }
}

TEST_F(LookupComboTest, OpenListScreenshot)
{
    bindToStates(QStringLiteral("NOME;UF"));
    combo->SetKeyValue(33);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    combo->setFocus();
    ASSERT_TRUE(lorvane::ui::testing::WaitFor([&] { return combo->hasFocus(); }));
    // Closed and focused, the text shows selected.
    const QImage focused = lorvane::ui::testing::SaveScreenshot(&form, QStringLiteral("lookup_combo_focused"));
    EXPECT_EQ(focused.pixelColor(combo->geometry().topLeft() + QPoint(combo->width() - combo->ButtonWidth() - 8, combo->height() / 2)),
              combo->palette().color(QPalette::Highlight));
    combo->DropDown();
    TLookupGrid* grid = combo->LookupGrid();
    ASSERT_TRUE(lorvane::ui::testing::WaitFor([&] { return grid->isVisible(); }));
    // The list floats in its own window: draw both where the user sees them.
    const QPoint formAt = form.mapToGlobal(QPoint(0, 0));
    const QPoint gridAt = grid->pos() - formAt;
    QImage shot(qMax(form.width(), gridAt.x() + grid->width()), qMax(form.height(), gridAt.y() + grid->height()),
                QImage::Format_ARGB32);
    shot.fill(Qt::white);
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, form.grab());
    painter.drawPixmap(gridAt, grid->grab());
    painter.end();
    shot.save(lorvane::ui::testing::TestOutputDir() + QStringLiteral("/lookup_combo_open.png"));
    EXPECT_EQ(grid->currentIndex().row(), 1) << "the key's record is the current row";
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    // The columns share the width by what they hold: the longest name shows
    // whole (within the cell's 3 px insets) beside a narrow abbreviation.
    const QFontMetrics metrics(grid->font());
    EXPECT_GE(grid->columnWidth(0) - 6, metrics.horizontalAdvance(QStringLiteral("RIO GRANDE DO SUL")));
    EXPECT_LT(grid->columnWidth(1), grid->columnWidth(0) / 2);
}

TEST_F(LookupComboTest, ChangingTheGridClassBuildsANewGridAtTheNextDropDown)
{
    bindToStates();
    int made = 0;
    auto gridClass = [&made](const char* AName) {
        return [&made, AName](TUxDBCustomLookup* AOwner) {
            ++made;
            auto* grid = new TLookupGrid(AOwner);
            grid->setObjectName(QLatin1String(AName));
            return grid;
        };
    };
    combo->SetLookupGridClass(gridClass("primeira"));
    combo->DropDown();
    QPointer<TLookupGrid> first = combo->LookupGrid();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->objectName(), QStringLiteral("primeira"));

    combo->SetLookupGridClass(gridClass("segunda"));
    EXPECT_FALSE(combo->ListVisible());
    EXPECT_TRUE(first.isNull()) << "the old grid is freed";
    combo->DropDown();
    ASSERT_NE(combo->LookupGrid(), nullptr);
    EXPECT_EQ(combo->LookupGrid()->objectName(), QStringLiteral("segunda"));
    EXPECT_EQ(combo->LookupGrid()->model()->rowCount(), 8) << "the new grid shows the list";
    EXPECT_EQ(made, 2);
}

// ---- the edited record -------------------------------------------------------

TEST_F(LookupComboTest, ChoosingCopiesListFieldsIntoTheEditedRecord)
{
    Customer customer;
    bindToStates(QStringLiteral("NOME;UF"));
    combo->SetDataSource(&customer.source);
    combo->SetDataField(QStringLiteral("COD_UF"));

    // Without DataListField only fields of the same name follow: UF, not NOME.
    combo->SelectKeyValue(29);
    EXPECT_EQ(customer.data.FieldByName(QStringLiteral("COD_UF"))->AsInteger(), 29);
    EXPECT_EQ(combo->Text(), QStringLiteral("BAHIA"));
    EXPECT_EQ(customer.str("UF"), QStringLiteral("BA"));
    EXPECT_EQ(customer.str("ESTADO"), QStringLiteral("MINAS GERAIS"));

    // Cancelling brings the record's own key back.
    customer.data.Cancel();
    EXPECT_EQ(combo->Text(), QStringLiteral("MINAS GERAIS"));

    // DataListField maps the list fields position by position.
    combo->SetDataListField(QStringLiteral("ESTADO;UF"));
    key(Qt::Key_Down);
    EXPECT_EQ(customer.data.FieldByName(QStringLiteral("COD_UF"))->AsInteger(), 41);
    EXPECT_EQ(customer.str("ESTADO"), QString::fromUtf8("PARANÁ"));
    EXPECT_EQ(customer.str("UF"), QStringLiteral("PR"));
    EXPECT_EQ(customer.str("CLIENTE"), QStringLiteral("Ana"));
}

// ---- the combo over a DAO ------------------------------------------------------

class LookupComboDAOTest : public LookupComboTest {
protected:
    void SetUp() override
    {
        LookupComboTest::SetUp();
        defineStates(table.Defs);
        for (const StateRow& row : kStates)
            table.Rows << stateValues(row);
        DAOFormHooks() = TDAOFormHooks();
        combo->OnCreateDAO = [this](QObject* ASender, TDAO*& ADAO) {
            EXPECT_EQ(ASender, combo);
            dao = new TMemDAO(&table, combo);
            dao->SQL().SetText(QStringLiteral("SELECT CODIGO, NOME, UF FROM ESTADOS"));
            dao->SQL().ReplaceDefault();
            dao->SetKeyFieldName(QStringLiteral("CODIGO"));
            ADAO = dao;
        };
        combo->OnPrepareDAO = [this](QObject*) { ++prepared; };
    }
    void TearDown() override
    {
        DAOFormHooks() = TDAOFormHooks();
        LookupComboTest::TearDown();
    }

    MemTable table;
    TMemDAO* dao = nullptr;
    int prepared = 0;
};

TEST_F(LookupComboDAOTest, ListComesFromTheDAOSortedByTheShownFieldUnlessSortListIsOff)
{
    for (const bool sort : {true, false}) {
        table.Statements.clear();
        combo->SetSortList(sort);
        combo->RecreateLookup();
        combo->SetKeyField(QStringLiteral("CODIGO"));
        combo->SetListField(QStringLiteral("NOME"));
        combo->SetKeyValue(26);
        EXPECT_EQ(combo->Text(), QStringLiteral("PERNAMBUCO"));
        ASSERT_FALSE(table.Statements.isEmpty());
        EXPECT_EQ(table.Statements.last().contains(QLatin1String("ORDER BY NOME")), sort) << qPrintable(table.Statements.last());
        EXPECT_EQ(combo->ListSource(), dao->GetDataSource());
    }
    EXPECT_EQ(prepared, 2);
}

TEST_F(LookupComboDAOTest, TableMetadataNamesTheKeyAndTheShownField)
{
    TDAOInfo info(QStringLiteral("UF"));
    info.SetTableName(QStringLiteral("ESTADOS"));
    info.SetKeyField(QStringLiteral("CODIGO"));
    info.SetNameField(QStringLiteral("NOME"));
    for (const char* name : {"CODIGO", "NOME", "UF"})
        info.AddField(QLatin1String(name))->Visible = true;
    combo->OnCreateDAO = [&](QObject*, TDAO*& ADAO) {
        dao = new TMemDAO(&table, combo);
        dao->SetInfo(&info);
        ADAO = dao;
    };
    combo->LoadLookupInfo(&info);
    EXPECT_EQ(combo->TableCode(), QStringLiteral("UF"));
    EXPECT_EQ(combo->KeyField(), QStringLiteral("CODIGO"));
    EXPECT_EQ(combo->ListField(), QStringLiteral("NOME"));
    combo->SetKeyValue(31);
    EXPECT_EQ(combo->Text(), QStringLiteral("MINAS GERAIS"));
    EXPECT_TRUE(table.Statements.last().contains(QLatin1String("ESTADOS"))) << qPrintable(table.Statements.last());

    // No metadata: nothing to take the fields from.
    combo->LoadLookupInfo(static_cast<TDAOInfo*>(nullptr));
    EXPECT_EQ(combo->KeyField(), QString());
    EXPECT_EQ(combo->ListField(), QString());
    EXPECT_EQ(combo->Text(), QString());
    // The DAOs read the metadata until they go, and they go with the combo.
    delete combo;
    combo = nullptr;
}

TEST_F(LookupComboDAOTest, InsertOpensTheListFormAndSelectsWhatWasPicked)
{
    combo->SetKeyField(QStringLiteral("CODIGO"));
    combo->SetListField(QStringLiteral("NOME"));
    int shown = 0;
    DAOFormHooks().ShowListForm = [&](TDAO* ADAO, bool AReturnSelected) {
        ++shown;
        EXPECT_EQ(ADAO, dao);
        EXPECT_TRUE(AReturnSelected);
        return ADAO->DS_Locate(QStringLiteral("UF"), Variant(QStringLiteral("CE")));
    };
    key(Qt::Key_Insert);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(combo->Text(), QString::fromUtf8("CEARÁ"));

    // A list form closed without a choice keeps the key.
    DAOFormHooks().ShowListForm = [&](TDAO* ADAO, bool) {
        ADAO->DS_First();
        return false;
    };
    key(Qt::Key_Insert);
    EXPECT_EQ(combo->Text(), QString::fromUtf8("CEARÁ"));
}

} // namespace
