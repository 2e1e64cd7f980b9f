/*
 * Wraps a QPlainTextEdit in a control and exposes its lines through TMemoLines, where each line is
 * one block of the text document. An empty document counts as no lines unless the first Add put in
 * one empty line; the emptyLine_ flag records that case, because both look the same to the
 * document. Every change of the text fires OnChange, including changes made through Lines. A
 * left-button release in the text area fires OnClick.
 */
#include "TMemo.h"

#include "Errors.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <string>

// The lines of a memo: the blocks of its document; an empty document has none.
class TMemoLines : public TStrings {
public:
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}

    int Count() const override {
        const QTextDocument* document = memo_.edit_->document();
        // An empty document still has one block, so 0 is reported unless that block is an added
        // empty line.
        return document->isEmpty() && !emptyLine_ ? 0 : document->blockCount();
    }
    ShortString Get(int index) const override {
        CheckIndex(index);
        return ShortString(memo_.edit_->document()->findBlockByNumber(index).text());
    }
    void Add(const ShortString& text) override {
        // The first line becomes the whole text. emptyLine_ tells Count that an empty first line
        // is still a line.
        if (Count() == 0) {
            memo_.edit_->setPlainText(text.toQString());
            emptyLine_ = text.empty();
        } else {
            memo_.edit_->appendPlainText(text.toQString());
        }
    }
    void Delete(int index) override {
        CheckIndex(index);
        // Rebuilds the whole text from the remaining lines, so OnChange may fire several times.
        // Deleting the only line leaves no lines.
        QStringList lines = memo_.LineTexts();
        lines.removeAt(index);
        memo_.SetLineTexts(lines);
    }
    void Clear() override {
        // emptyLine_ is cleared with the text, so the memo has no lines afterwards.
        memo_.edit_->clear();
        emptyLine_ = false;
    }

private:
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count())
            throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }

    TMemo& memo_;
    bool emptyLine_ = false; // the document is empty but holds one empty line
};

TMemo::TMemo(QWidget* parent)
    : TControl(parent), edit_(new QPlainTextEdit(this)),
      lines_(std::make_unique<TMemoLines>(*this)) {
    FillWith(edit_);
    // Mouse events inside the text reach the viewport rather than the edit, so the filter sits
    // there.
    edit_->viewport()->installEventFilter(this);
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] { Fire("OnChange"); });
    // Word wrap and no scroll bars are set through the setters, so the widget matches the fields'
    // defaults.
    SetWordWrap(true);
    SetScrollBars(ssNone);
    SetBounds(0, 0, 100, 100);
}

TMemo::~TMemo() = default;

TStrings& TMemo::Lines() {
    return *lines_;
}

bool TMemo::ReadOnly() const {
    return edit_->isReadOnly();
}

void TMemo::SetReadOnly(bool readOnly) {
    edit_->setReadOnly(readOnly);
}

void TMemo::SetWordWrap(bool wrap) {
    wordWrap_ = wrap;
    edit_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle bars) {
    scrollBars_ = bars;
    // ssBoth turns both bars on; ssNone turns both off.
    const bool horizontal = bars == ssHorizontal || bars == ssBoth;
    const bool vertical = bars == ssVertical || bars == ssBoth;
    edit_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    // The alignment goes into the document's default text option.
    QTextOption option = edit_->document()->defaultTextOption();
    option.setAlignment(alignment == taRightJustify ? Qt::AlignRight
                        : alignment == taCenter     ? Qt::AlignHCenter
                                                    : Qt::AlignLeft);
    edit_->document()->setDefaultTextOption(option);
}

QStringList TMemo::LineTexts() const {
    QStringList texts;
    // Goes through Lines, so an empty memo gives no texts and one holding an added empty line
    // gives one.
    for (int i = 0; i < lines_->Count(); ++i)
        texts.append(lines_->Get(i).toQString());
    return texts;
}

void TMemo::SetLineTexts(const QStringList& lines) {
    lines_->Clear();
    for (const QString& line : lines)
        lines_->Add(ShortString(line));
}

void TMemo::ApplyColors(QPalette& palette) const {
    TControl::ApplyColors(palette);
    if (Color().isValid()) palette.setColor(QPalette::Base, BackgroundColor());
}

QWidget* TMemo::widget() {
    return edit_;
}

THandlerKind TMemo::EventKind(const QString& event) const {
    return event == u"OnClick" || event == u"OnChange" ? THandlerKind::Notify : THandlerKind::None;
}

bool TMemo::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the text area counts as a click.
    if (watched == edit_->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Clicked();
    return TControl::eventFilter(watched, event);
}
