// MainWindow: the installer's welcome window.
#pragma once

#include "platform.h"
#include "skinnedwindow.h"

namespace Ui {
class MainWindow;
}

// The welcome window: ends the loading splash, and on Next starts the real setup program and
// opens the progress page; when there is no setup program it may start, it says so and ends.
class MainWindow final : public SkinnedWindow
{
    Q_OBJECT

public:
    static constexpr char setupFailedTitle[] = "安装失败";

    // Why a setup program was not started, as the box says it; empty when there is no more to say.

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

protected:
    void retranslate() override;

private slots:
    void on_btnClose_clicked();
    void on_btnNext_clicked();

private:
    // The 安装失败 box, then status 1: `setup` (or why there is none) could not be started.
    void tellSetupFailed(const QString &setup, Platform::Unfit why);

    Ui::MainWindow *ui;
};
