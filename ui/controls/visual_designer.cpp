#include "ui/controls/visual_designer.h"

#include <QGuiApplication>
#include <QPalette>

namespace lorvane::ui {

QColor TColorToQColor(quint32 AColor)
{
    if (AColor == clNoneValue)
        return clNone;
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

quint32 QColorToTColor(const QColor& AColor)
{
    if (!AColor.isValid())
        return clNoneValue;
    const QRgb rgb = AColor.rgb();
    return quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16);
}

QColor TContents::GetColor(int AIndex) const
{
    // The array is the concrete set's; reading it never changes it.
    auto* self = const_cast<TContents*>(this);
    QColor* pallete = self->GetPallete();
    if (!pallete || AIndex < 0 || AIndex >= PalleteSize())
        return clNone;
    return pallete[AIndex];
}

void TContents::SetColor(int AIndex, const QColor& AValue)
{
    QColor* pallete = GetPallete();
    if (!pallete || AIndex < 0 || AIndex >= PalleteSize())
        return;
    if (pallete[AIndex] == AValue)
        return;
    pallete[AIndex] = AValue;
    Changed();
}

void TContents::Changed()
{
    if (fOnChange)
        fOnChange(this);
}

void TContents::ContentsChanged(TContents* /*ASender*/)
{
    Changed();
}

void TBrushContents::SetStyle(Qt::BrushStyle AValue)
{
    if (fStyle == AValue)
        return;
    fStyle = AValue;
    Changed();
}

namespace {

// The system's window text colour; black before there is an application.
QColor windowTextColor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
    return QColor(Qt::black);
}

void setFontColors(TFontContents* AFont, QColor ADefocused, quint32 AFocused, quint32 AFlated, quint32 ADisabled)
{
    AFont->SetDefocusedColor(ADefocused);
    AFont->SetFocusedColor(TColorToQColor(AFocused));
    AFont->SetFlatedColor(TColorToQColor(AFlated));
    AFont->SetDisabledColor(TColorToQColor(ADisabled));
}

} // namespace

TVisualDesigner::TVisualDesigner(QObject* AOwner)
    : QObject(AOwner)
    , fButtonContents(std::make_unique<TButtonContents>())
    , fCaptionContents(std::make_unique<TCaptionContents>())
    , fWindowContents(std::make_unique<TWindowContents>())
{
    const auto handler = [this](TContents* ASender) { ContentsChanged(ASender); };
    fButtonContents->SetOnChange(handler);
    fCaptionContents->SetOnChange(handler);
    fWindowContents->SetOnChange(handler);

    TButtonContents* b = fButtonContents.get();
    b->SetFaceColor(TColorToQColor(0x00FAE8D8));
    b->SetFlatFaceColor(TColorToQColor(0x00EFD0C4));
    b->SetDisableFaceColor(TColorToQColor(0x00F7DBC1));
    b->SetBorderColor(TColorToQColor(0x00787878));
    b->SetActiveBorderColor(TColorToQColor(0x00000000));
    b->SetFlatBorderColor(TColorToQColor(0x00FF3333));
    b->SetLightColor(TColorToQColor(0x00FEF9F3));
    b->SetShadowColor(TColorToQColor(0x00F3D6BA));
    setFontColors(b->FontContents(), TColorToQColor(0x00000000), 0x00FF3333, 0x002B70FF, 0x00E7954B);

    TCaptionContents* c = fCaptionContents.get();
    c->SetLightColor(TColorToQColor(0x00FEF9F3));
    c->SetShadowColor(TColorToQColor(0x00F7DCC4));
    c->BrushContents()->SetDefaultColor(TColorToQColor(0x00F9ECE5));
    c->BrushContents()->SetGradEndColor(TColorToQColor(0x00FFEBD9));
    c->BrushContents()->SetGradStartColor(TColorToQColor(0x00FFCB9B));
    c->BrushContents()->SetStyle(Qt::SolidPattern);
    setFontColors(c->FontContents(), TColorToQColor(0x00000000), 0x00FF3333, 0x002B70FF, 0x00888888);

    TWindowContents* w = fWindowContents.get();
    w->SetDefocusedColor(TColorToQColor(0x00F6F6F6));
    w->SetFocusedColor(TColorToQColor(0x00E9E9D6));
    w->SetFlatedColor(TColorToQColor(0x00FFC488));
    w->SetDisabledColor(TColorToQColor(0x00EEEEEE));
    setFontColors(w->FontContents(), windowTextColor(), 0x0031311A, 0x00E60000, 0x00A3A3A3);
}

TVisualDesigner::~TVisualDesigner() = default;

void TVisualDesigner::ContentsChanged(TContents* /*ASender*/)
{
    // Controls read the scheme when they paint; nothing to pass on.
}

namespace {

std::unique_ptr<TVisualDesigner>& defaultDesignerSlot()
{
    static std::unique_ptr<TVisualDesigner> designer;
    return designer;
}

} // namespace

TVisualDesigner* DefaultVisualDesigner()
{
    auto& slot = defaultDesignerSlot();
    if (!slot)
        slot = std::make_unique<TVisualDesigner>();
    return slot.get();
}

void StartVisualDesigner()
{
    DefaultVisualDesigner();
}

void ResetDefaultVisualDesigner()
{
    defaultDesignerSlot().reset();
}

} // namespace lorvane::ui
