#pragma once

// Escaping of the texts the XML writers put into element content and
// attribute values.

#include <QString>

namespace lorvane::nfe {

// Content escaping for texts that bypass the XML text filter: "&", "<", ">"
// become entities; a well-formed CDATA section ("<![CDATA[" ... "]]>") is
// kept as it stands; characters XML 1.0 cannot carry are dropped.
QString EscapeXmlContent(const QString& text);
// Attribute escaping for a value written between quotation marks: the five
// XML entities ("&amp;", "&lt;", "&gt;", "&quot;", "&#39;"); characters XML
// cannot carry are dropped. No CDATA inside attributes.
QString EscapeXmlAttribute(const QString& text);

} // namespace lorvane::nfe
