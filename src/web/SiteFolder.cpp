/*
 * Turns a set of pages into a folder and puts it where the site belongs. write() checks the
 * target, has writePages() fill a temporary folder beside it, then swaps folders by renaming: the
 * old site aside, the new one in, the old one deleted. An empty text means success at every step,
 * and the first text that is not empty ends the work and goes back to the caller.
 */
#include "web/SiteFolder.h"
#include "data/Seam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

namespace SiteFolder {

namespace {
Seam<bool(const QString& from, const QString& to)> renameFolder("SiteFolder::renameFolder");
} // namespace

void setRenameFolder(std::function<bool(const QString& from, const QString& to)> step) {
    renameFolder.set(std::move(step));
}

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A page's file name: its path without the leading "/", a plain name of one folder.
QString fileNameOf(const QString& path) {
    const QString name = path.mid(1);
    // Gives "index.html" for "/index.html", and an empty text for "/", "/.." or "/a/b.html", so no
    // page can land outside the folder being filled.
    if (!path.startsWith('/') || name.isEmpty() || name == "." || name == ".." ||
        name.contains('/') || name.contains('\\') || name.contains(QChar(0)))
        return {};
    return name;
}

// Sorted, so that when several pages would fail the same one is named each time. The first failure
// stops the writing and leaves a partly filled folder for the caller to drop.
QString writePages(const WebPages::PageSet& set, const QDir& folder) {
    QStringList paths = set.pages.keys();
    std::sort(paths.begin(), paths.end());
    for (const QString& path : paths) {
        const QString name = fileNameOf(path);
        if (name.isEmpty())
            return QString("The page %1 has no name a file can have.").arg(path);
        const QByteArray& body = set.pages.value(path).body;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString("%1: %2").arg(name, file.errorString());
        // Writes are buffered, so a full disk may show only at the flush or the close; both are
        // checked before the page counts as written.
        if (file.write(body) != body.size() || !file.flush())
            return QString("%1: %2").arg(name, file.errorString());
        file.close();
        if (file.error() != QFileDevice::NoError)
            return QString("%1: %2").arg(name, file.errorString());
    }
    return {};
}

// In the same parent as the site, so moving it there is a rename and not a copy; the new UUID
// keeps it clear of a folder left by an earlier run.
QString asideName(const QDir& parent, const QString& name) {
    return parent.filePath(
        QString(".%1-old-%2").arg(name, QUuid::createUuid().toString(QUuid::WithoutBraces)));
}

bool renamed(const QString& from, const QString& to) {
    return renameFolder ? renameFolder(from, to) : QDir().rename(from, to);
}

} // namespace

QString write(const WebPages::PageSet& set, const QString& target) {
    const QFileInfo info(target);
    const QDir parent = info.absoluteDir();
    const QString name = info.fileName();
    // A target ending in "/" has an empty file name and is refused here too.
    if (name.isEmpty())
        return QString("%1 names no folder.").arg(shown(target));
    if (!parent.exists())
        return QString("The folder %1 does not exist.").arg(shown(parent.path()));
    if (info.exists() && !info.isDir())
        return QString("A file stands where the folder %1 must be.").arg(shown(target));

    QTemporaryDir fresh(parent.filePath("." + name + "-new-XXXXXX"));
    if (!fresh.isValid())
        return QString("No folder could be made in %1.\n%2")
            .arg(shown(parent.path()), fresh.errorString());
    // A web host serves what others may read; a temporary folder is the owner's alone.
    QFile::setPermissions(fresh.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    const QString failed = writePages(set, QDir(fresh.path()));
    if (!failed.isEmpty())
        return failed; // the temporary folder goes with everything in it

    if (!info.exists()) {
        if (!renamed(fresh.path(), target))
            return QString("The folder %1 could not be made.").arg(shown(target));
        // The folder now stands under the target's name, so the temporary one has nothing left to
        // remove.
        fresh.setAutoRemove(false);
        return {};
    }
    const QString aside = asideName(parent, name);
    if (!renamed(target, aside))
        return QString("The site already in %1 could not be replaced.").arg(shown(target));
    // Between the two renames no site stands at the target, so a failure here first tries to move
    // the old one back.
    if (!renamed(fresh.path(), target)) {
        if (!renamed(aside, target))
            // Never removed: the old site is whole under the name it was moved to.
            return QString("The site already in %1 could not be replaced, nor put back; it "
                           "stands whole in %2.")
                .arg(shown(target), shown(aside));
        return QString("The site already in %1 could not be replaced.").arg(shown(target));
    }
    fresh.setAutoRemove(false);
    // The old site is deleted last, once the new one is in place; a failed delete is not reported.
    QDir(aside).removeRecursively();
    return {};
}

} // namespace SiteFolder
