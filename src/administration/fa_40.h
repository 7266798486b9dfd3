#pragma once

#include "common/import_form.h"

#include <QHash>
#include <QSet>

// Items of one level from a workbook: a code on file at the level is updated, any other
// inserted at it. FA_40 materials (level 0), FA_41 products (level 1).
class FA_40 : public ImportForm {
    Q_OBJECT
public:
    explicit FA_40(AppContext& ctx, QWidget* parent = nullptr) : FA_40(ctx, QStringLiteral("FA_40"), 0, parent) {}

protected:
    FA_40(AppContext& ctx, const QString& formName, int level, QWidget* parent);

    bool rowTaken(const Workbook& wb, int sheetRow) const override;
    void fillRow(const Workbook& wb, int sheetRow, int row) override;
    void workbookRead(const Workbook& wb) override;
    QString duplicateText() const override;
    bool writeRow(int row, QString* error) override;
    bool writesRuns() const override { return true; }
    void runsStarting(const QVector<int>& rows) override;
    bool writeRows(const QVector<int>& rows) override;

private:
    int m_level;
    // The sheet's codes that are one key with a code of the other level: codes are unique
    // over both levels.
    QSet<QString> m_otherLevel;
    // The save's codes on file at the level, typed code to stored spelling; whether it
    // could be read.
    QHash<QString, QString> m_stored;
    bool m_storedRead = false;
};

class FA_41 : public FA_40 {
    Q_OBJECT
public:
    explicit FA_41(AppContext& ctx, QWidget* parent = nullptr) : FA_40(ctx, QStringLiteral("FA_41"), 1, parent) {}
};
