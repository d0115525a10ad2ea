#include "ui/forms/dao_table_fill.h"

#include "core/data/dataset_routines.h"
#include "core/data/field.h"

#include <QSet>
#include <QSignalBlocker>
#include <QTableWidget>

namespace lorvane::ui {

using namespace lorvane::core;

namespace {

// A memo shows its text: a list of log entries or notes is read for it.
QString cellText(const Field* AField)
{
    if (!AField)
        return QString();
    return IsMemoField(AField) ? AField->AsString() : AField->DisplayText();
}

} // namespace

void FillTableFromDAO(QTableWidget* ATable, TDAO* ADAO, const QStringList& AFields)
{
    // Walking the rows makes the dataset tell its links that it changed;
    // a link that refills this table would start over.
    static QSet<QTableWidget*> filling;
    if (filling.contains(ATable))
        return;
    filling.insert(ATable);
    struct Done {
        QTableWidget* table;
        ~Done() { filling.remove(table); }
    } done{ATable};
    const QSignalBlocker blocker(ATable);
    ATable->setRowCount(0);
    if (!ADAO || !ADAO->Active())
        return;
    DataSet* ds = ADAO->GetDataSet();
    QList<Field*> fields;
    for (const QString& name : AFields)
        fields << ds->FindField(name);
    const int current = ADAO->RecNo();
    ADAO->DS_DisableCtrls();
    try {
        int row = 0;
        for (ADAO->DS_First(); !ADAO->DS_EOF(); ADAO->DS_Next(), ++row) {
            ATable->insertRow(row);
            for (int c = 0; c < fields.size(); ++c)
                ATable->setItem(row, c, new QTableWidgetItem(cellText(fields[c])));
        }
        if (current > 0)
            ADAO->SetRecNo(current);
    } catch (...) {
        ADAO->DS_EnableCtrls();
        throw;
    }
    ADAO->DS_EnableCtrls();
    if (current > 0 && current <= ATable->rowCount())
        ATable->selectRow(current - 1);
}

} // namespace lorvane::ui
