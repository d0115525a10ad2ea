#pragma once

#include "core/util/date_time.h"

#include <QFrame>
#include <QSpinBox>

#include <functional>

namespace lorvane::ui {

class TUxTimePicker;

// One field of the time picker: two digits that wrap around their range.
class TUxTimePickerSpin : public QSpinBox {
    Q_OBJECT
public:
    TUxTimePickerSpin(TUxTimePicker* APicker, int AMaxValue);
    TUxTimePicker* Picker() const { return fPicker; }
    int Value() const { return value(); }
    void SetValue(int AValue) { setValue(AValue); }
    void stepBy(int ASteps) override;

protected:
    QString textFromValue(int AValue) const override;

private:
    TUxTimePicker* fPicker;
};

// A time of day entered in two or three wrapping fields: hours, minutes and
// (when shown) seconds.
class TUxTimePicker : public QFrame {
    Q_OBJECT
public:
    explicit TUxTimePicker(QWidget* AOwner = nullptr);
    ~TUxTimePicker() override;

    int Hour() const;
    void SetHour(int AValue);
    int Mins() const;
    void SetMins(int AValue);
    int Secs() const;
    void SetSecs(int AValue);
    bool ShowSecs() const { return fShowSecs; }
    void SetShowSecs(bool AValue);
    // The time of day (milliseconds 0); writing takes its time part.
    core::TDateTime Time() const;
    void SetTime(core::TDateTime AValue);
    TUxTimePickerSpin* Spin(int AIndex) const { return fSpins[AIndex]; }
    void SetOnChange(std::function<void(QObject*)> AEvent) { fOnChange = std::move(AEvent); }

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    void layoutSpins();
    void fitHeight();

    TUxTimePickerSpin* fSpins[3];
    bool fShowSecs = true;
    std::function<void(QObject*)> fOnChange;
};

} // namespace lorvane::ui
