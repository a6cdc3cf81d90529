#include "StepTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

StepTimer::StepTimer(int runs, int nameWidth, bool settle)
    : m_runs(std::max(1, runs)), m_nameWidth(nameWidth), m_settle(settle) {}

double StepTimer::once(const std::function<void()>& run) {
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

double StepTimer::median(QList<double> ms) {
    if (ms.isEmpty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

QList<double> StepTimer::time(const Step& step) const {
    QList<double> ms;
    for (int i = 0; i < m_runs; ++i) {
        if (step.prepare)
            step.prepare();
        if (m_settle)
            QCoreApplication::processEvents();
        ms << once([&] {
            step.run();
            if (m_settle)
                QCoreApplication::processEvents();
        });
    }
    print(step.name, ms);
    return ms;
}

void StepTimer::print(const QString& name, QList<double> ms) const {
    if (ms.isEmpty())
        return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-*s median %8.2f ms   slowest %8.2f ms\n", m_nameWidth, qPrintable(name),
                ms[ms.size() / 2], ms.last());
}
