#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace lorvane::nfe {

class TNFe;

// One value the consultation page shows that the saved file does not hold
// as shown: dropped, changed or rounded.
struct TLostValue {
    // Where the page shows it: a section ("Totais", "Destinatário") or an
    // item ("Item 3"), with the item's box when it has one.
    QString where;
    // The page's own label (or, for a writer's alert, the field's name).
    QString label;
    // The value as the page shows it; empty when not known.
    QString shown;
    // What the file holds instead, and why.
    QString written;
    // The XML element concerned and the item's number (0: the document's
    // own): for the log and for telling the same value apart.
    QString tag;
    int item = 0;
};

// What a conversion could not keep, kept apart from what it was told but
// need not tell: values the 2.00 layout has no place for on any invoice of
// a later layout (destination, final consumer, presence, the recipient's IE
// indicator, the emission's time and the dates' time zones) go to the log
// only, since the user cannot act on them.
class TConversionReport {
public:
    // The alert format the converter gives the writer: the alert's place,
    // id, tag, description and reason apart, for WriterAlert to take.
    static QString WriterAlertFormat();

    void Clear();

    // "not written: the 2.00 layout has no place for it".
    static QString NotInLayout();

    void Lose(TLostValue value);
    // The page's section, label and value for an element the writer may
    // yet find it cannot hold: its alert is then told in these words.
    void Saw(const QString& tag, int item, const QString& where, const QString& label, const QString& shown);
    // A value the layout has no place for on any modern invoice: logged,
    // not told.
    void NotKeptByLayout(const QString& tag, const QString& label, const QString& shown);

    // A number the page shows for an element the file holds with fewer
    // decimals, perhaps: compared with the written file by WrittenNumbers.
    void Number(const QString& tag, int item, const QString& where, const QString& label, const QString& shown);
    // Each number noted whose value in the written file differs from the
    // one shown (a rate cut to the layout's decimals) becomes a lost value,
    // unless already reported; an element the file does not hold is left
    // to what reports it.
    void WrittenNumbers(const QString& xml);

    // Takes one alert raised by the writer in WriterAlertFormat: translated
    // into a lost value, unless the same value is already reported, or the
    // alert is no fault for this document (the empty CNPJ of a foreign
    // recipient). Gives the alert in the writer's own technical form, for
    // the log.
    QString WriterAlert(const QString& alert, const TNFe& nfe);

    const std::vector<TLostValue>& Lost() const { return fLost; }
    const std::vector<TLostValue>& NotKept() const { return fNotKept; }
    // NotKept for the log.
    QStringList NotKeptLines() const;
    bool Complete() const { return fLost.empty(); }

    // One line per lost value, in the page's words: the invoice's own
    // first, then item by item.
    QStringList Lines() const;
    // Empty when nothing was lost; else the first line says the file was
    // saved and what to check, then one line per value.
    QString Message() const;

    static QString Line(const TLostValue& value);

private:
    bool Reported(const QString& tag, int item) const;

    std::vector<TLostValue> fLost;
    // Item and element of each lost value, for Reported.
    std::set<std::pair<int, QString>> fLostKeys;
    // By item and element.
    std::map<std::pair<int, QString>, TLostValue> fSeen;
    // Shared, not copied, with the report a save starts from: only read
    // there.
    QList<TLostValue> fNumbers;
    std::vector<TLostValue> fNotKept;
};

} // namespace lorvane::nfe
