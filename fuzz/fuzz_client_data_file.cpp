// Arbitrary bytes as a client dataset file (the briefcase a dataset keeps on
// disk): reading must refuse damage with the reader's own error, a file read
// must write back and read again to the same file, and a dataset must open
// it, show every value and undo its pending changes without crashing.
#include "data/client_data_file.h"
#include "data/client_data_set.h"
#include "data/record_store.h"
#include "core/util/exception.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

using namespace lorvane::core;

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

const QString& scratchFile()
{
    static const QString name =
        QDir::temp().filePath(QStringLiteral("fuzz_client_data_file-%1.json").arg(qint64(getpid())));
    return name;
}

void showAll(ClientDataSet& ds)
{
    for (ds.First(); !ds.Eof(); ds.Next()) {
        for (int i = 0; i < ds.Fields().Count(); ++i) {
            Field* f = ds.Fields()[i];
            try {
                (void)f->Value();
                (void)f->AsString();
            } catch (const Exception&) {
                // A value the field's kind cannot show raises by design.
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ClientDataFile file;
    try {
        file = ReadClientDataFile(bytes, QStringLiteral("fuzz"));
    } catch (const EDatabaseError&) {
        return 0;
    }
    check(file.Store != nullptr && file.Defs.Count() > 0);

    // What was read writes back whole: the second reading gives the same file.
    const QByteArray written = WriteClientDataFile(file.Defs, *file.Store);
    ClientDataFile again = ReadClientDataFile(written, QStringLiteral("fuzz"));
    check(WriteClientDataFile(again.Defs, *again.Store) == written);

    QFile out(scratchFile());
    check(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size());
    out.close();
    ClientDataSet ds;
    try {
        ds.LoadFromFile(scratchFile());
    } catch (const Exception&) {
        // Definitions a dataset cannot hold (a size out of its range...) are
        // refused with an error.
        return 0;
    }
    showAll(ds);
    const int changes = ds.ChangeCount();
    check(changes >= 0);
    try {
        ds.CancelUpdates();
        check(ds.ChangeCount() == 0);
        showAll(ds);
    } catch (const Exception&) {
    }
    // Nothing is written back over the scratch file on closing.
    ds.SetFileName(QString());
    ds.Close();
    return 0;
}
