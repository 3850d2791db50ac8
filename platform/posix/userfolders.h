#pragma once

#include "platform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The user's and the system's folders as the XDG rules and the account database name them.
namespace UserFolders {
// Desktop (user-dirs.dirs, default ~/Desktop), Startup ($XDG_CONFIG_HOME/autostart), Programs
// ($XDG_DATA_HOME/applications), whether or not they exist; empty when HOME is unusable.
QString folderPath(Platform::Folder folder);

// The folder in `variable` when it is absolute, else `underHome` in an absolute HOME; empty
// when neither is usable.
QString fromEnvironment(const char *variable, const char *underHome);

// TMPDIR when it names a folder, else /tmp, as the C library decides.
QByteArray tempFolder();

// The homes (the account's own, every account's when run as root), the user folders of each
// (named in its user-dirs.dirs, or else in their default places), the XDG base folders and the
// system's own folders.
QStringList systemFolders();
} // namespace UserFolders
