/*
 * Writes the results pages as a folder of files for a web site. save() goes from the chosen folder
 * to the question about replacing, then to rendering, then to writing, and ends at the first step
 * that is cancelled or fails.
 */
#include "web/ResultsSite.h"

#include "data/Clock.h"
#include "data/Globals.h"
#include "data/PlacingTrail.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "web/SiteFolder.h"
#include "web/WebSettings.h"

#include <QDir>
#include <QFileInfo>

namespace ResultsSite {

namespace {
const QString ReplaceTitle = QStringLiteral("Results Site");
const QString ReplaceQuestion =
    QStringLiteral("A results site already exists at that location. Would you like to replace it?");
} // namespace

QString folderName(const QString& district) {
    return "District" + district + "-Results";
}

// Read afresh on each call, so a changed district, ring count or rider-name setting counts from
// the next rendering.
ResultsPages::Options currentOptions() {
    ResultsPages::Options o;
    o.district = Global::districtNumber;
    o.rings = Global::ringCount;
    o.riderNames = WebSettings::riderNames();
    o.made = Clock::now();
    return o;
}

void save(QWidget* owner) {
    const QString folder =
        FileChooser::folder(owner, "Choose the folder to save the results site in.");
    if (folder.isEmpty())
        return;
    const QString target = QDir(folder).filePath(folderName(Global::districtNumber));
    // Asked before rendering, so a No costs no work and leaves the existing folder as it was.
    if (QFileInfo::exists(target) &&
        !Messages::askWithoutIcon(owner, ReplaceTitle, ReplaceQuestion))
        return;
    const ResultsPages::Rendered site = ResultsPages::render(currentOptions());
    // The pages may be dereferenced only after ok(); a failed rendering ends here, before anything
    // is written to the target.
    if (!site.ok()) {
        Messages::tellFailure(owner, "results site", "written",
                              "The season could not be read.\n" + site.error);
        return;
    }
    const QString error = SiteFolder::write(*site.pages, target);
    if (!error.isEmpty()) {
        Messages::tellFailure(owner, "results site", "written", error);
        return;
    }
    Messages::tell(owner, Messages::AppTitle,
                   QString("The results site was saved in %1. Its first page is index.html; put "
                           "the whole folder on the web site as it is.")
                       .arg(QDir::toNativeSeparators(target)),
                   Messages::Icon::Information);
}

} // namespace ResultsSite
