#include "ui/forms/data_grid_form.h"

#include "data/client_dao.h"
#include "data/dataset_routines.h"
#include "data/field.h"
#include "core/util/messages.h"
#include "core/util/var_routines.h"
#include "core/util/variant.h"
#include "ui/controls/drawers.h"
#include "ui/controls/popup_dialogs.h"
#include "ui/controls/mosaic.h"
#include "ui/controls/search_frame.h"
#include "ui/controls/status_bar.h"
#include "ui/controls/ux_db_grid.h"
#include "ui/controls/visual_designer.h"
#include "ui/forms/data_form_layout.h"
#include "ui/forms/form_helpers.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lorvane::ui {

using namespace lorvane::core;

namespace {

// "NAME DESC" -> "NAME".
QString sortColumnName(const QString& AColumn)
{
    QString name = AColumn.trimmed();
    for (const char* suffix : {" DESC", " ASC"})
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            name.chop(int(qstrlen(suffix)));
    return name.trimmed();
}

// Whether a sort entry names a field by its name or by its SQL name (the
// grid sorts by the latter).
bool namesField(DataSet* ADataSet, const QString& AName)
{
    if (ADataSet->FindField(AName))
        return true;
    for (Field* f : ADataSet->Fields())
        if (FieldSQLName(f).compare(AName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The list's own rows change only when cells are edited in place (a
// descendant's choice: an editing grid on a data source with automatic
// edit). Each such change goes past the user's rights on the
// table first, the DAO the form was given answering as it does for the
// record actions; once posted, it is written to the database at once: the
// list's rows are the query copy's, which has no edit of the source's to
// ride on.
class TListEditGuard : public QObject, public IDAOEventListener {
public:
    TListEditGuard(TDAO* AList, TDataGridForm* AForm)
        : QObject(AList), fList(AList), fForm(AForm)
    {
        AList->BeforeModifyEvent()->AddListener(this);
        AList->AfterModifyEvent()->AddListener(this);
    }
    void NotifyEvent(TDAOEvent* AEvent, TDAO*) override
    {
        if (AEvent == fList->BeforeModifyEvent()) {
            if (TDAO* source = fForm ? fForm->SourceDAO() : nullptr)
                source->CheckAction(core::TDAOAction(AEvent->Arg1()));
        } else if (fList->DS_GetUpdateCount() > 0) {
            fList->DS_ProcessUpdates(true);
        }
    }

private:
    TDAO* fList;
    QPointer<TDataGridForm> fForm;
};

} // namespace

TDataGridForm::TDataGridForm(QWidget* AOwner)
    : TDAOActionForm(AOwner)
{
    SetActionTextLayout(tlHideShortCut);
    actSearch = AddShortCut(QStringLiteral("Pesquisar"), QStringLiteral("F5"), [this](QObject*) { Search(); });
    PrintMenu = new QMenu(this);
    PrintMenu->addAction(actPrintRecord);
    PrintMenu->addAction(actPrintRows);
}

TDataGridForm::~TDataGridForm()
{
    dropQueryCopy();
}

void TDataGridForm::DoAfterCreate()
{
    frmSearch = findChild<TfrmSearch*>(QStringLiteral("frmSearch"));
    grdData = findChild<TUxDBGrid*>(QStringLiteral("grdData"));
    sbClearQuery = findChild<QToolButton*>(QStringLiteral("sbClearQuery"));
    if (frmSearch) {
        frmSearch->edSearch->installEventFilter(this);
        frmSearch->OnFieldChange = [this](QObject*) { SearchFieldChanged(); };
        frmSearch->OnClear = [this](QObject*) { SearchCleared(); };
        frmSearch->OnChange = [this](QObject*) { SearchChanged(); };
        frmSearch->OnQuery = [this](QObject*) { Search(); };
    }
    if (grdData)
        grdData->installEventFilter(this);
    SetUseFilterPanel(true, grdData);
    fEnableCacheQuery = true;
    AdjustToScreen(0.85, 0.85);
    TDAOActionForm::DoAfterCreate();
    if (auto* images = findChild<TDrawImageList*>(QStringLiteral("ilActions")))
        for (TBaseAction* action : {actInsert, actEdit, actDelete, actRefresh, actPost, actCancel, actPrintRecord,
                                    actPrintRows, actDuplicate, actFilter, actClose})
            if (action && action->ImageIndex() >= 0 && action->ImageIndex() < images->Count())
                action->setIcon(QIcon(QPixmap::fromImage(images->Image(action->ImageIndex()))));
}

void TDataGridForm::NewActionImages()
{
    auto* images = new TDrawImageList(24, 24, this);
    images->setObjectName(QStringLiteral("ilActions"));
}

TUxDBGrid* TDataGridForm::NewListGrid()
{
    auto* grid = new TUxDBGrid(this);
    grid->setObjectName(QStringLiteral("grdData"));
    grid->SetOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection |
                     dgTitleClick);
    grid->SetReadOnly(true);
    grid->SetAutoAdjustColumns(true);
    return grid;
}

QToolButton* TDataGridForm::NewPrintButton(QWidget* ABar, const QString& ACaption)
{
    auto* print = new QToolButton(ABar);
    print->setObjectName(QStringLiteral("tbPrint"));
    print->setText(ACaption);
    print->setMenu(PrintMenu);
    print->setPopupMode(QToolButton::MenuButtonPopup);
    if (auto* bar = qobject_cast<QToolBar*>(ABar)) {
        print->setToolButtonStyle(bar->toolButtonStyle());
        print->setIconSize(bar->iconSize());
    }
    if (auto* images = findChild<TDrawImageList*>(QStringLiteral("ilActions")); images && images->Count() > 6)
        print->setIcon(QIcon(QPixmap::fromImage(images->Image(6))));
    connect(print, &QToolButton::clicked, this, [this] { actPrintRecord->Execute(); });
    return print;
}

TDAO* TDataGridForm::SourceDAO() const
{
    return fQuery && fQuery->Resolver() ? fQuery->Resolver() : fDAO.data();
}

TDAO* TDataGridForm::NewQueryDAO(TDAO* ASource)
{
    if (qobject_cast<TClientDAO*>(ASource))
        return new TClientDAO(ASource);
    // A DAO class that can be made from its owner alone is copied by class.
    QObject* made = ASource->metaObject()->newInstance(Q_ARG(QObject*, ASource));
    return qobject_cast<TDAO*>(made);
}

void TDataGridForm::dropQueryCopy()
{
    delete fEditGuard.data();
    if (!fQuery)
        return;
    if (TDAO* source = fQuery->Resolver())
        source->SQL().RestoreText();
    if (fDAO == fQuery)
        TDAOActionForm::SetDAO(nullptr);
    delete fQuery.data();
}

void TDataGridForm::SetDAO(TDAO* AValue)
{
    if (AValue && AValue == SourceDAO())
        return;
    if ((!AValue || AValue->HasInfo()) && fEnableCacheQuery) {
        dropQueryCopy();
        TDAO* copy = AValue ? NewQueryDAO(AValue) : nullptr;
        if (copy) {
            copy->SetInfo(AValue->Info());
            copy->SetOptions(TDAOOptions(1u << doNoDetails));
            copy->SetSQL(AValue->SQL());
            copy->AssignParams(AValue);
            copy->SetResolver(AValue);
            AValue->SQL().StoreText();
            if (AValue->Active())
                copy->Open();
            fQuery = copy;
            fEditGuard = new TListEditGuard(copy, this);
            TDAOActionForm::SetDAO(copy);
            return;
        }
    }
    TDAOActionForm::SetDAO(AValue);
}

QString TDataGridForm::SortedCols() const
{
    return grdData ? grdData->SortedCols() : fSortedCols;
}

void TDataGridForm::SetSortedCols(const QString& AValue)
{
    fSortedCols = AValue;
    if (grdData)
        grdData->SetSortedCols(AValue);
}

QString TDataGridForm::sortOrder() const
{
    const QString sorted = SortedCols();
    return IsValidSortedCols(sorted) ? sorted : QString();
}

void TDataGridForm::sortData()
{
    if (fDAO)
        fDAO->SortBy(sortOrder());
}

bool TDataGridForm::IsValidSortedCols(const QString& AValue) const
{
    DataSet* ds = fDAO ? fDAO->GetDataSet() : nullptr;
    if (!ds)
        return false;
    const QStringList columns = AValue.split(u',', Qt::SkipEmptyParts);
    if (columns.isEmpty())
        return false;
    for (const QString& column : columns) {
        const QString name = sortColumnName(column);
        const QString rest = column.trimmed().mid(name.size()).trimmed();
        if (!namesField(ds, name) || !(rest.isEmpty() || rest.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ||
                                      rest.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0))
            return false;
    }
    return true;
}

void TDataGridForm::ConfigStorage()
{
    TDAOActionForm::ConfigStorage();
    if (!fDAO)
        return;
    if (grdData) {
        grdData->SetAutoSort(true);
        grdData->SetOnDblClickCell([this](QObject*) { SelectRow(); });
    }
    // A list not yet read may have no fields to check the stored settings
    // against: they are taken when the first query has brought them.
    DataSet* ds = fDAO->GetDataSet();
    fFieldsPending = !ds || ds->Fields().Count() == 0;
    configFields();
    if (fDAO->Info() && fDAO->Info()->HasFlag(QStringLiteral("AutoList")) && !fDAO->Active()) {
        std::unique_ptr<TPopupDialog> wait(
            TPopupDialog::Loading(QStringLiteral("Abrindo Tabela de ") + fDAO->Info()->TableLabel() +
                                  QStringLiteral("...")));
        Query(Variant::null());
    }
}

void TDataGridForm::configFields()
{
    DataSet* ds = fDAO->GetDataSet();
    const QString nameField = fDAO->Info() ? fDAO->Info()->NameField() : QString();
    // Not yet: the stored order below goes into the first query.
    if (grdData)
        grdData->SetOnSortData(nullptr);
    if (fDAO->Info()) {
        // A stored value is text anybody could have edited: it becomes part
        // of the statement only when it names fields of the list.
        const QString stored = GetFormParams(QStringLiteral("SortedCols"))->AsString();
        if (IsValidSortedCols(stored))
            SetSortedCols(stored);
        else
            SetSortedCols(ds && ds->FindField(nameField) ? nameField : QString());
    }
    if (grdData)
        grdData->SetOnSortData([this](QObject*) { sortData(); });
    if (fDAO->Active() && !sortOrder().isEmpty())
        sortData();
    LoadSearchFields();
    if (frmSearch) {
        const QString stored = GetFormParams(QStringLiteral("SearchField"))->AsString();
        const bool known = !stored.isEmpty() && ds && ds->FindField(stored);
        frmSearch->SetSelectedField(known ? stored : nameField);
        if (frmSearch->SelectedItem() < 0 && frmSearch->FieldCount() > 0)
            frmSearch->SetSelectedItem(0);
        SearchFieldChanged();
    }
}

void TDataGridForm::LoadSearchFields()
{
    if (!frmSearch)
        return;
    // A list not yet read has no fields to offer; preparing it only for
    // them would reach the database before the user asked for anything.
    DataSet* ds = fDAO ? fDAO->GetDataSet() : nullptr;
    if (!ds || ds->Fields().Count() == 0) {
        frmSearch->ClearItems();
        return;
    }
    frmSearch->LoadFields(fDAO);
}

void TDataGridForm::SaveFormParams()
{
    TDAOActionForm::SaveFormParams();
    if (!FormProps())
        return;
    if (frmSearch)
        GetFormParams(QStringLiteral("SearchField"))->SetAsString(frmSearch->SelectedField());
    GetFormParams(QStringLiteral("SortedCols"))->SetAsString(SortedCols());
}

void TDataGridForm::DoActiveChanged()
{
    if (fDAO && fDAO->Active()) {
        BindGrid(grdData);
        SetStatusText(QStringLiteral("%1 registro(s) encontrado(s)").arg(fDAO->RecCount()));
    } else {
        SetStatusText(QString());
    }
    TDAOActionForm::DoActiveChanged();
}

void TDataGridForm::ProcessUpdates(bool ACommit)
{
    const bool listEditing = fQuery && fDAO == fQuery && fDAO->IsEditing() &&
                             (!fDAO->Resolver() || !fDAO->Resolver()->IsEditing());
    if (!listEditing) {
        TDAOActionForm::ProcessUpdates(ACommit);
        return;
    }
    if (ACommit)
        fDAO->DS_Post();
    else
        fDAO->DS_Cancel();
}

void TDataGridForm::SetStatusText(const QString& AText)
{
    fStatusText = AText;
}

bool TDataGridForm::ShowModal(bool AReturnSelected)
{
    fReturnSelected = AReturnSelected;
    return Execute();
}

void TDataGridForm::Research()
{
    if (!fDAO || !fDAO->Active())
        return;
    if (fQuerying)
        Search();
    else
        Query(Variant::null());
}

void TDataGridForm::SearchFieldChanged()
{
    if (!frmSearch || frmSearch->SelectedItem() < 0 || !fDAO || !fDAO->GetDataSet())
        return;
    SetSearchField(fDAO->GetDataSet()->FindField(frmSearch->SelectedField()));
}

void TDataGridForm::SetSearchField(Field* AField)
{
    fSearchField = AField;
    if (!frmSearch)
        return;
    frmSearch->edSearch->clear();
    frmSearch->edSearch->setInputMask(AField ? AField->EditMask() : QString());
    const bool wide = AField && (AField->DataType() == ftWideString || AField->DataType() == ftString);
    frmSearch->edSearch->setMaxLength(wide && AField->Size() > 0 ? AField->Size() : 32767);
}

void TDataGridForm::Search()
{
    const QString text = frmSearch ? frmSearch->Query() : QString();
    if (text.isEmpty()) {
        ShowInfo(QStringLiteral("Informe um texto para a consulta!"));
        return;
    }
    if (!fSearchField) {
        ShowInfo(QStringLiteral("Selecione um campo para pesquisar."));
        return;
    }
    Variant value;
    try {
        value = VarAsFieldType(Variant(text), fSearchField->DataType());
    } catch (const EVariantTypeCastError&) {
        ShowErrorAndAbort(QString::fromUtf8("O texto informado na pesquisa não é compatível com o tipo do campo "
                                             "selecionado."),
                          frmSearch);
    }
    Query(value);
    frmSearch->edSearch->setModified(false);
}

bool TDataGridForm::Query(const Variant& AValue)
{
    fQuerying = !AValue.isEmptyOrNull();
    if (sbClearQuery)
        sbClearQuery->setEnabled(fQuerying);
    PrepareQuery(AValue);
    // The order goes into the statement the execution opens: sorting an
    // open DAO would read the rows once more.
    fDAO->SQL().SetOrderBy(sortOrder());
    const bool found = fDAO->Execute() > 0;
    if (fFieldsPending && fDAO->Active()) {
        fFieldsPending = false;
        configFields();
    }
    return found;
}

void TDataGridForm::PrepareQuery(const Variant& AValue)
{
    TSQL& sql = fDAO->SQL();
    sql.Reset();
    const QString editorFilter = fDAO->GetTargetSQLFilter(tkEditor);
    if (!editorFilter.isEmpty())
        sql.AddWhere(editorFilter, utAnd);
    if (AValue.isEmptyOrNull() || !fSearchField)
        return;
    const bool memo = IsMemoField(fSearchField);
    const bool partial = memo || (IsStringField(fSearchField) && fSearchField->Size() > 3);
    // The condition always names the parameter: the typed value reaches the
    // database as a bound value, never as text of the statement.
    sql.AddWhereField(fSearchField, partial);
    fDAO->SetParam(fSearchField->FieldName(), AValue, memo ? ftString : fSearchField->DataType());
}

void TDataGridForm::SearchCleared()
{
    if (fQuerying)
        Query(Variant::null());
}

void TDataGridForm::SearchChanged()
{
    if (frmSearch)
        frmSearch->ShowClearButton(fQuerying || !frmSearch->Query().isEmpty());
}

void TDataGridForm::SelectRow()
{
    if (fDAO && fDAO->Resolver())
        fDAO->SynchResolver();
    if (fReturnSelected)
        done(mrOk);
    else if (actEdit)
        actEdit->Execute();
}

bool TDataGridForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (frmSearch && AWatched == frmSearch->edSearch) {
            if (enter) {
                if (frmSearch->edSearch->isModified()) {
                    Search();
                    frmSearch->edSearch->selectAll();
                    frmSearch->edSearch->setModified(false);
                } else {
                    SelectRow();
                }
                return true;
            }
            if (grdData && (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown ||
                            key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
                QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
                QCoreApplication::sendEvent(grdData, &copy);
                return true;
            }
        }
        if (AWatched == grdData && enter && !grdData->InplaceEditor()) {
            SelectRow();
            return true;
        }
    }
    return TDAOActionForm::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------
// TfmDataGrid

TfmDataGrid::TfmDataGrid(QWidget* AOwner)
    : TDataGridForm(AOwner)
{
    setObjectName(QStringLiteral("fmDataGrid"));
    resize(770, 490);
    setMinimumSize(600, 397);
    SetDataFormFont(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    pnTop->setFixedHeight(29);
    auto* topLayout = new QVBoxLayout(pnTop);
    topLayout->setContentsMargins(3, 3, 3, 3);
    auto* search = new TfrmSearch(pnTop);
    search->setObjectName(QStringLiteral("frmSearch"));
    topLayout->addWidget(search);
    layout->addWidget(pnTop);
    layout->addWidget(NewListGrid(), 1);
    NewActionImages();
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(24, 24));
    layout->addWidget(ToolBar1);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    // A label, not a passing message: the count stays when a status tip
    // comes and goes.
    lbStatus = new QLabel(StatusBar);
    StatusBar->addWidget(lbStatus, 1);
    layout->addWidget(StatusBar);
}

void TfmDataGrid::DoAfterCreate()
{
    TDataGridForm::DoAfterCreate();
    ToolBar1->addAction(actInsert);
    ToolBar1->addAction(actEdit);
    ToolBar1->addAction(actDelete);
    ToolBar1->addSeparator();
    ToolBar1->addWidget(NewPrintButton(ToolBar1, QStringLiteral("Imprimir")));
    ToolBar1->addAction(actFilter);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actClose);
    fReturnSelected = false;
    if (frmSearch)
        frmSearch->ShowBorder(false);
}

void TfmDataGrid::SetStatusText(const QString& AText)
{
    TDataGridForm::SetStatusText(AText);
    if (lbStatus)
        lbStatus->setText(AText);
}

} // namespace lorvane::ui

namespace lorvane::ui {

// ---------------------------------------------------------------------------
// TfmMDIData

TfmMDIData::TfmMDIData(QWidget* AOwner)
    : TDataGridForm(AOwner)
{
    setObjectName(QStringLiteral("fmMDIData"));
    resize(825, 521);
    setMinimumSize(535, 375);
    SetDataFormFont(this);
    SetActionTextLayout(tlSingleLine);
    SetPosition(poDesigned);
    SetFormStyle(fsMDIChild);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar->setIconSize(QSize(24, 24));
    layout->addWidget(ToolBar);
    pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    pnTop->setFixedHeight(60);
    auto* background = new TUxHorzMosaic(pnTop);
    background->SetBounds(0, 0, 825, 60);
    auto* top = new QHBoxLayout(pnTop);
    top->setContentsMargins(8, 6, 8, 6);
    auto* quick = new QLabel(QString::fromUtf8("Pesquisa Rápida"), pnTop);
    top->addWidget(quick);
    auto* search = new TfrmSearch(pnTop);
    search->setObjectName(QStringLiteral("frmSearch"));
    search->setFixedHeight(search->sizeHint().height());
    top->addWidget(search, 1, Qt::AlignVCenter);
    btSearch = new QPushButton(QStringLiteral("&Pesquisar"), pnTop);
    btSearch->setObjectName(QStringLiteral("btSearch"));
    top->addWidget(btSearch);
    sbRefresh = new QToolButton(pnTop);
    sbRefresh->setObjectName(QStringLiteral("sbRefresh"));
    top->addWidget(sbRefresh);
    layout->addWidget(pnTop);
    TUxDBGrid* grid = NewListGrid();
    // A descendant may let cells be edited in place (each edit still asks
    // the user's rights, see TListEditGuard).
    grid->IncOptions(dgTabs | dgConfirmDelete | dgCancelOnExit);
    grid->SetReadOnly(false);
    layout->addWidget(grid, 1);
    NewActionImages();
    sbInfo = new TKyStatusBar(this);
    sbInfo->setObjectName(QStringLiteral("sbInfo"));
    sbInfo->SetDefPanelWidth(100);
    layout->addWidget(sbInfo);
}

TfmMDIData::TfmMDIData(QWidget* AOwner, const TDAOClass& ADAOClass)
    : TfmMDIData(AOwner)
{
    AdoptDAOClass(ADAOClass);
}

void TfmMDIData::DoAfterCreate()
{
    TDataGridForm::DoAfterCreate();
    ToolBar->addAction(actInsert);
    ToolBar->addAction(actEdit);
    ToolBar->addAction(actDelete);
    ToolBar->addWidget(NewPrintButton(ToolBar, QString::fromUtf8("Impressão")));
    ToolBar->addSeparator();
    ToolBar->addAction(actDuplicate);
    ToolBar->addAction(actFilter);
    ToolBar->addSeparator();
    ToolBar->addAction(actClose);
    connect(btSearch, &QPushButton::clicked, this, [this] { Search(); });
    sbRefresh->setDefaultAction(actRefresh);
    sbRefresh->setText(QStringLiteral("Atualizar"));
    sbRefresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetControlGlyph(sbRefresh, QStringLiteral("REFRESH"));
    if (grdData)
        grdData->SetOnDrawColumnCell([this](QObject*, QPainter* ACanvas, const QRect& ARect, int ADataCol,
                                            TUxDBGridColumn* AColumn, TGridDrawState AState) {
            DrawColumnCell(ACanvas, ARect, ADataCol, AColumn, AState);
        });
}

void TfmMDIData::SetStatusText(const QString& AText)
{
    TDataGridForm::SetStatusText(AText);
    if (!sbInfo)
        return;
    if (!fTextPanel) {
        fTextPanel = sbInfo->NewPanel();
        fTextPanel->SetWidth(250);
    }
    fTextPanel->SetText(AText);
}

TKyStatusPanel* TfmMDIData::RowStatusPanel()
{
    if (!fDAO || !fDAO->Active() || fDAO->IsEmpty() || !sbInfo)
        return nullptr;
    const QString id = GetRowStatusID();
    for (int i = 0; i < sbInfo->PanelCount(); ++i)
        if (auto* panel = dynamic_cast<TKyStatusPanel*>(sbInfo->Panels(i)); panel && panel->StatusID() == id)
            return panel;
    return nullptr;
}

Variant TfmMDIData::RowValue(const QString& AFieldName) const
{
    DataSet* ds = fDAO ? fDAO->GetDataSet() : nullptr;
    Field* field = ds ? ds->FindField(AFieldName) : nullptr;
    if (!field)
        return Variant::null();
    if (grdData && grdData->DrawingRow() >= 0)
        return grdData->Model()->ValueAt(grdData->DrawingRow(), field);
    return field->AsVariant();
}

void TfmMDIData::DrawColumnCell(QPainter* ACanvas, const QRect& ARect, int ADataCol, TUxDBGridColumn* AColumn,
                                unsigned)
{
    TKyStatusPanel* panel = ADataCol == 0 ? RowStatusPanel() : nullptr;
    const int icon = panel ? panel->StatusIcon() : -1;
    if (panel && panel->StatusColor() != -1)
        ACanvas->setPen(TColorToQColor(quint32(panel->StatusColor())));
    QRect text = ARect;
    if (icon >= 0)
        text.setLeft(ARect.left() + 15);
    grdData->DefaultDrawText(ACanvas, AColumn, text, grdData->DrawingRow());
    if (icon >= 0)
        sbInfo->DrawImage(ACanvas, ARect.left() + 1, ARect.top() + 1, icon);
}

} // namespace lorvane::ui
