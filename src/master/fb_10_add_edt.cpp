#include "master/fb_10_add_edt.h"

#include "common/app_context.h"
#include "common/location.h"
#include "common/messages.h"
#include "data/movement_rules.h"
#include "data/schema.h"
#include "data/text_match.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const QString kLocationKind = QStringLiteral("관리그룹");

struct Kind {
    const char* name;
    const char* letter;
};

// The letter fixes where a kind stands in the lists, which sort by it.
const Kind kKinds[] = {{"매입입고", "A"}, {"매출출고", "B"}, {"매입매출", "C"}, {"관리그룹", "D"}};

} // namespace

FB_10_add_edt::FB_10_add_edt(AppContext& ctx, QWidget* parent) : MasterDialog(ctx, QStringLiteral("FB_10_add_edt"), parent)
{
    t_tmp_gbn = new QLineEdit(Frame2);
    t_tmp_gbn->setObjectName(QStringLiteral("t_tmp_gbn"));
    t_tmp_gbn->hide();

    t_gbn = new QComboBox;
    t_gbn->setObjectName(QStringLiteral("t_gbn"));
    for (const Kind& k : kKinds)
        t_gbn->addItem(QString::fromUtf8(k.name));
    t_gbn->setCurrentIndex(0);
    addRow(t_gbn, QStringLiteral("거래구분"));
    t_nam = addTextBox("t_nam", QStringLiteral("거래처명"));
    t_dam = addTextBox("t_dam", QStringLiteral("담당자명"));
    t_tel = addTextBox("t_tel", QStringLiteral("전화번호"));
    t_fax = addTextBox("t_fax", QStringLiteral("팩스번호"));
    t_big = addTextBox("t_big", QStringLiteral("비    고"));
    setKeyBox(t_nam);
    setInsertFocus(t_nam);
    finishLayout();
}

QString FB_10_add_edt::kindLetter(const QString& kind)
{
    for (const Kind& k : kKinds)
        if (kind == QString::fromUtf8(k.name))
            return QString::fromUtf8(k.letter);
    return {};
}

void FB_10_add_edt::setRow(const QString& kind, const QString& name, const QString& dam, const QString& tel,
                           const QString& fax, const QString& big)
{
    t_tmp_gbn->setText(kind);
    t_nam->setText(name);
    t_dam->setText(dam);
    t_tel->setText(tel);
    t_fax->setText(fax);
    t_big->setText(big);
    m_key = name;
}

void FB_10_add_edt::activated()
{
    if (modeText() == QLatin1String("edt")) {
        const int i = t_gbn->findText(t_tmp_gbn->text());
        if (i >= 0)
            t_gbn->setCurrentIndex(i);
    }
}

bool FB_10_add_edt::checkBoxes()
{
    return requireText(t_nam, QStringLiteral("거래처명이 비어있습니다!"));
}

bool FB_10_add_edt::checkNewKey()
{
    // Stock corrections write this name as their partner; a partner of that name would
    // mix its movements with theirs.
    if (t_nam->text() == QStringLiteral("재고수정"))
        return refuse(QStringLiteral("등록할 수 없는 거래처명입니다!"), t_nam);
    if (keyTooLong(t_nam->text()))
        return refuse(keyTooLongMessage(QStringLiteral("거래처명은")), t_nam);
    return refuseIfExists(QStringLiteral("SELECT nam FROM TB1 WHERE ") + textmatch::eq(db(), QStringLiteral("nam")),
                          {t_nam->text()},
                          QStringLiteral("동일한 거래처명이 존재합니다!"), t_nam);
}

RuleCheck FB_10_add_edt::kindChangeCheck(const QString& from)
{
    // Within the partners, and within the locations, the kind may change freely.
    const QString to = t_gbn->currentText();
    if (from == to || (from != kLocationKind && to != kLocationKind))
        return {};
    // Movements keep their stock under the location's name and accounts work in it: a
    // location turned into a partner would leave them without a location, and a partner
    // turned into one would carry movements that meant something else.
    const QString what = from == kLocationKind
        ? QStringLiteral("관리그룹이므로 거래구분을 변경할 수 없습니다!")
        : QStringLiteral("거래처이므로 관리그룹으로 변경할 수 없습니다!");
    const struct {
        const char* sql;
        int params;
        const char* refusal;
    } refs[] = {{"SELECT idx FROM TC1 WHERE cst = ? OR grp = ? LIMIT 1", 2, "]입출고내역이 존재하는 "},
                {"SELECT nam FROM TA2 WHERE grp = ? LIMIT 1", 1, "]접속계정이 존재하는 "}};
    for (const auto& ref : refs) {
        QVariantList params;
        for (int i = 0; i < ref.params; ++i)
            params << m_key;
        RuleCheck c;
        switch (db().query(QString::fromLatin1(ref.sql), params)) {
        case Found::NoRow:
            continue;
        case Found::Row:
            c.ok = false;
            c.message = QLatin1Char('[') + m_key + QString::fromUtf8(ref.refusal) + what;
            c.focus = t_gbn->objectName();
            return c;
        case Found::Failed:
            // A look-up that could not run lets no change through.
            return lookupFailed(db());
        }
    }
    return {};
}

RuleCheck FB_10_add_edt::storedKindCheck()
{
    Recordset r;
    switch (db().query(QStringLiteral("SELECT gbn FROM TB1 WHERE nam = ?"), {m_key}, &r)) {
    case Found::Row: {
        const QString stored = r.value(0).toString();
        RuleCheck c = kindChangeCheck(stored);
        if (!c.ok && c.focus == t_gbn->objectName() && stored != t_tmp_gbn->text()) {
            // Another workstation changed the kind after this dialog read it. The user did
            // not make that change: say who did, and hold the kind on file from now on, so
            // the next save judges against it and the other fields can still be saved.
            c.message = QLatin1Char('[') + m_key + QStringLiteral("]다른 작업장에서 거래구분이 ") + stored
                + QStringLiteral("(으)로 변경되었습니다!\n") + c.message;
            t_tmp_gbn->setText(stored);
            const int i = t_gbn->findText(stored);
            if (i >= 0)
                t_gbn->setCurrentIndex(i);
        }
        return c;
    }
    case Found::NoRow:
        // Deleted meanwhile: the update finds no row and says so.
        return {};
    case Found::Failed:
        break;
    }
    return lookupFailed(db());
}

bool FB_10_add_edt::checkEdit()
{
    // What the user saw; the write judges again against what is on file.
    return passes(kindChangeCheck(t_tmp_gbn->text()));
}

bool FB_10_add_edt::insertRow(QString*)
{
    const QString kind = t_gbn->currentText();
    return db().exec(QStringLiteral("INSERT INTO TB1 (chk, gbn, nam, dam, tel, fax, big) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {kindLetter(kind), kind, t_nam->text(), t_dam->text(), t_tel->text(), t_fax->text(),
                      t_big->text()})
           == 1;
}

bool FB_10_add_edt::updateRow(QString* error)
{
    // Every update writes the kind, so each one judges it, under the lock every movement
    // save and delete takes, against the kind on file: another workstation may have
    // changed it since the list was read and saved a movement that rests on the new kind;
    // writing back the old one would strand that movement. A save that waits for the lock
    // finds the new kind.
    const QString kind = t_gbn->currentText();
    return writeRow(QStringLiteral("UPDATE TB1 SET chk = ?, gbn = ?, dam = ?, tel = ?, fax = ?, big = ? WHERE nam = ?"),
                    {kindLetter(kind), kind, t_dam->text(), t_tel->text(), t_fax->text(), t_big->text(), m_key}, m_key,
                    error, [this] { return storedKindCheck(); });
}

int FB_10_add_edt::savedAfterInsert() const
{
    return t_gbn->currentText() == kLocationKind ? 100 : 1;
}

void FB_10_add_edt::afterInsert()
{
    location_fill(ctx(), ctx().homeLocation);
}

void FB_10_add_edt::closing()
{
    // The list refreshed already; a location inserted last is offered at home once more.
    if (saved == 100)
        location_fill(ctx(), ctx().homeLocation);
}
