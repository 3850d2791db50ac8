#include "myok.h"

#include "platform.h"
#include "product.h"
#include "ui_myok.h"

#include <QDir>

MyOK::MyOK(QWidget *parent)
    : SkinnedWindow(parent), ui(new Ui::MyOK), lnkName(Product::shortcutName())
{
    ui->setupUi(this);
    applySkin(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

MyOK::~MyOK()
{
    delete ui;
}

void MyOK::retranslate()
{
    ui->retranslateUi(this);
}

void MyOK::on_btnOK_clicked()
{
    // A folder that cannot be determined skips its step; a shortcut that is no plain file is
    // not opened (cmd would open what a link leads to, or guess another file for a missing one).
    const QString desktop = platform().folderPath(Platform::Folder::Desktop);
    const QString startup = platform().folderPath(Platform::Folder::Startup);
    if (ui->chRun->isChecked() && !desktop.isEmpty()
        && platform().isPlainFile(QDir(desktop).filePath(lnkName)))
        platform().openFile(QDir(desktop).filePath(lnkName));
    if (!ui->chRunAll->isChecked() && !startup.isEmpty())
        platform().deleteEntry(QDir(startup).filePath(lnkName));
    platform().exitProcess(0);
}

void MyOK::on_btnClose_clicked()
{
    platform().exitProcess(0);
}
