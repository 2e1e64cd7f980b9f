#include "XplorBtn.h"

#include "FormWriter.h"
#include "Forms.h"
#include "TScreen.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>

namespace {

const bool registered = (RegisterClasses<TExplorerButton>(), true);

constexpr int kHoverInterval = 50; // milliseconds between two looks at the pointer

// The desktop's background, which a button without a parent lies on. The desktops here show
// it as a view of files, so it takes the desktop palette's background of views.
QColor DesktopColour() {
    return QApplication::palette().color(QPalette::Base);
}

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

TBitmap* TExplorerButton::ReadGlyph(TGlyphSlot& slot) {
    if (!slot.held) {
        slot.held = std::make_unique<TBitmap>();
        slot.held->SetSubComponent(true);
    }
    return slot.held.get();
}

void TExplorerButton::SetGlyphDown(const TBitmap* glyph) {
    SetGlyphBitmap(glyphDown_, glyph);
}

void TExplorerButton::SetGlyphUp(const TBitmap* glyph) {
    SetGlyphBitmap(glyphUp_, glyph);
}

// A copy of the very bitmap held would be the same picture, and the caller keeps the bitmap it
// handed in: so the property keeps it, and handing it back over and over makes nothing new.
// Only when the property takes another does that bitmap leave it, and then it stays with the
// button, never released under the caller that still holds it.
void TExplorerButton::SetGlyphBitmap(TGlyphSlot& slot, const TBitmap* glyph) {
    if (glyph && glyph == slot.held.get()) {
        slot.handedBack = true;
    } else {
        std::unique_ptr<TBitmap> previous = std::move(slot.held);
        if (glyph) {
            slot.held = glyph->Copy();
            slot.held->SetSubComponent(true);
        }
        if (previous && slot.handedBack) givenUp_.push_back(std::move(previous));
        slot.handedBack = false;
    }
    UpdateLayout();
    update();
}

bool TExplorerButton::ReadResource(const QString& name, const QByteArray& data) {
    if (name != u"rnGlyphDown" && name != u"rnGlyphUp")
        return TSpeedButton::ReadResource(name, data);
    if (!data.isEmpty())
        (name == u"rnGlyphDown" ? GetGlyphDown() : GetGlyphUp())
            ->ReadFormResource(QStringLiteral("rnBitmap"), data);
    return true;
}

QList<QPair<QString, QByteArray>> TExplorerButton::Resources() const {
    QList<QPair<QString, QByteArray>> resources = TSpeedButton::Resources();
    resources.removeIf([](const auto& resource) { return resource.first == u"rnGlyph"; });
    return resources; // the glyph is written as an OS/2 bitmap file (WriteGlyph)
}

bool TExplorerButton::WriteFormResources(TFormWriter& writer) const {
    if (!TSpeedButton::WriteFormResources(writer) || !WriteGlyph(writer)) return false;
    if (ComponentState() & csSubComponent) return true;
    if (glyphDown_.held &&
        !glyphDown_.held->WriteFormResource(writer, QStringLiteral("rnGlyphDown")))
        return false;
    if (glyphUp_.held && !glyphUp_.held->WriteFormResource(writer, QStringLiteral("rnGlyphUp")))
        return false;
    return true;
}

bool TExplorerButton::WriteGlyph(TFormWriter& writer) const {
    if (Glyph().isEmpty()) return true;
    TBitmap glyph;
    glyph.ReadFormResource(QStringLiteral("rnBitmap"), Glyph());
    return glyph.WriteFormResource(writer, QStringLiteral("rnGlyph"));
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
    // While a mouse button is held its moves come here also from off the button: only a point
    // on it makes it hot. (The rectangle is the same counted from the top or the bottom.)
    if (!Hot() && rect().contains(x, y)) {
        MouseInside = true;
        repaint();
    }
    if (FlatLook && Hot()) HoverTimer->Start();
}

// Back at the very pixel it left at, the pointer brings its entry but no move: the entry is
// the move onto the button.
void TExplorerButton::enterEvent(QEnterEvent* event) {
    TSpeedButton::enterEvent(event);
    QMouseEvent move(QEvent::MouseMove, event->position(), event->scenePosition(),
                     event->globalPosition(), Qt::NoButton, QGuiApplication::mouseButtons(),
                     QGuiApplication::keyboardModifiers(), event->pointingDevice());
    mouseMoveEvent(&move);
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

// Two one-pixel frames in the colour of what the button lies on, so its edge vanishes into it.
void TExplorerButton::DrawFlatFrame() {
    const QColor colour =
        parentWidget() ? parentWidget()->palette().color(QPalette::Window) : DesktopColour();
    QPainter& painter = Canvas();
    const QRect outer = rect();
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    DrawEdges(painter, outer, colour, colour);
    DrawEdges(painter, inner, colour, colour);
    painter.setClipRect(inner, Qt::IntersectClip);
}

void TExplorerButton::DrawGlyph(TBitmap* glyph, bool down) {
    Q_UNUSED(glyph); // the state chooses
    TBitmap* chosen = down                   ? glyphDown_.held.get()
                      : Hot() && isEnabled() ? glyphUp_.held.get()
                                             : nullptr;
    if (!chosen || !chosen->HasImage()) chosen = GlyphBitmap();
    TSpeedButton::DrawGlyph(chosen, down);
}
