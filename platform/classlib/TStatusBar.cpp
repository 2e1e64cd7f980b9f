/*
 * Shows one line of plain text in a label that fills the bar, draws a dark line along its top, and
 * shortens file names to fit. FitName measures each candidate in the label's font against the
 * bar's width minus the label's margins.
 */
#include "TStatusBar.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

TStatusBar::TStatusBar(QWidget* parent) : TControl(parent), label_(new QLabel(this)) {
    FillWith(label_);
    label_->setContentsMargins(4, 0, 4, 0);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetBounds(0, 0, 100, 19);
    SetAlign(alBottom);
}

// The text waits for the next paint (Refresh or Redraw) to be seen.
void TStatusBar::SetSimpleText(const ShortString& text) {
    text_ = text;
    label_->setText(text.toQString());
    setAccessibleName(text.toQString()); // what a screen reader reads out
}

QString TStatusBar::ShownText() const {
    return label_->text();
}

ShortString TStatusBar::FitName(const ShortString& before, const std::string& name,
                                const ShortString& after) const {
    const QString whole = QString::fromUtf8(name);
    // The bar's own width: the label takes it only once shown.
    const QMargins margins = label_->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    const auto fits = [&](const QString& shownName) {
        const std::string bytes = Utf8ToCp850(shownName.toStdString());
        // The text must also stay within the short string's byte limit, counted after conversion
        // to code page 850.
        if (before.length() + bytes.size() + after.length() > ShortString::MaxLength) return false;
        const QString text = (before + ShortString::fromCp850(bytes) + after).toQString();
        return label_->fontMetrics().horizontalAdvance(text) <= room;
    };
    if (fits(whole)) return before + ShortString(whole) + after;
    // Drops one more leading character per try, e.g. "report.txt" becomes "...eport.txt", then
    // "...port.txt"; a cut never splits a surrogate pair.
    for (qsizetype cut = 1; cut < whole.size(); ++cut) {
        if (whole.at(cut).isLowSurrogate()) continue;
        const QString shown = QStringLiteral("...") + whole.mid(cut);
        if (fits(shown)) return before + ShortString(shown) + after;
    }
    // Neither the whole name nor any tail of it fits, so the name is left out entirely.
    return before + "..." + after;
}

void TStatusBar::paintEvent(QPaintEvent* event) {
    TControl::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, width() - 1, 0);
}
