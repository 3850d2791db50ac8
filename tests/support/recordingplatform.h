#pragma once

#include "platform.h"

#include <QHash>
#include <QLibrary>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A platform for the window suites: it answers every question from the data below, writes
// every intent into one ordered log, and touches no file and no process.
class RecordingPlatform final : public Platform
{
public:
    // Every intent in the order asked, as "<intent> <arguments>": "endProcesses loding.exe",
    // "holdTrusted <path>", "startHeld <path>", "openFile <path>",
    // "startProgram <path> <argument>", "loadLibrary <path>",
    // "deleteEntry <path>", "removeTree <path>", "emptyProgramFolder", "sleep <ms>",
    // "exitProcess <status>", "showSystemBox <title>: <text>".
    QStringList log;
    std::function<void(const QString &entry)> onIntent; // runs as each intent is logged
    std::function<void()> onSleep;                      // runs inside a pause

    // The arguments of each logged intent of that name, in order.
    QStringList logged(const QString &intent) const;
    QList<int> exits() const;
    QList<int> sleeps() const;

    // The answers.
    QHash<Folder, QString> folders;    // folderPath; missing: unknown
    QString ownFolder;                 // programFolder and productFolder
    std::optional<Unfit> refusal;      // holdTrusted refuses so; else it holds
    std::optional<int> checkedStatus;  // how what startHeld started ended; none: it runs
    bool startsFail = false;           // startHeld, openFile and startProgram start nothing
    QHash<QString, Leftovers> leaving; // what removals of these paths leave; else nothing
    QStringList notPlainFiles;         // isPlainFile denies these; all else is one
    QStringList notPlainFolders;       // isPlainFolderIn denies these paths; all else is one
    QStringList volumeRoots;           // isVolumeRoot
    QList<const void *> code;          // isExecutableCode
    bool lockHeld = false;             // another copy holds every single-instance lock
    bool systemBox = false;            // the system has a box of its own

    // Each logged; what it answers comes from the data above.
    void endProcesses(const QString &programName) override;
    HeldProgram holdTrusted(const QString &program, Unfit *why) override;
    ProcessId startHeld(HeldProgram program) override;
    bool openFile(const QString &file) override;
    bool startProgram(const QString &program, const QString &argument, Unfit *why) override;
    // Logged as "loadLibrary <path>"; `refusal` refuses it too, else the library is loaded
    // for real (the launcher's suites call what it exports).
    void *loadLibrary(const QString &library, Unfit *why, QString *error) override;
    QFunctionPointer exportedAddress(void *library, const char *symbol) override;
    std::optional<int> exitStatus(ProcessId process) override;

    // Logged; they leave what `leaving` says (emptyProgramFolder: of `ownFolder`).
    Leftovers deleteEntry(const QString &path) override;
    Leftovers removeTree(const QString &path, const QStringList &keep) override;
    Leftovers emptyProgramFolder(const QStringList &keep) override;

    // From `folders` and `ownFolder` (no system folders); full paths of either system.
    QString folderPath(Folder folder) override;
    QString programFolder() override;
    QString productFolder() override;
    QStringList systemFolders() override;
    bool isFullPath(const QString &path) override;

    // By the paths' text alone, cleaned: `folder` is one of `others` or a folder above one.
    bool isOrHoldsAny(const QString &folder, const QStringList &others) override;
    bool isVolumeRoot(const QString &folder) override;
    bool isPlainFile(const QString &path) override;
    bool isPlainFolderIn(const QString &parent, const QString &name) override;

    // From `lockHeld` and `code`; the windows under test are shown off-screen.
    bool holdSingleInstance(const QString &name) override;
    bool isExecutableCode(const void *address) override;
    bool hasDisplay() override;

    // Logged; none of them pauses or ends anything.
    bool showSystemBox(const QString &title, const QString &text, bool warning) override;
    void sleep(int milliseconds) override;
    void exitProcess(int status) override;

private:
    void record(const QString &entry);
    QStringList held; // the paths holdTrusted held, by their number less one
    std::vector<std::unique_ptr<QLibrary>> libraries; // loaded, never unloaded
};
