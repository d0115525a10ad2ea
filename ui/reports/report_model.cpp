#include "ui/reports/report_model.h"

#include "data/dao.h"
#include "data/sql.h"
#include "core/util/format_settings.h"

#include <QFile>

#include <cmath>

namespace lorvane::ui::reports {

using core::Variant;

TReportParam* TReportParams::Add(const QString& AName, const Variant& AValue)
{
    fItems.push_back(std::make_unique<TReportParam>(TReportParam{AName, AValue, AValue}));
    return fItems.back().get();
}

TReportParam* TReportParams::ParamByName(const QString& AParamName)
{
    for (const auto& p : fItems)
        if (p->Name.compare(AParamName, Qt::CaseInsensitive) == 0)
            return p.get();
    throw TReportError(QStringLiteral("Param %1 not found.").arg(AParamName));
}

TReportParam* TReportParams::byIndexOrName(const Variant& key)
{
    if (key.isOrdinal()) {
        const int i = key.toInt();
        if (i < 0 || i >= Count())
            throw TReportError(QStringLiteral("Param %1 not found.").arg(i));
        return fItems[i].get();
    }
    return ParamByName(key.toString());
}

Variant TReportParams::Values(const Variant& AIndexOrName)
{
    return byIndexOrName(AIndexOrName)->Value;
}

void TReportParams::SetValues(const Variant& AIndexOrName, const Variant& AValue)
{
    byIndexOrName(AIndexOrName)->Value = AValue;
}

void TReportParams::ResetAll()
{
    for (const auto& p : fItems)
        p->Reset();
}

void TReportGroup::Init(const QString& AKeyField, const QString& AExpression, const QString& ADisplayText)
{
    fKeyField = AKeyField;
    fExpression = AExpression;
    fDisplayText = ADisplayText;
    QStringList fields;
    for (const QString& item : AKeyField.split(QLatin1Char(','))) {
        const QString t = item.trimmed();
        fields.append(t.section(QLatin1Char(' '), 0, 0));
    }
    fGroupField = fields.join(QLatin1Char(','));
}

int TReportTab::DispWidth() const
{
    if (fDispWidth > 0)
        return fDispWidth;
    return fField ? fField->displayWidth : 0;
}

QString TReportTab::DispFormat() const
{
    if (!fDispFormat.isEmpty())
        return fDispFormat;
    return fField ? fField->displayFormat : QString();
}

TReportTab* TReportDataBand::AddTab(const QString& AFieldName)
{
    fTabs.push_back(std::make_unique<TReportTab>(this));
    fTabs.back()->fFieldName = AFieldName;
    return fTabs.back().get();
}

TReportGroup* TReportDataBand::AddGroup(const QString& AKeyField, const QString& ADispFields)
{
    fGroups.push_back(std::make_unique<TReportGroup>(this));
    fGroups.back()->fKeyField = AKeyField;
    fGroups.back()->fDisplayText = ADispFields;
    return fGroups.back().get();
}

std::optional<ReportField> TReportDataBand::FindField(const QString& AFieldName) const
{
    ReportDataSource* ds = DataSet();
    if (!ds)
        return std::nullopt;
    const int i = ds->fieldIndex(AFieldName);
    if (i < 0)
        return std::nullopt;
    return ds->field(i);
}

void TReportDataBand::InitTabs(double ABandWidth)
{
    double sum = 0;
    for (const auto& t : fTabs) {
        t->fField = FindField(t->fFieldName);
        sum += t->DispWidth();
    }
    double x = 0;
    for (const auto& t : fTabs) {
        t->fLeft = x;
        // Without any display width the columns share the band equally
        // instead of dividing by zero.
        const double share = sum > 0 ? t->DispWidth() / sum : 1.0 / double(fTabs.size());
        t->fWidth = ABandWidth * share - 0.1;
        x += t->fWidth;
    }
}

QString QuotedLiteral(const QString& AText)
{
    // Report expressions quote their text literals as the database does.
    return core::SQLQuoted(AText);
}

namespace {

bool isNumber(const QString& s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}
} // namespace

bool BuildOptionLists(const QStringList& AOptions, const QStringList& ADescriptions, quint32 AValue, bool AQuoted,
                      QString& AValues, QString& ADescriptionsText)
{
    QStringList values, descs;
    for (int i = 0; i < AOptions.size() && i < 32 && AValue != 0; ++i) {
        if (!(AValue & (quint32(1) << i)))
            continue;
        if (!AQuoted && !isNumber(AOptions[i]))
            // An unquoted option goes into the condition as it stands.
            throw TReportError(QStringLiteral("Option %1 is not a number.").arg(AOptions[i]));
        values.append(AQuoted ? core::SQLQuoted(AOptions[i]) : AOptions[i].trimmed());
        descs.append(i < ADescriptions.size() ? ADescriptions[i] : AOptions[i]);
    }
    AValues = values.join(QStringLiteral(", "));
    ADescriptionsText = descs.join(QStringLiteral(", "));
    return !values.isEmpty();
}

TReportGroup* TReport::AddGroup(const QString& AHeaderBand, const QString& AFooterBand, const QString& ADisplayName)
{
    fGroups.push_back(std::make_unique<TReportGroup>());
    auto* g = fGroups.back().get();
    g->fHeaderBand = AHeaderBand;
    g->fFooterBand = AFooterBand;
    g->fDisplayName = ADisplayName;
    return g;
}

QStringList& TReport::AddOrder(const QString& AFieldName, const QString& ADescription)
{
    fOrderFields.append(AFieldName);
    if (!ADescription.isEmpty())
        AddFilterDescription(ADescription);
    return fOrderFields;
}

QStringList& TReport::AddFilterDescription(const QString& ADescription)
{
    fFilterDescription.append(ADescription);
    return fFilterDescription;
}

QStringList& TReport::AddFilterDescription(core::TDateTime AD1, core::TDateTime AD2)
{
    const auto dateText = [](core::TDateTime d) {
        const bool hasTime = d - std::floor(d) > 1e-9;
        return core::FormatDateTime(hasTime ? u"dd/mm/yy hh:nn" : u"dd/mm/yy", d);
    };
    QString text;
    if (AD1 > 0)
        text += QStringLiteral(" de ") + dateText(AD1);
    if (AD2 > 0)
        text += QStringLiteral(" até ") + dateText(AD2);
    if (!text.isEmpty())
        fFilterDescription.append(QStringLiteral("Período:") + text);
    return fFilterDescription;
}

QString TReport::OptionsFilter(const QString& AFieldName, const QString& ALabel, const QStringList& AOptions,
                               const QStringList& ADescriptions, quint32 AValue, bool AQuoted, bool AMultiOptions)
{
    if (AMultiOptions) {
        QString values, descs;
        if (!BuildOptionLists(AOptions, ADescriptions, AValue, AQuoted, values, descs))
            return {};
        AddFilterDescription(ALabel + QStringLiteral(": ") + descs);
        return QStringLiteral("(%1 in (%2))").arg(AFieldName, values);
    }
    if (AValue >= quint32(AOptions.size()))
        return {};
    const QString option = AOptions[int(AValue)];
    if (!AQuoted && !isNumber(option))
        throw TReportError(QStringLiteral("Option %1 is not a number.").arg(option));
    AddFilterDescription(ALabel + QStringLiteral(": ") + ADescriptions.value(int(AValue), option));
    return QStringLiteral("(%1 = %2)").arg(AFieldName, AQuoted ? core::SQLQuoted(option) : option.trimmed());
}

QStringList& TReport::AddFilterDescription(const QString& ALabel, core::TDAO* ADAO)
{
    if (ADAO)
        fFilterDescription.append(ALabel + QStringLiteral(": ") + ADAO->GetDisplayText());
    return fFilterDescription;
}

void TReport::AddSQLFilter(core::TSQL& ASQL, const QString& AFilter, const QString& ADescription)
{
    ASQL.AddWhere(AFilter, core::utAnd);
    AddFilterDescription(ADescription);
}

namespace {
bool hasTimeOfDay(core::TDateTime d)
{
    return std::abs(d - std::trunc(d)) > 1e-9;
}

// A key as SQL: numbers as their decimal text, anything else a quoted literal.
QString keyLiteral(const Variant& AKey)
{
    if (AKey.isOrdinal())
        return QString::number(AKey.toInt64());
    if (AKey.isFloat())
        return core::TSQL::SQLNumber(AKey.toDouble());
    return core::SQLQuoted(AKey.toString());
}
} // namespace

void TReport::AddSQLFilter(core::TSQL& ASQL, const QString& ADateField, core::TDateTime ADate1, core::TDateTime ADate2)
{
    const core::TSQLTimeMask mask = hasTimeOfDay(ADate1) || hasTimeOfDay(ADate2) ? core::tmDateTime : core::tmDate;
    ASQL.AddWhereBetween(ADateField, ADate1, ADate2, mask, core::utAnd);
    AddFilterDescription(ADate1, ADate2);
}

void TReport::AddSQLFilter(core::TSQL& ASQL, const QString& AFieldName, const QString& ALabel, core::TDAO* ADAO)
{
    if (!ADAO)
        return;
    ASQL.AddWhere(QStringLiteral("%1 = %2").arg(AFieldName, keyLiteral(ADAO->CurrentKey())), core::utAnd);
    AddFilterDescription(ALabel, ADAO);
}

void TReport::AddSQLFilter(core::TSQL& ASQL, const QString& AFieldName, const QString& ALabel,
                           const QStringList& AOptions, const QStringList& ADescriptions, quint32 AValue, bool AQuoted,
                           bool AMultiOptions)
{
    const QString condition = OptionsFilter(AFieldName, ALabel, AOptions, ADescriptions, AValue, AQuoted, AMultiOptions);
    if (!condition.isEmpty())
        ASQL.AddWhere(condition, core::utAnd);
}

void TReport::SetDAOParam(core::TDAO* ADAO, const QString& AParamName, const Variant& AValue,
                          const QString& ADescription)
{
    ADAO->SetParam(AParamName, AValue, core::ftUnknown);
    AddFilterDescription(ADescription);
}

void TReport::SetDAOParam(core::TDAO* ADAO, const QString& AParamName, const QString& ALabel, core::TDAO* AValue)
{
    if (AValue) {
        ADAO->SetParam(AParamName, AValue->CurrentKey(), core::ftUnknown);
        AddFilterDescription(ALabel, AValue);
    } else {
        ADAO->SetParam(AParamName, Variant::null(), core::ftUnknown);
    }
}

void TReport::SetDAOParam(core::TDAO* ADAO, const QString& AP1, const QString& AP2, core::TDateTime AD1,
                          core::TDateTime AD2)
{
    AddFilterDescription(AD1, AD2);
    const auto date = [](core::TDateTime d) { return d > 0 ? Variant::fromDateTime(d) : Variant::null(); };
    ADAO->SetParam(AP1, date(AD1), core::ftDate);
    ADAO->SetParam(AP2, date(AD2), core::ftDate);
}

void TReport::SetDAOParam(core::TDAO* ADAO, const QString& AParamName, const QString& ALabel,
                          const QStringList& AOptions, const QStringList& ADescriptions, quint32 ASetValue,
                          bool AQuoted)
{
    QString values, descs;
    if (BuildOptionLists(AOptions, ADescriptions, ASetValue, AQuoted, values, descs))
        SetDAOParam(ADAO, AParamName, Variant(values), ALabel + QStringLiteral(": ") + descs);
    else
        ADAO->SetParam(AParamName, Variant::null(), core::ftUnknown);
}

void TReport::CreateGroupBands()
{
    for (const auto& g : fGroups)
        CreateGroupBand(g.get());
}

QString TReport::GetSQLOrderBy() const
{
    QStringList items;
    for (const auto& g : fGroups)
        if (g->Visible())
            items.append(g->GroupField());
    items += fOrderFields;
    return items.join(QLatin1Char(','));
}

void TReport::GetSQLOrderBy(core::TSQL& ASQL) const
{
    ASQL.SetOrderBy(GetSQLOrderBy());
}

void TReport::Reset()
{
    fGroups.clear();
    fOrderFields.clear();
    fFilterDescription.clear();
}

bool TReport::SaveAs(const QString& AFileName)
{
    if (QFile::exists(AFileName) && !QFile::remove(AFileName))
        return false;
    fOutputFile = AFileName;
    Execute(rdFile);
    return QFile::exists(AFileName);
}

std::function<core::TDAO*(QObject*)> TReportProject::ReportDAOFactory;

core::TDAO* TReportProject::FindDAO(const QString& AAlias) const
{
    for (const auto& [alias, dao] : fDAOList)
        if (alias.compare(AAlias, Qt::CaseInsensitive) == 0)
            return dao;
    return nullptr;
}

int TReportProject::InitReportDAO(const QString& AAlias, core::TDAO* ADAO)
{
    for (auto& entry : fDAOList)
        if (entry.first.compare(AAlias, Qt::CaseInsensitive) == 0) {
            entry.second = ADAO;
            return 0;
        }
    fDAOList.append({AAlias, ADAO});
    return 0;
}

core::TDAO* TReportProject::InitReportDAO(const QString& AAlias, const QString& ASQL)
{
    core::TDAO* dao = FindDAO(AAlias);
    if (!dao) {
        dao = NewReportDAO(this);
        if (!dao)
            throw TReportError(QStringLiteral("No DAO class to read the data set %1.").arg(AAlias));
        InitReportDAO(AAlias, dao);
    }
    if (!ASQL.isEmpty())
        dao->SQL().SetDefaultText(ASQL);
    return dao;
}

core::TDAO* TReportProject::NewReportDAO(QObject* AOwner)
{
    if (ReportDAOFactory)
        return ReportDAOFactory(AOwner);
    core::TDAOContainer* container = core::DAOContainer();
    if (!container || !container->DAOClass().IsAssigned())
        return nullptr;
    return container->CreateDefault(AOwner);
}

QStringList TReportProject::DAOAliases() const
{
    QStringList names;
    for (const auto& entry : fDAOList)
        if (entry.second)
            names.append(entry.first);
    return names;
}

void TReportProject::SetVisibility(const QStringList& ANames, bool AVisible)
{
    for (const QString& n : ANames)
        SetVisibleText(n, AVisible);
}

QFont TReportFont::toFont() const
{
    QFont f(Name);
    f.setPointSize(Size);
    f.setBold(Bold);
    return f;
}

} // namespace lorvane::ui::reports
