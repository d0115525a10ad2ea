#include "nfe/page/html_form_reader.h"

#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/number_text.h"
#include "core/util/string_routines.h"
#include "core/util/text.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTextStream>

#include <algorithm>

namespace lorvane::nfe {

using core::FormatSettings;
using core::TDateTime;

namespace {

const FormatSettings& portalSettings()
{
    static const FormatSettings fs = FormatSettings::brazilian();
    return fs;
}

// The original's Pos: an empty pattern is never found.
qsizetype find(QStringView text, QStringView pattern, qsizetype from = 0)
{
    if (pattern.isEmpty() || from > text.size())
        return -1;
    return text.indexOf(pattern, from);
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Where the field labelled by key starts and where its value ends, within text.
struct FieldSpan {
    qsizetype keyAt = -1;
    qsizetype valueAt = -1;
    qsizetype end = -1;
};

FieldSpan locateField(QStringView text, const QString& sep, const QString& key)
{
    FieldSpan span;
    span.keyAt = find(text, key);
    if (span.keyAt < 0)
        return span;
    span.valueAt = span.keyAt + key.size();
    span.end = find(text, sep, span.valueAt);
    if (span.end < 0)
        span.end = text.size();
    return span;
}

QString cutValue(QStringView raw, int maxLength)
{
    if (maxLength > 0)
        return core::Trim(raw).left(maxLength);
    return raw.toString();
}

} // namespace

THTMLFormReader::THTMLFormReader()
{
    AddReplacement(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    AddReplacement(QStringLiteral("&amp;"), QStringLiteral("&"));
    fLineBreak = QStringLiteral("\r\n");
    fKeepInputValues = true;
    fClearDoubleLineBreak = false;
    SetFieldSep(QStringLiteral("|&|"));
}

THTMLFormReader::~THTMLFormReader() = default;

TReplacement* THTMLFormReader::AddReplacement(const QString& AOld, const QString& ANew)
{
    fReplacements.push_back(std::make_unique<TReplacement>(AOld, ANew));
    return fReplacements.back().get();
}

void THTMLFormReader::SetFieldSep(const QString& value)
{
    fFieldSep1 = value;
    fFieldSep2 = value + value;
    fFieldSep4 = fFieldSep2 + fFieldSep2;
}

void THTMLFormReader::SetHTML(const QString& value)
{
    fHTMLDef = value;
    fHTML = Flatten(value).toUpper();
    SetGroup(fHTML);
}

void THTMLFormReader::LoadFrom(const QString& AFileName)
{
    // Windows opened the file denying writers; Linux has no share modes.
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw core::EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                                    .arg(QDir::toNativeSeparators(AFileName), file.errorString()));
    LoadFrom(static_cast<QIODevice&>(file));
}

void THTMLFormReader::LoadFrom(QIODevice& AStream)
{
    // The whole stream, not only what follows its current position.
    if (!AStream.isSequential())
        AStream.seek(0);
    SetHTML(QString::fromLocal8Bit(AStream.readAll()));
}

void THTMLFormReader::LoadFrom(QTextStream& AStream)
{
    if (const QString* text = AStream.string()) {
        SetHTML(*text);
        return;
    }
    AStream.seek(0);
    SetHTML(AStream.readAll());
}

QString THTMLFormReader::Flatten(const QString& text) const
{
    QString s = text;
    for (const auto& r : fReplacements)
        s = core::ReplaceAll(s, QStringList{r->fOldStr}, r->fNewStr);

    // Tags. Taking every tag out and searching again from the start of the
    // text gives the same result as this single left-to-right pass as long as
    // no tag turns into text holding a "<": everything before the tag just
    // handled is then free of "<", so the next first "<" is the next one in
    // the rest. A "<" inside a tag's own text (an input value "a<b", or a
    // separator holding one) is kept here as it stands, where starting over
    // would take it for the opening of a further tag, and would never stop
    // with a tag whose text reproduced that tag.
    {
        const QStringView src(s);
        QString out;
        out.reserve(src.size());
        qsizetype pos = 0;
        for (;;) {
            const qsizetype lt = src.indexOf(QLatin1Char('<'), pos);
            if (lt < 0)
                break;
            const qsizetype gt = src.indexOf(QLatin1Char('>'), lt);
            if (gt < 0)
                break;
            out += src.mid(pos, lt - pos);
            out += TagToText(core::Trim(src.mid(lt + 1, gt - lt - 1)));
            pos = gt + 1;
        }
        out += src.mid(pos);
        s = std::move(out);
    }

    if (!fLineBreak.isEmpty())
        s.replace(fLineBreak, fFieldSep1);

    // Blanks before and after each separator. Built in one pass: the output
    // so far is exactly the text the in-place removal would have left before
    // the separator, so dropping its trailing blanks is the removal of the
    // blanks before it; a blank left as the very last character stays.
    if (!fFieldSep1.isEmpty()) {
        const QStringView src(s);
        const qsizetype n = src.size();
        QString out;
        out.reserve(n);
        qsizetype q = 0;
        for (;;) {
            const qsizetype i = src.indexOf(fFieldSep1, q);
            if (i < 0)
                break;
            out += src.mid(q, i - q);
            qsizetype keep = out.size();
            while (keep > 0 && out.at(keep - 1) == QLatin1Char(' '))
                --keep;
            out.truncate(keep);
            out += fFieldSep1;
            q = i + fFieldSep1.size();
            while (q < n - 1 && src[q] == QLatin1Char(' '))
                ++q;
        }
        out += src.mid(q);
        s = std::move(out);
    }

    // Doubled separators, collapsed until none is left. Checked after every
    // character, the output never holds a doubled separator before its end,
    // so collapsing the one at its end leaves none behind either.
    if (fClearDoubleLineBreak && !fFieldSep1.isEmpty()) {
        const qsizetype len1 = fFieldSep1.size();
        const QChar last = fFieldSep1.back();
        QString out;
        out.reserve(s.size());
        for (QChar c : std::as_const(s)) {
            out += c;
            if (c != last)
                continue;
            if (out.endsWith(fFieldSep2))
                out.chop(len1);
        }
        s = std::move(out);
    }

    // Runs of blanks become one blank.
    {
        QString out;
        out.reserve(s.size());
        for (QChar c : std::as_const(s)) {
            if (c == QLatin1Char(' ') && !out.isEmpty() && out.back() == QLatin1Char(' '))
                continue;
            out += c;
        }
        s = std::move(out);
    }
    return s;
}

void THTMLFormReader::SetGroupText(QString text)
{
    fGroupDef = std::move(text);
    fGroupHead = 0;
    fGroupCur = 1;
}

void THTMLFormReader::SetGroup(const QString& text)
{
    SetGroupText(text);
    fGroupPos = 1;
}

void THTMLFormReader::SetGroupFrom(int APos)
{
    const qsizetype drop = std::clamp<qsizetype>(qsizetype(APos) - 1, 0, fGroupDef.size() - fGroupHead);
    fGroupHead += drop;
    fGroupPos = 1;
    fGroupCur = 1;
}

void THTMLFormReader::RemoveFromGroup(qsizetype from, qsizetype length)
{
    if (length <= 0)
        return;
    const qsizetype p = fGroupHead + from;
    const qsizetype q = p + length;
    if (p - fGroupHead <= fGroupDef.size() - q) {
        // Shift the shorter head right over the removed part.
        QChar* d = fGroupDef.data();
        std::copy_backward(d + fGroupHead, d + p, d + q);
        fGroupHead += length;
    } else {
        fGroupDef.remove(p, length);
    }
}

bool THTMLFormReader::FindGroup(const QString& ATitle)
{
    QString group;
    const bool found = FindGroup(ATitle, fHTML, 0, group);
    SetGroupText(std::move(group));
    return found;
}

bool THTMLFormReader::FindGroup(const QString& ATitle, QStringView text, int limit, QString& group)
{
    const QString title = ATitle.toUpper();
    QStringView area = text;
    // A title starting after the limit does not count, so there is no need to
    // look beyond it.
    if (limit > 0)
        area = text.left(std::min<qsizetype>(text.size(), qsizetype(limit) - 1 + title.size()));
    const qsizetype b = find(area, title);
    if (b < 0) {
        group.clear();
        return false;
    }
    fGroupPos = int(b + 1);
    fGroupCur = 1;
    group = core::Trim(text.mid(b + title.size()));
    return !group.isEmpty();
}

void THTMLFormReader::GetField(const QString& ALabel, int maxLength, QString& value)
{
    const QStringView group = GroupView();
    const FieldSpan span = locateField(group, fFieldSep1, fFieldSep1 + ALabel.toUpper());
    if (span.keyAt < 0) {
        value.clear();
        return;
    }
    value = cutValue(group.mid(span.valueAt, span.end - span.valueAt), maxLength);
    RemoveFromGroup(span.keyAt, span.end - span.keyAt);
}

QString THTMLFormReader::GetField(const QString& ALabel, int maxLength)
{
    QString value;
    GetField(ALabel, maxLength, value);
    return value;
}

void THTMLFormReader::GetField(QString& text, const QString& ALabel, QString& value, int maxLength)
{
    const FieldSpan span = locateField(text, fFieldSep1, fFieldSep1 + ALabel.toUpper());
    if (span.keyAt < 0) {
        value.clear();
        return;
    }
    value = cutValue(QStringView(text).mid(span.valueAt, span.end - span.valueAt), maxLength);
    text.remove(span.keyAt, span.end - span.keyAt);
}

void THTMLFormReader::NextField(int& position, QString& value)
{
    NextField(GroupView(), position, value);
}

void THTMLFormReader::NextField(QStringView text, int& position, QString& value) const
{
    qsizetype p = std::clamp<qsizetype>(qsizetype(position) - 1, 0, text.size());
    if (!fFieldSep1.isEmpty() && text.mid(p).startsWith(fFieldSep1)) {
        p += fFieldSep1.size();
        position = int(p + 1);
    }
    qsizetype end = find(text, fFieldSep1, p);
    if (end < 0)
        end = text.size();
    value = text.mid(p, end - p).toString();
    if (!value.isEmpty())
        position = int(end + 1);
}

TDateTime THTMLFormReader::GetDate(const QString& ALabel)
{
    return AsDate(GetField(ALabel, 0));
}

int THTMLFormReader::GetInteger(const QString& ALabel)
{
    return AsInteger(GetField(ALabel, 0));
}

double THTMLFormReader::GetFloat(const QString& ALabel)
{
    return AsFloat(GetField(ALabel, 0));
}

double THTMLFormReader::AsFloat(const QString& text)
{
    return core::NumberTextToFloat(text, portalSettings());
}

int THTMLFormReader::AsInteger(const QString& text)
{
    const double v = AsFloat(text);
    // A number beyond the Integer range is no integer.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return int(v);
}

TDateTime THTMLFormReader::AsDate(const QString& text)
{
    TDateTime v = core::NoDate;
    if (core::TryStrToDateTime(text, v, portalSettings()))
        return v;
    // Later layouts show the time with its UTC offset ("10:08:20-03:00"): the
    // date and time shown are what counts.
    const QString t = core::TrimRight(text);
    const qsizetype n = t.size();
    if (n >= 7 && (t[n - 6] == QLatin1Char('-') || t[n - 6] == QLatin1Char('+')) && isDigit(t[n - 5])
        && isDigit(t[n - 4]) && t[n - 3] == QLatin1Char(':') && isDigit(t[n - 2]) && isDigit(t[n - 1])
        && isDigit(t[n - 7])) {
        const QStringView shown = QStringView(t).left(n - 6);
        if (shown.contains(portalSettings().timeSeparator) && core::TryStrToDateTime(shown, v, portalSettings()))
            return v;
    }
    return core::NoDate;
}

QString THTMLFormReader::TagToText(const QString& tagText) const
{
    if (!fKeepInputValues)
        return {};
    if (tagText.left(5).compare(QLatin1String("input"), Qt::CaseInsensitive) == 0) {
        const QString v = ReadAttribute(tagText, QStringLiteral("value"), 1);
        return v.isEmpty() ? QStringLiteral("ND") : v;
    }
    if (tagText.left(2).compare(QLatin1String("br"), Qt::CaseInsensitive) == 0)
        return fFieldSep1;
    return {};
}

QString THTMLFormReader::ReadAttribute(const QString& tagText, const QString& name, int start)
{
    const QString key = name + QStringLiteral("=\"");
    const qsizetype at = tagText.indexOf(key, std::max<qsizetype>(qsizetype(start) - 1, 0));
    if (at < 0)
        return {};
    const qsizetype from = at + key.size();
    const qsizetype end = tagText.indexOf(QLatin1Char('"'), from);
    if (end < 0)
        return {};
    return tagText.mid(from, end - from);
}

} // namespace lorvane::nfe
