#include "quick_entry_seed.h"

#include "test_db.h"

void seedQuickEntry(TestDb& t)
{
    t.addPartners({{"A", "매입입고", "공급사"},
                   {"B", "매출출고", "고객사"},
                   {"C", "매입매출", "양방"},
                   {"D", "관리그룹", "본사창고"},
                   {"D", "관리그룹", "제2창고"}});
    t.addItems({{0, "부품", "M1", "볼트", "S", "EA", 1500},
                {0, "부품", "M2", "너트", "S", "EA", 2000},
                {1, "완제품", "P1", "조립품", "S", "EA", 3000}});
}
