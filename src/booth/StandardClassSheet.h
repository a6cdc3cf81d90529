#pragma once

#include "booth/ClassSheets.h"

// The class sheet of every class but the relay: the riders of the class in the ring, one
// line each, with a time column for the timed classes. Fed by ClassEntryReports.
class StandardClassSheet : public ClassSheets::Base {
public:
    static constexpr const char* Name = "RptClassEntries";
    static constexpr const char* Command = "ClassEntryReports";
    static constexpr int Width = 8655;

    explicit StandardClassSheet(ClassSheets::Request request)
        : Base(std::move(request), Command, false) {}

    // The sheet as designed: no captions, the time column hidden.
    static Report::Definition design();
    // The design with the request's titles, and the time column for a timed class.
    Report::Definition definition() const override;
    // One line per rider as printed; a timed class keeps its blank time column first.
    std::optional<Report::Table> table(const Report::Data& data) const override;
};
