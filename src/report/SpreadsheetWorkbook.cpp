// The spreadsheet module: compiled into hoofline-spreadsheet.so alone, never into the program.
#include "report/SpreadsheetWorkbook.h"

#include <QFile>

#include <type_traits>
#include <xlsxwriter.h>

// Puts the headings in sheet row 0 and the table below them. The first library error stays in
// `failed` and stops both loops. The caller must set request.table and give one width per heading,
// as both are used without a check. C linkage keeps the exported name plain, so that it can be
// resolved as EntryPoint.
extern "C" Q_DECL_EXPORT bool hooflineWriteWorkbook(const SpreadsheetWorkbook::Request& request,
                                                    QString* error) {
    // The program casts the resolved symbol to Write, which no compiler can check there, so a
    // changed signature has to stop the build here.
    static_assert(std::is_same_v<decltype(&hooflineWriteWorkbook), SpreadsheetWorkbook::Write>);
    const Report::Table& table = *request.table;
    lxw_workbook* book = workbook_new(QFile::encodeName(request.file).constData());
    if (!book) {
        *error = "The file could not be created.";
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, request.sheetName.constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    // properties.title only points at these bytes, so they need a variable that lives until
    // workbook_set_properties has read them.
    const QByteArray title = table.title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(title.constData());
    lxw_error failed = workbook_set_properties(book, &properties);

    for (int c = 0; c < table.columnCount() && !failed; ++c) {
        failed =
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), request.widths[c], nullptr);
        if (!failed)
            failed = worksheet_write_string(sheet, 0, lxw_col_t(c),
                                            table.headings[c].toUtf8().constData(), bold);
    }
    if (table.columnCount() > 0)
        worksheet_freeze_panes(sheet, 1, 0);

    for (int r = 0; r < table.rows.size() && !failed; ++r) {
        const Report::TableRow& row = table.rows[r];
        for (int c = 0; c < row.size() && !failed; ++c) {
            const Report::Cell& cell = row[c];
            // Row 0 holds the headings, so table row 0 goes to sheet row 1. Empty cells match
            // neither branch below and are not written.
            const lxw_row_t at = lxw_row_t(r + 1);
            if (cell.kind() == Report::Cell::Kind::Number)
                failed =
                    worksheet_write_number(sheet, at, lxw_col_t(c), cell.numberValue(), nullptr);
            else if (cell.kind() == Report::Cell::Kind::Text)
                // A string cell: a spreadsheet shows "=..." as the text it is.
                failed = worksheet_write_string(sheet, at, lxw_col_t(c),
                                                cell.textValue().toUtf8().constData(), nullptr);
        }
    }
    // Closing comes even after an error, since it also frees the book. An earlier error is kept
    // over the one from closing, as it is nearer the cause.
    const lxw_error closed = workbook_close(book);
    if (!failed)
        failed = closed;
    if (failed) {
        *error = QString::fromUtf8(lxw_strerror(failed));
        return false;
    }
    return true;
}
