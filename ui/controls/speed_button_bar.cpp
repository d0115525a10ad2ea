#include "ui/controls/speed_button_bar.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QResizeEvent>

namespace lorvane::ui {


namespace {

// The caption an action shows: the framework's bare caption when it has one.
QString actionCaption(const QAction* AAction)
{
    const QVariant caption = AAction->property("Caption");
    return caption.isValid() ? caption.toString() : AAction->text();
}

int actionImageIndex(const QAction* AAction)
{
    const QVariant index = AAction->property("ImageIndex");
    return index.isValid() ? index.toInt() : -1;
}

} // namespace

// ---- TBarButton ----

TBarButton::TBarButton(QObject* AOwner)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] { Click(); });
    // A button belongs to its owner even while it sits on the bar: when the
    // owner goes, the button goes with it.
    if (AOwner)
        connect(AOwner, &QObject::destroyed, this, [this] { delete this; });
}

TBarButton::~TBarButton() = default;

TKySpeedButtonBar* TBarButton::Bar() const
{
    return qobject_cast<TKySpeedButtonBar*>(parentWidget());
}

void TBarButton::SetCaption(const QString& AValue)
{
    fBtnText = AValue;
    UpdateCaption();
}

void TBarButton::UpdateCaption()
{
    if (fModifying)
        return;
    fModifying = true;
    const TKySpeedButtonBar* bar = Bar();
    setText(bar ? ApplyCharCase(fBtnText, bar->CharCase()) : fBtnText);
    setToolButtonStyle(fBtnText.isEmpty() ? Qt::ToolButtonIconOnly
                                          : (fLayout == glGlyphTop || fLayout == glGlyphBottom
                                                 ? Qt::ToolButtonTextUnderIcon
                                                 : Qt::ToolButtonTextBesideIcon));
    fModifying = false;
}

void TBarButton::changeEvent(QEvent* AEvent)
{
    QToolButton::changeEvent(AEvent);
    if (AEvent->type() == QEvent::ParentChange)
        UpdateCaption();
}

void TBarButton::SetGlyph(const QPixmap& AGlyph)
{
    fGlyph = AGlyph;
    setIcon(GlyphToIcon(AGlyph, 2));
    if (!AGlyph.isNull())
        setIconSize(QSize(AGlyph.width() / 2, AGlyph.height()));
}

void TBarButton::SetGlyphLayout(TGlyphLayout ALayout)
{
    fLayout = ALayout;
    // A glyph at the right is the text-beside layout mirrored.
    setLayoutDirection(ALayout == glGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
    UpdateCaption();
}

void TBarButton::BindAction(QAction* AAction)
{
    disconnect(fActionChanged);
    fAction = AAction;
    if (!AAction)
        return;
    fActionChanged = connect(AAction, &QAction::changed, this, [this] { ActionChanged(); });
    ActionChanged();
}

void TBarButton::ActionChanged()
{
    if (!fAction)
        return;
    SetCaption(actionCaption(fAction));
    setToolTip(fAction->toolTip() == fAction->text() ? QString() : fAction->toolTip());
    setEnabled(fAction->isEnabled());
    setVisible(fAction->isVisible());
    if (TKySpeedButtonBar* bar = Bar())
        bar->LayoutButtons();
}

void TBarButton::Click()
{
    if (fPopupMenu) {
        fPopupMenu->popup(mapToGlobal(QPoint(0, 0)));
        return;
    }
    if (fAction)
        fAction->trigger();
}

QAction* TBarButton::AddMenuAction(QAction* AAction)
{
    if (!fPopupMenu || !AAction)
        return nullptr;
    auto* item = new QAction(this);
    QString caption = actionCaption(AAction);
    caption.replace(QLatin1Char('\r'), QLatin1Char(' '));
    item->setText(caption);
    item->setShortcut(AAction->shortcut());
    item->setEnabled(AAction->isEnabled());
    // The item remembers its action so a new image list can renew its icon.
    item->setData(QVariant::fromValue<QObject*>(AAction));
    if (const TKySpeedButtonBar* bar = Bar())
        item->setIcon(bar->ActionIcon(AAction));
    QPointer<QAction> target(AAction);
    connect(item, &QAction::triggered, this, [target] {
        if (target)
            target->trigger();
    });
    fPopupMenu->addAction(item);
    return item;
}

QAction* TBarButton::AddMenuAction(const QString& ACaption, const QString& AShortCut,
                                   std::function<void()> AEvent)
{
    if (!fPopupMenu)
        return nullptr;
    auto* item = new QAction(ACaption, this);
    item->setShortcut(QKeySequence::fromString(AShortCut, QKeySequence::PortableText));
    if (AEvent)
        connect(item, &QAction::triggered, this, [event = std::move(AEvent)] { event(); });
    fPopupMenu->addAction(item);
    return item;
}

QAction* TBarButton::AddMenuDivisor()
{
    if (!fPopupMenu)
        return nullptr;
    return fPopupMenu->addSeparator();
}

// ---- TKySpeedButtonBar ----

TKySpeedButtonBar::TKySpeedButtonBar(QWidget* AParent)
    : QFrame(AParent)
{
    setFrameShape(QFrame::NoFrame);
    QFont f(QStringLiteral("Consolas"));
    f.setPointSize(8);
    f.setBold(true);
    f.setStyleHint(QFont::Monospace);
    setFont(f);
    setAutoFillBackground(true);
}

TKySpeedButtonBar::~TKySpeedButtonBar()
{
    // Buttons owned elsewhere must not call back into a bar being destroyed.
    for (TBarButton* b : std::as_const(fButtons))
        disconnect(b, nullptr, this, nullptr);
    fButtons.clear();
    if (fImages)
        disconnect(fImages, nullptr, this, nullptr);
}

void TKySpeedButtonBar::SetAlign(TAlign AValue)
{
    fAlign = AValue;
    LayoutButtons();
}

void TKySpeedButtonBar::SetButtonSize(int AValue)
{
    fButtonSize = AValue;
    LayoutButtons();
}

void TKySpeedButtonBar::SetButtonMargins(const QMargins& AValue)
{
    fButtonMargins = AValue;
    LayoutButtons();
}

void TKySpeedButtonBar::SetCharCase(TEditCharCase AValue)
{
    fCharCase = AValue;
}

void TKySpeedButtonBar::SetFlat(bool AValue)
{
    fFlat = AValue;
    for (TBarButton* b : std::as_const(fButtons)) {
        b->setAutoRaise(AValue);
        b->UpdateCaption();
    }
}

void TKySpeedButtonBar::SetGlyphLayout(TGlyphLayout AValue)
{
    fGlyphLayout = AValue;
    for (TBarButton* b : std::as_const(fButtons))
        b->SetGlyphLayout(AValue);
}

void TKySpeedButtonBar::SetImages(TDrawImageList* AValue)
{
    if (fImages == AValue)
        return;
    disconnect(fImagesChanged);
    fImages = AValue;
    if (AValue) {
        fImagesChanged = connect(AValue, &TDrawImageList::Change, this, [this] { RefreshButtons(); });
        connect(AValue, &QObject::destroyed, this, [this, AValue] {
            if (fImages == nullptr || fImages == AValue) {
                fImages = nullptr;
                RefreshButtons();
            }
        });
    }
    RefreshButtons();
}

TBarButton* TKySpeedButtonBar::GetButtons(int AIndex) const
{
    return AIndex >= 0 && AIndex < fButtons.size() ? fButtons[AIndex] : nullptr;
}

TBarButton* TKySpeedButtonBar::AddButton(QObject* AOwner, TBarButtonFlags AFlags)
{
    auto* button = new TBarButton(AOwner == this ? nullptr : AOwner);
    button->setParent(this);
    const bool opposite = (AFlags & bfOpposite) != 0;
    button->fAlign = IsVertical() ? (opposite ? alBottom : alTop) : (opposite ? alRight : alLeft);
    button->setAutoRaise(fFlat);
    button->setAutoFillBackground(true);
    button->SetGlyphLayout(fGlyphLayout);
    button->SetTag(int(fButtons.size()));
    fButtons.append(button);
    connect(button, &QObject::destroyed, this, &TKySpeedButtonBar::ButtonDestroyed);
    button->UpdateCaption();
    button->show();
    LayoutButtons();
    return button;
}

void TKySpeedButtonBar::ButtonDestroyed(QObject* AButton)
{
    fButtons.removeAll(static_cast<TBarButton*>(AButton));
    LayoutButtons();
}

TBarButton* TKySpeedButtonBar::AddAction(QAction* AAction, TBarButtonFlags AFlags)
{
    return AddAction(this, AAction, AFlags);
}

TBarButton* TKySpeedButtonBar::AddAction(QObject* AOwner, QAction* AAction, TBarButtonFlags AFlags)
{
    if (!AAction)
        return nullptr;
    TBarButton* button = AddButton(AOwner, AFlags);
    SetButtonAction(button, AAction);
    AAction->setProperty("Tag", button->Tag());
    return button;
}

int TKySpeedButtonBar::AddImageResource(const QString& AIconRes)
{
    if (!fImages)
        SetImages(new TDrawImageList(24, 24, this));
    return fImages->AddResource(AIconRes);
}

TBarButton* TKySpeedButtonBar::AddButtonHint(const QString& AHint, int AIconIdx, TBarButtonFlags AFlags)
{
    TBarButton* button = AddButton(this, AFlags);
    button->setToolTip(AHint);
    button->SetGlyph(BuildButtonGlyph(AIconIdx));
    return button;
}

TBarButton* TKySpeedButtonBar::AddButtonHint(const QString& AHint, const QString& AIconRes, TBarButtonFlags AFlags)
{
    return AddButtonHint(AHint, AddImageResource(AIconRes), AFlags);
}

TBarButton* TKySpeedButtonBar::AddButtonIcon(const QString& ACaption, int AIconIdx, TBarButtonFlags AFlags)
{
    TBarButton* button = AddButton(this, AFlags);
    button->SetCaption(ACaption);
    button->SetGlyph(BuildButtonGlyph(AIconIdx));
    return button;
}

TBarButton* TKySpeedButtonBar::AddButtonIcon(const QString& ACaption, const QString& AIconRes,
                                             TBarButtonFlags AFlags)
{
    return AddButtonIcon(ACaption, AddImageResource(AIconRes), AFlags);
}

TBarButton* TKySpeedButtonBar::AddButtonMenu(const QString& ACaption, int AIconIdx, TBarButtonFlags AFlags)
{
    TBarButton* button = AddButtonIcon(ACaption, AIconIdx, AFlags);
    button->SetPopupMenu(new QMenu(this));
    return button;
}

QIcon TKySpeedButtonBar::ActionIcon(const QAction* AAction) const
{
    const int index = actionImageIndex(AAction);
    if (!fImages || index < 0 || index >= fImages->Count())
        return {};
    return QIcon(QPixmap::fromImage(fImages->Image(index)));
}

QPixmap TKySpeedButtonBar::BuildButtonGlyph(int AIconIdx) const
{
    if (AIconIdx < 0 || !fImages)
        return {};
    return CreateImageListGlyph(fImages, AIconIdx, palette().color(QPalette::Window));
}

void TKySpeedButtonBar::CreateImages(int AResSize, const QStringList& AResNames)
{
    SetImages(CreateDrawImageList(this, AResSize, AResNames));
}

void TKySpeedButtonBar::SetActions(const QList<QAction*>& AActions)
{
    const QList<TBarButton*> old = fButtons;
    for (TBarButton* b : old)
        delete b;
    for (QAction* a : AActions)
        AddAction(a);
}

void TKySpeedButtonBar::SetButtonAction(TBarButton* AButton, QAction* AAction)
{
    if (!AButton)
        return;
    AButton->BindAction(AAction);
    if (!AAction)
        AButton->SetGlyph({});
    RefreshButton(AButton);
}

void TKySpeedButtonBar::SetButtonAction(int AButtonIndex, QAction* AAction)
{
    SetButtonAction(GetButtons(AButtonIndex), AAction);
}

void TKySpeedButtonBar::RefreshButton(TBarButton* AButton)
{
    AButton->SetGlyphLayout(fGlyphLayout);
    if (QMenu* menu = AButton->PopupMenu())
        for (QAction* item : menu->actions())
            if (auto* source = qobject_cast<QAction*>(item->data().value<QObject*>()))
                item->setIcon(ActionIcon(source));
    if (AButton->Action())
        AButton->SetGlyph(BuildButtonGlyph(actionImageIndex(AButton->Action())));
}

void TKySpeedButtonBar::RefreshButtons()
{
    for (TBarButton* b : std::as_const(fButtons))
        RefreshButton(b);
}

void TKySpeedButtonBar::resizeEvent(QResizeEvent* AEvent)
{
    QFrame::resizeEvent(AEvent);
    LayoutButtons();
}

// Buttons stack from the start of the bar in the order they were added;
// those added with bfOpposite stack from the far end, the first outermost.
void TKySpeedButtonBar::LayoutButtons()
{
    const QRect area = contentsRect();
    const QMargins& m = fButtonMargins;
    int front = IsVertical() ? area.top() : area.left();
    int back = IsVertical() ? area.bottom() + 1 : area.right() + 1;
    for (TBarButton* b : std::as_const(fButtons)) {
        if (b->isHidden())
            continue;
        const bool opposite = b->fAlign == alRight || b->fAlign == alBottom;
        if (IsVertical()) {
            const int w = area.width() - m.left() - m.right();
            const int h = fButtonSize;
            int y;
            if (opposite) {
                back -= m.bottom() + h;
                y = back;
                back -= m.top();
            } else {
                y = front + m.top();
                front = y + h + m.bottom();
            }
            b->setGeometry(area.left() + m.left(), y, qMax(0, w), h);
        } else {
            const int w = fButtonSize;
            const int h = area.height() - m.top() - m.bottom();
            int x;
            if (opposite) {
                back -= m.right() + w;
                x = back;
                back -= m.left();
            } else {
                x = front + m.left();
                front = x + w + m.right();
            }
            b->setGeometry(x, area.top() + m.top(), w, qMax(0, h));
        }
    }
}

} // namespace lorvane::ui
