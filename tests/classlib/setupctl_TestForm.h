#pragma once
// A small window with the settings program's kind of controls, built from setupctl_form.json,
// that records every OnClick it receives together with the sender's state at that moment.

#include "Forms.h"
#include "TCheckBox.h"
#include "TComboBox.h"
#include "TGroupBox.h"
#include "TTabbedNotebook.h"

#include <QList>
#include <QString>

class TSetupCtlForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(TTabbedNotebook* TabbedNotebook1 MEMBER TabbedNotebook1)
    Q_PROPERTY(TComboBox* comport MEMBER comport)
    Q_PROPERTY(TComboBox* comspeed MEMBER comspeed)
    Q_PROPERTY(TGroupBox* GroupBox1 MEMBER GroupBox1)
    Q_PROPERTY(TGroupBox* GroupBoxPlain MEMBER GroupBoxPlain)
    Q_PROPERTY(TCheckBox* CloseKantil MEMBER CloseKantil)
    Q_PROPERTY(TCheckBox* EraseItems MEMBER EraseItems)
    Q_PROPERTY(TCheckBox* PauseBox MEMBER PauseBox)
    Q_PROPERTY(TCheckBox* FormBox MEMBER FormBox)

public:
    TSetupCtlForm() : TForm(QStringLiteral(":/setupctl_form.json")) {}

    TTabbedNotebook* TabbedNotebook1 = nullptr;
    TComboBox* comport = nullptr;
    TComboBox* comspeed = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TGroupBox* GroupBoxPlain = nullptr;
    TCheckBox* CloseKantil = nullptr;
    TCheckBox* EraseItems = nullptr;
    TCheckBox* PauseBox = nullptr;
    TCheckBox* FormBox = nullptr;

    // What each OnClick saw: the sender and its Checked state.
    struct TClick {
        QObject* sender;
        bool checked;
    };
    QList<TClick> clicks;

public slots:
    void EraseItemsOnClick(TObject* Sender) {
        clicks.append({Sender, static_cast<TCheckBox*>(Sender)->Checked()});
    }
};

// The form, read from its data and shown offscreen; the classes registered as a unit does.
TSetupCtlForm* NewSetupCtlForm();
