/*
 * Counts loop steps up to a nonnegative total, moving the optional bar only on a new percentage or
 * the last step.
 */
#include "common/progress_steps.h"

#include <QProgressBar>
#include <algorithm>

ProgressSteps::ProgressSteps(QProgressBar* bar, int total) : m_bar(bar), m_total(std::max(total, 0))
{
    if (m_bar) {
        m_bar->setValue(0);
        m_bar->setRange(0, m_total);
    }
}

void ProgressSteps::step()
{
    // A zero total returns here, so the percentage below never divides by zero.
    if (m_done >= m_total)
        return;
    ++m_done;
    const int percent = int(qint64(m_done) * 100 / m_total);
    if (m_bar && (percent != m_shownPercent || m_done == m_total)) {
        m_shownPercent = percent;
        m_bar->setValue(m_done);
    }
}
