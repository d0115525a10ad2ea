#pragma once

#include "ui/controls/drawers.h"
#include "ui/controls/ux_edit_mask.h"
#include "ui/controls/ux_grid.h"

#include <QFrame>
#include <QKeySequence>
#include <QMenu>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QToolButton>

#include <functional>

class QAction;

namespace lorvane::ui {

// Where a control sits in its parent's client area.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TBarButtonFlag { bfOpposite = 0x1 };
using TBarButtonFlags = unsigned;

class TKySpeedButtonBar;

// A flat button of a button bar. The caption shown is the caption as set, in
// the bar's letter case; a button with a pop-up menu opens it instead of
// running its action.
class TBarButton : public QToolButton {
    Q_OBJECT
public:
    explicit TBarButton(QObject* AOwner = nullptr);
    ~TBarButton() override;

    QString Caption() const { return fBtnText; }
    void SetCaption(const QString& AValue);

    TAlign Align() const { return fAlign; }
    int Tag() const { return fTag; }
    void SetTag(int AValue) { fTag = AValue; }

    QAction* Action() const { return fAction; }
    QMenu* PopupMenu() const { return fPopupMenu; }
    void SetPopupMenu(QMenu* AMenu) { fPopupMenu = AMenu; }

    // Two-state glyph (enabled at the left, disabled at the right); null
    // removes it.
    void SetGlyph(const QPixmap& AGlyph);
    const QPixmap& Glyph() const { return fGlyph; }
    void SetGlyphLayout(TGlyphLayout ALayout);

    // A menu item bound to the action, its caption on one line; nil without menu.
    QAction* AddMenuAction(QAction* AAction);
    // A menu item with that caption, the shortcut read from its text and
    // AEvent run on click; nil without menu.
    QAction* AddMenuAction(const QString& ACaption, const QString& AShortCut, std::function<void()> AEvent);
    // A separator; nil without menu.
    QAction* AddMenuDivisor();

    // The button's click: its menu at its top-left corner, or its action.
    void Click();

protected:
    void changeEvent(QEvent* AEvent) override;

private:
    friend class TKySpeedButtonBar;
    TKySpeedButtonBar* Bar() const;
    void UpdateCaption();
    void BindAction(QAction* AAction);
    void ActionChanged();

    QString fBtnText;
    bool fModifying = false;
    TAlign fAlign = alLeft;
    int fTag = 0;
    QPointer<QAction> fAction;
    QPointer<QMenu> fPopupMenu;
    QPixmap fGlyph;
    TGlyphLayout fLayout = glGlyphLeft;
    QMetaObject::Connection fActionChanged;
};

// A panel of flat speed buttons made from actions, captions and icons, laid
// out one after the other along the bar (horizontal unless the bar is
// aligned left or right), or from the far end with bfOpposite.
class TKySpeedButtonBar : public QFrame {
    Q_OBJECT
public:
    explicit TKySpeedButtonBar(QWidget* AParent = nullptr);
    ~TKySpeedButtonBar() override;

    // The bar's own alignment decides the direction of its buttons.
    TAlign Align() const { return fAlign; }
    void SetAlign(TAlign AValue);
    bool IsVertical() const { return fAlign == alLeft || fAlign == alRight || fAlign == alClient; }

    int ButtonSize() const { return fButtonSize; }
    void SetButtonSize(int AValue);
    const QMargins& ButtonMargins() const { return fButtonMargins; }
    void SetButtonMargins(const QMargins& AValue);
    TEditCharCase CharCase() const { return fCharCase; }
    void SetCharCase(TEditCharCase AValue);
    bool Flat() const { return fFlat; }
    void SetFlat(bool AValue);
    TGlyphLayout GlyphLayout() const { return fGlyphLayout; }
    void SetGlyphLayout(TGlyphLayout AValue);
    TDrawImageList* Images() const { return fImages; }
    void SetImages(TDrawImageList* AValue);

    int ButtonCount() const { return int(fButtons.size()); }
    TBarButton* GetButtons(int AIndex) const;

    TBarButton* AddButton(QObject* AOwner, TBarButtonFlags AFlags = 0);
    TBarButton* AddAction(QAction* AAction, TBarButtonFlags AFlags = 0);
    TBarButton* AddAction(QObject* AOwner, QAction* AAction, TBarButtonFlags AFlags = 0);
    TBarButton* AddButtonHint(const QString& AHint, int AIconIdx, TBarButtonFlags AFlags = 0);
    TBarButton* AddButtonHint(const QString& AHint, const QString& AIconRes, TBarButtonFlags AFlags = 0);
    TBarButton* AddButtonIcon(const QString& ACaption, int AIconIdx, TBarButtonFlags AFlags = 0);
    TBarButton* AddButtonIcon(const QString& ACaption, const QString& AIconRes, TBarButtonFlags AFlags = 0);
    TBarButton* AddButtonMenu(const QString& ACaption, int AIconIdx, TBarButtonFlags AFlags = 0);

    // The two-state glyph of an image over the bar's colour; null for a
    // negative index or without images.
    QPixmap BuildButtonGlyph(int AIconIdx) const;
    // A menu item's icon: the image of the action's image index; none without.
    QIcon ActionIcon(const QAction* AAction) const;
    // Images := a new list of that square size filled from the PNG glyphs.
    void CreateImages(int AResSize, const QStringList& AResNames);
    // Frees every button, then adds one per action.
    void SetActions(const QList<QAction*>& AActions);
    void SetButtonAction(TBarButton* AButton, QAction* AAction);
    void SetButtonAction(int AButtonIndex, QAction* AAction);

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    friend class TBarButton;
    void RefreshButton(TBarButton* AButton);
    void RefreshButtons();
    void LayoutButtons();
    void ButtonDestroyed(QObject* AButton);
    int AddImageResource(const QString& AIconRes);

    TAlign fAlign = alTop;
    QMargins fButtonMargins{3, 3, 3, 3};
    QList<TBarButton*> fButtons;
    int fButtonSize = 60;
    TEditCharCase fCharCase = ecUpperCase;
    bool fFlat = true;
    TGlyphLayout fGlyphLayout = glGlyphLeft;
    QPointer<TDrawImageList> fImages;
    QMetaObject::Connection fImagesChanged;
};

} // namespace lorvane::ui
