#include "data/ClassHeadingImages.h"

#include "data/ClassCatalogue.h"
#include "data/Db.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace {
constexpr int OneLineLimit = 19;

// Start points in pixels of the twips positions: width - 100 and width; y 10.
constexpr int OneLineX = 18;
constexpr int FirstLineX = 25;
constexpr int LineY = 1;
} // namespace

QPair<QString, QString> ClassHeadingImages::splitLines(const QString& text) {
    if (text.size() <= OneLineLimit)
        return {text, QString()};
    QStringList first, second;
    int firstLength = 0;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        if (second.isEmpty() && firstLength + word.size() < OneLineLimit) {
            first << word;
            firstLength = int(first.join(' ').size());
        } else {
            second << word;
        }
    }
    return {first.join(' '), second.join(' ').trimmed()};
}

QColor ClassHeadingImages::formBackground() {
    return QGuiApplication::palette().color(QPalette::Button);
}
// The system's window colour of a standard desktop is the white of content areas, which Qt
// calls Base; QPalette::Window is the grey of dialog backgrounds.
QColor ClassHeadingImages::reportBackground() {
    return QGuiApplication::palette().color(QPalette::Base);
}
QColor ClassHeadingImages::textColour() {
    return QGuiApplication::palette().color(QPalette::ButtonText);
}

void ClassHeadingImages::drawLabel(QImage& surface, const QString& text) {
    QPainter p(&surface);
    QFont font("Arial");
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    p.setFont(font);
    p.setPen(textColour());
    const QFontMetrics metrics(font);
    const int ascent = metrics.ascent();
    auto drawLine = [&](int x, int y, const QString& line) {
        p.save();
        p.translate(x, y);
        p.rotate(90); // clockwise: reads downwards, tops of the letters to the right
        p.drawText(0, ascent, line);
        p.restore();
    };
    if (text.size() <= OneLineLimit) {
        drawLine(OneLineX, LineY, text);
        return;
    }
    const auto [first, second] = splitLines(text);
    // At width - 200 twips the second line's descenders reached the left rule. It stands as
    // far in from the left rule as the first line's capitals stand from the right one.
    const int inset = ascent - metrics.capHeight();
    drawLine(inset + ascent + metrics.descent(), LineY, second);
    drawLine(FirstLineX, LineY, first);
}

QImage ClassHeadingImages::render(const QString& text, const QColor& background) {
    QImage surface(Width, Height, QImage::Format_RGB32);
    surface.fill(background); // opaque: a transparent fill turns black in a BMP
    drawLabel(surface, text);
    return surface;
}

ClassHeadingImages::Built ClassHeadingImages::buildLabels(const QSqlDatabase& db,
                                                          const QString& folder) {
    Built built;
    const Db::Read classes = Db::read("SELECT * FROM TblClass ORDER BY ClassNumber", {}, db);
    if (!classes.ok()) {
        built.readError = classes.message();
        return built;
    }
    const QDir dir(folder);
    auto save = [&](const QImage& image, const QString& name) {
        const QString path = dir.filePath(name);
        if (!image.save(path, "BMP"))
            built.failed << path;
    };
    for (const Db::Row& c : classes.rows) {
        const QString name = c.text("ClassName");
        const QString file = c.text("ImagePath");
        save(render(name, formBackground()),
             ClassCatalogue::headingFileName(ClassCatalogue::Heading::Form, file));
        save(render(name, reportBackground()),
             ClassCatalogue::headingFileName(ClassCatalogue::Heading::Sheet, file));
    }
    save(render("Relay Partner", formBackground()), ClassCatalogue::RelayPartnerFileName);
    return built;
}
