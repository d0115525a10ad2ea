#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace lorvane::core {

// Message box flags and answers with fixed numbers, because callers combine
// and compare the raw values.
// Buttons (low four bits).
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_RETRYCANCEL = 0x0005;
constexpr unsigned MB_CANCELTRYCONTINUE = 0x0006;
constexpr unsigned MB_TYPEMASK = 0x000F;
// Icons.
constexpr unsigned MB_ICONERROR = 0x0010;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONWARNING = 0x0030;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr unsigned MB_ICONMASK = 0x00F0;
// Default button: the first unless one of these says otherwise.
constexpr unsigned MB_DEFBUTTON1 = 0x0000;
constexpr unsigned MB_DEFBUTTON2 = 0x0100;
constexpr unsigned MB_DEFBUTTON3 = 0x0200;
constexpr unsigned MB_DEFBUTTON4 = 0x0300;
constexpr unsigned MB_DEFMASK = 0x0F00;

// Answers of a message box; a form's or task dialog's modal result uses the
// same numbers (mrOk = IDOK, ...), with 0 for "no result".
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

constexpr int mrNone = 0;
constexpr int mrOk = IDOK;
constexpr int mrCancel = IDCANCEL;
constexpr int mrAbort = IDABORT;
constexpr int mrRetry = IDRETRY;
constexpr int mrIgnore = IDIGNORE;
constexpr int mrYes = IDYES;
constexpr int mrNo = IDNO;
constexpr int mrClose = IDCLOSE;

// The buttons a message-box flag word asks for, in the order shown.
QList<int> MessageBoxButtons(unsigned AFlags);
// The answer of the default button (the one Enter presses).
int MessageBoxDefaultButton(unsigned AFlags);

struct MessageBoxRequest {
    QString caption;
    QString text;
    unsigned flags = MB_OK; // buttons | icon | default button

    unsigned icon() const { return flags & MB_ICONMASK; }
    QList<int> buttons() const { return MessageBoxButtons(flags); }
    int defaultButton() const { return MessageBoxDefaultButton(flags); }
};

// Task dialog: a message box with a title line, an expandable details
// section and a set of common buttons.
enum class TTaskDialogIcon { tdiNone, tdiWarning, tdiError, tdiInformation, tdiShield };

// Common buttons, combined as bits; shown in this order.
constexpr unsigned tcbOk = 0x01;
constexpr unsigned tcbYes = 0x02;
constexpr unsigned tcbNo = 0x04;
constexpr unsigned tcbCancel = 0x08;
constexpr unsigned tcbRetry = 0x10;
constexpr unsigned tcbClose = 0x20;

// The modal results of the common buttons, in the order shown (OK alone
// when the set is empty).
QList<int> TaskDialogButtons(unsigned ACommonButtons);

struct TaskDialogRequest {
    QString caption;             // window title
    QString title;               // the emphasised first line
    QString text;                // the message under it
    QString expandButtonCaption; // the switch that shows the details
    QString expandedText;        // the details; collapsed until asked for
    TTaskDialogIcon mainIcon = TTaskDialogIcon::tdiNone;
    unsigned commonButtons = tcbOk;
};

// Open-dialog options, as bits.
constexpr unsigned ofReadOnly = 0x0001;
constexpr unsigned ofOverwritePrompt = 0x0002;
constexpr unsigned ofHideReadOnly = 0x0004;
constexpr unsigned ofNoChangeDir = 0x0008;
constexpr unsigned ofAllowMultiSelect = 0x0010;
constexpr unsigned ofPathMustExist = 0x0020;
constexpr unsigned ofFileMustExist = 0x0040;
constexpr unsigned ofCreatePrompt = 0x0080;
constexpr unsigned ofNoReadOnlyReturn = 0x0100;
constexpr unsigned ofEnableSizing = 0x0200;
// What a dialog uses when it is given no options.
constexpr unsigned ofDefaultOptions = ofHideReadOnly | ofEnableSizing;

enum class TFileDialogKind { fdOpen, fdSave };

struct FileDialogRequest {
    TFileDialogKind kind = TFileDialogKind::fdOpen;
    QString initialDir;
    QString fileName; // name only, preset in the dialog
    // The framework's filter text: "Description|*.a;*.b|Other|*.c".
    QString filter;
    QString defaultExt; // without the dot
    unsigned options = ofDefaultOptions;
};

struct FileDialogAnswer {
    bool accepted = false;
    QStringList files; // full paths; several only with ofAllowMultiSelect
};

// Everything the program asks the user through a standard dialog passes
// through one service, so the program shows real dialogs and tests answer
// from a script. Main thread only; every call is modal.
class IDialogService {
public:
    virtual ~IDialogService() = default;

    // The button pressed, as an ID... answer.
    virtual int MessageBox(const MessageBoxRequest& ARequest) = 0;
    // The modal result, or -1 when the dialog could not be shown.
    virtual int TaskDialog(const TaskDialogRequest& ARequest) = 0;
    virtual FileDialogAnswer FileDialog(const FileDialogRequest& ARequest) = 0;
    // Runs a form (a widget; the core only sees the object) modally and
    // returns its modal result. The form stays the caller's.
    virtual int ExecModal(QObject* AForm) = 0;
};

// The service in use: the installed one, or a default that never waits for
// anybody (it writes boxes to the warning log, answers their default button,
// cannot show task dialogs, cancels file dialogs and forms).
IDialogService& DialogService();
// Installs a service (not owned; it must outlive its installation); null
// restores the default. Returns the one installed before (null: default).
IDialogService* SetDialogService(IDialogService* AService);

// Installs a service for a scope and puts the previous one back.
class ScopedDialogService {
public:
    explicit ScopedDialogService(IDialogService* AService)
        : fPrevious(SetDialogService(AService))
    {
    }
    ~ScopedDialogService() { SetDialogService(fPrevious); }
    ScopedDialogService(const ScopedDialogService&) = delete;
    ScopedDialogService& operator=(const ScopedDialogService&) = delete;

private:
    IDialogService* fPrevious;
};

// One request as the scripted service saw it.
struct DialogRequest {
    enum class Kind { MessageBox, TaskDialog, FileDialog, Modal };
    Kind kind = Kind::MessageBox;
    MessageBoxRequest message;
    TaskDialogRequest task;
    FileDialogRequest file;
    QString formClass; // class name of a modal form
    QString formName;  // its object name
};

// A service for tests: records every request and answers from a queue,
// without showing anything or running an event loop. An empty queue answers
// as Enter would: a message box's default button, a task dialog's first
// button; file dialogs are cancelled and forms give mrNone.
class TScriptedDialogService : public IDialogService {
public:
    // The next message box, task dialog or form answers this; -1 makes a task
    // dialog "not shown". A file dialog taking it is accepted (with no files)
    // for IDOK and cancelled otherwise.
    void Answer(int AResult);
    // The next file dialog is accepted with these files (any other dialog
    // taking it answers IDOK).
    void AnswerFiles(const QStringList& AFiles);
    int PendingAnswers() const { return int(fAnswers.size()); }

    const QList<DialogRequest>& Requests() const { return fRequests; }
    // The texts of the message boxes asked for so far, in order.
    QStringList MessageBoxTexts() const
    {
        QStringList texts;
        for (const DialogRequest& r : fRequests)
            if (r.kind == DialogRequest::Kind::MessageBox)
                texts << r.message.text;
        return texts;
    }
    void ClearRequests() { fRequests.clear(); }

    // Called for every request before it is answered (it may look at the
    // program's state at the moment the dialog would show, or raise).
    std::function<void(const DialogRequest&)> OnRequest;

    int MessageBox(const MessageBoxRequest& ARequest) override;
    int TaskDialog(const TaskDialogRequest& ARequest) override;
    FileDialogAnswer FileDialog(const FileDialogRequest& ARequest) override;
    int ExecModal(QObject* AForm) override;

private:
    struct Scripted {
        int result = IDOK;
        bool hasFiles = false;
        QStringList files;
    };
    void record(const DialogRequest& ARequest);
    bool takeAnswer(Scripted& AAnswer);

    QList<Scripted> fAnswers;
    QList<DialogRequest> fRequests;
};

} // namespace lorvane::core
