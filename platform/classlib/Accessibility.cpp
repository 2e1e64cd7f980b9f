/*
 * Gives the class library's controls their Qt accessible interfaces through a factory that
 * InstallAccessibility registers once. The factory returns a TCaptionBuddyAccessible for a hidden
 * buddy label, a TControlAccessible for any TControl that is not a window, and nothing otherwise,
 * so Qt falls back to its own interfaces. LabelInput puts a fresh buddy on the input's inner
 * widget and records the input on the label. The buddy copies the label's caption into its text
 * and into the input's accessible name, and TControl::SetCaption calls Rename so both follow later
 * caption changes.
 */
#include "Accessibility.h"

#include "Controls.h"

#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QMenu>

// Every control that is not a window. Where the control speaks, its role, its caption or text
// as its name (an empty one says nothing), and pressable where a click on it means something;
// the inner widget that draws it is left out of its children. Otherwise a filler without a
// name, which its inner widget speaks for.
class TControlAccessible : public QAccessibleWidget {
public:
    explicit TControlAccessible(TControl* control) : QAccessibleWidget(control) {}

    QAccessible::Role role() const override {
        // A control whose AccessibleRole is NoRole reports the generic Client role and no text, so
        // the reader passes on to its inner widget.
        return Speaks() ? Control()->AccessibleRole() : QAccessible::Client;
    }
    QString text(QAccessible::Text t) const override {
        if (!Speaks()) return {};
        // The name is the one SetCaption gives the control, and the description is the one
        // UpdateHints puts on the inner widget.
        if (t == QAccessible::Name) return widget()->accessibleName();
        if (t == QAccessible::Description) return Control()->widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Press is offered only where the control both speaks and reports a clickable area.
        if (Speaks() && Control()->ClickableArea()) names << pressAction();
        return names;
    }
    void doAction(const QString& action) override {
        // This repeats the test in actionNames, so a press reaches Clicked only where it was
        // offered; every other action goes to Qt.
        if (action == pressAction() && Speaks() && Control()->ClickableArea())
            Control()->Clicked();
        else
            QAccessibleWidget::doAction(action);
    }

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        // The filtered list is built anew on each call; an index outside it yields nullptr.
        const QWidgetList children = Children();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // A null child, or an object the filter left out, gives -1, as QList::indexOf does.
        return child ? static_cast<int>(Children().indexOf(child->object())) : -1;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        // Only a control marked by LabelFor as the label of an input adds this pair, naming the
        // input's inner widget, and only when the caller asks for Labelled.
        if (TControl* input = Control()->LabelFor(); input && (match & QAccessible::Labelled))
            found.append(
                {QAccessible::queryAccessibleInterface(input->widget()), QAccessible::Labelled});
        return found;
    }

private:
    TControl* Control() const { return static_cast<TControl*>(widget()); }
    bool Speaks() const { return Control()->AccessibleRole() != QAccessible::NoRole; }

    // The child widgets Qt would list, without the inner widget of a control that speaks
    // itself and without buddies.
    QWidgetList Children() const {
        QWidgetList children;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // A buddy is skipped because its parent() answers with the label's parent, so listing
            // it here would place it in the tree twice.
            if (!w || w->isWindow() || qobject_cast<QFocusFrame*>(w) || qobject_cast<QMenu*>(w) ||
                qobject_cast<TCaptionBuddy*>(w) || (Speaks() && w == Control()->filler_))
                continue;
            children.append(w);
        }
        return children;
    }
};

namespace {

// The buddy as the label it stands for: the label's role, name, place and parent, label for
// the input.
class TCaptionBuddyAccessible : public QAccessibleWidget {
public:
    // StaticText is the role the buddy keeps once its label is gone.
    explicit TCaptionBuddyAccessible(TCaptionBuddy* buddy)
        : QAccessibleWidget(buddy, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        QAccessibleInterface* label = Label();
        return label ? label->role() : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        QAccessibleInterface* label = Label();
        return label ? label->text(t) : QString();
    }
    QAccessible::State state() const override {
        QAccessibleInterface* label = Label();
        return label ? label->state() : QAccessibleWidget::state();
    }
    QRect rect() const override {
        QAccessibleInterface* label = Label();
        return label ? label->rect() : QRect();
    }
    // Taking the label's parent places the buddy where the label itself sits in the tree.
    QAccessibleInterface* parent() const override {
        QAccessibleInterface* label = Label();
        return label ? label->parent() : QAccessibleWidget::parent();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QStringList actionNames() const override { return {}; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        TControl* input = Buddy()->Input();
        // This is the same relation the label reports, so both lead a reader to the input.
        if (!input || !(match & QAccessible::Labelled)) return {};
        return {{QAccessible::queryAccessibleInterface(input->widget()), QAccessible::Labelled}};
    }

private:
    TCaptionBuddy* Buddy() const { return static_cast<TCaptionBuddy*>(widget()); }
    QAccessibleInterface* Label() const {
        // label_ is a QPointer, so it turns null when the label is destroyed and every answer
        // falls back to an empty static text.
        TControl* label = Buddy()->Label();
        return label ? QAccessible::queryAccessibleInterface(label) : nullptr;
    }
};

// The key is not consulted and the object's type alone decides. A buddy is tested first, and a
// window gets nothing.
QAccessibleInterface* ClassLibraryAccessible(const QString& key, QObject* object) {
    Q_UNUSED(key);
    if (auto* buddy = qobject_cast<TCaptionBuddy*>(object))
        return new TCaptionBuddyAccessible(buddy);
    auto* control = qobject_cast<TControl*>(object);
    return control && !control->isWindow() ? new TControlAccessible(control) : nullptr;
}

} // namespace

void InstallAccessibility() {
    // The static initialiser makes the factory install happen only once, even though each TControl
    // constructor calls this.
    static const bool installed = (QAccessible::installFactory(ClassLibraryAccessible), true);
    Q_UNUSED(installed);
}

TCaptionBuddy::TCaptionBuddy(TControl& input, TControl& label) : QLabel(&input), label_(&label) {
    // The buddy is never shown; it exists only so that setBuddy ties the label to the input's
    // inner widget.
    hide();
    setBuddy(input.widget());
    Rename();
}

TControl* TCaptionBuddy::Input() const {
    // The constructor passes the input to QLabel as the parent widget, so the parent is always the
    // input.
    return static_cast<TControl*>(parentWidget());
}

// The name is set outright too: Qt's lists do not look for a buddy.
void TCaptionBuddy::Rename() {
    // Once the label is destroyed, the input keeps the name it last had.
    if (!label_) return;
    // PlainCaption doubles each & so that QLabel reads none of them as a mnemonic marker.
    setText(PlainCaption(label_->Caption()));
    Input()->widget()->setAccessibleName(label_->Caption().toQString());
}

void LabelInput(TControl& input, TControl& label) {
    // Removing every earlier buddy keeps one per input, so labelling again does not stack names.
    for (auto* old : input.findChildren<TCaptionBuddy*>(Qt::FindDirectChildrenOnly))
        delete old;
    new TCaptionBuddy(input, label);
    // After this, the label's SetCaption renames this buddy and its accessible interface reports
    // the input.
    label.SetLabelFor(&input);
}
