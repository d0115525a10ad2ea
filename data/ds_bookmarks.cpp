#include "data/ds_bookmarks.h"

#include "data/dataset_routines.h"

namespace lorvane::core {

// -- Scanner -----------------------------------------------------------------------

TDSScanner::TDSScanner(DataSet* ADataSet)
    : fDataSet(ADataSet)
{
}

TBookmark TDSScanner::Start(TDSScannerOptions AOptions)
{
    fDisableCtrls = AOptions & soDisableCtrls;
    if (fDisableCtrls)
        fDataSet->DisableControls();
    const TBookmark bookmark = fDataSet->GetBookmark();
    if (AOptions & soFromFirst)
        fDataSet->First();
    fScanCount = 0;
    return bookmark;
}

bool TDSScanner::Scan()
{
    if (fScanCount > 0)
        fDataSet->Next();
    ++fScanCount;
    return !fDataSet->Eof();
}

void TDSScanner::Finish(const TBookmark& ABookmark)
{
    TBookmark bookmark = ABookmark;
    GotoAndFreeBookmark(fDataSet, bookmark);
    if (fDisableCtrls) {
        fDisableCtrls = false;
        fDataSet->EnableControls();
    }
}

// -- Row identifier list -------------------------------------------------------------

TDSRowIDList::TDSRowIDList(TDSBookmarks* ABookmarks)
    : fBookmarks(ABookmarks)
{
    SetSorted(true);
    SetDuplicates(TDuplicates::Ignore);
    SetOnChange([this] {
        if (fBookmarks)
            fBookmarks->ListChanged();
    });
}

int TDSRowIDList::CompareRowIDs(const TRowID& A, const TRowID& B) const
{
    // Keys are compared exactly: "abc" and "ABC" are two rows. Letters that
    // differ only in case still sort side by side.
    if (fBookmarks && fBookmarks->fKeyField) {
        const int ci = A.compare(B, Qt::CaseInsensitive);
        if (ci != 0)
            return ci < 0 ? -1 : 1;
        const int cs = A.compare(B, Qt::CaseSensitive);
        return cs < 0 ? -1 : (cs > 0 ? 1 : 0);
    }
    // Bookmark identifiers are fixed-width hexadecimal row ids: their text
    // order is the records' order of creation, which never changes.
    return A.compare(B, Qt::CaseSensitive);
}

int TDSRowIDList::Add(const TRowID& ARowID)
{
    return StringList::Add(ARowID);
}

int TDSRowIDList::IndexOf(const TRowID& ARowID) const
{
    int index = -1;
    return FindRowID(ARowID, index) ? index : -1;
}

void TDSRowIDList::Insert(int AIndex, const TRowID& ARowID)
{
    StringList::Insert(AIndex, ARowID);
}

bool TDSRowIDList::FindRowID(const TRowID& ARowID, int& AIndex) const
{
    return Find(ARowID, AIndex);
}

// -- Selection -------------------------------------------------------------------------

TDSBookmarks::TDSBookmarks(DataSet* ADataSet)
    : fDataSet(ADataSet)
    , fList(std::make_unique<TDSRowIDList>(this))
    , fScanner(std::make_unique<TDSScanner>(ADataSet))
{
}

TDSBookmarks::~TDSBookmarks()
{
    Clear();
}

TBookmark TDSBookmarks::RowIDToBookmark(const TRowID& ARowID)
{
    return QByteArray::fromHex(ARowID.toLatin1());
}

TRowID TDSBookmarks::BookmarkToRowID(const TBookmark& ABookmark)
{
    return QString::fromLatin1(ABookmark.toHex());
}

void TDSBookmarks::ListChanged()
{
    fCacheRowID.clear();
    fCacheIndex = -1;
    fCacheFound = false;
}

void TDSBookmarks::ActiveLink(bool AValue)
{
    Clear();
    fLinkActivated = AValue;
    fKeyField = nullptr;
    if (fLinkActivated && !fKeyFieldName.isEmpty())
        fKeyField = fDataSet->FieldByName(fKeyFieldName);
}

void TDSBookmarks::SetKeyField(const QString& AName)
{
    if (AName == fKeyFieldName)
        return;
    fKeyFieldName = AName;
    fKeyField = nullptr;
    if (fLinkActivated && !fKeyFieldName.isEmpty())
        fKeyField = fDataSet->FieldByName(fKeyFieldName);
}

TRowID TDSBookmarks::CurrentRow() const
{
    if (!fLinkActivated)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (fKeyField)
        return fKeyField->AsString();
    return BookmarkToRowID(fDataSet->GetBookmark());
}

int TDSBookmarks::IndexOf(const TRowID& ARowID) const
{
    if (fCacheIndex >= 0 && fCacheIndex < fList->Count() && ARowID == fCacheRowID)
        return fCacheFound ? fCacheIndex : -1;
    int index = -1;
    const bool found = fList->FindRowID(ARowID, index);
    fCacheRowID = ARowID;
    fCacheIndex = index;
    fCacheFound = found;
    return found ? index : -1;
}

bool TDSBookmarks::CurrentRowSelected() const
{
    return IndexOf(CurrentRow()) >= 0;
}

void TDSBookmarks::SetCurrentRowSelected(bool AValue)
{
    const TRowID row = CurrentRow();
    if (row.isEmpty())
        return;
    const int index = IndexOf(row);
    if ((index >= 0) == AValue)
        return;
    if (AValue)
        fList->Add(row);
    else
        fList->Delete(index);
    fDataSet->DataEvent(deRecordChange);
}

void TDSBookmarks::SelectAll()
{
    if (!fLinkActivated)
        return;
    fList->Clear();
    const TBookmark start = fScanner->Start(soFromFirst | soDisableCtrls);
    try {
        fList->BeginUpdate();
        while (fScanner->Scan())
            fList->Add(CurrentRow());
        fList->EndUpdate();
    } catch (...) {
        fList->EndUpdate();
        fScanner->Finish(start);
        throw;
    }
    fScanner->Finish(start);
}

void TDSBookmarks::DeselectAll()
{
    fList->Clear();
    fDataSet->DataEvent(deDataSetChange);
}

void TDSBookmarks::Clear()
{
    if (fList->Count() > 0)
        fList->Clear();
}

void TDSBookmarks::Remove(int AIndex)
{
    fList->Delete(AIndex);
}

void TDSBookmarks::Select(const TRowID& ARowID)
{
    if (fKeyField) {
        if (!fDataSet->Locate(fKeyField->FieldName(), Variant(ARowID), 0))
            throw EDatabaseError(QStringLiteral("Record not found"));
        return;
    }
    fDataSet->GotoBookmark(RowIDToBookmark(ARowID));
}

void TDSBookmarks::SelectFirst()
{
    if (fList->Count() > 0)
        Select(0);
}

void TDSBookmarks::DeleteRows(TDSRowIDList& AList)
{
    fDataSet->DisableControls();
    try {
        while (AList.Count() > 0) {
            Select(AList.Items(0));
            fDataSet->Delete();
            AList.Delete(0);
        }
    } catch (...) {
        fDataSet->EnableControls();
        throw;
    }
    fDataSet->EnableControls();
}

void TDSBookmarks::Delete()
{
    DeleteRows(*fList);
}

void TDSBookmarks::CollectRows(bool ASelected, TDSRowIDList& AList)
{
    fDataSet->DisableControls();
    try {
        fDataSet->First();
        while (!fDataSet->Eof()) {
            const TRowID row = CurrentRow();
            if ((IndexOf(row) >= 0) == ASelected)
                AList.Add(row);
            fDataSet->Next();
        }
    } catch (...) {
        fDataSet->EnableControls();
        throw;
    }
    fDataSet->EnableControls();
}

void TDSBookmarks::DeleteSelected()
{
    TDSRowIDList rows(this);
    CollectRows(true, rows);
    DeleteRows(rows);
}

void TDSBookmarks::DeleteIgnored()
{
    TDSRowIDList rows(this);
    CollectRows(false, rows);
    DeleteRows(rows);
}

bool TDSBookmarks::RowExists(const TRowID& ARowID)
{
    if (fKeyField)
        return !fDataSet->Lookup(fKeyField->FieldName(), Variant(ARowID), fKeyField->FieldName()).isEmptyOrNull();
    return fDataSet->BookmarkValid(RowIDToBookmark(ARowID));
}

bool TDSBookmarks::Refresh()
{
    fDataSet->CheckBrowseMode();
    bool dropped = false;
    for (int i = fList->Count() - 1; i >= 0; --i)
        if (!RowExists(fList->Items(i))) {
            fList->Delete(i);
            dropped = true;
        }
    fDataSet->Resync();
    return dropped;
}

} // namespace lorvane::core
