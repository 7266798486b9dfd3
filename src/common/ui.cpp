#include "common/ui.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

void execAndDispose(Ui& ui, QDialog* dialog)
{
    QPointer<QDialog> alive(dialog);
    ui.execModal(dialog);
    if (!alive)
        return;
    if (alive->isVisible())
        alive->setAttribute(Qt::WA_DeleteOnClose);
    else
        alive->deleteLater();
}

void DesktopUi::message(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool DesktopUi::ask(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("예(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("아니오(&N)"));
    return box.exec() != QMessageBox::No;
}

int DesktopUi::execModal(QDialog* dialog)
{
    return dialog->exec();
}

QString DesktopUi::chooseOpenFile(QWidget* parent, const QString& caption, const QString& filter)
{
    // The filter's label is shown as written; the patterns in its last brackets filter.
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter, nullptr,
                                        QFileDialog::HideNameFilterDetails);
}

bool DesktopUi::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DesktopUi::beep()
{
    QApplication::beep();
}
