#pragma once

#include "nfe/page/html_form_reader.h"

#include <QString>

#include <memory>

namespace lorvane::nfe {

class TNFe;

// Turns the inner HTML of the NF-e portal's complete-consultation page into
// an NF-e document and saves it as NF-e XML named after the access key.
//
//     THTMLToXMLConverter c;
//     c.SetHTML(page);
//     c.SaveToXML(folder);   // folder/<44 digits>-rec.xml
//
// The page shows the invoice as fieldsets whose legends are group titles and
// cells that hold a label followed by its value. Reading relies on the
// reader's rules: a group runs from its title to the end of the page, a label
// matches any field that begins with it, and a field once read is gone from
// its group, so longer labels are read before shorter ones that begin alike.
// Each product is read from its own part of the page only.
class THTMLToXMLConverter : public THTMLFormReader {
public:
    THTMLToXMLConverter();
    ~THTMLToXMLConverter() override;

    // The document built by the last Convert; null before it. Owned by the
    // converter.
    TNFe* NFe() const { return fNFe.get(); }

    // Builds a new document from the current page. Raises core::EConvertError
    // when the page has "Dados da NF-e" but its access key holds no numeric
    // code.
    void Convert();

    // Converts when no document exists yet, writes it with the NF-e writer
    // and saves it as APath/<access key>-rec.xml. True when that file exists
    // afterwards. Raises core::Exception, writing nothing, when the page's
    // access key is missing, is not 44 digits, or differs from the key the
    // writer builds from the page's own fields. The writer's alerts go to the
    // application log.
    bool SaveToXML(const QString& APath);

private:
    void ReadItems();
    void ReadInstallments();

    std::unique_ptr<TNFe> fNFe;
};

} // namespace lorvane::nfe
