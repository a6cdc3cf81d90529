#pragma once

#include <QStringList>
#include <functional>
#include <utility>

// A step of the program that a test replaces (a clock, a chooser, a hook after each step).
// Every seam is set through a setter beside its code and enrols here, so the test support
// puts all of them back in one call and can tell which were set since it last did.
namespace TestSeams {

// Called by each seam as it is made: its name, whether it holds a step, how to put it back,
// and its flag "set since the last settle()".
void enrol(const char* name, std::function<bool()> isSet, std::function<void()> reset,
           bool* setSinceSettled);
// Every seam back to the program's own step.
void resetAll();
// What is set now is the test support's own guard: no seam counts as set since.
void settle();
// The names of the seams that hold a step set since the last settle(), sorted.
QStringList setSinceSettled();
// The names of the seams that hold a step now, sorted.
QStringList setNow();

} // namespace TestSeams

template <typename Signature> class Seam;

template <typename R, typename... Args> class Seam<R(Args...)> {
public:
    using Step = std::function<R(Args...)>;

    explicit Seam(const char* name) {
        TestSeams::enrol(
            name, [this] { return bool(m_step); }, [this] { m_step = nullptr; },
            &m_setSinceSettled);
    }
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    // An empty step puts the program's own back.
    void set(Step step) {
        m_step = std::move(step);
        m_setSinceSettled = bool(m_step);
    }
    explicit operator bool() const { return bool(m_step); }
    R operator()(Args... args) const { return m_step(std::forward<Args>(args)...); }

private:
    Step m_step;
    bool m_setSinceSettled = false;
};
