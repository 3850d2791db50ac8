/*
 * Parses command lines the way the Windows tools under test read them. splitWindowsCommandLine
 * splits a full line into program and arguments, with escape-free quoting for the program name and
 * backslash-quote rules for the arguments after it. cmdCommandText takes the text after cmd's
 * switch and strips quotes from it, keeping them only for one plainly quoted executable path.
 */
#include "windowscommandline.h"

#include <algorithm>

namespace {
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
} // namespace

QStringList splitWindowsCommandLine(const QString &commandLine)
{
    QStringList arguments;
    const qsizetype size = commandLine.size();
    qsizetype i = 0;

    // The program name knows no escapes: quoted up to the next quote, or up to a blank.
    QString program;
    if (i < size && commandLine.at(i) == QLatin1Char('"')) {
        ++i;
        while (i < size && commandLine.at(i) != QLatin1Char('"'))
            program += commandLine.at(i++);
        if (i < size)
            ++i;
    } else {
        while (i < size && !isBlank(commandLine.at(i)))
            program += commandLine.at(i++);
    }
    // Empty input gives no arguments. So does a line that starts with a blank, because the program
    // name is then empty with nothing read. A leading "" gives one empty program name.
    if (program.isEmpty() && i == 0)
        return arguments;
    arguments << program;

    for (;;) {
        while (i < size && isBlank(commandLine.at(i)))
            ++i;
        if (i >= size)
            break;

        QString argument;
        bool quoted = false;
        // Blanks end an argument only outside quotes; inside, they are kept as text.
        while (i < size && (quoted || !isBlank(commandLine.at(i)))) {
            const QChar c = commandLine.at(i);
            if (c == QLatin1Char('\\')) {
                qsizetype slashes = 0;
                while (i < size && commandLine.at(i) == QLatin1Char('\\')) {
                    ++slashes;
                    ++i;
                }
                // `\\"` gives one backslash and opens or closes quoting, while `\\\"` gives one
                // backslash and a literal quote.
                if (i < size && commandLine.at(i) == QLatin1Char('"')) {
                    // 2n backslashes and a quote: n backslashes, the quote delimits;
                    // 2n+1: n backslashes and a literal quote.
                    argument += QString(slashes / 2, QLatin1Char('\\'));
                    if (slashes % 2 == 1) {
                        argument += QLatin1Char('"');
                        ++i;
                    }
                } else {
                    // Backslashes not followed by a quote are kept as they are, so `C:\dir\` stays
                    // whole.
                    argument += QString(slashes, QLatin1Char('\\'));
                }
            } else if (c == QLatin1Char('"')) {
                // Inside quotes, "" gives one literal quote and quoting stays on.
                if (quoted && i + 1 < size && commandLine.at(i + 1) == QLatin1Char('"')) {
                    argument += QLatin1Char('"');
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument += c;
                ++i;
            }
        }
        arguments << argument;
    }
    return arguments;
}

QString cmdCommandText(const QString &afterSwitch,
                       const std::function<bool(const QString &)> &isExecutableFile)
{
    QString text = afterSwitch;
    while (!text.isEmpty() && isBlank(text.front()))
        text.remove(0, 1);
    const qsizetype first = text.indexOf(QLatin1Char('"'));
    const qsizetype last = text.lastIndexOf(QLatin1Char('"'));
    // The path is kept quoted only when exactly two quotes surround an executable path that holds
    // a blank and none of &<>()@^|. For example, `"C:\Program Files\a.exe"` is returned unchanged.
    if (text.count(QLatin1Char('"')) == 2) {
        const QString inside = text.mid(first + 1, last - first - 1);
        const bool special = std::any_of(inside.begin(), inside.end(), [](QChar c) {
            return QStringView(u"&<>()@^|").contains(c);
        });
        const bool blank = std::any_of(inside.begin(), inside.end(), isBlank);
        if (!special && blank && isExecutableFile(inside))
            return text;
    }
    if (!text.startsWith(QLatin1Char('"')))
        return text;
    // A single leading quote with no other quote is simply dropped.
    if (last == 0)
        return text.mid(1);
    // Otherwise the first and last quotes are removed: `"a" b "c"` gives `a" b "c`, and `"a&b" x`
    // gives `a&b x`.
    return text.mid(1, last - 1) + text.mid(last + 1);
}
