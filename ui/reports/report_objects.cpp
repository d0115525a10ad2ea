#include "ui/reports/report_objects.h"

#include <QMetaProperty>

namespace lorvane::ui::reports {

namespace {
struct BandName {
    BandType type;
    const char* name;
};
constexpr BandName kBandNames[] = {
    {BandType::PageHeader, "PageHeader"},     {BandType::ReportTitle, "ReportTitle"},
    {BandType::ColumnHeader, "ColumnHeader"}, {BandType::MasterData, "MasterData"},
    {BandType::GroupHeader, "GroupHeader"},   {BandType::GroupFooter, "GroupFooter"},
    {BandType::ReportSummary, "ReportSummary"}, {BandType::PageFooter, "PageFooter"},
    {BandType::Child, "Child"},
};

template <typename T>
QList<T*> directChildren(const QObject* o)
{
    return o->findChildren<T*>(Qt::FindDirectChildrenOnly);
}
} // namespace

QString BandTypeName(BandType type)
{
    for (const auto& b : kBandNames)
        if (b.type == type)
            return QLatin1String(b.name);
    return {};
}

bool BandTypeFromName(const QString& name, BandType& type)
{
    for (const auto& b : kBandNames)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) {
            type = b.type;
            return true;
        }
    return false;
}

QList<ReportComponent*> ReportBand::objects() const
{
    return directChildren<ReportComponent>(this);
}

void ReportPage::setLandscape(bool on)
{
    if (on != landscape())
        std::swap(PaperWidth, PaperHeight);
}

QList<ReportBand*> ReportPage::bands() const
{
    return directChildren<ReportBand>(this);
}

ReportBand* ReportPage::addBand(BandType type, double height, const QString& name)
{
    auto* band = new ReportBand(type, this);
    band->Height = height;
    band->Width = printableWidth();
    band->setObjectName(name);
    return band;
}

void Report::clear()
{
    qDeleteAll(directChildren<ReportPage>(this));
    fVariables.clear();
}

ReportPage* Report::addPage()
{
    return new ReportPage(this);
}

QList<ReportPage*> Report::pages() const
{
    return directChildren<ReportPage>(this);
}

QObject* Report::findObject(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return findChild<QObject*>(name, Qt::FindChildrenRecursively);
}

bool Report::setObjectProperty(const QString& objectName, const QString& property, const QVariant& value)
{
    QObject* o = findObject(objectName);
    if (!o)
        return false;
    const int idx = o->metaObject()->indexOfProperty(property.toLatin1().constData());
    if (idx < 0)
        return false;
    return o->metaObject()->property(idx).write(o, value);
}

QString Report::uniqueName(const QString& prefix) const
{
    for (int i = 1;; ++i) {
        const QString n = prefix + QString::number(i);
        if (!findObject(n))
            return n;
    }
}

} // namespace lorvane::ui::reports
