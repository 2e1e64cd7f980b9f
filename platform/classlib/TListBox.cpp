/*
 * Wraps a QListWidget in a control. TListBoxStrings adds and removes entries and stores each
 * entry's code page 850 bytes beside its shown text, so Get rebuilds the short string from those
 * bytes. Changes the program makes raise quiet_, so SelectionChanged updates lastIndex_ without
 * firing OnItemFocus. widest_ caches the widest text's width: WatchWidths and the font filter
 * extend it or reset it to -1, WidestEntry measures all entries when needed, and TItemSizeDelegate
 * makes every row that wide so the horizontal scroll bar reaches the end.
 */
#include "TListBox.h"

#include "Errors.h"

#include <QEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <algorithm>
#include <string>

namespace {

// Item data role for the entry's code page 850 bytes; items put straight into the list widget have
// none.
constexpr int kBytesRole = Qt::UserRole;

// Every entry the same height when the list sets one, and as wide as the widest entry: with
// entries of one size the view asks for one entry's size only, and the horizontal scroll bar
// must still reach the end of the widest.
class TItemSizeDelegate : public QStyledItemDelegate {
public:
    TItemSizeDelegate(const TListBox& box, QObject* parent)
        : QStyledItemDelegate(parent), box_(box) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // An ItemHeight of 0 or less keeps the style's own row height.
        if (box_.ItemHeight() > 0) size.setHeight(box_.ItemHeight());
        // padding is what the style adds around the text. A hint 70 wide for text 60 wide gives
        // 10, so with a widest entry of 200 every row reports 210.
        const int padding =
            size.width() - option.fontMetrics.horizontalAdvance(index.data().toString());
        size.setWidth(std::max(size.width(), box_.WidestEntry() + padding));
        return size;
    }

private:
    const TListBox& box_;
};

// Raises EListError naming the index; it never returns, so callers need no value after it.
[[noreturn]] void OutOfRange(int index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

// The entries of a list box: the list widget's items, each keeping its code page 850 bytes.
class TListBoxStrings : public TStrings {
public:
    explicit TListBoxStrings(TListBox& box) : box_(box) {}

    int Count() const override { return box_.list_->count(); }
    ShortString Get(int index) const override {
        if (index < 0 || index >= Count()) OutOfRange(index);
        const QListWidgetItem* item = box_.list_->item(index);
        const QVariant bytes = item->data(kBytesRole);
        if (!bytes.isValid()) return ShortString(item->text()); // filled by a derived list
        const QByteArray cp850 = bytes.toByteArray();
        return ShortString::fromCp850(std::string_view(cp850.constData(), cp850.size()));
    }
    void Add(const ShortString& text) override {
        auto* item = new QListWidgetItem(text.toQString());
        // Keeps the entry's own bytes, so Get does not have to convert the shown text back.
        item->setData(kBytesRole, QByteArray::fromStdString(text.bytes()));
        // Marks the change as the program's own, so a selection change it causes fires no
        // OnItemFocus.
        ++box_.quiet_;
        box_.list_->addItem(item);
        --box_.quiet_;
    }
    void AddAll(const std::vector<ShortString>& texts) override {
        // One insertion for the whole list: item by item, the view reacts to every row.
        QStringList shown;
        shown.reserve(static_cast<qsizetype>(texts.size()));
        for (const ShortString& text : texts)
            shown.append(text.toQString());
        ++box_.quiet_;
        box_.widest_ = -1; // measured when the view asks
        const int first = Count();
        // With widest_ at -1 the rowsInserted handler skips measuring, so the whole batch is
        // measured once, when the delegate first asks.
        box_.list_->addItems(shown);
        // Rows from first on are the new ones, so the bytes go to the matching items after the
        // insertion.
        for (std::size_t i = 0; i < texts.size(); ++i)
            box_.list_->item(first + static_cast<int>(i))
                ->setData(kBytesRole, QByteArray::fromStdString(texts[i].bytes()));
        --box_.quiet_;
    }
    void Delete(int index) override {
        if (index < 0 || index >= Count()) OutOfRange(index);
        ++box_.quiet_;
        // Whether the selected entry is the one deleted must be read before the item is taken out.
        const bool selected = box_.ItemIndex() == index;
        delete box_.list_->takeItem(index);
        // Clearing leaves nothing selected once the selected entry is gone.
        if (selected) box_.list_->selectionModel()->clear();
        // lastIndex_ follows the rows that move up: deleting row 1 while row 3 is selected leaves
        // 2.
        box_.lastIndex_ = box_.ItemIndex();
        --box_.quiet_;
    }
    void Clear() override {
        ++box_.quiet_;
        box_.list_->clear();
        // After a clear, the user's next selection of any entry, row 0 included, counts as a move.
        box_.lastIndex_ = -1;
        --box_.quiet_;
    }

private:
    TListBox& box_;
};

TListBox::TListBox(QWidget* parent)
    : TControl(parent), list_(new QListWidget(this)),
      items_(std::make_unique<TListBoxStrings>(*this)) {
    FillWith(list_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideNone);
    list_->setItemDelegate(new TItemSizeDelegate(*this, list_));
    // The filter sees the list's font changes, which make the cached width stale.
    list_->installEventFilter(this);
    WatchWidths();
    connect(list_, &QListWidget::itemSelectionChanged, this, &TListBox::SelectionChanged);
    connect(list_, &QListWidget::itemClicked, this, [this] { Fire("OnClick"); });
    SetBounds(0, 0, 100, 100);
}

TListBox::~TListBox() {
    // The list's model reports its last changes while the widgets below are destroyed.
    disconnect(list_->model(), nullptr, this, nullptr);
}

TStrings& TListBox::Items() {
    return *items_;
}

int TListBox::ItemIndex() const {
    // With single selection at most one row is selected; none gives -1.
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int index) {
    ++quiet_;
    // An index out of range, -1 included, clears the selection instead of raising.
    if (index < 0 || index >= list_->count())
        list_->selectionModel()->clear();
    else
        list_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    // Recording the new index means only the user's next move away from it fires.
    lastIndex_ = ItemIndex();
    --quiet_;
}

void TListBox::SelectionChanged() {
    const int index = ItemIndex();
    // Losing the selection or reporting the same row again fires nothing, but lastIndex_ is
    // updated either way.
    const bool moved = index >= 0 && index != lastIndex_;
    lastIndex_ = index;
    if (quiet_ == 0 && moved) FireIndex("OnItemFocus", index);
}

void TListBox::SetItemHeight(int height) {
    itemHeight_ = height;
    // Uniform sizes let the view ask the delegate for one row's size, which is why the delegate
    // returns the widest width for every row.
    list_->setUniformItemSizes(height > 0);
    // Lays the rows out again so they take the new height at once.
    list_->doItemsLayout();
}

int TListBox::WidestEntry() const {
    // -1 means stale: every entry's text is measured with the list's font and the largest kept; an
    // empty list gives 0.
    if (widest_ < 0) {
        widest_ = 0;
        const QFontMetrics metrics = list_->fontMetrics();
        for (int i = 0; i < list_->count(); ++i)
            widest_ = std::max(widest_, metrics.horizontalAdvance(list_->item(i)->text()));
    }
    return widest_;
}

void TListBox::WatchWidths() {
    QAbstractItemModel* model = list_->model();
    // New entries are measured while the widest is known; any other change measures again
    // when the view asks.
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // While the cache is stale there is nothing to extend; the later full measurement
                // includes these rows.
                if (widest_ < 0) return;
                const QFontMetrics metrics = list_->fontMetrics();
                for (int row = first; row <= last; ++row)
                    widest_ =
                        std::max(widest_, metrics.horizontalAdvance(list_->item(row)->text()));
            });
    // Removals and edits may shrink the widest, which only a full measurement can tell.
    const auto forget = [this] { widest_ = -1; };
    connect(model, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(model, &QAbstractItemModel::modelReset, this, forget);
    connect(model, &QAbstractItemModel::dataChanged, this, forget);
}

bool TListBox::eventFilter(QObject* watched, QEvent* event) {
    // A new font changes every text width.
    if (watched == list_ && event->type() == QEvent::FontChange) widest_ = -1;
    return TControl::eventFilter(watched, event);
}

void TListBox::SetHorzScrollBar(bool shown) {
    horzScrollBar_ = shown;
    // Always on or always off, never shown only when needed.
    list_->setHorizontalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

QStringList TListBox::ItemTexts() const {
    QStringList texts;
    // Goes through Items, so each text comes from the entry's stored bytes.
    for (int i = 0; i < items_->Count(); ++i)
        texts.append(items_->Get(i).toQString());
    return texts;
}

void TListBox::SetItemTexts(const QStringList& texts) {
    items_->Clear();
    for (const QString& text : texts)
        items_->Add(ShortString(text));
}

void TListBox::ApplyColors(QPalette& palette) const {
    TControl::ApplyColors(palette);
    // Only a set colour replaces the entries' background (Base); otherwise the style's stays.
    if (Color().isValid()) palette.setColor(QPalette::Base, BackgroundColor());
}

QWidget* TListBox::widget() {
    return list_;
}

THandlerKind TListBox::EventKind(const QString& event) const {
    if (event == u"OnItemFocus") return THandlerKind::Index;
    if (event == u"OnClick") return THandlerKind::Notify;
    return THandlerKind::None;
}
