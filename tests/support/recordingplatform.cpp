/*
 * A test double for Platform that passes every action through record. record appends a "<intent>
 * <arguments>" line to `log` and then calls onIntent. The queries (logged, exits, sleeps) read
 * their answers back out of that log. Answers come from public fields the test sets beforehand.
 * holdTrusted numbers each held program from 1, and startHeld looks the path up by that number.
 */
#include "recordingplatform.h"

#include <QDir>
#include <QLibrary>

void RecordingPlatform::record(const QString &entry)
{
    // onIntent runs after the append, so a callback sees the log already holding this entry.
    log << entry;
    if (onIntent)
        onIntent(entry);
}

// An entry's intent is its first space-separated word, and its arguments are everything after the
// first space. For example, "startProgram C:/a b.exe -x" gives "C:/a b.exe -x". An entry with no
// space, such as "emptyProgramFolder", gives an empty string.
QStringList RecordingPlatform::logged(const QString &intent) const
{
    QStringList arguments;
    for (const QString &entry : log)
        if (entry.section(QLatin1Char(' '), 0, 0) == intent)
            arguments << entry.section(QLatin1Char(' '), 1);
    return arguments;
}

QList<int> RecordingPlatform::exits() const
{
    QList<int> statuses;
    // toInt gives 0 for text that is not a number.
    for (const QString &status : logged(QStringLiteral("exitProcess")))
        statuses << status.toInt();
    return statuses;
}

QList<int> RecordingPlatform::sleeps() const
{
    QList<int> pauses;
    for (const QString &pause : logged(QStringLiteral("sleep")))
        pauses << pause.toInt();
    return pauses;
}

void RecordingPlatform::endProcesses(const QString &programName)
{
    record(QStringLiteral("endProcesses ") + programName);
}

Platform::HeldProgram RecordingPlatform::holdTrusted(const QString &program, Unfit *why)
{
    record(QStringLiteral("holdTrusted ") + program);
    *why = refusal.value_or(Unfit::None);
    // Numbers start at 1, so 0 stays free for a refusal; the second held program gets 2.
    if (refusal)
        return 0;
    held << program;
    return held.size();
}

Platform::ProcessId RecordingPlatform::startHeld(HeldProgram program)
{
    // An unknown number logs an empty path. The process id is the log size, never 0 because this
    // entry was just added.
    record(QStringLiteral("startHeld ") + held.value(program - 1));
    return startsFail ? 0 : log.size();
}

bool RecordingPlatform::openFile(const QString &file)
{
    record(QStringLiteral("openFile ") + file);
    return !startsFail;
}

bool RecordingPlatform::startProgram(const QString &program, const QString &argument, Unfit *why)
{
    record(QStringLiteral("startProgram ") + program + QLatin1Char(' ') + argument);
    *why = refusal.value_or(startsFail ? Unfit::Missing : Unfit::None);
    return *why == Unfit::None;
}

void *RecordingPlatform::loadLibrary(const QString &library, Unfit *why, QString *error)
{
    record(QStringLiteral("loadLibrary ") + library);
    *why = refusal.value_or(Unfit::None);
    if (refusal)
        return nullptr;
    // The QLibrary stays in `libraries`, so the returned pointer stays valid and exportedAddress
    // can cast it back.
    auto loaded = std::make_unique<QLibrary>(library);
    if (!loaded->load()) {
        *why = Unfit::StartFailed;
        *error = loaded->errorString();
        return nullptr;
    }
    libraries.push_back(std::move(loaded));
    return libraries.back().get();
}

QFunctionPointer RecordingPlatform::exportedAddress(void *library, const char *symbol)
{
    // There is no null check, so `library` must be a pointer loadLibrary returned.
    return static_cast<QLibrary *>(library)->resolve(symbol);
}

std::optional<int> RecordingPlatform::exitStatus(ProcessId)
{
    return checkedStatus;
}

Platform::Leftovers RecordingPlatform::deleteEntry(const QString &path)
{
    record(QStringLiteral("deleteEntry ") + path);
    // value gives a default Leftovers for a path not in `leaving`.
    return leaving.value(path);
}

Platform::Leftovers RecordingPlatform::removeTree(const QString &path, const QStringList &)
{
    record(QStringLiteral("removeTree ") + path);
    return leaving.value(path);
}

Platform::Leftovers RecordingPlatform::emptyProgramFolder(const QStringList &)
{
    record(QStringLiteral("emptyProgramFolder"));
    return leaving.value(ownFolder);
}

QString RecordingPlatform::folderPath(Folder folder)
{
    return folders.value(folder);
}

QString RecordingPlatform::programFolder()
{
    return ownFolder;
}

QString RecordingPlatform::productFolder()
{
    return ownFolder;
}

QStringList RecordingPlatform::systemFolders()
{
    return {}; // the windows under test get their folders from `folders`
}

bool RecordingPlatform::isOrHoldsAny(const QString &folder, const QStringList &others)
{
    // The trailing slash stops a mere name prefix from matching. "C:/ab" does not hold "C:/abc"
    // because "C:/abc/" does not start with "C:/ab/". The comparison is case-sensitive.
    const auto clean = [](const QString &path) -> QString {
        return QDir::cleanPath(QDir::fromNativeSeparators(path)) + QLatin1Char('/');
    };
    if (!isFullPath(folder))
        return false;
    for (const QString &other : others)
        if (isFullPath(other) && clean(other).startsWith(clean(folder)))
            return true;
    return false;
}

bool RecordingPlatform::isVolumeRoot(const QString &folder)
{
    return volumeRoots.contains(folder);
}

bool RecordingPlatform::isPlainFile(const QString &path)
{
    return !notPlainFiles.contains(path);
}

bool RecordingPlatform::isPlainFolderIn(const QString &parent, const QString &name)
{
    // filePath joins parent and name, so the denial list must hold the joined path.
    return !notPlainFolders.contains(QDir(parent).filePath(name));
}

bool RecordingPlatform::isFullPath(const QString &path)
{
    const QString clean = QDir::fromNativeSeparators(path);
    // Unix absolute paths are accepted alongside drive paths, and so is "//server" because it
    // starts with '/'.
    return clean.startsWith(QLatin1Char('/'))
           || (clean.size() >= 3 && clean[0].isLetter() && clean[1] == QLatin1Char(':')
               && clean[2] == QLatin1Char('/'));
}

bool RecordingPlatform::holdSingleInstance(const QString &)
{
    return !lockHeld;
}

bool RecordingPlatform::isExecutableCode(const void *address)
{
    return code.contains(address);
}

bool RecordingPlatform::hasDisplay()
{
    return true; // the windows under test are shown off-screen
}

bool RecordingPlatform::showSystemBox(const QString &title, const QString &text, bool)
{
    record(QStringLiteral("showSystemBox ") + title + QStringLiteral(": ") + text);
    return systemBox;
}

void RecordingPlatform::sleep(int milliseconds)
{
    record(QStringLiteral("sleep ") + QString::number(milliseconds));
    if (onSleep)
        onSleep();
}

void RecordingPlatform::exitProcess(int status)
{
    record(QStringLiteral("exitProcess ") + QString::number(status));
}
