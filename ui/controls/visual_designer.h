#pragma once

#include <QColor>
#include <QObject>

#include <array>
#include <functional>
#include <memory>

namespace lorvane::ui {

// Colours of the framework are QColor values; an invalid QColor is "no colour".
inline const QColor clNone{};
// Stored settings hold colours as $00BBGGRR numbers and "no colour" as
// $1FFFFFFF; these convert them.
inline constexpr quint32 clNoneValue = 0x1FFFFFFF;

// A $00BBGGRR colour number as a QColor; clNoneValue gives clNone.
QColor TColorToQColor(quint32 AColor);
// A QColor as a $00BBGGRR colour number; clNone gives clNoneValue.
quint32 QColorToTColor(const QColor& AColor);

class TContents;
using TContentsNotify = std::function<void(TContents* ASender)>;

// A set of colours of the scheme. Each colour is an indexed entry of the
// concrete set's colour array; writing a different value stores it and
// reports the change through OnChange, writing the same value does nothing.
class TContents {
public:
    TContents() = default;
    TContents(const TContents&) = delete;
    TContents& operator=(const TContents&) = delete;
    virtual ~TContents() = default;

    const TContentsNotify& OnChange() const { return fOnChange; }
    void SetOnChange(TContentsNotify AHandler) { fOnChange = std::move(AHandler); }

    // The colour at AIndex; clNone without a colour array or outside it.
    QColor GetColor(int AIndex) const;
    // Nothing without a colour array, outside it, or for the value it holds.
    void SetColor(int AIndex, const QColor& AValue);

    // Fires OnChange with this set as sender.
    virtual void Changed();
    // Handler of the nested sets' changes: reports them as this set's own.
    virtual void ContentsChanged(TContents* ASender);
    // The concrete set's colours; empty in the base.
    virtual QColor* GetPallete() { return nullptr; }
    virtual int PalleteSize() const { return 0; }

private:
    TContentsNotify fOnChange;
};

// A set whose colours live in a fixed array of N entries.
template <int N>
class TPalleteContents : public TContents {
public:
    QColor* GetPallete() override { return fPallete.data(); }
    int PalleteSize() const override { return N; }

private:
    std::array<QColor, N> fPallete;
};

class TBrushContents : public TPalleteContents<3> {
public:
    TBrushContents() = default;
    QColor DefaultColor() const { return GetColor(0); }
    void SetDefaultColor(const QColor& AValue) { SetColor(0, AValue); }
    QColor GradEndColor() const { return GetColor(1); }
    void SetGradEndColor(const QColor& AValue) { SetColor(1, AValue); }
    QColor GradStartColor() const { return GetColor(2); }
    void SetGradStartColor(const QColor& AValue) { SetColor(2, AValue); }
    Qt::BrushStyle Style() const { return fStyle; }
    void SetStyle(Qt::BrushStyle AValue);

private:
    Qt::BrushStyle fStyle = Qt::SolidPattern;
};

class TFontContents : public TPalleteContents<4> {
public:
    QColor DefocusedColor() const { return GetColor(0); }
    void SetDefocusedColor(const QColor& AValue) { SetColor(0, AValue); }
    QColor FocusedColor() const { return GetColor(1); }
    void SetFocusedColor(const QColor& AValue) { SetColor(1, AValue); }
    QColor FlatedColor() const { return GetColor(2); }
    void SetFlatedColor(const QColor& AValue) { SetColor(2, AValue); }
    QColor DisabledColor() const { return GetColor(3); }
    void SetDisabledColor(const QColor& AValue) { SetColor(3, AValue); }
};

// A set that carries a set of font colours; their changes count as its own.
template <int N>
class TLabelContents : public TPalleteContents<N> {
public:
    TLabelContents()
    {
        fFontContents.SetOnChange([this](TContents* ASender) { this->ContentsChanged(ASender); });
    }
    TFontContents* FontContents() { return &fFontContents; }
    const TFontContents* FontContents() const { return &fFontContents; }

private:
    TFontContents fFontContents;
};

class TButtonContents : public TLabelContents<8> {
public:
    QColor FaceColor() const { return GetColor(0); }
    void SetFaceColor(const QColor& AValue) { SetColor(0, AValue); }
    QColor FlatFaceColor() const { return GetColor(1); }
    void SetFlatFaceColor(const QColor& AValue) { SetColor(1, AValue); }
    QColor DisableFaceColor() const { return GetColor(2); }
    void SetDisableFaceColor(const QColor& AValue) { SetColor(2, AValue); }
    QColor BorderColor() const { return GetColor(3); }
    void SetBorderColor(const QColor& AValue) { SetColor(3, AValue); }
    QColor ActiveBorderColor() const { return GetColor(4); }
    void SetActiveBorderColor(const QColor& AValue) { SetColor(4, AValue); }
    QColor FlatBorderColor() const { return GetColor(5); }
    void SetFlatBorderColor(const QColor& AValue) { SetColor(5, AValue); }
    QColor LightColor() const { return GetColor(6); }
    void SetLightColor(const QColor& AValue) { SetColor(6, AValue); }
    QColor ShadowColor() const { return GetColor(7); }
    void SetShadowColor(const QColor& AValue) { SetColor(7, AValue); }
};

class TCaptionContents : public TLabelContents<2> {
public:
    TCaptionContents()
    {
        fBrushContents.SetOnChange([this](TContents* ASender) { ContentsChanged(ASender); });
    }
    TBrushContents* BrushContents() { return &fBrushContents; }
    const TBrushContents* BrushContents() const { return &fBrushContents; }
    QColor LightColor() const { return GetColor(0); }
    void SetLightColor(const QColor& AValue) { SetColor(0, AValue); }
    QColor ShadowColor() const { return GetColor(1); }
    void SetShadowColor(const QColor& AValue) { SetColor(1, AValue); }

private:
    TBrushContents fBrushContents;
};

class TWindowContents : public TLabelContents<4> {
public:
    QColor DefocusedColor() const { return GetColor(0); }
    void SetDefocusedColor(const QColor& AValue) { SetColor(0, AValue); }
    QColor FocusedColor() const { return GetColor(1); }
    void SetFocusedColor(const QColor& AValue) { SetColor(1, AValue); }
    QColor FlatedColor() const { return GetColor(2); }
    void SetFlatedColor(const QColor& AValue) { SetColor(2, AValue); }
    QColor DisabledColor() const { return GetColor(3); }
    void SetDisabledColor(const QColor& AValue) { SetColor(3, AValue); }
};

// The framework's colour scheme: colours of buttons, captions and windows
// (grid cells), each with its font colours. Controls read the colours when
// they paint, so a change needs no notification beyond the sets' own.
class TVisualDesigner : public QObject {
    Q_OBJECT
public:
    explicit TVisualDesigner(QObject* AOwner = nullptr);
    ~TVisualDesigner() override;

    TButtonContents* ButtonContents() const { return fButtonContents.get(); }
    TCaptionContents* CaptionContents() const { return fCaptionContents.get(); }
    TWindowContents* WindowContents() const { return fWindowContents.get(); }

private:
    void ContentsChanged(TContents* ASender);

    std::unique_ptr<TButtonContents> fButtonContents;
    std::unique_ptr<TCaptionContents> fCaptionContents;
    std::unique_ptr<TWindowContents> fWindowContents;
};

// The process-wide scheme, made on first use (or by StartVisualDesigner) and
// kept until the program ends. Main thread only.
TVisualDesigner* DefaultVisualDesigner();
void StartVisualDesigner();
// Drops the process-wide scheme; the next use makes a fresh one (tests).
void ResetDefaultVisualDesigner();

} // namespace lorvane::ui
