#include "ui/controls/ux_edit.h"

#include "core/util/clock.h"
#include "core/util/delay_handler.h"
#include "core/util/format_settings.h"
#include "core/util/integer_text.h"
#include "core/util/messages.h"
#include "core/util/text.h"
#include "ui/controls/ux_edit_format.h"
#include "ui/controls/ux_edit_mask.h"
#include "ui/controls/ux_time_picker.h"
#include "ui/forms/form_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QTimer>

#include <cmath>

namespace lorvane::ui {

using core::TDateTime;

namespace {

// What each kind sets when it is chosen. A date kind writes its year with
// two digits, or with four where the edit is asked for full years.
struct KindRow {
    TEditKind kind;
    const char* mask;       // default mask; null: none
    const char* fullMask;   // the default mask with four-digit years
    const char* text;       // default text; null: unchanged
    const char* format;     // display format; null: unchanged
    const char* fullFormat; // the display format with four-digit years
    const char* glyph;      // button glyph; null: no button
};

constexpr KindRow kKinds[] = {
    {ekAlpha, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {ekMemo, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {ekNumeric, nullptr, nullptr, "0", ",0.00", ",0.00", nullptr},
    {ekDate, "!99/99/99;1; ", "!99/99/9999;1; ", nullptr, "dd/mm/yy", "dd/mm/yyyy", "DATE"},
    {ekTime, "99:99;1; ", "99:99;1; ", nullptr, "hh:nn", "hh:nn", "TIME"},
    {ekDateTime, "!99/99/99 99:99;1; ", "!99/99/9999 99:99;1; ", nullptr, "dd/mm/yy hh:nn", "dd/mm/yyyy hh:nn",
     "DATE"},
    {ekCustom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

const KindRow& kindRow(TEditKind AKind)
{
    return kKinds[int(AKind)];
}

bool isDateKind(TEditKind AKind)
{
    return AKind == ekDate || AKind == ekTime || AKind == ekDateTime;
}

QString latin1OrEmpty(const char* AText)
{
    return AText ? QString::fromLatin1(AText) : QString();
}

// Whether a date text under a full-year mask holds its year with fewer than
// four digits: read as it stands, "10/05/48" would become 2048.
bool hasShortYear(const QString& AText)
{
    const QString date = core::Trim(AText).section(QLatin1Char(' '), 0, 0);
    const QStringList parts = date.split(core::FormatSettings::current().dateSeparator);
    return parts.size() == 3 && core::Trim(parts[2]).size() < 4;
}

constexpr int kButtonWidth = 16;

} // namespace

QString EditKindDateFormat(TEditKind AKind, bool AFullYear)
{
    return isDateKind(AKind) ? latin1OrEmpty(AFullYear ? kindRow(AKind).fullFormat : kindRow(AKind).format) : QString();
}

QString EditKindDefaultMask(TEditKind AKind, bool AFullYear)
{
    return latin1OrEmpty(AFullYear ? kindRow(AKind).fullMask : kindRow(AKind).mask);
}

// ---------------------------------------------------------------------------

TUxEditButton::TUxEditButton(TUxCustomEdit* AEditor)
    : QToolButton(AEditor), fEditor(AEditor)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setAutoRaise(true);
    setIconSize(QSize(10, 10));
    hide();
}

TUxDatePicker::TUxDatePicker(QWidget* AParent)
    : QCalendarWidget(AParent)
{
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    connect(this, &QCalendarWidget::clicked, this, [this] {
        if (fOnSelect)
            fOnSelect(this);
    });
    connect(this, &QCalendarWidget::activated, this, [this] {
        if (fOnSelect)
            fOnSelect(this);
    });
}

// ---------------------------------------------------------------------------

TUxPopupDateTimePicker::TUxPopupDateTimePicker(TUxCustomEdit* AEditor)
    : QWidget(AEditor, Qt::Popup | Qt::FramelessWindowHint)
    , fEditor(AEditor)
    , fButton(new QPushButton(QStringLiteral("Ok"), this))
    , fDatePicker(new TUxDatePicker(this))
    , fTimePicker(new TUxTimePicker(this))
{
    const TEditKind kind = AEditor->EditKind();
    const bool date = kind == ekDate || kind == ekDateTime;
    const bool time = kind == ekTime || kind == ekDateTime;
    // The calendar's own size is its natural one, at least 225 x 160, so
    // that no day is cut.
    const QSize calendar = fDatePicker->sizeHint().expandedTo(QSize(225, 160));
    fDatePicker->setGeometry(QRect(QPoint(0, 0), calendar));
    fDatePicker->setVisible(date);
    const int width = date ? calendar.width() : 225;
    QFont clock(QStringLiteral("Consolas"));
    clock.setStyleHint(QFont::Monospace);
    clock.setPointSize(16);
    fTimePicker->setFont(clock);
    fTimePicker->SetShowSecs(false);
    const int top = date ? calendar.height() : 0;
    fTimePicker->setGeometry(0, top, width - 60, fTimePicker->height());
    fButton->setGeometry(width - 60, top, 60, fTimePicker->height());
    fTimePicker->setVisible(time);
    fButton->setVisible(time);
    setFixedSize(width, top + (time ? fTimePicker->height() : 0));
    fDatePicker->SetOnSelect([this](QObject*) {
        if (fEditor->EditKind() == ekDate)
            fEditor->ClosePopup(true);
    });
    connect(fButton, &QPushButton::clicked, this, [this] { fEditor->ClosePopup(true); });
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

TUxPopupDateTimePicker::~TUxPopupDateTimePicker() = default;

TDateTime TUxPopupDateTimePicker::DateTime() const
{
    TDateTime result = 0;
    if (fDatePicker->isVisibleTo(this))
        result = std::trunc(core::ToDateTime(fDatePicker->selectedDate()));
    if (fTimePicker->isVisibleTo(this)) {
        const TDateTime t = fTimePicker->Time();
        result += t - std::trunc(t);
    }
    return result;
}

void TUxPopupDateTimePicker::SetDateTime(TDateTime AValue)
{
    if (AValue == 0)
        AValue = core::Now();
    fDatePicker->setSelectedDate(core::ToQDate(AValue));
    fTimePicker->SetTime(AValue - std::trunc(AValue));
}

bool TUxPopupDateTimePicker::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            fEditor->ClosePopup(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            fEditor->ClosePopup(false);
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TUxPopupDateTimePicker::hideEvent(QHideEvent* AEvent)
{
    QWidget::hideEvent(AEvent);
    // A click outside closes the pop-up without accepting.
    if (fEditor->PopupVisible())
        QTimer::singleShot(0, fEditor, [editor = QPointer<TUxCustomEdit>(fEditor)] {
            if (editor)
                editor->ClosePopup(false);
        });
}

// ---------------------------------------------------------------------------

TUxCustomEdit::TUxCustomEdit(QWidget* AOwner)
    : QLineEdit(AOwner), fButton(new TUxEditButton(this))
{
    // A flat frame with a little space inside.
    setFrame(true);
    connect(fButton, &QToolButton::clicked, this, [this] {
        setFocus(Qt::OtherFocusReason);
        ButtonClick();
    });
    connect(this, &QLineEdit::textChanged, this, &TUxCustomEdit::textChangedByUser);
}

TUxCustomEdit::~TUxCustomEdit() = default;

// ---- values ----

bool TUxCustomEdit::AsBoolean() const
{
    const QString t = core::Trim(text());
    if (core::SameText(t, QStringLiteral("True")))
        return true;
    qint64 n = 0;
    if (core::TryReadDecimalInteger<qint64>(t, n))
        return n != 0;
    return false;
}

double TUxCustomEdit::AsCurrency() const
{
    double v = 0;
    if (!core::TryStrToFloat(text(), v))
        return 0;
    return std::round(v * 10000.0) / 10000.0;
}

TDateTime TUxCustomEdit::AsDateTime() const
{
    TDateTime v = 0;
    if (!core::TryStrToDateTime(core::Trim(text()), v))
        return 0;
    return v;
}

void TUxCustomEdit::SetAsDateTime(TDateTime AValue)
{
    if (AValue == 0) {
        Clear();
        return;
    }
    const QString format = EditKindDateFormat(fEditKind, fFullYear);
    if (!format.isEmpty())
        AssignText(core::FormatDateTime(format, AValue));
    else if (fEditKind == ekNumeric)
        AssignText(core::FloatToStr(AValue));
    else
        AssignText(core::DateTimeToStr(AValue));
}

double TUxCustomEdit::AsFloat() const
{
    if (isDateKind(fEditKind))
        return AsDateTime();
    double v = 0;
    return core::TryStrToFloat(text(), v) ? v : 0;
}

void TUxCustomEdit::SetAsFloat(double AValue)
{
    if (isDateKind(fEditKind))
        SetAsDateTime(AValue);
    else if (!fEditFormat.isEmpty() && !fEditFormat.contains(u'.'))
        SetAsInteger(qint64(std::trunc(AValue)));
    else
        AssignText(core::FloatToStr(AValue));
}

qint64 TUxCustomEdit::AsInteger() const
{
    if (isDateKind(fEditKind))
        return qint64(std::trunc(AsDateTime()));
    qint64 v = 0;
    return core::TryReadDecimalInteger<qint64>(core::Trim(text()), v) ? v : 0;
}

void TUxCustomEdit::SetAsInteger(qint64 AValue)
{
    AssignText(QString::number(AValue));
}

core::Variant TUxCustomEdit::AsVariant() const
{
    if (IsNull())
        return core::Null();
    return core::Variant(text());
}

void TUxCustomEdit::SetAsVariant(const core::Variant& AValue)
{
    AssignText(core::VarToStr(AValue));
}

QString TUxCustomEdit::TrimText() const
{
    return core::Trim(text());
}

QString TUxCustomEdit::DisplayText() const
{
    if (IsNull() || fEditFormat.isEmpty())
        return text();
    if (fEditKind == ekNumeric)
        return FormatFloat(fEditFormat, AsFloat());
    if (isDateKind(fEditKind)) {
        const TDateTime v = AsDateTime();
        if (v != 0)
            return core::FormatDateTime(fEditFormat, v);
    }
    return text();
}

bool TUxCustomEdit::IsNull() const
{
    if (inputMask().isEmpty())
        return text().isEmpty();
    // The blank template: the mask applied to an empty text.
    if (fBlankMask != inputMask()) {
        QLineEdit blank;
        blank.setInputMask(inputMask());
        fBlankMask = inputMask();
        fBlankText = blank.text();
    }
    return text() == fBlankText;
}

// ---- properties ----

void TUxCustomEdit::SetAlignment(TAlignment AValue)
{
    fAlignment = AValue;
    if (!hasFocus())
        update();
}

void TUxCustomEdit::SetChangeDelay(int AValue)
{
    fChangeDelay = AValue;
    if (AValue <= 0) {
        delete fChangeDelayHandler;
        fChangeDelayHandler = nullptr;
    } else if (!fChangeDelayHandler) {
        fChangeDelayHandler = new core::TDelayHandler(this);
    }
}

void TUxCustomEdit::SetDefaultText(const QString& AValue)
{
    if (core::SameText(AValue, fDefaultText))
        return;
    const QString old = fDefaultText;
    fDefaultText = AValue;
    if (inputMask().isEmpty() && core::SameText(text(), old))
        SetTextSilently(AValue);
}

void TUxCustomEdit::SetDefaultMask(const QString& AValue)
{
    fDefaultMask = AValue;
    fEditMask = AValue;
    const bool was = fUpdating;
    fUpdating = true;
    setInputMask(EditMaskToInputMask(AValue).Mask);
    fUpdating = was;
}

void TUxCustomEdit::SetEditFormat(const QString& AValue)
{
    if (AValue.compare(fEditFormat, Qt::CaseInsensitive) == 0 && AValue.size() == fEditFormat.size())
        return;
    fEditFormat = AValue;
    if (!hasFocus())
        update();
}

void TUxCustomEdit::SetEditKind(TEditKind AValue)
{
    fEditKind = AValue;
    const KindRow& row = kindRow(AValue);
    fDefaultMask = EditKindDefaultMask(AValue, fFullYear);
    if (row.text)
        fDefaultText = QString::fromLatin1(row.text);
    delete fPopup;
    fPopupVisible = false;
    if (row.glyph) {
        fButton->setIcon(GlyphToIcon(CreatePngGlyph(QString::fromLatin1(row.glyph), 10)));
        fButton->show();
    } else {
        fButton->hide();
    }
    placeButton();
    if (row.format)
        fEditFormat = latin1OrEmpty(fFullYear ? row.fullFormat : row.format);
    const bool was = fUpdating;
    fUpdating = true;
    if (AValue != ekCustom) {
        fEditMask = fDefaultMask;
        setInputMask(EditMaskToInputMask(fDefaultMask).Mask);
    }
    setText(QString());
    fUpdating = was;
    update();
}

void TUxCustomEdit::SetFullYear(bool AValue)
{
    if (AValue == fFullYear)
        return;
    fFullYear = AValue;
    // The kind's mask and format change with the year's width.
    if (isDateKind(fEditKind))
        SetEditKind(fEditKind);
}

void TUxCustomEdit::SetEditMask(const QString& AValue)
{
    if (AValue.compare(fDefaultMask, Qt::CaseInsensitive) != 0)
        SetEditKind(ekCustom);
    fEditMask = AValue;
    const bool was = fUpdating;
    fUpdating = true;
    setInputMask(EditMaskToInputMask(AValue).Mask);
    fUpdating = was;
}

void TUxCustomEdit::SetCharCase(TEditCharCase AValue)
{
    fCharCase = AValue;
    const QString cased = ApplyCharCase(text(), AValue);
    if (cased != text())
        AssignText(cased);
}

void TUxCustomEdit::SetLabelCtrl(QLabel* AValue)
{
    fLabelCtrl = AValue;
    setFocused(fFocused);
}

void TUxCustomEdit::Loaded()
{
    if (fDefaultMask.isEmpty())
        return;
    SetTextSilently(QString());
    setInputMask(EditMaskToInputMask(fDefaultMask).Mask);
    if (IsNull() && !fDefaultText.isEmpty())
        SetTextSilently(fDefaultText);
}

void TUxCustomEdit::SetTextSilently(const QString& AValue)
{
    if (AValue.compare(text(), Qt::CaseInsensitive) == 0 && AValue.size() == text().size())
        return;
    const bool was = fUpdating;
    fUpdating = true;
    setText(AValue);
    fUpdating = was;
}

void TUxCustomEdit::AssignText(const QString& AValue)
{
    setText(AValue);
}

// ---- change event ----

void TUxCustomEdit::textChangedByUser()
{
    if (fUpdating)
        return;
    if (inputMask().isEmpty() && text().isEmpty() && !fDefaultText.isEmpty()) {
        SetTextSilently(fDefaultText);
        selectAll();
        return;
    }
    Change();
}

void TUxCustomEdit::Change()
{
    if (fChangeDelay > 0 && fChangeDelayHandler) {
        QPointer<TUxCustomEdit> self(this);
        fChangeDelayHandler->PostDelayed(
            [self] {
                if (self)
                    self->fireChange();
            },
            fChangeDelay);
    } else {
        fireChange();
    }
}

void TUxCustomEdit::fireChange()
{
    if (fOnChange)
        fOnChange(this);
}

// ---- focus and the exit check ----

void TUxCustomEdit::setFocused(bool AValue)
{
    const bool changed = fFocused != AValue;
    fFocused = AValue;
    if (changed && fAlignment != taLeftJustify)
        update();
    if (fLabelCtrl) {
        QFont f = fLabelCtrl->font();
        f.setBold(AValue);
        fLabelCtrl->setFont(f);
    }
}

void TUxCustomEdit::focusInEvent(QFocusEvent* AEvent)
{
    QLineEdit::focusInEvent(AEvent);
    if (fRefocusing) {
        // The focus came back after a refused exit: the edit never left.
        fRefocusing = false;
        return;
    }
    setFocused(true);
    if (fOnEnter)
        fOnEnter(this);
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TUxCustomEdit::focusOutEvent(QFocusEvent* AEvent)
{
    QLineEdit::focusOutEvent(AEvent);
    // The window losing activation, or a menu or pop-up opening, is no exit.
    if (AEvent->reason() == Qt::ActiveWindowFocusReason || AEvent->reason() == Qt::PopupFocusReason)
        return;
    if (fPopupVisible)
        ClosePopup(false);
    if (fRefocusing)
        return;
    if (!ValidateExit()) {
        // Qt cannot refuse the move: the focus is taken back once, after the
        // message, without running the exit.
        // The window may be inactive still (a message box just closed): the
        // edit then becomes the window's focus and gets it on activation.
        fRefocusing = true;
        QTimer::singleShot(0, this, [this] {
            if (fRefocusing)
                setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    if (fOnExit)
        fOnExit(this);
    setFocused(false);
}

bool TUxCustomEdit::ValidateExit()
{
    bool result = true;
    if (!IsNull() && (fEditKind == ekDate || fEditKind == ekDateTime)) {
        TDateTime v = 0;
        if (fFullYear && hasShortYear(text())) {
            core::ShowError(QStringLiteral("Data incorreta! Informe o ano com quatro dígitos."));
            result = false;
        } else if (core::TryStrToDateTime(core::Trim(text()), v)) {
            SetTextSilently(core::FormatDateTime(EditKindDateFormat(fEditKind, fFullYear), v));
        } else {
            core::ShowError(QStringLiteral("Data incorreta! Informe uma data válida."));
            result = false;
        }
    }
    if (fOnValidate)
        fOnValidate(this, result);
    return result;
}

// ---- keys ----

void TUxCustomEdit::keyPressEvent(QKeyEvent* AEvent)
{
    if (fPopupVisible && (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter ||
                          AEvent->key() == Qt::Key_Escape)) {
        ClosePopup(AEvent->key() != Qt::Key_Escape);
        return;
    }
    QString typed = AEvent->text();
    if (fCharCase != ecNormal && typed.size() == 1 && ApplyCharCase(typed, fCharCase) != typed) {
        QKeyEvent cased(AEvent->type(), AEvent->key(), AEvent->modifiers(), ApplyCharCase(typed, fCharCase));
        keyPressEvent(&cased);
        return;
    }
    if (inputMask().isEmpty() && typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() <= 255 &&
        !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QChar key = typed[0];
        FilterKey(key);
        if (key.isNull())
            return;
        if (key != typed[0]) {
            QKeyEvent replaced(AEvent->type(), AEvent->key(), AEvent->modifiers(), QString(key));
            QLineEdit::keyPressEvent(&replaced);
            return;
        }
    }
    QLineEdit::keyPressEvent(AEvent);
}

void TUxCustomEdit::FilterKey(QChar& AKey)
{
    if (fEditKind == ekNumeric)
        NumericFilter(AKey);
}

void TUxCustomEdit::NumericFilter(QChar& AKey)
{
    const QString t = text();
    const int minusPos = int(t.indexOf(u'-')) + 1; // 1-based, 0 when absent
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selLength = int(selectedText().size());
    const bool selHoldsMinus = minusPos > 0 && selLength > 0 && selStart < minusPos && selStart + selLength >= minusPos;
    // The caret stands before the sign when it is at or left of it.
    const bool beforeMinus = minusPos > 0 && selStart < minusPos && !selHoldsMinus;
    const QChar decimal = core::FormatSettings::current().decimalSeparator;

    if (AKey == u'+' && selHoldsMinus) {
        del();
        AKey = QChar();
        return;
    }
    if ((AKey == u'+' || AKey == u'-') && !selHoldsMinus) {
        const int caret = cursorPosition();
        if (minusPos > 0) {
            // The sign toggles off.
            AssignText(t.mid(1));
            setCursorPosition(std::max(0, caret - 1));
        } else if (AKey == u'-') {
            if (selStart > 0) {
                AssignText(QLatin1Char('-') + t);
                setCursorPosition(caret + 1);
            } else {
                AssignText(QLatin1Char('-') + t.mid(selLength));
                setCursorPosition(1);
            }
        }
        AKey = QChar();
        return;
    }
    if (AKey == u'-')
        return; // the selection holding the sign is replaced
    if (AKey == u',' || AKey == u'.') {
        if (!fEditFormat.isEmpty() && !fEditFormat.contains(u'.')) {
            AKey = QChar();
            return;
        }
        AKey = decimal;
        const bool selHoldsSeparator = selLength > 0 && selectedText().contains(decimal);
        if (beforeMinus || (t.contains(decimal) && !selHoldsSeparator))
            AKey = QChar();
        return;
    }
    if (AKey.isDigit()) {
        if (beforeMinus)
            AKey = QChar();
        return;
    }
    AKey = QChar();
}

// ---- painting, button and pop-up ----

void TUxCustomEdit::CenterTextRect(QRect& ARect) const
{
    ARect.translate(0, (contentsRect().height() - QFontMetrics(font()).height()) / 2 - 1);
}

void TUxCustomEdit::GetTextRect(QRect& ARect) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    ARect = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins m = textMargins();
    ARect = ARect.marginsRemoved(m).adjusted(2, 0, -2, 0);
}

void TUxCustomEdit::SetTextRect(const QRect& ARect)
{
    const QRect full = contentsRect();
    setTextMargins(ARect.left() - full.left(), ARect.top() - full.top(), full.right() - ARect.right(),
                   full.bottom() - ARect.bottom());
}

void TUxCustomEdit::paintEvent(QPaintEvent* AEvent)
{
    const QString shown = DisplayText();
    // A blank masked edit would show its bare separators ("  /  /  "); it
    // looks empty (or shows its hint) until the user is in it.
    const bool blankMask = !inputMask().isEmpty() && IsNull();
    if (hasFocus() || echoMode() != QLineEdit::Normal || (shown.isEmpty() && !blankMask)) {
        QLineEdit::paintEvent(AEvent);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);
    QRect r;
    GetTextRect(r);
    Qt::Alignment align = Qt::AlignVCenter;
    align |= fAlignment == taRightJustify ? Qt::AlignRight : fAlignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    if (blankMask) {
        if (!placeholderText().isEmpty()) {
            p.setPen(palette().color(QPalette::PlaceholderText));
            p.drawText(r, int(align) | Qt::TextSingleLine, placeholderText());
        }
        return;
    }
    p.setPen(palette().color(isEnabled() ? QPalette::Text : QPalette::PlaceholderText));
    p.drawText(r, int(align) | Qt::TextSingleLine, ApplyCharCase(shown, fCharCase));
}

void TUxCustomEdit::placeButton()
{
    if (fButton->isHidden()) {
        setTextMargins(0, 0, 0, 0);
        return;
    }
    const int inset = hasFrame() ? 2 : 0;
    fButton->setGeometry(width() - kButtonWidth - inset, inset, kButtonWidth, height() - 2 * inset);
    setTextMargins(0, 0, kButtonWidth + 2, 0);
}

void TUxCustomEdit::resizeEvent(QResizeEvent* AEvent)
{
    QLineEdit::resizeEvent(AEvent);
    placeButton();
}

void TUxCustomEdit::changeEvent(QEvent* AEvent)
{
    QLineEdit::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange)
        placeButton();
}

void TUxCustomEdit::ButtonClick()
{
    if (fPopupVisible || !(fEditKind == ekDate || fEditKind == ekTime || fEditKind == ekDateTime))
        return;
    if (!fPopup)
        fPopup = new TUxPopupDateTimePicker(this);
    fPopup->SetDateTime(AsDateTime());
    // Under the edit, or above it when there is no room below; never past
    // the right of the work area.
    const QRect area = ScreenWorkArea();
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    int left = origin.x();
    if (left + fPopup->width() > area.right() + 1)
        left = origin.x() + width() - fPopup->width();
    int top = origin.y() + height() + 1;
    if (top + fPopup->height() > area.bottom() + 1)
        top = origin.y() - fPopup->height();
    fPopup->move(left, top);
    fPopupVisible = true;
    fPopup->show();
}

void TUxCustomEdit::ClosePopup(bool AAccept)
{
    if (!fPopupVisible || !fPopup)
        return;
    fPopupVisible = false;
    fPopup->hide();
    setFocus(Qt::OtherFocusReason);
    if (AAccept)
        SetAsDateTime(fPopup->DateTime());
}

// ---------------------------------------------------------------------------

TUxEdit::TUxEdit(QWidget* AOwner)
    : TUxCustomEdit(AOwner)
{
}

TUxEdit::~TUxEdit() = default;

} // namespace lorvane::ui
