#include "nfe/page/html_to_xml_converter.h"

#include "nfe/page/page_address.h"
#include "nfe/page/page_groups.h"
#include "nfe/page/unread_sections.h"

#include "core/util/currency.h"
#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/logger.h"
#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "nfe/model/nfe_document.h"
#include "nfe/rules/code_tables.h"
#include "nfe/rules/nfe_code_tables.h"
#include "nfe/rules/nfe_rules.h"
#include "nfe/xml/nfe_writer.h"

#include <QFileInfo>
#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lorvane::nfe {

using core::Currency;
using core::TDateTime;

namespace {

const QString kProductMarker = QStringLiteral("#PRODUTO#");
const QString kInstallmentMarker = QStringLiteral("#TRCOL3#");
// A legend of class "titulo-aba" titles a whole tab; any other legend titles
// a box inside a tab (or inside a product).
const QString kTabTitle = QStringLiteral("#TITULO#");
const QString kBoxTitle = QStringLiteral("#QUADRO#");

// The value of a tag's attribute, quoted either way or not at all; empty when
// the tag has none. Names are compared without regard to case.
QStringView attributeOf(QStringView tag, QLatin1StringView name)
{
    // A name counts only after a blank, so only the places after a blank
    // are looked at: most tags have two or three.
    for (qsizetype at = 1; at < tag.size(); ++at) {
        if (!tag[at - 1].isSpace() || !THTMLFormReader::StartsWithName(tag.sliced(at), name))
            continue;
        qsizetype p = at + name.size();
        while (p < tag.size() && tag[p].isSpace())
            ++p;
        if (p >= tag.size() || tag[p] != QLatin1Char('='))
            continue;
        ++p;
        while (p < tag.size() && tag[p].isSpace())
            ++p;
        if (p >= tag.size())
            return {};
        const QChar q = tag[p];
        if (q == QLatin1Char('"') || q == QLatin1Char('\'')) {
            const qsizetype end = tag.indexOf(q, p + 1);
            return end < 0 ? tag.mid(p + 1) : tag.mid(p + 1, end - p - 1);
        }
        qsizetype end = p;
        while (end < tag.size() && !tag[end].isSpace() && tag[end] != QLatin1Char('/'))
            ++end;
        return tag.mid(p, end - p);
    }
    return {};
}

bool hasToken(QStringView list, QLatin1StringView token)
{
    for (const QStringView t : list.tokenize(u' ', Qt::SkipEmptyParts))
        if (t.compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The tag's name, with a leading "/" for a closing tag.
QStringView tagName(QStringView tag)
{
    qsizetype end = tag.startsWith(QLatin1Char('/')) ? 1 : 0;
    while (end < tag.size() && !tag[end].isSpace() && tag[end] != QLatin1Char('/') && tag[end] != QLatin1Char('>'))
        ++end;
    return tag.left(end);
}

bool isName(QStringView name, QLatin1StringView expected)
{
    return name.size() == expected.size() && THTMLFormReader::StartsWithName(name, expected);
}

// The first of the places (in page order) at or after from where a mark of
// the given length stands whole before to, or -1.
qsizetype firstMark(const std::vector<qsizetype>& marks, qsizetype length, qsizetype from, qsizetype to)
{
    const auto at = std::lower_bound(marks.begin(), marks.end(), from);
    return at != marks.end() && *at + length <= to ? *at : -1;
}

QString LastDigitsBeforeCheckDigit(const QString& key)
{
    // The 8 characters that end one before the last (36 to 43 of 44); a
    // shorter key gives what it has from its start.
    const qsizetype start = std::max<qsizetype>(key.size() - 9, 0);
    return key.mid(start, 8);
}

// A CNPJ or CPF as the file holds it: its digits. The alphanumeric CNPJ
// issued since July 2026 ("XT.9CD.VWJ/0001-72") has letters the 2.00 layout
// cannot hold: keeping its digits alone would turn it into another number.
QString DocumentDigits(const QString& shown, const QString& whose)
{
    const QString text = core::Trim(shown);
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
        throw core::Exception(
            QStringLiteral("O CNPJ %1 (%2) está no formato alfanumérico, que o leiaute 2.00 da NF-e não comporta; "
                           "nenhum arquivo da NF-e foi gravado.")
                .arg(text, whose));
    return core::OnlyDigits(text);
}

} // namespace

// A part of the flattened page: [from, to).
struct THTMLToXMLConverter::Span {
    qsizetype from = -1;
    qsizetype to = -1;
    bool Found() const { return from >= 0; }
};

// Labelled values of one section. A label is matched whole (the separator
// before and after it), in the first of its forms the section shows; each
// occurrence is read once, so asking again gives the next one. Values come
// from the page's text with its own letters.
class THTMLToXMLConverter::Fields {
public:
    Fields(const THTMLToXMLConverter& owner, const Span& span)
        : fUpper(owner.FlatHTML()), fText(owner.FlatText()), fSep(owner.FieldSep()), fSpan(span),
          fRead(&owner.fLabelsRead)
    {
    }

    bool Has(const QStringList& labels) const
    {
        for (const QString& label : labels)
            if (locate(label) >= 0)
                return true;
        return false;
    }

    // The value, trimmed and, with maxLength above 0, cut to that length;
    // it stands in the page's text.
    QStringView View(const QStringList& labels, int maxLength = 0)
    {
        for (const QString& label : labels) {
            const qsizetype at = locate(label);
            if (at < 0)
                continue;
            fUsed.push_back(at);
            fLabelShown = fText.mid(at + fSep.size(), label.size());
            fRead->push_back(at);
            const qsizetype from = at + label.size() + 2 * fSep.size();
            qsizetype end = nextSeparator(from);
            if (end < 0 || end > fSpan.to)
                end = fSpan.to;
            // The separator ending the label is also the one before the
            // value, so the value's own separator is left for the next label.
            qsizetype b = from;
            while (b < end && fText[b].unicode() <= 0x20)
                ++b;
            while (end > b && fText[end - 1].unicode() <= 0x20)
                --end;
            const QStringView value = fText.mid(b, end - b);
            return maxLength > 0 ? value.left(maxLength) : value;
        }
        return {};
    }
    QString Text(const QStringList& labels, int maxLength = 0) { return View(labels, maxLength).toString(); }
    QString Digits(const QStringList& labels) { return core::OnlyDigits(Text(labels)); }
    int Integer(const QStringList& labels, int maxLength = 0)
    {
        const QStringView shown = View(labels, maxLength);
        return PageInteger(shown, fLabelShown);
    }
    TDateTime Date(const QStringList& labels) { return THTMLToXMLConverter::PageDate(Text(labels)); }
    double Floating(const QStringList& labels)
    {
        const QStringView shown = View(labels);
        return PageNumber(shown, fLabelShown);
    }
    // The number shown for the label read last.
    double FloatingShown(QStringView shown) const { return PageNumber(shown, fLabelShown); }
    qint64 Count(const QStringList& labels)
    {
        const QStringView shown = View(labels);
        return PageCount(shown, fLabelShown);
    }
    // With a tag, the value shown is noted in the report given to NoteIn,
    // to be compared with what the file holds.
    Currency Money(const QStringList& labels, const char* tag = nullptr)
    {
        const QStringView shown = View(labels);
        const Currency value = PageMoney(shown, fLabelShown);
        if (tag && fNote && !shown.isEmpty())
            fNote->Number(QString::fromLatin1(tag), fItem, fWhere, fLabelShown.toString(), shown.toString());
        return value;
    }
    void NoteIn(TConversionReport& report, const QString& where, int item)
    {
        fNote = &report;
        fWhere = where;
        fItem = item;
    }

    // The portal shows a code with its meaning ("9 - Outros"); the code is
    // the shown text cut to the code's length, without the blank that a
    // shorter code leaves behind.
    QString CodeText(const QStringList& labels, int maxLength) { return core::Trim(View(labels, maxLength)); }
    // Blanks the cut leaves at the end are no part of a number.
    int CodeInteger(const QStringList& labels, int maxLength) { return integerOf(View(labels, maxLength)); }
    template <class E>
    E Code(E (*toValue)(bool&, const QString&), const QStringList& labels, int maxLength)
    {
        bool ok = false;
        return toValue(ok, codeInPlace(labels, maxLength));
    }
    // As Code, but a label the page does not show (or shows empty) leaves the
    // value as it was.
    template <class E>
    void CodeIfShown(E& target, E (*toValue)(bool&, const QString&), const QStringList& labels, int maxLength)
    {
        const QString code = codeInPlace(labels, maxLength);
        if (code.isEmpty())
            return;
        bool ok = false;
        const E value = toValue(ok, code);
        if (ok)
            target = value;
    }

private:
    // CodeText without a copy: the text stands in the page, which outlives
    // the look-up in a code table it is made for, and must not be kept.
    QString codeInPlace(const QStringList& labels, int maxLength)
    {
        QStringView code = View(labels, maxLength);
        while (!code.isEmpty() && code.back().unicode() <= 0x20)
            code.chop(1);
        return QString::fromRawData(code.constData(), code.size());
    }

    static int integerOf(QStringView value) { return THTMLFormReader::IntegerOf(value); }

    qsizetype nextSeparator(qsizetype from) const
    {
        if (fSep.isEmpty())
            return from <= fUpper.size() ? from : -1;
        return fUpper.indexOf(fSep, from);
    }

    bool used(qsizetype at) const { return std::find(fUsed.begin(), fUsed.end(), at) != fUsed.end(); }

    // Where the first occurrence of the label not yet read stands in the
    // span, or -1.
    qsizetype locate(const QString& label) const
    {
        if (!fSpan.Found())
            return -1;
        // Searched within the span only: a label a product lacks must not
        // cost a search through the rest of the page.
        const QStringView area = fUpper.first(fSpan.to);
        qsizetype from = fSpan.from;
        for (;;) {
            const qsizetype at = IndexOfJoined(area, {fSep, label, fSep}, from);
            if (at < 0)
                return -1;
            if (!used(at))
                return at;
            from = at + 1;
        }
    }

    QStringView fUpper;
    QStringView fText;
    const QString& fSep;
    Span fSpan;
    QVarLengthArray<qsizetype, 64> fUsed;
    // The label of the value read last, as the page shows it.
    QStringView fLabelShown;
    // Every label read from the page, for the sections nothing was read of.
    std::vector<qsizetype>* fRead;
    TConversionReport* fNote = nullptr;
    QString fWhere;
    int fItem = 0;
};

// A span of the page for the readers of the groups in boxes of their own.
class THTMLToXMLConverter::Part : public TPagePart {
public:
    Part(const THTMLToXMLConverter& owner, const Span& span) : fOwner(owner), fSpan(span), fFields(owner, span) {}

    bool Found() const override { return fSpan.Found(); }
    std::unique_ptr<TPagePart> Box(const QStringList& titles, bool wholeTab) const override
    {
        return std::make_unique<Part>(fOwner, fSpan.Found() ? fOwner.Section(titles, fSpan, wholeTab) : Span{});
    }
    qsizetype Start() const override { return fSpan.from; }
    std::vector<std::unique_ptr<TPagePart>> Boxes(const QStringList& titles) const override
    {
        std::vector<std::unique_ptr<TPagePart>> boxes;
        for (Span s = fSpan.Found() ? fOwner.Section(titles, fSpan, false) : Span{}; s.Found();
             s = fOwner.Section(titles, Span{s.from, fSpan.to}, false))
            boxes.push_back(std::make_unique<Part>(fOwner, s));
        return boxes;
    }
    QStringList ValuesAfter(const QStringList& labels) const override
    {
        QStringList values;
        for (const QString& label : labels) {
            const QString shown = fOwner.FieldSep() + label + fOwner.FieldSep();
            const qsizetype at = fSpan.Found() ? QStringView(fOwner.FlatHTML()).first(fSpan.to).indexOf(shown, fSpan.from) : -1;
            if (at < 0)
                continue;
            const QStringView rest = QStringView(fOwner.FlatText()).mid(at + shown.size(), fSpan.to - at - shown.size());
            for (const QStringView v : rest.tokenize(fOwner.FieldSep())) {
                const QStringView value = v.trimmed();
                if (!value.isEmpty())
                    values << value.toString();
            }
            break;
        }
        return values;
    }
    std::vector<std::unique_ptr<TPagePart>> SplitAt(const QStringList& labels) const override
    {
        std::vector<qsizetype> starts;
        const QStringView page(fOwner.FlatHTML());
        for (const QString& label : labels) {
            const QString shown = fOwner.FieldSep() + label + fOwner.FieldSep();
            if (fSpan.Found())
                for (qsizetype at = page.indexOf(shown, fSpan.from); at >= 0 && at + shown.size() <= fSpan.to;
                     at = page.indexOf(shown, at + 1))
                    starts.push_back(at);
            if (!starts.empty())
                break;
        }
        std::vector<std::unique_ptr<TPagePart>> parts;
        for (size_t i = 0; i < starts.size(); ++i)
            parts.push_back(std::make_unique<Part>(fOwner, Span{starts[i], i + 1 < starts.size() ? starts[i + 1] : fSpan.to}));
        return parts;
    }
    bool Has(const QStringList& labels) const override { return fFields.Has(labels); }
    QString Text(const QStringList& labels) override { return fFields.Text(labels); }

private:
    const THTMLToXMLConverter& fOwner;
    Span fSpan;
    Fields fFields;
};

THTMLToXMLConverter::THTMLToXMLConverter()
{
    // Entities are decoded once, after the tags are gone, so that text
    // showing "<" or "&" is neither taken for a tag nor decoded twice.
    fReplacements.clear();
    fDecodeEntities = true;
    const QString& sep = FieldSep();
    AddReplacement(QStringLiteral("&nbsp;\n"), QString(kAddressBreak));
    // A label ending in a line break ("Valor do ICMS ST<br>", as both the
    // stylesheets' HTML output and the browser write it) is still one label,
    // followed by its value.
    AddReplacement(QStringLiteral("<br></label>"), QStringLiteral("</label>"));
    AddReplacement(QStringLiteral("\n"), QStringLiteral(" "));
    AddReplacement(QStringLiteral("\"toggle box\">"), QStringLiteral(">") + kProductMarker);
    AddReplacement(QStringLiteral("<tr class=\"col-3\"><td><span>"), kInstallmentMarker);
    // Fieldsets, product cells, labels and plain cells start a new field:
    // told by TagToText as each tag comes, which spares a pass over the
    // whole page for each of them.
    fTabTitleText = sep + kTabTitle + sep;
    fBoxTitleText = sep + kBoxTitle + sep;
}

THTMLToXMLConverter::~THTMLToXMLConverter() = default;

QString THTMLToXMLConverter::TagToText(const QString& tagText) const
{
    // Only a few names matter here, told apart by their length first: every
    // other tag goes straight on.
    const QStringView name = tagName(tagText);
    switch (name.size()) {
    case 2:
        // The heading of one of a box's repeated groups (an import
        // declaration, an addition, a medicine) is no part of the value
        // before it.
        if (isName(name, QLatin1StringView("h5")))
            return FieldSep();
        // A plain cell, or a product's cell.
        if (isName(name, QLatin1StringView("td"))
            && (name.size() == tagText.size()
                || StartsWithName(tagText, QLatin1StringView("td class=\"fixo-prod-serv-"))
                || StartsWithName(tagText, QLatin1StringView("td class=\"fixo-info-adic-"))))
            return FieldSep();
        break;
    case 3:
        // A tab ends every section of the tab before it.
        if (isName(name, QLatin1StringView("div"))
            && attributeOf(tagText, QLatin1StringView("id")).startsWith(QLatin1String("aba_nft_")))
            return fTabTitleText;
        break;
    case 5:
        if (isName(name, QLatin1StringView("label")))
            return FieldSep();
        if (isName(name, QLatin1StringView("table"))) {
            const QStringView cls = attributeOf(tagText, QLatin1StringView("class"));
            if (hasToken(cls, QLatin1StringView("toggle")) && hasToken(cls, QLatin1StringView("box")))
                return kProductMarker;
            return {};
        }
        // Hidden fields and buttons of the page's chrome hold no data of the
        // invoice.
        if (isName(name, QLatin1StringView("input"))) {
            const QStringView type = attributeOf(tagText, QLatin1StringView("type"));
            for (const char* chrome : {"hidden", "button", "submit", "reset", "image"})
                if (type.compare(QLatin1StringView(chrome), Qt::CaseInsensitive) == 0)
                    return {};
        }
        break;
    case 6:
        if (isName(name, QLatin1StringView("legend"))) {
            const bool tab =
                hasToken(attributeOf(tagText, QLatin1StringView("class")), QLatin1StringView("titulo-aba"));
            return tab ? fTabTitleText : fBoxTitleText;
        }
        if (isName(name, QLatin1StringView("/label")))
            return FieldSep();
        break;
    case 7:
        if (isName(name, QLatin1StringView("/legend")))
            return FieldSep();
        break;
    case 8:
        if (isName(name, QLatin1StringView("fieldset")))
            return FieldSep();
        break;
    default:
        break;
    }
    return THTMLFormReader::TagToText(tagText);
}

THTMLToXMLConverter::Span THTMLToXMLConverter::Section(const QStringList& titles, bool wholeTab) const
{
    return Section(titles, Span{0, FlatHTML().size()}, wholeTab);
}

// The section whose legend reads one of the titles (the first the page
// shows): from the end of its title to the next title of a tab, or, unless
// wholeTab, to the next title of any box; never beyond the span searched.
THTMLToXMLConverter::Span THTMLToXMLConverter::Section(const QStringList& titles, const Span& within,
                                                     bool wholeTab) const
{
    const QString& sep = FieldSep();
    for (const QString& title : titles) {
        for (const auto& [mark, marks] : {std::pair(&kTabTitle, &fTabMarks), std::pair(&kBoxTitle, &fBoxMarks)}) {
            const qsizetype at = MarkedTitle(*mark, *marks, title, within.from, within.to);
            if (at < 0)
                continue;
            fTitlesRead.push_back(at);
            Span s;
            s.from = at + mark->size() + title.size() + sep.size();
            s.to = within.to;
            const qsizetype nextTab = firstMark(fTabMarks, kTabTitle.size(), s.from, s.to);
            if (nextTab >= 0)
                s.to = nextTab;
            if (!wholeTab) {
                const qsizetype nextBox = firstMark(fBoxMarks, kBoxTitle.size(), s.from, s.to);
                if (nextBox >= 0)
                    s.to = nextBox;
            }
            return s;
        }
    }
    return {};
}

// Looked for among the places of the mark, which the page holds far fewer
// of than characters.
qsizetype THTMLToXMLConverter::MarkedTitle(const QString& mark, const std::vector<qsizetype>& marks,
                                           const QString& title, qsizetype from, qsizetype to) const
{
    const QStringView page(FlatHTML());
    const QString& sep = FieldSep();
    const qsizetype whole = mark.size() + title.size() + 2 * sep.size();
    for (auto at = std::lower_bound(marks.begin(), marks.end(), from); at != marks.end() && *at + whole <= to; ++at) {
        const QStringView shown = page.sliced(*at + mark.size(), whole - mark.size());
        if (shown.startsWith(sep) && shown.endsWith(sep) && shown.sliced(sep.size(), title.size()) == title)
            return *at;
    }
    return -1;
}

// Where each title mark stands, in page order; one mark may overlap the
// next, as a search from each place found plus one finds them.
void THTMLToXMLConverter::FindTitleMarks()
{
    const QStringView page(FlatHTML());
    for (auto [mark, marks] : {std::pair(&kTabTitle, &fTabMarks), std::pair(&kBoxTitle, &fBoxMarks)}) {
        marks->clear();
        for (qsizetype at = page.indexOf(*mark); at >= 0; at = page.indexOf(*mark, at + 1))
            marks->push_back(at);
    }
}

THTMLToXMLConverter::Fields THTMLToXMLConverter::FieldsOf(const Span& span) const
{
    return Fields(*this, span);
}

Currency THTMLToXMLConverter::PageMoney(QStringView shown, QStringView label)
{
    bool tooLarge = false;
    const Currency value = MoneyOf(shown, &tooLarge);
    if (tooLarge)
        RefuseAmount(label, shown);
    return value;
}

double THTMLToXMLConverter::PageNumber(QStringView shown, QStringView label)
{
    bool tooLarge = false;
    const double value = FloatOf(shown, &tooLarge);
    if (tooLarge)
        RefuseAmount(label, shown);
    return value;
}

int THTMLToXMLConverter::PageInteger(QStringView shown, QStringView label)
{
    const double value = PageNumber(shown, label);
    if (!(value > -2147483649.0 && value < 2147483648.0))
        RefuseAmount(label, shown);
    return IntegerOf(shown);
}

// Counts (volumes, seals) hold up to 15 digits in every layout.
qint64 THTMLToXMLConverter::PageCount(QStringView shown, QStringView label)
{
    const double value = std::trunc(PageNumber(shown, label));
    if (!(std::abs(value) < 1e15))
        RefuseAmount(label, shown);
    return qint64(value);
}

// A value the file cannot hold would be written as another number, or not
// at all: the page is refused by the label the user sees on it.
void THTMLToXMLConverter::RefuseAmount(QStringView label, QStringView shown)
{
    const auto digits = std::count_if(shown.begin(), shown.end(), core::IsAsciiDigit);
    throw core::Exception(QStringLiteral("O campo \"%1\" da página mostra um valor de %2 dígitos, grande demais para "
                                         "o arquivo da NF-e; nenhum arquivo da NF-e foi gravado. Confira o valor na "
                                         "consulta.")
                              .arg(core::Trim(label))
                              .arg(digits));
}

TDateTime THTMLToXMLConverter::PageDate(const QString& shown)
{
    // Layouts before 3.10 show the exit as "02/12/2010 às 17:04:25".
    QString text = shown;
    text.replace(QStringLiteral(" às "), QStringLiteral(" "), Qt::CaseInsensitive);
    return AsDate(text);
}

void THTMLToXMLConverter::Convert()
{
    fNFe = std::make_unique<TNFe>();
    fKey.clear();
    fLayoutShown.clear();
    fMissing.clear();
    fReadReport.Clear();
    fTitlesRead.clear();
    fLabelsRead.clear();
    fIcmsShown.clear();
    fProductRows = 0;
    FindTitleMarks();

    ReadKey();
    ReadIssuerSummary();
    ReadIdentification();
    ReadRecipientSummary();
    ReadEmission();
    ReadEnvironment();
    ReadIssuer();
    ReadRecipient();
    {
        Part page(*this, Span{0, FlatHTML().size()});
        ReadPickupAndDelivery(page, *fNFe);
    }
    ReadAvulsa();
    ReadItems();
    ReadTotals();
    ReadTransport();
    ReadBilling();
    ReadAdditionalInfo();
    FillWhatThePageDoesNotShow();
    ReportUnreadSections();

    // A page cut short leaves a section open: the browser's own copy of a
    // page always closes what it opens (and writes its tags in small letters).
    if (!FieldsetsClosed())
        fMissing << QStringLiteral("o fim da página");
}

// As many "</fieldset" as "<fieldset" in the page as given, both counted in
// one walk over the places of the name.
bool THTMLToXMLConverter::FieldsetsClosed() const
{
    const QStringView html(HTML());
    const QLatin1StringView name("fieldset");
    qsizetype balance = 0;
    for (qsizetype at = html.indexOf(name); at >= 0; at = html.indexOf(name, at + 1)) {
        if (at >= 1 && html[at - 1] == QLatin1Char('<'))
            ++balance;
        else if (at >= 2 && html[at - 1] == QLatin1Char('/') && html[at - 2] == QLatin1Char('<'))
            --balance;
    }
    return balance == 0;
}

void THTMLToXMLConverter::ReadKey()
{
    const Span s = Section(L({"Dados Gerais"}), false);
    if (!s.Found()) {
        fMissing << QStringLiteral("Dados Gerais");
    } else {
        Fields f = FieldsOf(s);
        fKey = f.Digits(L({"Chave de Acesso"}));
        fLayoutShown = f.Text(L({"Versão XML"}));
    }
    fNFe->infNFe.ID = fKey;
}

void THTMLToXMLConverter::ReadIssuerSummary()
{
    const Span s = Section(L({"Emitente"}), false);
    if (s.Found())
        fNFe->Ide.cUF = UFAbbrevToCode(FieldsOf(s).Text(L({"UF"}), 2));
}

void THTMLToXMLConverter::ReadIdentification()
{
    const Span s = Section(L({"Dados da NF-e"}), false);
    if (!s.Found()) {
        fMissing << QStringLiteral("Dados da NF-e");
        return;
    }
    TIde& ide = fNFe->Ide;
    const QString piece = LastDigitsBeforeCheckDigit(fKey);
    bool ok = false;
    const int code = piece.toInt(&ok);
    if (fKey.isEmpty())
        throw core::EConvertError(
            QStringLiteral("A página da consulta não mostra a chave de acesso; nenhum arquivo da NF-e foi gravado."));
    if (!ok)
        throw core::EConvertError(QStringLiteral("A chave de acesso \"%1\" mostrada na página não traz o código "
                                                 "numérico da NF-e; nenhum arquivo da NF-e foi gravado.")
                                      .arg(fKey));
    // A code of 0 would make the writer draw a random one, and the file
    // would no longer carry the key the page shows; -2 is written as 0.
    ide.cNF = code == 0 ? -2 : code;

    Fields f = FieldsOf(s);
    ide.nNF = f.Integer(L({"Número"}));
    const QString emitted = f.Text(L({"Data de Emissão"}));
    ide.dEmi = PageDate(emitted);
    // The 2.00 layout holds the emission's date only.
    if (core::TimeOf(ide.dEmi) != 0)
        fReadReport.NotKeptByLayout(QStringLiteral("dhEmi"), QStringLiteral("Hora de emissão"), emitted);
    ide.dSaiEnt = f.Date(L({"Data/Hora de Saída ou da Entrada", "Data/Hora Saída/Entrada", "Data Saída/Entrada",
                            "Data de Saída/Entrada", "Data de Saída ou da Entrada"}));
    // The 2.00 layout carries the exit's time in an element of its own,
    // apart from its date.
    ide.hSaiEnt = core::TimeOf(ide.dSaiEnt);
    ide.modelo = f.Integer(L({"Modelo"}));
    ide.serie = f.Integer(L({"Série"}));
    // Shown here by some pages, in the issuer's tab by others.
    ide.cMunFG = f.Integer(L({"Município da Ocorrência do Fato Gerador do ICMS"}), 7);
}

void THTMLToXMLConverter::ReadRecipientSummary()
{
    const Span s = Section(L({"Destinatário", "Remetente"}), false);
    if (!s.Found())
        return;
    TIde& ide = fNFe->Ide;
    Fields f = FieldsOf(s);
    // Shown from layout 3.10 on; the 2.00 layout has no place for them.
    const auto shown = [this, &f](const QStringList& labels, const char* tag, const char* description) {
        const QString text = f.Text(labels);
        if (!text.isEmpty())
            fReadReport.NotKeptByLayout(QString::fromLatin1(tag), QString::fromUtf8(description), text);
        return text.left(1);
    };
    bool ok = false;
    ide.idDest = StrToDestinoOperacao(ok, shown(L({"Destino da operação"}), "idDest", "Destino da operação"));
    ide.indFinal = StrToConsumidorFinal(ok, shown(L({"Consumidor final"}), "indFinal", "Consumidor final"));
    ide.indPres =
        StrToPresencaComprador(ok, shown(L({"Presença do Comprador"}), "indPres", "Presença do comprador"));
}

void THTMLToXMLConverter::ReadEmission()
{
    const Span s = Section(L({"Emissão"}), false);
    if (!s.Found())
        return;
    TIde& ide = fNFe->Ide;
    Fields f = FieldsOf(s);
    ide.procEmi = f.Code(StrToProcessoEmissao, L({"Processo"}), 1);
    ide.verProc = f.Text(L({"Versão do Processo"}));
    ide.tpEmis = f.Code(StrToTipoEmissao, L({"Tipo de Emissão"}), 1);
    ide.finNFe = f.Code(StrToFinalidadeNFe, L({"Finalidade"}), 1);
    ide.natOp = f.Text(L({"Natureza da Operação"}));
    ide.tpNF = f.Code(StrToTipoNFe, L({"Tipo da Operação"}), 1);
    // Layout 4.00 moved the payment indicator to the payments: its pages
    // show the label empty, and the value is then settled at the end.
    const QString indPag = f.CodeText(L({"Forma de Pagamento", "Indicador da Forma de Pagamento"}), 1);
    if (!indPag.isEmpty()) {
        bool ok = false;
        ide.indPag = StrToIndicadorPagamento(ok, indPag);
        if (!ok)
            ide.indPag = ipNenhum;
    } else {
        ide.indPag = ipNenhum;
    }
    fNFe->procNFe.SetdigVal(f.Text(L({"Digest Value da NF-e"})));
}

// The environment stands in the current situation's title: "Situação Atual:
// AUTORIZADA (Ambiente de autorização: produção)".
void THTMLToXMLConverter::ReadEnvironment()
{
    const QString marker = QStringLiteral("AMBIENTE DE AUTORIZAÇÃO:");
    const qsizetype at = FlatHTML().indexOf(marker);
    if (at < 0)
        return;
    const QStringView rest = QStringView(FlatHTML()).mid(at + marker.size()).trimmed();
    // The situation's box holds the authorization's events, no value of
    // the invoice itself.
    fTitlesRead.push_back(std::max(FlatHTML().lastIndexOf(kTabTitle, at), FlatHTML().lastIndexOf(kBoxTitle, at)));
    if (rest.startsWith(QStringLiteral("HOMOLOGA")))
        fNFe->Ide.tpAmb = taHomologacao;
    else if (rest.startsWith(QStringLiteral("PRODU")))
        fNFe->Ide.tpAmb = taProducao;
}

void THTMLToXMLConverter::ReadIssuer()
{
    const Span s = Section(L({"Dados do Emitente"}), false);
    if (!s.Found()) {
        fMissing << QStringLiteral("Dados do Emitente");
        return;
    }
    TEmit& emit = fNFe->Emit;
    Fields f = FieldsOf(s);
    const QString whose = QStringLiteral("emitente");
    emit.CNPJCPF = f.Has(L({"CNPJ"})) ? DocumentDigits(f.Text(L({"CNPJ"})), whose)
                                      : DocumentDigits(f.Text(L({"CPF"})), whose);
    emit.xNome = f.Text(L({"Nome / Razão Social"}));
    emit.xFant = f.Text(L({"Nome Fantasia"}));
    emit.IE = f.Text(L({"Inscrição Estadual"}));
    emit.IEST = f.Text(L({"Inscrição Estadual do Substituto Tributário"}));
    emit.IM = f.Text(L({"Inscrição Municipal"}));
    emit.CNAE = f.Text(L({"CNAE Fiscal"}));
    // Layout 2.00 has no code 4 (MEI): a micro-entrepreneur is inside the
    // Simples Nacional, and its items show the Simples Nacional groups.
    const QString crt = f.CodeText(L({"Código de Regime Tributário"}), 1);
    bool crtOk = false;
    emit.CRT = crt == u"4" ? crtSimplesNacional : StrToCRT(crtOk, crt);
    if (crt == u"4")
        fReadReport.Lose({QStringLiteral("Emitente"), QStringLiteral("Código de Regime Tributário"), crt,
                          QStringLiteral("gravado 1 - Simples Nacional (o leiaute 2.00 não tem o código 4, MEI)"),
                          QStringLiteral("CRT"), 0});
    SplitAddress(f.Text(L({"Endereço"})), emit.EnderEmit);
    emit.EnderEmit.xBairro = f.Text(L({"Bairro / Distrito"}));
    SetMunicipality(f.Text(L({"Município"})), emit.EnderEmit);
    emit.EnderEmit.UF = f.Text(L({"UF"}), 2);
    emit.EnderEmit.CEP = PageInteger(f.Digits(L({"CEP"})), u"CEP do emitente");
    emit.EnderEmit.fone = f.Digits(L({"Telefone"}));
    emit.EnderEmit.cPais = 1058;
    emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    // Shown as the code alone (or with its name), here or with the NF-e's
    // own data.
    const QString taxMunicipality = f.Text(L({"Município da Ocorrência do Fato Gerador do ICMS"}), 7);
    if (!taxMunicipality.isEmpty())
        fNFe->Ide.cMunFG = AsInteger(taxMunicipality);
}

void THTMLToXMLConverter::ReadRecipient()
{
    // An entry (tpNF 0) shows the other party as the sender.
    const Span s = Section(L({"Dados do Destinatário", "Dados do Remetente"}), false);
    if (!s.Found()) {
        fMissing << QStringLiteral("Dados do Destinatário");
        return;
    }
    TDest& dest = fNFe->Dest;
    Fields f = FieldsOf(s);
    const QString whose = QStringLiteral("destinatário");
    if (f.Has(L({"CNPJ"})))
        dest.CNPJCPF = DocumentDigits(f.Text(L({"CNPJ"})), whose);
    else if (f.Has(L({"CPF"})))
        dest.CNPJCPF = DocumentDigits(f.Text(L({"CPF"})), whose);
    dest.xNome = f.Text(L({"Nome / Razão Social"}));
    dest.IE = f.Text(L({"Inscrição Estadual"}));
    dest.ISUF = f.Text(L({"Inscrição SUFRAMA"}));
    SplitAddress(f.Text(L({"Endereço"})), dest.EnderDest);
    dest.EnderDest.xBairro = f.Text(L({"Bairro / Distrito"}));
    SetMunicipality(f.Text(L({"Município"})), dest.EnderDest);
    dest.EnderDest.UF = f.Text(L({"UF"}), 2);
    dest.EnderDest.CEP = PageInteger(f.Digits(L({"CEP"})), u"CEP do destinatário");
    const QString country = f.Text(L({"País"}));
    dest.EnderDest.cPais = AsInteger(country.left(4));
    const qsizetype dash = country.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        dest.EnderDest.xPais = core::Trim(country.mid(dash + 1));
    dest.EnderDest.fone = f.Digits(L({"Telefone"}));
    // Addresses are written in small letters, as the portal's own files hold
    // them.
    dest.Email = f.Text(L({"E-mail"})).toLower();
}

void THTMLToXMLConverter::ReadItems()
{
    Span section = Section(L({"Dados dos Produtos e Serviços"}), true);
    if (!section.Found()) {
        fMissing << QStringLiteral("Dados dos Produtos e Serviços");
        return;
    }
    const QStringView page(FlatHTML());
    // A page without tabs: the products end where the totals begin, so the
    // last product does not reach into the totals or the billing.
    for (const auto& [mark, marks] : {std::pair(&kTabTitle, &fTabMarks), std::pair(&kBoxTitle, &fBoxMarks)}) {
        const qsizetype at = MarkedTitle(*mark, *marks, L({"Totais"}).first(), section.from, section.to);
        if (at >= 0)
            section.to = at;
    }
    std::vector<qsizetype> starts;
    for (qsizetype at = page.indexOf(kProductMarker, section.from); at >= 0 && at < section.to;
         at = page.indexOf(kProductMarker, at + 1))
        starts.push_back(at + kProductMarker.size());
    fProductRows = int(starts.size());
    if (starts.empty())
        fMissing << QStringLiteral("produtos");
    for (size_t i = 0; i < starts.size(); ++i) {
        const qsizetype to = i + 1 < starts.size() ? starts[i + 1] - kProductMarker.size() : section.to;
        const int before = fNFe->Det.Count();
        ReadItem(Span{starts[i], to});
        if (fNFe->Det.Count() == before)
            break;
    }
}

void THTMLToXMLConverter::ReadItem(const Span& block)
{
    // The block read in place: it is not kept beyond this item.
    const QString text = QString::fromRawData(FlatText().constData() + block.from, block.to - block.from);
    int pos = 1;
    const int number = core::ReadInteger(text, pos);
    if (number < 1)
        return;

    TDetCollectionItem& item = fNFe->Det.New();
    TProd& prod = item.Prod;
    prod.nItem = number;

    // The product's row: number, description, quantity, unit and value.
    QString value;
    NextField(text, pos, value);
    prod.xProd = core::Trim(value);
    NextField(text, pos, value);
    prod.qCom = PageMoney(value, QStringLiteral("Qtd. do produto %1").arg(number));
    NextField(text, pos, value);
    prod.uCom = core::Trim(value);
    NextField(text, pos, value);
    prod.vProd = PageMoney(value, QStringLiteral("Valor(R$) do produto %1").arg(number));

    Fields f = FieldsOf(block);
    prod.cProd = f.Text(L({"Código do Produto"}));
    prod.NCM = f.Text(L({"Código NCM"}));
    prod.EXTIPI = f.Text(L({"Código EX da TIPI"}));
    prod.CFOP = f.Text(L({"CFOP"}));
    prod.vOutro = f.Money(L({"Outras Despesas Acessórias"}));
    prod.vDesc = f.Money(L({"Valor do Desconto"}));
    prod.vFrete = f.Money(L({"Valor Total do Frete"}));
    prod.vSeg = f.Money(L({"Valor do Seguro"}));
    // Layout 2.00 has no "SEM GTIN": a product without one leaves it empty.
    auto gtin = [](QString shown) { return shown.compare(QLatin1String("SEM GTIN"), Qt::CaseInsensitive) == 0 ? QString() : shown; };
    prod.cEAN = gtin(f.Text(L({"Código EAN Comercial"})));
    prod.cEANTrib = gtin(f.Text(L({"Código EAN Tributável"})));
    prod.uTrib = f.Text(L({"Unidade Tributável"}));
    prod.qTrib = f.Money(L({"Quantidade Tributável"}));
    prod.vUnCom = f.Floating(L({"Valor unitário de comercialização"}));
    prod.vUnTrib = f.Floating(L({"Valor unitário de tributação"}));
    prod.IndTot = f.Code(StrToIndicadorTotal, L({"Indicador de Composição do Valor Total da NF-e"}), 1);
    prod.xPed = f.Text(L({"Número do pedido de compra"}));
    prod.nItemPed = f.Text(L({"Item do pedido de compra"}));
    item.Imposto.vTotTrib = f.Money(L({"Valor Aproximado dos Tributos"}));

    {
        Part part(*this, block);
        ReadItemGroups(part, item, fReadReport);
    }
    // A vehicle group only for a product whose page shows one.
    if (f.Has(L({"Chassi do veículo"})))
        ReadVehicle(f, prod.veicProd);

    ReadItemIcms(block, item);
    ReadItemTaxes(block, item);
}

void THTMLToXMLConverter::ReadVehicle(Fields& f, TveicProd& veic)
{
    veic.chassi = f.Text(L({"Chassi do veículo"}));
    veic.cCor = f.Text(L({"Cor"}));
    veic.xCor = f.Text(L({"Descrição da cor"}));
    veic.nSerie = f.Text(L({"Serial (Série)"}));
    veic.tpComb = f.Text(L({"Tipo de Combustível"}));
    veic.nMotor = f.Text(L({"Número de Motor"}));
    veic.anoMod = f.Integer(L({"Ano Modelo de Fabricação"}));
    veic.anoFab = f.Integer(L({"Ano de Fabricação"}));
    // Coded values are shown with their meaning ("4 - MOTOCICLETA"):
    // only the code counts.
    veic.tpOP = f.Code(StrToTipoOperacao, L({"Tipo da Operação", "Tipo de Operação"}), 1);
    veic.pot = f.Text(L({"Potência Motor"}));
    veic.Cilin = f.Text(L({"Cilindradas"}));
    // Weights are shown as "1.000,0000" and written as numbers, without
    // the zeros the page adds.
    const auto weight = [&f](const QStringList& labels) {
        const QStringView shown = f.View(labels);
        if (shown.isEmpty())
            return QString();
        QString n = QString::number(f.FloatingShown(shown), 'f', 4);
        while (n.endsWith(QLatin1Char('0')))
            n.chop(1);
        if (n.endsWith(QLatin1Char('.')))
            n.chop(1);
        return n;
    };
    veic.pesoL = weight(L({"Peso Líquido"}));
    veic.pesoB = weight(L({"Peso Bruto"}));
    veic.CMT = f.Text(L({"Capacidade Máxima de Tração"}));
    veic.dist = f.Text(L({"Distância entre eixos"}));
    veic.tpPint = f.CodeText(L({"Tipo de Pintura"}), 1);
    veic.tpVeic = f.CodeInteger(L({"Tipo de Veículo"}), 2);
    veic.espVeic = f.CodeInteger(L({"Espécie de Veículo"}), 1);
    veic.VIN = f.CodeText(L({"Condição do VIN (Vehicle Identification Number)", "Condição do VIN"}), 1);
    veic.condVeic = f.Code(StrToCondicaoVeiculo, L({"Condição do Veículo"}), 1);
    veic.cMod = f.Text(L({"Código Marca Modelo"}));
    veic.cCorDENATRAN = f.CodeText(L({"Código da Cor", "Código Cor DENATRAN"}), 2);
    veic.lota = f.Integer(L({"Capacidade Máxima de Lotação"}));
    veic.tpRest = f.CodeInteger(L({"Restrição"}), 1);
}

void THTMLToXMLConverter::ReadItemIcms(const Span& block, TDetCollectionItem& item)
{
    const Span s = Section(L({"ICMS Normal e ST"}), block, false);
    if (!s.Found())
        return;
    Fields g = FieldsOf(s);
    g.NoteIn(fReadReport, QStringLiteral("Item %1 – ICMS Normal e ST").arg(item.Prod.nItem), item.Prod.nItem);
    TICMS& icms = item.Imposto.ICMS;
    // Codes the section does not show keep the document's own value.
    g.CodeIfShown(icms.orig, StrToOrigemMercadoria, L({"Origem da Mercadoria"}), 1);
    // The partition and the ST passed on show their CST with a tail of
    // their own ("10 - … - Partilha", "41 - Não Tributada - ICMS-ST").
    const QString cstShown = g.Text(L({"Tributação do ICMS"})).toUpper();
    const QString cst = core::Trim(cstShown.left(3));
    icms.vBCSTRet = g.Money(L({"Valor da BC do ICMS ST retido"}));
    icms.vICMSSTRet = g.Money(L({"Valor do ICMS ST retido"}));
    const QString relievedShown =
        g.Text(L({"Valor ICMS desoneração", "Valor ICMS Desonerado", "Valor do ICMS Desonerado"}));
    icms.vICMSDeson = PageMoney(relievedShown, QStringLiteral("Valor ICMS Desonerado do produto %1").arg(item.Prod.nItem));
    const QString reason = g.Text(L({"Motivo Desoneração ICMS", "Motivo da Desoneração do ICMS"}));
    if (!reason.isEmpty()) {
        bool ok = false;
        const TnfeMotivoDesoneracaoICMS value = StrToMotivoDesoneracaoICMS(ok, core::Trim(reason.left(2)));
        if (ok)
            icms.motDesICMS = value;
    }

    if (!cst.isEmpty()) {
        ReadIcmsNormal(g, cst, icms);
        // Exempt, untaxed and suspended: the 2.00 layout, which the tool
        // writes, holds the relieved value as the group's vICMS.
        if ((icms.CST == cst40 || icms.CST == cst41 || icms.CST == cst50) && icms.vICMS.isZero()) {
            icms.vICMS = icms.vICMSDeson;
            icms.vICMSDeson = {};
        }
        if (cstShown.endsWith(QLatin1String("PARTILHA"))) {
            icms.CST = cst == u"90" ? cstPart90 : cstPart10;
            icms.pBCOp = g.Money(L({"Percentual da BC operação própria"}), "ICMS/pBCOp");
            icms.UFST = g.Text(L({"UF"}), 2);
        } else if (cstShown.endsWith(QLatin1String("ICMS-ST"))) {
            // The base retained is shown as the ST base.
            icms.CST = cstRep41;
            if (icms.vBCSTRet.isZero())
                icms.vBCSTRet = icms.vBCST;
            icms.vBCST = {};
            icms.vICMSSTRet = g.Money(L({"Valor do ICMS ST retido na UF remetente"}));
            icms.vBCSTDest = g.Money(L({"Valor da BC do ICMS ST da UF destino"}));
            icms.vICMSSTDest = g.Money(L({"Valor do ICMS ST da UF destino"}));
        }
        fIcmsShown.push_back({item.Prod.nItem, false});
    } else {
        ReadIcmsSimples(g, icms);
        fIcmsShown.push_back({item.Prod.nItem, true});
    }
    // Layout 2.00 keeps a reason only with the exempt groups' value; the
    // writer names the relieved value it cannot hold, this names the reason.
    const QString where = QStringLiteral("Item %1 – ICMS Normal e ST").arg(item.Prod.nItem);
    if (!icms.vICMSDeson.isZero()) {
        fReadReport.Saw(QStringLiteral("vICMSDeson"), item.Prod.nItem, where, QStringLiteral("Valor ICMS Desonerado"),
                    relievedShown);
        if (!reason.isEmpty())
            fReadReport.Lose({where, QStringLiteral("Motivo da Desoneração do ICMS"), reason, TConversionReport::NotInLayout(),
                          QStringLiteral("motDesICMS"), item.Prod.nItem});
    }
}

// The ICMS labels in every form the portal's stylesheets give them, group by
// group (a label matches whole, so a shorter form never takes a longer one's
// value).
#define LV_MOD_BC_ST                                                                                                   \
    L({"Modalidade Definição da BC ICMS ST", "Modalidade Determinação BC do ICMS ST",                                 \
       "Modalidade Definição da BC do ICMS ST", "Modalidade de Determinação da BC do ICMS ST",                        \
       "Modalidade de Determinação BC do ICMS ST"})
#define LV_P_MVA_ST                                                                                                    \
    L({"Percentual do MVA do ICMS ST", "Percentual Margem Valor Adicionado ICMS ST", "Percentual da MVA do ICMS ST",   \
       "Percentual Margem Valor Adicionado do ICMS ST", "Percentual Margem de Valor Adicionado ICMS ST"})
#define LV_P_RED_BC_ST                                                                                                 \
    L({"Percentual Redução de BC do ICMS ST", "Percentual de Redução de BC do ICMS ST",                               \
       "Percentual da Redução de BC do ICMS ST", "Percentual redução BC do ICMS ST"})
#define LV_V_BC_ST L({"Base de Cálculo do ICMS ST", "Valor BC do ICMS ST", "Valor da BC do ICMS ST"})
#define LV_P_ICMS_ST                                                                                                   \
    L({"Alíquota do ICMS ST", "Alíquota Imposto ICMS ST", "Alíquota do Imposto do ICMS ST", "Alíquota do imposto ST"})
#define LV_V_ICMS_ST L({"Valor do ICMS ST"})
#define LV_MOD_BC                                                                                                      \
    L({"Modalidade Definição da BC ICMS NORMAL", "Modalidade Definição da BC do ICMS",                                \
       "Modalidade Definição da BC do ICMS Normal", "Modalidade de determinação da BC do ICMS", "Modalidade"})
#define LV_P_RED_BC                                                                                                    \
    L({"Percentual Redução de BC do ICMS Normal", "Percentual da Redução de BC", "Percentual Redução de BC do ICMS",   \
       "Percentual Redução de BC"})
#define LV_V_BC L({"Base de Cálculo do ICMS Normal", "Base de Cálculo do ICMS", "Valor da BC do ICMS", "Base de Cálculo"})
#define LV_P_ICMS L({"Alíquota do ICMS Normal", "Alíquota do ICMS", "Alíquota do Imposto", "Alíquota"})

void THTMLToXMLConverter::ReadIcmsSt(Fields& g, TICMS& icms)
{
    g.CodeIfShown(icms.modBCST, StrToDeterminacaoBaseIcmsST, LV_MOD_BC_ST, 1);
    icms.pMVAST = g.Money(LV_P_MVA_ST, "ICMS/pMVAST");
    icms.pRedBCST = g.Money(LV_P_RED_BC_ST, "ICMS/pRedBCST");
    icms.vBCST = g.Money(LV_V_BC_ST, "ICMS/vBCST");
    icms.pICMSST = g.Money(LV_P_ICMS_ST, "ICMS/pICMSST");
    icms.vICMSST = g.Money(LV_V_ICMS_ST, "ICMS/vICMSST");
}

void THTMLToXMLConverter::ReadIcmsNormal(Fields& g, const QString& cst, TICMS& icms)
{
    bool ok = false;
    icms.CST = StrToCSTIcms(ok, cst);
    // The base mode: "…BC ICMS NORMAL" in the ICMS 00 group, "…BC do
    // ICMS" in the groups with a reduced or deferred base, and a bare
    // "Modalidade" in the short form of ICMS 70.
    g.CodeIfShown(icms.modBC, StrToDeterminacaoBaseIcms, LV_MOD_BC, 1);
    icms.pRedBC = g.Money(LV_P_RED_BC, "ICMS/pRedBC");
    icms.vBC = g.Money(LV_V_BC, "ICMS/vBC");
    icms.pICMS = g.Money(LV_P_ICMS, "ICMS/pICMS");
    icms.vICMS = g.Money(L({"Valor do ICMS Normal", "Valor do ICMS", "Valor"}), "ICMS/vICMS");
    ReadIcmsSt(g, icms);
}

void THTMLToXMLConverter::ReadIcmsSimples(Fields& g, TICMS& icms)
{
    // Simples Nacional: the portal writes the label with a "?" where a dash
    // belongs.
    bool ok = false;
    icms.CSOSN = StrToCSOSNIcms(ok, g.CodeText(L({"Código de Situação da Operação ? Simples Nacional",
                                                 "Código de Situação da Operação - Simples Nacional",
                                                 "Código de Situação da Operação – Simples Nacional",
                                                 "Código de Situação da Operação"}),
                                               3));
    ReadIcmsSt(g, icms);
    icms.pCredSN = g.Money(L({"Alíquota aplicável de cálculo do crédito"}), "ICMS/pCredSN");
    icms.vCredICMSSN = g.Money(L({"Valor de crédito do ICMS", "Valor crédito do ICMS que pode ser aproveitado",
                                  "Valor crédito do ICMS"}),
                               "ICMS/vCredICMSSN");
    // CSOSN 900 shows the normal base too.
    g.CodeIfShown(icms.modBC, StrToDeterminacaoBaseIcms, LV_MOD_BC, 1);
    icms.vBC = g.Money(LV_V_BC, "ICMS/vBC");
    icms.pRedBC = g.Money(LV_P_RED_BC, "ICMS/pRedBC");
    icms.pICMS = g.Money(LV_P_ICMS, "ICMS/pICMS");
    icms.vICMS = g.Money(L({"Valor do ICMS Normal", "Valor do ICMS"}), "ICMS/vICMS");
}

#undef LV_MOD_BC_ST
#undef LV_P_MVA_ST
#undef LV_P_RED_BC_ST
#undef LV_V_BC_ST
#undef LV_P_ICMS_ST
#undef LV_V_ICMS_ST
#undef LV_MOD_BC
#undef LV_P_RED_BC
#undef LV_V_BC
#undef LV_P_ICMS

void THTMLToXMLConverter::ReadItemTaxes(const Span& block, TDetCollectionItem& item)
{
    ReadItemIpi(block, item);
    ReadItemPis(block, item);
    ReadItemCofins(block, item);
    ReadItemIssqn(block, item);
    if (const Span s = Section(L({"Informações Adicionais do Produto"}), block, false); s.Found())
        item.infAdProd = FieldsOf(s).Text(L({"Descrição"}));
}

void THTMLToXMLConverter::ReadItemIpi(const Span& block, TDetCollectionItem& item)
{
    const Span s = Section(L({"Imposto Sobre Produtos Industrializados"}), block, false);
    if (!s.Found())
        return;
    Fields g = FieldsOf(s);
    g.NoteIn(fReadReport, QStringLiteral("Item %1 – Imposto Sobre Produtos Industrializados").arg(item.Prod.nItem), item.Prod.nItem);
    TIPI& ipi = item.Imposto.IPI;
    ipi.clEnq = g.Text(L({"Classe de Enquadramento"}));
    ipi.cEnq = g.Text(L({"Código de Enquadramento"}));
    ipi.cSelo = g.Text(L({"Código do Selo"}));
    // Up to 12 digits, beyond an int.
    ipi.qSelo = g.Count(L({"Qtd. Selo"}));
    ipi.CNPJProd = DocumentDigits(g.Text(L({"CNPJ do Produtor"})), QStringLiteral("produtor"));
    ipi.CST = g.Code(StrToCstIpi, L({"CST"}), 2);
    ipi.qUnid = g.Money(L({"Qtd Total Unidade Padrão"}), "IPI/qUnid");
    ipi.vUnid = g.Money(L({"Valor por Unidade"}), "IPI/vUnid");
    ipi.vBC = g.Money(L({"Base de Cálculo"}), "IPI/vBC");
    ipi.pIPI = g.Money(L({"Alíquota"}), "IPI/pIPI");
    ipi.vIPI = g.Money(L({"Valor IPI", "Valor do IPI"}), "IPI/vIPI");
}

void THTMLToXMLConverter::ReadItemPis(const Span& block, TDetCollectionItem& item)
{
    const Span s = Section(L({"PIS"}), block, false);
    if (!s.Found())
        return;
    Fields g = FieldsOf(s);
    g.NoteIn(fReadReport, QStringLiteral("Item %1 – PIS").arg(item.Prod.nItem), item.Prod.nItem);
    TPIS& pis = item.Imposto.PIS;
    pis.CST = g.Code(StrToCstPis, L({"CST"}), 2);
    pis.vBC = g.Money(L({"Base de Cálculo"}), "PIS/vBC");
    pis.pPIS = g.Money(L({"Alíquota (%)", "Alíquota"}), "PIS/pPIS");
    pis.vPIS = g.Money(L({"Valor do PIS", "Valor"}), "PIS/vPIS");
    pis.qBCProd = g.Money(L({"Quantidade Vendida"}), "PIS/qBCProd");
    pis.vAliqProd = g.Money(L({"Alíquota (R$)"}), "PIS/vAliqProd");
}

void THTMLToXMLConverter::ReadItemCofins(const Span& block, TDetCollectionItem& item)
{
    const Span s = Section(L({"COFINS"}), block, false);
    if (!s.Found())
        return;
    Fields g = FieldsOf(s);
    g.NoteIn(fReadReport, QStringLiteral("Item %1 – COFINS").arg(item.Prod.nItem), item.Prod.nItem);
    TCOFINS& cofins = item.Imposto.COFINS;
    cofins.CST = g.Code(StrToCstCofins, L({"CST"}), 2);
    cofins.vBC = g.Money(L({"Base de Cálculo"}), "COFINS/vBC");
    cofins.pCOFINS = g.Money(L({"Alíquota (%)", "Alíquota"}), "COFINS/pCOFINS");
    cofins.vCOFINS = g.Money(L({"Valor da COFINS", "Valor do COFINS", "Valor"}), "COFINS/vCOFINS");
    cofins.qBCProd = g.Money(L({"Quantidade Vendida"}), "COFINS/qBCProd");
    cofins.vAliqProd = g.Money(L({"Alíquota (R$)"}), "COFINS/vAliqProd");
}

// A service item: the municipal tax in place of the ICMS.
void THTMLToXMLConverter::ReadItemIssqn(const Span& block, TDetCollectionItem& item)
{
    const Span s = Section(L({"ISSQN"}), block, false);
    if (!s.Found())
        return;
    Fields g = FieldsOf(s);
    g.NoteIn(fReadReport, QStringLiteral("Item %1 – ISSQN").arg(item.Prod.nItem), item.Prod.nItem);
    TISSQN& iss = item.Imposto.ISSQN;
    bool ok = false;
    const QString sitTrib = g.CodeText(L({"Código de Tributação do ISSQN"}), 1);
    iss.cSitTrib = sitTrib.isEmpty() ? ISSQNcSitTribVazio : StrToISSQNcSitTrib(ok, sitTrib);
    iss.vBC = g.Money(L({"Base de Cálculo"}), "ISSQN/vBC");
    iss.vAliq = g.Money(L({"Alíquota"}), "ISSQN/vAliq");
    iss.vISSQN = g.Money(L({"Valor"}), "ISSQN/vISSQN");
    iss.cMunFG = g.Integer(L({"Município", "Município do Fato Gerador"}), 7);
    // From 3.10 on the code is written "25.01"; the 2.00 layout wants
    // "2501", and "105" for "01.05" (a number, without its leading zero).
    iss.cListServ = g.Text(L({"Serviço", "Item da Lista de Serviços"})).remove(QLatin1Char('.'));
    while (iss.cListServ.startsWith(QLatin1Char('0')))
        iss.cListServ.remove(0, 1);
    iss.vDeducao = g.Money(L({"Valor dedução para redução da BC"}));
    iss.vOutro = g.Money(L({"Valor outras retenções"}));
    iss.vDescIncond = g.Money(L({"Valor desconto incondicionado"}));
    iss.vDescCond = g.Money(L({"Valor desconto condicionado"}));
    iss.vISSRet = g.Money(L({"Valor retenção ISS"}));
    iss.cServico = g.Text(L({"Código Serviço Prestado"}));
    iss.cMun = g.Integer(L({"Código Município Imposto"}), 7);
    iss.cPais = g.Integer(L({"Código País Serviço"}), 4);
    iss.nProcesso = g.Text(L({"Número Processo Administrativo Suspensão"}));
    // Layouts from 3.10 show no taxation code; the written 2.00 group
    // needs one, and an ISSQN section shown with values is a service
    // taxed normally unless the page says otherwise.
    if (iss.cSitTrib == ISSQNcSitTribVazio && (!iss.vBC.isZero() || !iss.vISSQN.isZero() || iss.cMunFG > 0))
        iss.cSitTrib = ISSQNcSitTribNORMAL;
}

// An invoice issued by the tax authority shows its office: the access key
// carries the office's CNPJ.
void THTMLToXMLConverter::ReadAvulsa()
{
    const Span s = Section(L({"Dados de Nota Fiscal Avulsa"}), true);
    if (!s.Found())
        return;
    Fields f = FieldsOf(s);
    TAvulsa& a = fNFe->Avulsa;
    a.xOrgao = f.Text(L({"Órgão Emitente"}));
    a.CNPJ = DocumentDigits(f.Text(L({"CNPJ"})), QStringLiteral("órgão emitente"));
    a.repEmi = f.Text(L({"Repartição Fiscal do Emitente"}));
    a.matr = f.Text(L({"Matrícula do Funcionário"}));
    a.xAgente = f.Text(L({"Nome do Funcionário"}));
    a.fone = f.Digits(L({"Fone / Fax"}));
    a.UF = f.Text(L({"UF"}), 2);
    a.nDAR = f.Text(L({"Número do Documento Arrecadação"}));
    a.vDAR = f.Money(L({"Valor Total do Documento Arrecadação"}));
    a.dEmi = f.Date(L({"Data de Emissão do Documento Arrecadação"}));
    a.dPag = f.Date(L({"Data do Pagamento do Documento Arrecadação"}));
}

void THTMLToXMLConverter::ReadTotals()
{
    const Span s = Section(L({"Totais"}), true);
    if (!s.Found()) {
        fMissing << QStringLiteral("Totais");
        return;
    }
    Fields f = FieldsOf(s);
    if (!f.Has(L({"Valor Total da NFe", "Valor Total da NF-e"})))
        fMissing << QStringLiteral("Valor Total da NF-e");
    TICMSTot& tot = fNFe->Total.ICMSTot;
    tot.vBC = f.Money(L({"Base de Cálculo ICMS"}));
    tot.vICMS = f.Money(L({"Valor do ICMS"}));
    const QString deson = f.Text(L({"Valor do ICMS Desonerado"}));
    tot.vICMSDeson = PageMoney(deson, QStringLiteral("Valor do ICMS Desonerado"));
    if (!tot.vICMSDeson.isZero())
        fReadReport.Lose({QStringLiteral("Totais"), QStringLiteral("Valor do ICMS Desonerado"), deson, TConversionReport::NotInLayout(),
                      QStringLiteral("vICMSDeson"), 0});
    tot.vBCST = f.Money(L({"Base de Cálculo ICMS ST"}));
    tot.vST = f.Money(L({"Valor ICMS Substituição"}));
    tot.vProd = f.Money(L({"Valor Total dos Produtos"}));
    tot.vFrete = f.Money(L({"Valor do Frete"}));
    tot.vSeg = f.Money(L({"Valor do Seguro"}));
    tot.vOutro = f.Money(L({"Outras Despesas Acessórias"}));
    tot.vIPI = f.Money(L({"Valor Total do IPI"}));
    tot.vNF = f.Money(L({"Valor Total da NFe", "Valor Total da NF-e"}));
    tot.vDesc = f.Money(L({"Valor Total dos Descontos"}));
    tot.vII = f.Money(L({"Valor Total do II"}));
    tot.vPIS = f.Money(L({"Valor do PIS"}));
    tot.vCOFINS = f.Money(L({"Valor da COFINS"}));
    tot.vTotTrib = f.Money(L({"Valor Aproximado dos Tributos"}));

    if (const Span iss = Section(L({"ISSQN"}), s, false); iss.Found()) {
        Fields g = FieldsOf(iss);
        TISSQNtot& t = fNFe->Total.ISSQNtot;
        t.vServ = g.Money(L({"Valor Total Serv. Não Tributados p/ ICMS", "Valor Total dos Serviços"}));
        t.vBC = g.Money(L({"Base de Cálculo do ISS"}));
        t.vISS = g.Money(L({"Valor Total do ISS"}));
        t.vPIS = g.Money(L({"Valor do PIS sobre Serviços"}));
        t.vCOFINS = g.Money(L({"Valor da COFINS sobre Serviços"}));
    }
}

void THTMLToXMLConverter::ReadTransport()
{
    const Span s = Section(L({"Dados do Transporte"}), true);
    Fields f = FieldsOf(s);
    if (!s.Found() || !f.Has(L({"Modalidade do Frete"}))) {
        fMissing << QStringLiteral("Dados do Transporte");
        return;
    }
    TTransp& transp = fNFe->Transp;
    transp.modFrete = f.Code(StrToModalidadeFrete, L({"Modalidade do Frete"}), 1);

    const Span carrier = Section(L({"Transportador"}), s, false);
    Fields t = FieldsOf(carrier.Found() ? carrier : s);
    const QString whose = QStringLiteral("transportador");
    if (t.Has(L({"CNPJ"})))
        transp.Transporta.CNPJCPF = DocumentDigits(t.Text(L({"CNPJ"})), whose);
    else if (t.Has(L({"CPF"})))
        transp.Transporta.CNPJCPF = DocumentDigits(t.Text(L({"CPF"})), whose);
    transp.Transporta.xNome = t.Text(L({"Razão Social / Nome"}));
    transp.Transporta.IE = t.Text(L({"Inscrição Estadual"}));
    transp.Transporta.xEnder = t.Text(L({"Endereço Completo"}));
    transp.Transporta.xMun = t.Text(L({"Município"}));
    transp.Transporta.UF = t.Text(L({"UF"}), 2);

    // The vehicle: its own box, or else the next "UF" after the carrier's,
    // and only when a plate is shown.
    const Span vehicle = Section(L({"Veículo"}), s, false);
    Fields own = FieldsOf(vehicle);
    Fields& v = vehicle.Found() ? own : t;
    transp.veicTransp.placa = v.Text(L({"Placa"}));
    if (!transp.veicTransp.placa.isEmpty()) {
        transp.veicTransp.UF = v.Text(L({"UF"}), 2);
        transp.veicTransp.RNTC = v.Text(L({"RNTC"}));
    }

    // Each volume is headed "Volume 1", "Volume 2" … (a label or a legend).
    const Span volumes = Section(L({"Volumes"}), s, true);
    if (!volumes.Found())
        return;
    const QStringView page(FlatHTML());
    const QString head = FieldSep() + QStringLiteral("VOLUME ");
    std::vector<qsizetype> starts;
    for (qsizetype at = page.indexOf(head, volumes.from); at >= 0 && at < volumes.to; at = page.indexOf(head, at + 1))
        if (at + head.size() < page.size() && core::IsAsciiDigit(page[at + head.size()]))
            starts.push_back(at + head.size());
    if (starts.empty())
        starts.push_back(volumes.from);
    for (size_t i = 0; i < starts.size(); ++i) {
        const Span one{starts[i], i + 1 < starts.size() ? starts[i + 1] : volumes.to};
        Fields g = FieldsOf(one);
        TVolCollectionItem& vol = transp.Vol.New();
        vol.qVol = g.Count(L({"Quantidade"}));
        vol.esp = g.Text(L({"Espécie"}));
        vol.marca = g.Text(L({"Marca dos Volumes"}));
        vol.nVol = g.Text(L({"Numeração"}));
        vol.pesoL = g.Money(L({"Peso Líquido"}));
        vol.pesoB = g.Money(L({"Peso Bruto"}));
    }
}

void THTMLToXMLConverter::ReadBilling()
{
    const Span s = Section(L({"Dados de Cobrança"}), true);
    if (!s.Found())
        return;
    if (const Span fatura = Section(L({"Fatura"}), s, false); fatura.Found()) {
        Fields f = FieldsOf(fatura);
        TFat& fat = fNFe->Cobr.Fat;
        fat.nFat = f.Text(L({"Número"}));
        fat.vOrig = f.Money(L({"Valor Original"}));
        fat.vDesc = f.Money(L({"Valor do Desconto"}));
        fat.vLiq = f.Money(L({"Valor Líquido"}));
    }
    if (const Span dup = Section(L({"Duplicatas"}), s, false); dup.Found())
        ReadInstallments(dup);
}

// Each row of the installments table begins with its marker: number, due
// date and value follow, unlabelled.
void THTMLToXMLConverter::ReadInstallments(const Span& table)
{
    const QStringView page(FlatText());
    qsizetype at = FlatHTML().indexOf(kInstallmentMarker, table.from);
    while (at >= 0 && at < table.to) {
        const qsizetype from = at + kInstallmentMarker.size();
        qsizetype next = FlatHTML().indexOf(kInstallmentMarker, from);
        const qsizetype to = next >= 0 && next < table.to ? next : table.to;
        const QStringView row = page.mid(from, to - from);
        TDupCollectionItem& dup = fNFe->Cobr.Dup.New();
        int pos = 1;
        QString value;
        NextField(row, pos, value);
        dup.nDup = core::Trim(value);
        NextField(row, pos, value);
        dup.dVenc = AsDate(core::Trim(value));
        NextField(row, pos, value);
        dup.vDup = PageMoney(value, QStringLiteral("Valor da duplicata %1").arg(dup.nDup));
        at = next >= 0 && next < table.to ? next : -1;
    }
}

void THTMLToXMLConverter::ReadAdditionalInfo()
{
    if (const Span s = Section(L({"Informações Adicionais"}), true); s.Found()) {
        fNFe->Ide.tpImp = FieldsOf(s).Code(StrToTipoImpressao, L({"Formato de Impressão DANFE"}), 1);
        Part tab(*this, s);
        ReadAdditionalGroups(tab, *fNFe, fReadReport);
    } else
        fMissing << QStringLiteral("Informações Adicionais");
    if (const Span s = Section(L({"Informações Adicionais de Interesse do Fisco"}), false); s.Found())
        fNFe->InfAdic.infAdFisco = FieldsOf(s).Text(L({"Descrição"}));
    if (const Span s = Section(L({"Informações Complementares de Interesse do Contribuinte"}), false); s.Found())
        fNFe->InfAdic.infCpl = FieldsOf(s).Text(L({"Descrição"}));
}

// Values the 2.00 layout requires that a page of a later layout does not
// show: what the page implies, else the layout's neutral value.
void THTMLToXMLConverter::FillWhatThePageDoesNotShow()
{
    TIde& ide = fNFe->Ide;
    // No payment indicator shown (layout 4.00 moved it to the payments):
    // installments imply a payment in instalments, otherwise "2 - Outros".
    if (ide.indPag == ipNenhum)
        ide.indPag = fNFe->Cobr.Dup.Count() > 0 ? ipPrazo : ipOutras;
}

bool THTMLToXMLConverter::SaveToXML(const QString& APath)
{
    if (!fNFe)
        Convert();
    TNFe& nfe = *fNFe;
    fAlerts.clear();

    if (!fMissing.isEmpty())
        throw core::Exception(QStringLiteral("A página da NF-e está incompleta (falta: %1); nenhum arquivo da NF-e "
                                             "foi gravado. Consulte a nota novamente.")
                                  .arg(fMissing.join(QStringLiteral(", "))));
    if (nfe.Det.Count() < fProductRows)
        throw core::Exception(QStringLiteral("A página mostra %1 produtos, mas só %2 puderam ser lidos; nenhum "
                                             "arquivo da NF-e foi gravado. Consulte a nota novamente.")
                                  .arg(fProductRows)
                                  .arg(nfe.Det.Count()));

    // The name carries the 44 digits the page shows (the writer later puts
    // "NFe" before them in the identifier). A name without them, or a file
    // whose identifier differs from its name, would be reported as saved.
    const QString key = core::OnlyDigits(nfe.infNFe.ID);
    if (key.isEmpty())
        throw core::Exception(
            QStringLiteral("A página da consulta não mostra a chave de acesso; nenhum arquivo da NF-e foi gravado."));
    if (key.size() != 44)
        throw core::Exception(
            QStringLiteral("A chave de acesso \"%1\" mostrada na página não tem 44 dígitos; nenhum arquivo da NF-e "
                           "foi gravado.")
                .arg(key));
    // A layout-1.10 key has no emission type and a 9-digit numeric code.
    // Shown as "1.10", "2.00" …: a point, whatever the page's number style.
    const double shown = fLayoutShown.toDouble();
    if ((shown > 0 && shown < 2.0) || key.at(34) == QLatin1Char('0'))
        throw core::Exception(QStringLiteral("Esta NF-e é do leiaute 1.10, cuja chave de acesso (sem o tipo de "
                                             "emissão e com código numérico de 9 dígitos) esta ferramenta não "
                                             "consegue refazer; nenhum arquivo da NF-e foi gravado."));
    const QString fileName = APath + QLatin1Char('/') + key + QStringLiteral("-rec.xml");

    // A numeric code of 0 would be drawn anew at random by the writer.
    if (nfe.Ide.cNF == 0)
        nfe.Ide.cNF = -2;

    TNFeW writer(nfe);
    // Alerts in pieces, so that each is told in the page's words.
    writer.Gerador().Opcoes().SetFormatoAlerta(TConversionReport::WriterAlertFormat());
    writer.GerarXml();
    fReport = fReadReport;
    const core::StringList& alerts = writer.Gerador().ListaDeAlertas();
    core::StringList technical;
    for (int i = 0; i < alerts.Count(); ++i)
        technical.Add(fReport.WriterAlert(alerts.Strings(i), nfe));
    if (technical.Count() > 0)
        core::TLogger::GetInstance()->Log(
            QStringLiteral("NF-e %1: the XML writer raised %2 alert(s)").arg(key).arg(technical.Count()), &technical);
    if (!fReport.NotKept().empty()) {
        core::StringList notKept;
        for (const QString& n : fReport.NotKeptLines())
            notKept.Add(n);
        core::TLogger::GetInstance()->Log(QStringLiteral("NF-e %1: values layout 2.00 has no place for").arg(key),
                                          &notKept);
    }
    KeptIcmsGroups(writer.Gerador().ArquivoFormatoXML());
    fReport.WrittenNumbers(writer.Gerador().ArquivoFormatoXML());
    fAlerts = fReport.Lines();

    if (writer.ChaveNFe() != key)
        throw core::Exception(
            QStringLiteral("A chave de acesso montada com os dados da página (%1) difere da chave mostrada na página "
                           "(%2); nenhum arquivo da NF-e foi gravado.")
                .arg(writer.ChaveNFe(), key));

    writer.Gerador().SalvarArquivo(fileName);
    return QFileInfo::exists(fileName);
}

// The writer chooses each item's ICMS group by the issuer's regime: an item
// whose page shows the other kind of group (a CSOSN under the normal regime,
// a CST under the Simples Nacional) loses its ICMS values in the file unless
// the writer keeps the group; the user is then told which.
void THTMLToXMLConverter::KeptIcmsGroups(const QString& xml)
{
    const bool simplesIssuer = fNFe->Emit.CRT == crtSimplesNacional;
    for (const auto& [nItem, simples] : fIcmsShown) {
        if (simples == simplesIssuer)
            continue;
        const qsizetype det = xml.indexOf(QStringLiteral("<det nItem=\"%1\">").arg(nItem));
        const qsizetype from = xml.indexOf(QLatin1String("<ICMS>"), det);
        const qsizetype to = xml.indexOf(QLatin1String("</ICMS>"), from);
        if (det < 0 || from < 0 || to < 0)
            continue;
        const QStringView group = QStringView(xml).mid(from, to - from);
        if (group.contains(simples ? QLatin1String("<CSOSN>") : QLatin1String("<CST>")))
            continue;
        const TICMS* icms = nullptr;
        for (int i = 0; i < fNFe->Det.Count() && !icms; ++i)
            if (fNFe->Det.Items(i).Prod.nItem == nItem)
                icms = &fNFe->Det.Items(i).Imposto.ICMS;
        if (!icms)
            continue;
        // One line per value the page shows, in its words.
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        const auto amount = [&brazil](const core::Currency& v, int decimals) {
            return v.isZero() ? QString() : brazil.toString(v.toDouble(), 'f', decimals);
        };
        const struct {
            const char* tag;
            const char* label;
            QString shown;
        } values[] = {
            {"CSOSN", "Código de Situação da Operação – Simples Nacional",
             simples ? CSOSNIcmsToStr(icms->CSOSN) : QString()},
            {"CST", "Tributação do ICMS", simples ? QString() : CSTIcmsToStr(icms->CST)},
            {"modBC", "Modalidade de determinação da BC do ICMS",
             icms->vBC.isZero() ? QString() : DeterminacaoBaseIcmsToStr(icms->modBC)},
            {"vBC", "Base de Cálculo do ICMS", amount(icms->vBC, 2)},
            {"pRedBC", "Percentual Redução de BC do ICMS", amount(icms->pRedBC, 4)},
            {"pICMS", "Alíquota do ICMS", amount(icms->pICMS, 4)},
            {"vICMS", "Valor do ICMS", amount(icms->vICMS, 2)},
            {"modBCST", "Modalidade de determinação da BC do ICMS ST",
             icms->vBCST.isZero() ? QString() : DeterminacaoBaseIcmsSTToStr(icms->modBCST)},
            {"pMVAST", "Percentual Margem Valor Adicionado ICMS ST", amount(icms->pMVAST, 4)},
            {"pRedBCST", "Percentual Redução de BC do ICMS ST", amount(icms->pRedBCST, 4)},
            {"vBCST", "Valor BC do ICMS ST", amount(icms->vBCST, 2)},
            {"pICMSST", "Alíquota do ICMS ST", amount(icms->pICMSST, 4)},
            {"vICMSST", "Valor do ICMS ST", amount(icms->vICMSST, 2)},
            {"vBCSTRet", "Valor da BC do ICMS ST retido", amount(icms->vBCSTRet, 2)},
            {"vICMSSTRet", "Valor do ICMS ST retido", amount(icms->vICMSSTRet, 2)},
            {"pCredSN", "Alíquota aplicável de cálculo do crédito", amount(icms->pCredSN, 4)},
            {"vCredICMSSN", "Valor crédito do ICMS que pode ser aproveitado", amount(icms->vCredICMSSN, 2)},
        };
        const QString why = QStringLiteral("não gravado: não cabe no regime tributário %1 do emitente")
                                .arg(CRTToStr(fNFe->Emit.CRT));
        for (const auto& v : values)
            if (!v.shown.isEmpty())
                fReport.Lose({QStringLiteral("Item %1 – ICMS Normal e ST").arg(nItem), QString::fromUtf8(v.label),
                              v.shown, why, QString::fromLatin1(v.tag), nItem});
    }
}

// A section of the page that shows labelled values of which nothing was
// read is named with its labels: what nobody has seen yet is not passed
// over in silence.
void THTMLToXMLConverter::ReportUnreadSections()
{
    const TFlatPage page{FlatHTML(), FlatText(), FieldSep(), kTabTitle, kBoxTitle, kProductMarker, fTabMarks, fBoxMarks};
    for (const TUnreadSection& s : UnreadSections(page, fTitlesRead, fLabelsRead))
        fReadReport.Lose({s.item > 0 ? QStringLiteral("Item %1 – %2").arg(s.item).arg(s.title) : s.title,
                          s.labels.join(QStringLiteral(", ")), QString(),
                          QStringLiteral("não lidos para o arquivo; confira se lhe fazem falta"),
                          QStringLiteral("section:") + s.title, s.item});
}

QString THTMLToXMLConverter::UnfilledFieldsMessage() const
{
    return fReport.Message();
}

} // namespace lorvane::nfe
