#include "ui/controls/collapse_panel.h"

#include "ui/controls/drawers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>

namespace lorvane::ui {

TfrmCollapsePanel::TfrmCollapsePanel(QWidget* AParent)
    : QFrame(AParent)
{
    resize(320, 21);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    setAutoFillBackground(true);
    Remember();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ANow) { FocusChanged(ANow); });
    UpdateBorder();
}

TfrmCollapsePanel::~TfrmCollapsePanel() = default;

void TfrmCollapsePanel::Loaded()
{
    if (btToggle)
        disconnect(btToggle, nullptr, this, nullptr);
    // A frame without a toggle button still expands and collapses through
    // Expanded; it only lacks the button.
    btToggle = findChild<QAbstractButton*>(QStringLiteral("btToggle"));
    if (btToggle)
        connect(btToggle, &QAbstractButton::clicked, this, [this] { SetExpanded(!fExpanded); });
    UpdateToggle();
}

void TfrmCollapsePanel::SetAlign(TAlign AValue)
{
    fOwnAlign = AValue;
}

void TfrmCollapsePanel::SetDropToUp(bool AValue)
{
    fDropToUp = AValue;
    UpdateToggle();
}

void TfrmCollapsePanel::SetShowBorder(bool AValue)
{
    fShowBorder = AValue;
    UpdateBorder();
}

void TfrmCollapsePanel::Remember()
{
    if (fUpdating || fExpanded)
        return;
    fOwnParent = parentWidget();
    fOwnPos = pos();
    fOwnHeight = height();
    fOwnLayout = nullptr;
    fOwnLayoutIndex = -1;
    if (QWidget* parent = parentWidget())
        if (auto* box = qobject_cast<QBoxLayout*>(parent->layout())) {
            const int index = box->indexOf(this);
            if (index >= 0) {
                fOwnLayout = box;
                fOwnLayoutIndex = index;
            }
        }
}

void TfrmCollapsePanel::moveEvent(QMoveEvent* AEvent)
{
    QFrame::moveEvent(AEvent);
    Remember();
}

void TfrmCollapsePanel::resizeEvent(QResizeEvent* AEvent)
{
    QFrame::resizeEvent(AEvent);
    Remember();
    UpdateToggle();
}

void TfrmCollapsePanel::changeEvent(QEvent* AEvent)
{
    QFrame::changeEvent(AEvent);
    if (AEvent->type() == QEvent::ParentChange)
        Remember();
}

void TfrmCollapsePanel::SetExpanded(bool AValue)
{
    if (AValue == fExpanded)
        return;
    fUpdating = true;
    try {
        if (AValue) {
            Remember();
            QWidget* form = window();
            if (form != this) {
                QPoint at = mapTo(form, QPoint(0, 0));
                // Growing upwards keeps the bottom edge where it was.
                if (fDropToUp)
                    at.setY(at.y() + fOwnHeight - fMaxHeight);
                const int w = width();
                if (fOwnLayout)
                    fOwnLayout->removeWidget(this);
                setParent(form);
                setGeometry(at.x(), at.y(), w, fMaxHeight);
                raise();
                show();
            }
            fExpanded = true;
        } else {
            fExpanded = false;
            const int w = width();
            setParent(fOwnParent);
            if (fOwnLayout && fOwnLayoutIndex >= 0) {
                resize(w, fOwnHeight);
                fOwnLayout->insertWidget(fOwnLayoutIndex, this);
            } else {
                setGeometry(fOwnPos.x(), fOwnPos.y(), w, fOwnHeight);
            }
            show();
        }
    } catch (...) {
        fUpdating = false;
        throw;
    }
    fUpdating = false;
    ExpandedChanged();
    UpdateBorder();
}

void TfrmCollapsePanel::FocusChanged(QWidget* ANow)
{
    if (!fExpanded || fUpdating)
        return;
    if (ANow && (ANow == this || isAncestorOf(ANow)))
        return;
    SetExpanded(false);
}

void TfrmCollapsePanel::UpdateBorder()
{
    if (fShowBorder || fExpanded) {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
        setContentsMargins(1, 1, 1, 1);
    } else {
        setFrameShape(QFrame::NoFrame);
        setContentsMargins(0, 0, 0, 0);
    }
    UpdateToggle();
}

void TfrmCollapsePanel::UpdateToggle()
{
    if (!btToggle)
        return;
    const bool down = (fExpanded && fDropToUp) || (!fExpanded && !fDropToUp);
    QPixmap& glyph = down ? fGlyphDn : fGlyphUp;
    if (glyph.isNull())
        glyph = CreateArrowGlyph(down ? sdDown : sdUp);
    btToggle->setIcon(GlyphToIcon(glyph, 2));
    btToggle->setIconSize(QSize(glyph.width() / 2, glyph.height()));
    const QRect area = contentsRect();
    if (fDropToUp)
        btToggle->move(area.right() + 1 - btToggle->width(), area.bottom() + 1 - btToggle->height());
    else
        btToggle->move(area.right() + 1 - btToggle->width(), area.top());
    btToggle->raise();
}

} // namespace lorvane::ui
