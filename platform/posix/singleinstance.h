#pragma once

#include <QString>

namespace SingleInstance {
// An exclusive flock on <name>.lock in the user's own runtime folder (XDG_RUNTIME_DIR when it
// is the user's alone, else a private folder in the temp folder), held until the process ends.
// False only when another process holds it.
bool hold(const QString &name);
} // namespace SingleInstance
