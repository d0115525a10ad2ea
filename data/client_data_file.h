#pragma once

#include "data/field_defs.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace lorvane::core {

class RecordStore;

// The file of a client dataset kept on disk between sessions (a briefcase):
// its field definitions, its records and its pending change log, so that a
// dataset loaded from it can still list, undo or apply the changes made
// before it was saved.
//
// The format is JSON in UTF-8:
//   {"format": "lorvane-client-dataset", "version": 1,
//    "fields": [{"name", "type" (the type's name: "String", "Currency"...),
//                "size", "required", "precision", "internalCalc",
//                "fields": [...] for the columns of nested rows}],
//    "rows": [{"status": "unmodified" | "modified" | "inserted" | "deleted",
//              "values": [...], "original": [...] (values before the pending
//              change), "seq": order of the pending change,
//              "nested": {"<column position>": [rows...]}}]}
// A value is null (no value) or a pair [kind, payload] that keeps its exact
// kind: ["b", true], ["i", 12] (32-bit), ["l", "123..."] (64-bit, as text),
// ["d", "0.1"] (double, shortest exact text; "nan", "inf", "-inf"),
// ["c", "12345"] (currency in ten-thousandths), ["t", "45000.5"] (date-time
// as days from 1899-12-30), ["s", "text"], ["x", "base64"] (bytes),
// ["a", [values]] (array), ["e"] (unassigned).
struct ClientDataFile {
    FieldDefs Defs;
    std::shared_ptr<RecordStore> Store;
};

QByteArray WriteClientDataFile(const FieldDefs& ADefs, const RecordStore& AStore);
// Raises EDatabaseError naming AFileName when the bytes are not such a file
// or are damaged; nothing is half loaded.
ClientDataFile ReadClientDataFile(const QByteArray& AData, const QString& AFileName);

} // namespace lorvane::core
