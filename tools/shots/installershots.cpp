// Renders the installer's three windows to PNG files, for machines without a display.
#include "mainwindow.h"
#include "myinstall.h"
#include "myok.h"
#include "quietplatform.h"
#include "windowshot.h"

#include <QApplication>
#include <QProgressBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QuietPlatform quiet; // a picture must not end or start anything
    setPlatform(&quiet);

    MainWindow welcome;
    MyInstall progress;
    progress.findChild<QProgressBar *>(QStringLiteral("MyBar"))->setValue(42);
    QMetaObject::invokeMethod(&progress, "Mytimepic"); // the second slide, as the page shows it
    MyOK finish;
    const bool ok = saveWindowShot(&welcome, folder, QStringLiteral("installer-welcome"))
                    && saveWindowShot(&progress, folder, QStringLiteral("installer-progress"))
                    && saveWindowShot(&finish, folder, QStringLiteral("installer-finish"));
    return ok ? 0 : 1;
}
