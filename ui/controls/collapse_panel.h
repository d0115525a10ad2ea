#pragma once

#include "ui/controls/speed_button_bar.h"

#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QPointer>

class QAbstractButton;
class QBoxLayout;

namespace lorvane::ui {

// A strip that expands over its form to MaxHeight (downwards, or upwards
// with DropToUp) and collapses back into its place. Its content supplies a
// button named "btToggle" that switches it; losing the focus collapses it.
class TfrmCollapsePanel : public QFrame {
    Q_OBJECT
public:
    explicit TfrmCollapsePanel(QWidget* AParent = nullptr);
    ~TfrmCollapsePanel() override;

    // Call once the content (with its "btToggle") is in place.
    void Loaded();

    TAlign Align() const { return fOwnAlign; }
    void SetAlign(TAlign AValue);
    bool DropToUp() const { return fDropToUp; }
    void SetDropToUp(bool AValue);
    QWidget* DropControl() const { return fDropControl; }
    void SetDropControl(QWidget* AValue) { fDropControl = AValue; }
    bool Expanded() const { return fExpanded; }
    void SetExpanded(bool AValue);
    int MaxHeight() const { return fMaxHeight; }
    void SetMaxHeight(int AValue) { fMaxHeight = AValue; }
    bool ShowBorder() const { return fShowBorder; }
    void SetShowBorder(bool AValue);

    QAbstractButton* ToggleButton() const { return btToggle; }
    // The remembered collapsed placement.
    QWidget* OwnParent() const { return fOwnParent; }
    QPoint OwnPos() const { return fOwnPos; }
    int OwnHeight() const { return fOwnHeight; }

protected:
    virtual void UpdateBorder();
    virtual void ExpandedChanged() { }

    void moveEvent(QMoveEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

    QPointer<QAbstractButton> btToggle;

private:
    void UpdateToggle();
    void Remember();
    void FocusChanged(QWidget* ANow);

    bool fDropToUp = false;
    QPointer<QWidget> fDropControl;
    bool fExpanded = false;
    QPixmap fGlyphDn;
    QPixmap fGlyphUp;
    int fMaxHeight = 100;
    TAlign fOwnAlign = alNone;
    int fOwnHeight = 21;
    QPointer<QWidget> fOwnParent;
    QPoint fOwnPos;
    // Where the panel sat in its parent's box layout, when it sat in one.
    QPointer<QBoxLayout> fOwnLayout;
    int fOwnLayoutIndex = -1;
    bool fShowBorder = true;
    bool fUpdating = false;
};

} // namespace lorvane::ui
