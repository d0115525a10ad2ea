#include "ui/reports/report_preview.h"

#include "ui/reports/report_export.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lorvane::ui::reports {

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent)
{
    auto* bar = new QHBoxLayout;
    const auto button = [&](const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        bar->addWidget(b);
        return b;
    };
    fFirst = button(QStringLiteral("|<"), QStringLiteral("Primeira página"));
    fPrior = button(QStringLiteral("<"), QStringLiteral("Página anterior"));
    fCaption = new QLabel(this);
    bar->addWidget(fCaption);
    fNext = button(QStringLiteral(">"), QStringLiteral("Próxima página"));
    fLast = button(QStringLiteral(">|"), QStringLiteral("Última página"));
    auto* zoomOut = button(QStringLiteral("-"), QStringLiteral("Diminuir"));
    auto* zoomIn = button(QStringLiteral("+"), QStringLiteral("Aumentar"));
    bar->addStretch();
    fScroll = new QScrollArea(this);
    fScroll->setAlignment(Qt::AlignHCenter);
    fScroll->setBackgroundRole(QPalette::Dark);
    fCanvas = new QLabel;
    fScroll->setWidget(fCanvas);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(fScroll, 1);
    connect(fFirst, &QToolButton::clicked, this, [this] { setPageIndex(0); });
    connect(fPrior, &QToolButton::clicked, this, [this] { setPageIndex(fPage - 1); });
    connect(fNext, &QToolButton::clicked, this, [this] { setPageIndex(fPage + 1); });
    connect(fLast, &QToolButton::clicked, this, [this] { setPageIndex(pageCount() - 1); });
    connect(zoomIn, &QToolButton::clicked, this, [this] { setZoom(fZoom * 1.25); });
    connect(zoomOut, &QToolButton::clicked, this, [this] { setZoom(fZoom / 1.25); });
    refresh();
}

void ReportPreview::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (fFitWidth)
        refresh();
}

void ReportPreview::setReport(const PreparedReport& report)
{
    fReport = report;
    fPage = 0;
    refresh();
}

void ReportPreview::setPageIndex(int index)
{
    const int clamped = std::clamp(index, 0, std::max(0, pageCount() - 1));
    if (clamped == fPage)
        return;
    fPage = clamped;
    refresh();
}

void ReportPreview::setZoom(double zoom)
{
    fZoom = std::clamp(zoom, 0.25, 4.0);
    fFitWidth = false;
    refresh();
}

QString ReportPreview::pageCaption() const
{
    return pageCount() ? QStringLiteral("Página %1 de %2").arg(fPage + 1).arg(pageCount()) : QStringLiteral("Sem páginas");
}

void ReportPreview::refresh()
{
    fCaption->setText(pageCaption());
    fFirst->setEnabled(fPage > 0);
    fPrior->setEnabled(fPage > 0);
    fNext->setEnabled(fPage + 1 < pageCount());
    fLast->setEnabled(fPage + 1 < pageCount());
    if (!pageCount()) {
        fCanvas->clear();
        return;
    }
    // Paper at the screen's resolution times the zoom.
    const PreparedPage& page = fReport.pages[fPage];
    if (fFitWidth) {
        const int avail = width() - fScroll->verticalScrollBar()->sizeHint().width() - 12;
        fZoom = std::clamp(avail / (page.width / 25.4) / logicalDpiX(), 0.25, 4.0);
    }
    const double dpi = logicalDpiX() * fZoom;
    fCanvas->setPixmap(QPixmap::fromImage(RenderPageImage(page, dpi)));
    fCanvas->adjustSize();
}

} // namespace lorvane::ui::reports
