#include "ui/forms/log_display.h"

#include "core/data/dao_container.h"
#include "core/data/field.h"
#include "core/util/messages.h"
#include "ui/controls/drawers.h"
#include "ui/controls/speed_button_bar.h"
#include "ui/forms/base_form_buttons.h"
#include "ui/forms/dao_table_fill.h"
#include "ui/forms/data_form_layout.h"
#include "ui/forms/form_helpers.h"
#include "ui/forms/form_registry.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lorvane::ui {

using namespace lorvane::core;

const char* const SysLogDefaultSQL =
    "SELECT SYS_LOG.*, SYS_USERS.USER_NAME FROM SYS_LOG LEFT JOIN SYS_USERS ON (SYS_USERS.USER_ID = "
    "SYS_LOG.LOG_USER) ORDER BY SYS_LOG.LOG_DATE DESC, SYS_LOG.LOG_LOCAL, SYS_USERS.USER_NAME";

namespace {

struct LogColumn {
    const char* field;
    const char* title;
    int width;
};

const LogColumn logColumns[] = {
    {"LOG_DATE", "Data/Hora", 130},   {"LOG_LOCAL", "Local", 38}, {"LOG_COMPUTER", "Term.", 40},
    {"USER_NAME", "Usuário", 122},    {"LOG_ACTION", "Ação", 115}, {"LOG_PARAMS", "Detalhe", 355},
};

const QString noRightText = QStringLiteral("Você não possui permissão para executar esta ação.");

// The key as the log stores it (a text column): numbers by their decimal
// text, anything else as it reads.
QString keyText(const Variant& AKey)
{
    return AKey.toString();
}

} // namespace

TDAO* CreateSysLogDAO(QObject* AOwner)
{
    const TDefaultDAOFactory& factory = DefaultDAOFactory();
    if (!factory)
        return nullptr;
    TDAO* dao = factory(AOwner);
    dao->SQL().SetDefaultText(QString::fromLatin1(SysLogDefaultSQL));
    dao->SQL().Reset();
    return dao;
}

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
    grdLog = new QTableWidget(this);
    grdLog->setObjectName(QStringLiteral("grdLog"));
    grdLog->setColumnCount(int(std::size(logColumns)));
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLog->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLog->setWordWrap(true);
    grdLog->verticalHeader()->hide();
    grdLog->verticalHeader()->setDefaultSectionSize(grdLog->fontMetrics().lineSpacing() * 4 + 4);
    grdLog->horizontalHeader()->setStretchLastSection(true);
    grdLog->horizontalHeader()->setSectionsClickable(true);
    QStringList titles;
    for (int i = 0; i < int(std::size(logColumns)); ++i) {
        titles << QString::fromUtf8(logColumns[i].title);
        grdLog->setColumnWidth(i, logColumns[i].width);
    }
    grdLog->setHorizontalHeaderLabels(titles);
    layout->addWidget(grdLog, 1);
    connect(grdLog, &QTableWidget::cellDoubleClicked, this, [this] { ShowDetail(); });
    connect(grdLog->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { headerClicked(s); });

    bbBottom = new TKySpeedButtonBar(this);
    bbBottom->setObjectName(QStringLiteral("bbBottom"));
    bbBottom->setFixedHeight(42);
    bbBottom->SetButtonSize(100);
    bbBottom->SetImages(CreateDrawImageList(this, 24, {QStringLiteral("PLUS")}));
    layout->addWidget(bbBottom);
    actNew = AddShortCut(QStringLiteral("Novo"), QStringLiteral("Ctrl+N"), [this](QObject*) { AddLogEntry(); }, 0);
    bbBottom->AddAction(actNew);

    mmParams = new QPlainTextEdit(this);
    mmParams->setObjectName(QStringLiteral("mmParams"));
    mmParams->setReadOnly(true);
    mmParams->setFrameShape(QFrame::NoFrame);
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
    SetDAO(CreateSysLogDAO(this));
    TDAOForm::DoAfterCreate();
}

TfmLogDisplay::~TfmLogDisplay() = default;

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

void TfmLogDisplay::SetSortedCols(const QString& AValue)
{
    fSortedCols = AValue;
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

void TfmLogDisplay::headerClicked(int ASection)
{
    if (ASection < 0 || ASection >= int(std::size(logColumns)))
        return;
    const QString field = QString::fromLatin1(logColumns[ASection].field);
    SetSortedCols(fSortedCols == field ? field + QStringLiteral(" DESC") : field);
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
    if (!fSortedCols.isEmpty())
        sql.SetOrderBy(fSortedCols);
    fDAO->SetParam(QStringLiteral("LOG_TABLE"), fLogTable, ftString);
    fDAO->SetParam(QStringLiteral("LOG_KEY"), keyText(fLogKey), ftString);
    fDAO->Reconnect(true);
    fillGrid();
}

void TfmLogDisplay::fillGrid()
{
    QStringList fields;
    for (const LogColumn& c : logColumns)
        fields << QString::fromLatin1(c.field);
    FillTableFromDAO(grdLog, fDAO, fields);
}

void TfmLogDisplay::ShowDetail()
{
    if (!fDAO || !fDAO->Active() || fDAO->IsEmpty())
        return;
    const int row = grdLog->currentRow();
    if (row >= 0)
        fDAO->SetRecNo(row + 1);
    mmParams->setPlainText(fDAO->GetStr(QStringLiteral("LOG_PARAMS")));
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
    LoadList();
}

} // namespace lorvane::ui
