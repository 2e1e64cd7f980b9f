#pragma once
// A small window with the backup program's kind of controls, built from brevoctl_form.json,
// that records the events it receives.

#include "Forms.h"
#include "TComboBox.h"
#include "TFileListBox.h"
#include "TGroupBox.h"
#include "TLabel.h"
#include "TRadioButton.h"

#include <QList>
#include <QPair>

class TBrevoCtlForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(TGroupBox* GroupBox1 MEMBER GroupBox1)
    Q_PROPERTY(TRadioButton* All MEMBER All)
    Q_PROPERTY(TRadioButton* Some MEMBER Some)
    Q_PROPERTY(TRadioButton* Never MEMBER Never)
    Q_PROPERTY(TFileListBox* Files MEMBER Files)
    Q_PROPERTY(TComboBox* Chooser MEMBER Chooser)
    Q_PROPERTY(TLabel* Hidden MEMBER Hidden)

public:
    TBrevoCtlForm() : TForm(QStringLiteral(":/brevoctl_form.json")) {}

    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* All = nullptr;
    TRadioButton* Some = nullptr;
    TRadioButton* Never = nullptr;
    TFileListBox* Files = nullptr;
    TComboBox* Chooser = nullptr;
    TLabel* Hidden = nullptr;

    // Each radio OnClick: the sender's name and which buttons were checked at that moment.
    QStringList radioClicks;
    // Each OnItemSelect: the index and the chooser's selected text at that moment.
    QList<QPair<int, QString>> picks;

public slots:
    void RadioOnClick(TObject* Sender) {
        QString checked;
        for (TRadioButton* b : {All, Some, Never})
            checked += b->Checked() ? QLatin1Char('x') : QLatin1Char('-');
        radioClicks.append(Sender->objectName() + QLatin1Char(' ') + checked);
    }
    void ChooserOnItemSelect(TObject* /*Sender*/, int Index) {
        picks.append({Index, Chooser->SelText().toQString()});
    }
};
