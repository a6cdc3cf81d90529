#include "report/ReportPrinter.h"

#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// US Letter at the sheet's own orientation, the whole paper (the sheets place their margins).
void prepare(QPrinter& printer, const ReportPrinter::Request& request) {
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(request.orientation);
    printer.setFullPage(true);
    printer.setDocName(request.documentName);
}

} // namespace

extern "C" Q_DECL_EXPORT ReportPrinter::Printed
hooflinePrint(const ReportPrinter::Request& request) {
    using ReportPrinter::Printed;
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, request);
    bool chosen = false;
    if (request.chooser) {
        chosen = request.chooser(request.parent, printer);
    } else {
        QPrintDialog dialog(&printer, request.parent);
        chosen = dialog.exec() == QDialog::Accepted;
    }
    if (!chosen)
        return Printed::Cancelled;
    // The dialog may have changed the paper: the sheets are laid out for Letter.
    prepare(printer, request);
    return request.paint(printer, printer.resolution()) ? Printed::Done : Printed::Failed;
}
