#pragma once

#include "common/import_form.h"

#include <QHash>
#include <QSet>
#include <utility>

// Partners from a workbook: a name on file is updated, any other inserted.
class FA_30 : public ImportForm {
    Q_OBJECT
public:
    explicit FA_30(AppContext& ctx, QWidget* parent = nullptr);

protected:
    bool rowTaken(const Workbook& wb, int sheetRow) const override;
    void fillRow(const Workbook& wb, int sheetRow, int row) override;
    void workbookRead(const Workbook& wb) override;
    bool saveChecks() override;
    QString duplicateText() const override;
    bool writeRow(int row, QString* error) override;
    bool writesRuns() const override { return true; }
    void runsStarting(const QVector<int>& rows) override;
    bool writeRows(const QVector<int>& rows) override;

private:
    // The sheet's names that are one key with a storage location: a partner row may not
    // turn one into a partner.
    QSet<QString> m_locations;
    // The save's names on file, typed name to stored spelling and kind; whether they could
    // be read.
    QHash<QString, std::pair<QString, QString>> m_stored;
    bool m_storedRead = false;
};
