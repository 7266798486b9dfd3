#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A snapshot of a query result: every row is read at once, so it can be stepped
// through and counted after the query that made it is gone.
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, QVector<QVector<QVariant>> rows);

    bool eof() const { return m_pos >= m_rows.size(); }
    void next() { ++m_pos; }
    void moveFirst() { m_pos = 0; }
    int count() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList& columns() const { return m_columns; }

    // Value of the current row by column name (case-insensitive); invalid when absent.
    QVariant value(const QString& column) const;
    QVariant value(int column) const;
    QString text(const QString& column) const { return value(column).toString(); }
    double number(const QString& column) const { return value(column).toDouble(); }

    const QVector<QVector<QVariant>>& rows() const { return m_rows; }

private:
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
};
