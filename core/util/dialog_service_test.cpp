#include "core/util/dialog_service.h"
#include "testsupport/qt_printers.h"

#include <QObject>

#include <QStringList>

#include <gtest/gtest.h>

using namespace lorvane::core;

TEST(DialogService, ButtonSetsAndTheirDefaults)
{
    struct Case {
        unsigned flags;
        QList<int> buttons;
        int defaultButton;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OK | MB_ICONERROR, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL}, IDYES},
        {MB_YESNO, {IDYES, IDNO}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDTRYAGAIN},
        // A default past the last button falls back to the first.
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES},
        {MB_OK | MB_DEFBUTTON4, {IDOK}, IDOK},
    };
    for (const Case& c : cases) {
        MessageBoxRequest r;
        r.flags = c.flags;
        EXPECT_EQ(r.buttons(), c.buttons) << std::hex << c.flags;
        EXPECT_EQ(r.defaultButton(), c.defaultButton) << std::hex << c.flags;
    }

    EXPECT_EQ(TaskDialogButtons(tcbOk), QList<int>{mrOk});
    EXPECT_EQ(TaskDialogButtons(tcbClose | tcbYes | tcbNo), (QList<int>{mrYes, mrNo, mrClose}));
    EXPECT_EQ(TaskDialogButtons(0), QList<int>{mrOk});
}

TEST(DialogService, ScriptedServiceRecordsAndAnswersInOrder)
{
    TScriptedDialogService script;
    script.Answer(IDNO);
    script.Answer(-1);
    script.AnswerFiles({QStringLiteral("/tmp/a.txt")});
    script.Answer(mrOk);
    QList<DialogRequest::Kind> seen;
    script.OnRequest = [&](const DialogRequest& r) { seen << r.kind; };

    MessageBoxRequest box{QStringLiteral("Confirmação"), QStringLiteral("Apagar?"), MB_YESNO | MB_ICONQUESTION};
    EXPECT_EQ(script.MessageBox(box), IDNO);
    TaskDialogRequest task;
    task.title = QStringLiteral("t");
    EXPECT_EQ(script.TaskDialog(task), -1);
    FileDialogRequest file;
    file.initialDir = QStringLiteral("/tmp");
    const FileDialogAnswer chosen = script.FileDialog(file);
    EXPECT_TRUE(chosen.accepted);
    EXPECT_EQ(chosen.files, QStringList{QStringLiteral("/tmp/a.txt")});
    QObject form;
    form.setObjectName(QStringLiteral("fmTest"));
    EXPECT_EQ(script.ExecModal(&form), mrOk);
    EXPECT_EQ(script.PendingAnswers(), 0);

    // With the queue empty every dialog answers as Enter would, and file
    // dialogs are cancelled.
    EXPECT_EQ(script.MessageBox({QString(), QString(), MB_YESNO | MB_DEFBUTTON2}), IDNO);
    EXPECT_EQ(script.MessageBox({QString(), QString(), MB_OKCANCEL}), IDOK);
    task.commonButtons = tcbYes | tcbNo;
    EXPECT_EQ(script.TaskDialog(task), mrYes);
    EXPECT_FALSE(script.FileDialog(file).accepted);
    EXPECT_EQ(script.ExecModal(&form), mrNone);

    // A plain answer to a file dialog: OK without files, anything else cancels.
    script.Answer(IDOK);
    script.Answer(IDCANCEL);
    const FileDialogAnswer okNoFiles = script.FileDialog(file);
    EXPECT_TRUE(okNoFiles.accepted);
    EXPECT_TRUE(okNoFiles.files.isEmpty());
    EXPECT_FALSE(script.FileDialog(file).accepted);

    using K = DialogRequest::Kind;
    EXPECT_EQ(seen, (QList<K>{K::MessageBox, K::TaskDialog, K::FileDialog, K::Modal, K::MessageBox, K::MessageBox,
                              K::TaskDialog, K::FileDialog, K::Modal, K::FileDialog, K::FileDialog}));
    ASSERT_EQ(script.Requests().size(), seen.size());
    EXPECT_EQ(script.Requests().at(0).message.caption, QStringLiteral("Confirmação"));
    EXPECT_EQ(script.Requests().at(0).message.icon(), MB_ICONQUESTION);
    EXPECT_EQ(script.Requests().at(2).file.initialDir, QStringLiteral("/tmp"));
    EXPECT_EQ(script.Requests().at(3).formClass, QStringLiteral("QObject"));
    EXPECT_EQ(script.Requests().at(3).formName, QStringLiteral("fmTest"));
}

TEST(DialogService, InstallingAndTheUnattendedDefault)
{
    IDialogService& unattended = DialogService();
    // Without a service nobody is asked: boxes take their default button,
    // task dialogs cannot show, file dialogs and forms are cancelled.
    EXPECT_EQ(unattended.MessageBox({QStringLiteral("Erro"), QStringLiteral("x"), MB_YESNO | MB_DEFBUTTON2}), IDNO);
    EXPECT_EQ(unattended.TaskDialog({}), -1);
    EXPECT_FALSE(unattended.FileDialog({}).accepted);
    EXPECT_EQ(unattended.ExecModal(nullptr), mrNone);

    TScriptedDialogService outer;
    TScriptedDialogService inner;
    {
        ScopedDialogService a(&outer);
        EXPECT_EQ(&DialogService(), &outer);
        {
            ScopedDialogService b(&inner);
            EXPECT_EQ(&DialogService(), &inner);
        }
        EXPECT_EQ(&DialogService(), &outer);
        EXPECT_EQ(SetDialogService(&inner), &outer);
        EXPECT_EQ(SetDialogService(&outer), &inner);
    }
    EXPECT_EQ(&DialogService(), &unattended);
    EXPECT_EQ(SetDialogService(nullptr), nullptr);
}
