#include "ui/controls/ux_memo.h"

#include <QTextCursor>

namespace lorvane::ui {

TUxMemo::TUxMemo(QWidget* AOwner)
    : QPlainTextEdit(AOwner)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setViewportMargins(2, 2, 2, 2);
    connect(this, &QPlainTextEdit::textChanged, this, &TUxMemo::enforceLimit);
}

TUxMemo::~TUxMemo() = default;

void TUxMemo::SetMaxLength(int AValue)
{
    fMaxLength = std::max(0, AValue);
    enforceLimit();
}

void TUxMemo::enforceLimit()
{
    if (fLimiting || fMaxLength <= 0)
        return;
    const QString text = toPlainText();
    if (text.size() <= fMaxLength)
        return;
    // What went past the limit is taken back where it was typed.
    fLimiting = true;
    QTextCursor cursor = textCursor();
    const int excess = int(text.size()) - fMaxLength;
    const int end = cursor.position();
    const int start = std::max(0, end - excess);
    QTextCursor cut(document());
    cut.setPosition(start);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    if (toPlainText().size() > fMaxLength) {
        QTextCursor tail(document());
        tail.setPosition(fMaxLength);
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.removeSelectedText();
    }
    fLimiting = false;
}

} // namespace lorvane::ui
