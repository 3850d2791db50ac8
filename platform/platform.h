#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

#include <optional>

// Everything the programs ask of the operating system, one call per thing they mean to do.
// The windows only talk to this interface, so they are the same code on every system and the
// tests can watch them. Each system has one class that implements it (posix/, windows/).
class Platform
{
public:
    enum class Folder
    {
        Desktop,
        Startup,
        Programs
    }; // the user's own, never created

    // Why holdTrusted holds nothing, or startHeld started nothing.
    enum class Unfit
    {
        None,
        Missing,        // no such file
        NotRegular,     // a folder, a link, a junction, a device
        NotOwned,       // neither the user's nor the system's
        Writable,       // someone else may change it
        FolderWritable, // someone else may change its folder, or one above, and so its name
        UnsafeName,     // a name cmd would change (% or "), so no command line may hold it
        StartFailed,    // fit, but the system could not start it
    };

    // A process started to be asked about later; 0 is none.
    using ProcessId = qint64;
    // A program file proven fit to run and held until the process ends; 0 is none.
    using HeldProgram = qint64;

    // What a removal did with what it was asked to remove: nothing of it stays when both lists
    // are empty.
    struct Leftovers
    {
        bool wasThere = true; // false: there was nothing to remove
        // Left on purpose, as not the product's own: a mount of another disk, a socket, pipe or
        // device file; for deleteEntry, a folder in the entry's name.
        QStringList kept;
        // Meant to go, but could not: in use, access denied, read-only, nested too deep.
        QStringList failed;
        bool nothingStays() const { return kept.isEmpty() && failed.isEmpty(); }
        static Leftovers failedAt(const QString &path) { return {true, {}, {path}}; }
        static Leftovers keptAt(const QString &path) { return {true, {path}, {}}; }
    };

    virtual ~Platform();

    // Processes. None waits for what it starts; nothing is ever looked up in the program's
    // own folder or the current one. On Windows each comment is the line the system is handed.

    // Ends every process of this user whose program is exactly `programName`.
    virtual void endProcesses(const QString &programName) = 0; // taskkill /IM <name> /F
    // Proves `program` fit to run in this user's name, a regular file of the user's (or the
    // system's) that nobody else may write to, and holds it so that it cannot be changed or
    // swapped before it is started. 0 and `why` when it is unfit.
    virtual HeldProgram holdTrusted(const QString &program, Unfit *why) = 0;
    // Starts, hidden, exactly the file holdTrusted proved fit: the process for exitStatus(), or 0
    // when the system could not start it.
    virtual ProcessId startHeld(HeldProgram program) = 0; // cmd /V:OFF /C ""<program>""
    // Opens `file` as the user would by a double click. False when nothing was started.
    virtual bool openFile(const QString &file) = 0; // cmd /V:OFF /C ""<file>""
    // Starts exactly the file `program` with the one argument `argument`, hidden, once it has
    // proven fit as holdTrusted's programs do, from the very file checked. False, with `why`,
    // when it is unfit or could not start.
    virtual bool startProgram(const QString &program, const QString &argument,
                              Unfit *why) = 0; // <program's name> <argument>
    // How a process startHeld started has ended: its exit status; none while it runs.
    virtual std::optional<int> exitStatus(ProcessId process) = 0;

    // Loads the library file `library`, a full path, once it has proven fit as holdTrusted's
    // programs do, from the very file checked; the libraries it needs come from its own folder
    // first. Its handle, or null with `why` and, when the loader refused it, the loader's words
    // in `error`. Never unloaded; nothing else is tried in its place.
    virtual void *loadLibrary(const QString &library, Unfit *why, QString *error) = 0;
    // The address a loaded library exports under `symbol`; null when it exports none.
    virtual QFunctionPointer exportedAddress(void *library, const char *symbol) = 0;

    // Removals, done in this process on every system; each says what stays of what it meant
    // to remove. A path not spelled out in full is removed nowhere: it fails.

    // The one entry at `path` as itself, read-only too; a link goes as a link. A folder, or a
    // link to one, is not an entry it removes: it is kept.
    virtual Leftovers deleteEntry(const QString &path) = 0;
    // The folder at `path` with everything in it, hidden entries too, by the removal walk
    // (removalwalk.h): a link or junction inside goes as itself, a mount inside is kept, and so
    // is a folder that is one of `keep` as the system resolves it (a bind mount of a user's
    // folder, another name for it), wherever the walk meets it.
    virtual Leftovers removeTree(const QString &path, const QStringList &keep) = 0;
    // Empties the program's own folder as the uninstaller does, keeping `keep` as removeTree
    // does: hidden entries, and the running program where the system keeps it, stay unsaid.
    // When the folder is unknown, or a volume of its own, nothing is removed and it is kept
    // whole.
    virtual Leftovers emptyProgramFolder(const QStringList &keep) = 0;

    // Places.

    // Path of one of the user's special folders, whether or not it exists; empty when unknown.
    virtual QString folderPath(Folder folder) = 0;
    // The folder that holds the running program's own executable, proven to hold it; empty
    // when that cannot be proven: then nothing is to be removed or loaded from it.
    virtual QString programFolder() = 0;
    // The program's folder as a product folder the uninstaller may empty: proven, the running
    // file its one name (no other hard link, not a file mounted over another) and that name
    // still in it now. Empty otherwise.
    virtual QString productFolder() = 0;
    // The system's folders and the account's own (its home as the system knows it, whatever
    // the environment says), beyond Qt's standard locations: no product folder may be or hold
    // one.
    virtual QStringList systemFolders() = 0;
    // Whether `folder` is one of `others` or holds one, by what the system resolves each to
    // (POSIX: device, inode and mount; Windows: the path it reports for an open handle), so
    // that another name, a link above, a bind mount or another spelling change nothing.
    // Folders that do not exist count not.
    virtual bool isOrHoldsAny(const QString &folder, const QStringList &others) = 0;
    // Whether `folder` is the root of a volume, drive or share (a mount point, on POSIX).
    virtual bool isVolumeRoot(const QString &folder) = 0;
    // Whether `path` is, as itself, a regular file: not a folder, a link or a junction.
    virtual bool isPlainFile(const QString &path) = 0;
    // Whether `name` in `parent` is a plain folder on parent's own volume: not a link, a
    // junction, a shortcut or a mount point.
    virtual bool isPlainFolderIn(const QString &parent, const QString &name) = 0;
    // Whether `path` is spelled out in full: Windows' "C:" is absolute to Qt, yet it is the
    // current folder on drive C.
    virtual bool isFullPath(const QString &path) = 0;

    // The session.

    // Takes the machine-wide lock of that name for the rest of the process's life. False when
    // another process holds it already.
    virtual bool holdSingleInstance(const QString &name) = 0;
    // True when `address` lies in executable code of a module loaded into this process.
    virtual bool isExecutableCode(const void *address) = 0;
    // Whether a window could come up at all: false when no display is named, and then the
    // programs say on stderr what a window would have said.
    virtual bool hasDisplay() = 0;
    // Shows the system's own message box (Ok only) and waits for it, for when no Qt box can be
    // shown; false when the system has none.
    virtual bool showSystemBox(const QString &title, const QString &text, bool warning) = 0;
    virtual void sleep(int milliseconds) = 0;
    // Ends the process. The real one never returns; a fake may, so callers return right after.
    virtual void exitProcess(int status) = 0;
};

Platform &platform();
void setPlatform(Platform *instance); // nullptr goes back to the system's own
