#include "ui/controls/search_frame.h"

#include "data/dao.h"
#include "data/dataset_routines.h"
#include "data/field.h"
#include "ui/controls/drawers.h"
#include "ui/controls/ux_db_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace lorvane::ui {

namespace {

const QString kNoField = QStringLiteral("(SELECIONE UM CAMPO)");

} // namespace

// ---- TSearchEdit ----

TSearchEdit::TSearchEdit(QWidget* AParent)
    : TUxEdit(AParent)
{
}

void TSearchEdit::FilterKey(QChar& AKey)
{
    TUxEdit::FilterKey(AKey);
    AKey = AKey.toUpper();
}

// ---- TSearchMenuItem ----

TSearchMenuItem::TSearchMenuItem(QObject* AOwner)
    : QAction(AOwner)
{
}

core::Field* TSearchMenuItem::Field() const
{
    return fField.data();
}

void TSearchMenuItem::SetField(core::Field* AValue)
{
    fField = AValue;
    fFieldName = AValue ? AValue->FieldName() : QString();
}

// ---- TfrmSearch ----

TfrmSearch::TfrmSearch(QWidget* AParent)
    : QFrame(AParent)
{
    setObjectName(QStringLiteral("frmSearch"));
    resize(402, 21);
    setAutoFillBackground(true);
    // The frame is one text line high: its texts take the small dialog size
    // so the field button's captions fit its 152 pixels.
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);

    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    imgSearch = new QLabel(this);
    imgSearch->setObjectName(QStringLiteral("imgSearch"));
    imgSearch->setFixedSize(18, 19);
    imgSearch->setAlignment(Qt::AlignCenter);
    imgSearch->setPixmap(LoadPngBitmap(QStringLiteral("PNG_SEARCH_16")));
    imgSearch->setContentsMargins(0, 1, 0, 1);
    box->addWidget(imgSearch);

    btField = new QToolButton(this);
    btField->setObjectName(QStringLiteral("btField"));
    btField->setFixedWidth(152);
    btField->setAutoRaise(true);
    btField->setFocusPolicy(Qt::NoFocus);
    btField->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The drop-down arrow sits right of the caption.
    btField->setLayoutDirection(Qt::RightToLeft);
    btField->setIcon(QIcon(QPixmap::fromImage(LoadImageResource(QStringLiteral("BM_DOWN")))));
    box->addWidget(btField);

    edSearch = new TSearchEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setFrame(false);
    edSearch->SetChangeDelay(700);
    edSearch->SetTextHint(QStringLiteral("Pesquisar..."));
    box->addWidget(edSearch, 1);

    btClear = new QToolButton(this);
    btClear->setObjectName(QStringLiteral("btClear"));
    btClear->setFixedWidth(23);
    btClear->setAutoRaise(true);
    btClear->setFocusPolicy(Qt::NoFocus);
    btClear->setIcon(CreatePngIcon(QStringLiteral("CLEAR"), 16));
    btClear->setToolTip(QStringLiteral("Limpar a pesquisa"));
    btClear->hide();
    box->addWidget(btClear);

    pmFields = new QMenu(this);
    pmFields->setObjectName(QStringLiteral("pmFields"));

    setTabOrder(edSearch, btField);
    setFocusProxy(edSearch);

    connect(btField, &QToolButton::clicked, this, [this] { FieldButtonClick(); });
    connect(btClear, &QToolButton::clicked, this, [this] { ClearButtonClick(); });
    edSearch->SetOnChange([this](QObject*) { EditChanged(); });
    edSearch->SetOnExit([this](QObject*) { EditExit(); });

    SetSelectedItem(-1);
    ShowBorder(true);
}

TfrmSearch::~TfrmSearch()
{
    edSearch->SetOnChange(nullptr);
    edSearch->SetOnExit(nullptr);
}

TSearchMenuItem* TfrmSearch::AddItem(const QString& ACaption)
{
    auto* item = new TSearchMenuItem(this);
    item->setText(ACaption);
    item->SetTag(int(fItems.size()));
    fItems.append(item);
    pmFields->addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
    return item;
}

TSearchMenuItem* TfrmSearch::AddItem(const QString& ACaption, const QString& AFieldName)
{
    TSearchMenuItem* item = AddItem(ACaption);
    item->SetFieldName(AFieldName);
    return item;
}

TSearchMenuItem* TfrmSearch::AddItem(core::Field* AField)
{
    TSearchMenuItem* item = AddItem(AField->DisplayLabel());
    item->SetField(AField);
    return item;
}

void TfrmSearch::LoadFields(const core::StringList& AFields)
{
    ClearItems();
    for (int i = 0; i < AFields.Count(); ++i)
        if (core::Field* field = core::FieldOfLine(AFields, i))
            AddItem(field);
}

void TfrmSearch::LoadFields(core::TDAO* ADAO)
{
    core::StringList fields;
    if (ADAO)
        ADAO->GetFieldList(core::fltSearch, fields);
    LoadFields(fields);
}

void TfrmSearch::LoadFields(TUxDBGrid* AGrid)
{
    ClearItems();
    if (!AGrid)
        return;
    for (int i = 0; i < AGrid->ColumnCount(); ++i)
        if (core::Field* field = AGrid->Columns(i)->Field())
            AddItem(field);
}

void TfrmSearch::AddItems(const QStringList& AArray, int ASelected)
{
    for (const QString& caption : AArray)
        AddItem(caption);
    SetSelectedItem(ASelected);
}

void TfrmSearch::ClearItems()
{
    pmFields->clear();
    qDeleteAll(fItems);
    fItems.clear();
    SetSelectedItem(-1);
}

int TfrmSearch::FieldCount() const
{
    return int(fItems.size());
}

TSearchMenuItem* TfrmSearch::Items(int AIndex) const
{
    return AIndex >= 0 && AIndex < fItems.size() ? fItems[AIndex] : nullptr;
}

QString TfrmSearch::GetFields(int AIndex) const
{
    const TSearchMenuItem* item = Items(AIndex);
    return item ? item->FieldName() : QString();
}

void TfrmSearch::SetSelectedItem(int AValue)
{
    if (const TSearchMenuItem* item = Items(AValue)) {
        fSelectedItem = AValue;
        btField->setText(item->text());
    } else {
        fSelectedItem = -1;
        btField->setText(kNoField);
    }
}

QString TfrmSearch::SelectedField() const
{
    return GetFields(fSelectedItem);
}

void TfrmSearch::SetSelectedField(const QString& AValue)
{
    if (AValue.isEmpty()) {
        SetSelectedItem(-1);
        return;
    }
    for (const TSearchMenuItem* item : std::as_const(fItems))
        if (item->FieldName() == AValue) {
            SetSelectedItem(item->Tag());
            return;
        }
}

void TfrmSearch::ShowBorder(bool AShow)
{
    setFrameShape(AShow ? QFrame::StyledPanel : QFrame::NoFrame);
    setFrameShadow(AShow ? QFrame::Sunken : QFrame::Plain);
    edSearch->setContentsMargins(0, AShow ? 1 : 2, 0, 2);
}

void TfrmSearch::ShowClearButton(bool AShow)
{
    btClear->setVisible(AShow);
}

void TfrmSearch::FieldButtonClick()
{
    pmFields->popup(btField->mapToGlobal(QPoint(0, btField->height())));
}

void TfrmSearch::ClearButtonClick()
{
    edSearch->clear();
    edSearch->setFocus(Qt::OtherFocusReason);
    if (OnClear)
        OnClear(this);
    if (fQueryMode == sqmOnExit && OnQuery)
        OnQuery(this);
}

void TfrmSearch::EditChanged()
{
    if (fQueryMode == sqmOnChange) {
        if (edSearch->IsNull()) {
            if (OnClear)
                OnClear(this);
        } else if (OnQuery) {
            OnQuery(this);
        }
    }
    if (OnChange)
        OnChange(edSearch);
    else
        btClear->setVisible(!edSearch->IsNull());
}

void TfrmSearch::EditExit()
{
    if (edSearch->isModified() && fQueryMode == sqmOnExit) {
        if (OnQuery)
            OnQuery(this);
        edSearch->setModified(false);
    }
}

void TfrmSearch::ItemClick(TSearchMenuItem* AItem)
{
    SetSelectedItem(AItem->Tag());
    if (OnFieldChange)
        OnFieldChange(this);
}

} // namespace lorvane::ui
