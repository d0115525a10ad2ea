#pragma once

#include "ui/reports/dataset_source.h"
#include "ui/reports/frx_text_view.h"
#include "ui/reports/prepared_report.h"
#include "ui/reports/report_data.h"
#include "ui/reports/report_engine.h"
#include "ui/reports/report_filters.h"
#include "ui/reports/report_model.h"
#include "ui/reports/report_objects.h"
#include "ui/reports/report_preview.h"

#include <QPointer>

#include <map>
#include <memory>
#include <utility>

namespace lorvane::ui::reports {

// How a project makes the data source of an alias it owns.
using ReportDataSourceClass = std::function<std::unique_ptr<ReportDataSource>()>;

// The project bound to our engine: one report with its data sources by
// alias, the framework's report functions (UF*), the user's name as a value,
// the company logo, report files in the program's "frx" folder, preview in a
// host control, printing and export by file extension.
class TfrxProject : public TReportProject, public IPrintable {
    Q_OBJECT
public:
    explicit TfrxProject(QObject* AOwner = nullptr);
    ~TfrxProject() override;

    Report* GetReport() { return fReport; }

    // The project's export filters, each writing to "frx/temp" under the
    // program's folder unless given a file: PDF (author CompanyName,
    // subject "Relatório"), HTML and spreadsheet, all opened after export;
    // e-mail through the PDF filter; dot-matrix with the model and page
    // breaks of section "DMP" of "fsproj.ini". The preview saves through
    // them.
    TfrxPDFExport* PDFExport() const { return fPDFExport; }
    TfrxHTMLExport* HTMLExport() const { return fHTMLExport; }
    TfrxXLSExport* XLSExport() const { return fXLSExport; }
    TfrxMailExport* MailExport() const { return fMailExport; }
    TfrxDotMatrixExport* DMPExport() const { return fDMPExport; }

    // Deployment settings: the author of exported PDFs and the text at the
    // left of the built-in layouts' page footers.
    static QString CompanyName;
    static QString CompanyCaption;

    void LoadFrom(const QString& AFileName);
    void LoadFrom(QIODevice& AStream);
    // The report file for a name: "frx/custom/<name>.xml" when present,
    // else "frx/<name>.xml"; false when neither exists or the name would
    // reach outside those folders.
    static bool GetReportFileName(const QString& AReportName, QString& AFileName);
    void SelectReport(const QString& AReportName) override;

    // The report's source of that alias; when it has none, one is made by
    // AClass, owned by the project and shown under the alias.
    ReportDataSource* AddDataSet(const QString& AAlias, const ReportDataSourceClass& AClass);
    // The alias's source leaves the report; one the project owns is freed.
    void DeleteDataSet(const QString& AAlias);
    // With a class, AddDataSet; without, DeleteDataSet.
    ReportDataSource* SetReportDataSetClass(const QString& AAlias, const ReportDataSourceClass& AClass);
    // The source is the caller's; none deletes the alias's source.
    void SetReportDataSet(const QString& AAlias, ReportDataSource* ADataSet);
    // Registers the DAO under the alias and shows its rows to the report
    // under that name (none without a DAO).
    void SetReportDAO(const QString& AAlias, core::TDAO* ADAO);
    // Registration closes the DAO and puts its SQL back to the default text:
    // the report's own functions open it when it runs.
    int InitReportDAO(const QString& AAlias, core::TDAO* ADAO) override;
    using TReportProject::InitReportDAO;
    ReportBand* FindBand(const QString& ABandName) const; // raises "Band %s not found."
    bool GetBand(const QString& AName, ReportBand*& ABand) const;
    bool GetComponent(const QString& AName, QObject*& AComponent) const;
    bool GetMemoView(const QString& AName, MemoView*& AMemo) const;
    // A new object of the report with a name no other object has, under
    // AParent (a page for bands, a band for views) or the report itself.
    template <typename T, typename... Args>
    T* CreateComponent(QObject* AParent, Args&&... AArgs)
    {
        auto* o = new T(std::forward<Args>(AArgs)..., AParent ? AParent : fReport);
        nameComponent(o);
        return o;
    }
    // A child band of that height on the band's page, printed right after it.
    ReportBand* CreateChildBand(ReportBand* ABand, double AHeight);
    bool SetComponentProp(const QString& ACompName, const QString& APropName, const QVariant& AValue);
    ReportPage* CreateDefaultPage();
    LineView* CreateLineView(ReportBand* ABand, LineStyle AStyle, double ATop);

    QString GetLabelText(const QString& AName) override;
    void SetLabelText(const QString& AName, const QString& AValue) override;
    bool GetVisibleText(const QString& AName) override;
    void SetVisibleText(const QString& AName, bool AValue) override;
    // Variables are values: text stays text and is never run as an expression.
    core::Variant GetVariables(const QString& AName) override;
    void SetVariables(const QString& AName, const core::Variant& AValue) override;

    // The name "UserName" serves in report texts: the name set here, else
    // the logged-in user's of the data-access container.
    void SetUserName(const QString& AName) { fUserName = AName; }
    QString UserName() const;
    QString LogoImageLink;

    // Lays the report out; an error goes to the error box and leaves it unprepared.
    bool PrepareReport();
    bool Prepared() const { return fPrepared; }
    // The definition changed: the next output lays it out again.
    void Unprepare() { fPrepared = false; }
    const PreparedReport& PreparedPages() const { return fPages; }
    void Preview() override;
    void Print() override;
    // By the extension, in any letter case: .pdf .html .txt .rtf .xls; any
    // other writes nothing and gives false.
    bool SaveAs(const QString& AFileName) override;
    void SetPreviewControl(QWidget* AControl) override;
    ReportPreview* PreviewForm() const { return fPreviewForm; }

    // Called before each band prints, with the row it prints.
    std::function<void(ReportBand*, int)> OnBeforePrint;

    // Built by hand, each page is laid out by OnBuildReport instead of the
    // walk over groups and rows. Setting the handler turns it on exactly
    // when there is one.
    using BuildReportEvent = std::function<void(ReportManualBuild&)>;
    bool BuildManually() const { return fBuildManually; }
    void SetBuildManually(bool AValue);
    const BuildReportEvent& OnBuildReport() const { return fOnBuildReport; }
    void SetOnBuildReport(BuildReportEvent AHandler);

    // The framework's report functions by upper-case name; false for others.
    bool DoUserFunction(const QString& AName, const QList<core::Variant>& AArgs, core::Variant& AResult);

protected:
    virtual void DoBeforePrint(ReportBand* ABand, int ARow);
    virtual void DoManualBuild(ReportManualBuild& ABuild);
    Report* fReport;
    bool fPrepared = false;
    PreparedReport fPages;
    QPointer<ReportPreview> fPreviewForm;
    QString fUserName;

private:
    // The alias's rows changed: the report reads them again.
    void dataSetChanged(const QString& AAlias);
    void nameComponent(QObject* AComponent);
    // Sources the project made or was given to own, by upper-case alias.
    std::map<QString, std::unique_ptr<ReportDataSource>> fOwnedSources;
    bool fBuildManually = false;
    BuildReportEvent fOnBuildReport;
    TfrxPDFExport* fPDFExport;
    TfrxHTMLExport* fHTMLExport;
    TfrxXLSExport* fXLSExport;
    TfrxMailExport* fMailExport;
    TfrxDotMatrixExport* fDMPExport;
};

class TfrxReportDataBand : public TReportDataBand {
public:
    ReportDataSource* DataSet() const override { return fDataSet; }
    void SetDataSet(ReportDataSource* ADataSet) override { fDataSet = ADataSet; }

private:
    ReportDataSource* fDataSet = nullptr;
};

// The columnar builder: title, column headers, the data band "dsMaster"
// with its tabs, groups with footers, summaries and a page footer "1 de N".
class TfrxReportBuilder : public TReportBuilder {
    Q_OBJECT
public:
    explicit TfrxReportBuilder(QObject* AOwner = nullptr);
    void Build() override;
    TfrxProject* Project() const { return fProject; }
    bool SaveAs(const QString& AFileName) override;

protected:
    void ShowPreview() override { fProject->Preview(); }
    void PrintReport() override { fProject->Print(); }

private:
    void addSummaries(ReportBand* band, double width);
    TfrxProject* fProject;
};

// A report that runs through its own project: group bands, column texts and
// visibility, the filter description.
class TfrxCustomReport : public TReport {
    Q_OBJECT
public:
    explicit TfrxCustomReport(QObject* AOwner = nullptr);
    TfrxProject* Project() const { return fProject; }
    void SetPreviewControl(QWidget* AControl) override { fProject->SetPreviewControl(AControl); }
    void SetColumnText(int AColumn, const QString& ATitle, const QString& AFieldName);
    void SetColumnVisible(int AColumn, bool AVisible);
    void SetGroupEnabled(int AGroup, const QString& ACondition, bool AEnabled);
    void SendToMail(const QString& ASubject, const QString& AAddresses); // defined with the e-mail form

protected:
    void CreateGroupBand(TReportGroup* AGroup) override;
    void Execute(TReportDestination ADestination) override;
    virtual void AfterExecute() {}
    virtual void BeforeFilterDescription() {}
    virtual void AfterFilterDescription() {}
    virtual void InitExecute() {}
    virtual void SetupExecute() = 0;

private:
    TfrxProject* fProject;
};

// A page layout built in code: page header with the program's title and the
// date, title and legend, one data band, footer with the company and "1 de N".
class TfrxDataReport : public TfrxProject {
    Q_OBJECT
public:
    explicit TfrxDataReport(QObject* AOwner = nullptr);
    ReportBand* DataBand() const { return fDataBand; }
    ReportPage* Page() const { return fPage; }
    ReportBand* PageHeaderBand() const { return fPageHeaderBand; }
    ReportBand* PageFooterBand() const { return fPageFooterBand; }
    QString Title() const { return fTitleText->Text; }
    void SetTitle(const QString& ATitle);
    QString Legend() const { return fLegendText->Text; }
    void SetLegend(const QString& ALegend);
    // The rows the data band runs over, shown to the report under AAlias
    // (the caller keeps the source); none when the band has no rows.
    ReportDataSource* DataSet() const;
    void SetDataSet(const QString& AAlias, ReportDataSource* ADataSet);
    // The page's font: the layout's texts take its family and style, each
    // band keeping its own size.
    QFont Font() const { return fFont; }
    void SetFont(const QFont& AFont);
    bool ShowStrips = false;

protected:
    void DoBeforePrint(ReportBand* ABand, int ARow) override;
    // A text of the layout that follows the page font; a size of 0 takes
    // the page font's own size.
    void AddPageFontText(MemoView* AText, double APointSize);
    ReportPage* fPage;
    ReportBand* fPageHeaderBand;
    ReportBand* fTitleBand;
    ReportBand* fDataBand;
    ReportBand* fPageFooterBand;
    TfrxTextView* fTitleText;
    TfrxTextView* fLegendText;

private:
    QFont fFont{QStringLiteral("Arial"), 10};
    QList<QPair<MemoView*, double>> fPageFontTexts;
};

// Prints a list of text lines in a fixed-pitch font.
class TfrxStringListReport : public TfrxDataReport {
    Q_OBJECT
public:
    explicit TfrxStringListReport(QObject* AOwner = nullptr);
    QStringList Lines() const { return fLines; }
    void SetLines(const QStringList& ALines);
    static void PrintLines(const QStringList& ALines);

private:
    QStringList fLines;
    MemoryDataSource fSource;
};

} // namespace lorvane::ui::reports
