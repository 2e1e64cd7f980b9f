#pragma once
// A flat speed button with hot tracking. It lies flat on its parent until the pointer moves onto
// it; then it shows the raised frame and its hot glyph GlyphUp, and while it is down the sunken
// frame and its down glyph GlyphDown (each falls back to Glyph when it holds no image). While
// it is hot a 50 ms timer polls the pointer and turns it flat again once the pointer is gone.
// Kantil registers the class for its form reader and places none in its windows. The glyphs
// are stored as the resources "rnGlyph" (the speed button's), "rnGlyphDown" and "rnGlyphUp",
// each one whole OS/2 bitmap file.

#include "TBitmap.h"
#include "TSpeedButton.h"
#include "TTimer.h"

#include <memory>
#include <vector>

class TExplorerButton : public TSpeedButton {
    Q_OBJECT
    Q_PROPERTY(TBitmap* GlyphDown READ GetGlyphDown WRITE SetGlyphDown)
    Q_PROPERTY(TBitmap* GlyphUp READ GetGlyphUp WRITE SetGlyphUp)
    Q_PROPERTY(int TabOrder READ TabOrder) // not published: the reader cannot set it

public:
    explicit TExplorerButton(QWidget* parent = nullptr);
    ~TExplorerButton() override;

    // Never none: the first read of a property without a bitmap creates an empty one.
    TBitmap* GetGlyphDown();
    TBitmap* GetGlyphUp();
    // The property keeps its own copy of glyph (none: no bitmap). Handed the very bitmap it
    // holds, it keeps that one instead of a copy, and once the property is set to another, the
    // button keeps it alive until the button goes: the caller that handed it in may still hold
    // it.
    void SetGlyphDown(const TBitmap* glyph);
    void SetGlyphUp(const TBitmap* glyph);

    // "rnGlyphDown" and "rnGlyphUp"; any other name goes to the speed button's reader, which
    // takes "rnGlyph" and the resources of every control ("rnFont"), and knows no others.
    bool ReadResource(const QString& name, const QByteArray& data) override;
    QList<QPair<QString, QByteArray>> Resources() const override;
    bool WriteFormResources(TFormWriter& writer) const override;

public slots:
    void HoverTimerTick(TObject* Sender);

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void DrawFrame(bool down) override;
    void DrawGlyph(TBitmap* glyph, bool down) override;
    void enterEvent(QEnterEvent* event) override;

private:
    // The bitmap behind GlyphDown or GlyphUp, and whether a caller handed it back to the
    // property: a caller that did holds it still.
    struct TGlyphSlot {
        std::unique_ptr<TBitmap> held;
        bool handedBack = false;
    };

    void SetupDefaults();
    bool Hot() const { return MouseInside || LeftButtonHeld; }
    TBitmap* ReadGlyph(TGlyphSlot& slot);
    void SetGlyphBitmap(TGlyphSlot& slot, const TBitmap* glyph);
    bool WriteGlyph(TFormWriter& writer) const;
    void DrawFlatFrame();

    bool MouseInside = false;
    TTimer* HoverTimer = nullptr;
    bool LeftButtonHeld = false;
    bool FlatLook = false;
    TGlyphSlot glyphDown_;
    TGlyphSlot glyphUp_;
    // Bitmaps that a caller handed back and the properties have since given up.
    std::vector<std::unique_ptr<TBitmap>> givenUp_;
};
