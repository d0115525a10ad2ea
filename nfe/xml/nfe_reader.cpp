// NF-e XML reader: the start (Id, version, emptying the document), then one
// function per group in the order of the document, each mirroring the
// writer's group of the same name.

#include "nfe/xml/nfe_reader.h"

#include "core/util/exception.h"
#include "core/util/integer_text.h"
#include "core/util/text.h"
#include "nfe/rules/code_tables.h"
#include "nfe/rules/nfe_code_tables.h"
#include "nfe/xml/icms_groups.h"

#include <algorithm>
#include <limits>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace lorvane::nfe {

using namespace Qt::StringLiterals;

namespace {

const int kBrasil = 1058;
// The most items an invoice may hold.
const int kMaxItens = 990;
// Deeper than any group of the layout, with room to spare.
const int kMaxDepth = 32;

bool hasDigit(const QString& text)
{
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

// The version attribute as a number ("." or "," as separator); -1 when it
// is none.
double versionNumber(const QString& text)
{
    QString s = core::Trim(text);
    s.replace(u',', u'.');
    if (s.isEmpty())
        return -1;
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || c == u'.'))
            return -1;
    bool ok = false;
    const double value = s.toDouble(&ok);
    return ok && std::isfinite(value) ? value : -1;
}

} // namespace

// A tag name asked for by the reader, worked out once per program.
#define TAG(s) ([]() -> const XmlName& { static const XmlName name(u"" s); return name; }())

struct TNFeR::Groups {
    TNFeR& r;
    TLeitor& l;
    TNFe& nfe;
    // The document parsed, and where the reader stands in it: each level
    // the element last cut there (level 0 the whole document), and the
    // level whose element is the group whose fields are read (-1: none).
    XmlTree tree;
    XmlTree::GroupIndex levels[11];
    int current = 0;
    // The last repeated element cut, so that the next one is looked for
    // after it instead of counting from the first.
    struct LastCut {
        const XmlName* tag = nullptr;
        int level = -1;
        int parentBegin = -1;
        int item = 0;
        int end = 0;
    } lastCut;
    double versao = 0;
    // Where coded fields are, for the warnings: within an item, the item's
    // "det[n]/" goes before it, put together only when a warning is made.
    QString path;
    bool inItem = false;
    int itemNumber = 0;
    // The elements read (a field's value, a group cut, an attribute's
    // element) and those above them: what is left unread at the end is
    // reported by its path.
    std::vector<bool> read;

    // Decimal fields are digits with implied places (the reader's option).
    const bool intDecimals;

    explicit Groups(TNFeR& reader)
        : r(reader), l(reader.FLeitor), nfe(reader.FNFe), tree(reader.FLeitor.Arquivo()),
          intDecimals(reader.FLeitor.FloatIsIntString())
    {
        levels[0].set(tree, tree.whole());
        read.assign(size_t(tree.count()), false);
    }

    bool from200() const { return std::lround(versao * 100) >= 200; }
    bool from300() const { return std::lround(versao * 100) >= 300; }
    bool from400() const { return std::lround(versao * 100) >= 400; }

    static QString joined(const QString& base, const QString& part) { return base.isEmpty() ? part : base + part; }

    QString where(const XmlName& tag) const
    {
        return (inItem ? u"det[%1]/"_s.arg(itemNumber) + path : path) + tag.toString();
    }
    void warn(const XmlName& tag, const QString& text) { r.FAvisos.append({where(tag), text}); }
    // A value the model cannot hold as written: the file is refused rather
    // than rewritten with another value.
    [[noreturn]] void refuse(const XmlName& tag, const QString& text, const QString& why) const
    {
        throw core::Exception(u"O campo %1 não pode ser lido: \"%2\" %3."_s.arg(where(tag), shortened(text), why));
    }
    static QString shortened(const QString& text)
    {
        return text.size() <= 40 ? text : text.left(40) + u"… ("_s + QString::number(text.size()) + u" caracteres)"_s;
    }

    // ---- typed fields of the current group ----

    // The first element of that name in the group; -1 when none.
    int at(const XmlName& tag) { return current < 0 ? -1 : levels[current].find(tag); }
    XmlTree::Range group() const { return current < 0 ? XmlTree::Range{} : levels[current].range(); }
    // The whole document as the group.
    void wholeGroup() { current = 0; }
    // The element taken as read, and so every element above it: an
    // element is marked only once all above it are.
    int marked(int element)
    {
        for (int e = element; e >= 0 && !read[size_t(e)]; e = tree.parent(e))
            read[size_t(e)] = true;
        return element;
    }
    // The element and everything below it, taken as read.
    void markedWhole(int element)
    {
        const XmlTree::Range whole = tree.range(element);
        std::fill(read.begin() + whole.begin + 1, read.begin() + whole.end, true);
        marked(element);
    }
    // The field's content (the first element of that name in the group);
    // false when the group holds none, or holds the stop element first.
    bool field(const XmlName& tag, QString& content, const XmlName* stop = nullptr)
    {
        content.clear();
        const int e = fieldAt(tag, stop);
        if (e < 0)
            return false;
        content = tree.text(e);
        return true;
    }
    // The field's element, taken as read; -1 as field() gives false.
    int fieldAt(const XmlName& tag, const XmlName* stop = nullptr)
    {
        const int e = at(tag);
        if (e < 0)
            return -1;
        if (stop) {
            const int s = at(*stop);
            if (s >= 0 && s < e)
                return -1;
        }
        return marked(e);
    }
    // The field's text as the parser holds it (UTF-8), for a value that is
    // no text of the model's (numbers, codes); empty as field() gives false.
    std::string_view bytes(const XmlName& tag, std::string& joined)
    {
        const int e = fieldAt(tag);
        return e < 0 ? std::string_view() : tree.textBytes(e, joined);
    }
    // The group holds an element of that name.
    bool holds(const XmlName& tag) { return marked(at(tag)) >= 0; }
    // A value of a kind read by the general conversion (dates, times, and
    // decimals when the field reader takes them as integer texts).
    core::Variant value(TnfeTipoCampo kind, const XmlName& tag, const QString& content)
    {
        return FieldValue(kind, tag.toString(), content, intDecimals);
    }

    QString str(const XmlName& tag, const XmlName* stop = nullptr)
    {
        QString content;
        field(tag, content, stop);
        return content;
    }
    QString esp(const XmlName& tag) { return str(tag); }
    // A whole number as written, or the file refused when it does not fit.
    template <class T>
    T whole(const XmlName& tag)
    {
        std::string joined;
        const std::string_view content = bytes(tag, joined);
        // FieldInteger64 gives 0 for a number past 64 bits.
        const int64_t value = FieldInteger64(content);
        if ((value == 0 && anyDigitBut0(content)) || value < std::numeric_limits<T>::min() ||
            value > std::numeric_limits<T>::max())
            refuse(tag, fromBytes(content), u"é um número grande demais"_s);
        return T(value);
    }
    int num(const XmlName& tag) { return whole<int>(tag); }
    static bool anyDigitBut0(std::string_view text)
    {
        return std::any_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; });
    }
    // A code keeps the width it was read in when a leading zero shows it.
    TCodigoNumerico codigo(const XmlName& tag)
    {
        std::string joined;
        const std::string_view content = bytes(tag, joined);
        const int value = FieldInteger(content);
        // The width in characters, as the text has them.
        const QString text = fromBytes(content);
        if (text.size() > 1 && text.front() == u'0')
            return TCodigoNumerico(value, int(text.size()));
        return value;
    }
    int64_t num64(const XmlName& tag) { return whole<int64_t>(tag); }
    // A decimal as written, or the file refused: "NaN", "Infinity", a number
    // past a double's range or no number at all would be read as 0.
    // Read from the parser's bytes: a number needs no text of its own.
    double number(const XmlName& tag, std::string_view content) const
    {
        double value = 0;
        if (!content.empty() && !ReadDecimal(content, value))
            refuse(tag, fromBytes(content), notANumber());
        return value;
    }
    static QString fromBytes(std::string_view bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }
    static QString notANumber() { return u"não é um número que caiba no campo"_s; }
    TDateTime dat(const XmlName& tag)
    {
        QString content;
        return field(tag, content) ? value(tcDat, tag, content).toDateTime() : 0;
    }
    TDateTime dh(const XmlName& tag)
    {
        QString content;
        return field(tag, content) ? value(tcDatHor, tag, content).toDouble() : 0;
    }
    // The UTC offset a date-time field carries ("-02:00"; "Z" as
    // "+00:00", the same instant in the form the layout takes); empty when
    // it has none.
    QString offset(const XmlName& tag)
    {
        QString content;
        if (!field(tag, content))
            return QString();
        if (content.endsWith(u'Z'))
            return u"+00:00"_s;
        if (content.size() < 6)
            return QString();
        const QStringView tail = QStringView(content).right(6);
        const bool shaped = (tail[0] == u'-' || tail[0] == u'+') && tail[1].isDigit() && tail[2].isDigit() &&
                            tail[3] == u':' && tail[4].isDigit() && tail[5].isDigit();
        return shaped && content.size() > 19 ? tail.toString() : QString();
    }
    TDateTime hor(const XmlName& tag)
    {
        QString content;
        return field(tag, content) ? value(tcHor, tag, content).toDateTime() : 0;
    }
    double dbl(TnfeTipoCampo kind, const XmlName& tag, const QString& content)
    {
        return intDecimals ? value(kind, tag, content).toDouble() : FieldDecimal(content);
    }
    // A decimal whose text has more significant digits than a double keeps
    // keeps the text as well.
    TDecimal decimal(TnfeTipoCampo kind, const XmlName& tag)
    {
        if (intDecimals) {
            QString content;
            return field(tag, content) ? TDecimal(value(kind, tag, content).toDouble()) : TDecimal();
        }
        const int e = fieldAt(tag);
        if (e < 0)
            return {};
        std::string joined;
        const std::string_view content = tree.textBytes(e, joined);
        const double v = number(tag, content);
        return significantDigits(content) > 15 ? TDecimal(v, fromBytes(content)) : TDecimal(v);
    }
    static int significantDigits(std::string_view text)
    {
        int count = 0;
        int zeros = 0; // zeros seen since the last other digit: trailing ones are no precision
        bool started = false;
        for (char c : text) {
            if (c < '0' || c > '9')
                continue;
            if (c == '0') {
                if (started)
                    ++zeros;
                continue;
            }
            started = true;
            count += zeros + 1;
            zeros = 0;
        }
        return count;
    }
    // An amount read once, exactly from its text, or the file refused.
    Currency cur(TnfeTipoCampo kind, const XmlName& tag)
    {
        if (intDecimals) {
            QString content;
            field(tag, content);
            return FieldAmount(kind, content, true);
        }
        const int e = fieldAt(tag);
        if (e < 0)
            return Currency();
        std::string joined;
        const std::string_view content = tree.textBytes(e, joined);
        Currency value;
        if (content.empty())
            return value;
        switch (ReadAmount(content, value)) {
        case AmountReading::Read:
            return value;
        case AmountReading::TooLarge:
            refuse(tag, fromBytes(content), u"é um valor grande demais"_s);
        case AmountReading::NotANumber:
            break;
        }
        refuse(tag, fromBytes(content), notANumber());
    }
    Currency de2(const XmlName& tag) { return cur(tcDe2, tag); }
    Currency de3(const XmlName& tag) { return cur(tcDe3, tag); }
    Currency de4(const XmlName& tag) { return cur(tcDe4, tag); }
    // The amounts of a group that may hold any of many: each that the group
    // holds read into its field of the model, in the table's order.
    template <class T>
    struct Amount {
        const XmlName& tag;
        Currency T::*field;
        TnfeTipoCampo kind;
    };
    template <class T, size_t N>
    void amounts(T& to, const Amount<T> (&fields)[N])
    {
        for (const Amount<T>& f : fields)
            if (at(f.tag) >= 0)
                to.*f.field = cur(f.kind, f.tag);
    }

    // rCampoCNPJCPF on the current group.
    QString cnpjCpf()
    {
        QString result = str(TAG("CNPJ"));
        if (core::Trim(result).isEmpty())
            result = str(TAG("CPF"));
        return result;
    }

    // cnpjCpf for a party whose number the writer must give back as read:
    // one the model would write as another kind of number, or as other
    // digits, is refused with a message naming the party (`whose`).
    QString unchangedCnpjCpf(const QString& whose)
    {
        const QString number = cnpjCpf();
        const bool cnpj = !core::Trim(str(TAG("CNPJ"))).isEmpty();
        const qsizetype size = cnpj ? 14 : 11;
        const bool digits = std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!number.isEmpty() && !(digits && number.size() == size))
            throw core::Exception(u"O %1 %2 \"%3\" não pode ser lido sem mudar: são esperados %4 algarismos"_s
                                      .arg(cnpj ? u"CNPJ"_s : u"CPF"_s, whose, number)
                                      .arg(size));
        return number;
    }

    // A coded field: the table's value; a text the table does not hold is
    // reported and gets the table's first value, as the table gives it.
    template <class E>
    E code(E (*table)(bool&, const QString&), const XmlName& tag)
    {
        return lookup(table, tag, str(tag));
    }
    template <class E>
    E lookup(E (*table)(bool&, const QString&), const XmlName& tag, const QString& text)
    {
        bool ok = false;
        const E value = table(ok, text);
        if (!ok && !core::Trim(text).isEmpty())
            warn(tag, text);
        return value;
    }

    // A code read as a whole number; the raw text decides the warning.
    template <class E>
    E intCode(E (*table)(bool&, const QString&), const XmlName& tag)
    {
        std::string joined;
        const std::string_view content = bytes(tag, joined);
        bool ok = false;
        const E value = table(ok, QString::number(FieldInteger(content)));
        if (!ok && !fromBytes(content).isEmpty())
            warn(tag, fromBytes(content));
        return value;
    }

    // The item-th repeated element at a level; false when there is none
    // (the group emptied, the levels kept).
    bool cut(int level, const XmlName& tag, int item = 1)
    {
        XmlTree::GroupIndex& parent = levels[level - 1];
        const XmlTree::Range within = parent.range();
        int found;
        if (item == 1)
            found = parent.find(tag);
        else if (lastCut.tag == &tag && lastCut.level == level && lastCut.parentBegin == within.begin &&
                 lastCut.item == item - 1)
            found = tree.find(tag, {lastCut.end, within.end});
        else
            found = tree.find(tag, within, item);
        if (found < 0) {
            current = -1;
            return false;
        }
        levels[level].set(tree, tree.range(marked(found)));
        current = level;
        lastCut = {&tag, level, within.begin, item, levels[level].range().end};
        return true;
    }
    // The value of an attribute of the first element tag in the group (of
    // the group's own element when tag is blank).
    QString attribute(QStringView name, const XmlName* tag = nullptr)
    {
        if (group().isEmpty())
            return QString();
        return tree.attribute(marked(tag ? at(*tag) : group().begin), name);
    }

    // ---- start ----

    void start()
    {
        wholeGroup();
        const QString id = attribute(u"Id", &TAG("infNFe"));
        if (!hasDigit(id))
            throw core::Exception(u"Não encontrei o atributo: Id"_s);
        const double v = versionNumber(attribute(u"versao", &TAG("infNFe")));
        if (v == -1)
            throw core::Exception(u"Não encontrei o atributo: versao"_s);
        tooDeep();

        // Only now that the text is known to be an NF-e does the document
        // give up what it held.
        nfe.Assign(TNFe());
        r.FAvisos.clear();
        nfe.infNFe.ID = id;
        nfe.infNFe.Versao = v;
        versao = nfe.infNFe.Versao;
    }

    // Elements nested past any group of the layout are refused: read, their
    // fields would be taken from wherever they lie.
    void tooDeep() const
    {
        if (tree.depth() <= kMaxDepth)
            return;
        std::vector<int> depth(size_t(tree.count()), 0);
        for (int e = 0; e < tree.count(); ++e) {
            const int parent = tree.parent(e);
            depth[size_t(e)] = parent < 0 ? 1 : depth[size_t(parent)] + 1;
            if (depth[size_t(e)] <= kMaxDepth)
                continue;
            int top = e;
            while (depth[size_t(top)] > 6)
                top = tree.parent(top);
            throw core::Exception(u"O elemento %1/… está aninhado em mais de %2 níveis: o arquivo não pode ser lido."_s
                                      .arg(pathOf(top))
                                      .arg(kMaxDepth));
        }
    }

    // ---- identification and parties ----

    void ide()
    {
        if (!cut(1, TAG("ide")))
            return;
        path = u"ide/"_s;
        TIde& ide = nfe.Ide;
        ide.cUF = num(TAG("cUF"));
        ide.cNF = num(TAG("cNF"));
        ide.natOp = str(TAG("natOp"));
        ide.indPag = code(StrToIndicadorPagamento, TAG("indPag"));
        // From 4.00 the payment indicator belongs to the payments: the one
        // in ide is not written again, so it is reported.
        if (const int e = at(TAG("indPag")); e >= 0 && from400())
            read[size_t(e)] = false;
        ide.modelo = num(TAG("mod"));
        ide.serie = num(TAG("serie"));
        ide.nNF = num(TAG("nNF"));
        // The access key holds the number in nine digits.
        if (ide.nNF > 999999999)
            refuse(TAG("nNF"), str(TAG("nNF")), u"tem mais algarismos que os nove da chave de acesso"_s);
        if (from300()) {
            ide.dEmi = dh(TAG("dhEmi"));
            ide.dEmiUTC = offset(TAG("dhEmi"));
            ide.dSaiEnt = dh(TAG("dhSaiEnt"));
            ide.dSaiEntUTC = offset(TAG("dhSaiEnt"));
        } else {
            ide.dEmi = dat(TAG("dEmi"));
            ide.dSaiEnt = dat(TAG("dSaiEnt"));
            ide.hSaiEnt = hor(TAG("hSaiEnt"));
        }
        ide.tpNF = code(StrToTipoNFe, TAG("tpNF"));
        if (from300())
            ide.idDest = code(StrToDestinoOperacao, TAG("idDest"));
        ide.cMunFG = num(TAG("cMunFG"));
        ide.tpImp = code(StrToTipoImpressao, TAG("tpImp"));
        ide.tpEmis = code(StrToTipoEmissao, TAG("tpEmis"));
        ide.cDV = num(TAG("cDV"));
        ide.tpAmb = code(StrToTipoAmbiente, TAG("tpAmb"));
        ide.finNFe = code(StrToFinalidadeNFe, TAG("finNFe"));
        if (from300()) {
            ide.indFinal = code(StrToConsumidorFinal, TAG("indFinal"));
            ide.indPres = code(StrToPresencaComprador, TAG("indPres"));
        }
        if (from400())
            ide.indIntermed = code(StrToIndIntermed, TAG("indIntermed"));
        ide.procEmi = code(StrToProcessoEmissao, TAG("procEmi"));
        ide.verProc = str(TAG("verProc"));
        ide.dhCont = dh(TAG("dhCont"));
        ide.dhContUTC = offset(TAG("dhCont"));
        ide.xJust = str(TAG("xJust"));

        // Numeric code 0 is kept as written instead of drawing a new one.
        if (ide.cNF == 0)
            ide.cNF = -2;

        ide.NFref.Clear();
        for (int i = 1; cut(2, TAG("NFref"), i); ++i) {
            path = u"ide/NFref[%1]/"_s.arg(i);
            TNFrefCollectionItem& ref = ide.NFref.New();
            ref.refNFe = esp(TAG("refNFe"));
            if (holds(TAG("refNF"))) {
                ref.RefNF.cUF = num(TAG("cUF"));
                ref.RefNF.AAMM = esp(TAG("AAMM"));
                ref.RefNF.CNPJ = esp(TAG("CNPJ"));
                ref.RefNF.modelo = num(TAG("mod"));
                ref.RefNF.serie = num(TAG("serie"));
                ref.RefNF.nNF = num(TAG("nNF"));
            }
            if (holds(TAG("refNFP"))) {
                ref.RefNFP.cUF = num(TAG("cUF"));
                ref.RefNFP.AAMM = esp(TAG("AAMM"));
                ref.RefNFP.CNPJCPF = cnpjCpf();
                ref.RefNFP.IE = esp(TAG("IE"));
                ref.RefNFP.modelo = QString::number(num(TAG("mod")));
                ref.RefNFP.serie = num(TAG("serie"));
                ref.RefNFP.nNF = num(TAG("nNF"));
            }
            ref.refCTe = esp(TAG("refCTe"));
            // The coupon's fields are read when the coupon is there: the
            // model of another reference is no coupon model to warn about.
            if (holds(TAG("refECF"))) {
                ref.RefECF.modelo = code(StrToECFModRef, TAG("mod"));
                ref.RefECF.nECF = str(TAG("nECF"));
                ref.RefECF.nCOO = str(TAG("nCOO"));
            }
        }
    }

    template <class TEnder>
    void endereco(TEnder& e, bool paisPadrao)
    {
        e.xLgr = str(TAG("xLgr"));
        e.nro = str(TAG("nro"));
        e.xCpl = str(TAG("xCpl"));
        e.xBairro = str(TAG("xBairro"));
        e.cMun = num(TAG("cMun"));
        e.xMun = str(TAG("xMun"));
        e.UF = str(TAG("UF"));
        e.CEP = num(TAG("CEP"));
        e.cPais = codigo(TAG("cPais"));
        e.xPais = str(TAG("xPais"));
        e.fone = str(TAG("fone"));
        if (paisPadrao) {
            if (e.cPais == 0)
                e.cPais = kBrasil;
            if (e.xPais.isEmpty())
                e.xPais = u"BRASIL"_s;
        }
    }

    void emit()
    {
        if (!cut(1, TAG("emit")))
            return;
        path = u"emit/"_s;
        TEmit& emit = nfe.Emit;
        // The issuer's number is the invoice's identity.
        emit.CNPJCPF = unchangedCnpjCpf(u"do emitente"_s);
        emit.xNome = str(TAG("xNome"));
        emit.xFant = str(TAG("xFant"));
        emit.IE = str(TAG("IE"));
        emit.IEST = str(TAG("IEST"));
        emit.IM = str(TAG("IM"));
        emit.CNAE = str(TAG("CNAE"));
        emit.CRT = code(StrToCRT, TAG("CRT"));
        // The MEI code came with layout 4.00: before it, no table holds it.
        if (emit.CRT == crtMEI && !from400())
            warn(TAG("CRT"), u"4"_s);
        if (cut(2, TAG("enderEmit")))
            endereco(emit.EnderEmit, true);
    }

    void avulsa()
    {
        if (!cut(1, TAG("avulsa")))
            return;
        TAvulsa& a = nfe.Avulsa;
        a.CNPJ = str(TAG("CNPJ"));
        a.xOrgao = str(TAG("xOrgao"));
        a.matr = str(TAG("matr"));
        a.xAgente = str(TAG("xAgente"));
        a.fone = str(TAG("fone"));
        a.UF = str(TAG("UF"));
        a.nDAR = str(TAG("nDAR"));
        a.dEmi = dat(TAG("dEmi"));
        a.vDAR = de2(TAG("vDAR"));
        a.repEmi = str(TAG("repEmi"));
        a.dPag = dat(TAG("dPag"));
    }

    void dest()
    {
        if (!cut(1, TAG("dest"))) {
            // A document without recipient sells to a non-contributor.
            nfe.Dest.indIEDest = inNaoContribuinte;
            return;
        }
        path = u"dest/"_s;
        TDest& dest = nfe.Dest;
        // The model keeps one number and its length tells CPF from CNPJ: a
        // twelve-digit CPF would come back as a CNPJ padded with zeros. The
        // schemas of every layout refuse such a file, so no authorized invoice
        // holds one, and it is refused as the issuer's is, not changed.
        dest.CNPJCPF = unchangedCnpjCpf(u"do destinatário"_s);
        if (from300())
            dest.idEstrangeiro = str(TAG("idEstrangeiro"));
        dest.xNome = str(TAG("xNome"));
        if (from300())
            dest.indIEDest = code(StrToIndIEDest, TAG("indIEDest"));
        dest.IE = str(TAG("IE"));
        dest.ISUF = str(TAG("ISUF"));
        if (from300())
            dest.IM = str(TAG("IM"));
        dest.Email = str(TAG("email"));
        if (cut(2, TAG("enderDest")))
            endereco(dest.EnderDest, true);
    }

    template <class TLocal>
    void local(TLocal& p, const XmlName& tag)
    {
        if (!cut(1, tag))
            return;
        p.CNPJCPF = cnpjCpf();
        p.xNome = str(TAG("xNome"));
        p.xLgr = str(TAG("xLgr"));
        p.nro = str(TAG("nro"));
        p.xCpl = str(TAG("xCpl"));
        p.xBairro = str(TAG("xBairro"));
        p.cMun = num(TAG("cMun"));
        p.xMun = str(TAG("xMun"));
        p.UF = str(TAG("UF"));
        p.CEP = num(TAG("CEP"));
        p.cPais = codigo(TAG("cPais"));
        p.xPais = str(TAG("xPais"));
        p.fone = str(TAG("fone"));
        p.Email = str(TAG("email"));
        p.IE = str(TAG("IE"));
    }

    void autXML()
    {
        nfe.autXML.Clear();
        for (int i = 1; cut(1, TAG("autXML"), i); ++i)
            nfe.autXML.New().CNPJCPF = cnpjCpf();
    }

    // ---- items ----

    void itens()
    {
        nfe.Det.Clear();
        for (int at = levels[0].find(TAG("det")); at >= 0;
             at = tree.find(TAG("det"), {tree.range(at).end, tree.count()})) {
            // An element det without a number is no item.
            if (!tree.hasAttribute(at, u"nItem"))
                continue;
            const QString numero = tree.attribute(at, u"nItem");
            int nItem = 0;
            if (!core::TryReadDecimalInteger<int>(numero, nItem))
                throw core::EConvertError(u"'%1' is not a valid integer value"_s.arg(numero));
            levels[1].set(tree, tree.range(marked(at)));
            current = 1;
            TDetCollectionItem& item = nfe.Det.New();
            item.Prod.nItem = nItem;
            inItem = true;
            itemNumber = nItem;
            path = QString();
            det(item);
        }
        inItem = false;
        path = QString();
        // The layout's limit: a larger document is read, but no authority
        // takes it.
        if (nfe.Det.Count() > kMaxItens)
            r.FAvisos.append({u"det"_s, u"%1 itens: o leiaute admite no máximo %2"_s.arg(nfe.Det.Count()).arg(kMaxItens)});
    }

    void det(TDetCollectionItem& item)
    {
        item.infAdProd = str(TAG("infAdProd"));
        prod(item.Prod);
        imposto(item);
        if (cut(2, TAG("impostoDevol"))) {
            item.pDevol = de2(TAG("pDevol"));
            if (cut(3, TAG("IPI")))
                item.vIPIDevol = de2(TAG("vIPIDevol"));
        }
        if (cut(2, TAG("obsItem"))) {
            if (cut(3, TAG("obsCont"))) {
                item.obsCont.xCampo = attribute(u"xCampo");
                item.obsCont.xTexto = str(TAG("xTexto"));
            }
            if (cut(3, TAG("obsFisco"))) {
                item.obsFisco.xCampo = attribute(u"xCampo");
                item.obsFisco.xTexto = str(TAG("xTexto"));
            }
        }
    }

    void prod(TProd& p)
    {
        if (!cut(2, TAG("prod")))
            return;
        const QString base = path;
        path = joined(base, u"prod/"_s);
        p.cProd = str(TAG("cProd"));
        p.cEAN = str(TAG("cEAN"));
        p.cBarra = str(TAG("cBarra"));
        p.xProd = str(TAG("xProd"));
        p.NCM = str(TAG("NCM"));
        p.CEST = str(TAG("CEST"));
        if (from400()) {
            p.indEscala = code(StrToIndEscala, TAG("indEscala"));
            p.CNPJFab = str(TAG("CNPJFab"));
            p.cBenef = str(TAG("cBenef"));
        }
        p.EXTIPI = str(TAG("EXTIPI"));
        if (!from200())
            p.genero = str(TAG("genero"));
        p.CFOP = esp(TAG("CFOP"));
        p.uCom = str(TAG("uCom"));
        p.qCom = de4(TAG("qCom"));
        p.vUnCom = decimal(tcDe10, TAG("vUnCom"));
        p.vProd = de2(TAG("vProd"));
        p.cEANTrib = str(TAG("cEANTrib"));
        p.cBarraTrib = str(TAG("cBarraTrib"));
        p.uTrib = str(TAG("uTrib"));
        p.qTrib = de4(TAG("qTrib"));
        p.vUnTrib = decimal(tcDe10, TAG("vUnTrib"));
        p.vFrete = de2(TAG("vFrete"));
        p.vSeg = de2(TAG("vSeg"));
        p.vDesc = de2(TAG("vDesc"));
        p.vOutro = de2(TAG("vOutro"));
        {
            // indTot is read as a number; its text decides the warning.
            std::string joined;
            const std::string_view bytes = this->bytes(TAG("indTot"), joined);
            const QString content = intDecimals ? fromBytes(bytes) : QString();
            double n = 0;
            if (intDecimals)
                n = dbl(tcDe2, TAG("indTot"), content);
            else if (!ReadDecimal(bytes, n))
                n = 0;
            bool ok = false;
            const bool small = n >= 0 && n < 1000 && !std::signbit(n) && n == std::floor(n);
            p.IndTot = StrToIndicadorTotal(ok, small ? QString::number(int(n)) : QString::number(n, 'g', 15));
            if (!ok && !fromBytes(bytes).isEmpty())
                warn(TAG("indTot"), fromBytes(bytes));
        }
        p.xPed = str(TAG("xPed"));
        p.nItemPed = str(TAG("nItemPed"));
        p.nRECOPI = str(TAG("nRECOPI"));
        p.nFCI = str(TAG("nFCI"));

        p.NVE.Clear();
        for (int i = 1; cut(3, TAG("NVE"), i); ++i)
            p.NVE.New().NVE = str(TAG("NVE"));

        p.DI.Clear();
        for (int i = 1; cut(3, TAG("DI"), i); ++i) {
            path = base + u"prod/DI[%1]/"_s.arg(i);
            TDICollectionItem& di = p.DI.New();
            di.nDi = str(TAG("nDI"));
            di.dDi = dat(TAG("dDI"));
            di.xLocDesemb = str(TAG("xLocDesemb"));
            di.UFDesemb = str(TAG("UFDesemb"));
            di.dDesemb = dat(TAG("dDesemb"));
            di.tpViaTransp = intCode(StrToTipoViaTransp, TAG("tpViaTransp"));
            di.vAFRMM = de2(TAG("vAFRMM"));
            di.tpIntermedio = intCode(StrToTipoIntermedio, TAG("tpIntermedio"));
            di.CNPJ = cnpjCpf();
            di.UFTerceiro = str(TAG("UFTerceiro"));
            di.cExportador = str(TAG("cExportador"));
            for (int j = 1; cut(4, TAG("adi"), j); ++j) {
                TAdiCollectionItem& adi = di.adi.New();
                adi.nAdicao = num(TAG("nAdicao"));
                adi.nSeqAdi = num(TAG("nSeqAdic"));
                adi.cFabricante = str(TAG("cFabricante"));
                adi.vDescDI = de2(TAG("vDescDI"));
                adi.nDraw = str(TAG("nDraw"));
            }
        }
        path = joined(base, u"prod/"_s);

        p.detExport.Clear();
        for (int i = 1; cut(3, TAG("detExport"), i); ++i) {
            TdetExportCollectionItem& ex = p.detExport.New();
            ex.nDraw = str(TAG("nDraw"));
            if (cut(4, TAG("exportInd"))) {
                ex.nRE = str(TAG("nRE"));
                ex.chNFe = str(TAG("chNFe"));
                ex.qExport = de4(TAG("qExport"));
            }
        }

        p.rastro.Clear();
        for (int i = 1; cut(3, TAG("rastro"), i); ++i) {
            TRastroCollectionItem& lote = p.rastro.New();
            lote.nLote = str(TAG("nLote"));
            lote.qLote = de3(TAG("qLote"));
            lote.dFab = dat(TAG("dFab"));
            lote.dVal = dat(TAG("dVal"));
            lote.cAgreg = str(TAG("cAgreg"));
        }

        if (cut(3, TAG("veicProd"))) {
            path = joined(base, u"prod/veicProd/"_s);
            TveicProd& v = p.veicProd;
            v.tpOP = code(StrToTipoOperacao, TAG("tpOp"));
            v.chassi = str(TAG("chassi"));
            v.cCor = str(TAG("cCor"));
            v.xCor = str(TAG("xCor"));
            v.pot = str(TAG("pot"));
            // 1.10 names the displacement and the traction capacity
            // otherwise and carries the RENAVAM code.
            v.Cilin = str(from200() ? TAG("cilin") : TAG("CM3"));
            v.pesoL = str(TAG("pesoL"));
            v.pesoB = str(TAG("pesoB"));
            v.nSerie = str(TAG("nSerie"));
            v.tpComb = str(TAG("tpComb"));
            v.nMotor = str(TAG("nMotor"));
            v.CMT = str(from200() ? TAG("CMT") : TAG("CMKG"));
            v.dist = str(TAG("dist"));
            if (!from200())
                v.RENAVAM = str(TAG("RENAVAM"));
            v.anoMod = num(TAG("anoMod"));
            v.anoFab = num(TAG("anoFab"));
            v.tpPint = str(TAG("tpPint"));
            v.tpVeic = codigo(TAG("tpVeic"));
            v.espVeic = num(TAG("espVeic"));
            v.VIN = str(TAG("VIN"));
            v.condVeic = code(StrToCondicaoVeiculo, TAG("condVeic"));
            v.cMod = str(TAG("cMod"));
            v.cCorDENATRAN = str(TAG("cCorDENATRAN"));
            v.lota = codigo(TAG("lota"));
            v.tpRest = num(TAG("tpRest"));
            path = joined(base, u"prod/"_s);
        }

        p.med.Clear();
        for (int i = 1; cut(3, TAG("med"), i); ++i) {
            TmedCollectionItem& med = p.med.New();
            med.cProdANVISA = str(TAG("cProdANVISA"));
            med.xMotivoIsencao = str(TAG("xMotivoIsencao"));
            med.nLote = str(TAG("nLote"));
            med.qLote = de3(TAG("qLote"));
            med.dFab = dat(TAG("dFab"));
            med.dVal = dat(TAG("dVal"));
            med.vPMC = de2(TAG("vPMC"));
        }

        p.arma.Clear();
        for (int i = 1; cut(3, TAG("arma"), i); ++i) {
            path = base + u"prod/arma[%1]/"_s.arg(i);
            TarmaCollectionItem& arma = p.arma.New();
            arma.tpArma = code(StrToTipoArma, TAG("tpArma"));
            arma.nSerie = str(TAG("nSerie"));
            arma.nCano = str(TAG("nCano"));
            arma.descr = str(TAG("descr"));
        }
        path = joined(base, u"prod/"_s);

        if (cut(3, TAG("comb"))) {
            TComb& c = p.comb;
            c.cProdANP = num(TAG("cProdANP"));
            c.pMixGN = de4(TAG("pMixGN"));
            c.descANP = str(TAG("descANP"));
            c.pGLP = de4(TAG("pGLP"));
            c.pGNn = de4(TAG("pGNn"));
            c.pGNi = de4(TAG("pGNi"));
            c.vPart = de2(TAG("vPart"));
            c.CODIF = esp(TAG("CODIF"));
            c.qTemp = de4(TAG("qTemp"));
            // The fuel's own state comes before its ICMSCons subgroup.
            c.UFcons = str(TAG("UFCons"), &TAG("ICMSCons"));
            if (cut(4, TAG("CIDE"))) {
                c.CIDE.qBCProd = de4(TAG("qBCProd"));
                c.CIDE.vAliqProd = de4(TAG("vAliqProd"));
                c.CIDE.vCIDE = de2(TAG("vCIDE"));
            }
            if (cut(4, TAG("encerrante"))) {
                c.encerrante.nBico = num(TAG("nBico"));
                c.encerrante.nBomba = num(TAG("nBomba"));
                c.encerrante.nTanque = num(TAG("nTanque"));
                c.encerrante.vEncIni = de3(TAG("vEncIni"));
                c.encerrante.vEncFin = de3(TAG("vEncFin"));
            }
            if (cut(4, TAG("ICMSComb"))) {
                c.ICMS.vBCICMS = de2(TAG("vBCICMS"));
                c.ICMS.vICMS = de2(TAG("vICMS"));
                c.ICMS.vBCICMSST = de2(TAG("vBCICMSST"));
                c.ICMS.vICMSST = de2(TAG("vICMSST"));
            }
            if (cut(4, TAG("ICMSInter"))) {
                c.ICMSInter.vBCICMSSTDest = de2(TAG("vBCICMSSTDest"));
                c.ICMSInter.vICMSSTDest = de2(TAG("vICMSSTDest"));
            }
            if (cut(4, TAG("ICMSCons"))) {
                c.ICMSCons.vBCICMSSTCons = de2(TAG("vBCICMSSTCons"));
                c.ICMSCons.vICMSSTCons = de2(TAG("vICMSSTCons"));
                c.ICMSCons.UFcons = str(TAG("UFCons"));
            }
        }
        path = base;
    }

    // A group that disagrees with its situation (ICMS00 holding CST 50) is
    // written in the situation's own group: the elements that group has no
    // place for in the layout are named, for their values are not kept.
    void regroupedIcms(const TICMS& icms)
    {
        const XmlTree::Range group = this->group();
        if (group.end - group.begin < 2)
            return;
        const XmlTree::Range held = tree.range(group.begin + 1);
        const QString name = tree.name(held.begin);
        const int v = int(std::lround(versao * 100));
        const bool simples = name.startsWith(u"ICMSSN"_s);
        const QString own = simples ? u"ICMSSN"_s + CSOSNToGroupSuffix(icms.CSOSN)
                                    : u"ICMS"_s + IcmsGroupSuffix(icms.CST, v >= 400);
        if (own == name || !IcmsGroupExists(own, v))
            return;
        const QStringList kept = IcmsGroupElements(own, v);
        QStringList lost;
        for (int e = held.begin + 1; e < held.end; e = tree.range(e).end) {
            const QString field = tree.name(e);
            if (field != u"orig" && field != u"CST" && field != u"CSOSN" && !kept.contains(field))
                lost.append(field);
        }
        if (!lost.isEmpty())
            warn(simples ? TAG("CSOSN") : TAG("CST"), u"grupo "_s + name + u" gravado como "_s + own +
                                                          u", sem lugar para "_s + lost.join(u", "_s) +
                                                          u"; valores não mantidos"_s);
    }

    void imposto(TDetCollectionItem& item)
    {
        if (!cut(2, TAG("imposto")))
            return;
        const QString base = path;
        TImposto& imp = item.Imposto;
        imp.vTotTrib = de2(TAG("vTotTrib"));

        if (cut(3, TAG("ICMS"))) {
            path = joined(base, u"ICMS/"_s);
            TICMS& icms = imp.ICMS;
            icms.orig = code(StrToOrigemMercadoria, TAG("orig"));
            icms.CST = code(StrToCSTIcms, TAG("CST"));
            icms.CSOSN = intCode(StrToCSOSNIcms, TAG("CSOSN"));
            icms.modBC = code(StrToDeterminacaoBaseIcms, TAG("modBC"));
            icms.modBCST = code(StrToDeterminacaoBaseIcmsST, TAG("modBCST"));
            icms.UFST = str(TAG("UFST"));
            icms.motDesICMS = code(StrToMotivoDesoneracaoICMS, TAG("motDesICMS"));
            icms.motDesICMSST = code(StrToMotivoDesoneracaoICMS, TAG("motDesICMSST"));
            // The amounts, in the order they are read; a fresh item holds 0 for
            // those the group lacks.
            static const Amount<TICMS> kAmounts[] = {
                {TAG("pRedBC"), &TICMS::pRedBC, tcDe2},
                {TAG("vBC"), &TICMS::vBC, tcDe2},
                {TAG("pICMS"), &TICMS::pICMS, tcDe2},
                {TAG("vICMSOp"), &TICMS::vICMSOp, tcDe2},
                {TAG("pDif"), &TICMS::pDif, tcDe4},
                {TAG("vICMSDif"), &TICMS::vICMSDif, tcDe2},
                {TAG("vICMS"), &TICMS::vICMS, tcDe2},
                {TAG("vBCFCP"), &TICMS::vBCFCP, tcDe2},
                {TAG("pFCP"), &TICMS::pFCP, tcDe4},
                {TAG("vFCP"), &TICMS::vFCP, tcDe2},
                {TAG("pMVAST"), &TICMS::pMVAST, tcDe2},
                {TAG("pRedBCST"), &TICMS::pRedBCST, tcDe2},
                {TAG("vBCST"), &TICMS::vBCST, tcDe2},
                {TAG("pICMSST"), &TICMS::pICMSST, tcDe2},
                {TAG("vICMSST"), &TICMS::vICMSST, tcDe2},
                {TAG("vBCFCPST"), &TICMS::vBCFCPST, tcDe2},
                {TAG("pFCPST"), &TICMS::pFCPST, tcDe4},
                {TAG("vFCPST"), &TICMS::vFCPST, tcDe2},
                {TAG("pBCOp"), &TICMS::pBCOp, tcDe2},
                {TAG("vBCSTRet"), &TICMS::vBCSTRet, tcDe2},
                {TAG("vICMSSTRet"), &TICMS::vICMSSTRet, tcDe2},
                {TAG("vICMSDeson"), &TICMS::vICMSDeson, tcDe2},
                {TAG("vBCFCPSTRet"), &TICMS::vBCFCPSTRet, tcDe2},
                {TAG("pFCPSTRet"), &TICMS::pFCPSTRet, tcDe4},
                {TAG("vFCPSTRet"), &TICMS::vFCPSTRet, tcDe2},
                {TAG("pST"), &TICMS::pST, tcDe4},
                {TAG("pCredSN"), &TICMS::pCredSN, tcDe2},
                {TAG("vCredICMSSN"), &TICMS::vCredICMSSN, tcDe2},
                {TAG("vBCSTDest"), &TICMS::vBCSTDest, tcDe2},
                {TAG("vICMSSTDest"), &TICMS::vICMSSTDest, tcDe2},
                {TAG("pRedBCEfet"), &TICMS::pRedBCEfet, tcDe4},
                {TAG("vBCEfet"), &TICMS::vBCEfet, tcDe2},
                {TAG("pICMSEfet"), &TICMS::pICMSEfet, tcDe4},
                {TAG("vICMSEfet"), &TICMS::vICMSEfet, tcDe2},
                {TAG("vICMSSTDeson"), &TICMS::vICMSSTDeson, tcDe2},
                {TAG("pFCPDif"), &TICMS::pFCPDif, tcDe4},
                {TAG("vFCPDif"), &TICMS::vFCPDif, tcDe2},
                {TAG("vFCPEfet"), &TICMS::vFCPEfet, tcDe2},
                {TAG("vICMSSubstituto"), &TICMS::vICMSSubstituto, tcDe2},
            };
            amounts(icms, kAmounts);
            // The reader gives the codes' empty values only to absent codes:
            // an optional block of zero values the file held stays.
            icms.comOperacaoPropria = icms.modBC != dbiNenhum;
            icms.comST = icms.modBCST != kDeterminacaoBaseIcmsSTNaoInformado;

            // The partition and repasse variants carry the plain situation
            // code; their group tells them apart (a partition group first).
            // Only four situations can change, so only they look.
            if (icms.CST == cst10 || icms.CST == cst90) {
                if (holds(TAG("ICMSPart")))
                    icms.CST = icms.CST == cst10 ? cstPart10 : cstPart90;
            } else if (icms.CST == cst41 || icms.CST == cst60) {
                if (!holds(TAG("ICMSPart")) && holds(TAG("ICMSST")))
                    icms.CST = icms.CST == cst41 ? cstRep41 : cstRep60;
            }
            regroupedIcms(icms);
        }

        if (cut(3, TAG("ICMSUFDest"))) {
            TICMSUFDest& u = imp.ICMSUFDest;
            u.vBCUFDest = de2(TAG("vBCUFDest"));
            u.vBCFCPUFDest = de2(TAG("vBCFCPUFDest"));
            u.pFCPUFDest = de2(TAG("pFCPUFDest"));
            u.pICMSUFDest = de2(TAG("pICMSUFDest"));
            u.pICMSInter = de2(TAG("pICMSInter"));
            u.pICMSInterPart = de2(TAG("pICMSInterPart"));
            u.vFCPUFDest = de2(TAG("vFCPUFDest"));
            u.vICMSUFDest = de2(TAG("vICMSUFDest"));
            u.vICMSUFRemet = de2(TAG("vICMSUFRemet"));
        }

        if (cut(3, TAG("IPI"))) {
            path = joined(base, u"IPI/"_s);
            TIPI& ipi = imp.IPI;
            ipi.clEnq = str(TAG("clEnq"));
            ipi.CNPJProd = str(TAG("CNPJProd"));
            ipi.cSelo = str(TAG("cSelo"));
            ipi.qSelo = num64(TAG("qSelo"));
            ipi.cEnq = str(TAG("cEnq"));
            // An IPI group without a situation of its own follows the
            // direction of the operation; an item without IPI keeps none.
            if (nfe.Ide.tpNF == tnEntrada)
                ipi.CST = ipi53;
            else if (nfe.Ide.tpNF == tnSaida)
                ipi.CST = ipi03;
        }
        if (cut(3, TAG("IPITrib"))) {
            path = joined(base, u"IPI/"_s);
            TIPI& ipi = imp.IPI;
            ipi.CST = code(StrToCstIpi, TAG("CST"));
            ipi.vBC = de2(TAG("vBC"));
            ipi.qUnid = de4(TAG("qUnid"));
            ipi.vUnid = de4(TAG("vUnid"));
            ipi.pIPI = de2(TAG("pIPI"));
            ipi.vIPI = de2(TAG("vIPI"));
        }
        if (cut(3, TAG("IPINT"))) {
            path = joined(base, u"IPI/"_s);
            imp.IPI.CST = code(StrToCstIpi, TAG("CST"));
        }

        if (cut(3, TAG("II"))) {
            imp.II.vBc = de2(TAG("vBC"));
            imp.II.vDespAdu = de2(TAG("vDespAdu"));
            imp.II.vII = de2(TAG("vII"));
            imp.II.vIOF = de2(TAG("vIOF"));
        }

        if (cut(3, TAG("PIS"))) {
            path = joined(base, u"PIS/"_s);
            TPIS& pis = imp.PIS;
            pis.CST = code(StrToCstPis, TAG("CST"));
            pis.vBC = de2(TAG("vBC"));
            pis.pPIS = de2(TAG("pPIS"));
            pis.vPIS = de2(TAG("vPIS"));
            pis.qBCProd = de4(TAG("qBCProd"));
            pis.vAliqProd = de4(TAG("vAliqProd"));
        }
        if (cut(3, TAG("PISST"))) {
            path = joined(base, u"PISST/"_s);
            TPISST& st = imp.PISST;
            st.vBc = de2(TAG("vBC"));
            st.pPis = de2(TAG("pPIS"));
            st.qBCProd = de4(TAG("qBCProd"));
            st.vAliqProd = de4(TAG("vAliqProd"));
            st.vPIS = de2(TAG("vPIS"));
            st.indSomaPISST = code(StrToIndSomaPISST, TAG("indSomaPISST"));
        }
        if (cut(3, TAG("COFINS"))) {
            path = joined(base, u"COFINS/"_s);
            TCOFINS& cof = imp.COFINS;
            cof.CST = code(StrToCstCofins, TAG("CST"));
            cof.vBC = de2(TAG("vBC"));
            cof.pCOFINS = de2(TAG("pCOFINS"));
            cof.qBCProd = de4(TAG("qBCProd"));
            cof.vAliqProd = de4(TAG("vAliqProd"));
            cof.vCOFINS = de2(TAG("vCOFINS"));
        }
        if (cut(3, TAG("COFINSST"))) {
            path = joined(base, u"COFINSST/"_s);
            TCOFINSST& st = imp.COFINSST;
            st.vBC = de2(TAG("vBC"));
            st.pCOFINS = de2(TAG("pCOFINS"));
            st.qBCProd = de4(TAG("qBCProd"));
            st.vAliqProd = de4(TAG("vAliqProd"));
            st.vCOFINS = de2(TAG("vCOFINS"));
            st.indSomaCOFINSST = code(StrToIndSomaCOFINSST, TAG("indSomaCOFINSST"));
        }
        if (cut(3, TAG("ISSQN"))) {
            path = joined(base, u"ISSQN/"_s);
            TISSQN& iss = imp.ISSQN;
            iss.vBC = de2(TAG("vBC"));
            iss.vAliq = de2(TAG("vAliq"));
            iss.vISSQN = de2(TAG("vISSQN"));
            iss.cMunFG = num(TAG("cMunFG"));
            iss.cListServ = str(TAG("cListServ"));
            iss.cSitTrib = code(StrToISSQNcSitTrib, TAG("cSitTrib"));
            iss.vDeducao = de2(TAG("vDeducao"));
            iss.vOutro = de2(TAG("vOutro"));
            iss.vDescIncond = de2(TAG("vDescIncond"));
            iss.vDescCond = de2(TAG("vDescCond"));
            iss.vISSRet = de2(TAG("vISSRet"));
            iss.indISS = code(StrToIndISS, TAG("indISS"));
            iss.cServico = str(TAG("cServico"));
            iss.cMun = num(TAG("cMun"));
            iss.cPais = codigo(TAG("cPais"));
            iss.nProcesso = str(TAG("nProcesso"));
            iss.indIncentivo = code(StrToIndIncentivo, TAG("indIncentivo"));
        }
        path = base;
    }

    // ---- closing groups ----

    void total()
    {
        if (!cut(1, TAG("total")))
            return;
        if (cut(2, TAG("ICMSTot"))) {
            TICMSTot& t = nfe.Total.ICMSTot;
            t.vBC = de2(TAG("vBC"));
            t.vICMS = de2(TAG("vICMS"));
            t.vICMSDeson = de2(TAG("vICMSDeson"));
            t.vFCPUFDest = de2(TAG("vFCPUFDest"));
            t.vICMSUFDest = de2(TAG("vICMSUFDest"));
            t.vICMSUFRemet = de2(TAG("vICMSUFRemet"));
            t.vFCP = de2(TAG("vFCP"));
            t.vBCST = de2(TAG("vBCST"));
            t.vST = de2(TAG("vST"));
            t.vFCPST = de2(TAG("vFCPST"));
            t.vFCPSTRet = de2(TAG("vFCPSTRet"));
            t.vProd = de2(TAG("vProd"));
            t.vFrete = de2(TAG("vFrete"));
            t.vSeg = de2(TAG("vSeg"));
            t.vDesc = de2(TAG("vDesc"));
            t.vII = de2(TAG("vII"));
            t.vIPI = de2(TAG("vIPI"));
            t.vIPIDevol = de2(TAG("vIPIDevol"));
            t.vPIS = de2(TAG("vPIS"));
            t.vCOFINS = de2(TAG("vCOFINS"));
            t.vOutro = de2(TAG("vOutro"));
            t.vNF = de2(TAG("vNF"));
            t.vTotTrib = de2(TAG("vTotTrib"));
        }
        if (cut(2, TAG("ISSQNtot"))) {
            path = u"total/ISSQNtot/"_s;
            TISSQNtot& t = nfe.Total.ISSQNtot;
            t.vServ = de2(TAG("vServ"));
            t.vBC = de2(TAG("vBC"));
            t.vISS = de2(TAG("vISS"));
            t.vPIS = de2(TAG("vPIS"));
            t.vCOFINS = de2(TAG("vCOFINS"));
            if (from300()) {
                t.dCompet = dat(TAG("dCompet"));
                t.vDeducao = de2(TAG("vDeducao"));
                t.vOutro = de2(TAG("vOutro"));
                t.vDescIncond = de2(TAG("vDescIncond"));
                t.vDescCond = de2(TAG("vDescCond"));
                t.vISSRet = de2(TAG("vISSRet"));
                t.cRegTrib = code(StrToRegTribISSQN, TAG("cRegTrib"));
            }
        }
        if (cut(2, TAG("retTrib"))) {
            TretTrib& t = nfe.Total.retTrib;
            t.vRetPIS = de2(TAG("vRetPIS"));
            t.vRetCOFINS = de2(TAG("vRetCOFINS"));
            t.vRetCSLL = de2(TAG("vRetCSLL"));
            t.vBCIRRF = de2(TAG("vBCIRRF"));
            t.vIRRF = de2(TAG("vIRRF"));
            t.vBCRetPrev = de2(TAG("vBCRetPrev"));
            t.vRetPrev = de2(TAG("vRetPrev"));
        }
    }

    template <class TVeiculo>
    void veiculo(TVeiculo& v)
    {
        v.placa = str(TAG("placa"));
        v.UF = str(TAG("UF"));
        v.RNTC = str(TAG("RNTC"));
    }

    void transp()
    {
        if (!cut(1, TAG("transp")))
            return;
        path = u"transp/"_s;
        TTransp& t = nfe.Transp;
        t.modFrete = code(StrToModalidadeFrete, TAG("modFrete"));
        t.vagao = str(TAG("vagao"));
        t.balsa = str(TAG("balsa"));
        if (cut(2, TAG("transporta"))) {
            t.Transporta.CNPJCPF = cnpjCpf();
            t.Transporta.xNome = str(TAG("xNome"));
            t.Transporta.IE = str(TAG("IE"));
            t.Transporta.xEnder = str(TAG("xEnder"));
            t.Transporta.xMun = str(TAG("xMun"));
            t.Transporta.UF = str(TAG("UF"));
        }
        if (cut(2, TAG("retTransp"))) {
            t.retTransp.vServ = de2(TAG("vServ"));
            t.retTransp.vBCRet = de2(TAG("vBCRet"));
            t.retTransp.pICMSRet = de2(TAG("pICMSRet"));
            t.retTransp.vICMSRet = de2(TAG("vICMSRet"));
            t.retTransp.CFOP = esp(TAG("CFOP"));
            t.retTransp.cMunFG = num(TAG("cMunFG"));
        }
        if (cut(2, TAG("veicTransp")))
            veiculo(t.veicTransp);
        t.Reboque.Clear();
        for (int i = 1; cut(2, TAG("reboque"), i); ++i)
            veiculo(t.Reboque.New());
        t.Vol.Clear();
        for (int i = 1; cut(2, TAG("vol"), i); ++i) {
            TVolCollectionItem& vol = t.Vol.New();
            vol.qVol = num64(TAG("qVol"));
            vol.esp = str(TAG("esp"));
            vol.marca = str(TAG("marca"));
            vol.nVol = str(TAG("nVol"));
            vol.pesoL = de3(TAG("pesoL"));
            vol.pesoB = de3(TAG("pesoB"));
            for (int j = 1; cut(3, TAG("lacres"), j); ++j)
                vol.Lacres.New().nLacre = str(TAG("nLacre"));
        }
    }

    void cobr()
    {
        nfe.Cobr.Dup.Clear();
        if (!cut(1, TAG("cobr")))
            return;
        if (cut(1, TAG("fat"))) {
            TFat& fat = nfe.Cobr.Fat;
            fat.nFat = str(TAG("nFat"));
            fat.vOrig = de2(TAG("vOrig"));
            fat.vDesc = de2(TAG("vDesc"));
            fat.vLiq = de2(TAG("vLiq"));
        }
        for (int i = 1; cut(1, TAG("dup"), i); ++i) {
            TDupCollectionItem& dup = nfe.Cobr.Dup.New();
            dup.nDup = str(TAG("nDup"));
            dup.dVenc = dat(TAG("dVenc"));
            dup.vDup = de2(TAG("vDup"));
        }
    }

    void pag()
    {
        if (!from300())
            return;
        nfe.pag.Clear();
        const XmlName* tag = &TAG("pag");
        if (from400()) {
            if (cut(1, TAG("pag")))
                nfe.pag.vTroco = de2(TAG("vTroco"));
            tag = &TAG("detPag");
        }
        for (int i = 1; cut(1, *tag, i); ++i) {
            path = u"%1[%2]/"_s.arg(tag->text()).arg(i);
            TpagCollectionItem& p = nfe.pag.New();
            p.indPag = code(StrToIndicadorPagamento, TAG("indPag"));
            p.tPag = code(StrToFormaPagamento, TAG("tPag"));
            p.xPag = str(TAG("xPag"));
            p.vPag = de2(TAG("vPag"));
            if (cut(2, TAG("card"))) {
                p.tpIntegra = code(StrToTpIntegra, TAG("tpIntegra"));
                p.CNPJ = str(TAG("CNPJ"));
                p.tBand = code(StrToBandeiraCartao, TAG("tBand"));
                p.cAut = str(TAG("cAut"));
                // The writer keeps a card only under a card payment.
                if (p.tPag != fpCartaoCredito && p.tPag != fpCartaoDebito)
                    warn(TAG("card"), u"grupo não gravado com esta forma de pagamento"_s);
            }
        }
    }

    template <class TColl>
    void observacoes(TColl& list, const XmlName& tag)
    {
        list.Clear();
        for (int i = 1; cut(2, tag, i); ++i) {
            auto& obs = list.New();
            obs.xCampo = attribute(u"xCampo");
            obs.xTexto = str(TAG("xTexto"));
        }
    }

    void infAdic()
    {
        if (cut(1, TAG("infIntermed"))) {
            nfe.infIntermed.CNPJ = str(TAG("CNPJ"));
            nfe.infIntermed.idCadIntTran = str(TAG("idCadIntTran"));
        }
        TInfAdic& ia = nfe.InfAdic;
        ia.obsCont.Clear();
        ia.obsFisco.Clear();
        ia.procRef.Clear();
        if (!cut(1, TAG("infAdic")))
            return;
        ia.infAdFisco = str(TAG("infAdFisco"));
        ia.infCpl = str(TAG("infCpl"));
        observacoes(ia.obsCont, TAG("obsCont"));
        observacoes(ia.obsFisco, TAG("obsFisco"));
        for (int i = 1; cut(2, TAG("procRef"), i); ++i) {
            path = u"infAdic/procRef[%1]/"_s.arg(i);
            TprocRefCollectionItem& p = ia.procRef.New();
            p.nProc = str(TAG("nProc"));
            p.indProc = code(StrToIndicadorProcesso, TAG("indProc"));
            p.tpAto = code(StrToTpAto, TAG("tpAto"));
        }
    }

    void exportaCompraCana()
    {
        if (cut(1, TAG("exporta"))) {
            TExporta& e = nfe.exporta;
            e.UFembarq = str(TAG("UFEmbarq"));
            e.xLocEmbarq = str(TAG("xLocEmbarq"));
            e.UFSaidaPais = str(TAG("UFSaidaPais"));
            e.xLocExporta = str(TAG("xLocExporta"));
            e.xLocDespacho = str(TAG("xLocDespacho"));
        }
        if (cut(1, TAG("compra"))) {
            nfe.compra.xNEmp = str(TAG("xNEmp"));
            nfe.compra.xPed = str(TAG("xPed"));
            nfe.compra.xCont = str(TAG("xCont"));
        }
        TCana& cana = nfe.cana;
        cana.fordia.Clear();
        cana.deduc.Clear();
        if (cut(1, TAG("cana"))) {
            cana.safra = str(TAG("safra"));
            cana.ref = str(TAG("ref"));
            cana.qTotMes = decimal(tcDe10, TAG("qTotMes"));
            cana.qTotAnt = decimal(tcDe10, TAG("qTotAnt"));
            cana.qTotGer = decimal(tcDe10, TAG("qTotGer"));
            cana.vFor = de2(TAG("vFor"));
            cana.vTotDed = de2(TAG("vTotDed"));
            cana.vLiqFor = de2(TAG("vLiqFor"));
            for (int i = 1; cut(2, TAG("forDia"), i); ++i) {
                TForDiaCollectionItem& d = cana.fordia.New();
                int dia = 0;
                if (!core::TryReadDecimalInteger<int>(attribute(u"dia"), dia))
                    dia = 0;
                d.dia = dia;
                d.qtde = cur(tcDe10, TAG("qtde"));
            }
            for (int i = 1; cut(2, TAG("deduc"), i); ++i) {
                TDeducCollectionItem& d = cana.deduc.New();
                d.xDed = str(TAG("xDed"));
                d.vDed = de2(TAG("vDed"));
            }
        }
        if (cut(1, TAG("infRespTec"))) {
            TinfRespTec& t = nfe.infRespTec;
            t.CNPJ = str(TAG("CNPJ"));
            t.xContato = str(TAG("xContato"));
            t.email = str(TAG("email"));
            t.fone = str(TAG("fone"));
            t.idCSRT = num(TAG("idCSRT"));
            t.hashCSRT = str(TAG("hashCSRT"));
        }
    }

    // What the document holds and the model cannot: reported, so that a
    // rewrite that lacks it is no surprise.
    void naoLidos()
    {
        wholeGroup();
        path = QString();
        for (const XmlName* tag : {&TAG("IBSCBS"), &TAG("IS"), &TAG("gCompraGov"), &TAG("vItem"), &TAG("vNFTot"),
                                   &TAG("IBSCBSTot"), &TAG("ISTot"), &TAG("retEvento"), &TAG("procEventoNFe")}) {
            if (holds(*tag))
                warn(*tag, u"grupo não lido"_s);
            // Each after the one before, none below another counted.
            for (int e = at(*tag); e >= 0; e = tree.find(*tag, {tree.range(e).end, tree.count()}))
                markedWhole(e);
        }
        // The signature's methods and transforms are the writer's own.
        if (const int e = at(TAG("Signature")); e >= 0)
            markedWhole(e);

        // Every other element left unread, by its path: the topmost one of
        // each unread part (a group read as a whole is named once).
        for (int e = 0; e < tree.count(); ++e) {
            if (read[size_t(e)])
                continue;
            const XmlTree::Range below = tree.range(e);
            const bool field = below.end == e + 1;
            r.FAvisos.append({pathOf(e), field ? tree.text(e) : u"grupo não lido"_s});
            e = below.end - 1;
        }
    }

    // "NFe/infNFe/det[2]/prod/xFant": local names from the top, with the
    // place among its like of an element that has siblings of its name.
    QString pathOf(int element) const
    {
        QStringList parts;
        for (int e = element; e >= 0; e = tree.parent(e)) {
            const QString name = tree.name(e);
            const int parent = tree.parent(e);
            int place = 0;
            int like = 0;
            const XmlTree::Range siblings = parent >= 0 ? tree.range(parent) : tree.whole();
            for (int s = parent >= 0 ? parent + 1 : 0; s < siblings.end; s = tree.range(s).end) {
                if (tree.name(s).compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                ++like;
                if (s == e)
                    place = like;
            }
            parts.prepend(like > 1 ? u"%1[%2]"_s.arg(name).arg(place) : name);
        }
        return parts.join(u'/');
    }

    void assinaturaProtocolo()
    {
        wholeGroup();
        TSignature& s = nfe.signature;
        s.SetURI(attribute(u"URI", &TAG("Reference")));
        s.SetDigestValue(str(TAG("DigestValue")));
        s.SetSignatureValue(str(TAG("SignatureValue")));
        s.SetX509Certificate(str(TAG("X509Certificate")));

        if (cut(1, TAG("infNFeSupl"))) {
            nfe.infNFeSupl.qrCode = str(TAG("qrCode"));
            nfe.infNFeSupl.urlChave = str(TAG("urlChave"));
        }

        if (cut(1, TAG("protNFe"))) {
            path = u"protNFe/"_s;
            TProcNFe& p = nfe.procNFe;
            p.SetId(attribute(u"Id", &TAG("infProt")));
            p.SettpAmb(code(StrToTipoAmbiente, TAG("tpAmb")));
            p.SetverAplic(str(TAG("verAplic")));
            p.SetchNFe(str(TAG("chNFe")));
            p.SetdhRecbto(dh(TAG("dhRecbto")));
            p.SetdhRecbtoUTC(offset(TAG("dhRecbto")));
            p.SetnProt(str(TAG("nProt")));
            p.SetdigVal(str(TAG("digVal")));
            p.SetcStat(num(TAG("cStat")));
            {
                QString content;
                if (field(TAG("cStat"), content) &&
                    std::any_of(content.begin(), content.end(), [](QChar c) { return c < u'0' || c > u'9'; }))
                    warn(TAG("cStat"), content);
            }
            p.SetxMotivo(str(TAG("xMotivo")));
            p.SetcMsg(num(TAG("cMsg")));
            p.SetxMsg(str(TAG("xMsg")));
        }
    }
};

TNFeR::TNFeR(TNFe& AOwner) : FNFe(AOwner) {}

TNFeR::~TNFeR() = default;

bool TNFeR::LerXml()
{
    Groups g(*this);
    g.start();
    g.ide();
    g.emit();
    g.avulsa();
    g.dest();
    g.local(FNFe.Retirada, TAG("retirada"));
    g.local(FNFe.Entrega, TAG("entrega"));
    g.autXML();
    g.itens();
    g.total();
    g.transp();
    g.cobr();
    g.pag();
    g.infAdic();
    g.exportaCompraCana();
    g.assinaturaProtocolo();
    g.naoLidos();
    return true;
}

// ---- the document's entries ----

QList<TNFeRAviso> TNFe::SetXMLString(const QString& AValue)
{
    TNFeR reader(*this);
    reader.Leitor().SetArquivo(AValue);
    reader.LerXml();
    return reader.Avisos();
}

QList<TNFeRAviso> TNFe::SetXMLString(const QByteArray& AValue)
{
    return SetXMLString(DecodeXmlBytes(AValue));
}

} // namespace lorvane::nfe
