#pragma once

#include "core/util/exception.h"
#include "core/util/variant.h"
#include "ui/reports/report_data.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lorvane::core {
class TDAO;
class TSQL;
} // namespace lorvane::core

namespace lorvane::ui::reports {

using ReportModelException = core::Exception;
LORVANE_DECLARE_EXCEPTION(TReportError, ReportModelException)

enum TReportOrientation { roLandscape, roPortrait };
enum TReportDestination { rdPrinter, rdPreview, rdFile };
enum TReportGroupOption { goPageBreak = 1 };
using TReportGroupOptions = int;
enum TSummaryKind { skNone, skCount, skSum, skAverage, skMax, skMin };
enum TReportBuilderBand { rbbTitle = 1, rbbSummary = 2 };
using TReportBuilderBands = int;

// A number read from the database as an enumeration: values outside the
// enumeration become its first value instead of an invalid one.
template <typename E>
E ClampEnum(int value, E last)
{
    return value < 0 || value > int(last) ? E(0) : E(value);
}

class IPrintable {
public:
    virtual ~IPrintable() = default;
    virtual void Preview() = 0;
    virtual void Print() = 0;
    virtual bool SaveAs(const QString& AFileName) = 0;
    virtual void SetPreviewControl(QWidget* AControl) = 0;
};

struct TReportParam {
    QString Name;
    core::Variant Value;
    core::Variant Default;
    void Reset() { Value = Default; }
};

class TReportParams {
public:
    TReportParam* Add(const QString& AName, const core::Variant& AValue);
    // Raises TReportError "Param %s not found.".
    TReportParam* ParamByName(const QString& AParamName);
    // A number selects by position, anything else by name.
    core::Variant Values(const core::Variant& AIndexOrName);
    void SetValues(const core::Variant& AIndexOrName, const core::Variant& AValue);
    void ResetAll();
    int Count() const { return int(fItems.size()); }

private:
    TReportParam* byIndexOrName(const core::Variant& key);
    std::vector<std::unique_ptr<TReportParam>> fItems;
};

class TReportDataBand;

class TReportGroup {
public:
    explicit TReportGroup(TReportDataBand* ABand = nullptr) : fBand(ABand) {}
    virtual ~TReportGroup() = default;
    // The group field is the key's comma-separated items, each cut at its
    // first blank (an alias or sort word is dropped).
    void Init(const QString& AKeyField, const QString& AExpression, const QString& ADisplayText);
    QString GroupField() const { return fGroupField.isEmpty() ? fKeyField : fGroupField; }
    bool Visible() const { return fVisible && !fKeyField.isEmpty() && !fExpression.isEmpty(); }

    TReportDataBand* fBand;
    QString fDisplayName, fDisplayText, fExpression, fFooterBand, fGroupField, fHeaderBand, fKeyField;
    TReportGroupOptions fOptions = 0;
    bool fVisible = true;
};

class TReportTab {
public:
    explicit TReportTab(TReportDataBand* ABand) : fBand(ABand) {}
    int DispWidth() const;
    QString DispFormat() const;
    double Left() const { return fLeft; }
    double Width() const { return fWidth; }

    TReportDataBand* fBand;
    QString fDispFormat;
    int fDispWidth = 0;
    std::optional<ReportField> fField;
    QString fFieldName;
    double fLeft = 0, fWidth = 0;
    TSummaryKind fSummaryKind = skNone;
};

class TReportDataBand {
public:
    virtual ~TReportDataBand() = default;
    virtual ReportDataSource* DataSet() const = 0;
    virtual void SetDataSet(ReportDataSource* ADataSet) = 0;

    TReportTab* AddTab(const QString& AFieldName);
    TReportGroup* AddGroup(const QString& AKeyField, const QString& ADispFields);
    std::optional<ReportField> FindField(const QString& AFieldName) const;
    // Spreads the band's width over the tabs by their display widths; when
    // they all are 0 the tabs share it equally.
    void InitTabs(double ABandWidth);
    int GroupCount() const { return int(fGroups.size()); }
    int TabCount() const { return int(fTabs.size()); }
    TReportGroup* Groups(int i) const { return fGroups.at(i).get(); }
    TReportTab* Tabs(int i) const { return fTabs.at(i).get(); }

private:
    std::vector<std::unique_ptr<TReportGroup>> fGroups;
    std::vector<std::unique_ptr<TReportTab>> fTabs;
};

// Option lists of multi-option filters: bit i of AValue selects option i.
// Options enter the value list quoted (quotes doubled) when AQuoted; unquoted
// options must be numbers, or TReportError is raised. False when none is selected.
// Text as an SQL or report-expression literal: in single quotes, inner quotes doubled.
QString QuotedLiteral(const QString& AText);

bool BuildOptionLists(const QStringList& AOptions, const QStringList& ADescriptions, quint32 AValue, bool AQuoted,
                      QString& AValues, QString& ADescriptionsText);

// A report over data: groups, parameters, the description of its filters
// and its ordering; the engine binding runs it.
class TReport : public QObject, public IPrintable {
    Q_OBJECT
public:
    using QObject::QObject;
    TReportParam* AddParam(const QString& AName, const core::Variant& AValue) { return fParams.Add(AName, AValue); }
    TReportGroup* AddGroup(const QString& AHeaderBand, const QString& AFooterBand,
                           const QString& ADisplayName = QStringLiteral("txtGroupDisplay"));
    QStringList& AddOrder(const QString& AFieldName, const QString& ADescription);
    QStringList& AddFilterDescription(const QString& ADescription);
    // "Período: de dd/mm/yy até dd/mm/yy"; a date of 0 is left out.
    QStringList& AddFilterDescription(core::TDateTime AD1, core::TDateTime AD2);
    // The condition "(FIELD in (values))" of a multi-option filter, empty when
    // nothing is selected; the description is added when something is.
    QString OptionsFilter(const QString& AFieldName, const QString& ALabel, const QStringList& AOptions,
                          const QStringList& ADescriptions, quint32 AValue, bool AQuoted, bool AMultiOptions);
    // A DAO's display text under its label ("Cliente: ACME"); nothing without a DAO.
    QStringList& AddFilterDescription(const QString& ALabel, core::TDAO* ADAO);

    // Conditions joined to the report's SQL with AND, each with the line
    // that describes it to the reader.
    void AddSQLFilter(core::TSQL& ASQL, const QString& AFilter, const QString& ADescription);
    void AddSQLFilter(core::TSQL& ASQL, const QString& ADateField, core::TDateTime ADate1, core::TDateTime ADate2);
    // The field equals the DAO's current key; nothing without a DAO.
    void AddSQLFilter(core::TSQL& ASQL, const QString& AFieldName, const QString& ALabel, core::TDAO* ADAO);
    void AddSQLFilter(core::TSQL& ASQL, const QString& AFieldName, const QString& ALabel, const QStringList& AOptions,
                      const QStringList& ADescriptions, quint32 AValue, bool AQuoted, bool AMultiOptions);

    // Parameters of the DAOs a report reads, each with its description line.
    void SetDAOParam(core::TDAO* ADAO, const QString& AParamName, const core::Variant& AValue,
                     const QString& ADescription);
    // The parameter takes AValue's current key (Null without a DAO).
    void SetDAOParam(core::TDAO* ADAO, const QString& AParamName, const QString& ALabel, core::TDAO* AValue);
    // A period: two date parameters, Null for a date of 0.
    void SetDAOParam(core::TDAO* ADAO, const QString& AP1, const QString& AP2, core::TDateTime AD1,
                     core::TDateTime AD2);
    // The selected options as one text ("1, 3" or "'A', 'C'"), Null when none.
    void SetDAOParam(core::TDAO* ADAO, const QString& AParamName, const QString& ALabel, const QStringList& AOptions,
                     const QStringList& ADescriptions, quint32 ASetValue, bool AQuoted);

    void CreateGroupBands();
    // The ORDER BY list: visible groups' fields, then the order fields.
    QString GetSQLOrderBy() const;
    // Writes GetSQLOrderBy into the SQL's ORDER BY.
    void GetSQLOrderBy(core::TSQL& ASQL) const;
    void Reset();

    void Preview() override { Execute(rdPreview); }
    void Print() override { Execute(rdPrinter); }
    bool SaveAs(const QString& AFileName) override;

    TReportDestination Destination() const { return fDestination; }
    QStringList& FilterDescription() { return fFilterDescription; }
    TReportParams& Params() { return fParams; }
    int GroupCount() const { return int(fGroups.size()); }
    TReportGroup* Groups(int i) const { return fGroups.at(i).get(); }
    QString OutputFile() const { return fOutputFile; }

protected:
    virtual void CreateGroupBand(TReportGroup* AGroup) = 0;
    virtual void Execute(TReportDestination ADestination) = 0;

    TReportDestination fDestination = rdPreview;
    QStringList fFilterDescription;
    std::vector<std::unique_ptr<TReportGroup>> fGroups;
    TReportParams fParams;
    QStringList fOrderFields;
    QString fOutputFile;
};

// Named texts, variables and visibility switches of a report, and the data it reads.
class TReportProject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void LoadTemplate()
    {
        if (OnLoadTemplate)
            OnLoadTemplate();
    }
    virtual QString GetLabelText(const QString& AName) = 0;
    virtual core::Variant GetVariables(const QString& AName) = 0;
    virtual bool GetVisibleText(const QString& AName) = 0;
    virtual void SetLabelText(const QString& AName, const QString& AValue) = 0;
    virtual void SetVariables(const QString& AName, const core::Variant& AValue) = 0;
    virtual void SetVisibleText(const QString& AName, bool AValue) = 0;
    virtual void SelectReport(const QString& AReportName) = 0;

    QString ReportTitle() { return GetLabelText(QStringLiteral("txtReportTitle")); }
    void SetReportTitle(const QString& AValue) { SetLabelText(QStringLiteral("txtReportTitle"), AValue); }
    void SetVisibility(const QStringList& ANames, bool AVisible);
    QWidget* PreviewControl() const { return fPreviewControl; }
    virtual void SetPreviewControl(QWidget* AControl) { fPreviewControl = AControl; }

    // The DAO registered under the alias (letter case ignored), null when none.
    core::TDAO* FindDAO(const QString& AAlias) const;
    // Registers the DAO under the alias, replacing one registered there.
    virtual int InitReportDAO(const QString& AAlias, core::TDAO* ADAO);
    // The alias's DAO; when none, a new one (owned by the project) from
    // ReportDAOFactory, registered through the virtual InitReportDAO. A
    // non-empty ASQL becomes its default SQL text.
    core::TDAO* InitReportDAO(const QString& AAlias, const QString& ASQL = QString());
    QStringList DAOAliases() const;

    // Makes the DAOs a report creates by itself: the container's default
    // class of DAO, with the logged-in user's rights. Without one, creating
    // a DAO raises TReportError.
    static std::function<core::TDAO*(QObject* AOwner)> ReportDAOFactory;

    std::function<void()> OnLoadTemplate;

protected:
    QPointer<QWidget> fPreviewControl; // cleared when the control is destroyed

private:
    QList<std::pair<QString, QPointer<core::TDAO>>> fDAOList;
};

struct TReportFont {
    QString Name = QStringLiteral("Arial");
    int Size = 8;
    bool Bold = false;
    QFont toFont() const;
};

struct TReportFonts {
    TReportFont Data{QStringLiteral("Arial"), 8, false};
    TReportFont Footer{QStringLiteral("Arial"), 8, true};
    TReportFont Header{QStringLiteral("Arial"), 8, true};
    TReportFont Title{QStringLiteral("Arial"), 18, true};
};

// Builds a simple columnar report from a data band description.
class TReportBuilder : public QObject, public IPrintable {
    Q_OBJECT
public:
    using QObject::QObject;
    void Preview() override
    {
        Build();
        ShowPreview();
    }
    void Print() override
    {
        Build();
        PrintReport();
    }
    bool SaveAs(const QString&) override { return false; }
    void SetPreviewControl(QWidget* AControl) override { fPreviewControl = AControl; }
    virtual void Build() = 0;
    TReportDataBand* MasterBand() const { return fMasterBand.get(); }

    TReportBuilderBands Bands = rbbTitle | rbbSummary;
    QStringList Description;
    TReportFonts Fonts;
    TReportOrientation Orientation = roPortrait;
    QString Title;

protected:
    virtual void ShowPreview() = 0;
    virtual void PrintReport() = 0;
    std::unique_ptr<TReportDataBand> fMasterBand;
    QPointer<QWidget> fPreviewControl;
};

} // namespace lorvane::ui::reports
