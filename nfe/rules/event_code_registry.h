#pragma once

// Process-wide list of event-code parsers, one per fiscal document kind.
// Main thread only. Filled at start-up; nothing in the program looks a parser
// up yet, the list is kept for the document kinds that will need it.

#include "nfe/rules/code_tables.h"

#include <QList>
#include <QString>

namespace lorvane::nfe {

// Reads an event-type code of one document kind.
using TStrToTpEvento = TnfeTpEvento (*)(bool& ok, const QString& s);

struct TStrToTpEventoDFe {
    TStrToTpEvento StrToTpEventoMethod = nullptr;
    QString NomeDFe; // document-kind name, upper case
};

// Registers a parser under a document-kind name (stored upper-cased). A name
// already registered keeps its first parser.
void AddEventCodeParser(TStrToTpEvento parser, const QString& name);

// The registered parsers in registration order.
const QList<TStrToTpEventoDFe>& EventCodeParsers();

// Empties the registry (program shutdown; tests).
void ClearEventCodeParsers();

} // namespace lorvane::nfe
