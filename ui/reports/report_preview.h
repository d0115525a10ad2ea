#pragma once

#include "ui/reports/prepared_report.h"
#include "ui/reports/report_filters.h"

#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace lorvane::ui::reports {

// Shows finished pages one at a time, with buttons to page through them, to
// zoom, to print and to save them as a file; embeds in any widget or stands
// in an MDI child. Keys: Ctrl+P prints, Ctrl+S saves, Page Up and Page Down
// page, Home and End go to the first and last page, + and - zoom, Esc closes
// a preview that is a window of its own (embedded, Esc is left to the window
// around it).
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;
    void setReport(const PreparedReport& report);
    const PreparedReport& report() const { return fReport; }
    int pageIndex() const { return fPage; }
    void setPageIndex(int index);
    int pageCount() const { return int(fReport.pages.size()); }
    double zoom() const { return fZoom; }
    void setZoom(double zoom);
    QString pageCaption() const;

    // Asks for the printer in the system's print dialog and prints the pages
    // chosen there. False when cancelled, when there is nothing to print or
    // when printing failed (the user is told).
    bool print();
    // Asks for a file name and writes the pages in the format its extension
    // names (.pdf, .html, .txt, .rtf, .xls; a name without one is saved as
    // PDF). False when cancelled or when the file could not be written (the
    // user is told).
    bool saveAs();
    // Filters that save their formats in place of the plain writers (with
    // their own settings, their folder as the dialog's start); a filter of
    // a format the dialog does not list adds it. Not owned.
    void setExportFilters(const QList<TfrxExportFilter*>& filters);
    // The printer the print dialog sets up; it keeps the user's choices
    // between prints of this preview.
    QPrinter& printer();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refresh();
    void resizeEvent(QResizeEvent* e) override;
    void addKeys(const QList<QKeySequence>& keys, const std::function<void()>& action);
    bool fFitWidth = true; // until the user zooms, the page fills the width
    PreparedReport fReport;
    int fPage = 0;
    double fZoom = 1.0;
    std::unique_ptr<QPrinter> fPrinter;
    QList<QPointer<TfrxExportFilter>> fFilters;
    QScrollArea* fScroll;
    QLabel* fCanvas;
    QLabel* fCaption;
    QToolButton *fPrior, *fNext, *fFirst, *fLast, *fPrint, *fSave;
};

} // namespace lorvane::ui::reports
