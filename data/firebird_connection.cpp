#include "data/firebird_connection.h"
#include "data/firebird_describe.h"

#include "data/dao_field.h"
#include "data/firebird_provider.h"
#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/var_routines.h"

#include <QAtomicInt>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <ibase.h>

#include <cmath>
#include <optional>

namespace lorvane::core {


// ---------------------------------------------------------------------------
// Statement text helpers

namespace {

// The index just past the quoted text (quotes doubled inside stay inside)
// that starts at AIndex.
qsizetype quotedEnd(const QString& AText, qsizetype AIndex)
{
    const QChar quote = AText.at(AIndex);
    qsizetype i = AIndex + 1;
    while (i < AText.size()) {
        if (AText.at(i) == quote) {
            if (i + 1 < AText.size() && AText.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// The index just past a comment ("--" to the line's end, or "/* */")
// starting at AIndex; AIndex itself when none starts there.
qsizetype commentEnd(const QString& AText, qsizetype AIndex)
{
    const qsizetype n = AText.size();
    if (AIndex + 1 >= n)
        return AIndex;
    if (AText.at(AIndex) == u'-' && AText.at(AIndex + 1) == u'-') {
        const qsizetype end = AText.indexOf(u'\n', AIndex);
        return end < 0 ? n : end;
    }
    if (AText.at(AIndex) == u'/' && AText.at(AIndex + 1) == u'*') {
        const qsizetype end = AText.indexOf(QLatin1String("*/"), AIndex + 2);
        return end < 0 ? n : end + 2;
    }
    return AIndex;
}

// Calls AVisit(start, end) for every parameter (":name") outside quotes and
// comments: start at the colon, end just past the name.
template <typename Visit>
void forEachParam(const QString& ASQL, Visit AVisit)
{
    const qsizetype n = ASQL.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = ASQL.at(i);
        if (c == u'\'' || c == u'"') {
            i = quotedEnd(ASQL, i);
        } else if (const qsizetype end = commentEnd(ASQL, i); end != i) {
            i = end;
        } else if (c == u':' && i + 1 < n && (ASQL.at(i + 1).isLetter() || ASQL.at(i + 1) == u'_')) {
            qsizetype j = i + 1;
            while (j < n && (ASQL.at(j).isLetterOrNumber() || ASQL.at(j) == u'_' || ASQL.at(j) == u'$'))
                ++j;
            AVisit(i, j);
            i = j;
        } else {
            ++i;
        }
    }
}

// The statement with each parameter of ATextNames (compared without case)
// given as text: the driver converts a value for a scaled NUMERIC parameter
// through a double and an unchecked integer cast, which rounds large values
// and wraps those that do not fit; Firebird converts text to the column's
// type exactly and raises when it does not fit.
QString withTextParams(const QString& ASQL, const QStringList& ATextNames)
{
    if (ATextNames.isEmpty())
        return ASQL;
    QString out;
    qsizetype copied = 0;
    forEachParam(ASQL, [&](qsizetype AStart, qsizetype AEnd) {
        const QString name = ASQL.mid(AStart + 1, AEnd - AStart - 1);
        if (!ATextNames.contains(name, Qt::CaseInsensitive))
            return;
        out += QStringView(ASQL).mid(copied, AStart - copied);
        out += QStringLiteral("CAST(:%1 AS VARCHAR(40))").arg(name);
        copied = AEnd;
    });
    out += QStringView(ASQL).mid(copied);
    return out;
}

bool isFiniteDouble(const Variant& AValue)
{
    return AValue.kind() == Variant::Kind::Double && std::isfinite(AValue.toDouble());
}

// How a value goes to the driver (see withTextParams): 1, a Currency, always
// as exact text; 2, a double, as exact text where the statement takes the
// parameter as an integer; 0, as it is. Doubles cannot go as text to every
// parameter: Firebird's own conversion of text to DOUBLE PRECISION may miss
// the nearest double by a unit in the last place and refuses the smallest.
int bindingKind(const Variant& AValue)
{
    if (AValue.kind() == Variant::Kind::Currency)
        return 1;
    return isFiniteDouble(AValue) ? 2 : 0;
}

// The parameters of APrepared (prepared from ASQL) that take an integer
// (plain or scaled) and are given a finite double in AValues, in the order of
// ANames; none when the client library cannot tell.
QStringList doublesForIntegers(const QSqlQuery& APrepared, const QString& ASQL, const QStringList& ANames,
                               const QList<Variant>& AValues)
{
    QList<bool> integers;
    if (!FirebirdParamsAreIntegers(APrepared, integers))
        return {};
    QStringList occurrences;
    forEachParam(ASQL, [&](qsizetype AStart, qsizetype AEnd) { occurrences << ASQL.mid(AStart + 1, AEnd - AStart - 1); });
    // The driver's placeholders must be the ones read here.
    if (occurrences.size() != integers.size())
        return {};
    QStringList out;
    for (qsizetype i = 0; i < AValues.size(); ++i) {
        if (!isFiniteDouble(AValues.at(i)))
            continue;
        for (qsizetype k = 0; k < occurrences.size(); ++k)
            if (integers.at(k) && occurrences.at(k).compare(ANames.at(i), Qt::CaseInsensitive) == 0) {
                out << ANames.at(i);
                break;
            }
    }
    return out;
}

// A value as the driver gets it: a double, when the statement takes it as
// text, as the shortest decimal that reads back as the same double (21474836.47
// rather than 21474836.469999999, which NUMERIC(9,2) rounds past its limit).
QVariant boundValue(const Variant& AValue, bool AAsText)
{
    if (AAsText && isFiniteDouble(AValue))
        return QVariant(QString::number(AValue.toDouble(), 'g', QLocale::FloatingPointShortest));
    return FirebirdParamValue(AValue);
}

// A Currency as the shortest exact decimal text ("5", "0.57", "-0.0001").
QString currencyText(Currency AValue)
{
    QString text = AValue.toString(Currency::Decimals);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

QStringList SQLParamNames(const QString& ASQL)
{
    QStringList names;
    forEachParam(ASQL, [&](qsizetype AStart, qsizetype AEnd) {
        const QString name = ASQL.mid(AStart + 1, AEnd - AStart - 1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    });
    return names;
}

bool IsValidSQLIdentifier(const QString& AName)
{
    if (AName.isEmpty() || AName.size() > 31)
        return false;
    for (qsizetype i = 0; i < AName.size(); ++i) {
        const char16_t c = AName.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        const bool digit = c >= u'0' && c <= u'9';
        if (i == 0 ? !letter : !(letter || digit || c == u'_' || c == u'$'))
            return false;
    }
    return true;
}

void CheckSQLIdentifier(const QString& AName)
{
    if (!IsValidSQLIdentifier(AName))
        throw TDAOError(QStringLiteral("Invalid SQL identifier: %1").arg(AName));
}

QStringList SplitSQLScript(const QString& AScript)
{
    QStringList statements;
    QString current;
    bool hasCode = false;
    const qsizetype n = AScript.size();
    qsizetype i = 0;
    auto flush = [&] {
        const QString s = current.trimmed();
        if (hasCode && !s.isEmpty())
            statements << s;
        current.clear();
        hasCode = false;
    };
    while (i < n) {
        const QChar c = AScript.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i;
            i = quotedEnd(AScript, i);
            current += AScript.mid(start, i - start);
            hasCode = true;
        } else if (const qsizetype end = commentEnd(AScript, i); end != i) {
            i = end;
            current += u' ';
        } else if (c == u';') {
            flush();
            ++i;
        } else {
            current += c;
            if (!c.isSpace())
                hasCode = true;
            ++i;
        }
    }
    flush();
    return statements;
}

// ---------------------------------------------------------------------------
// Values

namespace {

// Firebird's SQL types as the driver reports them in QSqlField::typeID()
// (the low bit says whether the column may be null).
constexpr int kSqlText = 452;
constexpr int kSqlVarying = 448;
constexpr int kSqlBlob = 520;
constexpr int kSqlInt64 = 580;
constexpr int kSqlLong = 496;
constexpr int kSqlShort = 500;

int sqlType(const QSqlField& AField)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return AField.typeID() & ~1;
    QT_WARNING_POP
}

QString quoted(const QString& AText)
{
    QString s = AText;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QAtomicInt gConnectionSerial;

// Statements that change the schema: the driver cannot count rows for them.
bool isDDL(const QString& ASQL)
{
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP|RECREATE|COMMENT|DECLARE|GRANT|REVOKE)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(ASQL).hasMatch();
}

QString statusText(const ISC_STATUS* AStatus)
{
    QString message;
    char buffer[1024];
    const ISC_STATUS* p = AStatus;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!message.isEmpty())
            message += QLatin1String("; ");
        message += QString::fromLocal8Bit(buffer);
    }
    return message;
}

// Attaches as the user, setting forced writes (AForcedWrites 0 or 1) when
// not negative, then detaches, or drops the database when ADrop is set.
void attachOnce(const QString& ADatabase, const QString& AUserName, const QString& APassword, int AForcedWrites,
                bool ADrop)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    auto add = [&](char tag, const QByteArray& value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(char(isc_dpb_user_name), AUserName.toUtf8());
    if (!APassword.isEmpty())
        add(char(isc_dpb_password), APassword.toUtf8());
    if (AForcedWrites >= 0)
        add(char(isc_dpb_force_write), QByteArray(1, char(AForcedWrites)));
    const QByteArray name = ADatabase.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (isc_attach_database(status, short(name.size()), name.constData(), &db, short(dpb.size()), dpb.constData()))
        throw TDAOError(QStringLiteral("Cannot attach to %1: %2").arg(ADatabase, statusText(status)));
    if (ADrop ? isc_drop_database(status, &db) : isc_detach_database(status, &db))
        throw TDAOError(QStringLiteral("Cannot drop %1: %2").arg(ADatabase, statusText(status)));
}

// Forced writes make the engine wait for the disk at every commit: right for
// a database in use, needlessly slow while a script builds one.
void setForcedWrites(const QString& ADatabase, const QString& AUserName, const QString& APassword, bool AOn)
{
    attachOnce(ADatabase, AUserName, APassword, AOn ? 1 : 0, false);
}

} // namespace

namespace {

[[noreturn]] void raiseInexact(const TFirebirdColumn& AColumn, const QString& AText)
{
    throw EOverflow(QStringLiteral("O valor %1 da coluna %2 não pode ser lido sem perder dígitos: passa do que um "
                                   "campo numérico do programa guarda.")
                        .arg(AText, AColumn.Name));
}

// A scaled NUMERIC/DECIMAL: up to four decimals a Currency, beyond them a
// double. Firebird's exact text when the statement gave it (see
// OpenQuery); otherwise the driver's double, which holds the stored integer
// exactly only up to 2^53 (always for 16 and 32 bits). A value the kind
// cannot hold is refused, never wrapped or rounded.
Variant scaledValue(const TFirebirdColumn& AColumn, const QVariant& AValue)
{
    if (AValue.typeId() == QMetaType::QString) {
        const QString text = AValue.toString();
        if (AColumn.Scale <= 4) {
            if (const std::optional<Currency> c = Currency::fromText(text))
                return Variant(*c);
        } else {
            bool ok = false;
            const double d = text.toDouble(&ok);
            if (ok && QString::number(d, 'f', AColumn.Scale) == text)
                return Variant(d);
        }
        raiseInexact(AColumn, text);
    }
    static const double powers[] = {1, 10, 100, 1000, 10000, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                    1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    const double scale = AColumn.Scale < 19 ? powers[AColumn.Scale] : std::pow(10.0, AColumn.Scale);
    // The stored integer, recovered from the double by rounding.
    const double scaled = std::round(AValue.toDouble() * scale);
    if (AColumn.Scale > 4)
        return Variant(scaled / scale);
    const double factor = powers[4 - AColumn.Scale];
    if (!(std::fabs(scaled * factor) < 9.2e18))
        raiseInexact(AColumn, QString::number(AValue.toDouble(), 'f', AColumn.Scale));
    return Variant(Currency::fromRaw(int64_t(scaled) * int64_t(factor)));
}

} // namespace

TFirebirdColumn FirebirdColumn(const QSqlField& AField)
{
    TFirebirdColumn c;
    c.Name = AField.name();
    c.Table = AField.tableName();
    c.SqlType = sqlType(AField);
    c.Scale = AField.precision();
    c.Required = AField.requiredStatus() == QSqlField::Required;
    c.Size = int(AField.length());
    switch (c.SqlType) {
    case kSqlText:
    case kSqlVarying:
        c.Size /= TFirebirdConnector::BytesPerChar;
        c.DataType = ftString;
        break;
    case kSqlBlob:
        // A text BLOB carries its character set where other columns carry
        // their scale; a binary BLOB has none.
        c.DataType = c.Scale != 0 ? ftMemo : ftBlob;
        c.Size = 0;
        break;
    case kSqlInt64:
    case kSqlLong:
    case kSqlShort:
        if (c.Scale > 0)
            c.DataType = c.Scale <= 4 ? ftCurrency : ftFloat;
        else
            c.DataType = c.SqlType == kSqlShort ? ftSmallint : c.SqlType == kSqlLong ? ftInteger : ftLargeint;
        c.Size = 0;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: c.DataType = ftFloat; c.Size = 0; break;
    case SQL_TIMESTAMP: c.DataType = ftDateTime; c.Size = 0; break;
    case SQL_TYPE_DATE: c.DataType = ftDate; c.Size = 0; break;
    case SQL_TYPE_TIME: c.DataType = ftTime; c.Size = 0; break;
    case SQL_BOOLEAN: c.DataType = ftBoolean; c.Size = 0; break;
    default: c.DataType = ftUnknown; break;
    }
    return c;
}

Variant FirebirdValue(const TFirebirdColumn& AColumn, const QVariant& AValue)
{
    if (AValue.isNull())
        return Variant::null();
    switch (AColumn.SqlType) {
    case kSqlText: {
        // CHAR columns arrive blank-padded to their byte length.
        QString s = AValue.toString();
        qsizetype end = s.size();
        while (end > 0 && s.at(end - 1) == u' ')
            --end;
        s.truncate(end);
        return Variant(std::move(s));
    }
    case kSqlVarying: return Variant(AValue.toString());
    case SQL_TIMESTAMP:
        // The driver makes a local date-time of the stored fields; in the
        // hour a daylight-saving change skips it is no valid instant, but
        // its fields are still the stored ones.
        return Variant::fromDateTime(ToDateTime(AValue.toDateTime()));
    case kSqlBlob:
        if (AColumn.Scale != 0)
            return Variant(QString::fromUtf8(AValue.toByteArray()));
        return Variant(AValue.toByteArray());
    case kSqlInt64:
    case kSqlLong:
    case kSqlShort:
        if (AColumn.Scale > 0)
            return scaledValue(AColumn, AValue);
        if (AColumn.SqlType == kSqlInt64)
            return Variant(int64_t(AValue.toLongLong()));
        return Variant(AValue.toInt());
    default: break;
    }
    return Variant::fromQVariant(AValue);
}

QVariant FirebirdParamValue(const Variant& AValue)
{
    switch (AValue.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null: return QVariant(QMetaType(QMetaType::QString));
    // As exact text: a statement that takes it as text (see PrepareQuery)
    // keeps every digit; any other reads it as a number.
    case Variant::Kind::Currency: return QVariant(currencyText(AValue.toCurrency()));
    case Variant::Kind::DateTime: {
        // DATE and TIMESTAMP hold no zone: the driver stores the fields of
        // the date-time it is given. In UTC every date and time exists; a
        // local one would be invalid in the hour a daylight-saving change
        // skips (midnight of such a day in Brazil until 2018).
        const TDateTime value = AValue.toDateTime();
        return QVariant(QDateTime(ToQDate(value), ToQTime(value), Qt::UTC));
    }
    default: return AValue.toQVariant();
    }
}

Variant FirebirdFieldValue(const QSqlRecord& ARecord, int AIndex, const QVariant& AValue)
{
    if (AValue.isNull())
        return Variant::null();
    return FirebirdValue(FirebirdColumn(ARecord.field(AIndex)), AValue);
}

int FirebirdFieldSize(const QSqlRecord& ARecord, int AIndex)
{
    return FirebirdColumn(ARecord.field(AIndex)).Size;
}

QString FirebirdConflictMessage()
{
    return QStringLiteral("Outro usuário alterou este registro ao mesmo tempo. As suas alterações não foram "
                          "gravadas e continuam pendentes: atualize os dados e tente novamente.");
}

void RaiseFirebirdError(const QSqlError& AError, const QString& ASQL)
{
    const QString text = AError.databaseText() + u' ' + AError.driverText();
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("update conflicts with concurrent update"))
        || lower.contains(QLatin1String("lock conflict")) || lower.contains(QLatin1String("deadlock"))
        || AError.nativeErrorCode() == QLatin1String("-913")) {
        throw EDBConflictError(FirebirdConflictMessage());
    }
    // The client library's words for an attachment whose server or network
    // went away.
    static const char* const lost[] = {"error reading data from the connection",
                                       "error writing data to the connection", "connection lost to database",
                                       "connection shutdown", "unable to complete network request"};
    for (const char* words : lost)
        if (lower.contains(QLatin1String(words)))
            throw EDBConnectionLost(QStringLiteral("A conexão com o banco de dados foi perdida.\n%1")
                                        .arg(AError.text().trimmed()));
    throw TDAOError(QStringLiteral("Database error: %1\n%2").arg(AError.text().trimmed(), ASQL));
}

// ---------------------------------------------------------------------------
// Connector

TFirebirdConnector::TFirebirdConnector(const QString& ADatabase, const QString& AUserName,
                                       const QString& APassword)
    : fConnectionName(QStringLiteral("lorvane-firebird-%1").arg(gConnectionSerial.fetchAndAddRelaxed(1)))
    , fDatabaseName(ADatabase)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), fConnectionName);
    // The whole text goes to the client library, which reads "host:path"
    // and "host/port:path" itself; a plain path opens the file embedded.
    db.setDatabaseName(ADatabase);
    db.setUserName(AUserName);
    db.setPassword(APassword);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
}

TFirebirdConnector::~TFirebirdConnector()
{
    // Providers hold statements of this connection.
    fProviders.clear();
    Close();
    QSqlDatabase::removeDatabase(fConnectionName);
}

QSqlDatabase TFirebirdConnector::Database() const
{
    return QSqlDatabase::database(fConnectionName, false);
}

void TFirebirdConnector::Open()
{
    QSqlDatabase db = Database();
    if (db.isOpen())
        return;
    if (!db.isValid())
        throw TDAOError(QStringLiteral("The Firebird driver (QIBASE) is not available"));
    if (!db.open())
        throw TDAOError(QStringLiteral("Cannot open the database %1: %2").arg(fDatabaseName, db.lastError().text()));
    fDepth = 0;
    fRolledBack = false;
}

void TFirebirdConnector::Close()
{
    QSqlDatabase db = Database();
    if (!db.isOpen())
        return;
    if (fDepth > 0) {
        db.rollback();
        fDepth = 0;
        fRolledBack = false;
        // Who wrote in the transaction reads again while it still can.
        transactionEnded(false);
    }
    // Reads still open end with the connection; the next read starts anew.
    for (auto& provider : fProviders)
        provider.second->ConnectionClosing();
    db.close();
}

bool TFirebirdConnector::Connected() const { return Database().isOpen(); }

void TFirebirdConnector::StartTransaction()
{
    Open();
    if (fDepth == 0) {
        QSqlDatabase db = Database();
        if (!db.transaction())
            RaiseFirebirdError(db.lastError(), QStringLiteral("START TRANSACTION"));
        fRolledBack = false;
    }
    ++fDepth;
}

void TFirebirdConnector::Commit()
{
    if (fDepth <= 0)
        throw TDAOError(QStringLiteral("Commit without a transaction"));
    if (--fDepth > 0)
        return;
    if (fRolledBack) {
        // An inner level gave up: nothing of this transaction is kept.
        fRolledBack = false;
        transactionEnded(false);
        throw TDAOError(QStringLiteral("The transaction was rolled back by an inner step"));
    }
    // Reads opened inside the transaction lose their cursor with it.
    try {
        for (auto& provider : fProviders)
            provider.second->TransactionEnding();
    } catch (...) {
        Database().rollback();
        transactionEnded(false);
        throw;
    }
    QSqlDatabase db = Database();
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        transactionEnded(false);
        RaiseFirebirdError(error, QStringLiteral("COMMIT"));
    }
    transactionEnded(true);
}

void TFirebirdConnector::Rollback()
{
    if (fDepth <= 0)
        return;
    --fDepth;
    if (!fRolledBack) {
        for (auto& provider : fProviders) {
            try {
                provider.second->TransactionEnding();
            } catch (const Exception&) {
                // The read stays interrupted; the rollback goes on.
            }
        }
        Database().rollback();
        fRolledBack = fDepth > 0;
    }
    if (fDepth == 0) {
        fRolledBack = false;
        transactionEnded(false);
    }
}

void TFirebirdConnector::WhenTransactionEnds(QObject* AContext, std::function<void(bool ACommitted)> AHandler)
{
    if (fDepth > 0 && AHandler)
        fEndHandlers.emplace_back(AContext, std::move(AHandler));
}

// Told only at the outermost end, when no caller of the transaction's inner
// steps is still at work.
void TFirebirdConnector::transactionEnded(bool ACommitted)
{
    const auto handlers = std::exchange(fEndHandlers, {});
    for (const auto& [context, handler] : handlers)
        if (context)
            handler(ACommitted);
}

void TFirebirdConnector::Exec(QSqlQuery& AQuery, const QString& ASQL)
{
    if (!AQuery.exec())
        RaiseFirebirdError(AQuery.lastError(), ASQL);
}

QSqlQuery TFirebirdConnector::PrepareQuery(const QString& ASQL, const Variant& AParams, QStringList* ATextNames)
{
    if (fRolledBack)
        throw TDAOError(QStringLiteral("The transaction was rolled back by an inner step"));
    Open();
    const QStringList names = SQLParamNames(ASQL);
    QList<Variant> values;
    if (!names.isEmpty() && !AParams.isEmpty()) {
        const bool many = AParams.kind() == Variant::Kind::Array;
        const qsizetype count = many ? AParams.arrayLength() : 1;
        for (qsizetype i = 0; i < names.size() && i < count; ++i)
            values << (many ? AParams.at(i) : AParams);
    }
    QStringList textNames;
    bool doubles = false;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const int kind = bindingKind(values.at(i));
        if (kind == 1)
            textNames << names.at(i);
        doubles = doubles || kind == 2;
    }
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    QString prepared = withTextParams(ASQL, textNames);
    if (!query.prepare(prepared))
        RaiseFirebirdError(query.lastError(), ASQL);
    // The driver converts a double for an integer parameter (a scaled
    // NUMERIC among them) with an unchecked cast, which rounds large values
    // and wraps those that do not fit: such doubles go as text too, which
    // Firebird converts exactly or refuses.
    if (doubles) {
        const QStringList more = doublesForIntegers(query, prepared, names, values);
        if (!more.isEmpty()) {
            textNames << more;
            prepared = withTextParams(ASQL, textNames);
            if (!query.prepare(prepared))
                RaiseFirebirdError(query.lastError(), ASQL);
        }
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(QLatin1Char(':') + names.at(i),
                        boundValue(values.at(i), textNames.contains(names.at(i), Qt::CaseInsensitive)));
    if (ATextNames)
        *ATextNames = textNames;
    return query;
}

QSqlQuery TFirebirdConnector::OpenQuery(const QString& ASQL, const Variant& AParams,
                                        std::vector<TFirebirdColumn>& AColumns, bool AExact,
                                        QList<TFirebirdColumnSource>* ASources)
{
    const bool described = !AColumns.empty();
    QSqlQuery query;
    if (!described) {
        query = PrepareQuery(ASQL, AParams);
        Exec(query, ASQL);
        // Described from the statement as written: a derived table below
        // would hide the tables and columns the values come from.
        const QList<TFirebirdColumnSource> sources = DescribeFirebirdColumns(query);
        const QSqlRecord record = query.record();
        AColumns.reserve(size_t(record.count()));
        for (int i = 0; i < record.count(); ++i) {
            TFirebirdColumn c = FirebirdColumn(record.field(i));
            // Text that is not transliterated holds one byte per character.
            if (i < sources.size() && c.DataType == ftString
                && (sources[i].CharSet == kFirebirdCharSetOctets || sources[i].CharSet == kFirebirdCharSetNone))
                c.Size = sources[i].Length;
            AColumns.push_back(c);
        }
        if (ASources)
            *ASources = sources;
        if (!AExact || !query.isSelect())
            return query;
    }
    // The driver hands a scaled 64-bit NUMERIC/DECIMAL only as a double,
    // which holds 15 to 17 digits of its 18: the same statement is read
    // through a derived table that turns those columns into Firebird's
    // exact text. A statement that cannot stand in a derived table (FOR
    // UPDATE, a procedure call) is read as it is.
    QStringList columns, names;
    bool scaled = false;
    for (size_t i = 0; i < AColumns.size(); ++i) {
        const QString name = QStringLiteral("C%1").arg(i);
        names << name;
        if (AColumns[i].SqlType == kSqlInt64 && AColumns[i].Scale > 0) {
            columns << QStringLiteral("CAST(Q.%1 AS VARCHAR(24))").arg(name);
            scaled = true;
        } else {
            columns << QStringLiteral("Q.") + name;
        }
    }
    if (scaled) {
        // The statement's own text goes on lines of its own: a comment at
        // its end must not take the closing bracket.
        const QString exact = QStringLiteral("SELECT %1 FROM (\n%2\n) Q (%3)")
                                  .arg(columns.join(QLatin1String(", ")), ASQL, names.join(QLatin1String(", ")));
        try {
            QSqlQuery wrapped = PrepareQuery(exact, AParams);
            Exec(wrapped, exact);
            if (!described)
                query.finish();
            return wrapped;
        } catch (const EDBConnectionLost&) {
            throw;
        } catch (const TDAOError&) {
            // Read as it is, through the driver's doubles.
        }
    }
    if (described) {
        query = PrepareQuery(ASQL, AParams);
        Exec(query, ASQL);
    }
    return query;
}

Variant TFirebirdConnector::SelectValueParams(const QString& ASQL, const Variant& AParams)
{
    std::vector<TFirebirdColumn> columns;
    QSqlQuery query = OpenQuery(ASQL, AParams, columns);
    if (!query.next() || columns.empty())
        return Variant::null();
    return FirebirdValue(columns.front(), query.value(0));
}

Variant TFirebirdConnector::ExecSQLParams(const QString& ASQL, const Variant& AParams, int)
{
    QSqlQuery query = PrepareQuery(ASQL, AParams);
    Exec(query, ASQL);
    return Variant(isDDL(ASQL) ? 0 : int(query.numRowsAffected()));
}

int64_t TFirebirdConnector::GeneratorValue(const QString& AGenerator, int AIncrement, TSequenceValueSize ASize)
{
    // A generator's name cannot be a parameter: it enters the text only
    // after it passed as a plain identifier.
    CheckSQLIdentifier(AGenerator);
    const QString sql = QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(AGenerator).arg(AIncrement);
    const int64_t value = SelectValueParams(sql, Variant()).toInt64();
    const bool fits = ASize == ssBigInt || (ASize == ssInteger && value >= INT32_MIN && value <= INT32_MAX)
                      || (ASize == ssSmallInt && value >= INT16_MIN && value <= INT16_MAX);
    if (!fits)
        throw TDAOError(QStringLiteral("Generator %1 is out of the key's range: %2").arg(AGenerator).arg(value));
    return value;
}

std::unique_ptr<TDAOInfo> TFirebirdConnector::LoadInfo(const QString& ATableCode)
{
    const QString code = ATableCode.toUpper();
    static const QString tableSQL = QStringLiteral(
        "SELECT TABLE_NAME, TABLE_LABEL, KEY_FIELD, NAME_FIELD, GENERATOR_NAME, FLAGS, FORM_CLASS, "
        "DISP_FIELDS, GRID_FIELDS, SRCH_FIELDS, KEYS, DEFAULT_SQL FROM SYS_TABLES WHERE TABLE_CODE = :P1");
    QSqlQuery table = PrepareQuery(tableSQL, code);
    Exec(table, tableSQL);
    if (!table.next())
        return nullptr;
    const QSqlRecord rec = table.record();
    auto text = [&](int i) { return VarToStr(FirebirdFieldValue(rec, i, table.value(i))); };
    auto info = std::make_unique<TDAOInfo>(code);
    info->SetTableName(text(0));
    info->SetTableLabel(text(1));
    info->SetKeyField(text(2));
    info->SetNameField(text(3));
    info->SetGenerator(text(4));
    info->SetFlags(text(5));
    info->SetFormClass(text(6));
    info->SetDispFields(text(7));
    info->SetGridFields(text(8));
    info->SetSrchFields(text(9));
    StringList keys;
    keys.SetText(text(10));
    info->SetKeys(keys);
    info->SetDefaultSQL(text(11));

    static const QString fieldSQL = QStringLiteral(
        "SELECT FIELD_NAME, DEF_VALUE, DISP_FORMAT, DISP_LABEL, DISP_WIDTH, EDIT_MASK, FLAGS, ORIGIN, "
        "READ_ONLY, REQUIRED, VISIBLE FROM SYS_FIELDS WHERE TABLE_CODE = :P1 ORDER BY FIELD_ORDER, FIELD_NAME");
    QSqlQuery fields = PrepareQuery(fieldSQL, code);
    Exec(fields, fieldSQL);
    while (fields.next()) {
        const QSqlRecord frec = fields.record();
        auto ftext = [&](int i) { return VarToStr(FirebirdFieldValue(frec, i, fields.value(i))); };
        auto yes = [&](int i) { return ftext(i).startsWith(QLatin1Char('S'), Qt::CaseInsensitive); };
        TDAOField* f = info->AddField(ftext(0));
        f->DefValue = ftext(1);
        f->DispFormat = ftext(2);
        f->DispLabel = ftext(3);
        f->DispWidth = fields.value(4).toInt();
        f->EditMask = ftext(5);
        f->Flags = ftext(6);
        f->Origin = ftext(7);
        f->ReadOnly = yes(8);
        f->Required = yes(9);
        f->Visible = yes(10);
    }
    // What the user may do with the table is asked again of the logged-in
    // user's permissions; nothing stored in the database decides it.
    info->Reset();
    return info;
}

void TFirebirdConnector::WriteAuditEntry(const QString& ATable, const Variant& AKey, const QString& AAction,
                                         const QString& AParams)
{
    Variant user = Variant::null();
    Variant local = Variant::null();
    Variant computer = Variant::null();
    if (TDAOContainer* container = DAOContainer()) {
        TSysUser* u = container->User();
        if (u && u->IsLogged()) {
            user = Variant(u->ID());
            local = Variant(u->LocalID());
            computer = Variant(u->LocalStation());
        }
    }
    ExecSQLParams(QStringLiteral("INSERT INTO SYS_LOG(LOG_ID, LOG_TABLE, LOG_KEY, LOG_DATE, LOG_LOCAL, LOG_COMPUTER, "
                                 "LOG_USER, LOG_ACTION, LOG_PARAMS) VALUES(GEN_ID(GEN_SYS_LOG, 1), :P1, :P2, "
                                 "CURRENT_TIMESTAMP, :P3, :P4, :P5, :P6, :P7)"),
                  Variant(Variant::Array{ATable, AKey.isEmptyOrNull() ? Variant::null() : Variant(VarToStr(AKey)),
                                         local, computer, user, AAction, AParams}));
}

bool TFirebirdConnector::TableExists(const QString& ATableName)
{
    return !SelectValueParams(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS "
                                             "WHERE RDB$RELATION_NAME = :P1 AND RDB$RELATION_TYPE = 0"),
                              ATableName.trimmed().toUpper())
                .isNull();
}

QString TFirebirdConnector::ColumnType(TFieldType ADataType, int ASize)
{
    switch (ADataType) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
        // VARCHAR(0) is not a type: a column without a size gets room.
        return QStringLiteral(" VARCHAR(%1)").arg(ASize > 0 ? ASize : MinStringColumnSize);
    case ftSmallint: return QStringLiteral(" SMALLINT");
    case ftInteger:
    case ftWord: return QStringLiteral(" INTEGER");
    case ftFloat:
    case ftCurrency:
    case ftExtended: return QStringLiteral(" FLOAT");
    case ftDate: return QStringLiteral(" DATE");
    case ftTime: return QStringLiteral(" TIME");
    case ftDateTime: return QStringLiteral(" TIMESTAMP");
    case ftMemo:
    case ftWideMemo: return QStringLiteral(" DMN_MEMO");
    case ftLargeint: return QStringLiteral(" BIGINT");
    default: return QString();
    }
}

QString TFirebirdConnector::CreateTableSQL(const QString& ATableName, const QList<TColumnDef>& AColumns)
{
    CheckSQLIdentifier(ATableName);
    QString columns = QStringLiteral("ID VARCHAR(32) NOT NULL PRIMARY KEY");
    for (const TColumnDef& c : AColumns) {
        const QString type = ColumnType(c.DataType, c.Size);
        if (type.isEmpty())
            continue;
        CheckSQLIdentifier(c.Name);
        columns += u',' + c.Name + type;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(ATableName, columns);
}

void TFirebirdConnector::CreateTable(const QString& ATableName, const QList<TColumnDef>& AColumns, bool ADropIfExists)
{
    // Every name is checked before any statement runs.
    const QString create = CreateTableSQL(ATableName, AColumns);
    if (TableExists(ATableName)) {
        if (!ADropIfExists) {
            ExecSQL(QStringLiteral("DELETE FROM ") + ATableName);
            return;
        }
        ExecSQL(QStringLiteral("DROP TABLE ") + ATableName);
    }
    ExecSQL(create);
}

// ---------------------------------------------------------------------------
// Providers

QString TFirebirdConnector::GetProviderName(const QString& ATableCode, const QString& AProviderName, uint16_t AFlags)
{
    QString name = AProviderName;
    if (!name.isEmpty()) {
        auto it = fProviders.find(name);
        if (it != fProviders.end()) {
            if (it->second->TableCode().compare(ATableCode, Qt::CaseInsensitive) == 0)
                return name;
            name.clear();
        }
        // A withdrawn provider is published again under its old name, so a
        // dataset holding pending changes keeps its provider name.
    }
    if (name.isEmpty())
        name = QStringLiteral("dsp%1_%2").arg(ATableCode.toUpper()).arg(++fProviderSerial);
    auto provider = std::make_unique<TFirebirdProvider>(*this, ATableCode.toUpper());
    provider->SetFlags(AFlags);
    fProviders[name] = std::move(provider);
    return name;
}

void TFirebirdConnector::ReleaseProvider(const QString& AProviderName)
{
    fProviders.erase(AProviderName);
}

void TFirebirdConnector::OpenProvider(const QString& AProviderName, uint16_t AFlags)
{
    auto it = fProviders.find(AProviderName);
    if (it == fProviders.end())
        throw TDAOError(QStringLiteral("Provider not exported: %1").arg(AProviderName));
    it->second->SetFlags(AFlags);
}

void TFirebirdConnector::SetDetailFilter(const QString& ADetailProviderName, const QString& AFilter)
{
    // "<provider>.dtl<master code>_<detail code>"
    const qsizetype dot = ADetailProviderName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return;
    auto it = fProviders.find(ADetailProviderName.left(dot));
    if (it == fProviders.end())
        return;
    const QString tail = ADetailProviderName.mid(dot + 1);
    const qsizetype sep = tail.lastIndexOf(QLatin1Char('_'));
    it->second->SetDetailFilter(sep < 0 ? tail : tail.mid(sep + 1), AFilter);
}

DataProvider* TFirebirdConnector::FindProvider(const QString& AProviderName)
{
    auto it = fProviders.find(AProviderName);
    return it == fProviders.end() ? nullptr : it->second.get();
}

void TFirebirdConnector::ExecScript(const QString& AScript)
{
    const QStringList statements = SplitSQLScript(AScript);
    // Firebird lets a table be filled only after the transaction that
    // created it committed: data definitions commit one by one, the rest
    // runs in one transaction per run of data statements.
    bool open = false;
    try {
        for (const QString& s : statements) {
            const bool schema = isDDL(s);
            if (schema && open) {
                Commit();
                open = false;
            } else if (!schema && !open) {
                StartTransaction();
                open = true;
            }
            ExecSQL(s);
        }
        if (open)
            Commit();
    } catch (...) {
        if (open)
            Rollback();
        throw;
    }
}

// ---------------------------------------------------------------------------
// Writer

namespace {

class TFirebirdWriter : public ISQLWriter {
public:
    explicit TFirebirdWriter(TFirebirdConnector& AConnector) : fConnector(AConnector) {}

    int ParamCount() override { return int(fNames.size()); }
    QString ParamName(int AIndex) override { return fNames.value(AIndex); }

    void Prepare(const QString& ASQL) override
    {
        fSQL = ASQL;
        fNames = SQLParamNames(ASQL);
        fValues = Variant::Array(fNames.size(), Variant::null());
        // Prepared now so that a bad statement fails here.
        fQuery = fConnector.PrepareQuery(ASQL, Variant(fValues), &fTextNames);
        fTextParams = textParams();
    }

    void SetParam(int AIndex, TFieldType ADataType, const Variant& AValue) override
    {
        if (AIndex < 0 || AIndex >= fNames.size())
            throw TDAOError(QStringLiteral("Parameter index out of range: %1").arg(AIndex));
        fValues[AIndex] = AValue.isEmptyOrNull() || ADataType == ftUnknown ? AValue : VarAsFieldType(AValue, ADataType);
        if (fTextParams == textParams())
            fQuery.bindValue(QLatin1Char(':') + fNames.at(AIndex),
                             boundValue(fValues[AIndex], fTextNames.contains(fNames.at(AIndex), Qt::CaseInsensitive)));
    }

    int Execute() override
    {
        // Values that go as text need a statement that takes them so.
        if (fTextParams != textParams()) {
            fQuery = fConnector.PrepareQuery(fSQL, Variant(fValues), &fTextNames);
            fTextParams = textParams();
        }
        fConnector.Exec(fQuery, fSQL);
        return int(fQuery.numRowsAffected());
    }

private:
    QList<int> textParams() const
    {
        QList<int> out;
        for (const Variant& v : fValues)
            out << bindingKind(v);
        return out;
    }

    TFirebirdConnector& fConnector;
    QSqlQuery fQuery;
    QString fSQL;
    QStringList fNames;
    Variant::Array fValues;
    QList<int> fTextParams;
    QStringList fTextNames;
};

} // namespace

std::unique_ptr<ISQLWriter> TFirebirdConnector::CreateWriter()
{
    Open();
    return std::make_unique<TFirebirdWriter>(*this);
}

// ---------------------------------------------------------------------------
// Database files

void CreateFirebirdDatabase(const QString& ADatabase, const QString& AUserName, const QString& APassword,
                            int APageSize)
{
    QString sql = QStringLiteral("CREATE DATABASE %1 USER %2").arg(quoted(ADatabase), quoted(AUserName));
    if (!APassword.isEmpty())
        sql += QStringLiteral(" PASSWORD ") + quoted(APassword);
    sql += QStringLiteral(" PAGE_SIZE %1 DEFAULT CHARACTER SET UTF8").arg(APageSize);
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), SQL_DIALECT_V6, nullptr)) {
        throw TDAOError(QStringLiteral("Cannot create the database %1: %2").arg(ADatabase, statusText(status)));
    }
    isc_detach_database(status, &db);
}

void CreateDatabaseFromScripts(const QString& ADatabase, const QStringList& AScriptFiles, const QString& AUserName,
                               const QString& APassword)
{
    QStringList scripts;
    for (const QString& name : AScriptFiles) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            throw TDAOError(QStringLiteral("Cannot read the script %1: %2").arg(name, file.errorString()));
        scripts << QString::fromUtf8(file.readAll());
    }
    CreateFirebirdDatabase(ADatabase, AUserName, APassword);
    // A half-made database is dropped again: a rerun would refuse to create it.
    try {
        setForcedWrites(ADatabase, AUserName, APassword, false);
        {
            TFirebirdConnector connector(ADatabase, AUserName, APassword);
            connector.Open();
            for (qsizetype i = 0; i < scripts.size(); ++i) {
                try {
                    connector.ExecScript(scripts.at(i));
                } catch (const Exception& e) {
                    throw TDAOError(QStringLiteral("%1: %2").arg(AScriptFiles.at(i), e.message()));
                }
            }
        }
        setForcedWrites(ADatabase, AUserName, APassword, true);
    } catch (...) {
        try {
            attachOnce(ADatabase, AUserName, APassword, -1, true);
        } catch (const Exception&) {
            // The script's error is the one to report.
        }
        throw;
    }
}

} // namespace lorvane::core
