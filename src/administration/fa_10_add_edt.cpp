/*
 * Builds the dialog that adds or edits one TA2 account: a location combo filled from the TB1
 * locations after kAllLocations, name and password boxes, five rights boxes and a remark. For an
 * edit, setRow fills the boxes and keeps the name as the key, and activated then picks the
 * account's group in the combo. checkBoxes and checkNewKey run before insertRow or updateRow. Both
 * writes go through writeAccount, which hands writeRow a location check unless kAllLocations is
 * chosen. Passwords are bound only as hashPassword's result, and an edit with an empty password
 * box leaves pas out of the UPDATE.
 */
#include "administration/fa_10_add_edt.h"

#include "common/app_context.h"
#include "data/movement_rules.h"
#include "data/password.h"
#include "data/text_match.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {

const QString kAllLocations = QStringLiteral("통합관리");

} // namespace

FA_10_add_edt::FA_10_add_edt(AppContext& ctx, QWidget* parent)
    : MasterDialog(ctx, QStringLiteral("FA_10_add_edt"), parent)
{
    // Hidden holder of the edited account's group: setRow writes it and activated reads it to
    // choose the combo entry.
    t_tmp_grp = new QLineEdit(Frame2);
    t_tmp_grp->setObjectName(QStringLiteral("t_tmp_grp"));
    t_tmp_grp->hide();

    t_grp = new QComboBox;
    t_grp->setObjectName(QStringLiteral("t_grp"));
    addRow(t_grp, QStringLiteral("관리그룹"));
    t_nam = addTextBox("t_nam", QStringLiteral("접속계정"));
    t_nam->setMaxLength(20);
    t_pas = addTextBox("t_pas", QStringLiteral("비밀번호"));
    t_pas->setMaxLength(20);
    // Readable while it is typed (there is no second box to confirm it), hidden once the
    // focus leaves it.
    t_pas->setEchoMode(QLineEdit::PasswordEchoOnEdit);

    // The five rights share one form row. Captions and box pointers are in the same order
    // ch1..ch5, which rightBoxes and the columns m_xls..m_stc also follow.
    auto* rights = new QWidget;
    rights->setObjectName(QStringLiteral("fm_right"));
    auto* row = new QHBoxLayout(rights);
    row->setContentsMargins(0, 0, 0, 0);
    const char* const captions[] = {"엑셀", "등록", "수정", "삭제", "재고"};
    QCheckBox** boxes[] = {&ch1, &ch2, &ch3, &ch4, &ch5};
    for (int i = 0; i < 5; ++i) {
        *boxes[i] = new QCheckBox(QString::fromUtf8(captions[i]), rights);
        (*boxes[i])->setObjectName(QStringLiteral("ch%1").arg(i + 1));
        row->addWidget(*boxes[i]);
    }
    addRow(rights, QStringLiteral("사용권한"));
    t_big = addTextBox("t_big", QStringLiteral("비    고"));
    setKeyBox(t_nam);
    setInsertFocus(t_nam);
    finishLayout();

    // Load: every location by name after "통합관리"; a list that cannot be read leaves
    // "통합관리" alone.
    saved = 0;
    t_grp->addItem(kAllLocations);
    Recordset r;
    if (db().query(QStringLiteral("SELECT nam FROM TB1 WHERE gbn = '관리그룹' ORDER BY ")
                       + textmatch::orderKey(db(), QStringLiteral("nam")),
                   {}, &r) == Found::Row)
        for (; !r.eof(); r.next())
            t_grp->addItem(r.value(0).toString());
    // Index 0 is kAllLocations, so a new account starts with it chosen.
    t_grp->setCurrentIndex(0);
}

void FA_10_add_edt::setRow(const QString& grp, const QString& name, const QList<bool>& rights, const QString& big)
{
    t_tmp_grp->setText(grp);
    t_nam->setText(name);
    const QList<QCheckBox*> boxes = rightBoxes();
    // The loop stops at the shorter list, so a rights list with fewer than five entries leaves the
    // remaining boxes as they were.
    for (int i = 0; i < boxes.size() && i < rights.size(); ++i)
        boxes[i]->setChecked(rights[i]);
    t_big->setText(big);
    // The key is the name as the list gave it; updateRow's WHERE binds this, and the name box's
    // text is not used there.
    m_key = name;
}

void FA_10_add_edt::activated()
{
    // Only an edit picks a group here; an add keeps index 0.
    if (modeText() != QLatin1String("edt"))
        return;
    // A group that is no longer a location stays the account's unless another is chosen.
    int i = t_grp->findText(t_tmp_grp->text());
    // Example: if the account's group "X" is not in the combo, it is appended, becomes the last
    // index and is selected, so saving unchanged writes "X" back.
    if (i < 0) {
        t_grp->addItem(t_tmp_grp->text());
        i = t_grp->count() - 1;
    }
    t_grp->setCurrentIndex(i);
}

bool FA_10_add_edt::checkBoxes()
{
    if (!requireText(t_nam, QStringLiteral("접속계정이 비어있습니다!")))
        return false;
    const bool add = modeText() == QLatin1String("add");
    // An edit with an empty password box keeps the stored password.
    if (add && !requireText(t_pas, QStringLiteral("비밀번호가 비어있습니다!")))
        return false;
    // The administrator account's name is refused only on an add.
    if (add && t_nam->text() == kAdminAccount)
        return refuse(QStringLiteral("관리자계정은 등록할 수 없습니다!"), t_nam);
    return true;
}

bool FA_10_add_edt::checkNewKey()
{
    return refuseIfExists(QStringLiteral("SELECT nam FROM TA2 WHERE ") + textmatch::eq(db(), QStringLiteral("nam")),
                          {t_nam->text()}, QStringLiteral("동일한 접속계정이 존재합니다!"), t_nam);
}

QVariantList FA_10_add_edt::rightValues() const
{
    QVariantList v;
    // Each box gives 1 or 0, in the order ch1..ch5, matching m_xls, m_add, m_edt, m_del, m_stc in
    // both statements.
    for (const QCheckBox* box : rightBoxes())
        v << (box->isChecked() ? 1 : 0);
    return v;
}

bool FA_10_add_edt::writeAccount(const QString& sql, const QVariantList& params, QString* error)
{
    // The location is confirmed under the lock a location's delete and kind change take,
    // so neither can slip in between the look and the write.
    const QString grp = t_grp->currentText();
    std::function<RuleCheck()> confirm;
    // kAllLocations is not looked up, so it passes an empty std::function and writeRow gets no
    // location check.
    if (grp != kAllLocations)
        confirm = [this, grp] { return checkLocationOnFile(db(), grp); };
    return writeRow(sql, params, m_key, error, confirm);
}

bool FA_10_add_edt::insertRow(QString* error)
{
    // The parameter order is grp, nam, hashed pas, the five rights, big, which fills the nine
    // placeholders in column order.
    QVariantList params = {t_grp->currentText(), t_nam->text(), hashPassword(t_pas->text())};
    params << rightValues() << t_big->text();
    return writeAccount(QStringLiteral("INSERT INTO TA2 (grp, nam, pas, m_xls, m_add, m_edt, m_del, m_stc, big) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        params, error);
}

bool FA_10_add_edt::updateRow(QString* error)
{
    QString sql = QStringLiteral("UPDATE TA2 SET grp = ?, ");
    QVariantList params = {t_grp->currentText()};
    // Example: with an empty box the statement has eight placeholders and no pas; with a typed
    // password pas = ? is added and the hash becomes the second parameter.
    if (!t_pas->text().isEmpty()) {
        sql += QStringLiteral("pas = ?, ");
        params << hashPassword(t_pas->text());
    }
    sql += QStringLiteral("m_xls = ?, m_add = ?, m_edt = ?, m_del = ?, m_stc = ?, big = ? WHERE nam = ?");
    // m_key goes last because it binds the final WHERE nam = ?.
    params << rightValues() << t_big->text() << m_key;
    return writeAccount(sql, params, error);
}

void FA_10_add_edt::afterInsert()
{
    // After an add, only the rights boxes are cleared here.
    for (QCheckBox* box : rightBoxes())
        box->setChecked(false);
}
