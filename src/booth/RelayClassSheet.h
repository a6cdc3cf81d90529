#pragma once

#include "booth/ClassSheets.h"

// The class sheet of the two-person relay: each pair once, the rider who holds the entry with
// the partner as stored in the pairing row, the team on a second line, always a time blank.
// Fed by ClassEntryReports17.
class RelayClassSheet : public ClassSheets::Base {
public:
    static constexpr const char* Name = "RptClassEntries17";
    static constexpr const char* Command = "ClassEntryReports17";
    static constexpr int Width = 9360;

    explicit RelayClassSheet(ClassSheets::Request request)
        : Base(std::move(request), Command, true) {}

    // The sheet as designed, without captions.
    static Report::Definition design();
    // The design with the request's titles.
    Report::Definition definition() const override;
    // One line per pair as printed, with the blank time column first.
    std::optional<Report::Table> table(const Report::Data& data) const override;
};
