/*
 * Starts the program in one of two modes. If any argument is "--init-db", it creates a new
 * database in the program directory, prints the outcome and exits with 0 or 1 without opening a
 * window. Otherwise it builds the application context, registers the forms in its catalog, and
 * shows the main window maximized. The application quits when that window emits ended.
 */
#include "common/app_context.h"
#include "common/form_catalog.h"
#include "common/look.h"
#include "common/ui.h"
#include "data/schema.h"
#include "shell/a_main.h"
#include "shell/form_catalog_setup.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace {
QString programDir()
{
    // An environment variable, when set, overrides the executable's directory. A relative path in
    // it is resolved against the current directory.
    const QString home = qEnvironmentVariable("VELTRANE_HOME");
    return home.isEmpty() ? QCoreApplication::applicationDirPath() : QDir(home).absolutePath();
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--init-db") {
            // A console-only application object is enough here, because no widgets are shown when
            // the database is created.
            QCoreApplication app(argc, argv);
            QString error;
            if (!initDatabase(programDir(), QStringLiteral("veltrane_b"), &error)) {
                std::fprintf(stderr, "%s\n", error.toUtf8().constData());
                return 1;
            }
            std::printf("새 데이터베이스를 만들었습니다.\n");
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veltrane"));
    useProgramFont(app);
    useKoreanQtTexts(app);
    useDesktopConventions(app);

    DesktopUi ui;
    AppContext ctx(programDir(), &ui);
    registerForms(ctx.catalog());

    A_main w(ctx);
    QObject::connect(&w, &A_main::ended, &app, &QCoreApplication::quit);
    w.showMaximized();
    return app.exec();
}
