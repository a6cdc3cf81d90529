/*
 * Starts the running test executable again with one function's name as its argument, waits for it
 * and collects its result. The altered environment goes to the child alone, and a marker variable
 * in it lets inChild tell the two apart.
 */
#include "ByteLocale.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace ByteLocale {

namespace {
constexpr const char* ChildMarker = "HOOFLINE_BYTE_LOCALE_CHILD";
}

bool inChild() {
    return qEnvironmentVariableIsSet(ChildMarker);
}

Run runAgain(const QString& testFunction) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "C.UTF-8");
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("LANGUAGE", "");
    env.insert(ChildMarker, "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {testFunction});
    Run run;
    // Waits at most 60 seconds.
    const bool finished = child.waitForFinished(60000);
    run.output = QString::fromUtf8(child.readAll());
    if (!finished)
        run.output += "\n(the child did not finish: " + child.errorString() + ")";
    // A crash, a timeout or a nonzero exit code, which Qt Test returns for failures, counts as not
    // passed.
    run.passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return run;
}

} // namespace ByteLocale
