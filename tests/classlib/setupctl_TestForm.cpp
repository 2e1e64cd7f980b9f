/*
 * Registers the form's classes once when the file loads, then builds each form from its data and
 * shows it.
 */
#include "setupctl_TestForm.h"

namespace {
const bool registered =
    (RegisterClasses<TSetupCtlForm, TTabbedNotebook, TComboBox, TGroupBox, TCheckBox>(), true);
} // namespace

TSetupCtlForm* NewSetupCtlForm() {
    auto* form = new TSetupCtlForm();
    form->ReadForm();
    form->show();
    return form;
}
