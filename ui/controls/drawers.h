#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QFont;
class QPainter;
class QWidget;

namespace lorvane::ui {

// Where a button's glyph sits beside its caption.
enum TGlyphLayout { glGlyphLeft, glGlyphRight, glGlyphTop, glGlyphBottom };

// Horizontal placement of a text or a block in a rectangle.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Vertical placement for DrawTextAligned and DrawTextTag.
enum TVerticalMode { vmTop = 0, vmCenter = 1, vmBottom = 2 };

enum TScrollDirection { sdLeft, sdRight, sdUp, sdDown };

enum TDrawTextMode : quint8 { DTM_RAISED, DTM_LOWERED, DTM_NONE };

// A caption drawn embossed: twice in the light and shadow colours, moved by
// Profundity pixels, and once more in the text colour on top.
struct TDrawTextTag {
    QString Caption;
    TDrawTextMode TextMode = DTM_NONE;
    QColor LightColor;
    QColor ShadowColor;
    int Profundity = 0;
};

enum TColorDepth { cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };
enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };

// ---- images bundled with the program ----

// The resource name of a PNG glyph: "PNG_<name>_<size>".
QString GetPngResName(const QString& AName, int ASize);
// True when the program carries an image of that resource name (letter case ignored).
bool HasImageResource(const QString& AResName);
// Every image resource name the program carries, sorted.
QStringList ImageResourceNames();
// The named image of the program, with its alpha channel; raises EResNotFound
// for a name the program lacks.
QImage LoadImageResource(const QString& AResName);
// A new PNG image from the named resource, transparency kept.
QImage LoadPngResource(const QString& AResName);
// The same image as a pixmap.
QPixmap LoadPngBitmap(const QString& AResName);

// Turns the image grey in place: each pixel's red, green and blue become
// round-half-even(0.3 R + 0.59 G + 0.11 B); alpha stays. Palette images have
// their palette converted; greyscale images are left as they are.
void GrayscalePng(QImage& AImage);

// A two-state glyph: the image at the left and its grey copy at the right, on
// ABackColor (clNone: transparent). Null for an empty name.
QPixmap CreateGlyphFromPng(const QString& AResName, const QColor& ABackColor);
// CreateGlyphFromPng of GetPngResName(AName, ASize) on the button face colour.
QPixmap CreatePngGlyph(const QString& AName, int ASize);
// A button icon of the PNG glyph: the image for the normal state, its grey
// copy for the disabled one.
QIcon CreatePngIcon(const QString& AName, int ASize);
// The icon of a glyph of ANumGlyphs states side by side (normal, disabled, ...).
QIcon GlyphToIcon(const QPixmap& AGlyph, int ANumGlyphs = 2);

class TDrawImageList;

// Two-state glyph of a list image on AColor: enabled at the left, disabled at
// the right. Null without a list.
QPixmap CreateImageListGlyph(const TDrawImageList* AList, int AIndex, const QColor& AColor);
// A 14 x 4 transparent glyph with two arrows of size 3 pointing ADirection:
// one in the button text colour at x 0, one in the button shadow colour at x 7.
QPixmap CreateArrowGlyph(TScrollDirection ADirection);
// A new square image list owned by AOwner, filled from the named PNG glyphs of
// that size (AddDefResources).
TDrawImageList* CreateDrawImageList(QObject* AOwner, int ASize, const QStringList& AResNames);

// ---- drawing ----

// Fills ARect with the painter's brush, then draws a check box in a strip 14
// pixels wide centred in it, one pixel taller at top and bottom.
void DrawCheckBox(QPainter* ACanvas, const QRect& ARect, bool AChecked, const QWidget* AWidget = nullptr);
// The pixel extent of a one-line text in AFont on AWidget (null: the screen).
QSize GetTextSize(const QWidget* AWidget, const QFont& AFont, const QString& AText);
// The largest rectangle of ratio AWidth : AHeight inside ARect, from ARect's
// top-left corner or centred; ARect itself when either size is not positive.
void FitRect(const QRect& ARect, int AWidth, int AHeight, QRect& AResult, bool ACenter);
QRect FitRect(const QRect& ARect, int AWidth, int AHeight, bool ACenter);

// Flags of DrawGraphicFit.
enum : int { dgfFit = 1, dgfCenter = 2, dgfFrame = 4 };
// Draws the image stretched into ARect, or into the fitted rectangle with
// dgfFit (centred with dgfCenter), framed in grey with dgfFrame. Nothing for a
// null image.
void DrawGraphicFit(QPainter* ACanvas, const QImage& AGraphic, const QRect& ARect, int AFlags);

// Draws AText in ARect with the Qt text flags AFlags (its horizontal alignment
// replaced by AAlignment), moved down to the centre or the bottom of ARect by
// AVertical when the text is lower than the rectangle. Nothing for an empty text.
void DrawTextAligned(QPainter* ACanvas, const QString& AText, const QRect& ARect, int AFlags, int AVertical,
                     TAlignment AAlignment);
// Draws the tag's caption embossed (see TDrawTextTag) with DrawTextAligned; the
// painter's pen colour is the text colour and is restored afterwards.
void DrawTextTag(QPainter* ACanvas, const TDrawTextTag& ATag, const QRect& ARect, int AFlags, int AVertical,
                 TAlignment AAlignment);

// Gives a button (QAbstractButton) or an image (QLabel) the standard glyph
// AName unless it already shows one. Buttons take the 24-pixel glyph when they
// are more than 23 pixels high, else the 16-pixel one; images take 32, 24 or 16
// pixels by their height and nothing below 16. The reference size is the width
// instead when the control's owner is aligned to the bottom (its "Align"
// property is "alBottom"). Raises EResNotFound for a size the program lacks.
void SetControlGlyph(QObject* AComponent, const QString& AName);

// A list of equally sized images that draws disabled images grey.
class TDrawImageList : public QObject {
    Q_OBJECT
public:
    explicit TDrawImageList(QObject* AOwner = nullptr);
    TDrawImageList(int AWidth, int AHeight, QObject* AOwner = nullptr);
    ~TDrawImageList() override;

    int Width() const { return fWidth; }
    int Height() const { return fHeight; }
    // A new size empties the list.
    void SetSize(int AWidth, int AHeight);
    int Count() const { return int(fImages.size()); }

    TColorDepth ColorDepth() const { return fColorDepth; }
    void SetColorDepth(TColorDepth AValue) { fColorDepth = AValue; }
    TDrawingStyle DrawingStyle() const { return fDrawingStyle; }
    void SetDrawingStyle(TDrawingStyle AValue) { fDrawingStyle = AValue; }
    // Background filled under images drawn in dsNormal; clNone: none.
    QColor BkColor() const { return fBkColor; }
    void SetBkColor(const QColor& AValue) { fBkColor = AValue; }
    // Colour blended over focused and selected images; clNone: the highlight colour.
    QColor BlendColor() const { return fBlendColor; }
    void SetBlendColor(const QColor& AValue) { fBlendColor = AValue; }

    // Appends an image (brought to the list's size) and returns its position.
    int Add(const QImage& AImage);
    // Inserts at a 0-based position from 0 to Count; raises EListError outside.
    void Insert(int AIndex, const QImage& AImage);
    void Delete(int AIndex);
    void Clear();
    // A copy of the image at AIndex; null outside the list.
    QImage Image(int AIndex) const;

    // Draws image AIndex at (AX, AY) in the list's drawing style.
    void Draw(QPainter* ACanvas, int AX, int AY, int AIndex, bool AEnabled = true) const;
    void Draw(QPainter* ACanvas, int AX, int AY, int AIndex, TDrawingStyle AStyle, bool AEnabled) const;

    // Loads the PNG resource; AIndex -1 appends and returns the new position,
    // any other value inserts there and returns it.
    int AddResource(const QString& AResName, int AIndex = -1);
    // AddResource of each name in order; AIndex grows by one after each unless -1.
    void AddResources(const QStringList& AResNames, int AIndex = -1);
    // The same with the glyph name of the base name at the list's width.
    int AddDefResource(const QString& AName, int AIndex = -1);
    void AddDefResources(const QStringList& ANames, int AIndex = -1);

    // Draws the text S and image AIndex as one block placed in R by
    // AAlignment (horizontally) and centred vertically.
    void DrawLabel(QPainter* ACanvas, TGlyphLayout ALayout, const QRect& R, int AIndex, const QString& S,
                   TAlignment AAlignment, int ASpacing) const;
    // A new image of the list's size with image I1 and then I2 drawn on it
    // over transparency; inserted into the list at I3 unless I3 is -1.
    QPixmap Merge(int I1, int I2, int I3);

Q_SIGNALS:
    // The images changed (added, removed, cleared or resized).
    void Change();

protected:
    // Draws one image; disabled images of a 32-bit list are drawn desaturated,
    // other disabled images as the embossed outline that button faces use.
    virtual void DoDraw(int AIndex, QPainter* ACanvas, int AX, int AY, TDrawingStyle AStyle, bool AEnabled) const;

private:
    QImage fitted(const QImage& AImage) const;

    int fWidth = 16;
    int fHeight = 16;
    TColorDepth fColorDepth = cd32Bit;
    TDrawingStyle fDrawingStyle = dsTransparent;
    QColor fBkColor;
    QColor fBlendColor;
    QList<QImage> fImages;
};

} // namespace lorvane::ui
