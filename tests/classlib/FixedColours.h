#pragma once
// Text on the backgrounds that form data fix, measured from what is painted: one table over
// the four programs' windows, a light and a dark desktop palette, and the contrast of a
// control's text to its background.

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>
#include <QStringList>

class QWidget;

// A dark desktop's palette: light text on dark backgrounds, as a dark desktop style gives it.
QPalette DarkDesktop();

// The colour most of the widget's pixels in a rectangle have.
QColor MostOf(QWidget* widget, const QRect& rect);

// What a control paints inside its frame: the background (the colour most pixels have), the
// text (the colour furthest from it in contrast; invalid where nothing but the background is
// painted) and their contrast ratio (1 to 21).
struct TPainted {
    QColor background;
    QColor text;
    double contrast = 1;
};
TPainted Painted(QWidget* control);

// Each control of the four programs' windows whose background or text colour the form data
// fix, with the text it shows there (empty: it shows none, and only its background is checked).
struct TFixedColourRow {
    QString program;
    QString window;
    QString control;
    QString text;
};
const QList<TFixedColourRow>& FixedColourRows();

// The program's rows in its open windows, painted under the desktop palette as it is (light)
// and again after a dark one was set while they are open. One line per fault: a control with a
// fixed background or text colour that the table lacks, a background not kept, a text that is
// not shown or takes another colour in the dark palette, a contrast of 4.5:1 in the light palette
// that the dark one loses, or a lower one that it lowers.
QStringList FixedColourFaults(const QString& program, const QList<QWidget*>& windows);
