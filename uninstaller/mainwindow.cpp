/*
 * Runs the uninstaller's window. Next starts a timer whose ticks advance the progress bar, and the
 * tick that finds the bar at removalValue runs the uninstallation and keeps its report. After
 * lastValue the timer stops, any text whatRemainsText makes from the report is shown as a warning,
 * and the finish window replaces this one. whatRemainsText is static, so the screenshot tool
 * builds the same box from hand-made steps.
 */
#include "mainwindow.h"

#include "platform.h"
#include "product.h"
#include "ui_mainwindow.h"
#include "unok.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

MainWindow::MainWindow(QWidget *parent)
    : SkinnedWindow(parent), ui(new Ui::MainWindow), uninstallation(platform().programFolder())
{
    ui->setupUi(this);
    ui->label->hide();
    applySkin(Qt::FramelessWindowHint);
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::retranslate()
{
    ui->retranslateUi(this);
}

void MainWindow::on_btnNext_clicked()
{
    if (progressTimer)
        return; // one run per start of the program
    ui->label->show();
    // A zero-delay shot gives the first tick at once, not after tickMs.
    QTimer::singleShot(0, this, &MainWindow::Mystart);
    progressTimer = new QTimer(this);
    connect(progressTimer, &QTimer::timeout, this, &MainWindow::Mystart);
    progressTimer->start(tickMs);
}

void MainWindow::on_btnClose_clicked()
{
    platform().exitProcess(0);
}

void MainWindow::Mystart()
{
    // Every tick sets a new value, so this runs exactly once.
    if (ui->progressBar->value() == removalValue)
        report = uninstallation.run();
    // The bar is set before the count grows, so the next tick reads this value and the run comes
    // one tick after the bar shows removalValue.
    ui->progressBar->setValue(progressCount);
    ++progressCount;
    if (progressCount <= lastValue)
        return;
    progressTimer->stop();
    if (const QString text = whatRemainsText(report); !text.isEmpty())
        QMessageBox::warning(this, tr(incompleteTitle), text, QMessageBox::Ok,
                             QMessageBox::NoButton);
    hide();
    auto *done = new UnOk; // lives until the process ends
    done->show();
}

namespace {
// Enough lines for the box to stay on the screen; the rest is counted.
QString someLines(QStringList lines)
{
    constexpr int shown = 12;
    // Duplicates go first, so a folder named by several failed files counts once.
    lines.removeDuplicates();
    if (lines.size() > shown) {
        // With 20 distinct lines, more is 20 - 11 = 9: eleven lines stay and a twelfth counts the
        // other nine.
        const qsizetype more = lines.size() - (shown - 1);
        lines.resize(shown - 1);
        lines << MainWindow::tr("……以及另外 %n 项", nullptr, int(more));
    }
    return lines.join(QLatin1Char('\n'));
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}
} // namespace

QString MainWindow::stepText(const Uninstallation::Step &step)
{
    using Result = Uninstallation::Result;
    switch (step.result) {
    case Result::Unproven:
        return tr("无法确认卸载程序所在的文件夹，因此没有删除其中的任何文件。");
    case Result::Protected:
        return tr("%1 是受保护的文件夹（系统或用户的文件夹、"
                  "程序搜索路径中的文件夹，或包含它们的文件夹），"
                  "不属于本产品，因此没有删除其中的任何文件。")
            .arg(native(step.path));
    case Result::KeptWhole:
        return tr("%1 是一个磁盘的根目录、链接或挂载点，不属于本产品，因此没有删除其中的任何文件。")
            .arg(native(step.path));
    case Result::NotAFile:
        return tr("%1 不是本产品的快捷方式（而是一个文件夹或链接），因此没有删除。")
            .arg(native(step.path));
    case Result::Partly:
    case Result::Removed:
    case Result::Absent:
    case Result::Unknown:
        break;
    }
    // Other results speak only through kept entries; with none there is nothing to say.
    if (step.kept.isEmpty())
        return {};
    QStringList entries;
    for (const QString &entry : step.kept)
        entries << native(QDir(step.path).relativeFilePath(entry));
    return tr("%1 中的以下内容属于另一个磁盘或是特殊文件，没有删除：").arg(native(step.path))
           + QLatin1Char('\n') + someLines(entries);
}

QString MainWindow::whatRemainsText(const QList<Uninstallation::Step> &steps)
{
    QStringList text;
    QStringList failedIn; // where what could not be removed still is
    for (const Uninstallation::Step &step : steps) {
        if (!Uninstallation::isWorthTelling(step))
            continue;
        const QString said = stepText(step);
        if (!said.isEmpty())
            text << said;
        // Failed files are named by their parent folder, so <product>/课程/第一课.txt is reported as
        // <product>/课程.
        for (const QString &entry : step.failed)
            failedIn << native(QFileInfo(entry).path());
    }
    // Access denied or files in use: the user can do something about these.
    if (!failedIn.isEmpty())
        text << tr("有些文件未能删除，它们仍在：\n\n%1\n\n"
                   "请关闭正在使用这些文件的程序，然后手动删除它们。")
                    .arg(someLines(failedIn));
    // Empty when no step said anything, and Mystart then shows no box.
    return text.join(QStringLiteral("\n\n"));
}
