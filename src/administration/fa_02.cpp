#include "administration/fa_02.h"

#include "common/app_context.h"
#include "common/look.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/twips.h"
#include "data/db.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace {

// Rows 480 twips apart; 600 where a thin line separates two groups: the account width,
// the partner width, the item widths and the decimal places.
constexpr int kFirstTop = 240;
constexpr int kRowStep = 480;
constexpr int kGroupStep = 600;
constexpr int kLabelLeft = 240;
constexpr int kBoxLeft = 1680;
constexpr int kRowHeight = 375;
constexpr int kFrameWidth = 5655;

// A stored setting as the box shows it; a value that is no number leaves the box empty.
QString settingText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok && std::isfinite(d) ? plainNum(d) : QString();
}

} // namespace

FA_02::FA_02(AppContext& ctx, QWidget* parent)
    : DialogFrame(ctx, QStringLiteral("FA_02"), parent)
{
    withoutModeBox();
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    fillBackground(this, Qt::white);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);

    struct Row {
        QLineEdit** box;
        const char* name;
        const char* label;
        const char* column;
        const char* message;
        int maxLength;
        bool lineAbove;
    };
    const Row rows[] = {
        {&t_usr, "t_usr", "접속계정", "row_usr", "접속계정 너비값이 올바르지 않습니다!", 4, false},
        {&t_cst_nam, "t_cst_nam", "거래처명", "row_cst_nam", "거래처명 너비값이 올바르지 않습니다!", 4, true},
        {&t_gbn, "t_gbn", "품목구분", "row_gbn", "품목구분 너비값이 올바르지 않습니다!", 4, true},
        {&t_cod, "t_cod", "품목코드", "row_cod", "품목코드 너비값이 올바르지 않습니다!", 4, false},
        {&t_nam, "t_nam", "품 목 명", "row_nam", "품목명 너비값이 올바르지 않습니다!", 4, false},
        {&t_kyu, "t_kyu", "규    격", "row_kyu", "규격 너비값이 올바르지 않습니다!", 4, false},
        {&t_dan, "t_dan", "단    위", "row_dan", "단위 너비값이 올바르지 않습니다!", 4, false},
        {&t_cnt, "t_cnt", "수    량", "row_cnt", "수량 너비값이 올바르지 않습니다!", 4, false},
        {&t_mon, "t_mon", "금    액", "row_mon", "금액 너비값이 올바르지 않습니다!", 4, false},
        {&t_dot_cnt, "t_dot_cnt", "수량소수점", "cfg_dot_cnt", "수량 소수점자리수가 올바르지 않습니다!", 1, true},
        {&t_dot_mon, "t_dot_mon", "금액소수점", "cfg_dot_mon", "금액 소수점자리수가 올바르지 않습니다!", 1, false},
    };
    QList<QWidget*> chain;
    int top = kFirstTop - kRowStep;
    for (const Row& r : rows) {
        if (r.lineAbove) {
            top += kGroupStep;
            auto* line = new QFrame(Frame1);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            placeTw(line, 120, top - (kGroupStep - kRowHeight) / 2 - 15, kFrameWidth - 240, 30);
        } else {
            top += kRowStep;
        }
        auto* label = new QLabel(QString::fromUtf8(r.label), Frame1);
        label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        placeTw(label, kLabelLeft, top, kBoxLeft - kLabelLeft - 120, kRowHeight);
        auto* box = new QLineEdit(Frame1);
        box->setObjectName(QLatin1String(r.name));
        box->setMaxLength(r.maxLength);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        placeTw(box, kBoxLeft, top, r.maxLength > 1 ? 1200 : 600, kRowHeight);
        *r.box = box;
        chain << box;
        m_settings.append({box, r.column, QString::fromUtf8(r.message)});
    }
    const int frame1Height = top + kRowHeight + 240;
    placeTw(Frame1, 120, 120, kFrameWidth, frame1Height);

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    const int frame2Top = 120 + frame1Height + 60;
    placeTw(Frame2, 120, frame2Top, kFrameWidth, 735);
    t_chk = new QCheckBox(QStringLiteral("열너비값 및 소수점 자리수를 저장합니다!"), Frame2);
    t_chk->setObjectName(QStringLiteral("t_chk"));
    t_chk->setChecked(true);
    placeTw(t_chk, 240, 180, 4080, 375);
    cmd_ok = new QToolButton(Frame2);
    cmd_ok->setObjectName(QStringLiteral("cmd_ok"));
    cmd_ok->setIcon(standardIcon(this, QStyle::SP_DialogSaveButton));
    cmd_ok->setToolTip(QStringLiteral("저장"));
    placeTw(cmd_ok, kFrameWidth - 1020 - 150, 135, 1020, 450);
    connect(cmd_ok, &QToolButton::clicked, this, &FA_02::save);

    setFixedSize(twipsToPx(kFrameWidth + 240), twipsToPx(frame2Top + 735 + 120));
    setEnterChain(chain, cmd_ok);
    load();
}

void FA_02::load()
{
    // Read on the connection the dialog's load made sure of (a server connection ended
    // since the start screen opened it is opened again). A read that fails is said so:
    // empty boxes would later read as "not a number". No row leaves them empty; the save
    // then writes the row.
    Recordset rs;
    switch (db().query(QStringLiteral("SELECT * FROM TA1"), {}, &rs)) {
    case Found::Failed:
        msg_err(ctx(), QStringLiteral("프로그램 검색오류!"), db().lastError());
        return;
    case Found::NoRow:
        return;
    case Found::Row:
        break;
    }
    for (const Setting& s : std::as_const(m_settings))
        s.box->setText(settingText(rs.value(QLatin1String(s.column))));
}

void FA_02::save()
{
    // Whole numbers, halves to the even one; widths are kept in 32 bits, decimal places
    // in 16. A box whose figure cannot be stored so ("9e99" fits in four characters) is
    // refused like one that is no number, before anything is asked or written.
    const int dotFrom = m_settings.size() - 2;
    QList<int> whole;
    for (int i = 0; i < m_settings.size(); ++i) {
        const Setting& s = m_settings[i];
        double v = 0;
        const bool number = readFigure(s.box->text(), &v) == FigureText::Number;
        const qint64 lo = i < dotFrom ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint16>::min();
        const qint64 hi = i < dotFrom ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint16>::max();
        const qint64 r = number ? roundHalfEven(v) : 0;
        if (!number || r < lo || r > hi) {
            refuse(s.message, s.box);
            return;
        }
        whole << int(r);
    }
    if (!checkConnection())
        return;
    if (!msg_ask(ctx(), QStringLiteral("열너비값및소수점설정을 저장하시겠습니까?")))
        return;

    QStringList sets;
    QStringList columns;
    QVariantList params;
    for (int i = 0; i < m_settings.size(); ++i) {
        const QString column = QLatin1String(m_settings[i].column);
        sets << column + QStringLiteral("=?");
        columns << column;
        params << whole[i];
    }
    QString error;
    bool good = false;
    {
        Transaction tx(db());
        if (tx.ok()) {
            const int changed = db().exec(QStringLiteral("UPDATE TA1 SET ") + sets.join(QLatin1Char(',')), params);
            // Without a settings row nobody can log in; the save puts the row back.
            if (changed == 0)
                good = db().exec(QStringLiteral("INSERT INTO TA1 (%1) VALUES (%2)")
                                     .arg(columns.join(QLatin1Char(',')),
                                          QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                                 params)
                    == 1;
            else
                good = changed > 0;
            if (!good)
                error = db().lastError();
            else if (!tx.commit()) {
                good = false;
                error = tx.error();
            }
        } else {
            error = tx.error();
        }
    }
    if (!good) {
        msg_err(ctx(), QStringLiteral("저장실패!"), error);
        return;
    }

    AppContext& c = ctx();
    c.row_usr = whole[0];
    c.row_cst_nam = whole[1];
    c.row_gbn = whole[2];
    c.row_cod = whole[3];
    c.row_nam = whole[4];
    c.row_kyu = whole[5];
    c.row_dan = whole[6];
    c.row_cnt = whole[7];
    c.row_mon = whole[8];
    c.cfg_dot_cnt = whole[9];
    c.cfg_dot_mon = whole[10];
    saved = 1;
    msg_info(c, QStringLiteral("저장완료!"));
    accept();
}
