#include "ui/reports/prepared_report.h"

#include <QPainter>

#include <algorithm>

namespace lorvane::ui::reports {

namespace {

QPen linePen(LineStyle style, double widthMm, double d)
{
    QPen pen(Qt::black);
    pen.setWidthF(std::max(widthMm * d, 1.0));
    pen.setStyle(style == LineStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    return pen;
}

void drawLine(QPainter& p, const QLineF& l, LineStyle style, double widthMm, double d)
{
    p.setPen(linePen(style, widthMm, d));
    const QLineF scaled(l.p1() * d, l.p2() * d);
    if (style != LineStyle::Double) {
        p.drawLine(scaled);
        return;
    }
    // Two thin strokes half a millimetre apart, across the line's direction.
    QLineF normal = scaled.normalVector().unitVector();
    const QPointF off = (normal.p2() - normal.p1()) * (0.25 * d);
    p.drawLine(scaled.translated(-off));
    p.drawLine(scaled.translated(off));
}

} // namespace

void RenderPage(QPainter& painter, const PreparedPage& page, double d)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PreparedItem& it : page.items) {
        const QRectF r(it.rect.x() * d, it.rect.y() * d, it.rect.width() * d, it.rect.height() * d);
        switch (it.kind) {
        case PreparedItem::Kind::Text: {
            if (it.fill.isValid() && it.fill.alpha() > 0)
                painter.fillRect(r, it.fill);
            if (!it.text.isEmpty()) {
                painter.setFont(it.font);
                painter.setPen(it.textColor);
                const QRectF inner = r.adjusted(it.gapX * d, 0, -it.gapX * d, 0);
                painter.drawText(inner, it.alignment | (it.wordWrap ? int(Qt::TextWordWrap) : 0), it.text);
            }
            const QRectF m = it.rect;
            const auto side = [&](int bit, QLineF l) {
                if (it.frame & bit)
                    drawLine(painter, l, LineStyle::Solid, it.frameWidth, d);
            };
            side(1, QLineF(m.topLeft(), m.bottomLeft()));
            side(2, QLineF(m.topLeft(), m.topRight()));
            side(4, QLineF(m.topRight(), m.bottomRight()));
            side(8, QLineF(m.bottomLeft(), m.bottomRight()));
            break;
        }
        case PreparedItem::Kind::Line:
            drawLine(painter, it.line, it.lineStyle, it.frameWidth, d);
            break;
        case PreparedItem::Kind::Picture:
            if (!it.image.isNull()) {
                QSizeF s = it.image.size();
                if (it.wordWrap)
                    s.scale(r.size(), Qt::KeepAspectRatio);
                else
                    s = r.size();
                const QRectF target(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(),
                                    s.height());
                painter.drawImage(target, it.image);
            }
            break;
        }
    }
    painter.restore();
}

QList<QList<TextCell>> PageRows(const PreparedPage& page)
{
    QList<const PreparedItem*> texts;
    for (const PreparedItem& it : page.items)
        if (it.kind == PreparedItem::Kind::Text && !it.text.trimmed().isEmpty())
            texts.append(&it);
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem* a, const PreparedItem* b) {
        return a->rect.top() < b->rect.top();
    });
    QList<QList<TextCell>> rows;
    double rowTop = -1e9;
    for (const PreparedItem* it : texts) {
        // Items starting within a millimetre of each other read as one line.
        if (rows.isEmpty() || it->rect.top() - rowTop > 1.0) {
            rows.append(QList<TextCell>());
            rowTop = it->rect.top();
        }
        rows.last().append({it->rect.left(), it->rect.width(), it->text, it->alignment, it->font.bold()});
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(), [](const TextCell& a, const TextCell& b) { return a.left < b.left; });
    return rows;
}

} // namespace lorvane::ui::reports
