#pragma once

// The XML field generator under the NF-e writer, the signature block and the
// protocol block: it builds an XML text (and, with a TXT layout loaded, the
// parallel pipe-separated TXT text) one group and one field at a time, formats
// every field by its kind, checks presence and length, and turns every problem
// into an alert line instead of raising.
//
// Use:
//   TGerador g;
//   g.wGrupo("ide", "B01");                                  // <ide>
//   g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35, "Código da UF");
//   g.wCampo(tcDe2, "W16", "vNF", 1, 15, 1, core::Currency::fromRaw(12345), "Valor");
//   g.wGrupo(QStringLiteral("det nItem=\"%1\"").arg(n), "H01"); // attributes inside the text
//   g.wGrupo("/det");                                        // closing: leading "/"
//   g.wGrupo("ide");  ...  g.wGrupo("/ide");
//   g.ArquivoFormatoXML();   g.ListaDeAlertas().Count();
//
// Every text that reaches element content or an attribute value is escaped:
// fields through the XML text filter (ParseTextoXML) or EscapeXmlContent;
// attribute values built into group texts must go through EscapeXmlAttribute.

#include "core/util/currency.h"
#include "core/util/string_list.h"
#include "core/util/variant.h"
#include "nfe/rules/code_tables.h"
#include "nfe/xml/number_format.h"
#include "nfe/xml/xml_escape.h"

#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

namespace lorvane::nfe {

class TGeradorOpcoes {
public:
    TGeradorOpcoes() = default;

    void Assign(const TGeradorOpcoes& source);

    bool SomenteValidar() const { return fSomenteValidar; }
    void SetSomenteValidar(bool value) { fSomenteValidar = value; }
    bool RetirarEspacos() const { return fRetirarEspacos; }
    void SetRetirarEspacos(bool value) { fRetirarEspacos = value; }
    bool RetirarAcentos() const { return fRetirarAcentos; }
    void SetRetirarAcentos(bool value) { fRetirarAcentos = value; }
    bool IdentarXML() const { return fIdentarXML; }
    void SetIdentarXML(bool value) { fIdentarXML = value; }
    int TamanhoIdentacao() const { return fTamanhoIdentacao; }
    void SetTamanhoIdentacao(int value) { fTamanhoIdentacao = value; }
    bool SuprimirDecimais() const { return fSuprimirDecimais; }
    void SetSuprimirDecimais(bool value) { fSuprimirDecimais = value; }
    bool TagVaziaNoFormatoResumido() const { return fTagVaziaNoFormatoResumido; }
    void SetTagVaziaNoFormatoResumido(bool value) { fTagVaziaNoFormatoResumido = value; }
    const QString& FormatoAlerta() const { return fFormatoAlerta; }
    void SetFormatoAlerta(const QString& value) { fFormatoAlerta = value; }
    QChar DecimalChar() const { return fDecimalChar; }
    void SetDecimalChar(QChar value) { fDecimalChar = value; }
    const QString& QuebraLinha() const { return fQuebraLinha; }
    void SetQuebraLinha(const QString& value) { fQuebraLinha = value; }

    // Current indentation level; no property, the generator moves it.
    int NivelIdentacao = 0;

private:
    bool fSomenteValidar = false;
    bool fRetirarEspacos = true;
    bool fRetirarAcentos = true;
    bool fIdentarXML = false;
    int fTamanhoIdentacao = 3;
    bool fSuprimirDecimais = false;
    bool fTagVaziaNoFormatoResumido = true;
    QString fFormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QChar fDecimalChar = QLatin1Char('.');
    QString fQuebraLinha;
};

// One element of a layout as a constant: its kind, ID, tag, sizes and
// description stay in read-only memory and are turned into texts only when an
// alert names them, e.g.
//     constexpr TElemento kCProd{tcStr, u"I02", u"cProd", 1, 60, u"Código do produto ou serviço"};
//     g.wCampo(kCProd, 1, prod.cProd);
// The tag is written as it stands: no blanks around it.
struct TElemento {
    TnfeTipoCampo Tipo;
    QStringView ID;
    QStringView TAG;
    int16_t min;
    int16_t max;
    QStringView Descricao;
};

class TGerador {
public:
    TGerador();
    virtual ~TGerador();

    TGerador(const TGerador&) = delete;
    TGerador& operator=(const TGerador&) = delete;

    // The XML built so far; a user clears it before a new document.
    const QString& ArquivoFormatoXML() const { return fArquivoFormatoXML; }
    // Clearing keeps the text's memory for the next document.
    void SetArquivoFormatoXML(const QString& value)
    {
        if (value.isEmpty() && fArquivoFormatoXML.capacity() > 0)
            fArquivoFormatoXML.resize(0);
        else
            fArquivoFormatoXML = value;
    }
    // Begins a new document on a generator used before: empties the XML
    // (keeping its memory) and forgets the groups and the indentation the
    // last document left open, so each run costs what the first did. With
    // expectedSize, room for that many characters is made at once, taken
    // from the large text the last generator of this thread let go of
    // when that one is large enough.
    void ComecarDocumento(qsizetype expectedSize = 0);
    // The TXT built so far, put together from its records when asked for;
    // a user clears it before a new document.
    const QString& ArquivoFormatoTXT() const;
    void SetArquivoFormatoTXT(const QString& value);
    // The TXT layout, one record template per line; empty: no TXT is built.
    core::StringList& LayoutArquivoTXT() { return fLayoutArquivoTXT; }
    const core::StringList& LayoutArquivoTXT() const { return fLayoutArquivoTXT; }
    // Alert lines in the order raised.
    core::StringList& ListaDeAlertas() { return fListaDeAlertas; }
    const core::StringList& ListaDeAlertas() const { return fListaDeAlertas; }
    const QString& IDNivel() const { return fIDNivel; }
    // Names the group that later fields belong to (upper-cased) without
    // copying its TXT records again, as gtNivel does when a group opens.
    void SetIDNivel(const QString& value);
    TGeradorOpcoes& Opcoes() { return fOpcoes; }
    const TGeradorOpcoes& Opcoes() const { return fOpcoes; }
    const QString& Prefixo() const { return fPrefixo; }
    void SetPrefixo(const QString& value) { fPrefixo = value; }
    // The opening tags of the groups now open, as alerts show them.
    const QString& TagNivel() const { return fTagNivel; }

    // "|entry|entry|": group texts beginning with an entry keep out of the
    // alerts' group path / step the indentation back by one.
    QString IgnorarTagNivel;
    QString IgnorarTagIdentacao;

    // Opens a group, or closes it when TAG begins with "/"; TAG is the whole
    // inside of the tag, attributes included; a trailing "/" self-closes.
    void wGrupo(const QString& TAG, const QString& ID = {}, bool Identar = true);

    // Formats, checks and writes one field. ocorrencias: 1 required, 0
    // optional, below 0 skipped. min and max bound the written text. Raises
    // only the conversion error of a date, time or Boolean value that is none.
    void wCampo(TnfeTipoCampo Tipo, const QString& ID, const QString& TAG, int16_t min, int16_t max,
                int16_t ocorrencias, const core::Variant& valor, const QString& Descricao = {},
                bool ParseTextoXML = true, const QString& Atributo = {})
    {
        campo(Tipo, ID, TAG, min, max, ocorrencias, valorDe(valor), Descricao, ParseTextoXML, Atributo);
    }
    // The same for a text, a money value or a double handed in as such: no
    // variant is built around it (only these exact types; anything else, literals
    // included, takes the call above). Same text, alerts and checks.
    template <typename T>
        requires(std::same_as<T, QString> || std::same_as<T, core::Currency> || std::same_as<T, double>)
    void wCampo(TnfeTipoCampo Tipo, const QString& ID, const QString& TAG, int16_t min, int16_t max,
                int16_t ocorrencias, const T& valor, const QString& Descricao = {}, bool ParseTextoXML = true,
                const QString& Atributo = {})
    {
        campo(Tipo, ID, TAG, min, max, ocorrencias, valorDe(valor), Descricao, ParseTextoXML, Atributo);
    }

    // The same for an element described by a constant: no text is built
    // for its ID, tag or description unless an alert names them.
    void wCampo(const TElemento& e, int16_t ocorrencias, const QString& valor, bool ParseTextoXML = true)
    {
        campo(e.Tipo, e.ID, e.TAG, e.min, e.max, ocorrencias, valorDe(valor), e.Descricao, ParseTextoXML, {});
    }
    void wCampo(const TElemento& e, int16_t ocorrencias, const core::Currency& valor)
    {
        campo(e.Tipo, e.ID, e.TAG, e.min, e.max, ocorrencias, valorDe(valor), e.Descricao, true, {});
    }
    void wCampo(const TElemento& e, int16_t ocorrencias, const core::Variant& valor)
    {
        campo(e.Tipo, e.ID, e.TAG, e.min, e.max, ocorrencias, valorDe(valor), e.Descricao, true, {});
    }
    // A money value under a kind and maximum size the layout version
    // decides (rates written with two or four decimals).
    void wCampo(const TElemento& e, TnfeTipoCampo Tipo, int16_t max, int16_t ocorrencias,
                const core::Currency& valor)
    {
        campo(Tipo, e.ID, e.TAG, e.min, max, ocorrencias, valorDe(valor), e.Descricao, true, {});
    }

    void wCampoCNPJCPF(const QString& ID1, const QString& ID2, const QString& CNPJCPF, bool obrigatorio = true,
                       bool PreencheZeros = true);
    void wCampoCNPJ(const QString& ID, const QString& CNPJ, int cPais = 1058, bool obrigatorio = true);
    void wCampoCPF(const QString& ID, const QString& CPF, int cPais = 1058, bool obrigatorio = true);

    // Adds one alert line by FormatoAlerta; a blank Alerta adds nothing.
    void wAlerta(const QString& ID, const QString& TAG, const QString& Descricao, const QString& Alerta);
    // Appends Texto to the XML unchanged: the caller answers for its markup.
    void wTexto(const QString& Texto);

    // Writes the XML or TXT text followed by CR LF as UTF-8 without
    // byte-order mark, replacing the file. Raises EFCreateError/EWriteError.
    bool SalvarArquivo(const QString& CaminhoArquivo, TnfeFormatoGravacao FormatoGravacao = fgXML);

    // TXT steps.
    void gtNivel(const QString& ID);
    void gtCampo(const QString& Tag, const QString& ConteudoProcessado);
    void gtAjustarRegistros(const QString& ID);

private:
    // A field's value: exactly one of the four is set.
    struct ValorCampo {
        const core::Variant* variante = nullptr;
        const QString* texto = nullptr;
        const core::Currency* dinheiro = nullptr;
        const double* real = nullptr;
    };
    static ValorCampo valorDe(const core::Variant& v) { return {.variante = &v}; }
    static ValorCampo valorDe(const QString& v) { return {.texto = &v}; }
    static ValorCampo valorDe(const core::Currency& v) { return {.dinheiro = &v}; }
    static ValorCampo valorDe(const double& v) { return {.real = &v}; }
    void campo(TnfeTipoCampo Tipo, QStringView ID, QStringView TAG, int16_t min, int16_t max,
               int16_t ocorrencias, ValorCampo valor, QStringView Descricao, bool ParseTextoXML,
               QStringView Atributo);
    // A money or text field written at once when it raises no alert and
    // needs nothing the general way does; false when it was not written.
    bool escreveLimpo(TnfeTipoCampo Tipo, QStringView TAG, int16_t min, int16_t max, int16_t ocorrencias,
                      ValorCampo valor, bool ParseTextoXML);
    // <tag atributo>v</tag> on a line of its own, written at once: v as it
    // stands, or through the filter's ASCII entities or the content
    // escaping; false, nothing written, when those have more to do.
    bool escreveElemento(QStringView tag, QStringView atributo, QStringView v, bool comoEsta, bool ParseTextoXML);
    void campoGeral(TnfeTipoCampo Tipo, QStringView ID, QStringView TAG, int16_t min, int16_t max,
                    int16_t ocorrencias, ValorCampo valor, QStringView Descricao, bool ParseTextoXML,
                    QStringView Atributo);
    // wAlerta for a field: its ID, tag and description become texts here.
    void alertaCampo(QStringView ID, QStringView TAG, QStringView Descricao, const QString& Alerta);

    // A "|entry|entry|" list read into its entries once, again only when
    // its text changes.
    struct ListaDeEntradas {
        QString texto;
        QStringList entradas; // each with its leading "|"
        bool lida = false;
        // The entries' first characters below 128, as bits.
        uint64_t primeiras[2] = {0, 0};
        bool Contem(const QString& text, const QString& list);
    };

    void writeLine(const QString& text);
    // The group path: "<" + text + ">" appended; the first "<" + name
    // (+ ">" when closed) found, -1 when none; characters cut out.
    void pathAppend(QStringView text);
    qsizetype pathFind(QStringView name, bool closed) const;
    void pathRemove(qsizetype at, qsizetype length);
    // The indentation before and the line break after one line of XML.
    void beginLine();
    void endLine();
    // The field text through the XML text filter, appended to the XML.
    void appendFiltered(QStringView v);
    // The field text escaped as element content, appended to the XML.
    void appendEscaped(QStringView v);

    QString fArquivoFormatoXML;
    core::StringList fLayoutArquivoTXT;
    core::StringList fListaDeAlertas;
    QString fIDNivel;
    TGeradorOpcoes fOpcoes;
    QString fPrefixo;
    QString fTagNivel;
    // The places of the "<" characters in fTagNivel, in order.
    std::vector<qsizetype> fMarcasNivel;
    // The identifier fIDNivel was last made from.
    QString fIDNivelOrigem;
    // Scratch space of one field, reused so a field costs no allocation.
    QString fValor;
    QString fTagComPrefixo;
    DecimalDigits fNumero;
    ListaDeEntradas fIgnorarNivel;
    ListaDeEntradas fIgnorarIdentacao;
    // Whether a group text is in either list, decided once per text: the
    // same few group texts come back in every item. An entry holds the
    // text's characters, so a hit is always the same text.
    struct DecisaoGrupo {
        const QChar* dados = nullptr;
        qsizetype tamanho = -1;
        char16_t texto[24];
        bool ignorarNivel = false;
        bool ignorarIdentacao = false;
    };
    DecisaoGrupo fDecisoes[64];
    // The lists the decisions were made under (held, so a changed list
    // never looks like the old one).
    QString fDecisoesNivel;
    QString fDecisoesIdentacao;
    void decideGrupo(const QString& text, bool& ignorarNivel, bool& ignorarIdentacao);

    // ---- TXT image (gerador_txt.cpp): records with an index of the
    // placeholders they still hold, so a field touches only the records it
    // fills; the text is put together when asked for.
    struct TxtImagem;
    struct TxtImagemApagador {
        void operator()(TxtImagem* p) const;
    };
    static TxtImagem* novaTxtImagem(core::StringList& layout);
    // gtCampo without copies of the tag and the value.
    void gtCampoTexto(QStringView Tag, QStringView ConteudoProcessado);
    // A field whose ID is the group tag of layout records (a field with a
    // record of its own): copies the records, fills the field into them
    // and goes back to the group's records; false when there are none.
    bool gtCampoComRegistro(QStringView ID, QStringView Tag, QStringView ConteudoProcessado);
    std::unique_ptr<TxtImagem, TxtImagemApagador> fTxtImagem{novaTxtImagem(fLayoutArquivoTXT)};
};

} // namespace lorvane::nfe
