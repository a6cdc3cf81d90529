/*
 * Runs each step the set number of times, keeps the milliseconds of each run and prints their
 * median and slowest. Both forms of time go through timeRun, which does the untimed preparation
 * first and then hands the step to once. A step gives up by throwing through require, and
 * stopOnFailure turns that into a message and exit code 1.
 */
#include "StepTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

StepTimer::StepTimer(int runs, int nameWidth, bool settle)
    : m_runs(std::max(1, runs)), m_nameWidth(nameWidth), m_settle(settle) {}

void StepTimer::require(bool ok, const QString& what) {
    if (!ok)
        throw Failed(what.toStdString());
}

int StepTimer::stopOnFailure(const std::function<int()>& benchmark) {
    try {
        return benchmark();
    } catch (const Failed& failed) {
        std::fprintf(stderr, "%s\n", failed.what());
        return 1;
    }
}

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
    // An even count gives the upper of the two middle times: of four runs, the third fastest.
    return ms[ms.size() / 2];
}

QList<double> StepTimer::time(const Step& step) const {
    QList<double> ms;
    for (int i = 0; i < m_runs; ++i)
        ms << timeRun(step);
    print(step.name, ms);
    return ms;
}

QList<double> StepTimer::time(const Step& step, const Step& floor) const {
    QList<double> ms, floorMs;
    for (int i = 0; i < m_runs; ++i) {
        ms << timeRun(step);
        floorMs << timeRun(floor);
    }
    print(step.name, ms, floorMs);
    print(floor.name, floorMs);
    return ms;
}

double StepTimer::timeRun(const Step& step) const {
    if (step.prepare)
        step.prepare();
    // Events left by prepare or by the run before are handled here, outside the clock.
    if (m_settle)
        QCoreApplication::processEvents();
    return once([&] {
        step.run();
        if (m_settle)
            QCoreApplication::processEvents();
    });
}

void StepTimer::print(const QString& name, QList<double> ms) const {
    if (ms.isEmpty())
        return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-*s median %8.2f ms   slowest %8.2f ms\n", m_nameWidth, qPrintable(name),
                ms[ms.size() / 2], ms.last());
}

void StepTimer::print(const QString& name, QList<double> ms, const QList<double>& floor) const {
    const double floorMedian = median(floor);
    // A floor without runs, or with a median of 0, gives nothing to divide by, so the plain line
    // is printed.
    if (ms.isEmpty() || floorMedian <= 0) {
        print(name, ms);
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-*s median %8.2f ms   slowest %8.2f ms   %5.2f x of the floor\n", m_nameWidth,
                qPrintable(name), ms[ms.size() / 2], ms.last(), ms[ms.size() / 2] / floorMedian);
}
