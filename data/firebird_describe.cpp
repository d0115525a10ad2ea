#include "data/firebird_describe.h"

#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <ibase.h>

#include <vector>

namespace lorvane::core {

namespace {

// The client library's description of the columns (or, with ABind, the
// parameters) of a prepared query, held in ABuffer; nullptr when the query is
// not a Firebird statement.
const XSQLDA* describe(const QSqlQuery& AQuery, bool ABind, std::vector<std::max_align_t>& ABuffer)
{
    const QSqlResult* result = AQuery.result();
    if (!result)
        return nullptr;
    // The driver hands its statement handle out as a value of the handle's
    // own type.
    const QVariant handle = result->handle();
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(isc_stmt_handle)))
        return nullptr;
    isc_stmt_handle stmt = *static_cast<const isc_stmt_handle*>(handle.constData());
    if (!stmt)
        return nullptr;
    short count = 1;
    XSQLDA* da = nullptr;
    // Asked once to learn the number of entries, then with room for all.
    for (int pass = 0; pass < 2; ++pass) {
        ABuffer.assign(XSQLDA_LENGTH(count) / sizeof(std::max_align_t) + 1, std::max_align_t{});
        da = reinterpret_cast<XSQLDA*>(ABuffer.data());
        da->version = SQLDA_VERSION1;
        da->sqln = count;
        ISC_STATUS_ARRAY status{};
        if (ABind ? isc_dsql_describe_bind(status, &stmt, SQL_DIALECT_V6, da)
                  : isc_dsql_describe(status, &stmt, SQL_DIALECT_V6, da))
            return nullptr;
        if (da->sqld <= da->sqln)
            break;
        count = da->sqld;
    }
    return da;
}

} // namespace

QList<TFirebirdColumnSource> DescribeFirebirdColumns(const QSqlQuery& AQuery)
{
    QList<TFirebirdColumnSource> out;
    std::vector<std::max_align_t> buffer;
    const XSQLDA* da = describe(AQuery, false, buffer);
    if (!da)
        return out;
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

bool FirebirdParamsAreIntegers(const QSqlQuery& AQuery, QList<bool>& AIntegers)
{
    std::vector<std::max_align_t> buffer;
    const XSQLDA* da = describe(AQuery, true, buffer);
    if (!da)
        return false;
    AIntegers.clear();
    for (short i = 0; i < da->sqld; ++i) {
        const int type = da->sqlvar[i].sqltype & ~1;
        AIntegers << (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64);
    }
    return true;
}

} // namespace lorvane::core
