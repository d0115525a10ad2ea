#pragma once

#include "data/dao.h"
#include "data/data_set.h"
#include "ui/controls/dataset_table_model.h"
#include "ui/controls/ux_edit_mask.h"
#include "ui/controls/ux_grid.h"

#include <QColor>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <functional>

class QListView;
class QToolButton;

namespace lorvane::ui {

class TUxDBGrid;
class TUxDBGridColumn;
class TUxDBGridAbsPanel;
class TUxDBGridInplaceEdit;
class TUxMemo;

// Options of the data grid, combined as bits.
enum TDBGridOption : unsigned {
    dgEditing = 0x0001,
    dgAlwaysShowEditor = 0x0002,
    dgTitles = 0x0004,
    dgIndicator = 0x0008,
    dgColumnResize = 0x0010,
    dgColLines = 0x0020,
    dgRowLines = 0x0040,
    dgTabs = 0x0080,
    dgRowSelect = 0x0100,
    dgAlwaysShowSelection = 0x0200,
    dgConfirmDelete = 0x0400,
    dgCancelOnExit = 0x0800,
    dgMultiSelect = 0x1000,
    dgTitleClick = 0x2000,
};
using TDBGridOptions = unsigned;

enum TDeleteOption : unsigned { doEnabled = 0x1, doIgnoreEditing = 0x2 };
using TDeleteOptions = unsigned;

enum TColumnDataKind { dkNone, dkThumb, dkControl };
enum TColumnLookupStyle { lsPickList, lsSugest };
enum TColAlign { caDefault, caLeft, caCenter, caRight };
enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

enum TCellState : unsigned { csReadOnly = 0x1 };
using TCellStates = unsigned;

// How the grid's cell editor looks for a column; see TUxDBGrid::EditStyleFor.
struct TDBGridEditStyle {
    TEditStyle Style = esSimple;
    bool UseLookupList = false;
};

using TGridNotifyEvent = std::function<void(QObject* Sender)>;
using TAcceptLookupItemEvent =
    std::function<void(QObject* Sender, core::Field* Field, core::TDAO* Lookup, const QString& Item)>;
using TAcceptLookupSugestEvent = std::function<void(QObject* Sender, core::Field* Field, core::TDAO* Lookup)>;
using TAcceptPickItemEvent =
    std::function<void(QObject* Sender, core::Field* Field, const QString& Item, bool& Handled)>;
using TCreateLookupEvent = std::function<void(QObject* Sender, TUxDBGridColumn* Column, core::TDAO*& Lookup)>;
using TPrepareLookupEvent = std::function<void(QObject* Sender, TUxDBGridColumn* Column, core::TDAO* Lookup)>;
using TCreateThumbEvent =
    std::function<void(QObject* Sender, TUxDBGridColumn* AColumn, const QString& AThumb, QImage& AGraphic)>;
using TDrawCheckBoxEvent = std::function<void(QObject* ASender, QPainter* ACanvas, const QRect& ARect, int ADataCol,
                                              TUxDBGridColumn* AColumn, TGridDrawState AState, bool AChecked)>;
using TDrawColumnCellEvent = std::function<void(QObject* Sender, QPainter* ACanvas, const QRect& ARect,
                                                int ADataCol, TUxDBGridColumn* AColumn, TGridDrawState AState)>;
using TGetCellStateEvent = std::function<void(QObject* Sender, TCellStates& AState)>;
using TGetCheckedEvent = std::function<void(QObject* Sender, TUxDBGridColumn* Column, bool& IsChecked)>;
using TSetCheckedEvent = std::function<void(QObject* Sender, TUxDBGridColumn* Column, bool IsChecked)>;
using TColumnControlEvent = std::function<void(QObject* Sender, TUxDBGridColumn* AColumn, QWidget*& AControl)>;
using TColumnThumbEvent = std::function<void(QObject* Sender, TUxDBGridColumn* AColumn, QString& AThumb)>;
using TDBColumnEvent = std::function<void(QObject* Sender, TUxDBGridColumn* Column)>;

// One column of the data grid: the field it shows, its title and look, and
// how its cells are edited (plain, pick list, check box, lookup DAO).
class TUxDBGridColumn : public QObject {
    Q_OBJECT
    friend class TUxDBGrid;

public:
    explicit TUxDBGridColumn(TUxDBGrid* AGrid);
    ~TUxDBGridColumn() override;

    TUxDBGrid* Grid() const { return fGrid; }
    // Position among the grid's columns.
    int Index() const;

    // ---- the platform column ----
    const QString& FieldName() const { return fFieldName; }
    void SetFieldName(const QString& AValue);
    // The grid dataset's field of that name; null when none.
    core::Field* Field() const;
    QString Title() const { return fTitle; }
    void SetTitle(const QString& AValue);
    int Width() const { return fWidth; }
    void SetWidth(int AValue);
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool AValue);
    bool Visible() const { return fVisible; }
    void SetVisible(bool AValue);
    QColor Color() const { return fColor; }
    void SetColor(const QColor& AValue);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment AValue) { fAlignment = AValue; fAlignmentSet = true; }
    TAlignment TitleAlignment() const { return fTitleAlignment; }
    void SetTitleAlignment(TAlignment AValue);
    const QStringList& PickList() const { return fPickList; }
    void SetPickList(const QStringList& AValue) { fPickList = AValue; }
    TColumnButtonStyle ButtonStyle() const { return fButtonStyle; }
    void SetButtonStyle(TColumnButtonStyle AValue) { fButtonStyle = AValue; }
    int DropDownRows() const { return fDropDownRows; }
    void SetDropDownRows(int AValue) { fDropDownRows = AValue; }

    // ---- the framework's column ----
    bool Checkable() const { return fCheckable; }
    void SetCheckable(bool AValue);
    TColumnDataKind DataKind() const { return fDataKind; }
    void SetDataKind(TColumnDataKind AValue);
    bool LookupActive() const { return fLookupActive; }
    void SetLookupActive(bool AValue) { fLookupActive = AValue; }
    const QString& LookupAlias() const { return fLookupAlias; }
    void SetLookupAlias(const QString& AValue);
    const QString& LookupSQL() const { return fLookupSQL; }
    void SetLookupSQL(const QString& AValue);
    const QString& LookupFilter() const { return fLookupFilter; }
    void SetLookupFilter(const QString& AValue) { fLookupFilter = AValue; }
    const QString& LookupKeyField() const { return fLookupKeyField; }
    void SetLookupKeyField(const QString& AValue) { fLookupKeyField = AValue; }
    const QString& LookupListField() const { return fLookupListField; }
    void SetLookupListField(const QString& AValue);
    int LookupListFieldIndex() const { return fLookupListFieldIndex; }
    void SetLookupListFieldIndex(int AValue);
    // name=value lines: grid field = lookup field, copied on acceptance.
    const QStringList& LookupFieldBindings() const { return fLookupFieldBindings; }
    void SetLookupFieldBindings(const QStringList& AValue) { fLookupFieldBindings = AValue; }
    TColumnLookupStyle LookupStyle() const { return fLookupStyle; }
    void SetLookupStyle(TColumnLookupStyle AValue) { fLookupStyle = AValue; }
    int LookupWidth() const { return fLookupWidth; }
    void SetLookupWidth(int AValue) { fLookupWidth = AValue; }
    // A checkable column never resizes.
    bool Resizable() const { return fResizable && !fCheckable; }
    void SetResizable(bool AValue) { fResizable = AValue; }
    // Its own value, else the SQL name of the column's field, else empty.
    QString SortField() const;
    void SetSortField(const QString& AValue) { fSortField = AValue; }
    bool TabStop() const { return fTabStop; }
    void SetTabStop(bool AValue);
    int Tag() const { return fTag; }
    void SetTag(int AValue) { fTag = AValue; }

    // The lookup DAO, created through the grid on first read while
    // LookupActive; null otherwise.
    core::TDAO* LookupDAO();
    // The field the lookup list shows and suggestions search.
    const QString& LookupSrchField() const { return fLookupSrchField; }

    // Copies the bound lookup fields into the grid's record; true when there
    // is at least one binding.
    bool CloneLookupFields();
    bool HasPickList() const { return !fPickList.isEmpty(); }
    // Queries the lookup DAO for rows matching the typed text; true when
    // some exist. Texts of two characters or fewer query nothing.
    bool LookupText(const QString& AText);

    // Per-row entries of thumbnail columns (names) and control columns.
    const QStringList& RowThumbs() const { return fRowThumbs; }
    const QList<QPointer<QWidget>>& RowControls() const { return fRowControls; }
    // Whether Tab stops here: shown, TabStop, writable, with a data (or
    // virtual) field, while the grid's data is open.
    bool EffectiveTabStop() const { return fEffectiveTabStop; }

private:
    void updateSrchField();
    void freeLookup();
    void freeRowData();

    TUxDBGrid* fGrid;
    QString fFieldName;
    QString fTitle;
    int fWidth = 64;
    bool fReadOnly = false;
    bool fVisible = true;
    QColor fColor;
    TAlignment fAlignment = taLeftJustify;
    bool fAlignmentSet = false;
    TAlignment fTitleAlignment = taLeftJustify;
    QStringList fPickList;
    TColumnButtonStyle fButtonStyle = cbsAuto;
    int fDropDownRows = 7;

    bool fCheckable = false;
    TColumnDataKind fDataKind = dkNone;
    bool fLookupActive = false;
    QString fLookupAlias;
    QString fLookupSQL;
    QString fLookupFilter;
    QString fLookupKeyField;
    QString fLookupListField;
    int fLookupListFieldIndex = 0;
    QStringList fLookupFieldBindings;
    TColumnLookupStyle fLookupStyle = lsPickList;
    int fLookupWidth = 0;
    bool fResizable = true;
    QString fSortField;
    bool fTabStop = true;
    bool fEffectiveTabStop = false;
    int fTag = 0;
    QString fLookupSrchField;
    QPointer<core::TDAO> fLookupDAO;
    bool fOwnsLookup = false;
    QStringList fRowThumbs;
    QList<QPointer<QWidget>> fRowControls;
};

// The framework's data grid: a table view over a dataset (through
// DataSetTableModel) with title-click sorting and a sort text, striped rows,
// a shaded sorted column, check-box columns, type-ahead search on one field,
// guarded deletion with Ctrl+Del, cell editing gated by the cell state and
// the DAO's permissions, pick lists, lookup columns fed by DAOs and a memo
// editor for blob fields.
class TUxDBGrid : public QTableView {
    Q_OBJECT
    friend class TUxDBGridColumn;
    friend class TUxDBGridDelegate;
    friend class TUxDBGridTitle;
    friend class TUxDBGridInplaceEdit;
    friend class TUxDBGridAbsPanel;

public:
    explicit TUxDBGrid(QWidget* AOwner = nullptr);
    ~TUxDBGrid() override;

    // ---- data ----
    core::DataSource* GetDataSource() const;
    void SetDataSource(core::DataSource* ASource);
    core::DataSet* GetDataSet() const;
    DataSetTableModel* Model() const { return fModel; }
    // The DAO whose permissions gate editing; found from the dataset's owner
    // when not set.
    core::TDAO* DAO() const;
    void SetDAO(core::TDAO* AValue) { fDAO = AValue; }

    // ---- columns ----
    int ColumnCount() const { return int(fColumns.size()); }
    TUxDBGridColumn* Columns(int AIndex) const;
    TUxDBGridColumn* AddColumn(const QString& AFieldName);
    TUxDBGridColumn* AddColumn(core::Field* AField);
    TUxDBGridColumn* AddColumn(const QString& AFieldName, const QString& ATitle, int AWidth, bool AReadOnly,
                               TColAlign AAlign = caDefault);
    TUxDBGridColumn* AddLookupColumn(const QString& AFieldName, const QString& ATitle, const QString& ALookupKey,
                                     const QString& ALookupName, int AWidth);
    TUxDBGridColumn* AddLookupColumn(const QString& AFieldName, const QString& ATitle, const QString& ALookupAlias,
                                     int AWidth);
    void InitColumn(TUxDBGridColumn* AColumn, const QString& ATitle, int AWidth, bool AReadOnly);
    void InitColumn(const QString& AFieldName, const QString& ATitle, int AWidth, bool AReadOnly);
    // Removes every column; the grid then shows none (default columns, one
    // per visible field, exist only until the first column is added).
    void ClearColumns();
    // Whether the columns are the default ones made from the fields.
    bool DefaultColumns() const { return fDefaultColumns; }
    void CreateCols(core::TDAO* ADAO, const QString& AFieldNames);
    void CreateCols(core::DataSet* ADataSet, const QString& AFieldNames);
    void AdjustColumns();
    // Resizable columns take the width of their longest text among the
    // first AMaxRows rows (the title's at least), then share the grid's
    // width in those proportions when AutoAdjustColumns is on.
    void FitColumnsToContent(int AMaxRows = 200);
    TUxDBGridColumn* FindColumn(const QString& AFieldName) const;
    bool IsSelected(const QString& AFieldName) const;
    TUxDBGridColumn* SelectedColumn() const;
    void SetSelectedColumn(TUxDBGridColumn* AColumn);
    QString SelectedFieldName() const;
    void SetSelectedFieldName(const QString& AValue);
    // Rows chosen in multi-select mode, as bookmarks.
    QList<core::TBookmark> SelectedRows() const;

    // ---- options ----
    TDBGridOptions Options() const { return fOptions; }
    void SetOptions(TDBGridOptions AValue);
    void IncOptions(TDBGridOptions AOpts) { SetOptions(fOptions | AOpts); }
    void ExcOptions(TDBGridOptions AOpts) { SetOptions(fOptions & ~AOpts); }
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool AValue) { fReadOnly = AValue; }
    // True: editing and an always-shown editor, no row selection; False: the reverse.
    void SetEditable(bool AValue);
    TCellStates CellState() { return GetCellState(); }

    // ---- the framework's properties ----
    bool AutoAdjustColumns() const { return fAutoAdjustColumns; }
    void SetAutoAdjustColumns(bool AValue);
    bool AutoSort() const { return fAutoSort; }
    void SetAutoSort(bool AValue) { fAutoSort = AValue; }
    bool CheckOnRowClick() const { return fCheckOnRowClick; }
    void SetCheckOnRowClick(bool AValue) { fCheckOnRowClick = AValue; }
    TDeleteOptions DeleteOptions() const { return fDeleteOptions; }
    void SetDeleteOptions(TDeleteOptions AValue) { fDeleteOptions = AValue; }
    TEditCharCase EditCharCase() const { return fEditCharCase; }
    void SetEditCharCase(TEditCharCase AValue) { fEditCharCase = AValue; }
    int LineHeight() const { return fLineHeight; }
    void SetLineHeight(int AValue);
    int LinesPerRow() const { return fLinesPerRow; }
    void SetLinesPerRow(int AValue);
    const QString& SearchField() const { return fSearchField; }
    void SetSearchField(const QString& AValue) { fSearchField = AValue; }
    QColor SelFocusColor() const { return fSelFocusColor; }
    void SetSelFocusColor(const QColor& AValue);
    bool ShowThumbs() const { return fShowThumbs; }
    void SetShowThumbs(bool AValue);
    int StripeLuminance() const { return fStripeLuminance; }
    void SetStripeLuminance(int AValue);
    bool TabOnEnter() const { return fTabOnEnter; }
    void SetTabOnEnter(bool AValue) { fTabOnEnter = AValue; }
    // "NAME, PRICE DESC"
    QString SortedCols() const { return fSortedCols; }
    void SetSortedCols(const QString& AValue);
    // NAME=A, PRICE=D
    const QStringList& SortedColList() const { return fSortedColList; }
    void SetSortedColList(const QStringList& AValue);
    // The sort as an ORDER BY list built only from entries that name a column
    // of this grid (by its sort field, case ignored), each with an optional
    // DESC; anything else in the sort text (from a settings file, say) is
    // left out. Empty when nothing is sorted.
    QString SortOrderBy() const;
    // The search text type-ahead has gathered.
    const QString& SearchText() const { return fSearchText; }
    // The clock of type-ahead, in milliseconds (monotonic); tests replace it.
    void SetTickSource(std::function<qint64()> ASource);

    // ---- operations ----
    void SetFocus(const QString& ASelectedField);
    // Asks "Excluir o(s) registro(s) selecionado(s)?" and deletes the current
    // record (or the selected rows).
    void DeleteSelected();
    void SwitchChecked(TUxDBGridColumn* AColumn);
    // The memo editor for a blob column's field at the current cell's corner
    // (or the given screen coordinates).
    void ShowPopupEditor(TUxDBGridColumn* AColumn, int X = INT_MIN, int Y = INT_MIN);
    // The style the editor takes for a column (see the decision table).
    TDBGridEditStyle EditStyleFor(TUxDBGridColumn* AColumn);
    // Whether an editor may open on the current cell now.
    bool CanEditShow();
    TUxDBGridInplaceEdit* InplaceEditor() const { return fEditor; }
    // The host panel, when the grid sits in one.
    TUxDBGridAbsPanel* Panel() const { return fPanel; }

    // ---- events ----
    void SetOnAcceptLookupItem(TAcceptLookupItemEvent A) { fOnAcceptLookupItem = std::move(A); }
    void SetOnAcceptLookupSugest(TAcceptLookupSugestEvent A) { fOnAcceptLookupSugest = std::move(A); }
    void SetOnAcceptPickItem(TAcceptPickItemEvent A) { fOnAcceptPickItem = std::move(A); }
    void SetOnCreateLookup(TCreateLookupEvent A) { fOnCreateLookup = std::move(A); }
    void SetOnCreateThumb(TCreateThumbEvent A) { fOnCreateThumb = std::move(A); }
    void SetOnDblClickCell(TGridNotifyEvent A) { fOnDblClickCell = std::move(A); }
    void SetOnDblClickTitle(TGridNotifyEvent A) { fOnDblClickTitle = std::move(A); }
    void SetOnDeleteRecord(TGridNotifyEvent A) { fOnDeleteRecord = std::move(A); }
    void SetOnSortData(TGridNotifyEvent A) { fOnSortData = std::move(A); }
    void SetOnDrawCheckBox(TDrawCheckBoxEvent A) { fOnDrawCheckBox = std::move(A); }
    void SetOnDrawColumnCell(TDrawColumnCellEvent A) { fOnDrawColumnCell = std::move(A); }
    void SetOnGetCellState(TGetCellStateEvent A) { fOnGetCellState = std::move(A); }
    void SetOnGetChecked(TGetCheckedEvent A) { fOnGetChecked = std::move(A); }
    void SetOnSetChecked(TSetCheckedEvent A) { fOnSetChecked = std::move(A); }
    void SetOnGetControl(TColumnControlEvent A) { fOnGetControl = std::move(A); }
    void SetOnGetThumb(TColumnThumbEvent A) { fOnGetThumb = std::move(A); }
    void SetOnThumbClick(TColumnThumbEvent A) { fOnThumbClick = std::move(A); }
    void SetOnPrepareLookup(TPrepareLookupEvent A) { fOnPrepareLookup = std::move(A); }
    void SetOnCellClick(TDBColumnEvent A) { fOnCellClick = std::move(A); }
    void SetOnTitleClick(TDBColumnEvent A) { fOnTitleClick = std::move(A); }
    void SetOnEditButtonClick(TGridNotifyEvent A) { fOnEditButtonClick = std::move(A); }

    // ---- the framework's hooks, public for the classes that build on it ----
    virtual void AcceptLookupItem(TUxDBGridColumn* Column, const QString& Item);
    virtual void AcceptLookupSugest(TUxDBGridColumn* Column);
    virtual void AcceptPickItem(TUxDBGridColumn* Column, const QString& Item);
    virtual core::TDAO* CreateLookup(TUxDBGridColumn* Column);
    virtual QImage CreateThumb(TUxDBGridColumn* Column, const QString& Thumb);
    virtual void DblClickCell();
    virtual void DblClickTitle();
    virtual void DrawCellContent(QPainter* ACanvas, const QRect& Rect, int DataCol, TGridDrawState State,
                                 TUxDBGridColumn* Column);
    virtual void SortData();
    virtual TCellStates GetCellState();
    virtual bool IsChecked(TUxDBGridColumn* Column);
    virtual void PrepareLookup(TUxDBGridColumn* Column, core::TDAO* Lookup);
    virtual void SetChecked(TUxDBGridColumn* Column, bool Value);
    virtual void SortByColumn(TUxDBGridColumn* Column, bool ClearOthers);
    virtual void ThumbClick(TUxDBGridColumn* Column, QString& Thumb);

    // The check box with the colour scheme's drawer.
    void DefaultDrawCheck(QPainter* ACanvas, const QRect& ARect, bool AChecked);
    // The field's text of a row, shrunk, in the column's alignment.
    void DefaultDrawText(QPainter* ACanvas, TUxDBGridColumn* AColumn, const QRect& ARect, int ARow);
    // The row height of one text line, measured from the font unless set.
    int MeasuredLineHeight() const;
    int TitleHeight() const;
    // The column colour shifted for odd rows.
    QColor StripeColor(const QColor& ABase) const;
    // Whether a cell is a check cell (see the check-box rule).
    bool IsCheckCell(int ACol, int ARow) const;
    // Writes the open editor's typed text into its field (the dataset asks
    // before it posts); nothing while a suggestion is being accepted.
    void UpdateData();
    // Asks the data source to put the dataset in edit state (it may refuse:
    // AutoEdit off, a read-only dataset); answers whether it is editing.
    bool EnterEdit();
    // True while a suggestion is being accepted.
    bool Suggesting() const { return fSuggesting; }
    // The row being painted or prepared (-1 otherwise): IsChecked, the
    // drawing events and the thumbnail and control handlers read their
    // values from it (Model()->ValueAt) instead of moving the cursor.
    int DrawingRow() const { return fDrawingRow; }

Q_SIGNALS:
    void columnsChanged();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void scrollContentsBy(int ADx, int ADy) override;
    void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override;
    bool edit(const QModelIndex& AIndex, EditTrigger ATrigger, QEvent* AEvent) override;
    void closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void keyboardSearch(const QString& ASearch) override;
    // Tab and Shift+Tab skip the columns that are no tab stops.
    QModelIndex moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers) override;
    // The lookup DAO of an alias text, through the process-wide container;
    // null without one.
    virtual core::TDAO* CreateLookupFromAlias(const QString& AAlias);

    // The columns' layout changed: tab stops, widths, the host panel.
    virtual void ColumnsChanged();
    void TitlePressed(int ACol, const QPoint& APos);
    void TitleReleased(int ACol, const QPoint& APos, Qt::KeyboardModifiers AModifiers);

private:
    void syncColumnsToModel();
    void ensureDefaultColumns();
    void applyLayout();
    void followDataSetRow(int ARow);
    void typeAhead(QChar AChar);
    void ctrlDelete();
    void refreshRowData();
    void showCellHint(const QPoint& APos);
    void setPanel(TUxDBGridAbsPanel* APanel) { fPanel = APanel; }
    TUxDBGridColumn* columnAt(int AViewCol) const;
    void paintCell(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex);
    bool isSortedColumn(TUxDBGridColumn* AColumn) const;
    int firstVisibleColumn() const;
    bool CanEditShowForMemo();

    DataSetTableModel* fModel;
    class TUxDBGridDelegate* fDelegate;
    class TUxDBGridTitle* fTitle;
    QList<TUxDBGridColumn*> fColumns;
    bool fDefaultColumns = true; // no column added yet: one per visible field
    QPointer<core::TDAO> fDAO;
    QPointer<TUxDBGridInplaceEdit> fEditor;
    TUxDBGridAbsPanel* fPanel = nullptr;
    TDBGridOptions fOptions = 0;
    bool fReadOnly = false;

    bool fAutoAdjustColumns = false;
    bool fAutoSort = false;
    bool fCheckOnRowClick = true;
    TDeleteOptions fDeleteOptions = doEnabled;
    TEditCharCase fEditCharCase = ecNormal;
    int fLineHeight = 0;
    int fLinesPerRow = 1;
    QString fSearchField;
    QColor fSelFocusColor;
    bool fShowThumbs = false;
    int fStripeLuminance = -15;
    bool fTabOnEnter = false;
    QString fSortedCols;
    QStringList fSortedColList;

    QString fSearchText;
    qint64 fLastSearchTick = 0;
    bool fHasSearched = false;
    std::function<qint64()> fTickSource;
    bool fSuggesting = false;
    bool fFollowing = false;
    bool fAdjusting = false;
    struct TClickInfo {
        int HitCol = -1;
        QRect HitRect;
        bool OverHitCol = false;
    } fClickInfo;
    int fHintCol = -1;
    int fHintRow = -1;
    int fDrawingRow = -1;

    TAcceptLookupItemEvent fOnAcceptLookupItem;
    TAcceptLookupSugestEvent fOnAcceptLookupSugest;
    TAcceptPickItemEvent fOnAcceptPickItem;
    TCreateLookupEvent fOnCreateLookup;
    TCreateThumbEvent fOnCreateThumb;
    TGridNotifyEvent fOnDblClickCell;
    TGridNotifyEvent fOnDblClickTitle;
    TGridNotifyEvent fOnDeleteRecord;
    TGridNotifyEvent fOnSortData;
    TDrawCheckBoxEvent fOnDrawCheckBox;
    TDrawColumnCellEvent fOnDrawColumnCell;
    TGetCellStateEvent fOnGetCellState;
    TGetCheckedEvent fOnGetChecked;
    TSetCheckedEvent fOnSetChecked;
    TColumnControlEvent fOnGetControl;
    TColumnThumbEvent fOnGetThumb;
    TColumnThumbEvent fOnThumbClick;
    TPrepareLookupEvent fOnPrepareLookup;
    TDBColumnEvent fOnCellClick;
    TDBColumnEvent fOnTitleClick;
    TGridNotifyEvent fOnEditButtonClick;
};

// The cell editor of the data grid: a line edit with an optional button
// (ellipsis or drop-down) and a drop-down list that shows either the pick
// list or the lookup DAO's rows.
class TUxDBGridInplaceEdit : public QLineEdit {
    Q_OBJECT
    friend class TUxDBGrid;
    friend class TUxDBGridDelegate;

public:
    TUxDBGridInplaceEdit(TUxDBGrid* AGrid, TUxDBGridColumn* AColumn, QWidget* AParent);
    ~TUxDBGridInplaceEdit() override;

    TUxDBGrid* Grid() const { return fGrid; }
    TUxDBGridColumn* Column() const { return fColumn; }
    TEditStyle EditStyle() const { return fEditStyle; }
    bool UseLookupList() const { return fUseLookupList; }
    bool ListVisible() const;
    // The items of a visible pick list; the lookup list's rows otherwise.
    QStringList ListItems() const;
    int ListCurrentRow() const;
    void SetListCurrentRow(int ARow);
    void DropDown();
    void CloseUp(bool AAccept);
    QWidget* List() const;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void keyReleaseEvent(QKeyEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void placeButton();
    void placeList();
    void refreshFromField();

    TUxDBGrid* fGrid;
    QPointer<TUxDBGridColumn> fColumn;
    TEditStyle fEditStyle = esSimple;
    bool fUseLookupList = false;
    QToolButton* fButton = nullptr;
    class QListWidget* fPickList = nullptr;
    QListView* fLookupList = nullptr;
    DataSetTableModel* fLookupModel = nullptr;
    core::DataSource* fLookupSource = nullptr;
    int fListMinWidth = 0;
};

// The host panel of a data grid (the grid panel builds on it): it adopts
// the grid as a child and is told when the columns move or change.
class TUxDBGridAbsPanel : public QWidget {
    Q_OBJECT
    friend class TUxDBGrid;

public:
    explicit TUxDBGridAbsPanel(QWidget* AParent = nullptr);
    ~TUxDBGridAbsPanel() override;

    TUxDBGrid* Grid() const { return fGrid; }
    // Detaches the old grid (freed when the panel owns it) and adopts the new.
    void SetGrid(TUxDBGrid* AGrid, bool AOwned = false);

    // After a horizontal scroll at run time.
    virtual void PositionControls() = 0;
    // After a horizontal scroll at design time (never at run time here).
    virtual void DesignScrolled() = 0;
    // After the column attributes changed.
    virtual void RebuildBands() = 0;

private:
    QPointer<TUxDBGrid> fGrid;
    bool fOwnsGrid = false;
};

} // namespace lorvane::ui
