#pragma once

#include <QColor>
#include <QImage>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Renders the class heading images: tall bitmaps in which the class name runs downwards.
class ClassHeadingImages {
public:
    static constexpr int Width = 25;   // pixels (375 twips)
    static constexpr int Height = 105; // pixels (1575 twips)

    struct Built {
        QString readError;  // set when the classes could not be read: no image was written
        QStringList failed; // the files that could not be written
    };
    // Writes "form" and "report" images for every class of db and "formRelayPartner.bmp"
    // into folder.
    [[nodiscard]] Built buildLabels(const QSqlDatabase& db, const QString& folder);

    // The two lines a heading is split into: first (right-hand) and second (left-hand).
    static QPair<QString, QString> splitLines(const QString& text);

    static QColor formBackground();
    static QColor reportBackground();
    static QColor textColour();

    static QImage render(const QString& text, const QColor& background);

private:
    static void drawLabel(QImage& surface, const QString& text);
};
