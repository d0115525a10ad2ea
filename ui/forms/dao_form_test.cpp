#include "ui/forms/dao_form.h"

#include "data/field.h"
#include "core/util/exception.h"
#include "ui/controls/ux_db_grid.h"
#include "ui/forms/test_data_forms.h"
#include "ui/forms/test_grid_rows.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

using namespace lorvane;
using namespace lorvane::core;
using namespace lorvane::core::testing;
using namespace lorvane::ui;
using namespace lorvane::ui::formtest;

namespace {

// A designed action form: a list area with the row-count label below it.
class TClientForm : public TDAOActionForm {
public:
    explicit TClientForm(QWidget* AOwner = nullptr) : TDAOActionForm(AOwner)
    {
        setObjectName(QStringLiteral("fmClients"));
        auto* layout = new QVBoxLayout(this);
        list = new QListWidget(this);
        layout->addWidget(list, 1);
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("lbRecCount"));
        layout->addWidget(label);
    }
    QListWidget* list;
    QLabel* label;
    int afterActions = 0;
    bool failBeforePost = false;

protected:
    void AfterAction() override { ++afterActions; }
    void BeforePost() override
    {
        if (failBeforePost)
            throw Exception(QStringLiteral("post refused"));
    }
};

class DAOFormTest : public DataFormTest {
protected:
    void TearDown() override
    {
        form.reset();
        DataFormTest::TearDown();
    }
    TClientForm* NewForm()
    {
        form.reset(TBaseForm::Create<TClientForm>());
        return form.get();
    }
    // Which of the record actions are enabled, in a fixed order.
    QString Enabled() const
    {
        QStringList on;
        const std::pair<const char*, TBaseAction*> actions[] = {
            {"ins", form->actInsert},  {"edt", form->actEdit},        {"del", form->actDelete},
            {"post", form->actPost},   {"canc", form->actCancel},     {"prn1", form->actPrintRecord},
            {"prn", form->actPrintRows}, {"ref", form->actRefresh},   {"dup", form->actDuplicate},
            {"flt", form->actFilter}};
        for (const auto& a : actions)
            if (a.second->isEnabled())
                on << QString::fromLatin1(a.first);
        return on.join(u' ');
    }
    std::unique_ptr<TClientForm> form;
};

} // namespace

TEST_F(DAOFormTest, CaptionSuffixAndRowCountFollowTheDAO)
{
    struct Case {
        const char* name;
        std::function<void(TDAO&, TClientForm&)> step;
        const char* caption;
        const char* count;
        bool editing;
    };
    const Case cases[] = {
        {"open", [](TDAO&, TClientForm&) {}, "Clientes (Consulta)", "4 registro(s)", false},
        {"edit", [](TDAO& d, TClientForm&) { d.DS_Edit(); }, "Clientes (Alterando)", "4 registro(s)", true},
        {"cancel", [](TDAO& d, TClientForm&) { d.DS_Cancel(); }, "Clientes (Consulta)", "4 registro(s)", false},
        {"insert", [](TDAO& d, TClientForm&) { d.DS_Append(); }, "Clientes (Inserindo)", "4 registro(s)", true},
        {"read-only", [](TDAO&, TClientForm& f) { f.SetReadOnly(true); }, "Clientes (Consulta)", "4 registro(s)",
         false},
        {"closed", [](TDAO& d, TClientForm& f) { f.SetReadOnly(false); d.DS_Cancel(); d.Close(); },
         "Clientes (Fechado)", "0 registro(s)", false},
    };
    TClientForm* f = NewForm();
    EXPECT_EQ(f->Caption(), QStringLiteral(" (Fechado)"));
    EXPECT_EQ(f->label->text(), QString());

    auto dao = Clients();
    f->SetDAO(dao.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.step(*dao, *f);
        EXPECT_EQ(f->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(f->label->text(), QString::fromUtf8(c.count));
        EXPECT_EQ(f->IsEditing(), c.editing);
    }
}

TEST_F(DAOFormTest, AssigningTheSameDAOAgainChangesNothingAndAnotherOneInTheSameStateRefreshes)
{
    auto first = Clients();
    TClientForm* f = NewForm();
    f->SetDAO(first.get());
    f->SetCaption(QStringLiteral("marcado"));
    f->SetDAO(first.get());
    EXPECT_EQ(f->Caption(), QStringLiteral("marcado"));

    FillClients(table, 0);
    auto second = Clients();
    f->SetDAO(second.get());
    EXPECT_EQ(f->Caption(), QStringLiteral("Clientes (Consulta)"));
    EXPECT_EQ(f->label->text(), QStringLiteral("0 registro(s)"));
    EXPECT_FALSE(f->actEdit->isEnabled()) << "the actions follow the new, empty DAO";
}

TEST_F(DAOFormTest, RecordActionsAreEnabledByTheDAOsState)
{
    struct Case {
        const char* name;
        std::function<void(TClientForm&, std::unique_ptr<TMemDAO>&)> step;
        const char* enabled;
    };
    const Case cases[] = {
        {"no DAO", [](TClientForm&, std::unique_ptr<TMemDAO>&) {}, ""},
        {"no metadata",
         [this](TClientForm& f, std::unique_ptr<TMemDAO>& d) {
             d = std::make_unique<TMemDAO>(&table);
             d->Open();
             f.SetDAO(d.get());
         },
         ""},
        {"closed",
         [this](TClientForm& f, std::unique_ptr<TMemDAO>& d) {
             d = Clients(false);
             f.SetDAO(d.get());
         },
         "ins"},
        {"open", [](TClientForm&, std::unique_ptr<TMemDAO>& d) { d->Open(); },
         "ins edt del prn1 prn ref"},
        {"duplicate allowed", [](TClientForm& f, std::unique_ptr<TMemDAO>& d) {
             f.SetAllowDuplicate(true);
             d->DS_First();
         },
         "ins edt del prn1 prn ref dup"},
        {"editing", [](TClientForm&, std::unique_ptr<TMemDAO>& d) { d->DS_Edit(); },
         "del post canc prn1 prn ref"},
        {"filter panel", [](TClientForm& f, std::unique_ptr<TMemDAO>& d) {
             d->DS_Cancel();
             f.SetUseFilterPanel(true, f.list);
             f.UpdateActions();
         },
         "ins edt del prn1 prn ref dup flt"},
        {"empty",
         [this](TClientForm& f, std::unique_ptr<TMemDAO>& d) {
             FillClients(table, 0);
             f.SetDAO(nullptr);
             d = Clients();
             f.SetDAO(d.get());
         },
         "ins ref flt"},
    };
    TClientForm* f = NewForm();
    std::unique_ptr<TMemDAO> dao;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.step(*f, dao);
        EXPECT_EQ(Enabled(), QString::fromLatin1(c.enabled));
    }
    f->SetUseFilterPanel(false, nullptr);
    f->UpdateActions();
    EXPECT_FALSE(f->actFilter->isVisible());
    EXPECT_FALSE(f->actFilter->isEnabled());
    EXPECT_EQ(f->FilterPanel(), nullptr);
}

TEST_F(DAOFormTest, AFailedSubmitIsCarriedToTheClose)
{
    auto dao = Clients();
    TClientForm* f = NewForm();
    f->SetDAO(dao.get());
    dao->DS_Edit();
    dao->SetStr(QStringLiteral("CLI_NAME"), QStringLiteral("Nome novo"));
    f->failBeforePost = true;
    EXPECT_THROW(f->Submit(), Exception);
    EXPECT_TRUE(f->SubmitError());
    EXPECT_TRUE(f->IsEditing()) << "the form stays in its edit state";

    // The user gives up: the pending edit and the cached updates go.
    f->CloseForm(false);
    EXPECT_FALSE(dao->IsEditing());
    EXPECT_EQ(dao->DS_GetUpdateCount(), 0);
    EXPECT_EQ(dao->GetStr(QStringLiteral("CLI_NAME")), QString::fromUtf8("José da Conceição Araújo"));
    EXPECT_EQ(f->result(), mrCancel);
    EXPECT_FALSE(f->IsClosing());
    EXPECT_TRUE(f->SubmitError()) << "cancelling keeps the flag";
}

TEST_F(DAOFormTest, ASubmitAfterAFailedOneCommitsTheCachedUpdates)
{
    auto dao = Clients();
    dao->SetAutoCommitUpdates(false);
    TClientForm* f = NewForm();
    f->SetDAO(dao.get());
    dao->DS_Edit();
    dao->SetStr(QStringLiteral("CLI_NAME"), QStringLiteral("Nome novo"));
    f->failBeforePost = true;
    EXPECT_THROW(f->Submit(), Exception);
    dao->DS_Post(); // the user fixed the row; the change waits in the cache
    ASSERT_EQ(dao->DS_GetUpdateCount(), 1);

    f->failBeforePost = false;
    f->CloseForm(true);
    EXPECT_EQ(dao->DS_GetUpdateCount(), 0);
    EXPECT_EQ(table.Rows[0][1].toString(), QStringLiteral("Nome novo"));
    EXPECT_FALSE(f->SubmitError());
    EXPECT_EQ(f->result(), mrOk);
}

TEST_F(DAOFormTest, TheAuditLogOpensForTheLastFieldNamedLOG)
{
    table.Defs.Add(QStringLiteral("LOGB"), ftString, 10);
    table.Defs.Add(QStringLiteral("logc"), ftString, 10);
    for (auto& row : table.Rows)
        row << Variant(QStringLiteral("B-%1").arg(row[0].toString())) << Variant(QStringLiteral("c"));
    QList<std::pair<QString, QString>> opened;
    const TAuditLogViewer previous = SetAuditLogViewer(
        [&](const QString& ATable, const Variant& AKey) { opened << std::make_pair(ATable, AKey.toString()); });
    auto dao = Clients();
    TClientForm* f = NewForm();
    f->SetDAO(dao.get());
    ASSERT_NE(f->ShowLogAction(), nullptr);
    dao->DS_Next();
    f->ShowLogAction()->Execute();
    SetAuditLogViewer(previous);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, QStringLiteral("CLIENTS"));
    EXPECT_EQ(opened[0].second, QStringLiteral("B-2")) << "LOG_ID comes first, LOGB last; logc is not taken";
}

TEST_F(DAOFormTest, TheAuditLogActionGoesWhenTheRowsHaveNoLogField)
{
    table.Defs.Clear();
    table.Defs.Add(QStringLiteral("CLI_ID"), ftInteger);
    table.Defs.Add(QStringLiteral("CLI_NAME"), ftString, 60);
    table.Rows = {{Variant(1), Variant(QStringLiteral("Ana"))}};
    bool opened = false;
    const TAuditLogViewer previous = SetAuditLogViewer([&](const QString&, const Variant&) { opened = true; });
    auto dao = Clients();
    TClientForm* f = NewForm();
    f->SetDAO(dao.get());
    f->ShowAuditLog();
    SetAuditLogViewer(previous);
    EXPECT_FALSE(opened);
    EXPECT_EQ(f->ShowLogAction(), nullptr);
}

TEST_F(DAOFormTest, TheAuditLogNeedsTheSysLogRight)
{
    GrantSysLog(false);
    EXPECT_EQ(NewForm()->ShowLogAction(), nullptr) << "no action without the right";

    // A form made while the right was held asks again when the log is asked for.
    GrantSysLog(true);
    bool opened = false;
    const TAuditLogViewer previous = SetAuditLogViewer([&](const QString&, const Variant&) { opened = true; });
    auto dao = Clients();
    TClientForm* f = NewForm();
    f->SetDAO(dao.get());
    ASSERT_NE(f->ShowLogAction(), nullptr);
    GrantSysLog(false);
    f->ShowAuditLog();
    SetAuditLogViewer(previous);
    EXPECT_FALSE(opened);
    EXPECT_EQ(Boxes(), QStringList{QString::fromUtf8("Você não possui permissão para executar esta ação.")});
}

TEST_F(DAOFormTest, EditingInPlaceAsksTheUsersRights)
{
    auto dao = Clients();
    TClientForm* f = NewForm();
    f->SetDAO(dao.get());
    f->SetHandleEdition(true);
    dao->SetCheckAccessMode(camDenyAll);
    for (auto run : {&TDAOActionForm::DoInsert, &TDAOActionForm::DoEdit, &TDAOActionForm::DoDuplicate}) {
        EXPECT_THROW((f->*run)(), EAbort);
        EXPECT_EQ(dao->State(), dsBrowse);
    }
    EXPECT_EQ(dao->RecCount(), 4);
    EXPECT_EQ(Boxes().size(), 3);

    dao->SetCheckAccessMode(camGrantAll);
    f->DoInsert();
    EXPECT_EQ(dao->State(), dsInsert);
    dao->DS_Cancel();
    f->DoEdit();
    EXPECT_EQ(dao->State(), dsEdit);
    EXPECT_EQ(f->afterActions, 0) << "in-place edits are not actions of the DAO";
}

TEST_F(DAOFormTest, RowActionsOnAnEmptyDAODoNothing)
{
    FillClients(table, 0);
    auto dao = Clients();
    TClientForm* f = NewForm();
    f->SetDAO(dao.get());
    f->SetAllowDuplicate(true);
    f->DoEdit();
    f->DoDuplicate();
    f->DoDelete();
    EXPECT_EQ(dao->State(), dsBrowse);
    EXPECT_TRUE(dialogs.Requests().isEmpty());
    EXPECT_EQ(f->afterActions, 0);
}

TEST_F(DAOFormTest, DeletingAsksAndCountsAsAnAction)
{
    auto dao = Clients();
    TClientForm* f = NewForm();
    f->SetDAO(dao.get());
    dialogs.Answer(IDNO);
    f->DoDelete();
    EXPECT_EQ(dao->RecCount(), 4);
    EXPECT_EQ(f->afterActions, 0);
    dialogs.Answer(IDYES);
    f->DoDelete();
    EXPECT_EQ(dao->RecCount(), 3);
    EXPECT_EQ(f->afterActions, 1);
    EXPECT_EQ(f->label->text(), QStringLiteral("3 registro(s)"));
}

TEST_F(DAOFormTest, TheFilterPanelSwitchesTheDAOsFilter)
{
    auto dao = Clients();
    TClientForm* f = NewForm();
    f->SetDAO(dao.get());
    f->SetUseFilterPanel(true, f->list);
    TFilterPanel* panel = f->FilterPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), f->list->parentWidget());
    EXPECT_EQ(panel->height(), 80);
    EXPECT_EQ(panel->CheckBox()->text(), QStringLiteral("ATIVAR FILTRO PERSONALIZADO"));

    // The table answers the filter's condition as the database would.
    table.RowFilter = [](const QString& ASQL, const QList<Variant>& ARow) {
        return !ASQL.contains(QStringLiteral("CLI_STATE")) || ARow[2].toString() == QStringLiteral("RJ");
    };
    dao->Filter().SetText(QStringLiteral("CLI_STATE|1|RJ|0#"));
    panel->SetItems({QStringLiteral("POSSUIR \"UF\" IGUAL A \"RJ\"")});
    panel->CheckBox()->click();
    EXPECT_TRUE(dao->Filtered());
    EXPECT_EQ(dao->RecCount(), 1);
    const QColor on = panel->ListBox()->palette().color(QPalette::Text);
    panel->CheckBox()->click();
    EXPECT_FALSE(dao->Filtered());
    EXPECT_EQ(dao->RecCount(), 4);
    EXPECT_NE(panel->ListBox()->palette().color(QPalette::Text), on) << "the criteria are greyed";

    f->resize(500, 400);
    f->show();
    f->ShowFilterPanel(true);
    ui::testing::SaveScreenshot(f, QStringLiteral("dao_action_form_filter_panel"));
}

TEST_F(DAOFormTest, BindGridPutsAnEmptyGridOnTheDAOsCursor)
{
    auto dao = Clients();
    TClientForm* f = NewForm();

    TUxDBGrid unbound;
    f->BindGrid(&unbound);
    EXPECT_EQ(unbound.GetDataSource(), nullptr) << "without DAO nothing is bound";

    f->SetDAO(dao.get());
    TUxDBGrid grid(f);
    f->BindGrid(&grid);
    EXPECT_EQ(grid.GetDataSource(), f->LinkSource());
    EXPECT_TRUE(grid.AutoAdjustColumns());
    EXPECT_EQ(GridTitles(&grid), (QStringList{"Código", "Nome", "UF", "Saldo", "Cadastro"})) << "the grid fields";
    // The grid's current row is the DAO's, both ways.
    grid.setCurrentIndex(grid.Model()->index(2, 1));
    EXPECT_EQ(dao->GetInt(QStringLiteral("CLI_ID")), 3);
    dao->DS_Last();
    EXPECT_EQ(grid.currentIndex().row(), 3);

    // A grid with columns of its own keeps them; one already bound is left alone.
    TUxDBGrid designed(f);
    designed.AddColumn(QStringLiteral("CLI_STATE"));
    f->BindGrid(&designed);
    EXPECT_EQ(GridTitles(&designed), QStringList{"UF"});
    DataSource other;
    TUxDBGrid elsewhere(f);
    elsewhere.SetDataSource(&other);
    f->BindGrid(&elsewhere);
    EXPECT_EQ(elsewhere.GetDataSource(), &other);
    elsewhere.SetDataSource(nullptr);
}

TEST_F(DAOFormTest, AFormMadeForADAOClassOwnsItsDAO)
{
    QPointer<TDAO> made;
    const TDAOClass memClass{&TMemDAO::staticMetaObject, [&](QObject* AOwner) -> TDAO* {
                                 auto* dao = new TMemDAO(&table, AOwner);
                                 made = dao;
                                 return dao;
                             }};
    std::unique_ptr<TDAOForm> f(TBaseForm::Create<TDAOForm>(nullptr, memClass));
    ASSERT_NE(made.data(), nullptr);
    EXPECT_EQ(f->DAO(), made.data());
    EXPECT_EQ(made->parent(), f.get());
    EXPECT_TRUE(f->IsQuerying(&TMemDAO::staticMetaObject));
    f.reset();
    EXPECT_EQ(made.data(), nullptr) << "the DAO goes with the form";
}
