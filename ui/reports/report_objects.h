#pragma once

#include "core/util/exception.h"
#include "core/util/variant.h"
#include "ui/reports/report_data.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>

namespace lorvane::ui::reports {

using Exception = core::Exception;
LORVANE_DECLARE_EXCEPTION(EReportError, Exception)

// Frame sides of a memo, a bit set.
enum FrameSide { frLeft = 1, frTop = 2, frRight = 4, frBottom = 8, frAll = 15 };
enum class LineStyle { Solid, Dot, Double };

// An object placed on a band; positions and sizes in millimetres from the
// band's top left. Every property can be set by name (setProperty).
class ReportComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(double Left MEMBER Left)
    Q_PROPERTY(double Top MEMBER Top)
    Q_PROPERTY(double Width MEMBER Width)
    Q_PROPERTY(double Height MEMBER Height)
    Q_PROPERTY(bool Visible MEMBER Visible)
public:
    using QObject::QObject;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    virtual QString xmlTag() const = 0;
};

class MemoView : public ReportComponent {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(QFont Font MEMBER Font)
    Q_PROPERTY(int HAlign MEMBER HAlign)
    Q_PROPERTY(int VAlign MEMBER VAlign)
    Q_PROPERTY(bool WordWrap MEMBER WordWrap)
    Q_PROPERTY(bool StretchToText MEMBER StretchToText)
    Q_PROPERTY(bool AutoWidth MEMBER AutoWidth)
    Q_PROPERTY(int Frame MEMBER Frame)
    Q_PROPERTY(double FrameWidth MEMBER FrameWidth)
    Q_PROPERTY(QColor FillColor MEMBER FillColor)
    Q_PROPERTY(QColor TextColor MEMBER TextColor)
    Q_PROPERTY(double GapX MEMBER GapX)
    Q_PROPERTY(bool AllowExpressions MEMBER AllowExpressions)
public:
    using ReportComponent::ReportComponent;
    QString xmlTag() const override { return QStringLiteral("memo"); }
    QString Text;
    QFont Font{QStringLiteral("Arial"), 8};
    int HAlign = Qt::AlignLeft;
    int VAlign = Qt::AlignVCenter;
    bool WordWrap = false;
    bool StretchToText = false;
    bool AutoWidth = false;
    int Frame = 0;
    double FrameWidth = 0.2;
    QColor FillColor;
    QColor TextColor{Qt::black};
    double GapX = 0.66;
    // False for texts that come from outside (labels set by the program,
    // filter descriptions): they print as they stand, brackets and all.
    bool AllowExpressions = true;
};

// A line from (Left, Top) to (Left + Width, Top + Height).
class LineView : public ReportComponent {
    Q_OBJECT
    Q_PROPERTY(int Style READ style WRITE setStyle)
    Q_PROPERTY(double LineWidth MEMBER LineWidth)
public:
    using ReportComponent::ReportComponent;
    QString xmlTag() const override { return QStringLiteral("line"); }
    int style() const { return int(Style); }
    void setStyle(int s) { Style = LineStyle(qBound(0, s, 2)); }
    LineStyle Style = LineStyle::Solid;
    double LineWidth = 0.2;
    // True: the line sits at the bottom of its band, whatever the band's height.
    bool AlignBottom = false;
};

class PictureView : public ReportComponent {
    Q_OBJECT
    Q_PROPERTY(QString FileLink MEMBER FileLink)
    Q_PROPERTY(bool KeepAspect MEMBER KeepAspect)
public:
    using ReportComponent::ReportComponent;
    QString xmlTag() const override { return QStringLiteral("picture"); }
    QString FileLink; // an "[expression]" giving a file name, or a file name
    QImage Picture;
    bool KeepAspect = true;
};

enum class BandType { PageHeader, ReportTitle, ColumnHeader, MasterData, GroupHeader, GroupFooter, ReportSummary,
                      PageFooter, Child };

class ReportBand : public ReportComponent {
    Q_OBJECT
    Q_PROPERTY(QString Condition MEMBER Condition)
    Q_PROPERTY(bool Stretched MEMBER Stretched)
    Q_PROPERTY(bool StartNewPage MEMBER StartNewPage)
    Q_PROPERTY(bool ReprintOnNewPage MEMBER ReprintOnNewPage)
    Q_PROPERTY(QString ChildName MEMBER ChildName)
    Q_PROPERTY(QString DataSetName MEMBER DataSetName)
    Q_PROPERTY(QColor FillColor MEMBER FillColor)
public:
    ReportBand(BandType type, QObject* parent) : ReportComponent(parent), Type(type) {}
    QString xmlTag() const override { return QStringLiteral("band"); }
    BandType Type;
    QString Condition;  // group headers: the expression whose change opens a group
    bool Stretched = false;
    bool StartNewPage = false;
    bool ReprintOnNewPage = false;
    QString ChildName;  // the child band printed right after this one
    QString DataSetName; // master data: the rows it runs over
    QColor FillColor;
    QList<ReportComponent*> objects() const;
};

QString BandTypeName(BandType type);
bool BandTypeFromName(const QString& name, BandType& type);

class ReportPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(double PaperWidth MEMBER PaperWidth)
    Q_PROPERTY(double PaperHeight MEMBER PaperHeight)
    Q_PROPERTY(bool Landscape READ landscape WRITE setLandscape)
    Q_PROPERTY(double LeftMargin MEMBER LeftMargin)
    Q_PROPERTY(double RightMargin MEMBER RightMargin)
    Q_PROPERTY(double TopMargin MEMBER TopMargin)
    Q_PROPERTY(double BottomMargin MEMBER BottomMargin)
public:
    using QObject::QObject;
    double PaperWidth = 210, PaperHeight = 297;
    double LeftMargin = 10, RightMargin = 10, TopMargin = 10, BottomMargin = 10;
    bool landscape() const { return PaperWidth > PaperHeight; }
    // Turning swaps width and height so that the longer side lies as asked.
    void setLandscape(bool on);
    double printableWidth() const { return PaperWidth - LeftMargin - RightMargin; }
    QList<ReportBand*> bands() const;
    ReportBand* addBand(BandType type, double height, const QString& name = {});
};

// A report definition: pages of bands, the data it reads by name, its
// variables. Variables hold values, never expressions to run.
class Report : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void clear();
    ReportPage* addPage();
    QList<ReportPage*> pages() const;

    void setDataSource(const QString& alias, ReportDataSource* source) { fSources.insert(alias.toUpper(), source); }
    void removeDataSource(const QString& alias) { fSources.remove(alias.toUpper()); }
    ReportDataSource* dataSource(const QString& alias) const { return fSources.value(alias.toUpper()); }
    QStringList dataSourceNames() const { return fSources.keys(); }

    void setVariable(const QString& name, const core::Variant& value) { fVariables.insert(name.toUpper(), value); }
    bool hasVariable(const QString& name) const { return fVariables.contains(name.toUpper()); }
    core::Variant variable(const QString& name) const { return fVariables.value(name.toUpper()); }

    // The object of that name anywhere in the report, nullptr when none.
    QObject* findObject(const QString& name) const;
    // Sets a property of a named object; false when either is missing.
    bool setObjectProperty(const QString& objectName, const QString& property, const QVariant& value);
    // A name no object of the report has yet: prefix followed by a number.
    QString uniqueName(const QString& prefix) const;

    QString Title;
    QString Author;

private:
    QHash<QString, ReportDataSource*> fSources;
    QHash<QString, core::Variant> fVariables;
};

} // namespace lorvane::ui::reports
