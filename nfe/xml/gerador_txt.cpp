// The TXT image the generator builds beside the XML: records copied from the
// layout when their group opens, placeholders filled field by field, and
// the records tidied once at the end of the document.
//
// The image is kept as records (its lines) with an index: for each group
// mark and placeholder, the records that hold both, in order. A field then
// touches only the records it fills, and a document costs time in
// proportion to its size. The text itself is put together only when asked
// for. The text is the same, step by step, as splitting the whole text into
// lines and joining it again at every field would give; the rare inputs the
// index cannot answer for exactly (a tag with blanks around it, a group
// identifier holding "<", ">" or "|", a value or layout line that makes new
// placeholders or marks) are answered by going through every record, or by
// reading the record's placeholders again.
#include "nfe/xml/gerador.h"

#include "core/util/string_routines.h"
#include "core/util/text.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace lorvane::nfe {

namespace {

constexpr char16_t kTrema = u'\u00A8';

QString replaceFirst(const QString& text, const QString& what, const QString& with)
{
    const qsizetype i = text.indexOf(what);
    if (i < 0)
        return text;
    QString out = text;
    out.replace(i, what.size(), with);
    return out;
}

QString upper(const QString& s) { return s.toUpper(); }

// A view as a hash key without copying its characters: for look-ups only.
QString keyOf(QStringView v) { return QString::fromRawData(v.data(), v.size()); }

bool holdsAny(QStringView s, std::initializer_list<char16_t> chars)
{
    for (const QChar c : s)
        for (const char16_t x : chars)
            if (c.unicode() == x)
                return true;
    return false;
}

// A value with "<", ">" or "¨" may make marks or placeholders of its own.
bool makesMarks(QStringView s)
{
    bool found = false;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        found |= ((u | 2) == u'>') | (u == kTrema);
    }
    return found;
}

quint64 indexKey(int mark, int placeholder) { return (quint64(uint32_t(mark)) << 32) | uint32_t(placeholder); }

// Values never split a record: a "|" or a line break becomes a blank.
void blankSeparators(QString& text, qsizetype from, qsizetype count)
{
    QChar* c = text.data() + from;
    for (qsizetype i = 0; i < count; ++i)
        if (c[i] == u'|' || c[i] == u'\r' || c[i] == u'\n')
            c[i] = u' ';
}

} // namespace

struct TGerador::TxtImagem {
    // One placeholder text standing `conta` times in a record, the first
    // time at `pos`.
    struct Ocorrencia {
        int lugar;
        int conta;
        qsizetype pos;
    };
    // What a text holds for the index: its group marks (the text between a
    // "<" and the next ">" without another "<" or a "|"), its placeholders
    // (a "|", text without "|", a "¨") and the index lists it belongs to.
    // A placeholder of a layout line: where it stands, how long it is.
    struct Vaga {
        qsizetype pos;
        qsizetype tam;
        int lugar;
        int ocorrencia = -1; // its entry among the line's placeholders
    };
    struct Pegada {
        std::vector<int> marcas;
        std::vector<Ocorrencia> lugares;
        std::vector<int> listas;
        // Every field of the line holds at most one "¨": a record copied
        // from it keeps its values beside the line, one per placeholder,
        // and is written out only when its text is asked for.
        bool comVagas = false;
        std::vector<Vaga> vagas;
        // For the tidying: a record of this line can be written tidied
        // straight from its values (`arrumavel`): where its text starts
        // after the group mark and blanks, the place of the record name's
        // last letter to lower-case (-1: none), and which placeholders the
        // tidying empties.
        bool arrumavel = false;
        qsizetype inicio = 0;
        qsizetype baixa = -1;
        std::vector<char> esvazia;
    };
    // A value given to a placeholder: a stretch of `valores`; len < 0 when
    // none yet.
    struct Valor {
        int32_t off;
        int32_t len;
    };
    struct Registro {
        // A record with a layout line (`modelo` >= 0) is that line with the
        // values of its placeholders kept beside it (`texto` is the line);
        // any other is its text.
        QString texto;
        int modelo = -1;
        bool tocado = false; // a value was given
        bool circunflexo = false; // a value holds a "^"
        uint32_t vagasIni = 0;
        // Its marks and placeholders, as ranges of the pools.
        uint32_t marcasIni = 0, marcasFim = 0, lugaresIni = 0, lugaresFim = 0;
    };
    struct InfoTag {
        QString tag;   // as the caller wrote it
        QString alvo;  // "|" + the upper-cased trimmed tag + "¨": the text replaced
        QString sonda; // "|" + the upper-cased tag + "¨": the text looked for
        bool direto = false;
        int lugar = -1;
        qsizetype dicionario = -1; // placeholders known when `lugar` was looked up
        // The index list of the last level the tag was placed under.
        int ultimaMarca = -1;
        int ultimaLista = -1;
        // Its first placeholder in the layout line it was last placed in.
        int ultimoModelo = -1;
        int ultimaVaga = 0;
    };

    explicit TxtImagem(core::StringList& layoutDoGerador) : layout(layoutDoGerador)
    {
        layout.SetOnChange([this] { layoutMudou = true; });
    }
    ~TxtImagem() { layout.SetOnChange({}); }

    core::StringList& layout;

    // ---- the layout, read once for as long as it stays the same ----
    bool layoutMudou = true;
    bool releitura = true; // read again from scratch, even if the lines are the same
    QStringList copiaDoLayout;
    std::vector<QString> maiusculas;
    std::vector<char> quebrada; // the line holds a line break
    std::vector<Pegada> pegadas;
    QHash<QString, std::vector<int>> linhasPorNivel;
    QSet<QString> linhasComTrema;
    QSet<qsizetype> tamanhosComTrema;
    QStringList lugaresDoLayout; // in order, repeats kept
    QHash<QString, int> multiplicidade;
    qsizetype marcasDoLayout = 0;
    qsizetype lugaresDoLayoutN = 0;

    // ---- names as numbers, and the index ----
    QHash<QString, int> marcas;
    QHash<QString, int> lugares;
    QHash<quint64, int> chaves;
    std::vector<std::vector<int>> listas;
    QHash<QString, int> tags;
    std::vector<InfoTag> infos;
    // The last tags seen, by where their characters lie: the writer passes
    // the same literal texts over and over. A hit is checked by content.
    struct Lembrada {
        const QChar* onde = nullptr;
        qsizetype tamanho = 0;
        int info = -1;
    };
    Lembrada lembradas[256];
    QString nivel;
    bool nivelLido = false;
    bool nivelDireto = false;
    int nivelMarca = -1;
    qsizetype nivelDicionario = -1;

    // ---- the records ----
    std::vector<Registro> registros;
    std::vector<Valor> poolVagas;
    QString valores;
    QString rascunho;
    QString rascunho2;
    // The tidied text is written here, document after document, so its
    // memory is taken once.
    QString saida;
    std::vector<int> poolMarcas;
    std::vector<Ocorrencia> poolLugares;
    // Text ahead of the records, not yet read into lines (a text set from
    // outside, or what a layout line with a line break in it made). While
    // it is not empty, every record is still pending.
    QString cabeca;
    // Records [0, normalizados) are followed by CR LF in the text, the rest
    // (appended since the last field) by CR.
    size_t normalizados = 0;
    // Records [0, indexados) are in the index, when it is valid.
    size_t indexados = 0;
    bool indiceValido = true;
    std::vector<int> estranhos;

    QString texto;
    bool textoValido = true;

    // The number of a name, a new one the first time it is seen.
    static int numero(QHash<QString, int>& nomes, QStringView nome)
    {
        const auto it = nomes.constFind(keyOf(nome));
        if (it != nomes.constEnd())
            return it.value();
        const int id = int(nomes.size());
        nomes.insert(nome.toString(), id);
        return id;
    }
    int idMarca(QStringView m) { return numero(marcas, m); }
    int idLugar(QStringView l) { return numero(lugares, l); }
    int idLista(int marca, int lugar)
    {
        const quint64 k = indexKey(marca, lugar);
        const auto it = chaves.constFind(k);
        if (it != chaves.constEnd())
            return it.value();
        const int id = int(listas.size());
        chaves.insert(k, id);
        listas.emplace_back();
        return id;
    }

    void ler(QStringView s, std::vector<int>& marcasOut, std::vector<Ocorrencia>& lugaresOut)
    {
        qsizetype p = s.indexOf(u'<');
        while (p >= 0) {
            const qsizetype g = s.indexOf(u'>', p + 1);
            if (g < 0)
                break;
            const QStringView seg = s.mid(p + 1, g - p - 1);
            const qsizetype lt = seg.indexOf(u'<');
            if (lt >= 0) {
                p = p + 1 + lt;
                continue;
            }
            if (!seg.contains(u'|')) {
                const int id = idMarca(seg);
                if (std::find(marcasOut.begin(), marcasOut.end(), id) == marcasOut.end())
                    marcasOut.push_back(id);
            }
            p = s.indexOf(u'<', g + 1);
        }
        p = s.indexOf(u'|');
        while (p >= 0) {
            const qsizetype nb = s.indexOf(u'|', p + 1);
            const qsizetype end = nb < 0 ? s.size() : nb;
            for (qsizetype q = p + 1; q < end; ++q) {
                if (s[q] != kTrema)
                    continue;
                const int id = idLugar(s.mid(p, q - p + 1));
                auto it = std::find_if(lugaresOut.begin(), lugaresOut.end(),
                                       [id](const Ocorrencia& o) { return o.lugar == id; });
                if (it == lugaresOut.end())
                    lugaresOut.push_back({id, 1, p});
                else
                    ++it->conta;
            }
            p = nb;
        }
    }

    // Calls cada(bar, diaeresis) for every field (from a "|" to the next)
    // that holds one "¨", in order, while it returns true. False when a
    // field holds two, or cada stopped.
    template <typename Cada>
    static bool camposComTrema(QStringView linha, Cada cada)
    {
        qsizetype p = linha.indexOf(u'|');
        while (p >= 0) {
            const qsizetype nb = linha.indexOf(u'|', p + 1);
            const qsizetype end = nb < 0 ? linha.size() : nb;
            qsizetype q = -1;
            for (qsizetype k = p + 1; k < end; ++k) {
                if (linha[k] != kTrema)
                    continue;
                if (q >= 0)
                    return false;
                q = k;
            }
            if (q >= 0 && !cada(p, q))
                return false;
            p = nb;
        }
        return true;
    }

    void lerVagas(const QString& linha, Pegada& pg)
    {
        pg.comVagas = camposComTrema(linha, [&](qsizetype p, qsizetype q) {
            Vaga vaga{p, q - p + 1, idLugar(QStringView(linha).mid(p, q - p + 1))};
            for (size_t k = 0; k < pg.lugares.size(); ++k)
                if (pg.lugares[k].lugar == vaga.lugar)
                    vaga.ocorrencia = int(k);
            pg.vagas.push_back(vaga);
            return true;
        });
        if (!pg.comVagas)
            pg.vagas.clear();
    }

    void lerArrumacao(const QString& linha, Pegada& pg)
    {
        pg.arrumavel = false;
        if (!pg.comVagas || pg.vagas.empty() || linha.count(kTrema) != qsizetype(pg.vagas.size()) ||
            linha.contains(u'^'))
            return;
        const qsizetype gt = linha.indexOf(u'>');
        if (gt < 0 || gt > pg.vagas.front().pos)
            return;
        // Emptied where it stands only when the list empties it as often
        // as the line holds it.
        pg.esvazia.assign(pg.vagas.size(), 0);
        for (size_t i = 0; i < pg.vagas.size(); ++i) {
            const Vaga& v = pg.vagas[i];
            const int m = multiplicidade.value(keyOf(QStringView(linha).mid(v.pos, v.tam)), 0);
            const auto vezes = std::count_if(pg.vagas.begin(), pg.vagas.end(),
                                             [&](const Vaga& w) { return w.lugar == v.lugar; });
            if (m != 0 && m < vezes)
                return;
            pg.esvazia[i] = m != 0;
        }
        qsizetype b = gt + 1;
        while (b < linha.size() && linha[b].unicode() <= 0x20)
            ++b;
        const qsizetype bar = linha.indexOf(u'|', b);
        const QStringView name = QStringView(linha).mid(b, bar - b);
        pg.inicio = b;
        pg.baixa = name.size() > 2 && name.compare(QLatin1String("NOTA FISCAL"), Qt::CaseInsensitive) != 0 &&
                           !core::IsAsciiDigit(name.back())
                       ? bar - 1
                       : -1;
        pg.arrumavel = true;
    }

    // Writes the tidied text of a record with values to `out` straight
    // from the line and its values; false, writing nothing, when the
    // record needs the step-by-step way.
    bool escreverArrumado(const Registro& reg, QString& out) const
    {
        if (reg.modelo < 0 || !reg.tocado || reg.circunflexo)
            return false;
        const Pegada& pg = pegadas[size_t(reg.modelo)];
        if (!pg.arrumavel)
            return false;
        const Valor* valor = poolVagas.data() + reg.vagasIni;
        bool vazias = false;
        qsizetype tamanho = reg.texto.size();
        for (size_t i = 0; i < pg.vagas.size(); ++i) {
            if (valor[i].len < 0)
                vazias = true;
            else
                tamanho += 1 + valor[i].len - pg.vagas[i].tam;
        }
        // Still holding a placeholder, it may be one of the layout's lines.
        if (vazias && tamanhosComTrema.contains(tamanho))
            return false;
        const QStringView linha(reg.texto);
        qsizetype de = pg.inicio;
        if (pg.baixa >= 0) {
            out += linha.mid(de, pg.baixa - de);
            out += linha[pg.baixa].toLower();
            de = pg.baixa + 1;
        }
        for (size_t i = 0; i < pg.vagas.size(); ++i) {
            const Vaga& vaga = pg.vagas[i];
            if (valor[i].len < 0 && !pg.esvazia[i])
                continue;
            out += linha.mid(de, vaga.pos + 1 - de);
            if (valor[i].len >= 0)
                out += QStringView(valores).mid(valor[i].off, valor[i].len);
            de = vaga.pos + vaga.tam;
        }
        out += linha.mid(de);
        qsizetype fim = out.size();
        while (fim > 0 && out[fim - 1].unicode() <= 0x20)
            --fim;
        out.truncate(fim);
        return true;
    }

    // Appends the record's text to `out`.
    void escreverRegistro(const Registro& reg, QString& out) const
    {
        if (reg.modelo < 0 || !reg.tocado) {
            out += reg.texto;
            return;
        }
        const Pegada& pg = pegadas[size_t(reg.modelo)];
        const QStringView linha(reg.texto);
        qsizetype de = 0;
        for (size_t i = 0; i < pg.vagas.size(); ++i) {
            const Valor& v = poolVagas[reg.vagasIni + i];
            if (v.len < 0)
                continue;
            const Vaga& vaga = pg.vagas[i];
            out += linha.mid(de, vaga.pos + 1 - de);
            out += QStringView(valores).mid(v.off, v.len);
            de = vaga.pos + vaga.tam;
        }
        out += linha.mid(de);
    }

    // The record as plain text from now on.
    void materializar(Registro& reg)
    {
        if (reg.modelo < 0)
            return;
        if (reg.tocado) {
            QString t;
            escreverRegistro(reg, t);
            reg.texto = std::move(t);
        }
        reg.modelo = -1;
    }

    void limparIndice()
    {
        for (std::vector<int>& l : listas)
            l.clear();
        poolMarcas.clear();
        poolLugares.clear();
        indexados = 0;
        indiceValido = true;
    }

    void reiniciarDicionarios()
    {
        marcas.clear();
        lugares.clear();
        chaves.clear();
        listas.clear();
        tags.clear();
        infos.clear();
        for (Lembrada& l : lembradas)
            l = {};
        nivelLido = false;
        poolMarcas.clear();
        poolLugares.clear();
        indexados = 0;
        indiceValido = false;
        // Written out while the layout they come from is still known.
        for (Registro& r : registros)
            materializar(r);
    }

    void prepararLayout()
    {
        // The list's change notice says when to read it again; its line
        // count is checked too, should the notice have been taken over.
        if (!layoutMudou && layout.UpdateCount() == 0 && layout.Count() == copiaDoLayout.size())
            return;
        layoutMudou = false;
        const QStringList linhas = layout.toQStringList();
        // The writer loads the same layout again for every document.
        if (!releitura && linhas == copiaDoLayout)
            return;
        releitura = false;
        copiaDoLayout = linhas;
        reiniciarDicionarios();
        maiusculas.clear();
        quebrada.clear();
        pegadas.clear();
        linhasPorNivel.clear();
        linhasComTrema.clear();
        tamanhosComTrema.clear();
        lugaresDoLayout.clear();
        multiplicidade.clear();
        for (const QString& linha : linhas) {
            maiusculas.push_back(upper(linha));
            quebrada.push_back(linha.contains(u'\r') || linha.contains(u'\n'));
            Pegada pg;
            ler(linha, pg.marcas, pg.lugares);
            lerVagas(linha, pg);
            for (const int m : pg.marcas)
                for (const Ocorrencia& o : pg.lugares)
                    pg.listas.push_back(idLista(m, o.lugar));
            pegadas.push_back(std::move(pg));
            if (linha.contains(kTrema)) {
                linhasComTrema.insert(linha);
                tamanhosComTrema.insert(linha.size());
            }
            // The placeholders the last step empties: from each "|", the
            // text up to the first "¨" unless another "|" comes first.
            qsizetype pos = 0;
            while (true) {
                const qsizetype bar = linha.indexOf(u'|', pos);
                if (bar < 0)
                    break;
                const qsizetype mark = linha.indexOf(kTrema, bar + 1);
                if (mark < 0)
                    break;
                const qsizetype nextBar = linha.indexOf(u'|', bar + 1);
                if (nextBar >= 0 && nextBar < mark) {
                    pos = nextBar;
                    continue;
                }
                const QString lugar = linha.mid(bar, mark - bar + 1);
                lugaresDoLayout.append(lugar);
                ++multiplicidade[lugar];
                pos = mark + 1;
            }
        }
        for (size_t j = 0; j < pegadas.size(); ++j)
            lerArrumacao(linhas[qsizetype(j)], pegadas[j]);
        marcasDoLayout = marcas.size();
        lugaresDoLayoutN = lugares.size();
    }

    const std::vector<int>& linhasDoNivel(const QString& id)
    {
        auto it = linhasPorNivel.find(id);
        if (it != linhasPorNivel.end())
            return it.value();
        const QString sonda = u'<' + id + u'>';
        std::vector<int> achadas;
        for (size_t j = 0; j < maiusculas.size(); ++j)
            if (maiusculas[j].contains(sonda))
                achadas.push_back(int(j));
        return linhasPorNivel.insert(id, std::move(achadas)).value();
    }

    static void inserirEmOrdem(std::vector<int>& lista, int r)
    {
        if (lista.empty() || lista.back() < r) {
            lista.push_back(r);
            return;
        }
        const auto it = std::lower_bound(lista.begin(), lista.end(), r);
        if (it == lista.end() || *it != r)
            lista.insert(it, r);
    }
    static void retirar(std::vector<int>& lista, int r)
    {
        const auto it = std::lower_bound(lista.begin(), lista.end(), r);
        if (it != lista.end() && *it == r)
            lista.erase(it);
    }

    void indexar(int r)
    {
        Registro& reg = registros[size_t(r)];
        reg.marcasIni = uint32_t(poolMarcas.size());
        reg.lugaresIni = uint32_t(poolLugares.size());
        if (reg.modelo >= 0) {
            const Pegada& pg = pegadas[size_t(reg.modelo)];
            poolMarcas.insert(poolMarcas.end(), pg.marcas.begin(), pg.marcas.end());
            poolLugares.insert(poolLugares.end(), pg.lugares.begin(), pg.lugares.end());
            reg.marcasFim = uint32_t(poolMarcas.size());
            reg.lugaresFim = uint32_t(poolLugares.size());
            if (!reg.tocado) {
                for (const int l : pg.listas)
                    inserirEmOrdem(listas[size_t(l)], r);
                return;
            }
            // Placeholders already given a value are no longer held.
            for (size_t i = 0; i < pg.vagas.size(); ++i) {
                if (poolVagas[reg.vagasIni + i].len < 0)
                    continue;
                for (uint32_t k = reg.lugaresIni; k < reg.lugaresFim; ++k)
                    if (poolLugares[k].lugar == pg.vagas[i].lugar)
                        --poolLugares[k].conta;
            }
            for (const int m : pg.marcas)
                for (uint32_t k = reg.lugaresIni; k < reg.lugaresFim; ++k)
                    if (poolLugares[k].conta > 0)
                        inserirEmOrdem(listas[size_t(idLista(m, poolLugares[k].lugar))], r);
            return;
        }
        std::vector<int> ms;
        std::vector<Ocorrencia> ls;
        ler(reg.texto, ms, ls);
        poolMarcas.insert(poolMarcas.end(), ms.begin(), ms.end());
        poolLugares.insert(poolLugares.end(), ls.begin(), ls.end());
        reg.marcasFim = uint32_t(poolMarcas.size());
        reg.lugaresFim = uint32_t(poolLugares.size());
        for (const int m : ms)
            for (const Ocorrencia& o : ls)
                inserirEmOrdem(listas[size_t(idLista(m, o.lugar))], r);
    }

    void desindexar(int r)
    {
        const Registro& reg = registros[size_t(r)];
        for (uint32_t i = reg.marcasIni; i < reg.marcasFim; ++i)
            for (uint32_t k = reg.lugaresIni; k < reg.lugaresFim; ++k) {
                const auto it = chaves.constFind(indexKey(poolMarcas[i], poolLugares[k].lugar));
                if (it != chaves.constEnd())
                    retirar(listas[size_t(it.value())], r);
            }
    }

    void atualizarIndice()
    {
        if (!indiceValido) {
            limparIndice();
        }
        for (size_t r = indexados; r < registros.size(); ++r)
            indexar(int(r));
        indexados = registros.size();
    }

    // The text of the records as it stands.
    QString montarTexto() const
    {
        qsizetype tamanho = cabeca.size();
        for (const Registro& r : registros)
            tamanho += r.texto.size() + 2;
        tamanho += valores.size();
        QString out;
        out.reserve(tamanho);
        out += cabeca;
        for (size_t i = 0; i < registros.size(); ++i) {
            escreverRegistro(registros[i], out);
            if (i < normalizados)
                out += QLatin1String("\r\n");
            else
                out += u'\r';
        }
        return out;
    }

    const QString& textoAtual()
    {
        if (!textoValido) {
            texto = montarTexto();
            textoValido = true;
        }
        return texto;
    }

    // The whole text in lines again, as a field leaves it: every line
    // followed by CR LF.
    void normalizar()
    {
        if (!cabeca.isEmpty()) {
            core::StringList linhas;
            linhas.SetText(montarTexto());
            registros.clear();
            poolVagas.clear();
            valores.resize(0);
            registros.reserve(size_t(linhas.Count()));
            for (int i = 0; i < linhas.Count(); ++i)
                registros.push_back({linhas.Strings(i)});
            cabeca.clear();
            indiceValido = false;
        }
        if (normalizados != registros.size()) {
            normalizados = registros.size();
            textoValido = false;
        }
    }

    // The text replaces every record: it is kept unread ahead of records
    // to come.
    void definirTexto(const QString& valor)
    {
        registros.clear();
        poolVagas.clear();
        valores.resize(0);
        limparIndice();
        normalizados = 0;
        cabeca = valor;
        texto = valor;
        textoValido = true;
        // Names brought in by values of an earlier document are let go.
        if (marcas.size() != marcasDoLayout || lugares.size() != lugaresDoLayoutN) {
            layoutMudou = true;
            releitura = true;
        }
    }

    void acrescentarDoLayout(const std::vector<int>& linhas)
    {
        for (const int j : linhas) {
            const QString& linha = layout.Strings(j);
            if (quebrada[size_t(j)]) {
                // Its pieces become lines only when the text is read again.
                QString t = textoAtual() + linha + u'\r';
                registros.clear();
                poolVagas.clear();
                valores.resize(0);
                limparIndice();
                normalizados = 0;
                cabeca = t;
                texto = std::move(t);
                textoValido = true;
                continue;
            }
            const Pegada& pg = pegadas[size_t(j)];
            Registro reg;
            reg.texto = linha;
            if (pg.comVagas) {
                reg.modelo = j;
                reg.vagasIni = uint32_t(poolVagas.size());
                poolVagas.resize(poolVagas.size() + pg.vagas.size(), Valor{0, -1});
            }
            registros.push_back(std::move(reg));
            if (textoValido) {
                texto += linha;
                texto += u'\r';
            }
        }
    }

    InfoTag& infoDe(QStringView tag)
    {
        Lembrada& l = lembradas[(quintptr(tag.data()) >> 3) & 255];
        if (l.onde == tag.data() && l.tamanho == tag.size() && l.info >= 0) {
            InfoTag& info = infos[size_t(l.info)];
            if (QStringView(info.tag) == tag)
                return info;
        }
        int indice = tags.value(keyOf(tag), -1);
        if (indice < 0) {
            const QString inteira = tag.toString();
            const QString aparada = core::Trim(inteira);
            const QString u = upper(aparada);
            InfoTag info;
            info.tag = inteira;
            info.alvo = u'|' + u + kTrema;
            info.sonda = u'|' + upper(inteira) + kTrema;
            info.direto = aparada == inteira && upper(u) == u && !holdsAny(u, {u'|', kTrema, u'<', u'>'});
            indice = int(infos.size());
            infos.push_back(std::move(info));
            tags.insert(inteira, indice);
        }
        l = {tag.data(), tag.size(), indice};
        return infos[size_t(indice)];
    }

    void lerNivel(const QString& id)
    {
        if (!nivelLido || (nivel.constData() != id.constData() && nivel != id) || nivel.size() != id.size()) {
            nivel = id;
            nivelLido = true;
            nivelDireto = !holdsAny(id, {u'<', u'>', u'|'});
            nivelMarca = -1;
            nivelDicionario = -1;
        }
        if (nivelDireto && nivelMarca < 0 && nivelDicionario != marcas.size()) {
            nivelMarca = marcas.value(nivel, -1);
            nivelDicionario = marcas.size();
        }
    }

    // The record no longer holds the placeholder: out of the lists of its
    // other marks too.
    void retirarDasOutrasMarcas(const Registro& reg, int r, int lugar)
    {
        for (uint32_t k = reg.marcasIni; k < reg.marcasFim; ++k) {
            if (poolMarcas[k] == nivelMarca)
                continue;
            const auto outra = chaves.constFind(indexKey(poolMarcas[k], lugar));
            if (outra != chaves.constEnd())
                retirar(listas[size_t(outra.value())], r);
        }
    }

    // Every record holding the level's mark and the tag's placeholder
    // receives the value in place of the placeholder's first occurrence.
    void preencherPeloIndice(InfoTag& info, QStringView conteudo)
    {
        if (info.ultimaMarca != nivelMarca || info.ultimaLista < 0) {
            const auto ch = chaves.constFind(indexKey(nivelMarca, info.lugar));
            if (ch == chaves.constEnd())
                return;
            info.ultimaMarca = nivelMarca;
            info.ultimaLista = ch.value();
        }
        const int idLista = info.ultimaLista;
        std::vector<int> lista = std::move(listas[size_t(idLista)]);
        listas[size_t(idLista)].clear();
        const bool conteudoNovo = makesMarks(conteudo);
        estranhos.clear();
        size_t mantidos = 0;
        const qsizetype tamanhoAlvo = info.alvo.size();
        const qsizetype delta = 1 + conteudo.size() - tamanhoAlvo;
        for (const int r : lista) {
            Registro& reg = registros[size_t(r)];
            if (reg.modelo >= 0 && !conteudoNovo) {
                // The first placeholder of the tag without a value takes it.
                const Pegada& pg = pegadas[size_t(reg.modelo)];
                Valor* valor = poolVagas.data() + reg.vagasIni;
                if (info.ultimoModelo != reg.modelo) {
                    size_t k = 0;
                    while (k < pg.vagas.size() && pg.vagas[k].lugar != info.lugar)
                        ++k;
                    info.ultimoModelo = reg.modelo;
                    info.ultimaVaga = int(k);
                }
                size_t i = size_t(info.ultimaVaga);
                while (i < pg.vagas.size() && (pg.vagas[i].lugar != info.lugar || valor[i].len >= 0))
                    ++i;
                if (i < pg.vagas.size()) {
                    const qsizetype off = valores.size();
                    valores.append(conteudo);
                    blankSeparators(valores, off, conteudo.size());
                    valor[i] = {int32_t(off), int32_t(conteudo.size())};
                    reg.tocado = true;
                    if (conteudo.contains(u'^'))
                        reg.circunflexo = true;
                    Ocorrencia& o = poolLugares[reg.lugaresIni + uint32_t(pg.vagas[i].ocorrencia)];
                    if (--o.conta > 0)
                        lista[mantidos++] = r;
                    else
                        retirarDasOutrasMarcas(reg, r, info.lugar);
                    continue;
                }
            }
            Ocorrencia* o = nullptr;
            for (uint32_t k = reg.lugaresIni; k < reg.lugaresFim; ++k)
                if (poolLugares[k].lugar == info.lugar) {
                    o = &poolLugares[k];
                    break;
                }
            if (reg.modelo >= 0) {
                // Written out as text; where its placeholders stand is
                // read again below.
                materializar(reg);
                o = nullptr;
            }
            qsizetype pos = o == nullptr ? -1 : o->pos;
            // A "¨" in the value or later in the same field would make a
            // placeholder of the value: the record's placeholders are then
            // read again.
            bool estranho = conteudoNovo;
            if (pos < 0 || pos + tamanhoAlvo > reg.texto.size() ||
                QStringView(reg.texto).mid(pos, tamanhoAlvo) != QStringView(info.alvo)) {
                // Not reached: the index knows where the placeholder stands.
                pos = reg.texto.indexOf(info.alvo);
                estranho = true;
            }
            if (pos < 0)
                continue;
            for (qsizetype k = pos + tamanhoAlvo; !estranho && k < reg.texto.size() && reg.texto[k] != u'|'; ++k)
                estranho = reg.texto[k] == kTrema;
            if (conteudo.isEmpty())
                reg.texto.remove(pos + 1, tamanhoAlvo - 1);
            else
                reg.texto.replace(pos + 1, tamanhoAlvo - 1, conteudo.data(), conteudo.size());
            blankSeparators(reg.texto, pos + 1, conteudo.size());
            if (estranho) {
                estranhos.push_back(r);
                continue;
            }
            for (uint32_t k = reg.lugaresIni; k < reg.lugaresFim; ++k)
                if (poolLugares[k].pos > pos)
                    poolLugares[k].pos += delta;
            if (--o->conta > 0) {
                o->pos = reg.texto.indexOf(info.alvo, pos + 1 + conteudo.size());
                lista[mantidos++] = r;
                continue;
            }
            retirarDasOutrasMarcas(reg, r, info.lugar);
        }
        lista.resize(mantidos);
        listas[size_t(idLista)] = std::move(lista);
        for (const int r : estranhos) {
            desindexar(r);
            indexar(r);
        }
    }

    // The same by going through every record: for what the index cannot
    // answer exactly.
    void preencherTodos(const InfoTag& info, const QString& id, QStringView conteudo)
    {
        const QString nivelTexto = u'<' + id + u'>';
        QString valor = u'|' + conteudo.toString();
        blankSeparators(valor, 1, conteudo.size());
        for (Registro& reg : registros) {
            materializar(reg);
            if (reg.texto.contains(nivelTexto) && upper(reg.texto).contains(info.sonda)) {
                reg.texto = replaceFirst(reg.texto, info.alvo, valor);
                reg.modelo = -1;
            }
        }
        indiceValido = false;
        indexados = 0;
    }

    // The last step's placeholders emptied in one line: each placeholder of
    // the layout, in turn, leaves its first occurrence as a bare "|".
    const QString& esvaziarLugares(const QString& linha)
    {
        if (!linha.contains(kTrema))
            return linha;
        // When no field holds two "¨" and every placeholder of the list
        // comes in it at least as often as the line holds it, emptying one
        // never makes or moves another: each is emptied where it stands,
        // or never.
        struct Trecho {
            qsizetype de, ate;
            bool esvaziar;
        };
        Trecho trechos[64];
        int n = 0;
        bool simples = camposComTrema(linha, [&](qsizetype p, qsizetype q) {
            if (n == 64)
                return false;
            trechos[n++] = {p, q, false};
            return true;
        });
        if (simples) {
            for (int i = 0; i < n; ++i) {
                const QStringView lugar = QStringView(linha).mid(trechos[i].de, trechos[i].ate - trechos[i].de + 1);
                const int m = multiplicidade.value(keyOf(lugar), 0);
                trechos[i].esvaziar = m != 0;
                if (m == 0 || m >= n)
                    continue;
                // Emptied where it stands only if the list empties it as
                // often as the line holds it.
                int vezes = 0;
                for (int k = 0; k < n && vezes <= m; ++k) {
                    const Trecho& outro = trechos[k];
                    if (outro.ate - outro.de == trechos[i].ate - trechos[i].de &&
                        QStringView(linha).mid(outro.de, outro.ate - outro.de + 1) == lugar)
                        ++vezes;
                }
                if (vezes > m) {
                    simples = false;
                    break;
                }
            }
        }
        if (!simples) {
            QString out = linha;
            for (const QString& lugar : lugaresDoLayout)
                if (out.contains(lugar))
                    out = replaceFirst(out, lugar, QStringLiteral("|"));
            rascunho2 = out;
            return rascunho2;
        }
        rascunho2.resize(0);
        qsizetype de = 0;
        for (int i = 0; i < n; ++i) {
            if (!trechos[i].esvaziar)
                continue;
            rascunho2 += QStringView(linha).mid(de, trechos[i].de + 1 - de);
            de = trechos[i].ate + 1;
        }
        rascunho2 += QStringView(linha).mid(de);
        return rascunho2;
    }
};

void TGerador::TxtImagemApagador::operator()(TxtImagem* p) const { delete p; }

TGerador::TxtImagem* TGerador::novaTxtImagem(core::StringList& layout) { return new TxtImagem(layout); }

const QString& TGerador::ArquivoFormatoTXT() const { return fTxtImagem->textoAtual(); }

void TGerador::SetArquivoFormatoTXT(const QString& value) { fTxtImagem->definirTexto(value); }

// ---------------------------------------------------------------------------
// TXT steps

void TGerador::gtNivel(const QString& ID)
{
    SetIDNivel(ID);
    if (fLayoutArquivoTXT.IsEmpty() || ID.isEmpty())
        return;
    // The layout is searched upper-cased, so is the identifier it is
    // searched by (group IDs such as "N10c" or "YA01a" carry a lower-case
    // letter).
    TxtImagem& t = *fTxtImagem;
    t.prepararLayout();
    t.acrescentarDoLayout(t.linhasDoNivel(fIDNivel));
}

void TGerador::gtCampo(const QString& Tag, const QString& ConteudoProcessado)
{
    gtCampoTexto(Tag, ConteudoProcessado);
}

void TGerador::gtCampoTexto(QStringView Tag, QStringView ConteudoProcessado)
{
    if (fLayoutArquivoTXT.IsEmpty())
        return;
    TxtImagem& t = *fTxtImagem;
    t.prepararLayout();
    t.normalizar();
    TxtImagem::InfoTag& info = t.infoDe(Tag);
    t.lerNivel(fIDNivel);
    t.textoValido = false;
    if (!info.direto || !t.nivelDireto) {
        t.preencherTodos(info, fIDNivel, ConteudoProcessado);
        return;
    }
    t.atualizarIndice();
    // Records just indexed may have brought new names.
    t.lerNivel(fIDNivel);
    if (info.lugar < 0 && info.dicionario != t.lugares.size()) {
        info.lugar = t.lugares.value(info.alvo, -1);
        info.dicionario = t.lugares.size();
    }
    if (info.lugar < 0 || t.nivelMarca < 0)
        return;
    t.preencherPeloIndice(info, ConteudoProcessado);
}

bool TGerador::gtCampoComRegistro(QStringView ID, QStringView Tag, QStringView ConteudoProcessado)
{
    // The ID upper-cased as the layout is, looked up without a copy; a
    // copy is made only the first time an ID is met.
    char16_t chave[16];
    const qsizetype n = ID.size();
    if (n == 0 || n > qsizetype(std::size(chave)))
        return false;
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = ID.utf16()[k];
        chave[k] = (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
    }
    // The group's own ID: its records are copied already.
    if (n == fIDNivel.size() && std::equal(chave, chave + n, reinterpret_cast<const char16_t*>(fIDNivel.constData())))
        return false;
    TxtImagem& t = *fTxtImagem;
    t.prepararLayout();
    const QString emprestada = QString::fromRawData(reinterpret_cast<const QChar*>(chave), n);
    const auto it = t.linhasPorNivel.constFind(emprestada);
    const std::vector<int>& linhas = it != t.linhasPorNivel.cend()
                                         ? it.value()
                                         : t.linhasDoNivel(QString(reinterpret_cast<const QChar*>(chave), n));
    if (linhas.empty())
        return false;
    // The field's own record takes it; the group's records stay current
    // for the fields after it.
    const QString nivel = fIDNivel;
    const QString origem = fIDNivelOrigem;
    fIDNivel = QString(reinterpret_cast<const QChar*>(chave), n);
    fIDNivelOrigem = fIDNivel;
    t.acrescentarDoLayout(linhas);
    gtCampoTexto(Tag, ConteudoProcessado);
    fIDNivel = nivel;
    fIDNivelOrigem = origem;
    return true;
}

void TGerador::gtAjustarRegistros(const QString& ID)
{
    if (fLayoutArquivoTXT.IsEmpty())
        return;
    TxtImagem& t = *fTxtImagem;
    t.prepararLayout();
    t.normalizar();
    QString& out = t.saida;
    out.resize(0);
    qsizetype tamanho = 0;
    for (const TxtImagem::Registro& r : t.registros)
        tamanho += r.texto.size() + 2;
    out.reserve(tamanho + t.valores.size());
    for (const TxtImagem::Registro& r : t.registros) {
        if (t.escreverArrumado(r, out)) {
            out += QLatin1String("\r\n");
            continue;
        }
        const bool intocado = r.modelo >= 0 && !r.tocado;
        const QString* linha = &r.texto;
        if (r.modelo >= 0 && r.tocado) {
            t.rascunho.resize(0);
            t.escreverRegistro(r, t.rascunho);
            linha = &t.rascunho;
        }
        // (1) records that received no field (an untouched copy of a layout
        // line is one without looking it up)
        if (linha->contains(kTrema) &&
            (intocado || (t.tamanhosComTrema.contains(linha->size()) && t.linhasComTrema.contains(*linha))))
            continue;
        // (2) the document's ID
        QString comID;
        if (linha->contains(u'^') && linha->indexOf(QLatin1String("^ID^")) > 0) {
            comID = replaceFirst(*linha, QStringLiteral("^ID^"), ID);
            linha = &comID;
        }
        // (3) placeholders left without content
        const QStringView line = t.esvaziarLugares(*linha);
        // (4) the record name starts the line; its last letter is written
        // lower-case (the name is found where it starts the line)
        const qsizetype gt = line.indexOf(u'>');
        if (gt < 0) {
            out += line;
        } else {
            qsizetype b = gt + 1;
            qsizetype e = line.size();
            while (b < e && line[b].unicode() <= 0x20)
                ++b;
            while (e > b && line[e - 1].unicode() <= 0x20)
                --e;
            const QStringView rest = line.mid(b, e - b);
            const qsizetype bar = rest.indexOf(u'|');
            const QStringView name = bar < 0 ? rest : rest.left(bar);
            if (name.size() > 2 && name.compare(QLatin1String("NOTA FISCAL"), Qt::CaseInsensitive) != 0 &&
                !core::IsAsciiDigit(name.back())) {
                const qsizetype last = name.size() - 1;
                out += rest.left(last);
                out += rest[last].toLower();
                out += rest.mid(last + 1);
            } else {
                out += rest;
            }
        }
        out += QLatin1String("\r\n");
    }
    // The tidied text may hold line breaks of the ID: it is kept as text,
    // read into lines again only if a field still comes.
    t.definirTexto(out);
}

} // namespace lorvane::nfe
