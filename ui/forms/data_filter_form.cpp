#include "ui/forms/data_filter_form.h"

#include "data/field.h"
#include "core/util/clock.h"
#include "core/util/messages.h"
#include "core/util/string_list.h"
#include "ui/controls/input_dialogs.h"
#include "ui/controls/mosaic.h"
#include "ui/controls/lookup_grid.h"
#include "ui/controls/ux_db_lookup.h"
#include "ui/forms/data_form_layout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace lorvane::ui {

using namespace lorvane::core;

namespace {

TSavedFilterDAOFactory& savedFilterFactorySlot()
{
    static TSavedFilterDAOFactory factory;
    return factory;
}

bool isDateType(TFieldType AType)
{
    return AType == ftDate || AType == ftDateTime || AType == ftTimeStamp;
}

// "Campo": shows the field's label and takes a field name from the pick
// list (the DAO's field names in upper case); a text naming no field of the
// DAO leaves the criterion as it was.
class TCriteriumFieldColumn : public TGridField {
public:
    explicit TCriteriumFieldColumn(TCustomObjectGrid* AGrid) : TGridField(AGrid) {}

    QString GetProperty(QObject* AObject) override
    {
        auto* row = qobject_cast<TCriteriumRow*>(AObject);
        if (!row)
            return QString();
        if (Field* field = row->GetField())
            return field->DisplayLabel();
        return row->FieldName();
    }

    void SetProperty(QObject* AObject, const QString& AValue) override
    {
        auto* row = qobject_cast<TCriteriumRow*>(AObject);
        if (!row)
            return;
        const QString name = AValue.trimmed();
        if (!name.isEmpty() && !PickList().contains(name, Qt::CaseInsensitive))
            return;
        row->SetFieldName(name);
        Grid()->InvalidateGrid();
        notifyChanged(AObject);
    }

private:
    void notifyChanged(QObject* AObject);
};

// The object grid tells its subclass through ObjectChanged; a column of our
// own reaches it through the criteria grid.
void TCriteriumFieldColumn::notifyChanged(QObject* AObject)
{
    if (auto* grid = qobject_cast<TCriteriaGrid*>(Grid()))
        grid->SyncColumnsToRow(grid->Row());
    (void)AObject;
}

} // namespace

TSavedFilterDAOFactory SetSavedFilterDAOFactory(TSavedFilterDAOFactory AFactory)
{
    std::swap(savedFilterFactorySlot(), AFactory);
    return AFactory;
}

// ---------------------------------------------------------------------------
// TCriteriumRow

TCriteriumRow::TCriteriumRow(TCriterium* ACriterium, QObject* AOwner)
    : QObject(AOwner), fCriterium(ACriterium)
{
}

Field* TCriteriumRow::GetField() const
{
    if (fCriterium->FieldName().isEmpty())
        return nullptr;
    TFilter* filter = fCriterium->Filter();
    DataSet* ds = filter ? filter->GetDataSet() : nullptr;
    if (!ds || !ds->FindField(fCriterium->FieldName()))
        return nullptr;
    return fCriterium->GetField();
}

// ---------------------------------------------------------------------------
// TCriteriaGrid

TCriteriaGrid::TCriteriaGrid(QWidget* AOwner)
    : TCustomObjectGrid(AOwner), fFilter(std::make_unique<TDAOFilter>(nullptr))
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(7);
    setFont(f);
    SetCreateObjects(true);
    TGridFields* fields = Fields();
    fields->BeginUpdate();
    auto* negative = fields->AddField<TBooleanField>(QStringLiteral("Condição"), QStringLiteral("Negative"), 100);
    negative->SetTrueStr(QStringLiteral("NÃO POSSUI"));
    negative->SetFalseStr(QStringLiteral("POSSUI"));
    fFields[0] = negative;
    fFields[1] = fields->AddField<TCriteriumFieldColumn>(QStringLiteral("Campo"), QStringLiteral("Field"), 170);
    auto* op = fields->AddField<TEnumField>(QStringLiteral("Operador"), QStringLiteral("Operator"), 170);
    QStringList names;
    for (int i = 0; i < OperatorCount; ++i)
        names << OperatorText(TOperator(i));
    op->SetEnumNames(names);
    op->SetDefaultItem(opEquals);
    fFields[2] = op;
    fFields[3] = fields->AddField<TStringField>(QStringLiteral("Valor"), QStringLiteral("Value"), 150);
    fFields[3]->SetCharCase(ecNormal);
    fFields[3]->SetSize(0);
    fields->EndUpdate();
    fStoreReady = true;
    oneRowRule();
}

TCriteriaGrid::~TCriteriaGrid()
{
    fStoreReady = false;
}

void TCriteriaGrid::loadFieldPickList()
{
    QStringList upper;
    DataSet* ds = fFilter->GetDataSet();
    if (ds && ds->FieldCount() > 0) {
        // Rows of a nested detail are no value to compare.
        for (Field* f : ds->Fields())
            if (f->DataType() != ftDataSet)
                upper << f->FieldName().toUpper();
    } else if (auto* dao = dynamic_cast<TDAO*>(fFilter->DAO()); dao && dao->Info()) {
        // A closed DAO has no fields yet: its table's description names them.
        for (int i = 0; i < dao->Info()->FieldCount(); ++i)
            upper << dao->Info()->Fields(i)->FieldName.toUpper();
    }
    upper.sort();
    upper.removeDuplicates();
    FieldColumn()->PickList() = upper;
}

void TCriteriaGrid::SetFilter(const TDAOFilter& AFilter)
{
    fFilter->Assign(AFilter);
    loadFieldPickList();
    dropUnknownFields();
    oneRowRule();
}

void TCriteriaGrid::SetFilterText(const QString& AValue)
{
    fFilter->SetText(AValue);
    dropUnknownFields();
    oneRowRule();
}

void TCriteriaGrid::dropUnknownFields()
{
    // A saved filter outlives changes of its table: a criterion naming a
    // field the dataset no longer has cannot be shown or applied.
    DataSet* ds = fFilter->GetDataSet();
    if (!ds || ds->FieldCount() == 0)
        return;
    for (int i = fFilter->ItemCount() - 1; i >= 0; --i) {
        TCriterium* c = fFilter->Items(i);
        if (!c->FieldName().isEmpty() && !ds->FindField(c->FieldName())) {
            fRows.remove(c);
            fFilter->Delete(i);
        }
    }
}

void TCriteriaGrid::oneRowRule()
{
    if (fFilter->ItemCount() == 0)
        fFilter->AddCriterium();
    // Row objects of criteria that are gone.
    for (auto it = fRows.begin(); it != fRows.end();) {
        bool alive = false;
        for (int i = 0; i < fFilter->ItemCount() && !alive; ++i)
            alive = fFilter->Items(i) == it.key();
        if (!alive) {
            delete it.value();
            it = fRows.erase(it);
        } else {
            ++it;
        }
    }
    CountChanged();
    SyncColumnsToRow(Row());
}

TCriteriumRow* TCriteriaGrid::RowOf(int AIndex) const
{
    if (AIndex < 0 || AIndex >= fFilter->ItemCount())
        return nullptr;
    TCriterium* c = fFilter->Items(AIndex);
    TCriteriumRow*& row = fRows[c];
    if (!row)
        row = new TCriteriumRow(c, const_cast<TCriteriaGrid*>(this));
    return row;
}

int TCriteriaGrid::AddItem(QObject*)
{
    return -1;
}

void TCriteriaGrid::ClearItems()
{
    fFilter->Clear();
    qDeleteAll(fRows);
    fRows.clear();
}

int TCriteriaGrid::GetItemCount() const
{
    return fFilter->ItemCount();
}

QObject* TCriteriaGrid::GetItem(int AIndex) const
{
    return RowOf(AIndex);
}

int TCriteriaGrid::RemoveItem(QObject* AItem)
{
    auto* row = qobject_cast<TCriteriumRow*>(AItem);
    if (!row)
        return -1;
    for (int i = 0; i < fFilter->ItemCount(); ++i)
        if (fFilter->Items(i) == row->Criterium()) {
            fRows.remove(row->Criterium());
            row->deleteLater();
            fFilter->Delete(i);
            return i;
        }
    return -1;
}

QObject* TCriteriaGrid::DoCreateObject()
{
    TCriterium* c = fFilter->AddCriterium();
    return RowOf(fFilter->ItemCount() - 1) ? fRows.value(c) : nullptr;
}

void TCriteriaGrid::RemoveCurrentCriterium()
{
    if (fFilter->ItemCount() == 0)
        return;
    RemoveCurrent();
    oneRowRule();
}

void TCriteriaGrid::ClearCriteria()
{
    if (fFilter->ItemCount() == 0)
        return;
    ClearItems();
    oneRowRule();
}

void TCriteriaGrid::ObjectChanged(TGridField* AField, QObject* AObject)
{
    auto* row = qobject_cast<TCriteriumRow*>(AObject);
    if (row && AField == OperatorColumn())
        row->SetValue(QString());
    SyncColumnsToRow(Row());
    TCustomObjectGrid::ObjectChanged(AField, AObject);
}

void TCriteriaGrid::SyncColumnsToRow(int ARow)
{
    TCriteriumRow* row = RowOf(ARow - FixedRows());
    Field* field = row ? row->GetField() : nullptr;
    OperatorColumn()->SetReadOnly(!field);
    ValueColumn()->SetReadOnly(row && row->Operator() == opIsNull);
}

bool TCriteriaGrid::SelectCell(int ACol, int ARow)
{
    const bool ok = TCustomObjectGrid::SelectCell(ACol, ARow);
    if (ok)
        SyncColumnsToRow(ARow);
    return ok;
}

void TCriteriaGrid::GetPickListItems(int ACol, int ARow, QStringList& AItems)
{
    if (CellField(ACol, ARow) != OperatorColumn()) {
        TCustomObjectGrid::GetPickListItems(ACol, ARow, AItems);
        return;
    }
    AItems.clear();
    TCriteriumRow* row = RowOf(CellIndex(ACol, ARow));
    if (Field* field = row ? row->GetField() : nullptr) {
        StringList ops;
        TFilter::GetFieldOperators(field, ops);
        for (int i = 0; i < ops.Count(); ++i)
            AItems << ops.Strings(i);
    }
}

QString TCriteriaGrid::GetEditMask(int ACol, int ARow)
{
    if (CellField(ACol, ARow) == ValueColumn()) {
        TCriteriumRow* row = RowOf(CellIndex(ACol, ARow));
        if (Field* field = row ? row->GetField() : nullptr) {
            if (isDateType(field->DataType()))
                return QStringLiteral("!99.99.99;1; ");
            if (field->DataType() == ftTime)
                return QStringLiteral("!99:99;1; ");
        }
    }
    return TCustomObjectGrid::GetEditMask(ACol, ARow);
}

// ---------------------------------------------------------------------------
// TfmDataFilter

TfmDataFilter::TfmDataFilter(const TDAOFilter& AFilter, QWidget* AOwner)
    : TBaseForm(AOwner)
{
    if (auto* dao = dynamic_cast<TDAO*>(AFilter.DAO()); dao && dao->Info())
        fTableCode = dao->Info()->TableCode();
    if (const TSavedFilterDAOFactory& factory = savedFilterFactorySlot()) {
        fFilters = factory(this);
        if (fFilters) {
            fFilters->SQL().AddWhereParams(QStringLiteral("FILTER_TABLE"));
            fFilters->SQL().ReplaceDefault();
            // The table code goes in as a bound value, never inside the text.
            fFilters->AddParam(QStringLiteral("FILTER_TABLE"), fTableCode, ftString);
        }
    }

    setObjectName(QStringLiteral("fmDataFilter"));
    SetCaption(QStringLiteral("Assistente para Criação de Filtros"));
    setWindowFlag(Qt::Tool);
    setFixedSize(673, 427);
    SetDataFormFont(this);
    const QFont verdana = font();
    SetPosition(poOwnerFormCenter);

    TopMosaic = AddMosaicBand(this, 0, 40);
    BottomMosaic = AddMosaicBand(this, 427 - 46, 46);

    Label1 = new QLabel(QStringLiteral("Filtros Predefinidos:"), this);
    Label1->move(8, 11);
    Label1->adjustSize();
    lkpFILTERS = new TUxDBLookupCombo(this);
    lkpFILTERS->setObjectName(QStringLiteral("lkpFILTERS"));
    lkpFILTERS->setGeometry(127, 8, 273, 21);
    lkpFILTERS->SetKeyField(QStringLiteral("FILTER_NAME"));
    lkpFILTERS->SetListField(QStringLiteral("FILTER_NAME"));
    // The filters keep the order the database gives them.
    lkpFILTERS->SetSortList(false);
    lkpFILTERS->OnCreateDAO = [this](QObject* ASender, TDAO*& ADAO) { CreateDAOFilters(ASender, ADAO); };
    lkpFILTERS->OnClick = [this](QObject*) { lkpFILTERSClick(); };
    // Each button answers Alt and its underlined letter, as on every other form.
    btSaveFilter = new QPushButton(QStringLiteral("&Salvar"), this);
    btSaveFilter->setGeometry(406, 8, 75, 21);
    Label2 = new QLabel(QStringLiteral("Critérios do Filtro"), this);
    QFont bold = verdana;
    bold.setBold(true);
    Label2->setFont(bold);
    Label2->move(8, 46);
    Label2->adjustSize();
    Label3 = new QLabel(QStringLiteral("Dica: Para excluir um critério do filtro, pressione a tecla <DELETE>."), this);
    QFont small = verdana;
    small.setPixelSize(9);
    Label3->setFont(small);
    Label3->setStyleSheet(QStringLiteral("color: green"));
    Label3->adjustSize();
    Label3->move(665 - Label3->width(), 47);
    btClear = new QPushButton(QStringLiteral("&Limpar"), this);
    btClear->setGeometry(8, 351, 97, 24);
    btApply = new QPushButton(QStringLiteral("Con&firmar"), this);
    btApply->setGeometry(419, 389, 120, 30);
    btApply->setDefault(true);
    btDiscard = new QPushButton(QStringLiteral("&Cancelar"), this);
    btDiscard->setGeometry(545, 389, 120, 30);

    grdCriteria = new TCriteriaGrid(this);
    grdCriteria->setObjectName(QStringLiteral("grdCriteria"));
    grdCriteria->setGeometry(9, Label2->geometry().bottom() + 4, 656, 280);
    grdCriteria->SetFilter(AFilter);
    grdCriteria->installEventFilter(this);

    connect(btSaveFilter, &QPushButton::clicked, this, [this] { DoSaveFilter(); });
    connect(btClear, &QPushButton::clicked, this, [this] { DoClear(); });
    connect(btApply, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btDiscard, &QPushButton::clicked, this, [this] { done(mrCancel); });
    if (fFilters)
        fFilters->Open();
    // The list takes its DAO now, so that it shows the filters at once.
    lkpFILTERS->HasListSource();
}

TfmDataFilter::~TfmDataFilter() = default;

bool TfmDataFilter::ModifyDAOFilter(TDAO* ADAO)
{
    auto* form = TBaseForm::Create<TfmDataFilter>(ADAO->Filter(), MainForm());
    std::unique_ptr<TfmDataFilter> guard(form);
    const bool confirmed = form->Execute();
    if (confirmed) {
        // A row without a field is the grid's place for a new criterion, no
        // condition: the statement could not be written with it.
        TDAOFilter chosen(nullptr);
        chosen.Assign(form->Filter());
        for (int i = chosen.ItemCount() - 1; i >= 0; --i)
            if (chosen.Items(i)->FieldName().trimmed().isEmpty())
                chosen.Delete(i);
        // A filter opens the list it restricts; no condition left ("Limpar")
        // lifts the restriction and leaves an open list open, every row back.
        const bool wasActive = ADAO->Active();
        const bool wasFiltered = ADAO->Filtered();
        ADAO->SetFilter(chosen);
        ADAO->SetFiltered(chosen.ItemCount() > 0);
        if (wasFiltered && !ADAO->Filtered())
            ADAO->Reprepare();
        ADAO->SetActive(ADAO->Filtered() || wasActive);
    }
    return confirmed;
}

bool TfmDataFilter::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == grdCriteria && AEvent->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete
        && static_cast<QKeyEvent*>(AEvent)->modifiers() == Qt::NoModifier && !grdCriteria->EditorMode()) {
        DoRemoveCriterium();
        return true;
    }
    return TBaseForm::eventFilter(AWatched, AEvent);
}

void TfmDataFilter::CreateDAOFilters(QObject*, TDAO*& ADAO)
{
    ADAO = fFilters;
}

void TfmDataFilter::lkpFILTERSClick()
{
    // The list's cursor stands on the chosen filter.
    if (fFilters && lkpFILTERS->KeySelected())
        grdCriteria->SetFilterText(fFilters->GetStr(QStringLiteral("FILTER_CRITERIA")));
}

void TfmDataFilter::DoClear()
{
    grdCriteria->ClearCriteria();
}

void TfmDataFilter::DoRemoveCriterium()
{
    grdCriteria->RemoveCurrentCriterium();
}

void TfmDataFilter::DoSaveFilter()
{
    QString name;
    if (!TfmEditInput::ReadStr(QStringLiteral("Salvar Filtro"), QStringLiteral("Informe um nome para o filtro:"), name))
        return;
    if (!fFilters)
        return;
    fFilters->CheckActive();
    if (fFilters->DS_Locate(QStringLiteral("FILTER_NAME"), name, loCaseInsensitive)) {
        if (!Confirm(QStringLiteral("Deseja sobreescrever o filtro \"%1\" existente?").arg(name)))
            return;
        fFilters->DS_Edit();
    } else {
        fFilters->DS_Append();
        // The table's key comes from its generator; a plain append does
        // not ask for it.
        fFilters->CalcKeyFieldValue();
    }
    fFilters->SetStr(QStringLiteral("FILTER_TABLE"), fTableCode);
    fFilters->SetStr(QStringLiteral("FILTER_NAME"), name);
    fFilters->SetStr(QStringLiteral("FILTER_CRITERIA"), grdCriteria->FilterText());
    fFilters->SetDat(QStringLiteral("FILTER_DATETIME"), Now());
    fFilters->DS_Post();
    fFilters->CommitUpdates();
    lkpFILTERS->SetKeyValue(name);
}

} // namespace lorvane::ui
