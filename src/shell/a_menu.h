#pragma once

#include <QWidget>

class AppContext;
class QComboBox;
class QGroupBox;
class QLabel;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The home screen after login: the home location, the quick-entry tree that opens the
// entry forms bound to that location, and the notice memo shown to everybody.
class A_menu : public QWidget {
    Q_OBJECT
public:
    explicit A_menu(AppContext& ctx, QWidget* parent = nullptr);
    ~A_menu() override;

    // Click of `la_save`: stores the memo.
    void saveMemo();
    // NodeClick of `tv`.
    void nodeClick(QTreeWidgetItem* node);
    // The tree node with the given key, or nullptr.
    QTreeWidgetItem* node(const QString& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void tv_set();
    void loadMemo();

    AppContext& m_ctx;
    QGroupBox* m_locationFrame = nullptr;
    QComboBox* t_location = nullptr;
    QWidget* pic_ver[2] = {nullptr, nullptr};
    QTreeWidget* tv = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* la_save = nullptr;
    QWidget* fm_mem = nullptr;
    QTextEdit* t_mem = nullptr;
};
