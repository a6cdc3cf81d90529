#pragma once

// Times the steps of a benchmark and prints the median and the slowest run of each in
// milliseconds, one line per step.
//   StepTimer timer(runs, 52);
//   timer.time({"Class sheet: read and lay out", [&] { sheet.build(); }});
#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

class StepTimer {
public:
    // Thrown by a step whose work failed (a refused save): the benchmark stops with the
    // message rather than time the failure. Caught in the benchmark's main.
    struct Failed : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // Throws Failed with `what` when `ok` is false.
    static void require(bool ok, const QString& what);
    // A benchmark's main: runs `benchmark` and gives its exit code, or tells on stderr why a
    // step failed and gives 1.
    static int stopOnFailure(const std::function<int()>& benchmark);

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
    // Runs the step and its floor in turns, so both meet the same load of the shared machine;
    // prints the step's line with its median's ratio to the floor's beside it, then the floor's.
    QList<double> time(const Step& step, const Step& floor) const;
    // The step's line with the ratio of its median to the floor's beside its times.
    void print(const QString& name, QList<double> ms, const QList<double>& floor) const;
    // Prints a line for times measured otherwise.
    void print(const QString& name, QList<double> ms) const;
    // One run, timed.
    static double once(const std::function<void()>& run);
    // The median of times measured.
    static double median(QList<double> ms);

    int runs() const { return m_runs; }

private:
    double timeRun(const Step& step) const;

    int m_runs;
    int m_nameWidth;
    bool m_settle;
};
