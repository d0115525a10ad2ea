#include "ui/controls/popup_dialogs.h"

#include "ui/controls/drawers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace lorvane::ui {

namespace {

constexpr int kBorder = 1;
constexpr int kPromptLeft = 68;
constexpr int kPromptTop = 6;
constexpr int kRightGap = 8;
// The progress bar's fixed height in pixels; it sits just below the message.
constexpr int kProgressHeight = 17;

QRect screenGeometry()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    return {};
}

QRect workArea()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return {};
}

} // namespace

QString MsgKindPrompt(TMsgKind AKind)
{
    switch (AKind) {
    case mkCustom: return {};
    case mkWait: return QStringLiteral("Aguarde");
    case mkNotify: return QStringLiteral("Notificação");
    case mkWarning: return QStringLiteral("Atenção");
    case mkError: return QStringLiteral("Erro");
    }
    return {};
}

QString MsgKindIconName(TMsgKind AKind)
{
    switch (AKind) {
    case mkCustom: return {};
    case mkWait: return QStringLiteral("MG_WAIT");
    case mkNotify: return QStringLiteral("MG_NOTIFY");
    case mkWarning: return QStringLiteral("MG_WARNING");
    case mkError: return QStringLiteral("MG_ERROR");
    }
    return {};
}

// ---- TCustomPopupDialog ----

TCustomPopupDialog::TCustomPopupDialog(QWidget* AParent)
    : QWidget(AParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
}

TCustomPopupDialog::~TCustomPopupDialog() = default;

QRect TCustomPopupDialog::ClientRect() const
{
    return rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
}

void TCustomPopupDialog::SetClientSize(int AWidth, int AHeight)
{
    resize(AWidth + 2 * kBorder, AHeight + 2 * kBorder);
}

void TCustomPopupDialog::Popup()
{
    QWidget* active = QApplication::activeWindow();
    if (auto* popup = qobject_cast<TCustomPopupDialog*>(active))
        active = popup->fPreviousActive;
    if (active != this)
        fPreviousActive = active;
    const QRect area = workArea();
    const int left = x() == -1 ? (area.width() - width()) / 2 : x();
    const int top = y() == -1 ? (area.height() - height()) / 2 : y();
    move(left, top);
    show();
    raise();
    repaint();
}

void TCustomPopupDialog::Unpopup()
{
    hide();
}

bool TCustomPopupDialog::event(QEvent* AEvent)
{
    // The window hints ask the window system never to activate the pop-up;
    // where one does (or ignores the hints), activation goes straight back.
    if (AEvent->type() == QEvent::WindowActivate && fPreviousActive && fPreviousActive != this
        && fPreviousActive->isVisible())
        fPreviousActive->activateWindow();
    return QWidget::event(AEvent);
}

void TCustomPopupDialog::paintEvent(QPaintEvent* /*AEvent*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- TPopupDialog ----

TPopupDialog::TPopupDialog(QWidget* AParent)
    : TCustomPopupDialog(AParent)
{
    SetClientSize(333, 65);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    QFont dialogFont(QStringLiteral("Verdana"));
    dialogFont.setPointSize(10);
    setFont(dialogFont);
    move((screenGeometry().width() - width()) / 2, 5);

    fPrompt = new QLabel(this);
    QFont bold = font();
    bold.setBold(true);
    fPrompt->setFont(bold);
    fPrompt->setFocusPolicy(Qt::NoFocus);

    fMessage = new QLabel(this);
    fMessage->setWordWrap(true);
    fMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fMessage->setAttribute(Qt::WA_TranslucentBackground);
    fMessage->setFocusPolicy(Qt::NoFocus);

    LayoutChildren();
}

TPopupDialog::~TPopupDialog() = default;

template <class T>
T* TPopupDialog::ShowAs(const QString& APrompt, const QString& AMsg, TMsgKind AKind)
{
    auto* dialog = new T();
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    try {
        dialog->SetMsgPrompt(APrompt);
        dialog->SetMsgText(AMsg);
        dialog->SetMsgKind(AKind);
        dialog->Popup();
    } catch (...) {
        delete dialog;
        throw;
    }
    return dialog;
}

TPopupDialog* TPopupDialog::Show(const QString& APrompt, const QString& AMsg, TMsgKind AKind)
{
    return ShowAs<TPopupDialog>(APrompt, AMsg, AKind);
}

TPopupDialog* TPopupDialog::Show(const QString& AMsg, TMsgKind AKind)
{
    return ShowAs<TPopupDialog>(MsgKindPrompt(AKind), AMsg, AKind);
}

TPopupDialog* TPopupDialog::Loading(const QString& AMsg)
{
    return Show(AMsg, mkWait);
}

TPopupDialog* TPopupDialog::Notify(const QString& AMsg)
{
    return Show(AMsg, mkNotify);
}

void TPopupDialog::SetMsgKind(TMsgKind AValue)
{
    if (AValue != mkCustom)
        fIcon = LoadImageResource(MsgKindIconName(AValue));
    fMsgKind = AValue;
    update();
}

QString TPopupDialog::MsgPrompt() const
{
    return fPrompt->text();
}

void TPopupDialog::SetMsgPrompt(const QString& AValue)
{
    fPrompt->setText(AValue);
}

QString TPopupDialog::MsgText() const
{
    return fMessage->text();
}

void TPopupDialog::SetMsgText(const QString& AValue)
{
    fMessage->setText(AValue);
}

void TPopupDialog::paintEvent(QPaintEvent* AEvent)
{
    TCustomPopupDialog::paintEvent(AEvent);
    if (fIcon.isNull())
        return;
    QPainter painter(this);
    const QRect client = ClientRect();
    painter.drawImage(client.left() + 8, client.top() + (client.height() - fIcon.height()) / 2, fIcon);
}

void TPopupDialog::resizeEvent(QResizeEvent* AEvent)
{
    TCustomPopupDialog::resizeEvent(AEvent);
    LayoutChildren();
}

void TPopupDialog::LayoutChildren()
{
    const QRect client = ClientRect();
    const int promptHeight = QFontMetrics(fPrompt->font()).height();
    fPrompt->setGeometry(client.left() + kPromptLeft, client.top() + kPromptTop,
                         std::max(0, client.width() - kPromptLeft - kRightGap), promptHeight);
    const int messageTop = fPrompt->geometry().bottom() + 1;
    fMessage->setGeometry(client.left() + kPromptLeft, messageTop, std::max(0, client.right() + 1 - (client.left() + kPromptLeft)),
                          std::max(0, client.bottom() + 1 - messageTop));
}

// ---- TProgressDialog ----

TProgressDialog::TProgressDialog(QWidget* AParent)
    : TPopupDialog(AParent)
{
    fProgress = new QProgressBar(this);
    fProgress->setTextVisible(false);
    fProgress->setFocusPolicy(Qt::NoFocus);
    LayoutChildren();
    Init(TProgressDialogStyle::dsMarquee, 0, 100, 10);
}

TProgressDialog::~TProgressDialog() = default;

TProgressDialog* TProgressDialog::Show(const QString& APrompt, const QString& AMsg, TMsgKind AKind)
{
    return ShowAs<TProgressDialog>(APrompt, AMsg, AKind);
}

TProgressDialog* TProgressDialog::Show(const QString& AMsg, TMsgKind AKind)
{
    return ShowAs<TProgressDialog>(MsgKindPrompt(AKind), AMsg, AKind);
}

TProgressDialog* TProgressDialog::Loading(const QString& AMsg)
{
    return Show(AMsg, mkWait);
}

TProgressDialog* TProgressDialog::Notify(const QString& AMsg)
{
    return Show(AMsg, mkNotify);
}

void TProgressDialog::Init(TProgressDialogStyle AStyle, int AMin, int AMax, int AStep)
{
    fStyle = AStyle;
    fMin = AMin;
    fMax = AMax;
    fStep = AStep;
    if (AStyle == TProgressDialogStyle::dsMarquee) {
        // A running bar has no range of its own.
        fProgress->setRange(0, 0);
        if (!fDrawTimer) {
            fDrawTimer = new QTimer(this);
            fDrawTimer->setInterval(150);
            connect(fDrawTimer, &QTimer::timeout, this, &TProgressDialog::PaintProgress);
            fDrawTimer->start();
        }
    } else {
        fProgress->setRange(AMin, AMax);
        delete fDrawTimer;
        fDrawTimer = nullptr;
    }
}

int TProgressDialog::Position() const
{
    return fProgress->value();
}

void TProgressDialog::SetPosition(int AValue)
{
    fProgress->setValue(AValue);
    PaintProgress();
}

bool TProgressDialog::ShowProgress() const
{
    return !fProgress->isHidden();
}

void TProgressDialog::SetShowProgress(bool AValue)
{
    fProgress->setVisible(AValue);
}

void TProgressDialog::PaintProgress()
{
    if (fProgress->isVisible())
        fProgress->repaint();
}

void TProgressDialog::LayoutChildren()
{
    TPopupDialog::LayoutChildren();
    if (!fProgress)
        return;
    QLabel* message = MessageLabel();
    QRect geometry = message->geometry();
    geometry.setHeight(PromptLabel()->height());
    message->setGeometry(geometry);
    const QRect client = ClientRect();
    const int left = geometry.left();
    fProgress->setGeometry(left, geometry.bottom() + 1 + 2, std::max(0, client.right() + 1 - left - kRightGap),
                           kProgressHeight);
}

} // namespace lorvane::ui
