#include "data/field_defs.h"

#include "data/data_set.h"
#include "data/field_factory.h"

namespace lorvane::core {

FieldDefs& FieldDef::ChildDefs()
{
    if (!fChildDefs)
        fChildDefs = std::make_shared<FieldDefs>();
    return *fChildDefs;
}

bool FieldDef::HasChildDefs() const
{
    return fChildDefs && fChildDefs->Count() > 0;
}

Field* FieldDef::CreateField(QObject* AOwner, DataSet* ADataSet, FieldClass AClass) const
{
    const FieldClass cls = AClass ? AClass : CheckedFieldClass(fDataType);
    Field* f = cls(AOwner);
    f->SetFieldName(fName);
    f->setObjectName(fName);
    f->SetDataTypeInternal(fDataType);
    if (fSize > 0 || fDataType == ftString || fDataType == ftWideString)
        f->SetSize(fSize > 0 ? fSize : f->Size());
    f->SetRequired(fRequired);
    if (fInternalCalc)
        f->SetFieldKind(fkInternalCalc);
    if (ADataSet)
        f->SetDataSet(ADataSet);
    return f;
}

FieldDef& FieldDefs::Items(int AIndex)
{
    if (AIndex < 0 || AIndex >= fItems.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return fItems[AIndex];
}

const FieldDef& FieldDefs::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= fItems.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return fItems[AIndex];
}

FieldDef& FieldDefs::Add(const QString& AName, TFieldType ADataType, int ASize, bool ARequired)
{
    return AddFieldDef(FieldDef(AName, ADataType, ASize, ARequired));
}

FieldDef& FieldDefs::AddFieldDef(const FieldDef& ADef)
{
    if (ADef.Name().isEmpty())
        throw EDatabaseError(QStringLiteral("Field name missing"));
    if (IndexOf(ADef.Name()) >= 0)
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(ADef.Name()));
    fItems.append(ADef);
    return fItems.last();
}

int FieldDefs::IndexOf(const QString& AName) const
{
    for (int i = 0; i < fItems.size(); ++i)
        if (fItems[i].Name().compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

FieldDef* FieldDefs::Find(const QString& AName)
{
    const int i = IndexOf(AName);
    return i < 0 ? nullptr : &fItems[i];
}

FieldDef& FieldDefs::FieldDefByName(const QString& AName)
{
    if (FieldDef* d = Find(AName))
        return *d;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(AName));
}

void FieldDefs::Delete(int AIndex)
{
    Items(AIndex);
    fItems.removeAt(AIndex);
}

} // namespace lorvane::core
