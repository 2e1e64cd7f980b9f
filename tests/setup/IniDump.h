#pragma once
// What a settings file holds, as "section/key=value" lines in the order the store lists the keys.

#include "ShortString.h"

#include <QStringList>

QStringList StoredKeys(const ShortString& fileName, const QStringList& sections);
