/*
 * Edits one TB2 item row at the dialog's fixed level. loadItem fills the boxes from the row and
 * remembers each figure's stored value along with the text it was shown as. figure() then returns
 * the stored value while the box still shows that text, so an untouched price or stock is saved
 * without the display's rounding. insertItem and updateItem write the boxes and these figures, and
 * the stored values are used only after a successful loadItem.
 */
#include "master/item_dialog.h"

#include "common/text.h"
#include "data/text_match.h"

#include <QLineEdit>

ItemDialog::ItemDialog(AppContext& ctx, const QString& formName, int level, QWidget* parent)
    : MasterDialog(ctx, formName, parent), m_level(level)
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
    setKeyBox(t_cod);
    setInsertFocus(t_cod);
}

QLineEdit* ItemDialog::figureBox(int i) const
{
    QLineEdit* const boxes[kFigures] = {t_ipt, t_cht, t_stc};
    return boxes[i];
}

Found ItemDialog::loadItem(const QString& code)
{
    Recordset r;
    const Found found = db().query(QStringLiteral("SELECT gbn, cod, nam, kyu, dan, ipt, cht, stc, big FROM TB2"
                                                  " WHERE cod = ? AND lev = ?"),
                                   {code, m_level}, &r);
    // Anything but a row (none found, or a failed query) is handed back with the boxes and
    // m_loaded left as they were.
    if (found != Found::Row)
        return found;
    t_gbn->setText(r.text(QStringLiteral("gbn")));
    t_cod->setText(r.text(QStringLiteral("cod")));
    t_nam->setText(r.text(QStringLiteral("nam")));
    t_kyu->setText(r.text(QStringLiteral("kyu")));
    t_dan->setText(r.text(QStringLiteral("dan")));
    t_big->setText(r.text(QStringLiteral("big")));
    const char* const columns[kFigures] = {"ipt", "cht", "stc"};
    for (int i = 0; i < kFigures; ++i) {
        Loaded& f = m_figures[i];
        f.stored = r.number(QLatin1String(columns[i]));
        f.shown = fmtNum(f.stored, shownDecimals(i, f.stored));
        figureBox(i)->setText(f.shown);
    }
    m_key = r.text(QStringLiteral("cod"));
    m_loaded = true;
    return found;
}

double ItemDialog::figure(int i) const
{
    const Loaded& f = m_figures[i];
    // If the stored value is 1234.567 and it is shown with fewer places, an unchanged box still
    // saves 1234.567; once the text differs, the box is read afresh by numberOf.
    if (m_loaded && figureBox(i)->text() == f.shown)
        return f.stored;
    return numberOf(figureBox(i));
}

bool ItemDialog::requireNames()
{
    QString message;
    if (QLineEdit* box = firstRefusedName(&message))
        return refuse(message, box);
    return true;
}

bool ItemDialog::checkNewKey()
{
    // Movements and bills of materials carry the code alone, so it is unique over
    // materials and products together.
    return refuseIfExists(QStringLiteral("SELECT cod FROM TB2 WHERE ") + textmatch::eq(db(), QStringLiteral("cod")),
                          {t_cod->text()},
                          QStringLiteral("동일한 코드가 존재합니다!"), t_cod);
}

bool ItemDialog::insertItem()
{
    // The level comes from the constructor, so one dialog class serves each level it is built
    // with.
    return db().exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, kyu, dan, ipt, cht, stc, big)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {m_level, t_gbn->text(), t_cod->text(), t_nam->text(), t_kyu->text(), t_dan->text(), figure(0),
                      figure(1), figure(2), t_big->text()})
           == 1;
}

int ItemDialog::updateItem(const QString& key)
{
    // Returns the count of rows changed; 0 means no row has that code at this dialog's level.
    return db().exec(QStringLiteral("UPDATE TB2 SET gbn = ?, nam = ?, kyu = ?, dan = ?, ipt = ?, cht = ?, stc = ?,"
                                    " big = ? WHERE cod = ? AND lev = ?"),
                     {t_gbn->text(), t_nam->text(), t_kyu->text(), t_dan->text(), figure(0), figure(1), figure(2),
                      t_big->text(), key, m_level});
}
