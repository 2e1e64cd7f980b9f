#pragma once
// A push button with a caption (leading blanks kept) and an optional glyph, a small picture
// stored as a bitmap file in the form data's resource "rnGlyph".

#include "Controls.h"

#include <QByteArray>

class QPushButton;

class TBitBtn : public TControl {
    Q_OBJECT

public:
    explicit TBitBtn(QWidget* parent = nullptr);

    // Presses the button as a user does (OnClick fires).
    void Click();
    // The glyph as a bitmap file (BMP, OS/2 or Windows); empty: no glyph.
    virtual void SetGlyph(const QByteArray& bitmapFile);
    QByteArray Glyph() const { return glyph_; }

    QWidget* widget() override;
    THandlerKind EventKind(const QString& event) const override;
    // "rnGlyph"; any other name goes to the control's reader.
    bool ReadResource(const QString& name, const QByteArray& data) override;
    QList<QPair<QString, QByteArray>> Resources() const override;

protected:
    void CaptionChanged() override;

private:
    QPushButton* button_;
    QByteArray glyph_;
};
