// NF-e XML reader: the start (Id, version, emptying the document), then one
// function per group in the order of the document, each mirroring the
// writer's group of the same name.

#include "nfe/xml/nfe_reader.h"

#include "core/util/exception.h"
#include "core/util/integer_text.h"
#include "core/util/text.h"
#include "nfe/rules/code_tables.h"
#include "nfe/rules/nfe_code_tables.h"

#include <array>
#include <cmath>
#include <optional>

namespace lorvane::nfe {

using namespace Qt::StringLiterals;

namespace {

const int kBrasil = 1058;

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

void removeFirst(QString& text, const QString& what)
{
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.remove(at, what.size());
}

// The decimal text a whole-number code is looked up by ("0" when missing);
// the small numbers codes are made of come ready-made.
QString numberText(int value)
{
    static const std::array<QString, 1000> small = [] {
        std::array<QString, 1000> texts;
        for (int i = 0; i < 1000; ++i)
            texts[size_t(i)] = QString::number(i);
        return texts;
    }();
    if (value >= 0 && value < 1000)
        return small[size_t(value)];
    return QString::number(value);
}

} // namespace

struct TNFeR::Groups {
    TNFeR& r;
    TLeitor& l;
    TNFe& nfe;
    // The text by positions: the whole document, and while the items are
    // read, their part of it (a copy only when line breaks must go).
    XmlCursor whole;
    std::optional<XmlCursor> itemsPart;
    XmlCursor* x = &whole;
    double versao = 0;
    // Where coded fields are, for the warnings: within an item, the item's
    // "det[n]/" goes before it, put together only when a warning is made.
    QString path;
    bool inItem = false;
    int itemNumber = 0;

    explicit Groups(TNFeR& reader) : r(reader), l(reader.FLeitor), nfe(reader.FNFe), whole(reader.FLeitor.Arquivo())
    {
    }

    bool from300() const { return std::lround(versao * 100) >= 300; }
    bool from400() const { return std::lround(versao * 100) >= 400; }

    static QString joined(const QString& base, const QString& part) { return base.isEmpty() ? part : base + part; }

    void warn(const QString& tag, QStringView text)
    {
        QString where = inItem ? u"det[%1]/"_s.arg(itemNumber) + path : path;
        // A deep copy: the text may lie in the document being read.
        r.FAvisos.append({where + tag, QString(text.data(), text.size())});
    }

    // ---- typed fields of the current group ----

    // The field's content; false when the group does not close the field:
    // most optional fields of a group are absent, and this spares reading
    // them.
    bool field(const QString& tag, QStringView& content, const QString& stop = {})
    {
        return x->Field(tag, content, stop);
    }
    // A value of a kind read by the general conversion (dates, times, and
    // decimals when the field reader takes them as integer texts).
    core::Variant value(TnfeTipoCampo kind, const QString& tag, QStringView content)
    {
        return FieldValue(kind, tag, content.toString(), l.FloatIsIntString());
    }

    QString str(const QString& tag, const QString& stop = {})
    {
        QStringView content;
        return field(tag, content, stop) ? FieldText(content) : QString();
    }
    QString esp(const QString& tag)
    {
        QStringView content;
        return field(tag, content) ? content.toString() : QString();
    }
    int num(const QString& tag, const QString& stop = {})
    {
        QStringView content;
        return field(tag, content, stop) ? FieldInteger(content) : 0;
    }
    TDateTime dat(const QString& tag)
    {
        QStringView content;
        return field(tag, content) ? value(tcDat, tag, content).toDateTime() : 0;
    }
    TDateTime dh(const QString& tag)
    {
        QStringView content;
        return field(tag, content) ? value(tcDatHor, tag, content).toDouble() : 0;
    }
    TDateTime hor(const QString& tag)
    {
        QStringView content;
        return field(tag, content) ? value(tcHor, tag, content).toDateTime() : 0;
    }
    double dbl(TnfeTipoCampo kind, const QString& tag, const QString& stop = {})
    {
        QStringView content;
        if (!field(tag, content, stop))
            return 0.0;
        return l.FloatIsIntString() ? value(kind, tag, content).toDouble() : FieldDecimal(content);
    }
    Currency cur(TnfeTipoCampo kind, const QString& tag, const QString& stop = {})
    {
        if (l.FloatIsIntString()) {
            const double value = dbl(kind, tag, stop);
            return value == 0 ? Currency() : Currency::fromDouble(value);
        }
        QStringView content;
        return field(tag, content, stop) ? FieldCurrency(content) : Currency();
    }
    Currency de2(const QString& tag, const QString& stop = {}) { return cur(tcDe2, tag, stop); }
    Currency de3(const QString& tag) { return cur(tcDe3, tag); }
    Currency de4(const QString& tag) { return cur(tcDe4, tag); }

    // rCampoCNPJCPF on the current group.
    QString cnpjCpf()
    {
        QString result = str(u"CNPJ"_s);
        if (core::Trim(result).isEmpty())
            result = str(u"CPF"_s);
        return result;
    }

    // A coded field: the table's value; a text the table does not hold is
    // reported and gets the table's first value, as the table gives it.
    template <class E>
    E code(E (*table)(bool&, const QString&), const QString& tag, const QString& stop = {})
    {
        QStringView content;
        if (!field(tag, content, stop))
            return lookup(table, tag, QString());
        if (!PlainFieldText(content))
            return lookup(table, tag, FieldText(content));
        // The plain text is looked up where it stands, without a copy.
        return lookup(table, tag, QString::fromRawData(content.data(), content.size()));
    }
    template <class E>
    E lookup(E (*table)(bool&, const QString&), const QString& tag, const QString& text)
    {
        bool ok = false;
        const E value = table(ok, text);
        if (!ok && !core::Trim(text).isEmpty())
            warn(tag, text);
        return value;
    }
    // A code read as a whole number; the raw text decides the warning.
    template <class E>
    E intCode(E (*table)(bool&, const QString&), const QString& tag)
    {
        const QString raw = str(tag);
        QStringView content;
        field(tag, content);
        bool ok = false;
        const E value = table(ok, numberText(FieldInteger(content)));
        if (!ok && !core::Trim(raw).isEmpty())
            warn(tag, raw);
        return value;
    }

    // The item-th repeated element at a level; false when there is none.
    bool cut(int level, const QString& tag, int item = 1) { return x->Cut(level, tag, QStringView(), item); }
    bool groupHolds(QStringView text) const { return x->view(x->Group()).contains(text); }
    QString attribute(const QString& name, const QString& tag = {}) const
    {
        return AttributeIn(x->view(x->Group()), name, tag).toString();
    }

    // ---- start ----

    void start()
    {
        x->SetGroup(x->whole());
        const QString id = attribute(u"Id="_s, u"infNFe"_s);
        if (!hasDigit(id))
            throw core::Exception(u"Não encontrei o atributo: Id"_s);
        const double v = versionNumber(attribute(u"versao="_s, u"infNFe"_s));
        if (v == -1)
            throw core::Exception(u"Não encontrei o atributo: versao"_s);

        // Only now that the text is known to be an NF-e does the document
        // give up what it held.
        nfe.Assign(TNFe());
        r.FAvisos.clear();
        nfe.infNFe.ID = id;
        nfe.infNFe.Versao = v;
        versao = nfe.infNFe.Versao;
    }

    // ---- identification and parties ----

    void ide()
    {
        if (!cut(1, u"ide"_s))
            return;
        path = u"ide/"_s;
        TIde& ide = nfe.Ide;
        ide.cUF = num(u"cUF"_s);
        ide.cNF = num(u"cNF"_s);
        ide.natOp = str(u"natOp"_s);
        ide.indPag = code(StrToIndicadorPagamento, u"indPag"_s);
        ide.modelo = num(u"mod"_s);
        ide.serie = num(u"serie"_s);
        ide.nNF = num(u"nNF"_s);
        if (from300()) {
            ide.dEmi = dh(u"dhEmi"_s);
            ide.dSaiEnt = dh(u"dhSaiEnt"_s);
        } else {
            ide.dEmi = dat(u"dEmi"_s);
            ide.dSaiEnt = dat(u"dSaiEnt"_s);
            ide.hSaiEnt = hor(u"hSaiEnt"_s);
        }
        ide.tpNF = code(StrToTipoNFe, u"tpNF"_s);
        if (from300())
            ide.idDest = code(StrToDestinoOperacao, u"idDest"_s);
        ide.cMunFG = num(u"cMunFG"_s);
        ide.tpImp = code(StrToTipoImpressao, u"tpImp"_s);
        ide.tpEmis = code(StrToTipoEmissao, u"tpEmis"_s);
        ide.cDV = num(u"cDV"_s);
        ide.tpAmb = code(StrToTipoAmbiente, u"tpAmb"_s);
        ide.finNFe = code(StrToFinalidadeNFe, u"finNFe"_s);
        if (from300()) {
            ide.indFinal = code(StrToConsumidorFinal, u"indFinal"_s);
            ide.indPres = code(StrToPresencaComprador, u"indPres"_s);
        }
        if (from400())
            ide.indIntermed = code(StrToIndIntermed, u"indIntermed"_s);
        ide.procEmi = code(StrToProcessoEmissao, u"procEmi"_s);
        ide.verProc = str(u"verProc"_s);
        ide.dhCont = dh(u"dhCont"_s);
        ide.xJust = str(u"xJust"_s);

        // Numeric code 0 is kept as written instead of drawing a new one.
        if (ide.cNF == 0)
            ide.cNF = -2;

        ide.NFref.Clear();
        for (int i = 1; cut(2, u"NFref"_s, i); ++i) {
            path = u"ide/NFref[%1]/"_s.arg(i);
            TNFrefCollectionItem& ref = ide.NFref.New();
            ref.refNFe = esp(u"refNFe"_s);
            if (!core::Trim(esp(u"refNF"_s)).isEmpty()) {
                ref.RefNF.cUF = num(u"cUF"_s);
                ref.RefNF.AAMM = esp(u"AAMM"_s);
                ref.RefNF.CNPJ = esp(u"CNPJ"_s);
                ref.RefNF.modelo = num(u"mod"_s);
                ref.RefNF.serie = num(u"serie"_s);
                ref.RefNF.nNF = num(u"nNF"_s);
            }
            if (!core::Trim(esp(u"refNFP"_s)).isEmpty()) {
                ref.RefNFP.cUF = num(u"cUF"_s);
                ref.RefNFP.AAMM = esp(u"AAMM"_s);
                ref.RefNFP.CNPJCPF = cnpjCpf();
                ref.RefNFP.IE = esp(u"IE"_s);
                ref.RefNFP.modelo = QString::number(num(u"mod"_s));
                ref.RefNFP.serie = num(u"serie"_s);
                ref.RefNFP.nNF = num(u"nNF"_s);
            }
            ref.refCTe = esp(u"refCTe"_s);
            // The coupon's fields are read when the coupon is there: the
            // model of another reference is no coupon model to warn about.
            if (groupHolds(u"<refECF")) {
                ref.RefECF.modelo = code(StrToECFModRef, u"mod"_s);
                ref.RefECF.nECF = str(u"nECF"_s);
                ref.RefECF.nCOO = str(u"nCOO"_s);
            }
        }
    }

    template <class TEnder>
    void endereco(TEnder& e, bool paisPadrao)
    {
        e.xLgr = str(u"xLgr"_s);
        e.nro = str(u"nro"_s);
        e.xCpl = str(u"xCpl"_s);
        e.xBairro = str(u"xBairro"_s);
        e.cMun = num(u"cMun"_s);
        e.xMun = str(u"xMun"_s);
        e.UF = str(u"UF"_s);
        e.CEP = num(u"CEP"_s);
        e.cPais = num(u"cPais"_s);
        e.xPais = str(u"xPais"_s);
        e.fone = str(u"fone"_s);
        if (paisPadrao) {
            if (e.cPais == 0)
                e.cPais = kBrasil;
            if (e.xPais.isEmpty())
                e.xPais = u"BRASIL"_s;
        }
    }

    void emit()
    {
        if (!cut(1, u"emit"_s))
            return;
        path = u"emit/"_s;
        TEmit& emit = nfe.Emit;
        emit.CNPJCPF = cnpjCpf();
        emit.xNome = str(u"xNome"_s);
        emit.xFant = str(u"xFant"_s);
        emit.IE = str(u"IE"_s);
        emit.IEST = str(u"IEST"_s);
        emit.IM = str(u"IM"_s);
        emit.CNAE = str(u"CNAE"_s);
        emit.CRT = code(StrToCRT, u"CRT"_s);
        if (cut(2, u"enderEmit"_s))
            endereco(emit.EnderEmit, true);
    }

    void avulsa()
    {
        if (!cut(1, u"avulsa"_s))
            return;
        TAvulsa& a = nfe.Avulsa;
        a.CNPJ = str(u"CNPJ"_s);
        a.xOrgao = str(u"xOrgao"_s);
        a.matr = str(u"matr"_s);
        a.xAgente = str(u"xAgente"_s);
        a.fone = str(u"fone"_s);
        a.UF = str(u"UF"_s);
        a.nDAR = str(u"nDAR"_s);
        a.dEmi = dat(u"dEmi"_s);
        a.vDAR = de2(u"vDAR"_s);
        a.repEmi = str(u"repEmi"_s);
        a.dPag = dat(u"dPag"_s);
    }

    void dest()
    {
        if (!cut(1, u"dest"_s)) {
            // A document without recipient sells to a non-contributor.
            nfe.Dest.indIEDest = inNaoContribuinte;
            return;
        }
        path = u"dest/"_s;
        TDest& dest = nfe.Dest;
        dest.CNPJCPF = cnpjCpf();
        if (from300())
            dest.idEstrangeiro = str(u"idEstrangeiro"_s);
        dest.xNome = str(u"xNome"_s);
        if (from300())
            dest.indIEDest = code(StrToIndIEDest, u"indIEDest"_s);
        dest.IE = str(u"IE"_s);
        dest.ISUF = str(u"ISUF"_s);
        if (from300())
            dest.IM = str(u"IM"_s);
        dest.Email = str(u"email"_s);
        if (cut(2, u"enderDest"_s))
            endereco(dest.EnderDest, true);
    }

    template <class TLocal>
    void local(TLocal& p, const QString& tag)
    {
        if (!cut(1, tag))
            return;
        p.CNPJCPF = cnpjCpf();
        p.xNome = str(u"xNome"_s);
        p.xLgr = str(u"xLgr"_s);
        p.nro = str(u"nro"_s);
        p.xCpl = str(u"xCpl"_s);
        p.xBairro = str(u"xBairro"_s);
        p.cMun = num(u"cMun"_s);
        p.xMun = str(u"xMun"_s);
        p.UF = str(u"UF"_s);
        p.CEP = num(u"CEP"_s);
        p.cPais = num(u"cPais"_s);
        p.xPais = str(u"xPais"_s);
        p.fone = str(u"fone"_s);
        p.Email = str(u"email"_s);
        p.IE = str(u"IE"_s);
    }

    void autXML()
    {
        nfe.autXML.Clear();
        for (int i = 1; cut(1, u"autXML"_s, i); ++i)
            nfe.autXML.New().CNPJCPF = cnpjCpf();
    }

    // ---- items ----

    void itens()
    {
        nfe.Det.Clear();
        const QString& text = whole.text();
        const qsizetype first = whole.IndexOf(u"<det nItem=", 0, text.size());
        if (first < 0)
            return;
        qsizetype last = whole.IndexOf(u"<total", first, text.size());
        if (last < 0)
            last = text.size();
        // Copied only when line breaks must go: most documents are one line.
        XmlCursor::Span part{first, last};
        const QStringView partText = QStringView(text).mid(first, last - first);
        if (partText.contains(u'\r') && partText.contains(u"\r\n")) {
            QString unbroken = text.mid(first, last - first);
            unbroken.remove(u"\r\n"_s);
            itemsPart.emplace(unbroken);
            x = &*itemsPart;
            part = x->whole();
        }
        const QStringView all(x->text());

        qsizetype pos = part.begin;
        while (true) {
            const qsizetype at = x->IndexOf(u"<det nItem=", pos, part.end);
            if (at < 0)
                break;
            const qsizetype close = x->IndexOf(u"</det>", at, part.end);
            if (close < 0)
                break;
            pos = close + 6;
            const QStringView texto = all.mid(at, pos - at);

            // Either quotation mark may enclose the number.
            const qsizetype valueAt = 11; // just past "<det nItem="
            const QChar quote = texto.size() > valueAt ? texto.at(valueAt) : QChar();
            if (quote != u'"' && quote != u'\'')
                throw core::EConvertError(u"'%1' is not a valid integer value"_s.arg(texto.mid(valueAt, 12)));
            const qsizetype end = texto.indexOf(quote, valueAt + 1);
            const QStringView numero = end < 0 ? texto.mid(valueAt + 1) : texto.mid(valueAt + 1, end - valueAt - 1);
            int nItem = 0;
            if (!core::TryReadDecimalInteger<int>(numero, nItem))
                throw core::EConvertError(u"'%1' is not a valid integer value"_s.arg(numero));

            // The item's element is cut out of the item's own text, as
            // from a text of its own; its start tag names it.
            x->SetRoot({at, pos});
            QString unquoted;
            QStringView open;
            if (end >= 0) {
                open = texto.mid(1, end);
            } else {
                unquoted = u"det nItem="_s + quote + numero.toString() + quote;
                open = unquoted;
            }
            if (!x->Cut(1, open, u"det"))
                continue;
            TDetCollectionItem& item = nfe.Det.New();
            item.Prod.nItem = nItem;
            inItem = true;
            itemNumber = nItem;
            path = QString();
            det(item);
        }
        inItem = false;
        path = QString();
        x = &whole;
        x->SetRoot(x->whole());
    }

    void det(TDetCollectionItem& item)
    {
        item.infAdProd = str(u"infAdProd"_s);
        prod(item.Prod);
        imposto(item);
        if (cut(2, u"impostoDevol"_s)) {
            item.pDevol = de2(u"pDevol"_s);
            if (cut(3, u"IPI"_s))
                item.vIPIDevol = de2(u"vIPIDevol"_s);
        }
        if (cut(2, u"obsItem"_s)) {
            if (cut(3, u"obsCont"_s)) {
                item.obsCont.xCampo = attribute(u"xCampo"_s, u"obsCont"_s);
                item.obsCont.xTexto = str(u"xTexto"_s);
            }
            if (cut(3, u"obsFisco"_s)) {
                item.obsFisco.xCampo = attribute(u"xCampo"_s, u"obsFisco"_s);
                item.obsFisco.xTexto = str(u"xTexto"_s);
            }
        }
    }

    void prod(TProd& p)
    {
        if (!cut(2, u"prod"_s))
            return;
        const QString base = path;
        path = joined(base, u"prod/"_s);
        p.cProd = str(u"cProd"_s);
        p.cEAN = str(u"cEAN"_s);
        p.cBarra = str(u"cBarra"_s);
        p.xProd = str(u"xProd"_s);
        p.NCM = str(u"NCM"_s);
        p.CEST = str(u"CEST"_s);
        if (from400()) {
            p.indEscala = code(StrToIndEscala, u"indEscala"_s);
            p.CNPJFab = str(u"CNPJFab"_s);
            p.cBenef = str(u"cBenef"_s);
        }
        p.EXTIPI = str(u"EXTIPI"_s);
        p.CFOP = esp(u"CFOP"_s);
        p.uCom = str(u"uCom"_s);
        p.qCom = de4(u"qCom"_s);
        p.vUnCom = dbl(tcDe10, u"vUnCom"_s);
        p.vProd = de2(u"vProd"_s);
        p.cEANTrib = str(u"cEANTrib"_s);
        p.cBarraTrib = str(u"cBarraTrib"_s);
        p.uTrib = str(u"uTrib"_s);
        p.qTrib = de4(u"qTrib"_s);
        p.vUnTrib = dbl(tcDe10, u"vUnTrib"_s);
        p.vFrete = de2(u"vFrete"_s);
        p.vSeg = de2(u"vSeg"_s);
        p.vDesc = de2(u"vDesc"_s);
        p.vOutro = de2(u"vOutro"_s);
        {
            // indTot is read as a number; its text decides the warning.
            const QString raw = str(u"indTot"_s);
            bool ok = false;
            const double n = dbl(tcDe2, u"indTot"_s);
            const bool small = n >= 0 && n < 1000 && !std::signbit(n) && n == std::floor(n);
            p.IndTot = StrToIndicadorTotal(ok, small ? numberText(int(n)) : QString::number(n, 'g', 15));
            if (!ok && !core::Trim(raw).isEmpty())
                warn(u"indTot"_s, raw);
        }
        p.xPed = str(u"xPed"_s);
        p.nItemPed = str(u"nItemPed"_s);
        p.nRECOPI = str(u"nRECOPI"_s);
        p.nFCI = str(u"nFCI"_s);

        p.NVE.Clear();
        for (int i = 1; cut(3, u"NVE"_s, i); ++i)
            p.NVE.New().NVE = str(u"NVE"_s);

        p.DI.Clear();
        for (int i = 1; cut(3, u"DI"_s, i); ++i) {
            path = base + u"prod/DI[%1]/"_s.arg(i);
            TDICollectionItem& di = p.DI.New();
            di.nDi = str(u"nDI"_s);
            di.dDi = dat(u"dDI"_s);
            di.xLocDesemb = str(u"xLocDesemb"_s);
            di.UFDesemb = str(u"UFDesemb"_s);
            di.dDesemb = dat(u"dDesemb"_s);
            di.tpViaTransp = intCode(StrToTipoViaTransp, u"tpViaTransp"_s);
            di.vAFRMM = de2(u"vAFRMM"_s);
            di.tpIntermedio = intCode(StrToTipoIntermedio, u"tpIntermedio"_s);
            di.CNPJ = cnpjCpf();
            di.UFTerceiro = str(u"UFTerceiro"_s);
            di.cExportador = str(u"cExportador"_s);
            for (int j = 1; cut(4, u"adi"_s, j); ++j) {
                TAdiCollectionItem& adi = di.adi.New();
                adi.nAdicao = num(u"nAdicao"_s);
                adi.nSeqAdi = num(u"nSeqAdic"_s);
                adi.cFabricante = str(u"cFabricante"_s);
                adi.vDescDI = de2(u"vDescDI"_s);
                adi.nDraw = str(u"nDraw"_s);
            }
        }
        path = joined(base, u"prod/"_s);

        p.detExport.Clear();
        for (int i = 1; cut(3, u"detExport"_s, i); ++i) {
            TdetExportCollectionItem& ex = p.detExport.New();
            ex.nDraw = str(u"nDraw"_s);
            if (cut(4, u"exportInd"_s)) {
                ex.nRE = str(u"nRE"_s);
                ex.chNFe = str(u"chNFe"_s);
                ex.qExport = de4(u"qExport"_s);
            }
        }

        p.rastro.Clear();
        for (int i = 1; cut(3, u"rastro"_s, i); ++i) {
            TRastroCollectionItem& lote = p.rastro.New();
            lote.nLote = str(u"nLote"_s);
            lote.qLote = de3(u"qLote"_s);
            lote.dFab = dat(u"dFab"_s);
            lote.dVal = dat(u"dVal"_s);
            lote.cAgreg = str(u"cAgreg"_s);
        }

        if (cut(3, u"veicProd"_s)) {
            path = joined(base, u"prod/veicProd/"_s);
            TveicProd& v = p.veicProd;
            v.tpOP = code(StrToTipoOperacao, u"tpOp"_s);
            v.chassi = str(u"chassi"_s);
            v.cCor = str(u"cCor"_s);
            v.xCor = str(u"xCor"_s);
            v.pot = str(u"pot"_s);
            v.Cilin = str(u"cilin"_s);
            v.pesoL = str(u"pesoL"_s);
            v.pesoB = str(u"pesoB"_s);
            v.nSerie = str(u"nSerie"_s);
            v.tpComb = str(u"tpComb"_s);
            v.nMotor = str(u"nMotor"_s);
            v.CMT = str(u"CMT"_s);
            v.dist = str(u"dist"_s);
            v.anoMod = num(u"anoMod"_s);
            v.anoFab = num(u"anoFab"_s);
            v.tpPint = str(u"tpPint"_s);
            v.tpVeic = num(u"tpVeic"_s);
            v.espVeic = num(u"espVeic"_s);
            v.VIN = str(u"VIN"_s);
            v.condVeic = code(StrToCondicaoVeiculo, u"condVeic"_s);
            v.cMod = str(u"cMod"_s);
            v.cCorDENATRAN = str(u"cCorDENATRAN"_s);
            v.lota = num(u"lota"_s);
            v.tpRest = num(u"tpRest"_s);
            path = joined(base, u"prod/"_s);
        }

        p.med.Clear();
        for (int i = 1; cut(3, u"med"_s, i); ++i) {
            TmedCollectionItem& med = p.med.New();
            med.cProdANVISA = str(u"cProdANVISA"_s);
            med.xMotivoIsencao = str(u"xMotivoIsencao"_s);
            med.nLote = str(u"nLote"_s);
            med.qLote = de3(u"qLote"_s);
            med.dFab = dat(u"dFab"_s);
            med.dVal = dat(u"dVal"_s);
            med.vPMC = de2(u"vPMC"_s);
        }

        p.arma.Clear();
        for (int i = 1; cut(3, u"arma"_s, i); ++i) {
            path = base + u"prod/arma[%1]/"_s.arg(i);
            TarmaCollectionItem& arma = p.arma.New();
            arma.tpArma = code(StrToTipoArma, u"tpArma"_s);
            arma.nSerie = str(u"nSerie"_s);
            arma.nCano = str(u"nCano"_s);
            arma.descr = str(u"descr"_s);
        }
        path = joined(base, u"prod/"_s);

        if (cut(3, u"comb"_s)) {
            TComb& c = p.comb;
            c.cProdANP = num(u"cProdANP"_s);
            c.pMixGN = de4(u"pMixGN"_s);
            c.descANP = str(u"descANP"_s);
            c.pGLP = de4(u"pGLP"_s);
            c.pGNn = de4(u"pGNn"_s);
            c.pGNi = de4(u"pGNi"_s);
            c.vPart = de2(u"vPart"_s);
            c.CODIF = esp(u"CODIF"_s);
            c.qTemp = de4(u"qTemp"_s);
            // The fuel's own state comes before its ICMSCons subgroup.
            c.UFcons = str(u"UFCons"_s, u"ICMSCons"_s);
            if (cut(4, u"CIDE"_s)) {
                c.CIDE.qBCProd = de4(u"qBCProd"_s);
                c.CIDE.vAliqProd = de4(u"vAliqProd"_s);
                c.CIDE.vCIDE = de2(u"vCIDE"_s);
            }
            if (cut(4, u"encerrante"_s)) {
                c.encerrante.nBico = num(u"nBico"_s);
                c.encerrante.nBomba = num(u"nBomba"_s);
                c.encerrante.nTanque = num(u"nTanque"_s);
                c.encerrante.vEncIni = de3(u"vEncIni"_s);
                c.encerrante.vEncFin = de3(u"vEncFin"_s);
            }
            if (cut(4, u"ICMSComb"_s)) {
                c.ICMS.vBCICMS = de2(u"vBCICMS"_s);
                c.ICMS.vICMS = de2(u"vICMS"_s);
                c.ICMS.vBCICMSST = de2(u"vBCICMSST"_s);
                c.ICMS.vICMSST = de2(u"vICMSST"_s);
            }
            if (cut(4, u"ICMSInter"_s)) {
                c.ICMSInter.vBCICMSSTDest = de2(u"vBCICMSSTDest"_s);
                c.ICMSInter.vICMSSTDest = de2(u"vICMSSTDest"_s);
            }
            if (cut(4, u"ICMSCons"_s)) {
                c.ICMSCons.vBCICMSSTCons = de2(u"vBCICMSSTCons"_s);
                c.ICMSCons.vICMSSTCons = de2(u"vICMSSTCons"_s);
                c.ICMSCons.UFcons = str(u"UFCons"_s);
            }
        }
        path = base;
    }

    void imposto(TDetCollectionItem& item)
    {
        if (!cut(2, u"imposto"_s))
            return;
        const QString base = path;
        TImposto& imp = item.Imposto;
        imp.vTotTrib = de2(u"vTotTrib"_s);

        if (cut(3, u"ICMS"_s)) {
            path = joined(base, u"ICMS/"_s);
            TICMS& icms = imp.ICMS;
            icms.orig = code(StrToOrigemMercadoria, u"orig"_s);
            icms.CST = code(StrToCSTIcms, u"CST"_s);
            icms.CSOSN = intCode(StrToCSOSNIcms, u"CSOSN"_s);
            icms.modBC = code(StrToDeterminacaoBaseIcms, u"modBC"_s);
            icms.pRedBC = de2(u"pRedBC"_s);
            icms.vBC = de2(u"vBC"_s);
            icms.pICMS = de2(u"pICMS"_s);
            icms.vICMSOp = de2(u"vICMSOp"_s);
            icms.pDif = de4(u"pDif"_s);
            icms.vICMSDif = de2(u"vICMSDif"_s);
            icms.vICMS = de2(u"vICMS"_s);
            icms.vBCFCP = de2(u"vBCFCP"_s);
            icms.pFCP = de4(u"pFCP"_s);
            icms.vFCP = de2(u"vFCP"_s);
            icms.modBCST = code(StrToDeterminacaoBaseIcmsST, u"modBCST"_s);
            icms.pMVAST = de2(u"pMVAST"_s);
            icms.pRedBCST = de2(u"pRedBCST"_s);
            icms.vBCST = de2(u"vBCST"_s);
            icms.pICMSST = de2(u"pICMSST"_s);
            icms.vICMSST = de2(u"vICMSST"_s);
            icms.vBCFCPST = de2(u"vBCFCPST"_s);
            icms.pFCPST = de4(u"pFCPST"_s);
            icms.vFCPST = de2(u"vFCPST"_s);
            icms.UFST = str(u"UFST"_s);
            icms.pBCOp = de2(u"pBCOp"_s);
            icms.vBCSTRet = de2(u"vBCSTRet"_s);
            icms.vICMSSTRet = de2(u"vICMSSTRet"_s);
            icms.vICMSDeson = de2(u"vICMSDeson"_s);
            icms.vBCFCPSTRet = de2(u"vBCFCPSTRet"_s);
            icms.pFCPSTRet = de4(u"pFCPSTRet"_s);
            icms.vFCPSTRet = de2(u"vFCPSTRet"_s);
            icms.pST = de4(u"pST"_s);
            icms.motDesICMS = code(StrToMotivoDesoneracaoICMS, u"motDesICMS"_s);
            icms.pCredSN = de2(u"pCredSN"_s);
            icms.vCredICMSSN = de2(u"vCredICMSSN"_s);
            icms.vBCSTDest = de2(u"vBCSTDest"_s);
            icms.vICMSSTDest = de2(u"vICMSSTDest"_s);
            icms.pRedBCEfet = de4(u"pRedBCEfet"_s);
            icms.vBCEfet = de2(u"vBCEfet"_s);
            icms.pICMSEfet = de4(u"pICMSEfet"_s);
            icms.vICMSEfet = de2(u"vICMSEfet"_s);
            icms.vICMSSTDeson = de2(u"vICMSSTDeson"_s);
            icms.motDesICMSST = code(StrToMotivoDesoneracaoICMS, u"motDesICMSST"_s);
            icms.pFCPDif = de4(u"pFCPDif"_s);
            icms.vFCPDif = de2(u"vFCPDif"_s);
            icms.vFCPEfet = de2(u"vFCPEfet"_s);
            icms.vICMSSubstituto = de2(u"vICMSSubstituto"_s);

            // The partition and repasse variants carry the plain situation
            // code; their group tells them apart (a partition group first).
            // Only four situations can change, so only they look.
            if (icms.CST == cst10 || icms.CST == cst90) {
                if (groupHolds(u"<ICMSPart"))
                    icms.CST = icms.CST == cst10 ? cstPart10 : cstPart90;
            } else if (icms.CST == cst41 || icms.CST == cst60) {
                if (!groupHolds(u"<ICMSPart") && groupHolds(u"<ICMSST"))
                    icms.CST = icms.CST == cst41 ? cstRep41 : cstRep60;
            }
        }

        if (cut(3, u"ICMSUFDest"_s)) {
            TICMSUFDest& u = imp.ICMSUFDest;
            u.vBCUFDest = de2(u"vBCUFDest"_s);
            u.vBCFCPUFDest = de2(u"vBCFCPUFDest"_s);
            u.pFCPUFDest = de2(u"pFCPUFDest"_s);
            u.pICMSUFDest = de2(u"pICMSUFDest"_s);
            u.pICMSInter = de2(u"pICMSInter"_s);
            u.pICMSInterPart = de2(u"pICMSInterPart"_s);
            u.vFCPUFDest = de2(u"vFCPUFDest"_s);
            u.vICMSUFDest = de2(u"vICMSUFDest"_s);
            u.vICMSUFRemet = de2(u"vICMSUFRemet"_s);
        }

        if (cut(3, u"IPI"_s)) {
            path = joined(base, u"IPI/"_s);
            TIPI& ipi = imp.IPI;
            ipi.clEnq = str(u"clEnq"_s);
            ipi.CNPJProd = str(u"CNPJProd"_s);
            ipi.cSelo = str(u"cSelo"_s);
            ipi.qSelo = num(u"qSelo"_s);
            ipi.cEnq = str(u"cEnq"_s);
            // An IPI group without a situation of its own follows the
            // direction of the operation; an item without IPI keeps none.
            if (nfe.Ide.tpNF == tnEntrada)
                ipi.CST = ipi53;
            else if (nfe.Ide.tpNF == tnSaida)
                ipi.CST = ipi03;
        }
        if (cut(3, u"IPITrib"_s)) {
            path = joined(base, u"IPI/"_s);
            TIPI& ipi = imp.IPI;
            ipi.CST = code(StrToCstIpi, u"CST"_s);
            ipi.vBC = de2(u"vBC"_s);
            ipi.qUnid = de4(u"qUnid"_s);
            ipi.vUnid = de4(u"vUnid"_s);
            ipi.pIPI = de2(u"pIPI"_s);
            ipi.vIPI = de2(u"vIPI"_s);
        }
        if (cut(3, u"IPINT"_s)) {
            path = joined(base, u"IPI/"_s);
            imp.IPI.CST = code(StrToCstIpi, u"CST"_s);
        }

        if (cut(3, u"II"_s)) {
            imp.II.vBc = de2(u"vBC"_s);
            imp.II.vDespAdu = de2(u"vDespAdu"_s);
            imp.II.vII = de2(u"vII"_s);
            imp.II.vIOF = de2(u"vIOF"_s);
        }

        if (cut(3, u"PIS"_s)) {
            path = joined(base, u"PIS/"_s);
            TPIS& pis = imp.PIS;
            pis.CST = code(StrToCstPis, u"CST"_s);
            pis.vBC = de2(u"vBC"_s);
            pis.pPIS = de2(u"pPIS"_s);
            pis.vPIS = de2(u"vPIS"_s);
            pis.qBCProd = de4(u"qBCProd"_s);
            pis.vAliqProd = de4(u"vAliqProd"_s);
        }
        if (cut(3, u"PISST"_s)) {
            path = joined(base, u"PISST/"_s);
            TPISST& st = imp.PISST;
            st.vBc = de2(u"vBC"_s);
            st.pPis = de2(u"pPIS"_s);
            st.qBCProd = de4(u"qBCProd"_s);
            st.vAliqProd = de4(u"vAliqProd"_s);
            st.vPIS = de2(u"vPIS"_s);
            st.indSomaPISST = code(StrToIndSomaPISST, u"indSomaPISST"_s);
        }
        if (cut(3, u"COFINS"_s)) {
            path = joined(base, u"COFINS/"_s);
            TCOFINS& cof = imp.COFINS;
            cof.CST = code(StrToCstCofins, u"CST"_s);
            cof.vBC = de2(u"vBC"_s);
            cof.pCOFINS = de2(u"pCOFINS"_s);
            cof.qBCProd = de4(u"qBCProd"_s);
            cof.vAliqProd = de4(u"vAliqProd"_s);
            cof.vCOFINS = de2(u"vCOFINS"_s);
        }
        if (cut(3, u"COFINSST"_s)) {
            path = joined(base, u"COFINSST/"_s);
            TCOFINSST& st = imp.COFINSST;
            st.vBC = de2(u"vBC"_s);
            st.pCOFINS = de2(u"pCOFINS"_s);
            st.qBCProd = de4(u"qBCProd"_s);
            st.vAliqProd = de4(u"vAliqProd"_s);
            st.vCOFINS = de2(u"vCOFINS"_s);
            st.indSomaCOFINSST = code(StrToIndSomaCOFINSST, u"indSomaCOFINSST"_s);
        }
        if (cut(3, u"ISSQN"_s)) {
            path = joined(base, u"ISSQN/"_s);
            TISSQN& iss = imp.ISSQN;
            iss.vBC = de2(u"vBC"_s);
            iss.vAliq = de2(u"vAliq"_s);
            iss.vISSQN = de2(u"vISSQN"_s);
            iss.cMunFG = num(u"cMunFG"_s);
            iss.cListServ = str(u"cListServ"_s);
            iss.cSitTrib = code(StrToISSQNcSitTrib, u"cSitTrib"_s);
            iss.vDeducao = de2(u"vDeducao"_s);
            iss.vOutro = de2(u"vOutro"_s);
            iss.vDescIncond = de2(u"vDescIncond"_s);
            iss.vDescCond = de2(u"vDescCond"_s);
            iss.vISSRet = de2(u"vISSRet"_s);
            iss.indISS = code(StrToIndISS, u"indISS"_s);
            iss.cServico = str(u"cServico"_s);
            iss.cMun = num(u"cMun"_s);
            iss.cPais = num(u"cPais"_s);
            iss.nProcesso = str(u"nProcesso"_s);
            iss.indIncentivo = code(StrToIndIncentivo, u"indIncentivo"_s);
        }
        path = base;
    }

    // ---- closing groups ----

    void total()
    {
        if (!cut(1, u"total"_s))
            return;
        if (cut(2, u"ICMSTot"_s)) {
            TICMSTot& t = nfe.Total.ICMSTot;
            t.vBC = de2(u"vBC"_s);
            t.vICMS = de2(u"vICMS"_s);
            t.vICMSDeson = de2(u"vICMSDeson"_s);
            t.vFCPUFDest = de2(u"vFCPUFDest"_s);
            t.vICMSUFDest = de2(u"vICMSUFDest"_s);
            t.vICMSUFRemet = de2(u"vICMSUFRemet"_s);
            t.vFCP = de2(u"vFCP"_s);
            t.vBCST = de2(u"vBCST"_s);
            t.vST = de2(u"vST"_s);
            t.vFCPST = de2(u"vFCPST"_s);
            t.vFCPSTRet = de2(u"vFCPSTRet"_s);
            t.vProd = de2(u"vProd"_s);
            t.vFrete = de2(u"vFrete"_s);
            t.vSeg = de2(u"vSeg"_s);
            t.vDesc = de2(u"vDesc"_s);
            t.vII = de2(u"vII"_s);
            t.vIPI = de2(u"vIPI"_s);
            t.vIPIDevol = de2(u"vIPIDevol"_s);
            t.vPIS = de2(u"vPIS"_s);
            t.vCOFINS = de2(u"vCOFINS"_s);
            t.vOutro = de2(u"vOutro"_s);
            t.vNF = de2(u"vNF"_s);
            t.vTotTrib = de2(u"vTotTrib"_s);
        }
        if (cut(2, u"ISSQNtot"_s)) {
            path = u"total/ISSQNtot/"_s;
            TISSQNtot& t = nfe.Total.ISSQNtot;
            t.vServ = de2(u"vServ"_s);
            t.vBC = de2(u"vBC"_s);
            t.vISS = de2(u"vISS"_s);
            t.vPIS = de2(u"vPIS"_s);
            t.vCOFINS = de2(u"vCOFINS"_s);
            if (from300()) {
                t.dCompet = dat(u"dCompet"_s);
                t.vDeducao = de2(u"vDeducao"_s);
                t.vOutro = de2(u"vOutro"_s);
                t.vDescIncond = de2(u"vDescIncond"_s);
                t.vDescCond = de2(u"vDescCond"_s);
                t.vISSRet = de2(u"vISSRet"_s);
                t.cRegTrib = code(StrToRegTribISSQN, u"cRegTrib"_s);
            }
        }
        if (cut(2, u"retTrib"_s)) {
            TretTrib& t = nfe.Total.retTrib;
            t.vRetPIS = de2(u"vRetPIS"_s);
            t.vRetCOFINS = de2(u"vRetCOFINS"_s);
            t.vRetCSLL = de2(u"vRetCSLL"_s);
            t.vBCIRRF = de2(u"vBCIRRF"_s);
            t.vIRRF = de2(u"vIRRF"_s);
            t.vBCRetPrev = de2(u"vBCRetPrev"_s);
            t.vRetPrev = de2(u"vRetPrev"_s);
        }
    }

    template <class TVeiculo>
    void veiculo(TVeiculo& v)
    {
        v.placa = str(u"placa"_s);
        v.UF = str(u"UF"_s);
        v.RNTC = str(u"RNTC"_s);
    }

    void transp()
    {
        if (!cut(1, u"transp"_s))
            return;
        path = u"transp/"_s;
        TTransp& t = nfe.Transp;
        t.modFrete = code(StrToModalidadeFrete, u"modFrete"_s);
        t.vagao = str(u"vagao"_s);
        t.balsa = str(u"balsa"_s);
        if (cut(2, u"transporta"_s)) {
            t.Transporta.CNPJCPF = cnpjCpf();
            t.Transporta.xNome = str(u"xNome"_s);
            t.Transporta.IE = str(u"IE"_s);
            t.Transporta.xEnder = str(u"xEnder"_s);
            t.Transporta.xMun = str(u"xMun"_s);
            t.Transporta.UF = str(u"UF"_s);
        }
        if (cut(2, u"retTransp"_s)) {
            t.retTransp.vServ = de2(u"vServ"_s);
            t.retTransp.vBCRet = de2(u"vBCRet"_s);
            t.retTransp.pICMSRet = de2(u"pICMSRet"_s);
            t.retTransp.vICMSRet = de2(u"vICMSRet"_s);
            t.retTransp.CFOP = esp(u"CFOP"_s);
            t.retTransp.cMunFG = num(u"cMunFG"_s);
        }
        if (cut(2, u"veicTransp"_s))
            veiculo(t.veicTransp);
        t.Reboque.Clear();
        for (int i = 1; cut(2, u"reboque"_s, i); ++i)
            veiculo(t.Reboque.New());
        t.Vol.Clear();
        for (int i = 1; cut(2, u"vol"_s, i); ++i) {
            TVolCollectionItem& vol = t.Vol.New();
            vol.qVol = num(u"qVol"_s);
            vol.esp = str(u"esp"_s);
            vol.marca = str(u"marca"_s);
            vol.nVol = str(u"nVol"_s);
            vol.pesoL = de3(u"pesoL"_s);
            vol.pesoB = de3(u"pesoB"_s);
            for (int j = 1; cut(3, u"lacres"_s, j); ++j)
                vol.Lacres.New().nLacre = str(u"nLacre"_s);
        }
    }

    void cobr()
    {
        nfe.Cobr.Dup.Clear();
        if (!cut(1, u"cobr"_s))
            return;
        if (cut(1, u"fat"_s)) {
            TFat& fat = nfe.Cobr.Fat;
            fat.nFat = str(u"nFat"_s);
            fat.vOrig = de2(u"vOrig"_s);
            fat.vDesc = de2(u"vDesc"_s);
            fat.vLiq = de2(u"vLiq"_s);
        }
        for (int i = 1; cut(1, u"dup"_s, i); ++i) {
            TDupCollectionItem& dup = nfe.Cobr.Dup.New();
            dup.nDup = str(u"nDup"_s);
            dup.dVenc = dat(u"dVenc"_s);
            dup.vDup = de2(u"vDup"_s);
        }
    }

    void pag()
    {
        if (!from300())
            return;
        nfe.pag.Clear();
        QString tag = u"pag"_s;
        if (from400()) {
            if (cut(1, u"pag"_s))
                nfe.pag.vTroco = de2(u"vTroco"_s);
            tag = u"detPag"_s;
        }
        for (int i = 1; cut(1, tag, i); ++i) {
            path = u"%1[%2]/"_s.arg(tag).arg(i);
            TpagCollectionItem& p = nfe.pag.New();
            p.indPag = code(StrToIndicadorPagamento, u"indPag"_s);
            p.tPag = code(StrToFormaPagamento, u"tPag"_s);
            p.xPag = str(u"xPag"_s);
            p.vPag = de2(u"vPag"_s);
            if (cut(2, u"card"_s)) {
                p.tpIntegra = code(StrToTpIntegra, u"tpIntegra"_s);
                p.CNPJ = str(u"CNPJ"_s);
                p.tBand = code(StrToBandeiraCartao, u"tBand"_s);
                p.cAut = str(u"cAut"_s);
            }
        }
    }

    template <class TColl>
    void observacoes(TColl& list, const QString& tag)
    {
        list.Clear();
        for (int i = 1; cut(2, tag, i); ++i) {
            auto& obs = list.New();
            obs.xCampo = attribute(u"xCampo"_s, tag);
            obs.xTexto = str(u"xTexto"_s);
        }
    }

    void infAdic()
    {
        if (cut(1, u"infIntermed"_s)) {
            nfe.infIntermed.CNPJ = str(u"CNPJ"_s);
            nfe.infIntermed.idCadIntTran = str(u"idCadIntTran"_s);
        }
        TInfAdic& ia = nfe.InfAdic;
        ia.obsCont.Clear();
        ia.obsFisco.Clear();
        ia.procRef.Clear();
        if (!cut(1, u"infAdic"_s))
            return;
        ia.infAdFisco = str(u"infAdFisco"_s);
        ia.infCpl = str(u"infCpl"_s);
        observacoes(ia.obsCont, u"obsCont"_s);
        observacoes(ia.obsFisco, u"obsFisco"_s);
        for (int i = 1; cut(2, u"procRef"_s, i); ++i) {
            path = u"infAdic/procRef[%1]/"_s.arg(i);
            TprocRefCollectionItem& p = ia.procRef.New();
            p.nProc = str(u"nProc"_s);
            p.indProc = code(StrToIndicadorProcesso, u"indProc"_s);
            p.tpAto = code(StrToTpAto, u"tpAto"_s);
        }
    }

    void exportaCompraCana()
    {
        if (cut(1, u"exporta"_s)) {
            TExporta& e = nfe.exporta;
            e.UFembarq = str(u"UFEmbarq"_s);
            e.xLocEmbarq = str(u"xLocEmbarq"_s);
            e.UFSaidaPais = str(u"UFSaidaPais"_s);
            e.xLocExporta = str(u"xLocExporta"_s);
            e.xLocDespacho = str(u"xLocDespacho"_s);
        }
        if (cut(1, u"compra"_s)) {
            nfe.compra.xNEmp = str(u"xNEmp"_s);
            nfe.compra.xPed = str(u"xPed"_s);
            nfe.compra.xCont = str(u"xCont"_s);
        }
        TCana& cana = nfe.cana;
        cana.fordia.Clear();
        cana.deduc.Clear();
        if (cut(1, u"cana"_s)) {
            cana.safra = str(u"safra"_s);
            cana.ref = str(u"ref"_s);
            cana.qTotMes = dbl(tcDe10, u"qTotMes"_s);
            cana.qTotAnt = dbl(tcDe10, u"qTotAnt"_s);
            cana.qTotGer = dbl(tcDe10, u"qTotGer"_s);
            cana.vFor = de2(u"vFor"_s);
            cana.vTotDed = de2(u"vTotDed"_s);
            cana.vLiqFor = de2(u"vLiqFor"_s);
            for (int i = 1; cut(2, u"forDia"_s, i); ++i) {
                TForDiaCollectionItem& d = cana.fordia.New();
                int dia = 0;
                if (!core::TryReadDecimalInteger<int>(attribute(u"dia"_s, u"forDia"_s), dia))
                    dia = 0;
                d.dia = dia;
                d.qtde = cur(tcDe10, u"qtde"_s);
            }
            for (int i = 1; cut(2, u"deduc"_s, i); ++i) {
                TDeducCollectionItem& d = cana.deduc.New();
                d.xDed = str(u"xDed"_s);
                d.vDed = de2(u"vDed"_s);
            }
        }
        if (cut(1, u"infRespTec"_s)) {
            TinfRespTec& t = nfe.infRespTec;
            t.CNPJ = str(u"CNPJ"_s);
            t.xContato = str(u"xContato"_s);
            t.email = str(u"email"_s);
            t.fone = str(u"fone"_s);
            t.idCSRT = num(u"idCSRT"_s);
            t.hashCSRT = str(u"hashCSRT"_s);
        }
    }

    void assinaturaProtocolo()
    {
        x->SetGroup(x->whole());
        TSignature& s = nfe.signature;
        s.SetURI(attribute(u"Reference URI="_s));
        s.SetDigestValue(str(u"DigestValue"_s));
        s.SetSignatureValue(str(u"SignatureValue"_s));
        s.SetX509Certificate(str(u"X509Certificate"_s));

        if (cut(1, u"infNFeSupl"_s)) {
            QString qr = str(u"qrCode"_s);
            removeFirst(qr, u"<![CDATA["_s);
            removeFirst(qr, u"]]>"_s);
            nfe.infNFeSupl.qrCode = qr;
            nfe.infNFeSupl.urlChave = str(u"urlChave"_s);
        }

        if (cut(1, u"protNFe"_s)) {
            path = u"protNFe/"_s;
            TProcNFe& p = nfe.procNFe;
            p.SettpAmb(code(StrToTipoAmbiente, u"tpAmb"_s));
            p.SetverAplic(str(u"verAplic"_s));
            p.SetchNFe(str(u"chNFe"_s));
            p.SetdhRecbto(dh(u"dhRecbto"_s));
            p.SetnProt(str(u"nProt"_s));
            p.SetdigVal(str(u"digVal"_s));
            p.SetcStat(num(u"cStat"_s));
            p.SetxMotivo(str(u"xMotivo"_s));
            p.SetcMsg(num(u"cMsg"_s));
            p.SetxMsg(str(u"xMsg"_s));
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
    g.local(FNFe.Retirada, u"retirada"_s);
    g.local(FNFe.Entrega, u"entrega"_s);
    g.autXML();
    g.itens();
    g.total();
    g.transp();
    g.cobr();
    g.pag();
    g.infAdic();
    g.exportaCompraCana();
    g.assinaturaProtocolo();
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
