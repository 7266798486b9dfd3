#pragma once

class AppContext;
class QComboBox;

// Fills a location combo for the logged-in account: its own location alone, or for an
// account of every location ("통합관리") all storage locations in name order, or
// "관리그룹없음" when there is none (a failed read included). The entry selected before
// stays selected when the new list still has it; otherwise the first entry is selected.
void location_fill(AppContext& ctx, QComboBox* combo);
