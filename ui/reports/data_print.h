#pragma once

#include "data/client_dao.h"
#include "data/dao.h"
#include "ui/controls/object_grid.h"
#include "ui/forms/base_form.h"
#include "ui/reports/dataset_source.h"
#include "ui/reports/frx_project.h"
#include "ui/reports/report_model.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace lorvane::ui::reports {

// One field of the rows to print, as both grids of the assistant show it.
class TReportColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(bool Grouped READ Grouped WRITE SetGrouped)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int Summary READ SummaryIndex WRITE SetSummaryIndex)
public:
    using QObject::QObject;
    bool Active() const { return fActive; }
    void SetActive(bool AValue) { fActive = AValue; }
    const QString& Caption() const { return fCaption; }
    void SetCaption(const QString& AValue) { fCaption = AValue; }
    const QString& FieldName() const { return fFieldName; }
    void SetFieldName(const QString& AValue) { fFieldName = AValue; }
    bool Grouped() const { return fGrouped; }
    // A grouped column is sorted too.
    void SetGrouped(bool AValue);
    bool Sorted() const { return fSorted; }
    // Stays true while the column is grouped.
    void SetSorted(bool AValue) { fSorted = AValue || fGrouped; }
    TSummaryKind Summary() const { return fSummary; }
    void SetSummary(TSummaryKind AValue) { fSummary = AValue; }
    int SummaryIndex() const { return int(fSummary); }
    void SetSummaryIndex(int AValue) { fSummary = ClampEnum(AValue, skMin); }

private:
    bool fActive = false;
    QString fCaption;
    QString fFieldName;
    bool fGrouped = false;
    bool fSorted = false;
    TSummaryKind fSummary = skNone;
};

// The assistant's grids: Verdana 8, rows the user may drag into another order.
class TReportGrid : public TObjectGrid {
    Q_OBJECT
public:
    explicit TReportGrid(QWidget* AOwner = nullptr);
    // The columns in the order the grid shows them.
    QList<TReportColumn*> Columns() const;
};

// "Exibir", "Campo", "Totalizador"; rows of columns not shown are greyed and
// cannot be edited.
class TReportTabGrid : public TReportGrid {
    Q_OBJECT
public:
    explicit TReportTabGrid(QWidget* AOwner = nullptr);
    static QStringList SummaryNames();

protected:
    bool CanEditShow() override;
    void DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState) override;
};

// "Campo", "Agrupar", "Ordenar".
class TReportGroupGrid : public TReportGrid {
    Q_OBJECT
public:
    explicit TReportGroupGrid(QWidget* AOwner = nullptr);
};

// The saved configurations of the report assistant (table code "SYSRPT"),
// read and written through the database's client provider.
class TDAOReport : public core::TClientDAO {
    Q_OBJECT
public:
    explicit TDAOReport(QObject* AOwner = nullptr);
};

// The assistant's saved-report DAO: ReportDAOFactory's (with the SYSRPT
// metadata) when set, else a TDAOReport when the container has a database;
// null otherwise.
core::TDAO* CreateDAOReport(QObject* AOwner);

// A configuration as the saved-report row keeps it.
struct TReportConfig {
    struct Line {
        QString FieldName;
        bool Active = false;
        TSummaryKind Summary = skNone;
        bool Grouped = false;
        bool Sorted = false;
    };
    QString Title;
    int Orientation = roPortrait;
    QList<Line> Lines;

    // "title=...", "orientation=N", then "FIELD=active|summary|grouped|sorted", CR LF between lines.
    QString ToText() const;
    // Lines are read by position from the third; a value that is no number
    // reads as 0, and numbers outside their ranges become their first value.
    static TReportConfig FromText(const QString& AText);
};

// "Assistente para Impressão de Relatórios": prints the rows of a DAO as a
// columnar report whose columns, totals, groups and order the user picks;
// configurations are saved per table under a name.
class TfmDataPrint : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmDataPrint(core::TDAO* ASource);
    ~TfmDataPrint() override;

    // "Relatórios Padronizados": selecting a name loads its configuration.
    void DoSelectReport();
    // "Salvar": asks a name and stores the configuration under it.
    void DoSaveReport();
    // "Visualizar": builds the report and previews it.
    void DoReport();

    // The report as the form describes it, with the source sorted by its
    // grouped and sorted columns; the caller owns it.
    TfrxReportBuilder* BuildReport();
    TReportConfig CurrentConfig() const;
    void LoadColumns(const QString& AConfig);

    core::TDAO* Source() const { return fSource; }
    core::TDAO* ReportDAO() const { return fReport; }
    QWidget* pnTop() const { return fTop; }
    QComboBox* lkpReports() const { return fReports; }
    QLineEdit* edTitle() const { return fTitle; }
    QComboBox* cbOrientation() const { return fOrientation; }
    QGroupBox* gbBody() const { return fBody; }
    QPushButton* btSave() const { return fSave; }
    QPushButton* btPreview() const { return fPreview; }
    QPushButton* btDiscard() const { return fDiscard; }
    TReportTabGrid* grdFields() const { return fFieldsGrid; }
    TReportGroupGrid* grdGroups() const { return fGroupsGrid; }

protected:
    // The name to save under (starting from AName); false when cancelled.
    virtual bool AskReportName(QString& AName);

private:
    void buildControls();
    void fillReportNames();
    void addColumn(core::Field* AField, const TReportConfig::Line* ASaved, bool AActive);

    QPointer<core::TDAO> fSource;
    core::TDAO* fReport = nullptr;
    std::vector<std::unique_ptr<TReportColumn>> fColumns;
    QWidget* fTop = nullptr;
    QComboBox* fReports = nullptr;
    QPushButton* fSave = nullptr;
    QPushButton* fImport = nullptr;
    QGroupBox* fBody = nullptr;
    QLineEdit* fTitle = nullptr;
    QComboBox* fOrientation = nullptr;
    QPushButton* fPreview = nullptr;
    QPushButton* fDiscard = nullptr;
    TReportTabGrid* fFieldsGrid = nullptr;
    TReportGroupGrid* fGroupsGrid = nullptr;
};

// Fills the data layer's print hooks: "print rows" opens the assistant for
// the DAO; "print record" has nothing to print.
void RegisterReportHooks();

} // namespace lorvane::ui::reports
