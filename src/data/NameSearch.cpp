#include "data/NameSearch.h"

#include <unicode/ucol.h>
#include <unicode/usearch.h>

namespace {

const UChar* chars(const QString& s) {
    return reinterpret_cast<const UChar*>(s.utf16());
}

// One collator per thread: the board's thread may search beside the window thread.
UCollator* primaryCollator() {
    struct Holder {
        UCollator* collator = nullptr;
        Holder() {
            UErrorCode status = U_ZERO_ERROR;
            collator = ucol_open("", &status);
            if (U_FAILURE(status)) {
                ucol_close(collator);
                collator = nullptr;
                return;
            }
            ucol_setStrength(collator, UCOL_PRIMARY);
        }
        ~Holder() { ucol_close(collator); }
    };
    thread_local Holder holder;
    return holder.collator;
}

} // namespace

struct NameSearch::Engine {
    UStringSearch* search = nullptr;
    ~Engine() { usearch_close(search); }
};

NameSearch::NameSearch(const QString& part) : m_part(part) {
    UCollator* collator = primaryCollator();
    if (m_part.isEmpty() || !collator)
        return;
    // ICU needs a text to open the search with; each name is set in its place.
    static const QString placeholder = QStringLiteral(" ");
    UErrorCode status = U_ZERO_ERROR;
    auto engine = std::make_unique<Engine>();
    engine->search =
        usearch_openFromCollator(chars(m_part), int32_t(m_part.size()), chars(placeholder),
                                 int32_t(placeholder.size()), collator, nullptr, &status);
    if (U_SUCCESS(status))
        m_engine = std::move(engine);
}

NameSearch::~NameSearch() = default;

bool NameSearch::foundIn(const QString& text) const {
    if (m_part.isEmpty())
        return true;
    if (text.isEmpty())
        return false;
    if (!m_engine)
        return text.contains(m_part, Qt::CaseInsensitive);
    UErrorCode status = U_ZERO_ERROR;
    usearch_setText(m_engine->search, chars(text), int32_t(text.size()), &status);
    const int32_t at = U_SUCCESS(status) ? usearch_first(m_engine->search, &status) : USEARCH_DONE;
    // The search keeps a pointer to the text, which goes when this returns.
    UErrorCode reset = U_ZERO_ERROR;
    usearch_setText(m_engine->search, chars(m_part), int32_t(m_part.size()), &reset);
    if (U_FAILURE(status))
        return text.contains(m_part, Qt::CaseInsensitive);
    return at != USEARCH_DONE;
}
