#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QIODevice;

namespace lorvane::ui {

enum TTextureType : quint8 { ttNone, ttCenter, ttTile, ttStrech, ttGradient, ttBlend };
enum TGradType : quint8 { gtTopBottom, gtLeftRight, gtCircle, gtHorizontal, gtVertical, gtSquare };
enum TShadeAction : quint8 { saNone, saWindow, saText, saShape };
enum TBevelCut : quint8 { bvNone, bvLowered, bvRaised, bvSpace };

// Colours as the settings stream stores them: $00BBGGRR, or a system colour
// ($FF000000 plus the system colour's number), resolved when painting.
using TColorValue = quint32;
constexpr TColorValue clBlackValue = 0x00000000;
constexpr TColorValue clWindowFrameValue = 0xFF000006;
constexpr TColorValue clBtnFaceValue = 0xFF00000F;
constexpr TColorValue clBtnShadowValue = 0xFF000010;
constexpr TColorValue clBtnHighlightValue = 0xFF000014;
// The colour to paint with; system colours come from the application palette.
QColor ResolveColor(TColorValue AColor);

// One child that may cast a shadow on its texture panel.
struct TShadeObject {
    QString Name; // at most 255 characters
    TShadeAction Act = saNone;
    quint8 Visible = 0;
    qint32 L = 0, T = 0, W = 0, H = 0;
    QString Inherit; // "None", "Shape", "Label", "Window" or "QoTex"; at most 255 characters
    bool operator==(const TShadeObject&) const = default;
};
using TShadeObjects = std::vector<TShadeObject>;

// The shadow list in its stream form: the "QoT14" marker, the count and the
// entries; a stream without the marker is the older form without categories.
class TQoShades {
public:
    TQoShades();
    const QByteArray& Data() const { return fData; }
    // Takes stream bytes as they are (they are checked when read).
    void SetData(const QByteArray& AValue) { fData = AValue; }
    // Raises EReadError for a list that is truncated or claims more than it holds.
    TShadeObjects Read() const;
    void Write(const TShadeObjects& AObjects);

    // The raw-byte property of a form resource: a 4-byte size, then the bytes.
    void ReadProperty(QIODevice* AStream);
    void WriteProperty(QIODevice* AStream) const;

private:
    QByteArray fData;
};

// The Gaussian blur of the shadows; raises for an image that is not 24-bit
// ("GBlur only works for 24-bit bitmaps"); nothing for a radius of 0.001 or less.
void GBlur(QImage& AImage, double ARadius);
// Bilinear resampling to the target size, in 15-bit fixed point.
QImage BilinearResample(const QImage& ASource, int AWidth, int AHeight);

class TQoTexturePanel;

// The look of a texture panel. Every setter reports through OnChange.
class TQoTextureSettings : public QObject {
    Q_OBJECT
public:
    explicit TQoTextureSettings(QObject* AParent = nullptr);
    ~TQoTextureSettings() override;

    TTextureType TextureType() const { return fTType; }
    void SetTextureType(TTextureType AValue);
    const QImage& Texture() const { return fTexture; }
    void SetTexture(const QImage& AValue);
    double TextureScale() const { return fScale; }
    void SetTextureScale(double AValue);
    bool TextureSmooth() const { return fSmooth; }
    void SetTextureSmooth(bool AValue);
    TColorValue GradientColor1() const { return fGrad1; }
    void SetGradientColor1(TColorValue AValue);
    TColorValue GradientColor2() const { return fGrad2; }
    void SetGradientColor2(TColorValue AValue);
    TGradType GradientType() const { return fGradType; }
    void SetGradientType(TGradType AValue);
    int GradientX0() const { return fX0; }
    void SetGradientX0(int AValue);
    int GradientY0() const { return fY0; }
    void SetGradientY0(int AValue);
    TColorValue BorderColor() const { return fBCol; }
    void SetBorderColor(TColorValue AValue);
    bool Moveable() const { return fMove; }
    void SetMoveable(bool AValue);
    bool Sizeable() const { return fSize; }
    void SetSizeable(bool AValue);
    TColorValue AlphaBlendColor() const { return fBlendCol; }
    void SetAlphaBlendColor(TColorValue AValue);
    quint8 AlphaBlend() const { return fBlend; }
    void SetAlphaBlend(quint8 AValue);
    int ShadeHeight() const { return fShadeHeight; }
    void SetShadeHeight(int AValue);
    int ShadeDiffusion() const { return fShadeDiffusion; }
    void SetShadeDiffusion(int AValue);
    int ShadeAngle() const { return fShadeAngle; }
    void SetShadeAngle(int AValue);
    TColorValue ShadeColor() const { return fShadeColor; }
    void SetShadeColor(TColorValue AValue);
    bool ShadeShow() const { return fShadeShow; }
    void SetShadeShow(bool AValue);
    // A 24-bit outline picture; its top-left colour is the background.
    const QImage& Shape() const { return fShape; }
    void SetShape(const QImage& AValue);
    // The window outline the shape gives; empty without a shape.
    const QRegion& Region() const { return fRegion; }

    std::function<void()> OnChange;

private:
    void Changed();
    template <class T>
    void Assign(T& AField, const T& AValue)
    {
        AField = AValue;
        Changed();
    }

    TTextureType fTType = ttGradient;
    QImage fTexture;
    double fScale = 1.0;
    bool fSmooth = false;
    TColorValue fGrad1 = 0x00808080;
    TColorValue fGrad2 = clBtnFaceValue;
    TGradType fGradType = gtTopBottom;
    int fX0 = 0;
    int fY0 = 0;
    TColorValue fBCol = clWindowFrameValue;
    bool fMove = false;
    bool fSize = false;
    TColorValue fBlendCol = clBlackValue;
    quint8 fBlend = 128;
    int fShadeHeight = 5;
    int fShadeDiffusion = 3;
    int fShadeAngle = 315;
    TColorValue fShadeColor = clBlackValue;
    bool fShadeShow = true;
    bool fOldS = true;
    QImage fShape;
    QRegion fRegion;
};

// A panel that paints its own background (texture, gradient or blend over
// its parent), its caption, bevels or border and an optional size grip, can
// take the outline of a shape picture, can be moved and resized with the
// mouse, and casts blurred shadows of chosen children.
class TQoTexturePanel : public QWidget {
    Q_OBJECT
public:
    explicit TQoTexturePanel(QWidget* AParent = nullptr);
    ~TQoTexturePanel() override;

    TQoTextureSettings* Settings() const { return fSettings; }
    TQoShades& Shades() { return fShades; }

    QString Caption() const { return fCaption; }
    void SetCaption(const QString& AValue);
    TColorValue Color() const { return fColor; }
    void SetColor(TColorValue AValue);
    TBevelCut BevelInner() const { return fBevelInner; }
    void SetBevelInner(TBevelCut AValue);
    TBevelCut BevelOuter() const { return fBevelOuter; }
    void SetBevelOuter(TBevelCut AValue);
    bool Ctl3D() const { return fCtl3D; }
    void SetCtl3D(bool AValue);

    // Writes version 3 of the settings stream.
    void SaveSettings(QIODevice* AStream);
    // Reads versions 1 to 3 and leaves the panel as it is for any other
    // signature. A stream that ends early or claims more than it holds
    // raises EReadError and changes nothing.
    void LoadSettings(QIODevice* AStream);

    void Redraw();
    bool UpdateShadeObjects();
    bool SetShade(const QString& ACompName, bool AShaded);
    bool IsShaded(const QString& ACompName) const;
    // Repaints the blending texture panels among the owner's children.
    void UpdateOffspring();

    // The picture as last composed (tests and blending children read it).
    const QImage& Picture() const { return fTemp; }

    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void childEvent(QChildEvent* AEvent) override;

private:
    void BuildPicture();
    void PaintBackground(QImage& AImage, TTextureType AType);
    void PaintGradient(QImage& AImage) const;
    void PaintBlend(QImage& AImage);
    void PaintFrame(QPainter& APainter);
    void PaintShadows(QImage& AImage, const TShadeObjects& AObjects);
    QRect GripRect() const;
    void ApplyOutline();

    TQoTextureSettings* fSettings;
    TQoShades fShades;
    QString fCaption;
    bool fCaptionSet = false;
    TColorValue fColor = clBtnFaceValue;
    TBevelCut fBevelInner = bvNone;
    TBevelCut fBevelOuter = bvRaised;
    bool fCtl3D = true;
    QImage fTemp;
    QImage fTempBmp;
    bool fDrawed = false;
    bool fDrawPending = true;
    bool fIsSizing = false;
    bool fMoving = false;
    QPoint fPos;
};

} // namespace lorvane::ui
