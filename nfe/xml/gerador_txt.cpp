// The TXT image the generator builds beside the XML: records copied from the
// layout when their group opens, placeholders filled field by field, and
// the records tidied once at the end of the document.
#include "nfe/xml/gerador.h"

#include "core/util/string_routines.h"
#include "core/util/text.h"

namespace lorvane::nfe {

namespace {

QString replaceFirst(const QString& text, const QString& what, const QString& with, Qt::CaseSensitivity cs)
{
    const qsizetype i = text.indexOf(what, 0, cs);
    if (i < 0)
        return text;
    QString out = text;
    out.replace(i, what.size(), with);
    return out;
}

QString upper(const QString& s) { return s.toUpper(); }

} // namespace

// ---------------------------------------------------------------------------
// TXT steps

void TGerador::gtNivel(const QString& ID)
{
    SetIDNivel(ID);
    if (fLayoutArquivoTXT.IsEmpty() || ID.isEmpty())
        return;
    // The layout is upper-cased, so is the identifier it is searched by
    // (group IDs such as "N10c" or "YA01a" carry a lower-case letter).
    const QString probe = u'<' + fIDNivel + u'>';
    for (int i = 0; i < fLayoutArquivoTXT.Count(); ++i) {
        const QString& line = fLayoutArquivoTXT.Strings(i);
        if (upper(line).contains(probe))
            fArquivoFormatoTXT += line + u'\r';
    }
}

void TGerador::gtCampo(const QString& Tag, const QString& ConteudoProcessado)
{
    if (fLayoutArquivoTXT.IsEmpty())
        return;
    core::StringList lines;
    lines.SetText(fArquivoFormatoTXT);
    const QString level = u'<' + fIDNivel + u'>';
    const QString probe = u'|' + upper(Tag) + QChar(0x00A8);
    const QString target = u'|' + upper(core::Trim(Tag)) + QChar(0x00A8);
    // A "|" or a line break inside a value would split its record: each
    // becomes a blank.
    QString content = ConteudoProcessado;
    for (QChar& c : content)
        if (c == u'|' || c == u'\r' || c == u'\n')
            c = u' ';
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines.Strings(i);
        if (line.contains(level) && upper(line).contains(probe))
            lines.SetStrings(i, replaceFirst(line, target, u'|' + content, Qt::CaseSensitive));
    }
    fArquivoFormatoTXT = lines.Text();
}

void TGerador::gtAjustarRegistros(const QString& ID)
{
    if (fLayoutArquivoTXT.IsEmpty())
        return;
    const QChar diaeresis(0x00A8);
    core::StringList lines;
    lines.SetText(fArquivoFormatoTXT);

    // (1) records that received no field
    const QStringList layout = fLayoutArquivoTXT.toQStringList();
    for (int i = lines.Count() - 1; i >= 0; --i) {
        const QString& line = lines.Strings(i);
        if (line.contains(diaeresis) && layout.contains(line))
            lines.Delete(i);
    }
    // (2) the document's ID
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines.Strings(i);
        if (line.indexOf(QLatin1String("^ID^")) > 0)
            lines.SetStrings(i, replaceFirst(line, QStringLiteral("^ID^"), ID, Qt::CaseSensitive));
    }
    // (3) placeholders left without content
    QStringList placeholders;
    for (int i = 0; i < fLayoutArquivoTXT.Count(); ++i) {
        const QString& line = fLayoutArquivoTXT.Strings(i);
        qsizetype pos = 0;
        while (true) {
            const qsizetype bar = line.indexOf(u'|', pos);
            if (bar < 0)
                break;
            const qsizetype mark = line.indexOf(diaeresis, bar + 1);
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
        for (const QString& placeholder : placeholders) {
            if (line.contains(placeholder))
                line = replaceFirst(line, placeholder, QStringLiteral("|"), Qt::CaseSensitive);
        }
        lines.SetStrings(i, line);
    }
    // (4) the record name starts the line; its last letter is written lower-case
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
    fArquivoFormatoTXT = lines.Text();
}

} // namespace lorvane::nfe
