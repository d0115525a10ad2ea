#include "data/firebird_describe.h"

#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <ibase.h>

#include <vector>

namespace lorvane::core {

QList<TFirebirdColumnSource> DescribeFirebirdColumns(const QSqlQuery& AQuery)
{
    QList<TFirebirdColumnSource> out;
    const QSqlResult* result = AQuery.result();
    if (!result)
        return out;
    // The driver hands its statement handle out as a value of the handle's
    // own type.
    const QVariant handle = result->handle();
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(isc_stmt_handle)))
        return out;
    isc_stmt_handle stmt = *static_cast<const isc_stmt_handle*>(handle.constData());
    if (!stmt)
        return out;
    short count = 1;
    std::vector<std::max_align_t> buffer;
    XSQLDA* da = nullptr;
    // Asked once to learn the number of columns, then with room for all.
    for (int pass = 0; pass < 2; ++pass) {
        buffer.assign(XSQLDA_LENGTH(count) / sizeof(std::max_align_t) + 1, std::max_align_t{});
        da = reinterpret_cast<XSQLDA*>(buffer.data());
        da->version = SQLDA_VERSION1;
        da->sqln = count;
        ISC_STATUS_ARRAY status{};
        if (isc_dsql_describe(status, &stmt, SQL_DIALECT_V6, da))
            return out;
        if (da->sqld <= da->sqln)
            break;
        count = da->sqld;
    }
    for (short i = 0; i < da->sqld; ++i) {
        const XSQLVAR& v = da->sqlvar[i];
        TFirebirdColumnSource s;
        s.Table = QString::fromUtf8(v.relname, v.relname_length).trimmed();
        s.Column = QString::fromUtf8(v.sqlname, v.sqlname_length).trimmed();
        s.Label = QString::fromUtf8(v.aliasname, v.aliasname_length).trimmed();
        const int type = v.sqltype & ~1;
        if (type == SQL_TEXT || type == SQL_VARYING)
            s.CharSet = v.sqlsubtype & 0xFF;
        s.Length = v.sqllen;
        out << s;
    }
    return out;
}

} // namespace lorvane::core
