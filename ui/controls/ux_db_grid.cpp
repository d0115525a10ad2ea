#include "ui/controls/ux_db_grid.h"

#include "data/dao.h"
#include "data/dao_container.h"
#include "data/dataset_routines.h"
#include "data/field_classes.h"
#include "data/typed_fields.h"
#include "data/virtual_field.h"
#include "core/util/exception.h"
#include "core/util/exception_hook.h"
#include "core/util/messages.h"
#include "core/util/string_list.h"
#include "core/util/string_routines.h"
#include "ui/controls/drawers.h"
#include "ui/controls/memo_editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>

#include <climits>

namespace lorvane::ui {

using core::DataSet;
using core::DataSource;
using core::Field;
using core::TDAO;
using core::Variant;

namespace {

constexpr int kGridLineWidth = 1;
constexpr int kMinAdjustedWidth = 16;
constexpr int kIndicatorWidth = 11;
constexpr qint64 kSearchPause = 3000;
const QColor kSortedColumnColor(0xF7, 0xF7, 0xF7);

// Runs an action of a widget event: an error goes to the exception dialog
// and never into the event loop.
template <class Fn>
void guarded(Fn&& AFn)
{
    try {
        AFn();
    } catch (const core::EAbort&) {
    } catch (const std::exception& e) {
        core::ShowException(e);
    }
}

bool isBlobField(const Field* AField)
{
    if (!AField)
        return false;
    switch (AField->DataType()) {
    case core::ftBlob:
    case core::ftMemo:
    case core::ftGraphic:
    case core::ftWideMemo:
        return true;
    default:
        return false;
    }
}

bool isBooleanField(const Field* AField)
{
    return AField && AField->DataType() == core::ftBoolean;
}

TAlignment uiAlignment(core::TAlignment A)
{
    return A == core::taRightJustify ? taRightJustify : A == core::taCenter ? taCenter : taLeftJustify;
}

} // namespace

// ---------------------------------------------------------------------------
// Title row: paints the sort arrows and reports title clicks that began and
// ended inside the (slightly shrunk) title cell.

class TUxDBGridTitle : public QHeaderView {
public:
    explicit TUxDBGridTitle(TUxDBGrid* AGrid) : QHeaderView(Qt::Horizontal, AGrid), fGrid(AGrid)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        setSortIndicatorShown(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QImage up = LoadImageResource(QStringLiteral("BM_UP"));
        QImage down = LoadImageResource(QStringLiteral("BM_DOWN"));
        fUp = maskedWhite(up);
        fDown = maskedWhite(down);
    }

    static QPixmap maskedWhite(const QImage& AImage)
    {
        if (AImage.isNull())
            return {};
        QImage img = AImage.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                    img.setPixel(x, y, 0);
        return QPixmap::fromImage(img);
    }

protected:
    // Title cells are fixed cells: a flat face, a line at the right and at
    // the bottom, the caption in the column's title alignment and, on a
    // sorted column, its arrow at the right.
    void paintSection(QPainter* APainter, const QRect& ARect, int ALogical) const override
    {
        TUxDBGridColumn* column = fGrid->Columns(ALogical);
        APainter->save();
        APainter->fillRect(ARect, palette().color(QPalette::Button));
        APainter->setPen(palette().color(QPalette::Mid));
        APainter->drawLine(ARect.topRight(), ARect.bottomRight());
        APainter->drawLine(ARect.bottomLeft(), ARect.bottomRight());
        const QPixmap* arrow = nullptr;
        if (column) {
            const QString sortField = column->SortField();
            for (const QString& entry : fGrid->SortedColList()) {
                QString name, value;
                core::SplitAt(entry, name, value, QLatin1Char('='));
                if (!sortField.isEmpty() && name.compare(sortField, Qt::CaseInsensitive) == 0) {
                    arrow = value == QLatin1String("D") ? &fDown : &fUp;
                    break;
                }
            }
        }
        QRect text = ARect.adjusted(4, 0, -4, 0);
        if (arrow && !arrow->isNull()) {
            APainter->drawPixmap(ARect.right() - 5 - arrow->width(),
                                 ARect.top() + (ARect.height() - arrow->height()) / 2, *arrow);
            text.setRight(ARect.right() - 9 - arrow->width());
        }
        if (fGrid->fClickInfo.HitCol == ALogical && fGrid->fClickInfo.OverHitCol)
            text.translate(1, 1);
        const QString caption = model() ? model()->headerData(ALogical, Qt::Horizontal).toString() : QString();
        const TAlignment align = column ? column->TitleAlignment() : taLeftJustify;
        const Qt::Alignment h = align == taRightJustify ? Qt::AlignRight
                                : align == taCenter     ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
        APainter->setPen(palette().color(QPalette::ButtonText));
        APainter->setFont(font());
        APainter->drawText(text, int(h | Qt::AlignVCenter),
                           APainter->fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
        APainter->restore();
    }

    void mousePressEvent(QMouseEvent* AEvent) override
    {
        const int col = logicalIndexAt(AEvent->position().toPoint());
        if (AEvent->button() == Qt::LeftButton && col >= 0) {
            fGrid->TitlePressed(col, AEvent->position().toPoint());
            // Resizing stays the header's own business.
            if (cursor().shape() == Qt::SplitHCursor)
                QHeaderView::mousePressEvent(AEvent);
            viewport()->update();
            return;
        }
        QHeaderView::mousePressEvent(AEvent);
    }

    void mouseReleaseEvent(QMouseEvent* AEvent) override
    {
        if (AEvent->button() == Qt::LeftButton && fGrid->fClickInfo.HitCol >= 0) {
            const int col = logicalIndexAt(AEvent->position().toPoint());
            fGrid->TitleReleased(col, AEvent->position().toPoint(), AEvent->modifiers());
            viewport()->update();
        }
        QHeaderView::mouseReleaseEvent(AEvent);
    }

    void mouseDoubleClickEvent(QMouseEvent* AEvent) override
    {
        if (logicalIndexAt(AEvent->position().toPoint()) >= 0)
            guarded([this] { fGrid->DblClickTitle(); });
    }

public:
    // The rectangle of a title cell in the header's coordinates.
    QRect sectionRect(int ALogical) const
    {
        return QRect(sectionViewportPosition(ALogical), 0, sectionSize(ALogical), height());
    }

private:
    TUxDBGrid* fGrid;
    QPixmap fUp;
    QPixmap fDown;
};

// ---------------------------------------------------------------------------
// Cell painting and editors.

class TUxDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TUxDBGridDelegate(TUxDBGrid* AGrid) : QStyledItemDelegate(AGrid), fGrid(AGrid) {}

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        fGrid->paintCell(APainter, AOption, AIndex);
    }

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex& AIndex) const override
    {
        TUxDBGridColumn* column = fGrid->Columns(AIndex.column());
        auto* editor = new TUxDBGridInplaceEdit(fGrid, column, AParent);
        fGrid->fEditor = editor;
        return editor;
    }

    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override
    {
        auto* editor = static_cast<TUxDBGridInplaceEdit*>(AEditor);
        if (editor->isModified())
            return;
        editor->setText(AIndex.data(Qt::EditRole).toString());
        editor->setModified(false);
    }

    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
    {
        auto* editor = static_cast<TUxDBGridInplaceEdit*>(AEditor);
        // While a suggestion is accepted the bound fields were written by the
        // lookup; the typed text must not overwrite them.
        if (fGrid->fSuggesting || !editor->isModified())
            return;
        guarded([&] {
            if (AModel->setData(AIndex, editor->text(), Qt::EditRole))
                editor->setModified(false);
        });
    }

    void updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption, const QModelIndex&) const override
    {
        AEditor->setGeometry(AOption.rect);
    }

    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        auto* editor = qobject_cast<TUxDBGridInplaceEdit*>(AObject);
        if (editor && AEvent->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(AEvent);
            if (editor->ListVisible()) {
                if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                    editor->CloseUp(true);
                    return true;
                }
                if (key->key() == Qt::Key_Escape) {
                    editor->CloseUp(false);
                    return true;
                }
            } else if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && fGrid->TabOnEnter()) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                return QStyledItemDelegate::eventFilter(AObject, &tab);
            }
        }
        if (editor && AEvent->type() == QEvent::FocusOut && editor->ListVisible())
            return false;
        return QStyledItemDelegate::eventFilter(AObject, AEvent);
    }

private:
    TUxDBGrid* fGrid;
};

// ---------------------------------------------------------------------------
// TUxDBGridColumn

TUxDBGridColumn::TUxDBGridColumn(TUxDBGrid* AGrid) : QObject(AGrid), fGrid(AGrid)
{
    fColor = AGrid->palette().color(QPalette::Base);
}

TUxDBGridColumn::~TUxDBGridColumn()
{
    freeLookup();
    freeRowData();
}

int TUxDBGridColumn::Index() const
{
    return int(fGrid->fColumns.indexOf(const_cast<TUxDBGridColumn*>(this)));
}

void TUxDBGridColumn::SetFieldName(const QString& AValue)
{
    if (fFieldName == AValue)
        return;
    fFieldName = AValue;
    updateSrchField();
    fGrid->syncColumnsToModel();
}

Field* TUxDBGridColumn::Field() const
{
    DataSet* ds = fGrid->GetDataSet();
    return ds && !fFieldName.isEmpty() ? ds->FindField(fFieldName) : nullptr;
}

void TUxDBGridColumn::SetTitle(const QString& AValue)
{
    fTitle = AValue;
    const int i = Index();
    if (i >= 0)
        fGrid->fModel->SetColumnTitle(i, AValue);
}

void TUxDBGridColumn::SetWidth(int AValue)
{
    fWidth = AValue;
    const int i = Index();
    if (i >= 0 && AValue >= 0)
        fGrid->horizontalHeader()->resizeSection(i, AValue);
}

void TUxDBGridColumn::SetVisible(bool AValue)
{
    fVisible = AValue;
    const int i = Index();
    if (i >= 0)
        fGrid->setColumnHidden(i, !AValue);
    fGrid->ColumnsChanged();
}

void TUxDBGridColumn::SetReadOnly(bool AValue)
{
    fReadOnly = AValue;
    fGrid->ColumnsChanged();
}

void TUxDBGridColumn::SetTabStop(bool AValue)
{
    fTabStop = AValue;
    fGrid->ColumnsChanged();
}

void TUxDBGridColumn::SetColor(const QColor& AValue)
{
    fColor = AValue;
    fGrid->viewport()->update();
}

TAlignment TUxDBGridColumn::Alignment() const
{
    if (fAlignmentSet)
        return fAlignment;
    if (const core::Field* f = Field())
        return uiAlignment(f->Alignment());
    return taLeftJustify;
}

void TUxDBGridColumn::SetTitleAlignment(TAlignment AValue)
{
    fTitleAlignment = AValue;
    fGrid->horizontalHeader()->viewport()->update();
}

void TUxDBGridColumn::SetCheckable(bool AValue)
{
    fCheckable = AValue;
    fGrid->viewport()->update();
}

void TUxDBGridColumn::SetDataKind(TColumnDataKind AValue)
{
    if (fDataKind == AValue)
        return;
    freeRowData();
    fDataKind = AValue;
    fGrid->refreshRowData();
}

void TUxDBGridColumn::SetLookupAlias(const QString& AValue)
{
    if (fLookupAlias == AValue)
        return;
    fLookupAlias = AValue;
    if (!AValue.isEmpty())
        fLookupSQL.clear();
    freeLookup();
}

void TUxDBGridColumn::SetLookupSQL(const QString& AValue)
{
    if (fLookupSQL == AValue || AValue.isEmpty()) {
        fLookupSQL = AValue;
        return;
    }
    fLookupSQL = AValue;
    fLookupAlias.clear();
    if (fLookupActive)
        if (TDAO* dao = LookupDAO())
            dao->SQL().SetDefaultText(AValue);
}

void TUxDBGridColumn::SetLookupListField(const QString& AValue)
{
    fLookupListField = AValue;
    updateSrchField();
}

void TUxDBGridColumn::SetLookupListFieldIndex(int AValue)
{
    fLookupListFieldIndex = AValue;
    updateSrchField();
}

void TUxDBGridColumn::updateSrchField()
{
    if (fLookupListField.contains(QLatin1Char(';'))) {
        const QStringList parts = fLookupListField.split(QLatin1Char(';'));
        if (fLookupListFieldIndex >= 0 && fLookupListFieldIndex < parts.size()) {
            fLookupSrchField = parts[fLookupListFieldIndex].trimmed();
            return;
        }
    }
    if (!fLookupListField.isEmpty() && !fLookupListField.contains(QLatin1Char(';')))
        fLookupSrchField = fLookupListField;
    else if (fLookupListField.isEmpty())
        fLookupSrchField = fFieldName;
    else
        fLookupSrchField = fFieldName;
}

QString TUxDBGridColumn::SortField() const
{
    if (!fSortField.isEmpty())
        return fSortField;
    if (const core::Field* f = Field())
        return core::FieldSQLName(f);
    return {};
}

TDAO* TUxDBGridColumn::LookupDAO()
{
    if (!fLookupDAO && fLookupActive) {
        fSrchConditionAdded = false;
        fLookupDAO = fGrid->CreateLookup(this);
        fOwnsLookup = fLookupDAO && fLookupDAO->parent() == fGrid;
        if (fLookupDAO && !fLookupSQL.isEmpty())
            fLookupDAO->SQL().SetDefaultText(fLookupSQL);
    }
    return fLookupDAO.data();
}

void TUxDBGridColumn::freeLookup()
{
    if (fLookupDAO && fOwnsLookup)
        delete fLookupDAO.data();
    fLookupDAO = nullptr;
    fOwnsLookup = false;
    fSrchConditionAdded = false;
}

void TUxDBGridColumn::freeRowData()
{
    fRowThumbs.clear();
    for (const QPointer<QWidget>& w : std::as_const(fRowControls))
        if (w)
            w->hide();
    fRowControls.clear();
}

bool TUxDBGridColumn::CloneLookupFields()
{
    if (fLookupFieldBindings.isEmpty())
        return false;
    TDAO* dao = LookupDAO();
    DataSet* target = fGrid->GetDataSet();
    if (!dao || !target || !dao->GetDataSet())
        return false;
    DataSet* source = dao->GetDataSet();
    bool any = false;
    for (const QString& line : fLookupFieldBindings) {
        QString left, right;
        core::SplitAt(line, left, right, QLatin1Char('='));
        left = left.trimmed();
        right = right.trimmed();
        if (left.isEmpty())
            continue;
        any = true;
        if (!fGrid->EnterEdit())
            return any;
        core::Field* dest = target->FieldByName(left);
        core::Field* from = source->FieldByName(right.isEmpty() ? left : right);
        dest->SetAsVariant(from->AsVariant());
    }
    return any;
}

bool TUxDBGridColumn::LookupText(const QString& AText)
{
    TDAO* dao = LookupDAO();
    if (!dao || AText.size() <= 2)
        return false;
    fGrid->PrepareLookup(this, dao);
    static const QString kParam = QStringLiteral("SRCH_PARAM");
    if (!fSrchConditionAdded && !dao->GetParams(kParam)) {
        QString condition;
        if (!fLookupFilter.isEmpty()) {
            condition = fLookupFilter;
            condition.replace(QLatin1Char('?'), QStringLiteral(":") + kParam, Qt::CaseInsensitive);
        } else if (!fLookupSrchField.isEmpty()) {
            condition = QStringLiteral("(%1 CONTAINING :%2)").arg(fLookupSrchField, kParam);
        }
        if (!condition.isEmpty()) {
            dao->SQL().AddWhere(condition);
            dao->Reprepare();
        }
        fSrchConditionAdded = true;
    }
    // The typed text only ever travels as the parameter's value.
    dao->RefreshParam(kParam, Variant(AText.toUpper()), true);
    return dao->RecCount() > 0;
}

// ---------------------------------------------------------------------------
// TUxDBGrid

TUxDBGrid::TUxDBGrid(QWidget* AOwner)
    : QTableView(AOwner), fModel(new DataSetTableModel(this)), fDelegate(new TUxDBGridDelegate(this)),
      fTitle(new TUxDBGridTitle(this))
{
    setHorizontalHeader(fTitle);
    setModel(fModel);
    setItemDelegate(fDelegate);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    fSelFocusColor = palette().color(QPalette::Highlight);
    fTickSource = [] {
        static QElapsedTimer timer;
        if (!timer.isValid())
            timer.start();
        return timer.elapsed();
    };
    SetOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit
               | dgTitleClick);
    connect(fModel, &DataSetTableModel::currentRowChanged, this,
            [this](int ARow, int) { followDataSetRow(ARow); });
    connect(fModel, &QAbstractItemModel::modelReset, this, [this] {
        applyLayout();
        followDataSetRow(fModel->CurrentRow());
    });
    connect(fModel, &DataSetTableModel::activeChanged, this, [this](bool) {
        ensureDefaultColumns();
        ColumnsChanged();
    });
    // A changed thumbnail field shows its new picture at once, not only
    // after the next scroll.
    connect(fModel, &DataSetTableModel::recordChanged, this, [this](Field* AField) {
        if (!AField || !fShowThumbs || !fOnGetThumb)
            return;
        const int row = fModel->CurrentRow();
        if (row < 0)
            return;
        for (TUxDBGridColumn* c : std::as_const(fColumns)) {
            if (c->DataKind() != dkThumb || c->Field() != AField)
                continue;
            while (c->fRowThumbs.size() <= row)
                c->fRowThumbs << QString();
            QString thumb;
            fDrawingRow = row;
            try {
                fOnGetThumb(this, c, thumb);
            } catch (...) {
                fDrawingRow = -1;
                throw;
            }
            fDrawingRow = -1;
            c->fRowThumbs[row] = thumb;
            viewport()->update(visualRect(fModel->index(row, c->Index())));
        }
    });
    // Raising from here would unwind through the dataset's Post: errors of
    // the text's conversion go up to the caller of Post.
    connect(fModel, &DataSetTableModel::updateDataRequested, this, [this] { UpdateData(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int ALogical, int, int ANew) {
        if (TUxDBGridColumn* c = Columns(ALogical))
            c->fWidth = ANew;
        if (fPanel && !fAdjusting)
            fPanel->RebuildBands();
    });
    applyLayout();
}

TUxDBGrid::~TUxDBGrid()
{
    fModel->SetDataSource(nullptr);
    if (fPanel)
        fPanel->fGrid = nullptr;
    // Columns free their lookup DAOs while the grid still exists.
    qDeleteAll(fColumns);
    fColumns.clear();
}

DataSource* TUxDBGrid::GetDataSource() const
{
    return fModel->GetDataSource();
}

void TUxDBGrid::SetDataSource(DataSource* ASource)
{
    fModel->SetDataSource(ASource);
    ensureDefaultColumns();
    ColumnsChanged();
}

DataSet* TUxDBGrid::GetDataSet() const
{
    return fModel->GetDataSet();
}

TDAO* TUxDBGrid::DAO() const
{
    if (fDAO)
        return fDAO.data();
    DataSet* ds = GetDataSet();
    if (!ds)
        return nullptr;
    // A DAO owns its dataset; the grid asks that one.
    for (QObject* o = ds->parent(); o; o = o->parent())
        if (auto* dao = qobject_cast<TDAO*>(o))
            if (dao->GetDataSet() == ds)
                return dao;
    return nullptr;
}

// ---- columns ----

TUxDBGridColumn* TUxDBGrid::Columns(int AIndex) const
{
    return AIndex >= 0 && AIndex < fColumns.size() ? fColumns[AIndex] : nullptr;
}

TUxDBGridColumn* TUxDBGrid::columnAt(int AViewCol) const
{
    return Columns(AViewCol);
}

void TUxDBGrid::syncColumnsToModel()
{
    QStringList names;
    for (TUxDBGridColumn* c : std::as_const(fColumns))
        names << c->FieldName();
    if (names != fModel->ColumnFieldNames() || names.isEmpty()) {
        // A grid shows exactly its columns: none means none.
        fModel->SetColumns(names, false);
        applyLayout();
    }
    for (int i = 0; i < fColumns.size(); ++i)
        fModel->SetColumnTitle(i, fColumns[i]->Title());
}

// Until a program adds columns of its own, the grid shows one column per
// visible field of whatever dataset it is given.
void TUxDBGrid::ensureDefaultColumns()
{
    if (!fDefaultColumns)
        return;
    DataSet* ds = GetDataSet();
    qDeleteAll(fColumns);
    fColumns.clear();
    if (ds && fModel->LinkActive())
        for (Field* f : ds->Fields())
            if (f->Visible()) {
                auto* column = new TUxDBGridColumn(this);
                column->fFieldName = f->FieldName();
                column->fTitleAlignment = uiAlignment(f->Alignment());
                column->updateSrchField();
                fColumns << column;
            }
    syncColumnsToModel();
}

TUxDBGridColumn* TUxDBGrid::AddColumn(const QString& AFieldName)
{
    if (fDefaultColumns) {
        fDefaultColumns = false;
        qDeleteAll(fColumns);
        fColumns.clear();
    }
    auto* column = new TUxDBGridColumn(this);
    column->fFieldName = AFieldName;
    column->updateSrchField();
    fColumns << column;
    if (Field* f = column->Field()) {
        column->fTitleAlignment = uiAlignment(f->Alignment());
        if (f->DisplayWidth() > 0)
            column->fWidth = std::max(64, QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'))
                                              * std::min(f->DisplayWidth(), 40) + 6);
    }
    syncColumnsToModel();
    ColumnsChanged();
    return column;
}

TUxDBGridColumn* TUxDBGrid::AddColumn(Field* AField)
{
    return AddColumn(AField ? AField->FieldName() : QString());
}

TUxDBGridColumn* TUxDBGrid::AddColumn(const QString& AFieldName, const QString& ATitle, int AWidth, bool AReadOnly,
                                      TColAlign AAlign)
{
    TUxDBGridColumn* column = AddColumn(AFieldName);
    if (AAlign != caDefault) {
        const TAlignment a = AAlign == caLeft ? taLeftJustify : AAlign == caCenter ? taCenter : taRightJustify;
        column->SetAlignment(a);
        column->fTitleAlignment = a;
    }
    InitColumn(column, ATitle, AWidth, AReadOnly);
    return column;
}

void TUxDBGrid::InitColumn(TUxDBGridColumn* AColumn, const QString& ATitle, int AWidth, bool AReadOnly)
{
    if (!AColumn)
        return;
    AColumn->SetWidth(AWidth);
    AColumn->SetReadOnly(AReadOnly);
    // Read-only columns take the tooltip colour so the user sees at once
    // where typing goes nowhere.
    AColumn->SetColor(AReadOnly ? palette().color(QPalette::ToolTipBase) : palette().color(QPalette::Base));
    AColumn->SetTitle(ATitle);
}

void TUxDBGrid::InitColumn(const QString& AFieldName, const QString& ATitle, int AWidth, bool AReadOnly)
{
    InitColumn(FindColumn(AFieldName), ATitle, AWidth, AReadOnly);
}

TUxDBGridColumn* TUxDBGrid::AddLookupColumn(const QString& AFieldName, const QString& ATitle,
                                            const QString& ALookupKey, const QString& ALookupName, int AWidth)
{
    TUxDBGridColumn* column = AddColumn(AFieldName, ATitle, AWidth, false, caDefault);
    column->SetLookupActive(true);
    column->SetLookupKeyField(ALookupKey);
    column->SetLookupListField(ALookupName);
    return column;
}

TUxDBGridColumn* TUxDBGrid::AddLookupColumn(const QString& AFieldName, const QString& ATitle,
                                            const QString& ALookupAlias, int AWidth)
{
    core::TDAOContainer* container = core::DAOContainer();
    core::TDAOInfo* info = container ? container->GetInfo(ALookupAlias) : nullptr;
    if (!info)
        return AddColumn(AFieldName, ATitle, AWidth, false, caDefault);
    TUxDBGridColumn* column =
        AddLookupColumn(AFieldName, ATitle, info->KeyField(), info->DispFields(), AWidth);
    column->SetLookupAlias(ALookupAlias);
    column->SetLookupListFieldIndex(1);
    return column;
}

void TUxDBGrid::ClearColumns()
{
    fDefaultColumns = false;
    qDeleteAll(fColumns);
    fColumns.clear();
    syncColumnsToModel();
}

void TUxDBGrid::CreateCols(TDAO* ADAO, const QString& AFieldNames)
{
    if (ADAO && ADAO->Prepared())
        CreateCols(ADAO->GetDataSet(), AFieldNames);
}

void TUxDBGrid::CreateCols(DataSet* ADataSet, const QString& AFieldNames)
{
    if (!ADataSet)
        return;
    core::StringList list;
    core::BuildFieldList(ADataSet, list, AFieldNames);
    fDefaultColumns = false;
    setUpdatesEnabled(false);
    qDeleteAll(fColumns);
    fColumns.clear();
    const QFontMetrics titleMetrics(horizontalHeader()->font());
    for (int i = 0; i < list.Count(); ++i) {
        Field* f = core::FieldOfLine(list, i);
        if (!f || !f->Visible())
            continue;
        auto* column = new TUxDBGridColumn(this);
        column->fFieldName = f->FieldName();
        column->fTitleAlignment = uiAlignment(f->Alignment());
        column->updateSrchField();
        int minimum = 0;
        switch (f->DataType()) {
        case core::ftSmallint:
        case core::ftWord:
        case core::ftDate:
        case core::ftTime:
            minimum = 60;
            break;
        case core::ftInteger:
        case core::ftFloat:
        case core::ftCurrency:
        case core::ftBCD:
        case core::ftFMTBcd:
        case core::ftDateTime:
        case core::ftLargeint:
        case core::ftTimeStamp:
            minimum = 95;
            break;
        default:
            minimum = -1;
        }
        // A date with its time is wider than a number: it must not be cut
        // short in the grid's own font.
        switch (f->DataType()) {
        case core::ftDateTime:
        case core::ftTimeStamp:
            minimum = std::max(minimum, fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 10);
            break;
        default:
            break;
        }
        if (minimum >= 0) {
            // Numbers and dates keep a width that shows their whole value.
            column->fResizable = false;
            column->fWidth = std::max(titleMetrics.horizontalAdvance(f->DisplayLabel()) + 6, minimum);
        } else {
            column->fWidth = std::max(64, titleMetrics.horizontalAdvance(f->DisplayLabel()) + 6);
        }
        fColumns << column;
    }
    syncColumnsToModel();
    setUpdatesEnabled(true);
    ColumnsChanged();
}

void TUxDBGrid::AdjustColumns()
{
    if (fColumns.isEmpty())
        return;
    fAdjusting = true;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int available = width() - scrollBar - int(fColumns.size()) * kGridLineWidth;
    if (fOptions & dgIndicator)
        available -= kIndicatorWidth;
    int resizableSum = 0;
    for (TUxDBGridColumn* c : std::as_const(fColumns)) {
        if (!c->Visible())
            continue;
        if (c->Resizable())
            resizableSum += c->Width();
        else
            available -= c->Width();
    }
    // A grid not laid out yet has no room to share: scaling then would squash
    // the columns to nothing, and proportional shares never grow back from 0.
    const bool share = resizableSum > 0 && available > int(fColumns.size()) * kMinAdjustedWidth;
    for (TUxDBGridColumn* c : std::as_const(fColumns)) {
        if (!c->Visible()) {
            c->fWidth = -1;
            continue;
        }
        if (c->Resizable() && share)
            c->SetWidth(std::max(kMinAdjustedWidth, int(double(c->Width()) / resizableSum * available)));
    }
    fAdjusting = false;
    if (fPanel)
        fPanel->RebuildBands();
}

TUxDBGridColumn* TUxDBGrid::FindColumn(const QString& AFieldName) const
{
    for (TUxDBGridColumn* c : fColumns)
        if (c->FieldName().compare(AFieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

bool TUxDBGrid::IsSelected(const QString& AFieldName) const
{
    return SelectedFieldName() == AFieldName;
}

TUxDBGridColumn* TUxDBGrid::SelectedColumn() const
{
    return Columns(currentIndex().column());
}

void TUxDBGrid::SetSelectedColumn(TUxDBGridColumn* AColumn)
{
    const int col = AColumn ? AColumn->Index() : -1;
    if (col < 0)
        return;
    const int row = std::max(fModel->CurrentRow(), 0);
    if (row < fModel->rowCount())
        setCurrentIndex(fModel->index(row, col));
}

QString TUxDBGrid::SelectedFieldName() const
{
    TUxDBGridColumn* c = SelectedColumn();
    return c ? c->FieldName() : QString();
}

void TUxDBGrid::SetSelectedFieldName(const QString& AValue)
{
    for (TUxDBGridColumn* c : std::as_const(fColumns))
        if (c->FieldName() == AValue) {
            SetSelectedColumn(c);
            return;
        }
}

QList<core::TBookmark> TUxDBGrid::SelectedRows() const
{
    QList<core::TBookmark> result;
    DataSet* ds = GetDataSet();
    if (!ds || !fModel->LinkActive() || !selectionModel() || !(fOptions & dgMultiSelect))
        return result;
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return result;
    const core::TBookmark keep = ds->GetBookmark();
    ds->DisableControls();
    for (const QModelIndex& index : rows) {
        const int pos = fModel->RecordPosOfRow(index.row());
        if (pos < 0)
            continue;
        ds->SetRecNo(pos + 1);
        result << ds->GetBookmark();
    }
    if (!keep.isEmpty() && ds->BookmarkValid(keep))
        ds->GotoBookmark(keep);
    ds->EnableControls();
    return result;
}

// ---- options and properties ----

void TUxDBGrid::SetOptions(TDBGridOptions AValue)
{
    fOptions = AValue;
    horizontalHeader()->setVisible(fOptions & dgTitles);
    verticalHeader()->setVisible(fOptions & dgIndicator);
    verticalHeader()->setFixedWidth(kIndicatorWidth);
    horizontalHeader()->setSectionResizeMode((fOptions & dgColumnResize) ? QHeaderView::Interactive
                                                                          : QHeaderView::Fixed);
    setSelectionBehavior((fOptions & dgRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode((fOptions & dgMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
    setTabKeyNavigation(fOptions & dgTabs);
    if (fOptions & dgEditing)
        setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    else
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->update();
}

void TUxDBGrid::SetEditable(bool AValue)
{
    if (AValue)
        SetOptions((fOptions | dgEditing | dgAlwaysShowEditor) & ~(dgRowSelect | dgAlwaysShowSelection));
    else
        SetOptions((fOptions & ~(dgEditing | dgAlwaysShowEditor)) | dgRowSelect | dgAlwaysShowSelection);
}

void TUxDBGrid::SetAutoAdjustColumns(bool AValue)
{
    fAutoAdjustColumns = AValue;
    if (AValue)
        AdjustColumns();
}

void TUxDBGrid::SetLineHeight(int AValue)
{
    fLineHeight = AValue;
    applyLayout();
}

void TUxDBGrid::SetLinesPerRow(int AValue)
{
    fLinesPerRow = std::max(1, AValue);
    setWordWrap(fLinesPerRow > 1);
    applyLayout();
}

void TUxDBGrid::SetSelFocusColor(const QColor& AValue)
{
    fSelFocusColor = AValue;
    if (hasFocus())
        viewport()->update();
}

void TUxDBGrid::SetShowThumbs(bool AValue)
{
    if (fShowThumbs == AValue)
        return;
    fShowThumbs = AValue;
    SetLinesPerRow(AValue ? 4 : 1);
    refreshRowData();
}

void TUxDBGrid::SetStripeLuminance(int AValue)
{
    fStripeLuminance = AValue;
    viewport()->update();
}

void TUxDBGrid::SetTickSource(std::function<qint64()> ASource)
{
    fTickSource = std::move(ASource);
}

int TUxDBGrid::MeasuredLineHeight() const
{
    const int lines = (fOptions & dgRowLines) ? kGridLineWidth : 0;
    if (fLineHeight > 0)
        return fLineHeight + lines;
    return QFontMetrics(font()).boundingRect(QStringLiteral("Ág")).height() + 3 + lines;
}

int TUxDBGrid::TitleHeight() const
{
    const int lines = (fOptions & dgRowLines) ? kGridLineWidth : 0;
    return QFontMetrics(horizontalHeader()->font()).boundingRect(QStringLiteral("Ág")).height() + 3 + lines;
}

void TUxDBGrid::applyLayout()
{
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fLinesPerRow * MeasuredLineHeight());
    horizontalHeader()->setFixedHeight(std::max(TitleHeight(), 8) + 2);
    fAdjusting = true;
    for (int i = 0; i < fColumns.size(); ++i) {
        TUxDBGridColumn* c = fColumns[i];
        if (c->fWidth >= 0)
            horizontalHeader()->resizeSection(i, c->fWidth);
        setColumnHidden(i, !c->fVisible);
    }
    fAdjusting = false;
    refreshRowData();
}

// The text as the user entered it, split at "," (strict), a part ending in
// the word DESC (after blanks) sorting down.
void TUxDBGrid::SetSortedCols(const QString& AValue)
{
    if (AValue == fSortedCols)
        return;
    static const QRegularExpression desc(QStringLiteral("^(.*\\S)\\s+DESC$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList list;
    for (const QString& part : AValue.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QRegularExpressionMatch m = desc.match(trimmed);
        if (m.hasMatch())
            list << m.captured(1).trimmed() + QStringLiteral("=D");
        else
            list << trimmed + QStringLiteral("=A");
    }
    fSortedColList = list;
    SetSortedColList(list);
}

void TUxDBGrid::SetSortedColList(const QStringList& AValue)
{
    fSortedColList = AValue;
    QStringList parts;
    for (const QString& entry : std::as_const(fSortedColList)) {
        QString name, value;
        core::SplitAt(entry, name, value, QLatin1Char('='));
        parts << (value == QLatin1String("D") ? name + QStringLiteral(" DESC") : name);
    }
    fSortedCols = parts.join(QStringLiteral(", "));
    horizontalHeader()->viewport()->update();
    guarded([this] { SortData(); });
}

QString TUxDBGrid::SortOrderBy() const
{
    QStringList parts;
    for (const QString& entry : fSortedColList) {
        QString name, value;
        core::SplitAt(entry, name, value, QLatin1Char('='));
        for (TUxDBGridColumn* c : fColumns) {
            const QString field = c->SortField();
            if (!field.isEmpty() && field.compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
                parts << (value == QLatin1String("D") ? field + QStringLiteral(" DESC") : field);
                break;
            }
        }
    }
    return parts.join(QStringLiteral(", "));
}

// ---- hooks ----

void TUxDBGrid::SortByColumn(TUxDBGridColumn* Column, bool ClearOthers)
{
    if (!Column)
        return;
    const QString field = Column->SortField();
    QStringList list = fSortedColList;
    int found = -1;
    for (int i = 0; i < list.size(); ++i) {
        QString name, value;
        core::SplitAt(list[i], name, value, QLatin1Char('='));
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            found = i;
    }
    if (ClearOthers) {
        const QString own = found >= 0 ? list[found] : QString();
        list.clear();
        if (found >= 0) {
            list << own;
            found = 0;
        }
    }
    if (found < 0) {
        list << field + QStringLiteral("=A");
    } else {
        QString name, value;
        core::SplitAt(list[found], name, value, QLatin1Char('='));
        if (value == QLatin1String("A"))
            list[found] = name + QStringLiteral("=D");
        else
            list.removeAt(found);
    }
    SetSortedColList(list);
}

void TUxDBGrid::SortData()
{
    if (fOnSortData)
        fOnSortData(this);
    else
        viewport()->update();
}

TCellStates TUxDBGrid::GetCellState()
{
    TCellStates state = 0;
    if (fOnGetCellState)
        fOnGetCellState(this, state);
    return state;
}

bool TUxDBGrid::IsChecked(TUxDBGridColumn* Column)
{
    if (fOnGetChecked) {
        bool checked = false;
        fOnGetChecked(this, Column, checked);
        return checked;
    }
    Field* f = Column ? Column->Field() : nullptr;
    if (!isBooleanField(f) || !fModel->LinkActive())
        return false;
    const int row = fDrawingRow >= 0 ? fDrawingRow : fModel->CurrentRow();
    const Variant v = fModel->ValueAt(row, f);
    return !v.isEmptyOrNull() && v.toBool();
}

void TUxDBGrid::SetChecked(TUxDBGridColumn* Column, bool Value)
{
    if (fOnSetChecked) {
        fOnSetChecked(this, Column, Value);
        return;
    }
    Field* f = Column ? Column->Field() : nullptr;
    DataSet* ds = GetDataSet();
    if (!isBooleanField(f) || !ds)
        return;
    ds->Edit();
    f->SetAsBoolean(Value);
    ds->Post();
}

void TUxDBGrid::SwitchChecked(TUxDBGridColumn* AColumn)
{
    if (state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!fModel->LinkActive() || !AColumn)
        return;
    guarded([&] { SetChecked(AColumn, !IsChecked(AColumn)); });
}

bool TUxDBGrid::EnterEdit()
{
    DataSource* src = GetDataSource();
    DataSet* ds = GetDataSet();
    if (!src || !ds || !fModel->LinkActive())
        return false;
    if (ds->State() != core::dsEdit && ds->State() != core::dsInsert)
        src->Edit();
    return ds->State() == core::dsEdit || ds->State() == core::dsInsert;
}

void TUxDBGrid::AcceptLookupItem(TUxDBGridColumn* Column, const QString& Item)
{
    if (fOnAcceptLookupItem) {
        fOnAcceptLookupItem(this, Column->Field(), Column->LookupDAO(), Item);
        return;
    }
    if (Column->CloneLookupFields())
        return;
    if (EnterEdit())
        if (Field* f = Column->Field())
            f->SetText(Item);
}

void TUxDBGrid::AcceptLookupSugest(TUxDBGridColumn* Column)
{
    if (fOnAcceptLookupSugest)
        fOnAcceptLookupSugest(this, Column->Field(), Column->LookupDAO());
    else
        Column->CloneLookupFields();
}

void TUxDBGrid::AcceptPickItem(TUxDBGridColumn* Column, const QString& Item)
{
    bool handled = false;
    if (fOnAcceptPickItem)
        fOnAcceptPickItem(this, Column->Field(), Item, handled);
    if (handled)
        return;
    if (EnterEdit())
        if (Field* f = Column->Field())
            f->SetText(Item);
}

TDAO* TUxDBGrid::CreateLookup(TUxDBGridColumn* Column)
{
    TDAO* dao = nullptr;
    if (fOnCreateLookup)
        fOnCreateLookup(this, Column, dao);
    if (!dao)
        dao = CreateLookupFromAlias(Column->LookupAlias());
    if (!dao)
        return nullptr;
    if (!Column->LookupSrchField().isEmpty())
        dao->SortBy(Column->LookupSrchField());
    dao->PrepareToTarget(core::tkSelector);
    return dao;
}

TDAO* TUxDBGrid::CreateLookupFromAlias(const QString& AAlias)
{
    core::TDAOContainer* container = core::DAOContainer();
    if (!container || AAlias.isEmpty())
        return nullptr;
    // Alias texts (a registered alias or a table code, with optional
    // conditions) are the container's to resolve.
    return container->CreateDAO(this, AAlias);
}

QImage TUxDBGrid::CreateThumb(TUxDBGridColumn* Column, const QString& Thumb)
{
    QImage image;
    if (fOnCreateThumb)
        fOnCreateThumb(this, Column, Thumb, image);
    return image;
}

void TUxDBGrid::DblClickCell()
{
    if (fOnDblClickCell)
        fOnDblClickCell(this);
}

void TUxDBGrid::DblClickTitle()
{
    if (fOnDblClickTitle)
        fOnDblClickTitle(this);
}

void TUxDBGrid::PrepareLookup(TUxDBGridColumn* Column, TDAO* Lookup)
{
    if (fOnPrepareLookup)
        fOnPrepareLookup(this, Column, Lookup);
}

void TUxDBGrid::ThumbClick(TUxDBGridColumn* Column, QString& Thumb)
{
    if (fOnThumbClick)
        fOnThumbClick(this, Column, Thumb);
}

// ---- painting ----

QColor TUxDBGrid::StripeColor(const QColor& ABase) const
{
    // The luminance shift is counted on a 0..240 scale.
    QColor hsl = ABase.toHsl();
    const int delta = fStripeLuminance * 255 / 240;
    const int lightness = std::clamp(hsl.lightness() + delta, 0, 255);
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness, ABase.alpha()).toRgb();
}

bool TUxDBGrid::isSortedColumn(TUxDBGridColumn* AColumn) const
{
    const QString field = AColumn->SortField();
    if (field.isEmpty())
        return false;
    for (const QString& entry : fSortedColList) {
        QString name, value;
        core::SplitAt(entry, name, value, QLatin1Char('='));
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TUxDBGrid::paintCell(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex)
{
    TUxDBGridColumn* column = Columns(AIndex.column());
    if (!column)
        return;
    const QRect rect = AOption.rect;
    const int row = AIndex.row();
    TGridDrawState state = 0;
    const bool selected = AOption.state & QStyle::State_Selected;
    if (selected)
        state |= gdSelected;
    if (AIndex == currentIndex() && hasFocus())
        state |= gdFocused;
    APainter->save();
    QColor textColor = palette().color(QPalette::Text);
    if (selected && ((fOptions & dgAlwaysShowSelection) || hasFocus())) {
        APainter->fillRect(rect, hasFocus() ? fSelFocusColor : palette().color(QPalette::Highlight));
        textColor = palette().color(QPalette::HighlightedText);
    } else {
        QColor brush = column->Color();
        if (isSortedColumn(column)) {
            brush = kSortedColumnColor;
        } else if (fModel->LinkActive()) {
            const int pos = fModel->RecordPosOfRow(row);
            const int recNo = pos >= 0 ? pos + 1 : -1;
            if (recNo & 1)
                brush = StripeColor(brush);
        }
        APainter->fillRect(rect, brush);
    }
    APainter->setPen(textColor);
    APainter->setFont(font());
    fDrawingRow = row;
    if (column->DataKind() == dkControl) {
        fDrawingRow = -1;
        APainter->restore();
        return;
    }
    if (column->DataKind() == dkThumb) {
        const int strip = QFontMetrics(font()).boundingRect(QStringLiteral("Ág")).height() + 5;
        QRect caption = rect;
        QRect area = rect.adjusted(5, 5, -5, -5 - strip);
        Field* f = column->Field();
        const QString thumb = row < column->fRowThumbs.size() ? column->fRowThumbs[row] : QString();
        if (fShowThumbs && area.isValid() && f && !fModel->ValueAt(row, f).isEmptyOrNull()) {
            if (thumb != QLatin1String("no_thumb")) {
                const QImage image = CreateThumb(column, thumb);
                if (!image.isNull())
                    DrawGraphicFit(APainter, image, area, 0);
            }
            caption = QRect(rect.left(), rect.bottom() - strip + 1, rect.width(), strip);
        }
        if (f)
            DrawTextAligned(APainter, fModel->DisplayTextAt(row, f), caption, Qt::AlignTop, vmTop, taCenter);
    } else {
        guarded([&] { DrawCellContent(APainter, rect, AIndex.column(), state, column); });
    }
    fDrawingRow = -1;
    APainter->restore();
}

void TUxDBGrid::DrawCellContent(QPainter* ACanvas, const QRect& Rect, int DataCol, TGridDrawState State,
                                TUxDBGridColumn* Column)
{
    if (Column->Checkable()) {
        const bool checked = IsChecked(Column);
        if (fOnDrawCheckBox)
            fOnDrawCheckBox(this, ACanvas, Rect, DataCol, Column, State, checked);
        else
            DefaultDrawCheck(ACanvas, Rect, checked);
        return;
    }
    if (fOnDrawColumnCell)
        fOnDrawColumnCell(this, ACanvas, Rect, DataCol, Column, State);
    else
        DefaultDrawText(ACanvas, Column, Rect, fDrawingRow);
}

void TUxDBGrid::DefaultDrawCheck(QPainter* ACanvas, const QRect& ARect, bool AChecked)
{
    ACanvas->setBrush(Qt::NoBrush);
    // DrawCheckBox fills with the painter's brush: keep the cell's own fill.
    QRect box = ARect;
    const int size = std::min(ARect.height() - 2, 14);
    box = QRect(ARect.left() + (ARect.width() - size) / 2, ARect.top() + (ARect.height() - size) / 2, size, size);
    ACanvas->save();
    ACanvas->setRenderHint(QPainter::Antialiasing, false);
    ACanvas->setPen(QColor(0x70, 0x70, 0x70));
    ACanvas->setBrush(palette().color(QPalette::Base));
    ACanvas->drawRect(box.adjusted(0, 0, -1, -1));
    if (AChecked) {
        QPen pen(QColor(0x20, 0x20, 0x20), 2);
        ACanvas->setPen(pen);
        ACanvas->setRenderHint(QPainter::Antialiasing, true);
        const QPointF p1(box.left() + size * 0.22, box.top() + size * 0.52);
        const QPointF p2(box.left() + size * 0.42, box.top() + size * 0.72);
        const QPointF p3(box.left() + size * 0.78, box.top() + size * 0.28);
        ACanvas->drawLine(p1, p2);
        ACanvas->drawLine(p2, p3);
    }
    ACanvas->restore();
}

void TUxDBGrid::DefaultDrawText(QPainter* ACanvas, TUxDBGridColumn* AColumn, const QRect& ARect, int ARow)
{
    if (!AColumn || AColumn->DataKind() != dkNone || !fModel->LinkActive())
        return;
    Field* f = AColumn->Field();
    if (!f)
        return;
    const QRect r = ARect.adjusted(3, 0, -3, 0);
    const QString text = fModel->CellText(ARow, f);
    if (fLinesPerRow < 2) {
        const QString shown = ACanvas->fontMetrics().elidedText(text, Qt::ElideRight, r.width());
        DrawTextAligned(ACanvas, shown, r, Qt::TextSingleLine, vmCenter, AColumn->Alignment());
    } else {
        DrawTextAligned(ACanvas, text, r, Qt::TextWordWrap, vmCenter, AColumn->Alignment());
    }
}

void TUxDBGrid::paintEvent(QPaintEvent* AEvent)
{
    // Only the fixed cells have lines; data cells are told apart by stripes.
    setShowGrid(false);
    QTableView::paintEvent(AEvent);
}

// ---- rows and data ----

void TUxDBGrid::followDataSetRow(int ARow)
{
    if (fFollowing)
        return;
    fFollowing = true;
    if (ARow >= 0 && ARow < fModel->rowCount()) {
        const int col = currentIndex().isValid() ? currentIndex().column() : firstVisibleColumn();
        if (col >= 0) {
            const QModelIndex index = fModel->index(ARow, col);
            if (index != currentIndex())
                selectionModel()->setCurrentIndex(
                    index, (fOptions & dgRowSelect)
                               ? QItemSelectionModel::SelectionFlags(QItemSelectionModel::ClearAndSelect
                                                                     | QItemSelectionModel::Rows)
                               : QItemSelectionModel::SelectionFlags(QItemSelectionModel::ClearAndSelect));
            scrollTo(index);
        }
    }
    fFollowing = false;
    viewport()->update();
}

int TUxDBGrid::firstVisibleColumn() const
{
    for (int i = 0; i < fColumns.size(); ++i)
        if (fColumns[i]->Visible())
            return i;
    return fColumns.isEmpty() ? -1 : 0;
}

void TUxDBGrid::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious)
{
    QTableView::currentChanged(ACurrent, APrevious);
    if (fFollowing || !ACurrent.isValid())
        return;
    if (ACurrent.row() != fModel->CurrentRow()) {
        bool moved = false;
        guarded([&] { moved = fModel->SetCurrentRow(ACurrent.row()); });
        if (!moved)
            followDataSetRow(fModel->CurrentRow());
    }
    if (fOptions & dgAlwaysShowEditor)
        QMetaObject::invokeMethod(this, [this] {
            if (state() != QAbstractItemView::EditingState && currentIndex().isValid())
                edit(currentIndex(), QAbstractItemView::AllEditTriggers, nullptr);
        }, Qt::QueuedConnection);
}

void TUxDBGrid::refreshRowData()
{
    if (!isVisible() && !testAttribute(Qt::WA_WState_Created))
        return;
    const bool active = fModel->LinkActive() && fModel->rowCount() > 0;
    const int first = active ? rowAt(0) : -1;
    const int last = active ? std::max(rowAt(viewport()->height() - 1), first) : -1;
    for (TUxDBGridColumn* c : std::as_const(fColumns)) {
        if (c->DataKind() == dkNone)
            continue;
        // The rows' previous controls, offered again to the handler so it
        // can reuse them instead of making new ones on every scroll.
        const QList<QPointer<QWidget>> previous = c->fRowControls;
        c->freeRowData();
        if (!active || first < 0)
            continue;
        const int n = (last < 0 ? fModel->rowCount() - 1 : last) - first + 1;
        try {
            for (int i = 0; i < n; ++i) {
                const int row = first + i;
                const int pos = fModel->RecordPosOfRow(row);
                if (pos < 0)
                    continue;
                fDrawingRow = row;
                if (c->DataKind() == dkThumb && fShowThumbs) {
                    while (c->fRowThumbs.size() < row)
                        c->fRowThumbs << QString();
                    QString thumb;
                    if (fOnGetThumb)
                        fOnGetThumb(this, c, thumb);
                    c->fRowThumbs << thumb;
                } else if (c->DataKind() == dkControl && fOnGetControl) {
                    QWidget* control = i < previous.size() ? previous[i].data() : nullptr;
                    fOnGetControl(this, c, control);
                    if (control) {
                        control->setParent(viewport());
                        control->setGeometry(visualRect(fModel->index(row, c->Index())).adjusted(1, 1, -1, -1));
                        // Handlers find the control's record by its 1-based number.
                        control->setProperty("Tag", pos + 1);
                        control->show();
                    }
                    c->fRowControls << control;
                }
            }
        } catch (...) {
            fDrawingRow = -1;
            throw;
        }
        fDrawingRow = -1;
    }
}

void TUxDBGrid::ColumnsChanged()
{
    if (fAutoAdjustColumns)
        AdjustColumns();
    const bool active = fModel->LinkActive();
    for (TUxDBGridColumn* c : std::as_const(fColumns)) {
        Field* f = c->Field();
        c->fEffectiveTabStop = c->Visible() && c->TabStop() && !c->ReadOnly() && active && f
                               && (f->FieldKind() == core::fkData || qobject_cast<core::TVirtualField*>(f))
                               && !f->ReadOnly();
    }
    if (fPanel)
        fPanel->RebuildBands();
    Q_EMIT columnsChanged();
}

// ---- editing ----

TDBGridEditStyle TUxDBGrid::EditStyleFor(TUxDBGridColumn* AColumn)
{
    TDBGridEditStyle result;
    if (!AColumn)
        return result;
    Field* f = AColumn->Field();
    // The first row that applies decides.
    struct Rule {
        std::function<bool()> applies;
        TEditStyle style;
        bool lookupList;
    };
    const Rule rules[] = {
        {[&] { return AColumn->LookupActive() && AColumn->LookupStyle() == lsPickList; }, esPickList, true},
        {[&] { return AColumn->LookupActive() && AColumn->LookupStyle() == lsSugest; }, esSimple, true},
        {[&] { return f == nullptr; }, esSimple, false},
        {[&] { return AColumn->ButtonStyle() == cbsEllipsis || isBlobField(f); }, esEllipsis, false},
        {[&] {
             return !AColumn->ReadOnly() && (qobject_cast<core::TCustomEnumField*>(f) || AColumn->HasPickList());
         },
         esPickList, false},
    };
    for (const Rule& rule : rules)
        if (rule.applies()) {
            result.Style = rule.style;
            result.UseLookupList = rule.lookupList;
            return result;
        }
    return result;
}

bool TUxDBGrid::CanEditShow()
{
    const QModelIndex index = currentIndex();
    TUxDBGridColumn* column = Columns(index.column());
    DataSet* ds = GetDataSet();
    if (!column || !ds || !fModel->LinkActive() || !(fOptions & dgEditing) || fReadOnly)
        return false;
    if (column->Checkable() || column->ReadOnly() || column->DataKind() != dkNone)
        return false;
    Field* f = column->Field();
    if (f && f->ReadOnly())
        return false;
    if (GetCellState() & csReadOnly)
        return false;
    if (!ds->CanModify())
        return false;
    // The DAO's rules on who may change or add records hold in the grid too.
    if (TDAO* dao = DAO()) {
        const bool inserting = ds->State() == core::dsInsert || ds->IsEmpty();
        if (inserting ? !dao->CanInsert() : !dao->CanEdit())
            return false;
    }
    return true;
}

bool TUxDBGrid::edit(const QModelIndex& AIndex, EditTrigger ATrigger, QEvent* AEvent)
{
    if (ATrigger == QAbstractItemView::NoEditTriggers || !AIndex.isValid())
        return QTableView::edit(AIndex, ATrigger, AEvent);
    if (state() == QAbstractItemView::EditingState)
        return QTableView::edit(AIndex, ATrigger, AEvent);
    if (AIndex != currentIndex())
        return false;
    bool allowed = false;
    guarded([&] { allowed = CanEditShow(); });
    if (!allowed)
        return false;
    TUxDBGridColumn* column = Columns(AIndex.column());
    // Typing never overwrites a blob's text in one line; its editor only
    // offers the button to the memo editor.
    if (column && isBlobField(column->Field()) && ATrigger == QAbstractItemView::AnyKeyPressed)
        return false;
    return QTableView::edit(AIndex, ATrigger, AEvent);
}

void TUxDBGrid::closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint)
{
    if (auto* editor = qobject_cast<TUxDBGridInplaceEdit*>(AEditor))
        if (editor->ListVisible())
            editor->CloseUp(false);
    QTableView::closeEditor(AEditor, AHint);
    // Esc drops the typed text; a record that nothing changed yet leaves
    // edit state with it (a new empty row goes away).
    DataSet* ds = GetDataSet();
    if (AHint == QAbstractItemDelegate::RevertModelCache && ds && fModel->LinkActive() && !ds->Modified()
        && (ds->State() == core::dsEdit || ds->State() == core::dsInsert))
        guarded([ds] { ds->Cancel(); });
}

void TUxDBGrid::UpdateData()
{
    // The dataset asks for pending texts before it posts.
    auto* editor = fEditor.data();
    if (!editor || fSuggesting || !editor->isModified() || !editor->Column())
        return;
    if (indexWidget(currentIndex()) != editor)
        return;
    if (Field* f = editor->Column()->Field()) {
        f->SetText(editor->text());
        editor->setModified(false);
    }
}

void TUxDBGrid::ShowPopupEditor(TUxDBGridColumn* AColumn, int X, int Y)
{
    if (!AColumn || !isBlobField(AColumn->Field()))
        return;
    const QModelIndex index = currentIndex();
    const QRect cell = visualRect(index);
    const QPoint corner = viewport()->mapToGlobal(cell.bottomLeft());
    if (X == INT_MIN)
        X = corner.x();
    if (Y == INT_MIN)
        Y = corner.y();
    bool canEdit = false;
    guarded([&] {
        if (!fReadOnly && !AColumn->ReadOnly() && CanEditShowForMemo())
            canEdit = EnterEdit();
        TfmMemoEditor::Popup(AColumn->Field(), X, Y, canEdit);
    });
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    keyPressEvent(&tab);
}

bool TUxDBGrid::CanEditShowForMemo()
{
    DataSet* ds = GetDataSet();
    if (!ds || !ds->CanModify() || (GetCellState() & csReadOnly))
        return false;
    if (TDAO* dao = DAO())
        return ds->State() == core::dsInsert ? dao->CanInsert() : dao->CanEdit();
    return true;
}

// ---- keys and mouse ----

bool TUxDBGrid::IsCheckCell(int ACol, int ARow) const
{
    TUxDBGridColumn* column = Columns(ACol);
    if (!column || ARow < 0 || ARow >= fModel->rowCount())
        return false;
    return column->Checkable() || ((fOptions & dgRowSelect) && fCheckOnRowClick);
}

void TUxDBGrid::typeAhead(QChar AChar)
{
    DataSet* ds = GetDataSet();
    if (fSearchField.isEmpty() || !ds || !fModel->LinkActive())
        return;
    const qint64 now = fTickSource();
    if (fHasSearched && now - fLastSearchTick <= kSearchPause)
        fSearchText += AChar;
    else
        fSearchText = AChar;
    fHasSearched = true;
    fLastSearchTick = now;
    // A search field that names no field of the dataset (a stale setting)
    // searches nothing.
    if (!ds->FindField(fSearchField))
        return;
    ds->Locate(fSearchField, Variant(fSearchText), core::loPartialKey | core::loCaseInsensitive);
}

void TUxDBGrid::ctrlDelete()
{
    DataSet* ds = GetDataSet();
    if (!(fDeleteOptions & doEnabled) || !ds || !fModel->LinkActive())
        return;
    if (!((fOptions & dgEditing) || (fDeleteOptions & doIgnoreEditing)))
        return;
    if (fReadOnly || !ds->CanModify() || ds->IsEmpty())
        return;
    if ((fOptions & dgConfirmDelete)
        && !core::ConfirmNo(QStringLiteral("Deseja realmente excluir o(s) registro(s) selecionado(s)?")))
        return;
    if (fOnDeleteRecord)
        fOnDeleteRecord(this);
    else
        ds->Delete();
}

void TUxDBGrid::DeleteSelected()
{
    DataSet* ds = GetDataSet();
    if (!ds || !fModel->LinkActive() || ds->IsEmpty())
        return;
    if (!core::Confirm(QStringLiteral("Excluir o(s) registro(s) selecionado(s)?")))
        return;
    const QList<core::TBookmark> rows = SelectedRows();
    if (rows.isEmpty()) {
        ds->Delete();
        return;
    }
    ds->DisableControls();
    try {
        for (const core::TBookmark& b : rows)
            if (ds->BookmarkValid(b)) {
                ds->GotoBookmark(b);
                ds->Delete();
            }
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    clearSelection();
}

void TUxDBGrid::SetFocus(const QString& ASelectedField)
{
    SetSelectedFieldName(ASelectedField);
    setFocus();
}

void TUxDBGrid::keyboardSearch(const QString&)
{
    // Type-ahead searches the dataset (SearchField), not the shown texts.
}

QModelIndex TUxDBGrid::moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers)
{
    const QModelIndex current = currentIndex();
    if ((ACursorAction != MoveNext && ACursorAction != MovePrevious) || !current.isValid())
        return QTableView::moveCursor(ACursorAction, AModifiers);
    QList<int> stops;
    for (int c = 0; c < fColumns.size(); ++c)
        if (fColumns[c]->EffectiveTabStop() && !isColumnHidden(c))
            stops << c;
    if (stops.isEmpty())
        return QTableView::moveCursor(ACursorAction, AModifiers);
    int row = current.row();
    int col = current.column();
    if (ACursorAction == MoveNext) {
        for (int c : std::as_const(stops))
            if (c > col)
                return fModel->index(row, c);
        if (row + 1 < fModel->rowCount())
            return fModel->index(row + 1, stops.first());
    } else {
        for (int i = int(stops.size()) - 1; i >= 0; --i)
            if (stops[i] < col)
                return fModel->index(row, stops[i]);
        if (row > 0)
            return fModel->index(row - 1, stops.last());
    }
    return current;
}

void TUxDBGrid::keyPressEvent(QKeyEvent* AEvent)
{
    const int key = AEvent->key();
    if (key == Qt::Key_Delete && (AEvent->modifiers() & Qt::ControlModifier)) {
        // Always consumed, deleting or not: the platform's own Delete
        // handling must never see it.
        AEvent->accept();
        guarded([this] { ctrlDelete(); });
        return;
    }
    const QModelIndex current = currentIndex();
    TUxDBGridColumn* column = Columns(current.column());
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (fOptions & dgEditing) && column
        && isBlobField(column->Field())) {
        AEvent->accept();
        guarded([&] {
            if (fOnEditButtonClick)
                fOnEditButtonClick(this);
            else
                ShowPopupEditor(column);
        });
        return;
    }
    if (key == Qt::Key_Space && AEvent->modifiers() == Qt::NoModifier && IsCheckCell(current.column(), current.row())) {
        AEvent->accept();
        SwitchChecked(column);
        return;
    }
    const QString text = AEvent->text();
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 126
        && !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        guarded([&] { typeAhead(text[0]); });
    QTableView::keyPressEvent(AEvent);
}

void TUxDBGrid::mousePressEvent(QMouseEvent* AEvent)
{
    const QPoint pos = AEvent->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if ((fOptions & dgAlwaysShowEditor) && fOnCellClick)
        guarded([&] { fOnCellClick(this, Columns(index.column())); });
    QTableView::mousePressEvent(AEvent);
    if (!index.isValid() || AEvent->button() != Qt::LeftButton)
        return;
    TUxDBGridColumn* column = Columns(index.column());
    if (fShowThumbs && column && column->DataKind() == dkThumb) {
        const int row = index.row();
        QString thumb = row < column->fRowThumbs.size() ? column->fRowThumbs[row] : QString();
        if (!thumb.isEmpty() && thumb != QLatin1String("no_thumb"))
            guarded([&] { ThumbClick(column, thumb); });
        return;
    }
    if (!(fOptions & dgAlwaysShowEditor) && fOnCellClick)
        guarded([&] { fOnCellClick(this, column); });
    if (IsCheckCell(index.column(), index.row()) && currentIndex().row() == index.row())
        SwitchChecked(column);
}

void TUxDBGrid::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    const QModelIndex index = indexAt(AEvent->position().toPoint());
    if (index.isValid()) {
        guarded([this] { DblClickCell(); });
        if (IsCheckCell(index.column(), index.row()))
            return;
    }
    QTableView::mouseDoubleClickEvent(AEvent);
}

void TUxDBGrid::mouseMoveEvent(QMouseEvent* AEvent)
{
    QTableView::mouseMoveEvent(AEvent);
    showCellHint(AEvent->position().toPoint());
}

void TUxDBGrid::leaveEvent(QEvent* AEvent)
{
    QToolTip::hideText();
    fHintCol = fHintRow = -1;
    QTableView::leaveEvent(AEvent);
}

void TUxDBGrid::showCellHint(const QPoint& APos)
{
    const QModelIndex index = indexAt(APos);
    if (!index.isValid()) {
        QToolTip::hideText();
        fHintCol = fHintRow = -1;
        return;
    }
    if (index.column() == fHintCol && index.row() == fHintRow)
        return;
    fHintCol = index.column();
    fHintRow = index.row();
    TUxDBGridColumn* column = Columns(index.column());
    Field* f = column ? column->Field() : nullptr;
    if (!f) {
        QToolTip::hideText();
        return;
    }
    QString text;
    guarded([&] {
        text = core::IsMemoField(f) ? fModel->ValueAt(index.row(), f).toString()
                                    : fModel->DisplayTextAt(index.row(), f);
    });
    const QRect cell = visualRect(index);
    if (QFontMetrics(font()).horizontalAdvance(text) < cell.width() - 6) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(viewport()->mapToGlobal(APos + QPoint(2, 16)), text, this);
}

void TUxDBGrid::resizeEvent(QResizeEvent* AEvent)
{
    const int oldWidth = AEvent->oldSize().width();
    QTableView::resizeEvent(AEvent);
    if (fAutoAdjustColumns && oldWidth != width())
        AdjustColumns();
    refreshRowData();
}

void TUxDBGrid::scrollContentsBy(int ADx, int ADy)
{
    QTableView::scrollContentsBy(ADx, ADy);
    if (ADy != 0 || ADx != 0)
        refreshRowData();
    if (ADx != 0 && fPanel)
        fPanel->PositionControls();
}

void TUxDBGrid::TitlePressed(int ACol, const QPoint& APos)
{
    const QRect cell = fTitle->sectionRect(ACol).adjusted(5, 1, -5, -1);
    fClickInfo.HitCol = ACol;
    fClickInfo.HitRect = cell;
    fClickInfo.OverHitCol = cell.contains(APos);
}

void TUxDBGrid::TitleReleased(int ACol, const QPoint& APos, Qt::KeyboardModifiers AModifiers)
{
    const bool inside = fClickInfo.OverHitCol && ACol == fClickInfo.HitCol && fClickInfo.HitRect.contains(APos);
    fClickInfo = TClickInfo{};
    if (!inside || !(fOptions & dgTitleClick))
        return;
    TUxDBGridColumn* column = Columns(ACol);
    if (!column)
        return;
    guarded([&] {
        Field* f = column->Field();
        if (fAutoSort && f && !isBlobField(f))
            SortByColumn(column, !(AModifiers & Qt::ControlModifier));
        if (fOnTitleClick)
            fOnTitleClick(this, column);
    });
}

// ---------------------------------------------------------------------------
// TUxDBGridInplaceEdit

TUxDBGridInplaceEdit::TUxDBGridInplaceEdit(TUxDBGrid* AGrid, TUxDBGridColumn* AColumn, QWidget* AParent)
    : QLineEdit(AParent), fGrid(AGrid), fColumn(AColumn)
{
    setFrame(false);
    setAutoFillBackground(true);
    const TDBGridEditStyle style = AGrid->EditStyleFor(AColumn);
    fEditStyle = style.Style;
    fUseLookupList = style.UseLookupList;
    if (AColumn) {
        setReadOnly(AColumn->ReadOnly() || isBlobField(AColumn->Field()));
        setAlignment(AColumn->Alignment() == taRightJustify ? Qt::AlignRight
                     : AColumn->Alignment() == taCenter     ? Qt::AlignHCenter
                                                            : Qt::AlignLeft);
        if (Field* f = AColumn->Field())
            if (f->Size() > 0 && core::IsStringField(f))
                setMaxLength(f->Size());
    }
    if (fEditStyle != esSimple) {
        fButton = new QToolButton(this);
        fButton->setCursor(Qt::ArrowCursor);
        fButton->setFocusPolicy(Qt::NoFocus);
        fButton->setText(fEditStyle == esEllipsis ? QStringLiteral("…") : QStringLiteral("▾"));
        connect(fButton, &QToolButton::clicked, this, [this] {
            if (fEditStyle == esEllipsis) {
                guarded([this] {
                    if (fGrid->fOnEditButtonClick)
                        fGrid->fOnEditButtonClick(fGrid);
                    else
                        fGrid->ShowPopupEditor(fColumn);
                });
            } else if (ListVisible()) {
                CloseUp(false);
            } else {
                DropDown();
            }
        });
        setTextMargins(0, 0, 18, 0);
    }
    connect(this, &QLineEdit::textEdited, this, [this](const QString& AText) {
        // The first change of the text puts the record in edit state, so the
        // form sees it being edited and a Post from anywhere takes the text.
        bool editing = false;
        guarded([&] { editing = fGrid->EnterEdit(); });
        if (!editing) {
            refreshFromField();
            return;
        }
        const TEditCharCase charCase = fGrid->EditCharCase();
        if (charCase == ecNormal)
            return;
        const QString cased = ApplyCharCase(AText, charCase);
        if (cased != AText) {
            const int pos = cursorPosition();
            setText(cased);
            setCursorPosition(pos);
            setModified(true);
        }
    });
}

TUxDBGridInplaceEdit::~TUxDBGridInplaceEdit()
{
    delete fPickList;
    delete fLookupList;
    delete fLookupModel;
    delete fLookupSource;
}

bool TUxDBGridInplaceEdit::ListVisible() const
{
    return (fPickList && fPickList->isVisible()) || (fLookupList && fLookupList->isVisible());
}

QWidget* TUxDBGridInplaceEdit::List() const
{
    if (fUseLookupList)
        return fLookupList;
    return fPickList;
}

QStringList TUxDBGridInplaceEdit::ListItems() const
{
    QStringList items;
    if (fUseLookupList && fLookupModel) {
        for (int r = 0; r < fLookupModel->rowCount(); ++r)
            items << fLookupModel->index(r, 0).data().toString();
    } else if (fPickList) {
        for (int r = 0; r < fPickList->count(); ++r)
            items << fPickList->item(r)->text();
    }
    return items;
}

int TUxDBGridInplaceEdit::ListCurrentRow() const
{
    if (fUseLookupList && fLookupModel)
        return fLookupModel->CurrentRow();
    return fPickList ? fPickList->currentRow() : -1;
}

void TUxDBGridInplaceEdit::SetListCurrentRow(int ARow)
{
    if (fUseLookupList && fLookupList && fLookupModel)
        fLookupList->setCurrentIndex(fLookupModel->index(ARow, 0));
    else if (fPickList)
        fPickList->setCurrentRow(ARow);
}

void TUxDBGridInplaceEdit::DropDown()
{
    if (ListVisible() || !fColumn)
        return;
    guarded([this] {
        if (fUseLookupList) {
            TDAO* dao = fColumn->LookupDAO();
            if (!dao)
                return;
            if (!fLookupList) {
                fLookupList = new QListView(nullptr);
                fLookupList->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
                fLookupList->setAttribute(Qt::WA_ShowWithoutActivating);
                fLookupList->setFocusPolicy(Qt::NoFocus);
                fLookupList->setFrameShape(QFrame::Box); // a floating list needs its own edge
                fLookupList->setEditTriggers(QAbstractItemView::NoEditTriggers);
                fLookupList->viewport()->installEventFilter(this);
                fLookupModel = new DataSetTableModel(nullptr);
                fLookupSource = new DataSource(nullptr);
                fLookupList->setModel(fLookupModel);
                connect(fLookupList->selectionModel(), &QItemSelectionModel::currentChanged, fLookupList,
                        [this](const QModelIndex& AIndex) {
                            if (AIndex.isValid())
                                guarded([&] { fLookupModel->SetCurrentRow(AIndex.row()); });
                        });
                connect(fLookupModel, &DataSetTableModel::currentRowChanged, fLookupList, [this](int ARow) {
                    if (ARow >= 0 && fLookupList->currentIndex().row() != ARow)
                        fLookupList->setCurrentIndex(fLookupModel->index(ARow, 0));
                });
            }
            fGrid->PrepareLookup(fColumn, dao);
            if (!dao->Active())
                dao->Open();
            fLookupSource->SetDataSet(dao->GetDataSet());
            fLookupModel->SetColumns({fColumn->LookupSrchField()});
            fLookupModel->SetDataSource(fLookupSource);
            fListMinWidth = fColumn->LookupWidth();
            fLookupList->setFont(fGrid->font());
            const int current = fLookupModel->CurrentRow();
            if (current >= 0)
                fLookupList->setCurrentIndex(fLookupModel->index(current, 0));
        } else {
            if (!fPickList) {
                fPickList = new QListWidget(nullptr);
                fPickList->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
                fPickList->setAttribute(Qt::WA_ShowWithoutActivating);
                fPickList->setFocusPolicy(Qt::NoFocus);
                fPickList->setFrameShape(QFrame::Box);
                fPickList->viewport()->installEventFilter(this);
            }
            fPickList->clear();
            QStringList items;
            Field* f = fColumn->Field();
            if (auto* e = qobject_cast<core::TCustomEnumField*>(f); e && e->EnumNameList())
                for (int i = 0; i < e->EnumNameList()->Count(); ++i)
                    items << e->EnumNameList()->Strings(i);
            else
                items = fColumn->PickList();
            fPickList->addItems(items);
            fPickList->setFont(fGrid->font());
            const int at = items.indexOf(text());
            fPickList->setCurrentRow(at);
        }
        placeList();
        if (QWidget* list = List())
            list->show();
    });
}

void TUxDBGridInplaceEdit::placeList()
{
    QWidget* list = List();
    if (!list || !fColumn)
        return;
    const int rowHeight = QFontMetrics(fGrid->font()).height() + 4;
    int rows = fColumn->DropDownRows();
    int count = fUseLookupList ? (fLookupModel ? fLookupModel->rowCount() : 0) : (fPickList ? fPickList->count() : 0);
    rows = std::max(1, std::min(rows, count));
    const int width = std::max(this->width(), fListMinWidth);
    const int height = rows * rowHeight + 4;
    QPoint origin = mapToGlobal(QPoint(0, this->height()));
    list->setGeometry(origin.x(), origin.y(), width, height);
}

void TUxDBGridInplaceEdit::CloseUp(bool AAccept)
{
    if (!ListVisible())
        return;
    QString value;
    const bool lookup = fUseLookupList && fLookupList && fLookupList->isVisible();
    guarded([&] {
        if (lookup) {
            DataSet* ds = fLookupSource ? fLookupSource->GetDataSet() : nullptr;
            if (ds && ds->Active() && !ds->IsEmpty())
                if (Field* key = ds->FindField(fColumn->LookupKeyField()))
                    value = key->AsString();
        } else if (fPickList && fPickList->currentItem()) {
            value = fPickList->currentItem()->text();
        }
    });
    if (lookup) {
        fLookupList->hide();
        fLookupModel->SetDataSource(nullptr);
        fLookupSource->SetDataSet(nullptr);
    } else if (fPickList) {
        fPickList->hide();
    }
    update();
    if (!AAccept || isReadOnly() || !fColumn || !fGrid->CanEditShow())
        return;
    guarded([&] {
        if (lookup && fColumn->LookupStyle() == lsSugest) {
            fGrid->fSuggesting = true;
            try {
                fGrid->AcceptLookupSugest(fColumn);
            } catch (...) {
                fGrid->fSuggesting = false;
                throw;
            }
            fGrid->fSuggesting = false;
            refreshFromField();
        } else if (lookup) {
            fGrid->AcceptLookupItem(fColumn, value);
            refreshFromField();
        } else if (!value.isEmpty()) {
            setText(value);
            fGrid->AcceptPickItem(fColumn, value);
            refreshFromField();
        }
    });
}

void TUxDBGridInplaceEdit::refreshFromField()
{
    if (!fColumn)
        return;
    if (Field* f = fColumn->Field())
        setText(f->Text());
    setModified(false);
}

void TUxDBGridInplaceEdit::keyPressEvent(QKeyEvent* AEvent)
{
    const int key = AEvent->key();
    if (ListVisible()) {
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            const int step = (key == Qt::Key_PageUp || key == Qt::Key_PageDown) ? std::max(1, fColumn->DropDownRows() - 1) : 1;
            const int dir = (key == Qt::Key_Up || key == Qt::Key_PageUp) ? -1 : 1;
            const int count = ListItems().size();
            if (count > 0)
                SetListCurrentRow(std::clamp(ListCurrentRow() + dir * step, 0, count - 1));
            AEvent->accept();
            return;
        }
    } else if (fEditStyle == esPickList && ((key == Qt::Key_Down && (AEvent->modifiers() & Qt::AltModifier))
                                            || key == Qt::Key_F4)) {
        DropDown();
        AEvent->accept();
        return;
    }
    QLineEdit::keyPressEvent(AEvent);
}

void TUxDBGridInplaceEdit::keyReleaseEvent(QKeyEvent* AEvent)
{
    const int key = AEvent->key();
    const QString typed = AEvent->text();
    // Any printable character starts a search, accented letters included.
    const bool printable = typed.size() == 1 && typed[0].isPrint() && !typed[0].isSpace();
    const bool trigger = key == Qt::Key_Backspace || key == Qt::Key_Space || key == Qt::Key_Delete || printable;
    if (trigger && fUseLookupList && !isReadOnly() && fColumn && fColumn->LookupActive()
        && fColumn->LookupStyle() == lsSugest && fGrid->CanEditShow()) {
        bool found = false;
        guarded([&] { found = fColumn->LookupText(text()); });
        if (found) {
            if (ListVisible())
                placeList();
            else
                DropDown();
        } else {
            CloseUp(false);
        }
        AEvent->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(AEvent);
}

void TUxDBGridInplaceEdit::focusInEvent(QFocusEvent* AEvent)
{
    QLineEdit::focusInEvent(AEvent);
}

void TUxDBGridInplaceEdit::focusOutEvent(QFocusEvent* AEvent)
{
    if (ListVisible())
        CloseUp(false);
    QLineEdit::focusOutEvent(AEvent);
}

void TUxDBGridInplaceEdit::resizeEvent(QResizeEvent* AEvent)
{
    QLineEdit::resizeEvent(AEvent);
    placeButton();
}

void TUxDBGridInplaceEdit::placeButton()
{
    if (fButton)
        fButton->setGeometry(width() - 17, 0, 17, height());
}

bool TUxDBGridInplaceEdit::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    const bool onList = (fPickList && AWatched == fPickList->viewport())
                        || (fLookupList && AWatched == fLookupList->viewport());
    if (onList && AEvent->type() == QEvent::MouseButtonRelease) {
        // Releasing the mouse on an item picks it.
        QMetaObject::invokeMethod(this, [this] { CloseUp(true); }, Qt::QueuedConnection);
    }
    return QLineEdit::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------
// TUxDBGridAbsPanel

TUxDBGridAbsPanel::TUxDBGridAbsPanel(QWidget* AParent) : QWidget(AParent) {}

TUxDBGridAbsPanel::~TUxDBGridAbsPanel()
{
    if (fGrid)
        fGrid->setPanel(nullptr);
}

void TUxDBGridAbsPanel::SetGrid(TUxDBGrid* AGrid, bool AOwned)
{
    if (AGrid == fGrid)
        return;
    if (fGrid) {
        TUxDBGrid* old = fGrid.data();
        old->setPanel(nullptr);
        old->setParent(nullptr);
        if (fOwnsGrid)
            delete old;
    }
    fGrid = AGrid;
    fOwnsGrid = AOwned;
    if (AGrid) {
        AGrid->setParent(this);
        AGrid->setFrameShape(QFrame::NoFrame);
        AGrid->setPanel(this);
        AGrid->show();
    }
}

} // namespace lorvane::ui
