/*
 * Paints a self-drawn button and turns Qt mouse events into handler events. Press, release and
 * move reach the virtual MouseDown, MouseUp and MouseMove with bottom-up coordinates; these track
 * pressed_ and pressedInside_, repaint, and call the bound handlers, and a left release on the
 * button also raises OnClick. paintEvent draws the background, frame, glyph and caption in that
 * order through the painter that Canvas exposes. UpdateLayout must rerun whenever the glyph, glyph
 * count, caption, font or size changes.
 */
#include "TSpeedButton.h"

#include "Dispatcher.h"

#include <QMouseEvent>
#include <QPainter>
#include <optional>

namespace {

constexpr int kSpacing = 4; // between glyph and caption

// Collects the held keyboard modifiers and mouse buttons into a TShiftState; any other modifier or
// button is dropped.
TShiftState ShiftOf(const QMouseEvent& event) {
    TShiftState shift;
    const Qt::KeyboardModifiers keys = event.modifiers();
    const Qt::MouseButtons buttons = event.buttons();
    if (keys & Qt::ShiftModifier) shift |= ssShift;
    if (keys & Qt::AltModifier) shift |= ssAlt;
    if (keys & Qt::ControlModifier) shift |= ssCtrl;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

// Only left, right and middle map to a TMouseButton; for any other button, press and release raise
// nothing.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return std::nullopt;
    }
}

} // namespace

TSpeedButton::TSpeedButton(QWidget* parent) : TBitBtn(parent) {
    TBitBtn::widget()->hide(); // this button paints itself
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    SetBounds(Left(), Bottom(), 30, 30);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetDown(bool down) {
    down_ = down;
    update();
}

void TSpeedButton::SetNumGlyphs(int count) {
    // Out-of-range counts fall back to 1, so 0 or 5 both give 1. The slice width depends on the
    // count, so the layout is redone.
    numGlyphs_ = count >= 1 && count <= 4 ? count : 1;
    UpdateLayout();
    update();
}

// Created lazily so that UpdateLayout, DrawGlyph and callers always get a bitmap, empty at first.
TBitmap* TSpeedButton::GlyphBitmap() {
    if (!glyph_) {
        glyph_ = std::make_unique<TBitmap>();
        glyph_->SetSubComponent(true);
    }
    return glyph_.get();
}

void TSpeedButton::SetGlyph(const QByteArray& bitmapFile) {
    TBitBtn::SetGlyph(bitmapFile); // refuses what is no bitmap file before anything changes
    // The new bitmap is read aside and replaces glyph_ only once complete; an empty file gives an
    // empty glyph.
    auto glyph = std::make_unique<TBitmap>();
    if (!bitmapFile.isEmpty()) glyph->ReadFormResource(QStringLiteral("rnBitmap"), bitmapFile);
    glyph->SetSubComponent(true);
    glyph_ = std::move(glyph);
    UpdateLayout();
    update();
}

THandlerKind TSpeedButton::EventKind(const QString& event) const {
    if (event == u"OnMouseDown" || event == u"OnMouseUp") return THandlerKind::Mouse;
    if (event == u"OnMouseMove") return THandlerKind::MouseMove;
    return TBitBtn::EventKind(event);
}

QPainter& TSpeedButton::Canvas() {
    Q_ASSERT(canvas_);
    return *canvas_;
}

// The glyph is one slice of the image and the caption is its single-line text size; both are
// centred as one row, with kSpacing between them only when both exist. E.g. a 64 x 16 image with 4
// glyphs and a 40 x 14 caption in a 100 x 30 button: slice 16 x 16, total 60, left 20, glyph at
// (20, 7), caption at (40, 8).
void TSpeedButton::UpdateLayout() {
    const QImage& image = GlyphBitmap()->Image();
    const QSize glyph =
        image.isNull() ? QSize() : QSize(image.width() / numGlyphs_, image.height());
    const QString text = PlainCaption(Caption());
    const QSize caption = text.isEmpty() ? QSize() : fontMetrics().size(Qt::TextSingleLine, text);
    const int spacing = glyph.isEmpty() || caption.isEmpty() ? 0 : kSpacing;
    const int total = glyph.width() + spacing + caption.width();
    const int left = (width() - total) / 2;
    glyphPlace_ = QRect(QPoint(left, (height() - glyph.height()) / 2), glyph);
    captionPlace_ =
        QRect(QPoint(left + glyph.width() + spacing, (height() - caption.height()) / 2), caption);
}

void TSpeedButton::DrawEdges(QPainter& painter, const QRect& r, const QColor& topLeft,
                             const QColor& bottomRight) {
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

void TSpeedButton::DrawFrame(bool down) {
    QPainter& painter = Canvas();
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor darkShadow = palette().color(QPalette::Shadow);
    const QRect outer = rect();
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    if (down) {
        DrawEdges(painter, outer, shadow, highlight);
        DrawEdges(painter, inner, darkShadow, highlight);
    } else {
        DrawEdges(painter, outer, highlight, darkShadow);
        DrawEdges(painter, inner, highlight, shadow);
    }
    // The clip stays on the painter for the rest of the paint, so the glyph and caption cannot
    // cover the two frame pixels.
    painter.setClipRect(outer.adjusted(2, 2, -2, -2), Qt::IntersectClip);
}

void TSpeedButton::DrawGlyph(TBitmap* glyph, bool down) {
    if (!glyph || !glyph->HasImage()) return;
    const QImage& image = glyph->Image();
    const int width = image.width() / numGlyphs_;
    // Slices: 0 up, 1 disabled, 2 pressed with the pointer on it, 3 latched down; a live press
    // wins over the latch. A slice beyond the count falls back to 0, e.g. latched down with 2
    // glyphs shows slice 0.
    int index = !isEnabled() ? 1 : !down ? 0 : pressed_ && pressedInside_ ? 2 : 3;
    if (index >= numGlyphs_) index = 0;
    const QRect source(index * width, 0, width, image.height());
    QRect target(QPoint(), source.size());
    target.moveCenter(glyphPlace_.center());
    if (down) target.translate(1, 1);
    Canvas().drawImage(target, image, source);
}

void TSpeedButton::DrawCaption(bool down) {
    const QString text = PlainCaption(Caption());
    if (text.isEmpty()) return;
    QPainter& painter = Canvas();
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(down ? captionPlace_.translated(1, 1) : captionPlace_, Qt::AlignCenter, text);
}

void TSpeedButton::CaptionChanged() {
    TBitBtn::CaptionChanged();
    UpdateLayout();
    update();
}

void TSpeedButton::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    // canvas_ points at this stack painter only while the paint runs; Canvas asserts outside it.
    canvas_ = &painter;
    painter.fillRect(rect(), Color().isValid() ? Color() : palette().color(QPalette::Button));
    const bool down = IsDown();
    DrawFrame(down);
    DrawGlyph(GlyphBitmap(), down);
    DrawCaption(down);
    canvas_ = nullptr;
}

void TSpeedButton::resizeEvent(QResizeEvent* event) {
    TBitBtn::resizeEvent(event);
    UpdateLayout();
}

void TSpeedButton::changeEvent(QEvent* event) {
    TBitBtn::changeEvent(event);
    // The caption's size comes from the font metrics, so a new font needs a new layout.
    if (event->type() == QEvent::FontChange) UpdateLayout();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Only an enabled left press arms the click; repaint, unlike update, draws the sunken state
    // before the handler runs.
    if (button == mbLeft && isEnabled()) {
        pressed_ = pressedInside_ = true;
        repaint();
    }
    FireMouse("OnMouseDown", button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Decided before the flags are cleared: OnClick comes after OnMouseUp, and only for a left
    // release with the pointer still on the button.
    const bool click = button == mbLeft && pressed_ && pressedInside_;
    if (button == mbLeft && pressed_) {
        pressed_ = pressedInside_ = false;
        repaint();
    }
    FireMouse("OnMouseUp", button, shift, x, y);
    if (click) Fire("OnClick");
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    if (pressed_) {
        // y arrives bottom-up; BottomUpY is its own inverse and turns it back. E.g. at height 30,
        // y 0 is row 29.
        const bool inside = rect().contains(x, BottomUpY(y));
        if (inside != pressedInside_) {
            pressedInside_ = inside;
            repaint();
        }
    }
    FireMouseMove(shift, x, y);
}

void TSpeedButton::FireMouse(const char* event, TMouseButton button, TShiftState shift, int x,
                             int y) {
    // argv follows Qt's method-call layout: slot 0 for the return value, then pointers to Sender,
    // Button, Shift, X and Y; the locals outlive the call. Without a bound handler nothing
    // happens.
    const THandlerBinding handler = Handler(QLatin1String(event));
    if (!handler) return;
    QObject* sender = this;
    void* argv[] = {nullptr, &sender, &button, &shift, &x, &y};
    CallHandler(handler, argv);
}

void TSpeedButton::FireMouseMove(TShiftState shift, int x, int y) {
    const THandlerBinding handler = Handler(QStringLiteral("OnMouseMove"));
    if (!handler) return;
    QObject* sender = this;
    void* argv[] = {nullptr, &sender, &shift, &x, &y};
    CallHandler(handler, argv);
}

void TSpeedButton::mousePressEvent(QMouseEvent* event) {
    // Accepted so the event is not passed on to the parent, even for a button that ButtonOf drops.
    event->accept();
    const QPoint at = event->position().toPoint();
    if (const auto button = ButtonOf(event->button()))
        MouseDown(*button, ShiftOf(*event), at.x(), BottomUpY(at.y()));
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const QPoint at = event->position().toPoint();
    if (const auto button = ButtonOf(event->button()))
        MouseUp(*button, ShiftOf(*event), at.x(), BottomUpY(at.y()));
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint at = event->position().toPoint();
    MouseMove(ShiftOf(*event), at.x(), BottomUpY(at.y()));
}
