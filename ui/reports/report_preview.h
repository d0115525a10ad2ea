#pragma once

#include "ui/reports/prepared_report.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;

namespace lorvane::ui::reports {

// Shows finished pages one at a time, with buttons to page through them and
// to zoom; embeds in any widget or stands in an MDI child.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);
    void setReport(const PreparedReport& report);
    const PreparedReport& report() const { return fReport; }
    int pageIndex() const { return fPage; }
    void setPageIndex(int index);
    int pageCount() const { return int(fReport.pages.size()); }
    double zoom() const { return fZoom; }
    void setZoom(double zoom);
    QString pageCaption() const;

private:
    void refresh();
    void resizeEvent(QResizeEvent* e) override;
    bool fFitWidth = true; // until the user zooms, the page fills the width
    PreparedReport fReport;
    int fPage = 0;
    double fZoom = 1.0;
    QScrollArea* fScroll;
    QLabel* fCanvas;
    QLabel* fCaption;
    QToolButton *fPrior, *fNext, *fFirst, *fLast;
};

} // namespace lorvane::ui::reports
