#include "Controls.h"

#include "Accessibility.h"
#include "Cp850.h"
#include "Dispatcher.h"
#include "Errors.h"
#include "FormWriter.h"

#include <QApplication>
#include <QFont>
#include <QMouseEvent>
#include <algorithm>
#include <iterator>

namespace {

void RegisterShortStringConversions() {
    static const bool registered = [] {
        QMetaType::registerConverter<QString, ShortString>(
            [](const QString& text) { return ShortString(text); });
        QMetaType::registerConverter<ShortString, QString>(
            [](const ShortString& text) { return text.toQString(); });
        return true;
    }();
    Q_UNUSED(registered);
}

// A dark desktop shows light text on dark backgrounds.
bool DesktopIsDark() {
    const QPalette desktop = QApplication::palette();
    return desktop.color(QPalette::WindowText).lightness() >
           desktop.color(QPalette::Window).lightness();
}

// The colours of a light desktop, the class library's own: those of Qt's light palette, which its
// styles show where no platform theme sets one. Every colour of every group is given outright: a
// platform theme may make the style's standard palette dark, and any colour left unset is taken
// from the desktop's palette.
QPalette OwnLightPalette() {
    struct Role {
        QPalette::ColorRole role;
        QRgb enabled;
        QRgb disabled;
    };
    static constexpr Role roles[] = {
        {QPalette::WindowText, 0xff000000, 0xffbebebe},
        {QPalette::Button, 0xffefefef, 0xffefefef},
        {QPalette::Light, 0xffffffff, 0xffffffff},
        {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
        {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
        {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
        {QPalette::Text, 0xff000000, 0xffbebebe},
        {QPalette::BrightText, 0xffffffff, 0xffffffff},
        {QPalette::ButtonText, 0xff000000, 0xffbebebe},
        {QPalette::Base, 0xffffffff, 0xffefefef},
        {QPalette::Window, 0xffefefef, 0xffefefef},
        {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
        {QPalette::Highlight, 0xff308cc6, 0xff919191},
        {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
        {QPalette::Link, 0xff0000ff, 0xff0000ff},
        {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
        {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
        {QPalette::NoRole, 0xff000000, 0xff000000},
        {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
        {QPalette::ToolTipText, 0xff000000, 0xff000000},
        {QPalette::PlaceholderText, 0x80000000, 0x80000000},
    };
    static_assert(std::size(roles) == QPalette::NColorRoles);
    QPalette palette;
    for (const Role& r : roles) {
        const QColor enabled = QColor::fromRgba(r.enabled);
        palette.setColor(QPalette::Active, r.role, enabled);
        palette.setColor(QPalette::Inactive, r.role, enabled);
        palette.setColor(QPalette::Disabled, r.role, QColor::fromRgba(r.disabled));
    }
    return palette;
}

// The desktop's palette where it is light, else the class library's own light one: the colours a
// light desktop shows.
QPalette LightDesktopPalette() {
    return DesktopIsDark() ? OwnLightPalette() : QApplication::palette();
}

// Every colour of the light desktop's palette, each one set, so that none comes from the parent.
QPalette AllOfLightDesktop() {
    const QPalette light = LightDesktopPalette();
    QPalette palette;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setColor(group, QPalette::ColorRole(role),
                             light.color(group, QPalette::ColorRole(role)));
    return palette;
}

// Halfway from the text colour to the background.
QColor Faded(const QColor& text, const QColor& background) {
    return QColor((text.red() + background.red()) / 2, (text.green() + background.green()) / 2,
                  (text.blue() + background.blue()) / 2);
}

TControl* ParentControl(const QWidget* widget) {
    for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
        if (auto* control = qobject_cast<TControl*>(p)) return control;
    return nullptr;
}

// The controls whose nearest enclosing control is root, in tab order.
QList<TControl*> DirectControls(QWidget* root) {
    QList<TControl*> found;
    QList<QWidget*> pending = root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    while (!pending.isEmpty()) {
        QWidget* w = pending.takeFirst();
        if (auto* control = qobject_cast<TControl*>(w)) {
            found.append(control);
            continue;
        }
        pending.append(w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }
    std::stable_sort(found.begin(), found.end(), [](TControl* a, TControl* b) {
        const unsigned ka = static_cast<unsigned>(a->TabOrder());
        const unsigned kb = static_cast<unsigned>(b->TabOrder());
        return ka < kb; // unset (-1) last
    });
    return found;
}

} // namespace

TControl::TControl(QWidget* parent) : QWidget(parent) {
    RegisterShortStringConversions();
    InstallAccessibility();
}

void TControl::SetCaption(const ShortString& caption) {
    caption_ = caption;
    setAccessibleName(caption.toQString());
    CaptionChanged();
    if (labelFor_)
        for (auto* buddy : labelFor_->findChildren<TCaptionBuddy*>(Qt::FindDirectChildrenOnly))
            buddy->Rename();
}

void TControl::SetBounds(int left, int bottom, int width, int height) {
    set_ = QRect(left, bottom, std::max(width, 0), std::max(height, 0));
    if (QWidget* p = parentWidget()) {
        auto* pc = qobject_cast<TControl*>(p);
        setFor_ = pc ? pc->ClientSize() : p->size();
    }
    ApplyBounds();
}

void TControl::ApplyBounds() {
    QWidget* p = parentWidget();
    if (!p) {
        left_ = set_.x(), bottom_ = set_.y(), width_ = set_.width(), height_ = set_.height();
        return;
    }
    auto* pc = qobject_cast<TControl*>(p);
    const QSize client = pc ? pc->ClientSize() : p->size();
    const int dx = client.width() - setFor_.width();
    const int dy = client.height() - setFor_.height();
    int l = set_.x(), b = set_.y(), w = set_.width(), h = set_.height();
    switch (align_) {
    case alBottom:
        l = 0, b = 0, w = client.width();
        break;
    case alTop:
        l = 0, b = client.height() - h, w = client.width();
        break;
    case alLeft:
        l = 0, b = 0, h = client.height();
        break;
    case alRight:
        l = client.width() - w, b = 0, h = client.height();
        break;
    case alClient:
        l = 0, b = 0, w = client.width(), h = client.height();
        break;
    case alNone:
        if ((anchors_ & akLeft) && (anchors_ & akRight))
            w += dx;
        else if (anchors_ & akRight)
            l += dx;
        if ((anchors_ & akBottom) && (anchors_ & akTop))
            h += dy;
        else if ((anchors_ & akTop) && !(anchors_ & akBottom))
            b += dy;
        break;
    }
    left_ = l, bottom_ = b, width_ = std::max(w, 0), height_ = std::max(h, 0);
    setGeometry(left_, client.height() - bottom_ - height_, width_, height_);
    // At once, not at the resize event, which a hidden control gets only when it is shown.
    if (filler_) filler_->setGeometry(rect());
}

void TControl::SetAlign(TAlign align) {
    align_ = align;
    ApplyBounds();
}

void TControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (filler_) filler_->setGeometry(rect());
    for (TControl* child : findChildren<TControl*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) child->ApplyBounds();
}

void TControl::SetHint(const ShortString& hint) {
    hint_ = hint;
    UpdateHints();
}

void TControl::SetShowHint(bool show) {
    showHint_ = show;
    parentShowHint_ = false;
    UpdateHints();
}

void TControl::SetParentShowHint(bool fromParent) {
    parentShowHint_ = fromParent;
    UpdateHints();
}

bool TControl::EffectiveShowHint() const {
    if (parentShowHint_)
        if (TControl* parent = ParentControl(this)) return parent->EffectiveShowHint();
    return showHint_;
}

void TControl::UpdateHints() {
    const QString hint = hint_.toQString();
    widget()->setToolTip(EffectiveShowHint() ? hint : QString());
    widget()->setAccessibleDescription(hint);
    for (TControl* child : DirectControls(this))
        child->UpdateHints();
}

bool TControl::Visible() const {
    return parentWidget() ? isVisibleTo(parentWidget()) : isVisible();
}

void TControl::SetColor(const QColor& color) {
    color_ = color;
    parentColor_ = false;
    RebuildPalette();
}

void TControl::SetParentColor(bool fromParent) {
    parentColor_ = fromParent;
    if (fromParent) color_ = QColor();
    RebuildPalette();
}

void TControl::SetFontColor(const QColor& color) {
    fontColor_ = color;
    RebuildPalette();
}

void TControl::ApplyColors(QPalette& palette) const {
    if (color_.isValid()) palette.setColor(QPalette::Window, BackgroundColor());
}

QColor TControl::BackgroundColor() const {
    if (KeepsLightDesktop() && IsSystemColor(color_))
        return LightDesktopPalette().color(QPalette::Window);
    return ColorToRGB(color_);
}

// A text colour the form data fix stands on the desktop's background unless this control or
// one it takes its colour from has a background of its own; a dark desktop would leave it there
// on a background it was not chosen for.
bool TControl::KeepsLightDesktop() const {
    if (!fontColor_.isValid() || IsSystemColor(fontColor_) || !DesktopIsDark()) return false;
    const TControl* control = this;
    while (control && !control->color_.isValid())
        control = ParentControl(control);
    return !control || !control->color_.isValid() || IsSystemColor(control->color_);
}

// The text colour that goes with the background: the one the font sets; on the dialog
// background the desktop's own text colour; on a background the form data fix, the text colour
// of a light desktop, since the desktop's own may be light too. Invalid: from the parent.
QColor TControl::TextColor() const {
    if (fontColor_.isValid()) return ColorToRGB(fontColor_);
    if (IsSystemColor(color_)) return QApplication::palette().color(QPalette::WindowText);
    if (color_.isValid()) return LightDesktopPalette().color(QPalette::WindowText);
    return {};
}

void TControl::RebuildPalette() {
    // Nothing set: everything from the parent; or, with a fixed text colour on a dark desktop,
    // the light desktop's colours, which that text colour was chosen for.
    QPalette palette;
    palette.setResolveMask(0);
    if (KeepsLightDesktop()) palette = AllOfLightDesktop();
    ApplyColors(palette);
    const QColor text = TextColor();
    if (text.isValid())
        for (auto group : {QPalette::Active, QPalette::Inactive})
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                palette.setColor(group, role, text);
    // Disabled text keeps the desktop's own greyed colour on the desktop's backgrounds; on a
    // fixed one that colour may vanish, so it is the text colour half faded into the background:
    // readable and still set apart from enabled text.
    if (color_.isValid() && !IsSystemColor(color_))
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, Faded(text, color_));
    setPalette(palette);
    setAutoFillBackground(color_.isValid());
}

void TControl::SetFontByName(const QString& faceName, int pointSize, const QStringList& styles) {
    const QString face = faceName.toLower();
    QFont font;
    if (face.contains(u"vio") || face.contains(u"courier")) {
        font.setFamily(QStringLiteral("DejaVu Sans Mono"));
        font.setStyleHint(QFont::Monospace);
    } else if (face.contains(u"tms rmn") || face.contains(u"times") || face.contains(u"roman")) {
        font.setFamily(QStringLiteral("DejaVu Serif"));
        font.setStyleHint(QFont::Serif);
    } else if (face.startsWith(u"warpsans")) {
        // The narrow face of the window data: DejaVu Sans would clip texts sized for it.
        font.setFamily(QStringLiteral("Liberation Sans"));
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamily(QStringLiteral("DejaVu Sans"));
        font.setStyleHint(QFont::SansSerif);
    }
    if (pointSize > 0) font.setPointSize(pointSize);
    font.setBold(face.contains(u"bold") || styles.contains(u"fsBold"));
    font.setItalic(face.contains(u"italic") || styles.contains(u"fsItalic"));
    font.setUnderline(styles.contains(u"fsUnderline"));
    font.setStrikeOut(styles.contains(u"fsStrikeOut"));
    setFont(font);
}

void TControl::Refresh() {
    repaint();
}

void TControl::Redraw(const QRect& rect) {
    const QRect area = rect & this->rect();
    if (!area.isEmpty()) repaint(area);
}

THandlerKind TControl::EventKind(const QString& event) const {
    Q_UNUSED(event);
    return THandlerKind::None;
}

void TControl::BindEvent(const QString& event, const THandlerBinding& handler) {
    for (auto& entry : handlers_)
        if (entry.first == event) {
            entry.second = handler;
            return;
        }
    handlers_.append({event, handler});
}

THandlerBinding TControl::Handler(const QString& event) const {
    for (const auto& entry : handlers_)
        if (entry.first == event) return entry.second;
    return {};
}

bool TControl::ReadResource(const QString& name, const QByteArray& data) {
    if (name != u"rnFont") return false;
    if (data.isEmpty()) return true;
    const QString text = QString::fromStdString(Cp850ToUtf8(data.toStdString()));
    const qsizetype dot = text.indexOf(u'.');
    bool isNumber = false;
    const int points = dot > 0 ? text.left(dot).toInt(&isNumber) : 0;
    const QString face = text.mid(dot + 1);
    if (!isNumber || points <= 0 || face.trimmed().isEmpty())
        throw EFormDataError("The font resource is not \"points.face name\": " +
                             text.toStdString());
    SetFontByName(face, points);
    return true;
}

bool TControl::WriteFormResources(TFormWriter& writer) const {
    for (const auto& [name, data] : Resources())
        if (!data.isEmpty() && !writer.WriteResource(name, data)) return false;
    return true;
}

void TControl::Fire(const char* event) {
    const THandlerBinding handler = Handler(QLatin1String(event));
    if (!handler) return;
    QObject* sender = this;
    void* argv[] = {nullptr, &sender};
    CallHandler(handler, argv);
}

void TControl::FireIndex(const char* event, int index) {
    const THandlerBinding handler = Handler(QLatin1String(event));
    if (!handler) return;
    QObject* sender = this;
    void* argv[] = {nullptr, &sender, &index};
    CallHandler(handler, argv);
}

void TControl::FireKey(const char* event, int& keyCode) {
    const THandlerBinding handler = Handler(QLatin1String(event));
    if (!handler) return;
    QObject* sender = this;
    void* argv[] = {nullptr, &sender, &keyCode};
    CallHandler(handler, argv);
}

void TControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        Clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TControl::Clicked() {
    if (EventKind(QStringLiteral("OnClick")) == THandlerKind::Notify) Fire("OnClick");
}

// Not through a layout: a layout keeps a widget at the height its style prefers (a push button
// at about 30 pixels) and the control at its minimum size, where the control must take exactly
// its bounds.
void TControl::FillWith(QWidget* inner) {
    filler_ = inner;
    inner->setGeometry(rect());
}

bool IsSystemColor(const TColor& color) {
    return color.isValid() && color.alpha() == 0 && color == clDlgBackground;
}

QColor ColorToRGB(const TColor& color) {
    return IsSystemColor(color) ? QApplication::palette().color(QPalette::Window) : color;
}

QString PlainCaption(const ShortString& caption) {
    return caption.toQString().replace(u'&', QStringLiteral("&&"));
}

QList<TControl*> ControlsBelow(QWidget* root) {
    QList<TControl*> all;
    for (TControl* control : DirectControls(root)) {
        all.append(control);
        all.append(ControlsBelow(control));
    }
    return all;
}
