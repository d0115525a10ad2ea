#include "ui/forms/base_form.h"

#include "core/util/app_exec.h"
#include "core/util/dialog_service.h"
#include "core/util/exception.h"
#include "core/util/exception_hook.h"
#include "core/util/ini_file.h"
#include "ui/controls/drawers.h"
#include "ui/controls/mosaic.h"
#include "ui/forms/base_form_env_test.h"
#include "ui/forms/base_form_manager.h"
#include "ui/forms/form_helpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace lorvane;
using namespace lorvane::ui;

namespace {

class FixedScreen {
public:
    FixedScreen(QRect AWorkArea, QRect AScreen, QRect ADesktop)
        : fWorkArea(SetWorkAreaProvider([AWorkArea] { return AWorkArea; }))
        , fScreen(SetScreenGeometryProvider([AScreen, ADesktop] { return TScreenGeometry{AScreen, ADesktop}; }))
    {
    }
    ~FixedScreen()
    {
        SetWorkAreaProvider(fWorkArea);
        SetScreenGeometryProvider(fScreen);
    }

private:
    WorkAreaProvider fWorkArea;
    ScreenGeometryProvider fScreen;
};

// Two edits, a button, a grid and a last edit, in this tab order.
class KeyForm : public TBaseForm {
    Q_OBJECT
public:
    explicit KeyForm(QWidget* AOwner = nullptr)
        : TBaseForm(AOwner)
    {
        setObjectName(QStringLiteral("fmKeys"));
        setWindowTitle(QStringLiteral("Teclas"));
        resize(300, 260);
        edFirst->setGeometry(10, 10, 120, 24);
        edSecond->setGeometry(10, 40, 120, 24);
        btOk->setGeometry(10, 70, 100, 30);
        grid->setGeometry(10, 110, 200, 80);
        edLast->setGeometry(10, 200, 120, 24);
        connect(btOk, &QPushButton::clicked, this, [this] { ++clicks; });
        connect(edFirst, &QLineEdit::returnPressed, this, [this] { ++returns; });
    }

    QLineEdit* edFirst = new QLineEdit(this);
    QLineEdit* edSecond = new QLineEdit(this);
    QPushButton* btOk = new QPushButton(QStringLiteral("Ok"), this);
    QTableWidget* grid = new QTableWidget(2, 2, this);
    QLineEdit* edLast = new QLineEdit(this);
    int clicks = 0;
    int returns = 0;
};

// A form whose edit's text is a stored setting, recording its hooks.
class StoredForm : public TBaseForm {
    Q_OBJECT
    Q_CLASSINFO("TPersistentProps:edName", "text")

public:
    explicit StoredForm(QWidget* AOwner = nullptr)
        : TBaseForm(AOwner)
    {
        setObjectName(QStringLiteral("fmStored"));
        edName->setObjectName(QStringLiteral("edName"));
    }

    QLineEdit* edName = new QLineEdit(this);
    QStringList hooks;

protected:
    void LoadFormParams() override { hooks << QStringLiteral("load:") + edName->text(); }
    void SaveFormParams() override
    {
        hooks << QStringLiteral("save");
        GetFormParams(QStringLiteral("Saved"))->SetAsString(QStringLiteral("yes"));
    }
};

// The standard buttons at given heights, recording what the construction hooks saw.
class GlyphForm : public TBaseForm {
    Q_OBJECT
public:
    GlyphForm(const QString& AName, int AHeight, bool APresetIcon = false)
        : TBaseForm(nullptr)
    {
        button->setObjectName(AName);
        button->setGeometry(0, 0, 100, AHeight);
        if (APresetIcon) {
            button->setIcon(CreatePngIcon(QStringLiteral("CANCEL"), 16));
            presetKey = button->icon().cacheKey();
        }
    }
    QPushButton* button = new QPushButton(this);
    qint64 presetKey = 0;
    QStringList hooks;

protected:
    void DoBeforeGlyphs() override { hooks << QStringLiteral("before:") + (button->icon().isNull() ? "none" : "icon"); }
    void DoAfterCreate() override { hooks << QStringLiteral("after:") + (button->icon().isNull() ? "none" : "icon"); }
};

class HostList : public IHostWindowList {
public:
    int IndexOfForm(QWidget* AForm) const override { return int(forms.indexOf(AForm)); }
    void AddForm(const QString& ATitle, QWidget* AForm) override
    {
        titles << ATitle;
        forms << AForm;
    }
    void RenameForm(int AIndex, const QString& ATitle) override { titles[AIndex] = ATitle; }
    void DeleteForm(int AIndex) override
    {
        titles.removeAt(AIndex);
        forms.removeAt(AIndex);
    }
    void SelectForm(int AIndex) override { selected = AIndex; }

    QStringList titles;
    QList<QWidget*> forms;
    int selected = -1;
};

void activate(QWidget* AForm)
{
    AForm->show();
    QApplication::setActiveWindow(AForm);
    AForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(AForm));
}

QString sectionText(const QString& AIniFile, const QString& ASection)
{
    return core::IniFile(AIniFile).readSectionValues(ASection).join(QLatin1Char('\n'));
}

class BaseFormTest : public ::testing::Test {
protected:
    formtest::ProgramFolder fFolder;
};

} // namespace

// ---------------------------------------------------------------------------
// Keys

TEST_F(BaseFormTest, EnterMovesOnAsTabExceptOnButtonsAndGrids)
{
    std::unique_ptr<KeyForm> form(TBaseForm::Create<KeyForm>());
    activate(form.get());

    form->edFirst->setFocus();
    QTest::keyClick(form->edFirst, Qt::Key_Return);
    EXPECT_TRUE(form->edSecond->hasFocus());
    EXPECT_EQ(form->returns, 0);

    // The keypad's Enter is Enter too.
    QTest::keyClick(form->edSecond, Qt::Key_Enter);
    EXPECT_TRUE(form->btOk->hasFocus());

    // On a button Enter presses it.
    QTest::keyClick(form->btOk, Qt::Key_Return);
    EXPECT_TRUE(form->btOk->hasFocus());
    EXPECT_EQ(form->clicks, 1);

    // In a grid Enter stays with the grid.
    form->grid->setFocus();
    QTest::keyClick(form->grid, Qt::Key_Return);
    EXPECT_TRUE(form->grid->hasFocus());

    // Typing still types.
    form->edLast->setFocus();
    QTest::keyClicks(form->edLast, QStringLiteral("abc"));
    EXPECT_EQ(form->edLast->text(), QStringLiteral("abc"));
}

// A base form has no default button: where Enter does not move on (in a
// grid, or in an edit without Enter-as-Tab) it presses no button of the form.
TEST_F(BaseFormTest, EnterPressesNoButtonOfTheForm)
{
    for (const bool enterAsTab : {true, false}) {
        SCOPED_TRACE(enterAsTab ? "Enter as Tab" : "Enter to the control");
        TBaseFormManager::GetInstance()->SetUseEnterAsTab(enterAsTab);
        std::unique_ptr<KeyForm> form(TBaseForm::Create<KeyForm>());
        activate(form.get());
        form->grid->setCurrentCell(0, 0);
        form->grid->setFocus();
        QTest::keyClick(form->grid, Qt::Key_Return);
        QTest::keyClick(form->grid, Qt::Key_Enter);
        EXPECT_EQ(form->clicks, 0);
        if (!enterAsTab) {
            form->edFirst->setFocus();
            QTest::keyClick(form->edFirst, Qt::Key_Return);
            EXPECT_EQ(form->returns, 1);
            EXPECT_EQ(form->clicks, 0);
        }
    }
    TBaseFormManager::GetInstance()->SetUseEnterAsTab(true);
}

TEST_F(BaseFormTest, WithoutEnterAsTabEnterReachesTheControl)
{
    TBaseFormManager::GetInstance()->SetUseEnterAsTab(false);
    std::unique_ptr<KeyForm> form(TBaseForm::Create<KeyForm>());
    EXPECT_FALSE(form->KeyPreview());
    activate(form.get());
    form->edFirst->setFocus();
    QTest::keyClick(form->edFirst, Qt::Key_Return);
    EXPECT_TRUE(form->edFirst->hasFocus());
    EXPECT_EQ(form->returns, 1);
}

TEST_F(BaseFormTest, EscClosesTheFormUnlessKeyEscapeIsOff)
{
    std::unique_ptr<KeyForm> form(TBaseForm::Create<KeyForm>());
    form->SetKeyEscape(false);
    activate(form.get());
    form->edFirst->setFocus();
    QTest::keyClick(form->edFirst, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(fFolder.LogText().count(QStringLiteral("Close: ")), 0);

    form->SetKeyEscape(true);
    QTest::keyClick(form->edFirst, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), core::mrCancel);
    EXPECT_EQ(fFolder.LogText().count(QStringLiteral("Close: Teclas")), 1);
}

TEST_F(BaseFormTest, SkipNextKeyPressSwallowsExactlyOneKey)
{
    std::unique_ptr<KeyForm> form(TBaseForm::Create<KeyForm>());
    activate(form.get());
    form->edFirst->setFocus();

    EXPECT_EQ(form->SkipNextKeyPress(), form.get());
    EXPECT_TRUE(form->KeyPressSkipped());
    // Keys that type nothing leave the flag alone.
    QTest::keyClick(form->edFirst, Qt::Key_Left);
    EXPECT_TRUE(form->KeyPressSkipped());
    QTest::keyClick(form->edFirst, Qt::Key_A);
    QTest::keyClick(form->edFirst, Qt::Key_B);
    EXPECT_EQ(form->edFirst->text(), QStringLiteral("b"));
    EXPECT_FALSE(form->KeyPressSkipped());

    // A skipped Enter neither moves nor reaches the edit; the next one moves.
    form->SkipNextKeyPress();
    QTest::keyClick(form->edFirst, Qt::Key_Return);
    EXPECT_TRUE(form->edFirst->hasFocus());
    EXPECT_EQ(form->returns, 0);
    QTest::keyClick(form->edFirst, Qt::Key_Return);
    EXPECT_TRUE(form->edSecond->hasFocus());

    // A skipped Esc does not close.
    form->SkipNextKeyPress();
    QTest::keyClick(form->edSecond, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(BaseFormTest, TheFormsKeyHandlerRunsFirstAndMayChangeOrTakeTheKey)
{
    std::unique_ptr<KeyForm> form(TBaseForm::Create<KeyForm>());
    QStringList seen;
    form->SetOnKeyPress([&](QObject* ASender, QChar& Key) {
        seen << QString(Key);
        if (Key == QLatin1Char('x'))
            Key = QLatin1Char('X');
        else if (Key == QLatin1Char('\r'))
            Key = QChar();
    });
    activate(form.get());
    form->edFirst->setFocus();
    QTest::keyClicks(form->edFirst, QStringLiteral("axb"));
    EXPECT_EQ(form->edFirst->text(), QStringLiteral("aXb"));
    // The handler took Enter: no move, and the edit never saw it.
    QTest::keyClick(form->edFirst, Qt::Key_Return);
    EXPECT_TRUE(form->edFirst->hasFocus());
    EXPECT_EQ(form->returns, 0);
    EXPECT_EQ(seen, QStringList({"a", "x", "b", "\r"}));
}

TEST_F(BaseFormTest, KeysOfAMessageBoxOverTheFormAreNotTheForms)
{
    std::unique_ptr<KeyForm> form(TBaseForm::Create<KeyForm>());
    activate(form.get());
    // A window of another kind owned by the form.
    QDialog box(form.get());
    auto* edit = new QLineEdit(&box);
    activate(&box);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(fFolder.LogText().count(QStringLiteral("Close: ")), 0);
}

// ---------------------------------------------------------------------------
// Settings in forms.ini

TEST_F(BaseFormTest, AFormThatNeverConfiguredItsStorageErasesDefaultAndWritesNothing)
{
    fFolder.WriteIni(QStringLiteral("[default]\r\nold=1\r\n[ALL_USERS]\r\nT.x=2\r\n"));
    {
        std::unique_ptr<TBaseForm> form(TBaseForm::Create<TBaseForm>());
        EXPECT_EQ(form->FormProps()->Section(), QStringLiteral("default"));
        EXPECT_EQ(form->FormProps()->FileName(), fFolder.IniFile());
        EXPECT_FALSE(form->StorageConfig().StoreActive);
        activate(form.get());
        form->Close();
        // Closing an unconfigured form stores nothing.
        EXPECT_TRUE(core::IniFile(fFolder.IniFile()).sectionExists(QStringLiteral("default")));
    }
    EXPECT_EQ(fFolder.IniText(), QStringLiteral("[ALL_USERS]\r\nT.x=2\r\n"));
}

TEST_F(BaseFormTest, WithoutAnIniFileDestroyingAFormCreatesNone)
{
    { std::unique_ptr<TBaseForm> form(TBaseForm::Create<TBaseForm>()); }
    EXPECT_FALSE(QFile::exists(fFolder.IniFile()));
}

TEST_F(BaseFormTest, AConfiguredFormLoadsItsMarkedFieldsAndRewritesItsSection)
{
    fFolder.WriteIni(QStringLiteral("[default]\r\nd=1\r\n"
                                    "[ALL_USERS]\r\nT.edName.text=Maria|nome\r\nT.Width=300\r\nOTHER.x=1\r\n"
                                    "[joana]\r\nT.edName.text=Joana\r\n"));
    auto form = std::unique_ptr<StoredForm>(TBaseForm::Create<StoredForm>());
    form->ConfigFormStorage(false, QStringLiteral("T"));
    EXPECT_EQ(form->StorageConfig().StoreTag, QStringLiteral("T"));
    EXPECT_FALSE(form->StorageConfig().StoreByUser);
    EXPECT_EQ(form->edName->text(), QStringLiteral("Maria"));
    EXPECT_EQ(form->hooks, QStringList({"load:Maria"}));
    EXPECT_EQ(form->GetFormParams(QStringLiteral("Width"))->AsInteger(), 300);
    core::TProperty* missing = form->GetFormParams(QStringLiteral("Height"));
    EXPECT_EQ(missing->Name(), QStringLiteral("T.Height"));
    EXPECT_TRUE(missing->IsClear());
    missing->SetAsInteger(200);

    form->edName->setText(QStringLiteral("Marta"));
    activate(form.get());
    form->Close();
    EXPECT_EQ(form->hooks, QStringList({"load:Maria", "save"}));
    // Closing saved the section at once.
    EXPECT_EQ(sectionText(fFolder.IniFile(), QStringLiteral("ALL_USERS")),
              QStringLiteral("T.edName.text=Marta\nT.Width=300\nOTHER.x=1\nT.Height=200\nT.Saved=yes"));

    form->GetFormParams(QStringLiteral("Width"))->SetAsInteger(320);
    form.reset();
    // Destroying rewrote it with what the store held; the other sections stay.
    EXPECT_EQ(sectionText(fFolder.IniFile(), QStringLiteral("ALL_USERS")),
              QStringLiteral("T.edName.text=Marta\nT.Width=320\nOTHER.x=1\nT.Height=200\nT.Saved=yes"));
    EXPECT_EQ(sectionText(fFolder.IniFile(), QStringLiteral("joana")), QStringLiteral("T.edName.text=Joana"));
    EXPECT_EQ(sectionText(fFolder.IniFile(), QStringLiteral("default")), QStringLiteral("d=1"));
}

TEST_F(BaseFormTest, StorageByUserTakesTheUsersSectionAndNeedsAUser)
{
    fFolder.WriteIni(QStringLiteral("[ALL_USERS]\r\nT.edName.text=Todos\r\n[joana]\r\nT.edName.text=Joana\r\n"));
    int asked = 0;
    const FormStorageUserProvider previous = SetFormStorageUserProvider([&] {
        ++asked;
        return QStringLiteral("joana");
    });
    {
        std::unique_ptr<StoredForm> forAll(TBaseForm::Create<StoredForm>());
        forAll->ConfigFormStorage(false, QStringLiteral("T"));
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(forAll->FormProps()->Section(), QStringLiteral("ALL_USERS"));
        EXPECT_EQ(forAll->edName->text(), QStringLiteral("Todos"));

        std::unique_ptr<StoredForm> byUser(TBaseForm::Create<StoredForm>());
        byUser->ConfigFormStorage(true, QStringLiteral("T"));
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(byUser->StorageConfig().StoreByUser);
        EXPECT_EQ(byUser->FormProps()->Section(), QStringLiteral("joana"));
        EXPECT_EQ(byUser->edName->text(), QStringLiteral("Joana"));
    }
    SetFormStorageUserProvider({});
    std::unique_ptr<StoredForm> noUser(TBaseForm::Create<StoredForm>());
    EXPECT_THROW(noUser->ConfigFormStorage(true, QStringLiteral("T")), core::Exception);
    SetFormStorageUserProvider(previous);
}

// ---------------------------------------------------------------------------
// Log lines

TEST_F(BaseFormTest, EveryShowAndCloseIsLoggedWithTheFormsName)
{
    std::unique_ptr<TBaseForm> form(TBaseForm::Create<TBaseForm>());
    form->setObjectName(QStringLiteral("fmSiteNFe"));
    form->SetCaption(QStringLiteral("Consultar Arquivo XML da NF-e"));
    activate(form.get());
    form->Close();
    form->show();
    form->hide(); // hiding is no closing
    const QString show =
        QStringLiteral("05/03/24 14:07:09 - Show: Consultar Arquivo XML da NF-e | Name=fmSiteNFe\r\n");
    const QString close =
        QStringLiteral("05/03/24 14:07:09 - Close: Consultar Arquivo XML da NF-e | Name=fmSiteNFe\r\n");
    EXPECT_EQ(fFolder.LogText(), show + close + show);
}

TEST_F(BaseFormTest, FormsHearTheLogAndLeaveItWhenDestroyed)
{
    core::TLogEvent* onLog = core::TLogger::GetInstance()->OnLog();
    const int before = onLog->Count();
    auto form = std::unique_ptr<TBaseForm>(TBaseForm::Create<TBaseForm>());
    EXPECT_TRUE(onLog->Exists(form.get()));
    EXPECT_EQ(onLog->Count(), before + 1);
    core::TLogger::GetInstance()->Log(QStringLiteral("x")); // ignored by the form
    form.reset();
    EXPECT_EQ(onLog->Count(), before);

    // A bare form does not listen.
    TBaseForm bare(nullptr, TBaseForm::CreateNew);
    EXPECT_FALSE(onLog->Exists(&bare));
    EXPECT_EQ(bare.FormProps(), nullptr);
}

// ---------------------------------------------------------------------------
// Placement

TEST_F(BaseFormTest, ResetPositionCentresOnTheWorkAreaCountedFromTheScreenOrigin)
{
    struct Case {
        const char* name;
        TPosition position;
        QRect workArea;
        QRect desktop;
        QSize size;
        QPoint expected;
    };
    const QRect fullHd(0, 0, 1920, 1080);
    const Case cases[] = {
        {"centred", poScreenCenter, QRect(0, 0, 1920, 1040), fullHd, QSize(700, 700), QPoint(610, 170)},
        {"work area's origin ignored", poScreenCenter, QRect(100, 40, 1920, 1040), fullHd, QSize(700, 700),
         QPoint(610, 170)},
        {"bigger than the work area", poScreenCenter, QRect(0, 0, 1920, 1040), fullHd, QSize(2000, 1200),
         QPoint(0, 0)},
        {"raised to the desktop's corner", poScreenCenter, QRect(0, 0, 800, 600), QRect(50, 30, 1870, 1050),
         QSize(700, 580), QPoint(50, 30)},
        {"desktop centre", poDesktopCenter, QRect(0, 0, 1920, 1040), QRect(-1920, 0, 3840, 1080), QSize(800, 600),
         QPoint(-400, 240)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedScreen screen(c.workArea, fullHd, c.desktop);
        std::unique_ptr<TBaseForm> form(new TBaseForm());
        form->SetPosition(c.position);
        form->AfterConstruction();
        EXPECT_EQ(form->DefaultPosition(), c.position);
        form->resize(c.size);
        form->move(3, 4);
        form->ResetPosition();
        EXPECT_EQ(form->pos(), c.expected);
        EXPECT_EQ(form->size(), c.size);
    }
}

TEST_F(BaseFormTest, ResetPositionUsesThePositionOfConstructionOnly)
{
    FixedScreen screen(QRect(0, 0, 1920, 1040), QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080));
    std::unique_ptr<TBaseForm> designed(new TBaseForm());
    designed->SetPosition(poDesigned);
    designed->AfterConstruction();
    designed->SetPosition(poScreenCenter);
    designed->setGeometry(5, 6, 700, 700);
    designed->ResetPosition();
    EXPECT_EQ(designed->pos(), QPoint(5, 6));

    // A form is placed by its position when first shown.
    std::unique_ptr<TBaseForm> shown(TBaseForm::Create<TBaseForm>());
    EXPECT_EQ(shown->DefaultPosition(), poScreenCenter);
    shown->resize(700, 700);
    shown->show();
    EXPECT_EQ(shown->frameGeometry().topLeft(), QPoint(610, 170));
}

TEST_F(BaseFormTest, ScaleBySizeScalesFromTheDesignScreenAndCentres)
{
    FixedScreen screen(QRect(0, 0, 1920, 1040), QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080));
    std::unique_ptr<TBaseForm> form(new TBaseForm());
    auto* edit = new QLineEdit(form.get());
    edit->setGeometry(10, 20, 100, 21);
    form->resize(400, 300);
    // 100 + 50 = 150 over 100 + round-half-even(5.47) = 105.
    form->ScaleBySize(1280, 1024);
    EXPECT_EQ(form->size(), QSize(571, 429));
    EXPECT_EQ(edit->geometry(), QRect(14, 29, 143, 30));
    EXPECT_EQ(form->pos(), QPoint((1920 - 571) / 2, (1080 - 429) / 2));

    // On its design screen a form stays as it is.
    form->setGeometry(3, 4, 400, 300);
    form->ScaleBySize(1920, 1080);
    EXPECT_EQ(form->geometry(), QRect(3, 4, 400, 300));
}

// ---------------------------------------------------------------------------
// Child controls

TEST_F(BaseFormTest, ChildListsPropertiesMovesAndVisibility)
{
    FixedScreen screen(QRect(0, 0, 1920, 1040), QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080));
    std::unique_ptr<TBaseForm> form(TBaseForm::Create<TBaseForm>());
    form->resize(400, 300);
    auto* a = new QLineEdit(form.get());
    auto* b = new QLineEdit(form.get());
    auto* panel = new QFrame(form.get());
    auto* inner = new QLineEdit(panel);
    SetControlTag(a, 1);
    SetControlTag(b, 2);
    SetControlTag(inner, 1);
    a->setGeometry(10, 10, 50, 20);
    b->setGeometry(100, 10, 50, 20);
    panel->setGeometry(0, 100, 200, 100);

    EXPECT_EQ(form->GetChildList(nullptr, 1), QList<QWidget*>({a}));
    EXPECT_EQ(form->GetChildList(nullptr, -1), QList<QWidget*>({a, b, panel}));
    EXPECT_EQ(form->GetChildList(panel, 1), QList<QWidget*>({inner}));

    form->SetChildProperty(QStringLiteral("enabled"), core::Variant(false), nullptr, 1);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled());
    form->SetChildProperty({b, nullptr, inner}, QStringLiteral("text"), core::Variant(QStringLiteral("x")));
    EXPECT_EQ(b->text(), QStringLiteral("x"));
    EXPECT_EQ(inner->text(), QStringLiteral("x"));

    // Only what lies wholly inside the area moves, edges included.
    form->MoveChildCtrls(QRect(10, 10, 140, 20), 5, 7);
    EXPECT_EQ(a->pos(), QPoint(15, 17));
    EXPECT_EQ(b->pos(), QPoint(105, 17));
    EXPECT_EQ(panel->pos(), QPoint(0, 100));

    // Hiding the panel shrinks the form by its height and the indent.
    form->ToggleVisibility(panel, ikHeight, false, 4);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(form->size(), QSize(400, 196));
    form->ToggleVisibility(panel, ikHeight, false, 4); // already hidden
    EXPECT_EQ(form->size(), QSize(400, 196));
    activate(form.get());
    form->ToggleVisibility(panel, ikBoth, true, 0);
    EXPECT_EQ(form->size(), QSize(600, 296));
    // A showing form is placed again.
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint((1920 - form->frameGeometry().width()) / 2,
                                                       (1040 - form->frameGeometry().height()) / 2));
}

// ---------------------------------------------------------------------------
// Construction, glyphs and the manager's events

TEST_F(BaseFormTest, StandardButtonsGetTheirGlyphByHeight)
{
    struct Case {
        const char* name;
        int height;
        bool preset;
        int iconSize; // 0: keeps its own icon
    };
    const Case cases[] = {
        {"btApply", 25, false, 24},  {"btApply", 24, false, 24},     {"btApply", 23, false, 16},
        {"btDiscard", 16, false, 16}, {"btExport", 30, false, 24},   {"btPrint", 20, false, 16},
        {"btSearch", 32, false, 24}, {"btUndo", 32, false, 24},      {"btExit", 32, false, 24},
        {"btSelect", 32, false, 24}, {"btExecute", 24, false, 24},   {"btApply", 32, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.height));
        std::unique_ptr<GlyphForm> form(TBaseForm::Create<GlyphForm>(QString::fromUtf8(c.name), c.height, c.preset));
        ASSERT_FALSE(form->button->icon().isNull());
        if (c.iconSize == 0) {
            EXPECT_EQ(form->button->icon().cacheKey(), form->presetKey);
            EXPECT_EQ(form->hooks, QStringList({"before:icon", "after:icon"}));
            EXPECT_EQ(form->button->iconSize(), QPushButton().iconSize());
        } else {
            EXPECT_EQ(form->button->iconSize(), QSize(c.iconSize, c.iconSize));
            EXPECT_EQ(form->hooks, QStringList({"before:none", "after:icon"}));
        }
    }
    // A button of another name is left alone.
    std::unique_ptr<GlyphForm> other(TBaseForm::Create<GlyphForm>(QStringLiteral("btOther"), 30));
    EXPECT_TRUE(other->button->icon().isNull());
}

TEST_F(BaseFormTest, AStandardButtonTooLowForItsOnlyGlyphFailsTheConstruction)
{
    for (const char* name : {"btExecute", "btExit", "btSelect"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<GlyphForm> form(new GlyphForm(QString::fromUtf8(name), 20));
        EXPECT_THROW(form->AfterConstruction(), core::EResNotFound);
    }
}

TEST_F(BaseFormTest, TheManagerHearsCreationShowAndDestruction)
{
    TBaseFormManager* manager = TBaseFormManager::GetInstance();
    QStringList events;
    manager->SetOnFormCreate([&](QObject* AForm) { events << QStringLiteral("create ") + AForm->objectName(); });
    manager->SetOnFormShow([&](QObject* AForm) { events << QStringLiteral("show ") + AForm->objectName(); });
    manager->SetOnFormDestroy([&](QObject* AForm) { events << QStringLiteral("destroy"); });

    auto* form = new KeyForm();
    EXPECT_TRUE(events.isEmpty()); // not before its controls exist
    form->show();                  // the construction completes before showing
    form->AfterConstruction();     // and only once
    form->hide();
    form->show();
    delete form;
    EXPECT_EQ(events, QStringList({"create fmKeys", "show fmKeys", "show fmKeys", "destroy"}));
    EXPECT_EQ(manager->IniFileName(), fFolder.IniFile());
    EXPECT_EQ(manager->IdleInterval(), 5000);
    EXPECT_TRUE(manager->UseEnterAsTab());
}

TEST_F(BaseFormTest, TitleFollowsTheCaptionAndKeepsTheHostListInStep)
{
    HostList host;
    SetHostWindowList(&host);
    auto* form = new KeyForm();
    form->AfterConstruction();
    EXPECT_EQ(form->Title(), QStringLiteral("Teclas"));

    host.AddForm(form->Title(), form);
    form->SetTitle(QStringLiteral("Outra"));
    EXPECT_EQ(form->Caption(), QStringLiteral("Outra"));
    EXPECT_EQ(host.titles, QStringList({"Outra"}));
    activate(form);
    EXPECT_EQ(host.selected, 0);
    delete form;
    EXPECT_TRUE(host.forms.isEmpty());
    SetHostWindowList(nullptr);
}

TEST_F(BaseFormTest, ClosingAnMDIChildFreesIt)
{
    QPointer<TBaseForm> form(TBaseForm::Create<TBaseForm>());
    form->SetFormStyle(fsMDIChild);
    form->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());

    // A form can refuse to close.
    std::unique_ptr<TBaseForm> stubborn(TBaseForm::Create<TBaseForm>());
    stubborn->SetOnClose([](QObject*, TCloseAction& Action) { Action = caNone; });
    activate(stubborn.get());
    stubborn->Close();
    EXPECT_TRUE(stubborn->isVisible());
    stubborn->close(); // the window's own close button
    EXPECT_TRUE(stubborn->isVisible());
    stubborn->SetOnClose({});
    stubborn->close();
    EXPECT_FALSE(stubborn->isVisible());
}

TEST_F(BaseFormTest, FindMDIChildBringsTheFirstOfTheClassToFront)
{
    QWidget main;
    EXPECT_FALSE(core::TAppExec::IsMDI());
    SetMainForm(&main);
    EXPECT_FALSE(core::TAppExec::IsMDI()) << "a main form without an MDI area is no MDI frame";
    auto* area = new QMdiArea(&main);
    EXPECT_TRUE(core::TAppExec::IsMDI());
    auto* plain = new QWidget();
    auto* keys = new KeyForm();
    area->addSubWindow(plain);
    area->addSubWindow(keys);
    area->setActiveSubWindow(area->subWindowList().at(0));

    std::unique_ptr<TBaseForm> form(TBaseForm::Create<TBaseForm>());
    EXPECT_EQ(form->FindMDIChild<KeyForm>(), keys);
    EXPECT_EQ(area->activeSubWindow()->widget(), keys);
    EXPECT_EQ(form->FindMDIChild(&QMdiArea::staticMetaObject), nullptr);
    EXPECT_EQ(form->FindDAOForm(&QObject::staticMetaObject), nullptr);

    // A dialog action of that class opens no second one.
    core::TScriptedDialogService service;
    core::ScopedDialogService scope(&service);
    TDialogAction* action =
        form->AddDialogAction(QStringLiteral("Teclas"), QString(), TFormClass::Of<KeyForm>());
    area->setActiveSubWindow(area->subWindowList().at(0));
    EXPECT_TRUE(action->Execute());
    EXPECT_TRUE(service.Requests().isEmpty());
    EXPECT_EQ(area->activeSubWindow()->widget(), keys);

    // Data forms answer through the installed question.
    const DAOFormQuery previous = SetDAOFormQuery(
        [&](QWidget* AForm, const QMetaObject* AClass) { return AForm == plain && AClass == &QObject::staticMetaObject; });
    EXPECT_EQ(form->FindDAOForm(&QObject::staticMetaObject), plain);
    EXPECT_EQ(area->activeSubWindow()->widget(), plain);
    SetDAOFormQuery(previous);

    // An MDI child of an MDI frame is brought forward, never run modally.
    EXPECT_EQ(ShowFormModal(keys), core::mrNone);
    EXPECT_TRUE(service.Requests().isEmpty());
    EXPECT_EQ(area->activeSubWindow()->widget(), keys);
    SetMainForm(nullptr);
    EXPECT_FALSE(core::TAppExec::IsMDI());
}

// ---------------------------------------------------------------------------
// Modal helpers

namespace {

// Looks at the dialog while it runs, then answers or fails.
class InspectingService : public core::IDialogService {
public:
    int MessageBox(const core::MessageBoxRequest&) override { return core::IDOK; }
    int TaskDialog(const core::TaskDialogRequest&) override { return -1; }
    core::FileDialogAnswer FileDialog(const core::FileDialogRequest&) override { return {}; }
    int ExecModal(QObject* AForm) override
    {
        inspect(static_cast<QWidget*>(AForm));
        if (fail)
            throw core::Exception(QStringLiteral("falhou"));
        return answer;
    }

    std::function<void(QWidget*)> inspect;
    int answer = core::mrOk;
    bool fail = false;
};

} // namespace

TEST_F(BaseFormTest, ShowControlModalPlacesTheButtonsAndGivesTheControlBack)
{
    QWidget owner;
    auto* memo = new QLineEdit(&owner);
    memo->setGeometry(7, 8, 400, 120);
    memo->hide();

    InspectingService service;
    core::ScopedDialogService scope(&service);
    QStringList seen;
    service.inspect = [&](QWidget* ADialog) {
        EXPECT_EQ(memo->parentWidget(), ADialog);
        EXPECT_EQ(memo->geometry(), QRect(0, 0, 400, 120));
        EXPECT_FALSE(memo->isHidden());
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Detalhe"));
        EXPECT_EQ(ADialog->size(), QSize(400, 162));
        for (QPushButton* b : ADialog->findChildren<QPushButton*>())
            seen << QStringLiteral("%1 %2,%3 %4x%5 %6")
                        .arg(b->text())
                        .arg(b->x())
                        .arg(b->y())
                        .arg(b->width())
                        .arg(b->height())
                        .arg(b->iconSize().width());
        EXPECT_EQ(ADialog->findChildren<TUxHorzMosaic*>().size(), 1);
    };
    service.answer = core::mrCancel;
    EXPECT_EQ(ShowControlModal(QStringLiteral("Detalhe"), memo, {mbOk, mbCancel}), core::mrCancel);
    EXPECT_EQ(seen, QStringList({"Ok 188,6 100x34 24", "Cancelar 294,6 100x34 24"}));
    EXPECT_EQ(memo->parentWidget(), &owner);
    EXPECT_EQ(memo->geometry(), QRect(7, 8, 400, 120));
    EXPECT_TRUE(memo->isHidden());

    // Without buttons the dialog is the control's size; a failure still gives
    // the control back.
    service.inspect = [&](QWidget* ADialog) {
        EXPECT_EQ(ADialog->size(), QSize(400, 120));
        EXPECT_TRUE(ADialog->findChildren<QPushButton*>().isEmpty());
    };
    service.fail = true;
    EXPECT_THROW(ShowControlModal(QStringLiteral("Detalhe"), memo, {}), core::Exception);
    EXPECT_EQ(memo->parentWidget(), &owner);
    EXPECT_EQ(memo->geometry(), QRect(7, 8, 400, 120));
}

TEST_F(BaseFormTest, ShowControlModalButtonsCloseWithTheirResult)
{
    QWidget owner;
    auto* memo = new QLineEdit(&owner);
    memo->resize(300, 80);
    InspectingService service;
    core::ScopedDialogService scope(&service);
    int result = -1;
    service.inspect = [&](QWidget* ADialog) {
        auto* dialog = static_cast<TBaseForm*>(ADialog);
        dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
        result = dialog->result();
    };
    ShowControlModal(QStringLiteral("x"), memo, {mbOk});
    EXPECT_EQ(result, core::mrOk);
    // The bare dialog touched no settings and logged its close; having no
    // name, it has no parameter line.
    EXPECT_FALSE(QFile::exists(fFolder.IniFile()));
    EXPECT_EQ(fFolder.LogText(), QStringLiteral("05/03/24 14:07:09 - Close: x | \r\n"));
}

TEST_F(BaseFormTest, ExecuteIsAnOkFromTheDialog)
{
    core::TScriptedDialogService service;
    core::ScopedDialogService scope(&service);
    std::unique_ptr<TBaseForm> form(TBaseForm::Create<TBaseForm>());
    service.Answer(core::mrOk);
    EXPECT_TRUE(form->Execute());
    service.Answer(core::mrCancel);
    EXPECT_FALSE(form->Execute());
}

// ---------------------------------------------------------------------------
// The manager's idle timer and hint

TEST_F(BaseFormTest, IdleFiresAfterTheIntervalWithoutInputAndInputRestartsTheWait)
{
    TBaseFormManager* manager = TBaseFormManager::GetInstance();
    std::unique_ptr<KeyForm> form(TBaseForm::Create<KeyForm>());
    activate(form.get());
    QList<QObject*> senders;
    manager->SetOnFormIdle([&](QObject* ASender) { senders << ASender; });

    manager->SetIdleInterval(600);
    manager->IdleTimer()->start();
    // Input keeps coming for longer than the interval: no idleness.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 900) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(form->edFirst, &move);
        EXPECT_FALSE(manager->IdleTimer()->isActive());
        formtest::Wait(20);
        // The loop ran out of work in between: the wait began again.
        EXPECT_TRUE(manager->IdleTimer()->isActive());
    }
    EXPECT_TRUE(senders.isEmpty());

    // Left alone, the form turns idle, with the active form as sender.
    EXPECT_TRUE(formtest::WaitFor([&] { return !senders.isEmpty(); }, 5000));
    EXPECT_EQ(senders.first(), form.get());
}

TEST_F(BaseFormTest, IdleRepeatsEveryIntervalWhileNothingHappens)
{
    TBaseFormManager* manager = TBaseFormManager::GetInstance();
    int ticks = 0;
    manager->SetOnFormIdle([&](QObject*) { ++ticks; });
    manager->SetIdleInterval(50);
    manager->IdleTimer()->start();
    EXPECT_TRUE(formtest::WaitFor([&] { return ticks >= 3; }, 5000));
}

TEST_F(BaseFormTest, TheActiveFormsHintLabelShowsTheHint)
{
    TBaseFormManager* manager = TBaseFormManager::GetInstance();
    std::unique_ptr<KeyForm> form(TBaseForm::Create<KeyForm>());
    auto* hint = new QLabel(form.get());
    hint->setObjectName(QStringLiteral("lbHint"));
    activate(form.get());

    QStatusTipEvent tip(QStringLiteral("Salva o registro"));
    QCoreApplication::sendEvent(form->btOk, &tip);
    EXPECT_EQ(hint->text(), QStringLiteral("Salva o registro"));
    EXPECT_EQ(manager->Hint(), QStringLiteral("Salva o registro"));

    // A "lbHint" that is no label is a programming error.
    hint->setObjectName(QString());
    auto* wrong = new QLineEdit(form.get());
    wrong->setObjectName(QStringLiteral("lbHint"));
    EXPECT_THROW(manager->HintChanged(QStringLiteral("x")), EInvalidCast);
}

// ---------------------------------------------------------------------------
// How it looks

TEST_F(BaseFormTest, ScreenshotOfAFormWithStandardButtonsAndTheBottomBand)
{
    std::unique_ptr<TBaseForm> form(new TBaseForm());
    form->setWindowTitle(QStringLiteral("Cadastro"));
    form->resize(520, 200);
    auto* label = new QLabel(QStringLiteral("Nome:"), form.get());
    label->setGeometry(16, 20, 60, 22);
    auto* edit = new QLineEdit(QStringLiteral("Maria da Silva"), form.get());
    edit->setGeometry(80, 20, 420, 24);
    auto* panel = new QFrame(form.get());
    panel->setObjectName(QStringLiteral("pnBottom"));
    panel->setGeometry(0, 154, 520, 46);
    struct Button {
        const char* name;
        const char* caption;
    };
    const Button buttons[] = {
        {"btPrint", "Imprimir"}, {"btExport", "Exportar"}, {"btApply", "Confirmar"}, {"btDiscard", "Cancelar"}};
    int x = 520 - 4 * 124;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), panel);
        button->setObjectName(QString::fromUtf8(b.name));
        button->setGeometry(x, 7, 118, 32);
        x += 124;
    }
    form->AddBottomMosaic(panel);
    form->AfterConstruction();
    activate(form.get());

    for (QPushButton* button : panel->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
        EXPECT_EQ(button->iconSize(), QSize(24, 24));
        EXPECT_TRUE(button->isVisible());
    }
    auto* mosaic = panel->findChild<TUxHorzMosaic*>();
    ASSERT_NE(mosaic, nullptr);
    EXPECT_EQ(panel->height(), 46);
    EXPECT_EQ(mosaic->geometry(), panel->rect());
    EXPECT_EQ(mosaic->LeftSize(), 10);
    EXPECT_EQ(mosaic->RightSize(), 10);
    EXPECT_TRUE(mosaic->Transparent());
    // Under the buttons, never over them.
    EXPECT_EQ(panel->children().indexOf(mosaic), 0);
    panel->resize(600, 46);
    EXPECT_EQ(mosaic->geometry(), panel->rect());
    panel->resize(520, 46);

    const QImage shot = form->grab().toImage();
    const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../test-output")).absolutePath();
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/base_form.png")));
    // The glyph of the Confirmar button is drawn (not the plain button face).
    auto* apply = panel->findChild<QPushButton*>(QStringLiteral("btApply"));
    const QImage face = apply->grab().toImage();
    const QColor plain = face.pixelColor(2, face.height() / 2);
    int differing = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int xx = 0; xx < 40 && xx < face.width(); ++xx)
            if (face.pixelColor(xx, y) != plain)
                ++differing;
    EXPECT_GT(differing, 100);
}

#include "base_form_test.moc"
