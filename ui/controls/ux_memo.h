#pragma once

#include <QPlainTextEdit>

namespace lorvane::ui {

// A multi-line text with the framework's flat look: a plain lowered border
// and a little space inside it. MaxLength (0: no limit) caps what the user
// types or pastes.
class TUxMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TUxMemo(QWidget* AOwner = nullptr);
    ~TUxMemo() override;

    int MaxLength() const { return fMaxLength; }
    void SetMaxLength(int AValue);
    // The lines as one text, lines joined by line breaks.
    QString Text() const { return toPlainText(); }
    void SetText(const QString& AValue) { setPlainText(AValue); }

private:
    void enforceLimit();

    int fMaxLength = 0;
    bool fLimiting = false;
};

} // namespace lorvane::ui
