/*
 * Holds the fixed timings, sizes, names and message-box titles of the installer, uninstaller and
 * launcher in one data-driven table. value_data pairs each program's own named constant or
 * accessor with its literal, and value compares the two as QVariants. A changed constant therefore
 * fails only the row that names it. The picture-button rows are built by reading each form's .ui
 * file under SOURCE_DIR through pictureRules, which yields the image file each style-sheet rule
 * names.
 */
#include "exitquestion.h"
#include "myinstall.h"
#include "product.h"
#include "uninstaller/mainwindow.h"
#include "updatelauncher.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

// The behaviour's fixed values (timings, sizes, texts), written out here once: the other suites
// check behaviour against the programs' own named values, so a changed value fails only this table,
// in the row that names it.
class tst_FixedValues : public QObject
{
    Q_OBJECT

private slots:
    void value_data();
    void value();

private:
    // Every "#selector { ... url(picture) }" rule of a form's style sheets: selector -> picture.
    static QMap<QString, QString> pictureRules(const QString &form);
};

// Reads the form's XML and joins the text of each string element that follows a property named
// styleSheet. It then scans that text for "#selector { ... url(...) }" rules and keeps only the
// file name after the last slash. For example,
// "#btnClose:hover{border-image:url(:/img/close_2.png)}" gives btnClose:hover -> close_2.png. A
// form that cannot be opened gives an empty map, so its rows compare an empty string with the
// expected name and fail.
QMap<QString, QString> tst_FixedValues::pictureRules(const QString &form)
{
    QFile file(QStringLiteral(SOURCE_DIR) + u'/' + form);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString sheets;
    QXmlStreamReader xml(&file);
    bool inSheet = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // The flag is set anew at each property start element, so strings are gathered only until
        // the next property begins.
        if (xml.isStartElement() && xml.name() == u"property")
            inSheet = xml.attributes().value(u"name"_s) == u"styleSheet";
        else if (inSheet && xml.isStartElement() && xml.name() == u"string")
            sheets += xml.readElementText() + u'\n';
    }
    QMap<QString, QString> rules;
    // [^}]* keeps each match inside one rule block, and only the first url( of a block is
    // captured. A selector that appears twice keeps its last picture, because insert overwrites.
    static const QRegularExpression rule(u"#([\\w:]+)\\s*\\{[^}]*url\\(([^)]*)\\)"_s);
    for (auto it = rule.globalMatch(sheets); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        rules.insert(match.captured(1), match.captured(2).section(u'/', -1));
    }
    return rules;
}

void tst_FixedValues::value_data()
{
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("fixed");
    // Values are wrapped in QVariant so that ints and QStrings can share the same two columns.
    const auto row = [](const char *name, const QVariant &actual, const QVariant &fixed) {
        QTest::newRow(name) << actual << fixed;
    };

    // The progress bar fills after ticksToEnd ticks, so 100 ticks of 500 ms take about 50 s before
    // the pause.
    row("installer: bar tick, ms", MyInstall::tickMs, 500);
    row("installer: ticks to the full bar", MyInstall::ticksToEnd, 100);
    row("installer: slide change, ms", MyInstall::slideIntervalMs, 2000);
    row("installer: slides", MyInstall::slideCount, 3);
    row("installer: pause before the finish page, ms", MyInstall::handOverPauseMs, 2000);
    row("uninstaller: bar tick, ms", MainWindow::tickMs, 50);
    row("uninstaller: bar value at which the product is removed", MainWindow::removalValue, 15);
    row("uninstaller: bar's last value", MainWindow::lastValue, 100);

    row("application name", Product::applicationName(), u"Korrindel zelvane2.0"_s);
    row("application version", Product::applicationVersion(), u"2.0"_s);
    row("shortcut", Product::shortcutName(), u"Zelvane儿童电脑操作系统2.0.lnk"_s);
    row("Start-menu group", Product::groupName(), u"Zelvane2.0"_s);
    row("splash", Product::splashName(), u"loding.exe"_s);
    row("setup program", Product::setupName(), u"setup.exe"_s);
    row("self-updater", Product::selfUpdaterName(), u"updateSelf.exe"_s);
    row("launcher's lock", Product::launcherLockName(), u"OrvixUpdateManager"_s);

    // Titles and texts are held as UTF-8 bytes by the installer and uninstaller and as Latin-1
    // bytes by the launcher, so each is decoded the way it is stored before the comparison.
    row("box: installer's exit question", QString::fromUtf8(exitQuestionTitle), u"安装询问"_s);
    row("box: exit question's text", QString::fromUtf8(exitQuestionText),
        u"您确定退出zelvane2.0安装程序吗？"_s);
    row("box: uninstaller's removal incomplete", QString::fromUtf8(MainWindow::incompleteTitle),
        u"卸载未完成"_s);
    row("box: launcher, library name rejected", QString::fromLatin1(UpdateLauncher::nameCheckTitle),
        u"updatemanger"_s);
    row("box: launcher, library not loaded", QString::fromLatin1(UpdateLauncher::loadErrorTitle),
        u"Error"_s);
    row("box: launcher, no export", QString::fromLatin1(UpdateLauncher::missingExportTitle),
        u"Warning!"_s);
    row("box: launcher, self-updater not started",
        QString::fromLatin1(UpdateLauncher::startErrorTitle), u"Pellora"_s);

    // Each picture button, normal and under the mouse, as its window's style sheets name it.
    const struct
    {
        const char *form;
        const char *button;
        const char *normal;
        const char *hover;
    } buttons[] = {
        {"installer/mainwindow.ui", "btnClose", "close_1.png", "close_2.png"},
        {"installer/mainwindow.ui", "btnNext", "b-1.png", "b-2.png"},
        {"installer/myinstall.ui", "btnClose", "close_1.png", "close_2.png"},
        {"installer/myok.ui", "btnClose", "close_1.png", "close_2.png"},
        {"installer/myok.ui", "btnOK", "w-1.png", "w-2.png"},
        {"uninstaller/mainwindow.ui", "btnClose", "close_1.png", "close_2.png"},
        {"uninstaller/mainwindow.ui", "btnNext", "b-1.png", "b-2.png"},
        {"uninstaller/unok.ui", "btnClose", "close_1.png", "close_2.png"},
    };
    // Each button gives two rows, "form #button" and "form #button:hover". A rule missing from the
    // sheets gives an empty string from value and fails its row.
    for (const auto &b : buttons) {
        const QMap<QString, QString> rules = pictureRules(QString::fromLatin1(b.form));
        const QString button = QString::fromLatin1(b.button);
        const QByteArray name = QByteArray(b.form) + " #" + b.button;
        QTest::newRow(name.constData())
            << QVariant(rules.value(button)) << QVariant(QString::fromLatin1(b.normal));
        QTest::newRow(QByteArray(name + ":hover").constData())
            << QVariant(rules.value(button + u":hover"_s))
            << QVariant(QString::fromLatin1(b.hover));
    }
}

void tst_FixedValues::value()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, fixed);
    QCOMPARE(actual, fixed);
}

// No application object is created, as only constants and form files are read.
QTEST_APPLESS_MAIN(tst_FixedValues)
#include "tst_fixedvalues.moc"
