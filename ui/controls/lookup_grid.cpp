#include "ui/controls/lookup_grid.h"

#include "core/data/data_set.h"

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
    DataSet* ds = GetDataSet();
    if (ds && !ds->Active())
        ds = nullptr;
    switch (AEvent->key()) {
    case Qt::Key_Up:
        if (ds)
            ds->Prior();
        return;
    case Qt::Key_Down:
        if (ds)
            ds->Next();
        return;
    case Qt::Key_PageUp:
        if (ds)
            ds->MoveBy(-pageRows());
        return;
    case Qt::Key_PageDown:
        if (ds)
            ds->MoveBy(pageRows());
        return;
    case Qt::Key_Home:
        if (ds)
            ds->First();
        return;
    case Qt::Key_End:
        if (ds)
            ds->Last();
        return;
    case Qt::Key_Backspace:
        searchKey(QString(), true);
        return;
    default:
        break;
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
