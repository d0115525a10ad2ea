#include "ui/controls/lookup_grid.h"

#include "data/data_set.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace lorvane::ui {

using core::DataSet;

TLookupGrid::TLookupGrid(QWidget* AOwner) : TUxDBGrid(AOwner)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    SetOptions(dgRowSelect | dgAlwaysShowSelection);
    resize(400, 150);
}

int TLookupGrid::pageRows() const
{
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    return qMax(1, viewport()->height() / rowHeight);
}

void TLookupGrid::ScrollColumns(int ACount)
{
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + ACount * bar->singleStep());
}

void TLookupGrid::searchKey(const QString& AText, bool ABackspace)
{
    QString search = fSearchText;
    if (ABackspace)
        search.chop(1);
    else
        search += AText.toUpper();
    const bool changed = search.compare(fSearchText, Qt::CaseInsensitive) != 0;
    fSearchText = search;
    DataSet* ds = GetDataSet();
    if (changed && ds && ds->Active() && !SearchField().isEmpty() && !fSearchText.isEmpty())
        ds->Locate(SearchField(), core::Variant(fSearchText), core::loCaseInsensitive | core::loPartialKey);
}

void TLookupGrid::HandleKey(QKeyEvent* AEvent)
{
    // Moving keys move the list's cursor; the grid's current row follows it.
    using Move = void (*)(DataSet*, int APage);
    static const std::pair<int, Move> moves[] = {
        {Qt::Key_Up, [](DataSet* D, int) { D->Prior(); }},
        {Qt::Key_Down, [](DataSet* D, int) { D->Next(); }},
        {Qt::Key_PageUp, [](DataSet* D, int APage) { D->MoveBy(-APage); }},
        {Qt::Key_PageDown, [](DataSet* D, int APage) { D->MoveBy(APage); }},
        {Qt::Key_Home, [](DataSet* D, int) { D->First(); }},
        {Qt::Key_End, [](DataSet* D, int) { D->Last(); }},
    };
    for (const auto& [key, move] : moves)
        if (AEvent->key() == key) {
            DataSet* ds = GetDataSet();
            if (ds && ds->Active())
                move(ds, pageRows());
            return;
        }
    if (AEvent->key() == Qt::Key_Backspace) {
        searchKey(QString(), true);
        return;
    }
    const QString text = AEvent->text();
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 255)
        searchKey(text, false);
}

void TLookupGrid::keyPressEvent(QKeyEvent* AEvent)
{
    HandleKey(AEvent);
}

} // namespace lorvane::ui
