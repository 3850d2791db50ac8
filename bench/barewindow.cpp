// The yardsticks for start-up: a frameless translucent main window of the welcome window's size.
// Empty, or with "--picture" showing the welcome picture in one label (no style sheet), as any
// skinned installer must decode and show it. With "--kill-splash" it first starts the splash's
// taskkill as the welcome window must: a process start is dear under Wine, cheap on Windows.
// For the breakdown of a start, "--end-at main" ends as main begins (the loader, the C runtime
// and the static initialisers behind it), "--end-at application" once the application object
// is made (Qt's platform integration), "--end-at picture" once the picture is decoded.
#include "platform.h"
#include "product.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>

namespace {
bool endsAt(int argc, char *argv[], const char *point)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--end-at") == 0 && qstrcmp(argv[i + 1], point) == 0)
            return true;
    return false;
}
} // namespace

int main(int argc, char *argv[])
{
    if (endsAt(argc, argv, "main"))
        return 0;
    QApplication app(argc, argv);
    if (endsAt(argc, argv, "application"))
        return 0;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QStringLiteral("--kill-splash")))
        platform().endProcesses(Product::splashName());
    QMainWindow window;
    window.resize(560, 424);
    window.setAttribute(Qt::WA_TranslucentBackground, true);
    window.setWindowFlags(Qt::FramelessWindowHint);
    if (arguments.contains(QStringLiteral("--picture"))) {
        auto *label = new QLabel(&window);
        label->setPixmap(QPixmap(QStringLiteral(":/new/prefix1/sourcess/01.png")));
        if (endsAt(argc, argv, "picture"))
            return 0;
        window.setCentralWidget(label);
    }
    window.show();
    return app.exec();
}
