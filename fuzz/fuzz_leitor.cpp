// Arbitrary bytes as an XML file for the field reader: cutting groups and
// reading every field kind, attribute and entity must neither crash nor hang,
// raise nothing but the reader's own errors, and keep to the reader's rules.
#include "core/util/exception.h"
#include "core/util/text.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using lorvane::core::Variant;
using lorvane::nfe::TLeitor;
using lorvane::nfe::TnfeTipoCampo;

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

const QString Tags[] = {
    QStringLiteral("NFe"),   QStringLiteral("infNFe"), QStringLiteral("ide"),   QStringLiteral("det"),
    QStringLiteral("prod"),  QStringLiteral("emit"),   QStringLiteral("enderEmit"), QStringLiteral("protNFe"),
    QStringLiteral("a"),     QStringLiteral("x"),      QStringLiteral("CNPJ"),  QStringLiteral("dhEmi"),
    QStringLiteral("vProd"), QStringLiteral("nItem"),  QStringLiteral("Id"),    QString(),
};
constexpr int TagCount = sizeof(Tags) / sizeof(Tags[0]);

bool xmlCharsOnly(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D)
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= s.size() || !s[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

void readGroup(TLeitor& r, const QString& tag, const QString& stop, const QString& attribute, bool floatIsInt)
{
    r.SetFloatIsIntString(floatIsInt);
    for (int kind = 0; kind <= int(lorvane::nfe::tcInt64); ++kind) {
        try {
            const Variant v = r.rCampo(TnfeTipoCampo(kind), tag, stop);
            if (kind == lorvane::nfe::tcStr || kind == lorvane::nfe::tcEsp)
                check(v.isString());
        } catch (const lorvane::core::Exception&) {
            // Malformed dates and the kinds without reading rule raise by design.
        }
    }
    try {
        const Variant a = r.rAtributo(attribute, tag);
        check(a.isString());
        (void)r.rCampoCNPJCPF(stop);
    } catch (const lorvane::core::Exception&) {
        // Malformed XML is refused.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The last four bytes steer the reads, so whole XML files serve as seeds.
    uint8_t control[4] = {0, 1, 2, 3};
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (size >= 4) {
        for (int i = 0; i < 4; ++i)
            control[i] = data[size - 4 + i];
    }
    const QString& outer = Tags[control[0] % TagCount];
    const QString& inner = Tags[control[1] % TagCount];
    const QString& field = Tags[control[2] % TagCount];
    const bool floatIsInt = control[3] & 1;
    const bool otherEnd = control[3] & 2;

    TLeitor r;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    r.CarregarArquivo(buffer);
    const QString text = r.Arquivo();

    // Whole-text readers.
    r.GroupRestore(true);
    check(r.Grupo() == text);
    readGroup(r, field, QString(), field, floatIsInt);

    const QString decoded = TLeitor::DecodeXmlEntities(text);
    check(decoded.size() <= text.size());
    // What the generator escapes, the reader decodes back.
    const QString piece = text.left(512);
    if (xmlCharsOnly(piece)) {
        check(TLeitor::DecodeXmlEntities(lorvane::nfe::EscapeXmlAttribute(piece)) == lorvane::core::Trim(piece));
        if (!piece.contains(QStringLiteral("<![CDATA[")))
            check(TLeitor::DecodeXmlEntities(lorvane::nfe::EscapeXmlContent(piece)) == lorvane::core::Trim(piece));
    }

    // Malformed XML is refused with an exception, never read.
    try {
    for (int item = 1; item <= 3; ++item) {
        const QString group = r.rExtrai(1, outer, otherEnd ? inner : QString(), item);
        check(group.isEmpty() || group.startsWith(u'<'));
        check(r.Grupo() == group);
        if (group.isEmpty())
            break;
        r.GroupStore();
        readGroup(r, field, inner, inner, floatIsInt);
        for (int sub = 1; sub <= 2; ++sub) {
            const QString child = r.rExtrai(2, inner, QString(), sub);
            check(child.isEmpty() || child.startsWith(u'<'));
            readGroup(r, field, QString(), field, floatIsInt);
            // An element that is not found leaves its level as it was.
            const QString parent = r.Nivel(2);
            check(child.isEmpty() || parent == child);
            const QString grandChild = r.rExtrai(3, field, QString(), 1);
            check(grandChild.isEmpty() || grandChild.startsWith(u'<'));
        }
        r.GroupRestore(true);
        check(r.Grupo() == group);
    }
    } catch (const lorvane::core::EListError&) {
        check(false);
    } catch (const lorvane::core::Exception&) {
    }

    try {
        r.rExtrai(11, outer);
    } catch (const lorvane::core::EListError&) {
    }
    return 0;
}
