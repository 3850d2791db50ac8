#include "mainwindow.h"

#include "exitquestion.h"
#include "myinstall.h"
#include "platform.h"
#include "product.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QMessageBox>

MainWindow::MainWindow(QWidget *parent) : SkinnedWindow(parent), ui(new Ui::MainWindow)
{
    // The splash is told to end before this window can be shown.
    platform().endProcesses(Product::splashName());
    ui->setupUi(this);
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

void MainWindow::on_btnClose_clicked()
{
    askToQuit(this);
}

void MainWindow::on_btnNext_clicked()
{
    // Without a TMP spelled out in full there is no setup program to start (not
    // "\\setup.exe" on the current drive, nor one under the current folder).
    const QString tmp = qEnvironmentVariable("TMP");
    const QString folder = platform().isFullPath(tmp) ? tmp : QString();
    const QString setup =
        QDir::toNativeSeparators(folder + QLatin1Char('/') + Product::setupName());
    // Proven fit before the page is shown, so a refusal leaves no page behind.
    Platform::Unfit why = Platform::Unfit::Missing;
    const Platform::HeldProgram held = folder.isEmpty() ? 0 : platform().holdTrusted(setup, &why);
    if (held == 0) {
        tellSetupFailed(folder.isEmpty() ? tr("TMP 未设置") : setup, why);
        return;
    }
    hide();
    auto *page = new MyInstall; // hidden pages live until the process ends
    page->show();
    const Platform::ProcessId started = platform().startHeld(held);
    if (started != 0) {
        page->watchSetup(started);
        return;
    }
    delete page;
    show();
    tellSetupFailed(setup, Platform::Unfit::StartFailed);
}

void MainWindow::tellSetupFailed(const QString &setup, Platform::Unfit why)
{
    // Going on would end on a page announcing an installation that never ran.
    QString text = tr("找不到安装程序：%1").arg(setup);
    if (const QString reason = Product::unfitText(why); !reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    QMessageBox::critical(this, tr(setupFailedTitle), text);
    platform().exitProcess(1);
}
