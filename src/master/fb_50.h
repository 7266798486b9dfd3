#pragma once

#include "common/import_form.h"

class QFrame;
class QLineEdit;

// "엑셀파일제품등록": loads one product and its bill of materials from a product workbook
// into the import grid, shows the header read-only, and saves the product row and its
// lines in one transaction.
class FB_50 : public ImportForm {
    Q_OBJECT
public:
    explicit FB_50(AppContext& ctx, QWidget* parent = nullptr);

    // The read-only header, in two columns.
    QFrame* Frame1 = nullptr;
    QLineEdit* t_pdt_gbn = nullptr;
    QLineEdit* t_cod = nullptr;
    QLineEdit* t_nam = nullptr;
    QLineEdit* t_kyu = nullptr;
    QLineEdit* t_dan = nullptr;
    QLineEdit* t_ipt = nullptr;
    QLineEdit* t_cht = nullptr;
    QLineEdit* t_stc = nullptr;
    QLineEdit* t_big = nullptr;

protected:
    int firstSheetRow() const override;
    int keyColumn() const override { return 2; }
    bool rowTaken(const Workbook& wb, int sheetRow) const override;
    void fillRow(const Workbook& wb, int sheetRow, int row) override;
    void workbookRead(const Workbook& wb) override;
    bool saveChecks() override;
    QString duplicateText() const override;
    // The lines are written under the lock a material's delete takes, once every material
    // is confirmed on file.
    Transaction::Mode transactionMode() const override { return Transaction::LockMovements; }
    RuleCheck checkBeforeWrite() override;
    bool writeHeader(QString* error) override;
    bool writeRow(int row, QString* error) override;
    bool writesRuns() const override { return true; }
    bool writeRows(const QVector<int>& rows) override;

    void findClicked() override;
    void searchDoubleClicked() override;
    void openAdd() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* headerBox(const char* name, const QString& caption, int column, int row, bool number);
    void clearHeader();
    QList<QLineEdit*> m_header;
    // The header's figures as read, before the boxes round them for display.
    double m_ipt = 0;
    double m_cht = 0;
    double m_stc = 0;
};
