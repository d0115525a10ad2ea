#include "ui/controls/input_dialogs.h"

#include "core/util/dialog_service.h"
#include "ui/controls/ux_memo.h"

#include <QGroupBox>
#include <QPushButton>

#include <cmath>
#include <memory>

namespace lorvane::ui {

namespace {

QFont pixelFont(const QString& AFamily, int APixels)
{
    QFont font(AFamily);
    font.setPixelSize(APixels);
    return font;
}

// The largest font whose line fits AHeight pixels.
void fitFontToHeight(QWidget* AControl, int AHeight)
{
    QFont font = AControl->font();
    int pixels = std::max(6, AHeight);
    font.setPixelSize(pixels);
    while (pixels > 6 && QFontMetrics(font).height() > AHeight)
        font.setPixelSize(--pixels);
    AControl->setFont(font);
}

} // namespace

// ---------------------------------------------------------------------------
// TfmInput

TfmInput::TfmInput(QWidget* AOwner)
    : TBaseForm(AOwner)
    , fPrompt(new QGroupBox(QStringLiteral("gbPrompt"), this))
    , fApply(new QPushButton(QStringLiteral("Con&firmar"), this))
    , fDiscard(new QPushButton(QStringLiteral("&Cancelar"), this))
{
    setObjectName(QStringLiteral("fmInput"));
    setWindowTitle(QStringLiteral("fmInput"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(pixelFont(QStringLiteral("Verdana"), 13));
    SetPosition(poScreenCenter);
    fPrompt->setObjectName(QStringLiteral("gbPrompt"));
    fApply->setObjectName(QStringLiteral("btApply"));
    fDiscard->setObjectName(QStringLiteral("btDiscard"));
    for (QPushButton* button : {fApply, fDiscard})
        button->setFont(pixelFont(QStringLiteral("Verdana"), 11));
    fApply->setDefault(true);
    fApply->setAutoDefault(true);
    fDiscard->setAutoDefault(false);
    connect(fApply, &QPushButton::clicked, this, [this] { done(core::mrOk); });
    connect(fDiscard, &QPushButton::clicked, this, [this] { done(core::mrCancel); });
    resize(318, 105);
    layoutControls();
}

TfmInput::TfmInput(QWidget* AOwner, const QString& ATitle, const QString& APrompt)
    : TfmInput(AOwner)
{
    SetTitle(ATitle);
    SetPrompt(APrompt);
}

TfmInput::~TfmInput() = default;

QString TfmInput::Prompt() const
{
    return fPrompt->title();
}

void TfmInput::SetPrompt(const QString& AValue)
{
    fPrompt->setTitle(AValue);
}

void TfmInput::BuildInput()
{
    fInput = CreateInput();
    fInput->setParent(fPrompt);
    layoutControls();
    fitFontToHeight(fInput, fInput->height() - 4);
    setTabOrder(fInput, fApply);
    setTabOrder(fApply, fDiscard);
    fInput->setFocus();
}

void TfmInput::InputChange(QObject*)
{
    fApply->setEnabled(!GetText().isEmpty());
}

void TfmInput::layoutControls()
{
    // The frame and the input grow with the form; the buttons keep to the
    // bottom right corner.
    const int w = width();
    const int h = height();
    fPrompt->setGeometry(8, 8, w - 16, h - 52);
    fApply->setGeometry(w - 214, h - 38, 100, 30);
    fDiscard->setGeometry(w - 108, h - 38, 100, 30);
    if (fInput)
        fInput->setGeometry(10, 18, fPrompt->width() - 20, fPrompt->height() - 28);
}

void TfmInput::resizeEvent(QResizeEvent* AEvent)
{
    TBaseForm::resizeEvent(AEvent);
    layoutControls();
}

// ---------------------------------------------------------------------------
// TfmEditInput

TfmEditInput::TfmEditInput(QWidget* AOwner)
    : TfmInput(AOwner)
{
    BuildInput();
}

TfmEditInput::TfmEditInput(QWidget* AOwner, const QString& ATitle, const QString& APrompt)
    : TfmInput(AOwner, ATitle, APrompt)
{
    BuildInput();
}

TfmEditInput::~TfmEditInput() = default;

QWidget* TfmEditInput::CreateInput()
{
    auto* edit = new TUxEdit(this);
    edit->setObjectName(QStringLiteral("edInput"));
    edit->SetTextSilently(QString());
    edit->SetOnChange([this](QObject* Sender) { InputChange(Sender); });
    return edit;
}

QString TfmEditInput::GetText()
{
    return Edit()->text();
}

void TfmEditInput::SetTextValue(const QString& AValue)
{
    Edit()->setText(AValue);
}

bool TfmEditInput::ReadStr(const QString& ATitle, const QString& APrompt, QString& AStr)
{
    std::unique_ptr<TfmEditInput> form(TBaseForm::Create<TfmEditInput>(nullptr, ATitle, APrompt));
    form->SetText(AStr);
    if (form->Execute())
        AStr = form->Text();
    else
        AStr.clear();
    return !AStr.isEmpty();
}

bool TfmEditInput::ReadNum(const QString& ATitle, const QString& APrompt, const QString& AFormat, double& ANum)
{
    std::unique_ptr<TfmEditInput> form(TBaseForm::Create<TfmEditInput>(nullptr, ATitle, APrompt));
    TUxEdit* edit = form->Edit();
    edit->SetEditKind(ekNumeric);
    edit->SetEditFormat(AFormat);
    if (ANum == -1)
        edit->SetTextSilently(QString());
    else
        edit->SetAsFloat(ANum);
    if (form->Execute())
        ANum = edit->AsFloat();
    else
        ANum = 0;
    return ANum > 0;
}

bool TfmEditInput::ReadInt(const QString& ATitle, const QString& APrompt, int& AInt)
{
    double value = AInt;
    const bool result = ReadNum(ATitle, APrompt, QString(), value);
    AInt = int(std::trunc(value));
    return result;
}

bool TfmEditInput::ReadDat(const QString& ATitle, const QString& APrompt, core::TDateTime& ADat)
{
    return ReadDat(ATitle, APrompt, ekDate, ADat);
}

bool TfmEditInput::ReadDat(const QString& ATitle, const QString& APrompt, TEditKind AKind, core::TDateTime& ADat)
{
    std::unique_ptr<TfmEditInput> form(TBaseForm::Create<TfmEditInput>(nullptr, ATitle, APrompt));
    TUxEdit* edit = form->Edit();
    edit->SetEditKind(AKind);
    edit->SetAsDateTime(ADat);
    if (form->Execute())
        ADat = edit->AsDateTime();
    else
        ADat = 0;
    return ADat > 0;
}

// ---------------------------------------------------------------------------
// TfmMemoInput

TfmMemoInput::TfmMemoInput(QWidget* AOwner, int AMaxLength)
    : TfmInput(AOwner), fMaxLength(AMaxLength)
{
    BuildInput();
    resize(500, 300);
    QFont font = Input()->font();
    font.setPointSize(8);
    Input()->setFont(font);
}

TfmMemoInput::~TfmMemoInput() = default;

TUxMemo* TfmMemoInput::Memo() const
{
    return static_cast<TUxMemo*>(Input());
}

QWidget* TfmMemoInput::CreateInput()
{
    auto* memo = new TUxMemo(this);
    memo->setObjectName(QStringLiteral("mmInput"));
    memo->SetMaxLength(fMaxLength);
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { InputChange(memo); });
    return memo;
}

QString TfmMemoInput::GetText()
{
    return Memo()->Text();
}

void TfmMemoInput::SetTextValue(const QString& AValue)
{
    Memo()->SetText(AValue);
}

bool TfmMemoInput::ReadTxt(const QString& ATitle, const QString& APrompt, QString& ATxt, int AMaxLength)
{
    std::unique_ptr<TfmMemoInput> form(TBaseForm::Create<TfmMemoInput>(nullptr, AMaxLength));
    QString title = ATitle;
    if (AMaxLength != 0)
        title = QStringLiteral("%1 (Qtde máx. caracteres: %2)").arg(ATitle).arg(AMaxLength);
    form->SetTitle(title);
    form->SetPrompt(APrompt);
    form->SetText(ATxt);
    if (form->Execute())
        ATxt = form->Text();
    else
        ATxt.clear();
    return !ATxt.isEmpty();
}

} // namespace lorvane::ui
