#pragma once

#include <QIcon>
#include <QPixmap>
#include <QWidget>

// The pictures of the shell, painted in code so the program ships no image files.

// The program's mark: a belt carrying two boxes on a blue-green tile.
void paintLogo(QPainter& p, const QRectF& r);
QIcon logoIcon();

// Faces of the login panel's picture buttons.
enum class ButtonFace { Ok, Cancel };
QPixmap buttonFace(ButtonFace face, const QSize& size, qreal dpr);

// The two images of the home screen's tree: groups, and separators and commands.
QIcon treeGroupIcon();
QIcon treeCommandIcon();

// The start screen: white, with a soft shadow under the login panel (its child `pic_con`).
class StartScreen : public QWidget {
public:
    explicit StartScreen(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The login panel's background: a title band for the connection status, the program's
// mark and name, and room for the account fields and buttons below.
class LoginPanel : public QWidget {
public:
    explicit LoginPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
