#pragma once

// What the field-reader comparison tests share: the published samples as
// text, the element names a text closes, and a seeded generator for odd
// texts (the same seed gives the same texts on every machine).
#include "nfe/xml/leitor.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace lorvane::nfe::test_leitor {

inline QString u(const char* s) { return QString::fromUtf8(s); }

struct Lcg {
    quint32 seed;
    quint32 next()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
    int below(int n) { return int(next() % quint32(n)); }
};

// The names of the elements the text closes, in the order first closed.
inline QStringList namesIn(const QString& xml)
{
    static const QRegularExpression nameRe(QStringLiteral("</([A-Za-z0-9_]+)>"));
    QStringList names;
    for (auto it = nameRe.globalMatch(xml); it.hasNext();) {
        const QString n = it.next().captured(1);
        if (!names.contains(n))
            names.append(n);
    }
    return names;
}

struct Sample {
    QString file;
    QString xml;
};

// Every published sample in the test data, decoded as the reader decodes a
// file; one that cannot be read fails the calling test.
inline std::vector<Sample> publishedSamples()
{
    const QDir dir(QStringLiteral(LORVANE_TESTDATA_DIR "/samples"));
    std::vector<Sample> samples;
    for (const QString& file : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << file.toStdString();
            continue;
        }
        samples.push_back({file, DecodeXmlBytes(f.readAll())});
    }
    return samples;
}

} // namespace lorvane::nfe::test_leitor
