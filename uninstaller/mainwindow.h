// MainWindow: the uninstaller's window (Start, then the progress bar while it removes).
#pragma once

#include "skinnedwindow.h"
#include "uninstallation.h"

class QTimer;

namespace Ui {
class MainWindow;
}

// The uninstaller's window: after Start, a bar runs to its end, and when it stands at
// removalValue the product is removed in one go; then the completion page follows.
class MainWindow final : public SkinnedWindow
{
    Q_OBJECT

public:
    static constexpr int tickMs = 50; // one step of the bar
    static constexpr int lastValue = 100;
    static constexpr int removalValue = 15;
    // The box that tells what the removal left behind.
    static constexpr char incompleteTitle[] = "卸载未完成";

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // What the 卸载未完成 box says of a report: every step that did not simply remove its
    // entry, each kind in its own words; empty when there is nothing to tell.
    static QString whatRemainsText(const QList<Uninstallation::Step> &steps);

protected:
    void retranslate() override;

private slots:
    void on_btnNext_clicked();
    void on_btnClose_clicked();
    void Mystart();

private:
    static QString stepText(const Uninstallation::Step &step);

    Ui::MainWindow *ui;
    const Uninstallation uninstallation; // its own folder found when the program starts
    QTimer *progressTimer = nullptr;     // made by the first Start click
    int progressCount = 0;               // the next value of the bar
    QList<Uninstallation::Step> report;  // what the removal did, entry by entry
};
