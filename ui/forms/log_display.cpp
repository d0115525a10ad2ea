#include "ui/forms/log_display.h"

#include "data/dao_container.h"
#include "data/dao_sys_log.h"
#include "data/field.h"
#include "core/util/messages.h"
#include "ui/controls/drawers.h"
#include "ui/controls/speed_button_bar.h"
#include "ui/controls/ux_db_grid_filter_panel.h"
#include "ui/forms/base_form_buttons.h"
#include "ui/forms/data_form_layout.h"
#include "ui/forms/form_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lorvane::ui {

using namespace lorvane::core;

namespace {

struct LogColumn {
    const char* field;
    // The column's name in the statement: filter conditions and the sort
    // name it, and the join holds two tables.
    const char* sqlName;
    const char* title;
    int width;
};

const LogColumn logColumns[] = {
    {"LOG_DATE", "SYS_LOG.LOG_DATE", "Data/Hora", 130},
    {"LOG_LOCAL", "SYS_LOG.LOG_LOCAL", "Local", 38},
    {"LOG_COMPUTER", "SYS_LOG.LOG_COMPUTER", "Term.", 40},
    {"USER_NAME", "SYS_USERS.USER_NAME", "Usuário", 122},
    {"LOG_ACTION", "SYS_LOG.LOG_ACTION", "Ação", 115},
    {"LOG_PARAMS", "SYS_LOG.LOG_PARAMS", "Detalhe", 355},
};

const QString noRightText = QStringLiteral("Você não possui permissão para executar esta ação.");

// The key as the log stores it (a text column): numbers by their decimal
// text, anything else as it reads.
QString keyText(const Variant& AKey)
{
    return AKey.toString();
}

} // namespace

// ---------------------------------------------------------------------------
// TLogParamsMemo

class TLogParamsMemo::Link : public DataLink {
public:
    explicit Link(TLogParamsMemo* AMemo) : fMemo(AMemo) {}

protected:
    void ActiveChanged() override { fMemo->showField(); }
    void RecordChanged(Field*) override { fMemo->showField(); }

private:
    TLogParamsMemo* fMemo;
};

TLogParamsMemo::TLogParamsMemo(const QString& AFieldName, QWidget* AOwner)
    : QPlainTextEdit(AOwner), fFieldName(AFieldName), fLink(std::make_unique<Link>(this))
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
}

TLogParamsMemo::~TLogParamsMemo()
{
    fLink->SetDataSource(nullptr);
}

DataSource* TLogParamsMemo::GetDataSource() const
{
    return fLink->GetDataSource();
}

void TLogParamsMemo::SetDataSource(DataSource* AValue)
{
    fLink->SetDataSource(AValue);
    showField();
}

void TLogParamsMemo::showField()
{
    DataSet* ds = fLink->GetDataSet();
    Field* field = ds && fLink->Active() ? ds->FindField(fFieldName) : nullptr;
    setPlainText(field ? field->AsString() : QString());
}

// ---------------------------------------------------------------------------
// TfmLogDisplay

TfmLogDisplay::TfmLogDisplay(QWidget* AOwner)
    : TDAOForm(AOwner)
{
    setObjectName(QStringLiteral("fmLogDisplay"));
    SetShowTableTitle(false);
    SetCaption(QStringLiteral("Auditoria do Banco de Dados"));
    resize(832, 405);
    SetDataFormFont(this);
    SetPosition(poScreenCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    grdLog = new TUxDBGridFilterPanel(this);
    grdLog->setObjectName(QStringLiteral("grdLog"));
    TUxDBGrid* grid = grdLog->Grid();
    grid->SetDeleteOptions(0);
    grid->SetLinesPerRow(4);
    grdLog->SetOptions(dgTitles | dgColLines | dgRowLines | dgTabs | dgRowSelect | dgTitleClick);
    // The panel's grid adjusts its columns from the start: it goes off
    // while they are added, or each one would be squeezed into the grid's
    // first small size.
    grid->SetAutoAdjustColumns(false);
    for (const LogColumn& c : logColumns) {
        TUxDBGridColumn* column =
            grid->AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width, true);
        column->SetSortField(QString::fromLatin1(c.sqlName));
    }
    grid->SetAutoAdjustColumns(true);
    layout->addWidget(grdLog, 1);
    grid->SetOnDblClickCell([this](QObject*) { ShowDetail(); });
    // A new order from the titles or a new filter from the edits reads the
    // list again.
    grid->SetOnSortData([this](QObject*) { LoadList(); });
    grdLog->OnFilterChange = [this](QObject*) { LoadList(); };

    bbBottom = new TKySpeedButtonBar(this);
    bbBottom->setObjectName(QStringLiteral("bbBottom"));
    bbBottom->setFixedHeight(42);
    bbBottom->SetButtonSize(100);
    bbBottom->SetImages(CreateDrawImageList(this, 24, {QStringLiteral("PLUS")}));
    layout->addWidget(bbBottom);
    actNew = AddShortCut(QStringLiteral("Novo"), QStringLiteral("Ctrl+N"), [this](QObject*) { AddLogEntry(); }, 0);
    bbBottom->AddAction(actNew);

    mmParams = new TLogParamsMemo(QStringLiteral("LOG_PARAMS"), this);
    mmParams->setObjectName(QStringLiteral("mmParams"));
    mmParams->resize(480, 260);
    mmParams->hide();

    pnAddLog = new QWidget(this);
    pnAddLog->setObjectName(QStringLiteral("pnAddLog"));
    auto* addLayout = new QVBoxLayout(pnAddLog);
    addLayout->addWidget(new QLabel(QStringLiteral("Ação"), pnAddLog));
    edAction = new QLineEdit(pnAddLog);
    edAction->setObjectName(QStringLiteral("edAction"));
    edAction->setMaxLength(60);
    connect(edAction, &QLineEdit::textEdited, edAction, [this](const QString& AText) {
        const int pos = edAction->cursorPosition();
        edAction->setText(AText.toUpper());
        edAction->setCursorPosition(pos);
    });
    addLayout->addWidget(edAction);
    addLayout->addWidget(new QLabel(QStringLiteral("Detalhe"), pnAddLog));
    edParams = new QPlainTextEdit(pnAddLog);
    edParams->setObjectName(QStringLiteral("edParams"));
    addLayout->addWidget(edParams, 1);
    pnAddLog->resize(420, 240);
    pnAddLog->hide();
}

void TfmLogDisplay::DoAfterCreate()
{
    // The DAO comes once the title is fixed, so the caption only gains the
    // state.
    SetDAO(new TDAOSysLog(this));
    BindFilterPanels({grdLog, mmParams});
    TDAOForm::DoAfterCreate();
}

TfmLogDisplay::~TfmLogDisplay()
{
    // The grid and the memo watch the form's data source: they let go of
    // it before it goes.
    grdLog->SetDataSource(nullptr);
    mmParams->SetDataSource(nullptr);
}

void TfmLogDisplay::Execute(const QString& ALogTable, const Variant& ALogKey)
{
    if (ALogKey.isEmptyOrNull())
        return;
    if (!UserHasSysLogRight()) {
        ShowError(noRightText);
        return;
    }
    auto* form = TBaseForm::Create<TfmLogDisplay>(MainForm());
    form->SetLogRow(ALogTable, ALogKey);
    ShowFormModal(form);
}

void TfmLogDisplay::SetLogRow(const QString& ALogTable, const Variant& ALogKey)
{
    fLogTable = ALogTable;
    fLogKey = ALogKey;
}

void TfmLogDisplay::showEvent(QShowEvent* AEvent)
{
    TDAOForm::showEvent(AEvent);
    // Shown again later (an MDI child brought back, a hidden form shown),
    // the viewer asks for the right once more.
    if (!UserHasSysLogRight()) {
        ShowError(noRightText);
        done(mrCancel);
        return;
    }
    LoadList();
}

void TfmLogDisplay::LoadList()
{
    if (!fDAO)
        return;
    TSQL& sql = fDAO->SQL();
    sql.Reset();
    // Table and key reach the database as bound values.
    sql.AddWhere(QStringLiteral("SYS_LOG.LOG_TABLE = :LOG_TABLE AND SYS_LOG.LOG_KEY = :LOG_KEY"), utAnd);
    // The filter edits write every typed value as a literal with its quotes
    // doubled, numbers and dates in their fixed forms.
    if (!grdLog->Filter().isEmpty())
        sql.AddWhere(grdLog->Filter(), utAnd);
    // Only names of the grid's own columns reach the ORDER BY.
    const QString order = grdLog->Grid()->SortOrderBy();
    if (!order.isEmpty())
        sql.SetOrderBy(order);
    fDAO->SetParam(QStringLiteral("LOG_TABLE"), fLogTable, ftString);
    fDAO->SetParam(QStringLiteral("LOG_KEY"), keyText(fLogKey), ftString);
    fDAO->Reconnect(true);
}

void TfmLogDisplay::ShowDetail()
{
    if (!fDAO || !fDAO->Active() || fDAO->IsEmpty())
        return;
    ShowControlModal(QStringLiteral("Detalhe do Evento"), mmParams, {mbOk});
}

void TfmLogDisplay::AddLogEntry()
{
    if (!UserHasSysLogRight()) {
        ShowError(noRightText);
        return;
    }
    edAction->clear();
    edParams->clear();
    if (ShowControlModal(QStringLiteral("Novo Evento"), pnAddLog, {mbOk, mbCancel}) != mrOk)
        return;
    TDAOContainer* container = DAOContainer();
    if (!container || !container->Connector())
        throw TDAOError(QStringLiteral("No database connector to write the audit entry"));
    container->Connector()->WriteAuditEntry(fLogTable, fLogKey, edAction->text(), edParams->toPlainText());
    fDAO->Reconnect(true);
}

} // namespace lorvane::ui
