#include "ui/forms/dao_form.h"

#include "data/dao_container.h"
#include "data/field.h"
#include "data/format_float.h"
#include "data/sys_user.h"
#include "core/util/messages.h"
#include "ui/controls/drawers.h"
#include "ui/controls/ux_db_grid.h"
#include "ui/forms/data_filter_form.h"
#include "ui/forms/form_helpers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVariant>

namespace lorvane::ui {

using namespace lorvane::core;

namespace {

TAuditLogViewer& auditLogViewerSlot()
{
    static TAuditLogViewer viewer;
    return viewer;
}

// The thin bar above the filter panel: dragging it changes the panel's height.
class TFilterSplitter : public QWidget {
public:
    TFilterSplitter(QWidget* AParent, QWidget* APanel)
        : QWidget(AParent), fPanel(APanel)
    {
        setFixedHeight(6);
        setCursor(Qt::SizeVerCursor);
        setObjectName(QStringLiteral("FilterSplitter"));
    }

protected:
    void mousePressEvent(QMouseEvent* AEvent) override
    {
        fStartY = AEvent->globalPosition().toPoint().y();
        fStartHeight = fPanel ? fPanel->height() : 0;
    }
    void mouseMoveEvent(QMouseEvent* AEvent) override
    {
        if (!fPanel || !(AEvent->buttons() & Qt::LeftButton))
            return;
        const int delta = fStartY - AEvent->globalPosition().toPoint().y();
        fPanel->setFixedHeight(qMax(20, fStartHeight + delta));
    }

private:
    QPointer<QWidget> fPanel;
    int fStartY = 0;
    int fStartHeight = 0;
};

QBoxLayout* boxLayoutOf(QWidget* AParent)
{
    return AParent ? qobject_cast<QBoxLayout*>(AParent->layout()) : nullptr;
}

} // namespace

TAuditLogViewer SetAuditLogViewer(TAuditLogViewer AViewer)
{
    std::swap(auditLogViewerSlot(), AViewer);
    return AViewer;
}

const TAuditLogViewer& AuditLogViewer()
{
    return auditLogViewerSlot();
}

bool UserHasSysLogRight()
{
    TDAOContainer* container = DAOContainer();
    TSysUser* user = container ? container->User() : nullptr;
    return user && user->HasPermission(QString::fromLatin1(SysLogPermission));
}

QStringList DAOActionImageNames()
{
    return {QStringLiteral("DOCNEW"),  QStringLiteral("DOCEDIT"), QStringLiteral("DOCDELETE"),
            QStringLiteral("REFRESH"), QStringLiteral("FLOPPY"),  QStringLiteral("DISCARD"),
            QStringLiteral("PRINTER"), QStringLiteral("FILTER"),  QStringLiteral("DOCCOPY"),
            QStringLiteral("EXIT")};
}

// ---------------------------------------------------------------------------
// TFilterPanel

TFilterPanel::TFilterPanel(TDAOForm* AForm)
    : QFrame(AForm), fForm(AForm)
{
    setObjectName(QStringLiteral("FilterPanel"));
    setFixedHeight(80);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Active, QPalette::Highlight).lighter(170));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fCheckBox = new QCheckBox(QStringLiteral("ATIVAR FILTRO PERSONALIZADO"), this);
    fCheckBox->setContentsMargins(3, 0, 0, 0);
    QFont boxFont(QStringLiteral("Verdana"));
    boxFont.setPointSize(7);
    boxFont.setBold(true);
    fCheckBox->setFont(boxFont);
    fCheckBox->setFixedHeight(17);
    layout->addWidget(fCheckBox);
    fListBox = new QListWidget(this);
    fListBox->setFrameShape(QFrame::NoFrame);
    QFont listFont(QStringLiteral("Verdana"));
    listFont.setPointSize(7);
    fListBox->setFont(listFont);
    layout->addWidget(fListBox, 1);
    connect(fCheckBox, &QCheckBox::clicked, this, [this] { checkClicked(); });
    fSplitter = new TFilterSplitter(parentWidget(), this);
    colourList();
}

TFilterPanel::~TFilterPanel()
{
    delete fSplitter.data();
}

bool TFilterPanel::FilterEnabled() const
{
    return fCheckBox->isChecked();
}

void TFilterPanel::SetFilterEnabled(bool AValue)
{
    fCheckBox->setChecked(AValue);
    colourList();
}

QStringList TFilterPanel::Items() const
{
    QStringList lines;
    for (int i = 0; i < fListBox->count(); ++i)
        lines << fListBox->item(i)->text();
    return lines;
}

void TFilterPanel::SetItems(const QStringList& AItems)
{
    fListBox->clear();
    fListBox->addItems(AItems);
}

int TFilterPanel::ItemCount() const
{
    return fListBox->count();
}

void TFilterPanel::checkClicked()
{
    if (fForm && fForm->DAO())
        fForm->DAO()->SetFiltered(fCheckBox->isChecked());
    colourList();
}

void TFilterPanel::colourList()
{
    QPalette pal = fListBox->palette();
    pal.setColor(QPalette::Text, fCheckBox->isChecked() ? palette().color(QPalette::WindowText)
                                                        : palette().color(QPalette::Disabled, QPalette::Text));
    fListBox->setPalette(pal);
}

bool TFilterPanel::event(QEvent* AEvent)
{
    switch (AEvent->type()) {
    case QEvent::ParentChange:
        if (fSplitter && fSplitter->parentWidget() != parentWidget()) {
            fSplitter->setParent(parentWidget());
            fSplitter->setVisible(isVisible());
        }
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (fSplitter)
            fSplitter->setVisible(AEvent->type() == QEvent::Show);
        break;
    default:
        break;
    }
    return QFrame::event(AEvent);
}

void TFilterPanel::moveEvent(QMoveEvent* AEvent)
{
    QFrame::moveEvent(AEvent);
    placeSplitter();
}

void TFilterPanel::resizeEvent(QResizeEvent* AEvent)
{
    QFrame::resizeEvent(AEvent);
    placeSplitter();
}

void TFilterPanel::placeSplitter()
{
    // Inside a layout the layout places the bar; a free panel carries it.
    if (!fSplitter || boxLayoutOf(parentWidget()))
        return;
    fSplitter->setGeometry(x(), y() - 1 - 6, width(), 6);
}

// ---------------------------------------------------------------------------
// TDAOForm

TDAOForm::TDAOForm(QWidget* AOwner)
    : TBaseForm(AOwner)
{
    init();
}

TDAOForm::TDAOForm(QWidget* AOwner, TDAO* ADAO)
    : TBaseForm(AOwner)
{
    init();
    fPendingDAO = ADAO;
}

TDAOForm::TDAOForm(QWidget* AOwner, const TDAOClass& ADAOClass)
    : TBaseForm(AOwner)
{
    init();
    AdoptDAOClass(ADAOClass);
}

void TDAOForm::AdoptDAOClass(const TDAOClass& ADAOClass)
{
    fPendingDAO = ADAOClass.Create ? ADAOClass.Create(this) : nullptr;
}

void TDAOForm::init()
{
    fRowCountFormat = QStringLiteral("0\" registro(s)\"");
    fLinkSource = new DataSource(this);
    fLinkSource->SetAutoEdit(false);
    fLink = new TDSLink(this);
    fLink->SetDataSource(fLinkSource);
    fLink->OnActiveChanged = [this](QObject*) { DoActiveChanged(); };
    fLink->OnDataChanged = [this](QObject*) {
        DoDataChanged();
        // Rows deleted or appended outside an edit change the count too.
        DoRowCountChanged();
    };
    fLink->OnEditingChanged = [this](QObject*) { DoEditingChanged(); };
    fLink->OnFieldChanged = [this](QObject*, Field* AField) { DoFieldChanged(AField); };
    fLink->OnRowCountChanged = [this](QObject*) { DoRowCountChanged(); };
    fLink->OnUpdateData = [this](QObject*) { DoUpdateData(); };
    if (UserHasSysLogRight())
        actShowLog = AddShortCut(QStringLiteral("Exibir Log"), QStringLiteral("Ctrl+Shift+L"),
                                 [this](QObject*) { ShowAuditLog(); });
}

TDAOForm::~TDAOForm()
{
    fLink->SetDataSource(nullptr);
    delete fLink;
    fLink = nullptr;
    delete fLinkSource;
    fLinkSource = nullptr;
}

bool TDAOForm::showModal(TDAOForm* AForm)
{
    return ShowFormModal(AForm) == mrOk;
}

bool TDAOForm::ReadOnly() const
{
    return fLink->ReadOnly();
}

void TDAOForm::SetReadOnly(bool AValue)
{
    if (AValue == fLink->ReadOnly())
        return;
    fLink->SetReadOnly(AValue);
    DoReadOnlyChanged();
}

TDataSetState TDAOForm::State() const
{
    if (!fDAO)
        return dsInactive;
    if (ReadOnly())
        return dsBrowse;
    return fDAO->State();
}

bool TDAOForm::IsEditing() const
{
    const TDataSetState s = State();
    return s == dsEdit || s == dsInsert;
}

bool TDAOForm::IsClosing() const
{
    return fClosing;
}

bool TDAOForm::IsQuerying(const QMetaObject* ADAOClass) const
{
    return fDAO && fDAO->metaObject() == ADAOClass;
}

bool TDAOForm::HasResolver() const
{
    return fDAO && fDAO->Resolver();
}

void TDAOForm::SetDAO(TDAO* AValue)
{
    if (AValue == fDAO)
        return;
    const TDataSetState before = State();
    fDAO = AValue;
    fLogField = nullptr;
    fLogFieldSearched = false;
    // The title comes with the storage: set before the link tells the
    // caption that the state changed.
    ConfigStorage();
    fLinkSource->SetDataSet(AValue ? AValue->GetDataSet() : nullptr);
    if (State() == before)
        DoActiveChanged();
    DoRowCountChanged();
}

void TDAOForm::ConfigStorage()
{
    if (!fDAO)
        return;
    // Class names carry the namespace; the tag keeps the bare name.
    const QString className = QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1);
    QString tag = className;
    if (TDAOInfo* info = fDAO->Info()) {
        if (fShowTableTitle)
            SetTitle(info->TableLabel());
        tag = info->TableCode() + QLatin1Char('_') + className;
    }
    ConfigFormStorage(true, tag.toUpper());
}

void TDAOForm::DoAfterCreate()
{
    TBaseForm::DoAfterCreate();
    if (fPendingDAO && !fDAO)
        SetDAO(fPendingDAO);
    fPendingDAO = nullptr;
    DoActiveChanged();
    DoRowCountChanged();
}

void TDAOForm::DoActiveChanged()
{
    DoEditingChanged();
    DoDataChanged();
}

void TDAOForm::DoEditingChanged()
{
    QString suffix;
    switch (State()) {
    case dsBrowse:
        suffix = QStringLiteral(" (Consulta)");
        break;
    case dsEdit:
        suffix = QStringLiteral(" (Alterando)");
        break;
    case dsInsert:
        suffix = QStringLiteral(" (Inserindo)");
        break;
    default:
        suffix = QStringLiteral(" (Fechado)");
        break;
    }
    SetCaption(Title() + suffix);
}

QLabel* TDAOForm::RowCountLabel() const
{
    return findChild<QLabel*>(QStringLiteral("lbRecCount"));
}

void TDAOForm::DoRowCountChanged()
{
    QLabel* label = RowCountLabel();
    if (!label)
        return;
    label->setText(fDAO ? FormatFloat(fRowCountFormat, fDAO->RecCount()) : QString());
}

void TDAOForm::BindGrid(TUxDBGrid* AGrid)
{
    if (!fDAO || !AGrid || AGrid->GetDataSource())
        return;
    if (AGrid->DefaultColumns()) {
        AGrid->SetAutoAdjustColumns(true);
        // A table without grid fields lists its key and name fields, which
        // may be one field: it is shown once.
        QStringList fields;
        const QString names = fDAO->Info() ? fDAO->Info()->GridFields() : QStringLiteral("*");
        for (const QString& name : names.split(u';', Qt::SkipEmptyParts))
            if (!fields.contains(name.trimmed(), Qt::CaseInsensitive))
                fields << name.trimmed();
        AGrid->CreateCols(fDAO, fields.join(u';'));
    }
    AGrid->SetDataSource(fLinkSource);
}

void TDAOForm::BindFilterPanels(const QList<QObject*>& APanels)
{
    for (QObject* panel : APanels)
        if (panel && panel->metaObject()->indexOfProperty("DataSource") >= 0)
            panel->setProperty("DataSource", QVariant::fromValue(static_cast<QObject*>(fLinkSource)));
}

TDAO* TDAOForm::GetEditDAO(bool ASynch)
{
    if (!HasResolver())
        return fDAO;
    if (ASynch)
        return fDAO->SynchResolver();
    return fDAO->Resolver();
}

void TDAOForm::Submit()
{
    if (fDAO->IsEditing()) {
        try {
            if (TDAO* edit = GetEditDAO(false); edit && edit->GetDataSet())
                edit->GetDataSet()->UpdateRecord();
            BeforePost();
            fDAO->Post();
        } catch (...) {
            fSubmitError = true;
            throw;
        }
    } else if (fSubmitError) {
        fDAO->CommitUpdates();
    }
    fSubmitError = false;
    AfterSubmit();
}

void TDAOForm::Discard()
{
    if (fDAO->IsEditing())
        fDAO->Cancel();
    else if (fSubmitError)
        fDAO->CancelUpdates();
}

void TDAOForm::CloseForm(bool ACommit)
{
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{fClosing};
    fClosing = true;
    if (ACommit)
        Submit();
    else
        Discard();
    done(ACommit ? mrOk : mrCancel);
}

void TDAOForm::ShowAuditLog()
{
    // The right is asked again here: the user may have changed since the
    // form was made.
    if (!UserHasSysLogRight()) {
        ShowError(QStringLiteral("Você não possui permissão para executar esta ação."));
        return;
    }
    if (!fDAO)
        return;
    if (!fLogFieldSearched && fDAO->GetDataSet()) {
        fLogFieldSearched = true;
        const FieldList& fields = fDAO->GetDataSet()->Fields();
        for (int i = 0; i < fields.Count(); ++i)
            if (fields.Fields(i)->FieldName().startsWith(QLatin1String("LOG"), Qt::CaseSensitive))
                fLogField = fields.Fields(i);
    }
    if (!fDAO->Info() || !fLogField) {
        delete actShowLog.data();
        return;
    }
    if (!fLogField->IsNull() && AuditLogViewer())
        AuditLogViewer()(fDAO->Info()->TableName(), fLogField->AsVariant());
}

// ---------------------------------------------------------------------------
// TDAOActionForm

TDAOActionForm::TDAOActionForm(QWidget* AOwner)
    : TDAOForm(AOwner)
{
    struct Row {
        TBaseAction*& action;
        const char* caption;
        const char* shortcut;
        int image;
        void (TDAOActionForm::*handler)();
    };
    const Row rows[] = {
        {actInsert, "Inserir", "F2", 0, &TDAOActionForm::DoInsert},
        {actEdit, "Alterar", "F3", 1, &TDAOActionForm::DoEdit},
        {actDelete, "Excluir", "Ctrl+Del", 2, &TDAOActionForm::DoDelete},
        {actRefresh, "Atualizar", "", 3, &TDAOActionForm::DoRefresh},
        {actPost, "Salvar", "", 4, &TDAOActionForm::DoPost},
        {actCancel, "Cancelar", "", 5, &TDAOActionForm::DoCancel},
        {actPrintRecord, "Imprimir Seleção", "", 6, &TDAOActionForm::DoPrintRecord},
        {actPrintRows, "Imprimir Todos", "Ctrl+P", 6, &TDAOActionForm::DoPrintRows},
        {actDuplicate, "Duplicar", "Ctrl+D", 8, &TDAOActionForm::DoDuplicate},
        {actFilter, "Filtrar", "F4", 7, &TDAOActionForm::DoFilter},
        {actClose, "Sair", "", 9, nullptr},
    };
    for (const Row& r : rows) {
        auto handler = r.handler;
        TNotifyEvent event = handler ? TNotifyEvent([this, handler](QObject*) { (this->*handler)(); })
                                     : TNotifyEvent([this](QObject*) { Close(); });
        r.action = AddShortCut(QString::fromUtf8(r.caption), QString::fromLatin1(r.shortcut), std::move(event),
                               r.image);
    }
    SetAllowDuplicate(false);
    SetUseFilterPanel(false, nullptr);
}

TDAOActionForm::~TDAOActionForm() = default;

void TDAOActionForm::DoAfterCreate()
{
    if (auto* images = findChild<TDrawImageList*>(QStringLiteral("ilActions")))
        images->AddDefResources(DAOActionImageNames(), 0);
    ShowFilterPanel(false);
    TDAOForm::DoAfterCreate();
}

void TDAOActionForm::SetAllowDuplicate(bool AValue)
{
    fAllowedActions[oaDuplicate] = AValue;
    actDuplicate->setVisible(AValue);
}

void TDAOActionForm::SetUseFilterPanel(bool AValue, QWidget* AGrid)
{
    fAllowedActions[oaFilter] = AValue;
    if (AValue) {
        if (!fFilterPanel) {
            QWidget* parent = AGrid ? AGrid->parentWidget() : this;
            auto* panel = new TFilterPanel(this);
            panel->setParent(parent);
            if (QBoxLayout* box = boxLayoutOf(parent)) {
                const int at = AGrid ? box->indexOf(AGrid) + 1 : box->count();
                box->insertWidget(at, panel->Splitter());
                box->insertWidget(at + 1, panel);
            } else if (AGrid) {
                panel->move(AGrid->x(), AGrid->geometry().bottom() + 1);
            }
            if (AGrid)
                QWidget::setTabOrder(AGrid, panel);
            fFilterPanel = panel;
        }
    } else {
        delete fFilterPanel.data();
    }
    actFilter->setVisible(AValue);
}

void TDAOActionForm::ShowFilterPanel(bool AValue)
{
    if (!fFilterPanel)
        return;
    fFilterPanel->SetFilterEnabled(fDAO && fDAO->Filtered());
    fFilterPanel->setVisible(AValue);
}

void TDAOActionForm::DoDataChanged()
{
    TDAOForm::DoDataChanged();
    UpdateActions();
}

void TDAOActionForm::DoEditingChanged()
{
    TDAOForm::DoEditingChanged();
    UpdateActions();
}

void TDAOActionForm::UpdateActions()
{
    const bool usable = fDAO && (fDAO->HasInfo() || (fDAO->Resolver() && fDAO->Resolver()->HasInfo()));
    const bool rows = usable && !fDAO->IsEmpty();
    const bool editing = IsEditing();
    if (actInsert)
        actInsert->setEnabled(usable && !editing);
    if (actEdit)
        actEdit->setEnabled(rows && !editing);
    if (actDelete)
        actDelete->setEnabled(rows);
    actPost->setEnabled(usable && editing);
    actCancel->setEnabled(usable && editing);
    actPrintRecord->setEnabled(rows);
    actPrintRows->setEnabled(rows);
    actRefresh->setEnabled(usable && fDAO->Active());
    actDuplicate->setEnabled(rows && fAllowedActions[oaDuplicate] && !editing);
    actFilter->setEnabled(fAllowedActions[oaFilter]);
}

void TDAOActionForm::DoInsert()
{
    if (fHandleEdition) {
        TDAO* edit = GetEditDAO(true);
        // The form edits in place here, past the DAO's own Insert: the
        // user's right is asked all the same.
        edit->CheckAction(daInsert);
        edit->CheckActive();
        edit->DS_Append();
        if (HasResolver())
            DoEditingChanged();
    } else if (fDAO->Insert()) {
        AfterAction();
    }
}

void TDAOActionForm::DoEdit()
{
    if (fDAO->IsEmpty())
        return;
    if (fHandleEdition) {
        TDAO* edit = GetEditDAO(true);
        edit->CheckAction(daUpdate);
        edit->DS_Edit();
        if (HasResolver())
            DoEditingChanged();
    } else if (fDAO->Edit()) {
        AfterAction();
    }
}

void TDAOActionForm::DoDuplicate()
{
    if (fDAO->IsEmpty())
        return;
    if (fHandleEdition) {
        GetEditDAO(true)->Duplicate(false);
        if (HasResolver())
            DoEditingChanged();
    } else if (fDAO->Duplicate(true)) {
        AfterAction();
    }
}

void TDAOActionForm::DoDelete()
{
    if (!fDAO->IsEmpty() && fDAO->Delete(true))
        AfterAction();
}

void TDAOActionForm::DoPost()
{
    ProcessUpdates(true);
}

void TDAOActionForm::DoCancel()
{
    ProcessUpdates(false);
}

void TDAOActionForm::ProcessUpdates(bool ACommit)
{
    fDAO->ProcessUpdates(ACommit);
    if (HasResolver()) {
        if (ACommit)
            DoRefresh();
        AfterAction();
        DoEditingChanged();
    }
}

void TDAOActionForm::DoRefresh()
{
    fDAO->Refresh();
}

void TDAOActionForm::DoPrintRecord()
{
    TDAO* resolver = fDAO->Resolver();
    if (resolver && resolver->HasDetails()) {
        fDAO->SynchResolver();
        resolver->PrintRecord();
    } else {
        fDAO->PrintRecord();
    }
}

void TDAOActionForm::DoPrintRows()
{
    fDAO->PrintRows();
}

void TDAOActionForm::DoFilter()
{
    if (!fFilterPanel || !fDAO)
        return;
    if (!TfmDataFilter::ModifyDAOFilter(fDAO))
        return;
    fFilterPanel->SetItems(fDAO->Filter().ToString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    ShowFilterPanel(fFilterPanel->ItemCount() > 0);
}

} // namespace lorvane::ui
