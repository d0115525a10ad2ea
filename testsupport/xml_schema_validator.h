#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lorvane::testing {

// Validates NF-e XML against the official schemas of a layout, offline.
// "nfe" uses the test copy in which the NFe signature is optional (our
// documents are unsigned); "nfe-signed" and "procNFe" use the official files.
class SchemaValidator {
public:
    enum class Schema { NFeUnsigned, NFeSigned, ProcNFe };

    // Folder of the test schema copies and of the official ones.
    static QString testSchemaDir();
    static QString officialSchemaDir();

    // Empty when the document is valid; otherwise one line per problem
    // ("line N: message"). Parse errors are reported the same way.
    static QStringList validate(const QByteArray& xml, const QString& layout, Schema schema = Schema::NFeUnsigned);
    static QStringList validateFile(const QString& path, const QString& layout, Schema schema = Schema::NFeUnsigned);
};

} // namespace lorvane::testing
