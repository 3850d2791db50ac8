/*
 * A Platform that does nothing is built from overrides that answer with zero, false, null, empty
 * strings or lists, or std::nullopt. Processes are neither ended nor started, libraries never
 * load, and sleep and exitProcess return at once. A few answers are true instead: hasDisplay and
 * holdSingleInstance let windows be built and shown. isOrHoldsAny also answers true.
 */
#pragma once

#include "platform.h"

// A platform that does nothing and knows nothing: a picture of a window must not end, start
// or remove anything, nor show the machine's own folders.
class QuietPlatform final : public Platform
{
public:
    void endProcesses(const QString &) override {}
    HeldProgram holdTrusted(const QString &, Unfit *why) override;
    ProcessId startHeld(HeldProgram) override { return 0; }
    bool openFile(const QString &) override { return false; }
    bool startProgram(const QString &, const QString &, Unfit *why) override;
    void *loadLibrary(const QString &, Unfit *why, QString *) override;
    QFunctionPointer exportedAddress(void *, const char *) override { return nullptr; }
    std::optional<int> exitStatus(ProcessId) override { return std::nullopt; }
    // Reports the path itself as left in place, so a caller learns that nothing went.
    Leftovers deleteEntry(const QString &path) override { return Leftovers::keptAt(path); }
    Leftovers removeTree(const QString &path, const QStringList &) override
    {
        return Leftovers::keptAt(path);
    }
    Leftovers emptyProgramFolder(const QStringList &) override { return Leftovers::keptAt({}); }
    QString folderPath(Folder) override { return {}; }
    QString programFolder() override { return {}; }
    QString productFolder() override { return {}; }
    QStringList systemFolders() override { return {}; }
    // True for every pair, so any path counts as being or holding one of the given folders.
    bool isOrHoldsAny(const QString &, const QStringList &) override { return true; }
    bool isVolumeRoot(const QString &) override { return false; }
    bool isPlainFile(const QString &) override { return false; }
    bool isPlainFolderIn(const QString &, const QString &) override { return false; }
    bool isFullPath(const QString &) override { return false; }
    bool holdSingleInstance(const QString &) override { return true; }
    bool isExecutableCode(const void *) override { return false; }
    bool hasDisplay() override { return true; }
    bool showSystemBox(const QString &, const QString &, bool) override { return false; }
    void sleep(int) override {}
    void exitProcess(int) override {}
};
