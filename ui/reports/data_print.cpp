#include "ui/reports/data_print.h"

#include "data/dao.h"
#include "data/field.h"
#include "core/util/clock.h"
#include "core/util/dialog_service.h"
#include "core/util/messages.h"
#include "core/util/string_routines.h"
#include "ui/controls/drawers.h"
#include "ui/controls/input_dialogs.h"
#include "ui/controls/ux_edit.h"
#include "ui/forms/form_helpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace lorvane::ui::reports {

using core::Variant;

namespace {
const QString kReportTable = QStringLiteral("SYSRPT");
const QColor kInactiveCaption(191, 205, 219);
const QColor kInactiveCaptionText(67, 78, 84);
} // namespace

// ---------------------------------------------------------------- column

void TReportColumn::SetGrouped(bool AValue)
{
    fGrouped = AValue;
    if (AValue)
        fSorted = true;
}

// ---------------------------------------------------------------- grids

TReportGrid::TReportGrid(QWidget* AOwner) : TObjectGrid(AOwner)
{
    // Its own font, not the bold caption font of the box it sits in.
    QFont f(QStringLiteral("Verdana"), 8);
    f.setBold(false);
    setFont(f);
    SetMoveObjects(true);
    SetCreateObjects(false);
}

QList<TReportColumn*> TReportGrid::Columns() const
{
    QList<TReportColumn*> list;
    for (int i = 0; i < ItemCount(); ++i)
        list.append(static_cast<TReportColumn*>(Items(i)));
    return list;
}

QStringList TReportTabGrid::SummaryNames()
{
    return {QStringLiteral("NÃO TOTALIZAR"), QStringLiteral("CONTAR REGISTROS"), QStringLiteral("SOMAR VALORES"),
            QStringLiteral("CALCULAR MÉDIA"),  QStringLiteral("MAIOR VALOR"),      QStringLiteral("MENOR VALOR")};
}

TReportTabGrid::TReportTabGrid(QWidget* AOwner) : TReportGrid(AOwner)
{
    TGridFields* f = Fields();
    f->BeginUpdate();
    f->AddField<TCheckField>(QStringLiteral("Exibir"), QStringLiteral("Active"), 42);
    f->AddField<TStringField>(QStringLiteral("Campo"), QStringLiteral("Caption"), 170)->SetReadOnly(true);
    f->AddField<TEnumField>(QStringLiteral("Totalizador"), QStringLiteral("Summary"), 155)->SetEnumNames(SummaryNames());
    f->EndUpdate();
    SetFixedCols(1);
}

bool TReportTabGrid::CanEditShow()
{
    auto* column = qobject_cast<TReportColumn*>(CellObject(Col(), Row()));
    if (column && !column->Active())
        return false;
    return TReportGrid::CanEditShow();
}

void TReportTabGrid::DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState)
{
    auto* column = ARow >= FixedRows() ? qobject_cast<TReportColumn*>(CellObject(ACol, ARow)) : nullptr;
    TGridField* field = CellField(ACol, ARow);
    if (!column || column->Active() || !field) {
        TReportGrid::DrawCell(ACol, ARow, ARect, AState);
        return;
    }
    QPainter* canvas = Canvas();
    canvas->setFont(font());
    canvas->fillRect(ARect, kInactiveCaption);
    canvas->setBrush(kInactiveCaption);
    canvas->setPen(kInactiveCaptionText);
    DrawFieldContent(ACol, ARow, field, ARect);
}

TReportGroupGrid::TReportGroupGrid(QWidget* AOwner) : TReportGrid(AOwner)
{
    TGridFields* f = Fields();
    f->BeginUpdate();
    f->AddField<TStringField>(QStringLiteral("Campo"), QStringLiteral("Caption"), 180)->SetReadOnly(true);
    f->AddField<TCheckField>(QStringLiteral("Agrupar"), QStringLiteral("Grouped"), 70);
    f->AddField<TCheckField>(QStringLiteral("Ordenar"), QStringLiteral("Sorted"), 70);
    f->EndUpdate();
    SetFixedCols(1);
}

// ---------------------------------------------------------------- saved configurations

TDAOReport::TDAOReport(QObject* AOwner) : core::TClientDAO(AOwner)
{
    LoadInfo(kReportTable);
}

core::TDAO* CreateDAOReport(QObject* AOwner)
{
    // A host's own DAO class when it set one; otherwise the saved-report
    // table through the database's connector, when there is a database.
    if (TReportProject::ReportDAOFactory) {
        core::TDAO* dao = TReportProject::ReportDAOFactory(AOwner);
        if (dao)
            dao->LoadInfo(kReportTable);
        return dao;
    }
    core::TDAOContainer* container = core::DAOContainer();
    if (!container || !container->Connector())
        return nullptr;
    return new TDAOReport(AOwner);
}

QString TReportConfig::ToText() const
{
    QStringList lines{QStringLiteral("title=") + Title, QStringLiteral("orientation=%1").arg(Orientation)};
    for (const Line& l : Lines)
        lines << QStringLiteral("%1=%2|%3|%4|%5")
                     .arg(l.FieldName)
                     .arg(int(l.Active))
                     .arg(int(l.Summary))
                     .arg(int(l.Grouped))
                     .arg(int(l.Sorted));
    return lines.join(QStringLiteral("\r\n"));
}

TReportConfig TReportConfig::FromText(const QString& AText)
{
    TReportConfig config;
    const QStringList lines = QString(AText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    const auto valueOf = [&](const QString& name) {
        for (const QString& l : lines)
            if (l.section(u'=', 0, 0).compare(name, Qt::CaseInsensitive) == 0)
                return l.section(u'=', 1);
        return QString();
    };
    config.Title = valueOf(QStringLiteral("title"));
    bool ok = false;
    const int orientation = valueOf(QStringLiteral("orientation")).trimmed().toInt(&ok);
    config.Orientation = ok ? ClampEnum(orientation, roPortrait) : roLandscape;
    for (int i = 2; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        Line line;
        QString value;
        line.FieldName = lines[i];
        const int eq = lines[i].indexOf(u'=');
        if (eq >= 0) {
            line.FieldName = lines[i].left(eq);
            value = lines[i].mid(eq + 1);
        }
        int pos = 1;
        int numbers[4] = {0, 0, 0, 0};
        for (int& n : numbers) {
            try {
                n = core::ReadInteger(value, pos);
            } catch (const core::Exception&) {
                // A run of digits too long for a number: the setting is lost, not the line.
                n = 0;
                pos = int(value.size()) + 1;
            }
        }
        line.Active = numbers[0] != 0;
        line.Summary = ClampEnum(numbers[1], skMin);
        line.Grouped = numbers[2] != 0;
        line.Sorted = numbers[3] != 0 || line.Grouped;
        config.Lines.append(line);
    }
    return config;
}

// ---------------------------------------------------------------- form

TfmDataPrint::TfmDataPrint(core::TDAO* ASource) : TBaseForm(nullptr), fSource(ASource)
{
    setObjectName(QStringLiteral("fmDataPrint"));
    buildControls();
    // Saved configurations belong to a table: a source without metadata has none.
    const bool hasInfo = fSource && fSource->HasInfo();
    if (hasInfo)
        fReport = CreateDAOReport(this);
    if (fReport) {
        fReport->RefreshParam(QStringLiteral("TABLE"), Variant(fSource->Info()->TableCode()), true);
        fillReportNames();
    }
    fTop->setVisible(fReport != nullptr);
    fTitle->setText(hasInfo ? QStringLiteral("Relatório de ") + fSource->Info()->TableLabel()
                            : QStringLiteral("Relatório"));
    fBody->move(fBody->x(), fReport ? fTop->geometry().bottom() + 1 + 6 : fTop->y());
    fBody->resize(fBody->width(), fPreview->y() - 6 - fBody->y());
    LoadColumns(QString());
}

TfmDataPrint::~TfmDataPrint()
{
    delete fReport;
    fReport = nullptr;
}

void TfmDataPrint::buildControls()
{
    setWindowTitle(QStringLiteral("Assistente para Impressão de Relatórios"));
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setFixedSize(541, 566);
    SetPosition(poScreenCenter);

    fTop = new QWidget(this);
    fTop->setGeometry(8, 8, 525, 38);
    auto* reportsLabel = new QLabel(QStringLiteral("Relatórios Padronizados"), fTop);
    reportsLabel->setGeometry(0, 0, 365, 15);
    fReports = new QComboBox(fTop);
    fReports->setObjectName(QStringLiteral("lkpReports"));
    fReports->setGeometry(0, 16, 365, 22);
    connect(fReports, &QComboBox::activated, this, [this] { DoSelectReport(); });
    fSave = new QPushButton(QStringLiteral("Salvar"), fTop);
    fSave->setObjectName(QStringLiteral("btSave"));
    fSave->setGeometry(371, 14, 75, 25);
    connect(fSave, &QPushButton::clicked, this, [this] { DoSaveReport(); });
    fImport = new QPushButton(QStringLiteral("Importar"), fTop);
    fImport->setObjectName(QStringLiteral("btImport"));
    fImport->setGeometry(450, 14, 75, 25);

    fPreview = new QPushButton(QStringLiteral("Visualizar"), this);
    fPreview->setObjectName(QStringLiteral("btPreview"));
    fPreview->setGeometry(541 - 8 - 120 - 8 - 120, 566 - 8 - 32, 120, 32);
    fPreview->setIcon(CreatePngIcon(QStringLiteral("PREVIEW"), 24));
    fPreview->setIconSize(QSize(24, 24));
    connect(fPreview, &QPushButton::clicked, this, [this] { DoReport(); });
    fDiscard = new QPushButton(QStringLiteral("Cancelar"), this);
    fDiscard->setObjectName(QStringLiteral("btDiscard"));
    fDiscard->setGeometry(541 - 8 - 120, 566 - 8 - 32, 120, 32);
    connect(fDiscard, &QPushButton::clicked, this, [this] { reject(); });

    fBody = new QGroupBox(QStringLiteral("CONFIGURAÇÕES DO RELATÓRIO"), this);
    fBody->setObjectName(QStringLiteral("gbBody"));
    fBody->setGeometry(8, 52, 525, 468);
    QFont bold(QStringLiteral("Verdana"));
    bold.setPixelSize(9);
    bold.setBold(true);
    fBody->setFont(bold);
    QFont normal(QStringLiteral("Verdana"), 8);
    normal.setBold(false);
    auto* titleLabel = new QLabel(QStringLiteral("Título do Relatório"), fBody);
    titleLabel->setFont(normal);
    titleLabel->setGeometry(16, 18, 348, 16);
    fTitle = new QLineEdit(fBody);
    fTitle->setObjectName(QStringLiteral("edTitle"));
    fTitle->setFont(normal);
    fTitle->setGeometry(16, 36, 348, 22);
    auto* orientationLabel = new QLabel(QStringLiteral("Orientação"), fBody);
    orientationLabel->setFont(normal);
    orientationLabel->setGeometry(372, 18, 137, 16);
    fOrientation = new QComboBox(fBody);
    fOrientation->setObjectName(QStringLiteral("cbOrientation"));
    fOrientation->setFont(normal);
    fOrientation->addItems({QStringLiteral("Paisagem"), QStringLiteral("Retrato")});
    fOrientation->setCurrentIndex(roPortrait);
    fOrientation->setGeometry(372, 36, 137, 22);

    const int left = fTitle->x();
    const int width = fBody->contentsRect().width() - 2 * left;
    fFieldsGrid = new TReportTabGrid(fBody);
    fFieldsGrid->setObjectName(QStringLiteral("grdFields"));
    fFieldsGrid->setGeometry(left, fTitle->geometry().bottom() + 1 + 5, width, 197);
    fGroupsGrid = new TReportGroupGrid(fBody);
    fGroupsGrid->setObjectName(QStringLiteral("grdGroups"));
    fGroupsGrid->setGeometry(left, fFieldsGrid->geometry().bottom() + 1 + 5, width, 197);
    // Both grids show the same columns: a change in one repaints the other.
    fFieldsGrid->SetOnObjectChanged([this](TGridField*, QObject*) { fGroupsGrid->InvalidateGrid(); });
    fGroupsGrid->SetOnObjectChanged([this](TGridField*, QObject*) { fFieldsGrid->InvalidateGrid(); });
}

void TfmDataPrint::fillReportNames()
{
    const QString current = fReports->currentText();
    fReports->clear();
    if (!fReport || !fReport->Active())
        return;
    const core::TBookmark mark = fReport->BeginScan(core::soFromFirst);
    while (fReport->Scan())
        fReports->addItem(fReport->GetStr(QStringLiteral("REPORT_NAME")));
    fReport->EndScan(mark);
    fReports->setCurrentIndex(fReports->findText(current));
}

void TfmDataPrint::addColumn(core::Field* AField, const TReportConfig::Line* ASaved, bool AActive)
{
    auto column = std::make_unique<TReportColumn>();
    column->SetCaption(AField->DisplayLabel());
    column->SetFieldName(AField->FieldName());
    if (ASaved) {
        column->SetActive(ASaved->Active);
        column->SetSummary(ASaved->Summary);
        column->SetGrouped(ASaved->Grouped);
        column->SetSorted(ASaved->Sorted);
    } else {
        column->SetActive(AActive);
    }
    fFieldsGrid->Add(column.get());
    fGroupsGrid->Add(column.get());
    fColumns.push_back(std::move(column));
}

void TfmDataPrint::LoadColumns(const QString& AConfig)
{
    fFieldsGrid->Clear();
    fGroupsGrid->Clear();
    fColumns.clear();
    core::DataSet* ds = fSource ? fSource->GetDataSet() : nullptr;
    if (!ds)
        return;
    const auto eligible = [](const core::Field* f) { return f && f->Visible() && f->DataType() != core::ftDataSet; };
    QList<core::Field*> used;
    if (!AConfig.isEmpty()) {
        const TReportConfig config = TReportConfig::FromText(AConfig);
        for (const TReportConfig::Line& line : config.Lines) {
            core::Field* f = nullptr;
            for (core::Field* candidate : ds->Fields())
                if (candidate->FieldName() == line.FieldName)
                    f = candidate;
            if (!f || used.contains(f))
                continue;
            used.append(f);
            if (eligible(f))
                addColumn(f, &line, false);
        }
    }
    const QString gridFields = fSource->HasInfo() ? fSource->Info()->GridFields() : QString();
    for (core::Field* f : ds->Fields()) {
        if (used.contains(f) || !eligible(f))
            continue;
        const bool active = fSource->HasInfo() && gridFields.contains(f->FieldName(), Qt::CaseInsensitive);
        addColumn(f, nullptr, active);
    }
}

TReportConfig TfmDataPrint::CurrentConfig() const
{
    TReportConfig config;
    config.Title = fTitle->text();
    config.Orientation = fOrientation->currentIndex();
    for (TReportColumn* c : fFieldsGrid->Columns())
        config.Lines.append({c->FieldName(), c->Active(), c->Summary(), c->Grouped(), c->Sorted()});
    return config;
}

void TfmDataPrint::DoSelectReport()
{
    const QString name = fReports->currentText();
    if (name.isEmpty() || !fReport)
        return;
    if (!fReport->DS_Locate(QStringLiteral("REPORT_NAME"), Variant(name)))
        return;
    const QString text = fReport->GetStr(QStringLiteral("REPORT_MATTRIBS"));
    const TReportConfig config = TReportConfig::FromText(text);
    fTitle->setText(config.Title);
    fOrientation->setCurrentIndex(config.Orientation);
    LoadColumns(text);
}

bool TfmDataPrint::AskReportName(QString& AName)
{
    std::unique_ptr<TfmEditInput> input(
        TBaseForm::Create<TfmEditInput>(this, QStringLiteral("Salvar Relatório"), QStringLiteral("Descrição do Relatório")));
    input->SetText(AName);
    if (core::DialogService().ExecModal(input.get()) != core::mrOk)
        return false;
    AName = input->Text();
    return true;
}

void TfmDataPrint::DoSaveReport()
{
    if (!fReport)
        return;
    QString name = fReports->currentText();
    if (!AskReportName(name) || name.trimmed().isEmpty())
        return;
    if (fReport->DS_Locate(QStringLiteral("REPORT_NAME"), Variant(name))) {
        if (!core::Confirm(QStringLiteral("Deseja substituir o relatório existente?")))
            return;
        fReport->DS_Edit();
    } else {
        fReport->DS_Insert();
    }
    try {
        // The saved-report table's key is not marked required in its
        // metadata, so the DAO would post the row without one.
        if (fReport->KeyField() && fReport->KeyField()->IsNull())
            fReport->CalcKeyFieldValue();
        fReport->SetStr(QStringLiteral("REPORT_TABLE"), fSource->Info()->TableCode());
        fReport->SetStr(QStringLiteral("REPORT_NAME"), name);
        fReport->SetStr(QStringLiteral("REPORT_TYPE"), QStringLiteral("U"));
        fReport->SetStr(QStringLiteral("REPORT_MATTRIBS"), CurrentConfig().ToText());
        fReport->SetStr(QStringLiteral("REPORT_DATTRIBS"), QString());
        fReport->SetDat(QStringLiteral("REPORT_DATETIME"), core::Now());
        fReport->DS_Post();
        // A DAO that keeps its changes in a cache sends them now: a saved
        // configuration is meant to outlive the form.
        if (fReport->DS_GetUpdateCount() > 0)
            fReport->CommitUpdates();
    } catch (...) {
        if (fReport->IsEditing())
            fReport->DS_Cancel();
        throw;
    }
    fillReportNames();
    fReports->setCurrentIndex(fReports->findText(name));
}

namespace {
// The builder keeps the view of the rows it prints.
class DataPrintBuilder : public TfrxReportBuilder {
public:
    explicit DataPrintBuilder(core::DataSet* ADataSet) : fRows(ADataSet) { MasterBand()->SetDataSet(&fRows); }

private:
    DataSetReportSource fRows;
};
} // namespace

TfrxReportBuilder* TfmDataPrint::BuildReport()
{
    auto* builder = new DataPrintBuilder(fSource ? fSource->GetDataSet() : nullptr);
    builder->Title = fTitle->text();
    builder->Orientation = ClampEnum(fOrientation->currentIndex(), roPortrait);
    for (TReportColumn* c : fFieldsGrid->Columns())
        if (c->Active())
            builder->MasterBand()->AddTab(c->FieldName())->fSummaryKind = c->Summary();
    QStringList order;
    for (TReportColumn* c : fGroupsGrid->Columns())
        if (c->Grouped()) {
            order.append(c->FieldName());
            builder->MasterBand()->AddGroup(c->FieldName(), c->FieldName());
        }
    for (TReportColumn* c : fGroupsGrid->Columns())
        if (c->Sorted() && !c->Grouped())
            order.append(c->FieldName());
    if (!order.isEmpty() && fSource)
        fSource->SortBy(order.join(QStringLiteral(", ")));
    builder->Build();
    return builder;
}

void TfmDataPrint::DoReport()
{
    TfrxReportBuilder* builder = BuildReport();
    builder->Preview();
    // The preview window lives on its own; the report goes with it.
    if (ReportPreview* preview = builder->Project()->PreviewForm())
        connect(preview, &QObject::destroyed, builder, &QObject::deleteLater);
    else
        delete builder;
}

void RegisterReportHooks()
{
    core::DAOFormHooks().PrintRows = [](core::TDAO* ADAO) {
        ShowFormModal(TBaseForm::Create<TfmDataPrint>(ADAO));
    };
    core::DAOFormHooks().PrintRecord = [](core::TDAO*) {};
}

} // namespace lorvane::ui::reports
