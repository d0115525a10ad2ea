#include "ui/reports/report_engine.h"

#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <memory>

namespace lorvane::ui::reports {

using core::Variant;

namespace {

// Text is measured at a fixed resolution so that every output (screen,
// printer, PDF) lays out the same pages.
constexpr double kMeasureDpi = 600.0;
constexpr double kPxToMm = 25.4 / kMeasureDpi;

class Measurer {
public:
    Measurer() : fDevice(1, 1, QImage::Format_RGB32)
    {
        const int dpm = int(std::lround(kMeasureDpi / 0.0254));
        fDevice.setDotsPerMeterX(dpm);
        fDevice.setDotsPerMeterY(dpm);
    }
    const QFontMetricsF& metrics(const QFont& font)
    {
        const QString key = font.key();
        auto it = fCache.find(key);
        if (it == fCache.end())
            it = fCache.insert(key, std::make_shared<QFontMetricsF>(font, &fDevice));
        return **it;
    }
    QSizeF textSize(const QFont& font, const QString& text, double widthMm, bool wrap)
    {
        const QFontMetricsF& fm = metrics(font);
        const int flags = wrap ? int(Qt::TextWordWrap) : 0;
        const double w = wrap ? widthMm / kPxToMm : 1e7;
        const QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e7), flags, text.isEmpty() ? QStringLiteral(" ") : text);
        return {r.width() * kPxToMm, r.height() * kPxToMm};
    }

private:
    QImage fDevice;
    QHash<QString, std::shared_ptr<QFontMetricsF>> fCache;
};

struct Compiled {
    QHash<const MemoView*, std::shared_ptr<MemoTemplate>> memos;
    QHash<const ReportBand*, std::shared_ptr<ExprNode>> conditions;
    QHash<const PictureView*, std::shared_ptr<MemoTemplate>> links;
    bool usesTotalPages = false;
};

class Layout : public ExprContext, public ReportManualBuild {
public:
    Layout(Report& report, Compiled& compiled, Measurer& measurer, int totalPages, const ReportEngine::UserFunction& uf,
           const ReportEngine::ValueHook& vh, const ReportEngine::BeforePrintHook& bp,
           const ReportEngine::ManualBuildHook& mb)
        : fReport(report), fCompiled(compiled), fMeasurer(measurer), fTotalPages(totalPages), fUserFunction(uf),
          fValueHook(vh), fBeforePrint(bp), fManualBuild(mb)
    {
    }

    // ReportManualBuild
    ReportPage* page() const override { return fPage; }
    void showBand(ReportBand* band) override
    {
        // Only a band of the page being laid out has its texts compiled.
        if (!band || band->parent() != fPage)
            throw EReportError(QStringLiteral("Band %1 is not on the page being built.")
                                   .arg(band ? band->objectName() : QString()));
        emitBand(band, fRow);
    }
    void newPage() override
    {
        endPage();
        startPage();
    }

    PreparedReport run()
    {
        fOut.title = fReport.Title;
        fOut.author = fReport.Author;
        for (ReportPage* page : fReport.pages())
            runPage(page);
        return std::move(fOut);
    }

    // ExprContext
    Variant fieldValue(const QString& dataSet, const QString& field) override
    {
        ReportDataSource* src = dataSet.isEmpty() ? fMaster : fReport.dataSource(dataSet);
        if (!src)
            throw EReportError(QStringLiteral("Data set %1 not found.").arg(dataSet));
        const auto key = std::make_pair(src, field);
        auto it = fFieldIndex.find(key);
        if (it == fFieldIndex.end())
            it = fFieldIndex.insert(key, src->fieldIndex(field));
        if (*it < 0)
            throw EReportError(QStringLiteral("Field %1 not found.").arg(field));
        const int row = src == fMaster ? fRow : 0;
        if (row < 0 || row >= src->recordCount())
            return Variant::null();
        return src->value(row, *it);
    }
    bool namedValue(const QString& name, Variant& value) override
    {
        if (fValueHook && fValueHook(name, value))
            return true;
        if (name.compare(u"Line#", Qt::CaseInsensitive) == 0) {
            value = Variant(fRow + 1);
            return true;
        }
        if (fReport.hasVariable(name)) {
            value = fReport.variable(name);
            return true;
        }
        return false;
    }
    Variant aggregate(AggregateKind kind, const ExprNode* arg) override
    {
        const int saved = fRow;
        double sum = 0;
        int count = 0;
        Variant best;
        double bestNum = 0;
        for (int r = fAggFirst; r <= fAggLast; ++r) {
            fRow = r;
            if (kind == AggregateKind::Count) {
                ++count;
                continue;
            }
            if (!arg)
                continue;
            const Variant v = arg->eval(*this);
            if (v.isEmptyOrNull())
                continue;
            const double d = v.isNumeric() || v.kind() == Variant::Kind::DateTime ? v.toDouble() : 0;
            sum += d;
            if (count == 0 || (kind == AggregateKind::Max && d > bestNum) || (kind == AggregateKind::Min && d < bestNum)) {
                bestNum = d;
                best = v;
            }
            ++count;
        }
        fRow = saved;
        switch (kind) {
        case AggregateKind::Count:
            return Variant(count);
        case AggregateKind::Sum:
            return Variant(sum);
        case AggregateKind::Avg:
            return Variant(count ? sum / count : 0.0);
        default:
            return count ? best : Variant(0);
        }
    }
    bool callFunction(const QString& upperName, const QList<Variant>& args, Variant& result) override
    {
        return fUserFunction && fUserFunction(upperName, args, result);
    }
    int pageNumber() const override { return int(fOut.pages.size()); }
    int totalPages() const override { return fTotalPages; }

private:
    Report& fReport;
    Compiled& fCompiled;
    Measurer& fMeasurer;
    int fTotalPages;
    const ReportEngine::UserFunction& fUserFunction;
    const ReportEngine::ValueHook& fValueHook;
    const ReportEngine::BeforePrintHook& fBeforePrint;
    const ReportEngine::ManualBuildHook& fManualBuild;
    PreparedReport fOut;

    ReportPage* fPage = nullptr;
    ReportDataSource* fMaster = nullptr;
    QHash<std::pair<ReportDataSource*, QString>, int> fFieldIndex;
    int fRow = -1;
    int fAggFirst = 0, fAggLast = -1;
    int fPageFirstRow = 0;
    double fY = 0, fBottom = 0;
    bool fPageOpen = false;
    bool fFirstPage = true;
    QList<ReportBand*> fHeaders, fFooters, fOpenHeaders;
    ReportBand *fPageHeader = nullptr, *fTitle = nullptr, *fColumnHeader = nullptr, *fPageFooter = nullptr,
               *fSummary = nullptr, *fData = nullptr;
    QImage fImage;
    QList<ReportBand*> fChain; // the band and its parents being printed

    ReportBand* child(ReportBand* band)
    {
        if (band->ChildName.isEmpty())
            return nullptr;
        for (ReportBand* b : fPage->bands())
            if (b->objectName() == band->ChildName && b->Type == BandType::Child)
                return b;
        return nullptr;
    }

    void runPage(ReportPage* page)
    {
        fPage = page;
        fHeaders.clear();
        fFooters.clear();
        fOpenHeaders.clear();
        fPageHeader = fTitle = fColumnHeader = fPageFooter = fSummary = fData = nullptr;
        for (ReportBand* b : page->bands()) {
            switch (b->Type) {
            case BandType::PageHeader: fPageHeader = b; break;
            case BandType::ReportTitle: fTitle = b; break;
            case BandType::ColumnHeader: fColumnHeader = b; break;
            case BandType::PageFooter: fPageFooter = b; break;
            case BandType::ReportSummary: fSummary = b; break;
            case BandType::MasterData: fData = b; break;
            case BandType::GroupHeader: fHeaders.append(b); break;
            case BandType::GroupFooter: fFooters.append(b); break;
            case BandType::Child: break;
            }
        }
        fMaster = fData ? fReport.dataSource(fData->DataSetName) : nullptr;
        if (fData && !fData->DataSetName.isEmpty() && !fMaster)
            throw EReportError(QStringLiteral("Data set %1 not found.").arg(fData->DataSetName));
        fFirstPage = true;
        fRow = -1;
        startPage();
        fFirstPage = false;
        if (fManualBuild) {
            fManualBuild(*this);
            endPage();
            return;
        }

        const int n = fMaster ? fMaster->recordCount() : (fData ? 1 : 0);
        QList<QString> keys(fHeaders.size());
        QList<int> groupStart(fHeaders.size(), 0);
        for (int r = 0; r < n; ++r) {
            fRow = r;
            int changed = fHeaders.size();
            for (int i = 0; i < fHeaders.size(); ++i) {
                const QString k = DisplayText(condition(fHeaders[i]));
                if ((r == 0 || k != keys[i]) && changed == fHeaders.size())
                    changed = i;
                keys[i] = k;
            }
            if (r > 0)
                closeGroups(changed, groupStart, r - 1);
            fRow = r;
            for (int i = changed; i < fHeaders.size(); ++i) {
                groupStart[i] = r;
                ReportBand* h = fHeaders[i];
                if (h->StartNewPage && r > 0 && fPageFirstRow < r) {
                    endPage();
                    startPage();
                }
                fOpenHeaders.append(h);
                emitBand(h, r);
            }
            if (fData) {
                fAggFirst = fAggLast = r;
                emitBand(fData, r);
            }
        }
        if (n > 0)
            closeGroups(0, groupStart, n - 1);
        if (fSummary) {
            fAggFirst = 0;
            fAggLast = n - 1;
            fRow = n - 1;
            emitBand(fSummary, fRow);
        }
        endPage();
    }

    Variant condition(ReportBand* header)
    {
        const auto& c = fCompiled.conditions[header];
        return c ? c->eval(*this) : Variant();
    }

    void closeGroups(int level, const QList<int>& groupStart, int lastRow)
    {
        for (int i = int(fHeaders.size()) - 1; i >= level; --i) {
            fOpenHeaders.removeAll(fHeaders[i]);
            if (ReportBand* f = fFooters.value(i)) {
                fRow = lastRow;
                fAggFirst = groupStart[i];
                fAggLast = lastRow;
                emitBand(f, lastRow);
            }
        }
    }

    void startPage()
    {
        PreparedPage p;
        p.width = fPage->PaperWidth;
        p.height = fPage->PaperHeight;
        fOut.pages.append(p);
        fPageOpen = true;
        fY = fPage->TopMargin;
        fBottom = fPage->PaperHeight - fPage->BottomMargin - (fPageFooter && fPageFooter->Visible ? fPageFooter->Height : 0);
        fPageFirstRow = std::max(fRow, 0);
        if (fPageHeader)
            emitBand(fPageHeader, fRow, false);
        if (fFirstPage && fTitle)
            emitBand(fTitle, fRow, false);
        if (fColumnHeader)
            emitBand(fColumnHeader, fRow, false);
        if (!fFirstPage)
            for (ReportBand* h : fOpenHeaders)
                if (h->ReprintOnNewPage)
                    emitBand(h, fRow, false);
    }

    void endPage()
    {
        if (fPageFooter && fPageFooter->Visible) {
            fAggFirst = fPageFirstRow;
            fAggLast = fRow;
            QList<PreparedItem> items;
            const double h = layoutBand(fPageFooter, items);
            place(fPageFooter, items, fPage->PaperHeight - fPage->BottomMargin - h, h);
        }
        fPageOpen = false;
    }

    void emitBand(ReportBand* band, int row, bool mayBreak = true)
    {
        if (!band->Visible)
            return;
        if (fBeforePrint)
            fBeforePrint(band, row);
        QList<PreparedItem> items;
        const double h = layoutBand(band, items);
        if (mayBreak && fY + h > fBottom + 1e-6) {
            endPage();
            startPage();
        }
        place(band, items, fY, h);
        fY += h;
        // A child naming a band already in the chain (a broken file) ends it.
        fChain.append(band);
        if (ReportBand* c = child(band); c && !fChain.contains(c))
            emitBand(c, row, mayBreak);
        fChain.removeLast();
    }

    void place(ReportBand* band, QList<PreparedItem>& items, double top, double height)
    {
        auto& page = fOut.pages.last().items;
        const double left = fPage->LeftMargin + band->Left;
        if (band->FillColor.isValid() && band->FillColor.alpha() > 0) {
            PreparedItem fill;
            fill.rect = QRectF(left, top, band->Width, height);
            fill.fill = band->FillColor;
            page.append(fill);
        }
        for (PreparedItem& it : items) {
            it.rect.translate(left, top);
            it.line.translate(left, top);
            page.append(std::move(it));
        }
    }

    // The band's objects as drawn items relative to the band; returns its height.
    double layoutBand(ReportBand* band, QList<PreparedItem>& items)
    {
        double height = band->Height;
        QList<std::pair<qsizetype, const MemoView*>> stretchers;
        for (ReportComponent* o : band->objects()) {
            if (!o->Visible)
                continue;
            if (auto* m = qobject_cast<MemoView*>(o)) {
                PreparedItem it;
                it.text = fCompiled.memos[m]->evaluate(*this);
                it.font = m->Font;
                it.alignment = m->HAlign | m->VAlign;
                it.wordWrap = m->WordWrap;
                it.textColor = m->TextColor;
                it.fill = m->FillColor;
                it.frame = m->Frame;
                it.frameWidth = m->FrameWidth;
                it.gapX = m->GapX;
                double w = m->Width, h = m->Height;
                if (m->AutoWidth || m->StretchToText) {
                    const QSizeF sz = fMeasurer.textSize(m->Font, it.text, w - 2 * m->GapX, m->WordWrap && !m->AutoWidth);
                    if (m->AutoWidth) {
                        w = sz.width() + 2 * m->GapX;
                        // Sized to its text: a screen font a little wider than
                        // the measured one must not lose its last letters.
                        it.alignment |= Qt::TextDontClip;
                    }
                    if (m->StretchToText && band->Stretched)
                        h = std::max(h, sz.height());
                }
                it.rect = QRectF(m->Left, m->Top, w, h);
                if (m->StretchToText && band->Stretched)
                    stretchers.append({items.size(), m});
                height = band->Stretched ? std::max(height, m->Top + h) : height;
                items.append(std::move(it));
            } else if (auto* l = qobject_cast<LineView*>(o)) {
                PreparedItem it;
                it.kind = PreparedItem::Kind::Line;
                it.lineStyle = l->Style;
                it.frameWidth = l->LineWidth;
                it.line = QLineF(l->Left, l->Top, l->Left + l->Width, l->Top + l->Height);
                it.frame = l->AlignBottom ? 1 : 0; // placed once the band's height is known
                items.append(std::move(it));
            } else if (auto* p = qobject_cast<PictureView*>(o)) {
                PreparedItem it;
                it.kind = PreparedItem::Kind::Picture;
                it.rect = QRectF(p->Left, p->Top, p->Width, p->Height);
                it.image = p->Picture;
                if (const auto& link = fCompiled.links[p]) {
                    const QString file = link->evaluate(*this);
                    if (!file.isEmpty()) {
                        QImageReader reader(file);
                        it.image = reader.read();
                    }
                }
                it.wordWrap = p->KeepAspect;
                items.append(std::move(it));
            }
        }
        // Stretching memos reach down to the tallest one, so a row's frames line up.
        for (const auto& [idx, m] : stretchers)
            if (m->Top + m->Height >= band->Height - 0.01)
                items[idx].rect.setBottom(height);
        for (PreparedItem& it : items)
            if (it.kind == PreparedItem::Kind::Line && it.frame == 1) {
                it.line.translate(0, height - it.line.y1());
                it.frame = 0;
            }
        return height;
    }
};

void compile(Report& report, Compiled& c)
{
    for (ReportPage* page : report.pages())
        for (ReportBand* band : page->bands()) {
            if (band->Type == BandType::GroupHeader && !band->Condition.trimmed().isEmpty())
                c.conditions.insert(band, std::shared_ptr<ExprNode>(ParseExpression(band->Condition)));
            for (ReportComponent* o : band->objects()) {
                if (auto* m = qobject_cast<MemoView*>(o)) {
                    auto t = std::make_shared<MemoTemplate>(m->Text, m->AllowExpressions);
                    c.usesTotalPages = c.usesTotalPages || t->usesTotalPages();
                    c.memos.insert(m, t);
                } else if (auto* p = qobject_cast<PictureView*>(o)) {
                    if (!p->FileLink.isEmpty())
                        c.links.insert(p, std::make_shared<MemoTemplate>(p->FileLink));
                }
            }
        }
}

} // namespace

PreparedReport ReportEngine::prepare()
{
    // Sources read their rows now, once for both passes.
    for (const QString& name : fReport.dataSourceNames())
        if (ReportDataSource* src = fReport.dataSource(name))
            src->BeforePrepare();
    Compiled compiled;
    compile(fReport, compiled);
    Measurer measurer;
    PreparedReport first = Layout(fReport, compiled, measurer, 0, fUserFunction, fValueHook, fBeforePrint, fManualBuild).run();
    if (!compiled.usesTotalPages)
        return first;
    // The second pass prints the page count the first one found.
    return Layout(fReport, compiled, measurer, int(first.pages.size()), fUserFunction, fValueHook, fBeforePrint, fManualBuild).run();
}

} // namespace lorvane::ui::reports

namespace lorvane::ui::reports {
QSizeF MeasureText(const QFont& font, const QString& text, double widthMm, bool wrap)
{
    static Measurer measurer;
    return measurer.textSize(font, text, widthMm, wrap);
}
} // namespace lorvane::ui::reports
