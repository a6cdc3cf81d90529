#include "RosterFixture.h"

#include "data/Db.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <stdexcept>

#include "app/Messages.h"

RosterFixture::RosterFixture() : m_host(new QWidget) {
    m_host->setObjectName("Host");
    m_host->setAttribute(Qt::WA_DeleteOnClose);
    m_host->resize(800, 520);
}

void RosterFixture::exec(const QString& sql, const QVariantList& binds) {
    const Db::Result r = Db::exec(sql, binds);
    if (!r.ok)
        throw std::runtime_error((sql + ": " + r.message()).toStdString());
}

void RosterFixture::refuse(const QString& statement, const QString& table) {
    exec(QString("CREATE TRIGGER Refuse%1%2 BEFORE %1 ON %2 BEGIN "
                 "SELECT RAISE(ABORT, 'disk full'); END")
             .arg(statement, table));
}

int RosterFixture::count(const QString& sql, const QVariantList& binds) {
    return Db::scalar(sql, binds).toInt();
}

QStringList RosterFixture::column(const QString& sql, const QVariantList& binds) {
    QStringList out;
    for (const Db::Row& r : Db::rows(sql, binds))
        out << r.value(0).toString();
    return out;
}

int RosterFixture::addTeam(const QString& name, const QString& division) {
    Db::Result r;
    const int code = Db::insertReturningId("INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)",
                                           {name, division}, &r);
    if (!r.ok)
        throw std::runtime_error(r.message().toStdString());
    return code;
}

void RosterFixture::addRider(const QString& number, const QString& first, const QString& last,
                             int team) {
    exec("INSERT INTO TblPerson (RiderNumber, FirstName, LastName, Address, City, Zip, TeamCode) "
         "VALUES (?, ?, ?, '', '', '', ?)",
         {number, first, last, team});
}

int RosterFixture::addCoach(int team, const QString& first, const QString& last,
                            const QString& position) {
    Db::Result r;
    const int code = Db::insertReturningId(
        "INSERT INTO TblCoach (FirstName, LastName, Position, TeamCode) VALUES (?, ?, ?, ?)",
        {first, last, position, team}, &r);
    if (!r.ok)
        throw std::runtime_error(r.message().toStdString());
    return code;
}

namespace Ui {

bool click(const QObject* root, const QString& name) {
    auto* button = get<QPushButton>(root, name);
    if (!button || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; box && i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

bool choose(QListWidget* list, int row) {
    if (!list || row < 0 || row >= list->count())
        return false;
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    return item->isSelected();
}

bool choose(QListWidget* list, const QString& text) {
    return choose(list, items(list).indexOf(text));
}

bool choose(QComboBox* box, int index) {
    if (!box || index < 0 || index >= box->count())
        return false;
    box->setCurrentIndex(index);
    emit box->activated(index);
    return true;
}

bool choose(QComboBox* box, const QString& text) {
    return choose(box, box ? box->findText(text) : -1);
}

bool type(const QObject* root, const QString& name, const QString& text) {
    auto* box = get<QLineEdit>(root, name);
    if (!box)
        return false;
    box->clear();
    // QTest::keyClicks handles only Latin-1 keys; a typed character is a key event with text.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
    }
    return true;
}

QString text(const QObject* root, const QString& name) {
    auto* box = get<QLineEdit>(root, name);
    return box ? box->text() : QString("<no %1>").arg(name);
}

QStringList selected(const QListWidget* list) {
    QStringList out;
    for (const QListWidgetItem* item : list->selectedItems())
        out << item->text();
    return out;
}

QWidget* window(const QString& objectName) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName)
            return w;
    return nullptr;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList boxes() {
    QStringList out;
    for (const Messages::Record& r : Messages::takeRecords())
        out << r.title + "|" + r.text;
    return out;
}

} // namespace Ui
