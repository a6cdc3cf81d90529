#pragma once

#include <QStringList>
#include <QVariantList>

class QListWidget;

// Fills a list of many one-line rows in one go. Its rows are laid out as one size, the size of
// its widest row, so laying the list out does not shape every row's text once more.
//   LongList::fill(m_results, texts, numbers);   // numbers: each row's Qt::UserRole
namespace LongList {

// Replaces the rows of `list` with `texts`, in their order; `values[i]` is row i's user data.
void fill(QListWidget* list, const QStringList& texts, const QVariantList& values);

} // namespace LongList
