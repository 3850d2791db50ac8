/*
 * Implements the Platform interface for Windows by handing each request to the Win32 wrappers,
 * with command lines built by WindowsCommandLines and removals done by RemovalWalk. Paths are
 * turned to backslash form, and most path-taking methods test them with isFullPath before any
 * system call; a path that fails is refused without touching the disk. holdTrusted and startHeld
 * must be called in that order. holdTrusted opens the file and records its path in heldPaths under
 * the handle. startHeld takes that entry out and runs the path through cmd, so each held program
 * starts at most once.
 */
#include "windowsplatform.h"

#include "commandlines.h"
#include "removalwalk.h"
#include "win32api.h"

#include <QDir>

#include <cstdlib>

// A function-local static, so one WindowsPlatform is built on first call and is shared by every
// caller after that.
Platform &systemPlatform()
{
    static WindowsPlatform system;
    return system;
}

namespace {
// Win32 calls take backslash paths as wide strings, so "C:/a/b" reaches them as L"C:\\a\\b".
std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Only the three named reasons map across; any other Win32 reason becomes Missing, including None.
Platform::Unfit unfitOf(Win32::Unfit unfit)
{
    return unfit == Win32::Unfit::NotOwned     ? Platform::Unfit::NotOwned
           : unfit == Win32::Unfit::Writable   ? Platform::Unfit::Writable
           : unfit == Win32::Unfit::NotRegular ? Platform::Unfit::NotRegular
                                               : Platform::Unfit::Missing;
}

// The file at `path`, a full path, held without write or delete sharing once it has proven
// fit, until the process ends; null and `why` otherwise.
void *holdFit(const QString &path, Platform::Unfit *why)
{
    Win32::Unfit unfit = Win32::Unfit::None;
    void *file = Win32::openTrusted(path.toStdWString(), unfit);
    *why = file ? Platform::Unfit::None : unfitOf(unfit);
    return file;
}

// cmd from the system folder, never one beside the program.
bool startCmd(const QString &line, void **process = nullptr)
{
    // An empty line means the command-line builder refused the path, so nothing is started. The
    // program run is the system's cmd.exe, with the line as its command line.
    return !line.isEmpty()
           && Win32::startHidden(line.toStdWString(), Win32::systemProgram(L"cmd.exe"), process);
}
} // namespace

void WindowsPlatform::endProcesses(const QString &programName)
{
    // Whether taskkill could be started is not reported, and nothing waits for it to end.
    Win32::startHidden(WindowsCommandLines::endProcesses(programName).toStdWString(),
                       Win32::systemProgram(L"taskkill.exe"));
}

Platform::HeldProgram WindowsPlatform::holdTrusted(const QString &program, Unfit *why)
{
    const QString path = QDir::toNativeSeparators(program);
    *why = !isFullPath(path)                                  ? Unfit::Missing
           : WindowsCommandLines::openWithCmd(path).isEmpty() ? Unfit::UnsafeName
                                                              : Unfit::None;
    // The checks run in order. A relative path such as "setup.exe" gives Missing, and a path the
    // cmd line builder will not quote gives UnsafeName; only then is the file opened.
    if (*why != Unfit::None)
        return 0;
    // Held until the installer ends: cmd opens the file only after it is started.
    void *file = holdFit(path, why);
    if (!file)
        return 0;
    // The open handle itself becomes the HeldProgram key. It is never closed here, so two live
    // holds cannot share a key, and 0 stays free to mean refusal.
    const auto held = reinterpret_cast<HeldProgram>(file);
    heldPaths.insert(held, path);
    return held;
}

Platform::ProcessId WindowsPlatform::startHeld(HeldProgram program)
{
    void *process = nullptr;
    // take removes the entry before cmd is tried, so a failed start still uses up the hold. A
    // second startHeld with the same key, or an unknown key, returns 0.
    if (!heldPaths.contains(program)
        || !startCmd(WindowsCommandLines::openWithCmd(heldPaths.take(program)), &process))
        return 0;
    return reinterpret_cast<ProcessId>(process);
}

bool WindowsPlatform::openFile(const QString &file)
{
    return isFullPath(file)
           && startCmd(WindowsCommandLines::openWithCmd(QDir::toNativeSeparators(file)));
}

bool WindowsPlatform::startProgram(const QString &program, const QString &argument, Unfit *why)
{
    const QString path = QDir::toNativeSeparators(program);
    *why = Unfit::Missing;
    // The handle from holdFit is not kept, but the file stays held while the program is started
    // from the same path.
    if (!isFullPath(path) || !holdFit(path, why))
        return false;
    // The path itself is given as the program to run, so no search for the name takes place; the
    // builder's line carries the argument.
    if (Win32::startHidden(WindowsCommandLines::startProgram(path, argument).toStdWString(),
                           path.toStdWString()))
        return true;
    *why = Unfit::StartFailed;
    return false;
}

void *WindowsPlatform::loadLibrary(const QString &library, Unfit *why, QString *error)
{
    const QString path = QDir::toNativeSeparators(library);
    *why = Unfit::Missing;
    if (!isFullPath(path) || !holdFit(path, why))
        return nullptr;
    // On failure the system's error text is kept, trimmed of surrounding whitespace, and the
    // reason becomes StartFailed.
    void *handle = Win32::loadLibraryWithItsFolder(path.toStdWString());
    if (!handle) {
        *why = Unfit::StartFailed;
        *error = QString::fromStdWString(Win32::lastErrorText()).trimmed();
    }
    return handle;
}

QFunctionPointer WindowsPlatform::exportedAddress(void *library, const char *symbol)
{
    // A null library gives null without any Win32 call.
    return library ? reinterpret_cast<QFunctionPointer>(Win32::exportedAddress(library, symbol))
                   : nullptr;
}

std::optional<int> WindowsPlatform::exitStatus(ProcessId process)
{
    unsigned long code = 0;
    // A false from exitCode gives nullopt, which callers read as no exit code to report. The
    // unsigned code is then cast to int.
    if (!Win32::exitCode(reinterpret_cast<void *>(process), code))
        return std::nullopt;
    return static_cast<int>(code);
}

// del of a folder would delete the files in it, and rmdir /S follows a link: both are done
// here instead, the entry as itself, the tree by the removal walk.
Platform::Leftovers WindowsPlatform::deleteEntry(const QString &path)
{
    // A path that is not full counts as Failed, so wasThere stays true and the path lands in
    // `failed`. Absent gives wasThere false with both lists empty. Folder and NotItself put the
    // path in `kept`. Any other outcome leaves both lists empty.
    Leftovers left;
    const Win32::Deleted deleted =
        isFullPath(path) ? Win32::deleteEntry(native(path)) : Win32::Deleted::Failed;
    left.wasThere = deleted != Win32::Deleted::Absent;
    if (deleted == Win32::Deleted::Folder || deleted == Win32::Deleted::NotItself)
        left.kept << path;
    else if (deleted == Win32::Deleted::Failed)
        left.failed << path;
    return left;
}

Platform::Leftovers WindowsPlatform::removeTree(const QString &path, const QStringList &keep)
{
    // Hidden entries are removed in a tree given by path, but kept when the program folder is
    // emptied below.
    if (isFullPath(path))
        return RemovalWalk::removeTree(path, RemovalWalk::Hidden::Remove, keep);
    return Leftovers::failedAt(path);
}

Platform::Leftovers WindowsPlatform::emptyProgramFolder(const QStringList &keep)
{
    const QString folder = programFolder();
    if (!folder.isEmpty())
        return RemovalWalk::removeTree(folder, RemovalWalk::Hidden::Keep, keep);
    // An unknown program folder removes nothing and reports the empty path as kept.
    return Leftovers::keptAt(folder);
}

QString WindowsPlatform::folderPath(Folder folder)
{
    // Desktop is the answer for every Folder other than Startup and Programs.
    Win32::Folder which = Win32::Folder::Desktop;
    if (folder == Folder::Startup)
        which = Win32::Folder::Startup;
    else if (folder == Folder::Programs)
        which = Win32::Folder::Programs;
    return QString::fromStdWString(Win32::folderPath(which));
}

QString WindowsPlatform::programFolder()
{
    return QString::fromStdWString(Win32::programFolder());
}

// linkCount must be exactly 1. A count of 2 or more, or any other answer, gives an empty string
// rather than a folder.
QString WindowsPlatform::productFolder()
{
    // A second name of the program elsewhere (a hard link) makes its folder no product's.
    return Win32::linkCount(Win32::programFile()) == 1 ? programFolder() : QString();
}

QStringList WindowsPlatform::systemFolders()
{
    // The system's own list; the environment may add to it, never take away.
    QStringList folders;
    for (const std::wstring &folder : Win32::systemFolders())
        folders << QString::fromStdWString(folder);
    // qEnvironmentVariable gives an empty string for an unset variable, and those are dropped
    // below. Duplicates between the two sources are kept.
    for (const char *variable :
         {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "CommonProgramFiles",
          "CommonProgramFiles(x86)", "CommonProgramW6432", "SystemRoot", "windir", "SystemDrive",
          "ProgramData", "PUBLIC", "ALLUSERSPROFILE", "USERPROFILE", "APPDATA", "LOCALAPPDATA",
          "OneDrive", "OneDriveConsumer", "OneDriveCommercial"})
        folders << qEnvironmentVariable(variable);
    folders.removeAll(QString());
    return folders;
}

bool WindowsPlatform::isOrHoldsAny(const QString &folder, const QStringList &others)
{
    if (!isFullPath(folder))
        return false;
    // Others that are not full paths are dropped silently, so an all-relative list can never
    // match.
    std::vector<std::wstring> known;
    for (const QString &other : others)
        if (isFullPath(other))
            known.push_back(native(other));
    return Win32::isOrHoldsAny(native(folder), known);
}

bool WindowsPlatform::isVolumeRoot(const QString &folder)
{
    return isFullPath(folder) && Win32::isVolumeRoot(native(folder));
}

bool WindowsPlatform::isPlainFile(const QString &path)
{
    return isFullPath(path) && Win32::isPlainFile(native(path));
}

bool WindowsPlatform::isPlainFolderIn(const QString &parent, const QString &name)
{
    return isFullPath(parent) && Win32::isPlainFolderIn(native(parent), native(name));
}

bool WindowsPlatform::isFullPath(const QString &path)
{
    const QString clean = QDir::fromNativeSeparators(path);
    // Accepts "C:/x" and "C:\x" as well as UNC paths starting "//" or "\\"; "C:x" and "/x" are
    // rejected.
    return (clean.size() >= 3 && clean[0].isLetter() && clean[1] == QLatin1Char(':')
            && clean[2] == QLatin1Char('/'))
           || clean.startsWith(QLatin1String("//"));
}

bool WindowsPlatform::holdSingleInstance(const QString &name)
{
    return Win32::holdNamedMutex(name.toStdWString());
}

bool WindowsPlatform::isExecutableCode(const void *address)
{
    return Win32::isExecutableCode(address);
}

bool WindowsPlatform::hasDisplay()
{
    return true; // every session has a desktop
}

bool WindowsPlatform::showSystemBox(const QString &title, const QString &text, bool warning)
{
    // Whatever messageBox returns is discarded, so the box always counts as shown.
    Win32::messageBox(title.toStdWString(), text.toStdWString(), warning);
    return true;
}

void WindowsPlatform::sleep(int milliseconds)
{
    Win32::sleep(static_cast<unsigned>(milliseconds));
}

void WindowsPlatform::exitProcess(int status)
{
    // std::exit runs static destructors, the shared WindowsPlatform among them, before the process
    // ends.
    std::exit(status);
}
