#pragma once
// A one-line entry field.

#include "Controls.h"

class QLineEdit;

class TEdit : public TControl {
    Q_OBJECT
    Q_PROPERTY(ShortString Text READ Text WRITE SetText)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(Vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)

public:
    explicit TEdit(QWidget* parent = nullptr);

    ShortString Text() const;
    void SetText(const ShortString& text);
    // The text as the field shows it, also where code page 850 cannot hold it.
    QString ShownText() const;
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);

    QWidget* widget() override;
    // OnChange(Sender) after each change of the text.
    THandlerKind EventKind(const QString& event) const override;

protected:
    void ApplyColors(QPalette& palette) const override;

private:
    QLineEdit* edit_;
    TAlignment alignment_ = taLeftJustify;
};
