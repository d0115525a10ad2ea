#include "ui/controls/ux_edit_mask.h"

#include <QStringList>

namespace lorvane::ui {

TQtInputMask EditMaskToInputMask(const QString& AMask)
{
    TQtInputMask result;
    if (AMask.isEmpty())
        return result;
    // The fields after the mask are separated by ";"; an escaped ";" belongs
    // to the mask.
    QString body;
    QStringList fields;
    QString current;
    for (int i = 0; i < AMask.size(); ++i) {
        const QChar c = AMask[i];
        if (c == u'\\' && i + 1 < AMask.size()) {
            current += c;
            current += AMask[++i];
        } else if (c == u';') {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    fields << current;
    body = fields.value(0);
    if (fields.size() > 1 && !fields[1].isEmpty())
        result.SaveLiterals = fields[1] != QLatin1String("0");
    if (fields.size() > 2 && !fields[2].isEmpty())
        result.Blank = fields[2][0];

    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\");
    QString out;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        switch (c.unicode()) {
        case u'!':
            break;
        case u'0': out += u'9'; break;
        case u'9': out += u'0'; break;
        case u'#': out += u'#'; break;
        case u'L': out += u'A'; break;
        case u'l': out += u'a'; break;
        case u'A': out += u'N'; break;
        case u'a': out += u'n'; break;
        case u'C': out += u'X'; break;
        case u'c': out += u'x'; break;
        case u'>':
            if (i + 1 < body.size() && body[i + 1] == u'<') {
                out += u'!';
                ++i;
            } else {
                out += u'>';
            }
            break;
        case u'<': out += u'<'; break;
        case u'\\':
            if (i + 1 < body.size()) {
                const QChar lit = body[++i];
                if (qtSpecial.contains(lit))
                    out += u'\\';
                out += lit;
            }
            break;
        case u'_':
            // A blank position that is part of the text.
            out += QLatin1Char(' ');
            break;
        default:
            if (qtSpecial.contains(c))
                out += u'\\';
            out += c;
            break;
        }
    }
    result.Mask = out + u';' + result.Blank;
    return result;
}

} // namespace lorvane::ui
