#include "ui/reports/report_file.h"

#include <QFile>
#include <QHash>
#include <QMetaProperty>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace lorvane::ui::reports {

namespace {

void writeProperties(QXmlStreamWriter& w, const QObject* o)
{
    if (!o->objectName().isEmpty())
        w.writeAttribute(QStringLiteral("Name"), o->objectName());
    const QMetaObject* mo = o->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        const QVariant v = p.read(o);
        QString text;
        if (v.metaType() == QMetaType::fromType<QFont>())
            text = v.value<QFont>().toString();
        else if (v.metaType() == QMetaType::fromType<QColor>())
            text = v.value<QColor>().isValid() ? v.value<QColor>().name(QColor::HexArgb) : QString();
        else
            text = v.toString();
        w.writeAttribute(QLatin1String(p.name()), text);
    }
}

void readProperties(QXmlStreamReader& r, QObject* o)
{
    const QMetaObject* mo = o->metaObject();
    for (const QXmlStreamAttribute& a : r.attributes()) {
        const QString name = a.name().toString();
        const QString value = a.value().toString();
        if (name == u"Name") {
            o->setObjectName(value);
            continue;
        }
        if (name == u"Type")
            continue;
        const int idx = mo->indexOfProperty(name.toLatin1().constData());
        if (idx < 0)
            continue; // properties of later versions are skipped
        const QMetaProperty p = mo->property(idx);
        QVariant v;
        if (p.metaType() == QMetaType::fromType<QFont>()) {
            QFont f;
            f.fromString(value);
            v = f;
        } else if (p.metaType() == QMetaType::fromType<QColor>()) {
            v = value.isEmpty() ? QColor() : QColor::fromString(value);
        } else {
            v = value;
            if (!v.convert(p.metaType()))
                throw EReportError(QStringLiteral("Invalid value \"%1\" for %2.").arg(value, name));
        }
        p.write(o, v);
    }
}

QHash<QString, ReportComponentFactory>& componentClasses()
{
    static QHash<QString, ReportComponentFactory> classes{
        {QStringLiteral("memo"), [](ReportBand* b) -> ReportComponent* { return new MemoView(b); }},
        {QStringLiteral("line"), [](ReportBand* b) -> ReportComponent* { return new LineView(b); }},
        {QStringLiteral("picture"), [](ReportBand* b) -> ReportComponent* { return new PictureView(b); }}};
    return classes;
}

} // namespace

void RegisterReportComponentClass(const QString& tag, ReportComponentFactory factory)
{
    componentClasses().insert(tag, std::move(factory));
}

void SaveReport(const Report& report, QIODevice& device)
{
    QXmlStreamWriter w(&device);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("Title"), report.Title);
    for (const ReportPage* page : report.pages()) {
        w.writeStartElement(QStringLiteral("page"));
        writeProperties(w, page);
        for (const ReportBand* band : page->bands()) {
            w.writeStartElement(QStringLiteral("band"));
            w.writeAttribute(QStringLiteral("Type"), BandTypeName(band->Type));
            writeProperties(w, band);
            for (const ReportComponent* o : band->objects()) {
                w.writeStartElement(o->xmlTag());
                writeProperties(w, o);
                if (auto* l = qobject_cast<const LineView*>(o); l && l->AlignBottom)
                    w.writeAttribute(QStringLiteral("AlignBottom"), QStringLiteral("true"));
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
}

void LoadReport(Report& report, QIODevice& device)
{
    QXmlStreamReader r(&device);
    if (!r.readNextStartElement() || r.name() != u"report")
        throw EReportError(QStringLiteral("Not a report file."));
    report.clear();
    report.Title = r.attributes().value(QLatin1String("Title")).toString();
    ReportPage* page = nullptr;
    ReportBand* band = nullptr;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            if (r.name() == u"band")
                band = nullptr;
            else if (r.name() == u"page")
                page = nullptr;
            continue;
        }
        if (!r.isStartElement())
            continue;
        const auto tag = r.name();
        if (tag == u"page") {
            page = report.addPage();
            readProperties(r, page);
        } else if (tag == u"band" && page) {
            BandType type;
            if (!BandTypeFromName(r.attributes().value(QLatin1String("Type")).toString(), type))
                throw EReportError(QStringLiteral("Unknown band type \"%1\".").arg(r.attributes().value(QLatin1String("Type"))));
            band = new ReportBand(type, page);
            readProperties(r, band);
        } else if (const auto factory = componentClasses().value(tag.toString()); band && factory) {
            ReportComponent* o = factory(band);
            readProperties(r, o);
            if (auto* l = qobject_cast<LineView*>(o))
                l->AlignBottom = r.attributes().value(QLatin1String("AlignBottom")) == u"true";
        } else {
            throw EReportError(QStringLiteral("Unexpected element \"%1\" in report file.").arg(tag));
        }
    }
    if (r.hasError())
        throw EReportError(QStringLiteral("Report file is damaged: %1").arg(r.errorString()));
}

bool SaveReportFile(const Report& report, const QString& fileName)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    SaveReport(report, f);
    return f.commit();
}

void LoadReportFile(Report& report, const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EReportError(QStringLiteral("Cannot open file \"%1\".").arg(fileName));
    LoadReport(report, f);
}

} // namespace lorvane::ui::reports
