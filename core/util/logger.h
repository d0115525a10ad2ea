#pragma once

#include "core/util/events.h"
#include "core/util/rtti_util.h"
#include "core/util/string_list.h"
#include "core/util/variant.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace lorvane::core {

// What a listener of the application log implements (beside being a QObject).
// AParams may be null; it is valid only during the call.
class ILogEventListener {
public:
    virtual ~ILogEventListener() = default;
    virtual void LogEvent(const QString& AMsg, const StringList* AParams) = 0;
};

// The log's listener list. Listeners are always called on the main thread:
// at once when the message comes from there (an exception from a listener
// then reaches the caller), otherwise later from the main thread's event
// loop, with a copy of the message and of the parameter lines.
class TLogEvent : public TEvent {
    Q_OBJECT
public:
    explicit TLogEvent(QObject* AOwner = nullptr);

    void NotifyListeners(const QString& AMsg, const StringList* AParams);

private:
    void notifyHere(const QString& AMsg, const StringList* AParams);
};

// The application log: every message goes to the OnLog listeners; the text
// logger then also writes it to the log file.
class TLogger : public QObject {
    Q_OBJECT
public:
    explicit TLogger(QObject* AOwner = nullptr);

    TLogEvent* OnLog() const { return fOnLog; }

    // The process-wide logger, created on first use as a TTextLogger owned by
    // the application object. Make the first call on the main thread.
    static TLogger* GetInstance();
    // For tests: destroys the process-wide logger; the next GetInstance
    // makes a new one.
    static void ResetInstance();

    // AParams may be null and stays the caller's. Safe from any thread.
    virtual void Log(const QString& AMsg, const StringList* AParams);
    void Log(const QString& AMsg);
    // The parameters are name=value lines of those of the object's properties
    // that it has, in the order given, their values as text.
    void Log(const QString& AMsg, const TRttiObject& AObject, const QStringList& AProps);
    // The parameters are name=value lines of the values at the same positions.
    void Log(const QString& AMsg, const QStringList& ANames, const QList<Variant>& AValues);

    // One line per name: "name=" and the text of the value at the same
    // position, or the bare name when the values run out; extra values are
    // ignored.
    static StringList BuildLogParams(const QStringList& ANames, const QList<Variant>& AValues);

private:
    TLogEvent* fOnLog;
};

// Writes every message as one line to the log file: the executable's path
// with the extension ".log". The file is written only when it already
// exists, so logging to disk is switched on by creating it and off by
// deleting it. Lines are UTF-8: "dd/mm/yy hh:nn:ss - message[ | params]"
// and CR LF, the date and time separators being the regional ones and the
// time the process clock's. Lines from several threads never mix.
class TTextLogger : public TLogger {
    Q_OBJECT
public:
    explicit TTextLogger(QObject* AOwner = nullptr);

    using TLogger::Log;
    // A file that exists but cannot be written is reported once on the
    // standard error; the messages are then dropped, nothing raises.
    void Log(const QString& AMsg, const StringList* AParams) override;

    const QString& FileName() const { return fFileName; }

    // The line Log writes for a message at a moment, CR LF included. Line
    // breaks and other control characters inside it are written as the
    // escapes \r, \n and \uXXXX, so no text can add a line of its own.
    static QString FormatLine(const QDateTime& AMoment, const QString& AMsg, const StringList* AParams);

private:
    void warnOnce(const QString& AReason);

    QString fFileName;
    bool fWarned = false;
};

} // namespace lorvane::core
