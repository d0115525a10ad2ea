#include "core/util/logger.h"

#include "core/util/app_exec.h"
#include "core/util/clock.h"
#include "core/util/exception.h"
#include "core/util/exception_hook.h"
#include "core/util/format_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <memory>

namespace lorvane::core {

namespace {

QMutex instanceMutex;
QPointer<TLogger>& instanceSlot()
{
    static QPointer<TLogger> instance;
    return instance;
}

// One lock for every text logger: two loggers may share one file.
QMutex logFileMutex;

QString changeExtension(const QString& path, const QString& extension)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? path.left(dot) : path) + extension;
}

// Text that comes from outside (a page, a file name) must not start a line
// of its own in the log: line breaks and other control characters are
// written as escapes, so every line of the file is one message.
QString escapeControls(const QString& AText)
{
    QString out;
    out.reserve(AText.size());
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if ((u < 0x20 && u != u'\t') || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------

TLogEvent::TLogEvent(QObject* AOwner)
    : TEvent(AOwner)
{
}

void TLogEvent::NotifyListeners(const QString& AMsg, const StringList* AParams)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        notifyHere(AMsg, AParams);
        return;
    }
    // The caller frees its list when Log returns, and its objects may go
    // with it: the queued task keeps its own lines, without objects.
    std::shared_ptr<StringList> params;
    if (AParams) {
        params = std::make_shared<StringList>(*AParams);
        for (int i = 0; i < params->Count(); ++i)
            params->SetObjects(i, nullptr);
    }
    QMetaObject::invokeMethod(
        app,
        [event = QPointer<TLogEvent>(this), msg = AMsg, params] {
            if (event)
                CallGuarded([&] { event->notifyHere(msg, params.get()); });
        },
        Qt::QueuedConnection);
}

void TLogEvent::notifyHere(const QString& AMsg, const StringList* AParams)
{
    ForEachListener<ILogEventListener>([&](ILogEventListener* listener) { listener->LogEvent(AMsg, AParams); });
}

// ---------------------------------------------------------------------------

TLogger::TLogger(QObject* AOwner)
    : QObject(AOwner)
    , fOnLog(new TLogEvent(this))
{
}

TLogger* TLogger::GetInstance()
{
    QMutexLocker lock(&instanceMutex);
    QPointer<TLogger>& instance = instanceSlot();
    if (!instance) {
        QCoreApplication* app = QCoreApplication::instance();
        auto* logger = new TTextLogger();
        if (app && QThread::currentThread() == app->thread()) {
            logger->setParent(app);
        } else if (app) {
            // Listeners belong to the main thread, and so does their logger;
            // a parent can only be set from there.
            logger->moveToThread(app->thread());
            QMetaObject::invokeMethod(
                app, [logger = QPointer<TLogger>(logger), app] {
                    if (logger && !logger->parent())
                        logger->setParent(app);
                },
                Qt::QueuedConnection);
        }
        instance = logger;
    }
    return instance;
}

void TLogger::ResetInstance()
{
    TLogger* logger;
    {
        QMutexLocker lock(&instanceMutex);
        logger = instanceSlot();
        instanceSlot() = nullptr;
    }
    delete logger;
}

void TLogger::Log(const QString& AMsg, const StringList* AParams)
{
    fOnLog->NotifyListeners(AMsg, AParams);
}

void TLogger::Log(const QString& AMsg)
{
    Log(AMsg, static_cast<const StringList*>(nullptr));
}

void TLogger::Log(const QString& AMsg, const TRttiObject& AObject, const QStringList& AProps)
{
    StringList params;
    TRttiUtil::GetPropValues(AObject, QString(), AProps, params);
    Log(AMsg, &params);
}

void TLogger::Log(const QString& AMsg, const QStringList& ANames, const QList<Variant>& AValues)
{
    const StringList params = BuildLogParams(ANames, AValues);
    Log(AMsg, &params);
}

StringList TLogger::BuildLogParams(const QStringList& ANames, const QList<Variant>& AValues)
{
    StringList list;
    for (qsizetype i = 0; i < ANames.size(); ++i) {
        if (i < AValues.size())
            list.Add(ANames.at(i) + QLatin1Char('=') + VarToStr(AValues.at(i)));
        else
            list.Add(ANames.at(i));
    }
    return list;
}

// ---------------------------------------------------------------------------

TTextLogger::TTextLogger(QObject* AOwner)
    : TLogger(AOwner)
    , fFileName(changeExtension(TAppExec::GetFileName(), QStringLiteral(".log")))
{
}

QString TTextLogger::FormatLine(const QDateTime& AMoment, const QString& AMsg, const StringList* AParams)
{
    const FormatSettings& fs = FormatSettings::current();
    const QString date = AMoment.toString(QStringLiteral("dd")) + fs.dateSeparator
        + AMoment.toString(QStringLiteral("MM")) + fs.dateSeparator + AMoment.toString(QStringLiteral("yy"));
    const QString time = AMoment.toString(QStringLiteral("hh")) + fs.timeSeparator
        + AMoment.toString(QStringLiteral("mm")) + fs.timeSeparator + AMoment.toString(QStringLiteral("ss"));
    QString line = date + QLatin1Char(' ') + time + QStringLiteral(" - ") + AMsg;
    if (AParams)
        line += QStringLiteral(" | ") + AParams->DelimitedText();
    return escapeControls(line) + QStringLiteral("\r\n");
}

void TTextLogger::Log(const QString& AMsg, const StringList* AParams)
{
    TLogger::Log(AMsg, AParams);

    QMutexLocker lock(&logFileMutex);
    if (!QFileInfo(fFileName).isFile())
        return;
    const QByteArray bytes = FormatLine(CurrentDateTime(), AMsg, AParams).toUtf8();
    QFile file(fFileName);
    // Never creates the file: one deleted since the check above stays deleted.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered | QIODevice::ExistingOnly)) {
        if (QFileInfo(fFileName).isFile())
            warnOnce(file.errorString());
        return;
    }
    if (file.write(bytes) != bytes.size())
        warnOnce(file.errorString());
}

void TTextLogger::warnOnce(const QString& AReason)
{
    // The log is a help, not the program's work: a file that cannot be
    // written is said once, where no window is needed, and the run goes on.
    if (fWarned)
        return;
    fWarned = true;
    const QString text = QStringLiteral("Lorvane: aviso: não foi possível escrever no arquivo de log \"%1\" (%2); "
                                        "as mensagens seguintes não serão gravadas nele.\n")
                             .arg(fFileName, AReason);
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace lorvane::core
