#include "ui/controls/ux_db_lookup.h"

#include "data/dao.h"
#include "core/util/var_routines.h"
#include "ui/controls/lookup_grid.h"
#include "ui/forms/form_helpers.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace lorvane::ui {

using core::DataSet;
using core::DataSource;
using core::Variant;

namespace {

// Grey of a disabled combo's text.
const QColor kDisabledText(0x80, 0x80, 0x80);

// The list field at an index of a ";"-separated list, the first one when the
// index is outside it.
QString listFieldAt(const QString& AListField, int AIndex)
{
    if (!AListField.contains(QLatin1Char(';')))
        return AListField;
    const QStringList parts = AListField.split(QLatin1Char(';'));
    const QString picked = AIndex >= 0 && AIndex < parts.size() ? parts[AIndex] : parts.first();
    return picked.trimmed();
}

// Whether a key press is the shortcut (key and modifiers together).
bool matchesShortcut(const QKeyEvent* AEvent, const QKeySequence& AShortcut)
{
    if (AShortcut.isEmpty())
        return false;
    const Qt::KeyboardModifiers mods =
        AEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return AShortcut[0] == QKeyCombination(mods, Qt::Key(AEvent->key()));
}

} // namespace

// Follows the list dataset: opening and closing re-read the list fields.
class TUxDBCustomLookup::ListLink : public core::DataLink {
public:
    explicit ListLink(TUxDBCustomLookup* AOwner) : fOwner(AOwner) {}

protected:
    void ActiveChanged() override { fOwner->listActiveChanged(); }
    void LayoutChanged() override { fOwner->listActiveChanged(); }

private:
    TUxDBCustomLookup* fOwner;
};

// Follows the data field: its value is the key.
class TUxDBCustomLookup::FieldLink : public core::DataLink {
public:
    explicit FieldLink(TUxDBCustomLookup* AOwner) : fOwner(AOwner) { SetVisualControl(true); }
    core::Field* field() const
    {
        DataSet* ds = GetDataSet();
        return Active() && ds && !fOwner->fDataFieldName.isEmpty() ? ds->FindField(fOwner->fDataFieldName) : nullptr;
    }

protected:
    void ActiveChanged() override { fOwner->dataFieldChanged(); }
    void RecordChanged(core::Field* AField) override
    {
        if (!AField || AField == field())
            fOwner->dataFieldChanged();
    }

private:
    TUxDBCustomLookup* fOwner;
};

TUxDBCustomLookup::TUxDBCustomLookup(QWidget* AOwner)
    : QWidget(AOwner),
      fButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
      fNullValueKey(QKeySequence(Qt::Key_Delete)),
      fListLink(std::make_unique<ListLink>(this)),
      fFieldLink(std::make_unique<FieldLink>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    fSearchClock.start();
    resize(145, 0);
    applyHeight();
}

TUxDBCustomLookup::~TUxDBCustomLookup()
{
    fDestroying = true;
    qApp->removeEventFilter(this);
    fListLink->SetDataSource(nullptr);
    fFieldLink->SetDataSource(nullptr);
    delete fLookupGrid.data();
}

// ---- properties ----------------------------------------------------------

void TUxDBCustomLookup::SetListSource(DataSource* AValue)
{
    if (fListSource == AValue)
        return;
    fListSource = AValue;
    fListLink->SetDataSource(AValue);
    UpdateListFields();
}

void TUxDBCustomLookup::SetKeyField(const QString& AValue)
{
    if (fKeyFieldName == AValue)
        return;
    fKeyFieldName = AValue;
    UpdateListFields();
}

void TUxDBCustomLookup::SetListField(const QString& AValue)
{
    if (fListFieldName == AValue)
        return;
    fListFieldName = AValue;
    UpdateListFields();
}

void TUxDBCustomLookup::SetListFieldIndex(int AValue)
{
    fListFieldIndex = AValue;
    UpdateListFields();
}

void TUxDBCustomLookup::SetKeyValue(const Variant& AValue)
{
    if (fKeyValue.identical(AValue) || (fKeyValue.isEmptyOrNull() && AValue.isEmptyOrNull()))
        return;
    fKeyValue = AValue;
    KeyValueChanged();
}

QString TUxDBCustomLookup::KeyAsString() const
{
    return core::VarToStrDef(fKeyValue, QString());
}

void TUxDBCustomLookup::SetKeyAsString(const QString& AValue)
{
    DataSet* ds = ListDataSet();
    if (fKeyFieldName.isEmpty() || !fListSource || !ds)
        return;
    if (core::Field* key = ds->FindField(fKeyFieldName))
        SetKeyValue(core::VarAsType(Variant(AValue), core::FieldTypeVarType(key->DataType())));
}

DataSet* TUxDBCustomLookup::ListDataSet() const
{
    return fListSource ? fListSource->GetDataSet() : nullptr;
}

bool TUxDBCustomLookup::ListActive() const
{
    DataSet* ds = ListDataSet();
    return fListLink->Active() && ds && fListField && ds->FindField(fKeyFieldName);
}

DataSource* TUxDBCustomLookup::GetDataSource() const
{
    return fFieldLink->GetDataSource();
}

void TUxDBCustomLookup::SetDataSource(DataSource* AValue)
{
    fFieldLink->SetDataSource(AValue);
    dataFieldChanged();
}

void TUxDBCustomLookup::SetDataField(const QString& AValue)
{
    fDataFieldName = AValue;
    dataFieldChanged();
}

core::Field* TUxDBCustomLookup::Field() const
{
    return fFieldLink->field();
}

bool TUxDBCustomLookup::CanModify() const
{
    if (fReadOnly)
        return false;
    if (fDataFieldName.isEmpty())
        return true;
    core::Field* field = Field();
    DataSet* ds = field ? field->GetDataSet() : nullptr;
    return field && !field->ReadOnly() && !fFieldLink->ReadOnly() && ds && ds->CanModify();
}

void TUxDBCustomLookup::SetLookupGridClass(TLookupGridClass AValue)
{
    fLookupGridClass = std::move(AValue);
    // A grid of the old class would be shown again: make the next drop-down
    // build a new one.
    if (fListVisible)
        CloseUp(false);
    delete fLookupGrid.data();
    fGridReady = false;
}

QSize TUxDBCustomLookup::sizeHint() const
{
    return {width() > 0 ? width() : 145, fontMetrics().height() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8};
}

void TUxDBCustomLookup::applyHeight()
{
    setFixedHeight(sizeHint().height());
}

// ---- the list and the key --------------------------------------------------

QString TUxDBCustomLookup::ShownFieldName() const
{
    return listFieldAt(fListFieldName, fListFieldIndex);
}

void TUxDBCustomLookup::UpdateListFields()
{
    if (fUpdating || fDestroying)
        return;
    // Asked before the guard goes up: a combo that makes its list on demand
    // sets its list source here, which runs a full update of its own.
    const bool hasList = HasListSource();
    fUpdating = true;
    fGridReady = false;
    if (fListFieldName.isEmpty())
        fShownFieldName.clear();
    try {
        if (hasList && !fListFieldName.isEmpty()) {
            fShownFieldName = ShownFieldName();
            PrepareLookupGrid();
        }
    } catch (...) {
        // The first failure is the one to report; the text still follows.
        fUpdating = false;
        try {
            resolveShownField();
        } catch (...) {
        }
        throw;
    }
    fUpdating = false;
    resolveShownField();
}

void TUxDBCustomLookup::resolveShownField()
{
    fListField = nullptr;
    DataSet* ds = ListDataSet();
    if (fListLink->Active() && ds && !fShownFieldName.isEmpty()) {
        if (!fKeyFieldName.isEmpty())
            ds->FieldByName(fKeyFieldName);
        fListField = ds->FieldByName(fShownFieldName);
    }
    refreshShownText();
}

void TUxDBCustomLookup::listActiveChanged()
{
    if (!fUpdating)
        UpdateListFields();
}

void TUxDBCustomLookup::dataFieldChanged()
{
    if (fDataFieldName.isEmpty() || !GetDataSource())
        return;
    core::Field* field = Field();
    SetKeyValue(field ? field->AsVariant() : Variant::null());
}

bool TUxDBCustomLookup::LocateKey()
{
    DataSet* ds = ListDataSet();
    if (fKeyValue.isEmptyOrNull() || !ds || fKeyFieldName.isEmpty())
        return false;
    try {
        return ds->Locate(fKeyFieldName, fKeyValue);
    } catch (const core::Exception&) {
        // A key that cannot be compared with the list's keys is simply not there.
        return false;
    }
}

void TUxDBCustomLookup::refreshShownText()
{
    fKeySelected = fListField && ListActive() && LocateKey();
    if (fKeySelected) {
        fText = fListField->DisplayText();
        fAlignment = fListField->Alignment();
    } else {
        fText.clear();
        fAlignment = core::taLeftJustify;
    }
    update();
}

void TUxDBCustomLookup::KeyValueChanged()
{
    refreshShownText();
    if (!fDestroying && fKeySelected && OnKeyChange)
        OnKeyChange(this);
}

void TUxDBCustomLookup::SynchKey()
{
    DataSet* ds = ListDataSet();
    if (fKeyFieldName.isEmpty() || !fListSource || !ds)
        return;
    SelectKeyValue(ds->FieldByName(fKeyFieldName)->AsVariant());
}

void TUxDBCustomLookup::SelectKeyValue(const Variant& AValue)
{
    core::Field* field = Field();
    if (!fDataFieldName.isEmpty() && GetDataSource()) {
        if (field && fFieldLink->Edit())
            field->SetText(core::VarToStrDef(AValue, QString()));
    } else {
        SetKeyValue(AValue);
    }
    update();
    Click();
}

void TUxDBCustomLookup::Click()
{
    if (fEditListField && fFieldLink->Editing())
        copyListFields();
    if (OnClick)
        OnClick(this);
}

void TUxDBCustomLookup::copyListFields()
{
    if (OnEditListField) {
        OnEditListField(this);
        return;
    }
    DataSet* list = ListDataSet();
    DataSet* target = fFieldLink->GetDataSet();
    if (!list || !target || fListFieldName.isEmpty())
        return;
    const QStringList from = fListFieldName.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!fDataListField.isEmpty()) {
        const QStringList to = fDataListField.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (int i = 0; i < from.size() && i < to.size(); ++i)
            target->FieldByName(to[i].trimmed())->SetAsVariant(list->FieldByName(from[i].trimmed())->AsVariant());
        return;
    }
    for (const QString& name : from)
        if (core::Field* dest = target->FindField(name.trimmed()))
            dest->SetAsVariant(list->FieldByName(name.trimmed())->AsVariant());
}

// ---- drop-down -------------------------------------------------------------

bool TUxDBCustomLookup::HasListSource() const
{
    return fListSource && fListSource->GetDataSet() && !fDestroying;
}

void TUxDBCustomLookup::PrepareLookupGrid()
{
    if (!fLookupGrid) {
        fLookupGrid = fLookupGridClass ? fLookupGridClass(this) : new TLookupGrid(this);
        fLookupGrid->setParent(this, fLookupGrid->windowFlags());
        fLookupGrid->hide();
        fLookupGrid->SetAutoAdjustColumns(true);
        fLookupGrid->resize(fLookupGrid->width(), 300);
        fLookupGrid->viewport()->installEventFilter(this);
    }
    if (!HasListSource())
        return;
    DataSet* ds = ListDataSet();
    if (!ds->Active())
        ds->Open();
    if (!fGridReady) {
        fLookupGrid->SetDataSource(fListSource);
        fLookupGrid->CreateCols(ds, fListFieldName);
        fLookupGrid->SetSearchField(fShownFieldName.isEmpty() ? ShownFieldName() : fShownFieldName);
        fGridReady = true;
    }
}

void TUxDBCustomLookup::DropDown()
{
    if (fListVisible)
        return;
    if (OnDropDown)
        OnDropDown(this);
    PrepareLookupGrid();
    TLookupGrid* grid = fLookupGrid;
    grid->resize(fDropDownWidth > 0 ? fDropDownWidth : width(), grid->height());
    // A long name beside a short code gets the room it needs.
    grid->FitColumnsToContent();
    const QRect area = ScreenWorkArea();
    QPoint at = mapToGlobal(QPoint(0, 0));
    const int comboTop = at.y();
    if (at.x() + grid->width() > area.x() + area.width())
        at.setX(mapToGlobal(QPoint(width(), 0)).x() - grid->width());
    if (comboTop + height() + grid->height() > area.y() + area.height())
        at.setY(comboTop - grid->height());
    else
        at.setY(comboTop + height() + 1);
    grid->move(at);
    grid->ClearListSearchText();
    grid->show();
    fListVisible = true;
    // A press anywhere else closes the list (see eventFilter).
    qApp->installEventFilter(this);
    update();
}

void TUxDBCustomLookup::CloseUp(bool AAccept)
{
    if (!fListVisible)
        return;
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && fLookupGrid && grabber == fLookupGrid->viewport())
        grabber->releaseMouse();
    qApp->removeEventFilter(this);
    setFocus();
    fLookupGrid->hide();
    fListVisible = false;
    update();
    if (AAccept && CanModify())
        SynchKey();
    if (OnCloseUp)
        OnCloseUp(this);
}

// ---- keys and mouse ------------------------------------------------------

void TUxDBCustomLookup::incrementalSearch(const QString& AText)
{
    // Typing with the list closed picks the first record whose shown field
    // starts with what was typed in the last two seconds.
    if (fSearchClock.restart() > 2000)
        fSearchText.clear();
    const QString search = fSearchText + AText;
    if (!fListField || !ListActive() || !CanModify())
        return;
    if (ListDataSet()->Locate(fListField->FieldName(), Variant(search), core::loCaseInsensitive | core::loPartialKey)) {
        fSearchText = search;
        SynchKey();
    }
}

void TUxDBCustomLookup::keyPressEvent(QKeyEvent* AEvent)
{
    const int key = AEvent->key();
    const bool alt = AEvent->modifiers() & Qt::AltModifier;

    if (matchesShortcut(AEvent, fNullValueKey) && CanModify()) {
        if (fDataFieldName.isEmpty() || !GetDataSource()) {
            SetKeyValue(Variant::null());
            if (OnKeyChange)
                OnKeyChange(this);
        } else {
            SelectKeyValue(Variant::null());
        }
        AEvent->accept();
        return;
    }

    if (fListVisible && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        CloseUp(key != Qt::Key_Escape);
        AEvent->accept();
        return;
    }

    if (ListActive()) {
        if (alt && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            if (fListVisible)
                CloseUp(true);
            else
                DropDown();
            AEvent->accept();
            return;
        }
        if (!fListVisible && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            if (CanModify() && HasListSource()) {
                DataSet* ds = ListDataSet();
                if (!LocateKey())
                    ds->First();
                else if (key == Qt::Key_Up)
                    ds->Prior();
                else
                    ds->Next();
                SynchKey();
            }
            AEvent->accept();
            return;
        }
        if (fListVisible) {
            switch (key) {
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                if (CanModify()) {
                    fLookupGrid->HandleKey(AEvent);
                    SynchKey();
                }
                AEvent->accept();
                return;
            case Qt::Key_Left:
            case Qt::Key_Right:
                fLookupGrid->ScrollColumns(key == Qt::Key_Left ? -1 : 1);
                AEvent->accept();
                return;
            default:
                fLookupGrid->HandleKey(AEvent);
                AEvent->accept();
                return;
            }
        }
    }

    const QString text = AEvent->text();
    if (!fListVisible && !text.isEmpty() && text[0].unicode() >= 32 && !(AEvent->modifiers() & Qt::ControlModifier)) {
        incrementalSearch(text);
        AEvent->accept();
        return;
    }
    QWidget::keyPressEvent(AEvent);
}

void TUxDBCustomLookup::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(AEvent);
        return;
    }
    if (focusPolicy() == Qt::NoFocus || !isEnabled())
        return;
    setFocus(Qt::MouseFocusReason);
    if (fListVisible) {
        CloseUp(false);
    } else if (ListActive()) {
        fPressed = AEvent->position().x() >= width() - fButtonWidth;
        DropDown();
    }
    update();
}

void TUxDBCustomLookup::mouseReleaseEvent(QMouseEvent* AEvent)
{
    fPressed = false;
    update();
    QWidget::mouseReleaseEvent(AEvent);
}

void TUxDBCustomLookup::focusInEvent(QFocusEvent* AEvent)
{
    QWidget::focusInEvent(AEvent);
    update();
}

void TUxDBCustomLookup::focusOutEvent(QFocusEvent* AEvent)
{
    QWidget::focusOutEvent(AEvent);
    CloseUp(false);
    update();
}

void TUxDBCustomLookup::enterEvent(QEnterEvent* AEvent)
{
    fMouseInControl = true;
    update();
    QWidget::enterEvent(AEvent);
}

void TUxDBCustomLookup::leaveEvent(QEvent* AEvent)
{
    fMouseInControl = false;
    update();
    QWidget::leaveEvent(AEvent);
}

void TUxDBCustomLookup::changeEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::FontChange)
        applyHeight();
    QWidget::changeEvent(AEvent);
}

bool TUxDBCustomLookup::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (fListVisible && AEvent->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(AWatched);
        const bool ours = widget == this || (fLookupGrid && (widget == fLookupGrid || fLookupGrid->isAncestorOf(widget)));
        if (widget && !ours)
            CloseUp(false);
    }
    if (fLookupGrid && AWatched == fLookupGrid->viewport() && AEvent->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(AEvent);
        if (mouse->button() == Qt::LeftButton)
            CloseUp(fLookupGrid->viewport()->rect().contains(mouse->position().toPoint()));
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

// ---- painting ------------------------------------------------------------

void TUxDBCustomLookup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const bool focusedLook = hasFocus() && !fListVisible;
    const QRect textArea(0, 0, width() - fButtonWidth - 1, height());
    QColor back = palette().color(QPalette::Base);
    QColor fore = palette().color(QPalette::Text);
    if (focusedLook) {
        back = palette().color(QPalette::Highlight);
        fore = palette().color(QPalette::HighlightedText);
    }
    if (!isEnabled())
        fore = kDisabledText;
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.fillRect(textArea, back);
    painter.setPen(fore);
    const QRect textRect = textArea.adjusted(2, 0, -2, 0);
    Qt::Alignment align = Qt::AlignVCenter;
    align |= fAlignment == core::taRightJustify ? Qt::AlignRight
             : fAlignment == core::taCenter     ? Qt::AlignHCenter
                                                : Qt::AlignLeft;
    painter.drawText(textRect, int(align), fontMetrics().elidedText(fText, Qt::ElideRight, textRect.width()));
    if (focusedLook) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textArea.adjusted(1, 1, -1, -1);
        focus.backgroundColor = back;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }

    // The button: a combo arrow, sunken while pressed, greyed while the list
    // cannot drop down.
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.rect = QRect(width() - fButtonWidth, 0, fButtonWidth, height());
    opt.subControls = QStyle::SC_ComboBoxArrow;
    opt.editable = false;
    opt.frame = false;
    if (!isEnabled() || !ListActive())
        opt.state &= ~QStyle::State_Enabled;
    if (fPressed) {
        opt.state |= QStyle::State_Sunken;
        opt.activeSubControls = QStyle::SC_ComboBoxArrow;
    }
    if (fMouseInControl && !fListVisible)
        opt.state |= QStyle::State_MouseOver;
    else
        opt.state &= ~QStyle::State_MouseOver;
    painter.save();
    painter.setClipRect(opt.rect);
    QStyleOption arrow = opt;
    arrow.rect = opt.rect.adjusted(fButtonWidth / 4, height() / 3, -fButtonWidth / 4, -height() / 3);
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &painter, this);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
    painter.restore();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- TUxDBLookupCombo ----------------------------------------------------

TUxDBLookupCombo::TUxDBLookupCombo(QWidget* AOwner) : TUxDBCustomLookup(AOwner) {}

TUxDBLookupCombo::~TUxDBLookupCombo()
{
    fDestroying = true;
    SetListSource(nullptr);
    freeDAO();
}

void TUxDBLookupCombo::freeDAO()
{
    if (fOwnsDAO)
        delete fDAO.data();
    fDAO = nullptr;
    fOwnsDAO = false;
}

core::TDAO* TUxDBLookupCombo::DAO()
{
    if (fDAO || fDestroying)
        return fDAO;
    core::TDAO* dao = nullptr;
    if (OnCreateDAO)
        OnCreateDAO(this, dao);
    if (!dao && !fTableCode.isEmpty()) {
        if (core::TDAOContainer* container = core::DAOContainer()) {
            dao = container->CreateDAO(this, fTableCode);
            fOwnsDAO = dao != nullptr;
            if (dao && !dao->HasInfo())
                dao->LoadInfo(fTableCode);
        }
    }
    if (!dao)
        return nullptr;
    fDAO = dao;
    if (OnPrepareDAO)
        OnPrepareDAO(this);
    dao->PrepareToTarget(core::tkSelector);
    SetListSource(dao->GetDataSource());
    return dao;
}

bool TUxDBLookupCombo::HasListSource() const
{
    // A combo that can make its DAO makes it when the list is first needed.
    if (!ListSource() && !fDAO && !fDestroying && (OnCreateDAO || !fTableCode.isEmpty()))
        const_cast<TUxDBLookupCombo*>(this)->DAO();
    return TUxDBCustomLookup::HasListSource();
}

void TUxDBLookupCombo::SetTableCode(const QString& AValue)
{
    if (fTableCode == AValue)
        return;
    fTableCode = AValue;
    RecreateLookup();
}

void TUxDBLookupCombo::RecreateLookup()
{
    SetListSource(nullptr);
    freeDAO();
    UpdateListFields();
    if (GetDataSource() && !DataField().isEmpty())
        refreshShownText();
    else
        Clear();
}

void TUxDBLookupCombo::LoadLookupInfo(const QString& ATableCode)
{
    SetUpdating(true);
    SetKeyField(QString());
    SetListField(QString());
    SetTableCode(ATableCode);
    SetUpdating(false);
    if (fTableCode.isEmpty())
        return;
    core::TDAO* dao = DAO();
    if (dao && dao->HasInfo()) {
        SetKeyField(dao->Info()->KeyField());
        SetListField(dao->Info()->NameField());
    }
}

void TUxDBLookupCombo::LoadLookupInfo(core::TDAOInfo* AInfo)
{
    LoadLookupInfo(AInfo ? AInfo->TableCode() : QString());
}

void TUxDBLookupCombo::InsertAndSelect()
{
    core::TDAO* dao = DAO();
    if (dao && dao->CanInsert() && dao->Insert())
        SynchKey();
}

void TUxDBLookupCombo::ShowListSelector()
{
    core::TDAO* dao = DAO();
    if (dao && dao->ShowListForm(true))
        SynchKey();
}

void TUxDBLookupCombo::PrepareLookupGrid()
{
    if (fDAO && !fDAO->Active() && fSortList && !ShownFieldName().isEmpty()) {
        fDAO->SQL().SetOrderBy(ShownFieldName());
        fDAO->SQL().ReplaceDefault();
    }
    TUxDBCustomLookup::PrepareLookupGrid();
}

void TUxDBLookupCombo::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Insert && AEvent->modifiers() == Qt::NoModifier && CanModify()) {
        ShowListSelector();
        AEvent->accept();
        return;
    }
    TUxDBCustomLookup::keyPressEvent(AEvent);
}

} // namespace lorvane::ui
