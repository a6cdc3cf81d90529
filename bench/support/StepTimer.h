#pragma once

// Times the steps of a benchmark and prints the median and the slowest run of each in
// milliseconds, one line per step.
//   StepTimer timer(runs, 52);
//   timer.time({"Class sheet: read and lay out", [&] { sheet.build(); }});
#include <QList>
#include <QString>
#include <functional>

class StepTimer {
public:
    struct Step {
        QString name;
        std::function<void()> run;
        std::function<void()> prepare = {}; // before each run, untimed
    };

    // nameWidth: the column the step names take. settle: the events waiting are handled
    // before each run, and those a run posts within its time (screens paint and delete late).
    explicit StepTimer(int runs, int nameWidth = 52, bool settle = true);

    // Runs the step as often as asked, prints its line and returns the times of its runs.
    QList<double> time(const Step& step) const;
    // Prints a line for times measured otherwise.
    void print(const QString& name, QList<double> ms) const;
    // One run, timed.
    static double once(const std::function<void()>& run);
    // The median of times measured.
    static double median(QList<double> ms);

    int runs() const { return m_runs; }

private:
    int m_runs;
    int m_nameWidth;
    bool m_settle;
};
