#include "common/item_filter.h"

#include "data/text_match.h"

#include <QComboBox>

ItemCondition itemCondition(const Db& db, const QString& prefix, const std::optional<QString>& category, int field,
                            const QString& text)
{
    ItemCondition c;
    const QString pattern = textmatch::contains(text);
    auto like = [&](const char* column) {
        c.params << pattern;
        return textmatch::like(db, prefix + QLatin1String(column));
    };
    c.sql = QStringLiteral("(");
    if (category) {
        // The category combo lists one spelling per category without letter case; the
        // choice takes every item of that category, as on both engines.
        c.sql += textmatch::eq(db, prefix + QStringLiteral("gbn"));
        c.params << *category;
    }
    // An empty text matches every item (no item text is ever NULL), and a pattern that
    // matches everything still costs the server a case-blind match per row.
    if (text.isEmpty()) {
        c.sql += category ? QStringLiteral(")") : QStringLiteral("1 = 1)");
        return c;
    }
    if (category)
        c.sql += QStringLiteral(" AND ");
    switch (field) {
    case 0:
        c.sql += like("cod");
        break;
    case 1:
        c.sql += like("nam");
        break;
    default: {
        const QString kyu = like("kyu");
        const QString dan = like("dan");
        const QString big = like("big");
        c.sql += QStringLiteral("(%1 OR %2 OR %3)").arg(kyu, dan, big);
        break;
    }
    }
    c.sql += QLatin1Char(')');
    return c;
}

std::optional<QString> chosenCategory(const QComboBox* t_gbn)
{
    if (!t_gbn || t_gbn->currentIndex() <= 0)
        return std::nullopt;
    return t_gbn->currentText();
}
