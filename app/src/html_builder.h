#pragma once

#include "core/util/string_list.h"

#include <QString>

#include <memory>
#include <vector>

namespace lorvane::app {

// A small object model for composing an HTML page in memory and rendering
// it as text. A node is a string list: its own lines are the element's inner
// text, used while the node has no children. Attributes are name=value lines;
// values are written as given, without escaping, so callers put only trusted
// text there.
class THTMLNode : public core::StringList {
public:
    explicit THTMLNode(const QString& ATagName);
    ~THTMLNode() override;

    THTMLNode(const THTMLNode&) = delete;
    THTMLNode& operator=(const THTMLNode&) = delete;

    const QString& TagName() const { return fTagName; }

    core::StringList& Attrs() { return fAttrs; }
    const core::StringList& Attrs() const { return fAttrs; }
    // Replaces the attributes with a copy of AValue.
    void SetAttrs(const core::StringList& AValue);

    // The value of an attribute; empty when absent.
    QString Attr(const QString& AAttrName) const;
    // Sets an attribute (an empty value removes it) and returns the node, so
    // calls chain: node.Attr("id", "x").Attr("class", "y").
    THTMLNode& Attr(const QString& AAttrName, const QString& AAttrValue);

    // Appends a child and returns its index; the node owns it from then on.
    // A null child is not added (-1).
    int AddChild(std::unique_ptr<THTMLNode> AChild);
    // Appends a plain node with the tag and returns it (owned by this node).
    THTMLNode* AddChild(const QString& ATagName);
    // 0 until the first child is added.
    int ChildrenCount() const { return fChildren ? static_cast<int>(fChildren->size()) : 0; }
    bool HasChildren() const { return ChildrenCount() > 0; }
    // The child at a 0-based index; raises EListError outside the list.
    THTMLNode* Children(int AIndex) const;

    // Clears the attributes, empties every child (the children stay) and
    // clears the node's own text lines. Subclasses clear what they add.
    virtual void Clear();
    // The string list's assignment: clears this node through Clear, then
    // takes the other list's lines and settings. Attributes, children and
    // links of a source node are not copied.
    void Assign(const core::StringList& ASource);

    // The element as text.
    virtual QString AsHtml() const;
    // Writes AsHtml as a text file, lines ending CR LF, without byte-order
    // mark. Raises EFCreateError when the file cannot be written.
    void SaveToFile(const QString& AFileName) const;

protected:
    // The element rendered by the base rule, whatever a subclass renders.
    QString NodeHtml() const;

private:
    QString fTagName;
    core::StringList fAttrs;
    std::unique_ptr<std::vector<std::unique_ptr<THTMLNode>>> fChildren;
};

// A head entry that also lists files of the program's "html" folder.
class THTMLHeadChild : public THTMLNode {
public:
    explicit THTMLHeadChild(const QString& ATagName);

    // One file name per line, relative to the "html" folder.
    core::StringList& Links() { return fLinks; }
    const core::StringList& Links() const { return fLinks; }
    void SetLinks(const core::StringList& AValue);

    // Clears the links, then the node.
    void Clear() override;

private:
    core::StringList fLinks;
};

// Deferred script files of the html folder, then an inline script element
// when the node has text of its own.
class THTMLScript : public THTMLHeadChild {
public:
    THTMLScript();
    QString AsHtml() const override;
};

// Style sheet links to files of the html folder, then an inline style
// element when the node has text of its own.
class THTMLStyle : public THTMLHeadChild {
public:
    THTMLStyle();
    QString AsHtml() const override;
};

// The head's content: the viewport meta element, the scripts and the styles.
// It writes no head tags of its own, and its own attributes, text and
// children are not rendered.
class THTMLHead : public THTMLNode {
public:
    THTMLHead();

    THTMLScript* Script() const { return fScript.get(); }
    THTMLStyle* Style() const { return fStyle.get(); }
    // Assign the given node's lines to the owned script or style.
    void SetScript(const THTMLNode& AValue) { fScript->Assign(AValue); }
    void SetStyle(const THTMLNode& AValue) { fStyle->Assign(AValue); }

    QString AsHtml() const override;

private:
    std::unique_ptr<THTMLScript> fScript;
    std::unique_ptr<THTMLStyle> fStyle;
};

// The page: an html element whose first child is the head and whose second
// is the body.
class THTMLRoot : public THTMLNode {
public:
    THTMLRoot();

    THTMLHead* Head() const { return fHead; }
    THTMLNode* Body() const { return fBody; }
    // Assign the given node's lines to the owned head or body.
    void SetHead(const THTMLNode& AValue) { fHead->Assign(AValue); }
    void SetBody(const THTMLNode& AValue) { fBody->Assign(AValue); }

private:
    THTMLHead* fHead;
    THTMLNode* fBody;
};

// "file://" and the path of a file in the program's "html" folder, with
// forward slashes only.
QString HtmlFileURL(const QString& AName);

} // namespace lorvane::app
