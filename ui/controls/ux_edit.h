#pragma once

#include "core/util/date_time.h"
#include "core/util/variant.h"
#include "ui/controls/drawers.h"
#include "ui/controls/ux_edit_mask.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QPushButton;

namespace lorvane::core {
class TDelayHandler;
}

namespace lorvane::ui {

class TUxTimePicker;
class TUxCustomEdit;

// What an edit holds; it chooses the default mask, the display format, the
// calendar/clock button and the key filter.
enum TEditKind { ekAlpha, ekMemo, ekNumeric, ekDate, ekTime, ekDateTime, ekCustom };

// The text a date or time kind writes its value in ("dd/mm/yy", or
// "dd/mm/yyyy" with full years); empty for the other kinds.
QString EditKindDateFormat(TEditKind AKind, bool AFullYear = false);
// The mask a kind brings; empty for kinds without one.
QString EditKindDefaultMask(TEditKind AKind, bool AFullYear = false);

using TValidateEvent = std::function<void(QObject* Sender, bool& Accept)>;
using TEditNotifyEvent = std::function<void(QObject* Sender)>;

// The small button inside an edit that opens its calendar or clock.
class TUxEditButton : public QToolButton {
    Q_OBJECT
public:
    explicit TUxEditButton(TUxCustomEdit* AEditor);
    TUxCustomEdit* Editor() const { return fEditor; }

private:
    TUxCustomEdit* fEditor;
};

// The month calendar of the pop-up; OnSelect when the user picks a date.
class TUxDatePicker : public QCalendarWidget {
    Q_OBJECT
public:
    explicit TUxDatePicker(QWidget* AParent = nullptr);
    void SetOnSelect(TEditNotifyEvent AEvent) { fOnSelect = std::move(AEvent); }

private:
    TEditNotifyEvent fOnSelect;
};

// The calendar and clock that drop down under a date or time edit.
class TUxPopupDateTimePicker : public QWidget {
    Q_OBJECT
public:
    explicit TUxPopupDateTimePicker(TUxCustomEdit* AEditor);
    ~TUxPopupDateTimePicker() override;

    // The calendar's day (when shown) plus the clock's time of day (when
    // shown); writing 0 means now.
    core::TDateTime DateTime() const;
    void SetDateTime(core::TDateTime AValue);
    TUxDatePicker* DatePicker() const { return fDatePicker; }
    TUxTimePicker* TimePicker() const { return fTimePicker; }
    QPushButton* OkButton() const { return fButton; }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;

private:
    TUxCustomEdit* fEditor;
    QPushButton* fButton;
    TUxDatePicker* fDatePicker;
    TUxTimePicker* fTimePicker;
};

// The framework's typed edit. Its kind chooses a mask, a display format and
// a key filter; dates are checked when the user leaves; while unfocused the
// edit shows its formatted display text; its change event can wait for a
// pause in typing (ChangeDelay); date and time kinds drop down a calendar
// and a clock; a linked label turns bold while the edit has the focus.
//
// Qt cannot refuse a focus change, so a failed exit check shows its message
// and then takes the focus back, once per attempt.
class TUxCustomEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TUxCustomEdit(QWidget* AOwner = nullptr);
    ~TUxCustomEdit() override;

    // ---- values (unreadable text reads as 0, False or Null) ----
    bool AsBoolean() const;
    void SetAsBoolean(bool) {}
    double AsCurrency() const;
    void SetAsCurrency(double AValue) { SetAsFloat(AValue); }
    core::TDateTime AsDateTime() const;
    void SetAsDateTime(core::TDateTime AValue);
    double AsFloat() const;
    void SetAsFloat(double AValue);
    qint64 AsInteger() const;
    void SetAsInteger(qint64 AValue);
    core::Variant AsVariant() const;
    void SetAsVariant(const core::Variant& AValue);
    void Clear() { AssignText(QString()); }
    QString TrimText() const;
    void Unmodify() { setModified(false); }
    // The text as shown while the edit is not focused.
    QString DisplayText() const;

    // ---- properties ----
    TAlignment Alignment() const { return fAlignment; }
    void SetAlignment(TAlignment AValue);
    int ChangeDelay() const { return fChangeDelay; }
    void SetChangeDelay(int AValue);
    const QString& DefaultText() const { return fDefaultText; }
    void SetDefaultText(const QString& AValue);
    const QString& DefaultMask() const { return fDefaultMask; }
    virtual void SetDefaultMask(const QString& AValue);
    const QString& EditFormat() const { return fEditFormat; }
    void SetEditFormat(const QString& AValue);
    TEditKind EditKind() const { return fEditKind; }
    void SetEditKind(TEditKind AValue);
    const QString& EditMask() const { return fEditMask; }
    void SetEditMask(const QString& AValue);
    // Date kinds show and take the year with four digits ("dd/mm/yyyy"); a
    // year typed with fewer is refused when the user leaves. Setting it
    // re-applies a date kind (the text is emptied).
    bool FullYear() const { return fFullYear; }
    void SetFullYear(bool AValue);
    bool Focused() const { return fFocused; }
    // Letters typed (and the text shown) in this case.
    TEditCharCase CharCase() const { return fCharCase; }
    void SetCharCase(TEditCharCase AValue);
    QLabel* LabelCtrl() const { return fLabelCtrl; }
    void SetLabelCtrl(QLabel* AValue);
    QString TextHint() const { return placeholderText(); }
    void SetTextHint(const QString& AValue) { setPlaceholderText(AValue); }
    void SetOnValidate(TValidateEvent AEvent) { fOnValidate = std::move(AEvent); }
    void SetOnChange(TEditNotifyEvent AEvent) { fOnChange = std::move(AEvent); }
    void SetOnEnter(TEditNotifyEvent AEvent) { fOnEnter = std::move(AEvent); }
    void SetOnExit(TEditNotifyEvent AEvent) { fOnExit = std::move(AEvent); }

    TUxEditButton* Button() const { return fButton; }
    TUxPopupDateTimePicker* PopupPicker() const { return fPopup; }
    bool PopupVisible() const { return fPopupVisible; }
    // Closes the calendar; accepting writes its value into the edit.
    void ClosePopup(bool AAccept);
    // Empties the text without a change event and applies the default mask
    // (the end of loading a stored edit).
    void Loaded();

    // Sets the text without any change event (letter case ignored when
    // comparing with the current text).
    void SetTextSilently(const QString& AValue);

    virtual bool IsNull() const;

protected:
    virtual void CenterTextRect(QRect& ARect) const;
    virtual bool QueryFlag() { return false; }
    virtual void ButtonClick();
    virtual bool ValidateExit();
    virtual void GetTextRect(QRect& ARect) const;
    // The kind's key filter for a typed character; clearing AKey drops it.
    virtual void FilterKey(QChar& AKey);
    virtual void AssignText(const QString& AValue);
    virtual void SetTextRect(const QRect& ARect);

    // The numeric kind's filter; clearing AKey drops the key.
    void NumericFilter(QChar& AKey);
    // Fires the change event (after the change delay, when one is set).
    virtual void Change();

    void keyPressEvent(QKeyEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

    bool fUpdating = false;

private:
    void textChangedByUser();
    void setFocused(bool AValue);
    void placeButton();
    void fireChange();

    TAlignment fAlignment = taLeftJustify;
    TUxEditButton* fButton;
    int fChangeDelay = 0;
    core::TDelayHandler* fChangeDelayHandler = nullptr;
    QString fDefaultMask;
    QString fDefaultText;
    QString fEditFormat;
    TEditKind fEditKind = ekAlpha;
    bool fFullYear = false;
    QString fEditMask;
    bool fFocused = false;
    TEditCharCase fCharCase = ecNormal;
    QPointer<QLabel> fLabelCtrl;
    QPointer<TUxPopupDateTimePicker> fPopup;
    bool fPopupVisible = false;
    bool fRefocusing = false;
    // The text of an empty edit under the mask, kept for the mask it was
    // made for.
    mutable QString fBlankMask;
    mutable QString fBlankText;
    TValidateEvent fOnValidate;
    TEditNotifyEvent fOnChange;
    TEditNotifyEvent fOnEnter;
    TEditNotifyEvent fOnExit;
};

// The typed edit as placed on forms.
class TUxEdit : public TUxCustomEdit {
    Q_OBJECT
public:
    explicit TUxEdit(QWidget* AOwner = nullptr);
    ~TUxEdit() override;
};

} // namespace lorvane::ui
