#include "ui/forms/form_registry.h"

#include "data/dao_container.h"
#include "data/dao_sys_log.h"
#include "data/sys_user.h"
#include "core/util/dialog_service.h"
#include "ui/forms/base_form_settings.h"
#include "ui/forms/dao_form.h"
#include "ui/forms/data_filter_form.h"
#include "ui/forms/data_grid_form.h"
#include "ui/forms/form_helpers.h"
#include "ui/forms/list_selector.h"
#include "ui/forms/log_display.h"

#include "core/util/exception.h"
#include "ui/forms/base_actions.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCursor>
#include <QHash>

namespace lorvane::ui {

using namespace lorvane::core;

namespace {

QHash<QString, TDAOFormFactory>& formsSlot()
{
    static QHash<QString, TDAOFormFactory> forms;
    return forms;
}

QHash<QString, TDAOListForm>& listFormsSlot()
{
    static QHash<QString, TDAOListForm> forms;
    return forms;
}

TDefaultDAOFactory& defaultDAOSlot()
{
    static TDefaultDAOFactory factory;
    return factory;
}

} // namespace

void RegisterDAOForm(const QString& AClassName, TDAOFormFactory AFactory)
{
    formsSlot().insert(AClassName.toUpper(), std::move(AFactory));
}

void UnregisterDAOForm(const QString& AClassName)
{
    formsSlot().remove(AClassName.toUpper());
}

TDAOFormFactory FindDAOForm(const QString& AClassName)
{
    return formsSlot().value(AClassName.toUpper());
}

QStringList RegisteredDAOForms()
{
    QStringList names = formsSlot().keys();
    names.sort();
    return names;
}

void SetDAOListForm(const QString& AKind, TDAOListForm AForm)
{
    if (AForm)
        listFormsSlot().insert(AKind.toUpper(), std::move(AForm));
    else
        listFormsSlot().remove(AKind.toUpper());
}

TDefaultDAOFactory SetDefaultDAOFactory(TDefaultDAOFactory AFactory)
{
    std::swap(defaultDAOSlot(), AFactory);
    return AFactory;
}

const TDefaultDAOFactory& DefaultDAOFactory()
{
    return defaultDAOSlot();
}

bool ShowDAOEditForm(TDAO* ADAO)
{
    const QString name = ADAO && ADAO->Info() ? ADAO->Info()->FormClass() : QString();
    const TDAOFormFactory factory = FindDAOForm(name);
    if (!factory) {
        qWarning("ShowDAOEditForm: the table names no registered edit form (\"%s\")", qPrintable(name));
        return false;
    }
    TDAOForm* form = factory(nullptr);
    if (!form->Constructed())
        form->AfterConstruction();
    form->SetDAO(ADAO);
    return ShowFormModal(form) == core::mrOk;
}

bool ShowDAOListForm(TDAO* ADAO, bool AReturnSelected)
{
    QString kind = ListFormDataGrid;
    if (ADAO && ADAO->Info()) {
        if (ADAO->Info()->HasFlag(ListFormSimpleList))
            kind = ListFormSimpleList;
        else if (ADAO->Info()->HasFlag(ListFormTreeView))
            kind = ListFormTreeView;
    }
    const TDAOListForm form = listFormsSlot().value(kind.toUpper());
    if (!form) {
        qWarning("ShowDAOListForm: no list form of kind %s", qPrintable(kind));
        return false;
    }
    return form(ADAO, AReturnSelected);
}

namespace {

// A new DAO of the class, owned by AOwner, with the table's metadata.
TDAO* newTableDAO(const TDAOClass& AClass, QObject* AOwner, const QString& ATableCode)
{
    TDAO* dao = AClass.Create(AOwner);
    if (!dao->HasInfo() && !ATableCode.isEmpty())
        dao->LoadInfo(ATableCode);
    return dao;
}

// The open MDI data form over that class and table, brought to front. The
// table counts too: the container's default class serves every table that
// registered none of its own.
QWidget* bringOpenDataForm(const QMetaObject* ADAOClass, const QString& ATableCode)
{
    for (QWidget* child : MDIChildren()) {
        auto* form = qobject_cast<TDAOForm*>(child);
        if (!form || !form->IsQuerying(ADAOClass))
            continue;
        const TDAOInfo* info = form->DAO()->Info();
        if (!ATableCode.isEmpty() && (!info || info->TableCode().compare(ATableCode, Qt::CaseInsensitive) != 0))
            continue;
        BringMDIChildToFront(child);
        return child;
    }
    return nullptr;
}

} // namespace

void ExecuteDAOAction(TBaseForm* AForm, TDAOAction* AAction)
{
    TDAOContainer* container = DAOContainer();
    TDAOClass daoClass;
    if (container)
        daoClass = AAction->AliasName().isEmpty() ? container->DAOClass() : container->ClassByAlias(AAction->AliasName());
    if (!daoClass.IsAssigned())
        throw Exception(
            QStringLiteral("Nenhuma classe de acesso a dados registrada para \"%1\".").arg(AAction->AliasName()));
    const QString tableCode = AAction->TableCode();
    if (AAction->FormClass().IsNull()) {
        TDAOInfo* info = container->GetInfo(tableCode);
        if (!info || info->HasFlag(ListFormSimpleList) || info->HasFlag(ListFormTreeView)) {
            std::unique_ptr<TDAO> dao(newTableDAO(daoClass, AForm, tableCode));
            dao->ShowListForm(false);
            return;
        }
        if (bringOpenDataForm(daoClass.Meta, tableCode))
            return;
        auto* form = TBaseForm::Create<TfmMDIData>(AForm);
        form->SetDAO(newTableDAO(daoClass, form, tableCode));
        QWidget* mainForm = MainForm();
        if (QMdiArea* area = mainForm ? mainForm->findChild<QMdiArea*>() : nullptr)
            ShowMDIChild(area, form)->showMaximized();
        else
            ShowFormModal(form);
        return;
    }
    if (bringOpenDataForm(daoClass.Meta, tableCode))
        return;
    QWidget* made = AAction->FormClass().Create(AForm);
    auto* form = qobject_cast<TDAOForm*>(made);
    if (!form) {
        delete made;
        throw Exception(QStringLiteral("O formulário da ação \"%1\" não é um formulário de dados.")
                            .arg(AAction->Caption()));
    }
    if (!form->Constructed())
        form->AfterConstruction();
    form->SetDAO(newTableDAO(daoClass, form, tableCode));
    ShowFormModal(form);
}

void RegisterDataForms()
{
    TDAOFormHooks& hooks = DAOFormHooks();
    hooks.ShowEditForm = &ShowDAOEditForm;
    hooks.ShowListForm = &ShowDAOListForm;
    hooks.SetBusyCursor = [](bool ABusy) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        if (ABusy)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QApplication::restoreOverrideCursor();
    };
    SetDAOActionHandler(&ExecuteDAOAction);
    SetDAOFormQuery([](QWidget* AForm, const QMetaObject* ADAOClass) {
        auto* form = qobject_cast<TDAOForm*>(AForm);
        return form && form->IsQuerying(ADAOClass);
    });
    SetFormStorageUserProvider([] {
        TDAOContainer* container = DAOContainer();
        TSysUser* user = container ? container->User() : nullptr;
        return user && !user->Name().isEmpty() ? user->Name() : QStringLiteral("ALL_USERS");
    });
    SetAuditLogViewer(&TfmLogDisplay::Execute);
    if (TDAOContainer* container = DAOContainer())
        RegisterSysLogDAO(*container);
    SetDAOListForm(ListFormSimpleList, &TfmListSelector::ShowDAO);
    SetDAOListForm(ListFormTreeView, &TfmListSelector::ShowDAO);
    SetDAOListForm(ListFormDataGrid, &TDataGridForm::ShowDAO<TfmDataGrid>);
    SetSavedFilterDAOFactory([](QObject* AOwner) -> TDAO* {
        const TDefaultDAOFactory& factory = DefaultDAOFactory();
        if (!factory)
            return nullptr;
        TDAO* dao = factory(AOwner);
        dao->LoadInfo(QStringLiteral("SYSFIL"));
        return dao;
    });
}

} // namespace lorvane::ui
