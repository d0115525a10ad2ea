#include "ui/forms/exception_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace lorvane::ui {

using namespace lorvane::core;

namespace {

QStyle::StandardPixmap iconPixmap(TTaskDialogIcon AIcon, bool& AHasIcon)
{
    AHasIcon = true;
    switch (AIcon) {
    case TTaskDialogIcon::tdiWarning:
        return QStyle::SP_MessageBoxWarning;
    case TTaskDialogIcon::tdiError:
        return QStyle::SP_MessageBoxCritical;
    case TTaskDialogIcon::tdiInformation:
        return QStyle::SP_MessageBoxInformation;
    case TTaskDialogIcon::tdiShield:
        return QStyle::SP_VistaShield;
    case TTaskDialogIcon::tdiNone:
        break;
    }
    AHasIcon = false;
    return QStyle::SP_CustomBase;
}

QString buttonText(int AModalResult)
{
    switch (AModalResult) {
    case mrOk:
        return QStringLiteral("OK");
    case mrYes:
        return QStringLiteral("&Sim");
    case mrNo:
        return QStringLiteral("&Não");
    case mrCancel:
        return QStringLiteral("Cancelar");
    case mrRetry:
        return QStringLiteral("&Repetir");
    case mrClose:
        return QStringLiteral("&Fechar");
    default:
        return QString::number(AModalResult);
    }
}

// The details ask for room for their text; the usual text box asks for a
// fixed size that leaves short details in a sea of blank lines.
class DetailsBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    QSize fHint;
    QSize sizeHint() const override { return fHint.isValid() ? fHint : QPlainTextEdit::sizeHint(); }
};

} // namespace

TExceptionDialog::TExceptionDialog(const TaskDialogRequest& ARequest, QWidget* AParent)
    : QDialog(AParent)
    , fIcon(new QLabel(this))
    , fTitle(new QLabel(ARequest.title, this))
    , fText(new QLabel(ARequest.text, this))
    , fExpandButton(new QToolButton(this))
    , fDetails(new DetailsBox(this))
{
    setWindowTitle(ARequest.caption);
    setSizeGripEnabled(true);

    bool hasIcon = false;
    const QStyle::StandardPixmap pixmap = iconPixmap(ARequest.mainIcon, hasIcon);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    if (hasIcon)
        fIcon->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(iconSize, iconSize));
    fIcon->setVisible(hasIcon);
    fIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    fIcon->setObjectName(QStringLiteral("icon"));

    QFont titleFont = fTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    fTitle->setFont(titleFont);
    fTitle->setWordWrap(true);
    fTitle->setVisible(!ARequest.title.isEmpty());
    fTitle->setObjectName(QStringLiteral("title"));

    fText->setWordWrap(true);
    fText->setTextFormat(Qt::PlainText);
    fText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fText->setObjectName(QStringLiteral("text"));

    // The details keep their line breaks, whichever the text uses, and line up
    // in a fixed-pitch font.
    QString details = ARequest.expandedText;
    details.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    details.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    fDetails->setPlainText(details);
    fDetails->setReadOnly(true);
    fDetails->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    fDetails->setObjectName(QStringLiteral("details"));
    // Wide enough for the separator lines and, within reason, for the longest
    // line; longer lines wrap instead of hiding behind a scroll bar. High
    // enough for every line as wrapped.
    const QStringList lines = details.split(QLatin1Char('\n'));
    qsizetype longest = 0;
    for (const QString& line : lines)
        longest = qMax(longest, line.size());
    const qsizetype columns = qBound(qsizetype(64), longest, qsizetype(80));
    int visualLines = 0;
    for (const QString& line : lines)
        visualLines += int(qMax(qsizetype(1), (line.size() + columns - 1) / columns));
    fDetails->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    fDetails->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    fDetails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics fm(fDetails->font());
    const int margins = 2 * fDetails->frameWidth() + 2 * int(fDetails->document()->documentMargin()) + 4;
    const int width = fm.horizontalAdvance(QLatin1Char('-')) * int(columns + 1) + margins
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    fDetails->setMinimumSize(width, fm.lineSpacing() * 4 + margins);
    static_cast<DetailsBox*>(fDetails)->fHint = QSize(width, fm.lineSpacing() * qBound(4, visualLines + 1, 20) + margins);
    fDetails->setVisible(false);

    fExpandButton->setText(ARequest.expandButtonCaption);
    fExpandButton->setCheckable(true);
    fExpandButton->setAutoRaise(true);
    fExpandButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fExpandButton->setObjectName(QStringLiteral("expand"));
    fExpandButton->setVisible(!ARequest.expandedText.isEmpty());
    connect(fExpandButton, &QToolButton::toggled, this, &TExceptionDialog::SetDetailsExpanded);
    updateExpandButton();

    auto* buttons = new QDialogButtonBox(this);
    const QList<int> results = TaskDialogButtons(ARequest.commonButtons);
    for (int result : results) {
        QPushButton* b = buttons->addButton(buttonText(result), QDialogButtonBox::ActionRole);
        fButtons.insert(result, b);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    }
    if (QAbstractButton* first = fButtons.value(results.first())) {
        if (auto* push = qobject_cast<QPushButton*>(first)) {
            push->setDefault(true);
            push->setFocus();
        }
    }

    auto* textColumn = new QVBoxLayout;
    textColumn->setSpacing(8);
    textColumn->addWidget(fTitle);
    textColumn->addWidget(fText);
    textColumn->addStretch();

    auto* content = new QHBoxLayout;
    content->setSpacing(14);
    content->addWidget(fIcon, 0, Qt::AlignTop);
    content->addLayout(textColumn, 1);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* footer = new QHBoxLayout;
    footer->addWidget(fExpandButton);
    footer->addStretch();
    footer->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->setSpacing(12);
    layout->addLayout(content);
    layout->addWidget(fDetails, 1);
    layout->addWidget(separator);
    layout->addLayout(footer);

    // The layout gives the window its minimum size; a minimum set here would
    // replace it and let wide details overflow.
    fText->setMinimumWidth(360);
    adjustSize();
}

bool TExceptionDialog::DetailsExpanded() const
{
    return fExpandButton->isChecked();
}

void TExceptionDialog::SetDetailsExpanded(bool AExpanded)
{
    if (fExpandButton->isChecked() != AExpanded) {
        // The toggled signal comes back here with the state set.
        fExpandButton->setChecked(AExpanded);
        return;
    }
    fDetails->setVisible(AExpanded);
    updateExpandButton();
    // Collapsing gives the room back.
    adjustSize();
}

QAbstractButton* TExceptionDialog::Button(int AModalResult) const
{
    return fButtons.value(AModalResult);
}

void TExceptionDialog::reject()
{
    // Closing without a button (Esc, the window's close box) cancels.
    done(mrCancel);
}

void TExceptionDialog::updateExpandButton()
{
    fExpandButton->setArrowType(fExpandButton->isChecked() ? Qt::UpArrow : Qt::DownArrow);
}

} // namespace lorvane::ui
