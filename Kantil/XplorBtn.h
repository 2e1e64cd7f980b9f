#pragma once
// A flat speed button with hot tracking. It lies flat on its parent until the pointer moves onto
// it; then it shows the raised frame and its hot glyph GlyphUp, and while it is down the sunken
// frame and its down glyph GlyphDown (each falls back to Glyph when it holds no image). While
// it is hot a 50 ms timer polls the pointer and turns it flat again once the pointer is gone.
// Kantil registers the class for its form reader and places none in its windows. The glyphs
// are stored as the resources "rnGlyphDown" and "rnGlyphUp".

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
    // The property keeps its own copy of glyph (none: no bitmap).
    void SetGlyphDown(const TBitmap* glyph);
    void SetGlyphUp(const TBitmap* glyph);

    bool ReadResource(const QString& name, const QByteArray& data) override;
    bool WriteFormResources(TFormWriter& writer) const override;

public slots:
    void HoverTimerTick(TObject* Sender);

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void DrawFrame(bool down) override;
    void DrawGlyph(TBitmap* glyph, bool down) override;

private:
    void SetupDefaults();
    bool Hot() const { return MouseInside || LeftButtonHeld; }
    TBitmap* ReadGlyph(std::unique_ptr<TBitmap>& bitmap);
    void SetGlyphBitmap(std::unique_ptr<TBitmap>& bitmap, const TBitmap* glyph);
    void DrawFlatFrame();

    bool MouseInside = false;
    TTimer* HoverTimer = nullptr;
    bool LeftButtonHeld = false;
    bool FlatLook = false;
    std::unique_ptr<TBitmap> glyphDown_;
    std::unique_ptr<TBitmap> glyphUp_;
    // Bitmaps a property gave up while a caller still held them (assigned to itself).
    std::vector<std::unique_ptr<TBitmap>> retired_;
};
