#pragma once

#include "web/PageSet.h"
#include "web/ResultsPages.h"

#include <QObject>
#include <QString>

#include <memory>

class QThread;

// Keeps the results pages current while they are shared: after every committed write to the
// season it renders them once (a burst of writes gives one rendering), on a thread of its own
// from an in-memory copy of the season taken through a read-only connection of its own: the
// booth waits at most for that copy (a few milliseconds), never for the pages, and the pages
// show one committed state, never a save half done. Each new set replaces the last whole; a
// rendering that fails keeps the last set and says so once.
class ResultsBoard : public QObject {
    Q_OBJECT
public:
    explicit ResultsBoard(const QString& seasonPath, QObject* parent = nullptr);
    ~ResultsBoard() override;

    // Off at every start: nothing is rendered until the pages are shared.
    void setLive(bool live);
    bool isLive() const { return m_live; }

    // A committed write to the season: a rendering follows once the event loop runs again.
    void seasonChanged();

    // The last set made, or null before the first.
    WebPages::PageSetPtr pages() const;
    // Why the last rendering failed, empty while the pages are current.
    QString problem() const { return m_problem; }

    // True when no rendering is waiting or running (tests wait for it).
    bool isIdle() const { return !m_scheduled && !m_running; }

    // Test seam: runs on the rendering thread before each rendering reads the season.
    std::function<void()> beforeRender;
    // Test seam: runs on the rendering thread once the rendering has its copy of the season.
    std::function<void()> afterCopy;

signals:
    void published(WebPages::PageSetPtr pages);
    // The problem text changed (a failure, or pages current again).
    void problemChanged(const QString& problem);

private:
    void schedule();
    void startRender();
    void finished(const ResultsPages::Rendered& rendered);

    QString m_seasonPath;
    QString m_connectionName;
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr; // lives on m_thread; renderings run in its name
    bool m_live = false;
    bool m_dirty = false;
    bool m_scheduled = false;
    bool m_running = false;
    std::shared_ptr<const ResultsPages::Rendered> m_current;
    QString m_problem;
};
