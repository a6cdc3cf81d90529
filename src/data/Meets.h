#pragma once

#include <QStringList>

// A season has three meets, numbered 1 to 3 (stored as Week). Other numbers may stand in a
// file; they are shown where they stand and left out of a season's sums.
namespace Meets {

inline constexpr int Count = 3;

inline bool isSeasonMeet(int meet) {
    return meet >= 1 && meet <= Count;
}

// "1", "2", "3": the meets as a list offers them.
inline QStringList choices() {
    QStringList out;
    for (int meet = 1; meet <= Count; ++meet)
        out << QString::number(meet);
    return out;
}

} // namespace Meets
