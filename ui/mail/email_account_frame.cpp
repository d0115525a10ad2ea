#include "ui/mail/email_account_frame.h"

#include "ui/controls/drawers.h"

#include <QApplication>
#include <algorithm>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

namespace lorvane::ui {

namespace {

constexpr int kItemHeight = 36;
constexpr int kEditRightMargin = 22;

// An entry as two lines: the user name in bold, the address below it, in
// the room the list box leaves beside the entry's image.
class AccountItemDelegate : public TKyListBoxDelegate {
public:
    explicit AccountItemDelegate(TEmailAccountListBox* AListBox)
        : TKyListBoxDelegate(AListBox)
        , fListBox(AListBox)
    {
    }

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        // The list box's own drawing gives background, image and focus; its
        // one-line text is drawn invisible and replaced by the two lines.
        QStyleOptionViewItem base(AOption);
        base.palette.setColor(QPalette::Text, Qt::transparent);
        base.palette.setColor(QPalette::HighlightedText, Qt::transparent);
        TKyListBoxDelegate::paint(APainter, base, AIndex);

        const QRect r = AOption.rect;
        const TDrawImageList* images = fListBox->Images();
        const int textLeft = images ? r.left() + images->Width() + 5 : r.left() + 2;
        const int width = r.right() - textLeft;
        const TEMailAccount* account = fListBox->Account(AIndex.row());
        const QString user = account ? account->UserName : QString();
        const QString address = account ? account->Address : AIndex.data().toString();
        const bool selected = AOption.state.testFlag(QStyle::State_Selected);
        APainter->save();
        APainter->setPen(AOption.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QFont bold = AOption.font;
        bold.setBold(true);
        const QFontMetrics boldMetrics(bold);
        APainter->setFont(bold);
        APainter->drawText(QRect(textLeft, r.top() + 3, width, boldMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                           boldMetrics.elidedText(user, Qt::ElideRight, width));
        const QFontMetrics metrics(AOption.font);
        APainter->setFont(AOption.font);
        APainter->drawText(QRect(textLeft, r.top() + 18, width, metrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                           metrics.elidedText(address, Qt::ElideRight, width));
        APainter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        return QSize(TKyListBoxDelegate::sizeHint(AOption, AIndex).width(), kItemHeight);
    }

private:
    TEmailAccountListBox* fListBox;
};

} // namespace

// ---------------------------------------------------------------------------
// TEmailAccountListBox

TEmailAccountListBox::TEmailAccountListBox(QWidget* AParent)
    : TKyListBox(AParent)
{
    setItemDelegate(new AccountItemDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The edit keeps the focus while the list is used.
    setFocusPolicy(Qt::NoFocus);
}

void TEmailAccountListBox::SetEmailAccounts(TEMailAccountList* AValue)
{
    fEmailAccounts = AValue;
    Refill();
}

int TEmailAccountListBox::FindEmails(const QString& ASearchText)
{
    fSearchText = ASearchText;
    Refill();
    return count();
}

TEMailAccount* TEmailAccountListBox::Account(int AIndex) const
{
    const QListWidgetItem* entry = item(AIndex);
    return entry ? static_cast<TEMailAccount*>(entry->data(Qt::UserRole).value<void*>()) : nullptr;
}

void TEmailAccountListBox::Refill()
{
    setUpdatesEnabled(false);
    clear();
    if (fEmailAccounts) {
        for (TEMailAccount* account : *fEmailAccounts) {
            if (!account)
                continue;
            const QString key = account->Address + QLatin1Char('|') + account->UserName;
            if (!fSearchText.isEmpty() && !key.contains(fSearchText, Qt::CaseInsensitive))
                continue;
            auto* entry = new QListWidgetItem(account->Address, this);
            entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(account)));
        }
    }
    if (count() > 0)
        setCurrentRow(0);
    setUpdatesEnabled(true);
}

void TEmailAccountListBox::mousePressEvent(QMouseEvent* AEvent)
{
    TKyListBox::mousePressEvent(AEvent);
    if (OnMouseDown)
        OnMouseDown();
}

// ---------------------------------------------------------------------------
// TfrmEmailAccount

TfrmEmailAccount::TfrmEmailAccount(QWidget* AParent)
    : TfrmCollapsePanel(AParent)
{
    setObjectName(QStringLiteral("frmEmailAccount"));
    resize(277, 22);
    setBackgroundRole(QPalette::Base);

    btToggleButton = new QToolButton(this);
    btToggleButton->setObjectName(QStringLiteral("btToggle"));
    btToggleButton->setAutoRaise(true);
    btToggleButton->setFocusPolicy(Qt::NoFocus);
    btToggleButton->resize(21, 18);

    edEmail = new QLineEdit(this);
    edEmail->setObjectName(QStringLiteral("edEmail"));
    edEmail->setFrame(false);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    edEmail->setFont(font);
    setFocusProxy(edEmail);

    ilImages = new TDrawImageList(32, 32, this);
    ilImages->setObjectName(QStringLiteral("ilImages"));
    ilImages->AddResource(QStringLiteral("PNG_USER_SEC_24"));

    fEmailListBox = new TEmailAccountListBox(this);
    fEmailListBox->setObjectName(QStringLiteral("lbEmailAccounts"));
    fEmailListBox->setFont(this->font());
    fEmailListBox->hide();
    fEmailListBox->SetImages(ilImages);
    fEmailListBox->OnGetItemImage = [](QObject*, int, int& AImageIndex) { AImageIndex = 0; };
    fEmailListBox->OnMouseDown = [this] { ChooseEmail(); };
    SetShowBorder(true);
    SetMaxHeight(300);

    connect(edEmail, &QLineEdit::textChanged, this, [this] {
        if (fChangeAttached)
            edEmailChange();
    });
    // Seen before the form's own key handling, which would take Enter and Esc.
    qApp->installEventFilter(this);
    Loaded();
    LayoutEdit();
}

QString TfrmEmailAccount::Email() const
{
    return edEmail->text();
}

void TfrmEmailAccount::SetEmail(const QString& AValue)
{
    fChangeAttached = false;
    try {
        edEmail->setText(AValue);
    } catch (...) {
        fChangeAttached = true;
        throw;
    }
    fChangeAttached = true;
}

void TfrmEmailAccount::SetEmailService(TEMailService* AValue)
{
    fEmailService = AValue;
    fEmailListBox->SetEmailAccounts(AValue ? AValue->EmailAccounts() : nullptr);
}

void TfrmEmailAccount::edEmailChange()
{
    const QString text = edEmail->text();
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    const QString search = comma < 0 ? text : text.mid(comma + 1);
    const bool typing = edEmail->hasFocus();
    SetExpanded(fEmailListBox->FindEmails(search) > 0);
    // Moving into or out of the form's layer must not take the typing away.
    if (typing && !edEmail->hasFocus())
        edEmail->setFocus();
}

bool TfrmEmailAccount::edEmailKeyDown(int AKey)
{
    if (!Expanded())
        return false;
    switch (AKey) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier);
        QCoreApplication::sendEvent(fEmailListBox, &press);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ChooseEmail();
        return true;
    case Qt::Key_Escape:
        CloseList();
        return true;
    default:
        return false;
    }
}

void TfrmEmailAccount::ChooseEmail()
{
    const QListWidgetItem* entry = fEmailListBox->currentItem();
    if (entry && entry->isSelected()) {
        const QString address = entry->text();
        QString text = edEmail->text().trimmed();
        const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
        text = comma < 0 ? QString() : text.left(comma + 1);
        edEmail->setText(text + address + QLatin1Char(','));
    }
    CloseList();
}

void TfrmEmailAccount::CloseList()
{
    edEmail->setFocus();
    edEmail->deselect();
    edEmail->end(false);
    SetExpanded(false);
}

void TfrmEmailAccount::ExpandedChanged()
{
    // Without accounts there is nothing to offer: the toggle button must not
    // open an empty list either.
    if (Expanded() && (!fEmailListBox->EmailAccounts() || fEmailListBox->EmailAccounts()->isEmpty())) {
        SetExpanded(false);
        return;
    }
    TfrmCollapsePanel::ExpandedChanged();
    fEmailListBox->setVisible(Expanded());
    LayoutEdit();
    if (Expanded())
        fEmailListBox->raise();
}

void TfrmEmailAccount::resizeEvent(QResizeEvent* AEvent)
{
    TfrmCollapsePanel::resizeEvent(AEvent);
    LayoutEdit();
}

void TfrmEmailAccount::LayoutEdit()
{
    if (!edEmail || !fEmailListBox)
        return;
    const QRect area = contentsRect();
    const int frame = height() - area.height();
    // Expanded, the edit keeps its collapsed height at the top.
    const int editHeight = Expanded() ? std::max(1, OwnHeight() - frame) : area.height();
    edEmail->setGeometry(area.left(), area.top(), std::max(0, area.width() - kEditRightMargin), editHeight);
    if (Expanded()) {
        const int top = btToggleButton->height();
        fEmailListBox->setGeometry(area.left(), area.top() + top, area.width(), area.height() - top);
    }
}

bool TfrmEmailAccount::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == edEmail && AEvent->type() == QEvent::KeyPress)
        return edEmailKeyDown(static_cast<QKeyEvent*>(AEvent)->key());
    return TfrmCollapsePanel::eventFilter(AWatched, AEvent);
}

} // namespace lorvane::ui
