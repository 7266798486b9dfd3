#pragma once

#include "common/pickers.h"

class Db;

// The item picker's window: one row per item of the level with its stock at the
// location, the item and its starting price handed back.
class POP02_pdt : public PickerWindow {
    Q_OBJECT
public:
    POP02_pdt(AppContext& ctx, ItemTarget& caller, ItemPrice price, QWidget* parent = nullptr);

    // Fills the grid with the matching items of the level and formats the figures. The
    // number of rows, or -1 when the query failed or gave a figure that is no number.
    int search(const QString& text, int level, const QString& location);
    // The query search() runs on that engine, for a search for text or for the whole
    // level (no text), and its values in order.
    static QString searchSql(const Db& db, bool wholeLevel);
    static QVariantList searchParams(bool wholeLevel, int level, const QString& pattern, const QString& location);

protected:
    void takeRow(int row) override;
    void ms_width() override;

private:
    ItemTarget& m_caller;
    ItemPrice m_price;
};
