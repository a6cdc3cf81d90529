#pragma once

// The start every benchmark shares: the offscreen platform (unless another is asked for),
// the application, Qt's notes kept off the figures, scripted messages and the globals of a
// district of four rings on an 800 x 600 screen; then a season file in a temporary folder.
//   BenchSession session(argc, argv);
//   const int runs = session.runs(21);
//   if (!session.openSeason({}, &counts)) return 1;   // LargeSeason, or a seed of one's own
#include "LargeSeason.h"

#include "data/Db.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class BenchSession {
public:
    BenchSession(int& argc, char* argv[]);
    ~BenchSession();
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    // The number of runs given as the first argument, at least one; fallback when none.
    int runs(int fallback) const;
    // Argument i, or fallback when it is not given.
    QString argument(int i, const QString& fallback) const;

    // Builds a season file in a new temporary folder (the program's folder from then on),
    // opens it as the main connection, fills it and points the reporting connection at it.
    // A season opened before is closed first. False, told on stderr, when any of it fails.
    bool openSeason(const LargeSeason::Size& size = {}, LargeSeason::Counts* counts = nullptr);
    bool openSeason(const std::function<bool()>& seed);
    void closeSeason();

    QString folder() const;
    QString seasonFile() const;

    // Reads of the figures a benchmark prints; a failed read throws rather than print a zero.
    static Db::Rows rows(const QString& sql, const QVariantList& binds = {},
                         const QSqlDatabase& db = Db::main());
    static QVariant value(const QString& sql, const QVariantList& binds = {},
                          const QSqlDatabase& db = Db::main());

private:
    int m_argc;
    char** m_argv;
    QApplication m_app;
    std::unique_ptr<QTemporaryDir> m_folder;
};
