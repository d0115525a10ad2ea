#pragma once

// A concrete DAO for tests and benchmarks: a client dataset fed by an
// in-memory table that answers the DAO's statements. The table reads only
// what the data layer's own statements need: "FIRST 0" gives no rows, and a
// bound parameter named like a column keeps the rows whose column equals it;
// a test can narrow the rows further with RowFilter. Every statement it
// receives is logged, so tests check the exact text a DAO sends.

#include "data/client_data_set.h"
#include "data/dao.h"

#include <QRegularExpression>

#include <functional>

namespace lorvane::core::testing {

class MemTable : public DataProvider {
public:
    FieldDefs Defs;
    QList<QList<Variant>> Rows;
    QStringList Statements;
    int ApplyCalls = 0;
    int AppliedRows = 0;
    // Extra narrowing by the statement text: true keeps the row.
    std::function<bool(const QString& ASQL, const QList<Variant>& ARow)> RowFilter;

    DataPacket GetRecords(const QString& ACommandText, const Params& AParams, int AMaxRows, bool& AMoreRows) override
    {
        AMoreRows = false;
        DataPacket packet;
        packet.fieldDefs = Defs;
        if (AMaxRows == 0)
            return packet;
        Statements << ACommandText;
        if (ACommandText.contains(QLatin1String("FIRST 0"), Qt::CaseInsensitive))
            return packet;
        for (const QList<Variant>& row : Rows) {
            bool keep = true;
            for (int p = 0; p < AParams.Count() && keep; ++p) {
                const Param& param = AParams.Items(p);
                const int col = Defs.IndexOf(param.Name());
                if (col >= 0 && !param.Value().isEmptyOrNull() && !VarEqualsLoose(row[col], param.Value()))
                    keep = false;
            }
            if (keep && RowFilter && !RowFilter(ACommandText, row))
                keep = false;
            if (keep)
                packet.rows << DataPacket::Row{usUnmodified, row, {}};
        }
        return packet;
    }

    int ApplyUpdates(const DataPacket& ADelta, int, QList<EReconcileError>&) override
    {
        ++ApplyCalls;
        for (int i = 0; i < ADelta.rows.size(); ++i) {
            const DataPacket::Row& r = ADelta.rows[i];
            if (r.status == usInserted) {
                Rows << r.values;
                ++AppliedRows;
            } else if (r.status == usDeleted) {
                for (int k = 0; k < Rows.size(); ++k)
                    if (VarEqualsLoose(Rows[k][0], r.values[0])) {
                        Rows.removeAt(k);
                        break;
                    }
                ++AppliedRows;
            } else if (r.status == usUnmodified && i + 1 < ADelta.rows.size()
                       && ADelta.rows[i + 1].status == usModified) {
                const DataPacket::Row& changed = ADelta.rows[++i];
                for (auto& row : Rows)
                    if (VarEqualsLoose(row[0], r.values[0]))
                        for (int c = 0; c < changed.values.size(); ++c)
                            if (!changed.values[c].isEmpty())
                                row[c] = changed.values[c];
                ++AppliedRows;
            }
        }
        return 0;
    }

    static bool VarEqualsLoose(const Variant& A, const Variant& B)
    {
        try {
            return A.equals(B);
        } catch (...) {
            return false;
        }
    }
};

class TMemDAO : public TDAO {
public:
    explicit TMemDAO(MemTable* ATable, QObject* AOwner = nullptr) : TDAO(AOwner), fTable(ATable) { Initialize(); }

    ClientDataSet* CDS() const { return static_cast<ClientDataSet*>(GetDataSet()); }
    int PrepareCount = 0;
    int OpenCount = 0;

    Param* DS_GetParam(const QString& ANameOrIndex) override
    {
        Params& params = CDS()->GetParams();
        bool isIndex = false;
        const int i = ANameOrIndex.toInt(&isIndex);
        if (isIndex)
            return i >= 0 && i < params.Count() ? &params.Items(i) : nullptr;
        return params.FindParam(ANameOrIndex);
    }
    int DS_GetParamCount() override { return CDS()->GetParams().Count(); }
    int DS_GetUpdateCount() override { return CDS()->Active() ? CDS()->ChangeCount() : 0; }
    void DS_ProcessUpdates(bool ACommit) override
    {
        if (ACommit)
            CDS()->ApplyUpdates(0);
        else
            CDS()->CancelUpdates();
    }

protected:
    DataSet* CreateDataSet() override
    {
        auto* cds = new ClientDataSet(this);
        cds->SetProvider(fTable);
        cds->AfterOpen = [this](DataSet*) { ++OpenCount; };
        return cds;
    }

    bool PrepareDataSet() override
    {
        ++PrepareCount;
        ClientDataSet* cds = CDS();
        const QString command = GetSQLCommand();
        cds->SetCommandText(command);
        // The statement's parameters, keeping the values of those that stay.
        Params old = cds->GetParams();
        cds->GetParams().Clear();
        static const QRegularExpression re(QStringLiteral(":([A-Za-z_][A-Za-z0-9_$]*)"));
        for (auto it = re.globalMatch(command); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (cds->GetParams().FindParam(name))
                continue;
            Param& p = cds->GetParams().CreateParam(ftUnknown, name);
            if (const Param* o = old.FindParam(name))
                p = *o;
        }
        if (cds->GetFieldDefs().Count() == 0)
            cds->FetchFieldDefs();
        return true;
    }

private:
    MemTable* fTable;
};

} // namespace lorvane::core::testing
