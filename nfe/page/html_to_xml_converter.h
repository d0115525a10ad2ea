#pragma once

#include "nfe/page/conversion_report.h"
#include "nfe/page/html_form_reader.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace lorvane::nfe {

class TNFe;
struct TDetCollectionItem;
struct TveicProd;
struct TICMS;

// Turns the inner HTML of the NF-e portal's complete-consultation page into
// an NF-e document and saves it as NF-e XML named after the access key.
//
//     THTMLToXMLConverter c;
//     c.SetHTML(page);
//     c.SaveToXML(folder);   // folder/<44 digits>-rec.xml
//     c.UnfilledFieldsMessage();   // empty, or what the user must be told
//
// The page shows the invoice as tabs of fieldsets whose legends are section
// titles, and cells that hold a label followed by its value. Every group of
// the document is read from its own section only: a section runs from its
// legend to the next legend (or, for a tab's title, to the next tab's
// title), so no label is ever taken from another section, whatever the
// order of the sections on the page. A label is matched whole, in any of the
// forms the portal gives it across layouts; a field once read is not read
// again, so asking for the same label gives its next occurrence. Values keep
// the letters the page shows; HTML character references are decoded once.
class THTMLToXMLConverter : public THTMLFormReader {
public:
    THTMLToXMLConverter();
    ~THTMLToXMLConverter() override;

    // The document built by the last Convert; null before it. Owned by the
    // converter.
    TNFe* NFe() const { return fNFe.get(); }

    // Builds a new document from the current page. Raises core::EConvertError
    // when the page has "Dados da NF-e" but its access key holds no numeric
    // code, and core::Exception (in Portuguese) when the page shows a CNPJ
    // the 2.00 layout cannot hold (the alphanumeric form).
    void Convert();

    // Converts when no document exists yet, writes it with the NF-e writer
    // and saves it as APath/<access key>-rec.xml. True when that file exists
    // afterwards. Raises core::Exception with a Portuguese message, writing
    // nothing, when the page lacks a section every complete consultation page
    // has, shows more product rows than products could be read, a number
    // too long for the file (naming its label), or when its
    // access key is missing, is not 44 digits, belongs to layout 1.10, or
    // differs from the key the writer builds from the page's own fields. The
    // writer's alerts go to the application log and to Alerts().
    bool SaveToXML(const QString& APath);

    // What the last SaveToXML could not keep as the page shows it: the
    // writer's alerts in the page's words, values the 2.00 layout has no
    // place for (a product's own observations among them), an item's tax
    // value written otherwise than shown (a rate cut to the layout's
    // decimals), an item's ICMS group the issuer's regime does not take;
    // and, apart, what the layout has no
    // place for on any invoice of a later layout (logged, not told).
    const TConversionReport& Report() const { return fReport; }
    // Report().Lines(): one line per value not kept as shown.
    const QStringList& Alerts() const { return fAlerts; }
    // What the user is told after a SaveToXML that could not keep every
    // value as the page shows it (the file was written; the user should
    // check these); empty when the file holds what the page shows.
    QString UnfilledFieldsMessage() const;

    // Tags that delimit what the converter reads: legends become section
    // titles and a tab's start ends the tab before it; fieldsets, plain
    // cells, product cells, the additional information's fixed cells, the
    // headings of repeated groups and labels start a field, and a label's end
    // separates it from its value; a product's table (classes "toggle" and
    // "box", whatever else it carries) starts a product; the chrome's hidden
    // fields and buttons give nothing.
    QString TagToText(const QString& tagText) const override;

    // The amount, number or whole number shown beside label; each raises
    // core::Exception (in Portuguese, naming the label) when the value is
    // too large for the file, instead of reading it as 0 or another number.
    // A text that shows no number reads as 0.
    static core::Currency PageMoney(QStringView shown, QStringView label);
    static double PageNumber(QStringView shown, QStringView label);
    static int PageInteger(QStringView shown, QStringView label);
    static qint64 PageCount(QStringView shown, QStringView label);

private:
    struct Span;
    class Fields;
    class Part;

    // A date as the page shows it, with or without its time.
    static core::TDateTime PageDate(const QString& shown);
    [[noreturn]] static void RefuseAmount(QStringView label, QStringView shown);

    Span Section(const QStringList& titles, bool wholeTab) const;
    Span Section(const QStringList& titles, const Span& within, bool wholeTab) const;
    // Where mark, separator, title, separator first stand whole in
    // [from, to), or -1; marks are the places of the mark.
    qsizetype MarkedTitle(const QString& mark, const std::vector<qsizetype>& marks, const QString& title,
                          qsizetype from, qsizetype to) const;
    Fields FieldsOf(const Span& span) const;
    void FindTitleMarks();
    bool FieldsetsClosed() const;

    void ReadKey();
    void ReadIdentification();
    void ReadIssuerSummary();
    void ReadRecipientSummary();
    void ReadEmission();
    void ReadEnvironment();
    void ReadIssuer();
    void ReadRecipient();
    void ReadAvulsa();
    void ReadItems();
    void ReadItem(const Span& block);
    void ReadItemIcms(const Span& block, TDetCollectionItem& item);
    void ReadIcmsNormal(Fields& g, const QString& cst, TICMS& icms);
    void ReadIcmsSimples(Fields& g, TICMS& icms);
    void ReadIcmsSt(Fields& g, TICMS& icms);
    void ReadVehicle(Fields& f, TveicProd& veic);
    void ReadItemTaxes(const Span& block, TDetCollectionItem& item);
    void ReadItemIpi(const Span& block, TDetCollectionItem& item);
    void ReadItemPis(const Span& block, TDetCollectionItem& item);
    void ReadItemCofins(const Span& block, TDetCollectionItem& item);
    void ReadItemIssqn(const Span& block, TDetCollectionItem& item);
    void ReadTotals();
    void ReadTransport();
    void ReadBilling();
    void ReadInstallments(const Span& table);
    void ReadAdditionalInfo();
    void FillWhatThePageDoesNotShow();
    void KeptIcmsGroups(const QString& xml);

    // What a legend turns into (built once: a page has hundreds).
    QString fTabTitleText;
    QString fBoxTitleText;
    std::unique_ptr<TNFe> fNFe;
    QString fKey;
    QString fLayoutShown;
    QStringList fMissing;
    int fProductRows = 0;
    QStringList fAlerts;
    // What the document could not hold as the page shows it; the writer's
    // alerts join it when saving.
    TConversionReport fReadReport;
    // fReadReport with what the last save added.
    TConversionReport fReport;
    // Where the titles asked for and the labels read stand, for the
    // sections of the page nothing was read of.
    mutable std::vector<qsizetype> fTitlesRead;
    mutable std::vector<qsizetype> fLabelsRead;
    void ReportUnreadSections();
    // Where every tab's and every box's title mark stands in the flattened
    // page, in page order: sections are found among them, not by searching
    // the page again for each.
    std::vector<qsizetype> fTabMarks;
    std::vector<qsizetype> fBoxMarks;
    // Each item's ICMS section: whether it shows a CSOSN (else a CST).
    std::vector<std::pair<int, bool>> fIcmsShown;
};

} // namespace lorvane::nfe
