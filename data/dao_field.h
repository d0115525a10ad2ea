#pragma once

#include "core/util/object.h"

#include <QString>

namespace lorvane::core {

class Field;

// The description of one column of a table's metadata. Flags letters, any
// case: "U" takes part in updates, "W" in the WHERE of updates, "K" is part
// of the key, "H" hidden (the provider flags of a dataset field).
class TDAOField : public TObject {
public:
    QString DefValue;
    QString DispFormat;
    QString DispLabel;
    int DispWidth = 0;
    QString EditMask;
    QString FieldName;
    QString Flags;
    QString Origin;
    bool ReadOnly = false;
    bool Required = false;
    bool Visible = false;

    // Origin "." FieldName, unless the origin already holds a point.
    QString OriginName() const;

    void Assign(const TDAOField& ASource);
    // Takes the description from a dataset field.
    void AssignField(const Field* AField);
    // Applies the description: label, width, format and visibility always;
    // for data fields also the default (a string field's bracketed list
    // becomes its pick list), mask, origin, read-only, required and the
    // provider flags.
    void AssignToField(Field* AField) const;
};

} // namespace lorvane::core
