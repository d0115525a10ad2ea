// NF-e XML writer: identification (ide with its referenced documents), the
// issuer, the tax-office issue, the recipient, the pick-up and delivery
// places and the parties allowed to download the XML.

#include "nfe/xml/nfe_writer.h"

#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "core/util/variant.h"
#include "nfe/rules/code_tables.h"
#include "nfe/rules/municipality.h"
#include "nfe/rules/nfe_code_tables.h"
#include "nfe/rules/nfe_rules.h"
#include "nfe/rules/time_zone.h"

namespace lorvane::nfe {

using namespace Qt::StringLiterals;

namespace {

const int kBrasil = 1058;
const int kMunicipioExterior = 9999999;

// The state registration as the layouts take it: the word ISENTO, or digits.
QString ieText(const QString& ie)
{
    return ie == u"ISENTO" ? ie : core::OnlyDigits(ie);
}

core::Variant dateValue(core::TDateTime value)
{
    return core::Variant::fromDateTime(value);
}

} // namespace

struct TNFeW::IdeSupport {
    // Date and time with the UTC offset of the issuing state at that moment.
    // The offset read with the date-time, else the time-zone setting's.
    static QString dateTimeUTC(const TNFeW& w, core::TDateTime value, const QString& kept = {})
    {
        return DateTimeToXmlText(value) + (kept.isEmpty() ? UTCOffsetText(UFCodeToAbbrev(w.FNFe.Ide.cUF), value) : kept);
    }

    // The elements of a pick-up or delivery place; only retirada adjusts its
    // locality, and with the issuer's country.
    template <class TLocal>
    static void local(TNFeW& w, const TLocal& l, const QString& grupo, const QChar letra, bool ajustar)
    {
        if (core::Trim(l.xLgr).isEmpty())
            return;
        TGerador& g = w.FGerador;
        auto id = [letra](const char* n) { return letra + QString::fromLatin1(n); };

        QString UF = l.UF;
        QString xMun = l.xMun;
        int cMun = l.cMun;
        if (ajustar)
            w.AjustarLocalidade(w.FNFe.Emit.EnderEmit.cPais, UF, xMun, cMun);

        // Before 4.00 the place holds only its document and address lines.
        const bool completo = w.layoutFrom(4.00);

        g.wGrupo(grupo, id("01"));
        g.wCampoCNPJCPF(id("02"), id("02a"), l.CNPJCPF, true, false);
        if (completo)
            g.wCampo(tcStr, id("02b"), u"xNome"_s, 2, 60, 0, l.xNome, u"Razão Social ou Nome"_s);
        else if (!core::Trim(l.xNome).isEmpty())
            w.alertNotInLayout(id("02b"), u"xNome"_s, u"Razão Social ou Nome"_s);
        g.wCampo(tcStr, id("03"), u"xLgr"_s, 2, 60, 1, l.xLgr, u"Logradouro"_s);
        g.wCampo(tcStr, id("04"), u"nro"_s, 1, 60, 1, l.nro, u"Número"_s);
        g.wCampo(tcStr, id("05"), u"xCpl"_s, 1, 60, 0, l.xCpl, u"Complemento (Endereço)"_s);
        g.wCampo(tcStr, id("06"), u"xBairro"_s, 1, 60, 1, l.xBairro, u"Bairro"_s);
        g.wCampo(tcInt, id("07"), u"cMun"_s, 1, 7, 1, cMun, u"Código do Município"_s);
        if (!IsValidMunicipalityCode(cMun))
            g.wAlerta(id("07"), u"cMun"_s, u"Código do Município"_s, u"Conteúdo inválido"_s);
        g.wCampo(tcStr, id("08"), u"xMun"_s, 2, 60, 1, xMun, u"Nome do Município"_s);
        g.wCampo(tcStr, id("09"), u"UF"_s, 2, 2, 1, UF, u"Sigla da UF"_s);
        if (!IsValidUF(UF))
            g.wAlerta(id("09"), u"UF"_s, u"Sigla da UF"_s, u"Conteúdo inválido"_s);

        const QString fone = core::OnlyDigits(l.fone);
        if (completo) {
            g.wCampo(tcInt, id("10"), u"CEP"_s, 8, 8, 0, l.CEP, u"CEP"_s);
            g.wCampo(tcInt, id("11"), u"cPais"_s, l.cPais.Largura(2), 4, 0, int(l.cPais), u"Código do País"_s);
            if (l.cPais > 0 && IsValidCountryCode(l.cPais) != 1)
                g.wAlerta(id("11"), u"cPais"_s, u"Código do País"_s, u"Conteúdo inválido"_s);
            g.wCampo(tcStr, id("12"), u"xPais"_s, 2, 60, 0, l.xPais, u"Nome do País"_s);
            g.wCampo(tcStr, id("13"), u"fone"_s, 6, 14, 0, fone, u"Telefone"_s);
            g.wCampo(tcStr, id("14"), u"email"_s, 1, 60, 0, l.Email, u"Endereço de Email"_s);
            if (l.IE == u"ISENTO")
                g.wCampo(tcStr, id("15"), u"IE"_s, 0, 14, 1, l.IE, u"Inscrição Estadual"_s);
            else
                g.wCampo(tcStr, id("15"), u"IE"_s, 2, 14, 0, core::OnlyDigits(l.IE), u"Inscrição Estadual"_s);
        } else {
            if (l.CEP > 0)
                w.alertNotInLayout(id("10"), u"CEP"_s, u"CEP"_s);
            if (l.cPais > 0)
                w.alertNotInLayout(id("11"), u"cPais"_s, u"Código do País"_s);
            if (!core::Trim(l.xPais).isEmpty())
                w.alertNotInLayout(id("12"), u"xPais"_s, u"Nome do País"_s);
            if (!fone.isEmpty())
                w.alertNotInLayout(id("13"), u"fone"_s, u"Telefone"_s);
            if (!core::Trim(l.Email).isEmpty())
                w.alertNotInLayout(id("14"), u"email"_s, u"Endereço de Email"_s);
            if (!ieText(l.IE).isEmpty())
                w.alertNotInLayout(id("15"), u"IE"_s, u"Inscrição Estadual"_s);
        }
        g.wGrupo(u'/' + grupo);
    }

    // Each referenced document goes in an NFref of its own: the layouts
    // allow exactly one kind of reference per NFref.
    static void openRef(TNFeW& w) { w.FGerador.wGrupo(u"NFref"_s, u"B12a"_s); }
    static void closeRef(TNFeW& w) { w.FGerador.wGrupo(u"/NFref"_s); }
};

void TNFeW::GerarIde()
{
    TGerador& g = FGerador;
    TIde& ide = FNFe.Ide;

    g.wGrupo(u"ide"_s, u"B01"_s);
    g.wCampo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 1, ide.cUF, u"Código do UF (Unidade da Federação)"_s);
    if (!IsValidUFCode(ide.cUF))
        g.wAlerta(u"B02"_s, u"cUF"_s, u"Código do UF (Unidade da Federação)"_s, u"Conteúdo inválido"_s);
    const int digitosCNF = layoutBefore(2.00) ? 9 : 8;
    g.wCampo(tcStr, u"B03"_s, u"cNF"_s, digitosCNF, digitosCNF, 1, IntToZeroPadded(ide.cNF, digitosCNF),
             u"Número da Nota Fiscal Eletrônica"_s);
    g.wCampo(tcStr, u"B04"_s, u"natOp"_s, 1, 60, 1, ide.natOp, u"Descrição da Natureza da Operação"_s);
    if (layoutBefore(4.00))
        g.wCampo(tcStr, u"B05"_s, u"indPag"_s, 1, 1, 1, IndicadorPagamentoToStr(ide.indPag),
                 u"Indicador da forma de pagamento"_s);
    g.wCampo(tcInt, u"B06"_s, u"mod"_s, 2, 2, 1, ide.modelo, u"Modelo"_s);
    g.wCampo(tcInt, u"B07"_s, u"serie"_s, 1, 3, 1, ide.serie, u"Série do Documento Fiscal"_s);
    g.wCampo(tcInt, u"B08"_s, u"nNF"_s, 1, 9, 1, ide.nNF, u"Número do Documento Fiscal"_s);
    if (layoutFrom(3.00)) {
        g.wCampo(tcStr, u"B09"_s, u"dhEmi"_s, 25, 25, 1, IdeSupport::dateTimeUTC(*this, ide.dEmi, ide.dEmiUTC),
                 u"Data de emissão"_s);
        if (ide.modelo == 55 && ide.dSaiEnt != 0)
            g.wCampo(tcStr, u"B10"_s, u"dhSaiEnt"_s, 25, 25, 0, IdeSupport::dateTimeUTC(*this, ide.dSaiEnt, ide.dSaiEntUTC),
                     u"Data de saída ou entrada da mercadoria/produto"_s);
    } else {
        g.wCampo(tcDat, u"B09"_s, u"dEmi"_s, 10, 10, 1, dateValue(ide.dEmi), u"Data de emissão"_s);
        g.wCampo(tcDat, u"B10"_s, u"dSaiEnt"_s, 10, 10, 0, dateValue(ide.dSaiEnt),
                 u"Data de saída ou entrada da mercadoria/produto"_s);
        if (ide.dSaiEnt > 0)
            g.wCampo(tcHor, u"B10a"_s, u"hSaiEnt"_s, 8, 8, 0, dateValue(ide.hSaiEnt),
                     u"Hora de saída ou entrada da mercadoria/produto"_s);
    }
    g.wCampo(tcStr, u"B11"_s, u"tpNF"_s, 1, 1, 1, TipoNFeToStr(ide.tpNF), u"Tipo do Documento Fiscal"_s);
    if (layoutFrom(3.00))
        g.wCampo(tcStr, u"B11a"_s, u"idDest"_s, 1, 1, 1, DestinoOperacaoToStr(ide.idDest), u"Destino da Operação"_s);
    g.wCampo(tcInt, u"B12"_s, u"cMunFG"_s, 7, 7, 1, ide.cMunFG, u"Código do Município FG"_s);
    if (!IsValidMunicipalityCode(ide.cMunFG))
        g.wAlerta(u"B12"_s, u"cMunFG"_s, u"Código do Município FG"_s, u"Conteúdo inválido"_s);
    if (layoutBefore(3.00))
        GerarIdeNFref();
    setIDNivel(u"B01"_s);
    g.wCampo(tcStr, u"B21"_s, u"tpImp"_s, 1, 1, 1, TipoImpressaoToStr(ide.tpImp),
             u"Formato de Impressão do Documento Auxiliar"_s);
    g.wCampo(tcStr, u"B22"_s, u"tpEmis"_s, 1, 1, 1, TipoEmissaoToStr(ide.tpEmis), u"Forma de Emissão do DF-e"_s);
    g.wCampo(tcInt, u"B23"_s, u"cDV"_s, 1, 1, 1, ide.cDV, u"Digito Verificador"_s);
    g.wCampo(tcStr, u"B24"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteToStr(ide.tpAmb), u"Identificação do Ambiente"_s);
    g.wCampo(tcStr, u"B25"_s, u"finNFe"_s, 1, 1, 1, FinalidadeNFeToStr(ide.finNFe),
             u"Finalidade de emissão da NFe"_s);
    if (layoutFrom(3.00)) {
        g.wCampo(tcStr, u"B25a"_s, u"indFinal"_s, 1, 1, 1, ConsumidorFinalToStr(ide.indFinal),
                 u"Indicador de Operação com Consumidor Final"_s);
        g.wCampo(tcStr, u"B25b"_s, u"indPres"_s, 1, 1, 1, PresencaCompradorToStr(ide.indPres),
                 u"Indicador de Presença do Consumidor Final"_s);
    }
    if (layoutFrom(4.00))
        g.wCampo(tcStr, u"B25b"_s, u"indIntermed"_s, 1, 1, 0, IndIntermedToStr(ide.indIntermed),
                 u"Indicador de Intermediador/marketplace"_s);
    g.wCampo(tcStr, u"B26"_s, u"procEmi"_s, 1, 1, 1, ProcessoEmissaoToStr(ide.procEmi),
             u"Processo de emissão do DF-e"_s);
    g.wCampo(tcStr, u"B27"_s, u"verProc"_s, 1, 20, 1, ide.verProc, u"Versão do Processo de emissão do DF-e"_s);
    if (ide.dhCont > 0 || !ide.xJust.isEmpty()) {
        if (layoutFrom(3.00))
            g.wCampo(tcStr, u"B28"_s, u"dhCont"_s, 25, 25, 1, IdeSupport::dateTimeUTC(*this, ide.dhCont, ide.dhContUTC),
                     u"Data e Hora de entrada em contingencia"_s);
        else
            g.wCampo(tcStr, u"B28"_s, u"dhCont"_s, 19, 19, 1, DateTimeToXmlText(ide.dhCont),
                     u"Data e Hora de entrada em contingencia"_s);
        g.wCampo(tcStr, u"B29"_s, u"xJust"_s, 1, 256, 1, ide.xJust, u"Justificativa de entrada em contingencia"_s);
    }
    if (layoutFrom(3.00))
        GerarIdeNFref();
    g.wGrupo(u"/ide"_s);
}

void TNFeW::GerarIdeNFref()
{
    const TNFrefCollection& refs = FNFe.Ide.NFref;
    int grupos = 0;
    for (int i = 0; i < refs.Count(); ++i) {
        const TNFrefCollectionItem& ref = refs.Items(i);
        if (!ref.refNFe.isEmpty()) {
            GerarRefNFe(i);
            ++grupos;
        }
        if (ref.RefNF.nNF > 0) {
            GerarRefNF(i);
            ++grupos;
        }
        if (ref.RefNFP.nNF > 0) {
            GerarRefNFP(i);
            ++grupos;
        }
        if (!ref.refCTe.isEmpty()) {
            GerarRefCTe(i);
            ++grupos;
        }
        if (!ref.RefECF.nCOO.isEmpty()) {
            GerarRefECF(i);
            ++grupos;
        }
    }
    if (grupos > 500)
        alertTooMany(u"B12a"_s, u"NFref"_s, u"Quantidade de Documento Fiscal"_s, 500);
}

void TNFeW::GerarRefNFe(int i)
{
    const QString& chave = FNFe.Ide.NFref.Items(i).refNFe;
    IdeSupport::openRef(*this);
    FGerador.wCampo(tcEsp, u"B13"_s, u"refNFe"_s, 44, 44, 1, core::OnlyDigits(chave),
                    u"Chave de acesso das NF-e referenciadas"_s);
    if (!IsValidAccessKey(chave))
        FGerador.wAlerta(u"B13"_s, u"refNFe"_s, u"Chave de acesso das NF-e referenciadas"_s, u"Conteúdo inválido"_s);
    IdeSupport::closeRef(*this);
}

void TNFeW::GerarRefNF(int i)
{
    TGerador& g = FGerador;
    const TRefNF& ref = FNFe.Ide.NFref.Items(i).RefNF;
    IdeSupport::openRef(*this);
    g.wGrupo(u"refNF"_s, u"B14"_s);
    g.wCampo(tcInt, u"B15"_s, u"cUF"_s, 2, 2, 1, ref.cUF, u"Código do UF (Unidade da Federação)"_s);
    if (!IsValidUFCode(ref.cUF))
        g.wAlerta(u"B15"_s, u"cUF"_s, u"Código do UF (Unidade da Federação)"_s, u"Conteúdo inválido"_s);
    g.wCampo(tcEsp, u"B16"_s, u"AAMM"_s, 4, 4, 1, ref.AAMM, u"Ano e Mês"_s);
    if (!IsValidYearMonth(ref.AAMM))
        g.wAlerta(u"B16"_s, u"AAMM"_s, u"Ano e Mês"_s, u"Periodo inválido"_s);
    g.wCampoCNPJCPF(u"B17"_s, u"B17"_s, ref.CNPJ, true, true);
    g.wCampo(tcInt, u"B18"_s, u"mod"_s, 2, 2, 1, ref.modelo, u"Modelo"_s);
    if (!IsValidRefDocModel(ref.modelo, versao()))
        g.wAlerta(u"B18"_s, u"mod"_s, u"Modelo"_s, u"Modelo de documento inválido"_s);
    g.wCampo(tcInt, u"B19"_s, u"serie"_s, 1, 3, 1, ref.serie, u"Série do Documento Fiscal"_s);
    g.wCampo(tcInt, u"B20"_s, u"nNF"_s, 1, 9, 1, ref.nNF, u"Número do Documento Fiscal"_s);
    g.wGrupo(u"/refNF"_s);
    IdeSupport::closeRef(*this);
}

void TNFeW::GerarRefNFP(int i)
{
    TGerador& g = FGerador;
    const TRefNFP& ref = FNFe.Ide.NFref.Items(i).RefNFP;
    IdeSupport::openRef(*this);
    g.wGrupo(u"refNFP"_s, u"B20a"_s);
    g.wCampo(tcInt, u"B20b"_s, u"cUF"_s, 2, 2, 1, ref.cUF, u"Código do UF (Unidade da Federação)"_s);
    if (!IsValidUFCode(ref.cUF))
        g.wAlerta(u"B20b"_s, u"cUF"_s, u"Código do UF (Unidade da Federação)"_s, u"Conteúdo inválido"_s);
    g.wCampo(tcEsp, u"B20c"_s, u"AAMM"_s, 4, 4, 1, ref.AAMM, u"Ano e Mês"_s);
    if (!IsValidYearMonth(ref.AAMM))
        g.wAlerta(u"B20c"_s, u"AAMM"_s, u"Ano e Mês"_s, u"Periodo inválido"_s);
    g.wCampoCNPJCPF(u"B20d"_s, u"B20e"_s, ref.CNPJCPF, true, true);
    g.wCampo(tcStr, u"B20f"_s, u"IE"_s, 1, 14, 1, ieText(ref.IE), u"Inscrição Estadual"_s);
    g.wCampo(tcInt, u"B20f"_s, u"mod"_s, 2, 2, 1, ref.modelo, u"Modelo"_s);
    g.wCampo(tcInt, u"B20g"_s, u"serie"_s, 1, 3, 1, ref.serie, u"Série do Documento Fiscal"_s);
    g.wCampo(tcInt, u"B20h"_s, u"nNF"_s, 1, 9, 1, ref.nNF, u"Número do Documento Fiscal"_s);
    g.wGrupo(u"/refNFP"_s);
    IdeSupport::closeRef(*this);
}

void TNFeW::GerarRefCTe(int i)
{
    const QString& chave = FNFe.Ide.NFref.Items(i).refCTe;
    IdeSupport::openRef(*this);
    FGerador.wCampo(tcEsp, u"B20i"_s, u"refCTe"_s, 44, 44, 1, core::OnlyDigits(chave),
                    u"Chave de acesso do CT-e referenciado"_s);
    if (!IsValidAccessKey(chave))
        FGerador.wAlerta(u"B20i"_s, u"refCTe"_s, u"Chave de acesso do CT-e referenciado"_s, u"Conteúdo inválido"_s);
    IdeSupport::closeRef(*this);
}

void TNFeW::GerarRefECF(int i)
{
    TGerador& g = FGerador;
    const TRefECF& ref = FNFe.Ide.NFref.Items(i).RefECF;
    IdeSupport::openRef(*this);
    g.wGrupo(u"refECF"_s, u"B20j"_s);
    g.wCampo(tcStr, u"B20k"_s, u"mod"_s, 2, 2, 1, ECFModRefToStr(ref.modelo), u"Modelo"_s);
    g.wCampo(tcInt, u"B20l"_s, u"nECF"_s, 3, 3, 1, ref.nECF, u"Número de ordem seqüencial do ECF"_s);
    g.wCampo(tcInt, u"B20m"_s, u"nCOO"_s, 6, 6, 1, ref.nCOO, u"Número do Contador de Ordem de Operação - COO"_s);
    g.wGrupo(u"/refECF"_s);
    IdeSupport::closeRef(*this);
}

void TNFeW::GerarEmit()
{
    TGerador& g = FGerador;
    const TEmit& emit = FNFe.Emit;

    g.wGrupo(u"emit"_s, u"C01"_s);
    g.wCampoCNPJCPF(u"C02"_s, u"C02a"_s, emit.CNPJCPF, true, true);
    g.wCampo(tcStr, u"C03"_s, u"xNome"_s, 2, 60, 1, emit.xNome, u"Razão Social ou Nome"_s);
    g.wCampo(tcStr, u"C04"_s, u"xFant"_s, 1, 60, 0, emit.xFant, u"Nome de Fantasia"_s);
    GerarEnderEmit();
    setIDNivel(u"C01"_s);
    g.wCampo(tcStr, u"C17"_s, u"IE"_s, 0, 14, 1, ieText(emit.IE), u"Inscrição Estadual"_s);
    if (FOpcoes.ValidarInscricoes() && FNFe.Ide.procEmi != peAvulsaFisco) {
        if (emit.IE.isEmpty())
            g.wAlerta(u"C17"_s, u"IE"_s, u"Inscrição Estadual"_s, u"Nenhum valor informado"_s);
        else if (!IsValidStateRegistration(emit.IE, UFCodeToAbbrev(FNFe.Ide.cUF)))
            g.wAlerta(u"C17"_s, u"IE"_s, u"Inscrição Estadual"_s, u"Conteúdo inválido"_s);
    }
    g.wCampo(tcStr, u"C18"_s, u"IEST"_s, 2, 14, 0, core::OnlyDigits(emit.IEST),
             u"Inscrição Estadual do Substituto tributário"_s);
    g.wCampo(tcStr, u"C19"_s, u"IM"_s, 1, 15, 0, emit.IM, u"Inscrição Municipal"_s);
    if (!emit.IM.isEmpty())
        g.wCampo(tcStr, u"C20"_s, u"CNAE"_s, 7, 7, 0, core::OnlyDigits(emit.CNAE),
                 u"Classificação Nacional de Atividades Econômicas"_s);
    if (layoutFrom(2.00)) {
        TnfeCRT crt = emit.CRT;
        // The individual micro-entrepreneur has a code of its own from 4.00;
        // before, it is a Simples Nacional issuer like any other.
        if (crt == crtMEI && layoutBefore(4.00)) {
            crt = crtSimplesNacional;
            g.wAlerta(u"C21"_s, u"CRT"_s, u"Código de Regime Tributário"_s,
                      u"Não existe na versão "_s + QString::number(versao(), 'f', 2) +
                          u" do leiaute; gerado como 1 - Simples Nacional"_s);
        }
        g.wCampo(tcStr, u"C21"_s, u"CRT"_s, 1, 1, 1, CRTToStr(crt), u"Código de Regime Tributário"_s);
    }
    g.wGrupo(u"/emit"_s);
}

void TNFeW::GerarEnderEmit()
{
    TGerador& g = FGerador;
    const TenderEmit& ender = FNFe.Emit.EnderEmit;
    QString UF = ender.UF;
    QString xMun = ender.xMun;
    int cMun = ender.cMun;
    AjustarLocalidade(kBrasil, UF, xMun, cMun);

    g.wGrupo(u"enderEmit"_s, u"C05"_s);
    g.wCampo(tcStr, u"C06"_s, u"xLgr"_s, 2, 60, 1, ender.xLgr, u"Logradouro"_s);
    g.wCampo(tcStr, u"C07"_s, u"nro"_s, 1, 60, 1, ender.nro, u"Número"_s);
    g.wCampo(tcStr, u"C08"_s, u"xCpl"_s, 1, 60, 0, ender.xCpl, u"Complemento (Endereço)"_s);
    g.wCampo(tcStr, u"C09"_s, u"xBairro"_s, 2, 60, 1, ender.xBairro, u"Bairro"_s);
    g.wCampo(tcInt, u"C10"_s, u"cMun"_s, 1, 7, 1, cMun, u"Código do Município"_s);
    if (!IsValidMunicipalityCode(cMun))
        g.wAlerta(u"C10"_s, u"cMun"_s, u"Código do Município"_s, u"Conteúdo inválido"_s);
    g.wCampo(tcStr, u"C11"_s, u"xMun"_s, 2, 60, 1, xMun, u"Nome do Município"_s);
    g.wCampo(tcStr, u"C12"_s, u"UF"_s, 2, 2, 1, UF, u"Sigla da UF"_s);
    if (!IsValidUF(UF))
        g.wAlerta(u"C12"_s, u"UF"_s, u"Sigla da UF"_s, u"Conteúdo inválido"_s);
    g.wCampo(tcInt, u"C13"_s, u"CEP"_s, 8, 8, 1, ender.CEP, u"CEP"_s);
    g.wCampo(tcInt, u"C14"_s, u"cPais"_s, 4, 4, 0, kBrasil, u"Código do País"_s);
    g.wCampo(tcStr, u"C15"_s, u"xPais"_s, 1, 60, 0, ender.xPais, u"Nome do País"_s);
    g.wCampo(tcStr, u"C16"_s, u"fone"_s, 6, 14, 0, core::OnlyDigits(ender.fone), u"Telefone"_s);
    g.wGrupo(u"/enderEmit"_s);
}

void TNFeW::GerarAvulsa()
{
    TGerador& g = FGerador;
    const TAvulsa& avulsa = FNFe.Avulsa;

    g.wGrupo(u"avulsa"_s, u"D01"_s);
    g.wCampo(tcStr, u"D02"_s, u"CNPJ"_s, 14, 14, 1, core::OnlyDigits(avulsa.CNPJ), u"CNPJ(MF)"_s);
    g.wCampo(tcStr, u"D03"_s, u"xOrgao"_s, 1, 60, 1, avulsa.xOrgao, u"Orgão emitente"_s);
    g.wCampo(tcStr, u"D04"_s, u"matr"_s, 1, 60, 1, avulsa.matr, u"Matrícula do agente"_s);
    g.wCampo(tcStr, u"D05"_s, u"xAgente"_s, 1, 60, 1, avulsa.xAgente, u"Nome do agente"_s);
    g.wCampo(tcStr, u"D06"_s, u"fone"_s, 6, 14, 0, core::OnlyDigits(avulsa.fone), u"Telefone"_s);
    g.wCampo(tcStr, u"D07"_s, u"UF"_s, 2, 2, 1, avulsa.UF, u"Sigla da UF"_s);
    if (!IsValidUF(avulsa.UF))
        g.wAlerta(u"D07"_s, u"UF"_s, u"Sigla da UF"_s, u"Conteúdo inválido"_s);
    g.wCampo(tcStr, u"D08"_s, u"nDAR"_s, 1, 60, 0, avulsa.nDAR, u"Número do Documento Arrecadação de Receita"_s);
    g.wCampo(tcDat, u"D09"_s, u"dEmi"_s, 10, 10, 0, dateValue(avulsa.dEmi), u"Data de emissão"_s);
    g.wCampo(tcDe2, u"D10"_s, u"vDAR"_s, 1, 15, 0, avulsa.vDAR,
             u"Valor total constante no Documento de arrecadação de Receita"_s);
    g.wCampo(tcStr, u"D11"_s, u"repEmi"_s, 1, 60, 1, avulsa.repEmi, u"Repartição Fiscal emitente"_s);
    g.wCampo(tcDat, u"D12"_s, u"dPag"_s, 10, 10, 0, dateValue(avulsa.dPag),
             u"Data de pagamento do Documento de Arrecadação"_s);
    g.wGrupo(u"/avulsa"_s);
}

void TNFeW::GerarDest()
{
    TGerador& g = FGerador;
    TDest& dest = FNFe.Dest;
    const bool modelo55 = FNFe.Ide.modelo == 55;
    const int16_t ocorrencia55 = modelo55 ? 1 : 0;
    QString UF;

    g.wGrupo(u"dest"_s, u"E01"_s);
    const int cPais = dest.EnderDest.cPais;
    if (layoutFrom(3.00) && (!dest.idEstrangeiro.isEmpty() || (cPais != 0 && cPais != kBrasil)))
        g.wCampo(tcStr, u"E03a"_s, u"idEstrangeiro"_s, 0, 20, 1, dest.idEstrangeiro,
                 u"Documento de Identificação do Estrangeiro"_s);
    else
        g.wCampoCNPJCPF(u"E02"_s, u"E03"_s, dest.CNPJCPF, modelo55, true);
    const QString xNome = FNFe.Ide.tpAmb == taHomologacao
                              ? u"NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s
                              : dest.xNome;
    // From 3.10 the recipient's name may be absent (the consumer invoice).
    if (layoutFrom(3.10))
        campoExigidoSeHouver(u"E04"_s, u"xNome"_s, 2, 60, ocorrencia55, xNome, u"Razão Social ou Nome"_s);
    else
        g.wCampo(tcStr, u"E04"_s, u"xNome"_s, 2, 60, ocorrencia55, xNome, u"Razão Social ou Nome"_s);
    if (modelo55 || !dest.EnderDest.xLgr.isEmpty()) {
        GerarEnderDest(UF);
        setIDNivel(u"E01"_s);
    }
    if (layoutFrom(3.10))
        g.wCampo(tcStr, u"E16a"_s, u"indIEDest"_s, 1, 1, 1, IndIEDestToStr(dest.indIEDest),
                 u"Indicador da IE do Destinatário"_s);
    else
        dest.indIEDest = inContribuinte;

    if (dest.indIEDest != inIsento && (!dest.IE.isEmpty() || layoutBefore(3.00))) {
        if (dest.IE.isEmpty()) {
            g.wCampo(tcStr, u"E17"_s, u"IE"_s, 0, 14, 1, QString(), u"Inscrição Estadual"_s);
        } else if (dest.IE == u"ISENTO") {
            // From 3.10 an exempt recipient is told by indIEDest alone.
            if (layoutFrom(3.10))
                alertNotInLayout(u"E17"_s, u"IE"_s, u"Inscrição Estadual"_s);
            else
                g.wCampo(tcStr, u"E17"_s, u"IE"_s, 0, 14, 1, dest.IE, u"Inscrição Estadual"_s);
        } else if (!(FNFe.Ide.modelo == 65 && core::Trim(dest.IE).isEmpty())) {
            g.wCampo(tcStr, u"E17"_s, u"IE"_s, 0, 14, 1, core::OnlyDigits(dest.IE), u"Inscrição Estadual"_s);
        }
    }
    g.wCampo(tcStr, u"E18"_s, u"ISUF"_s, 8, 9, 0, core::OnlyDigits(dest.ISUF), u"Inscrição na SUFRAMA"_s);
    if (layoutFrom(3.10))
        g.wCampo(tcStr, u"E18a"_s, u"IM"_s, 1, 15, 0, dest.IM, u"Inscrição Municipal"_s);
    else if (!core::Trim(dest.IM).isEmpty())
        alertNotInLayout(u"E18a"_s, u"IM"_s, u"Inscrição Municipal"_s);
    g.wCampo(tcStr, u"E19"_s, u"email"_s, 1, 60, 0, dest.Email, u"Endereço de Email"_s);

    if (FOpcoes.ValidarInscricoes()) {
        if (!dest.IE.isEmpty() && dest.IE != u"ISENTO" && !IsValidStateRegistration(dest.IE, UF))
            g.wAlerta(u"E17"_s, u"IE"_s, u"Inscrição Estadual"_s, u"Conteúdo inválido"_s);
        if (!dest.ISUF.isEmpty() && !IsValidSuframa(dest.ISUF))
            g.wAlerta(u"E18"_s, u"ISUF"_s, u"Inscrição na SUFRAMA"_s, u"Conteúdo inválido"_s);
    }
    g.wGrupo(u"/dest"_s);
}

void TNFeW::GerarEnderDest(QString& UF)
{
    TGerador& g = FGerador;
    const TenderDest& ender = FNFe.Dest.EnderDest;
    UF = ender.UF;
    QString xMun = ender.xMun;
    int cMun = ender.cMun;
    AjustarLocalidade(ender.cPais, UF, xMun, cMun);

    g.wGrupo(u"enderDest"_s, u"E05"_s);
    g.wCampo(tcStr, u"E06"_s, u"xLgr"_s, 2, 60, 1, ender.xLgr, u"Logradouro"_s);
    g.wCampo(tcStr, u"E07"_s, u"nro"_s, 1, 60, 1, ender.nro, u"Número"_s);
    g.wCampo(tcStr, u"E08"_s, u"xCpl"_s, 1, 60, 0, ender.xCpl, u"Complemento (Endereço)"_s);
    g.wCampo(tcStr, u"E09"_s, u"xBairro"_s, 1, 60, 1, ender.xBairro, u"Bairro"_s);
    g.wCampo(tcInt, u"E10"_s, u"cMun"_s, 1, 7, 1, cMun, u"Código do Município"_s);
    if (!IsValidMunicipalityCode(cMun))
        g.wAlerta(u"E10"_s, u"cMun"_s, u"Código do Município"_s, u"Conteúdo inválido"_s);
    g.wCampo(tcStr, u"E11"_s, u"xMun"_s, 2, 60, 1, xMun, u"Nome do Município"_s);
    g.wCampo(tcStr, u"E12"_s, u"UF"_s, 2, 2, 1, UF, u"Sigla da UF"_s);
    if (!IsValidUF(UF))
        g.wAlerta(u"E12"_s, u"UF"_s, u"Sigla da UF"_s, u"Conteúdo inválido"_s);
    g.wCampo(tcInt, u"E13"_s, u"CEP"_s, 8, 8, 0, ender.CEP, u"CEP"_s);
    g.wCampo(tcInt, u"E14"_s, u"cPais"_s, ender.cPais.Largura(2), 4, 0, int(ender.cPais), u"Código do País"_s);
    if (ender.cPais > 0 && IsValidCountryCode(ender.cPais) != 1)
        g.wAlerta(u"E14"_s, u"cPais"_s, u"Código do País"_s, u"Conteúdo inválido"_s);
    g.wCampo(tcStr, u"E15"_s, u"xPais"_s, 2, 60, 0, ender.xPais, u"Nome do País"_s);
    g.wCampo(tcStr, u"E16"_s, u"fone"_s, 6, 14, 0, core::OnlyDigits(ender.fone), u"Telefone"_s);
    g.wGrupo(u"/enderDest"_s);
}

void TNFeW::GerarRetirada()
{
    IdeSupport::local(*this, FNFe.Retirada, u"retirada"_s, u'F', true);
}

void TNFeW::GerarEntrega()
{
    IdeSupport::local(*this, FNFe.Entrega, u"entrega"_s, u'G', false);
}

void TNFeW::GerarAutXML()
{
    const TautXMLCollection& autXML = FNFe.autXML;
    // The layouts before 3.10 have no downloaders.
    if (layoutBefore(3.10)) {
        if (autXML.Count() > 0)
            alertNotInLayout(u"G50"_s, u"autXML"_s, QString());
        return;
    }
    for (int i = 0; i < autXML.Count(); ++i) {
        FGerador.wGrupo(u"autXML"_s, u"G50"_s);
        FGerador.wCampoCNPJCPF(u"G51"_s, u"G52"_s, autXML.Items(i).CNPJCPF, true, true);
        FGerador.wGrupo(u"/autXML"_s);
    }
    if (autXML.Count() > 10)
        alertTooMany(u"G50"_s, u"autXML"_s, QString(), 10);
}

void TNFeW::AjustarLocalidade(int cPais, QString& UF, QString& xMun, int& cMun) const
{
    if (cPais != kBrasil) {
        cMun = kMunicipioExterior;
        xMun = u"EXTERIOR"_s;
        UF = u"EX"_s;
    }
    if (!FOpcoes.NormatizarMunicipios())
        return;
    const QString& pasta = FOpcoes.PathArquivoMunicipios();
    if (cMun == 0 && xMun != u"EXTERIOR") {
        cMun = MunicipalityCodeByName(xMun, UF, pasta);
    } else if (cMun != 0 && cMun != kMunicipioExterior && xMun.isEmpty()) {
        // A code the registry does not know leaves the state as it was.
        QString ufEncontrada;
        const QString nome = MunicipalityNameByCode(cMun, ufEncontrada, pasta);
        if (!nome.isEmpty()) {
            xMun = nome;
            UF = ufEncontrada;
        }
    }
}

} // namespace lorvane::nfe
