#pragma once

#include "common/import_form.h"

#include <QHash>

// "전체자재재고일괄조정" (level 0, FA_50) and "전체제품재고일괄조정" (level 1, FA_51): reads
// a count sheet (location in G1, item codes in B, counted quantities in F), shows each
// item's stock at that location up to the adjustment date and the difference, and writes
// one stock correction per item whose difference is not zero.
class FA_50 : public ImportForm {
    Q_OBJECT
public:
    explicit FA_50(AppContext& ctx, int level = 0, QWidget* parent = nullptr);

    int level() const { return m_level; }
    // The stock of every item at a location up to and including a date: one row (code,
    // sum) per code the location's movements carry. The location may be typed in any
    // letter case.
    static Found stockSums(Db& db, const QString& location, const QString& date, Recordset* out);

protected:
    bool rowTaken(const Workbook& wb, int sheetRow) const override;
    void fillRow(const Workbook& wb, int sheetRow, int row) override;
    void loadStarting() override;
    void workbookRead(const Workbook& wb) override;
    void loadFinished() override;
    bool saveChecks() override;
    QString duplicateText() const override;
    bool rowWanted(int row) const override;
    Transaction::Mode transactionMode() const override { return Transaction::TakeMovementNumbers; }
    RuleCheck checkBeforeWrite() override;
    void saveRefused() override;
    bool writeRow(int row, QString* error) override;
    bool writesRuns() const override { return true; }
    bool writeRows(const QVector<int>& rows) override;
    void saveCommitted() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The correction a grid row writes; false with *error when its figures are no numbers.
    bool correctionOf(int row, MovementEntry* e, QString* error) const;
    struct Item {
        QString gbn, cod, nam, kyu, dan, big;
        double ipt = 0;
    };
    QString adjustmentDate() const;
    // Reads the items of the level and which of them each of the sheet's codes names;
    // false with m_lookupError when a query failed.
    bool readItems(const QStringList& sheetCodes);
    // The item code a sheet row names.
    static QString sheetCode(const Workbook& wb, int sheetRow);
    bool readStock();
    // The stock of every item at the location up to the adjustment date, by the key of its
    // code; false with m_lookupError when a query failed.
    bool sumStock(QHash<QString, double>* out);
    // Columns 9 and 10 and the row's mark from what the row holds and the stock read last.
    void showFigures(int row);
    // After the adjustment date changed or a save committed: the stock again, every row.
    void recompute();

    int m_level = 0;
    bool m_loaded = false;
    // The items by the key the database holds their code under, and the key of every
    // spelling met (the items' codes, the sheet's, the movements'): a code names the item
    // it is one key with.
    QHash<QString, Item> m_items;
    QHash<QString, QString> m_keyOf;
    QHash<QString, double> m_stock;
    QString m_lookupError;
    // The location as the partner table spells it, found by the save's check.
    QString m_location;
};
