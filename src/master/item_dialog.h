#pragma once

#include "common/dialog_frame.h"
#include "data/db.h"
#include "master/item_boxes.h"

// The boxes a material and a product share, with what both do with them: group, code
// (the key, fixed when editing), name, specification, unit, the two prices, the target
// stock and the remark. Editing starts from the stored row, and a figure keeps its
// stored value while its box still shows it as loaded, so saving an unrelated change
// never rounds a price to the places the box shows.
class ItemDialog : public MasterDialog, public ItemBoxes {
    Q_OBJECT
public:
    // `level` is the item level the dialog reads and writes: 0 a material, 1 a product.
    ItemDialog(AppContext& ctx, const QString& formName, int level, QWidget* parent = nullptr);

    // Fills the boxes with the stored item of that code, to edit it.
    Found loadItem(const QString& code);

protected:
    static constexpr int kFigures = 3;

    // The places a loaded figure shows with (0 receipt price, 1 issue price, 2 target stock).
    virtual int shownDecimals(int figure, double stored) const = 0;

    // The figure boxes t_ipt, t_cht and t_stc by number.
    QLineEdit* figureBox(int i) const;
    // The number to write for figure i: the stored value while its box shows it as loaded.
    double figure(int i) const;
    // The code of the loaded row; empty before a load.
    const QString& loadedKey() const { return m_key; }
    bool loaded() const { return m_loaded; }

    // Group, code, name and unit must not be empty.
    bool requireNames();
    bool checkNewKey() override;
    // The item row from the boxes; true when one row was written.
    bool insertItem();
    // Rewrites the item row of that code from the boxes; the rows changed, -1 on failure.
    int updateItem(const QString& key);

private:
    struct Loaded {
        double stored = 0;
        QString shown;
    };

    int m_level;
    QString m_key;
    bool m_loaded = false;
    Loaded m_figures[kFigures];
};
