#pragma once

class QProgressBar;

// Steps a progress bar through a long loop. A bar repainted on every row costs more than
// the rows themselves on large lists, so the bar is moved only when the percentage it
// shows changes, and always on the last step; its range stays the number of steps.
class ProgressSteps {
public:
    // A null bar is allowed: the steps are then only counted.
    ProgressSteps(QProgressBar* bar, int total);
    void step();
    int done() const { return m_done; }

private:
    QProgressBar* m_bar;
    int m_total;
    int m_done = 0;
    int m_shownPercent = 0;
};
