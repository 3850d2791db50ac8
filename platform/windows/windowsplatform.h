#pragma once

#include "platform.h"

#include <QHash>

// Windows: Win32 calls (win32/), and the lines cmd and taskkill are handed (commandlines.h).
class WindowsPlatform final : public Platform
{
public:
    // CreateProcessW, hidden; cmd and taskkill from the system folder.
    void endProcesses(const QString &programName) override;
    HeldProgram holdTrusted(const QString &program, Unfit *why) override;
    ProcessId startHeld(HeldProgram program) override;
    bool openFile(const QString &file) override;
    bool startProgram(const QString &program, const QString &argument, Unfit *why) override;
    void *loadLibrary(const QString &library, Unfit *why, QString *error) override;
    QFunctionPointer exportedAddress(void *library, const char *symbol) override;
    std::optional<int> exitStatus(ProcessId process) override;

    // In this process, through handles opened as reparse points.
    Leftovers deleteEntry(const QString &path) override;
    Leftovers removeTree(const QString &path, const QStringList &keep) override;
    Leftovers emptyProgramFolder(const QStringList &keep) override;

    // The shell's special folders, the system's own lists of folders.
    QString folderPath(Folder folder) override;
    QString programFolder() override;
    QString productFolder() override;
    QStringList systemFolders() override;
    bool isFullPath(const QString &path) override;

    // By the path the system reports for each open handle.
    bool isOrHoldsAny(const QString &folder, const QStringList &others) override;
    bool isVolumeRoot(const QString &folder) override;
    bool isPlainFile(const QString &path) override;
    bool isPlainFolderIn(const QString &parent, const QString &name) override;

    // A named mutex; the loaded modules' images.
    bool holdSingleInstance(const QString &name) override;
    bool isExecutableCode(const void *address) override;
    bool hasDisplay() override;

    // MessageBoxW when Qt cannot show a box.
    bool showSystemBox(const QString &title, const QString &text, bool warning) override;
    void sleep(int milliseconds) override;
    void exitProcess(int status) override;

private:
    QHash<HeldProgram, QString> heldPaths; // each file holdTrusted holds, until it is started
};
