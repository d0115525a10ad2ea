#include "ui/reports/frx_project.h"

#include "data/dao.h"
#include "core/util/app_exec.h"
#include "core/util/messages.h"
#include "core/util/number_words.h"
#include "core/util/var_routines.h"
#include "ui/reports/image_store.h"
#include "ui/reports/report_engine.h"
#include "ui/reports/report_export.h"
#include "ui/reports/report_file.h"
#include "ui/reports/report_preview.h"

#include "ui/forms/form_helpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QPrinter>
#include <QVBoxLayout>

namespace lorvane::ui::reports {

using core::Variant;

namespace {
// The engine's units: its pixels, 3.77953 to the millimetre.
constexpr double px(double v) { return v / 3.77953; }
const QColor kStripe(244, 244, 244);

QString appTitle()
{
    const QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? QCoreApplication::applicationName() : t;
}
} // namespace

QString TfrxProject::CompanyName;
QString TfrxProject::CompanyCaption;

TfrxProject::TfrxProject(QObject* AOwner)
    : TReportProject(AOwner), fReport(new Report(this)), fPDFExport(new TfrxPDFExport(this)),
      fHTMLExport(new TfrxHTMLExport(this)), fXLSExport(new TfrxXLSExport(this)), fMailExport(new TfrxMailExport(this)),
      fDMPExport(new TfrxDotMatrixExport(this))
{
    const QString exportPath = core::TAppExec::RelativeDir(QStringLiteral("frx/temp"));
    for (TfrxExportFilter* filter :
         std::initializer_list<TfrxExportFilter*>{fPDFExport, fHTMLExport, fXLSExport, fMailExport, fDMPExport})
        filter->DefaultPath = exportPath;
    fPDFExport->Author = CompanyName;
    fPDFExport->Subject = kReportPdfSubject;
    fPDFExport->OpenAfterExport = true;
    fHTMLExport->OpenAfterExport = true;
    fXLSExport->OpenAfterExport = true;
    fMailExport->ExportFilter = fPDFExport;
    fDMPExport->LoadSettings(core::TAppExec::RelativeDir(QStringLiteral("fsproj.ini")));
}

TfrxProject::~TfrxProject()
{
    // An MDI preview goes with its child window.
    if (auto* sub = fPreviewForm ? qobject_cast<QMdiSubWindow*>(fPreviewForm->parentWidget()) : nullptr)
        delete sub;
    else
        delete fPreviewForm.data();
}

void TfrxProject::LoadFrom(const QString& AFileName)
{
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EReportError(QStringLiteral("Cannot open file \"%1\".").arg(AFileName));
    LoadFrom(f);
}

void TfrxProject::LoadFrom(QIODevice& AStream)
{
    fPrepared = false;
    LoadReport(*fReport, AStream);
    LoadTemplate();
}

bool TfrxProject::GetReportFileName(const QString& AReportName, QString& AFileName)
{
    AFileName.clear();
    // A report name never leaves the report folders.
    if (AReportName.trimmed().isEmpty() || AReportName.contains(QLatin1Char('/'))
        || AReportName.contains(QLatin1Char('\\')) || AReportName.contains(QStringLiteral("..")))
        return false;
    const QString frx = core::TAppExec::RelativeDir(QStringLiteral("frx"));
    AFileName = frx + QStringLiteral("/custom/") + AReportName + QStringLiteral(".xml");
    if (QFile::exists(AFileName))
        return true;
    AFileName = frx + QLatin1Char('/') + AReportName + QStringLiteral(".xml");
    return QFile::exists(AFileName);
}

void TfrxProject::SelectReport(const QString& AReportName)
{
    QString file;
    if (!GetReportFileName(AReportName, file) && file.isEmpty())
        throw EReportError(QStringLiteral("Invalid report name \"%1\".").arg(AReportName));
    LoadFrom(file);
}

ReportDataSource* TfrxProject::AddDataSet(const QString& AAlias, const ReportDataSourceClass& AClass)
{
    if (ReportDataSource* existing = fReport->dataSource(AAlias))
        return existing;
    if (!AClass)
        return nullptr;
    std::unique_ptr<ReportDataSource> source = AClass();
    if (!source)
        return nullptr;
    ReportDataSource* result = source.get();
    fReport->setDataSource(AAlias, result);
    fOwnedSources[AAlias.toUpper()] = std::move(source);
    fPrepared = false;
    return result;
}

void TfrxProject::DeleteDataSet(const QString& AAlias)
{
    fReport->removeDataSource(AAlias);
    fOwnedSources.erase(AAlias.toUpper());
    fPrepared = false;
}

ReportDataSource* TfrxProject::SetReportDataSetClass(const QString& AAlias, const ReportDataSourceClass& AClass)
{
    if (AClass)
        return AddDataSet(AAlias, AClass);
    DeleteDataSet(AAlias);
    return nullptr;
}

void TfrxProject::SetReportDataSet(const QString& AAlias, ReportDataSource* ADataSet)
{
    if (!ADataSet) {
        DeleteDataSet(AAlias);
        return;
    }
    fReport->setDataSource(AAlias, ADataSet);
    // A source the project owned under this alias is replaced: it goes.
    const auto it = fOwnedSources.find(AAlias.toUpper());
    if (it != fOwnedSources.end() && it->second.get() != ADataSet)
        fOwnedSources.erase(it);
    fPrepared = false;
}

void TfrxProject::SetReportDAO(const QString& AAlias, core::TDAO* ADAO)
{
    TReportProject::InitReportDAO(AAlias, ADAO);
    if (!ADAO) {
        DeleteDataSet(AAlias);
        return;
    }
    auto source = std::make_unique<DataSetReportSource>(ADAO);
    ReportDataSource* shown = source.get();
    fReport->setDataSource(AAlias, shown);
    fOwnedSources[AAlias.toUpper()] = std::move(source);
    fPrepared = false;
}

int TfrxProject::InitReportDAO(const QString& AAlias, core::TDAO* ADAO)
{
    SetReportDAO(AAlias, ADAO);
    if (ADAO) {
        ADAO->Close();
        ADAO->SQL().Reset();
    }
    return 0;
}

void TfrxProject::dataSetChanged(const QString& AAlias)
{
    const auto it = fOwnedSources.find(AAlias.toUpper());
    if (it != fOwnedSources.end())
        if (auto* source = dynamic_cast<DataSetReportSource*>(it->second.get()))
            source->Invalidate();
}

ReportBand* TfrxProject::FindBand(const QString& ABandName) const
{
    auto* band = qobject_cast<ReportBand*>(fReport->findObject(ABandName));
    if (!band)
        throw EReportError(QStringLiteral("Band %1 not found.").arg(ABandName));
    return band;
}

bool TfrxProject::GetBand(const QString& AName, ReportBand*& ABand) const
{
    ABand = qobject_cast<ReportBand*>(fReport->findObject(AName));
    return ABand != nullptr;
}

bool TfrxProject::GetComponent(const QString& AName, QObject*& AComponent) const
{
    AComponent = fReport->findObject(AName);
    return AComponent != nullptr;
}

void TfrxProject::nameComponent(QObject* AComponent)
{
    QString prefix;
    if (auto* band = qobject_cast<ReportBand*>(AComponent))
        prefix = BandTypeName(band->Type);
    else
        prefix = QString::fromLatin1(AComponent->metaObject()->className()).section(QStringLiteral("::"), -1);
    AComponent->setObjectName(fReport->uniqueName(prefix));
    fPrepared = false;
}

ReportBand* TfrxProject::CreateChildBand(ReportBand* ABand, double AHeight)
{
    auto* page = ABand ? qobject_cast<ReportPage*>(ABand->parent()) : nullptr;
    if (!page)
        throw EReportError(QStringLiteral("Band %1 is not on a page.").arg(ABand ? ABand->objectName() : QString()));
    ReportBand* child = CreateComponent<ReportBand>(page, BandType::Child);
    child->Height = AHeight;
    child->Width = page->printableWidth();
    ABand->ChildName = child->objectName();
    return child;
}

bool TfrxProject::GetMemoView(const QString& AName, MemoView*& AMemo) const
{
    AMemo = qobject_cast<MemoView*>(fReport->findObject(AName));
    return AMemo != nullptr;
}

bool TfrxProject::SetComponentProp(const QString& ACompName, const QString& APropName, const QVariant& AValue)
{
    fPrepared = false;
    return fReport->setObjectProperty(ACompName, APropName, AValue);
}

ReportPage* TfrxProject::CreateDefaultPage()
{
    ReportPage* page = fReport->addPage(); // A4 portrait, 10 mm margins
    page->setObjectName(fReport->uniqueName(QStringLiteral("Page")));
    return page;
}

LineView* TfrxProject::CreateLineView(ReportBand* ABand, LineStyle AStyle, double ATop)
{
    auto* line = new LineView(ABand);
    line->setObjectName(fReport->uniqueName(QStringLiteral("Line")));
    line->Style = AStyle;
    line->Width = qobject_cast<ReportPage*>(ABand->parent())->printableWidth();
    line->Top = ATop < 0 ? ABand->Height : ATop;
    line->AlignBottom = ATop < 0;
    return line;
}

QString TfrxProject::GetLabelText(const QString& AName)
{
    MemoView* m;
    return GetMemoView(AName, m) ? m->Text : QString();
}

void TfrxProject::SetLabelText(const QString& AName, const QString& AValue)
{
    MemoView* m;
    if (GetMemoView(AName, m)) {
        m->Text = AValue;
        m->AllowExpressions = false;
        fPrepared = false;
    }
}

bool TfrxProject::GetVisibleText(const QString& AName)
{
    MemoView* m;
    return GetMemoView(AName, m) && m->Visible;
}

void TfrxProject::SetVisibleText(const QString& AName, bool AValue)
{
    MemoView* m;
    if (GetMemoView(AName, m)) {
        m->Visible = AValue;
        fPrepared = false;
    }
}

Variant TfrxProject::GetVariables(const QString& AName)
{
    return fReport->variable(AName);
}

void TfrxProject::SetVariables(const QString& AName, const Variant& AValue)
{
    fReport->setVariable(AName, AValue);
    fPrepared = false;
}

QString TfrxProject::UserName() const
{
    if (!fUserName.isEmpty())
        return fUserName;
    core::TDAOContainer* container = core::DAOContainer();
    return container && container->User() ? container->User()->Name() : QString();
}

bool TfrxProject::DoUserFunction(const QString& AName, const QList<Variant>& AArgs, Variant& AResult)
{
    const auto num = [&](int i) { return core::VarToFloatDef(AArgs.value(i), 0); };
    try {
        if (AName == u"UFVALOREXTENSO") {
            AResult = Variant(core::NumberToWords(num(0)));
        } else if (AName == u"UFMOEDAEXTENSO") {
            AResult = Variant(core::CurrencyToWords(num(0)));
        } else if (AName == u"UFDATAEXTENSO") {
            AResult = Variant(core::DateToWords(num(0)));
        } else if (AName == u"UFGETIMAGELINK") {
            const Variant id = AArgs.value(0);
            AResult = Variant(id.isEmptyOrNull() ? QString() : TImageContainer::Instance().Download(id.toInt64()));
        } else if (AName == u"UFADDDATASET") {
            // The script's SQL runs only through a DAO, under the user's rights.
            const QString alias = AArgs.value(0).toString();
            core::TDAO* dao = InitReportDAO(alias, AArgs.value(1).toString());
            DataSetReportSource::CheckView(dao);
            dao->Close();
            dao->Open();
            dataSetChanged(alias);
            AResult = Variant(alias);
        } else if (AName == u"UFSETDATASETFILTER") {
            core::TDAO* dao = FindDAO(AArgs.value(0).toString());
            if (dao) {
                dao->SetFilterRec(AArgs.value(1).toString());
                dataSetChanged(AArgs.value(0).toString());
            }
            AResult = Variant(dao && dao->GetDataSet()->Filtered());
        } else if (AName == u"UFSETDATASETPARAM") {
            core::TDAO* dao = FindDAO(AArgs.value(0).toString());
            if (dao) {
                DataSetReportSource::CheckView(dao);
                dao->RefreshParam(AArgs.value(1).toString(), AArgs.value(2), true);
                dataSetChanged(AArgs.value(0).toString());
            }
            AResult = Variant(dao != nullptr);
        } else if (AName == u"UFSETDATASETINDEX") {
            core::TDAO* dao = FindDAO(AArgs.value(0).toString());
            if (dao) {
                dao->DS_SetIndexFields(AArgs.value(1).toString());
                dataSetChanged(AArgs.value(0).toString());
            }
            AResult = Variant(dao != nullptr);
        } else {
            return false;
        }
    } catch (const core::EArgumentError&) {
        // A value the words cannot express (negative, too large) prints blank.
        AResult = Variant(QString());
    }
    return true;
}

void TfrxProject::DoBeforePrint(ReportBand* ABand, int ARow)
{
    for (ReportComponent* o : ABand->objects())
        if (auto* p = qobject_cast<PictureView*>(o); p && p->objectName().startsWith(QStringLiteral("picLogo")))
            p->FileLink = LogoImageLink;
    if (OnBeforePrint)
        OnBeforePrint(ABand, ARow);
}

void TfrxProject::SetBuildManually(bool AValue)
{
    fBuildManually = AValue;
    fPrepared = false;
}

void TfrxProject::SetOnBuildReport(BuildReportEvent AHandler)
{
    fOnBuildReport = std::move(AHandler);
    SetBuildManually(bool(fOnBuildReport));
}

void TfrxProject::DoManualBuild(ReportManualBuild& ABuild)
{
    if (fOnBuildReport)
        fOnBuildReport(ABuild);
}

bool TfrxProject::PrepareReport()
{
    fPrepared = false;
    ReportEngine engine(*fReport);
    engine.setUserFunction([this](const QString& n, const QList<Variant>& a, Variant& r) { return DoUserFunction(n, a, r); });
    engine.setValueHook([this](const QString& name, Variant& value) {
        if (name != u"UserName")
            return false;
        value = Variant(UserName());
        return true;
    });
    engine.setBeforePrint([this](ReportBand* b, int row) { DoBeforePrint(b, row); });
    if (fBuildManually)
        engine.setManualBuild([this](ReportManualBuild& build) { DoManualBuild(build); });
    try {
        fReport->Author = CompanyName;
        fPages = engine.prepare();
        fPrepared = true;
    } catch (const core::Exception& e) {
        core::ShowError(e.message());
    }
    return fPrepared;
}

void TfrxProject::SetPreviewControl(QWidget* AControl)
{
    TReportProject::SetPreviewControl(AControl);
}

void TfrxProject::Preview()
{
    if (!fPrepared && !PrepareReport())
        return;
    // A repeated preview shows the new pages in the form it already has.
    if (!fPreviewForm) {
        const auto title = [this] { return fPages.title.isEmpty() ? QStringLiteral("Visualizar relatório") : fPages.title; };
        QMdiArea* mdi = qobject_cast<QMdiArea*>(fPreviewControl.data());
        if (auto* frame = qobject_cast<QMainWindow*>(fPreviewControl.data()); frame && !mdi)
            mdi = qobject_cast<QMdiArea*>(frame->centralWidget());
        if (mdi) {
            // In an MDI frame the preview is a child window of its own,
            // maximised, gone with its window when closed.
            fPreviewForm = new ReportPreview;
            fPreviewForm->setWindowTitle(title());
            fPreviewForm->setAttribute(Qt::WA_DeleteOnClose);
            ShowMDIChild(mdi, fPreviewForm)->showMaximized();
        } else if (fPreviewControl) {
            fPreviewForm = new ReportPreview(fPreviewControl);
            if (!fPreviewControl->layout()) {
                auto* l = new QVBoxLayout(fPreviewControl);
                l->setContentsMargins(0, 0, 0, 0);
            }
            fPreviewControl->layout()->addWidget(fPreviewForm);
        } else {
            fPreviewForm = new ReportPreview;
            fPreviewForm->setAttribute(Qt::WA_DeleteOnClose);
            fPreviewForm->setWindowTitle(title());
            fPreviewForm->resize(900, 700);
            // Opened from a modal dialog, the preview must take the input itself.
            if (QApplication::activeModalWidget())
                fPreviewForm->setWindowModality(Qt::ApplicationModal);
        }
    }
    fPreviewForm->setReport(fPages);
    fPreviewForm->setExportFilters({fPDFExport, fHTMLExport, fXLSExport, fDMPExport});
    fPreviewForm->show();
}

void TfrxProject::Print()
{
    if (!fPrepared && !PrepareReport())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!PrintReport(fPages, printer))
        core::ShowError(QStringLiteral("Não foi possível imprimir o relatório."));
}

bool TfrxProject::SaveAs(const QString& AFileName)
{
    ExportFormat format;
    if (!ExportFormatFromFileName(AFileName, format))
        return false;
    if (!fPrepared && !PrepareReport())
        return false;
    return ExportReport(fPages, AFileName, format);
}

// ---------------------------------------------------------------- builder

TfrxReportBuilder::TfrxReportBuilder(QObject* AOwner) : TReportBuilder(AOwner), fProject(new TfrxProject(this))
{
    fMasterBand = std::make_unique<TfrxReportDataBand>();
    fProject->OnBeforePrint = [](ReportBand* band, int row) {
        if (band->Type == BandType::MasterData)
            band->FillColor = row % 2 ? kStripe : QColor();
    };
}

bool TfrxReportBuilder::SaveAs(const QString& AFileName)
{
    return fProject->SaveAs(AFileName);
}

namespace {

MemoView* memo(ReportBand* band, const QString& text, const QFont& font, double left, double top, double width,
               double height, bool wrap = false)
{
    auto* m = new MemoView(band);
    m->Text = text;
    m->Font = font;
    m->Left = left;
    m->Top = top;
    m->Width = width;
    m->Height = height;
    m->GapX = px(2.5);
    m->WordWrap = wrap;
    m->StretchToText = wrap;
    return m;
}

QString fieldRef(const QString& field)
{
    return QStringLiteral("<dsMaster.\"%1\">").arg(field);
}

// The field's value as the column shows it: its display format applied.
QString formatted(const TReportTab* tab, const QString& expr)
{
    const QString fmt = tab->DispFormat().trimmed();
    if (fmt.isEmpty() || !tab->fField)
        return expr;
    if (tab->fField->kind == FieldKind::DateTime)
        return QStringLiteral("FormatDateTime(%1, %2)").arg(QuotedLiteral(fmt), expr);
    if (tab->fField->kind == FieldKind::Float || tab->fField->kind == FieldKind::Integer)
        return QStringLiteral("FormatFloat(%1, %2)").arg(QuotedLiteral(fmt), expr);
    return expr;
}

int alignOf(const TReportTab* tab)
{
    return tab->fField ? int(tab->fField->alignment & Qt::AlignHorizontal_Mask) : int(Qt::AlignLeft);
}

} // namespace

void TfrxReportBuilder::addSummaries(ReportBand* band, double)
{
    fProject->CreateLineView(band, LineStyle::Dot, 0);
    for (int i = 0; i < fMasterBand->TabCount(); ++i) {
        const TReportTab* tab = fMasterBand->Tabs(i);
        if (tab->fSummaryKind == skNone)
            continue;
        QString expr;
        const QString ref = fieldRef(tab->fFieldName);
        switch (tab->fSummaryKind) {
        case skCount: expr = QStringLiteral("COUNT(MasterData1)"); break;
        case skSum: expr = QStringLiteral("SUM(%1,MasterData1)").arg(ref); break;
        case skAverage: expr = QStringLiteral("AVG(%1,MasterData1)").arg(ref); break;
        case skMax: expr = QStringLiteral("MAX(%1,MasterData1)").arg(ref); break;
        case skMin: expr = QStringLiteral("MIN(%1,MasterData1)").arg(ref); break;
        case skNone: break;
        }
        if (tab->fSummaryKind != skCount)
            expr = formatted(tab, expr);
        MemoView* m = memo(band, QLatin1Char('[') + expr + QLatin1Char(']'), Fonts.Footer.toFont(), tab->Left(),
                           px(1), tab->Width(), band->Height - px(1));
        m->HAlign = alignOf(tab);
    }
}

void TfrxReportBuilder::Build()
{
    Report* rep = fProject->GetReport();
    rep->clear();
    rep->Title = Title;
    rep->setDataSource(QStringLiteral("dsMaster"), fMasterBand->DataSet());
    fProject->SetPreviewControl(fPreviewControl);
    ReportPage* page = fProject->CreateDefaultPage();
    page->setLandscape(Orientation == roLandscape);
    const double W = page->PaperWidth - px(75.6);
    const QFont headerFont = Fonts.Header.toFont(), dataFont = Fonts.Data.toFont(),
                titleFont = Fonts.Title.toFont(), footerFont = Fonts.Footer.toFont();
    const auto band = [&](BandType type, double heightPx, const QString& name) {
        ReportBand* b = page->addBand(type, heightPx < 0 ? px(15) : px(heightPx), name);
        b->Width = W;
        b->Stretched = heightPx < 0;
        return b;
    };

    // Page header: program title, who printed it and when, the report's title and description.
    ReportBand* ph = band(BandType::PageHeader, -1, QStringLiteral("PageHeader1"));
    const QString app = appTitle();
    MemoView* appMemo = memo(ph, app, headerFont, 0, 0, 0, MeasureText(headerFont, app).height());
    appMemo->AllowExpressions = false;
    appMemo->AutoWidth = true;
    const QString issued = QStringLiteral("Emitido por [UserName] em [<Date>] [<Time>]");
    const double issuedH = MeasureText(dataFont, issued).height();
    MemoView* im = memo(ph, issued, dataFont, W - W / 2, 0, W / 2, issuedH);
    im->HAlign = Qt::AlignRight;
    fProject->CreateLineView(ph, LineStyle::Solid, issuedH + px(2));
    const double titleTop = issuedH + px(3);
    MemoView* tm = memo(ph, Title, titleFont, 0, titleTop, 0, MeasureText(titleFont, Title).height());
    tm->AutoWidth = true;
    tm->AllowExpressions = false;
    tm->setObjectName(QStringLiteral("txtReportTitle"));
    if (!Description.isEmpty()) {
        const QString text = Description.join(QLatin1Char('\n'));
        const double left = std::trunc(W / 2);
        MemoView* dm = memo(ph, text, dataFont, left, titleTop, W - left,
                            MeasureText(dataFont, text, W - left - 2 * px(2.5), true).height(), true);
        dm->AllowExpressions = false;
        dm->setObjectName(QStringLiteral("txtDescription"));
    }
    ph->Height = std::max(ph->Height, titleTop + MeasureText(titleFont, Title).height() + px(2));

    ReportBand* ch = band(BandType::ColumnHeader, -1, QStringLiteral("ColumnHeader1"));
    fProject->CreateLineView(ch, LineStyle::Solid, -1);

    ReportBand* data = band(BandType::MasterData, 20, QStringLiteral("MasterData1"));
    data->Stretched = true;
    data->DataSetName = QStringLiteral("dsMaster");

    for (int i = 0; i < fMasterBand->GroupCount(); ++i) {
        const TReportGroup* g = fMasterBand->Groups(i);
        ReportBand* gh = band(BandType::GroupHeader, 20, QStringLiteral("GroupHeader%1").arg(i + 1));
        gh->ReprintOnNewPage = true;
        gh->StartNewPage = g->fOptions & goPageBreak;
        gh->Condition = QStringLiteral("dsMaster.\"%1\"").arg(g->fKeyField);
        memo(gh, QStringLiteral("[dsMaster.\"%1\"]").arg(g->fDisplayText), headerFont, px(5 * i), 0, W / 2, gh->Height);
    }

    fMasterBand->InitTabs(W);
    for (int i = 0; i < fMasterBand->TabCount(); ++i) {
        const TReportTab* tab = fMasterBand->Tabs(i);
        MemoView* h = memo(ch, tab->fField ? tab->fField->label : QString(), headerFont, tab->Left(), 0, tab->Width(),
                           ch->Height - px(1), true);
        h->HAlign = alignOf(tab);
        h->Frame = frRight | frTop | (i == 0 ? frLeft : 0);
        h->AllowExpressions = false;
        h->setObjectName(QStringLiteral("HeaderCol%1").arg(i + 1));
        MemoView* d = memo(data, QLatin1Char('[') + formatted(tab, fieldRef(tab->fFieldName)) + QLatin1Char(']'),
                           dataFont, tab->Left(), 0, tab->Width(), data->Height, true);
        d->HAlign = alignOf(tab);
        d->setObjectName(QStringLiteral("MasterCol%1").arg(i + 1));
    }

    bool anySummary = false;
    for (int i = 0; i < fMasterBand->TabCount(); ++i)
        anySummary = anySummary || fMasterBand->Tabs(i)->fSummaryKind != skNone;
    if (anySummary) {
        for (int i = 0; i < fMasterBand->GroupCount(); ++i)
            addSummaries(band(BandType::GroupFooter, 20, QStringLiteral("GroupFooter%1").arg(i + 1)), W);
        if (Bands & rbbSummary)
            addSummaries(band(BandType::ReportSummary, 20, QStringLiteral("ReportSummary1")), W);
    }

    ReportBand* pf = band(BandType::PageFooter, 15, QStringLiteral("PageFooter1"));
    fProject->CreateLineView(pf, LineStyle::Solid, 0);
    MemoView* cm = memo(pf, TfrxProject::CompanyCaption, dataFont, 0, px(1), 0, pf->Height);
    cm->AutoWidth = true;
    cm->AllowExpressions = false;
    MemoView* pm = memo(pf, QStringLiteral("[Page#] de [TotalPages#]"), dataFont, W - W / 2, px(1), W / 2, pf->Height);
    pm->HAlign = Qt::AlignRight;
    pm->setObjectName(QStringLiteral("txtPages"));
    fProject->Unprepare();
}

// ---------------------------------------------------------------- custom report

TfrxCustomReport::TfrxCustomReport(QObject* AOwner) : TReport(AOwner), fProject(new TfrxProject(this)) {}

void TfrxCustomReport::CreateGroupBand(TReportGroup* AGroup)
{
    Report* rep = fProject->GetReport();
    const auto firstPage = [&]() -> ReportPage* {
        const auto pages = rep->pages();
        return pages.isEmpty() ? fProject->CreateDefaultPage() : pages.first();
    };
    if (!AGroup->fHeaderBand.isEmpty()) {
        auto* band = qobject_cast<ReportBand*>(rep->findObject(AGroup->fHeaderBand));
        if (AGroup->Visible()) {
            if (!band) {
                band = firstPage()->addBand(BandType::GroupHeader, px(20), AGroup->fHeaderBand);
            }
            band->Condition = AGroup->fExpression;
            fProject->SetLabelText(AGroup->fDisplayName, AGroup->fDisplayText);
        } else {
            delete band;
        }
    }
    if (!AGroup->fFooterBand.isEmpty()) {
        auto* band = qobject_cast<ReportBand*>(rep->findObject(AGroup->fFooterBand));
        if (!AGroup->Visible())
            delete band;
        else if (!band)
            firstPage()->addBand(BandType::GroupFooter, px(20), AGroup->fFooterBand);
    }
}

void TfrxCustomReport::Execute(TReportDestination ADestination)
{
    struct After {
        TfrxCustomReport* r;
        ~After() { r->AfterExecute(); }
    } after{this};
    Reset();
    // Each run prints the rows its own filters and parameters select: the
    // DAOs are read again and the pages laid out again.
    for (const QString& alias : fProject->DAOAliases())
        fProject->FindDAO(alias)->Close();
    fProject->Unprepare();
    InitExecute();
    SetupExecute();
    BeforeFilterDescription();
    fProject->SetLabelText(QStringLiteral("txtFilterDescription"), fFilterDescription.join(QLatin1Char('\n')));
    AfterFilterDescription();
    fDestination = ADestination;
    switch (ADestination) {
    case rdPrinter: fProject->Print(); break;
    case rdPreview: fProject->Preview(); break;
    case rdFile:
        if (fOutputFile.isEmpty())
            fProject->Preview();
        else
            fProject->SaveAs(fOutputFile);
        break;
    }
    fParams.ResetAll();
}

void TfrxCustomReport::SetColumnText(int AColumn, const QString& ATitle, const QString& AFieldName)
{
    fProject->SetLabelText(QStringLiteral("HeaderCol%1").arg(AColumn), ATitle);
    // The data column shows the named field of its band's rows: a reference
    // the report reads, where a label set by the program would print the
    // field's name itself.
    MemoView* data;
    if (fProject->GetMemoView(QStringLiteral("MasterCol%1").arg(AColumn), data)) {
        auto* band = qobject_cast<ReportBand*>(data->parent());
        const QString dataSet = band ? band->DataSetName : QString();
        data->Text = dataSet.isEmpty() ? QStringLiteral("[%1]").arg(AFieldName)
                                       : QStringLiteral("[<%1.\"%2\">]").arg(dataSet, AFieldName);
        data->AllowExpressions = true;
        fProject->Unprepare();
    }
}

void TfrxCustomReport::SetColumnVisible(int AColumn, bool AVisible)
{
    for (const char* prefix : {"HeaderCol%1", "MasterCol%1", "FooterCol%1"})
        fProject->SetComponentProp(QString::fromLatin1(prefix).arg(AColumn), QStringLiteral("Visible"), AVisible);
}

void TfrxCustomReport::SetGroupEnabled(int AGroup, const QString& ACondition, bool AEnabled)
{
    if (auto* h = qobject_cast<ReportBand*>(fProject->GetReport()->findObject(QStringLiteral("GroupHeader%1").arg(AGroup)))) {
        h->Visible = AEnabled;
        h->Condition = AEnabled ? ACondition : QStringLiteral("<False>");
    }
    fProject->SetComponentProp(QStringLiteral("GroupFooter%1").arg(AGroup), QStringLiteral("Visible"), AEnabled);
}

// ---------------------------------------------------------------- data report

TfrxDataReport::TfrxDataReport(QObject* AOwner) : TfrxProject(AOwner)
{
    fPage = CreateDefaultPage();
    const double W = fPage->printableWidth();
    // A text of the layout: sized by its share of the width, placed by its side.
    const auto text = [&](ReportBand* band, const QString& value, int share, TfrxAlign align, double pointSize) {
        auto* t = new TfrxTextView(band);
        t->Align = align;
        t->HAlign = align == baRight ? Qt::AlignRight : Qt::AlignLeft;
        AddPageFontText(t, pointSize);
        t->AdjustText(value, share);
        return t;
    };
    fPageHeaderBand = fPage->addBand(BandType::PageHeader, px(16), QStringLiteral("PageHeader1"));
    fPageHeaderBand->Width = W;
    text(fPageHeaderBand, appTitle(), 70, baLeft, 7)->AllowExpressions = false;
    text(fPageHeaderBand, QStringLiteral("[<Date>] [<Time>]"), 30, baRight, 7);

    fTitleBand = fPage->addBand(BandType::ReportTitle, px(25), QStringLiteral("ReportTitle1"));
    fTitleBand->Width = W;
    fTitleBand->Stretched = true;
    CreateLineView(fTitleBand, LineStyle::Double, -1);
    CreateChildBand(fTitleBand, px(10));
    fTitleText = text(fTitleBand, QString(), 0, baLeft, 14);
    fTitleText->setObjectName(QStringLiteral("txtTitle"));
    fLegendText = text(fTitleBand, QString(), 0, baRight, 8);
    fLegendText->WordWrap = true;
    fLegendText->StretchToText = true;
    fLegendText->setObjectName(QStringLiteral("txtLegend"));

    fDataBand = fPage->addBand(BandType::MasterData, px(18), QStringLiteral("MasterData1"));
    fDataBand->Width = W;

    fPageFooterBand = fPage->addBand(BandType::PageFooter, px(16), QStringLiteral("PageFooter1"));
    fPageFooterBand->Width = W;
    CreateLineView(fPageFooterBand, LineStyle::Solid, 0);
    text(fPageFooterBand, CompanyCaption, 60, baLeft, 7)->AllowExpressions = false;
    text(fPageFooterBand, QStringLiteral("[Page#] de [TotalPages#]"), 40, baRight, 7);
    SetTitle(QString());
}

void TfrxDataReport::SetTitle(const QString& ATitle)
{
    fTitleText->AdjustText(ATitle, 0);
    fTitleText->AllowExpressions = false;
    fTitleBand->Visible = !ATitle.isEmpty();
    fPrepared = false;
}

void TfrxDataReport::SetLegend(const QString& ALegend)
{
    fLegendText->AdjustText(ALegend, 0);
    fLegendText->AllowExpressions = false;
    fPrepared = false;
}

ReportDataSource* TfrxDataReport::DataSet() const
{
    return fDataBand->DataSetName.isEmpty() ? nullptr : fReport->dataSource(fDataBand->DataSetName);
}

void TfrxDataReport::SetDataSet(const QString& AAlias, ReportDataSource* ADataSet)
{
    SetReportDataSet(AAlias, ADataSet);
    fDataBand->DataSetName = ADataSet ? AAlias : QString();
}

void TfrxDataReport::AddPageFontText(MemoView* AText, double APointSize)
{
    fPageFontTexts.append({AText, APointSize});
    QFont f = fFont;
    if (APointSize > 0)
        f.setPointSizeF(APointSize);
    AText->Font = f;
}

void TfrxDataReport::SetFont(const QFont& AFont)
{
    fFont = AFont;
    const auto texts = std::exchange(fPageFontTexts, {});
    for (const auto& [text, size] : texts)
        AddPageFontText(text, size);
    // Texts sized to their words measure again in the new font.
    SetTitle(Title());
    SetLegend(Legend());
}

void TfrxDataReport::DoBeforePrint(ReportBand* ABand, int ARow)
{
    if (ShowStrips && ABand == fDataBand)
        ABand->FillColor = ARow % 2 ? kStripe : QColor();
    TfrxProject::DoBeforePrint(ABand, ARow);
}

TfrxStringListReport::TfrxStringListReport(QObject* AOwner) : TfrxDataReport(AOwner)
{
    fSource.addField({QStringLiteral("item"), QStringLiteral("item")});
    SetDataSet(QStringLiteral("dsLines"), &fSource);
    fDataBand->Stretched = true;
    auto* m = new MemoView(fDataBand);
    m->setObjectName(QStringLiteral("memLines"));
    m->Text = QStringLiteral("[item]");
    m->Width = fPage->printableWidth();
    m->Height = fDataBand->Height;
    m->WordWrap = true;
    m->StretchToText = true;
    AddPageFontText(m, 0);
    SetFont(QFont(QStringLiteral("Courier New"), 10));
}

void TfrxStringListReport::SetLines(const QStringList& ALines)
{
    fLines = ALines;
    fSource.clearRows();
    for (const QString& l : ALines)
        fSource.addRow({Variant(l)});
    fPrepared = false;
}

void TfrxStringListReport::PrintLines(const QStringList& ALines)
{
    auto* report = new TfrxStringListReport;
    report->SetLines(ALines);
    report->Preview();
    // The preview window lives on its own; the report goes with it.
    if (report->PreviewForm())
        QObject::connect(report->PreviewForm(), &QObject::destroyed, report, &QObject::deleteLater);
    else
        delete report;
}

} // namespace lorvane::ui::reports
