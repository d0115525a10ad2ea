#pragma once

#include "data/data_set.h"
#include "core/util/string_list.h"

#include <memory>

namespace lorvane::core {

enum TDSScannerOption : uint8_t { soFromFirst = 0x01, soDisableCtrls = 0x02 };
using TDSScannerOptions = uint8_t;

// Walks the rows of a dataset and puts the cursor back where it was.
class TDSScanner {
public:
    explicit TDSScanner(DataSet* ADataSet);

    TBookmark Start(TDSScannerOptions AOptions);
    bool Scan();
    void Finish(const TBookmark& ABookmark);
    int ScanCount() const { return fScanCount; }

private:
    DataSet* fDataSet;
    bool fDisableCtrls = false;
    int fScanCount = 0;
};

class TDSBookmarks;

// A row identifier: the key field's text, or the bookmark's bytes in hex.
// Kept as text, so two keys never collapse into one identifier.
using TRowID = QString;

// The selection's sorted list of identifiers (duplicates ignored): by text
// without regard to case with a key field, else by the dataset's bookmark
// order.
class TDSRowIDList : public StringList {
public:
    explicit TDSRowIDList(TDSBookmarks* ABookmarks);

    int Add(const TRowID& ARowID);
    int IndexOf(const TRowID& ARowID) const;
    void Insert(int AIndex, const TRowID& ARowID);
    TRowID Items(int AIndex) const { return Strings(AIndex); }
    // Sorted search by the selection's order.
    bool FindRowID(const TRowID& ARowID, int& AIndex) const;
    int CompareRowIDs(const TRowID& A, const TRowID& B) const;
    int CompareStrings(const QString& s1, const QString& s2) const override { return CompareRowIDs(s1, s2); }

private:
    TDSBookmarks* fBookmarks;
};

// A selection of rows of one dataset, kept by key value or by bookmark.
class TDSBookmarks {
public:
    explicit TDSBookmarks(DataSet* ADataSet);
    virtual ~TDSBookmarks();

    DataSet* GetDataSet() const { return fDataSet; }
    const QString& KeyField() const { return fKeyFieldName; }
    void SetKeyField(const QString& AName);
    Field* KeyFieldObject() const { return fKeyField; }
    void ActiveLink(bool AValue);
    bool LinkActivated() const { return fLinkActivated; }

    int Count() const { return fList->Count(); }
    TRowID Items(int AIndex) const { return fList->Items(AIndex); }
    TRowID CurrentRow() const;
    int IndexOf(const TRowID& ARowID) const;
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool AValue);
    void ToggleSelected() { SetCurrentRowSelected(!CurrentRowSelected()); }
    void SelectAll();
    void DeselectAll();
    void Clear();
    void Remove(int AIndex);
    void Select(const TRowID& ARowID);
    void Select(int AIndex) { Select(Items(AIndex)); }
    void SelectFirst();
    void Delete();
    void DeleteSelected();
    void DeleteIgnored();
    bool Refresh();

    // The identifier's bookmark (without key field).
    static TBookmark RowIDToBookmark(const TRowID& ARowID);
    static TRowID BookmarkToRowID(const TBookmark& ABookmark);

private:
    void ListChanged();
    void DeleteRows(TDSRowIDList& AList);
    void CollectRows(bool ASelected, TDSRowIDList& AList);
    bool RowExists(const TRowID& ARowID);

    DataSet* fDataSet;
    QString fKeyFieldName;
    Field* fKeyField = nullptr;
    bool fLinkActivated = false;
    std::unique_ptr<TDSRowIDList> fList;
    std::unique_ptr<TDSScanner> fScanner;
    mutable TRowID fCacheRowID;
    mutable int fCacheIndex = -1;
    mutable bool fCacheFound = false;

    friend class TDSRowIDList;
};

} // namespace lorvane::core
