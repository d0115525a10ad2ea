#include "nfe/rules/event_code_registry.h"

namespace lorvane::nfe {

namespace {
QList<TStrToTpEventoDFe>& registry()
{
    static QList<TStrToTpEventoDFe> parsers;
    return parsers;
}
} // namespace

void AddEventCodeParser(TStrToTpEvento parser, const QString& name)
{
    const QString upper = name.toUpper();
    for (const TStrToTpEventoDFe& entry : registry()) {
        if (entry.NomeDFe == upper)
            return;
    }
    registry().append(TStrToTpEventoDFe{parser, upper});
}

const QList<TStrToTpEventoDFe>& EventCodeParsers()
{
    return registry();
}

void ClearEventCodeParsers()
{
    registry().clear();
}

} // namespace lorvane::nfe
