#include "ui/forms/form_registry.h"

#include "core/data/dao_container.h"
#include "core/data/dao_sys_log.h"
#include "core/data/sys_user.h"
#include "core/util/dialog_service.h"
#include "ui/forms/base_form_settings.h"
#include "ui/forms/dao_form.h"
#include "ui/forms/data_filter_form.h"
#include "ui/forms/data_grid_form.h"
#include "ui/forms/form_helpers.h"
#include "ui/forms/list_selector.h"
#include "ui/forms/log_display.h"

#include <QApplication>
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
