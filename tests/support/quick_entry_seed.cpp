#include "quick_entry_seed.h"

#include "test_db.h"

void seedQuickEntry(TestDb& t)
{
    const char* const partners[][3] = {{"A", "매입입고", "공급사"}, {"B", "매출출고", "고객사"},
                                       {"C", "매입매출", "양방"},   {"D", "관리그룹", "본사창고"},
                                       {"D", "관리그룹", "제2창고"}};
    for (const auto& p : partners)
        t.exec(QStringLiteral("INSERT INTO TB1 (chk, gbn, nam) VALUES (?, ?, ?)"),
               {QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2])});
    struct Item {
        int lev;
        const char* gbn;
        const char* cod;
        const char* nam;
        double ipt;
    };
    const Item items[] = {{0, "부품", "M1", "볼트", 1500}, {0, "부품", "M2", "너트", 2000}, {1, "완제품", "P1", "조립품", 3000}};
    for (const Item& i : items)
        t.exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, kyu, dan, ipt) VALUES (?, ?, ?, ?, 'S', 'EA', ?)"),
               {i.lev, QString::fromUtf8(i.gbn), QString::fromUtf8(i.cod), QString::fromUtf8(i.nam), i.ipt});
}
