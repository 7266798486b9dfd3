/*
 * Reads the current row's values. A name is matched exactly first, then without regard to case. A
 * missing column, or a position past the last row, gives an invalid QVariant.
 */
#include "data/recordset.h"

Recordset::Recordset(QStringList columns, QVector<QVector<QVariant>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

QVariant Recordset::value(const QString& column) const
{
    const int c = int(m_columns.indexOf(column));
    if (c >= 0)
        return value(c);
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return value(i);
    return {};
}

QVariant Recordset::value(int column) const
{
    // The check runs against this row's own length, so a row shorter than the column list gives
    // invalid values instead of reading past its end.
    if (eof() || column < 0 || column >= m_rows[m_pos].size())
        return {};
    return m_rows[m_pos][column];
}
