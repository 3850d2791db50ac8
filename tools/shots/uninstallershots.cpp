// Renders the uninstaller's windows, and the box that tells what a run left, to PNG files, for
// machines without a display.
#include "mainwindow.h"
#include "quietplatform.h"
#include "unok.h"
#include "windowshot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>

namespace {
using Result = Uninstallation::Result;

// Builds a step by hand with only the removal kind, path, result and the kept and failed lists
// set; its other fields keep their defaults.
Uninstallation::Step step(Product::Removal::Kind kind, const QString &path, Result result,
                          const QStringList &kept = {}, const QStringList &failed = {})
{
    Uninstallation::Step made;
    made.removal.kind = kind;
    made.path = path;
    made.result = result;
    made.kept = kept;
    made.failed = failed;
    return made;
}

bool saveBox(const QList<Uninstallation::Step> &steps, const QString &folder, const QString &name)
{
    // Uses the title, text and button of the uninstaller's own warning, but the box is only drawn,
    // never run with exec.
    QMessageBox box(QMessageBox::Warning, MainWindow::tr(MainWindow::incompleteTitle),
                    MainWindow::whatRemainsText(steps), QMessageBox::Ok);
    return saveWindowShot(&box, folder, name);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QuietPlatform quiet; // a picture must not remove anything
    setPlatform(&quiet);

    MainWindow waiting;
    MainWindow running; // as it looks while the bar runs
    // The constructor hides this label until a run starts, so it is shown by hand here; no timer
    // is started, so nothing runs.
    running.findChild<QLabel *>(QStringLiteral("label"))->show();
    running.findChild<QProgressBar *>(QStringLiteral("progressBar"))->setValue(64);
    UnOk done;
    // The && chain stops at the first shot that fails, and the program then exits with 1.
    bool ok = saveWindowShot(&waiting, folder, QStringLiteral("uninstaller-main"))
              && saveWindowShot(&running, folder, QStringLiteral("uninstaller-running"))
              && saveWindowShot(&done, folder, QStringLiteral("uninstaller-done"));

    // What a run may leave, each kind as the user reads it.
    const QString home = QDir::homePath();
    const QString product = home + QStringLiteral("/Zelvane2.0");
    const QString lnk = QStringLiteral("/Zelvane儿童电脑操作系统2.0.lnk");
    using Kind = Product::Removal::Kind;
    // Three boxes: a protected folder, a folder left partly with kept entries, and a folder with a
    // failed file next to a shortcut path that was not a file. In the third, kept is empty, so the
    // folder step adds only the paragraph about failed files.
    ok = ok
         && saveBox({step(Kind::OwnFolder, home + QStringLiteral("/Music"), Result::Protected)},
                    folder, QStringLiteral("uninstaller-box-protected"))
         && saveBox({step(Kind::OwnFolder, product, Result::Partly,
                          {product + QStringLiteral("/U盘"), product + QStringLiteral("/课程/pipe"),
                           product + QStringLiteral("/helper.sock")})},
                    folder, QStringLiteral("uninstaller-box-kept"))
         && saveBox(
             {step(Kind::OwnFolder, product, Result::Partly, {},
                   {product + QStringLiteral("/课程/第一课.txt")}),
              step(Kind::Shortcut, home + QStringLiteral("/Desktop") + lnk, Result::NotAFile)},
             folder, QStringLiteral("uninstaller-box-failed"));
    return ok ? 0 : 1;
}
