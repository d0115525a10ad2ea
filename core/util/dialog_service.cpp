#include "core/util/dialog_service.h"

#include <QMetaObject>
#include <QObject>
#include <QtGlobal>

namespace lorvane::core {

QList<int> MessageBoxButtons(unsigned AFlags)
{
    switch (AFlags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        return {IDOK};
    }
}

int MessageBoxDefaultButton(unsigned AFlags)
{
    const QList<int> buttons = MessageBoxButtons(AFlags);
    // A default beyond the buttons there are falls back to the first, as the
    // platform's box did.
    const qsizetype index = qsizetype((AFlags & MB_DEFMASK) >> 8);
    return index < buttons.size() ? buttons.at(index) : buttons.first();
}

QList<int> TaskDialogButtons(unsigned ACommonButtons)
{
    static const struct {
        unsigned bit;
        int result;
    } order[] = {{tcbOk, mrOk},         {tcbYes, mrYes},     {tcbNo, mrNo},
                 {tcbCancel, mrCancel}, {tcbRetry, mrRetry}, {tcbClose, mrClose}};
    QList<int> result;
    for (const auto& b : order) {
        if (ACommonButtons & b.bit)
            result.append(b.result);
    }
    if (result.isEmpty())
        result.append(mrOk);
    return result;
}

namespace {

// Used until a real service is installed: a run without a screen must never
// block on a question nobody can answer.
class TUnattendedDialogService : public IDialogService {
public:
    int MessageBox(const MessageBoxRequest& ARequest) override
    {
        qWarning("%s: %s", qUtf8Printable(ARequest.caption), qUtf8Printable(ARequest.text));
        return ARequest.defaultButton();
    }
    int TaskDialog(const TaskDialogRequest&) override { return -1; }
    FileDialogAnswer FileDialog(const FileDialogRequest&) override { return {}; }
    int ExecModal(QObject*) override { return mrNone; }
};

TUnattendedDialogService& unattended()
{
    static TUnattendedDialogService service;
    return service;
}

IDialogService* installed = nullptr;

} // namespace

IDialogService& DialogService()
{
    return installed ? *installed : unattended();
}

IDialogService* SetDialogService(IDialogService* AService)
{
    IDialogService* previous = installed;
    installed = AService;
    return previous;
}

void TScriptedDialogService::Answer(int AResult)
{
    fAnswers.append(Scripted{AResult, false, {}});
}

void TScriptedDialogService::AnswerFiles(const QStringList& AFiles)
{
    fAnswers.append(Scripted{IDOK, true, AFiles});
}

void TScriptedDialogService::record(const DialogRequest& ARequest)
{
    fRequests.append(ARequest);
    if (OnRequest)
        OnRequest(ARequest);
}

bool TScriptedDialogService::takeAnswer(Scripted& AAnswer)
{
    if (fAnswers.isEmpty())
        return false;
    AAnswer = fAnswers.takeFirst();
    return true;
}

int TScriptedDialogService::MessageBox(const MessageBoxRequest& ARequest)
{
    DialogRequest r;
    r.kind = DialogRequest::Kind::MessageBox;
    r.message = ARequest;
    record(r);
    Scripted a;
    return takeAnswer(a) ? a.result : ARequest.defaultButton();
}

int TScriptedDialogService::TaskDialog(const TaskDialogRequest& ARequest)
{
    DialogRequest r;
    r.kind = DialogRequest::Kind::TaskDialog;
    r.task = ARequest;
    record(r);
    Scripted a;
    return takeAnswer(a) ? a.result : TaskDialogButtons(ARequest.commonButtons).first();
}

FileDialogAnswer TScriptedDialogService::FileDialog(const FileDialogRequest& ARequest)
{
    DialogRequest r;
    r.kind = DialogRequest::Kind::FileDialog;
    r.file = ARequest;
    record(r);
    Scripted a;
    if (!takeAnswer(a) || a.result != IDOK)
        return {};
    return FileDialogAnswer{true, a.files};
}

int TScriptedDialogService::ExecModal(QObject* AForm)
{
    DialogRequest r;
    r.kind = DialogRequest::Kind::Modal;
    if (AForm) {
        r.formClass = QString::fromLatin1(AForm->metaObject()->className());
        r.formName = AForm->objectName();
    }
    record(r);
    Scripted a;
    return takeAnswer(a) ? a.result : mrNone;
}

} // namespace lorvane::core
