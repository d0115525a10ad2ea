#pragma once

#include "data/client_dao_connector.h"
#include "data/client_ds.h"
#include "data/dao.h"
#include "data/ds_link.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace lorvane::core {

class TClientDAO;

// Applying a client DAO's changes failed; the message is the reconcile text
// (the reason, then the failing row's fields) and the changes stay pending.
LORVANE_DECLARE_EXCEPTION(TClientDAOError, TDAOError)

// Follows a master's dataset for a detail that reads its rows with the
// master's values as parameters.
class TMasterLink : public TDSLink {
    Q_OBJECT
public:
    explicit TMasterLink(QObject* AOwner = nullptr);
    TClientDAO* Detail() const { return fDetail; }
    void SetDetail(TClientDAO* ADetail) { fDetail = ADetail; }

protected:
    void ActiveChanged() override;
    void RecordChanged(Field* AField) override;
    void DoEnabledChanged() override;

private:
    void masterChanged(Field* AField);
    QPointer<TClientDAO> fDetail;
};

// The data-access object over a client dataset fed by a provider of the
// container's connector (IClientDAOConnector). Changes are kept in the
// dataset until applied; applying writes them in one transaction and, on
// any failed row, keeps every change pending and raises TClientDAOError
// naming the row. A detail shows its rows nested in the master's rows
// (they travel in the master's delta) or, with a master link, reads them
// with the master's values as parameters.
class TClientDAO : public TDAO {
    Q_OBJECT
public:
    explicit TClientDAO(QObject* AOwner = nullptr);
    ~TClientDAO() override;

    bool ActiveDetailLinks() const { return fActiveDetailLinks; }
    void SetActiveDetailLinks(bool AValue);
    IClientDAOConnector* Connector() const;
    TClientDS* DataSet() const { return static_cast<TClientDS*>(GetDataSet()); }
    TMasterLink* MasterLink() const { return fMasterLink.get(); }
    void SetMasterLink(std::unique_ptr<TMasterLink> AValue);
    // Bit 0 is also set while the option doNoDetails is.
    uint16_t ProviderFlags() const;
    void SetProviderFlags(uint16_t AValue) { fProviderFlags = AValue; }
    const QString& DataSetFieldName() const { return fDataSetFieldName; }
    void SetDataSetFieldName(const QString& AValue) { fDataSetFieldName = AValue; }
    // Per-detail filters (detail code=condition) for nested rows.
    StringList& DetailFilters();
    const QString& ReconcileError() const { return fReconcileError; }
    // The dataset's file: with a name, the DAO prepares from that file (not
    // at all while it does not exist) instead of its statement, and closing
    // writes the rows and pending changes back to it.
    QString FileName() const;
    void SetFileName(const QString& AValue);

    void SetContainer(TDAOContainer* AValue) override;
    lorvane::core::DataSet* CreateClone(QObject* AOwner);
    Param* DS_GetParam(const QString& ANameOrIndex) override;
    int DS_GetParamCount() override;
    int DS_GetUpdateCount() override;
    void DS_Post() override;
    void DS_ProcessUpdates(bool ACommit) override;
    void DS_Refresh() override;
    void DS_SetIndexFields(const QString& AFields) override;

    // Makes ACommand the default statement without notifying (the DAO stays
    // prepared), hands the dataset the expanded command and answers the
    // previous default.
    QString PrepareCommand(const QString& ACommand);
    // Fills the writer's parameters from the current row by name ("OLD_X":
    // the value of field X before its pending change) and runs it.
    int ExecWriter(ISQLWriter& AWriter);
    // Copies the rows into a database table keyed by the MD5 of AKeyFields.
    void CreateTable(const QString& ATableName, const QStringList& AKeyFields, bool ADropIfExists);
    bool TableExists(const QString& ATableName);

    void InitMasterLink(const QString& AMasterFields, const QString& ADetailFields, TDAO* AMaster, bool AReplaceSQL);
    void UpdateMasterLink(const QString& AMasterFields, const QString& ADetailFields, bool AReplaceSQL);
    void UpdateMasterLink(bool AReplaceSQL);
    virtual void UpdateMasterParams();
    void ResetDataSetProvider();
    // The dataset met "provider not exported": a provider is asked for again.
    void ProviderLost();

protected:
    void BeforeOpen() override;
    void ConfigureOptions() override;
    lorvane::core::DataSet* CreateDataSet() override;
    int GetRecCount() const override;
    void InitDefaultSQL() override;
    bool PrepareDataSet() override;
    void MasterChanged() override;

private:
    bool releaseProvider();
    void checkProvider();
    void reconcileError(const EReconcileError& AError);
    bool isNested() const;
    void writtenInTransaction();
    void transactionEnded(bool ACommitted);

    bool fActiveDetailLinks = true;
    QString fDataSetFieldName;
    std::unique_ptr<StringList> fDetailFilters;
    std::unique_ptr<TMasterLink> fMasterLink;
    uint16_t fProviderFlags = 0;
    QString fReconcileError;
    bool fProviderLost = false;
    // Rows were written inside a transaction still open.
    bool fWatchingTransaction = false;
};

} // namespace lorvane::core
