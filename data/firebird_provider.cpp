#include "data/firebird_provider.h"

#include "data/firebird_connection.h"
#include "data/firebird_describe.h"
#include "data/sql.h"
#include "core/util/var_routines.h"

#include <QSet>
#include <QSqlField>
#include <QSqlRecord>

namespace lorvane::core {

struct TFirebirdProvider::Table {
    QString Name;
    QStringList KeyFields;
    // Upper-cased names of the stored columns (computed ones left out).
    QSet<QString> Columns;

    bool Writable(const QString& AColumn) const { return Columns.contains(AColumn.toUpper()); }
};

struct TFirebirdProvider::Detail {
    QString Code;
    QString FieldName; // the nested column of the master
    Table Tbl;
    QStringList MasterFields;
    QStringList DetailFields;
    QString Select; // the detail rows of one master row, parameters :M0, :M1, ...
    FieldDefs Defs;
    std::vector<TFirebirdColumn> Columns;
    QList<TFirebirdColumnSource> Sources;
};

namespace {

QStringList fieldList(const QString& AFields)
{
    QStringList out;
    for (const QString& f : AFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << f.trimmed();
    return out;
}

void addColumns(FieldDefs& ADefs, const std::vector<TFirebirdColumn>& AColumns)
{
    for (const TFirebirdColumn& c : AColumns) {
        FieldDef& d = ADefs.Add(c.Name, c.DataType, c.Size, c.Required);
        d.SetPrecision(c.Scale);
    }
}

// The values of the command's parameters, in their order in the text.
Variant paramValues(const QString& ACommandText, const Params& AParams)
{
    Variant::Array values;
    for (const QString& name : SQLParamNames(ACommandText)) {
        const Param* p = AParams.FindParam(name);
        values.append(p ? p->Value() : Variant::null());
    }
    return Variant(values);
}

} // namespace

TFirebirdProvider::TFirebirdProvider(TFirebirdConnector& AConnector, const QString& ATableCode)
    : fConnector(AConnector), fTableCode(ATableCode)
{
}

TFirebirdProvider::~TFirebirdProvider() = default;

void TFirebirdProvider::SetFlags(uint16_t AFlags)
{
    if (AFlags == fFlags)
        return;
    fFlags = AFlags;
    fTablesLoaded = false;
}

void TFirebirdProvider::SetDetailFilter(const QString& ADetailCode, const QString& AFilter)
{
    fDetailFilters.insert(ADetailCode.toUpper(), AFilter);
    fTablesLoaded = false;
}

void TFirebirdProvider::RestartFetch()
{
    fQuery.finish();
    fQuery = QSqlQuery();
    fOpen = false;
    fBuffered = false;
    fBuffer.clear();
    fInterrupted = false;
}

void TFirebirdProvider::TransactionEnding()
{
    if (!fOpen || fBuffered || !fInTransaction)
        return;
    DataPacket rest = definitions();
    try {
        while (fQuery.next())
            readRow(rest);
    } catch (...) {
        RestartFetch();
        fInterrupted = true;
        throw;
    }
    fQuery.finish();
    fQuery = QSqlQuery();
    fBuffer = std::move(rest.rows);
    fBuffered = true;
}

void TFirebirdProvider::ConnectionClosing()
{
    if (!fOpen || fBuffered) {
        if (!fBuffered)
            RestartFetch();
        return;
    }
    RestartFetch();
    fInterrupted = true;
}

// The stored columns and the key of a table, asked of the database.
static void describeTable(TFirebirdConnector& AConnector, TFirebirdProvider::Table& ATable, const QString& AKeyField)
{
    ATable.Columns.clear();
    const QString name = ATable.Name.toUpper();
    QSqlQuery q = AConnector.PrepareQuery(
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$COMPUTED_BLR FROM RDB$RELATION_FIELDS RF "
                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :P1"),
        name);
    AConnector.Exec(q, QStringLiteral("columns"));
    while (q.next())
        if (q.value(2).isNull()) // computed columns are read, never written
            ATable.Columns.insert(q.value(0).toString().toUpper());
    ATable.KeyFields = fieldList(AKeyField);
    if (!ATable.KeyFields.isEmpty())
        return;
    QSqlQuery k = AConnector.PrepareQuery(
        QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S "
                       "ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$RELATION_NAME = :P1 AND "
                       "C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY S.RDB$FIELD_POSITION"),
        name);
    AConnector.Exec(k, QStringLiteral("primary key"));
    while (k.next())
        ATable.KeyFields << k.value(0).toString();
}

void TFirebirdProvider::loadTables()
{
    if (fTablesLoaded)
        return;
    fTable.reset();
    fDetails.clear();
    if (!fTableCode.isEmpty()) {
        if (std::unique_ptr<TDAOInfo> info = fConnector.LoadInfo(fTableCode)) {
            fTable = std::make_unique<Table>();
            fTable->Name = info->TableName();
            describeTable(fConnector, *fTable, info->KeyField());
            if (!(fFlags & IClientDAOConnector::pfNoDetails)) {
                const StringList& keys = info->Keys();
                for (int i = 0; i < keys.Count(); ++i) {
                    const QString code = keys.Names(i).trimmed().toUpper();
                    std::unique_ptr<TDAOInfo> dinfo = code.isEmpty() ? nullptr : fConnector.LoadInfo(code);
                    if (!dinfo)
                        continue;
                    auto d = std::make_unique<Detail>();
                    d->Code = code;
                    d->FieldName = QStringLiteral("dtl%1_%2").arg(fTableCode.toUpper(), code);
                    d->Tbl.Name = dinfo->TableName();
                    describeTable(fConnector, d->Tbl, dinfo->KeyField());
                    d->DetailFields = fieldList(keys.ValueFromIndex(i));
                    const QString masterFields = dinfo->Keys().Values(fTableCode.toUpper());
                    d->MasterFields = masterFields.isEmpty() ? fTable->KeyFields : fieldList(masterFields);
                    if (d->MasterFields.size() != d->DetailFields.size() || d->DetailFields.isEmpty())
                        continue;
                    // Names from the metadata enter the statement only as
                    // plain identifiers.
                    for (const QString& f : d->DetailFields + d->MasterFields)
                        CheckSQLIdentifier(f);
                    TSQL sql;
                    sql.SetText(dinfo->DefaultSQL());
                    QStringList params;
                    for (int p = 0; p < d->DetailFields.size(); ++p)
                        params << QStringLiteral("M%1").arg(p);
                    sql.AddWhereParams(d->DetailFields.join(u';'), params.join(u';'));
                    if (const QString filter = fDetailFilters.value(code); !filter.isEmpty())
                        sql.AddWhere(filter);
                    d->Select = sql.Text();
                    // Described by a run that matches no master.
                    Variant::Array none;
                    for (int p = 0; p < d->DetailFields.size(); ++p)
                        none.append(Variant::null());
                    fConnector.OpenQuery(d->Select, Variant(none), d->Columns, false, &d->Sources);
                    addColumns(d->Defs, d->Columns);
                    fDetails.push_back(std::move(d));
                }
            }
        }
    }
    fTablesLoaded = true;
}

DataPacket TFirebirdProvider::definitions() const
{
    DataPacket packet;
    addColumns(packet.fieldDefs, fColumns);
    for (const auto& d : fDetails) {
        FieldDef& def = packet.fieldDefs.Add(d->FieldName, ftDataSet);
        for (int i = 0; i < d->Defs.Count(); ++i)
            def.ChildDefs().AddFieldDef(d->Defs[i]);
    }
    return packet;
}

void TFirebirdProvider::openCursor(const QString& ACommandText, const Params& AParams, bool AExact)
{
    RestartFetch();
    loadTables();
    fColumns.clear();
    fQuery = fConnector.OpenQuery(ACommandText, paramValues(ACommandText, AParams), fColumns, AExact, &fSources);
    fCommand = ACommandText;
    fParams = AParams;
    fInTransaction = fConnector.InTransaction();
}

DataPacket TFirebirdProvider::GetRecords(const QString& ACommandText, const Params& AParams, int AMaxRows,
                                         bool& AMoreRows)
{
    AMoreRows = false;
    if (AMaxRows == 0) {
        // Only the definitions: the driver describes the columns once the
        // statement ran; no row is fetched.
        openCursor(ACommandText, AParams, false);
        DataPacket packet = definitions();
        RestartFetch();
        return packet;
    }
    const bool same = ACommandText == fCommand && fParams.IsEqual(AParams);
    if (fInterrupted && same)
        throw EDatabaseError(QStringLiteral("A leitura dos registros restantes foi interrompida: a conexão foi fechada"));
    const bool first = !fOpen || !same;
    if (fBuffered && !first) {
        DataPacket packet = definitions();
        const int n = AMaxRows < 0 ? int(fBuffer.size()) : std::min(AMaxRows, int(fBuffer.size()));
        packet.rows = fBuffer.mid(0, n);
        fBuffer.remove(0, n);
        AMoreRows = !fBuffer.isEmpty();
        if (!AMoreRows)
            RestartFetch();
        return packet;
    }
    if (first) {
        openCursor(ACommandText, AParams, true);
        fOpen = true;
    }
    DataPacket packet = definitions();
    if (AMaxRows > 0)
        packet.rows.reserve(AMaxRows);
    int read = 0;
    while ((AMaxRows < 0 || read < AMaxRows) && fQuery.next()) {
        readRow(packet);
        ++read;
    }
    AMoreRows = AMaxRows > 0 && read == AMaxRows;
    if (!AMoreRows)
        RestartFetch();
    if (first && !AMoreRows)
        packet.optionalParams.insert(QStringLiteral("VInt"), read);
    return packet;
}

int TFirebirdProvider::TotalRows()
{
    if (!fOpen)
        return -1;
    // A derived table counts what the command selects, with the same
    // parameters.
    QSqlQuery count = fConnector.PrepareQuery(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(fCommand),
                                              paramValues(fCommand, fParams));
    fConnector.Exec(count, fCommand);
    return count.next() ? int(count.value(0).toLongLong()) : -1;
}

void TFirebirdProvider::readRow(DataPacket& APacket)
{
    DataPacket::Row row;
    const int n = int(fColumns.size());
    row.values.reserve(n + int(fDetails.size()));
    for (int i = 0; i < n; ++i)
        row.values.append(FirebirdValue(fColumns[size_t(i)], fQuery.value(i)));
    if (!fDetails.empty()) {
        row.nested.resize(n + int(fDetails.size()));
        for (size_t d = 0; d < fDetails.size(); ++d) {
            const Detail& det = *fDetails[d];
            row.values.append(Variant::null());
            Variant::Array masterValues;
            for (const QString& m : det.MasterFields) {
                const int col = APacket.fieldDefs.IndexOf(m);
                masterValues.append(col >= 0 ? row.values.value(col) : Variant::null());
            }
            std::vector<TFirebirdColumn> columns = det.Columns;
            QSqlQuery q = fConnector.OpenQuery(det.Select, Variant(masterValues), columns);
            auto nested = std::make_shared<DataPacket>();
            for (int i = 0; i < det.Defs.Count(); ++i)
                nested->fieldDefs.AddFieldDef(det.Defs[i]);
            while (q.next()) {
                DataPacket::Row child;
                for (size_t c = 0; c < det.Columns.size(); ++c)
                    child.values.append(FirebirdValue(det.Columns[c], q.value(int(c))));
                nested->rows << child;
            }
            row.nested[n + int(d)] = nested;
        }
    }
    APacket.rows.append(std::move(row));
}

// ---------------------------------------------------------------------------
// Writing

namespace {

struct RowWriter {
    TFirebirdConnector& Connector;
    const TFirebirdProvider::Table& Tbl;
    const FieldDefs& Defs;
    // Where the columns read came from; empty when nothing was read.
    const QList<TFirebirdColumnSource>& Sources;

    // The text of a failed row's statement is the database's; a row that
    // no longer holds its old values fails as a conflict.
    int exec(const QString& ASQL, const Variant::Array& AValues)
    {
        QSqlQuery q = Connector.PrepareQuery(ASQL, Variant(AValues));
        Connector.Exec(q, ASQL);
        return int(q.numRowsAffected());
    }

    // The table's column a field is written to: the column behind an alias,
    // none ("") for a computed column, one of another table or of an
    // expression, or one the table no longer has.
    QString target(int AField) const
    {
        const QString name = Defs[AField].Name();
        for (const TFirebirdColumnSource& s : Sources) {
            if (s.Label.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (s.Table.compare(Tbl.Name, Qt::CaseInsensitive) != 0 || !Tbl.Writable(s.Column))
                return QString();
            return s.Column;
        }
        return Tbl.Writable(name) ? name : QString();
    }

    // A field whose edit the table cannot take refuses the row rather than
    // dropping the edit.
    QString changedTarget(int AField) const
    {
        const QString column = target(AField);
        if (column.isEmpty())
            throw TDAOError(QStringLiteral("O campo %1 não pode ser alterado: ele não é uma coluna gravável da tabela "
                                           "%2 (é calculado, vem de outra tabela ou de uma subconsulta, ou a coluna "
                                           "não existe mais).")
                                .arg(Defs[AField].Name(), Tbl.Name));
        return column;
    }

    QString keyWhere(const QList<Variant>& AOld, Variant::Array& AValues) const
    {
        QStringList conds;
        for (const QString& k : Tbl.KeyFields) {
            const int col = Defs.IndexOf(k);
            if (col < 0)
                throw TDAOError(QStringLiteral("The key field %1 is not among the columns read").arg(k));
            conds << QStringLiteral("%1 = :P%2").arg(k).arg(AValues.size());
            AValues.append(AOld.value(col));
        }
        if (conds.isEmpty())
            throw TDAOError(QStringLiteral("The table %1 has no key to write rows by").arg(Tbl.Name));
        return conds.join(QLatin1String(" AND "));
    }

    void insert(const QList<Variant>& AValues)
    {
        QStringList cols, params;
        Variant::Array values;
        for (int i = 0; i < Defs.Count() && i < AValues.size(); ++i) {
            // A field never given a value (Empty) takes the column's default;
            // one the user cleared is written as NULL.
            if (Defs[i].DataType() == ftDataSet || AValues[i].isEmpty())
                continue;
            const QString column = target(i);
            if (column.isEmpty())
                continue;
            cols << column;
            params << QStringLiteral(":P%1").arg(values.size());
            values.append(AValues[i]);
        }
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Tbl.Name, cols.join(u','), params.join(u',')),
             values);
    }

    void update(const QList<Variant>& AOld, const QList<Variant>& AChanged)
    {
        QStringList sets;
        QList<std::pair<QString, int>> changed; // column, field
        Variant::Array values;
        for (int i = 0; i < Defs.Count() && i < AChanged.size(); ++i) {
            if (AChanged[i].isEmpty() || Defs[i].DataType() == ftDataSet)
                continue;
            const QString column = changedTarget(i);
            changed.append({column, i});
            sets << QStringLiteral("%1 = :P%2").arg(column).arg(values.size());
            values.append(AChanged[i]);
        }
        if (sets.isEmpty())
            return;
        // Memo and binary columns are compared too: another user's new text
        // is a conflict like any other change.
        QString where = keyWhere(AOld, values);
        for (const auto& [column, field] : changed) {
            where += QStringLiteral(" AND %1 IS NOT DISTINCT FROM :P%2").arg(column).arg(values.size());
            values.append(AOld.value(field));
        }
        if (exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(Tbl.Name, sets.join(QLatin1String(", ")), where),
                 values) == 0)
            throw EDBConflictError(FirebirdConflictMessage());
    }

    void remove(const QList<Variant>& AOld)
    {
        Variant::Array values;
        const QString where = keyWhere(AOld, values);
        if (exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(Tbl.Name, where), values) == 0)
            throw EDBConflictError(FirebirdConflictMessage());
    }
};

} // namespace

int TFirebirdProvider::ApplyUpdates(const DataPacket& ADelta, int AMaxErrors, QList<EReconcileError>& AErrors)
{
    loadTables();
    Table fallback;
    const Table* table = fTable.get();
    if (!table) {
        // Without metadata the rows are written to the table the first
        // column comes from, by its primary key.
        for (const TFirebirdColumn& c : fColumns)
            if (!c.Table.isEmpty()) {
                fallback.Name = c.Table;
                break;
            }
        if (fallback.Name.isEmpty())
            throw TDAOError(QStringLiteral("No table to write the changes of %1 to").arg(fTableCode));
        CheckSQLIdentifier(fallback.Name);
        describeTable(fConnector, fallback, QString());
        table = &fallback;
    }
    const int before = int(AErrors.size());
    fConnector.StartTransaction();
    try {
        RowWriter master{fConnector, *table, ADelta.fieldDefs, fSources};
        auto applyNested = [&](const DataPacket::Row& ARow, const QList<Variant>& AMasterValues, int ADeltaRow,
                               bool ADeletesOnly) {
            for (int col = 0; col < ARow.nested.size(); ++col) {
                const std::shared_ptr<DataPacket>& nested = ARow.nested[col];
                if (!nested)
                    continue;
                const QString fieldName = ADelta.fieldDefs[col].Name();
                const Detail* det = nullptr;
                for (const auto& d : fDetails)
                    if (d->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
                        det = d.get();
                if (!det)
                    throw TDAOError(QStringLiteral("No detail table for the nested rows %1").arg(fieldName));
                RowWriter child{fConnector, det->Tbl, nested->fieldDefs, det->Sources};
                for (int r = 0; r < nested->rows.size(); ++r) {
                    const DataPacket::Row& row = nested->rows[r];
                    const bool isDelete = row.status == usDeleted;
                    if (isDelete != ADeletesOnly)
                        continue;
                    try {
                        if (row.status == usInserted) {
                            // A new detail row belongs to its master row.
                            QList<Variant> values = row.values;
                            for (int k = 0; k < det->DetailFields.size(); ++k) {
                                const int dc = nested->fieldDefs.IndexOf(det->DetailFields[k]);
                                const int mc = ADelta.fieldDefs.IndexOf(det->MasterFields[k]);
                                if (dc >= 0 && mc >= 0 && values.value(dc).isEmptyOrNull())
                                    values[dc] = AMasterValues.value(mc);
                            }
                            child.insert(values);
                        } else if (row.status == usDeleted) {
                            child.remove(row.values);
                        } else if (row.status == usUnmodified && r + 1 < nested->rows.size()
                                   && nested->rows[r + 1].status == usModified) {
                            child.update(row.values, nested->rows[r + 1].values);
                            ++r;
                        }
                    } catch (const EDBConnectionLost&) {
                        throw;
                    } catch (const Exception& e) {
                        AErrors << EReconcileError(e.message(),
                                                   row.status == usInserted  ? ukInsert
                                                   : row.status == usDeleted ? ukDelete
                                                                             : ukModify,
                                                   ADeltaRow);
                    }
                }
            }
        };
        for (int i = 0; i < ADelta.rows.size(); ++i) {
            const DataPacket::Row& row = ADelta.rows[i];
            const int deltaRow = i;
            TUpdateKind kind = ukModify;
            try {
                switch (row.status) {
                case usInserted:
                    kind = ukInsert;
                    master.insert(row.values);
                    applyNested(row, row.values, deltaRow, true);
                    applyNested(row, row.values, deltaRow, false);
                    break;
                case usDeleted:
                    kind = ukDelete;
                    applyNested(row, row.values, deltaRow, true);
                    master.remove(row.values);
                    break;
                case usUnmodified: {
                    QList<Variant> current = row.values;
                    if (i + 1 < ADelta.rows.size() && ADelta.rows[i + 1].status == usModified) {
                        const DataPacket::Row& changed = ADelta.rows[++i];
                        master.update(row.values, changed.values);
                        for (int c = 0; c < changed.values.size() && c < current.size(); ++c)
                            if (!changed.values[c].isEmpty())
                                current[c] = changed.values[c];
                    }
                    applyNested(row, current, deltaRow, true);
                    applyNested(row, current, deltaRow, false);
                    break;
                }
                case usModified: break; // always follows its old values
                }
            } catch (const EDBConnectionLost&) {
                throw;
            } catch (const Exception& e) {
                AErrors << EReconcileError(e.message(), kind, deltaRow);
            }
        }
    } catch (const EDBConnectionLost&) {
        // Every further row would fail the same way, and the server never
        // commits a transaction whose attachment broke.
        fConnector.Rollback();
        AErrors.erase(AErrors.begin() + before, AErrors.end());
        throw EDBConnectionLost(QStringLiteral("A conexão com o banco de dados foi perdida durante a gravação. Nada "
                                               "foi gravado: as alterações continuam pendentes."));
    } catch (...) {
        fConnector.Rollback();
        throw;
    }
    const int errors = int(AErrors.size()) - before;
    if (AMaxErrors >= 0 && errors > AMaxErrors)
        fConnector.Rollback();
    else
        fConnector.Commit();
    return errors;
}

} // namespace lorvane::core
