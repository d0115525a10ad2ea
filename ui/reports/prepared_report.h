#pragma once

#include "ui/reports/report_objects.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>

class QPainter;

namespace lorvane::ui::reports {

// One thing drawn on a finished page; coordinates in millimetres from the
// paper's top left.
struct PreparedItem {
    enum class Kind { Text, Line, Picture };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    QFont font;
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    QColor textColor{Qt::black};
    QColor fill;
    int frame = 0;
    double frameWidth = 0.2;
    double gapX = 0;
    LineStyle lineStyle = LineStyle::Solid;
    QLineF line;
    QImage image;
};

struct PreparedPage {
    double width = 210;
    double height = 297;
    QList<PreparedItem> items;
};

struct PreparedReport {
    QString title;
    QString author;
    QList<PreparedPage> pages;
};

// Draws a page; dotsPerMm is the device's resolution in dots per millimetre.
void RenderPage(QPainter& painter, const PreparedPage& page, double dotsPerMm);

// The text of a page as lines of cells, top to bottom: what the text, HTML,
// RTF and spreadsheet writers lay out.
struct TextCell {
    double left;
    double width;
    QString text;
    int alignment;
    bool bold;
};
QList<QList<TextCell>> PageRows(const PreparedPage& page);

} // namespace lorvane::ui::reports
