#pragma once

#include "data/field.h"

namespace lorvane::core {

// The table of default field classes, by data type: every dataset of the
// process creates the fields of its definitions with it. Nothing is in it
// before InstallDefaultFieldClasses() runs (the program's start-up and the
// test mains call it); the framework's own field classes then replace some
// entries with SetDefaultFieldClass(). Main thread only.

// Fills the table with the dataset layer's classes (StringField for
// ftString, IntegerField for ftInteger, ...). Calling it again resets every
// entry.
void InstallDefaultFieldClasses();
// Empties the table (tests; process end).
void ResetDefaultFieldClasses();
void SetDefaultFieldClass(TFieldType AType, FieldClass AClass);
// The class for a type; nullptr when the type has none (ftUnknown) or the
// table was never installed.
FieldClass DefaultFieldClass(TFieldType AType);
// The class for a type, raising EDatabaseError "Unknown field type" when none.
FieldClass CheckedFieldClass(TFieldType AType);

} // namespace lorvane::core
