#pragma once
// The form reader: builds a form's components from its stored form data (JSON) and binds the
// form's fields and handlers by name. Anything it cannot place fails loudly with
// EFormDataError naming the class, component, property or handler.

#include <QJsonObject>
#include <QString>

class TControl;
class TForm;

// Reads the data at resource (":/Unit1.json") into form.
void ReadFormData(TForm& form, const QString& resource);
// Reads one form-data document (the object with "class", "name", "properties", ...) into form.
void ReadFormObject(TForm& form, const QJsonObject& data, const QString& origin);

// The form writer's part for named resources: the control's non-empty resources, base64.
QJsonObject WriteResources(const TControl& control);
