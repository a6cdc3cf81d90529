#pragma once

#include <QString>

#include <memory>

// Finds a typed part inside names whatever their accents and case: "Diaz" finds "Díaz",
// "muller" finds "Müller", "DI" finds "Díaz". ICU's string search with its root collation
// at primary strength; nothing in the typed text is a wildcard.
class NameSearch {
public:
    explicit NameSearch(const QString& part);
    ~NameSearch();
    NameSearch(const NameSearch&) = delete;
    NameSearch& operator=(const NameSearch&) = delete;

    // True when the part stands anywhere in text; an empty part is found in every text.
    bool foundIn(const QString& text) const;

private:
    struct Engine;
    QString m_part;
    std::unique_ptr<Engine> m_engine; // null when ICU could not be set up
};
