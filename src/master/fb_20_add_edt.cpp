#include "master/fb_20_add_edt.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/text.h"

#include <QLineEdit>

namespace {

// Decimal places a stored figure really has, so the box shows it whole.
int decimalsOf(double value)
{
    const QString plain = plainNum(value);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(plain.size() - dot - 1);
}

} // namespace

FB_20_add_edt::FB_20_add_edt(AppContext& ctx, QWidget* parent) : MasterDialog(ctx, QStringLiteral("FB_20_add_edt"), parent)
{
    t_gbn = addTextBox("t_gbn", QStringLiteral("구    분"));
    t_cod = addTextBox("t_cod", QStringLiteral("코    드"));
    t_nam = addTextBox("t_nam", QStringLiteral("명    칭"));
    t_kyu = addTextBox("t_kyu", QStringLiteral("규    격"));
    t_dan = addTextBox("t_dan", QStringLiteral("단    위"));
    t_ipt = addNumberBox("t_ipt", QStringLiteral("입고단가"));
    t_cht = addNumberBox("t_cht", QStringLiteral("출고단가"));
    t_stc = addNumberBox("t_stc", QStringLiteral("적정재고"));
    t_big = addTextBox("t_big", QStringLiteral("비    고"));
    m_figures[0] = {t_ipt, "입고단가가 올바르지 않습니다!", 0, {}};
    m_figures[1] = {t_cht, "출고단가가 올바르지 않습니다!", 0, {}};
    m_figures[2] = {t_stc, "적정재고가 올바르지 않습니다!", 0, {}};
    setKeyBox(t_cod);
    setInsertFocus(t_cod);
    finishLayout();
}

Found FB_20_add_edt::loadRow(const QString& code)
{
    Recordset r;
    const Found found = db().query(QStringLiteral("SELECT gbn, cod, nam, kyu, dan, ipt, cht, stc, big FROM TB2"
                                                  " WHERE cod = ? AND lev = 0"),
                                   {code}, &r);
    if (found != Found::Row)
        return found;
    t_gbn->setText(r.text(QStringLiteral("gbn")));
    t_cod->setText(r.text(QStringLiteral("cod")));
    t_nam->setText(r.text(QStringLiteral("nam")));
    t_kyu->setText(r.text(QStringLiteral("kyu")));
    t_dan->setText(r.text(QStringLiteral("dan")));
    t_big->setText(r.text(QStringLiteral("big")));
    const char* const columns[] = {"ipt", "cht", "stc"};
    for (int i = 0; i < 3; ++i) {
        Figure& f = m_figures[i];
        f.stored = r.number(QLatin1String(columns[i]));
        f.shown = fmtNum(f.stored, decimalsOf(f.stored));
        f.box->setText(f.shown);
    }
    m_key = r.text(QStringLiteral("cod"));
    m_loaded = true;
    return found;
}

double FB_20_add_edt::figure(int i) const
{
    const Figure& f = m_figures[i];
    if (m_loaded && f.box->text() == f.shown)
        return f.stored;
    return numberOf(f.box);
}

bool FB_20_add_edt::checkBoxes()
{
    if (!requireText(t_gbn, QStringLiteral("구분이 비어있습니다!")) || !requireText(t_cod, QStringLiteral("코드가 비어있습니다!"))
        || !requireText(t_nam, QStringLiteral("명칭이 비어있습니다!"))
        || !requireText(t_dan, QStringLiteral("단위가 비어있습니다!")))
        return false;
    // A price or target stock left empty is 0; anything else must be a number of at least
    // 0, or the user would find a typing slip stored as 0 without a word.
    for (const Figure& f : m_figures) {
        if (f.box->text().trimmed().isEmpty())
            continue;
        bool ok = false;
        const double v = parseNum(f.box->text(), &ok);
        if (!ok || v < 0)
            return refuse(QString::fromUtf8(f.refusal), f.box);
    }
    return true;
}

bool FB_20_add_edt::checkNewKey()
{
    // Movements and bills of materials carry the code alone, so it is unique over
    // materials and products together.
    return refuseIfExists(QStringLiteral("SELECT cod FROM TB2 WHERE cod = ?"), {t_cod->text()},
                          QStringLiteral("동일한 코드가 존재합니다!"), t_cod);
}

bool FB_20_add_edt::insertRow(QString*)
{
    return db().exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, kyu, dan, ipt, cht, stc, big)"
                                    " VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {t_gbn->text(), t_cod->text(), t_nam->text(), t_kyu->text(), t_dan->text(), figure(0),
                      figure(1), figure(2), t_big->text()})
           == 1;
}

bool FB_20_add_edt::updateRow(QString* error)
{
    const int n = db().exec(QStringLiteral("UPDATE TB2 SET gbn = ?, nam = ?, kyu = ?, dan = ?, ipt = ?, cht = ?, stc = ?,"
                                           " big = ? WHERE cod = ? AND lev = 0"),
                            {t_gbn->text(), t_nam->text(), t_kyu->text(), t_dan->text(), figure(0), figure(1),
                             figure(2), t_big->text(), m_key});
    if (n == 0)
        *error = QStringLiteral("[") + m_key + QStringLiteral("]항목이 존재하지 않습니다!");
    return n == 1;
}
