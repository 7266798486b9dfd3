#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

class Db;
class QComboBox;

// The item lists' filter: a category (t_gbn; none for every category, and "" is a category
// of its own: items without one) and the search text
// sought in one field of t_chk: 0 the code, 1 the name, any other the remaining texts
// (specification, unit, remark). Every list of items, plain or summed from movements,
// narrows its rows with this one condition, so a search finds the same items everywhere.
struct ItemCondition {
    QString sql; // "(...)", ready to follow WHERE or AND
    QVariantList params;
};

// `prefix` qualifies the item columns ("p." when the query aliases TB2 as p). The search
// ignores letter case on both engines; an empty text matches every value present.
ItemCondition itemCondition(const Db& db, const QString& prefix, const std::optional<QString>& category, int field,
                            const QString& text);

// The category a filter combo names: none while its first entry ("전체보기") is chosen.
std::optional<QString> chosenCategory(const QComboBox* t_gbn);
