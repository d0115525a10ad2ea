#include "ui/controls/ux_db_edit.h"

#include "data/field.h"
#include "data/field_factory.h"
#include "data/mem_data_set.h"
#include "core/util/date_time.h"
#include "core/util/dialog_service.h"
#include "core/util/exception_hook.h"
#include "ui/controls/ux_edit_test_env_test.h"

#include <QToolTip>

#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::core;
using namespace lorvane::ui;
using namespace lorvane::ui::uxtest;

namespace {

// A customer list: a name, a balance, a birthday and a code.
class UxDBEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDefaultFieldClasses();
        FieldDefs& defs = data.GetFieldDefs();
        defs.Add(QStringLiteral("NOME"), ftString, 30);
        defs.Add(QStringLiteral("SALDO"), ftFloat);
        defs.Add(QStringLiteral("NASCIMENTO"), ftDate);
        defs.Add(QStringLiteral("CODIGO"), ftInteger);
        data.CreateDataSet();
        data.AppendRecord({Variant(QStringLiteral("Ana Souza")), Variant(1250.5),
                           Variant::fromDateTime(EncodeDate(1990, 3, 5)), Variant(7)});
        data.AppendRecord({Variant(QStringLiteral("Bruno")), Variant(0.0), Variant::null(), Variant(8)});
        data.First();
        source.SetDataSet(&data);
        host.Host(edit, QRect(8, 8, 200, 24));
        activate(&host);
    }
    // Binds the edit to a field and gives it the focus.
    void bindAndEnter(const char* AField)
    {
        edit->SetDataSource(&source);
        edit->SetDataField(QLatin1String(AField));
        edit->setFocus();
        ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    }
    void leave()
    {
        host.Next->setFocus();
        waitUntil([&] { return host.Next->hasFocus() || !dialogs.MessageBoxTexts().isEmpty(); });
    }
    QString str(const char* AField) { return data.FieldByName(QLatin1String(AField))->AsString(); }

    BrazilianSettings settings;
    TScriptedDialogService dialogs;
    ScopedDialogService useDialogs{&dialogs};
    MemDataSet data;
    DataSource source;
    HostWindow host;
    TUxDBEdit* edit = new TUxDBEdit();
};

TEST_F(UxDBEditTest, ShowsTheRecordsValueAndWritesTheTypedTextBackOnLeaving)
{
    bindAndEnter("NOME");
    EXPECT_EQ(edit->text(), QStringLiteral("Ana Souza"));
    EXPECT_EQ(data.State(), dsBrowse) << "entering edits nothing";
    edit->selectAll();
    typeText(QStringLiteral("Ana Lima"));
    EXPECT_EQ(data.State(), dsEdit) << "typing puts the record in edit state";
    EXPECT_EQ(str("NOME"), QStringLiteral("Ana Souza")) << "written only when leaving";
    leave();
    EXPECT_EQ(str("NOME"), QStringLiteral("Ana Lima"));
    data.Post();

    // Another record shows its own value.
    data.Next();
    EXPECT_EQ(edit->text(), QStringLiteral("Bruno"));
    data.Edit();
    data.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Bruna"));
    EXPECT_EQ(edit->text(), QStringLiteral("Bruna")) << "a change made elsewhere shows";
    data.Cancel();
}

TEST_F(UxDBEditTest, EscapeBringsTheFieldsValueBack)
{
    bindAndEnter("NOME");
    edit->selectAll();
    typeText(QStringLiteral("Outro"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("Ana Souza"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("Ana Souza"));
    leave();
    EXPECT_EQ(str("NOME"), QStringLiteral("Ana Souza"));
}

TEST_F(UxDBEditTest, TheFieldChoosesTheKindAndDatesAreWrittenAsDates)
{
    edit->SetDataSource(&source);
    struct Case {
        const char* field;
        TEditKind kind;
        const char* text;
    };
    const Case cases[] = {
        {"NOME", ekAlpha, "Ana Souza"},
        {"SALDO", ekNumeric, "1250,5"},
        {"CODIGO", ekAlpha, "7"},
        {"NASCIMENTO", ekDate, "05/03/1990"},
    };
    for (const Case& c : cases) {
        edit->SetDataField(QLatin1String(c.field));
        EXPECT_EQ(edit->EditKind(), c.kind) << c.field;
        EXPECT_EQ(edit->text(), QLatin1String(c.text)) << c.field;
    }
    edit->setFocus();
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    edit->selectAll();
    typeText(QStringLiteral("12041998"));
    leave();
    EXPECT_EQ(data.FieldByName(QStringLiteral("NASCIMENTO"))->AsDateTime(), EncodeDate(1998, 4, 12));

    // A blank date is no date.
    data.Next();
    EXPECT_TRUE(edit->IsNull());
    EXPECT_TRUE(edit->Data().isNull());
}

// A stored date keeps its century both ways: shown with four digits, and a
// year typed with two is refused instead of landing a century off.
TEST_F(UxDBEditTest, ADateFieldShowsAndTakesFourDigitYears)
{
    data.Edit();
    data.FieldByName(QStringLiteral("NASCIMENTO"))->SetAsDateTime(EncodeDate(1948, 5, 10));
    data.Post();
    bindAndEnter("NASCIMENTO");
    EXPECT_EQ(edit->text(), QStringLiteral("10/05/1948"));
    EXPECT_EQ(edit->EditFormat(), QStringLiteral("dd/mm/yyyy"));

    // Retyping the same date as it shows keeps 1948.
    edit->selectAll();
    typeText(QStringLiteral("11051948"));
    leave();
    EXPECT_TRUE(dialogs.MessageBoxTexts().isEmpty()) << dialogs.MessageBoxTexts().join(u'|').toStdString();
    EXPECT_EQ(data.FieldByName(QStringLiteral("NASCIMENTO"))->AsDateTime(), EncodeDate(1948, 5, 11));
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("11/05/1948"));
    data.Post();

    // A two-digit year is not guessed: the user is told, the date stays.
    edit->setFocus();
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    edit->selectAll();
    typeText(QStringLiteral("110548"));
    leave();
    EXPECT_EQ(dialogs.MessageBoxTexts(), QStringList{QString::fromUtf8("Data incorreta! Informe o ano com quatro dígitos.")});
    EXPECT_TRUE(waitUntil([&] { return edit->hasFocus(); })) << "the edit keeps the focus";
    EXPECT_EQ(data.FieldByName(QStringLiteral("NASCIMENTO"))->AsDateTime(), EncodeDate(1948, 5, 11));
    QTest::keyClick(edit, Qt::Key_Escape);
    host.Next->setFocus();
    ASSERT_TRUE(waitUntil([&] { return host.Next->hasFocus(); }));
    saveShot(host, QStringLiteral("ux_db_edit_date_1948.png"));
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("11/05/1948"));
}

// A mask given to the edit is the form's choice for a text field: binding
// keeps it (as a custom kind), whatever order the properties come in.
TEST_F(UxDBEditTest, ATextFieldTakesTheEditsOwnMask)
{
    const QString cpf = QStringLiteral("999.999.999-99;1;_");
    auto* before = new TUxDBEdit(&host);
    before->SetDefaultMask(cpf);
    before->SetDataField(QStringLiteral("NOME"));
    before->SetDataSource(&source);
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("NOME"));
    edit->SetDefaultMask(cpf);
    for (TUxDBEdit* e : {before, edit}) {
        EXPECT_EQ(e->EditKind(), ekCustom);
        EXPECT_EQ(e->EditMask(), cpf);
        EXPECT_FALSE(e->inputMask().isEmpty());
    }
    // Rebinding: a date field brings its own kind; back on the text field
    // the mask returns.
    source.SetDataSet(nullptr);
    source.SetDataSet(&data);
    EXPECT_EQ(edit->EditKind(), ekCustom) << "the link coming back keeps it";
    edit->SetDataField(QStringLiteral("NASCIMENTO"));
    EXPECT_EQ(edit->EditKind(), ekDate);
    edit->SetDataField(QStringLiteral("NOME"));
    EXPECT_EQ(edit->EditMask(), cpf);

    data.Edit();
    data.FieldByName(QStringLiteral("NOME"))->SetAsString(QString());
    data.Post();
    edit->setFocus();
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    edit->setCursorPosition(0);
    typeText(QStringLiteral("12345678901"));
    EXPECT_EQ(edit->text(), QStringLiteral("123.456.789-01")) << "typed under the mask";
    leave();
    EXPECT_EQ(str("NOME"), QStringLiteral("123.456.789-01"));
}

// A source that does not start edits itself refuses the key, and says why.
TEST_F(UxDBEditTest, ARefusedKeySaysWhy)
{
    source.SetAutoEdit(false);
    bindAndEnter("NOME");
    typeText(QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("Ana Souza"));
    EXPECT_EQ(data.State(), dsBrowse);
    const QString notEditing = QStringLiteral("O registro não está em edição. Use \"Alterar\" antes de digitar.");
    EXPECT_TRUE(waitUntil([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), notEditing);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QTipLabel"))
            saveShot(*w, QStringLiteral("ux_db_edit_refused_hint.png"));

    // Once the record is in edit state the keys go through.
    QToolTip::hideText();
    data.Edit();
    EXPECT_EQ(edit->RefusalText(), QString());
    edit->selectAll();
    typeText(QStringLiteral("Ana Lima"));
    EXPECT_EQ(edit->text(), QStringLiteral("Ana Lima"));
    data.Cancel();

    // A read-only field says so instead.
    data.FieldByName(QStringLiteral("NOME"))->SetReadOnly(true);
    EXPECT_EQ(edit->RefusalText(), QStringLiteral("Este campo é somente para consulta."));
    source.SetAutoEdit(true);
    EXPECT_EQ(edit->RefusalText(), QStringLiteral("Este campo é somente para consulta."));
    data.FieldByName(QStringLiteral("NOME"))->SetReadOnly(false);
    EXPECT_EQ(edit->RefusalText(), QString()) << "a source that starts edits has nothing to explain";
}

TEST_F(UxDBEditTest, AReadOnlyLinkOrAnUnboundEditTakesNoTyping)
{
    edit->SetReadOnly(true);
    bindAndEnter("NOME");
    typeText(QStringLiteral("xyz"));
    EXPECT_EQ(edit->text(), QStringLiteral("Ana Souza"));
    EXPECT_EQ(data.State(), dsBrowse);

    edit->SetReadOnly(false);
    edit->SetDataSource(nullptr);
    EXPECT_EQ(edit->text(), QString());
    typeText(QStringLiteral("xyz"));
    EXPECT_EQ(edit->text(), QString()) << "without a field there is nothing to type into";
}

TEST_F(UxDBEditTest, AValueTheRecordRefusesKeepsTheFocusAndIsReported)
{
    data.FieldByName(QStringLiteral("NOME"))->OnSetText = [](Field*, const QString& AText) {
        if (AText.isEmpty())
            throw EDatabaseError(QStringLiteral("Informe o nome."));
    };
    QStringList reported;
    const ExceptionHook previous =
        SetExceptionHook([&](const std::exception& AError) { reported << QString::fromUtf8(AError.what()); });
    bindAndEnter("NOME");
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    host.Next->setFocus();
    EXPECT_TRUE(waitUntil([&] { return !reported.isEmpty(); }));
    EXPECT_EQ(reported, QStringList{QStringLiteral("Informe o nome.")}) << "once";
    EXPECT_TRUE(waitUntil([&] { return edit->hasFocus(); })) << "the edit keeps the focus";
    SetExceptionHook(previous);
    EXPECT_EQ(str("NOME"), QStringLiteral("Ana Souza"));
}

TEST_F(UxDBEditTest, AFieldGivenDirectlySizesTheEditAndConvertsItsData)
{
    Field* code = data.FieldByName(QStringLiteral("CODIGO"));
    code->SetDisplayWidth(10);
    const int zero = edit->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    edit->SetField(code);
    EXPECT_EQ(edit->width(), zero * 10 + 4);
    EXPECT_EQ(edit->text(), QString()) << "the record's value is not shown";
    EXPECT_EQ(edit->Field(), code);

    edit->SetOnAdjustWidth([](QObject*, int& AWidth) { AWidth += 30; });
    edit->SetField(code);
    EXPECT_EQ(edit->width(), zero * 10 + 4 + 30);
    edit->SetAutoSize(false);
    edit->SetOnAdjustWidth(nullptr);
    edit->SetField(code);
    EXPECT_EQ(edit->width(), zero * 10 + 4 + 30) << "no longer sized";

    EXPECT_TRUE(edit->Data().isNull());
    edit->setFocus();
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    typeText(QStringLiteral("42"));
    EXPECT_EQ(edit->Data(), Variant(42));
    EXPECT_EQ(edit->Data().varType(), Variant(42).varType()) << "the field's type, not text";
    leave();
    EXPECT_EQ(code->AsInteger(), 7) << "the record is never written";
    EXPECT_EQ(data.State(), dsBrowse);
}

TEST_F(UxDBEditTest, ScreenshotOfBoundEdits)
{
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("NOME"));
    auto* balance = new TUxDBEdit(&host);
    balance->setGeometry(8, 40, 200, 24);
    balance->SetDataSource(&source);
    balance->SetDataField(QStringLiteral("SALDO"));
    auto* birthday = new TUxDBEdit(&host);
    birthday->setGeometry(8, 72, 200, 24);
    birthday->SetDataSource(&source);
    birthday->SetDataField(QStringLiteral("NASCIMENTO"));
    balance->show();
    birthday->show();
    host.Next->setFocus();
    ASSERT_TRUE(waitUntil([&] { return host.Next->hasFocus(); }));
    EXPECT_EQ(balance->DisplayText(), QStringLiteral("1.250,50"));
    EXPECT_EQ(balance->Alignment(), ui::taRightJustify) << "numbers keep the field's alignment";
    saveShot(host, QStringLiteral("ux_db_edit.png"));
}

} // namespace
