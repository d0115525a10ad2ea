#pragma once

#include <QString>
#include <QStringView>

namespace lorvane::core {

// The framework's trimming: strips every character up to U+0020 (controls
// included), and nothing else — unlike QString::trimmed(), which also strips
// Unicode spaces and keeps some controls.
QString Trim(QStringView s);
QString TrimLeft(QStringView s);
QString TrimRight(QStringView s);

// Case-insensitive comparisons of names, keywords and codes.
bool SameText(QStringView a, QStringView b);
int CompareText(QStringView a, QStringView b);

} // namespace lorvane::core
