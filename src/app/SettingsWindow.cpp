/*
 * Takes the district number, ring count and class line-up from the user and stores them on Submit.
 * The constructor fills the fields from the globals and the class catalogue. Submit asks for
 * confirmation, checks that the fields are filled, stores the two settings and last switches the
 * line-up; a refusal or failure before that last step leaves the window open with its entries.
 * Closing, by Submit or otherwise, hands control back through the step given to the constructor.
 */
#include "app/SettingsWindow.h"

#include "app/Activities.h"
#include "data/ClassCatalogue.h"
#include "data/Globals.h"
#include "data/SettingsStore.h"
#include "ui/Confirm.h"
#include "ui/Messages.h"
#include "ui/Title.h"
#include "ui/Window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

SettingsWindow::SettingsWindow(Activities::ReturnStep returned, QWidget* parent)
    : Window(parent), m_returned(std::move(returned)) {
    setObjectName("FrmSettings");
    setWindowTitle("District Settings");
    buildWindow();

    {
        const QSignalBlocker blocker(m_rings);
        m_rings->addItems({"1", "2", "3", "4"});
        // Filling an empty combo box selects its first item; -1 takes that back, so a ring count
        // nobody chose is not stored as 1.
        m_rings->setCurrentIndex(-1);
    }
    // Start-up leaves the number empty and the count 0 when the stored settings are not valid, so
    // this also tells a first set-up from a later change.
    if (!Global::districtNumber.isEmpty() && Global::ringCount != 0) {
        m_district->setText(Global::districtNumber);
        m_rings->setCurrentIndex(Global::ringCount - 1);
    } else {
        m_cancel->setEnabled(false); // first set-up: only Submit or the close box leave
    }

    const ClassCatalogue::LineupRead loaded = ClassCatalogue::readLineup();
    m_loadedLineup = loaded.lineup;
    {
        const QSignalBlocker blocker(m_lineup);
        m_lineup->addItems({"My district uses the standard class line up",
                            "My district uses the modified class lineup"});
        // The list index doubles as the ClassCatalogue::Lineup value, here and in switchLineup(),
        // so the items must stay in the order of that enum.
        m_lineup->setCurrentIndex(loaded.ok() ? m_loadedLineup : -1);
    }
    if (!loaded.ok()) {
        // A line-up not known cannot be switched: Submit then leaves the classes alone.
        m_lineup->setEnabled(false);
        Messages::tellFailure(this, "class line-up", "read from the database",
                              loaded.result.message(), Messages::Icon::Critical);
    }
}

void SettingsWindow::buildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);

    layout->addWidget(
        Title::label(this, "District Setup Information", Title::WindowPoints, "LblFormTitle"));

    auto* form = new QFormLayout;
    form->setHorizontalSpacing(12);
    auto* districtLabel = new QLabel("District Number", this);
    districtLabel->setObjectName("LblDistrictNum");
    m_district = new QLineEdit(this);
    m_district->setObjectName("TxtDistrictNum");
    m_district->setMaxLength(DistrictMaxLength);
    // The number becomes part of the export file's name: no characters a file name refuses.
    m_district->setValidator(
        new QRegularExpressionValidator(QRegularExpression(R"([^\\/:*?"<>|\x00-\x1f]*)"), this));
    districtLabel->setBuddy(m_district);
    form->addRow(districtLabel, m_district);

    auto* ringsLabel = new QLabel("Number of Rings", this);
    ringsLabel->setObjectName("LblNumRings");
    m_rings = new QComboBox(this);
    m_rings->setObjectName("CbNumRings");
    ringsLabel->setBuddy(m_rings);
    form->addRow(ringsLabel, m_rings);
    layout->addLayout(form);

    m_lineup = new QComboBox(this);
    m_lineup->setObjectName("cbClassVersion");
    m_lineup->setAccessibleName("Class line up");
    layout->addWidget(m_lineup);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_submit = new QPushButton("Submit", this);
    m_submit->setObjectName("CmdSubmit");
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("CmdCancel");
    for (QPushButton* button : {m_submit, m_cancel}) {
        button->setAutoDefault(true);
        button->setMinimumWidth(90);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_submit, &QPushButton::clicked, this, &SettingsWindow::onSubmitClicked);
    connect(m_cancel, &QPushButton::clicked, this, &Window::cancelAsked);

    // Comes last, as the size hint counts only the widgets already laid out; the width is at least
    // 440 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(440, 0)));
}

void SettingsWindow::onSubmitClicked() {
    if (!Confirm::ask(this, "These settings are vital to the programs operation and should not be "
                            "changed once information is entered into the program. Are you sure "
                            "you want to continue?"))
        return;
    if (m_district->text().isEmpty() || m_rings->currentIndex() < 0) {
        Messages::tell(this, Messages::AppTitle,
                       "Both the District Number and the Number of Rings must be specified "
                       "before you may Save these settings.");
        return;
    }
    if (!storeSettings())
        return;
    // The settings are already stored here, so a line-up that fails to switch is told but neither
    // undoes them nor keeps the window open.
    if (!switchLineup())
        Messages::tell(this, Messages::AppTitle, "The class line-up could not be changed.",
                       Messages::Icon::Critical);
    close();
}

// Both keys or neither: a district stored without its ring count would be half a set-up.
bool SettingsWindow::storeSettings() {
    const QString district = m_district->text();
    // Index 0 to 3 becomes 1 to 4, the only ring counts start-up accepts; onSubmitClicked() has
    // already turned away -1, which would give 0.
    const int rings = m_rings->currentIndex() + 1;
    // Read before the first write, so that the old number can be put back if the ring count then
    // fails to store.
    const QString previous = SettingsStore::read(SettingsStore::DistrictKey);
    bool stored = SettingsStore::write(SettingsStore::DistrictKey, district);
    if (stored && !SettingsStore::write(SettingsStore::RingsKey, QString::number(rings))) {
        SettingsStore::write(SettingsStore::DistrictKey, previous);
        stored = false;
    }
    if (!stored) {
        Messages::tell(this, Messages::AppTitle,
                       "The district settings could not be stored. Check that the settings "
                       "file can be written, then try again.",
                       Messages::Icon::Critical);
        return false;
    }
    // The globals change only after both writes succeed, so a failed Submit leaves the running
    // program on its old settings.
    Global::districtNumber = district;
    Global::ringCount = rings;
    return true;
}

bool SettingsWindow::switchLineup() {
    const int chosen = m_lineup->currentIndex();
    // Nothing to do counts as success: -1 means the line-up could not be read, and an unchanged
    // choice, such as 1 loaded and 1 chosen, leaves the catalogue untouched.
    if (chosen < 0 || chosen == m_loadedLineup)
        return true;
    return ClassCatalogue::switchLineup(ClassCatalogue::Lineup(chosen)).ok;
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    Window::closeEvent(event);
    // The district may have changed: the main window starts afresh with its new title.
    if (m_returned)
        std::exchange(m_returned, {})(Activities::Return::Reinitialise);
}
