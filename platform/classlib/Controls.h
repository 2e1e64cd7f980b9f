#pragma once
// The base of every visible component: a widget placed by Left, Bottom, Width and Height from
// its parent's lower-left corner, with the stored properties that every control shares (caption,
// hint, tab order, colour, font, anchors) and the events it raises towards its form's handlers.
//
// A control class publishes its stored properties as Q_PROPERTY (texts as ShortString) so that
// the form reader can set them by name, and names its events in EventKind().

#include "ComponentState.h"
#include "ShortString.h"

#include <QAccessible>
#include <QColor>
#include <QMetaType>
#include <QPointer>
#include <QRect>
#include <QWidget>

using TObject = QObject;
Q_DECLARE_METATYPE(ShortString)

namespace Vcl {
Q_NAMESPACE
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)
enum TBevelCut { bvNone, bvLowered, bvRaised };
Q_ENUM_NS(TBevelCut)
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
Q_ENUM_NS(TScrollStyle)
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
Q_ENUM_NS(TAlign)
enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_FLAG_NS(TAnchors)
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
Q_ENUM_NS(TBorderStyle)
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
Q_FLAG_NS(TBorderIcons)
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };
Q_ENUM_NS(TComboBoxStyle)
enum TMouseButton { mbLeft, mbRight, mbMiddle };
Q_ENUM_NS(TMouseButton)
enum TShiftStateFlag {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_FLAG_NS(TShiftState)
} // namespace Vcl
Q_DECLARE_OPERATORS_FOR_FLAGS(Vcl::TAnchors)
Q_DECLARE_OPERATORS_FOR_FLAGS(Vcl::TBorderIcons)
Q_DECLARE_OPERATORS_FOR_FLAGS(Vcl::TShiftState)
using namespace Vcl;

using TColor = QColor;
// The system colour of dialog windows. It stands for the desktop palette's window colour, which
// goes with the palette's text colour, and is looked up again when the desktop's palette
// changes. Its value is a mark that no stored colour can equal: stored colours are opaque.
inline const TColor clDlgBackground{204, 204, 204, 0};
inline const TColor clBlack{0, 0, 0};
inline const TColor clWhite{255, 255, 255};
inline const TColor clLtGray{192, 192, 192};

// The parameter list a handler of an event takes.
enum class THandlerKind {
    None,      // the class has no such event
    Notify,    // (TObject* Sender)
    Index,     // (TObject* Sender, int Index)
    Key,       // (TObject* Sender, int& KeyCode)
    Mouse,     // (TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
    MouseMove, // (TObject* Sender, TShiftState Shift, int X, int Y)
};

// A handler of the form bound to an event: the form and the handler's meta-method index.
struct THandlerBinding {
    QPointer<QObject> target;
    int methodIndex = -1;
    explicit operator bool() const { return target && methodIndex >= 0; }
};

class TFormWriter;

class TControl : public QWidget, public TComponentStateHolder {
    Q_OBJECT
    Q_PROPERTY(ShortString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(ShortString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(Vcl::TAnchors Anchors READ Anchors WRITE SetAnchors)
    Q_PROPERTY(Vcl::TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(QString FocusControl READ FocusControl WRITE SetFocusControl)

public:
    explicit TControl(QWidget* parent = nullptr);

    ShortString Caption() const { return caption_; }
    void SetCaption(const ShortString& caption);

    // Position and size from the parent's lower-left corner, as the control now stands.
    int Left() const { return left_; }
    int Bottom() const { return bottom_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int left) { SetBounds(left, bottom_, width_, height_); }
    void SetBottom(int bottom) { SetBounds(left_, bottom, width_, height_); }
    void SetWidth(int width) { SetBounds(left_, bottom_, width, height_); }
    void SetHeight(int height) { SetBounds(left_, bottom_, width_, height); }
    void SetBounds(int left, int bottom, int width, int height);

    ShortString Hint() const { return hint_; }
    void SetHint(const ShortString& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show); // also stops taking the setting from the parent
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool fromParent);

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }

    bool Visible() const;
    void SetVisible(bool visible) { QWidget::setVisible(visible); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { QWidget::setEnabled(enabled); }

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool fromParent);

    // A face name of the stored form data mapped to an installed face of the same kind
    // ("WarpSans" narrow sans; "Helv", "System Proportional" sans; "System VIO", "Courier"
    // monospace; "Tms Rmn" serif; "Bold" in the name or the style fsBold makes it bold).
    // Point size kept.
    void SetFontByName(const QString& faceName, int pointSize, const QStringList& styles = {});
    void SetFontColor(const QColor& color);
    QColor FontColor() const { return fontColor_; }

    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors) { anchors_ = anchors; }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    // True where a click on the control's own area means something (a picture, a label or a
    // panel with a click handler): screen readers then offer it as pressable.
    virtual bool ClickableArea() const { return false; }
    // The role a screen reader sees the control in, named by its caption; NoRole where the
    // inner widget speaks for it (a button, a list).
    virtual QAccessible::Role AccessibleRole() const { return QAccessible::NoRole; }

    // The input that this control's caption stands for (a label's, a group box's or a window's),
    // by component name: a screen reader names the input by the caption. The reader pairs them
    // once the whole form is read.
    QString FocusControl() const { return focusControl_; }
    void SetFocusControl(const QString& name) { focusControl_ = name; }
    // The input paired with this caption, if any.
    TControl* LabelFor() const { return labelFor_; }
    void SetLabelFor(TControl* input) { labelFor_ = input; }

    // Sets the palette anew from the colours as they are set and the desktop's palette.
    void RebuildPalette();

    // Invalidates the control and paints it at once.
    void Refresh();
    // Paints the part of the control inside rect (control coordinates) at once.
    void Redraw(const QRect& rect);

    // The inner Qt widget that the user works with (for tests to click); this by default.
    virtual QWidget* widget() { return this; }

    // The form reader's side: which handler parameter list an event takes (None: no such
    // event), binding a handler, and named binary resources (false: no such resource).
    virtual THandlerKind EventKind(const QString& event) const;
    void BindEvent(const QString& event, const THandlerBinding& handler);
    THandlerBinding Handler(const QString& event) const;
    bool HasHandler(const QString& event) const { return bool(Handler(event)); }
    // Every control takes "rnFont": its font as "points.face name" in code page 850 ("9.WarpSans
    // Bold"), set as the property Font sets it; an empty one changes nothing, and one that is no
    // such text raises EFormDataError. A class's own resources come first in its override, which
    // hands every other name on to here; false for a name no reader knows.
    virtual bool ReadResource(const QString& name, const QByteArray& data);
    // The resources to write back, by name; empty ones are left out.
    virtual QList<QPair<QString, QByteArray>> Resources() const { return {}; }
    // The form writer's side: adds the non-empty Resources() in order; false when the writer
    // refuses one (the rest are not written).
    virtual bool WriteFormResources(TFormWriter& writer) const;

    // The size children are placed in (the client area), and the size they were laid out
    // for; children keep their anchored distances when it changes.
    virtual QSize ClientSize() const { return size(); }
    // Places the control in its parent's current client area from the stored bounds.
    virtual void ApplyBounds();
    // The widget the reader creates this control's children in (this by default), and the
    // notice that a child has been read completely (its properties and its own children).
    virtual QWidget* ChildParent() { return this; }
    virtual void ChildRead(QObject* child) { Q_UNUSED(child); }
    // Called once the reader has set all properties and the bounds (after ReadResource).
    virtual void Loaded() {}
    // Takes the hint setting from the parent where it should, for this control and below.
    void UpdateHints();

protected:
    // Each control shows its caption its own way.
    virtual void CaptionChanged() {}
    // Colour and font colour as they are now set (invalid: from the parent). The base fills
    // the control's background; an entry field also colours its text area.
    virtual void ApplyColors(QPalette& palette) const;
    // The background colour as painted: the one set, a system colour as the desktop shows it,
    // or as a light desktop shows it where KeepsLightDesktop().
    QColor BackgroundColor() const;
    // Calls the handler bound to event, if any (through the one handler dispatcher).
    void Fire(const char* event);
    void FireIndex(const char* event, int index);
    void FireKey(const char* event, int& keyCode);

    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A click on the control's own area; raises OnClick where the class publishes it.
    virtual void Clicked();
    friend class TControlAccessible;

    // Lays an inner widget over the whole control, at every size the control takes.
    void FillWith(QWidget* inner);

private:
    bool EffectiveShowHint() const;

    ShortString caption_;
    ShortString hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    int tabOrder_ = -1;
    QColor TextColor() const;
    // True where the form data fix the text colour but not the background and the desktop is
    // dark: the control then keeps the light desktop's colours, backgrounds included.
    bool KeepsLightDesktop() const;

    QColor color_;
    QColor fontColor_;
    bool parentColor_ = true;
    TAnchors anchors_ = TAnchors(akLeft) | akBottom;
    TAlign align_ = alNone;
    // The bounds as set and the parent's client size they were set for; the bounds as the
    // control now stands follow from the anchors when that size changes.
    QRect set_;
    QSize setFor_;
    int left_ = 0, bottom_ = 0, width_ = 0, height_ = 0;
    QList<QPair<QString, THandlerBinding>> handlers_;
    QWidget* filler_ = nullptr;
    QString focusControl_;
    QPointer<TControl> labelFor_;
};

// True for a system colour (clDlgBackground), which names a colour of the desktop's palette.
bool IsSystemColor(const TColor& color);
// The colour as it is drawn now: a system colour as the desktop's palette gives it.
QColor ColorToRGB(const TColor& color);

// A caption as Qt's buttons and boxes take it: '&' shown as it stands, not as a mnemonic.
QString PlainCaption(const ShortString& caption);

// Every control and form of a window, its own children first (depth first, in tab order).
QList<TControl*> ControlsBelow(QWidget* root);
