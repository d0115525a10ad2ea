#pragma once

#include "data/client_data_file.h"
#include "data/mem_data_set.h"
#include "data/params.h"

#include <QHash>

#include <memory>
#include <optional>

namespace lorvane::core {

class ClientDataSet;

// Records as they travel between a client dataset and its provider: the
// column definitions, the rows with their change status, nested rows per
// ftDataSet column, and optional named values (a provider may put the total
// row count in "VInt").
struct DataPacket {
    struct Row {
        TUpdateStatus status = usUnmodified;
        // One per column; in a delta's usModified row, Empty marks a value
        // that did not change.
        QList<Variant> values;
        // Nested packets by column position (null for other columns).
        QList<std::shared_ptr<DataPacket>> nested;
    };
    FieldDefs fieldDefs;
    QList<Row> rows;
    QHash<QString, Variant> optionalParams;

    bool isEmpty() const { return fieldDefs.Count() == 0; }
};

enum TUpdateKind : uint8_t { ukModify, ukInsert, ukDelete };
enum TReconcileAction : uint8_t { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };

// An update the provider could not apply: the delta row and the message.
class EReconcileError : public EDatabaseError {
public:
    EReconcileError(const QString& AMessage, TUpdateKind AKind, int ADeltaRow)
        : EDatabaseError(AMessage), fKind(AKind), fDeltaRow(ADeltaRow)
    {
    }
    QString className() const override { return QStringLiteral("EReconcileError"); }
    TUpdateKind UpdateKind() const { return fKind; }
    int DeltaRow() const { return fDeltaRow; }

private:
    TUpdateKind fKind;
    int fDeltaRow;
};

// Where a client dataset's rows come from and its changes go to.
class DataProvider {
public:
    virtual ~DataProvider() = default;
    // Rows from the command (AMaxRows < 0: all; 0: only the definitions).
    // AMoreRows tells whether rows remain for a further call.
    virtual DataPacket GetRecords(const QString& ACommandText, const Params& AParams, int AMaxRows,
                                  bool& AMoreRows) = 0;
    // Writes the delta; every failing row is reported in AErrors (its
    // position in the delta's rows). Answers the number of errors; stops
    // after more than AMaxErrors (negative: never).
    virtual int ApplyUpdates(const DataPacket& ADelta, int AMaxErrors, QList<EReconcileError>& AErrors) = 0;
};

// Finds a provider by name for a dataset (the connector fills it).
using ProviderResolver = std::function<DataProvider*(ClientDataSet* ADataSet, const QString& AProviderName)>;

// A memory dataset with a change log: every post and delete is kept with
// the values before it, so the changes can be listed (Delta), undone
// (CancelUpdates, RevertRecord, UndoLastChange), accepted (MergeChangeLog)
// or written through a provider (ApplyUpdates, which merges what the
// provider accepted).
class ClientDataSet : public MemDataSet {
    Q_OBJECT
public:
    explicit ClientDataSet(QObject* AOwner = nullptr);
    ~ClientDataSet() override;

    bool LogChanges() const;
    void SetLogChanges(bool AValue);
    int ChangeCount() const;
    void MergeChangeLog();
    void CancelUpdates();
    bool RevertRecord();
    bool UndoLastChange(bool AFollowChange);

    // The pending changes as a packet: a modified row as its old values
    // (usUnmodified) followed by the changed values (usModified, Empty for
    // unchanged columns), inserted rows (usInserted), deleted rows with their
    // old values (usDeleted); nested changes inside their master's row.
    DataPacket Delta() const;
    // All records as a packet (no pending status: merged view).
    DataPacket Data() const;
    // Replaces definitions and records by the packet's (statuses kept) and opens.
    void SetData(const DataPacket& APacket);
    void AppendData(const DataPacket& APacket, bool AEof);

    // -- Provider -------------------------------------------------------------
    const QString& ProviderName() const { return fProviderName; }
    void SetProviderName(const QString& AName);
    DataProvider* Provider() const { return fProvider; }
    void SetProvider(DataProvider* AProvider) { fProvider = AProvider; }
    static void SetProviderResolver(ProviderResolver AResolver);
    const QString& CommandText() const { return fCommandText; }
    void SetCommandText(const QString& AText) { fCommandText = AText; }
    Params& GetParams() { return fParams; }
    const Params& GetParams() const { return fParams; }
    // Records per fetch; -1 all at once, 0 definitions only.
    int PacketRecords() const { return fPacketRecords; }
    void SetPacketRecords(int AValue) { fPacketRecords = AValue; }
    // Fetches the next packet; answers whether any record came.
    bool GetNextPacket();
    void FetchAll();
    // Fetches only the definitions (the dataset stays closed).
    void FetchFieldDefs();
    // Applies the delta; answers the number of errors. Rows the provider
    // accepted leave the change log; rows with errors stay, each reported to
    // OnReconcileError.
    int ApplyUpdates(int AMaxErrors);
    Variant GetOptionalParam(const QString& AName) const { return fOptionalParams.value(AName); }
    void SetOptionalParam(const QString& AName, const Variant& AValue) { fOptionalParams.insert(AName, AValue); }
    bool Applying() const { return fApplying; }
    // Whether rows remain at the provider for further packets.
    bool MoreRows() const { return fMoreRows; }

    // -- File ---------------------------------------------------------------
    // With a file name the dataset keeps its data in that file: opening reads
    // definitions, records and pending changes from it (when it exists), and
    // closing writes them back (see ClientDataFile for the format).
    const QString& FileName() const { return fFileName; }
    void SetFileName(const QString& AFileName) { fFileName = AFileName; }
    // Writes definitions, records and change log (the file name given, or
    // FileName). Raises EDatabaseError when the file cannot be written.
    void SaveToFile(const QString& AFileName = {});
    // Replaces definitions, records and change log by the file's and opens.
    // A damaged or foreign file raises EDatabaseError and changes nothing.
    void LoadFromFile(const QString& AFileName = {});

    std::function<void(ClientDataSet*, const EReconcileError&, TUpdateKind, TReconcileAction&)> OnReconcileError;
    // Called with the delta before it goes to the provider; changes to it
    // are what the provider sees.
    std::function<void(ClientDataSet*, DataPacket&)> BeforeApplyUpdates;

protected:
    void InternalOpen() override;
    void InternalFetchAll() override;
    void DoBeforeClose() override;
    DataProvider* ResolveProvider();
    // Reads the remaining packets (a failure of the provider propagates).
    virtual void FetchRemaining() { FetchAll(); }
    // Reads the records again from the provider, at least as many as were
    // read before, in place of the ones held.
    void RefetchRecords();

private:
    void LoadPacket(const DataPacket& APacket);
    void LoadFile(ClientDataFile& AFile);
    void writeFile(const QString& AFileName);
    bool FileExists() const;
    void ReconcileRecord(quint64 AId, bool AMerge);

    bool fLogChanges = true;
    QString fProviderName;
    QString fCommandText;
    DataProvider* fProvider = nullptr;
    Params fParams;
    int fPacketRecords = -1;
    bool fMoreRows = false;
    bool fApplying = false;
    QHash<QString, Variant> fOptionalParams;
    DataPacket fPendingData;
    bool fHasPendingData = false;
    QString fFileName;
    std::optional<ClientDataFile> fPendingFile;
    bool fSkipSave = false;
};

} // namespace lorvane::core
