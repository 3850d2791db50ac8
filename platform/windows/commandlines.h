#pragma once

#include <QString>

// The lines Windows' own programs are handed, each rendered here and nowhere else. A path a
// line cannot hold safely (empty, or with a " or a %, which cmd expands even inside quotes)
// gives an empty line: nothing is started then.
namespace WindowsCommandLines {
QString endProcesses(const QString &programName);                      // taskkill /IM <name> /F
QString openWithCmd(const QString &path);                              // cmd /V:OFF /C ""<path>""
QString startProgram(const QString &program, const QString &argument); // <name> <argument>
} // namespace WindowsCommandLines
