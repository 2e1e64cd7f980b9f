/*
 * Keeps one process-wide table from class name to meta-object and factory; a name registered again
 * replaces its entry, and an unknown name gives null for both.
 */
#include "Forms.h"

#include <QHash>

namespace {

struct TRegisteredClass {
    const QMetaObject* meta = nullptr;
    TComponentFactory create = nullptr;
};

QHash<QString, TRegisteredClass>& Registry() {
    static QHash<QString, TRegisteredClass> registry;
    return registry;
}

} // namespace

void RegisterClass(const QMetaObject& meta, TComponentFactory create) {
    Registry().insert(QString::fromLatin1(meta.className()), {&meta, create});
}

const QMetaObject* FindClass(const QString& className) {
    return Registry().value(className).meta;
}

TComponentFactory FindFactory(const QString& className) {
    return Registry().value(className).create;
}
