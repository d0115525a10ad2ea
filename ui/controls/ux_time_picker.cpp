#include "ui/controls/ux_time_picker.h"

#include "core/util/clock.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace lorvane::ui {

TUxTimePickerSpin::TUxTimePickerSpin(TUxTimePicker* APicker, int AMaxValue)
    : QSpinBox(APicker), fPicker(APicker)
{
    setRange(0, AMaxValue);
    setWrapping(true);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

void TUxTimePickerSpin::stepBy(int ASteps)
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    QSpinBox::stepBy(ASteps);
}

QString TUxTimePickerSpin::textFromValue(int AValue) const
{
    return QStringLiteral("%1").arg(AValue, 2, 10, QLatin1Char('0'));
}

TUxTimePicker::TUxTimePicker(QWidget* AOwner)
    : QFrame(AOwner)
{
    setFrameStyle(QFrame::NoFrame);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    const int maxima[3] = {23, 59, 59};
    for (int i = 0; i < 3; ++i) {
        fSpins[i] = new TUxTimePickerSpin(this, maxima[i]);
        connect(fSpins[i], &QSpinBox::valueChanged, this, [this] {
            if (fOnChange)
                fOnChange(this);
        });
    }
    SetTime(core::Now());
    fitHeight();
}

TUxTimePicker::~TUxTimePicker() = default;

int TUxTimePicker::Hour() const { return fSpins[0]->value(); }
void TUxTimePicker::SetHour(int AValue) { fSpins[0]->setValue(AValue); }
int TUxTimePicker::Mins() const { return fSpins[1]->value(); }
void TUxTimePicker::SetMins(int AValue) { fSpins[1]->setValue(AValue); }
int TUxTimePicker::Secs() const { return fSpins[2]->value(); }
void TUxTimePicker::SetSecs(int AValue) { fSpins[2]->setValue(AValue); }

void TUxTimePicker::SetShowSecs(bool AValue)
{
    fShowSecs = AValue;
    fSpins[2]->setVisible(AValue);
    layoutSpins();
}

core::TDateTime TUxTimePicker::Time() const
{
    return core::EncodeTime(Hour(), Mins(), Secs());
}

void TUxTimePicker::SetTime(core::TDateTime AValue)
{
    int h = 0;
    int m = 0;
    int s = 0;
    int ms = 0;
    core::DecodeTime(AValue, h, m, s, ms);
    SetHour(h);
    SetMins(m);
    SetSecs(s);
}

void TUxTimePicker::fitHeight()
{
    setFixedHeight(QFontMetrics(font()).height() + 6);
}

void TUxTimePicker::layoutSpins()
{
    const QRect area = contentsRect();
    const int count = fShowSecs ? 3 : 2;
    const int w = area.width() / count;
    for (int i = 0; i < count; ++i)
        fSpins[i]->setGeometry(area.left() + i * w, area.top(), i == count - 1 ? area.width() - i * w : w,
                               area.height());
}

void TUxTimePicker::resizeEvent(QResizeEvent* AEvent)
{
    QFrame::resizeEvent(AEvent);
    layoutSpins();
}

void TUxTimePicker::changeEvent(QEvent* AEvent)
{
    QFrame::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange) {
        for (TUxTimePickerSpin* spin : fSpins)
            spin->setFont(font());
        fitHeight();
    }
}

} // namespace lorvane::ui
