/*
 * Checks that controls whose form data fix a background or text colour stay readable, by measuring
 * the pixels they actually paint. Painted grabs a control's inner area, takes the most frequent
 * colour as the background, and takes as the text the colour of highest contrast to it that at
 * least three pixels share. FixedColourFaults matches the program's table rows to controls in the
 * open windows and reports fixed-colour controls the table lacks. It then paints every row under
 * the current application palette, sets DarkDesktop and paints again, comparing the two passes. A
 * scope guard puts the original palette back however the function returns.
 */
#include "FixedColours.h"

#include "Controls.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QScopeGuard>
#include <QWidget>
#include <cmath>

// The two-colour QPalette constructor derives the remaining roles from button and window; the loop
// then overrides the three text roles, and Base is set darker than the window so entry fields
// stand apart from it.
QPalette DarkDesktop() {
    QPalette dark(QColor(60, 60, 60), QColor(45, 45, 45)); // button, window
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(235, 235, 235));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    return dark;
}

namespace {

// Tallies every pixel's ARGB value over the whole image, one hash lookup per pixel; an empty image
// gives an empty hash.
QHash<QRgb, int> Counts(const QImage& image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    return counts;
}

// Keeps the first key with a strictly higher count, so on a tie the winner depends on hash
// iteration order.
QRgb Most(const QHash<QRgb, int>& counts) {
    QRgb most = 0;
    int highest = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > highest) {
            most = it.key();
            highest = it.value();
        }
    return most;
}

// The relative luminance of a colour as the web's accessibility guidelines define it.
double Luminance(const QColor& color) {
    // Linearises one 0–255 channel: values up to about 10 take the straight segment, and 128 gives
    // 0.502, then ((0.502 + 0.055) / 1.055)^2.4 ≈ 0.216.
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has luminance 1 and black 0.
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
           0.0722 * channel(color.blue());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The ratio does not depend on argument order and runs from 1 (equal luminance) to 21 (black
    // on white: 1.05 / 0.05); pure red on white gives 1.05 / 0.2626 ≈ 4.0.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString Name(const QColor& color) {
    // Painted leaves the text colour invalid when no colour qualifies, and the report shows that
    // case as "none".
    return color.isValid() ? color.name() : QStringLiteral("none");
}

// Only the first window with the row's name is searched, recursively by control name; if that
// window lacks the control, the result is null even when a later window of the same name has it.
QWidget* FindControl(const QList<QWidget*>& windows, const TFixedColourRow& row) {
    for (QWidget* window : windows)
        if (window->objectName() == row.window) return window->findChild<TControl*>(row.control);
    return nullptr;
}

// A colour counts as fixed when it is set and IsSystemColor rejects it.
bool Fixed(const QColor& color) {
    return color.isValid() && !IsSystemColor(color);
}

// Controls of the windows whose background or text colour the form data fix, as
// "window control".
QStringList FixedColours(const QList<QWidget*>& windows) {
    // Entries use the same "window control" form as the listed rows in FixedColourFaults, so the
    // two can be compared as plain strings.
    QStringList found;
    for (QWidget* window : windows)
        for (TControl* control : window->findChildren<TControl*>())
            if (Fixed(control->Color()) || Fixed(control->FontColor()))
                found << window->objectName() + ' ' + control->objectName();
    return found;
}

} // namespace

QColor MostOf(QWidget* widget, const QRect& rect) {
    return QColor(Most(Counts(widget->grab(rect).toImage())));
}

// Three pixels in from the control's edges: inside its frame. The glyphs' edges blend into the
// background; the text's own colour is the one furthest from it that more than a stray pixel or
// two have.
TPainted Painted(QWidget* control) {
    QHash<QRgb, int> counts =
        Counts(control->grab(control->rect().adjusted(3, 3, -3, -3)).toImage());
    TPainted painted;
    painted.background = QColor(Most(counts));
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const double contrast = Contrast(QColor(it.key()), painted.background);
        // The three-pixel floor drops stray anti-aliased pixels. Because contrast must be strictly
        // greater and starts at 1, the background itself never becomes the text, and the first of
        // equally contrasting colours is kept.
        if (it.value() >= 3 && contrast > painted.contrast) {
            painted.text = QColor(it.key());
            painted.contrast = contrast;
        }
    }
    return painted;
}

// Built once, on the first call; the returned reference stays valid for the rest of the program.
const QList<TFixedColourRow>& FixedColourRows() {
    // Galdur's window fixes no colour: every background there is the dialog background, every
    // text the desktop's colour.
    static const QList<TFixedColourRow> rows{
        {"Kantil", "Form2", "Edit1", "Vindel project"},
        {"Kantil", "Form2", "Edit2", "MIT License"},
        {"Kantil", "Form2", "Memo1", "the help text, in its own grey"},
        {"Kantil", "Form2", "Label1", "Kantil/2, in red"},
        {"VNDL-SETUP", "Form1", "Panel2", ""}, // the picture's frame
        {"VNDL-SETUP", "Form1", "Edit1", "see README"},
        {"Brevo", "Form1", "RestoreFList", ""}, // disabled, and lists nothing while it is
        {"Brevo", "Form1", "BackUpProfile", "the chosen profile, in red"},
        {"Brevo", "Form3", "Label1", "Databases, in yellow"},
        {"Brevo", "Form3", "Label2", "Applications, in blue"},
        {"Brevo", "Form3", "PrcList", "the profile's applications"},
        {"Brevo", "Form3", "PdbList", "the profile's databases"},
    };
    return rows;
}

QStringList FixedColourFaults(const QString& program, const QList<QWidget*>& windows) {
    QStringList faults;
    QStringList listed;
    QList<QPair<TFixedColourRow, QWidget*>> rows;
    for (const TFixedColourRow& row : FixedColourRows()) {
        if (row.program != program) continue;
        // Every row of the program is listed, found or not, so a control that is missing is
        // reported only as "not found" and never also as untabled.
        listed << row.window + ' ' + row.control;
        if (QWidget* control = FindControl(windows, row))
            rows.append({row, control});
        else
            faults << row.window + ' ' + row.control + ": not found";
    }
    for (const QString& found : FixedColours(windows))
        if (!listed.contains(found)) faults << found + ": a fixed colour not in the table";

    const QPalette desktop = QApplication::palette();
    // A dark starting palette is reported but does not stop the run, so the light and dark passes
    // may then measure the same palette.
    if (desktop.color(QPalette::WindowText).lightness() >=
        desktop.color(QPalette::Window).lightness())
        faults << "the desktop palette the windows start with is not a light one";
    // The guard is set up before the dark palette is applied, so any return path restores the
    // desktop palette.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(desktop); });
    QList<TPainted> light;
    // All light measurements are taken first, because the same widgets are repainted under the
    // dark palette afterwards.
    for (const auto& [row, control] : rows)
        light << Painted(control);
    QApplication::setPalette(DarkDesktop());
    for (int i = 0; i < rows.size(); ++i) {
        const auto& [row, control] = rows[i];
        const TPainted dark = Painted(control);
        const QString where = row.window + ' ' + row.control + ": ";
        // Rows with empty text are checked only for their background. The contrast floor is
        // min(light, 4.5): a light 7.0 requires at least 4.5 in the dark pass, while a light 3.2
        // requires at least 3.2.
        const bool textFault =
            !row.text.isEmpty() && (!light[i].text.isValid() || dark.text != light[i].text ||
                                    dark.contrast < std::min(light[i].contrast, 4.5));
        // One line per faulty row, giving both passes; black text on the 192 grey, for example,
        // reads "(11.5:1)", since that grey has luminance about 0.527 and (0.527 + 0.05) / 0.05 ≈
        // 11.5.
        if (dark.background != light[i].background || textFault)
            faults << where + QStringLiteral("light %1 on %2 (%3:1), dark %4 on %5 (%6:1)")
                                  .arg(Name(light[i].text), Name(light[i].background))
                                  .arg(light[i].contrast, 0, 'f', 1)
                                  .arg(Name(dark.text), Name(dark.background))
                                  .arg(dark.contrast, 0, 'f', 1);
    }
    return faults;
}
