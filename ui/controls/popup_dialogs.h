#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace lorvane::ui {

enum TMsgKind { mkCustom, mkWait, mkNotify, mkWarning, mkError };

// The prompt shown for a kind ("Aguarde", ...; empty for mkCustom) and the
// name of its icon image (empty for mkCustom).
QString MsgKindPrompt(TMsgKind AKind);
QString MsgKindIconName(TMsgKind AKind);

// A small top-most window that appears without taking the focus from the
// active window and never takes it while shown.
class TCustomPopupDialog : public QWidget {
    Q_OBJECT
public:
    explicit TCustomPopupDialog(QWidget* AParent = nullptr);
    ~TCustomPopupDialog() override;

    // Shows the window at its position without activating it; a left or top
    // of -1 centres it on that axis of the screen's work area.
    virtual void Popup();
    // Hides the window, keeping its position and size.
    virtual void Unpopup();

    // The area inside the one-pixel border.
    QRect ClientRect() const;
    void SetClientSize(int AWidth, int AHeight);

protected:
    bool event(QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    // The window that was active when the pop-up appeared; should a window
    // system activate the pop-up anyway, the activation goes back to it.
    QPointer<QWidget> fPreviousActive;
};

// A notice with a bold prompt, a message and the icon of its kind.
class TPopupDialog : public TCustomPopupDialog {
    Q_OBJECT
public:
    explicit TPopupDialog(QWidget* AParent = nullptr);
    ~TPopupDialog() override;

    // Made and shown at once; the caller deletes the dialog when it is no
    // longer wanted (deleting it removes the window). Dialogs still alive
    // when the application quits are deleted then.
    static TPopupDialog* Show(const QString& APrompt, const QString& AMsg, TMsgKind AKind);
    static TPopupDialog* Show(const QString& AMsg, TMsgKind AKind);
    static TPopupDialog* Loading(const QString& AMsg);
    static TPopupDialog* Notify(const QString& AMsg);

    TMsgKind MsgKind() const { return fMsgKind; }
    // Loads the kind's icon each time for every kind but mkCustom, which
    // keeps the icon there is.
    void SetMsgKind(TMsgKind AValue);
    QString MsgPrompt() const;
    void SetMsgPrompt(const QString& AValue);
    QString MsgText() const;
    void SetMsgText(const QString& AValue);

    const QImage& Icon() const { return fIcon; }
    QLabel* PromptLabel() const { return fPrompt; }
    QLabel* MessageLabel() const { return fMessage; }

protected:
    template <class T>
    static T* ShowAs(const QString& APrompt, const QString& AMsg, TMsgKind AKind);

    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    // Places the children by their anchors in the current client area.
    virtual void LayoutChildren();

private:
    QImage fIcon;
    TMsgKind fMsgKind = mkCustom;
    QLabel* fMessage = nullptr;
    QLabel* fPrompt = nullptr;
};

enum class TProgressDialogStyle { dsNormal, dsMarquee };

// A notice with a progress bar, counting or running (marquee).
class TProgressDialog : public TPopupDialog {
    Q_OBJECT
public:
    explicit TProgressDialog(QWidget* AParent = nullptr);
    ~TProgressDialog() override;

    static TProgressDialog* Show(const QString& APrompt, const QString& AMsg, TMsgKind AKind);
    static TProgressDialog* Show(const QString& AMsg, TMsgKind AKind);
    static TProgressDialog* Loading(const QString& AMsg);
    static TProgressDialog* Notify(const QString& AMsg);

    // Sets the bar's style and range; the marquee style repaints the bar on a
    // 150 ms timer, the counting style has no timer.
    void Init(TProgressDialogStyle AStyle, int AMin, int AMax, int AStep);
    TProgressDialogStyle Style() const { return fStyle; }
    int Min() const { return fMin; }
    int Max() const { return fMax; }
    int Step() const { return fStep; }

    int Position() const;
    // Sets the bar's position and paints it at once, so it is seen to move
    // even while the caller keeps the event loop busy.
    void SetPosition(int AValue);
    bool ShowProgress() const;
    void SetShowProgress(bool AValue);

    // Paints the bar now, without waiting for the event loop.
    void PaintProgress();

    QProgressBar* ProgressBar() const { return fProgress; }
    QTimer* DrawTimer() const { return fDrawTimer; }

protected:
    void LayoutChildren() override;

private:
    QTimer* fDrawTimer = nullptr;
    QProgressBar* fProgress = nullptr;
    TProgressDialogStyle fStyle = TProgressDialogStyle::dsMarquee;
    int fMin = 0;
    int fMax = 100;
    int fStep = 10;
};

} // namespace lorvane::ui
