#include "ui/controls/status_bar.h"

#include "ui/controls/drawers.h"
#include "ui/controls/visual_designer.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace lorvane::ui {

// ---- TStatusPanel ----

TStatusPanel::TStatusPanel(TKyStatusBar* ABar)
    : QObject(ABar)
    , fBar(ABar)
{
}

TStatusPanel::~TStatusPanel()
{
    if (fBar)
        fBar->PanelDestroyed(this);
}

void TStatusPanel::Changed()
{
    if (fBar)
        fBar->update();
}

void TStatusPanel::SetText(const QString& AValue)
{
    fText = AValue;
    Changed();
}

void TStatusPanel::SetWidth(int AValue)
{
    fWidth = AValue;
    Changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel AValue)
{
    fBevel = AValue;
    Changed();
}

void TStatusPanel::SetStyle(TStatusPanelStyle AValue)
{
    fStyle = AValue;
    Changed();
}

TKyStatusPanel::TKyStatusPanel(TKyStatusBar* ABar)
    : TStatusPanel(ABar)
{
}

void TKyStatusPanel::SetStatusIcon(int AValue)
{
    fStatusIcon = AValue;
    if (Bar())
        Bar()->update();
}

void TKyStatusPanel::SetStatusColor(int AValue)
{
    fStatusColor = AValue;
    if (Bar())
        Bar()->update();
}

// ---- TKyStatusBar ----

TKyStatusBar::TKyStatusBar(QWidget* AParent)
    : QWidget(AParent)
    , fDefPanelClass([](TKyStatusBar* ABar) { return new TKyStatusPanel(ABar); })
{
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TKyStatusBar::~TKyStatusBar()
{
    // Panels are children and go with the bar; they must not call back.
    for (TStatusPanel* p : std::as_const(fPanels))
        p->fBar = nullptr;
}

TStatusPanel* TKyStatusBar::Panels(int AIndex) const
{
    return AIndex >= 0 && AIndex < fPanels.size() ? fPanels[AIndex] : nullptr;
}

TStatusPanel* TKyStatusBar::NewPanel()
{
    TStatusPanel* panel = fDefPanelClass ? fDefPanelClass(this) : new TKyStatusPanel(this);
    fPanels.append(panel);
    update();
    return panel;
}

void TKyStatusBar::PanelDestroyed(TStatusPanel* APanel)
{
    fPanels.removeAll(APanel);
    update();
}

QRect TKyStatusBar::PanelRect(int AIndex) const
{
    int left = 0;
    for (int i = 0; i < AIndex && i < fPanels.size(); ++i)
        left += fPanels[i]->Width();
    const int w = AIndex == fPanels.size() - 1 ? std::max(fPanels[AIndex]->Width(), width() - left)
                                                : fPanels[AIndex]->Width();
    return QRect(left, 0, w, height());
}

TDrawImageList* TKyStatusBar::Images()
{
    if (!fImages)
        fImages = new TDrawImageList(16, 16, this);
    return fImages;
}

TKyStatusPanel* TKyStatusBar::AddPanel(const QString& AID, const QString& AText, const QString& AResName,
                                       int AColor)
{
    TStatusPanel* created = NewPanel();
    auto* panel = qobject_cast<TKyStatusPanel*>(created);
    if (!panel) {
        // A bar whose panel class carries no id cannot hold a status panel.
        delete created;
        return nullptr;
    }
    panel->SetStatusID(AID);
    panel->SetStatusIcon(AResName.isEmpty() ? -1 : Images()->AddResource(AResName));
    panel->SetStatusColor(AColor);
    panel->SetText(AText);
    panel->SetBevel(pbNone);
    panel->SetStyle(psOwnerDraw);
    panel->SetWidth(fDefPanelWidth);
    return panel;
}

void TKyStatusBar::ClearAll()
{
    if (fImages)
        fImages->Clear();
    const QList<TStatusPanel*> panels = fPanels;
    for (TStatusPanel* p : panels)
        delete p;
}

void TKyStatusBar::DrawImage(QPainter* ACanvas, int APosX, int APosY, int AImage) const
{
    if (AImage != -1 && fImages)
        fImages->Draw(ACanvas, APosX, APosY, AImage);
}

QSize TKyStatusBar::sizeHint() const
{
    return QSize(200, std::max(19, fontMetrics().height() + 6));
}

void TKyStatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int i = 0; i < fPanels.size(); ++i) {
        TStatusPanel* panel = fPanels[i];
        const QRect r = PanelRect(i);
        if (panel->Style() == psOwnerDraw) {
            DrawPanel(&p, panel, r);
        } else {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(r.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, panel->Text());
        }
        if (panel->Bevel() != pbNone) {
            QStyleOptionFrame frame;
            frame.initFrom(this);
            frame.rect = r.adjusted(0, 1, -2, -1);
            frame.state |= panel->Bevel() == pbLowered ? QStyle::State_Sunken : QStyle::State_Raised;
            frame.lineWidth = 1;
            style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
        }
    }
}

void TKyStatusBar::DrawPanel(QPainter* ACanvas, TStatusPanel* APanel, const QRect& ARect)
{
    ACanvas->fillRect(ARect, palette().color(backgroundRole()));
    auto* panel = qobject_cast<TKyStatusPanel*>(APanel);
    if (!panel)
        return;
    DrawImage(ACanvas, ARect.left() + 3, ARect.top() + 1, panel->StatusIcon());
    ACanvas->setFont(font());
    ACanvas->setPen(panel->StatusColor() == -1 ? palette().color(QPalette::WindowText)
                                               : TColorToQColor(quint32(panel->StatusColor())));
    const QRect text = ARect.adjusted(22, 2, 0, 0);
    ACanvas->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, panel->Text());
}

} // namespace lorvane::ui
