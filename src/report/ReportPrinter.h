#pragma once

#include <QPageLayout>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// The one part of printing a sheet that needs Qt Print Support (the printer and its dialog),
// built as a module of its own beside the program and loaded the first time a sheet is
// printed, so no start pays for loading and binding that library.
namespace ReportPrinter {

// The module's file name beside the program, and the entry point it exports.
inline constexpr char ModuleFile[] = "hoofline-printing.so";
inline constexpr char EntryPoint[] = "hooflinePrint";

// What the printer is set up with, and the steps the program keeps: the chooser a test puts
// in place of the print dialog, and the painting of the pages.
struct Request {
    QWidget* parent = nullptr;
    QString documentName;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::function<bool(QWidget* parent, QPrinter& printer)> chooser; // empty: the print dialog
    std::function<bool(QPagedPaintDevice& device, double dpi)> paint;
};

enum class Printed { Done, Cancelled, Failed };

using Print = Printed (*)(const Request& request);

} // namespace ReportPrinter
