#pragma once

#include <QDialog>

class QPushButton;

namespace lorvane::core {
class Field;
}

namespace lorvane::ui {

class TUxMemo;

// The editor of a memo (blob text) field: a sizeable tool window with the
// text and, when it may be edited, "Ok" and "Cancelar".
class TfmMemoEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfmMemoEditor(QWidget* AOwner = nullptr);
    ~TfmMemoEditor() override;

    TUxMemo* mmEditor = nullptr;
    QWidget* pnBottom = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

    // Shows the field's text at (X, Y), kept on the screen; writes it back on
    // Ok when ACanEdit. Answers whether the field was written.
    static bool Popup(core::Field* AField, int X, int Y, bool ACanEdit);
};

} // namespace lorvane::ui
