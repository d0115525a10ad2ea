#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace lorvane::ui {

class TDrawImageList;
class TKyStatusBar;

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
enum TStatusPanelStyle { psText, psOwnerDraw };

// One panel of a status bar: a text in a fixed width.
class TStatusPanel : public QObject {
    Q_OBJECT
public:
    explicit TStatusPanel(TKyStatusBar* ABar);
    ~TStatusPanel() override;

    QString Text() const { return fText; }
    void SetText(const QString& AValue);
    int Width() const { return fWidth; }
    void SetWidth(int AValue);
    TStatusPanelBevel Bevel() const { return fBevel; }
    void SetBevel(TStatusPanelBevel AValue);
    TStatusPanelStyle Style() const { return fStyle; }
    void SetStyle(TStatusPanelStyle AValue);
    TKyStatusBar* Bar() const { return fBar; }

private:
    friend class TKyStatusBar;
    void Changed();
    TKyStatusBar* fBar;
    QString fText;
    int fWidth = 50;
    TStatusPanelBevel fBevel = pbLowered;
    TStatusPanelStyle fStyle = psText;
};

// A panel that carries an id, an icon of the bar's image list and a text colour.
class TKyStatusPanel : public TStatusPanel {
    Q_OBJECT
public:
    explicit TKyStatusPanel(TKyStatusBar* ABar);

    QString StatusID() const { return fStatusID; }
    void SetStatusID(const QString& AValue) { fStatusID = AValue; }
    // -1: no icon.
    int StatusIcon() const { return fStatusIcon; }
    void SetStatusIcon(int AValue);
    // A $00BBGGRR colour; -1: the bar's font colour.
    int StatusColor() const { return fStatusColor; }
    void SetStatusColor(int AValue);

private:
    QString fStatusID;
    int fStatusIcon = -1;
    int fStatusColor = -1;
};

// A status bar whose panels are made by a replaceable factory (status panels
// with id, icon and colour by default) and drawn by the bar itself.
class TKyStatusBar : public QWidget {
    Q_OBJECT
public:
    using TStatusPanelClass = std::function<TStatusPanel*(TKyStatusBar* ABar)>;

    explicit TKyStatusBar(QWidget* AParent = nullptr);
    ~TKyStatusBar() override;

    int DefPanelWidth() const { return fDefPanelWidth; }
    void SetDefPanelWidth(int AValue) { fDefPanelWidth = AValue; }
    const TStatusPanelClass& DefPanelClass() const { return fDefPanelClass; }
    void SetDefPanelClass(TStatusPanelClass AValue) { fDefPanelClass = std::move(AValue); }

    int PanelCount() const { return int(fPanels.size()); }
    TStatusPanel* Panels(int AIndex) const;
    // A new panel of the default class.
    TStatusPanel* NewPanel();
    // The panel's rectangle in the bar.
    QRect PanelRect(int AIndex) const;

    // A new status panel with that id, the icon of the PNG resource (none for
    // an empty name), that colour and text, no bevel, drawn by the bar.
    TKyStatusPanel* AddPanel(const QString& AID, const QString& AText, const QString& AResName = {},
                             int AColor = -1);
    // Empties the image list and removes every panel.
    void ClearAll();
    // Draws image AImage of the list at that place; nothing for -1 or without a list.
    void DrawImage(QPainter* ACanvas, int APosX, int APosY, int AImage) const;
    // The bar's images (16 x 16), made on first use.
    TDrawImageList* Images();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    // Draws a panel drawn by the bar: icon at 3, 1 and text at 22, 2 from
    // its top-left corner.
    virtual void DrawPanel(QPainter* ACanvas, TStatusPanel* APanel, const QRect& ARect);

private:
    friend class TStatusPanel;
    void PanelDestroyed(TStatusPanel* APanel);

    TStatusPanelClass fDefPanelClass;
    int fDefPanelWidth = 100;
    QPointer<TDrawImageList> fImages;
    QList<TStatusPanel*> fPanels;
};

} // namespace lorvane::ui
