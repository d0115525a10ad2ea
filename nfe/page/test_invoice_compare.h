#pragma once

// Test-only: a converted document compared with the invoice its page was
// drawn from, field by field (the fields of test_converter_fields.h), with
// the volumes and installments in page order. The expected values are the
// invoice file itself, read with QDom.

#include "core/util/exception.h"
#include "nfe/model/nfe_document.h"
#include "nfe/page/test_converter_fields.h"

#include <QByteArray>
#include <QDomElement>
#include <QFile>
#include <QString>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace lorvane::nfe::invoice_compare {

using converter_fields::Agree;
using converter_fields::Kind;

// A file of the shared test data (testsupport/testdata).
inline QByteArray testData(const QString& relative)
{
    QFile f(QStringLiteral(LORVANE_TESTDATA_DIR "/") + relative);
    if (!f.open(QIODevice::ReadOnly))
        throw core::Exception(QStringLiteral("missing test data ") + f.fileName());
    return f.readAll();
}

// Paths (as in test_converter_fields.h) a comparison leaves out.
using Skip = std::function<bool(const QString& path)>;

inline QDomElement atPath(const QDomElement& from, const QStringList& names, qsizetype i)
{
    if (i == names.size())
        return from;
    if (names[i] != u"*")
        return atPath(from.firstChildElement(names[i]), names, i + 1);
    // "*": the first child through which the rest of the path leads
    // (the IPI's taxed group stands after its cEnq).
    for (QDomElement c = from.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QDomElement e = atPath(c, names, i + 1);
        if (!e.isNull())
            return e;
    }
    return {};
}

// The element at a path of names ("*" for any one element); alternatives
// separated by "|". Null when absent.
inline QDomElement at(const QDomElement& from, const QString& paths)
{
    if (from.isNull())
        return {};
    for (const QString& path : paths.split(u'|')) {
        const QDomElement e = atPath(from, path.split(u'/'), 0);
        if (!e.isNull())
            return e;
    }
    return {};
}

// What the file shows for a value of the invoice: layout 2.00 has no
// "SEM GTIN" (a product without one leaves it empty), and the writer writes
// letters without their accents.
inline QString asWritten(const QString& path, const QString& value)
{
    if (path.contains(u"EAN") && value == u"SEM GTIN")
        return {};
    // From 3.10 the service's list item is written "01.05"; 2.00 holds the
    // number, 105.
    if (path.endsWith(u"cListServ")) {
        QString digits = core::OnlyDigits(value);
        while (digits.startsWith(u'0'))
            digits.remove(0, 1);
        return digits;
    }
    return value;
}

inline QString withoutAccents(const QString& text)
{
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out;
}

// The exempt groups (ICMS 40, 41, 50) hold the relieved ICMS as vICMS in
// layout 2.00 and as vICMSDeson from 3.10 on: compared as the 2.00 form.
inline bool exemptRelief(const QDomElement& det, const QString& path, QString& expected)
{
    const QDomElement group = det.firstChildElement(QStringLiteral("imposto"))
                                  .firstChildElement(QStringLiteral("ICMS"))
                                  .firstChildElement(QStringLiteral("ICMS40"));
    if (group.isNull())
        return false;
    if (path == u"imposto/ICMS/*/vICMS") {
        const QDomElement v = group.firstChildElement(QStringLiteral("vICMS"));
        expected = (v.isNull() ? group.firstChildElement(QStringLiteral("vICMSDeson")) : v).text();
        return true;
    }
    if (path == u"imposto/ICMS/*/vICMSDeson") {
        expected.clear();
        return true;
    }
    return false;
}

struct Mismatch {
    std::string where;
    std::string expected;
    std::string actual;
};

inline std::string str(const QString& s) { return s.toStdString(); }

inline void compareDocument(const QDomElement& infNFe, const TNFe& nfe, std::vector<Mismatch>& out,
                            const Skip& skip = {})
{
    for (const auto& f : converter_fields::DocumentFields()) {
        if (skip && skip(QString::fromLatin1(f.path)))
            continue;
        const QDomElement e = at(infNFe, QString::fromLatin1(f.path));
        if (e.isNull() && (f.kind == Kind::Code || f.kind == Kind::Time))
            continue;
        const QString expected = asWritten(QString::fromLatin1(f.path), e.isNull() ? QString() : e.text());
        const QString actual = f.get(nfe);
        if (!Agree(f.kind, expected, actual))
            out.push_back({f.path, str(expected), str(actual)});
    }
}

inline void compareItem(const QDomElement& det, const TDetCollectionItem& item, int n, std::vector<Mismatch>& out,
                        const Skip& skip = {})
{
    for (const auto& f : converter_fields::ItemFields()) {
        const QString path = QString::fromLatin1(f.path);
        if (skip && skip(path))
            continue;
        QString expected;
        bool present = true;
        if (path.startsWith(u'@')) {
            expected = det.attribute(path.mid(1));
        } else {
            const QDomElement e = at(det, path);
            present = !e.isNull();
            expected = asWritten(path, e.isNull() ? QString() : e.text());
            if (exemptRelief(det, path, expected))
                present = true;
        }
        if (!present && f.kind == Kind::Code)
            continue;
        const QString actual = f.get(item);
        if (!Agree(f.kind, expected, actual))
            out.push_back({"det " + std::to_string(n) + " " + f.path, str(expected), str(actual)});
    }
}

inline std::string report(const std::vector<Mismatch>& mismatches)
{
    std::string s;
    for (const auto& m : mismatches)
        s += "  " + m.where + ": expected \"" + m.expected + "\", read \"" + m.actual + "\"\n";
    return s;
}

// The volumes and the installments, in page order.
inline void compareVolumesAndInstallments(const QDomElement& infNFe, const TNFe& nfe, std::vector<Mismatch>& out)
{
    std::vector<QDomElement> vols;
    for (QDomElement v = at(infNFe, QStringLiteral("transp/vol")); !v.isNull(); v = v.nextSiblingElement(QStringLiteral("vol")))
        if (v.hasChildNodes())
            vols.push_back(v);
    if (nfe.Transp.Vol.Count() != int(vols.size()))
        out.push_back({"volumes", std::to_string(vols.size()), std::to_string(nfe.Transp.Vol.Count())});
    for (int i = 0; i < std::min(nfe.Transp.Vol.Count(), int(vols.size())); ++i) {
        const TVolCollectionItem& v = nfe.Transp.Vol.Items(i);
        const QDomElement& e = vols[size_t(i)];
        const std::pair<const char*, std::pair<Kind, QString>> fields[] = {
            {"qVol", {Kind::Number, QString::number(v.qVol)}}, {"esp", {Kind::Text, v.esp}},
            {"marca", {Kind::Text, v.marca}},                   {"nVol", {Kind::Text, v.nVol}},
            {"pesoL", {Kind::Number, converter_fields::num(v.pesoL)}},
            {"pesoB", {Kind::Number, converter_fields::num(v.pesoB)}},
        };
        for (const auto& [name, value] : fields)
            if (!Agree(value.first, e.firstChildElement(QString::fromLatin1(name)).text(), value.second))
                out.push_back({"vol " + std::to_string(i + 1) + " " + name,
                               str(e.firstChildElement(QString::fromLatin1(name)).text()), str(value.second)});
    }
    std::vector<QDomElement> dups;
    for (QDomElement d = at(infNFe, QStringLiteral("cobr/dup")); !d.isNull(); d = d.nextSiblingElement(QStringLiteral("dup")))
        dups.push_back(d);
    if (nfe.Cobr.Dup.Count() != int(dups.size()))
        out.push_back({"installments", std::to_string(dups.size()), std::to_string(nfe.Cobr.Dup.Count())});
    for (int i = 0; i < std::min(nfe.Cobr.Dup.Count(), int(dups.size())); ++i) {
        const TDupCollectionItem& d = nfe.Cobr.Dup.Items(i);
        const QDomElement& e = dups[size_t(i)];
        if (e.firstChildElement(QStringLiteral("nDup")).text() != d.nDup ||
            !Agree(Kind::Date, e.firstChildElement(QStringLiteral("dVenc")).text(), converter_fields::iso(d.dVenc)) ||
            !Agree(Kind::Number, e.firstChildElement(QStringLiteral("vDup")).text(), converter_fields::num(d.vDup)))
            out.push_back({"dup " + std::to_string(i + 1), str(e.text()), str(d.nDup)});
    }
}

// Every occurrence of a repeated group under infNFe ("ide/NFref",
// "infAdic/obsCont"), as its leaves in document order: "name@attribute=value"
// and "path=text", one line each, occurrences apart.
inline QStringList GroupLeaves(const QDomElement& infNFe, const QString& path)
{
    QStringList out;
    const QString name = path.section(u'/', -1);
    const std::function<void(const QDomElement&, const QString&)> leaves = [&](const QDomElement& e,
                                                                              const QString& at) {
        const QDomNamedNodeMap attributes = e.attributes();
        for (int i = 0; i < attributes.count(); ++i)
            out << at + u'@' + attributes.item(i).nodeName() + u'=' + attributes.item(i).nodeValue();
        bool hasChild = false;
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            hasChild = true;
            leaves(c, at + u'/' + c.tagName());
        }
        if (!hasChild)
            out << at + u'=' + e.text();
    };
    int n = 0;
    for (QDomElement g = at(infNFe, path); !g.isNull(); g = g.nextSiblingElement(name))
        leaves(g, name + u'[' + QString::number(++n) + u']');
    return out;
}

// Everything: the document's fields, each item's, volumes and installments.
inline std::vector<Mismatch> CompareWithInvoice(const QDomElement& infNFe, const TNFe& nfe, const Skip& skip = {})
{
    std::vector<Mismatch> out;
    compareDocument(infNFe, nfe, out, skip);
    std::vector<QDomElement> dets;
    for (QDomElement d = infNFe.firstChildElement(QStringLiteral("det")); !d.isNull(); d = d.nextSiblingElement(QStringLiteral("det")))
        dets.push_back(d);
    if (nfe.Det.Count() != int(dets.size()))
        out.push_back({"items", std::to_string(dets.size()), std::to_string(nfe.Det.Count())});
    for (int i = 0; i < std::min(nfe.Det.Count(), int(dets.size())); ++i)
        compareItem(dets[size_t(i)], nfe.Det.Items(i), i + 1, out, skip);
    compareVolumesAndInstallments(infNFe, nfe, out);
    return out;
}

// The written file against the invoice, over the same fields: the element
// each path names in both files.
inline std::vector<Mismatch> CompareFiles(const QDomElement& invoice, const QDomElement& file, const Skip& skip = {})
{
    std::vector<Mismatch> out;
    const auto textAt = [](const QDomElement& from, const QString& path, bool& present) {
        if (path.startsWith(u'@')) {
            present = from.hasAttribute(path.mid(1));
            return from.attribute(path.mid(1));
        }
        const QDomElement e = at(from, path);
        present = !e.isNull();
        return present ? e.text() : QString();
    };
    const auto compare = [&](const QDomElement& a, const QDomElement& b, const char* rawPath, Kind kind,
                             const std::string& where) {
        const QString path = QString::fromLatin1(rawPath);
        if (skip && skip(path))
            return;
        bool present = false;
        QString expected = textAt(a, path, present);
        if (a.tagName() == u"det" && exemptRelief(a, path, expected))
            present = true;
        if (!present && (kind == Kind::Code || kind == Kind::Time))
            return;
        bool written = false;
        QString actual = textAt(b, path, written);
        // Layout 2.00 holds the exit's time apart from its date.
        if (path.contains(u"dSaiEnt") && !b.firstChildElement(QStringLiteral("ide")).firstChildElement(QStringLiteral("hSaiEnt")).isNull())
            actual += u'T' + b.firstChildElement(QStringLiteral("ide")).firstChildElement(QStringLiteral("hSaiEnt")).text();
        // A 2.00 date holds no time: one of midnight is the same value.
        if (kind == Kind::Date && actual.size() == 10 && expected.mid(10, 9) == u"T00:00:00")
            expected = expected.left(10);
        const QString shown = kind == Kind::Text ? withoutAccents(asWritten(path, expected)) : asWritten(path, expected);
        if (!Agree(kind, shown, kind == Kind::Text ? withoutAccents(actual) : actual))
            out.push_back({where + path.toStdString(), str(expected), str(actual)});
    };
    for (const auto& f : converter_fields::DocumentFields())
        compare(invoice, file, f.path, f.kind, "");
    std::vector<QDomElement> a;
    std::vector<QDomElement> b;
    for (QDomElement d = invoice.firstChildElement(QStringLiteral("det")); !d.isNull(); d = d.nextSiblingElement(QStringLiteral("det")))
        a.push_back(d);
    for (QDomElement d = file.firstChildElement(QStringLiteral("det")); !d.isNull(); d = d.nextSiblingElement(QStringLiteral("det")))
        b.push_back(d);
    if (a.size() != b.size())
        out.push_back({"items", std::to_string(a.size()), std::to_string(b.size())});
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        for (const auto& f : converter_fields::ItemFields())
            compare(a[i], b[i], f.path, f.kind, "det " + std::to_string(i + 1) + " ");
    return out;
}

} // namespace lorvane::nfe::invoice_compare
