// Arbitrary bytes as a page: flattening and every way of reading it must
// neither crash nor hang, and what it reads must keep to the reader's rules.
#include "nfe/page/html_form_reader.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using lorvane::nfe::THTMLFormReader;

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

class FuzzReader : public THTMLFormReader {
public:
    void SetClearDoubleLineBreak(bool value) { fClearDoubleLineBreak = value; }
};

const QString Titles[] = {
    QStringLiteral("Dados Gerais"), QStringLiteral("Emitente"), QStringLiteral("Dados dos Produtos e Serviços"),
    QStringLiteral("ICMS"), QStringLiteral("a"), QStringLiteral("|&|"),
};
const QString Labels[] = {
    QStringLiteral("UF"), QStringLiteral("Valor"), QStringLiteral("Valor do ICMS"), QStringLiteral("Data de Emissão"),
    QStringLiteral("a"), QString(),
};

void readFields(FuzzReader& r, const QString& sep)
{
    for (int k = 0; k < 6; ++k) {
        const QString& label = Labels[k];
        const qsizetype before = r.GroupView().size();
        QString value;
        r.GetField(label, k - 1, value);
        check(!value.contains(sep) || sep.isEmpty());
        if (k - 1 > 0)
            check(value.size() <= k - 1);
        check(r.GroupView().size() <= before);
    }
    (void)r.GetFloat(QStringLiteral("Valor"));
    (void)r.GetInteger(QStringLiteral("Número"));
    (void)r.GetDate(QStringLiteral("Data"));

    int pos = 1;
    QString value;
    for (int i = 0; i < 64; ++i) {
        const int before = pos;
        r.NextField(pos, value);
        check(pos >= before && pos <= r.GroupView().size() + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    FuzzReader r;
    const QString sep = (options & 3) == 3 ? QStringLiteral("||") : QStringLiteral("|&|");
    r.SetFieldSep(sep);
    r.SetClearDoubleLineBreak(options & 4);
    r.SetKeepInputValues(!(options & 8));
    if (options & 16) {
        r.AddReplacement(QStringLiteral("\n"), QStringLiteral(" "));
        r.AddReplacement(QStringLiteral("\"toggle box\">"), QStringLiteral(">#PRODUTO#"));
        r.AddReplacement(QStringLiteral("<fieldset"), sep + QStringLiteral("<"));
        r.AddReplacement(QStringLiteral("<label>"), sep);
        r.AddReplacement(QStringLiteral("<td>"), sep);
    }
    r.SetHTML(html);
    check(r.HTML() == html);
    check(!r.FlatHTML().contains(QStringLiteral("  ")));
    if (options & 4)
        check(!r.FlatHTML().contains(r.FieldSep2()));

    readFields(r, sep);
    for (const QString& title : Titles) {
        const bool found = r.FindGroup(title);
        check(found == !r.GroupView().isEmpty());
        readFields(r, sep);

        QString text = r.FlatHTML();
        QString group;
        for (int limit : {0, 1, 7, int(text.size() / 2), int(text.size())}) {
            if (r.FindGroup(title, text, limit, group)) {
                QString value;
                r.GetField(group, QStringLiteral("Valor"), value, 0);
                r.GetField(text, QStringLiteral("UF"), value, 2);
            }
        }
        int pos = 1;
        QString value;
        for (int i = 0; i < 16; ++i)
            r.NextField(text, pos, value);
    }
    for (int from : {-3, 0, 1, 5, 1 << 30}) {
        r.SetGroup(r.FlatHTML());
        r.SetGroupFrom(from);
        readFields(r, sep);
    }
    return 0;
}
