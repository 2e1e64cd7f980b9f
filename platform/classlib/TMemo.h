#pragma once
// A text of several lines; word wrap and no scroll bars unless the form data says otherwise.

#include "Controls.h"
#include "Strings.h"

#include <QStringList>
#include <memory>

class QPlainTextEdit;

class TMemo : public TControl {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ LineTexts WRITE SetLineTexts)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(Vcl::TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(Vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)

public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    TStrings& Lines();
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wrap);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle bars);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);

    QStringList LineTexts() const;
    void SetLineTexts(const QStringList& lines);

    QWidget* widget() override;
    // OnClick(Sender) on a click into the text, OnChange(Sender) after each change of the text.
    THandlerKind EventKind(const QString& event) const override;

protected:
    void ApplyColors(QPalette& palette) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TMemoLines;
    QPlainTextEdit* edit_;
    std::unique_ptr<TStrings> lines_;
    bool wordWrap_ = true;
    TScrollStyle scrollBars_ = ssNone;
    TAlignment alignment_ = taLeftJustify;
};
