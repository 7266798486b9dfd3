#pragma once

#include "common/ui.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A Ui for tests: records every message, answers questions from a queue (Yes when the
// queue is empty), hands out chosen files from a queue, and shows modal dialogs without
// blocking (or hands them to a queued driver that plays the user's part).
class ScriptedUi : public Ui {
public:
    struct Message {
        QString caption;
        QString text;
        bool question = false;
    };

    void message(const QString& caption, const QString& text) override;
    bool ask(const QString& caption, const QString& text) override;
    int execModal(QDialog* dialog) override;
    QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& filter) override;
    bool openFile(const QString& path) override;
    void beep() override { ++beeps; }

    // Texts of every box shown so far, questions included, in order.
    QStringList texts() const;
    QString last() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() { messages.clear(); }
    // The dialog shown modally last, when it is a T.
    template <class T>
    T* lastShown() const
    {
        return shownModal.isEmpty() ? nullptr : qobject_cast<T*>(shownModal.last());
    }

    QList<Message> messages;
    QList<bool> answers;
    // Each question, before it is answered, takes the first of these and runs it: what
    // another workstation does while the box is open.
    QList<std::function<void()>> whileAsking;
    QStringList files;
    QStringList lastFilters;
    QStringList opened;
    bool openSucceeds = true;
    // Each modal show takes the first driver, if any; it gets the dialog and returns its
    // result. Without a driver the dialog is shown modeless and 0 is returned at once.
    QList<std::function<int(QDialog*)>> modalDrivers;
    QList<QDialog*> shownModal;
    int beeps = 0;
};
