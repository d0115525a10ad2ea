#pragma once

// The grid header holds a guarded pointer to a DAO, which needs the whole class.
#include "data/dao.h"
#include "ui/controls/ux_db_grid.h"

#include <QList>
#include <QPointer>
#include <QRect>

#include <functional>

namespace lorvane::ui {

// Where the grid's columns are drawn now, as the bands above and below it
// see them: the bands' controls stand over the columns they belong to.
struct TBandGeometry {
    // The widths of the grid's columns after the fixed ones, in column order;
    // a hidden column has a width below 0.
    QList<int> Widths;
    // The first of them scrolled into view (the ones before are off to the left).
    int FirstVisible = 0;
    // The right edge of the grid's cells in view, in band coordinates.
    int Boundary = 0;
    // Width of the line drawn between two columns.
    int LineWidth = 0;
    // Where the first column in view begins (below 0 when partly scrolled out).
    int Start = 0;
};

// One band control's place: hidden controls keep their old bounds.
struct TBandSlot {
    bool Visible = false;
    bool Placed = false; // Bounds apply (columns off to the left are not placed)
    QRect Bounds;
};

// The places of a band's controls, one per column of AGeometry: columns in
// view from Start on, each as wide as its column, the last cut at the
// boundary; a band that is not visible shows none.
QList<TBandSlot> LayoutBand(const TBandGeometry& AGeometry, int ATop, int AHeight, bool ABandVisible);

class TUxDBGridPanel;

// Makes a band control over a column; an empty factory makes none.
using TControlClass = std::function<QWidget*(QWidget* AOwner)>;
using TOnGetBandChildClass = std::function<void(TUxDBGridPanel* APanel, TUxDBGridColumn* AColumn, TControlClass& AClass)>;
using TOnUpdateBandControl = std::function<void(TUxDBGridPanel* APanel, TUxDBGridColumn* AColumn, QWidget* AControl)>;

// A strip above or below the panel's grid holding one control per grid
// column (or none for a column), kept over its column. The band owns its
// controls.
class TUxDBGridBand : public QObject {
    Q_OBJECT
public:
    TUxDBGridBand(TUxDBGridPanel* APanel, bool AHeader);
    ~TUxDBGridBand() override;

    int Height() const { return fHeight; }
    void SetHeight(int AValue);
    int Margin() const { return fMargin; }
    void SetMargin(int AValue);
    bool Visible() const { return fVisible; }
    void SetVisible(bool AValue);
    int ClientHeight() const { return fHeight - fMargin; }
    int ControlCount() const { return int(fControls.size()); }
    // The control over a column (null for a column without one).
    QWidget* Controls(int AIndex) const { return fControls.value(AIndex); }
    TUxDBGridPanel* Panel() const { return fPanel; }

    // Makes the control over a column, hidden, through the panel's class for it.
    virtual QWidget* CreateControl(TUxDBGridColumn* AColumn);
    // One control per column: rebuilt when the count changed, else updated again.
    void Refresh();

private:
    void freeControls();

    QList<QPointer<QWidget>> fControls;
    int fHeight = 18;
    TUxDBGridPanel* fPanel;
    bool fHeader;
    bool fVisible = false;
    int fMargin = 0;
};

// A data grid between a header band and a footer band whose controls stand
// over the grid's columns, following them as columns are resized and the
// grid scrolls sideways. What the bands hold comes from the events (or a
// descendant's overrides).
class TUxDBGridPanel : public TUxDBGridAbsPanel {
    Q_OBJECT
    // Found by name when a data form binds its controls to its data source.
    Q_PROPERTY(lorvane::core::DataSource* DataSource READ GetDataSource WRITE SetDataSource)
public:
    explicit TUxDBGridPanel(QWidget* AOwner = nullptr);
    ~TUxDBGridPanel() override;

    TUxDBGridBand* Header() const { return fHeader; }
    TUxDBGridBand* Footer() const { return fFooter; }
    core::DataSource* GetDataSource() const;
    void SetDataSource(core::DataSource* AValue);
    TDBGridOptions Options() const;
    void SetOptions(TDBGridOptions AValue);

    void PositionControls() override;
    void DesignScrolled() override;
    void RebuildBands() override;
    virtual TControlClass GetFooterChildClass(TUxDBGridColumn* AColumn);
    virtual TControlClass GetHeaderChildClass(TUxDBGridColumn* AColumn);
    virtual void UpdateFooterControl(TUxDBGridColumn* AColumn, QWidget* AControl);
    virtual void UpdateHeaderControl(TUxDBGridColumn* AColumn, QWidget* AControl);

    // Where the grid's columns are drawn now, for the bands.
    TBandGeometry BandGeometry() const;
    // Places the grid between the bands, then the band controls.
    void LayoutGrid();

    TOnGetBandChildClass OnGetFooterChildClass;
    TOnGetBandChildClass OnGetHeaderChildClass;
    TOnUpdateBandControl OnUpdateFooterControl;
    TOnUpdateBandControl OnUpdateHeaderControl;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    TUxDBGridBand* fFooter;
    TUxDBGridBand* fHeader;
};

} // namespace lorvane::ui
