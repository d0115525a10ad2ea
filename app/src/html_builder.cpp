#include "app/src/html_builder.h"

#include "core/util/app_exec.h"
#include "core/util/exception.h"
#include "core/util/string_routines.h"

namespace lorvane::app {

using core::StringList;

THTMLNode::THTMLNode(const QString& ATagName)
    : fTagName(ATagName)
{
}

THTMLNode::~THTMLNode() = default;

void THTMLNode::SetAttrs(const StringList& AValue)
{
    fAttrs.Assign(AValue);
}

QString THTMLNode::Attr(const QString& AAttrName) const
{
    return fAttrs.Values(AAttrName);
}

THTMLNode& THTMLNode::Attr(const QString& AAttrName, const QString& AAttrValue)
{
    fAttrs.SetValues(AAttrName, AAttrValue);
    return *this;
}

int THTMLNode::AddChild(std::unique_ptr<THTMLNode> AChild)
{
    if (!AChild)
        return -1;
    if (!fChildren)
        fChildren = std::make_unique<std::vector<std::unique_ptr<THTMLNode>>>();
    fChildren->push_back(std::move(AChild));
    return static_cast<int>(fChildren->size()) - 1;
}

THTMLNode* THTMLNode::AddChild(const QString& ATagName)
{
    auto child = std::make_unique<THTMLNode>(ATagName);
    THTMLNode* result = child.get();
    AddChild(std::move(child));
    return result;
}

THTMLNode* THTMLNode::Children(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ChildrenCount())
        ListIndexError(AIndex);
    return (*fChildren)[static_cast<size_t>(AIndex)].get();
}

void THTMLNode::Clear()
{
    fAttrs.Clear();
    if (fChildren) {
        for (auto& child : *fChildren)
            child->Clear();
    }
    StringList::Clear();
}

void THTMLNode::Assign(const StringList& ASource)
{
    if (&ASource == this)
        return;
    Clear();
    StringList::Assign(ASource);
}

QString THTMLNode::NodeHtml() const
{
    QString html = QLatin1Char('<') + fTagName;
    for (int i = 0; i < fAttrs.Count(); ++i) {
        QString name;
        QString value;
        core::SplitAt(fAttrs.Strings(i), name, value, QLatin1Char('='));
        core::AppendWithSep(html, name + QStringLiteral("=\"") + value + QLatin1Char('"'), QStringLiteral(" "));
    }
    html += QLatin1Char('>');
    if (HasChildren()) {
        for (const auto& child : *fChildren)
            html += child->AsHtml();
    } else {
        html += Text();
    }
    html += QStringLiteral("</") + fTagName + QLatin1Char('>');
    return html;
}

QString THTMLNode::AsHtml() const
{
    return NodeHtml();
}

void THTMLNode::SaveToFile(const QString& AFileName) const
{
    StringList lines;
    lines.SetText(AsHtml());
    lines.SaveToFile(AFileName);
}

THTMLHeadChild::THTMLHeadChild(const QString& ATagName)
    : THTMLNode(ATagName)
{
}

void THTMLHeadChild::SetLinks(const StringList& AValue)
{
    fLinks.Assign(AValue);
}

void THTMLHeadChild::Clear()
{
    fLinks.Clear();
    THTMLNode::Clear();
}

THTMLScript::THTMLScript()
    : THTMLHeadChild(QStringLiteral("script"))
{
}

QString THTMLScript::AsHtml() const
{
    QString html;
    for (int i = 0; i < Links().Count(); ++i)
        html += QStringLiteral("<script defer src=\"") + HtmlFileURL(Links().Strings(i)) + QStringLiteral("\"></script>");
    if (Count() > 0)
        html += NodeHtml();
    return html;
}

THTMLStyle::THTMLStyle()
    : THTMLHeadChild(QStringLiteral("style"))
{
}

QString THTMLStyle::AsHtml() const
{
    QString html;
    for (int i = 0; i < Links().Count(); ++i)
        html += QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + HtmlFileURL(Links().Strings(i))
            + QStringLiteral("\">");
    if (Count() > 0)
        html += NodeHtml();
    return html;
}

THTMLHead::THTMLHead()
    : THTMLNode(QStringLiteral("head"))
    , fScript(std::make_unique<THTMLScript>())
    , fStyle(std::make_unique<THTMLStyle>())
{
}

QString THTMLHead::AsHtml() const
{
    return QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">") + fScript->AsHtml()
        + fStyle->AsHtml();
}

THTMLRoot::THTMLRoot()
    : THTMLNode(QStringLiteral("html"))
{
    auto head = std::make_unique<THTMLHead>();
    fHead = head.get();
    AddChild(std::move(head));
    fBody = AddChild(QStringLiteral("body"));
}

QString HtmlFileURL(const QString& AName)
{
    QString path = core::TAppExec::RelativeDir(QStringLiteral("html/") + AName);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("file://") + path;
}

} // namespace lorvane::app
