#include "core/util/messages.h"

#include "core/util/app_exec.h"
#include "core/util/clock.h"
#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/string_list.h"

#include <QDateTime>

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace lorvane::core {

namespace {

struct KindInfo {
    const char16_t* caption;
    unsigned icon;
};

constexpr KindInfo kinds[] = {
    {u"Atenção", MB_ICONWARNING},
    {u"Erro", MB_ICONERROR},
    {u"Informação", MB_ICONINFORMATION},
    {u"Confirmação", MB_ICONQUESTION},
};

bool validKind(int AKind)
{
    return AKind >= 0 && AKind < int(std::size(kinds));
}

const QChar CR = QLatin1Char('\r');

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString MessageKindCaption(int AKind)
{
    return validKind(AKind) ? QString::fromUtf16(kinds[AKind].caption) : QString();
}

unsigned MessageKindIcon(int AKind)
{
    return validKind(AKind) ? kinds[AKind].icon : 0u;
}

int ShowMessageBox(const QString& AText, int AKind, quint16 AFlags)
{
    MessageBoxRequest request;
    request.caption = MessageKindCaption(AKind);
    request.text = AText;
    request.flags = MessageKindIcon(AKind) | AFlags;
    return DialogService().MessageBox(request);
}

void ShowError(const QString& AText)
{
    ShowMessageBox(AText, mkError, MB_OK);
}

void ShowInfo(const QString& AText)
{
    ShowMessageBox(AText, mkInformation, MB_OK);
}

bool Confirm(const QString& AText)
{
    return ShowMessageBox(AText, mkConfirmation, MB_YESNO) == IDYES;
}

bool ConfirmNo(const QString& AText)
{
    return ShowMessageBox(AText, mkConfirmation, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

void ShowErrorAndAbort(const QString& AText, const FocusRequest& AFocus)
{
    ShowError(AText);
    if (AFocus)
        AFocus();
    throw EAbort();
}

void RaiseError(const QString& AText)
{
    throw Exception(AText);
}

int ShowTaskDialog(const QString& ACaption, const QString& ATitle, const QString& AText,
                   const QString& AExpandButtonCaption, const QString& AExpandedText,
                   TTaskDialogIcon AMainIcon, unsigned ACommonButtons)
{
    TaskDialogRequest request;
    request.caption = ACaption;
    request.title = ATitle;
    request.text = AText;
    request.expandButtonCaption = AExpandButtonCaption;
    request.expandedText = AExpandedText;
    request.mainIcon = AMainIcon;
    request.commonButtons = ACommonButtons;
    return DialogService().TaskDialog(request);
}

QString ExceptionClassName(const std::exception& E)
{
    if (const auto* ours = dynamic_cast<const Exception*>(&E))
        return ours->className();
    const char* mangled = typeid(E).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}

QString ExceptionMessage(const std::exception& E)
{
    if (const auto* ours = dynamic_cast<const Exception*>(&E))
        return ours->message();
    return QString::fromUtf8(E.what());
}

QString ExceptionDetailsText(const std::exception& E)
{
    const QString dashes(60, QLatin1Char('-'));
    const FormatSettings& fs = FormatSettings::current();
    const QDateTime now = CurrentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    const QString date = twoDigits(d.day()) + fs.dateSeparator + twoDigits(d.month()) + fs.dateSeparator
        + QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    const QString time = twoDigits(t.hour()) + fs.timeSeparator + twoDigits(t.minute()) + fs.timeSeparator
        + twoDigits(t.second());
    // Our exceptions carry no stack trace; its line stays, empty, so the
    // layout is the same whatever raised.
    const QString stackTrace;

    QString details;
    details += QStringLiteral("Detalhes da mensagem de erro: ") + CR;
    details += dashes + CR;
    details += QStringLiteral("Tipo: ") + ExceptionClassName(E) + CR;
    details += ExceptionMessage(E) + CR;
    details += stackTrace + CR;
    details += dashes + CR;
    details += QStringLiteral("Data: ") + date + QStringLiteral(" Hora: ") + time;
    return details;
}

void ShowExceptionDialog(const std::exception& E)
{
    if (dynamic_cast<const EAbort*>(&E))
        return;
    const QString message = ExceptionMessage(E);
    const int result = ShowTaskDialog(TAppExec::GetAppName() + QStringLiteral(" - Mensagem de Erro"),
                                      QStringLiteral("Erro na execução do comando"), message,
                                      QStringLiteral("Ver Detalhes"), ExceptionDetailsText(E),
                                      TTaskDialogIcon::tdiError, tcbOk);
    // A dialog that could not show must not swallow the error.
    if (result == -1)
        ShowError(message);
}

bool ExecuteFileDialog(TFileDialogKind AKind, const QString& AFilter, const QString& ADefaultExt,
                       QString& AFileName, unsigned AOptions)
{
    FileDialogRequest request;
    request.kind = AKind;
    const qsizetype slash = AFileName.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        request.initialDir = slash == 0 ? QStringLiteral("/") : AFileName.left(slash);
        request.fileName = AFileName.mid(slash + 1);
    } else {
        request.initialDir = TAppExec::GetRootDir();
        request.fileName = AFileName;
    }
    request.filter = AFilter;
    request.defaultExt = ADefaultExt;
    if (AOptions != 0)
        request.options = AOptions;

    const FileDialogAnswer answer = DialogService().FileDialog(request);
    if (!answer.accepted)
        return false;
    if (request.options & ofAllowMultiSelect) {
        StringList files;
        files.SetDelimiter(QLatin1Char('|'));
        files.AddStrings(answer.files);
        AFileName = files.DelimitedText();
    } else {
        AFileName = answer.files.value(0);
    }
    return true;
}

bool OpenFileDialog(const QString& AFilter, const QString& ADefaultExt, unsigned AOptions, QString& AFileName)
{
    return ExecuteFileDialog(TFileDialogKind::fdOpen, AFilter, ADefaultExt, AFileName, AOptions);
}

} // namespace lorvane::core
