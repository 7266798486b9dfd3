#pragma once

class TestDb;

// The partners and items the quick-entry tests and their workbooks name: materials M1
// (볼트, 1,500) and M2 (너트, 2,000), product P1 (완제품, 3,000); the supplier 공급사, the
// customer 고객사, 양방 of both kinds, the home location 본사창고 and the location 제2창고.
void seedQuickEntry(TestDb& t);
