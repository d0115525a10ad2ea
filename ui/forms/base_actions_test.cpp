#include "ui/forms/base_actions.h"

#include "core/util/dialog_service.h"
#include "core/util/exception.h"
#include "core/util/exception_hook.h"
#include "ui/forms/base_form.h"
#include "ui/forms/base_form_env_test.h"

#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace lorvane;
using namespace lorvane::ui;

namespace {

// Records what happens to an execution, in order.
QStringList* journal = nullptr;

class RecordingListener : public QObject, public IBaseActionEventListener {
public:
    RecordingListener(QString AName, bool AAllow)
        : fName(std::move(AName))
        , fAllow(AAllow)
    {
    }
    void AuthorizeAction(TBaseAction* Action, bool& Allowed) override
    {
        journal->append(QStringLiteral("ask ") + fName + QLatin1Char(' ') + Action->objectName());
        if (!fAllow)
            Allowed = false;
    }

private:
    QString fName;
    bool fAllow;
};

// A listener of no interest to the authorization: skipped.
class OtherListener : public QObject {};

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        journal = &fJournal;
        fForm.reset(TBaseForm::Create<TBaseForm>());
        fForm->setObjectName(QStringLiteral("fmTeste"));
    }
    void TearDown() override
    {
        fForm.reset();
        journal = nullptr;
    }

    // An action of the form whose handler, hooks and log all write to the journal.
    TBaseAction* addJournaledAction(const QString& ACaption, const QString& AName)
    {
        TBaseAction* action = fForm->AddAction(ACaption, QStringLiteral("PERM"), [](QObject* ASender) {
            journal->append(QStringLiteral("run ") + ASender->objectName());
        });
        action->setObjectName(AName);
        TBaseActions* list = fForm->BaseActionList();
        list->SetBeforeAction([](QObject* ASender, TBaseAction* AAction) {
            journal->append(QStringLiteral("before ") + AAction->objectName() +
                            (qobject_cast<TBaseActions*>(ASender) ? QString() : QStringLiteral(" (bad sender)")));
        });
        list->SetAfterAction([](QObject*, TBaseAction* AAction) {
            journal->append(QStringLiteral("after ") + AAction->objectName());
        });
        return action;
    }

    QString logLines() const { return fFolder.LogText(); }

    formtest::ProgramFolder fFolder;
    QStringList fJournal;
    std::unique_ptr<TBaseForm> fForm;
};

} // namespace

TEST_F(ActionTest, TextJoinsCaptionAndShortcutInTheFormsLayout)
{
    struct Case {
        TActionTextLayout layout;
        const char* caption;
        const char* shortcut;
        const char* text;
    };
    const Case cases[] = {
        {tlSingleLine, "Salvar", "Ctrl+S", "Salvar - Ctrl+S"},
        {tlWrapped, "Salvar", "Ctrl+S", "Salvar\r\n(Ctrl+S)"},
        {tlHideShortCut, "Salvar", "Ctrl+S", "Salvar"},
        {tlSingleLine, "Pesquisar", "F5", "Pesquisar - F5"},
        {tlWrapped, "Exibir Log", "Ctrl+Shift+L", "Exibir Log\r\n(Ctrl+Shift+L)"},
        {tlSingleLine, "Salvar", "", "Salvar"},
        {tlWrapped, "Salvar", "", "Salvar"},
        {tlWrapped, "", "Ctrl+S", ""},
        {tlSingleLine, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fForm->SetActionTextLayout(c.layout);
        TBaseAction* action = fForm->AddShortCut(QString::fromUtf8(c.caption), QString::fromUtf8(c.shortcut), {});
        EXPECT_EQ(action->Text(), QString::fromUtf8(c.text));
        EXPECT_EQ(action->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(action->ShortCutText(), QString::fromUtf8(c.shortcut));
        EXPECT_EQ(action->Caption(), QString::fromUtf8(c.caption));
    }
}

TEST_F(ActionTest, ClearingTheShortcutLeavesTheBareCaptionInEveryLayout)
{
    TBaseAction* action = fForm->AddShortCut(QStringLiteral("Salvar"), QStringLiteral("Ctrl+S"), {});
    action->SetShortCutText(QString());
    EXPECT_TRUE(action->shortcut().isEmpty());
    for (TActionTextLayout layout : {tlSingleLine, tlHideShortCut, tlWrapped}) {
        fForm->SetActionTextLayout(layout);
        EXPECT_EQ(action->Text(), QStringLiteral("Salvar")) << int(layout);
    }
    // A text naming no key sequence leaves no shortcut either.
    action->SetShortCutText(QStringLiteral("Ctrl+"));
    EXPECT_EQ(action->Text(), QStringLiteral("Salvar"));
}

TEST_F(ActionTest, LayoutChangeRebuildsEveryActionButTheSameLayoutRebuildsNothing)
{
    TBaseAction* save = fForm->AddShortCut(QStringLiteral("Salvar"), QStringLiteral("Ctrl+S"), {});
    TBaseAction* print = fForm->AddShortCut(QStringLiteral("Imprimir"), QStringLiteral("Ctrl+P"), {});
    EXPECT_EQ(fForm->ActionTextLayout(), tlWrapped);
    save->SetText(QStringLiteral("escrito à mão"));

    fForm->SetActionTextLayout(tlWrapped);
    EXPECT_EQ(save->Text(), QStringLiteral("escrito à mão"));

    fForm->SetActionTextLayout(tlSingleLine);
    EXPECT_EQ(save->Text(), QStringLiteral("Salvar - Ctrl+S"));
    EXPECT_EQ(print->Text(), QStringLiteral("Imprimir - Ctrl+P"));

    // A caption written later follows the layout in force.
    print->SetCaption(QStringLiteral("Imprimir Lista"));
    EXPECT_EQ(print->Text(), QStringLiteral("Imprimir Lista - Ctrl+P"));
}

TEST_F(ActionTest, AnActionOwnedByNoFormShowsTheWrappedLayout)
{
    TBaseActions list;
    QObject owner;
    auto* action = new TBaseAction(&owner);
    list.Add(action);
    action->SetShortCutText(QStringLiteral("F2"));
    action->SetCaption(QStringLiteral("Editar"));
    EXPECT_EQ(action->Text(), QStringLiteral("Editar\r\n(F2)"));
}

TEST_F(ActionTest, AddActionFillsTheActionAndKeepsOneListPerForm)
{
    EXPECT_EQ(fForm->BaseActionList(), nullptr);
    TBaseAction* first = fForm->AddAction(QStringLiteral("Salvar"), QStringLiteral("SAVE"), {}, 3);
    TBaseActions* list = fForm->BaseActionList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->parent(), fForm.get());
    EXPECT_EQ(first->parent(), fForm.get());
    EXPECT_EQ(first->ActionList(), list);
    EXPECT_EQ(first->Caption(), QStringLiteral("Salvar"));
    EXPECT_EQ(first->toolTip(), QStringLiteral("Salvar"));
    EXPECT_EQ(first->statusTip(), QStringLiteral("Salvar"));
    EXPECT_EQ(first->ImageIndex(), 3);
    EXPECT_EQ(first->Permission(), QStringLiteral("SAVE"));
    EXPECT_TRUE(fForm->actions().contains(first));

    TDialogAction* dialog = fForm->AddDialogAction(QStringLiteral("Clientes"), QStringLiteral("CLI"),
                                                   TFormClass::Of<TBaseForm>(), 7);
    EXPECT_EQ(fForm->BaseActionList(), list);
    EXPECT_EQ(dialog->FormClass().MetaObject, &TBaseForm::staticMetaObject);
    EXPECT_EQ(dialog->ImageIndex(), 7);

    TBaseAction* shortcut = fForm->AddShortCut(QStringLiteral("Pesquisar"), QStringLiteral("F5"), {});
    EXPECT_EQ(shortcut->Permission(), QString());
    EXPECT_EQ(shortcut->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(list->ActionCount(), 3);
    EXPECT_EQ(list->Actions(2), shortcut);
    EXPECT_EQ(list->Actions(3), nullptr);

    // An action that dies leaves its list.
    delete first;
    EXPECT_EQ(list->ActionCount(), 2);
    EXPECT_EQ(list->Actions(0), dialog);
}

TEST_F(ActionTest, DataActionsTakeTheTableCodeForMissingAliasAndPermission)
{
    struct Case {
        TDAOAction* action;
        const char* table;
        const char* alias;
        const char* permission;
    };
    const Case cases[] = {
        {fForm->AddDAOAction(QStringLiteral("Clientes"), QStringLiteral("CLI"), QStringLiteral("TDAOCli"),
                             QStringLiteral("P_CLI")),
         "CLI", "TDAOCli", "P_CLI"},
        {fForm->AddDAOAction(QStringLiteral("Produtos"), QStringLiteral("PRO"), QStringLiteral("P_PRO")), "PRO",
         "PRO", "P_PRO"},
        {fForm->AddDAOAction(QStringLiteral("Fornecedores"), QStringLiteral("FOR")), "FOR", "FOR", "FOR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(c.action->TableCode(), QString::fromUtf8(c.table));
        EXPECT_EQ(c.action->AliasName(), QString::fromUtf8(c.alias));
        EXPECT_EQ(c.action->Permission(), QString::fromUtf8(c.permission));
        EXPECT_EQ(c.action->ImageIndex(), -1);
    }
}

TEST_F(ActionTest, ExecutionAsksListenersInOrderThenRunsHooksHandlerAndLog)
{
    TBaseAction* action = addJournaledAction(QStringLiteral("Salvar"), QStringLiteral("actSalvar"));
    RecordingListener first(QStringLiteral("first"), true);
    OtherListener other;
    RecordingListener second(QStringLiteral("second"), true);
    action->Events()->AddListener(&first);
    action->Events()->AddListener(&other);
    action->Events()->AddListener(&second);

    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(fJournal, QStringList({"ask first actSalvar", "ask second actSalvar", "before actSalvar",
                                     "run actSalvar", "after actSalvar"}));
    EXPECT_EQ(logLines(), QStringLiteral("05/03/24 14:07:09 - Ação | Caption=Salvar,Name=actSalvar\r\n"));
}

TEST_F(ActionTest, ARefusalStopsTheWalkAndTheExecutionSilently)
{
    TBaseAction* action = addJournaledAction(QStringLiteral("Excluir"), QStringLiteral("actExcluir"));
    RecordingListener refuses(QStringLiteral("refuses"), false);
    RecordingListener never(QStringLiteral("never"), true);
    action->Events()->AddListener(&refuses);
    action->Events()->AddListener(&never);

    EXPECT_FALSE(action->Execute());
    EXPECT_EQ(fJournal, QStringList({"ask refuses actExcluir"}));
    EXPECT_EQ(logLines(), QString());

    // The form itself, as a listener, allows.
    action->Events()->RemoveListener(&refuses);
    action->Events()->AddListener(fForm.get());
    fJournal.clear();
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(fJournal, QStringList({"ask never actExcluir", "before actExcluir", "run actExcluir",
                                     "after actExcluir"}));
}

TEST_F(ActionTest, NothingRunsWithoutAnEnabledListOrAHandler)
{
    TBaseAction* action = addJournaledAction(QStringLiteral("Salvar"), QStringLiteral("actSalvar"));
    RecordingListener listener(QStringLiteral("l"), true);
    action->Events()->AddListener(&listener);

    // The list switched off: nobody is even asked.
    fForm->BaseActionList()->SetEnabled(false);
    EXPECT_FALSE(action->Execute());
    EXPECT_TRUE(fJournal.isEmpty());
    fForm->BaseActionList()->SetEnabled(true);

    // A disabled action passes the before hook, then stops.
    action->SetEnabled(false);
    EXPECT_FALSE(action->Execute());
    EXPECT_EQ(fJournal, QStringList({"ask l actSalvar", "before actSalvar"}));
    action->SetEnabled(true);

    // Without a handler nothing handles it.
    fJournal.clear();
    action->SetOnExecute({});
    EXPECT_FALSE(action->Execute());
    EXPECT_EQ(fJournal, QStringList({"ask l actSalvar", "before actSalvar"}));

    // The list's own handler can take it instead.
    fJournal.clear();
    fForm->BaseActionList()->SetOnExecute([](TBaseAction* AAction, bool& Handled) {
        journal->append(QStringLiteral("list ") + AAction->objectName());
        Handled = true;
    });
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(fJournal, QStringList({"ask l actSalvar", "before actSalvar", "list actSalvar", "after actSalvar"}));

    // Out of any list, an action never runs.
    TBaseAction loose;
    loose.SetOnExecute([](QObject*) { journal->append(QStringLiteral("loose")); });
    EXPECT_FALSE(loose.Execute());
    EXPECT_FALSE(fJournal.contains(QStringLiteral("loose")));
    EXPECT_EQ(logLines().count(QStringLiteral("\r\n")), 1);
}

TEST_F(ActionTest, PermissionCheckComesFirstAndRefusesSilently)
{
    TBaseAction* admin = addJournaledAction(QStringLiteral("Usuários"), QStringLiteral("actUsers"));
    admin->SetPermission(QStringLiteral("ADMIN"));
    TBaseAction* open = fForm->AddAction(QStringLiteral("Abrir"), QStringLiteral("OPEN"), [](QObject*) {
        journal->append(QStringLiteral("run open"));
    });
    open->setObjectName(QStringLiteral("actOpen"));
    RecordingListener listener(QStringLiteral("l"), true);
    admin->Events()->AddListener(&listener);

    QStringList checked;
    const TActionPermissionChecker previous = SetActionPermissionChecker([&](const TBaseAction& AAction) {
        checked << AAction.Permission();
        return AAction.Permission() != QLatin1String("ADMIN");
    });
    const bool adminRan = admin->Execute();
    const bool openRan = open->Execute();
    SetActionPermissionChecker(previous);

    EXPECT_FALSE(adminRan);
    EXPECT_TRUE(openRan);
    EXPECT_EQ(checked, QStringList({"ADMIN", "OPEN"}));
    EXPECT_EQ(fJournal, QStringList({"before actOpen", "run open", "after actOpen"}));

    // Back to the default: everybody may.
    fJournal.clear();
    EXPECT_TRUE(admin->Execute());
    EXPECT_TRUE(fJournal.contains(QStringLiteral("run actUsers")));
}

TEST_F(ActionTest, LogQuotesACaptionWithBlanks)
{
    TBaseAction* action = addJournaledAction(QStringLiteral("Salvar Tudo"), QStringLiteral("actSalvarTudo"));
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(logLines(),
              QStringLiteral("05/03/24 14:07:09 - Ação | \"Caption=Salvar Tudo\",Name=actSalvarTudo\r\n"));
}

TEST_F(ActionTest, HandlerErrorsPropagateAndSkipTheAfterHookAndTheLog)
{
    TBaseAction* action = addJournaledAction(QStringLiteral("Salvar"), QStringLiteral("actSalvar"));
    action->SetOnExecute([](QObject*) {
        journal->append(QStringLiteral("run"));
        throw core::Exception(QStringLiteral("falhou"));
    });
    EXPECT_THROW(action->Execute(), core::Exception);
    EXPECT_EQ(fJournal, QStringList({"before actSalvar", "run"}));
    EXPECT_EQ(logLines(), QString());

    // Triggered by the user, the error goes to the exception hook instead of
    // the event loop.
    QStringList shown;
    const core::ExceptionHook previous =
        core::SetExceptionHook([&](const std::exception& E) { shown << QString::fromUtf8(E.what()); });
    action->trigger();
    core::SetExceptionHook(previous);
    EXPECT_EQ(shown, QStringList({"falhou"}));
}

TEST_F(ActionTest, TriggeringTheActionExecutesIt)
{
    TBaseAction* action = addJournaledAction(QStringLiteral("Salvar"), QStringLiteral("actSalvar"));
    action->trigger();
    EXPECT_EQ(fJournal, QStringList({"before actSalvar", "run actSalvar", "after actSalvar"}));
}

TEST_F(ActionTest, DataActionsGoToTheInstalledHandlerOrRaiseNamingTheAlias)
{
    TDAOAction* action = fForm->AddDAOAction(QStringLiteral("Clientes"), QStringLiteral("CLI"),
                                             QStringLiteral("TDAOCliente"), QStringLiteral("P"));
    try {
        action->Execute();
        ADD_FAILURE() << "no error";
    } catch (const core::Exception& E) {
        EXPECT_TRUE(E.message().contains(QStringLiteral("\"TDAOCliente\""))) << E.message().toStdString();
    }

    TBaseForm* seenForm = nullptr;
    TDAOAction* seenAction = nullptr;
    const DAOActionHandler previous = SetDAOActionHandler([&](TBaseForm* AForm, TDAOAction* AAction) {
        seenForm = AForm;
        seenAction = AAction;
    });
    const bool ran = action->Execute();
    SetDAOActionHandler(previous);
    EXPECT_TRUE(ran);
    EXPECT_EQ(seenForm, fForm.get());
    EXPECT_EQ(seenAction, action);
}

TEST_F(ActionTest, DialogActionShowsANewFormOfItsClass)
{
    core::TScriptedDialogService service;
    core::ScopedDialogService scope(&service);
    service.Answer(core::mrOk);
    TDialogAction* action = fForm->AddDialogAction(QStringLiteral("Cadastro"), QStringLiteral("P"),
                                                   TFormClass::Of<TBaseForm>());
    EXPECT_TRUE(action->Execute());
    ASSERT_EQ(service.Requests().size(), 1);
    EXPECT_EQ(service.Requests().at(0).kind, core::DialogRequest::Kind::Modal);
    EXPECT_EQ(service.Requests().at(0).formClass, QStringLiteral("lorvane::ui::TBaseForm"));
}
