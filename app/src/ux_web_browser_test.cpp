#include "app/src/ux_web_browser.h"

#include "app/src/html_builder.h"
#include "core/util/app_exec.h"
#include "core/util/exception.h"
#include "core/util/exception_hook.h"
#include "core/util/logger.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace lorvane::app;
using lorvane::core::Exception;
using lorvane::core::ILogEventListener;
using lorvane::core::StringList;
using lorvane::core::TAppExec;
using lorvane::core::TLogger;

namespace {

const QString kTestData = QStringLiteral(LORVANE_SOURCE_DIR "/app/src/testdata/");

// The engine's sandbox cannot start as root (test machines run as root). The
// test environment is meant to say so; this covers a run where it does not,
// and must happen before the first browser starts the engine.
const bool kSandboxSettled = [] {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}();

QByteArray testFile(const QString& name)
{
    QFile f(kTestData + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Processes events until done() or the time is up; false on time-out.
bool spinUntil(const std::function<bool()>& done, int ms = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

// Waits for the one result an asynchronous call delivers. The holder is
// shared, so a result arriving after a time-out lands nowhere harmful.
template <class R, class Start>
std::optional<R> await(Start&& start, int ms = 15000)
{
    auto result = std::make_shared<std::optional<R>>();
    start([result](const R& value) { *result = value; });
    spinUntil([result] { return result->has_value(); }, ms);
    return *result;
}

// A tiny HTTP server on 127.0.0.1:
//   /page/<file>          a file of the test data, as HTML
//   /download/<name>      an attachment "content of <name>"
//   /redirect?to=<path>   302 to the path
//   /status/<code>        that status with a small HTML body
class TestServer : public QObject {
public:
    TestServer()
    {
        fServer.listen(QHostAddress::LocalHost);
        QObject::connect(&fServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = fServer.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(fServer.serverPort()).arg(path);
    }
    QStringList requests;

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = fBuffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray target = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
        fBuffers.remove(socket);
        requests << QString::fromUtf8(target);
        const QUrl url(QString::fromUtf8(target));
        const QString path = url.path();
        QByteArray status = "200 OK";
        QByteArray headers = "Content-Type: text/html; charset=utf-8\r\n";
        QByteArray body;
        if (path.startsWith(QStringLiteral("/page/"))) {
            body = testFile(path.mid(6));
            if (body.isEmpty())
                status = "404 Not Found";
        } else if (path.startsWith(QStringLiteral("/download/"))) {
            headers = "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\""
                + path.mid(10).toUtf8() + "\"\r\n";
            body = "content of " + path.mid(10).toUtf8();
        } else if (path == QStringLiteral("/redirect")) {
            status = "302 Found";
            headers = "Location: " + QUrlQuery(url).queryItemValue(QStringLiteral("to")).toUtf8() + "\r\n";
        } else if (path.startsWith(QStringLiteral("/status/"))) {
            status = path.mid(8).toUtf8() + " Status";
            body = "<html><body><p id=\"err\">status page</p></body></html>";
        } else {
            status = "404 Not Found";
        }
        socket->write("HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
                      + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer fServer;
    QHash<QTcpSocket*, QByteArray> fBuffers;
};

// Collects what the application log is told.
class LogRecorder : public QObject, public ILogEventListener {
public:
    LogRecorder() { TLogger::GetInstance()->OnLog()->AddListener(this); }
    ~LogRecorder() override { TLogger::GetInstance()->OnLog()->RemoveListener(this); }
    void LogEvent(const QString& AMsg, const StringList* AParams) override
    {
        lines << AMsg + (AParams ? QStringLiteral(" {") + AParams->toQStringList().join(QLatin1Char(';')) + QLatin1Char('}')
                                 : QString());
    }
    bool has(const QString& start) const
    {
        for (const QString& line : lines)
            if (line.startsWith(start))
                return true;
        return false;
    }
    QStringList lines;
};

// Counts (and closes) every dialog that shows up while it lives.
class DialogWatch {
public:
    DialogWatch()
    {
        fTimer.setInterval(20);
        QObject::connect(&fTimer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && qobject_cast<QDialog*>(w)) {
                    ++shown;
                    w->close();
                }
            }
        });
        fTimer.start();
    }
    int shown = 0;

private:
    QTimer fTimer;
};

// Catches what reaches the application's exception hook.
class HookRecorder {
public:
    HookRecorder()
    {
        fSaved = lorvane::core::SetExceptionHook([this](const std::exception& e) { messages << QString::fromUtf8(e.what()); });
    }
    ~HookRecorder() { lorvane::core::SetExceptionHook(fSaved); }
    QStringList messages;

private:
    lorvane::core::ExceptionHook fSaved;
};

// One browser and one server for the whole suite: the engine starts slowly.
// The browser's document-complete handler records the addresses.
class BrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sServer = new TestServer;
        sBrowser = new TUxWebBrowser;
        sBrowser->resize(800, 600);
    }
    static void TearDownTestSuite()
    {
        delete sBrowser;
        sBrowser = nullptr;
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override
    {
        fCompleted = std::make_shared<QStringList>();
        auto completed = fCompleted;
        B()->SetOnDocumentComplete([completed](QObject*, const QString& AURL) { *completed << AURL; });
        B()->SetOnProgressChange({});
        B()->SetOnNavigateError({});
        B()->SetOnBeforeFileDownload({});
        B()->SetSearchDoc(QString());
    }

    static TUxWebBrowser* B() { return sBrowser; }
    static TestServer* server() { return sServer; }

    // Navigates and waits for the document-complete event of the address.
    bool open(const QString& url)
    {
        fCompleted->clear();
        B()->Navigate(url);
        return spinUntil([&] { return fCompleted->contains(url); });
    }

    std::optional<THTMLElement> find(const QString& id)
    {
        return await<THTMLElement>([&](auto done) { B()->FindItem(id, done); });
    }
    std::optional<QVariant> exec(const QString& script)
    {
        return await<QVariant>([&](auto done) { B()->ExecScript(script, done); });
    }

    std::shared_ptr<QStringList> fCompleted;
    static TUxWebBrowser* sBrowser;
    static TestServer* sServer;
};

TUxWebBrowser* BrowserTest::sBrowser = nullptr;
TestServer* BrowserTest::sServer = nullptr;

QStringList ids(const THTMLElements& elements)
{
    QStringList out;
    for (const THTMLElement& e : elements)
        out << (e.Id.isEmpty() ? e.TagName.toLower() + QLatin1Char(':') + e.InnerText : e.Id);
    return out;
}

} // namespace

TEST_F(BrowserTest, NavigationReportsTheExactAddressProgressAndSource)
{
    QList<QPair<int, int>> progress;
    B()->SetOnProgressChange([&](QObject* sender, int p, int max) {
        EXPECT_EQ(sender, B());
        progress << qMakePair(p, max);
    });
    // The portal's own query shape: "+" and "=" must come back unchanged.
    const QString url = server()->url(QStringLiteral("/page/lookup.html?tipoConteudo=7PhJ+gAVw2g="));
    ASSERT_TRUE(open(url));
    EXPECT_EQ(fCompleted->last(), url);
    EXPECT_EQ(B()->LocationURL(), url);
    EXPECT_EQ(B()->FileSource(), url);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), qMakePair(-1, 100));
    for (const auto& p : progress) {
        EXPECT_EQ(p.second, 100);
        EXPECT_GE(p.first, -1);
        EXPECT_LE(p.first, 100);
    }
}

TEST_F(BrowserTest, LookupsReturnTheElementRecords)
{
    ASSERT_TRUE(open(server()->url(QStringLiteral("/page/lookup.html"))));

    const auto main = find(QStringLiteral("main"));
    ASSERT_TRUE(main.has_value());
    EXPECT_FALSE(main->IsNull());
    EXPECT_EQ(main->Id, QStringLiteral("main"));
    EXPECT_EQ(main->TagName, QStringLiteral("DIV"));
    EXPECT_EQ(main->ClassName, QStringLiteral("Box nav"));
    EXPECT_EQ(main->InnerText, QStringLiteral("Main bold"));
    EXPECT_EQ(main->InnerHTML, QStringLiteral("Main <b>bold</b>"));

    // Each result as "id/name/inner text"; an empty expectation: nothing found.
    struct One {
        const char* what;
        std::function<void(TElementProc)> call;
        QString tag;
        QString described;
    };
    const One singles[] = {
        {"by name", [](auto d) { B()->FindItem(QStringLiteral("login"), d); }, QStringLiteral("FORM"), QStringLiteral("f1/login/")},
        {"first of a shared id", [](auto d) { B()->FindItem(QStringLiteral("dup"), d); }, QStringLiteral("P"), QStringLiteral("dup//one")},
        {"missing", [](auto d) { B()->FindItem(QStringLiteral("nothing"), d); }, QString(), QString()},
        {"second of a name", [](auto d) { B()->FindItemByName(QStringLiteral("user"), 1, d); }, QStringLiteral("INPUT"), QStringLiteral("/user/")},
        {"second of an id", [](auto d) { B()->FindItemByName(QStringLiteral("dup"), 1, d); }, QStringLiteral("P"), QStringLiteral("dup//two")},
        {"only one of the id", [](auto d) { B()->FindItemByName(QStringLiteral("main"), 0, d); }, QStringLiteral("DIV"), QStringLiteral("main//Main bold")},
        {"past the only one", [](auto d) { B()->FindItemByName(QStringLiteral("main"), 1, d); }, QString(), QString()},
        {"name nobody has", [](auto d) { B()->FindItemByName(QStringLiteral("nobody"), 0, d); }, QString(), QString()},
        {"third li", [](auto d) { B()->FindItemByTag(QStringLiteral("li"), 2, d); }, QStringLiteral("LI"), QStringLiteral("//plain")},
        {"past the last li", [](auto d) { B()->FindItemByTag(QStringLiteral("li"), 3, d); }, QString(), QString()},
        {"negative index", [](auto d) { B()->FindItemByTag(QStringLiteral("li"), -1, d); }, QString(), QString()},
        {"second form", [](auto d) { B()->GetForm(1, d); }, QStringLiteral("FORM"), QStringLiteral("f2//")},
        {"third form", [](auto d) { B()->GetForm(2, d); }, QString(), QString()},
        {"new element, not inserted", [](auto d) { B()->CreateElement(QStringLiteral("section"), d); }, QStringLiteral("SECTION"), QStringLiteral("//")},
    };
    for (const auto& c : singles) {
        const auto e = await<THTMLElement>(c.call);
        ASSERT_TRUE(e.has_value()) << c.what;
        EXPECT_EQ(e->TagName, c.tag) << c.what;
        EXPECT_EQ(e->IsNull(), c.tag.isEmpty()) << c.what;
        EXPECT_EQ(e->IsNull() ? QString() : e->Id + QLatin1Char('/') + e->Name + QLatin1Char('/') + e->InnerText, c.described) << c.what;
    }

    struct Many {
        const char* what;
        std::function<void(TElementsProc)> call;
        QStringList expected;
    };
    const QString li1 = QStringLiteral("li:A1"), li2 = QStringLiteral("li:A2"), li3 = QStringLiteral("li:plain");
    const Many lists[] = {
        {"forms collection", [](auto d) { B()->FindItemByTag(QStringLiteral("form"), d); }, {QStringLiteral("f1"), QStringLiteral("f2")}},
        {"FORM by tag name", [](auto d) { B()->FindItemByTag(QStringLiteral("FORM"), d); }, {QStringLiteral("f1"), QStringLiteral("f2")}},
        {"images", [](auto d) { B()->FindItemByTag(QStringLiteral("img"), d); }, {QStringLiteral("logo")}},
        {"anchors: named a elements only", [](auto d) { B()->FindItemByTag(QStringLiteral("a"), d); }, {QStringLiteral("a:Top")}},
        {"by tag", [](auto d) { B()->FindItemByTag(QStringLiteral("li"), d); }, {li1, li2, li3}},
        {"empty tag", [](auto d) { B()->FindItemByTag(QString(), d); }, {}},
        {"class substring without case", [](auto d) { B()->Query(QStringLiteral(".a"), d); },
         {QStringLiteral("main"), QStringLiteral("second"), li1, li2, QStringLiteral("deep"), QStringLiteral("vec")}},
        {"class word", [](auto d) { B()->Query(QStringLiteral(".BTN"), d); }, {QStringLiteral("deep")}},
        {"one id", [](auto d) { B()->Query(QStringLiteral("#main"), d); }, {QStringLiteral("main")}},
        {"shared id: no single element", [](auto d) { B()->Query(QStringLiteral("#dup"), d); }, {}},
        {"id of an element that is no HTML element", [](auto d) { B()->Query(QStringLiteral("#vec"), d); }, {}},
        {"tag", [](auto d) { B()->Query(QStringLiteral("div"), d); }, {QStringLiteral("main"), QStringLiteral("second")}},
        {"tag of elements that are no HTML elements", [](auto d) { B()->Query(QStringLiteral("text"), d); }, {}},
    };
    for (const auto& c : lists) {
        const auto found = await<THTMLElements>(c.call);
        ASSERT_TRUE(found.has_value()) << c.what;
        EXPECT_EQ(ids(*found), c.expected) << c.what;
    }

    // Every element, as many as the page itself counts.
    const auto all = await<THTMLElements>([](auto d) { B()->FindItemByTag(QStringLiteral("*"), d); });
    const auto count = exec(QStringLiteral("document.getElementsByTagName('*').length"));
    ASSERT_TRUE(all.has_value() && count.has_value());
    EXPECT_EQ(all->size(), count->toInt());
    EXPECT_GT(all->size(), 20);
}

TEST_F(BrowserTest, WalksUpFromAnElementAndIteratesCollections)
{
    ASSERT_TRUE(open(server()->url(QStringLiteral("/page/lookup.html"))));
    const auto leaf = find(QStringLiteral("leaf"));
    ASSERT_TRUE(leaf.has_value() && !leaf->IsNull());

    struct Up {
        QString selector;
        bool onlyParent;
        QString expected; // id or tag of the result; empty: none
    };
    const Up walks[] = {
        {QStringLiteral(".btn"), false, QStringLiteral("deep")},
        {QStringLiteral("i"), false, QStringLiteral("leaf")},
        {QStringLiteral("I"), true, QString()}, // never the element itself
        {QStringLiteral("#leaf"), true, QString()},
        {QStringLiteral("span"), true, QStringLiteral("deep")},
        {QStringLiteral("body"), true, QStringLiteral("BODY")},
        {QStringLiteral("#nope"), false, QString()},
    };
    for (const auto& w : walks) {
        const auto up = await<THTMLElement>([&](auto d) { B()->FindParent(*leaf, w.selector, w.onlyParent, d); });
        ASSERT_TRUE(up.has_value()) << w.selector.toStdString();
        const QString got = up->Id.isEmpty() ? up->TagName : up->Id;
        EXPECT_EQ(got, w.expected) << w.selector.toStdString() << " only parent " << w.onlyParent;
    }
    const auto none = await<THTMLElement>([](auto d) { B()->FindParent(THTMLElement(), QStringLiteral("body"), false, d); });
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->IsNull());

    // The same selector rules on records, without the page.
    THTMLElement e;
    e.Handle = QStringLiteral("h");
    e.Id = QStringLiteral("Main");
    e.TagName = QStringLiteral("DIV");
    e.ClassName = QStringLiteral("btn-primary Big");
    const struct {
        QString selector;
        bool matches;
    } rules[] = {
        {QStringLiteral(".btn"), true}, {QStringLiteral(".BIG"), true}, {QStringLiteral(".small"), false},
        {QStringLiteral("#Main"), true}, {QStringLiteral("#main"), false}, {QStringLiteral("div"), true},
        {QStringLiteral("Div"), true}, {QStringLiteral("span"), false}, {QString(), false},
    };
    for (const auto& r : rules)
        EXPECT_EQ(TUxCustomBrowser::ElementMatches(e, r.selector), r.matches) << r.selector.toStdString();
    EXPECT_FALSE(TUxCustomBrowser::ElementMatches(THTMLElement(), QStringLiteral("div")));

    // A handle of an earlier document finds nothing in the next one.
    ASSERT_TRUE(open(server()->url(QStringLiteral("/page/lookup.html?again"))));
    const auto stale = await<THTMLElement>([&](auto d) { B()->FindParent(*leaf, QStringLiteral("i"), false, d); });
    ASSERT_TRUE(stale.has_value());
    EXPECT_TRUE(stale->IsNull());

    // ForEach stops where the function clears the flag; FindItemIn takes the first match.
    QStringList seen;
    bool finished = false;
    B()->ForEach(QStringLiteral("li"), [&](const THTMLElement& el, bool& next) {
        seen << el.InnerText;
        next = el.InnerText != QStringLiteral("A2");
    }, [&] { finished = true; });
    ASSERT_TRUE(spinUntil([&] { return finished; }));
    EXPECT_EQ(seen, QStringList({QStringLiteral("A1"), QStringLiteral("A2")}));

    const auto second = await<THTMLElement>([](auto d) {
        B()->FindItemIn(QStringLiteral("li"), [](const THTMLElement& el) { return el.ClassName.contains(QLatin1Char('b')); }, d);
    });
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->InnerText, QStringLiteral("A2"));
    const auto missing = await<THTMLElement>([](auto d) {
        B()->FindItemIn(QStringLiteral("li"), [](const THTMLElement&) { return false; }, d);
    });
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->IsNull());
}

TEST_F(BrowserTest, SearchesTheDocumentOfAFrameWhenAsked)
{
    ASSERT_TRUE(open(server()->url(QStringLiteral("/page/lookup.html"))));
    const auto outer = find(QStringLiteral("inframe"));
    ASSERT_TRUE(outer.has_value());
    EXPECT_TRUE(outer->IsNull());

    B()->SetSearchDoc(QStringLiteral("#frm"));
    const auto inner = find(QStringLiteral("inframe"));
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(inner->InnerText, QStringLiteral("framed"));
    const auto mainFromFrame = find(QStringLiteral("main"));
    ASSERT_TRUE(mainFromFrame.has_value());
    EXPECT_TRUE(mainFromFrame->IsNull());

    B()->SetSearchDoc(QStringLiteral("#no-such-frame"));
    const auto none = await<THTMLElements>([](auto d) { B()->FindItemByTag(QStringLiteral("*"), d); });
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
}

TEST_F(BrowserTest, ScriptsRunInThePageAndDeliverTheirValues)
{
    LogRecorder log;
    ASSERT_TRUE(open(server()->url(QStringLiteral("/page/lookup.html"))));
    const auto sum = exec(QStringLiteral("1 + 2"));
    ASSERT_TRUE(sum.has_value());
    EXPECT_EQ(sum->toInt(), 3);
    const auto text = exec(QStringLiteral("'a' + 'ç'"));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->toString(), QStringLiteral("aç"));
    const auto object = exec(QStringLiteral("({ n: 1, list: [1, 'x'] })"));
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ(object->toMap().value(QStringLiteral("n")).toInt(), 1);
    EXPECT_EQ(object->toMap().value(QStringLiteral("list")).toList().size(), 2);

    // The page's own globals are there, and its changes are what the reads see.
    ASSERT_TRUE(exec(QStringLiteral("window.pageValue = 41; document.getElementById('main').innerHTML = 'changed <i>now</i>'; 0")).has_value());
    const auto page = exec(QStringLiteral("window.pageValue + 1"));
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->toInt(), 42);
    const auto changed = find(QStringLiteral("main"));
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(changed->InnerHTML, QStringLiteral("changed <i>now</i>"));
    EXPECT_EQ(changed->InnerText, QStringLiteral("changed now"));

    // A script that raises gives no value, is logged, and the page runs on.
    const auto failed = exec(QStringLiteral("undefinedFunction()"));
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->isValid());
    EXPECT_TRUE(log.has(QStringLiteral("Browser script error: Uncaught ReferenceError: undefinedFunction is not defined")))
        << log.lines.join(QLatin1Char('\n')).toStdString();
    const auto after = exec(QStringLiteral("window.pageValue"));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->toInt(), 41);

    // Document commands answer a Boolean.
    const auto selected = await<QVariant>([](auto d) { B()->ExecCommand(QStringLiteral("selectAll"), false, QVariant(), d); });
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(selected->typeId(), QMetaType::Bool);
    EXPECT_TRUE(selected->toBool());
    const auto unknown = await<QVariant>([](auto d) { B()->ExecCommand(QStringLiteral("noSuchCommand"), false, QVariant(), d); });
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->typeId(), QMetaType::Bool);
    EXPECT_FALSE(unknown->toBool());
}

TEST_F(BrowserTest, PageScriptsCannotFalsifyTheReads)
{
    ASSERT_TRUE(open(server()->url(QStringLiteral("/page/tamper.html"))));
    // In the page's own world the redefinitions hold...
    const auto faked = exec(QStringLiteral("document.getElementById('real').innerHTML + '|' + document.body.firstElementChild.innerHTML"));
    ASSERT_TRUE(faked.has_value());
    EXPECT_EQ(faked->toString(), QStringLiteral("fake|FAKE"));

    // ...while the reads see the document as it is.
    const auto real = find(QStringLiteral("real"));
    ASSERT_TRUE(real.has_value());
    EXPECT_EQ(real->Id, QStringLiteral("real"));
    EXPECT_EQ(real->InnerHTML, QStringLiteral("Real text"));
    EXPECT_EQ(real->InnerText, QStringLiteral("Real text"));
    EXPECT_EQ(real->ClassName, QStringLiteral("c"));

    // A control named "id" shadows its form's id in every world; not here.
    const auto form = find(QStringLiteral("f"));
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->Id, QStringLiteral("f"));
    EXPECT_EQ(form->TagName, QStringLiteral("FORM"));

    const auto divs = await<THTMLElements>([](auto d) { B()->Query(QStringLiteral("div"), d); });
    ASSERT_TRUE(divs.has_value());
    EXPECT_EQ(ids(*divs), QStringList({QStringLiteral("real")}));
    const auto inputs = await<THTMLElements>([](auto d) { B()->FindItemByTag(QStringLiteral("input"), d); });
    ASSERT_TRUE(inputs.has_value());
    EXPECT_EQ(inputs->size(), 2);
}

TEST_F(BrowserTest, ScriptErrorsAndDialogsOfThePageStayQuiet)
{
    LogRecorder log;
    DialogWatch dialogs;
    ASSERT_TRUE(open(server()->url(QStringLiteral("/page/errors.html"))));
    // The page ran on past its error: confirm said no, prompt gave nothing,
    // the next script and the timer ran.
    std::optional<THTMLElement> out;
    ASSERT_TRUE(spinUntil([&] {
        out = find(QStringLiteral("out"));
        return out && out->InnerText.endsWith(QStringLiteral(";later"));
    }));
    EXPECT_EQ(out->InnerText, QStringLiteral("confirm=false;prompt=null;next script;later"));
    EXPECT_EQ(dialogs.shown, 0);
    const QString lines = log.lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(log.has(QStringLiteral("Browser script alert: hello alert"))) << lines.toStdString();
    EXPECT_TRUE(log.has(QStringLiteral("Browser script confirm (cancelled): sure?"))) << lines.toStdString();
    EXPECT_TRUE(log.has(QStringLiteral("Browser script prompt (cancelled): name?"))) << lines.toStdString();
    EXPECT_TRUE(log.has(QStringLiteral("Browser script error: Uncaught Error: page boom"))) << lines.toStdString();
}

TEST_F(BrowserTest, NavigationErrorsReportAddressAndCode)
{
    struct Error {
        QString url;
        int code;
        QString text;
    };
    QList<Error> errors;
    B()->SetOnNavigateError([&](QObject* sender, const QString& url, int code, const QString& text) {
        EXPECT_EQ(sender, B());
        errors << Error{url, code, text};
    });

    // A port nobody listens on.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    fCompleted->clear();
    B()->Navigate(refused);
    ASSERT_TRUE(spinUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors[0].url, refused);
    EXPECT_EQ(errors[0].code, -102);
    EXPECT_EQ(errors[0].text, QStringLiteral("net::ERR_CONNECTION_REFUSED"));
    spinFor(200);
    EXPECT_TRUE(fCompleted->isEmpty()) << fCompleted->join(QLatin1Char(' ')).toStdString();

    // An error answer of the server carries its status.
    errors.clear();
    const QString missing = server()->url(QStringLiteral("/status/404"));
    B()->Navigate(missing);
    ASSERT_TRUE(spinUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors[0].url, missing);
    EXPECT_EQ(errors[0].code, 404);
    EXPECT_EQ(errors[0].text, QStringLiteral("HTTP 404"));

    // A complete reload from the error handler, as the portal window does,
    // asks again and reports again.
    errors.clear();
    const int before = server()->requests.count(QStringLiteral("/status/500"));
    B()->SetOnNavigateError([&](QObject*, const QString& url, int code, const QString&) {
        errors << Error{url, code, QString()};
        if (errors.size() < 3)
            B()->Refresh2(3);
    });
    B()->Navigate(server()->url(QStringLiteral("/status/500")));
    ASSERT_TRUE(spinUntil([&] { return errors.size() == 3; }));
    EXPECT_EQ(errors[2].code, 500);
    EXPECT_EQ(server()->requests.count(QStringLiteral("/status/500")) - before, 3);
}

TEST_F(BrowserTest, DownloadsReachTheHookWithTheirAddress)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    B()->Profile()->setDownloadPath(folder.path());
    ASSERT_TRUE(open(server()->url(QStringLiteral("/page/lookup.html"))));

    // What became of each request once the control had decided.
    QList<QWebEngineDownloadRequest::DownloadState> states;
    QObject watch; // ends the connection with the test, however it ends
    QObject::connect(B()->Profile(), &QWebEngineProfile::downloadRequested, &watch,
                     [&](QWebEngineDownloadRequest* r) { states << r->state(); });
    LogRecorder log;
    HookRecorder hook;

    struct Case {
        const char* what;
        QString path;     // navigated to
        QString expected; // address the hook receives
        int mode;         // 0 refuse, 1 allow, 2 raise, 3 no hook
        QWebEngineDownloadRequest::DownloadState state;
    };
    const Case cases[] = {
        {"refused", QStringLiteral("/download/refused.bin?x=1"), QStringLiteral("/download/refused.bin?x=1"), 0,
         QWebEngineDownloadRequest::DownloadCancelled},
        {"redirected, refused", QStringLiteral("/redirect?to=/download/final.bin"), QStringLiteral("/download/final.bin"), 0,
         QWebEngineDownloadRequest::DownloadCancelled},
        {"allowed", QStringLiteral("/download/allowed.bin"), QStringLiteral("/download/allowed.bin"), 1,
         QWebEngineDownloadRequest::DownloadInProgress},
        {"hook raises", QStringLiteral("/download/raised.bin"), QStringLiteral("/download/raised.bin"), 2,
         QWebEngineDownloadRequest::DownloadCancelled},
        {"no hook", QStringLiteral("/download/nohook.bin"), QString(), 3, QWebEngineDownloadRequest::DownloadInProgress},
    };
    for (const auto& c : cases) {
        QStringList received;
        if (c.mode == 3) {
            B()->SetOnBeforeFileDownload({});
        } else {
            B()->SetOnBeforeFileDownload([&](QObject* sender, const QString& source, bool& allowed) {
                EXPECT_EQ(sender, B());
                EXPECT_TRUE(allowed);
                received << source;
                if (c.mode == 2)
                    throw Exception(QStringLiteral("hook failed"));
                allowed = c.mode == 1;
            });
        }
        states.clear();
        B()->Navigate(server()->url(c.path));
        ASSERT_TRUE(spinUntil([&] { return !states.isEmpty(); })) << c.what;
        EXPECT_EQ(states[0], c.state) << c.what;
        if (c.mode != 3) {
            EXPECT_EQ(received, QStringList({server()->url(c.expected)})) << c.what;
            EXPECT_EQ(B()->FileSource(), server()->url(c.expected)) << c.what;
        }
    }

    // The engine saved what it was allowed to save, and nothing else.
    const auto fileIs = [&](const QString& name, const QByteArray& content) {
        QFile f(folder.path() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) && f.readAll() == content;
    };
    EXPECT_TRUE(spinUntil([&] {
        return fileIs(QStringLiteral("allowed.bin"), "content of allowed.bin")
            && fileIs(QStringLiteral("nohook.bin"), "content of nohook.bin");
    }));
    spinFor(200);
    QStringList saved = QDir(folder.path()).entryList(QDir::Files);
    saved.sort();
    EXPECT_EQ(saved, QStringList({QStringLiteral("allowed.bin"), QStringLiteral("nohook.bin")}));

    // The hook's failure was logged, not shown.
    EXPECT_TRUE(log.has(QStringLiteral("Browser download hook failed: hook failed"))) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(hook.messages.isEmpty()) << hook.messages.join(QLatin1Char('\n')).toStdString();
    // A download is no navigation error and no new document.
    EXPECT_EQ(B()->LocationURL(), server()->url(QStringLiteral("/page/lookup.html")));
}

TEST_F(BrowserTest, ErrorsOfHandlersAndCallbacksGoToTheExceptionHook)
{
    HookRecorder hook;
    B()->SetOnDocumentComplete([](QObject*, const QString&) { throw Exception(QStringLiteral("from the page handler")); });
    B()->Navigate(server()->url(QStringLiteral("/page/lookup.html?raise")));
    ASSERT_TRUE(spinUntil([&] { return !hook.messages.isEmpty(); }));
    EXPECT_EQ(hook.messages, QStringList({QStringLiteral("from the page handler")}));

    bool ran = false;
    B()->FindItem(QStringLiteral("main"), [&](const THTMLElement& e) {
        ran = true;
        throw Exception(QStringLiteral("from a lookup: ") + e.Id);
    });
    ASSERT_TRUE(spinUntil([&] { return ran && hook.messages.size() == 2; }));
    EXPECT_EQ(hook.messages[1], QStringLiteral("from a lookup: main"));
}

TEST_F(BrowserTest, ResetsToTheEmptyPageAndLoadsTextStreamsAndFiles)
{
    ASSERT_TRUE(open(server()->url(QStringLiteral("/page/lookup.html"))));
    fCompleted->clear();
    EXPECT_TRUE(B()->Reset());
    EXPECT_EQ(B()->LocationURL(), QStringLiteral("about:blank"));
    EXPECT_EQ(*fCompleted, QStringList({QStringLiteral("about:blank")}));
    const auto gone = find(QStringLiteral("main"));
    ASSERT_TRUE(gone.has_value());
    EXPECT_TRUE(gone->IsNull());
    const auto body = await<THTMLElement>([](auto d) { B()->GetBody(d); });
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->TagName, QStringLiteral("BODY"));

    const QString base = B()->BaseURL().toString(QUrl::FullyEncoded);
    EXPECT_EQ(B()->BaseURL(), QUrl::fromLocalFile(TAppExec::RelativeDir(QStringLiteral("html/"))));
    const auto loadedText = [&](const QString& id) -> QString {
        if (!spinUntil([&] { return fCompleted->contains(base); }))
            return QStringLiteral("<no document complete>");
        const auto e = find(id);
        return e && !e->IsNull() ? e->InnerText : QStringLiteral("<not found>");
    };

    fCompleted->clear();
    B()->LoadHTML(QStringLiteral("<p id=\"t\">ação – text</p>"));
    EXPECT_EQ(loadedText(QStringLiteral("t")), QStringLiteral("ação – text"));

    // A stream's bytes in the encoding the document declares.
    fCompleted->clear();
    QByteArray latin("<html><head><meta charset=\"windows-1252\"></head><body><p id=\"s\">a\xE7\xE3o \x80</p></body></html>");
    QBuffer stream(&latin);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    B()->LoadStream(&stream);
    EXPECT_EQ(loadedText(QStringLiteral("s")), QStringLiteral("ação €"));

    fCompleted->clear();
    B()->LoadFile(kTestData + QStringLiteral("listeners.html"));
    EXPECT_EQ(loadedText(QStringLiteral("outside")), QStringLiteral("outside"));

    THTMLRoot root;
    root.Body()->AddChild(QStringLiteral("p"))->Attr(QStringLiteral("id"), QStringLiteral("built")).Add(QStringLiteral("built page"));
    fCompleted->clear();
    B()->LoadHTML(&root);
    EXPECT_EQ(loadedText(QStringLiteral("built")), QStringLiteral("built page"));

    // Nothing to load: nothing happens.
    fCompleted->clear();
    B()->LoadFile(kTestData + QStringLiteral("no-such-file.html"));
    B()->LoadHTML(static_cast<const THTMLRoot*>(nullptr));
    spinFor(200);
    EXPECT_TRUE(fCompleted->isEmpty());
    const auto still = find(QStringLiteral("built"));
    ASSERT_TRUE(still.has_value());
    EXPECT_FALSE(still->IsNull());
}

// Listeners and body styling need the control's own document-complete
// handler, so these tests make browsers of their own.
TEST(UxWebBrowserListenerTest, ClicksReachListenersOfTheFirstDocumentAfterAReset)
{
    TUxWebBrowser browser;
    const QString page = QString::fromUtf8(testFile(QStringLiteral("listeners.html")));
    ASSERT_FALSE(page.isEmpty());

    QStringList order;
    browser.SetOnElementEvent([&](QObject* sender, const THTMLElement& e, THTMLEventType type) {
        EXPECT_EQ(sender, &browser);
        order << QStringLiteral("element:%1:%2").arg(e.Id).arg(int(type));
    });
    THTMLEventListener* click = browser.RegisterEvent(QStringLiteral(".btn"), etClick,
        [&](QObject* sender, const THTMLElement& e, THTMLEventType type) {
            EXPECT_EQ(sender, &browser);
            order << QStringLiteral("callback:%1:%2:%3").arg(e.Id, e.ClassName).arg(int(type));
        });
    browser.RegisterEvent(QStringLiteral("#plain"), etFocus, [&](QObject*, const THTMLElement& e, THTMLEventType) {
        order << QStringLiteral("focus:") + e.Id;
    });
    ASSERT_EQ(browser.ListenerCount(), 2);
    EXPECT_EQ(click->Selector(), QStringLiteral(".btn"));
    EXPECT_EQ(click->EventType(), etClick);
    EXPECT_EQ(click->Browser(), &browser);

    bool loaded = false;
    QObject watch;
    QObject::connect(browser.page(), &QWebEnginePage::loadFinished, &watch, [&](bool ok) {
        loaded = ok && browser.LocationURL() != QStringLiteral("about:blank");
    });
    const auto run = [&](const QString& script) {
        auto done = std::make_shared<bool>(false);
        browser.ExecScript(script, [done](const QVariant&) { *done = true; });
        return spinUntil([done] { return *done; });
    };
    const auto loadAndClick = [&](const std::function<void()>& load) {
        loaded = false;
        order.clear();
        load();
        if (!spinUntil([&] { return loaded; }))
            return false;
        // Reads run in order in their world: once this one answers, the
        // listeners attached at document completion are in place.
        if (!await<THTMLElement>([&](auto d) { browser.FindItem(QStringLiteral("zone"), d); }))
            return false;
        return run(QStringLiteral("document.getElementById('innermost').click();"
                                  "document.getElementById('outside').click();"
                                  "var b = document.getElementById('plain'); b.focus(); b.click(); b.blur();"));
    };

    // Loading text resets first; the document loaded after it gets the listeners.
    ASSERT_TRUE(loadAndClick([&] { browser.LoadHTML(page); }));
    ASSERT_TRUE(spinUntil([&] { return order.size() >= 2; }));
    spinFor(200);
    EXPECT_EQ(order, QStringList({QStringLiteral("element:zone:0"), QStringLiteral("callback:zone:card btn-zone:0")}));

    // A later document without a reset gets none.
    TestServer server;
    ASSERT_TRUE(loadAndClick([&] { browser.Navigate(server.url(QStringLiteral("/page/listeners.html"))); }));
    spinFor(300);
    EXPECT_TRUE(order.isEmpty()) << order.join(QLatin1Char(' ')).toStdString();

    // A reset arms them again.
    ASSERT_TRUE(browser.Reset());
    ASSERT_TRUE(loadAndClick([&] { browser.Navigate(server.url(QStringLiteral("/page/listeners.html?second"))); }));
    ASSERT_TRUE(spinUntil([&] { return order.size() >= 2; }));
    EXPECT_EQ(order, QStringList({QStringLiteral("element:zone:0"), QStringLiteral("callback:zone:card btn-zone:0")}));
}

TEST(UxWebBrowserListenerTest, HandlerFromOutsideReplacesTheOwnHandling)
{
    TUxWebBrowser styled;
    styled.SetHideScrollAndBorder(true);
    int clicks = 0;
    styled.RegisterEvent(QStringLiteral("#zone"), etClick, [&](QObject*, const THTMLElement&, THTMLEventType) { ++clicks; });

    TUxWebBrowser replaced;
    replaced.SetHideScrollAndBorder(true);
    replaced.RegisterEvent(QStringLiteral("#zone"), etClick, [&](QObject*, const THTMLElement&, THTMLEventType) { ++clicks; });
    QStringList completed;
    replaced.SetOnDocumentComplete([&](QObject*, const QString& url) { completed << url; });

    const QString page = QString::fromUtf8(testFile(QStringLiteral("listeners.html")));
    const QString probe = QStringLiteral(
        "getComputedStyle(document.body).overflow + '|' + document.body.style.borderStyle + '|' + document.body.getAttribute('scroll')");
    for (TUxWebBrowser* b : {&styled, &replaced}) {
        bool loaded = false;
        QObject watch;
        QObject::connect(b->page(), &QWebEnginePage::loadFinished, &watch,
                         [&](bool ok) { loaded = ok && b->LocationURL() != QStringLiteral("about:blank"); });
        b->LoadHTML(page);
        ASSERT_TRUE(spinUntil([&] { return loaded; }));
    }
    for (TUxWebBrowser* b : {&styled, &replaced})
        ASSERT_TRUE(await<THTMLElement>([&](auto d) { b->FindItem(QStringLiteral("zone"), d); }).has_value());
    const auto styledBody = await<QVariant>([&](auto d) { styled.ExecScript(probe, d); });
    const auto replacedBody = await<QVariant>([&](auto d) { replaced.ExecScript(probe, d); });
    ASSERT_TRUE(styledBody.has_value() && replacedBody.has_value());
    EXPECT_EQ(styledBody->toString(), QStringLiteral("hidden|none|auto"));
    EXPECT_EQ(replacedBody->toString(), QStringLiteral("visible|solid|null"));
    // The handler from outside sees every document, the reset's empty page too.
    EXPECT_EQ(completed, QStringList({QStringLiteral("about:blank"), replaced.BaseURL().toString(QUrl::FullyEncoded)}));

    for (TUxWebBrowser* b : {&styled, &replaced})
        await<QVariant>([&](auto d) { b->ExecScript(QStringLiteral("document.getElementById('inner').click()"), d); });
    spinFor(300);
    EXPECT_EQ(clicks, 1);
}

TEST(UxWebBrowserLifetimeTest, ResultsAfterDestructionAreDropped)
{
    auto browser = std::make_unique<TUxWebBrowser>();
    browser->LoadHTML(QStringLiteral("<p id=\"x\">x</p>"));
    int delivered = 0;
    browser->FindItem(QStringLiteral("x"), [&](const THTMLElement&) { ++delivered; });
    browser->ExecScript(QStringLiteral("1"), [&](const QVariant&) { ++delivered; });
    browser.reset();
    spinFor(300);
    EXPECT_EQ(delivered, 0);
}

// ---------------------------------------------------------------------------
// The browser-emulation value, in a settings store of a temporary folder.

namespace {
class BrowserEmulationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fTmp.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fTmp.path());
    }
    void TearDown() override
    {
        TAppExec::ResetForTesting();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    static QVariant stored(const QString& exe)
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Bravik"));
        return settings.value(QStringLiteral("Software/Microsoft/Internet Explorer/Main/FeatureControl/FEATURE_BROWSER_EMULATION/") + exe);
    }
    QTemporaryDir fTmp;
};
} // namespace

TEST_F(BrowserEmulationTest, WrittenUnderTheExecutablesFileName)
{
    TAppExec::SetProgramFile(fTmp.path() + QStringLiteral("/Meu App/lorvane.exe"));
    ConfigBrowserEmulation();
    EXPECT_EQ(stored(QStringLiteral("lorvane.exe")), QVariant(11001));
    EXPECT_TRUE(QFileInfo(fTmp.path() + QStringLiteral("/Bravik.conf")).isFile());

    // Renamed, the program gets a value of its own; the old one stays.
    TAppExec::SetProgramFile(fTmp.path() + QStringLiteral("/Meu App/outro"));
    TUxWebBrowser::ConfigFeature(QStringLiteral("FEATURE_BROWSER_EMULATION"), 7000);
    EXPECT_EQ(stored(QStringLiteral("outro")).toInt(), 7000);
    EXPECT_EQ(stored(QStringLiteral("lorvane.exe")).toInt(), 11001);
}

TEST_F(BrowserEmulationTest, AStoreThatCannotBeWrittenIsLeftAloneSilently)
{
    ASSERT_TRUE(QDir().mkpath(fTmp.path() + QStringLiteral("/Bravik.conf")));
    TAppExec::SetProgramFile(fTmp.path() + QStringLiteral("/lorvane"));
    EXPECT_NO_THROW(ConfigBrowserEmulation());
    EXPECT_TRUE(QFileInfo(fTmp.path() + QStringLiteral("/Bravik.conf")).isDir());
    EXPECT_FALSE(stored(QStringLiteral("lorvane")).isValid());
}
