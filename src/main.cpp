#include "common/app_context.h"
#include "common/form_catalog.h"
#include "common/ui.h"
#include "data/schema.h"
#include "shell/a_main.h"
#include "shell/form_catalog_setup.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <cstdio>

namespace {
QString programDir()
{
    const QString home = qEnvironmentVariable("VELTRANE_HOME");
    return home.isEmpty() ? QCoreApplication::applicationDirPath() : QDir(home).absolutePath();
}

// Hangul needs a font that has it; the Nanum family is what the program installs with.
void useKoreanFont(QApplication& app)
{
    const QStringList families = QFontDatabase::families();
    for (const QString& f : {QStringLiteral("NanumGothic"), QStringLiteral("나눔고딕"),
                             QStringLiteral("Malgun Gothic"), QStringLiteral("맑은 고딕")}) {
        if (families.contains(f)) {
            QFont font(f);
            font.setPointSize(9);
            app.setFont(font);
            return;
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--init-db") {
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
    useKoreanFont(app);

    DesktopUi ui;
    AppContext ctx(programDir(), &ui);
    registerForms(ctx.catalog());

    A_main w(ctx);
    QObject::connect(&w, &A_main::ended, &app, &QCoreApplication::quit);
    w.showMaximized();
    return app.exec();
}
