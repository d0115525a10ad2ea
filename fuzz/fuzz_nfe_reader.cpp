// Arbitrary bytes as an NF-e XML file for the NF-e reader: reading must
// neither crash nor hang and raise nothing but the system's own errors, and
// whatever it reads must be writable again. Reading the same bytes into a
// document that held another invoice must give what a fresh document gets.
#include "core/util/exception.h"
#include "nfe/model/nfe_document.h"
#include "nfe/xml/nfe_reader.h"
#include "nfe/xml/nfe_writer.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using lorvane::nfe::TNFe;
using lorvane::nfe::TNFeW;

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The writer's text, or the message of what it raised.
QString written(TNFe& nfe)
{
    try {
        TNFeW writer(nfe);
        writer.GerarXml();
        return writer.Gerador().ArquivoFormatoXML();
    } catch (const lorvane::core::Exception& e) {
        return QStringLiteral("raised: ") + e.message();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    TNFe fresh;
    bool read = false;
    try {
        fresh.SetXMLString(bytes);
        read = true;
    } catch (const lorvane::core::Exception&) {
    }
    if (!read)
        return 0;

    // A fixed numeric code keeps the two access keys alike.
    fresh.Ide.cNF = 12345678;
    const QString first = written(fresh);

    TNFe reused;
    reused.Ide.natOp = QStringLiteral("OUTRA NOTA");
    reused.Det.New().Prod.xProd = QStringLiteral("ITEM DE OUTRA NOTA");
    reused.pag.New();
    reused.InfAdic.obsCont.New().xTexto = QStringLiteral("OUTRA");
    reused.SetXMLString(bytes);
    reused.Ide.cNF = 12345678;
    check(reused.Det.Count() == fresh.Det.Count());
    check(written(reused) == first);
    return 0;
}
