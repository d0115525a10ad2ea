#pragma once

#include "data/criterium.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace lorvane::core {

class DataSet;
class Field;
class StringList;

// An ordered list of criteria over the fields of a dataset, joined by AND.
// It renders itself as a Firebird WHERE condition, as Portuguese text, and as
// stored lines. Where the fields come from is the subclass's business.
class TFilter {
public:
    using TNotifyEvent = std::function<void(TFilter* Sender)>;

    TFilter();
    virtual ~TFilter();
    TFilter(const TFilter&) = delete;
    TFilter& operator=(const TFilter&) = delete;

    int ItemCount() const { return int(fCriteria.size()); }
    // 0-based; EListError outside the list.
    TCriterium* Items(int AIndex) const;

    const TNotifyEvent& OnChange() const { return fOnChange; }
    void SetOnChange(TNotifyEvent AEvent) { fOnChange = std::move(AEvent); }

    // A new criterium of this filter, appended; notifies unless inside an
    // update bracket.
    TCriterium* AddCriterium();
    // Appends the given criterium (taking it) silently; its position.
    int AddCriterium(std::unique_ptr<TCriterium> ACriterium);
    void Clear();
    void Delete(int AIndex);
    void Remove(TCriterium* ACriterium);

    void BeginUpdate() { ++fUpdateCount; }
    // The outermost EndUpdate notifies; an unmatched one does nothing.
    void EndUpdate();

    virtual void Assign(const TFilter& AFilter);

    // "(a)AND (b)..."; empty without criteria.
    QString GetWhereClause();
    // One encoded line per criterium.
    void GetStrings(StringList& AStrs) const;
    // Clear, then a new criterium per line (each notifying outside a
    // bracket), decoded from the line.
    void SetStrings(const StringList& AStrs);
    QString Text() const;
    void SetText(const QString& AText);
    // The readable lines, one per criterium.
    QString ToString();

    // The operators offered for a field, in ordinal order: their Portuguese
    // texts, each line's object the ordinal. Cleared first.
    static void GetFieldOperators(const Field* AField, StringList& AOperators);
    // The ordinal a GetFieldOperators line carries.
    static TOperator OperatorOfLine(const StringList& AOperators, int AIndex);

    // The field of that name in the dataset; null without dataset, the
    // dataset's field-not-found error for a name it lacks.
    Field* FindFieldByName(const QString& AFieldName) const;

    // The dataset whose fields the criteria name (may be null).
    virtual DataSet* GetDataSet() const = 0;
    // The names offered for new criteria.
    virtual void GetFieldNames(StringList& AFields) = 0;

protected:
    virtual void DoChange();

private:
    std::vector<std::unique_ptr<TCriterium>> fCriteria;
    int fUpdateCount = 0;
    TNotifyEvent fOnChange;
};

} // namespace lorvane::core
