#include "ui/controls/ux_db_grid_parts.h"

namespace lorvane::ui {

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

QString TUxDBGridColumn::SortField() const
{
    if (!fSortField.isEmpty())
        return fSortField;
    if (const core::Field* f = Field())
        return core::FieldSQLName(f);
    return {};
}

void TUxDBGridColumn::freeRowData()
{
    fRowThumbs.clear();
    for (const QPointer<QWidget>& w : std::as_const(fRowControls))
        if (w)
            w->hide();
    fRowControls.clear();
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

void TUxDBGrid::FitColumnsToContent(int AMaxRows)
{
    const QFontMetrics cells(font());
    const QFontMetrics titles(horizontalHeader()->font());
    const int rows = std::min(fModel->rowCount(), AMaxRows);
    for (TUxDBGridColumn* c : std::as_const(fColumns)) {
        if (!c->Visible() || !c->Resizable())
            continue;
        int width = titles.horizontalAdvance(c->Title()) + 12;
        if (const core::Field* f = c->Field())
            for (int r = 0; r < rows; ++r)
                width = std::max(width, cells.horizontalAdvance(fModel->CellText(r, f)) + 12);
        c->SetWidth(width);
    }
    if (fAutoAdjustColumns)
        AdjustColumns();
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

void TUxDBGrid::ThumbClick(TUxDBGridColumn* Column, QString& Thumb)
{
    if (fOnThumbClick)
        fOnThumbClick(this, Column, Thumb);
}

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
