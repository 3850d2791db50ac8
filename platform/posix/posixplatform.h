#pragma once

#include "platform.h"

#include <QHash>

// Linux and other POSIX systems: each intent done in this process or by a program started
// directly, acting on the paths as they are.
class PosixPlatform final : public Platform
{
public:
    // Started with posix_spawn, never through a shell; children are reaped.
    void endProcesses(const QString &programName) override;
    HeldProgram holdTrusted(const QString &program, Unfit *why) override;
    ProcessId startHeld(HeldProgram program) override;
    bool openFile(const QString &file) override;
    bool startProgram(const QString &program, const QString &argument, Unfit *why) override;
    void *loadLibrary(const QString &library, Unfit *why, QString *error) override;
    QFunctionPointer exportedAddress(void *library, const char *symbol) override;
    std::optional<int> exitStatus(ProcessId process) override;

    // By the removal walk over open descriptors (openfolderwalk.h).
    Leftovers deleteEntry(const QString &path) override;
    Leftovers removeTree(const QString &path, const QStringList &keep) override;
    Leftovers emptyProgramFolder(const QStringList &keep) override;

    // The XDG folders and the account database (userfolders.h); the own folder held open.
    QString folderPath(Folder folder) override;
    QString programFolder() override;
    QString productFolder() override;
    QStringList systemFolders() override;
    bool isFullPath(const QString &path) override;

    // By device, inode and mount (folderidentity.h).
    bool isOrHoldsAny(const QString &folder, const QStringList &others) override;
    bool isVolumeRoot(const QString &folder) override;
    bool isPlainFile(const QString &path) override;
    bool isPlainFolderIn(const QString &parent, const QString &name) override;

    // An flock in the user's runtime folder; the loaded modules' program headers.
    bool holdSingleInstance(const QString &name) override;
    bool isExecutableCode(const void *address) override;
    bool hasDisplay() override;

    // No box below Qt's here.
    bool showSystemBox(const QString &title, const QString &text, bool warning) override;
    void sleep(int milliseconds) override;
    void exitProcess(int status) override;

private:
    // Each file holdTrusted holds open, and its name, until it is started or loaded.
    QHash<HeldProgram, std::pair<int, QString>> held;
    HeldProgram lastHeld = 0;
};
