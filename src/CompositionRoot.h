#pragma once

// Where the program is put together: the one place that knows every screen, report and
// window of its own, and hands them to the main window's table of activities.
namespace CompositionRoot {

// Registers every activity once; main() calls it before start-up, tests after clearing.
void registerActivities();
// The results pages' part of it: their settings, the Utilities window's actions and the
// news of every committed write.
void registerResultsPages();
// The steward's pages' part: the booth's reading and saving of what a phone sends.
void registerStewardDesk();

} // namespace CompositionRoot
