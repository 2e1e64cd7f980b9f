#pragma once
// A picture stored as a bitmap file in the form data's resource "Picture": stretched to the
// control (the default), centred, or drawn at its own size from the lower-left corner.

#include "Controls.h"

#include <QByteArray>
#include <QPixmap>

class QLabel;

class TImage : public TControl {
    Q_OBJECT
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)

public:
    explicit TImage(QWidget* parent = nullptr);

    // The picture as a bitmap file (BMP, OS/2 or Windows); raises EFormDataError when it is
    // not one.
    void SetPicture(const QByteArray& bitmapFile);
    QByteArray Picture() const { return picture_; }
    QPixmap Pixmap() const { return pixmap_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    bool Center() const { return center_; }
    void SetCenter(bool center);

    // Clicks the picture as a user does (OnClick fires).
    void Click() { Clicked(); }

    THandlerKind EventKind(const QString& event) const override;
    bool ClickableArea() const override { return HasHandler(QStringLiteral("OnClick")); }
    QAccessible::Role AccessibleRole() const override { return QAccessible::Graphic; }
    // "Picture"; any other name goes to the control's reader.
    bool ReadResource(const QString& name, const QByteArray& data) override;
    QList<QPair<QString, QByteArray>> Resources() const override;

private:
    void ShowPicture();

    QLabel* label_;
    QByteArray picture_;
    QPixmap pixmap_;
    bool stretch_ = true;
    bool center_ = false;
};
