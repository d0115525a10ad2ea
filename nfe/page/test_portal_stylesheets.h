#pragma once

// Test-only: draws an NF-e XML file into the content of the portal's
// complete-consultation page with the portal's own published stylesheets
// (testsupport/testdata/portal-xsl/, the tabbed "internet" layout), linked
// through libxslt, and puts the result in the shapes the running browser
// gives it.
//
//     const QString page = portal_xsl::Shape(portal_xsl::Render(invoiceXml), portal_xsl::PageShape::Live);
//
// Render does what the set's render.sh does with xsltproc: main_tabs.xsl
// over the invoice, then extract_content.xsl over that page read as HTML
// (the content's inner HTML, U+00A0 written as &nbsp;). The stylesheets are
// parsed once per test program.

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace lorvane::nfe::portal_xsl {

inline const char* Folder() { return LORVANE_TESTDATA_DIR "/portal-xsl"; }

namespace detail {

// The stylesheets declare version 2.0 and run in XSLT 1.0's forward-compatible
// mode; libxslt says so once per stylesheet. Nothing else is expected: other
// messages are kept for the failure's report.
inline std::string& Messages()
{
    static std::string messages;
    return messages;
}

inline void Collect(void*, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    const std::string text(buffer);
    if (text.find("only 1.1 features are supported") == std::string::npos && text.find("xsl:version") == std::string::npos)
        Messages() += text;
}

struct Sheets {
    xsltStylesheetPtr tabs = nullptr;
    xsltStylesheetPtr extract = nullptr;

    Sheets()
    {
        const std::string folder = Folder();
        tabs = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>((folder + "/main_tabs.xsl").c_str()));
        extract = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>((folder + "/extract_content.xsl").c_str()));
        if (!tabs || !extract)
            throw std::runtime_error("portal stylesheets not loaded from " + folder + ": " + Messages());
    }
    ~Sheets()
    {
        xsltFreeStylesheet(tabs);
        xsltFreeStylesheet(extract);
        xsltCleanupGlobals();
    }
    Sheets(const Sheets&) = delete;
    Sheets& operator=(const Sheets&) = delete;
};

inline Sheets& Loaded()
{
    static Sheets sheets;
    return sheets;
}

inline QByteArray Serialize(xmlDocPtr result, xsltStylesheetPtr sheet)
{
    xmlChar* out = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&out, &length, result, sheet) != 0 || !out)
        throw std::runtime_error("portal stylesheet output not serialized");
    QByteArray bytes(reinterpret_cast<const char*>(out), length);
    xmlFree(out);
    return bytes;
}

} // namespace detail

// The content of the consultation page for the invoice (NFe or nfeProc), in
// the order the stylesheet writes it.
inline QString Render(const QByteArray& invoiceXml)
{
    // The messages are collected while drawing only: other tests of the
    // program read libxml2's messages their own way.
    struct Handlers {
        Handlers()
        {
            xmlSetGenericErrorFunc(nullptr, detail::Collect);
            xsltSetGenericErrorFunc(nullptr, detail::Collect);
        }
        ~Handlers()
        {
            xmlSetGenericErrorFunc(nullptr, nullptr);
            xsltSetGenericErrorFunc(nullptr, nullptr);
        }
    } handlers;
    detail::Messages().clear();
    detail::Sheets& s = detail::Loaded();
    xmlDocPtr invoice = xmlReadMemory(invoiceXml.constData(), int(invoiceXml.size()), "invoice.xml", nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOCDATA);
    if (!invoice)
        throw std::runtime_error("invoice not parsed: " + detail::Messages());
    xmlDocPtr tabs = xsltApplyStylesheet(s.tabs, invoice, nullptr);
    xmlFreeDoc(invoice);
    if (!tabs)
        throw std::runtime_error("main_tabs.xsl failed: " + detail::Messages());
    const QByteArray tabsHtml = detail::Serialize(tabs, s.tabs);
    xmlFreeDoc(tabs);

    htmlDocPtr html = htmlReadMemory(tabsHtml.constData(), int(tabsHtml.size()), "tabs.html", "utf-8",
                                     HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!html)
        throw std::runtime_error("rendered page not parsed as HTML");
    xmlDocPtr content = xsltApplyStylesheet(s.extract, html, nullptr);
    xmlFreeDoc(html);
    if (!content)
        throw std::runtime_error("extract_content.xsl failed: " + detail::Messages());
    const QByteArray out = detail::Serialize(content, s.extract);
    xmlFreeDoc(content);
    return QString::fromUtf8(out);
}

// The shapes a page reaches the converter in.
enum class PageShape {
    // As the stylesheets write it: the products' tab last, then an empty
    // aba_nft_10; product tables "toggle box" with "#ECECEC".
    Stylesheet,
    // As the running browser returns it: the tabs in their natural order,
    // inactive ones hidden, product tables "toggle box opened" with rgb()
    // colours, every table with its <tbody>, no "Consulta da NF-e" heading,
    // the page's chrome around the content.
    Live,
    // The live page once more, as another browser serializes it: attributes
    // reordered, the products' tab opened and the first one hidden.
    LiveOtherBrowser,
};

inline const char* Name(PageShape shape)
{
    switch (shape) {
    case PageShape::Stylesheet: return "stylesheet";
    case PageShape::Live: return "live";
    case PageShape::LiveOtherBrowser: return "live_other_browser";
    }
    return "?";
}

namespace detail {

// The tab div "aba_nft_N" and everything up to the next tab div (or the end of
// the tab container) cut out of the page; empty when absent.
inline QString TakeTab(QString& page, int n)
{
    const QString open = QStringLiteral("<div id=\"aba_nft_%1\"").arg(n);
    const qsizetype at = page.indexOf(open);
    if (at < 0)
        return {};
    qsizetype end = page.indexOf(QStringLiteral("<div id=\"aba_nft_"), at + open.size());
    if (end < 0)
        end = page.lastIndexOf(QStringLiteral("</div>"));
    const QString tab = page.mid(at, end - at);
    page.remove(at, end - at);
    return tab;
}

} // namespace detail

inline QString Shape(const QString& rendered, PageShape shape)
{
    if (shape == PageShape::Stylesheet)
        return rendered;
    QString page = rendered;
    // The heading is the stylesheet's, not the live content's.
    page.remove(QRegularExpression(QStringLiteral("<h1>\\s*Consulta da NF-e\\s*</h1>")));

    // Tabs in their natural order: the products' (3) before the totals' (4).
    const QString products = detail::TakeTab(page, 3);
    const qsizetype totals = page.indexOf(QStringLiteral("<div id=\"aba_nft_4\""));
    if (!products.isEmpty() && totals >= 0)
        page.insert(totals, products);

    // The scripts hide the inactive tabs and open the product tables.
    const bool other = shape == PageShape::LiveOtherBrowser;
    for (int n = 1; n <= 10; ++n) {
        const QString tag = QStringLiteral("<div id=\"aba_nft_%1\" class=\"nft\">").arg(n);
        const bool shown = other && n == 3;
        page.replace(tag, other ? QStringLiteral("<div class=\"nft\" id=\"aba_nft_%1\" style=\"display: %2;\">")
                                      .arg(n)
                                      .arg(shown ? QStringLiteral("block") : QStringLiteral("none"))
                                : QStringLiteral("<div id=\"aba_nft_%1\" class=\"nft\" style=\"display: none;\">").arg(n));
    }
    if (other) {
        page.replace(QStringLiteral("<div id=\"aba_nft_0\" class=\"nft\" style=\"display:block; \">"),
                     QStringLiteral("<div class=\"nft\" id=\"aba_nft_0\" style=\"display: none;\">"));
    }
    static const QRegularExpression product(QStringLiteral("<table class=\"toggle box\"[^>]*>"));
    page.replace(product, other ? QStringLiteral("<table style=\"background-color: rgb(236, 236, 236); display: table;\" "
                                                 "class=\"toggle box opened\">")
                                : QStringLiteral("<table class=\"toggle box opened\" style=\"background-color: rgb(236, "
                                                 "236, 236); display: table;\">"));
    static const QRegularExpression tableOpen(QStringLiteral("(<table[^>]*>)(?!<tbody>)"));
    page.replace(tableOpen, QStringLiteral("\\1<tbody>"));
    page.replace(QStringLiteral("</table>"), QStringLiteral("</tbody></table>"));

    // The chrome around the content: a title, hidden fields and buttons.
    return QStringLiteral("<div id=\"ctl00_ContentPlaceHolder1_divTituloConsulta\"><h3>Consulta Completa</h3></div>"
                          "<input type=\"hidden\" name=\"__VIEWSTATE\" value=\"dDwtMTA4NzM0MzU4Ozs+\">"
                          "<input type=\"button\" value=\"Imprimir\" class=\"botao\">"
                          "<div id=\"conteudoDinamico\">") +
           page +
           QStringLiteral("</div><input type=\"submit\" name=\"ctl00$btnVoltar\" value=\"Nova Consulta\">");
}

} // namespace lorvane::nfe::portal_xsl
