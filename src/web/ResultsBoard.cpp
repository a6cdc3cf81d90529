/*
 * Renders the results pages on a worker thread and publishes each finished set on the board's own
 * thread. seasonChanged marks the season dirty and schedule defers the work to the event loop;
 * startRender then hands a job to m_context, which copies the season into memory and renders from
 * the copy, and finished takes the result back. The flags m_dirty, m_scheduled and m_running are
 * touched on the board's thread only, and the job works on captured copies instead of members. One
 * rendering runs at a time; a change that arrives meanwhile leads to one more after it.
 */
#include "web/ResultsBoard.h"

#include "data/SeasonBackup.h"
#include "web/ResultsSite.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>
#include <QUuid>

namespace {

// The rendering thread's own connection, opened there on first use.
QSqlDatabase renderConnection(const QString& name, const QString& path) {
    if (!QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        // Only reads: it can never hold the write lock the booth needs.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    // An open connection is used as it is. One that opens but cannot register the name order is
    // closed again, so the caller's isOpen test reports the failure and the next rendering tries
    // afresh.
    if (!db.isOpen() && db.open() && !Db::registerNameOrder(db))
        db.close();
    return db;
}

// The rendering thread's in-memory copy of the season, which the pages are read from: the
// season file is locked only while the copy is taken, never while the pages are made.
QSqlDatabase copyConnection(const QString& name) {
    if (!QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(":memory:");
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isOpen() && db.open() && !Db::registerNameOrder(db))
        db.close();
    return db;
}

void removeConnection(const QString& name) {
    if (QSqlDatabase::contains(name)) {
        // The temporary handle is gone by the end of this statement; Qt warns if a connection is
        // removed while a handle to it still exists.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

ResultsPages::Rendered renderFrom(const QString& name, const QString& path,
                                  const ResultsPages::Options& options,
                                  const ResultsPages::Rendered* previous,
                                  const std::function<void()>& afterCopy) {
    ResultsPages::Rendered rendered;
    const QSqlDatabase file = renderConnection(name, path);
    if (!file.isOpen()) {
        rendered.error = file.lastError().text();
        return rendered;
    }
    const QSqlDatabase copy = copyConnection(name + "-copy");
    if (!copy.isOpen()) {
        rendered.error = copy.lastError().text();
        return rendered;
    }
    const Db::Result copied = SeasonBackup::snapshot(Db::handle(file), Db::handle(copy));
    if (!copied.ok) {
        rendered.error = copied.message();
        return rendered;
    }
    if (afterCopy)
        afterCopy();
    return ResultsPages::render(options, copy, previous);
}

} // namespace

ResultsBoard::ResultsBoard(const QString& seasonPath, QObject* parent)
    : QObject(parent), m_seasonPath(seasonPath),
      m_connectionName("ResultsPages-" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    // Neither the thread nor the context gets a parent: an object with a parent cannot be moved to
    // another thread. The destructor deletes both.
    m_thread = new QThread;
    m_thread->setObjectName("ResultsPages");
    m_context = new QObject;
    m_context->moveToThread(m_thread);
    m_thread->start();
}

ResultsBoard::~ResultsBoard() {
    // The connection is closed on the thread that opened it, then the thread ends.
    const QString name = m_connectionName;
    // The blocking call queues behind a rendering already handed over, so the board still exists
    // while that one finishes. It would deadlock if the board were destroyed on m_thread itself.
    QMetaObject::invokeMethod(
        m_context,
        [name] {
            removeConnection(name + "-copy");
            removeConnection(name);
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_context;
    delete m_thread;
}

// Turning it off holds back renderings not yet started; one already running still ends in
// finished.
void ResultsBoard::setLive(bool live) {
    m_live = live;
    if (live)
        seasonChanged();
}

void ResultsBoard::seasonChanged() {
    if (!m_live)
        return;
    m_dirty = true;
    schedule();
}

WebPages::PageSetPtr ResultsBoard::pages() const {
    return m_current ? m_current->pages : nullptr;
}

void ResultsBoard::schedule() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        startRender();
    });
}

void ResultsBoard::startRender() {
    // While a rendering runs, m_dirty stays set and finished schedules again.
    if (m_running || !m_dirty || !m_live)
        return;
    // Cleared before the season is read, so a write during the rendering sets it anew. Three
    // writes in one turn of the event loop give one rendering, and two more while it runs give one
    // further.
    m_dirty = false;
    m_running = true;
    const ResultsPages::Options options = ResultsSite::currentOptions();
    // The shared pointer captured by the job keeps the last rendering alive while its pages are
    // compared.
    const std::shared_ptr<const ResultsPages::Rendered> previous = m_current;
    QPointer<ResultsBoard> self(this);
    const QString name = m_connectionName;
    const QString path = m_seasonPath;
    const std::function<void()> before = beforeRender;
    const std::function<void()> copied = afterCopy;
    QMetaObject::invokeMethod(m_context, [self, options, previous, name, path, before, copied] {
        if (before)
            before();
        const ResultsPages::Rendered rendered =
            renderFrom(name, path, options, previous.get(), copied);
        // Back on the window thread; dropped there if the board is gone.
        QMetaObject::invokeMethod(
            self.data(),
            [self, rendered] {
                if (self)
                    self->finished(rendered);
            },
            Qt::QueuedConnection);
    });
}

void ResultsBoard::finished(const ResultsPages::Rendered& rendered) {
    m_running = false;
    if (rendered.ok()) {
        m_current = std::make_shared<const ResultsPages::Rendered>(rendered);
        if (!m_problem.isEmpty()) {
            m_problem.clear();
            emit problemChanged(m_problem);
        }
        emit published(m_current->pages);
    } else if (m_problem.isEmpty()) {
        const QString since =
            m_current ? "; the pages shown are those made " + m_current->pages->made : QString();
        m_problem = "The results pages could not be made anew" + since + ".\n" + rendered.error;
        emit problemChanged(m_problem);
    }
    if (m_dirty)
        schedule();
}
