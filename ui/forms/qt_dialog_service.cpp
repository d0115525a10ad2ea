#include "ui/forms/qt_dialog_service.h"

#include "ui/forms/exception_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>

namespace lorvane::ui {

using namespace lorvane::core;

namespace {

const char* const answerProperty = "lorvaneAnswer";

struct ButtonInfo {
    int id;
    const char16_t* text;
    QMessageBox::ButtonRole role;
};

constexpr ButtonInfo buttonInfos[] = {
    {IDOK, u"OK", QMessageBox::AcceptRole},
    {IDCANCEL, u"Cancelar", QMessageBox::RejectRole},
    {IDABORT, u"&Anular", QMessageBox::RejectRole},
    {IDRETRY, u"&Repetir", QMessageBox::AcceptRole},
    {IDIGNORE, u"&Ignorar", QMessageBox::AcceptRole},
    {IDYES, u"&Sim", QMessageBox::YesRole},
    {IDNO, u"&Não", QMessageBox::NoRole},
    {IDTRYAGAIN, u"&Tentar Novamente", QMessageBox::AcceptRole},
    {IDCONTINUE, u"&Continuar", QMessageBox::AcceptRole},
};

const ButtonInfo& infoOf(int AId)
{
    for (const ButtonInfo& b : buttonInfos) {
        if (b.id == AId)
            return b;
    }
    return buttonInfos[0];
}

QMessageBox::Icon boxIcon(unsigned AIcon)
{
    switch (AIcon) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

bool haveWidgetApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Ends a local event loop when the watched widget is hidden.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* AWidget, QEventLoop* ALoop)
        : QObject(AWidget)
        , fLoop(ALoop)
    {
        AWidget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Hide)
            fLoop->quit();
        return false;
    }

private:
    QEventLoop* fLoop;
};

TQtDialogService& qtService()
{
    static TQtDialogService service;
    return service;
}

} // namespace

QWidget* TQtDialogService::DialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

std::unique_ptr<QMessageBox> TQtDialogService::CreateMessageBox(const MessageBoxRequest& ARequest, QWidget* AParent)
{
    auto box = std::make_unique<QMessageBox>(AParent);
    box->setWindowTitle(ARequest.caption);
    box->setText(ARequest.text);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(boxIcon(ARequest.icon()));
    const int defaultId = ARequest.defaultButton();
    for (int id : ARequest.buttons()) {
        const ButtonInfo& info = infoOf(id);
        QPushButton* b = box->addButton(QString::fromUtf16(info.text), info.role);
        b->setProperty(answerProperty, id);
        if (id == defaultId)
            box->setDefaultButton(b);
        if (id == IDCANCEL)
            box->setEscapeButton(b);
    }
    return box;
}

int TQtDialogService::MessageBoxAnswer(const QMessageBox& ABox)
{
    const QAbstractButton* clicked = ABox.clickedButton();
    if (!clicked)
        return IDCANCEL;
    const QVariant id = clicked->property(answerProperty);
    return id.isValid() ? id.toInt() : IDCANCEL;
}

int TQtDialogService::MessageBox(const MessageBoxRequest& ARequest)
{
    if (!haveWidgetApplication())
        return ARequest.defaultButton();
    std::unique_ptr<QMessageBox> box = CreateMessageBox(ARequest, DialogParent());
    box->exec();
    return MessageBoxAnswer(*box);
}

int TQtDialogService::TaskDialog(const TaskDialogRequest& ARequest)
{
    if (!haveWidgetApplication())
        return -1;
    TExceptionDialog dialog(ARequest, DialogParent());
    return dialog.exec();
}

QStringList TQtDialogService::NameFilters(const QString& AFilter)
{
    QStringList result;
    const QStringList parts = AFilter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        const QString joined = patterns.join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses; a description that
        // already shows them is kept as it is.
        const QString shown = QStringLiteral("(") + joined + QStringLiteral(")");
        if (description.endsWith(shown))
            result << description;
        else if (description.isEmpty())
            result << shown;
        else
            result << description + QLatin1Char(' ') + shown;
    }
    return result;
}

void TQtDialogService::SetupFileDialog(QFileDialog& ADialog, const FileDialogRequest& ARequest)
{
    const bool save = ARequest.kind == TFileDialogKind::fdSave;
    ADialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        ADialog.setFileMode(QFileDialog::AnyFile);
    else if (ARequest.options & ofAllowMultiSelect)
        ADialog.setFileMode(QFileDialog::ExistingFiles);
    else if (ARequest.options & ofFileMustExist)
        ADialog.setFileMode(QFileDialog::ExistingFile);
    else
        ADialog.setFileMode(QFileDialog::AnyFile);
    ADialog.setOption(QFileDialog::DontConfirmOverwrite, !(ARequest.options & ofOverwritePrompt));
    ADialog.setOption(QFileDialog::ReadOnly, (ARequest.options & ofReadOnly) != 0);
    if (!ARequest.initialDir.isEmpty())
        ADialog.setDirectory(ARequest.initialDir);
    const QStringList filters = NameFilters(ARequest.filter);
    if (!filters.isEmpty())
        ADialog.setNameFilters(filters);
    ADialog.setDefaultSuffix(ARequest.defaultExt);
    if (!ARequest.fileName.isEmpty())
        ADialog.selectFile(ARequest.fileName);
}

FileDialogAnswer TQtDialogService::FileDialog(const FileDialogRequest& ARequest)
{
    if (!haveWidgetApplication())
        return {};
    QFileDialog dialog(DialogParent());
    SetupFileDialog(dialog, ARequest);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return FileDialogAnswer{true, dialog.selectedFiles()};
}

int TQtDialogService::ExecModal(QObject* AForm)
{
    if (auto* dialog = qobject_cast<QDialog*>(AForm))
        return dialog->exec();
    auto* widget = qobject_cast<QWidget*>(AForm);
    if (!widget)
        return mrNone;
    QPointer<QWidget> guard(widget);
    QEventLoop loop;
    auto* watcher = new HideWatcher(widget, &loop);
    QObject::connect(widget, &QObject::destroyed, &loop, &QEventLoop::quit);
    const Qt::WindowModality previous = widget->windowModality();
    widget->setWindowModality(Qt::ApplicationModal);
    widget->show();
    if (widget->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!guard)
        return mrNone;
    delete watcher;
    widget->setWindowModality(previous);
    const QVariant result = widget->property("ModalResult");
    return result.isValid() ? result.toInt() : mrNone;
}

void InstallQtDialogService()
{
    if (&DialogService() != &qtService())
        SetDialogService(&qtService());
}

void UninstallQtDialogService()
{
    if (&DialogService() == &qtService())
        SetDialogService(nullptr);
}

} // namespace lorvane::ui
