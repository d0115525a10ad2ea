#include "nfe/page/conversion_report.h"

#include "nfe/model/nfe_document.h"
#include "nfe/page/html_form_reader.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <tuple>

#include <utility>

namespace lorvane::nfe {

namespace {

// Between the pieces of a writer's alert: no text of an invoice holds it.
constexpr QChar kPiece = QChar(0x1F);

// The section of the page where the element a writer's alert stands in
// is shown, by the alert's first element of the document.
struct Place {
    const char* element;
    const char* section;
};
constexpr Place kPlaces[] = {
    {"ide", "Dados da NF-e"},
    {"NFref", "Documentos Fiscais Referenciados"},
    {"emit", "Emitente"},
    {"avulsa", "Dados de Nota Fiscal Avulsa"},
    {"dest", "Destinatário"},
    {"retirada", "Local de Retirada"},
    {"entrega", "Local de Entrega"},
    {"total", "Totais"},
    {"transp", "Transporte"},
    {"cobr", "Cobrança"},
    {"infAdic", "Informações Adicionais"},
    {"exporta", "Exportação"},
    {"compra", "Informações de Compra"},
    {"cana", "Cana"},
};

// What a writer's reason means to the user.
QString plainReason(const QString& reason)
{
    static const QRegularExpression notInLayout(QStringLiteral("^Não existe na versão ([0-9.]+) do leiaute"));
    static const QRegularExpression tooMany(QStringLiteral("^Número de ocorrências maior que o máximo permitido - Máximo (\\d+)"));
    if (const auto m = notInLayout.match(reason); m.hasMatch()) {
        const qsizetype semicolon = reason.indexOf(QLatin1Char(';'));
        const QString outcome = semicolon < 0 ? QString() : reason.mid(semicolon + 1).trimmed();
        if (outcome.isEmpty() || outcome.startsWith(QStringLiteral("valor não gerado")))
            return m.captured(1) == u"2.00" ? TConversionReport::NotInLayout()
                                            : QStringLiteral("não gravado (o leiaute %1 não tem este campo)").arg(m.captured(1));
        return QStringLiteral("%1 (o leiaute %2 não tem este valor)").arg(outcome, m.captured(1));
    }
    if (const auto m = tooMany.match(reason); m.hasMatch())
        return QStringLiteral("gravados só os %1 primeiros (o leiaute 2.00 não aceita mais)").arg(m.captured(1));
    if (reason.startsWith(QStringLiteral("Conteúdo inválido")))
        return QStringLiteral("gravado como está, mas o leiaute 2.00 não o aceita assim");
    if (reason.startsWith(QStringLiteral("Nenhum valor informado")))
        return QStringLiteral("não gravado: o leiaute 2.00 exige este campo e a página não o mostra");
    if (reason.startsWith(QStringLiteral("Tamanho maior que o máximo permitido")))
        return QStringLiteral("gravado cortado ao tamanho que o leiaute 2.00 aceita");
    if (reason.startsWith(QStringLiteral("Tamanho menor que o mínimo permitido")))
        return QStringLiteral("mais curto do que o leiaute 2.00 aceita");
    QString text = reason.trimmed();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.isEmpty() ? text : text.front().toLower() + text.mid(1);
}

// A decimal number as digits, point and sign, without the zeros that do
// not change it: the page's "1.234,5000" and the file's "1234.50" read
// alike. Empty when the text is no plain number.
QString plainNumber(QStringView text, QChar thousands, QChar decimal)
{
    const QStringView shown = text.trimmed();
    QString n(shown.size(), Qt::Uninitialized);
    qsizetype length = 0;
    for (const QChar c : shown) {
        if (c == thousands)
            continue;
        if (c == decimal)
            n[length++] = QLatin1Char('.');
        else if (c.isDigit() || c == QLatin1Char('-'))
            n[length++] = c;
        else
            return {};
    }
    n.truncate(length);
    if (n.contains(QLatin1Char('.'))) {
        while (n.endsWith(QLatin1Char('0')))
            n.chop(1);
        if (n.endsWith(QLatin1Char('.')))
            n.chop(1);
    }
    while (n.startsWith(QLatin1Char('0')) && n.size() > 1 && n[1] != QLatin1Char('.'))
        n.remove(0, 1);
    return n;
}

// Where the values of an item's group stand in the written file: the
// item's span (the whole file for the invoice's own values), narrowed to
// the group when one is named; (-1, -1) when the file holds neither.
std::pair<qsizetype, qsizetype> groupSpan(QStringView xml, const std::map<int, std::pair<qsizetype, qsizetype>>& items,
                                          int item, QStringView group)
{
    qsizetype from = 0;
    qsizetype to = xml.size();
    if (item > 0) {
        const auto at = items.find(item);
        if (at == items.end())
            return {-1, -1};
        std::tie(from, to) = at->second;
    }
    if (group.isEmpty())
        return {from, to};
    from = THTMLFormReader::IndexOfJoined(xml.first(to), {u"<", group, u">"}, from);
    // A close past the item's end does not count, so there is no need to
    // look beyond it.
    const qsizetype closeSize = group.size() + 3;
    const qsizetype end =
        from < 0 ? -1 : THTMLFormReader::IndexOfJoined(xml.first(std::min(xml.size(), to + closeSize)), {u"</", group, u">"}, from);
    if (end < 0 || end > to)
        return {-1, -1};
    return {from, end};
}

} // namespace

QString TConversionReport::WriterAlertFormat()
{
    return QStringList({QStringLiteral("%TAGNIVEL%"), QStringLiteral("%ID%"), QStringLiteral("%TAG%"),
                        QStringLiteral("%DESCRICAO%"), QStringLiteral("%MSG%")})
        .join(kPiece);
}

QString TConversionReport::NotInLayout()
{
    return QStringLiteral("não gravado (o leiaute 2.00 não tem este campo)");
}

void TConversionReport::Saw(const QString& tag, int item, const QString& where, const QString& label,
                            const QString& shown)
{
    // The last one seen of an element is the one told.
    fSeen.insert_or_assign(std::make_pair(item, tag), TLostValue{where, label, shown, QString(), tag, item});
}

void TConversionReport::Number(const QString& tag, int item, const QString& where, const QString& label,
                               const QString& shown)
{
    fNumbers.push_back({where, label, shown, QString(), tag, item});
}

void TConversionReport::WrittenNumbers(const QString& xml)
{
    // Each item's span of the file, found in one walk: looked up item by
    // item from the start, a large invoice would be read once per value.
    const QLatin1StringView detOpen("<det nItem=\"");
    std::map<int, std::pair<qsizetype, qsizetype>> items;
    for (qsizetype at = xml.indexOf(detOpen); at >= 0;) {
        const qsizetype number = at + detOpen.size();
        const qsizetype quote = xml.indexOf(QLatin1Char('"'), number);
        const qsizetype close = quote < 0 ? -1 : xml.indexOf(QLatin1String("</det>"), quote);
        if (close < 0)
            break;
        items.emplace(QStringView(xml).mid(number, quote - number).toInt(), std::make_pair(at, close));
        at = xml.indexOf(detOpen, close);
    }
    const QStringView file(xml);
    // The numbers of one section are noted one after the other: the group
    // they stand in is looked up once for them all, not once per value.
    bool spanKnown = false;
    QStringView groupOf;
    int itemOf = 0;
    qsizetype from = -1;
    qsizetype to = -1;
    for (const TLostValue& n : std::as_const(fNumbers)) {
        // "ICMS/vBC": the element inside the item's group of that name.
        const qsizetype slash = n.tag.lastIndexOf(QLatin1Char('/'));
        const QStringView group = slash < 0 ? QStringView() : QStringView(n.tag).first(slash);
        const QString tag = n.tag.mid(slash + 1);
        if (Reported(tag, n.item))
            continue;
        if (!spanKnown || n.item != itemOf || group != groupOf) {
            spanKnown = true;
            itemOf = n.item;
            groupOf = group;
            std::tie(from, to) = groupSpan(file, items, n.item, group);
        }
        if (from < 0)
            continue;
        const qsizetype at = THTMLFormReader::IndexOfJoined(file.first(to), {u"<", tag, u">"}, from);
        const qsizetype value = at + tag.size() + 2;
        const qsizetype end = at < 0 ? -1 : file.indexOf(QLatin1Char('<'), value);
        if (end < 0)
            continue;
        const QStringView written = file.mid(value, end - value);
        const QString shown = plainNumber(n.shown, QLatin1Char('.'), QLatin1Char(','));
        const QString kept = plainNumber(written, QChar(), QLatin1Char('.'));
        if (shown.isEmpty() || kept.isEmpty() || shown == kept)
            continue;
        const qsizetype point = written.indexOf(QLatin1Char('.'));
        const qsizetype decimals = point < 0 ? 0 : written.size() - point - 1;
        const qsizetype shownPoint = shown.indexOf(QLatin1Char('.'));
        const qsizetype shownDecimals = shownPoint < 0 ? 0 : shown.size() - shownPoint - 1;
        TLostValue lost = n;
        lost.tag = tag;
        lost.written = QStringLiteral("gravado %1").arg(written.toString().replace(QLatin1Char('.'), QLatin1Char(',')));
        if (shownDecimals > decimals)
            lost.written += QStringLiteral(" (o leiaute 2.00 guarda só %1 casas decimais)").arg(decimals);
        Lose(std::move(lost));
    }
}

void TConversionReport::Clear()
{
    fLost.clear();
    fLostKeys.clear();
    fSeen.clear();
    fNumbers.clear();
    fNotKept.clear();
}

void TConversionReport::Lose(TLostValue value)
{
    fLostKeys.emplace(value.item, value.tag);
    fLost.push_back(std::move(value));
}

void TConversionReport::NotKeptByLayout(const QString& tag, const QString& label, const QString& shown)
{
    fNotKept.push_back({QString(), label, shown, QString(), tag, 0});
}

QStringList TConversionReport::NotKeptLines() const
{
    QStringList lines;
    for (const TLostValue& v : fNotKept)
        lines << QStringLiteral("%1 (%2): a página mostra \"%3\", que o leiaute 2.00 não comporta").arg(v.tag, v.label, v.shown);
    return lines;
}

bool TConversionReport::Reported(const QString& tag, int item) const
{
    return fLostKeys.count({item, tag}) > 0;
}

QString TConversionReport::WriterAlert(const QString& alert, const TNFe& nfe)
{
    const QStringList pieces = alert.split(kPiece);
    if (pieces.size() != 5)
        return alert;
    const QString& path = pieces[0];
    const QString& id = pieces[1];
    const QString& tag = pieces[2];
    const QString& description = pieces[3];
    const QString& reason = pieces[4];
    const QString technical = QStringLiteral("TAG:%1 ID:%2/%3(%4) - %5.").arg(path, id, tag, description, reason);

    static const QRegularExpression itemOf(QStringLiteral("<det nItem=\"(\\d+)\">"));
    const auto m = itemOf.match(path);
    const int item = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (Reported(tag, item))
        return technical;
    // The group of the other regime written as the page shows it.
    if (reason.endsWith(QLatin1String("valores mantidos")))
        return technical;

    // A recipient abroad has no CNPJ or CPF: the empty document is what the
    // layout wants of an export.
    const bool recipient = path.startsWith(QLatin1String("<dest>"));
    const bool foreign = nfe.Dest.EnderDest.UF == u"EX"
                         || (nfe.Dest.EnderDest.cPais != 0 && nfe.Dest.EnderDest.cPais != 1058);
    if (recipient && foreign && nfe.Dest.CNPJCPF.isEmpty() && tag.startsWith(QLatin1String("CNPJ")))
        return technical;

    TLostValue lost;
    lost.tag = tag;
    lost.item = item;
    if (item > 0) {
        lost.where = QStringLiteral("Item %1").arg(item);
    } else {
        const QString first = path.section(QLatin1Char('>'), 0, 0).mid(1).section(QLatin1Char(' '), 0, 0);
        for (const Place& p : kPlaces)
            if (first == QLatin1String(p.element))
                lost.where = QString::fromUtf8(p.section);
    }
    lost.label = description.isEmpty() ? tag : description;
    lost.written = plainReason(reason);
    if (const auto seen = fSeen.find({item, tag}); seen != fSeen.end()) {
        lost.where = seen->second.where;
        lost.label = seen->second.label;
        lost.shown = seen->second.shown;
    }
    Lose(std::move(lost));
    return technical;
}

QString TConversionReport::Line(const TLostValue& value)
{
    QString line = value.where.isEmpty() ? value.label : value.where + QStringLiteral(" – ") + value.label;
    if (!value.shown.isEmpty())
        line += QStringLiteral(": a página mostra \"%1\"; ").arg(value.shown);
    else
        line += QStringLiteral(": ");
    line += value.written;
    return line;
}

QStringList TConversionReport::Lines() const
{
    // The invoice's own values first, then item by item.
    std::vector<const TLostValue*> ordered;
    for (const TLostValue& v : fLost)
        ordered.push_back(&v);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TLostValue* a, const TLostValue* b) { return a->item < b->item; });
    QStringList lines;
    for (const TLostValue* v : ordered)
        lines << Line(*v);
    return lines;
}

QString TConversionReport::Message() const
{
    if (fLost.empty())
        return {};
    return QStringLiteral("Arquivo da NF-e baixado, mas confira estes valores, que o arquivo não guarda como a "
                          "página os mostra:\n\n")
           + Lines().join(QLatin1Char('\n'));
}

} // namespace lorvane::nfe
