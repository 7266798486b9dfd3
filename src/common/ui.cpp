#include "common/ui.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace {

// The columns of QFileSystemModel: name, size, type, date modified.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// Qt's file list writes a file's date and size in the machine's locale ("15 Dec" under
// LANG=C), not in the program's default; this writes them in the default, as Qt's other
// texts are.
class LocaleFileTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSizeColumn:
            if (!files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
            break;
        case kTypeColumn:
            // Qt's Korean translation has no word for a folder's kind and leaves "Folder";
            // files are named by their type's own description, which is translated.
            if (files->isDir(source))
                return QStringLiteral("폴더");
            break;
        case kDateColumn:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Names a listed file's kind and icon from its name alone. Qt's own provider reads the
// first bytes of every file it lists to tell its kind, and the desktop's icon lookup does
// the same: opening and closing the embedded database's files (PGM.db and those SQLite
// keeps beside it) in the program's process drops every lock the process holds on them, and
// another workstation then takes itself for the database's last reader and removes the
// write-ahead log with what this one saves afterwards. Folders and drives keep the style's
// icons; a file takes its type's icon from the icon theme, else the style's file icon.
class NameOnlyIcons : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        const QMimeType kind = kindOf(info);
        QIcon themed = QIcon::fromTheme(kind.iconName());
        if (themed.isNull())
            themed = QIcon::fromTheme(kind.genericIconName());
        return themed.isNull() ? icon(File) : themed;
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot() || !info.isFile())
            return QFileIconProvider::type(info); // no file: told without reading anything
        const QMimeType kind = kindOf(info);
        return kind.comment().isEmpty() ? kind.name() : kind.comment();
    }

private:
    // By the name's extension; the file is only looked up (stat), never opened.
    QMimeType kindOf(const QFileInfo& info) const
    {
        return m_kinds.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_kinds;
};

// The details view sizes its date column for an English date ("10/29/81 02:02PM"), which
// cuts a Korean one ("26. 12. 28. 오후 12:59"), and its kind column for English kinds, which
// cuts the Korean ones ("Excel 워크시트"): the date column is widened to the widest date of the
// year's last months, in the view's font, with the cell's margins; the kind column to the
// kinds of each folder as it is listed; and the dialog to show the columns whole (it opens
// at a width that left the date beyond the view's edge).
void fitDetails(QFileDialog& dialog)
{
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details)
        return;
    const QFontMetrics fm(details->font());
    int widest = 0;
    for (int month : {10, 11, 12})
        for (int day : {10, 28})
            for (int hour : {10, 12, 22})
                widest = std::max(widest, fm.horizontalAdvance(QLocale().toString(
                                              QDateTime(QDate(2000, month, day), QTime(hour, 58)), QLocale::ShortFormat)));
    const int margins = 2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1);
    QHeaderView* header = details->header();
    const int needed = std::max(widest + margins + fm.averageCharWidth(), header->sectionSizeHint(kDateColumn));
    if (header->sectionSize(kDateColumn) < needed)
        header->resizeSection(kDateColumn, needed);

    // The view has its width only once the dialog is shown and laid out, and its rows once
    // the folder is read.
    const auto fit = [&dialog, details, header] {
        const int kinds = static_cast<QAbstractItemView*>(details)->sizeHintForColumn(kTypeColumn);
        if (header->sectionSize(kTypeColumn) < kinds)
            header->resizeSection(kTypeColumn, kinds);
        const int scrollBar = details->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, details);
        const int missing = header->length() + 2 * details->frameWidth() + scrollBar - details->width();
        if (missing <= 0)
            return;
        int width = dialog.width() + missing;
        if (const QScreen* screen = dialog.screen())
            width = std::min(width, screen->availableGeometry().width());
        if (width > dialog.width())
            dialog.resize(width, dialog.height());
    };
    QTimer::singleShot(0, &dialog, fit);
    if (auto* files = dialog.findChild<QFileSystemModel*>()) {
        // The dialog as the timer's context too: a folder read as the dialog closes must not
        // fit a dialog that is gone.
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog,
                         [&dialog, fit] { QTimer::singleShot(0, &dialog, fit); });
    }
}

} // namespace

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

bool useKoreanQtTexts(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void prepareMessageBox(QMessageBox& box)
{
    if (QAbstractButton* b = box.button(QMessageBox::Ok))
        b->setText(QStringLiteral("확인"));
    if (QAbstractButton* b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("예(&Y)"));
    if (QAbstractButton* b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("아니오(&N)"));
    // The box sizes itself to its text alone, so a short message cut the caption in the
    // title bar. The window manager draws the caption (often in a bold face) beside its
    // icon and buttons: leave room for both. The box keeps its width only through its own
    // layout (it fixes its size when shown), hence a spacer there.
    QFont title = box.font();
    title.setBold(true);
    const int captionWidth = QFontMetrics(title).horizontalAdvance(box.windowTitle()) * 5 / 4 + 160;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
}

void DesktopUi::message(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    prepareMessageBox(box);
    box.exec();
}

bool DesktopUi::ask(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    prepareMessageBox(box);
    return box.exec() != QMessageBox::No;
}

int DesktopUi::execModal(QDialog* dialog)
{
    return dialog->exec();
}

QString DesktopUi::chooseOpenFile(QWidget* parent, const QString& caption, const QString& filter)
{
    // Declared first: the dialog's model uses it until the dialog is gone.
    NameOnlyIcons kinds;
    QFileDialog dialog(parent, caption, QString(), filter);
    // Always Qt's own dialog, set before anything else (the option rebuilds the dialog's
    // widgets): a desktop's native dialog reads the files it lists in this process too, and
    // has neither the icon provider nor the proxy below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Set before the dialog runs its event loop, which is where the model first asks for
    // the kinds and icons of the folder's files.
    dialog.setIconProvider(&kinds);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The filter's label is shown as written; the patterns in its last brackets filter.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setProxyModel(new LocaleFileTexts(&dialog));
    fitDetails(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

bool DesktopUi::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DesktopUi::beep()
{
    QApplication::beep();
}
