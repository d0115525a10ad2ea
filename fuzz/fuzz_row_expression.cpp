// Arbitrary text as a dataset's filter expression: reading must refuse what
// it cannot read with the filter's own error, and a read expression must
// evaluate over fields of every kind without crashing, reading no field it
// does not name.
#include "data/field.h"
#include "data/row_expression.h"
#include "core/util/currency.h"
#include "core/util/exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace lorvane::core;

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// A field's value by its name, so that the same name always reads the same.
Variant valueOf(const QString& AName)
{
    switch (qHash(AName.toCaseFolded()) % 12) {
    case 0: return Variant::null();
    case 1: return Variant();
    case 2: return Variant(int32_t(7));
    case 3: return Variant(int64_t(9007199254740993LL));
    case 4: return Variant(2.5);
    case 5: return Variant(Currency::fromRaw(123456789));
    case 6: return Variant(QStringLiteral("Ação 10%"));
    case 7: return Variant(true);
    case 8: return Variant::fromDateTime(45000.25);
    case 9: return Variant(QByteArray("\x00\x01", 2));
    case 10: return Variant(QStringLiteral("12"));
    default: return Variant(int32_t(-2147483647 - 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        RowExpression e(text);
        const QStringList names = e.FieldNames();
        auto reader = [&names](const QString& AName) {
            check(names.contains(AName, Qt::CaseInsensitive));
            return valueOf(AName);
        };
        try {
            (void)e.Accepts(reader, options & 1, options & 2);
        } catch (const Exception&) {
            // Arithmetic on kinds that do not meet, or out of range, raises.
        }
    } catch (const EDatabaseError& err) {
        check(err.message().startsWith(QLatin1String("Invalid filter expression")));
    }
    return 0;
}
