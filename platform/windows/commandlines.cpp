#include "commandlines.h"

#include <algorithm>

namespace WindowsCommandLines {
QString endProcesses(const QString &programName)
{
    return QStringLiteral("taskkill /IM ") + programName + QStringLiteral(" /F");
}

// cmd drops only the outer pair of quotes and runs the quoted path as one word, whatever
// the file is. With a single pair it keeps the quotes only for an executable file whose path
// holds none of &<>()@^|, so a shortcut in "C:\Users\John Smith" would run "C:\Users\John".
// /V:OFF: with delayed expansion on (a user may switch it on for every cmd), !VAR! would be
// expanded inside the quotes too, and the path checked would not be the path run.
QString openWithCmd(const QString &path)
{
    // No Windows name holds a quote; %VAR% is expanded even inside quotes, and a /C line has
    // no escape for it: a variable's value would choose what runs.
    if (path.isEmpty() || path.contains(QLatin1Char('"')) || path.contains(QLatin1Char('%')))
        return {};
    return QStringLiteral("cmd /V:OFF /C \"\"") + path + QStringLiteral("\"\"");
}

// The program sees its own name and the argument as it is, unquoted: what it has always read.
QString startProgram(const QString &program, const QString &argument)
{
    const qsizetype slash =
        std::max(program.lastIndexOf(QLatin1Char('\\')), program.lastIndexOf(QLatin1Char('/')));
    return program.mid(slash + 1) + QLatin1Char(' ') + argument;
}
} // namespace WindowsCommandLines
