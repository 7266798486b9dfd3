#include "stock/stock_cross_tab.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/item_filter.h"
#include "common/text.h"
#include "data/db.h"
#include "data/row_reader.h"
#include "data/text_match.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QLabel>
#include <QMap>
#include <algorithm>

namespace {

const int kFirstLocation = 11;

// A shortage counts as none when it rounds to 0 at 9 places: sums of decimal quantities
// leave binary residue that must not list an item as short.
bool isShort(double shortage)
{
    return shortage <= -0.0000000005;
}

} // namespace

StockCrossTab::StockCrossTab(AppContext& ctx, int level, QWidget* parent)
    : ListForm(ctx, level == 0 ? QStringLiteral("FE_12") : QStringLiteral("FE_13"), QStringLiteral("ext"), parent),
      m_level(level)
{
    addDate(QStringLiteral("재고기준일자"), "t_date2");
    addFilter();
    addSearchField({QStringLiteral("코    드"), QStringLiteral("명    칭"), QStringLiteral("기타항목")});
    // The bar names the view, not a location: every location is shown whatever the account.
    addLocationBar(LocationFill::Form);
    t_location->addItem(level == 0 ? QStringLiteral("통합자재재고현황") : QStringLiteral("통합제품재고현황"));
    la_not->setText(QStringLiteral("해당 관리그룹의 데이터를 표시합니다!"));
    addQueryCopy();
    setPrintCaption(QStringLiteral("(인쇄)입고내역리스트"));
    addOption(QStringLiteral("전체데이터내역보기"));
    addOption(QStringLiteral("과부족상태데이터만"));
    frm_load();
}

void StockCrossTab::fillFilters()
{
    fillCategories(m_level);
}

int StockCrossTab::fillList()
{
    Db& db = ctx().db();
    const ItemCondition c = itemCondition(db, QStringLiteral("p."), chosenCategory(t_gbn), t_chk->currentIndex(), searchText());
    // The items are chosen once and their movements read by code from the covering index
    // TC1(cod, grp, dat, ...): joining every movement to its item instead tests the item's
    // level and search once per movement, which costs more than the sum itself.
    const QString sums = QStringLiteral("SELECT z.cod, z.grp, SUM(z.ipt_cnt - z.cht_cnt) FROM TC1 z"
                                        " WHERE z.dat <= ? AND z.cod IN (SELECT p.cod FROM TB2 p WHERE p.lev = ? AND ")
        + c.sql + QStringLiteral(") GROUP BY z.cod, z.grp");
    showQuery(sums);
    QVariantList params{date2(), m_level};
    params << c.params;
    Recordset items;
    QVariantList itemParams{m_level};
    itemParams << c.params;
    if (db.query(QStringLiteral("SELECT p.cod, p.gbn, p.nam, p.kyu, p.dan, p.ipt, p.stc, p.big FROM TB2 p WHERE p.lev = ? AND ")
                     + c.sql + QStringLiteral(" ORDER BY ")
                     + textmatch::orderKeys(db, {QStringLiteral("p.gbn"), QStringLiteral("p.cod"), QStringLiteral("p.nam")}),
                 itemParams, &items)
        == Found::Failed)
        return -1;

    // Codes equal but for letter case are one item, as the database compares them: each
    // item's code is folded once, and a sum row finds its item by the code as spelled,
    // folding only a spelling no item has.
    QHash<QString, int> slotOfFolded;
    QHash<QString, int> slotOfCode;
    std::vector<int> itemSlot;
    itemSlot.reserve(size_t(items.rows().size()));
    for (const auto& item : items.rows()) {
        const QString code = item[0].toString();
        auto it = slotOfCode.constFind(code);
        if (it == slotOfCode.cend()) {
            const int slot = int(slotOfFolded.emplace(code.toCaseFolded(), int(slotOfFolded.size())).value());
            it = slotOfCode.insert(code, slot);
        }
        itemSlot.push_back(it.value());
    }

    // The sums, typed, one location spelling at a time; the same for locations: names
    // equal but for letter case are one location.
    struct Cell {
        int slot;
        int spelling;
        double value;
    };
    std::vector<Cell> cellList;
    QStringList spellings;
    int sumRowCount = 0;
    {
        RowReader sumRows(db, sums, params);
        if (!sumRows.ok()) {
            db.setLastError(sumRows.error());
            return -1;
        }
        QHash<QString, int> spellingIndex;
        QString lastCode;
        int lastSlot = -1;
        QString lastPlace;
        int lastSpelling = -1;
        while (sumRows.next()) {
            ++sumRowCount;
            const CellValue code = sumRows.value(0);
            if (sumRowCount == 1 || code.text != lastCode || code.kind != CellValue::Text) {
                lastCode = code.keyText();
                auto it = slotOfCode.constFind(lastCode);
                if (it == slotOfCode.cend())
                    it = slotOfCode.insert(lastCode, slotOfFolded.value(lastCode.toCaseFolded(), -1));
                lastSlot = it.value();
            }
            const CellValue place = sumRows.value(1);
            if (lastSpelling < 0 || place.text != lastPlace || place.kind != CellValue::Text) {
                lastPlace = place.keyText();
                auto it = spellingIndex.constFind(lastPlace);
                if (it == spellingIndex.cend()) {
                    it = spellingIndex.insert(lastPlace, int(spellings.size()));
                    spellings << lastPlace;
                }
                lastSpelling = it.value();
            }
            if (lastSlot >= 0)
                cellList.push_back({lastSlot, lastSpelling, sumRows.value(2).number()});
        }
        if (sumRows.failed()) {
            db.setLastError(sumRows.error());
            return -1;
        }
    }
    if (sumRowCount == 0)
        return 0;

    // The columns stand in name order with letter case ignored, each under the first
    // spelling in that order.
    QMap<QString, QString> locationNames; // folded name -> the first spelling in order
    for (const QString& name : std::as_const(spellings)) {
        const QString key = name.toCaseFolded();
        auto it = locationNames.find(key);
        if (it == locationNames.end() || name < it.value())
            locationNames[key] = name;
    }
    QHash<QString, int> column;
    QStringList headers;
    for (auto it = locationNames.cbegin(); it != locationNames.cend(); ++it) {
        column.insert(it.key(), int(headers.size()));
        headers << it.value();
    }
    std::vector<int> columnOfSpelling;
    columnOfSpelling.reserve(size_t(spellings.size()));
    for (const QString& name : std::as_const(spellings))
        columnOfSpelling.push_back(column.value(name.toCaseFolded()));
    const int locations = int(headers.size());
    const int cols = kFirstLocation + locations + 1;

    // Per item slot and location: the sum, and whether any movement counted.
    const size_t slotCount = size_t(slotOfFolded.size());
    std::vector<double> value(slotCount * size_t(locations), 0.0);
    std::vector<char> present(slotCount * size_t(locations), 0);
    std::vector<char> slotHasSums(slotCount, 0);
    for (const Cell& cell : cellList) {
        const size_t at = size_t(cell.slot) * size_t(locations) + size_t(columnOfSpelling[size_t(cell.spelling)]);
        value[at] += cell.value;
        present[at] = 1;
        slotHasSums[size_t(cell.slot)] = 1;
    }

    const int dotCnt = ctx().cfg_dot_cnt;
    const int dotMon = ctx().cfg_dot_mon;
    const bool shortOnly = option() == 1;
    ms->setRedraw(false);
    ms->setCols(cols);
    ms->setRows(1);
    m_hide.assign(1, false);
    int r = 0;
    for (qsizetype itemRow = 0; itemRow < items.rows().size(); ++itemRow) {
        const auto& item = items.rows()[itemRow];
        const size_t slot = size_t(itemSlot[size_t(itemRow)]);
        if (!slotHasSums[slot])
            continue;
        const double* const sumOf = value.data() + slot * size_t(locations);
        const char* const counted = present.data() + slot * size_t(locations);
        r = ms->rows();
        ms->setRows(r + 1);
        for (int k = 0; k < 5; ++k)
            ms->setText(r, k + 1, item[k == 0 ? 1 : (k == 1 ? 0 : k)].toString());
        // A figure as shown is its value rounded to the shown places: no need to read the
        // text back.
        const double priceShown = roundHalfAway(item[5].toDouble(), dotMon);
        const double targetShown = roundHalfAway(item[6].toDouble(), dotCnt);
        const QString price = fmtNum(priceShown, dotMon);
        const QString target = fmtNum(targetShown, dotCnt);
        ms->setText(r, 6, price);
        ms->setText(r, 7, target);
        // What the grid shows adds up: the total is the sum of the cells as shown, value
        // and shortage follow from the shown total, price and target.
        double shown = 0;
        double exact = 0;
        for (int i = 0; i < locations; ++i) {
            if (!counted[i]) {
                ms->setText(r, kFirstLocation + i, QStringLiteral("0"));
                continue;
            }
            const double cell = roundHalfAway(sumOf[i], dotCnt);
            ms->setText(r, kFirstLocation + i, fmtNum(cell, dotCnt));
            shown += cell;
            exact += sumOf[i];
        }
        const double totalShown = roundHalfAway(shown, dotCnt);
        ms->setText(r, 8, fmtNum(totalShown, dotCnt));
        ms->setText(r, 9, fmtNum(totalShown * priceShown, dotMon));
        ms->setText(r, 10, fmtNum(totalShown - targetShown, dotCnt));
        ms->setText(r, cols - 1, item[7].toString());
        m_hide.push_back(shortOnly && !isShort(exact - item[6].toDouble()));
    }
    ms->setRedraw(true);

    const ColWidth cnt = ColWidth::setting(&AppContext::row_cnt);
    const ColWidth mon = ColWidth::setting(&AppContext::row_mon);
    QList<ListColumn> columns{{},
                              {QStringLiteral("품목구분"), ColWidth::setting(&AppContext::row_gbn)},
                              {QStringLiteral("품목코드"), ColWidth::setting(&AppContext::row_cod)},
                              {QStringLiteral("품 목 명"), ColWidth::setting(&AppContext::row_nam)},
                              {QStringLiteral("규    격"), ColWidth::setting(&AppContext::row_kyu)},
                              {QStringLiteral("단위"), ColWidth::setting(&AppContext::row_dan)},
                              {QStringLiteral("입고단가"), mon, Qt::AlignRight},
                              {QStringLiteral("적정재고"), cnt, Qt::AlignRight},
                              {QStringLiteral("수량합계"), cnt, Qt::AlignRight},
                              {QStringLiteral("금액합계"), mon, Qt::AlignRight},
                              {QStringLiteral("과 부 족"), cnt, Qt::AlignRight}};
    for (const QString& h : headers)
        columns.append({h, cnt, Qt::AlignRight});
    columns.append({QStringLiteral("비    고"), ColWidth::setting(&AppContext::row_nam)});
    setColumns(columns);
    return ms->rows() - 1;
}

void StockCrossTab::ms_format()
{
    ListForm::ms_format();
    for (int r = 1; r < ms->rows() && r < int(m_hide.size()); ++r)
        if (m_hide[r])
            ms->setRowHeight(r, 0);
}
