/*
 * Paints all of the shell's pictures in code with QPainter: the program's mark, the window icon
 * made from it, the login panel's OK and Cancel button faces, the two tree icons, and the
 * backgrounds of the start screen and the login panel. Every pixmap comes from canvas, which sizes
 * it by the device pixel ratio and starts it transparent, so drawing in logical units stays sharp.
 * paintLogo saves and restores the painter, so LoginPanel can call it in the middle of its own
 * painting. StartScreen draws its shadow only around a direct child named "pic_con", the name
 * LoginPanel gives itself, so the panel must be created as a direct child of the start screen.
 */
#include "shell/shell_art.h"

#include "common/text.h"
#include "common/look.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kBlue(0x2b, 0x7b, 0xb9);
const QColor kTeal(0x1a, 0x9c, 0x8c);
const QColor kNavy(0x1f, 0x3b, 0x57);
const QColor kLine(0xc9, 0xd3, 0xde);

// Makes a pixmap with size times dpr real pixels that paints in logical units: 16x16 at dpr 2
// holds 32x32 pixels. It is filled transparent because a new QPixmap's contents are undefined.
QPixmap canvas(const QSize& size, qreal dpr)
{
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace

void paintLogo(QPainter& p, const QRectF& r)
{
    // The caller's pen, brush and hints come back unchanged at restore(), which
    // LoginPanel::paintEvent relies on after this call.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // u is one unit of an 80-unit design grid, taken from the width alone: at a 16-pixel rect u is
    // 0.2, so the corner radius 16*u is 3.2 pixels. Vertical positions also scale by the width, so
    // the rect should be square.
    const qreal u = r.width() / 80.0;
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kBlue);
    g.setColorAt(1, kTeal);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, 16 * u, 16 * u);

    // Two boxes riding on the belt.
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF(r.x() + 18 * u, r.y() + 30 * u, 20 * u, 18 * u), 2.5 * u, 2.5 * u);
    p.drawRoundedRect(QRectF(r.x() + 42 * u, r.y() + 22 * u, 22 * u, 26 * u), 2.5 * u, 2.5 * u);
    // A short stroke runs down from the middle of each box's top edge: x 28 on the first box (18
    // to 38) and x 53 on the second (42 to 64).
    p.setPen(QPen(QColor(43, 123, 185, 150), 1.6 * u));
    p.drawLine(QPointF(r.x() + 28 * u, r.y() + 30 * u), QPointF(r.x() + 28 * u, r.y() + 37 * u));
    p.drawLine(QPointF(r.x() + 53 * u, r.y() + 22 * u), QPointF(r.x() + 53 * u, r.y() + 30 * u));

    // The belt with its two rollers.
    p.setPen(QPen(Qt::white, 3.2 * u));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r.x() + 12 * u, r.y() + 52 * u, 56 * u, 14 * u), 7 * u, 7 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(r.x() + 19 * u, r.y() + 59 * u), 3 * u, 3 * u);
    p.drawEllipse(QPointF(r.x() + 61 * u, r.y() + 59 * u), 3 * u, 3 * u);
    p.restore();
}

QIcon logoIcon()
{
    QIcon icon;
    // Four sizes at ratio 1, so QIcon can pick the nearest size for each use instead of scaling a
    // single image.
    for (int s : {16, 32, 64, 128}) {
        QPixmap pm = canvas(QSize(s, s), 1);
        QPainter p(&pm);
        paintLogo(p, QRectF(0, 0, s, s));
        icon.addPixmap(pm);
    }
    return icon;
}

QPixmap buttonFace(ButtonFace face, const QSize& size, qreal dpr)
{
    QPixmap pm = canvas(size, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const bool ok = face == ButtonFace::Ok;
    // The circle's diameter is 52% of the height, at most 28: a 40-pixel face gets 20.8, and a
    // 60-pixel face gets 31.2 capped to 28. It is centred horizontally, 3 pixels from the top.
    const qreal d = qMin<qreal>(size.height() * 0.52, 28);
    const QRectF circle((size.width() - d) / 2, 3, d, d);
    QLinearGradient g(circle.topLeft(), circle.bottomLeft());
    g.setColorAt(0, ok ? QColor(0x3c, 0xb3, 0x6c) : QColor(0xd9, 0x62, 0x5a));
    g.setColorAt(1, ok ? QColor(0x22, 0x84, 0x4c) : QColor(0xb0, 0x3f, 0x38));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(circle);

    // The pen width and the glyph size k both follow d, so the tick or cross scales with the
    // circle.
    p.setPen(QPen(Qt::white, d * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = circle.center();
    const qreal k = d * 0.22;
    if (ok) {
        QPainterPath tick;
        tick.moveTo(c.x() - k * 1.05, c.y() + k * 0.05);
        tick.lineTo(c.x() - k * 0.25, c.y() + k * 0.85);
        tick.lineTo(c.x() + k * 1.1, c.y() - k * 0.75);
        p.drawPath(tick);
    } else {
        p.drawLine(QPointF(c.x() - k * 0.8, c.y() - k * 0.8), QPointF(c.x() + k * 0.8, c.y() + k * 0.8));
        p.drawLine(QPointF(c.x() + k * 0.8, c.y() - k * 0.8), QPointF(c.x() - k * 0.8, c.y() + k * 0.8));
    }

    QFont f = p.font();
    f.setBold(true);
    // The label's pixel size is 22% of the height, but never below 10: a 40-pixel face gives 8,
    // which is raised to 10.
    f.setPixelSize(qMax(10, int(size.height() * 0.22)));
    p.setFont(f);
    p.setPen(QColor(0x3a, 0x44, 0x50));
    // The label fills the band from just below the circle to the bottom edge.
    p.drawText(QRectF(0, circle.bottom() + 1, size.width(), size.height() - circle.bottom() - 1),
               Qt::AlignHCenter | Qt::AlignTop, ok ? QStringLiteral("확인") : QStringLiteral("취소"));
    return pm;
}

QIcon treeGroupIcon()
{
    // A 16-pixel icon drawn at ratio 2 holds 32 pixels, so it stays sharp on double-density
    // screens.
    QPixmap pm = canvas(QSize(16, 16), 2);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A folder tab and body.
    p.setBrush(QColor(0x14, 0x80, 0x74));
    p.drawRoundedRect(QRectF(1.5, 3, 6, 3), 1, 1);
    QLinearGradient g(0, 4, 0, 14);
    g.setColorAt(0, kTeal.lighter(120));
    g.setColorAt(1, kTeal);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9.5), 1.5, 1.5);
    return QIcon(pm);
}

QIcon treeCommandIcon()
{
    QPixmap pm = canvas(QSize(16, 16), 2);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0x80, 0x00));
    QPainterPath arrow;
    arrow.moveTo(5, 4);
    arrow.lineTo(11.5, 8);
    arrow.lineTo(5, 12);
    arrow.closeSubpath();
    p.drawPath(arrow);
    return QIcon(pm);
}

StartScreen::StartScreen(QWidget* parent) : QWidget(parent)
{
    fillBackground(this, Qt::white);
}

void StartScreen::paintEvent(QPaintEvent*)
{
    // Only a direct child named "pic_con" counts. Without one, or with the panel hidden, nothing
    // is painted and the screen stays plain white.
    const QWidget* panel = findChild<QWidget*>(QStringLiteral("pic_con"), Qt::FindDirectChildrenOnly);
    if (!panel || panel->isHidden())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A soft shadow: a few widening, fading outlines below the panel.
    const QRectF r = QRectF(panel->geometry()).translated(0, 3);
    // Eight rounded rects, each with alpha 7, go from the widest to the narrowest. Where they
    // overlap the alpha adds up, so the shadow darkens toward the panel. The top edge grows 2 less
    // than the sides, and with the 3-pixel shift down the shadow shows mostly below the panel.
    for (int i = 8; i >= 1; --i) {
        p.setBrush(QColor(20, 40, 70, 7));
        p.drawRoundedRect(r.adjusted(-i, -i + 2, i, i), 10 + i, 10 + i);
    }
}

LoginPanel::LoginPanel(QWidget* parent) : QWidget(parent)
{
    // StartScreen::paintEvent finds the panel by this name to draw its shadow.
    setObjectName(QStringLiteral("pic_con"));
}

void LoginPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres, so it is neither blurred nor
    // cut off at the widget's edge.
    const QRectF all = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QPainterPath outline;
    outline.addRoundedRect(all, 8, 8);
    // Clipping to the rounded outline keeps the square fills below from painting over the corners.
    p.setClipPath(outline);

    QLinearGradient body(0, 0, 0, height());
    body.setColorAt(0, QColor(0xfd, 0xfe, 0xff));
    body.setColorAt(1, QColor(0xec, 0xf1, 0xf7));
    p.fillRect(rect(), body);

    // Title band behind the connection status.
    const int band = twipsToPx(600);
    p.fillRect(QRect(0, 0, width(), band), QColor(0xf0, 0xf3, 0xf7));
    QLinearGradient accent(0, 0, width(), 0);
    accent.setColorAt(0, kBlue);
    accent.setColorAt(1, kTeal);
    p.fillRect(QRect(0, band, width(), 2), accent);

    // The mark and the program's name, left of and below the hint line.
    const qreal logo = twipsToPx(1260);
    paintLogo(p, QRectF(twipsToPx(330), twipsToPx(900), logo, logo));

    QFont title = font();
    title.setBold(true);
    title.setPixelSize(twipsToPx(450));
    p.setFont(title);
    p.setPen(kNavy);
    const qreal x = twipsToPx(1920);
    p.drawText(QRectF(x, twipsToPx(1450), width() - x - 10, twipsToPx(560)), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("벨트레인"));
    QFont sub = font();
    sub.setPixelSize(twipsToPx(180));
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    p.setFont(sub);
    p.setPen(QColor(0x6b, 0x77, 0x85));
    p.drawText(QRectF(x + 1, twipsToPx(2010), width() - x - 10, twipsToPx(300)), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("VELTRANE  ·  재고관리"));

    // A hairline above the account fields.
    p.setPen(QPen(QColor(0xd5, 0xdd, 0xe6), 1));
    p.drawLine(QPointF(twipsToPx(280), twipsToPx(2560) + 0.5), QPointF(width() - twipsToPx(280), twipsToPx(2560) + 0.5));

    // Clipping is turned off before the border is stroked, so the outer half of the antialiased
    // stroke is not cut away.
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kLine, 1));
    p.drawRoundedRect(all, 8, 8);
}
