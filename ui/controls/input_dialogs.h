#pragma once

#include "core/util/date_time.h"
#include "ui/controls/ux_edit.h"
#include "ui/forms/base_form.h"

class QGroupBox;
class QPushButton;

namespace lorvane::ui {

class TUxMemo;

// A small modal dialog asking for one value: a prompt frame around the
// input control, "Confirmar" (enabled while the input holds text) and
// "Cancelar". Descendants make the input control.
class TfmInput : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmInput(QWidget* AOwner = nullptr);
    TfmInput(QWidget* AOwner, const QString& ATitle, const QString& APrompt);
    ~TfmInput() override;

    QWidget* Input() const { return fInput; }
    QString Text() { return GetText(); }
    void SetText(const QString& AValue) { SetTextValue(AValue); }
    QString Prompt() const;
    void SetPrompt(const QString& AValue);
    QPushButton* ApplyButton() const { return fApply; }
    QPushButton* DiscardButton() const { return fDiscard; }

protected:
    virtual QWidget* CreateInput() = 0;
    virtual QString GetText() = 0;
    virtual void SetTextValue(const QString& AValue) = 0;
    // Places the input made by CreateInput; descendants call it from their
    // constructor, once their own fields are ready.
    void BuildInput();
    void InputChange(QObject* Sender);
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void layoutControls();

    QGroupBox* fPrompt;
    QPushButton* fApply;
    QPushButton* fDiscard;
    QWidget* fInput = nullptr;
};

// Asks for a text, a number, an integer or a date in a typed edit.
class TfmEditInput : public TfmInput {
    Q_OBJECT
public:
    explicit TfmEditInput(QWidget* AOwner = nullptr);
    TfmEditInput(QWidget* AOwner, const QString& ATitle, const QString& APrompt);
    ~TfmEditInput() override;

    TUxEdit* Edit() const { return static_cast<TUxEdit*>(Input()); }

    // Confirmed: AStr gets the text; cancelled: empty. True for a text.
    static bool ReadStr(const QString& ATitle, const QString& APrompt, QString& AStr);
    // A number in AFormat; -1 starts empty. Confirmed: the number;
    // cancelled: 0. True for a number above 0.
    static bool ReadNum(const QString& ATitle, const QString& APrompt, const QString& AFormat, double& ANum);
    static bool ReadInt(const QString& ATitle, const QString& APrompt, int& AInt);
    // A date (or a time or both, by AKind); 0 starts empty. Confirmed: the
    // value; cancelled: 0. True for a value above 0.
    static bool ReadDat(const QString& ATitle, const QString& APrompt, core::TDateTime& ADat);
    static bool ReadDat(const QString& ATitle, const QString& APrompt, TEditKind AKind, core::TDateTime& ADat);

protected:
    QWidget* CreateInput() override;
    QString GetText() override;
    void SetTextValue(const QString& AValue) override;
};

// Asks for a longer text in a memo, optionally limited in length.
class TfmMemoInput : public TfmInput {
    Q_OBJECT
public:
    explicit TfmMemoInput(QWidget* AOwner = nullptr, int AMaxLength = 0);
    ~TfmMemoInput() override;

    TUxMemo* Memo() const;

    // With AMaxLength the title tells the limit and the memo keeps to it.
    // Confirmed: ATxt gets the text; cancelled: empty. True for a text.
    static bool ReadTxt(const QString& ATitle, const QString& APrompt, QString& ATxt, int AMaxLength = 0);

protected:
    QWidget* CreateInput() override;
    QString GetText() override;
    void SetTextValue(const QString& AValue) override;

private:
    int fMaxLength = 0;
};

} // namespace lorvane::ui
