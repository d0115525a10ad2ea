#include "testsupport/xml_schema_validator.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace lorvane::testing {

namespace {

struct Errors {
    QStringList lines;
};

void collect(void* ctx, const xmlError* error)
{
    auto* errors = static_cast<Errors*>(ctx);
    QString msg = QString::fromUtf8(error->message).trimmed();
    errors->lines << QStringLiteral("line %1: %2").arg(error->line).arg(msg);
}

void collectStructured(void* ctx, xmlErrorPtr error) { collect(ctx, error); }

struct SchemaDeleter {
    void operator()(xmlSchema* s) const { xmlSchemaFree(s); }
};

QString schemaPath(const QString& layout, SchemaValidator::Schema schema)
{
    switch (schema) {
    case SchemaValidator::Schema::NFeUnsigned:
        return SchemaValidator::testSchemaDir() + QLatin1Char('/') + layout + QStringLiteral("/nfe_v") + layout + QStringLiteral(".xsd");
    case SchemaValidator::Schema::NFeSigned:
        return SchemaValidator::officialSchemaDir() + QLatin1Char('/') + layout + QStringLiteral("/nfe_v") + layout + QStringLiteral(".xsd");
    case SchemaValidator::Schema::ProcNFe:
        return SchemaValidator::officialSchemaDir() + QLatin1Char('/') + layout + QStringLiteral("/procNFe_v") + layout + QStringLiteral(".xsd");
    }
    return {};
}

// Parsing a schema takes a while; every test of a run shares the parsed one.
xmlSchema* loadSchema(const QString& path, QStringList& problems)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<xmlSchema>> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.find(path);
    if (it != cache.end())
        return it->get();
    if (!QFile::exists(path)) {
        problems << QStringLiteral("schema not found: %1").arg(path);
        return nullptr;
    }
    Errors errors;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(path.toLocal8Bit().constData());
    xmlSchemaSetParserStructuredErrors(parser, collectStructured, &errors);
    xmlSchema* schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!schema) {
        problems << QStringLiteral("schema did not parse: %1").arg(path) << errors.lines;
        return nullptr;
    }
    cache.insert(path, std::shared_ptr<xmlSchema>(schema, SchemaDeleter()));
    return schema;
}

} // namespace

QString SchemaValidator::testSchemaDir()
{
    return QStringLiteral(LORVANE_TESTSUPPORT_DIR "/testdata/xsd");
}

QString SchemaValidator::officialSchemaDir()
{
    return QStringLiteral(LORVANE_TESTSUPPORT_DIR "/testdata/xsd-official");
}

QStringList SchemaValidator::validate(const QByteArray& xml, const QString& layout, Schema which)
{
    QStringList problems;
    xmlSchema* schema = loadSchema(schemaPath(layout, which), problems);
    if (!schema)
        return problems;
    Errors errors;
    Errors parseErrors;
    xmlSetStructuredErrorFunc(&parseErrors, collectStructured);
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "document.xml", nullptr, XML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!doc) {
        problems << QStringLiteral("not well-formed: %1").arg(parseErrors.lines.value(0));
        return problems;
    }
    xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(ctx, collectStructured, &errors);
    int rc = xmlSchemaValidateDoc(ctx, doc);
    xmlSchemaFreeValidCtxt(ctx);
    xmlFreeDoc(doc);
    if (rc != 0 && errors.lines.isEmpty())
        errors.lines << QStringLiteral("invalid (libxml2 code %1)").arg(rc);
    return errors.lines;
}

QStringList SchemaValidator::validateFile(const QString& path, const QString& layout, Schema schema)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot open %1").arg(path)};
    return validate(f.readAll(), layout, schema);
}

} // namespace lorvane::testing
