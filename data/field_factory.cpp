#include "data/field_factory.h"

#include "data/typed_fields.h"

#include <array>

namespace lorvane::core {

namespace {

std::array<FieldClass, ftReference + 1>& table()
{
    static std::array<FieldClass, ftReference + 1> classes{};
    return classes;
}

} // namespace

void InstallDefaultFieldClasses()
{
    auto& t = table();
    t.fill(nullptr);
    t[ftString] = t[ftFixedChar] = &CreateFieldOf<StringField>;
    t[ftWideString] = t[ftFixedWideChar] = &CreateFieldOf<WideStringField>;
    t[ftSmallint] = t[ftShortint] = t[ftByte] = &CreateFieldOf<SmallintField>;
    t[ftInteger] = &CreateFieldOf<IntegerField>;
    t[ftWord] = &CreateFieldOf<WordField>;
    t[ftAutoInc] = &CreateFieldOf<AutoIncField>;
    t[ftLargeint] = t[ftLongWord] = &CreateFieldOf<LargeintField>;
    t[ftBoolean] = &CreateFieldOf<BooleanField>;
    t[ftFloat] = t[ftExtended] = t[ftSingle] = &CreateFieldOf<FloatField>;
    t[ftCurrency] = &CreateFieldOf<CurrencyField>;
    t[ftBCD] = &CreateFieldOf<BCDField>;
    t[ftFMTBcd] = &CreateFieldOf<FMTBCDField>;
    t[ftDate] = &CreateFieldOf<DateField>;
    t[ftTime] = &CreateFieldOf<TimeField>;
    t[ftDateTime] = &CreateFieldOf<DateTimeField>;
    t[ftTimeStamp] = &CreateFieldOf<SQLTimeStampField>;
    t[ftBytes] = &CreateFieldOf<BytesField>;
    t[ftVarBytes] = &CreateFieldOf<VarBytesField>;
    t[ftBlob] = &CreateFieldOf<BlobField>;
    t[ftMemo] = &CreateFieldOf<MemoField>;
    t[ftWideMemo] = &CreateFieldOf<WideMemoField>;
    t[ftGraphic] = &CreateFieldOf<GraphicField>;
    t[ftDataSet] = &CreateFieldOf<DataSetField>;
    t[ftReference] = &CreateFieldOf<ReferenceField>;
}

void ResetDefaultFieldClasses()
{
    table().fill(nullptr);
}

void SetDefaultFieldClass(TFieldType AType, FieldClass AClass)
{
    if (AType <= ftReference)
        table()[AType] = AClass;
}

FieldClass DefaultFieldClass(TFieldType AType)
{
    return AType <= ftReference ? table()[AType] : nullptr;
}

FieldClass CheckedFieldClass(TFieldType AType)
{
    if (FieldClass cls = DefaultFieldClass(AType))
        return cls;
    throw EDatabaseError(QStringLiteral("No field class for type %1").arg(FieldTypeName(AType)));
}

} // namespace lorvane::core
