#include "TComboBox.h"

#include "Errors.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <string>

namespace {

[[noreturn]] void OutOfRange(int index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// The combo box as a screen reader hears it: named by the caption that stands for it (Qt on
// Linux names a combo box by its value and leaves the name to relations), its value the entry's
// text, the list and the entry inside it, pressed to open or close the list.
class TComboBoxAccessible : public QAccessibleWidget {
public:
    explicit TComboBoxAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Entry() ? Entry()->text() : Combo()->currentText();
        QString text = QAccessibleWidget::text(t); // the name: accessible name or buddy
        if (t == QAccessible::Name && text.isEmpty()) text = this->text(QAccessible::Value);
        return text;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = Combo()->view()->isVisible();
        state.collapsed = !state.expanded;
        state.hasPopup = true;
        state.editable = Entry() && !Entry()->isReadOnly();
        state.readOnly = !state.editable;
        return state;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) return;
        if (Combo()->view()->isVisible())
            Combo()->hidePopup();
        else
            Combo()->showPopup();
    }
    int childCount() const override { return Entry() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(Combo()->view());
        if (index == 1 && Entry()) return QAccessible::queryAccessibleInterface(Entry());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == Combo()->view()) return 0;
        return Entry() && child->object() == Entry() ? 1 : -1;
    }
    // The entry never takes the focus itself (the combo box is its focus proxy).
    QAccessibleInterface* focusChild() const override { return Entry() ? child(1) : nullptr; }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
    QLineEdit* Entry() const { return Combo()->lineEdit(); }
};

QAccessibleInterface* ComboBoxAccessible(const QString& key, QObject* object) {
    Q_UNUSED(key);
    auto* combo = qobject_cast<QComboBox*>(object);
    return combo && qobject_cast<TComboBox*>(combo->parent()) ? new TComboBoxAccessible(combo)
                                                              : nullptr;
}

// Installed before the first combo box exists, so that Qt's own is never taken for one.
QComboBox* NewComboBox(QWidget* parent) {
    static const bool installed = (QAccessible::installFactory(ComboBoxAccessible), true);
    Q_UNUSED(installed);
    return new QComboBox(parent);
}

} // namespace

// The items of a combo box: the list of the Qt combo box.
class TComboBoxStrings : public TStrings {
public:
    explicit TComboBoxStrings(TComboBox& box) : box_(box) {}

    int Count() const override { return box_.combo_->count(); }
    ShortString Get(int index) const override {
        if (index < 0 || index >= Count()) OutOfRange(index);
        return ShortString(box_.combo_->itemText(index));
    }
    void Add(const ShortString& text) override {
        box_.KeepingEntry([&] { box_.combo_->addItem(text.toQString()); });
    }
    void Delete(int index) override {
        if (index < 0 || index >= Count()) OutOfRange(index);
        box_.KeepingEntry([&] { box_.combo_->removeItem(index); });
    }
    void Clear() override {
        box_.KeepingEntry([&] { box_.combo_->clear(); });
    }

private:
    TComboBox& box_;
};

TComboBox::TComboBox(QWidget* parent)
    : TControl(parent), combo_(NewComboBox(this)),
      items_(std::make_unique<TComboBoxStrings>(*this)) {
    FillWith(combo_);
    // An editable Qt combo box, so that the entry can show a text that is none of the items;
    // as a drop-down list its entry is read-only.
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setCompleter(nullptr);
    entry_ = combo_->lineEdit();
    entry_->installEventFilter(this);
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        entry_->setText(combo_->itemText(index));
        entry_->selectAll();
        FireIndex("OnItemSelect", index);
    });
    SetStyle(csDropDownList);
    SetBounds(0, 0, 100, 22);
}

TComboBox::~TComboBox() = default;

template <class F> void TComboBox::KeepingEntry(F change) {
    const QString text = entry_->text();
    const int start = entry_->selectionStart();
    const int length = entry_->selectionLength();
    const QSignalBlocker quiet(combo_);
    change();
    // Qt shows the first item when the list gets one; the entry keeps what it held.
    combo_->setCurrentIndex(-1);
    entry_->setText(text);
    if (start >= 0) entry_->setSelection(start, length);
}

TStrings& TComboBox::Items() {
    return *items_;
}

QStringList TComboBox::ItemTexts() const {
    QStringList texts;
    for (int i = 0; i < combo_->count(); ++i)
        texts.append(combo_->itemText(i));
    return texts;
}

void TComboBox::SetItemTexts(const QStringList& texts) {
    KeepingEntry([&] {
        combo_->clear();
        combo_->addItems(texts);
    });
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    style_ = style;
    entry_->setReadOnly(style == csDropDownList);
}

ShortString TComboBox::SelText() const {
    if (style_ == csDropDownList) return ShortString(entry_->text());
    return ShortString(entry_->selectedText());
}

void TComboBox::SetSelText(const ShortString& text) {
    if (style_ == csDropDownList) entry_->selectAll();
    const QString inserted = text.toQString();
    const int start =
        entry_->hasSelectedText() ? entry_->selectionStart() : entry_->cursorPosition();
    // insert() replaces the selection; it works on a read-only entry too.
    entry_->insert(inserted);
    entry_->setSelection(start, static_cast<int>(inserted.size()));
}

ShortString TComboBox::Text() const {
    return ShortString(entry_->text());
}

void TComboBox::SetText(const ShortString& text) {
    entry_->setText(text.toQString());
}

void TComboBox::Pick(int index) {
    if (index < 0 || index >= combo_->count()) OutOfRange(index);
    combo_->setCurrentIndex(index);
    emit combo_->activated(index);
}

void TComboBox::Clear() {
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    entry_->clear();
}

THandlerKind TComboBox::EventKind(const QString& event) const {
    return event == u"OnItemSelect" ? THandlerKind::Index : THandlerKind::None;
}

QWidget* TComboBox::widget() {
    return combo_;
}

void TComboBox::CaptionChanged() {
    combo_->setAccessibleName(Caption().toQString());
}

bool TComboBox::eventFilter(QObject* watched, QEvent* event) {
    // A press on the entry of a drop-down list is a press on its arrow: the combo box opens the
    // list and keeps it open when the same click's release reaches it.
    if (watched == entry_ && style_ == csDropDownList &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick)) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) return true;
        QStyleOptionComboBox option;
        option.initFrom(combo_);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QPoint arrow =
            combo_->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo_)
                .center();
        QMouseEvent onArrow(QEvent::MouseButtonPress, arrow, combo_->mapToGlobal(arrow),
                            Qt::LeftButton, press->buttons(), press->modifiers());
        QCoreApplication::sendEvent(combo_, &onArrow);
        return true;
    }
    return TControl::eventFilter(watched, event);
}
