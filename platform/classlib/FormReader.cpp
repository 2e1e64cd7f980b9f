/*
 * Builds a form from JSON form data. ReadFormData parses the file, and ReadFormObject walks the
 * tree, recursing through ReadComponent with the form and origin as shared context. Each component
 * is created by its registered factory and bound to the form's property of the same name. Its
 * properties, resources, Loaded call, children and events then follow in that order. When the
 * whole tree is read, captions are paired with their inputs, hint settings are settled and the tab
 * order is chained. Every problem raises EFormDataError with a message naming the component and
 * the origin.
 */
#include "FormReader.h"

#include "Accessibility.h"
#include "Errors.h"
#include "FormWriter.h"
#include "Forms.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QMetaProperty>

namespace {

// Marked noreturn so that a value-returning function such as ParseColor may end with a call to it.
[[noreturn]] void Fail(const QString& text) {
    throw EFormDataError(text.toStdString());
}

// What a component of the data is while it is read: its object, the control view of it, and
// its name and class for messages.
struct TReadContext {
    // The form that owns the fields and handlers for components at any depth.
    TForm& form;
    // The data's source name, used only in messages.
    QString origin;
};

// Accepts the four named colours and "#rrggbb" of exactly seven characters. For example, "#ff8000"
// gives red 255, green 128 and blue 0, while "#fff" fails on length. A non-string value becomes
// empty text and fails too.
QColor ParseColor(const QJsonValue& value, const QString& where) {
    const QString text = value.toString();
    if (text == u"clDlgBackground") return clDlgBackground;
    if (text == u"clWhite") return clWhite;
    if (text == u"clBlack") return clBlack;
    if (text == u"clLtGray") return clLtGray;
    if (text.size() == 7 && text.startsWith(u'#')) {
        const QColor color = QColor::fromString(text);
        if (color.isValid()) return color;
    }
    Fail(QStringLiteral("Unknown colour '%1' for %2").arg(text, where));
}

// Non-string entries become empty strings instead of failing.
QStringList StringList(const QJsonArray& array) {
    QStringList list;
    for (const QJsonValue& v : array)
        list.append(v.toString());
    return list;
}

// Every key is checked before anything is set, so an unknown key fails with the font unchanged.
void ApplyFont(TControl* control, const QJsonValue& value, const QString& where) {
    if (!value.isObject()) Fail(QStringLiteral("Font of %1 is not an object").arg(where));
    const QJsonObject font = value.toObject();
    for (auto it = font.begin(); it != font.end(); ++it)
        if (it.key() != u"Name" && it.key() != u"Size" && it.key() != u"Style" &&
            it.key() != u"Color")
            Fail(QStringLiteral("Unknown property 'Font.%1' of %2").arg(it.key(), where));
    // Name, Size and Style go through one call. When any one of them is present, a missing one
    // arrives as an empty name, 0 or an empty list. A Font with only Color leaves face and size
    // alone.
    if (font.contains(u"Name") || font.contains(u"Size") || font.contains(u"Style"))
        control->SetFontByName(font.value(u"Name").toString(), font.value(u"Size").toInt(),
                               StringList(font.value(u"Style").toArray()));
    if (font.contains(u"Color")) control->SetFontColor(ParseColor(font.value(u"Color"), where));
}

// An enum or set property from its names ("taCenter", ["akLeft", "akBottom"]).
QVariant EnumValue(const QMetaProperty& property, const QJsonValue& value, const QString& where) {
    // A single name works for enums and sets alike, but an array works only for sets, and every
    // name in it must be known. Their values are OR-ed: ["akLeft", "akBottom"] gives 1|8 = 9, and
    // an empty array gives 0.
    const QMetaEnum meta = property.enumerator();
    bool ok = false;
    int number = 0;
    if (value.isString()) {
        number = meta.keyToValue(value.toString().toLatin1().constData(), &ok);
    } else if (value.isArray() && meta.isFlag()) {
        ok = true;
        for (const QString& key : StringList(value.toArray())) {
            bool keyOk = false;
            number |= meta.keyToValue(key.toLatin1().constData(), &keyOk);
            ok = ok && keyOk;
        }
    }
    if (!ok)
        Fail(QStringLiteral("Unknown value %1 for property '%2' of %3")
                 .arg(QString::fromUtf8(
                          QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)),
                      QString::fromLatin1(property.name()), where));
    // Builds a variant of the property's own meta type from the int.
    return QVariant(property.metaType(), &number);
}

void SetProperty(QObject* object, const QString& name, const QJsonValue& value,
                 const QString& where) {
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    // A read-only property fails as if it did not exist.
    if (index < 0 || !meta->property(index).isWritable())
        Fail(QStringLiteral("Unknown property '%1' of %2").arg(name, where));
    const QMetaProperty property = meta->property(index);
    // The tests run in this order: enum or set types first, then any array as a string list, then
    // JSON numbers for int properties, then a property named Color through ParseColor. Everything
    // else goes through toVariant.
    QVariant v;
    if (property.isEnumType())
        v = EnumValue(property, value, where);
    else if (value.isArray())
        v = StringList(value.toArray());
    else if (value.isDouble() && property.metaType() == QMetaType::fromType<int>())
        v = value.toInt();
    else if (name == u"Color")
        v = ParseColor(value, where);
    else
        v = value.toVariant();
    // A value that cannot be written fails instead of being ignored.
    if (!property.write(object, v))
        Fail(QStringLiteral("Cannot set property '%1' of %2 to that value").arg(name, where));
}

bool IsGeometry(const QString& name) {
    return name == u"Left" || name == u"Bottom" || name == u"Width" || name == u"Height";
}

// A control's geometry is skipped in the loop and set by one SetBounds at the end. Any side that
// is missing keeps its current value, so a lone Width of 80 keeps Left, Bottom and Height. For a
// non-control, geometry names go through SetProperty like any other name.
void ApplyProperties(QObject* object, const QJsonObject& properties, const QString& where) {
    auto* control = qobject_cast<TControl*>(object);
    // Settings taken from the parent come last, so that setting their own counterpart
    // (ShowHint, Color) cannot undo them.
    QStringList names = properties.keys();
    // Keys keep their relative order within each group, so Color, ParentColor, ShowHint become
    // Color, ShowHint, ParentColor.
    std::stable_partition(names.begin(), names.end(),
                          [](const QString& n) { return !n.startsWith(u"Parent"); });
    for (const QString& name : names) {
        const QJsonValue value = properties.value(name);
        if (control && IsGeometry(name)) continue;
        if (name == u"Font") {
            if (!control) Fail(QStringLiteral("Unknown property 'Font' of %1").arg(where));
            ApplyFont(control, value, where);
            continue;
        }
        SetProperty(object, name, value, where);
    }
    if (control) {
        // Geometry must be JSON numbers. Without this check, toInt would quietly fall back to the
        // current value for a string.
        for (const char* name : {"Left", "Bottom", "Width", "Height"})
            if (properties.contains(QLatin1String(name)) &&
                !properties.value(QLatin1String(name)).isDouble())
                Fail(QStringLiteral("Property '%1' of %2 is not a number")
                         .arg(QLatin1String(name), where));
        control->SetBounds(properties.value(u"Left").toInt(control->Left()),
                           properties.value(u"Bottom").toInt(control->Bottom()),
                           properties.value(u"Width").toInt(control->Width()),
                           properties.value(u"Height").toInt(control->Height()));
    }
}

// The parameters a handler of an event kind takes after the sender.
QList<QMetaType> ParameterTypes(THandlerKind kind) {
    // Key and Notify return nothing here; FindHandler matches Key's reference parameter by its
    // type name.
    switch (kind) {
    case THandlerKind::Index:
        return {QMetaType::fromType<int>()};
    case THandlerKind::Mouse:
        return {QMetaType::fromType<TMouseButton>(), QMetaType::fromType<TShiftState>(),
                QMetaType::fromType<int>(), QMetaType::fromType<int>()};
    case THandlerKind::MouseMove:
        return {QMetaType::fromType<TShiftState>(), QMetaType::fromType<int>(),
                QMetaType::fromType<int>()};
    default:
        return {};
    }
}

// The form's method named handler whose parameters fit the event's kind.
int FindHandler(const TForm& form, const QString& handler, THandlerKind kind) {
    const QMetaObject* meta = form.metaObject();
    const QByteArray name = handler.toLatin1();
    const QList<QMetaType> types = ParameterTypes(kind);
    // The count is the sender plus the listed types, or two for Key. For example, Mouse needs 5
    // parameters and Notify needs 1.
    const int count = kind == THandlerKind::Key ? 2 : 1 + int(types.size());
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.parameterCount() != count) continue;
        // The sender must be exactly QObject*, which TObject is an alias of.
        if (method.parameterMetaType(0) != QMetaType::fromType<QObject*>()) continue;
        // moc keeps a reference in the type's name: "int&" for the key, "int" for an index.
        if (kind == THandlerKind::Key && method.parameterTypeName(1) != "int&") continue;
        // Only by-value parameters fit: a type name ending in "&" is refused even when its meta
        // type matches.
        bool fits = true;
        for (int p = 0; p < types.size(); ++p)
            fits = fits && method.parameterMetaType(p + 1) == types[p] &&
                   !method.parameterTypeName(p + 1).endsWith('&');
        // The first fitting method in meta-method order wins; the result is -1 when none fits.
        if (fits) return i;
    }
    return -1;
}

// Used only in the error message, to show the parameter list the event expects.
QString Signature(const QString& handler, THandlerKind kind) {
    switch (kind) {
    case THandlerKind::Index:
        return handler + QStringLiteral("(TObject* Sender, int Index)");
    case THandlerKind::Key:
        return handler + QStringLiteral("(TObject* Sender, int& KeyCode)");
    case THandlerKind::Mouse:
        return handler +
               QStringLiteral(
                   "(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)");
    case THandlerKind::MouseMove:
        return handler + QStringLiteral("(TObject* Sender, TShiftState Shift, int X, int Y)");
    default:
        return handler + QStringLiteral("(TObject* Sender)");
    }
}

// A non-control object gets None for every event, so any entry it has fails. The binding stores
// the form and the method index, not the handler name.
void BindEvents(TForm& form, QObject* object, const QJsonObject& events, const QString& where) {
    auto* control = qobject_cast<TControl*>(object);
    for (auto it = events.begin(); it != events.end(); ++it) {
        const THandlerKind kind = control ? control->EventKind(it.key()) : THandlerKind::None;
        if (kind == THandlerKind::None)
            Fail(QStringLiteral("Unknown event '%1' of %2").arg(it.key(), where));
        const QString handler = it.value().toString();
        const int index = FindHandler(form, handler, kind);
        if (index < 0)
            Fail(QStringLiteral("Handler '%1' for event '%2' of %3 is not a handler of form "
                                "class %4")
                     .arg(Signature(handler, kind), it.key(), where,
                          QString::fromLatin1(form.metaObject()->className())));
        // control is non-null here, because a non-control object fails above.
        control->BindEvent(it.key(), THandlerBinding{&form, index});
    }
}

void ReadResources(QObject* object, const QJsonObject& resources, const QString& where) {
    auto* control = qobject_cast<TControl*>(object);
    for (auto it = resources.begin(); it != resources.end(); ++it) {
        // Each resource value is base64 text.
        const QByteArray data = QByteArray::fromBase64(it.value().toString().toLatin1());
        // A resource the control does not claim fails, and so does any resource on a non-control
        // object.
        if (!control || !control->ReadResource(it.key(), data))
            Fail(QStringLiteral("Unknown resource '%1' of %2").arg(it.key(), where));
    }
}

// Any entry outside these six fails, because the reader would otherwise skip a misspelt entry
// without notice.
void CheckKeys(const QJsonObject& data, const QString& where) {
    static const QStringList known = {QStringLiteral("class"),      QStringLiteral("name"),
                                      QStringLiteral("properties"), QStringLiteral("events"),
                                      QStringLiteral("resources"),  QStringLiteral("components")};
    for (const QString& key : data.keys())
        if (!known.contains(key)) Fail(QStringLiteral("Unknown entry '%1' in %2").arg(key, where));
}

void ReadComponent(const TReadContext& context, TControl& parent, const QJsonObject& data) {
    const QString className = data.value(u"class").toString();
    const QString name = data.value(u"name").toString();
    const QString where =
        QStringLiteral("%1 (class %2) in %3").arg(name, className, context.origin);
    CheckKeys(data, where);
    const TComponentFactory create = FindFactory(className);
    if (!create)
        Fail(QStringLiteral("Unknown class '%1' of component %2 in %3 (not registered)")
                 .arg(className, name, context.origin));
    // The object is created in the parent's ChildParent, which can be an inner widget rather than
    // the parent itself.
    QObject* object = create(parent.ChildParent());
    if (!object)
        Fail(QStringLiteral("Class '%1' cannot be a component (%2)").arg(className, where));
    // A non-widget object gets the parent control as its QObject parent, which ties its life to
    // the control.
    if (!qobject_cast<QWidget*>(object)) object->setParent(&parent);
    object->setObjectName(name);

    // The form's field of that name, when it has one, now points at the component.
    const QMetaObject* formMeta = context.form.metaObject();
    const int field = formMeta->indexOfProperty(name.toLatin1().constData());
    // A form with no such property is fine, but a property that cannot hold this object fails.
    if (field >= 0 && !formMeta->property(field).write(&context.form, QVariant::fromValue(object)))
        Fail(QStringLiteral("Field %1 of form class %2 cannot hold a %3")
                 .arg(name, QString::fromLatin1(formMeta->className()), className));

    // Resources come after properties, and Loaded comes after both. Children follow the
    // component's own Loaded and events follow the children. ChildRead runs last, so the parent
    // hears of the child only when it is complete.
    ApplyProperties(object, data.value(u"properties").toObject(), where);
    ReadResources(object, data.value(u"resources").toObject(), where);
    auto* control = qobject_cast<TControl*>(object);
    if (control) control->Loaded();
    const QJsonArray children = data.value(u"components").toArray();
    // An empty or absent list is accepted for any object; only a non-control that has children
    // fails.
    if (!children.isEmpty() && !control)
        Fail(QStringLiteral("%1 cannot hold components").arg(where));
    for (const QJsonValue& child : children)
        ReadComponent(context, *control, child.toObject());
    BindEvents(context.form, object, data.value(u"events").toObject(), where);
    parent.ChildRead(object);
}

// Each caption that stands for an input (FocusControl) names that input for a screen reader.
void PairCaptions(TForm& form, const QString& origin) {
    // The form is checked first, then every control below it. The input is looked up by object
    // name anywhere under the form, and a name that is not found, or a caption naming itself,
    // fails.
    QList<TControl*> captions = ControlsBelow(&form);
    captions.prepend(&form);
    for (TControl* caption : captions) {
        const QString name = caption->FocusControl();
        if (name.isEmpty()) continue;
        auto* input = form.findChild<TControl*>(name);
        if (!input || input == caption)
            Fail(QStringLiteral("Unknown FocusControl '%1' of %2 in %3")
                     .arg(name, caption->objectName(), origin));
        LabelInput(*input, *caption);
    }
}

void SetTabOrder(TForm& form) {
    QWidget* previous = nullptr;
    // Chains the inner widgets in ControlsBelow's depth-first order and skips those that take no
    // focus. For example, edit, label (NoFocus) and button give Tab from the edit straight to the
    // button.
    for (TControl* control : ControlsBelow(&form)) {
        QWidget* w = control->widget();
        if (w->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

} // namespace

// The data's class must equal the form's meta class name exactly. The form's own properties,
// resources and Loaded come before its components, and its events come after them. Pairing, hints
// and tab order need the whole tree, so they run last.
void ReadFormObject(TForm& form, const QJsonObject& data, const QString& origin) {
    const QString className = data.value(u"class").toString();
    const QString formClass = QString::fromLatin1(form.metaObject()->className());
    const QString where = QStringLiteral("form %1 (class %2) in %3")
                              .arg(data.value(u"name").toString(), className, origin);
    CheckKeys(data, where);
    if (className != formClass)
        Fail(QStringLiteral("The data of %1 is not for form class %2").arg(where, formClass));
    form.setObjectName(data.value(u"name").toString());
    ApplyProperties(&form, data.value(u"properties").toObject(), where);
    ReadResources(&form, data.value(u"resources").toObject(), where);
    form.Loaded();
    const TReadContext context{form, origin};
    for (const QJsonValue& child : data.value(u"components").toArray())
        ReadComponent(context, form, child.toObject());
    BindEvents(form, &form, data.value(u"events").toObject(), where);
    PairCaptions(form, origin);
    form.UpdateHints();
    SetTabOrder(form);
}

// The resource is any path that QFile opens. A parse error and a top-level array both fail, and
// the offset counts into the data.
void ReadFormData(TForm& form, const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot read the form data %1").arg(resource));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        Fail(QStringLiteral("The form data %1 is not a JSON object: %2 at offset %3")
                 .arg(resource, error.errorString())
                 .arg(error.offset));
    ReadFormObject(form, document.object(), resource);
}

// Collects the control's resources through a TFormWriter and returns them as a JSON object. A
// resource the writer refuses raises EFormDataError naming the control.
QJsonObject WriteResources(const TControl& control) {
    TFormWriter writer;
    if (!control.WriteFormResources(writer))
        Fail(QStringLiteral("Cannot write the resources of %1").arg(control.objectName()));
    return writer.ToJson();
}
