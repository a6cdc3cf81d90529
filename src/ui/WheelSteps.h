#pragma once

class QWheelEvent;

// Turns the wheel into whole rows for lists that scroll row by row. A notch (120) is a row;
// a touchpad's smaller steps add up until they make one, so they scroll too, no faster.
class WheelSteps {
public:
    // The rows to move for the event: positive down the list, negative up.
    int rows(const QWheelEvent* event);

private:
    int m_rest = 0; // what the steps so far added up to short of a row
};
