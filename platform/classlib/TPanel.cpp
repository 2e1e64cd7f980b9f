/*
 * Draws a panel as a caption label that fills it, plus up to two bevels one pixel wide painted on
 * the panel. paintEvent draws the outer bevel on the panel's edge, which shrinks the rectangle by
 * one pixel on each side, then draws the inner bevel inside it. A bevel of bvNone draws nothing
 * and takes no space. The caption wraps, keeps a three-pixel margin, and is vertically centred
 * with the chosen horizontal alignment.
 */
#include "TPanel.h"

#include <QLabel>
#include <QPainter>

namespace {

Qt::Alignment QtAlignment(TAlignment alignment) {
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignCenter;
    default:
        // Any value other than right or centre aligns left.
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// One bevel one pixel wide: light above and left, dark below and right when raised.
void DrawBevel(QPainter& painter, QRect& rect, TBevelCut cut, const QPalette& palette) {
    // bvNone leaves rect unchanged, so an inner bevel then lies on the panel's edge.
    if (cut == bvNone) return;
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor& topLeft = cut == bvRaised ? light : dark;
    const QColor& bottomRight = cut == bvRaised ? dark : light;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    // The next bevel goes just inside this one. On a 185×41 panel the outer lines bound 0..184 ×
    // 0..40 and the inner ones 1..183 × 1..39.
    rect.adjust(1, 1, -1, -1);
}

} // namespace

TPanel::TPanel(QWidget* parent) : TControl(parent), label_(new QLabel(this)) {
    FillWith(label_);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    // The margin keeps the text off the bevels.
    label_->setContentsMargins(3, 3, 3, 3);
    label_->setAlignment(QtAlignment(alignment_));
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
    outer_ = bevel;
    // A repaint shows the new bevel; the label needs no change.
    update();
}

void TPanel::SetBevelInner(TBevelCut bevel) {
    inner_ = bevel;
    update();
}

void TPanel::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    label_->setAlignment(QtAlignment(alignment));
}

THandlerKind TPanel::EventKind(const QString& event) const {
    return event == u"OnClick" ? THandlerKind::Notify : THandlerKind::None;
}

void TPanel::CaptionChanged() {
    label_->setText(Caption().toQString());
}

void TPanel::paintEvent(QPaintEvent* event) {
    // The base paints first so the bevels lie on top.
    TControl::paintEvent(event);
    QPainter painter(this);
    QRect rect = this->rect();
    DrawBevel(painter, rect, outer_, palette());
    DrawBevel(painter, rect, inner_, palette());
}
