#pragma once

#include "platform.h"

// Windows: Win32 calls (win32/), and the lines cmd and taskkill are handed (commandlines.h).
class WindowsPlatform final : public Platform
{
public:
    void endProcesses(const QString &programName) override;
    ProcessId startTrusted(const QString &program, Unfit *why) override;
    bool openFile(const QString &file) override;
    bool startProgram(const QString &program, const QString &argument) override;
    std::optional<int> exitStatus(ProcessId process) override;

    bool deleteEntry(const QString &path) override;
    bool removeTree(const QString &path) override;
    bool emptyProgramFolder() override;

    QString folderPath(Folder folder) override;
    QString programFolder() override;
    // By the path the system reports for each folder's open handle.
    QString productFolder() override;
    QStringList systemFolders() override;
    bool isOrHoldsAny(const QString &folder, const QStringList &others) override;
    bool isVolumeRoot(const QString &folder) override;
    bool isPlainFile(const QString &path) override;
    bool isPlainFolderIn(const QString &parent, const QString &name) override;
    bool isFullPath(const QString &path) override;

    bool holdSingleInstance(const QString &name) override;
    bool isExecutableCode(const void *address) override;
    bool hasDisplay() override;
    bool showSystemBox(const QString &title, const QString &text, bool warning) override;
    void sleep(int milliseconds) override;
    void exitProcess(int status) override;
};
