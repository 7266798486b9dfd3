/*
 * Each call records what it was given and takes its result from the front of a queue the test
 * filled. When that queue is empty it falls back to a default: Yes, no file, or a modeless show
 * that returns 0.
 */
#include "scripted_ui.h"

#include <QDialog>

void ScriptedUi::message(const QString& caption, const QString& text)
{
    messages.append({caption, text, false});
}

bool ScriptedUi::ask(const QString& caption, const QString& text)
{
    messages.append({caption, text, true});
    // The hook runs before the answer is taken, so it acts while the box is still open.
    if (!whileAsking.isEmpty())
        whileAsking.takeFirst()();
    return answers.isEmpty() ? true : answers.takeFirst();
}

int ScriptedUi::execModal(QDialog* dialog)
{
    shownModal.append(dialog);
    if (!modalDrivers.isEmpty())
        return modalDrivers.takeFirst()(dialog);
    dialog->show();
    return 0;
}

QString ScriptedUi::chooseOpenFile(QWidget*, const QString&, const QString& filter)
{
    lastFilters.append(filter);
    return files.isEmpty() ? QString() : files.takeFirst();
}

bool ScriptedUi::openFile(const QString& path)
{
    opened.append(path);
    return openSucceeds;
}

QStringList ScriptedUi::texts() const
{
    QStringList r;
    for (const Message& m : messages)
        r << m.text;
    return r;
}
