#include "ui/forms/qt_dialog_service.h"

#include "core/util/messages.h"
#include "testsupport/qt_printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <QStringList>

#include <gtest/gtest.h>

using namespace lorvane::core;
using namespace lorvane::ui;

namespace {

void onModal(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, qApp, [act] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else
            ADD_FAILURE() << "no modal dialog came up";
    });
    QTimer::singleShot(5000, qApp, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a modal dialog was left open";
            dialog->done(-99);
        }
    });
}

void pressEnter(QWidget* w)
{
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
}

QStringList buttonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (QAbstractButton* b : box.buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

class QtDialogs : public ::testing::Test {
protected:
    void SetUp() override { InstallQtDialogService(); }
    void TearDown() override { UninstallQtDialogService(); }
};

} // namespace

TEST(QtDialogService, MessageBoxesCarryCaptionIconButtonsAndDefault)
{
    struct Case {
        unsigned flags;
        QMessageBox::Icon icon;
        QStringList sortedTexts;
        int defaultAnswer;
        int escapeAnswer; // 0: Qt picks
    };
    const Case cases[] = {
        {MB_ICONERROR | MB_OK, QMessageBox::Critical, {QStringLiteral("OK")}, IDOK, 0},
        {MB_ICONINFORMATION | MB_OKCANCEL | MB_DEFBUTTON2, QMessageBox::Information,
         {QStringLiteral("Cancelar"), QStringLiteral("OK")}, IDCANCEL, IDCANCEL},
        {MB_ICONQUESTION | MB_YESNO, QMessageBox::Question, {QStringLiteral("&Não"), QStringLiteral("&Sim")}, IDYES, 0},
        {MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, QMessageBox::Question,
         {QStringLiteral("&Não"), QStringLiteral("&Sim")}, IDNO, 0},
        {MB_ICONWARNING | MB_YESNOCANCEL | MB_DEFBUTTON3, QMessageBox::Warning,
         {QStringLiteral("&Não"), QStringLiteral("&Sim"), QStringLiteral("Cancelar")}, IDCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, QMessageBox::NoIcon,
         {QStringLiteral("&Anular"), QStringLiteral("&Ignorar"), QStringLiteral("&Repetir")}, IDRETRY, 0},
    };
    for (const Case& c : cases) {
        MessageBoxRequest r{QString::fromUtf8("Atenção"), QStringLiteral("Linha 1\nLinha 2"), c.flags};
        std::unique_ptr<QMessageBox> box = TQtDialogService::CreateMessageBox(r);
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Atenção"));
        EXPECT_EQ(box->text(), QStringLiteral("Linha 1\nLinha 2"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->icon(), c.icon) << std::hex << c.flags;
        EXPECT_EQ(buttonTexts(*box), c.sortedTexts) << std::hex << c.flags;
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->property("lorvaneAnswer").toInt(), c.defaultAnswer) << std::hex << c.flags;
        if (c.escapeAnswer != 0) {
            ASSERT_NE(box->escapeButton(), nullptr);
            EXPECT_EQ(box->escapeButton()->property("lorvaneAnswer").toInt(), c.escapeAnswer);
        }
        // Closed without a button: cancel.
        EXPECT_EQ(TQtDialogService::MessageBoxAnswer(*box), IDCANCEL);
    }
}

TEST_F(QtDialogs, EnterAnswersConfirmYesAndConfirmNoNo)
{
    QString caption;
    onModal([&](QWidget* w) {
        caption = w->windowTitle();
        pressEnter(w);
    });
    EXPECT_TRUE(Confirm(QStringLiteral("Gravar as alterações?")));
    EXPECT_EQ(caption, QString::fromUtf8("Confirmação"));

    onModal(pressEnter);
    EXPECT_FALSE(ConfirmNo(QStringLiteral("Apagar o registro?")));

    // Clicking a button answers that button.
    onModal([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == QStringLiteral("&Sim"))
                b->click();
        }
    });
    EXPECT_TRUE(ConfirmNo(QStringLiteral("Apagar o registro?")));

    onModal([](QWidget* w) {
        EXPECT_EQ(qobject_cast<QMessageBox*>(w)->icon(), QMessageBox::Critical);
        pressEnter(w);
    });
    ShowError(QStringLiteral("Falhou"));
}

TEST(QtDialogService, FilterTextBecomesNameFilters)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"", {}},
        {"XML|*.xml", {QStringLiteral("XML (*.xml)")}},
        {"Notas (*.xml)|*.xml|Todos|*.*", {QStringLiteral("Notas (*.xml)"), QStringLiteral("Todos (*.*)")}},
        {"Textos|*.txt;*.log", {QStringLiteral("Textos (*.txt *.log)")}},
        {"|*.csv", {QStringLiteral("(*.csv)")}},
        // A description without patterns is dropped.
        {"XML|*.xml|Sobra", {QStringLiteral("XML (*.xml)")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQtDialogService::NameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST(QtDialogService, FileDialogSetUpFromTheRequest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    struct Case {
        TFileDialogKind kind;
        unsigned options;
        QFileDialog::AcceptMode accept;
        QFileDialog::FileMode mode;
        bool confirmOverwrite;
    };
    const Case cases[] = {
        {TFileDialogKind::fdOpen, ofDefaultOptions, QFileDialog::AcceptOpen, QFileDialog::AnyFile, false},
        {TFileDialogKind::fdOpen, ofFileMustExist, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, false},
        {TFileDialogKind::fdOpen, ofAllowMultiSelect | ofFileMustExist, QFileDialog::AcceptOpen,
         QFileDialog::ExistingFiles, false},
        {TFileDialogKind::fdSave, ofOverwritePrompt, QFileDialog::AcceptSave, QFileDialog::AnyFile, true},
        {TFileDialogKind::fdSave, ofDefaultOptions, QFileDialog::AcceptSave, QFileDialog::AnyFile, false},
    };
    for (const Case& c : cases) {
        FileDialogRequest r;
        r.kind = c.kind;
        r.options = c.options;
        r.initialDir = dir.path();
        r.fileName = QStringLiteral("nota.xml");
        r.filter = QStringLiteral("XML|*.xml|Todos|*.*");
        r.defaultExt = QStringLiteral("xml");
        QFileDialog dialog;
        TQtDialogService::SetupFileDialog(dialog, r);
        EXPECT_EQ(dialog.acceptMode(), c.accept);
        EXPECT_EQ(dialog.fileMode(), c.mode);
        EXPECT_EQ(!dialog.testOption(QFileDialog::DontConfirmOverwrite), c.confirmOverwrite);
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        EXPECT_EQ(dialog.nameFilters(), (QStringList{QStringLiteral("XML (*.xml)"), QStringLiteral("Todos (*.*)")}));
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("xml"));
    }
}

TEST_F(QtDialogs, OpenFileDialogHandsBackTheChosenFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chosen = dir.filePath(QStringLiteral("escolhida.xml"));
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    QString presetDir;
    onModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        presetDir = dialog->directory().canonicalPath();
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();
    });
    QString name = dir.filePath(QStringLiteral("outra.xml"));
    EXPECT_TRUE(OpenFileDialog(QStringLiteral("XML|*.xml"), QStringLiteral("xml"), ofFileMustExist, name));
    EXPECT_EQ(QFileInfo(name).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());
    EXPECT_EQ(presetDir, QDir(dir.path()).canonicalPath());

    onModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QString kept = QStringLiteral("/nada/x.xml");
    EXPECT_FALSE(OpenFileDialog(QString(), QString(), 0, kept));
    EXPECT_EQ(kept, QStringLiteral("/nada/x.xml"));
}

TEST(QtDialogService, ExecModalRunsDialogsAndPlainWidgets)
{
    TQtDialogService service;

    QDialog dialog;
    onModal([](QWidget* w) { static_cast<QDialog*>(w)->done(mrRetry); });
    EXPECT_EQ(service.ExecModal(&dialog), mrRetry);

    // A plain widget runs until hidden and reports its ModalResult property.
    QWidget form;
    onModal([](QWidget* w) {
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        w->setProperty("ModalResult", mrYes);
        w->close();
    });
    EXPECT_EQ(service.ExecModal(&form), mrYes);
    EXPECT_EQ(form.windowModality(), Qt::NonModal);

    // One without the property gives mrNone; one destroyed while running too.
    QWidget bare;
    onModal([](QWidget* w) { w->hide(); });
    EXPECT_EQ(service.ExecModal(&bare), mrNone);

    QPointer<QWidget> doomed = new QWidget;
    onModal([](QWidget* w) { delete w; });
    EXPECT_EQ(service.ExecModal(doomed), mrNone);
    EXPECT_TRUE(doomed.isNull());

    QObject notAWidget;
    EXPECT_EQ(service.ExecModal(&notAWidget), mrNone);
}
