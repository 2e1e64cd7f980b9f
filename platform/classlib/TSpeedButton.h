#pragma once
// A speed button: a button that paints itself, with the raised two-pixel frame, or the sunken
// one while it is down (latched through Down, or while it is being pressed with the pointer on
// it), its glyph and its caption. The glyph may hold NumGlyphs images side by side: up,
// disabled, being pressed, latched down. It takes no keyboard focus.
//
// Painting and mouse handling are virtual operations that a derived button refines: the paint
// calls DrawFrame, then DrawGlyph; the mouse events call MouseDown, MouseUp and MouseMove, which
// raise OnMouseDown, OnMouseUp and OnMouseMove. Mouse coordinates count from the lower-left
// corner, as positions do.

#include "TBitBtn.h"
#include "TBitmap.h"

#include <QRect>
#include <memory>

class QPainter;

class TSpeedButton : public TBitBtn {
    Q_OBJECT
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)

public:
    explicit TSpeedButton(QWidget* parent = nullptr);
    ~TSpeedButton() override;

    // Latched down.
    bool Down() const { return down_; }
    void SetDown(bool down);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int count); // 1 to 4; others are taken as 1
    // The down state the paint uses: latched, or being pressed with the pointer on the button.
    bool IsDown() const { return down_ || (pressed_ && pressedInside_); }

    // The glyph as a bitmap; created empty on first use, never none.
    TBitmap* GlyphBitmap();
    void SetGlyph(const QByteArray& bitmapFile) override;

    QWidget* widget() override { return this; }
    THandlerKind EventKind(const QString& event) const override;
    bool ClickableArea() const override { return true; }
    QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }

protected:
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    // Down: the sunken frame, else the raised one; the rest of the paint is clipped two pixels
    // in.
    virtual void DrawFrame(bool down);
    // Draws the sub-image of glyph that the state selects at the glyph's place, shifted by one
    // pixel right and down when down. A bitmap without an image draws nothing.
    virtual void DrawGlyph(TBitmap* glyph, bool down);

    // The painter of the paint under way (only inside DrawFrame and DrawGlyph).
    QPainter& Canvas();
    // Places glyph and caption for the current glyph, caption, font and size.
    void UpdateLayout();
    // A one-pixel frame along r: top and left sides in one colour, bottom and right in another.
    static void DrawEdges(QPainter& painter, const QRect& r, const QColor& topLeft,
                          const QColor& bottomRight);

    void CaptionChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void DrawCaption(bool down);
    void FireMouse(const char* event, TMouseButton button, TShiftState shift, int x, int y);
    void FireMouseMove(TShiftState shift, int x, int y);
    int BottomUpY(int y) const { return height() - 1 - y; }

    bool down_ = false;
    bool pressed_ = false;       // the left mouse button went down on the button, not yet up
    bool pressedInside_ = false; // ... and the pointer is on the button
    int numGlyphs_ = 1;
    std::unique_ptr<TBitmap> glyph_;
    QPainter* canvas_ = nullptr;
    QRect glyphPlace_;
    QRect captionPlace_;
};
