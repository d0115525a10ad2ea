#include "data/dao_field.h"

#include "data/dataset_routines.h"
#include "data/field.h"
#include "data/field_classes.h"

namespace lorvane::core {

QString TDAOField::OriginName() const
{
    if (Origin.isEmpty())
        return FieldName;
    if (Origin.contains(QLatin1Char('.')))
        return Origin;
    return Origin + QLatin1Char('.') + FieldName;
}

void TDAOField::Assign(const TDAOField& ASource)
{
    if (&ASource != this)
        *this = ASource;
}

} // namespace lorvane::core

// --- Dataset fields ---------------------------------------------------------

namespace lorvane::core {

namespace {

struct FlagLetter {
    QChar letter;
    TProviderFlag flag;
};
// In the order the letters are written.
const FlagLetter kFlagLetters[] = {
    {QLatin1Char('U'), pfInUpdate},
    {QLatin1Char('W'), pfInWhere},
    {QLatin1Char('K'), pfInKey},
    {QLatin1Char('H'), pfHidden},
};

} // namespace

void TDAOField::AssignField(const Field* AField)
{
    if (!AField)
        return;
    DefValue = AField->DefaultExpression();
    DispLabel = AField->DisplayLabel();
    DispWidth = AField->DisplayWidth();
    DispFormat = GetFieldDisplayFormat(AField);
    EditMask = AField->EditMask();
    FieldName = AField->FieldName();
    Origin = AField->Origin();
    ReadOnly = AField->ReadOnly();
    Required = AField->Required();
    Visible = AField->Visible();
    Flags.clear();
    for (const FlagLetter& f : kFlagLetters)
        if (AField->ProviderFlags() & f.flag)
            Flags += f.letter;
}

void TDAOField::AssignToField(Field* AField) const
{
    if (!AField)
        return;
    AField->SetDisplayLabel(DispLabel);
    AField->SetDisplayWidth(DispWidth);
    SetFieldDisplayFormat(AField, DispFormat);
    AField->SetVisible(Visible);
    if (AField->FieldKind() != fkData)
        return;
    if (auto* text = qobject_cast<TCustomStringField*>(AField))
        text->SetDefValue(DefValue);
    else
        AField->SetDefaultExpression(DefValue);
    AField->SetEditMask(EditMask);
    AField->SetOrigin(Origin);
    AField->SetReadOnly(ReadOnly);
    AField->SetRequired(Required);
    TProviderFlags flags = 0;
    for (const FlagLetter& f : kFlagLetters)
        if (Flags.contains(f.letter, Qt::CaseInsensitive))
            flags |= f.flag;
    AField->SetProviderFlags(flags);
}

} // namespace lorvane::core
