/*
 * Turns a sheet into a document and shows it in a preview. The read runs before definition() is
 * asked for, so a design may depend on what was read.
 */
#include "results/report/Sheet.h"

#include "results/report/ReportLayout.h"

namespace Report {

std::optional<Document> Sheet::build() {
    m_error.clear();
    Data data;
    if (!read(data, m_error))
        return std::nullopt;
    return layout(definition(), data);
}

ReportPreview* Sheet::preview(QWidget* owner, ReportPreview::CloseStep closeStep) {
    std::optional<Document> document = build();
    if (!document) {
        // The close step is not run on this path; a null return tells the caller that nothing
        // opened.
        ReportPreview::reportError(owner, m_error);
        return nullptr;
    }
    std::function<void()> own = release();
    // The sheet's own release runs before the caller's step, and either may be empty.
    ReportPreview::CloseStep both = [own = std::move(own), closeStep = std::move(closeStep)] {
        if (own)
            own();
        if (closeStep)
            closeStep();
    };
    return ReportPreview::open(std::move(*document), owner, std::move(both));
}

} // namespace Report
