#pragma once

// The NF-e XML reader: fills a TNFe from the text of an NF-e XML document
// (NFe or nfeProc, layouts 1.10 to 4.00) group by group. The text is parsed
// once (XmlTree); the reader's TLeitor holds the text and the reading
// options. Elements are found by local name, whatever prefix they carry. It reads what the NF-e XML writer writes, under the
// same element names and layout gates.
//
//     TNFe nfe;
//     const QList<TNFeRAviso> avisos = nfe.SetXMLString(xmlText);   // or:
//     TNFeR reader(nfe);
//     reader.Leitor().SetArquivo(xmlText);
//     reader.LerXml();            // raises when Id or versao are missing
//     for (const TNFeRAviso& a : reader.Avisos()) ...
//
// Reading starts from an empty document, so a second reading into the same
// document never mixes two invoices. Date-times that carry a UTC offset are
// read as the local date and time they show, with the offset kept beside
// them for the writer. A code that no table holds keeps the table's
// first value, as the tables decide, and is reported in Avisos, as is every
// element left unread. A number the model cannot hold as written (too many
// digits, "NaN", "Infinity", past an amount's range) and elements nested
// past any group of the layout refuse the text.

#include "nfe/model/nfe_document.h"
#include "nfe/xml/leitor.h"

#include <QList>
#include <QString>

namespace lorvane::nfe {

// What the reader could not keep as written: a coded field whose text no
// code table holds ("det[2]/ICMS/CST"), a group the model has no place for
// ("IBSCBS"), an element left unread ("nfeProc/NFe/infNFe/dest/xFant", its
// text, or "grupo não lido" for a group), more items than the layout takes.
struct TNFeRAviso {
    QString Campo; // where: the element's path
    QString Texto; // the text as read

    bool operator==(const TNFeRAviso&) const = default;
};

class TNFeR {
public:
    explicit TNFeR(TNFe& AOwner);
    ~TNFeR();

    TNFeR(const TNFeR&) = delete;
    TNFeR& operator=(const TNFeR&) = delete;

    TLeitor& Leitor() { return FLeitor; }
    TNFe& NFe() { return FNFe; }

    // Reads Leitor().Arquivo() into the document, which is emptied first
    // once the text has shown its Id and version. True when it completes;
    // raises "Não encontrei o atributo: Id" / "... versao" for a text that
    // is no NF-e, and the conversion errors of malformed dates, times and
    // item numbers.
    bool LerXml();

    const QList<TNFeRAviso>& Avisos() const { return FAvisos; }

private:
    struct Groups; // nfe_reader.cpp

    TLeitor FLeitor;
    TNFe& FNFe;
    QList<TNFeRAviso> FAvisos;
};

} // namespace lorvane::nfe
