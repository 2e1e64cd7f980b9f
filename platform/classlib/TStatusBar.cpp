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

void TStatusBar::paintEvent(QPaintEvent* event) {
    TControl::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, width() - 1, 0);
}
