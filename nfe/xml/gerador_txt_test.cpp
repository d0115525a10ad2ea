// The generator's TXT image against the straightforward way of building it:
// the whole text split into lines, scanned and joined again at every field.
// That way is kept here as the reference; the generator must give the very
// same text after every step, on hand-picked odd sequences, on random
// sequences over a small layout full of odd cases and on random sequences
// over the writer's own layouts.
#include "nfe/xml/gerador.h"

#include "core/util/string_list.h"
#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "nfe/xml/txt_layout.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <random>
#include <string>
#include <vector>

namespace lorvane::nfe {
namespace {

using namespace Qt::StringLiterals;

const QChar kTrema(0x00A8);

std::string str(const QString& s) { return s.toStdString(); }

// ---- the reference ----------------------------------------------------

QString replaceFirst(const QString& text, const QString& what, const QString& with)
{
    const qsizetype i = text.indexOf(what);
    if (i < 0)
        return text;
    QString out = text;
    out.replace(i, what.size(), with);
    return out;
}

struct Reference {
    core::StringList layout;
    QString txt;
    QString idNivel;

    void setIDNivel(const QString& id) { idNivel = id.toUpper(); }

    void gtNivel(const QString& id)
    {
        setIDNivel(id);
        if (layout.IsEmpty() || id.isEmpty())
            return;
        const QString probe = u'<' + idNivel + u'>';
        for (int i = 0; i < layout.Count(); ++i) {
            const QString& line = layout.Strings(i);
            if (line.toUpper().contains(probe))
                txt += line + u'\r';
        }
    }

    void gtCampo(const QString& tag, const QString& value)
    {
        if (layout.IsEmpty())
            return;
        core::StringList lines;
        lines.SetText(txt);
        const QString level = u'<' + idNivel + u'>';
        const QString probe = u'|' + tag.toUpper() + kTrema;
        const QString target = u'|' + core::Trim(tag).toUpper() + kTrema;
        QString content = value;
        for (QChar& c : content)
            if (c == u'|' || c == u'\r' || c == u'\n')
                c = u' ';
        for (int i = 0; i < lines.Count(); ++i) {
            const QString& line = lines.Strings(i);
            if (line.contains(level) && line.toUpper().contains(probe))
                lines.SetStrings(i, replaceFirst(line, target, u'|' + content));
        }
        txt = lines.Text();
    }

    void gtAjustarRegistros(const QString& id)
    {
        if (layout.IsEmpty())
            return;
        core::StringList lines;
        lines.SetText(txt);
        const QStringList layoutLines = layout.toQStringList();
        for (int i = lines.Count() - 1; i >= 0; --i) {
            const QString& line = lines.Strings(i);
            if (line.contains(kTrema) && layoutLines.contains(line))
                lines.Delete(i);
        }
        for (int i = 0; i < lines.Count(); ++i) {
            const QString& line = lines.Strings(i);
            if (line.indexOf(QLatin1String("^ID^")) > 0)
                lines.SetStrings(i, replaceFirst(line, QStringLiteral("^ID^"), id));
        }
        QStringList placeholders;
        for (int i = 0; i < layout.Count(); ++i) {
            const QString& line = layout.Strings(i);
            qsizetype pos = 0;
            while (true) {
                const qsizetype bar = line.indexOf(u'|', pos);
                if (bar < 0)
                    break;
                const qsizetype mark = line.indexOf(kTrema, bar + 1);
                if (mark < 0)
                    break;
                const qsizetype nextBar = line.indexOf(u'|', bar + 1);
                if (nextBar >= 0 && nextBar < mark) {
                    pos = nextBar;
                    continue;
                }
                placeholders.append(line.mid(bar, mark - bar + 1));
                pos = mark + 1;
            }
        }
        for (int i = 0; i < lines.Count(); ++i) {
            QString line = lines.Strings(i);
            for (const QString& placeholder : placeholders)
                if (line.contains(placeholder))
                    line = replaceFirst(line, placeholder, QStringLiteral("|"));
            lines.SetStrings(i, line);
        }
        for (int i = 0; i < lines.Count(); ++i) {
            QString line = lines.Strings(i);
            const qsizetype gt = line.indexOf(u'>');
            if (gt < 0)
                continue;
            line = core::Trim(QStringView(line).mid(gt + 1));
            const qsizetype bar = line.indexOf(u'|');
            const QString name = bar < 0 ? line : line.left(bar);
            if (name.size() > 2 && name.compare(QLatin1String("NOTA FISCAL"), Qt::CaseInsensitive) != 0 &&
                !core::IsAsciiDigit(name.back())) {
                const qsizetype at = line.indexOf(name, 0, Qt::CaseInsensitive);
                if (at >= 0) {
                    const qsizetype last = at + name.size() - 1;
                    line[last] = line[last].toLower();
                }
            }
            lines.SetStrings(i, line);
        }
        txt = lines.Text();
    }
};

// ---- one step, done to both ---------------------------------------------

struct Step {
    enum Kind { Nivel, Campo, CampoStr, SetNivel, SetTexto, Ajustar, LayoutAdd, LayoutSet, Olhar };
    Step(Kind k, QString first = {}, QString second = {}) : kind(k), a(std::move(first)), b(std::move(second)) {}
    Kind kind;
    QString a;
    QString b;
};

QString describe(const Step& s)
{
    static const char* names[] = {"gtNivel",         "gtCampo",  "wCampo",    "SetIDNivel", "SetArquivoFormatoTXT",
                                  "gtAjustarRegistros", "layout+", "layout=", "text"};
    QString a = s.a, b = s.b;
    a.replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s);
    b.replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s);
    return QString::fromLatin1(names[s.kind]) + u"("_s + a + u", "_s + b + u")"_s;
}

// Does the step to the generator and the reference; false and a message
// when the texts then differ.
void apply(TGerador& g, Reference& r, const Step& s)
{
    switch (s.kind) {
    case Step::Nivel:
        g.gtNivel(s.a);
        r.gtNivel(s.a);
        break;
    case Step::Campo:
        g.gtCampo(s.a, s.b);
        r.gtCampo(s.a, s.b);
        break;
    case Step::CampoStr:
        // A text field of the writer: tag and value trimmed, then placed.
        // Its ID is no layout's tag, so it brings no record of its own.
        g.wCampo(tcStr, u"ZZ99"_s, s.a, 0, 2000, 1, s.b);
        r.gtCampo(core::Trim(s.a), core::Trim(s.b));
        break;
    case Step::SetNivel:
        g.SetIDNivel(s.a);
        r.setIDNivel(s.a);
        break;
    case Step::SetTexto:
        g.SetArquivoFormatoTXT(s.a);
        r.txt = s.a;
        break;
    case Step::Ajustar:
        g.gtAjustarRegistros(s.a);
        r.gtAjustarRegistros(s.a);
        break;
    case Step::LayoutAdd:
        g.LayoutArquivoTXT().Add(s.a);
        r.layout.Add(s.a);
        break;
    case Step::LayoutSet:
        g.LayoutArquivoTXT().SetText(s.a);
        r.layout.SetText(s.a);
        break;
    case Step::Olhar:
        break;
    }
}

// Runs the steps, comparing the texts where `compareAt` says (always when
// null); returns the number of steps after which the reference's text
// changed, to show the run did something.
template <typename CompareAt>
int runAndCompare(const QStringList& layout, const std::vector<Step>& steps, CompareAt compareAt,
                  const std::string& label)
{
    TGerador g;
    Reference r;
    for (const QString& line : layout) {
        g.LayoutArquivoTXT().Add(line);
        r.layout.Add(line);
    }
    int changes = 0;
    QString history;
    for (size_t i = 0; i < steps.size(); ++i) {
        const QString before = r.txt;
        apply(g, r, steps[i]);
        if (r.txt != before)
            ++changes;
        history += describe(steps[i]) + u'\n';
        if (compareAt(i) || i + 1 == steps.size()) {
            if (g.ArquivoFormatoTXT() != r.txt) {
                ADD_FAILURE() << label << ": texts differ after step " << i << "\nsteps:\n"
                              << str(history.right(3000)) << "generator:\n"
                              << str(g.ArquivoFormatoTXT()) << "\nreference:\n"
                              << str(r.txt);
                return changes;
            }
        }
        if (g.IDNivel() != r.idNivel) {
            ADD_FAILURE() << label << ": IDNivel differs after step " << i;
            return changes;
        }
    }
    return changes;
}

int runAndCompare(const QStringList& layout, const std::vector<Step>& steps, const std::string& label)
{
    return runAndCompare(layout, steps, [](size_t) { return true; }, label);
}

// ---- hand-picked odd sequences --------------------------------------------

QStringList smallLayout()
{
    const QString d = kTrema;
    return {
        u"<A01>   A|X"_s + d + u"|Y"_s + d + u"|^ID^"_s,
        u"<A01>   A2|X"_s + d + u"|X"_s + d + u"|Z"_s + d,
        u"<b02>   B|x"_s + d + u"|Y"_s + d,
        u"<B02><A01> AB|Y"_s + d + u"|W"_s + d,
        u"<C03>   C|Q"_s + d + u"R"_s + d + u"|S"_s + d,
        u"<C03>   C2|Q"_s + d + u"|"_s,
        u"<D04>   NOTA FISCAL|N"_s + d,
        u"<D04>   D9|M"_s + d + u"|  tail"_s,
        u"<E05>   E|<A01>"_s + d + u"|T"_s + d,
        u"<F06>   F|U"_s + d + u"tail|V"_s + d,
        u"<G07>   G\u00E9|\u00C9X"_s + d + u"|STRASSE"_s + d + u"|stra\u00DFe"_s + d,
        QString(),
        u"<H08>"_s,
        u"no mark|X"_s + d,
        u"<K11>   K|P"_s + d + u"|Q"_s + d,
        u"<K11>   K|1|Q"_s + d,
        u"<K11>   K2|T"_s + d,
    };
}

// A field whose ID tags records of its own (as CEST's I05c does) copies
// them when it is written, fills them, and leaves the fields after it to
// its group's record; left out, it copies nothing; inside a group of the
// same ID it copies nothing again.
TEST(GeradorTxt, FieldWithARecordOfItsOwnCopiesIt)
{
    const QString d = kTrema;
    TGerador g;
    g.LayoutArquivoTXT().SetText(u"<I01>  I|CPROD"_s + d + u"|XPROD"_s + d + u"\r\n<I05C>  I05c|CEST"_s + d +
                                 u"\r\n<W02>  W|VNF"_s + d);
    for (const char* cest : {"2104700", "", "1234567"}) {
        g.wGrupo(u"prod"_s, u"I01"_s);
        g.wCampo(tcStr, u"I02"_s, u"cProd"_s, 1, 60, 1, QString::fromLatin1(cest) + u"P"_s);
        g.wCampo(tcStr, u"I05c"_s, u"CEST"_s, 7, 7, 0, QString::fromLatin1(cest));
        g.wCampo(tcStr, u"I04"_s, u"xProd"_s, 1, 120, 1, u"X"_s + QString::fromLatin1(cest));
        g.wGrupo(u"/prod"_s);
    }
    g.wGrupo(u"W"_s, u"W02"_s);
    g.wCampo(tcStr, u"W02"_s, u"vNF"_s, 1, 15, 1, u"10.00"_s);
    g.wGrupo(u"/W"_s);
    g.gtAjustarRegistros(u"NFe1"_s);
    EXPECT_EQ(str(g.ArquivoFormatoTXT()),
              "I|2104700P|X2104700\r\nI05c|2104700\r\nI|P|X\r\nI|1234567P|X1234567\r\nI05c|1234567\r\n"
              "W|10.00\r\n");
}

TEST(GeradorTxt, OddSequencesGiveTheReferenceTextAtEveryStep)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const QString d = kTrema;
    const std::vector<Case> cases = {
        {"an optional field never written leaves its placeholder to the next record of the level",
         {{Step::Nivel, u"A01"_s}, {Step::Campo, u"X"_s, u"1"_s}, {Step::Nivel, u"A01"_s},
          {Step::Campo, u"Y"_s, u"2"_s}, {Step::Campo, u"Y"_s, u"3"_s}, {Step::Campo, u"X"_s, u"4"_s},
          {Step::Ajustar, u"NFe1"_s}}},
        {"case differences between layout and tag, in marks and placeholders",
         {{Step::Nivel, u"b02"_s}, {Step::Campo, u"x"_s, u"1"_s}, {Step::Campo, u"X"_s, u"2"_s},
          {Step::Campo, u"y"_s, u"3"_s}, {Step::Nivel, u"B02"_s}, {Step::Campo, u"w"_s, u"4"_s},
          {Step::Nivel, u"g07"_s}, {Step::Campo, u"\u00E9x"_s, u"5"_s}, {Step::Campo, u"stra\u00DFe"_s, u"6"_s},
          {Step::Campo, u"STRASSE"_s, u"7"_s}, {Step::Ajustar, u"NFe2"_s}}},
        {"pipes and line breaks inside values",
         {{Step::Nivel, u"A01"_s}, {Step::Campo, u"X"_s, u"a|b"_s}, {Step::Campo, u"Y"_s, u"c\r\nd\re\nf"_s},
          {Step::CampoStr, u"Z"_s, u" g|h "_s}, {Step::Ajustar, u"NFe3"_s}}},
        {"values that hold placeholders, marks and diaereses",
         {{Step::Nivel, u"A01"_s}, {Step::Campo, u"X"_s, u"Y"_s + d}, {Step::Campo, u"Y"_s, u"<B02>"_s},
          {Step::Nivel, u"B02"_s}, {Step::Campo, u"Y"_s, u"k"_s}, {Step::Nivel, u"A01"_s},
          {Step::Campo, u"X"_s, u"Z"_s + d + u"W"_s + d}, {Step::Campo, u"Z"_s, u"z"_s},
          {Step::Campo, u"W"_s, u">"_s}, {Step::Ajustar, u"NFe4"_s}}},
        {"a record with two marks, a field with two diaereses, a mark inside a placeholder",
         {{Step::Nivel, u"A01"_s}, {Step::Nivel, u"C03"_s}, {Step::Campo, u"Q"_s, u"q"_s},
          {Step::Campo, u"Q"_s, u"r"_s}, {Step::Nivel, u"E05"_s}, {Step::Campo, u"<A01>"_s, u"m"_s},
          {Step::Nivel, u"F06"_s}, {Step::Campo, u"U"_s, u"u"_s}, {Step::SetNivel, u"A01"_s},
          {Step::Campo, u"Y"_s, u"y"_s}, {Step::Ajustar, u"NFe5"_s}}},
        {"tags with blanks around them and levels with odd characters",
         {{Step::Nivel, u"A01"_s}, {Step::Campo, u" X"_s, u"1"_s}, {Step::Campo, u"Y "_s, u"2"_s},
          {Step::SetNivel, u"A01>"_s}, {Step::Campo, u"Z"_s, u"3"_s}, {Step::SetNivel, u"<A01"_s},
          {Step::Campo, u"Z"_s, u"4"_s}, {Step::SetNivel, u"A0"_s}, {Step::Campo, u"Z"_s, u"5"_s},
          {Step::Nivel, u"A01"_s}, {Step::Campo, u"Y|"_s, u"6"_s}, {Step::Ajustar, u"NFe6"_s}}},
        {"the text set from outside, read later with the records that follow it",
         {{Step::SetTexto, u"raw|X"_s + d + u"\r<A01> A|X"_s + d}, {Step::Nivel, u"A01"_s},
          {Step::SetNivel, u"A01"_s}, {Step::Campo, u"X"_s, u"1"_s}, {Step::Campo, u"X"_s, u"2"_s},
          {Step::SetTexto, u"abc"_s}, {Step::Nivel, u"D04"_s}, {Step::Campo, u"M"_s, u"3"_s},
          {Step::Ajustar, u"NFe7"_s}}},
        {"the document ID with breaks and placeholders in it, and fields after the last step",
         {{Step::Nivel, u"A01"_s}, {Step::Campo, u"X"_s, u"1"_s}, {Step::Ajustar, u"N|Y"_s + d + u"\r\nZ"_s},
          {Step::Nivel, u"A01"_s}, {Step::Campo, u"Y"_s, u"2"_s}, {Step::Ajustar, QString()}}},
        {"a layout line with a line break in it, and a layout changed mid-way",
         {{Step::LayoutAdd, u"<A01> L|X"_s + d + u"\n<A01> M|Y"_s + d}, {Step::Nivel, u"A01"_s},
          {Step::Campo, u"X"_s, u"1"_s}, {Step::Nivel, u"A01"_s}, {Step::Campo, u"Y"_s, u"2"_s},
          {Step::LayoutSet, u"<A01> N|X"_s + d + u"\r\n<A01> P|Y"_s + d}, {Step::Nivel, u"A01"_s},
          {Step::Campo, u"X"_s, u"3"_s}, {Step::Ajustar, u"NFe9"_s}}},
        {"a record whose value makes it one of the layout's lines, a value ending in blanks at the end of a record",
         {{Step::Nivel, u"K11"_s}, {Step::Campo, u"P"_s, u"1"_s}, {Step::Campo, u"T"_s, u"v  "_s},
          {Step::Nivel, u"K11"_s}, {Step::Campo, u"T"_s, u" w\t"_s}, {Step::Ajustar, u"NFe11"_s}}},
        {"records that received nothing, a record name with a digit, NOTA FISCAL, a mark without fields",
         {{Step::Nivel, u"D04"_s}, {Step::Nivel, u"H08"_s}, {Step::Nivel, u"A01"_s}, {Step::Nivel, u"D04"_s},
          {Step::Campo, u"N"_s, u"n"_s}, {Step::Ajustar, u"NFe10"_s}}},
    };
    for (const Case& c : cases) {
        const int changes = runAndCompare(smallLayout(), c.steps, c.what);
        EXPECT_GT(changes, 2) << c.what;
    }
}

// ---- random sequences -----------------------------------------------------

template <typename T>
const T& pick(std::mt19937& rng, const std::vector<T>& from)
{
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
}

std::vector<Step> randomSteps(std::mt19937& rng, int count, const std::vector<QString>& ids,
                              const std::vector<QString>& tags, const std::vector<QString>& values,
                              const std::vector<QString>& layoutLines)
{
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        const int p = percent(rng);
        if (p < 22)
            steps.push_back({Step::Nivel, pick(rng, ids)});
        else if (p < 70)
            steps.push_back({Step::Campo, pick(rng, tags), pick(rng, values)});
        else if (p < 82) {
            // A field written by the XML side always has a tag name.
            const QString& tag = pick(rng, tags);
            steps.push_back({tag.isEmpty() ? Step::Campo : Step::CampoStr, tag, pick(rng, values)});
        }
        else if (p < 90)
            steps.push_back({Step::SetNivel, pick(rng, ids)});
        else if (p < 92)
            steps.push_back({Step::Ajustar, pick(rng, values)});
        else if (p < 93)
            steps.push_back({Step::SetTexto, percent(rng) < 70 ? QString() : pick(rng, values)});
        else if (p < 94 && !layoutLines.empty())
            steps.push_back({Step::LayoutAdd, pick(rng, layoutLines)});
        else
            steps.push_back({Step::Olhar});
    }
    return steps;
}

TEST(GeradorTxt, RandomSequencesOverOddLayoutGiveTheReferenceText)
{
    const QString d = kTrema;
    const std::vector<QString> ids = {u"A01"_s, u"a01"_s, u"B02"_s, u"b02"_s, u"C03"_s, u"D04"_s,
                                      u"E05"_s, u"F06"_s, u"G07"_s, u"g07"_s, u"H08"_s, u"K11"_s,
                                      u"Z99"_s, u"A0"_s,  u"<A01>"_s, QString()};
    const std::vector<QString> tags = {u"X"_s,  u"x"_s,    u"Y"_s,       u"y"_s,        u"Z"_s,
                                       u"W"_s,  u"Q"_s,    u"R"_s,       u"Q"_s + d + u"R"_s, u"S"_s,
                                       u"N"_s,  u"M"_s,    u"<A01>"_s,   u"T"_s,        u"U"_s,
                                       u"V"_s,  u"\u00E9x"_s, u"STRASSE"_s, u"stra\u00DFe"_s, u" X"_s,
                                       u"X "_s, u"Y|"_s,   u"P"_s,       u"T"_s,        QString()};
    const std::vector<QString> values = {QString(), u"v"_s,      u"12.50"_s,        u"a|b"_s,   u"c\r\nd"_s,
                                         u"e\nf"_s,  d,          u"X"_s + d,        u"Y"_s + d, u"<A01>"_s,
                                         u"<B02>"_s, u">"_s,     u"<"_s,            u"^ID^"_s,  u"\u00C4\u00DF"_s,
                                         u"  s  "_s, u"|Z"_s + d, u"W"_s + d + u"|"_s, u"q"_s,  u"NFe35"_s, u"1"_s, u"t  "_s};
    const std::vector<QString> extraLines = {u"<A01> K|X"_s + d, u"<C03> L|Q"_s + d + u"\r<A01> L2|Y"_s + d};

    std::mt19937 rng(20261217);
    int changes = 0;
    for (int run = 0; run < 300; ++run) {
        const int length = std::uniform_int_distribution<int>(5, 80)(rng);
        const std::vector<Step> steps = randomSteps(rng, length, ids, tags, values, extraLines);
        // Half the runs look at the text only at the end: the records are
        // then never put together in between.
        const bool everyStep = run % 2 == 0;
        changes += runAndCompare(smallLayout(), steps, [&](size_t) { return everyStep; },
                                 "run " + std::to_string(run));
        if (HasFailure())
            return;
    }
    EXPECT_GT(changes, 3000);
}

// The marks and placeholders of a layout text, as tags a writer would pass.
void namesOf(const QString& layout, std::vector<QString>& ids, std::vector<QString>& tags)
{
    static const QRegularExpression mark(u"<([^<>|]+)>"_s);
    static const QRegularExpression placeholder(u"\\|([^|\u00A8]+)\u00A8"_s);
    for (auto it = mark.globalMatch(layout); it.hasNext();) {
        const QString id = it.next().captured(1);
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    for (auto it = placeholder.globalMatch(layout); it.hasNext();) {
        const QString tag = it.next().captured(1);
        if (std::find(tags.begin(), tags.end(), tag) == tags.end())
            tags.push_back(tag);
    }
}

TEST(GeradorTxt, RandomDocumentsOverTheWritersLayoutsGiveTheReferenceText)
{
    const std::vector<QString> values = {u"1"_s,      u"35"_s,    u"Venda"_s, u"12.50"_s, u"0.00"_s,
                                         u"a|b"_s,    u"c\r\nd"_s, QString(), u"7891234567895"_s,
                                         u"S\u00E3o Paulo"_s, u"\u00A8"_s, u"<I01>"_s};
    std::mt19937 rng(1217);
    int changes = 0;
    for (const char* versao : {"1.10", "2.00", "3.10", "4.00"}) {
        const QString layoutText = BuildTXTLayout(QString::fromLatin1(versao));
        ASSERT_FALSE(layoutText.isEmpty()) << versao;
        core::StringList lines;
        lines.SetText(layoutText);
        std::vector<QString> ids;
        std::vector<QString> tags;
        namesOf(layoutText, ids, tags);
        ASSERT_GT(ids.size(), 20u) << versao;
        ASSERT_GT(tags.size(), 100u) << versao;
        // Tags as the writer spells them: mostly not upper-case.
        for (size_t i = 0; i < tags.size(); i += 2)
            tags[i] = tags[i].toLower();
        // Groups open, then fields mostly of the records those groups copied.
        std::vector<Step> steps;
        for (int group = 0; group < 300; ++group) {
            const QString id = pick(rng, ids);
            steps.push_back({Step::Nivel, id});
            std::vector<QString> ownIds;
            std::vector<QString> own;
            namesOf(layoutText.split(u'\n').filter(u'<' + id + u'>').join(u'\n'), ownIds, own);
            const int fields = std::uniform_int_distribution<int>(0, 8)(rng);
            for (int f = 0; f < fields; ++f) {
                const bool fromOwn = !own.empty() && std::uniform_int_distribution<int>(0, 3)(rng) != 0;
                const QString tag = fromOwn ? pick(rng, own) : pick(rng, tags);
                steps.push_back({f % 3 == 2 ? Step::CampoStr : Step::Campo, tag, pick(rng, values)});
            }
        }
        steps.push_back({Step::Ajustar, u"NFe35200112345678000199550010000000011000000010"_s});
        changes += runAndCompare(lines.toQStringList(), steps, [](size_t i) { return i % 97 == 0; },
                                 std::string("layout ") + versao);
    }
    EXPECT_GT(changes, 1000);
}

} // namespace
} // namespace lorvane::nfe
