#pragma once

#include <QString>

// Runs one test function of the running test program again in a child process under
// LANG=C.UTF-8, where a collator taking the process's locale compares bytes.
//   if (ByteLocale::inChild()) QSKIP("already the child");
//   const ByteLocale::Run child = ByteLocale::runAgain("nameOrder");
namespace ByteLocale {

// True in the child, so a test knows where it runs and starts no child of its own.
bool inChild();

struct Run {
    bool passed = false; // finished in time, and every test of it passed
    QString output;      // its standard output and error together
};
Run runAgain(const QString& testFunction);

} // namespace ByteLocale
