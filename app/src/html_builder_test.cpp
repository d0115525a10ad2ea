#include "app/src/html_builder.h"

#include "core/util/app_exec.h"
#include "core/util/exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace lorvane::app;
using lorvane::core::StringList;
using lorvane::core::TAppExec;

namespace {

const QString kMeta = QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");

// The program pretends to live in a folder with a blank and a backslash-free
// path, so file addresses are predictable.
class HtmlBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fTmp.isValid());
        fDir = fTmp.path() + QStringLiteral("/Meu App");
        ASSERT_TRUE(QDir().mkpath(fDir));
        TAppExec::SetProgramFile(fDir + QStringLiteral("/lorvane"));
    }
    void TearDown() override { TAppExec::ResetForTesting(); }

public:
    QString url(const QString& name) const { return QStringLiteral("file://") + fDir + QStringLiteral("/html/") + name; }

    QTemporaryDir fTmp;
    QString fDir;
};

struct RenderCase {
    const char* what;
    std::function<QString()> build;
    std::function<QString(const HtmlBuilderTest&)> expected;
};

} // namespace

TEST_F(HtmlBuilderTest, RendersNodesHeadAndRootExactly)
{
    const RenderCase cases[] = {
        {"empty root: html, viewport meta, empty body; no head tags, no line breaks",
         [] { return THTMLRoot().AsHtml(); },
         [](const auto&) { return QStringLiteral("<html>") + kMeta + QStringLiteral("<body></body></html>"); }},
        {"attributes in order, text lines each with CR LF",
         [] {
             THTMLNode div(QStringLiteral("div"));
             div.Attr(QStringLiteral("class"), QStringLiteral("a")).Attr(QStringLiteral("id"), QStringLiteral("b"));
             div.Add(QStringLiteral("x"));
             return div.AsHtml();
         },
         [](const auto&) { return QStringLiteral("<div class=\"a\" id=\"b\">x\r\n</div>"); }},
        {"several text lines", [] {
             THTMLNode p(QStringLiteral("p"));
             p.Add(QStringLiteral("one"));
             p.Add(QString());
             p.Add(QStringLiteral("three"));
             return p.AsHtml();
         },
         [](const auto&) { return QStringLiteral("<p>one\r\n\r\nthree\r\n</p>"); }},
        {"a value is split at the first = only and written unescaped",
         [] {
             THTMLNode a(QStringLiteral("a"));
             a.Attrs().Add(QStringLiteral("href=x.html?a=1&b=<2>"));
             return a.AsHtml();
         },
         [](const auto&) { return QStringLiteral("<a href=\"x.html?a=1&b=<2>\"></a>"); }},
        {"children replace the node's own text, nested in order",
         [] {
             THTMLNode ul(QStringLiteral("ul"));
             ul.Add(QStringLiteral("ignored"));
             ul.AddChild(QStringLiteral("li"))->Add(QStringLiteral("1"));
             auto li = std::make_unique<THTMLNode>(QStringLiteral("li"));
             li->AddChild(QStringLiteral("b"))->Attr(QStringLiteral("id"), QStringLiteral("z"));
             EXPECT_EQ(ul.AddChild(std::move(li)), 1);
             return ul.AsHtml();
         },
         [](const auto&) { return QStringLiteral("<ul><li>1\r\n</li><li><b id=\"z\"></b></li></ul>"); }},
        {"script links: deferred file addresses of the html folder, forward slashes only",
         [] {
             THTMLScript script;
             script.Links().Add(QStringLiteral("app.js"));
             script.Links().Add(QStringLiteral("lib\\sub\\lib.js"));
             return script.AsHtml();
         },
         [](const HtmlBuilderTest& t) {
             return QStringLiteral("<script defer src=\"") + t.url(QStringLiteral("app.js"))
                 + QStringLiteral("\"></script><script defer src=\"") + t.url(QStringLiteral("lib/sub/lib.js"))
                 + QStringLiteral("\"></script>");
         }},
        {"script with own text adds an inline element with its attributes",
         [] {
             THTMLScript script;
             script.Links().Add(QStringLiteral("a.js"));
             script.Attr(QStringLiteral("type"), QStringLiteral("module"));
             script.Add(QStringLiteral("go();"));
             return script.AsHtml();
         },
         [](const HtmlBuilderTest& t) {
             return QStringLiteral("<script defer src=\"") + t.url(QStringLiteral("a.js"))
                 + QStringLiteral("\"></script><script type=\"module\">go();\r\n</script>");
         }},
        {"style links and inline style",
         [] {
             THTMLStyle style;
             style.Links().Add(QStringLiteral("site.css"));
             style.Add(QStringLiteral("body{margin:0}"));
             return style.AsHtml();
         },
         [](const HtmlBuilderTest& t) {
             return QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + t.url(QStringLiteral("site.css"))
                 + QStringLiteral("\"><style>body{margin:0}\r\n</style>");
         }},
        {"empty script and style render nothing", [] { return THTMLScript().AsHtml() + THTMLStyle().AsHtml(); },
         [](const auto&) { return QString(); }},
        {"head: meta, scripts, styles; never its own attributes, text or children",
         [] {
             THTMLHead head;
             head.Attr(QStringLiteral("lang"), QStringLiteral("pt"));
             head.Add(QStringLiteral("lost"));
             head.AddChild(QStringLiteral("title"))->Add(QStringLiteral("lost too"));
             head.Script()->Links().Add(QStringLiteral("a.js"));
             head.Style()->Links().Add(QStringLiteral("a.css"));
             return head.AsHtml();
         },
         [](const HtmlBuilderTest& t) {
             return kMeta + QStringLiteral("<script defer src=\"") + t.url(QStringLiteral("a.js"))
                 + QStringLiteral("\"></script><link rel=\"stylesheet\" type=\"text/css\" href=\"")
                 + t.url(QStringLiteral("a.css")) + QStringLiteral("\">");
         }},
        {"root with attributes, head content and a body tree",
         [] {
             THTMLRoot root;
             root.Attr(QStringLiteral("lang"), QStringLiteral("pt-BR"));
             root.Head()->Style()->Add(QStringLiteral("p{}"));
             root.Body()->Attr(QStringLiteral("class"), QStringLiteral("main"));
             root.Body()->AddChild(QStringLiteral("p"))->Add(QStringLiteral("Olá"));
             return root.AsHtml();
         },
         [](const auto&) {
             return QStringLiteral("<html lang=\"pt-BR\">") + kMeta
                 + QStringLiteral("<style>p{}\r\n</style><body class=\"main\"><p>Olá\r\n</p></body></html>");
         }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.build(), c.expected(*this)) << c.what;
}

TEST_F(HtmlBuilderTest, AttributesChainReadAndRemove)
{
    THTMLNode node(QStringLiteral("input"));
    THTMLNode& same = node.Attr(QStringLiteral("name"), QStringLiteral("n")).Attr(QStringLiteral("value"), QStringLiteral("v"));
    EXPECT_EQ(&same, &node);
    EXPECT_EQ(node.Attr(QStringLiteral("NAME")), QStringLiteral("n")); // names without regard to case
    EXPECT_EQ(node.Attr(QStringLiteral("missing")), QString());

    node.Attr(QStringLiteral("name"), QStringLiteral("m"));
    EXPECT_EQ(node.Attrs().toQStringList(), QStringList({QStringLiteral("name=m"), QStringLiteral("value=v")}));

    node.Attr(QStringLiteral("name"), QString()); // an empty value removes the attribute
    EXPECT_EQ(node.Attrs().toQStringList(), QStringList({QStringLiteral("value=v")}));
    EXPECT_EQ(node.AsHtml(), QStringLiteral("<input value=\"v\"></input>"));

    StringList other;
    other.Add(QStringLiteral("id=k"));
    node.SetAttrs(other);
    other.Add(QStringLiteral("later=1")); // a copy, not a share
    EXPECT_EQ(node.Attrs().toQStringList(), QStringList({QStringLiteral("id=k")}));
}

TEST_F(HtmlBuilderTest, ChildrenAreCountedOwnedAndIndexed)
{
    THTMLNode node(QStringLiteral("div"));
    EXPECT_EQ(node.ChildrenCount(), 0);
    EXPECT_FALSE(node.HasChildren());
    EXPECT_EQ(node.AddChild(std::unique_ptr<THTMLNode>()), -1);
    EXPECT_FALSE(node.HasChildren());

    EXPECT_EQ(node.AddChild(std::make_unique<THTMLNode>(QStringLiteral("span"))), 0);
    THTMLNode* p = node.AddChild(QStringLiteral("p"));
    EXPECT_EQ(node.ChildrenCount(), 2);
    EXPECT_TRUE(node.HasChildren());
    EXPECT_EQ(node.Children(1), p);
    EXPECT_EQ(node.Children(0)->TagName(), QStringLiteral("span"));
    EXPECT_THROW(node.Children(2), lorvane::core::EListError);
    EXPECT_THROW(node.Children(-1), lorvane::core::EListError);

    // The root's first two children are its head and body.
    THTMLRoot root;
    EXPECT_EQ(root.ChildrenCount(), 2);
    EXPECT_EQ(root.Children(0), root.Head());
    EXPECT_EQ(root.Children(1), root.Body());
    EXPECT_EQ(root.Body()->TagName(), QStringLiteral("body"));
}

TEST_F(HtmlBuilderTest, ClearEmptiesTheTreeButKeepsItsShape)
{
    THTMLRoot root;
    root.Attr(QStringLiteral("lang"), QStringLiteral("pt"));
    root.Add(QStringLiteral("own text"));
    root.Body()->Attr(QStringLiteral("id"), QStringLiteral("b"));
    THTMLNode* p = root.Body()->AddChild(QStringLiteral("p"));
    p->Add(QStringLiteral("text"));
    p->Attr(QStringLiteral("class"), QStringLiteral("c"));
    root.Head()->Script()->Links().Add(QStringLiteral("a.js"));

    root.Clear();
    EXPECT_EQ(root.Count(), 0);
    EXPECT_EQ(root.Attrs().Count(), 0);
    ASSERT_EQ(root.ChildrenCount(), 2);
    EXPECT_EQ(root.Head(), root.Children(0));
    EXPECT_EQ(root.Body(), root.Children(1));
    // The paragraph stays in the body, emptied.
    ASSERT_EQ(root.Body()->ChildrenCount(), 1);
    EXPECT_EQ(root.Body()->Children(0), p);
    EXPECT_EQ(p->Count(), 0);
    EXPECT_EQ(p->Attrs().Count(), 0);
    // The head's script and style are no children: clearing the head leaves them.
    EXPECT_EQ(root.Head()->Script()->Links().Count(), 1);

    THTMLScript script;
    script.Links().Add(QStringLiteral("x.js"));
    script.Add(QStringLiteral("inline"));
    script.Clear();
    EXPECT_EQ(script.Links().Count(), 0);
    EXPECT_EQ(script.AsHtml(), QString());
}

TEST_F(HtmlBuilderTest, AssigningANodeCopiesOnlyItsLines)
{
    THTMLNode source(QStringLiteral("div"));
    source.Add(QStringLiteral("line 1"));
    source.Add(QStringLiteral("line 2"));
    source.Attr(QStringLiteral("id"), QStringLiteral("src"));
    source.AddChild(QStringLiteral("span"));

    THTMLRoot root;
    root.Body()->Attr(QStringLiteral("class"), QStringLiteral("old"));
    root.Body()->Add(QStringLiteral("old text"));
    root.SetBody(source);
    EXPECT_EQ(root.Body()->TagName(), QStringLiteral("body"));
    EXPECT_EQ(root.Body()->toQStringList(), QStringList({QStringLiteral("line 1"), QStringLiteral("line 2")}));
    EXPECT_EQ(root.Body()->Attrs().Count(), 0); // cleared, not copied
    EXPECT_EQ(root.Body()->ChildrenCount(), 0);

    THTMLScript givenScript;
    givenScript.Links().Add(QStringLiteral("given.js"));
    givenScript.Add(QStringLiteral("run();"));
    root.Head()->Script()->Links().Add(QStringLiteral("old.js"));
    root.Head()->SetScript(givenScript);
    // The script's own links are cleared and the given links not taken.
    EXPECT_EQ(root.Head()->Script()->Links().Count(), 0);
    EXPECT_EQ(root.Head()->Script()->AsHtml(), QStringLiteral("<script>run();\r\n</script>"));

    THTMLNode self(QStringLiteral("p"));
    self.Add(QStringLiteral("keep"));
    self.Assign(self);
    EXPECT_EQ(self.toQStringList(), QStringList({QStringLiteral("keep")}));
}

TEST_F(HtmlBuilderTest, SavesTheRenderedPageAsCrLfText)
{
    THTMLNode div(QStringLiteral("div"));
    div.Attr(QStringLiteral("id"), QStringLiteral("a"));
    div.Add(QStringLiteral("ação"));
    div.Add(QStringLiteral("b"));
    const QString file = fTmp.path() + QStringLiteral("/page.html");
    div.SaveToFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QStringLiteral("<div id=\"a\">ação\r\nb\r\n</div>\r\n").toUtf8());

    EXPECT_THROW(div.SaveToFile(fTmp.path() + QStringLiteral("/no/such/folder/x.html")), lorvane::core::EFCreateError);
}
