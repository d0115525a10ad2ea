#pragma once

#include "data/data_set.h"
#include "data/typed_fields.h"
#include "core/util/string_list.h"

#include <QSet>

namespace lorvane::core {

class DataLink;

QString QualifyFieldName(const QString& AOrigin, const QString& AFieldName);
void FieldSQLName(const Field* AField, QString& AName);
QString FieldSQLName(const Field* AField);
bool IsStringField(const Field* AField);
bool IsMemoField(const Field* AField);
bool NeedsQuotes(const Field* AField);
bool IsDataSetActive(const DataSet* ADataSet);
bool IsDataSetEditing(const DataSet* ADataSet);
int DataSetRecordCount(const DataSet* ADataSet);
void GotoAndFreeBookmark(DataSet* ADataSet, TBookmark& ABookmark);
void ForEachDataLink(DataSource* ADataSource, const std::function<void(DataLink*)>& AProc);

Field* NewField(DataSet* ADataSet, FieldClass AFieldClass, const QString& AName, int ASize);
Field* NewDataField(DataSet* ADataSet, const QString& AName, TFieldType AFieldType, int ASize);
Field* NewCalcField(DataSet* ADataSet, const QString& AName, TFieldType AFieldType, bool AInternal, int ASize);
Field* NewVirtualField(DataSet* ADataSet, const QString& AName);
Field* NewFlagField(DataSet* ADataSet, const QString& AName);
AggregateField* NewAggregateField(DataSet* ADataSet, const QString& AName, const QString& AExpression,
                                  TFieldType AResultType);

using TFieldTypes = QSet<TFieldType>;
using TFieldKinds = QSet<TFieldKind>;
// The field a BuildFieldList line carries (nullptr for other lines).
Field* FieldOfLine(const StringList& AList, int AIndex);
void BuildFieldList(DataSet* ADataSet, StringList& AList, const QString& AFields, const TFieldTypes& ATypes = {},
                    const TFieldKinds& AKinds = {});
void GetFieldValues(DataSet* ADataSet, const QString& AFieldNames, Variant& AValues);
bool SetFieldValue(Field* AField, const Variant& AValue);
QString GetFieldDisplayFormat(const Field* AField);
void SetFieldDisplayFormat(Field* AField, const QString& AFormat);
void SetFieldsDisplayFormat(DataSet* ADataSet, const QList<Field*>& AFields, const QString& AFormat);
void CopyFieldFormat(Field* ADest, const Field* ASource);
void VariantMD5(DataSet* ADataSet, const Variant& AValue, QString& AHash);
void FieldListMD5(DataSet* ADataSet, const QList<Field*>& AList, QString& AHash);
void FieldsMD5(DataSet* ADataSet, const QString& AFieldNames, QString& AHash);

} // namespace lorvane::core
