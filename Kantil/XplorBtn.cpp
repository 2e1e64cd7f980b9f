#include "XplorBtn.h"

#include "FormWriter.h"
#include "Forms.h"
#include "TScreen.h"

#include <QApplication>
#include <QPainter>

namespace {

const bool registered = (RegisterClasses<TExplorerButton>(), true);

constexpr int kHoverInterval = 50; // milliseconds between two looks at the pointer

} // namespace

TExplorerButton::TExplorerButton(QWidget* parent) : TSpeedButton(parent) {
    SetupDefaults();
}

// The timer goes first, stopped, so that no tick can reach a button that is being destroyed.
TExplorerButton::~TExplorerButton() {
    HoverTimer->Stop();
    delete HoverTimer;
}

void TExplorerButton::SetupDefaults() {
    SetCaption(ShortString());
    SetWidth(40);
    SetHeight(40);
    FlatLook = true;
    HoverTimer = new TTimer(this);
    HoverTimer->SetSubComponent(true);
    HoverTimer->SetInterval(kHoverInterval);
    HoverTimer->SetOnTimer(this, "HoverTimerTick");
}

TBitmap* TExplorerButton::GetGlyphDown() {
    return ReadGlyph(glyphDown_);
}

TBitmap* TExplorerButton::GetGlyphUp() {
    return ReadGlyph(glyphUp_);
}

TBitmap* TExplorerButton::ReadGlyph(std::unique_ptr<TBitmap>& bitmap) {
    if (!bitmap) {
        bitmap = std::make_unique<TBitmap>();
        bitmap->SetSubComponent(true);
    }
    return bitmap.get();
}

void TExplorerButton::SetGlyphDown(const TBitmap* glyph) {
    SetGlyphBitmap(glyphDown_, glyph);
}

void TExplorerButton::SetGlyphUp(const TBitmap* glyph) {
    SetGlyphBitmap(glyphUp_, glyph);
}

void TExplorerButton::SetGlyphBitmap(std::unique_ptr<TBitmap>& bitmap, const TBitmap* glyph) {
    std::unique_ptr<TBitmap> previous = std::move(bitmap);
    if (glyph) {
        bitmap = glyph->Copy();
        bitmap->SetSubComponent(true);
    }
    // The caller may hold the very bitmap the property held (read through the property): it
    // stays valid for as long as the button lives.
    if (previous && previous.get() == glyph) retired_.push_back(std::move(previous));
    previous.reset();
    UpdateLayout();
    update();
}

bool TExplorerButton::ReadResource(const QString& name, const QByteArray& data) {
    if (name == u"rnGlyphDown" || name == u"rnGlyphUp") {
        if (!data.isEmpty())
            (name == u"rnGlyphDown" ? GetGlyphDown() : GetGlyphUp())
                ->ReadFormResource(QStringLiteral("rnBitmap"), data);
        return true;
    }
    return TSpeedButton::ReadResource(name, data);
}

bool TExplorerButton::WriteFormResources(TFormWriter& writer) const {
    if (!TSpeedButton::WriteFormResources(writer)) return false;
    if (ComponentState() & csSubComponent) return true;
    if (glyphDown_ && !glyphDown_->WriteFormResource(writer, QStringLiteral("rnGlyphDown")))
        return false;
    if (glyphUp_ && !glyphUp_->WriteFormResource(writer, QStringLiteral("rnGlyphUp"))) return false;
    return true;
}

void TExplorerButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TSpeedButton::MouseDown(button, shift, x, y);
    if (button == mbLeft) LeftButtonHeld = true;
}

void TExplorerButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TSpeedButton::MouseUp(button, shift, x, y);
    if (button != mbLeft) return;
    LeftButtonHeld = false;
    if (!Hot()) update(); // the parent's repaint above still saw the button held
}

void TExplorerButton::MouseMove(TShiftState shift, int x, int y) {
    HoverTimer->Stop();
    TSpeedButton::MouseMove(shift, x, y);
    if (Application && !Application->Active()) {
        // Another program has the pointer's attention: no hot button while it does.
        if (MouseInside) {
            MouseInside = false;
            repaint();
        }
        return;
    }
    if (!Hot()) {
        MouseInside = true;
        repaint();
    }
    if (FlatLook) HoverTimer->Start();
}

void TExplorerButton::HoverTimerTick(TObject* Sender) {
    Q_UNUSED(Sender);
    HoverTimer->Stop();
    const TControl* under = LeftButtonHeld ? this : Screen.ControlAtPos(Screen.MousePos());
    if (under == this) {
        HoverTimer->Start();
        return;
    }
    MouseInside = false;
    repaint();
}

void TExplorerButton::DrawFrame(bool down) {
    if (down || !FlatLook || (Hot() && isEnabled()))
        TSpeedButton::DrawFrame(down);
    else
        DrawFlatFrame();
}

// Two one-pixel frames in the colour of the parent, so the button's edge vanishes into it.
void TExplorerButton::DrawFlatFrame() {
    const QColor colour = parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                         : QApplication::palette().color(QPalette::Window);
    QPainter& painter = Canvas();
    const QRect outer = rect();
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    DrawEdges(painter, outer, colour, colour);
    DrawEdges(painter, inner, colour, colour);
    painter.setClipRect(inner, Qt::IntersectClip);
}

void TExplorerButton::DrawGlyph(TBitmap* glyph, bool down) {
    Q_UNUSED(glyph); // the state chooses
    TBitmap* chosen = down ? glyphDown_.get() : Hot() && isEnabled() ? glyphUp_.get() : nullptr;
    if (!chosen || !chosen->HasImage()) chosen = GlyphBitmap();
    TSpeedButton::DrawGlyph(chosen, down);
}
