#include "ui/reports/report_preview.h"

#include "core/util/dialog_service.h"
#include "core/util/messages.h"
#include "ui/controls/drawers.h"
#include "ui/reports/report_export.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lorvane::ui::reports {

namespace {

// The formats a report is saved in, in the order the save dialog offers them.
const QString kSaveFilter = QStringLiteral(
    "Documento PDF|*.pdf|Página HTML|*.html|Texto simples|*.txt|Texto formatado (RTF)|*.rtf|Planilha|*.xls");

// A report holding only the pages from and to (1-based, both included).
PreparedReport pageRange(const PreparedReport& report, int from, int to)
{
    PreparedReport part = report;
    part.pages = report.pages.mid(from - 1, to - from + 1);
    return part;
}

} // namespace

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent)
{
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);
    const auto button = [&](const QString& glyph, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setIcon(CreatePngIcon(glyph, 24));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setToolTip(tip);
        bar->addWidget(b);
        return b;
    };
    fPrint = button(QStringLiteral("PRINTER"), QStringLiteral("Imprimir (Ctrl+P)"));
    fSave = button(QStringLiteral("DOCEXPORT"), QStringLiteral("Salvar como PDF, HTML, texto, RTF ou planilha (Ctrl+S)"));
    bar->addSpacing(12);
    fFirst = button(QStringLiteral("FIRST"), QStringLiteral("Primeira página (Home)"));
    fPrior = button(QStringLiteral("BACK"), QStringLiteral("Página anterior (Page Up)"));
    fCaption = new QLabel(this);
    fCaption->setMinimumWidth(fCaption->fontMetrics().horizontalAdvance(QStringLiteral("Página 888 de 888")) + 8);
    fCaption->setAlignment(Qt::AlignCenter);
    bar->addWidget(fCaption);
    fNext = button(QStringLiteral("FORWARD"), QStringLiteral("Próxima página (Page Down)"));
    fLast = button(QStringLiteral("LAST"), QStringLiteral("Última página (End)"));
    bar->addSpacing(12);
    auto* zoomOut = button(QStringLiteral("MINUS"), QStringLiteral("Diminuir (-)"));
    auto* zoomIn = button(QStringLiteral("PLUS"), QStringLiteral("Aumentar (+)"));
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
    // The pages take the keys: the scroll area would otherwise scroll on
    // Page Up and Page Down instead of paging.
    setFocusProxy(fScroll);

    const auto firstPage = [this] { setPageIndex(0); };
    const auto priorPage = [this] { setPageIndex(fPage - 1); };
    const auto nextPage = [this] { setPageIndex(fPage + 1); };
    const auto lastPage = [this] { setPageIndex(pageCount() - 1); };
    const auto larger = [this] { setZoom(fZoom * 1.25); };
    const auto smaller = [this] { setZoom(fZoom / 1.25); };
    connect(fPrint, &QToolButton::clicked, this, [this] { print(); });
    connect(fSave, &QToolButton::clicked, this, [this] { saveAs(); });
    connect(fFirst, &QToolButton::clicked, this, firstPage);
    connect(fPrior, &QToolButton::clicked, this, priorPage);
    connect(fNext, &QToolButton::clicked, this, nextPage);
    connect(fLast, &QToolButton::clicked, this, lastPage);
    connect(zoomIn, &QToolButton::clicked, this, larger);
    connect(zoomOut, &QToolButton::clicked, this, smaller);
    addKeys({QKeySequence::Print}, [this] { print(); });
    addKeys({QKeySequence::Save}, [this] { saveAs(); });
    addKeys({Qt::Key_Home}, firstPage);
    addKeys({Qt::Key_PageUp}, priorPage);
    addKeys({Qt::Key_PageDown}, nextPage);
    addKeys({Qt::Key_End}, lastPage);
    addKeys({Qt::Key_Plus, QKeySequence::ZoomIn}, larger);
    addKeys({Qt::Key_Minus, QKeySequence::ZoomOut}, smaller);
    refresh();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::addKeys(const QList<QKeySequence>& keys, const std::function<void()>& action)
{
    auto* a = new QAction(this);
    a->setShortcuts(keys);
    // Only while the preview has the focus: embedded in a form, the form's
    // own keys stay its own elsewhere.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, action);
    addAction(a);
}

void ReportPreview::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (isWindow()) {
            close();
            return;
        }
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->close();
            return;
        }
    }
    // Embedded, the window around the preview decides (a dialog closes).
    QWidget::keyPressEvent(e);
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

QPrinter& ReportPreview::printer()
{
    if (!fPrinter)
        fPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *fPrinter;
}

bool ReportPreview::print()
{
    if (!pageCount())
        return false;
    QPrinter& target = printer();
    if (!fReport.title.isEmpty())
        target.setDocName(fReport.title);
    QPrintDialog dialog(&target, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setMinMax(1, pageCount());
    dialog.setFromTo(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (core::DialogService().ExecModal(&dialog) != core::mrOk)
        return false;
    int from = 1;
    int to = pageCount();
    switch (target.printRange()) {
    case QPrinter::PageRange:
        from = std::clamp(target.fromPage(), 1, pageCount());
        to = std::clamp(target.toPage(), from, pageCount());
        break;
    case QPrinter::CurrentPage: from = to = fPage + 1; break;
    default: break;
    }
    if (!PrintReport(pageRange(fReport, from, to), target)) {
        core::ShowError(QStringLiteral("Não foi possível imprimir o relatório."));
        return false;
    }
    return true;
}

void ReportPreview::setExportFilters(const QList<TfrxExportFilter*>& filters)
{
    fFilters.clear();
    for (TfrxExportFilter* f : filters)
        fFilters.append(f);
}

bool ReportPreview::saveAs()
{
    if (!pageCount())
        return false;
    const auto filterFor = [this](const QString& ext) -> TfrxExportFilter* {
        for (const auto& f : fFilters)
            if (f && f->DefaultExt() == ext)
                return f;
        return nullptr;
    };
    core::FileDialogRequest request;
    request.kind = core::TFileDialogKind::fdSave;
    request.filter = kSaveFilter;
    if (filterFor(QStringLiteral("prn")))
        request.filter += QStringLiteral("|Impressora matricial|*.prn");
    request.defaultExt = QStringLiteral("pdf");
    if (TfrxExportFilter* pdf = filterFor(QStringLiteral("pdf"))) {
        QDir().mkpath(pdf->DefaultPath);
        request.initialDir = pdf->DefaultPath;
    }
    // The title offers a name; a folder separator in it would name a folder.
    QString name = fReport.title.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    request.fileName = (name.isEmpty() ? QStringLiteral("relatorio") : name) + QStringLiteral(".pdf");
    request.options = core::ofDefaultOptions | core::ofOverwritePrompt | core::ofPathMustExist;
    const core::FileDialogAnswer answer = core::DialogService().FileDialog(request);
    if (!answer.accepted || answer.files.isEmpty())
        return false;
    QString fileName = answer.files.first();
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    bool saved = false;
    if (TfrxExportFilter* filter = filterFor(QFileInfo(fileName).suffix().toLower())) {
        filter->FileName = fileName;
        saved = filter->Export(fReport);
        filter->FileName.clear();
    } else {
        ExportFormat format;
        if (!ExportFormatFromFileName(fileName, format)) {
            core::ShowError(QStringLiteral("O relatório pode ser salvo como PDF, HTML, TXT, RTF ou XLS: \"%1\" não é um "
                                           "desses formatos.")
                                .arg(QFileInfo(fileName).fileName()));
            return false;
        }
        saved = ExportReport(fReport, fileName, format);
    }
    if (!saved) {
        core::ShowError(QStringLiteral("Não foi possível salvar o relatório em \"%1\".").arg(fileName));
        return false;
    }
    return true;
}

void ReportPreview::refresh()
{
    fCaption->setText(pageCaption());
    fFirst->setEnabled(fPage > 0);
    fPrior->setEnabled(fPage > 0);
    fNext->setEnabled(fPage + 1 < pageCount());
    fLast->setEnabled(fPage + 1 < pageCount());
    fPrint->setEnabled(pageCount() > 0);
    fSave->setEnabled(pageCount() > 0);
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
