// The page flattened by the reader against its rules taken one at a time,
// each over the whole text, on the pages the converter reads, on a page
// grown large from them, and on generated pages whose pieces make tags,
// references, line breaks, separators and blanks meet in every way.

#include "nfe/page/html_form_reader.h"
#include "nfe/page/html_to_xml_converter.h"

#include "core/util/exception.h"
#include "core/util/string_routines.h"
#include "core/util/text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;

std::string str(const QString& s) { return '"' + s.toStdString() + '"'; }

// The upper-cased page as the reader has always made it: the whole text at
// once, or letter by letter when a letter grows.
QString upperAsBefore(const QString& flat)
{
    QString upper = flat.toUpper();
    if (upper.size() != flat.size()) {
        upper = flat;
        for (QChar& c : upper)
            c = c.toUpper();
    }
    return upper;
}

std::vector<std::pair<QString, QString>> portalPages()
{
    std::vector<std::pair<QString, QString>> pages;
    for (const QString& folder : {QStringLiteral(LORVANE_SOURCE_DIR "/nfe/page/testdata"),
                                  QStringLiteral(LORVANE_TESTDATA_DIR "/pages")}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({u"*.html"_s}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                throw core::Exception(u"missing test page "_s + f.fileName());
            pages.emplace_back(name, QString::fromUtf8(f.readAll()));
        }
    }
    return pages;
}

// A page grown to about `bytes` characters: the products of the sample page
// repeated, their descriptions carrying letters that grow when upper-cased,
// letters outside the basic plane, references to line breaks and texts that
// look like the page's own separators and markers.
QString largePage(const QString& sample, qsizetype bytes)
{
    const QString start = u"<table class=\"toggle box\">"_s;
    const qsizetype first = sample.indexOf(start);
    const qsizetype last = sample.lastIndexOf(start);
    const qsizetype end = sample.indexOf(u"<div id=\"Totais\""_s);
    if (first < 0 || last < first || end < last)
        throw core::Exception(u"sample page without products"_s);
    const QString products = sample.mid(first, end - first);
    const QStringList oddities = {
        u"Stra\u00DFe ma\u00DF"_s, u"Letra \U00010428 deseret"_s, u"linha&#13;&#10;quebrada"_s, u"&#x1D400; negrito"_s,
        u"pipe |&amp;| falso"_s,  u"\"toggle\nbox\"> fora"_s,      u"a \r\n b"_s,                    u"&nbsp; &amp;nbsp;"_s,
        u"#PRODUTO# texto"_s,     u"<b >negrito</ b>"_s,          u"  muitos   brancos  "_s,        u"&unknown; &#xD800;"_s,
    };
    QString page = sample.left(first);
    page.reserve(bytes + sample.size());
    for (int i = 0; page.size() < bytes; ++i) {
        QString p = products;
        p.replace(u"descricao\"><span>"_s, u"descricao\"><span>"_s + oddities[i % oddities.size()]);
        page += p;
    }
    page += sample.mid(end);
    return page;
}

// The rules one at a time, each a pass over the whole text: replacements,
// tags (with references decoded for the converter, which reads pages as a
// browser gives them), line breaks, blanks beside separators, runs of
// blanks.
QString flattenedByTheRules(const THTMLFormReader& r, const QString& page)
{
    const bool decode = dynamic_cast<const THTMLToXMLConverter*>(&r) != nullptr;
    const auto text = [decode](QStringView t) {
        return decode && t.contains(u'&') ? THTMLFormReader::DecodeEntities(t) : t.toString();
    };
    QString s = page;
    for (int i = 0; i < r.ReplacementCount(); ++i)
        s = core::ReplaceAll(s, QStringList{r.Replacement(i)->OldStr()}, r.Replacement(i)->NewStr());
    QString out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = s.indexOf(u'<', pos);
        const qsizetype gt = lt < 0 ? -1 : s.indexOf(u'>', lt);
        if (gt < 0)
            break;
        out += text(QStringView(s).mid(pos, lt - pos));
        out += r.TagToText(core::Trim(QStringView(s).mid(lt + 1, gt - lt - 1)));
        pos = gt + 1;
    }
    const qsizetype open = s.indexOf(u'<', pos);
    out += text(QStringView(s).mid(pos, open < 0 ? s.size() - pos : open - pos));
    if (open >= 0)
        out += s.mid(open);
    const QString sep = r.FieldSep();
    if (!r.LineBreak().isEmpty())
        out.replace(r.LineBreak(), sep);
    // Removed in place, one blank at a time; a blank that ends the text stays.
    for (qsizetype i = out.indexOf(sep); i >= 0; i = out.indexOf(sep, i + sep.size())) {
        while (i > 0 && out[i - 1] == u' ')
            out.remove(--i, 1);
        while (i + sep.size() < out.size() - 1 && out[i + sep.size()] == u' ')
            out.remove(i + sep.size(), 1);
    }
    while (out.contains(u"  "_s))
        out.replace(u"  "_s, u" "_s);
    return out;
}

struct ReaderKind {
    const char* name;
    std::function<std::unique_ptr<THTMLFormReader>()> make;
};

const ReaderKind kReaders[] = {
    {"converter", [] { return std::unique_ptr<THTMLFormReader>(new THTMLToXMLConverter); }},
    {"plain reader", [] { return std::make_unique<THTMLFormReader>(); }},
    {"plain reader without input values",
     [] {
         auto r = std::make_unique<THTMLFormReader>();
         r->SetKeepInputValues(false);
         r->SetLineBreak(QString());
         return r;
     }},
};

void expectSameFlattening(THTMLFormReader& r, const QString& page, const std::string& what)
{
    const QString inSteps = flattenedByTheRules(r, page);
    ASSERT_EQ(r.Flatten(page), inSteps) << what;
    r.SetHTML(page);
    ASSERT_EQ(r.FlatText(), inSteps) << what;
    ASSERT_EQ(r.FlatHTML(), upperAsBefore(inSteps)) << what;
    ASSERT_EQ(r.GroupDef(), r.FlatHTML()) << what;
}

TEST(FlattenByTheRules, EqualsTheRulesTakenOneByOneOnPortalPages)
{
    auto pages = portalPages();
    ASSERT_GE(pages.size(), 5u);
    pages.emplace_back(u"large page"_s, largePage(pages.front().second, 2'000'000));
    for (const ReaderKind& kind : kReaders) {
        const auto r = kind.make();
        for (const auto& [name, page] : pages)
            expectSameFlattening(*r, page, std::string(kind.name) + " on " + name.toStdString());
    }
}

TEST(FlattenByTheRules, EqualsTheRulesTakenOneByOneOnGeneratedPages)
{
    const QStringList pieces = {
        u"<legend class=\"titulo-aba\">"_s, u"<legend>"_s, u"</legend>"_s, u"<div id=\"aba_nft_1\">"_s,
        u"<td class=\"fixo-prod-serv-numero\">"_s, u"<td>"_s, u"<label>"_s, u"</label>"_s,
        u"<table class=\"toggle box\">"_s, u"\"toggle box\">"_s, u"\"toggle\nbox\">"_s,
        u"<tr class=\"col-3\"><td><span>"_s, u"<input type=\"hidden\" value=\"x\">"_s,
        u"<input value=\"a&amp;b\">"_s, u"<input value=\"\">"_s, u"<br>"_s, u"< br />"_s, u"<"_s, u">"_s,
        u"\r\n"_s, u"\r"_s, u"\n"_s, u"&#13;"_s, u"&#10;"_s, u"&#13;&#10;"_s, u" "_s, u"   "_s, u"&nbsp;"_s,
        u"&#160;"_s, u"|&|"_s, u"|&amp;|"_s, u"|"_s, u"&"_s, u"&amp;"_s, u"&lt;b&gt;"_s, u"a"_s, u"Valor"_s,
        u"\u00DF"_s, u"\u0149"_s, u"\U00010428"_s, u"\u00E7\u00E3o"_s, u"&#x1F600;"_s,
        // Replacements are found without regard to case, and the long s
        // and the Kelvin sign fold to ASCII letters.
        u"\"TOGGLE Box\">"_s, u"<TR CLASS=\"COL-3\"><TD><SPAN>"_s, u"<tr cla\u017F\u017F=\"col-3\"><td><\u017Fpan>"_s,
        u"&NBSP;"_s, u"&nb\u017Fp;"_s, u"&AmP;"_s, u"\u212A"_s, u"\u017F"_s,
    };
    std::mt19937 rng(20261217);
    std::uniform_int_distribution<int> count(0, 50);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    for (const ReaderKind& kind : kReaders) {
        const auto r = kind.make();
        for (int i = 0; i < 2000; ++i) {
            QString page;
            for (int n = count(rng); n > 0; --n)
                page += pieces[pick(rng)];
            expectSameFlattening(*r, page, std::string(kind.name) + " on " + str(page));
        }
    }
}

// The texts between a page's tags (labels, values): every character of the
// first 256, and blanks doubled, leading, trailing or next to a separator,
// at every place of short and long texts.
TEST(FlattenByTheRules, TextsBetweenTagsEqualTheRulesForEveryCharacterOfTheFirst256)
{
    QStringList texts;
    for (char16_t c = 0x21; c < 0x100; ++c) {
        if (c == u'<' || c == u'>' || c == u'&')
            continue;
        for (int at = 0; at < 17; ++at) {
            QString t = u"abcdefghijklmnopq"_s;
            t[at] = QChar(c);
            texts << t << (u"x "_s + t + u" y"_s);
        }
    }
    // Texts shorter than a block, each odd character at each of their places.
    for (const char16_t c : {u' ', u'\u00B5', u'\u00FF', u'\u00F7', u'\u00E9', u'Z', u'|', u'\u00DF', u'\u0100', u'\r'})
        for (int size = 1; size <= 9; ++size)
            for (int at = 0; at < size; ++at) {
                QString t = u"abcdefghi"_s.left(size);
                t[at] = QChar(c);
                texts << t;
            }
    const QStringList blanks = {u" "_s, u"  "_s, u"|&|"_s, u" |&| "_s, u"\r\n"_s, u"\u00B5"_s, u"\u00FF"_s, u"\u0100"_s};
    for (const QString& b : blanks)
        for (int at = 0; at < 20; ++at) {
            QString t = u"Valor Total dos Produtos e Servi\u00E7os"_s;
            // Long ones too, the odd characters far into them.
            QString longer = t.repeated(6);
            texts << t.insert(at, b) << longer.insert(at * 11, b);
        }
    std::vector<std::unique_ptr<THTMLFormReader>> readers;
    for (const ReaderKind& kind : kReaders)
        readers.push_back(kind.make());
    for (size_t k = 0; k < readers.size(); ++k) {
        for (const QString& t : std::as_const(texts)) {
            for (const QString& before : {u"<td>"_s, u"<td>x  "_s}) {
                const QString page = before + t + u"</td><td>"_s + t + u" <br>"_s + t;
                expectSameFlattening(*readers[k], page, std::string(kReaders[k].name) + " on " + str(page));
            }
        }
    }
}

} // namespace
} // namespace lorvane::nfe
