#pragma once

#include <QStringList>

#include <functional>

// A model of how Windows reads a command line, to hold the lines the programs hand over
// against. Splits a command line into arguments by the rules Windows programs use (those of
// CommandLineToArgvW).
QStringList splitWindowsCommandLine(const QString &commandLine);

// What cmd runs of the text after "cmd /C", by cmd's own quote rule: the quotes stay only when
// there are exactly two, with a blank and none of &<>()@^| between them, around the name of an
// executable file (`isExecutableFile` tells); otherwise a leading quote goes, and the last one.
QString cmdCommandText(const QString &afterSwitch,
                       const std::function<bool(const QString &)> &isExecutableFile);
