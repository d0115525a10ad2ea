#pragma once

#include "ui/controls/ux_edit.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;

namespace lorvane::core {
class Field;
class StringList;
class TDAO;
} // namespace lorvane::core

namespace lorvane::ui {

class TUxDBGrid;

// The search frame's edit: what is typed comes out in upper case.
class TSearchEdit : public TUxEdit {
    Q_OBJECT
public:
    explicit TSearchEdit(QWidget* AParent = nullptr);

protected:
    void FilterKey(QChar& AKey) override;
};

// An item of the field menu; Field names the field it searches.
class TSearchMenuItem : public QAction {
    Q_OBJECT
public:
    explicit TSearchMenuItem(QObject* AOwner = nullptr);

    int Tag() const { return fTag; }
    void SetTag(int AValue) { fTag = AValue; }
    // The name of the item's field; empty for an item without field.
    QString FieldName() const { return fFieldName; }
    void SetFieldName(const QString& AValue) { fFieldName = AValue; }
    // The field the item searches, when it was made from one (null once
    // the field is gone).
    core::Field* Field() const;
    void SetField(core::Field* AValue);

private:
    int fTag = 0;
    QString fFieldName;
    QPointer<core::Field> fField;
};

enum TSearchQueryMode { sqmOnExit, sqmOnChange };

// A search box: a button with a menu that picks the field, the search edit
// and a clear button.
class TfrmSearch : public QFrame {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* ASender)>;

    explicit TfrmSearch(QWidget* AParent = nullptr);
    ~TfrmSearch() override;

    TSearchMenuItem* AddItem(const QString& ACaption);
    // An item for a field: its caption is the field's label.
    TSearchMenuItem* AddItem(const QString& ACaption, const QString& AFieldName);
    // An item for a field: its caption is the field's display label.
    TSearchMenuItem* AddItem(core::Field* AField);
    void AddItems(const QStringList& AArray, int ASelected);
    void ClearItems();
    // The menu anew, one item per field: the fields a list carries as its
    // lines' objects (a field list of the data layer), a DAO's search
    // fields, or the fields of a grid's columns in their order.
    void LoadFields(const core::StringList& AFields);
    void LoadFields(core::TDAO* ADAO);
    void LoadFields(TUxDBGrid* AGrid);

    int FieldCount() const;
    TSearchMenuItem* Items(int AIndex) const;
    QString GetFields(int AIndex) const;
    int SelectedItem() const { return fSelectedItem; }
    void SetSelectedItem(int AValue);
    QString SelectedField() const;
    void SetSelectedField(const QString& AValue);
    QString Query() const { return edSearch->text(); }
    TSearchQueryMode QueryMode() const { return fQueryMode; }
    void SetQueryMode(TSearchQueryMode AValue) { fQueryMode = AValue; }

    bool IsEmpty() const { return edSearch->IsNull(); }
    void ShowBorder(bool AShow);
    void ShowClearButton(bool AShow);

    TNotifyEvent OnChange;
    TNotifyEvent OnClear;
    TNotifyEvent OnFieldChange;
    TNotifyEvent OnQuery;

    QLabel* imgSearch = nullptr;
    QToolButton* btClear = nullptr;
    QToolButton* btField = nullptr;
    TSearchEdit* edSearch = nullptr;
    QMenu* pmFields = nullptr;

private:
    void FieldButtonClick();
    void ClearButtonClick();
    void EditChanged();
    void EditExit();
    void ItemClick(TSearchMenuItem* AItem);

    TSearchQueryMode fQueryMode = sqmOnExit;
    int fSelectedItem = -1;
    QList<TSearchMenuItem*> fItems;
};

} // namespace lorvane::ui
