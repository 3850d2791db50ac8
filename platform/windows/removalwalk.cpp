/*
 * Bridges the Qt-facing removal walk to the Win32 walk. The path becomes an absolute, cleaned
 * native path and each kept folder takes native separators. Win32::removeTree then does the
 * removal, and its kept and failed lists come back as Qt paths with forward slashes. A hook set
 * through setListedHook is relayed for each listed folder.
 */
#include "removalwalk.h"

#include "win32api.h"

#include <QDir>
#include <QFileInfo>

namespace {
void (*listedHook)(const QString &) = nullptr;

void relayListed(const std::wstring &folder)
{
    listedHook(QDir::fromNativeSeparators(QString::fromStdWString(folder)));
}

QStringList paths(const std::vector<std::wstring> &entries)
{
    QStringList list;
    for (const std::wstring &entry : entries)
        list << QDir::fromNativeSeparators(QString::fromStdWString(entry));
    return list;
}
} // namespace

namespace RemovalWalk {
Platform::Leftovers removeTree(const QString &path, Hidden hidden, const QStringList &keep)
{
    // An empty path never reaches the walk; it is reported as a failure at that path.
    if (path.isEmpty())
        return Platform::Leftovers::failedAt(path);
    Platform::Leftovers left;
    // The walk itself is plain Win32 over handles (win32api.cpp); only the path is Qt's.
    const QString native =
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    std::vector<std::wstring> kept;
    for (const QString &folder : keep)
        kept.push_back(QDir::toNativeSeparators(folder).toStdWString());
    // relayListed calls listedHook without checking it, so it is passed only while a hook is set.
    const Win32::Leftovers walked = Win32::removeTree(native.toStdWString(), hidden == Hidden::Keep,
                                                      listedHook ? relayListed : nullptr, kept);
    left.wasThere = walked.wasThere;
    left.kept = paths(walked.kept);
    left.failed = paths(walked.failed);
    return left;
}

void setListedHook(void (*hook)(const QString &folder))
{
    listedHook = hook;
}
} // namespace RemovalWalk
