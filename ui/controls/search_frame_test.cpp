#include "ui/controls/search_frame.h"

#include "ui/controls/test_widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace lorvane::ui;
using lorvane::ui::testing::WaitFor;

namespace {

// Types text key by key, accented letters included (QTest's own typing
// knows only ASCII).
void typeText(QWidget* AWidget, const QString& AText)
{
    for (const QChar c : AText) {
        QKeyEvent press(QEvent::KeyPress, c.isLetter() ? Qt::Key_unknown : int(c.unicode()), Qt::NoModifier,
                        QString(c));
        QApplication::sendEvent(AWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(AWidget, &release);
    }
}

// A form with the search frame above another edit, so the focus can leave it.
struct SearchForm {
    // Declared first so it outlives the form: closing the form moves the
    // focus, which may still report.
    QStringList events;
    QWidget form;
    TfrmSearch* search;
    QLineEdit* other;
    SearchForm()
    {
        auto* box = new QVBoxLayout(&form);
        search = new TfrmSearch(&form);
        other = new QLineEdit(&form);
        box->addWidget(search);
        box->addWidget(other);
        form.resize(420, 70);
        search->edSearch->SetChangeDelay(40);
        search->OnQuery = [this](QObject* ASender) {
            EXPECT_EQ(ASender, search);
            events << QStringLiteral("query:") + search->Query();
        };
        search->OnClear = [this](QObject*) { events << QStringLiteral("clear"); };
        search->OnFieldChange = [this](QObject*) { events << QStringLiteral("field"); };
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        search->edSearch->setFocus();
    }
};

} // namespace

TEST(SearchFrame, StartsWithNoFieldAndQueriesOnExit)
{
    TfrmSearch search;
    EXPECT_EQ(search.size(), QSize(402, 21));
    EXPECT_EQ(search.btField->text(), QStringLiteral("(SELECIONE UM CAMPO)"));
    EXPECT_EQ(search.SelectedItem(), -1);
    EXPECT_EQ(search.QueryMode(), sqmOnExit);
    EXPECT_EQ(search.edSearch->placeholderText(), QStringLiteral("Pesquisar..."));
    EXPECT_EQ(search.edSearch->ChangeDelay(), 700);
    EXPECT_TRUE(search.btClear->isHidden());
    EXPECT_EQ(search.frameShape(), QFrame::StyledPanel);
    EXPECT_TRUE(search.IsEmpty());
}

TEST(SearchFrame, SelectingItemsAndFieldsShowsTheirCaption)
{
    TfrmSearch search;
    search.AddItem(QStringLiteral("Código"), QStringLiteral("ID_CLIENTE"));
    search.AddItem(QStringLiteral("Razão social"), QStringLiteral("RAZAO"));
    search.AddItem(QStringLiteral("Observação"));
    EXPECT_EQ(search.FieldCount(), 3);
    EXPECT_EQ(search.Items(2)->Tag(), 2);

    const struct {
        const char* field; // null: select by position instead
        int item;
        int expected;
        const char* caption;
    } steps[] = {
        {nullptr, 1, 1, "Razão social"},
        {nullptr, 7, -1, "(SELECIONE UM CAMPO)"},
        {"ID_CLIENTE", 0, 0, "Código"},
        {"NAO_EXISTE", 0, 0, "Código"}, // an unknown name keeps the selection
        {"razao", 0, 0, "Código"},      // names compare exactly
        {"", 0, -1, "(SELECIONE UM CAMPO)"},
        {nullptr, 2, 2, "Observação"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.caption);
        if (s.field)
            search.SetSelectedField(QString::fromUtf8(s.field));
        else
            search.SetSelectedItem(s.item);
        EXPECT_EQ(search.SelectedItem(), s.expected);
        EXPECT_EQ(search.btField->text(), QString::fromUtf8(s.caption));
    }
    EXPECT_EQ(search.SelectedField(), QString()); // an item without field
    search.SetSelectedItem(1);
    EXPECT_EQ(search.SelectedField(), QStringLiteral("RAZAO"));

    TfrmSearch other;
    other.AddItems({QStringLiteral("Nome"), QStringLiteral("Cidade")}, 1);
    EXPECT_EQ(other.btField->text(), QStringLiteral("Cidade"));
}

TEST(SearchFrame, TheFieldButtonOpensTheMenuAndAnItemSelectsItself)
{
    SearchForm f;
    f.search->AddItems({QStringLiteral("Nome"), QStringLiteral("Município")}, 0);
    QTest::mouseClick(f.search->btField, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return f.search->pmFields->isVisible(); }));
    const QPoint below = f.search->btField->mapToGlobal(QPoint(0, f.search->btField->height()));
    EXPECT_EQ(f.search->pmFields->pos(), below);
    lorvane::ui::testing::SaveScreenshot(f.search->pmFields, QStringLiteral("search_frame_menu"));
    f.search->Items(1)->trigger();
    f.search->pmFields->hide();
    EXPECT_EQ(f.search->SelectedItem(), 1);
    EXPECT_EQ(f.search->btField->text(), QStringLiteral("Município"));
    EXPECT_EQ(f.events, QStringList{QStringLiteral("field")});
}

TEST(SearchFrame, TypedTextIsUpperCaseAndQueriedWhenTheFocusLeaves)
{
    SearchForm f;
    typeText(f.search->edSearch, QStringLiteral("são paulo"));
    EXPECT_EQ(f.search->Query(), QStringLiteral("SÃO PAULO"));
    EXPECT_TRUE(f.search->edSearch->hasFocus());
    EXPECT_TRUE(f.search->edSearch->isModified());
    // With nobody listening to changes, the clear button shows once typing pauses.
    EXPECT_TRUE(WaitFor([&] { return f.search->btClear->isVisible(); }));
    EXPECT_TRUE(f.events.isEmpty());
    f.other->setFocus();
    ASSERT_TRUE(WaitFor([&] { return f.other->hasFocus(); }));
    EXPECT_EQ(f.events, QStringList{QStringLiteral("query:SÃO PAULO")});
    // Leaving again without typing asks nothing.
    f.search->edSearch->setFocus();
    f.other->setFocus();
    lorvane::ui::testing::Pump(60);
    EXPECT_EQ(f.events.size(), 1);
}

TEST(SearchFrame, OnChangeModeQueriesOncePerPauseAndClearsWhenEmptied)
{
    SearchForm f;
    f.search->SetQueryMode(sqmOnChange);
    QList<QObject*> changes;
    f.search->OnChange = [&](QObject* ASender) { changes << ASender; };
    QTest::keyClicks(f.search->edSearch, QStringLiteral("abcde"));
    ASSERT_TRUE(WaitFor([&] { return !f.events.isEmpty(); }));
    lorvane::ui::testing::Pump(100);
    EXPECT_EQ(f.events, QStringList{QStringLiteral("query:ABCDE")});
    EXPECT_EQ(changes, QList<QObject*>{f.search->edSearch});
    // With a change listener the frame leaves the clear button alone.
    EXPECT_FALSE(f.search->btClear->isVisible());

    f.events.clear();
    f.search->edSearch->selectAll();
    QTest::keyClick(f.search->edSearch, Qt::Key_Backspace);
    ASSERT_TRUE(WaitFor([&] { return !f.events.isEmpty(); }));
    EXPECT_EQ(f.events, QStringList{QStringLiteral("clear")});
    // Leaving the edit in this mode asks nothing more.
    f.other->setFocus();
    lorvane::ui::testing::Pump(60);
    EXPECT_EQ(f.events.size(), 1);
}

TEST(SearchFrame, TheClearButtonEmptiesTheEditAndQueriesInOnExitMode)
{
    for (TSearchQueryMode mode : {sqmOnExit, sqmOnChange}) {
        SCOPED_TRACE(int(mode));
        SearchForm f;
        f.search->SetQueryMode(mode);
        f.search->edSearch->setText(QStringLiteral("XPTO"));
        f.search->ShowClearButton(true);
        f.other->setFocus();
        f.events.clear();
        QTest::mouseClick(f.search->btClear, Qt::LeftButton);
        EXPECT_TRUE(f.search->IsEmpty());
        EXPECT_TRUE(WaitFor([&] { return f.search->edSearch->hasFocus(); }));
        const QStringList expected = mode == sqmOnExit
                                         ? QStringList{QStringLiteral("clear"), QStringLiteral("query:")}
                                         : QStringList{QStringLiteral("clear")};
        EXPECT_EQ(f.events.mid(0, expected.size()), expected);
    }
}

TEST(SearchFrame, BorderSwitchesTheFrameAndTheEditMargin)
{
    TfrmSearch search;
    search.ShowBorder(false);
    EXPECT_EQ(search.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(search.edSearch->contentsMargins().top(), 2);
    search.ShowBorder(true);
    EXPECT_EQ(search.frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(search.edSearch->contentsMargins().top(), 1);
}

TEST(SearchFrame, Screenshot)
{
    SearchForm f;
    f.search->AddItems({QStringLiteral("Razão social"), QStringLiteral("Município")}, 0);
    f.search->edSearch->setText(QStringLiteral("COMÉRCIO"));
    f.search->ShowClearButton(true);
    lorvane::ui::testing::SaveScreenshot(f.search, QStringLiteral("search_frame"));
    f.search->SetSelectedItem(-1);
    f.search->edSearch->clear();
    f.search->ShowClearButton(false);
    f.other->setFocus();
    lorvane::ui::testing::Pump(20);
    lorvane::ui::testing::SaveScreenshot(f.search, QStringLiteral("search_frame_empty"));
    EXPECT_FALSE(f.search->imgSearch->pixmap().isNull());
}
