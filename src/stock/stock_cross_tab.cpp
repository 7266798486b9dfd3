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
#include <QLabel>
#include <algorithm>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace {

const int kFirstLocation = 11;

// A shortage counts as none when it rounds to 0 at 9 places: sums of decimal quantities
// leave binary residue that must not list an item as short.
bool isShort(double shortage)
{
    return shortage <= -0.0000000005;
}

// Texts and their numbers, looked up by a view of a text without making a string of it.
class TextIndex {
public:
    static constexpr int kAbsent = std::numeric_limits<int>::min();

    int find(QStringView key) const
    {
        const auto it = m_numbers.find(view(key));
        return it == m_numbers.end() ? kAbsent : it->second;
    }
    // Adds a text not yet held; gives its number.
    int insert(const QString& key, int number)
    {
        m_keys.append(key);
        // The map views the list's own copy, whose characters stay put as the list grows.
        m_numbers.emplace(view(m_keys.constLast()), number);
        return number;
    }
    int size() const { return int(m_keys.size()); }
    // In the order they were added.
    const QStringList& keys() const { return m_keys; }

private:
    static std::u16string_view view(QStringView text) { return {text.utf16(), size_t(text.size())}; }

    QStringList m_keys;
    std::unordered_map<std::u16string_view, int> m_numbers;
};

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
    // The items, typed as read: the columns shown as texts, price and target stock as
    // figures.
    struct Item {
        QString texts[6]; // cod, gbn, nam, kyu, dan, big
        double price = 0;
        double target = 0;
    };
    std::vector<Item> items;
    {
        QVariantList itemParams{m_level};
        itemParams << c.params;
        RowReader itemRows(db,
                           QStringLiteral("SELECT p.cod, p.gbn, p.nam, p.kyu, p.dan, p.ipt, p.stc, p.big FROM TB2 p"
                                          " WHERE p.lev = ? AND ")
                               + c.sql + QStringLiteral(" ORDER BY ")
                               + textmatch::orderKeys(db, {QStringLiteral("p.gbn"), QStringLiteral("p.cod"),
                                                           QStringLiteral("p.nam")}),
                           itemParams);
        if (!itemRows.ok()) {
            db.setLastError(itemRows.error());
            return -1;
        }
        while (itemRows.next()) {
            Item item;
            for (int k = 0; k < 5; ++k)
                item.texts[k] = itemRows.value(k).keyText();
            item.texts[5] = itemRows.value(7).keyText();
            item.price = itemRows.value(5).number();
            item.target = itemRows.value(6).number();
            items.push_back(std::move(item));
        }
        if (itemRows.failed()) {
            db.setLastError(itemRows.error());
            return -1;
        }
    }

    // Every item is a row of its own: its code is the one the item table holds, and no
    // other item's code is one key with it. Movements carry their item's code as spelled,
    // so a sum row finds its item by that spelling; a spelling no item has is one key with
    // an item only as the database says, asked once for all such spellings.
    TextIndex slotOfCode;
    for (size_t i = 0; i < items.size(); ++i)
        if (slotOfCode.find(items[i].texts[0]) == TextIndex::kAbsent)
            slotOfCode.insert(items[i].texts[0], int(i));

    // The sums, typed, one location spelling at a time. A row's texts are looked up as
    // read, without a copy: the rows far outnumber the codes and locations.
    struct Cell {
        int slot; // an item, or -1 - n for the n-th spelling no item has
        int spelling;
        double value;
    };
    std::vector<Cell> cellList;
    TextIndex spellingIndex;
    QStringList strayCodes;
    int sumRowCount = 0;
    {
        RowReader sumRows(db, sums, params);
        if (!sumRows.ok()) {
            db.setLastError(sumRows.error());
            return -1;
        }
        auto slotOf = [&](QStringView code) {
            int slot = slotOfCode.find(code);
            if (slot == TextIndex::kAbsent) {
                strayCodes.append(code.toString());
                slot = slotOfCode.insert(strayCodes.constLast(), -int(strayCodes.size()));
            }
            return slot;
        };
        auto spellingOf = [&](QStringView place) {
            const int at = spellingIndex.find(place);
            return at != TextIndex::kAbsent ? at : spellingIndex.insert(place.toString(), spellingIndex.size());
        };
        while (sumRows.next()) {
            ++sumRowCount;
            const CellValue code = sumRows.value(0);
            const int slot = code.kind == CellValue::Text ? slotOf(code.text) : slotOf(code.keyText());
            const CellValue place = sumRows.value(1);
            const int spelling = place.kind == CellValue::Text ? spellingOf(place.text) : spellingOf(place.keyText());
            cellList.push_back({slot, spelling, sumRows.value(2).number()});
        }
        if (sumRows.failed()) {
            db.setLastError(sumRows.error());
            return -1;
        }
    }
    const QStringList& spellings = spellingIndex.keys();
    if (sumRowCount == 0)
        return 0;

    // The keys the database holds the location spellings under, and those of the stray
    // codes beside the items' codes, in one question.
    QStringList asked = spellings;
    if (!strayCodes.isEmpty()) {
        asked += strayCodes;
        for (const Item& item : items)
            asked << item.texts[0];
    }
    QStringList keyOf;
    if (!textmatch::keys(db, asked, &keyOf))
        return -1;
    if (!strayCodes.isEmpty()) {
        const qsizetype strayAt = spellings.size();
        const qsizetype itemAt = strayAt + strayCodes.size();
        std::unordered_map<QString, int> itemOfKey;
        for (size_t i = 0; i < items.size(); ++i)
            itemOfKey.try_emplace(keyOf[itemAt + qsizetype(i)], int(i));
        std::vector<int> strayItem(size_t(strayCodes.size()));
        for (qsizetype n = 0; n < strayCodes.size(); ++n) {
            const auto it = itemOfKey.find(keyOf[strayAt + n]);
            strayItem[size_t(n)] = it == itemOfKey.end() ? -1 : it->second;
        }
        std::erase_if(cellList, [&](Cell& cell) {
            if (cell.slot < 0)
                cell.slot = strayItem[size_t(-1 - cell.slot)];
            return cell.slot < 0;
        });
    }

    // One column per location key, under the spelling of it that sorts first, the columns
    // in the lists' name order.
    auto sortsFirst = [](const QString& a, const QString& b) {
        const int c = textmatch::compareInOrder(a, b);
        return c != 0 ? c < 0 : a < b;
    };
    std::unordered_map<QString, int> groupOfKey;
    QStringList groupNames;
    std::vector<int> groupOfSpelling;
    groupOfSpelling.reserve(size_t(spellings.size()));
    for (qsizetype i = 0; i < spellings.size(); ++i) {
        const auto [it, added] = groupOfKey.try_emplace(keyOf[i], int(groupNames.size()));
        if (added)
            groupNames << spellings[i];
        else if (sortsFirst(spellings[i], groupNames[it->second]))
            groupNames[it->second] = spellings[i];
        groupOfSpelling.push_back(it->second);
    }
    std::vector<int> order(size_t(groupNames.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return sortsFirst(groupNames[a], groupNames[b]); });
    QStringList headers;
    std::vector<int> columnOfGroup(order.size());
    for (size_t c = 0; c < order.size(); ++c) {
        columnOfGroup[size_t(order[c])] = int(c);
        headers << groupNames[order[c]];
    }
    std::vector<int> columnOfSpelling;
    columnOfSpelling.reserve(groupOfSpelling.size());
    for (const int g : groupOfSpelling)
        columnOfSpelling.push_back(columnOfGroup[size_t(g)]);
    const int locations = int(headers.size());
    const int cols = kFirstLocation + locations + 1;

    // Per item and location: the sum, and whether any movement counted.
    const size_t slotCount = items.size();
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
    int shownRows = 1;
    for (const char has : slotHasSums)
        shownRows += has;
    ms->setRows(shownRows);
    m_hide.assign(1, false);
    m_hide.reserve(size_t(shownRows));
    int r = 0;
    for (size_t itemRow = 0; itemRow < items.size(); ++itemRow) {
        const Item& item = items[itemRow];
        const size_t slot = itemRow;
        if (!slotHasSums[slot])
            continue;
        const double* const sumOf = value.data() + slot * size_t(locations);
        const char* const counted = present.data() + slot * size_t(locations);
        ++r;
        // Kind, code, name, specification, unit.
        ms->setText(r, 1, item.texts[1]);
        ms->setText(r, 2, item.texts[0]);
        for (int k = 2; k < 5; ++k)
            ms->setText(r, k + 1, item.texts[k]);
        // A figure as shown is its value rounded to the shown places: no need to read the
        // text back.
        const double priceShown = roundHalfAway(item.price, dotMon);
        const double targetShown = roundHalfAway(item.target, dotCnt);
        ms->setText(r, 6, fmtNum(priceShown, dotMon));
        ms->setText(r, 7, fmtNum(targetShown, dotCnt));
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
        ms->setText(r, cols - 1, item.texts[5]);
        m_hide.push_back(shortOnly && !isShort(exact - item.target));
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
